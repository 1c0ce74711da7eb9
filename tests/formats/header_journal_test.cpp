#include "header_rewrite_fixture.h"

namespace quon {
namespace {

using namespace test_rewrite;


// A save cut short on a recording opened through a link (in another folder) is undone by an open by its
// real name, and the reverse: the journal lies beside the recording, never beside the link.
TEST(HeaderJournalRecovery, RecordingOpenedThroughALinkAndByItsOwnNameFindsItsJournal)
{
    const Bytes old = Recording6121().Build();
    for (const bool savedThroughTheLink : {true, false}) {
        SCOPED_TRACE(savedThroughTheLink ? "saved through the link" : "saved by its own name");
        TempRecording file(old);
        TempRecording links(old);
        const std::string linkFolder = std::filesystem::path(links.path).parent_path().string();
        const std::string link = linkFolder + "/LINK.MEM";
        ASSERT_EQ(::symlink(file.path.c_str(), link.c_str()), 0);
        CrashAfterTheFirstBlock(savedThroughTheLink ? link : file.path);
        EXPECT_EQ(test::EntriesOf(linkFolder), (std::vector<std::string>{"A0001.MEM", "LINK.MEM"}));
        EXPECT_EQ(RecoverHeaderJournal(savedThroughTheLink ? file.path : link), JournalRecovery::RolledBack);
        EXPECT_EQ(file.Read(), old);
        EXPECT_FALSE(file.HasJournal());
        EXPECT_EQ(test::EntriesOf(std::filesystem::path(file.path).parent_path().string()), std::vector<std::string>{"A0001.MEM"});
    }
}

// A memory card's folder (vfat, exFAT) states 1530 bytes but takes 255 characters: a recording named 245
// to 255 characters gets its journal under the shorter name, so its header edits are saved, and a save
// cut short is still undone by the next open.
TEST(HeaderJournalRecovery, FolderTakingShorterNamesThanItStatesGetsTheShortJournalName)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    const test::ScopedSwitch<std::size_t> vfat(SetStatedNameLimitForTests, 1530);
    for (const std::size_t length : {245, 250, 255}) {
        SCOPED_TRACE(length);
        TempRecording file(old);
        const std::string renamed = std::filesystem::path(file.path).parent_path().string() + "/" +
                                    std::string(length - 4, 'v') + ".MEM";
        ASSERT_EQ(std::rename(file.path.c_str(), renamed.c_str()), 0);
        file.path = renamed;
        ASSERT_GT(std::filesystem::path(HeaderJournalPath(file.path)).filename().string().size(), std::size_t{255});

        CrashAfterTheFirstBlock(file.path);
        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::RolledBack);
        EXPECT_EQ(file.Read(), old);

        SaveTheEdits(file);
        EXPECT_EQ(file.Read(), patched);
        EXPECT_EQ(test::EntriesOf(std::filesystem::path(file.path).parent_path().string()).size(), 1u);
    }
}

// The journal of a recording in an earlier layout: 1, before journals named their recording; 2, before
// they recorded its identity.
void ToEarlierLayout(const std::string& journalPath, int layout)
{
    std::ifstream in(journalPath, std::ios::binary);
    Bytes bytes(std::istreambuf_iterator<char>(in), {});
    in.close();
    ASSERT_GT(bytes.size(), 60u);
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "QVHJRNL3");
    bytes[7] = static_cast<std::uint8_t>('0' + layout);
    const std::uint32_t owner = bytes[32] | bytes[33] << 8 | bytes[34] << 16 | std::uint32_t{bytes[35]} << 24;
    bytes.erase(bytes.begin() + (layout == 1 ? 32 : 36 + owner), bytes.begin() + 36 + owner + 16);
    bytes.resize(bytes.size() - 8);
    const std::uint64_t hash = HashHeaderBytes(bytes);
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<std::uint8_t>(hash >> (8 * i)));
    ASSERT_TRUE(test::WriteFile(journalPath, bytes));
}

