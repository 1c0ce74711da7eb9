#include "header_rewrite_fixture.h"

#include <sched.h>
#include <sys/mount.h>

#include <atomic>
#include <thread>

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

// The same on a real exFAT card image, mounted through FUSE as the recorders' cards are read here (every
// file uid 4242's and 0777), in a mount namespace of a child of its own.
TEST(HeaderJournalOnACard, ASaveCutShortOnAnExfatCardIsUndone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a card image needs root";
    if (RunShell("{ command -v mkfs.exfat && command -v mount.exfat-fuse && command -v losetup; } >/dev/null") != 0)
        GTEST_SKIP() << "mkfs.exfat (exfatprogs), mount.exfat-fuse (exfat-fuse) or losetup is not installed";
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    const test::ScratchDir scratch;
    const std::string image = scratch.Path("card.img");
    const std::string card = scratch.Path("card");
    ASSERT_TRUE(std::filesystem::create_directory(card));
    ASSERT_EQ(RunShell("truncate -s 16M '" + image + "' && mkfs.exfat '" + image + "' >/dev/null 2>&1"), 0);

    // The child says why it stopped: exit 77 and the reason where the machine allows no such mount.
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(said[0]);
        const auto end = [&said](int code, const std::string& why) {
            [[maybe_unused]] const ssize_t n = ::write(said[1], why.data(), why.size());
            ::_exit(code);
        };
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            end(77, "no mount namespace of its own: "s + std::strerror(errno));
        const std::string device = FirstLineOf("losetup -f --show '" + image + "' 2>/dev/null");
        if (device.empty())
            end(77, "no loop device to hold the card image");
        if (RunShell("mount.exfat-fuse -o uid=4242,gid=4243,umask=0 '" + device + "' '" + card + "' >/dev/null 2>&1") != 0) {
            RunShell("losetup -d '" + device + "'");
            end(77, "the card image could not be mounted through FUSE");
        }
        std::string failed;
        const auto check = [&failed](bool holds, const char* what) {
            if (!holds && failed.empty())
                failed = what;
        };
        {
            TempRecording file(old, card);
            struct stat st {};
            check(::stat(file.path.c_str(), &st) == 0 && st.st_uid == 4242 && (st.st_mode & 0777) == 0777,
                  "the card does not show every file as uid 4242's and 0777");
            CrashAfterTheFirstBlock(file.path);
            check(file.HasJournal(), "the cut save left no journal");
            check(RecoverHeaderJournal(file.path) == JournalRecovery::RolledBack, "the cut save was not rolled back");
            check(file.Read() == old, "the old header is not back");
            check(!file.HasJournal(), "the journal stayed");
            check(SaveTheEdits(file) && file.Read() == patched, "a save on the card failed");
            check(test::EntriesOf(FolderOf(file.path)) == std::vector<std::string>{"A0001.MEM"},
                  "the save left something beside the recording");
        }
        RunShell("umount '" + card + "'");
        RunShell("losetup -d '" + device + "'");
        end(failed.empty() ? 0 : 1, failed);
    }
    ::close(said[1]);
    std::string why;
    char buffer[256];
    for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;)
        why.append(buffer, static_cast<std::size_t>(n));
    ::close(said[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << why;
    EXPECT_EQ(WEXITSTATUS(status), 0) << why;
}

// Where permissions exist, a journal is taken only where nobody could have written it who could not write
// the recording itself: the user's own (readable by others or not), or the owner's of the recording; open
// to writes by a group or by others only where the recording is too. Everything else stays as it lies, and
// so does the torn header.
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
        {"the recording's owner's, both uid 4242's", 0600, 0666, true, false, true, true},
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
