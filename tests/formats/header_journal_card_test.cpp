#include "header_rewrite_fixture.h"

#include "common/file_system_kind.h"

#include <sched.h>
#include <sys/mount.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <thread>
#include <utility>

namespace quon {
namespace {

using namespace test_rewrite;

std::string FolderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

// Saves the title "ABC" and the edits of channel 1, cut short as a crash would at `step` (none: not cut
// short); whether the save answered success.
bool SaveCutAt(const TempRecording& file, std::optional<RewriteStep> step)
{
    Document doc(file);
    doc.head->Title = "ABC";
    EditChannelOne(*doc.head);
    const auto cut = [step](RewriteStep at) { return step && at == *step; };
    return RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr, cut);
}

// A memory card's FAT or exFAT keeps no owners or permissions: every file shows the mount's owner and mask,
// the journal the program makes 0600 too. A save cut short there was never undone (its journal read as
// someone else's, neither applied nor removed), a completed save could not mark or remove its journal, and
// each later save took the next journal name until saves were refused.
TEST(HeaderJournalOnACard, ASaveCutShortOnAFileSystemWithoutPermissionsIsUndoneAndACompletedOneKept)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    struct Mount {
        const char* name;
        bool usersOwn;  // else mounted for another user, whose mask lets the user write
        mode_t mode;
    };
    const Mount mounts[] = {
        {"the user's, mask 022", true, 0755},
        {"the user's, no mask", true, 0777},
        {"uid 4242's, mask 022", false, 0755},
        {"uid 4242's, no mask", false, 0777},
    };
    struct Step {
        const char* name;
        std::optional<RewriteStep> cut;
        JournalRecovery recovery;
        bool undone;
    };
    const Step steps[] = {
        {"cut after its first block", RewriteStep::FirstBlockWritten, JournalRecovery::RolledBack, true},
        {"cut with every block written", RewriteStep::BlocksWritten, JournalRecovery::Discarded, false},
        {"cut once marked done", RewriteStep::JournalMarkedDone, JournalRecovery::Discarded, false},
        {"completed", std::nullopt, JournalRecovery::None, false},
    };
    for (const Mount& m : mounts) {
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(m.name) + ", " + s.name);
            const MountWithoutPermissions card{m.usersOwn ? ::geteuid() : 4242, m.usersOwn ? ::getegid() : 4243, m.mode};
            const test::ScopedSwitch<std::optional<MountWithoutPermissions>> mounted{SetTestMountWithoutPermissions, card};
            TempRecording file(old);
            const std::string journal = HeaderJournalPath(file.path);
            EXPECT_EQ(SaveCutAt(file, s.cut), !s.cut);
            if (s.cut) {
                ASSERT_TRUE(file.HasJournal());
            }
            if (s.cut == RewriteStep::JournalMarkedDone) {
                EXPECT_EQ(At(ReadBytes(journal), 0, 0, 8), "QVHJDON3");
            }

            EXPECT_EQ(RecoverHeaderJournal(file.path), s.recovery);
            EXPECT_EQ(file.Read(), s.undone ? old : patched);
            EXPECT_EQ(test::EntriesOf(FolderOf(file.path)), std::vector<std::string>{"A0001.MEM"});
            // The journal's own name is free for the next save, which leaves nothing beside the file either.
            EXPECT_TRUE(SaveTheEdits(file));
            EXPECT_EQ(file.Read(), patched);
            EXPECT_EQ(test::EntriesOf(FolderOf(file.path)), std::vector<std::string>{"A0001.MEM"});
        }
    }
}

// A conversion or a join judges a source's journals on a thread of its own while a test may set the mount
// on another: the setting was read there without any order between the two (a data race for the thread
// checker, which is what fails here without the lock).
TEST(HeaderJournalOnACard, AMountSetWhileAnotherThreadJudgesJournalsIsReadInOrder)
{
    TempRecording file(Recording6121().Build());
    CrashAfterTheFirstBlock(file.path);
    const std::string journal = HeaderJournalPath(file.path);
    std::atomic<bool> stop{false};
    std::atomic<int> judged{0};
    std::thread judge([&] {
        while (!stop.load()) {
            ReadHeaderJournal(journal);
            judged.fetch_add(1);
        }
    });
    const auto before = SetTestMountWithoutPermissions(std::nullopt);
    for (int i = 0; i < 100 || judged.load() < 100; ++i)
        SetTestMountWithoutPermissions(MountWithoutPermissions{::geteuid(), ::getegid(), i % 2 == 0 ? 0600u : 0666u});
    stop = true;
    judge.join();
    SetTestMountWithoutPermissions(before);
    EXPECT_GE(judged.load(), 100);
}