// A recording named as another's shortened journal name (the long name cut, then its hash) shares that
// journal's name. The journal says whose it is: opening the one never undoes nor deletes the other's,
// and each still finds its own.
TEST(HeaderJournalRecovery, RecordingNamedAsAnothersShortJournalNameLeavesThatJournalAlone)
{
    const Bytes old = Recording6121().Build();
    TempRecording longNamed(old);
    TempRecording shortNamed(old);
    const std::string folder = std::filesystem::path(longNamed.path).parent_path().string();
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 40);
    const std::string longPath = folder + "/" + std::string(static_cast<std::size_t>(longest) - 4, 'L') + ".MEM";
    ASSERT_EQ(std::rename(longNamed.path.c_str(), longPath.c_str()), 0);
    longNamed.path = longPath;
    const std::string journal = HeaderJournalPath(longNamed.path);
    ASSERT_TRUE(journal.ends_with(".hdrjournal"));
    const std::string collider = journal.substr(0, journal.size() - std::strlen(".hdrjournal"));
    ASSERT_EQ(std::rename(shortNamed.path.c_str(), collider.c_str()), 0);
    shortNamed.path = collider;
    ASSERT_EQ(HeaderJournalPath(shortNamed.path), journal);

    for (TempRecording* crashed : {&longNamed, &shortNamed}) {
        TempRecording* other = crashed == &longNamed ? &shortNamed : &longNamed;
        SCOPED_TRACE(crashed == &longNamed ? "the long-named recording's save cut short" : "the other's cut short");
        const Bytes crashedBefore = crashed->Read();
        const Bytes otherBefore = other->Read();
        CrashAfterTheFirstBlock(crashed->path);
        const Bytes mixed = crashed->Read();
        ASSERT_TRUE(std::filesystem::exists(journal));
        std::vector<UnusedJournal> unused;
        EXPECT_EQ(RecoverHeaderJournal(other->path, &unused), JournalRecovery::None);
        EXPECT_TRUE(std::filesystem::exists(journal));
        EXPECT_TRUE(unused.empty());  // the other recording's, where its names put it: nothing to tell
        EXPECT_EQ(other->Read(), otherBefore);
        EXPECT_EQ(crashed->Read(), mixed);
        // Neither does a save of the other: it journals under another name while that one is taken.
        Document doc(*other);
        doc.head->Title = crashed == &longNamed ? "XYZ" : "UVW";
        EXPECT_TRUE(RewriteWaveFileHeader(*doc.head, other->path, doc.fingerprint, nullptr));
        EXPECT_NE(other->Read(), otherBefore);
        EXPECT_EQ(crashed->Read(), mixed);
        EXPECT_EQ(RecoverHeaderJournal(crashed->path), JournalRecovery::RolledBack);
        EXPECT_EQ(crashed->Read(), crashedBefore);
        EXPECT_FALSE(std::filesystem::exists(journal));
    }
}

// A journal written before journals named their recording, or before they recorded its identity, is still
// undone by the next open: beside the recording, and (the first layout) beside the link it was opened
// through, where that layout put it.
TEST(HeaderJournalRecovery, JournalOfAnEarlierLayoutIsStillRolledBack)
{
    const Bytes old = Recording6121().Build();
    for (const int layout : {1, 2}) {
        for (const bool besideALink : {false, true}) {
            if (layout == 2 && besideALink)
                continue;  // that layout was always named from the real path
            SCOPED_TRACE(std::string("layout ") + std::to_string(layout) + (besideALink ? ", beside a link" : ""));
            TempRecording file(old);
            TempRecording links(old);
            const std::string link = std::filesystem::path(links.path).parent_path().string() + "/LINK.MEM";
            ASSERT_EQ(::symlink(file.path.c_str(), link.c_str()), 0);
            CrashAfterTheFirstBlock(file.path);
            std::string journal = HeaderJournalPath(file.path);
            ToEarlierLayout(journal, layout);
            if (besideALink) {
                ASSERT_EQ(std::rename(journal.c_str(), (link + ".hdrjournal").c_str()), 0);
                journal = link + ".hdrjournal";
            }
            const std::optional<HeaderJournal> earlier = ReadHeaderJournal(journal);
            ASSERT_TRUE(earlier.has_value());
            EXPECT_EQ(earlier->Owner.has_value(), layout == 2);
            EXPECT_FALSE(earlier->Identity.has_value());
            EXPECT_EQ(RecoverHeaderJournal(besideALink ? link : file.path), JournalRecovery::RolledBack);
            EXPECT_EQ(file.Read(), old);
            EXPECT_FALSE(std::filesystem::exists(journal));
        }
    }
}

