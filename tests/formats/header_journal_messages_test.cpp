// What the header journal code tells its callers for the user: the files under a recording's journal names
// that an open left alone, the files that took every name a save could journal under, and a journal record
// folder that cannot be used. Also that the record, its lock and its folder are never reached through a link.
#include "header_rewrite_fixture.h"

namespace quon {
namespace {

using namespace test_rewrite;

FileIdentity IdentityOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::string Stem(const std::string& recording)
{
    const std::string journal = HeaderJournalPath(recording);
    return journal.substr(0, journal.size() - std::string(".hdrjournal").size());
}

// An open that finds a save's journal it may not trust leaves the header part old and part new: it says
// which file it left alone and enough to tell why. A journal of the user's own, private as the program
// writes it, is used and not named; another recording's journal in the folder of a file with a second hard
// link is not this recording's to name. A journal of the user's that another file's save wrote, under the
// recording's own name (renamed or copied there, or the journal of the torn file moved aside), was left
// without a word.
TEST(HeaderJournalMessages, AnOpenNamesEachJournalOfTheRecordingItLeftUnused)
{
    const Bytes old = Recording6121().Build();
    enum class Put { OwnOpenToOthers, AnotherUsers, AnotherUsersUnderASecondName, FolderInItsPlace, OwnPrivate,
                     StrangerBesideAHardLinkedFile, AnotherFilesJournal, AnotherFilesJournalUnderASecondName,
                     TornFileMovedAside };
    using Why = UnusedJournal::Why;
    struct Case {
        const char* name;
        Put put;
        bool reported;
        std::uint32_t type;
        std::uint32_t owner;  // 0: the user
        std::uint32_t mode;
        Why why = Why::NotTrusted;
        const char* of = "";  // in the recording's folder
    };
    const Case cases[] = {
        {"the user's own, writable by all", Put::OwnOpenToOthers, true, S_IFREG, 0, 0666},
        {"another user's", Put::AnotherUsers, true, S_IFREG, 4242, 0600},
        {"another user's under the first other name", Put::AnotherUsersUnderASecondName, true, S_IFREG, 4242, 0600},
        {"a folder in its place", Put::FolderInItsPlace, true, S_IFDIR, 0, 0700},
        {"the user's own and private", Put::OwnPrivate, false, S_IFREG, 0, 0600},
        {"another file's, beside a file with two names", Put::StrangerBesideAHardLinkedFile, false, S_IFREG, 0, 0666},
        {"the user's journal of another file", Put::AnotherFilesJournal, true, S_IFREG, 0, 0600, Why::AnotherFile,
         "B0001.MEM"},
        {"the user's journal of another file under the first other name", Put::AnotherFilesJournalUnderASecondName,
         true, S_IFREG, 0, 0600, Why::AnotherFile, "B0001.MEM"},
        {"the journal of the torn file, moved aside", Put::TornFileMovedAside, true, S_IFREG, 0, 0600,
         Why::AnotherFile, "A0001-torn.MEM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.owner != 0 && ::geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        TempRecording file(old);
        CrashAfterTheFirstBlock(file.path);
        const Bytes torn = file.Read();
        const std::string folder = std::filesystem::path(file.path).parent_path().string();
        std::string journal = HeaderJournalPath(file.path);
        switch (c.put) {
        case Put::OwnOpenToOthers:
            ASSERT_EQ(::chmod(journal.c_str(), c.mode), 0);
            break;
        case Put::AnotherUsersUnderASecondName: {
            const std::string second = Stem(file.path) + ".1.hdrjournal";
            ASSERT_EQ(std::rename(journal.c_str(), second.c_str()), 0);
            journal = second;
            [[fallthrough]];
        }
        case Put::AnotherUsers:
            ASSERT_EQ(::chown(journal.c_str(), c.owner, c.owner + 1), 0);
            break;
        case Put::FolderInItsPlace:
            ASSERT_EQ(::unlink(journal.c_str()), 0);
            ASSERT_EQ(::mkdir(journal.c_str(), c.mode), 0);
            break;
        case Put::OwnPrivate:
            break;
        case Put::AnotherFilesJournalUnderASecondName:
            ASSERT_EQ(::unlink(journal.c_str()), 0);
            journal = Stem(file.path) + ".1.hdrjournal";
            [[fallthrough]];
        case Put::AnotherFilesJournal: {
            const std::string other = folder + "/B0001.MEM";
            ASSERT_TRUE(test::WriteFile(other, old));
            CrashAfterTheFirstBlock(other);
            ASSERT_EQ(std::rename(HeaderJournalPath(other).c_str(), journal.c_str()), 0);
            break;
        }
        case Put::TornFileMovedAside:
            ASSERT_EQ(std::rename(file.path.c_str(), (folder + "/A0001-torn.MEM").c_str()), 0);
            ASSERT_TRUE(test::WriteFile(file.path, torn));
            break;
        case Put::StrangerBesideAHardLinkedFile: {
            ASSERT_EQ(::link(file.path.c_str(), (folder + "/A0002.MEM").c_str()), 0);
            const std::string stranger = folder + "/B0001.MEM.hdrjournal";
            ASSERT_EQ(std::rename(journal.c_str(), stranger.c_str()), 0);
            ASSERT_EQ(::chmod(stranger.c_str(), c.mode), 0);
            break;
        }
        }

        std::vector<UnusedJournal> unused;
        const JournalRecovery recovery = RecoverHeaderJournal(file.path, &unused);
        if (!c.reported) {
            EXPECT_TRUE(unused.empty()) << unused.front().Path;
            continue;
        }
        EXPECT_EQ(recovery, JournalRecovery::None);
        EXPECT_EQ(file.Read(), torn);
        ASSERT_EQ(unused.size(), 1u);
        EXPECT_EQ(unused[0].Path, journal);
        EXPECT_EQ(unused[0].Reason, c.why);
        EXPECT_EQ(unused[0].Of, c.put == Put::TornFileMovedAside ? folder + "/" + c.of : std::string(c.of));
        EXPECT_EQ(unused[0].Type, c.type);
        EXPECT_EQ(unused[0].Owner, c.owner != 0 ? c.owner : ::geteuid());
        EXPECT_EQ(unused[0].Mode, c.mode);
    }
}

// A save finds every name its journal could take held by something that is not the user's journal: it is
// refused, and the reason names those files, where it said "File exists" and nothing of which.
TEST(HeaderJournalMessages, ASaveWithEveryJournalNameTakenNamesWhatTookThem)
{
    TempRecording file(Recording6121().Build());
    const Bytes before = file.Read();
    const std::string stem = Stem(file.path);
    const std::vector<std::string> names = {stem + ".hdrjournal", stem + ".1.hdrjournal", stem + ".2.hdrjournal",
                                            stem + ".3.hdrjournal", stem + ".4.hdrjournal"};
    for (const std::string& name : names) {
        ASSERT_TRUE(std::filesystem::create_directories(name));
        ASSERT_TRUE(test::WriteFile(name + "/keep", {'k'}));
    }

    Document doc(file);
    doc.head->Title = "ABC";
    std::string reason;
    EXPECT_FALSE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr, {}, &reason));
    std::string expected = kJournalNamesTakenText;
    for (const std::string& name : names)
        expected += "\n" + name;
    expected += "\n\n" + std::string(kJournalNamesTakenAdvice);
    EXPECT_EQ(reason, expected);
    EXPECT_EQ(file.Read(), before);
}

// A record folder the program may not use was said only on the standard error, which a desktop start
// never shows: it is handed to the program once, to tell the user, and again only for another record path.
TEST(HeaderJournalMessages, ARecordFolderThatCannotBeUsedIsHandedOverOnce)
{
    const Bytes old = Recording6121().Build();
    struct Case {
        const char* name;
        mode_t mode;
        bool anotherUser;
        bool refused;
    };
    const Case cases[] = {
        {"the user's own, closed to others", 0700, false, false},
        {"group-writable", 0770, false, true},
        {"writable by all", 0777, false, true},
        {"another user's", 0700, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anotherUser && ::geteuid() != 0)
            GTEST_SKIP() << "giving a folder to another user needs root";
        std::string folder;
        {
            const KeptRecord record;
            folder = record.Folder();
            ASSERT_TRUE(std::filesystem::create_directories(folder));
            ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
            if (c.anotherUser) {
                ASSERT_EQ(::chown(folder.c_str(), 4242, 4243), 0);
            }
            TempRecording file(old);
            EXPECT_TRUE(SaveTheEdits(file));
            EXPECT_EQ(TakeJournalRecordRefusal(), c.refused ? folder : std::string());
            EXPECT_TRUE(SaveTheEdits(file));
            EXPECT_EQ(TakeJournalRecordRefusal(), "");
        }
        if (c.refused) {
            // The record path set again: told again, at the next save that finds the folder so.
            const KeptRecord again;
            ASSERT_TRUE(std::filesystem::create_directories(again.Folder()));
            ASSERT_EQ(::chmod(again.Folder().c_str(), c.mode), 0);
            if (c.anotherUser) {
                ASSERT_EQ(::chown(again.Folder().c_str(), 4242, 4243), 0);
            }
            EXPECT_EQ(TakeJournalRecordRefusal(), "");
            TempRecording file(old);
            EXPECT_TRUE(SaveTheEdits(file));
            EXPECT_EQ(TakeJournalRecordRefusal(), again.Folder());
        }
    }
}

// A link left at the record's lock name (a stale one, or one another user of the folder planted before it
// was closed) that leads nowhere: the lock's create made a file where it led.
TEST(HeaderJournalMessages, ALinkAtTheRecordLocksNameMakesNoFileWhereItLeads)
{
    const KeptRecord record;
    ASSERT_TRUE(std::filesystem::create_directories(record.Folder()));
    ASSERT_EQ(::chmod(record.Folder().c_str(), 0700), 0);
    const test::ScratchDir elsewhere;
    const std::string target = elsewhere.Path("made-by-the-lock");
    const std::string lock = record.Path() + ".lock";
    ASSERT_EQ(::symlink(target.c_str(), lock.c_str()), 0);
    TempRecording file(Recording6121().Build());

    EXPECT_TRUE(SaveTheEdits(file));
    EXPECT_FALSE(file.HasJournal());
    struct stat st {};
    EXPECT_NE(::lstat(target.c_str(), &st), 0) << "a file was made through the link";
    ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A valid record elsewhere (another machine's state folder, a backup), reached through a link under the
// record's name or in its folder's place, was taken as this machine's: its entries led the open to a
// journal they listed for an inode of the same number, and a save kept them.
TEST(HeaderJournalMessages, ARecordReachedThroughALinkIsNotThisMachinesRecord)
{
    const Bytes old = Recording6121().Build();
    enum class Link { UnderTheRecordsName, InTheFoldersPlace };
    struct Case {
        const char* name;
        Link link;
    };
    const Case cases[] = {
        {"a link under the record's name", Link::UnderTheRecordsName},
        {"a link in the record folder's place", Link::InTheFoldersPlace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ScratchDir elsewhere;
        TempRecording file(old);
        // A journal of a save cut short, under a name only a record leads to.
        CrashAfterTheFirstBlock(file.path);
        const KeptRecord record;
        const Bytes torn = file.Read();
        const std::string moved = elsewhere.Path("moved.hdrjournal");
        ASSERT_EQ(std::rename(HeaderJournalPath(file.path).c_str(), moved.c_str()), 0);
        JournalRecord foreign;
        foreign.Pending.push_back({IdentityOf(file.path), moved});
        const std::string theirs = elsewhere.Path("state/header-journals");
        ASSERT_TRUE(std::filesystem::create_directories(std::filesystem::path(theirs).parent_path()));
        ASSERT_EQ(::chmod(std::filesystem::path(theirs).parent_path().c_str(), 0700), 0);
        ASSERT_TRUE(test::WriteFile(theirs, SerializeJournalRecord(foreign)));
        ASSERT_EQ(::chmod(theirs.c_str(), 0600), 0);
        ASSERT_TRUE(std::filesystem::create_directories(std::filesystem::path(record.Folder()).parent_path()));
        if (c.link == Link::UnderTheRecordsName) {
            ASSERT_TRUE(std::filesystem::create_directories(record.Folder()));
            ASSERT_EQ(::chmod(record.Folder().c_str(), 0700), 0);
            ASSERT_EQ(::symlink(theirs.c_str(), record.Path().c_str()), 0);
        } else {
            ASSERT_EQ(::symlink(std::filesystem::path(theirs).parent_path().c_str(), record.Folder().c_str()), 0);
        }
        const Bytes theirsBefore = ReadBytes(theirs);

        EXPECT_EQ(ReadJournalRecord(), JournalRecord{});
        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::None);
        EXPECT_EQ(file.Read(), torn);
        EXPECT_TRUE(std::filesystem::exists(moved));
        // Under the record's name the link is replaced by a record of this machine's; in the folder's place
        // nothing is kept.
        EXPECT_EQ(ChangeJournalRecord([](JournalRecord&) {}), c.link == Link::UnderTheRecordsName);
        EXPECT_EQ(ReadJournalRecord(), JournalRecord{});
        EXPECT_EQ(ReadBytes(theirs), theirsBefore);
    }
}

}  // namespace
}  // namespace quon