// The shell's exit status of `command`, or -1.
int RunShell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first line `command` prints, or nothing where it fails.
std::string FirstLineOf(const std::string& command)
{
    std::string line;
    if (FILE* out = ::popen(command.c_str(), "r")) {
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, out))
            line = buffer;
        if (::pclose(out) != 0)
            line.clear();
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// What became of a run on a card image: held, could not be run on this machine (and why), or failed (and
// what first).
struct CardRun {
    enum { Held, NotHere, Failed } Outcome = Failed;
    std::string Why;
};

// Runs `body` in a forked child of its own mount namespace on a fresh exFAT card image mounted at its
// `card` folder through FUSE, as the recorders' cards are read here (every file uid 4242's and 0777);
// `mountAgain` takes the card out and puts it back. The body answers what became of it.
CardRun OnAnExfatCard(const std::function<CardRun(const std::string& card, const std::function<bool()>& mountAgain)>& body)
{
    if (::geteuid() != 0)
        return {CardRun::NotHere, "mounting a card image needs root"};
    if (RunShell("{ command -v mkfs.exfat && command -v mount.exfat-fuse && command -v losetup; } >/dev/null") != 0)
        return {CardRun::NotHere, "mkfs.exfat (exfatprogs), mount.exfat-fuse (exfat-fuse) or losetup is not installed"};
    const test::ScratchDir scratch;
    const std::string image = scratch.Path("card.img");
    const std::string card = scratch.Path("card");
    if (!std::filesystem::create_directory(card) ||
        RunShell("truncate -s 16M '" + image + "' && mkfs.exfat '" + image + "' >/dev/null 2>&1") != 0)
        return {CardRun::Failed, "no card image could be made"};
    constexpr int kNotHere = 77;
    int said[2];
    if (::pipe(said) != 0)
        return {CardRun::Failed, "no pipe"};
    const pid_t child = ::fork();
    if (child < 0)
        return {CardRun::Failed, "no child"};
    if (child == 0) {
        ::close(said[0]);
        const auto end = [&said](int code, const std::string& why) {
            [[maybe_unused]] const ssize_t n = ::write(said[1], why.data(), why.size());
            ::_exit(code);
        };
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            end(kNotHere, "no mount namespace of its own: "s + std::strerror(errno));
        const std::string device = FirstLineOf("losetup -f --show '" + image + "' 2>/dev/null");
        if (device.empty())
            end(kNotHere, "no loop device to hold the card image");
        const auto mount = [&] {
            return RunShell("mount.exfat-fuse -o uid=4242,gid=4243,umask=0 '" + device + "' '" + card + "' >/dev/null 2>&1") == 0;
        };
        if (!mount()) {
            RunShell("losetup -d '" + device + "'");
            end(kNotHere, "the card image could not be mounted through FUSE");
        }
        const CardRun run = body(card, [&] { return RunShell("umount '" + card + "'") == 0 && mount(); });
        RunShell("umount '" + card + "'");
        RunShell("losetup -d '" + device + "'");
        end(run.Outcome == CardRun::Held ? 0 : run.Outcome == CardRun::NotHere ? kNotHere : 1, run.Why);
    }
    ::close(said[1]);
    CardRun run;
    char buffer[256];
    for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;)
        run.Why.append(buffer, static_cast<std::size_t>(n));
    ::close(said[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return {CardRun::Failed, "the child did not end by itself"};
    run.Outcome = WEXITSTATUS(status) == 0 ? CardRun::Held : WEXITSTATUS(status) == kNotHere ? CardRun::NotHere : CardRun::Failed;
    return run;
}

// Failed with the first of `checks` that does not hold, else held.
CardRun FirstFailed(std::initializer_list<std::pair<bool, const char*>> checks)
{
    for (const auto& [holds, what] : checks)
        if (!holds)
            return {CardRun::Failed, what};
    return {CardRun::Held, {}};
}

// The test skipped where the machine cannot run it, else failed unless it held.
void ExpectHeld(const CardRun& run)
{
    if (run.Outcome == CardRun::NotHere)
        GTEST_SKIP() << run.Why;
    EXPECT_EQ(run.Outcome, CardRun::Held) << run.Why;
}

// The same on a real exFAT card image.
TEST(HeaderJournalOnACard, ASaveCutShortOnAnExfatCardIsUndone)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    ExpectHeld(OnAnExfatCard([&](const std::string& card, const std::function<bool()>&) {
        TempRecording file(old, card);
        struct stat st {};
        const bool shown = ::stat(file.path.c_str(), &st) == 0 && st.st_uid == 4242 && (st.st_mode & 0777) == 0777;
        CrashAfterTheFirstBlock(file.path);
        const bool journaled = file.HasJournal();
        const bool rolledBack = RecoverHeaderJournal(file.path) == JournalRecovery::RolledBack;
        const bool oldBack = file.Read() == old;
        const bool journalGone = !file.HasJournal();
        const bool saved = SaveTheEdits(file) && file.Read() == patched;
        return FirstFailed({{shown, "the card does not show every file as uid 4242's and 0777"},
                            {journaled, "the cut save left no journal"},
                            {rolledBack, "the cut save was not rolled back"},
                            {oldBack, "the old header is not back"},
                            {journalGone, "the journal stayed"},
                            {saved, "a save on the card failed"},
                            {test::EntriesOf(FolderOf(file.path)) == std::vector<std::string>{"A0001.MEM"},
                             "the save left something beside the recording"}});
    }));
}