// The journal holds the header's titles and comments: only the user may read it, whatever the recording's
// mode and the process's file mask.
TEST(HeaderJournalRecovery, OnlyTheUserMayReadTheJournal)
{
    TempRecording file(Recording6121().Build());
    ASSERT_EQ(::chmod(file.path.c_str(), 0600), 0);
    const mode_t mask = ::umask(0);
    CrashAfterTheFirstBlock(file.path);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(HeaderJournalPath(file.path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A recording with two hard links in one folder: a save cut short through either name is undone by an
// open through the other, which finds the journal by the file identity it records. A journal in the
// folder that records another file is left alone, even by a file of the same bytes.
TEST(HeaderJournalRecovery, RecordingWithTwoHardLinksFindsItsJournalThroughEitherName)
{
    const Bytes old = Recording6121().Build();
    for (const bool throughTheSecond : {false, true}) {
        SCOPED_TRACE(throughTheSecond ? "saved through the second name" : "saved through the first name");
        TempRecording file(old);
        const std::string folder = std::filesystem::path(file.path).parent_path().string();
        const std::string second = folder + "/SECOND.MEM";
        ASSERT_EQ(::link(file.path.c_str(), second.c_str()), 0);
        const std::string saved = throughTheSecond ? second : file.path;
        const std::string opened = throughTheSecond ? file.path : second;
        CrashAfterTheFirstBlock(saved);
        const Bytes mixed = file.Read();
        const std::string journal = HeaderJournalPath(saved);
        const std::optional<HeaderJournal> written = ReadHeaderJournal(journal);
        ASSERT_TRUE(written && written->Identity);
        struct stat st {};
        ASSERT_EQ(::stat(saved.c_str(), &st), 0);
        EXPECT_EQ(*written->Identity, (FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}));

        // Another file of the same bytes, itself with two names, in the same folder.
        const std::string copy = folder + "/COPY.MEM";
        ASSERT_TRUE(test::WriteFile(copy, mixed));
        ASSERT_EQ(::link(copy.c_str(), (folder + "/COPY2.MEM").c_str()), 0);
        EXPECT_EQ(RecoverHeaderJournal(copy), JournalRecovery::None);
        EXPECT_TRUE(std::filesystem::exists(journal));

        EXPECT_EQ(RecoverHeaderJournal(opened), JournalRecovery::RolledBack);
        EXPECT_EQ(file.Read(), old);
        EXPECT_FALSE(std::filesystem::exists(journal));
        EXPECT_EQ(RecoverHeaderJournal(saved), JournalRecovery::None);
        EXPECT_EQ(file.Read(), old);
    }
}

// A damaged journal was never wholly on disk, so no block was patched: it goes without a word. One the
// file does not fit (the file changed since, or the journal is another file's, copied beside it) was
// removed without a word too, and with it the repair of the file it was written for: it is kept and named.
TEST(HeaderJournalRecovery, ADamagedJournalIsDiscardedAndOneTheFileDoesNotFitIsKeptAndNamed)
{
    const Bytes old = Recording6121().Build();
    struct Case {
        const char* name;
        void (*spoil)(TempRecording&);
        bool kept;
    };
    const Case cases[] = {
        {"journal cut short", [](TempRecording& file) {
             ASSERT_EQ(::truncate(HeaderJournalPath(file.path).c_str(), 600), 0);
         }, false},
        {"journal byte flipped", [](TempRecording& file) {
             std::fstream j(HeaderJournalPath(file.path), std::ios::in | std::ios::out | std::ios::binary);
             j.seekp(700);
             j.put('\x5A');
         }, false},
        {"file changed elsewhere since", [](TempRecording& file) {
             Bytes bytes = file.Read();
             bytes[kHs * kBlock + 200] = 'Q';
             ASSERT_TRUE(test::WriteFile(file.path, bytes));
         }, true},
        {"file length changed since", [](TempRecording& file) {
             Bytes bytes = file.Read();
             bytes.push_back(0);
             ASSERT_TRUE(test::WriteFile(file.path, bytes));
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRecording file(old);
        Document doc(file);
        doc.head->Title = "ABC";
        const auto crash = [](RewriteStep step) { return step == RewriteStep::FirstBlockWritten; };
        EXPECT_FALSE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr, crash));
        c.spoil(file);
        const Bytes before = file.Read();
        const Bytes journal = ReadBytes(HeaderJournalPath(file.path));
        std::vector<UnusedJournal> unused;
        EXPECT_EQ(RecoverHeaderJournal(file.path, &unused), c.kept ? JournalRecovery::Kept : JournalRecovery::Discarded);
        EXPECT_EQ(file.Read(), before);
        EXPECT_EQ(file.HasJournal(), c.kept);
        if (c.kept) {
            EXPECT_EQ(ReadBytes(HeaderJournalPath(file.path)), journal);
            ASSERT_EQ(unused.size(), 1u);
            EXPECT_EQ(unused[0].Path, HeaderJournalPath(file.path));
            EXPECT_EQ(unused[0].Reason, UnusedJournal::Why::DoesNotFit);
            // Saves go on beside it, each journaled under the next name.
            EXPECT_TRUE(SaveTheEdits(file));
            EXPECT_EQ(ReadBytes(HeaderJournalPath(file.path)), journal);
            EXPECT_EQ(test::EntriesOf(std::filesystem::path(file.path).parent_path().string()),
                      (std::vector<std::string>{"A0001.MEM", "A0001.MEM.hdrjournal"}));
        } else {
            EXPECT_TRUE(unused.empty());
        }
    }
    TempRecording clean(old);
    EXPECT_EQ(RecoverHeaderJournal(clean.path), JournalRecovery::None);
}

// A save killed part way through dir1/x left the header torn and its journal beside x. Opened through
// another name of the file in another folder (a hard link, or the name it was moved to), the torn header
// was read as it lay; and a save through that name was undone by the next open through x, which found the
// journal and rolled it back. The journal record finds the journal by the file's identity.
TEST(HeaderJournalRecovery, ASaveCutShortThroughOneFolderIsUndoneThroughAnotherFoldersNameAndALaterSaveStays)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved to the other folder" : "a hard link in the other folder");
        const KeptRecord record;
        TempRecording file(old);
        TempRecording other(old);
        const std::string first = file.path;
        const std::string second = std::filesystem::path(other.path).parent_path().string() + "/SECOND.MEM";
        ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
        CrashAfterTheFirstBlock(first, true);
        const std::string journal = HeaderJournalPath(first);
        ASSERT_TRUE(std::filesystem::exists(journal));
        if (moved) {
            ASSERT_EQ(::unlink(first.c_str()), 0);
        }
        file.path = second;

        EXPECT_EQ(RecoverHeaderJournal(second), JournalRecovery::RolledBack);
        EXPECT_EQ(file.Read(), old);
        EXPECT_FALSE(std::filesystem::exists(journal));

        ASSERT_TRUE(SaveTheEdits(file, second));
        EXPECT_EQ(file.Read(), patched);
        if (!moved) {
            EXPECT_EQ(RecoverHeaderJournal(first), JournalRecovery::None);
        }
        EXPECT_EQ(file.Read(), patched);
        EXPECT_TRUE(ReadJournalRecord().Pending.empty());
    }
}

// A journal the record never listed (written by an earlier version, or while the record could not be
// written) beside dir1/x; a later save through dir2/y completes. The next open through x found the journal
// fitting the file and undid that save: a journal whose blocks all hold their new bytes is the save's own
// header whole, and a header the file's last save left is kept, whatever the journal holds.
TEST(HeaderJournalRecovery, AJournalOlderThanACompletedSaveThroughAnotherFolderNeverUndoesIt)
{
    // A header the program wrote before: a rewrite of values it holds gives its own bytes again.
    const Bytes base = PatchedWithTheEdits(Recording6121().Build());
    const auto title = [](CWaveHeadInfo& head) { head.Title = "XYZ"; };
    const auto titleAndComment = [](CWaveHeadInfo& head) {
        head.Title = "XYZ";
        head.AnalogCh[0].Comment = "d";
    };
    struct Case {
        const char* name;
        bool recordKept;  // from the later save on
        void (*edit)(CWaveHeadInfo&);
    };
    const Case cases[] = {
        {"the same edits saved again, no record kept", false, titleAndComment},
        // The title's blocks new, the comment's old: the journaled blocks part old, part new.
        {"the title alone saved again", true, title},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRecording file(base);
        TempRecording other(base);
        const std::string first = file.path;
        const std::string second = std::filesystem::path(other.path).parent_path().string() + "/SECOND.MEM";
        ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
        {
            Document cut(file);
            titleAndComment(*cut.head);
            const auto crash = [](RewriteStep step) { return step == RewriteStep::FirstBlockWritten; };
            ASSERT_FALSE(RewriteWaveFileHeader(*cut.head, first, cut.fingerprint, nullptr, crash));
        }
        const std::string journal = HeaderJournalPath(first);
        ASSERT_TRUE(std::filesystem::exists(journal));

        std::optional<KeptRecord> record;
        if (c.recordKept)
            record.emplace();
        file.path = second;
        Document doc(file);
        c.edit(*doc.head);
        ASSERT_TRUE(RewriteWaveFileHeader(*doc.head, second, doc.fingerprint, nullptr));
        const Bytes saved = file.Read();
        ASSERT_NE(saved, base);

        EXPECT_EQ(RecoverHeaderJournal(first), JournalRecovery::Discarded);
        EXPECT_EQ(file.Read(), saved);
        EXPECT_FALSE(std::filesystem::exists(journal));
    }
}