// Taken out and put back, the card numbers its files in the order they are looked at: the torn recording's
// old number goes to another recording of the folder, looked at first. That file's open left the torn
// one's journal alone, and the torn one's open rolled it back.
TEST(HeaderJournalOnACard, ASaveCutShortOnAnExfatCardMountedAgainIsUndone)
{
    const Bytes old = Recording6121().Build();
    const KeptRecord record;
    ExpectHeld(OnAnExfatCard([&](const std::string& card, const std::function<bool()>& mountAgain) {
        TempRecording file(old, card);
        const std::string folder = FolderOf(file.path);
        std::vector<std::pair<std::string, Bytes>> others;
        for (char n = '2'; n <= '5'; ++n) {
            Bytes other = old;
            other[kHw * kBlock + 380] = static_cast<std::uint8_t>(n);
            others.emplace_back(folder + "/A000" + n + ".MEM", other);
            test::WriteFile(others.back().first, other);
        }
        struct stat before {};
        ::stat(file.path.c_str(), &before);
        CrashAfterTheFirstBlock(file.path);
        if (!file.HasJournal())
            return CardRun{CardRun::Failed, "the cut save left no journal"};
        if (!mountAgain())
            return CardRun{CardRun::Failed, "the card could not be mounted again"};
        // Looked at in the other order after the mount.
        std::string tookItsNumber;
        for (auto other = others.rbegin(); other != others.rend(); ++other) {
            struct stat st {};
            if (::stat(other->first.c_str(), &st) == 0 && st.st_ino == before.st_ino)
                tookItsNumber = other->first;
        }
        struct stat after {};
        ::stat(file.path.c_str(), &after);
        if (tookItsNumber.empty() || after.st_ino == before.st_ino)
            return CardRun{CardRun::NotHere, "this card's driver gave the files their numbers again"};
        const Bytes& otherBytes = std::find_if(others.begin(), others.end(),
                                             [&tookItsNumber](const auto& o) { return o.first == tookItsNumber; })->second;
        const bool otherLeft = RecoverHeaderJournal(tookItsNumber) == JournalRecovery::None &&
                               ReadBytes(tookItsNumber) == otherBytes && file.HasJournal();
        const bool rolledBack = RecoverHeaderJournal(file.path) == JournalRecovery::RolledBack;
        return FirstFailed({{otherLeft, "the open of the file that took the number touched the journal or the file"},
                            {rolledBack, "the torn recording was not rolled back"},
                            {file.Read() == old, "the old header is not back"},
                            {!file.HasJournal(), "the journal stayed"}});
    }));
}

// Where permissions exist, a journal is taken only where nobody could have written it who could not write
// the recording itself: the user's own (readable by others or not), open to writes by a group or by others
// only where the recording is too. Another user's is not, also the recording owner's beside their recording:
// whoever may create files in its folder could have made it. Everything else stays as it lies, and so does
// the torn header.
TEST(HeaderJournalOnACard, AJournalIsTakenOnlyWhereNobodyWhoCannotWriteTheRecordingCouldHaveWrittenIt)
{
    const Bytes old = Recording6121().Build();
    struct Case {
        const char* name;
        mode_t journalMode;
        mode_t recordingMode;
        bool anotherJournalOwner;    // uid 4242's
        bool anotherJournalGroup;    // gid 4243's
        bool anotherRecordingOwner;  // uid 4242's
        bool taken;
    };
    std::vector<Case> cases = {
        {"the user's own, readable by others", 0644, 0644, false, false, false, true},
        {"the user's own, writable by its group, the recording not", 0664, 0644, false, false, false, false},
        {"the user's own, writable by all, the recording by its group only", 0666, 0664, false, false, false, false},
        {"the user's own and the recording, both writable by their group", 0664, 0664, false, false, false, true},
        {"writable by another group than the recording's", 0664, 0664, false, true, false, false},
        {"another user's, beside the user's recording", 0600, 0644, true, false, false, false},
        {"the recording's owner's, both uid 4242's", 0600, 0666, true, false, true, false},
    };
    const auto needsRoot = [](const Case& c) {
        return c.anotherJournalOwner || c.anotherJournalGroup || c.anotherRecordingOwner;
    };
    std::stable_partition(cases.begin(), cases.end(), [&needsRoot](const Case& c) { return !needsRoot(c); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (needsRoot(c) && ::geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user or group needs root";
        TempRecording file(old);
        CrashAfterTheFirstBlock(file.path);
        const std::string journal = HeaderJournalPath(file.path);
        ASSERT_EQ(::chmod(journal.c_str(), c.journalMode), 0);
        ASSERT_EQ(::chmod(file.path.c_str(), c.recordingMode), 0);
        struct stat st {};
        ASSERT_EQ(::stat(file.path.c_str(), &st), 0);
        ASSERT_EQ(::chown(journal.c_str(), c.anotherJournalOwner ? 4242 : st.st_uid,
                          c.anotherJournalGroup ? 4243 : st.st_gid), 0);
        if (c.anotherRecordingOwner) {
            ASSERT_EQ(::chown(file.path.c_str(), 4242, st.st_gid), 0);
        }
        const Bytes torn = file.Read();
        const Bytes planted = ReadBytes(journal);

        EXPECT_EQ(RecoverHeaderJournal(file.path), c.taken ? JournalRecovery::RolledBack : JournalRecovery::None);
        EXPECT_EQ(file.Read(), c.taken ? old : torn);
        EXPECT_EQ(file.HasJournal(), !c.taken);
        if (!c.taken) {
            EXPECT_EQ(ReadBytes(journal), planted);
        }
    }
}

// A save cut short left its journal beside x; the torn file was moved aside and a recording of the same
// bytes put under x, its channel 1 saved since; then the journal came back under x's journal name (a folder
// copied back, a card written elsewhere). The next open took it by the name and undid the later save where
// the journal record did not know that save (another state folder, another machine). A journal that records
// another file's identity is not this file's while that file is there; once it is gone (the journal of a
// folder copied from elsewhere) it is taken, as before, where the file fits it.
TEST(HeaderJournalOnACard, AJournalOfAnotherFileUnderTheRecordingsNameDoesNotUndoASaveMadeSince)
{
    const Bytes old = Recording6121().Build();
    for (const bool otherFileGone : {false, true}) {
        SCOPED_TRACE(otherFileGone ? "the file the journal was written for gone" : "that file moved aside");
        TempRecording file(old);
        const std::string folder = FolderOf(file.path);
        CrashAfterTheFirstBlock(file.path);
        const std::string journal = HeaderJournalPath(file.path);
        const std::string away = folder + "/journal-kept-away";
        ASSERT_EQ(std::rename(journal.c_str(), away.c_str()), 0);
        const std::string aside = folder + "/A0001-torn.MEM";
        ASSERT_EQ(std::rename(file.path.c_str(), aside.c_str()), 0);
        if (otherFileGone) {
            ASSERT_EQ(::unlink(aside.c_str()), 0);
        }
        ASSERT_TRUE(test::WriteFile(file.path, old));
        Document doc(file);
        EditChannelOne(*doc.head);
        ASSERT_TRUE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr));
        const Bytes saved = file.Read();
        ASSERT_NE(saved, old);
        ASSERT_EQ(std::rename(away.c_str(), journal.c_str()), 0);
        const Bytes planted = ReadBytes(journal);

        if (otherFileGone) {
            EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::RolledBack);
            EXPECT_EQ(file.Read(), old);
        } else {
            EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::None);
            EXPECT_EQ(file.Read(), saved);
            EXPECT_EQ(ReadBytes(journal), planted);
        }
    }
}