// A record that is not one (damaged, cut short, a folder in its place, no folder to be had) is read as
// empty and leaves saves and their undoing as they were: a save cut short is still undone by the file's own
// name, and a save goes through.
TEST(HeaderJournalRecovery, AJournalRecordThatCannotBeReadOrWrittenChangesNothingElse)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    struct Case {
        const char* name;
        bool (*spoil)(const std::string& record);
    };
    const Case cases[] = {
        {"garbage", [](const std::string& record) {
             std::filesystem::create_directories(std::filesystem::path(record).parent_path());
             return test::WriteFile(record, Bytes(300, 0x5A));
         }},
        {"cut short", [](const std::string& record) {
             JournalRecord listed;
             listed.Pending.push_back({FileIdentity{1, 2}, "/nowhere/A.MEM.hdrjournal"});
             Bytes bytes = SerializeJournalRecord(listed);
             bytes.resize(bytes.size() - 3);
             std::filesystem::create_directories(std::filesystem::path(record).parent_path());
             return test::WriteFile(record, bytes);
         }},
        {"a folder in its place", [](const std::string& record) {
             return std::filesystem::create_directories(record + "/x");
         }},
        {"a file in its folder's place", [](const std::string& record) {
             std::filesystem::create_directories(std::filesystem::path(record).parent_path().parent_path());
             return test::WriteFile(std::filesystem::path(record).parent_path().string(), Bytes(1, 'f'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeptRecord record;
        ASSERT_TRUE(c.spoil(record.Path()));
        EXPECT_EQ(ReadJournalRecord(), JournalRecord{});
        TempRecording file(old);
        CrashAfterTheFirstBlock(file.path);
        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::RolledBack);
        EXPECT_EQ(file.Read(), old);
        SaveTheEdits(file);
        EXPECT_EQ(file.Read(), patched);
        EXPECT_FALSE(file.HasJournal());
    }
}


// ---- Journals and records another user could have put in the way ----

std::size_t Occurrences(const Bytes& bytes, const std::string& text)
{
    std::size_t count = 0;
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), text.begin(), text.end())) != bytes.end(); ++at)
        ++count;
    return count;
}

// A journal as someone who can stat the recording can write it: the present layout, the file's device and
// inode, and blocks whose "old" bytes carry the title "EVIL new title" and whose "new" bytes differ from the
// file in one byte, so that a roll-back would write that title into the header. Written under `journalPath`
// (the recording's own journal name when empty); its path.
std::string WriteForeignJournal(const TempRecording& file, std::string journalPath = {})
{
    const Bytes current = file.Read();
    TempRecording copy(current);
    Document evil(copy);
    evil.head->Title = "EVIL new title";
    EXPECT_TRUE(RewriteWaveFileHeader(*evil.head, copy.path, evil.fingerprint, nullptr));
    const Bytes evilBytes = copy.Read();
    const Document doc(file);
    HeaderJournal journal;
    journal.FileSize = current.size();
    journal.BlockCount = static_cast<std::uint32_t>(doc.fingerprint.BlockCount);
    journal.OldHash = HashHeaderBytes(std::span(evilBytes).first(journal.BlockCount * kBlock));
    for (std::uint32_t b = 0; b < journal.BlockCount; ++b) {
        const std::size_t at = b * kBlock;
        if (std::equal(current.begin() + at, current.begin() + at + kBlock, evilBytes.begin() + at))
            continue;
        JournalBlock& block = journal.Blocks.emplace_back();
        block.Index = b;
        std::copy_n(evilBytes.begin() + at, kBlock, block.Old.begin());
        std::copy_n(current.begin() + at, kBlock, block.New.begin());
        for (std::size_t i = 0; i < kBlock; ++i)
            if (block.New[i] == block.Old[i]) {
                block.New[i] ^= 0x01;
                break;
            }
    }
    EXPECT_FALSE(journal.Blocks.empty());
    std::string written;
    EXPECT_TRUE(WriteHeaderJournal(file.path, journal, &written));
    if (!journalPath.empty()) {
        EXPECT_EQ(std::rename(written.c_str(), journalPath.c_str()), 0);
        written = journalPath;
    }
    return written;
}

// Gives the file to another user (only root can), or keeps it the user's with `mode`.
bool MakeNotPrivate(const std::string& path, bool anotherUser, mode_t mode)
{
    return anotherUser ? ::chown(path.c_str(), 4242, 4242) == 0 : ::chmod(path.c_str(), mode) == 0;
}

struct ForeignJournalCase {
    const char* name;
    bool anotherUser;  // else the user's own, writable by others where the recording is not
};
constexpr ForeignJournalCase kForeignJournals[] = {
    {"the user's own, mode 0666", false},
    {"another user's (uid 4242)", true},
};

// Someone who may create files in the recording's folder (a group's folder, a shared card, /tmp) wrote a
// journal beside it under its journal's name, or under any name where the recording has a second hard link
// in the folder: the next open applied it and the header took their title. Only a journal nobody could
// have written who could not write the recording is applied (the user's own, closed to writes the recording
// is closed to); anything else is neither applied nor removed, and the next save, which cannot use the
// name, journals under another: cut short, it is still undone by the next open.
TEST(HeaderJournalRecovery, AJournalThatIsNotTheUsersOwnAndPrivateIsNeitherAppliedNorRemoved)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    std::vector<std::pair<ForeignJournalCase, bool>> cases;  // and whether it lies under any name
    for (const ForeignJournalCase& owner : kForeignJournals)
        for (const bool anyName : {false, true})
            cases.emplace_back(owner, anyName);
    for (const auto& [c, anyName] : cases) {
        SCOPED_TRACE(std::string(c.name) + (anyName ? ", under any name beside a second hard link" : ""));
        if (c.anotherUser && ::geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        TempRecording file(old);
        const std::string folder = std::filesystem::path(file.path).parent_path().string();
        if (anyName) {
            ASSERT_EQ(::link(file.path.c_str(), (folder + "/latest.MEM").c_str()), 0);
        }
        const std::string journal = WriteForeignJournal(file, anyName ? folder + "/notes-from-a-colleague.hdrjournal" : "");
        ASSERT_EQ(journal == HeaderJournalPath(file.path), !anyName);
        ASSERT_TRUE(MakeNotPrivate(journal, c.anotherUser, 0666));
        const Bytes planted = ReadBytes(journal);

        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::None);
        EXPECT_EQ(file.Read(), old);
        EXPECT_EQ(Occurrences(file.Read(), "EVIL new title"), 0u);
        EXPECT_EQ(ReadBytes(journal), planted);

        CrashAfterTheFirstBlock(file.path, true);
        EXPECT_NE(file.Read(), old);
        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::RolledBack);
        EXPECT_EQ(file.Read(), old);
        EXPECT_TRUE(SaveTheEdits(file));
        EXPECT_EQ(file.Read(), patched);
        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::None);
        EXPECT_EQ(file.Read(), patched);
        EXPECT_EQ(ReadBytes(journal), planted);
    }
}