// A card taken out and put back numbers its files anew, in the order they are first looked at: the torn
// recording's old number is then often another recording's of the folder. The next open left the journal
// beside the torn file unused as that other file's, without a word; an open of the file that took the number
// found the journal through the record and removed it as its own that did not fit. Either way the header
// stayed torn. Where numbers do not last, a journal under the recording's names is judged by the name it
// records and by how the file fits it, and nothing is found by number.
TEST(HeaderJournalOnACard, ASaveCutShortIsUndoneAfterTheCardIsMountedAgainAndItsNumberGivenToAnotherFile)
{
    const Bytes old = Recording6121().Build();
    Bytes other = old;
    other[kHw * kBlock + 380] = 'Z';  // a byte outside every field: another recording of the same size
    const test::ScopedSwitch<std::optional<MountWithoutPermissions>> card{
        SetTestMountWithoutPermissions, MountWithoutPermissions{::geteuid(), ::getegid(), 0777}};
    const test::ScopedSwitch<std::optional<bool>> renumbered{SetTestInodeNumbersLast, false};
    for (const bool otherFirst : {false, true}) {
        SCOPED_TRACE(otherFirst ? "the file that took its number opened first" : "the torn recording opened");
        const KeptRecord record;
        TempRecording file(old);
        const std::string folder = FolderOf(file.path);
        const std::string second = folder + "/A0002.MEM";
        ASSERT_TRUE(test::WriteFile(second, other));
        CrashAfterTheFirstBlock(file.path);
        const std::string journal = HeaderJournalPath(file.path);
        ASSERT_TRUE(file.HasJournal());
        const Bytes torn = file.Read();

        // Mounted again: the torn recording under a new number, the other file under its old one.
        struct stat before {};
        ASSERT_EQ(::stat(file.path.c_str(), &before), 0);
        const std::string moving = folder + "/moving";
        ASSERT_EQ(std::rename(file.path.c_str(), moving.c_str()), 0);
        ASSERT_TRUE(test::WriteFile(file.path, torn));
        ASSERT_TRUE(test::WriteFile(moving, other));
        ASSERT_EQ(std::rename(moving.c_str(), second.c_str()), 0);
        struct stat taken {};
        ASSERT_EQ(::stat(second.c_str(), &taken), 0);
        ASSERT_EQ(taken.st_ino, before.st_ino);

        if (otherFirst) {
            EXPECT_EQ(RecoverHeaderJournal(second), JournalRecovery::None);
            EXPECT_EQ(ReadBytes(second), other);
            EXPECT_TRUE(file.HasJournal());
        }
        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::RolledBack);
        EXPECT_EQ(file.Read(), old);
        EXPECT_EQ(ReadBytes(second), other);
        EXPECT_EQ(test::EntriesOf(folder), (std::vector<std::string>{"A0001.MEM", "A0002.MEM"}));
    }
}

// The record's lock held by another program: each record step of a save (listing its journal, then
// forgetting it) waited the whole wait on the window thread, twice the wait a save. One wait now bounds the
// whole save. Where the journal could not be listed and the file has other names, by which an open would
// not have found it, the save says so.
TEST(HeaderJournalOnACard, ARecordLockHeldElsewhereCostsASaveOneWaitAndIsToldWhereTheFileHasOtherNames)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    const KeptRecord record;
    constexpr int kWaitMs = 1500;
    const test::ScopedSwitch<int> wait{SetJournalRecordLockWait, kWaitMs};
    ASSERT_TRUE(std::filesystem::create_directories(FolderOf(record.Path())));
    ASSERT_EQ(::chmod(FolderOf(record.Path()).c_str(), 0700), 0);
    const int lockFile = ::open((record.Path() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lockFile, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(lockFile, F_OFD_SETLK, &whole), 0);

    for (const bool otherNames : {false, true}) {
        SCOPED_TRACE(otherNames ? "a file with a second hard link" : "a file of one name");
        TempRecording file(old);
        if (otherNames) {
            ASSERT_EQ(::link(file.path.c_str(), (FolderOf(file.path) + "/SECOND.MEM").c_str()), 0);
        }
        Document doc(file);
        doc.head->Title = "ABC";
        EditChannelOne(*doc.head);
        std::string reason;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr, {}, &reason));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::milliseconds(kWaitMs + 900));
        EXPECT_EQ(reason, otherNames ? std::string(kJournalNotRecordedText) : std::string());
        EXPECT_EQ(file.Read(), patched);
        EXPECT_FALSE(file.HasJournal());
    }
    ::close(lockFile);
}

}  // namespace
}  // namespace quon