// The record listed, for the recording's identity, a journal under any name that is not the user's own
// private file: a journal of theirs was applied, and a file that is no journal was deleted.
TEST(HeaderJournalRecovery, AJournalTheRecordListsThatIsNotTheUsersOwnIsNeitherAppliedNorRemoved)
{
    const Bytes old = Recording6121().Build();
    struct Case {
        const char* name;
        bool journal;  // a journal that fits the file, else a file that is none
        ForeignJournalCase owner;
    };
    std::vector<Case> cases;
    for (const bool journal : {true, false})
        for (const ForeignJournalCase& owner : kForeignJournals)
            cases.push_back({journal ? "a journal" : "no journal", journal, owner});
    std::stable_partition(cases.begin(), cases.end(), [](const Case& c) { return !c.owner.anotherUser; });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.owner.name);
        if (c.owner.anotherUser && ::geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        const KeptRecord record;
        TempRecording file(old);
        TempRecording elsewhere(old);
        const std::string listed = std::filesystem::path(elsewhere.path).parent_path().string() +
                                   "/notes-from-a-colleague.hdrjournal";
        if (c.journal) {
            WriteForeignJournal(file, listed);
        } else {
            ASSERT_TRUE(test::WriteFile(listed, Bytes(100, 'n')));
        }
        ASSERT_TRUE(MakeNotPrivate(listed, c.owner.anotherUser, 0666));
        const Bytes planted = ReadBytes(listed);
        struct stat st {};
        ASSERT_EQ(::stat(file.path.c_str(), &st), 0);
        const FileIdentity identity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        ASSERT_TRUE(ChangeJournalRecord([&](JournalRecord& r) {
            r.Pending.clear();
            r.Pending.push_back({identity, listed});
        }));

        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::None);
        EXPECT_EQ(file.Read(), old);
        EXPECT_EQ(ReadBytes(listed), planted);
    }
}

// A journal record whose name holds something else: a link to a file (a dotfiles manager linking the state
// folder elsewhere, or another user where it is shared) was written through, the file it led to replaced by
// the record and made 0600; a dangling link made a file where it pointed; a FIFO held every open of a
// recording for ever. Now the name is replaced by a rename, and read without following or waiting.
TEST(HeaderJournalRecovery, AJournalRecordNameHoldingALinkOrAFifoIsNeitherFollowedNorWaitedOn)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    enum class Kind { LinkToAFile, DanglingLink, Fifo };
    struct Case {
        const char* name;
        Kind kind;
    };
    const Case cases[] = {
        {"a link to a file", Kind::LinkToAFile},
        {"a dangling link", Kind::DanglingLink},
        {"a FIFO", Kind::Fifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeptRecord record;
        const test::ScratchDir elsewhere;
        const std::string folder = std::filesystem::path(record.Path()).parent_path().string();
        ASSERT_TRUE(std::filesystem::create_directories(folder));
        const std::string target = elsewhere.Path("dotfiles-record");
        const Bytes victim = {'k', 'e', 'e', 'p'};
        if (c.kind == Kind::LinkToAFile) {
            ASSERT_TRUE(test::WriteFile(target, victim));
            ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        }
        if (c.kind == Kind::Fifo) {
            ASSERT_EQ(::mkfifo(record.Path().c_str(), 0600), 0);
        } else {
            ASSERT_EQ(::symlink(target.c_str(), record.Path().c_str()), 0);
        }
        TempRecording file(old);

        // The open, bounded: one that waits is let go by a writer, then reported.
        auto opened = std::async(std::launch::async, [&file] { return RecoverHeaderJournal(file.path); });
        const bool ended = opened.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!ended) {
            const int writer = ::open(record.Path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        }
        ASSERT_TRUE(ended) << "the open waited on the record";
        EXPECT_EQ(opened.get(), JournalRecovery::None);

        EXPECT_TRUE(SaveTheEdits(file));
        EXPECT_EQ(file.Read(), patched);
        EXPECT_FALSE(file.HasJournal());
        struct stat st {};
        if (c.kind == Kind::LinkToAFile) {
            EXPECT_EQ(ReadBytes(target), victim);
            ASSERT_EQ(::stat(target.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0644u);
        } else if (c.kind == Kind::DanglingLink) {
            EXPECT_NE(::lstat(target.c_str(), &st), 0);
        }
        // The record is a file of its own now, and holds the save.
        ASSERT_EQ(::lstat(record.Path().c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(ReadJournalRecord().Settled.size(), 1u);
    }
}

// A record folder that is another user's, or that others may write, is not used at all: what lies there is
// not read, and nothing is written there (another user could have written the record, or replace it).
TEST(HeaderJournalRecovery, ARecordFolderNotTheUsersOwnOrWritableByOthersIsNotUsed)
{
    const Bytes old = Recording6121().Build();
    struct Case {
        const char* name;
        bool anotherUser;
        mode_t mode;
    };
    const Case cases[] = {
        {"group-writable", false, 0770},
        {"writable by all", false, 0777},
        {"another user's", true, 0700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anotherUser && ::geteuid() != 0)
            GTEST_SKIP() << "giving a folder to another user needs root";
        const KeptRecord record;
        TempRecording file(old);
        TempRecording elsewhere(old);
        // A journal a save cut short left under a name only the record leads to.
        CrashAfterTheFirstBlock(file.path);
        const std::string moved = std::filesystem::path(elsewhere.path).parent_path().string() + "/moved.hdrjournal";
        ASSERT_EQ(std::rename(HeaderJournalPath(file.path).c_str(), moved.c_str()), 0);
        struct stat st {};
        ASSERT_EQ(::stat(file.path.c_str(), &st), 0);
        const FileIdentity identity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        ASSERT_TRUE(ChangeJournalRecord([&](JournalRecord& r) { r.Pending = {{identity, moved}}; }));
        ASSERT_EQ(ReadJournalRecord().Pending.size(), 1u);
        const std::string folder = std::filesystem::path(record.Path()).parent_path().string();
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        if (c.anotherUser) {
            ASSERT_EQ(::chown(folder.c_str(), 4242, 4242), 0);
        }
        const Bytes kept = ReadBytes(record.Path());

        EXPECT_EQ(ReadJournalRecord(), JournalRecord{});
        const Bytes mixed = file.Read();
        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::None);
        EXPECT_EQ(file.Read(), mixed);
        EXPECT_TRUE(std::filesystem::exists(moved));
        ASSERT_EQ(std::rename(moved.c_str(), HeaderJournalPath(file.path).c_str()), 0);
        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::RolledBack);
        EXPECT_TRUE(SaveTheEdits(file));
        EXPECT_EQ(ReadBytes(record.Path()), kept);
        EXPECT_FALSE(std::filesystem::exists(record.Path() + ".new"));
    }
}

// Another program holding the record's lock (as this program, or an earlier version of it, takes it) for
// as long as it likes: every save hung after its journal was written. The record step is given up after a
// bounded wait, and the save completes with its journal beside the file.
TEST(HeaderJournalRecovery, ARecordLockHeldElsewhereNeverHoldsUpASave)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    const KeptRecord record;
    const test::ScopedSwitch<int> wait{SetJournalRecordLockWait, 100};
    const std::string folder = std::filesystem::path(record.Path()).parent_path().string();
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    const int lockFile = ::open((record.Path() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lockFile, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(lockFile, F_OFD_SETLK, &whole), 0);
    const int folderLock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderLock, 0);
    ASSERT_EQ(::flock(folderLock, LOCK_EX), 0);

    TempRecording file(old);
    auto saved = std::async(std::launch::async, [&file] { return SaveTheEdits(file); });
    const bool ended = saved.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    ::close(folderLock);
    ::close(lockFile);
    ASSERT_TRUE(ended) << "the save waited on the record's lock";
    EXPECT_TRUE(saved.get());
    EXPECT_EQ(file.Read(), patched);
    EXPECT_FALSE(file.HasJournal());
}

// The record kept the last completed save of only the 64 most recently saved recordings: after 64 saves
// of others a journal older than the first one's save could undo it again.
TEST(HeaderJournalRecovery, TheRecordKeepsTheLastSaveOfAThousandRecordings)
{
    const KeptRecord record;
    const SettledHeader first{FileIdentity{7, 1}, 7, 0x1234};
    ASSERT_TRUE(ChangeJournalRecord([&](JournalRecord& r) { r.Settled.push_back(first); }));
    for (std::uint64_t i = 0; i < 1000; i += 100)
        ASSERT_TRUE(ChangeJournalRecord([i](JournalRecord& r) {
            for (std::uint64_t j = i; j < i + 100; ++j)
                r.Settled.push_back({FileIdentity{7, 100 + j}, 7, j});
        }));
    const JournalRecord kept = ReadJournalRecord();
    EXPECT_EQ(kept.Settled.size(), 1001u);
    EXPECT_EQ(kept.Settled.front(), first);
    EXPECT_EQ(ParseJournalRecord(SerializeJournalRecord(kept)), kept);
}

}  // namespace
}  // namespace quon
