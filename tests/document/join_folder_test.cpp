// The folder a program's joins are written into, and what a start removes of programs that were killed:
// a killed join left its whole joined file under a temporary name beside its claim in the temporary folder,
// which nothing removed; a start now removes what dead programs left in their own folders, and never a
// running program's files or a file of the user's that shares their names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "common/in_place_write.h"
#include "common/progress_sink.h"
#include "common/replace_file.h"
#include "document/compose_wave_file.h"
#include "document/join_folder.h"
#include "document/safe_file_writer.h"
#include "document_fixture.h"
#include "support/scratch_dir.h"

namespace quon::test {
namespace {

namespace fs = std::filesystem;

// Runs `body` in a child process, which ends as `body` ends it (a kill) or with status 0; the child's
// program folder comes back through a pipe, written by `body` with `report`.
struct ChildRun {
    int status = 0;
    std::string folder;
};
template <class Body>
ChildRun RunChild(const Body& body)
{
    int fds[2];
    ChildRun run;
    if (::pipe(fds) != 0)
        return run;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const struct rlimit core {0, 0};
        ::setrlimit(RLIMIT_CORE, &core);
        const auto report = [fd = fds[1]](const std::string& folder) {
            [[maybe_unused]] const ssize_t n = ::write(fd, folder.data(), folder.size());
            ::close(fd);
        };
        body(report);
        ::_exit(0);
    }
    ::close(fds[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0)
        run.folder.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    ::waitpid(child, &run.status, 0);
    return run;
}

TEST(JoinFolderTest, AStartRemovesWhatDeadProgramsLeftAndNothingElse)
{
    ScratchDir dir;
    const std::string tmp = dir.Path("tmp");
    fs::create_directories(tmp);
    // The user's own files of the joins' names, in the temporary folder itself.
    const std::vector<std::string> users = {"a_LINK", "a_LINK_0001", "a_LINK.Ab12Cd", ".quonprint-Ab12Cd.pdf"};
    for (const std::string& name : users)
        ASSERT_TRUE(WriteFile(tmp + "/" + name, Bytes{1, 2, 3}));

    // A program killed with a joined file, a claim and temporaries beside it in its folder (as earlier
    // programs and this one name them), and a printer job's file.
    const ChildRun dead = RunChild([&tmp](const auto& report) {
        CJoinFolder folder;
        if (!folder.Open(tmp))
            ::_exit(1);
        WriteFile(folder.Path() + "/a_LINK", Bytes(100, 7));
        WriteFile(folder.Path() + "/a_LINK_0001", {});
        WriteFile(folder.Path() + "/a_LINK_0001.Xy34Zq", Bytes(100, 7));
        WriteFile(folder.Path() + "/.a_LINK_0001.Xy34Zq.quontmp", Bytes(100, 7));
        WriteFile(folder.Path() + "/.quonprint-Xy34Zq.pdf", Bytes(100, 7));
        report(folder.Path());
        ::raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(dead.status)) << dead.status;
    ASSERT_FALSE(dead.folder.empty());
    ASSERT_EQ(EntriesOf(dead.folder), (std::vector<std::string>{".a_LINK_0001.Xy34Zq.quontmp", ".quonprint-Xy34Zq.pdf", "a_LINK",
                                                                "a_LINK_0001", "a_LINK_0001.Xy34Zq", "lock"}));
    EXPECT_EQ(fs::path(dead.folder).parent_path().string(), CJoinFolder::PrivateFolderOf(tmp));
    EXPECT_EQ(fs::status(fs::path(dead.folder).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    // A program still running, with a joined file and a join being written.
    CJoinFolder live;
    ASSERT_TRUE(live.Open(tmp));
    ASSERT_TRUE(WriteFile(live.Path() + "/b_LINK", Bytes(10, 1)));
    ASSERT_TRUE(WriteFile(live.Path() + "/b_LINK_0001.Qw12Er", Bytes(10, 1)));
    EXPECT_FALSE(fs::exists(dead.folder)) << "the live program's start removed the dead one's folder";

    // The next start.
    CJoinFolder next;
    ASSERT_TRUE(next.Open(tmp));
    EXPECT_EQ(EntriesOf(live.Path()), (std::vector<std::string>{"b_LINK", "b_LINK_0001.Qw12Er", "lock"}));
    EXPECT_EQ(EntriesOf(next.Path()), std::vector<std::string>{"lock"});
    std::vector<std::string> expected = users;
    expected.push_back(fs::path(CJoinFolder::PrivateFolderOf(tmp)).filename().string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(EntriesOf(tmp), expected);
    for (const std::string& name : users)
        EXPECT_EQ(fs::file_size(tmp + "/" + name), 3u) << name;

    // A program that ends removes its folder and whatever joined file is still in it.
    const std::string livePath = live.Path();
    live.Close();
    EXPECT_FALSE(fs::exists(livePath));
    EXPECT_EQ(EntriesOf(CJoinFolder::PrivateFolderOf(tmp)), std::vector<std::string>{fs::path(next.Path()).filename().string()});
}

// The user's own private folder that others may enter is closed to them first.
TEST(JoinFolderTest, APrivateFolderOthersMayEnterIsClosedToThemFirst)
{
    ScratchDir dir;
    const std::string tmp = dir.Path("tmp");
    fs::create_directories(tmp);
    fs::create_directory(CJoinFolder::PrivateFolderOf(tmp));
    fs::permissions(CJoinFolder::PrivateFolderOf(tmp), fs::perms::all);
    CJoinFolder folder;
    ASSERT_TRUE(folder.Open(tmp));
    EXPECT_EQ(fs::path(folder.Path()).parent_path().string(), CJoinFolder::PrivateFolderOf(tmp));
    EXPECT_EQ(fs::status(CJoinFolder::PrivateFolderOf(tmp)).permissions() & fs::perms::all, fs::perms::owner_all);
}

// A join killed at each point where it has a file of its own in the folder: while it writes (where the
// folder cannot make a file without a name, the partial file has a temporary name), and once the complete
// file has its temporary name, before it takes the claim's. The next start leaves nothing of it.
TEST(JoinFolderTest, AJoinKilledAtAnyPointLeavesNothingTheNextStartKeeps)
{
    constexpr int kSamples = 250000;  // more than one write buffer
    ScratchDir dir;
    const std::vector<ComposeFileEntry> entries = {{dir.Path("a.mem"), 0}, {dir.Path("b.mem"), 0}};
    for (const ComposeFileEntry& e : entries)
        ASSERT_TRUE(WriteFile(e.Path, Small6121(kSamples)));
    struct Case {
        const char* name;
        bool unnamed;
        bool whileWriting;
    };
    const Case cases[] = {
        {"complete, named beside the claim", true, false},
        {"complete, no unnamed files", false, false},
        {"while writing, no unnamed files", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tmp = dir.Path(std::string("tmp-") + (c.unnamed ? "u" : "n") + (c.whileWriting ? "w" : "c"));
        fs::create_directories(tmp);
        const ChildRun run = RunChild([&](const auto& report) {
            CJoinFolder folder;
            if (!folder.Open(tmp))
                ::_exit(1);
            report(folder.Path());
            NullMessageSink quiet;
            const std::string claimed = CreateComposeWaveTempFileName(0, "a", "", folder.Path(), quiet);
            CSafeFileWriter::TestProbe probe;
            probe.unnamed = c.unnamed;
            if (c.whileWriting) {
                // The second buffer's write meets the limit, whose signal ends the join as a kill would.
                const struct rlimit size {rlim_t{3} << 19, rlim_t{3} << 19};
                ::setrlimit(RLIMIT_FSIZE, &size);
                std::signal(SIGXFSZ, SIG_DFL);
            } else {
                probe.named = [] { ::raise(SIGKILL); };
            }
            CSafeFileWriter::SetTestProbe(probe);
            ComposeWaveFiles(claimed, entries, quiet);
            ::_exit(0);
        });
        ASSERT_TRUE(WIFSIGNALED(run.status)) << "the join ended by itself with " << WEXITSTATUS(run.status);
        ASSERT_FALSE(run.folder.empty());
        // What the kill left: the claim and the file under its temporary name.
        const std::vector<std::string> left = EntriesOf(run.folder);
        ASSERT_EQ(left.size(), 3u);
        EXPECT_EQ(left[0].substr(0, 8), ".a_LINK.");
        EXPECT_EQ(left[1], "a_LINK");
        EXPECT_GT(fs::file_size(run.folder + "/" + left[0]), 0u);

        CJoinFolder next;
        ASSERT_TRUE(next.Open(tmp));
        EXPECT_EQ(EntriesOf(CJoinFolder::PrivateFolderOf(tmp)), std::vector<std::string>{fs::path(next.Path()).filename().string()});
        EXPECT_EQ(EntriesOf(next.Path()), std::vector<std::string>{"lock"});
    }
}


// A conversion or print killed part way onto a memory card (a folder that refuses files without a name) left
// its temporary file beside the target for good. The program notes in its own folder each folder where it
// gives a file a temporary name, and the next start removes what the killed program left there, but not a
// file still being written.
TEST(JoinFolderTest, TheNextStartRemovesTemporariesAKilledProgramLeftBesideItsTargets)
{
    ScratchDir dir;
    const std::string tmp = dir.Path("tmp");
    const std::string card = dir.Path("card");
    fs::create_directories(tmp);
    fs::create_directories(card);
    // Another program's write under way there.
    ASSERT_TRUE(WriteFile(card + "/.other.csv.Ab12Cd.quontmp", Bytes(10, 1)));
    const int held = ::open((card + "/.other.csv.Ab12Cd.quontmp").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_TRUE(LockTemp(held));

    const ChildRun run = RunChild([&](const auto& report) {
        CJoinFolder folder;
        if (!folder.Open(tmp))
            ::_exit(1);
        WatchTemporaryFolders([&folder](const std::string& written) { folder.RememberTemporaryFolder(written); });
        AllowUnnamedFiles(false);
        report(folder.Path());
        CReplaceFile file(4096);
        if (!file.Create(card + "/out.csv"))
            ::_exit(1);
        const struct rlimit size {20000, 20000};
        ::setrlimit(RLIMIT_FSIZE, &size);
        std::signal(SIGXFSZ, SIG_DFL);
        for (int i = 0; i < 1000; ++i)
            file.Write(std::string(100, 'r'));
        file.Close();
        ::_exit(0);
    });
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "the write ended by itself with " << WEXITSTATUS(run.status);
    ASSERT_EQ(EntriesOf(card).size(), 2u);

    CJoinFolder next;
    ASSERT_TRUE(next.Open(tmp));
    EXPECT_EQ(EntriesOf(card), std::vector<std::string>{".other.csv.Ab12Cd.quontmp"});
    EXPECT_EQ(EntriesOf(CJoinFolder::PrivateFolderOf(tmp)), std::vector<std::string>{fs::path(next.Path()).filename().string()});
    ::close(held);
}

void KillWhenPartWritten(CInPlaceWrite::Step step)
{
    if (step == CInPlaceWrite::Step::PartWritten)
        ::raise(SIGKILL);
}

// A program killed while it wrote into a file in place (one with a second name) left it part new: the next
// start finds the folder in the dead run's record and puts the old content back, removing the copy and its
// journal.
TEST(JoinFolderTest, TheNextStartPutsBackAFileAKilledProgramWroteInPlace)
{
    ScratchDir dir;
    const std::string tmp = dir.Path("tmp");
    const std::string card = dir.Path("card");
    fs::create_directories(tmp);
    fs::create_directories(card);
    const Bytes old(5000, 7);
    ASSERT_TRUE(WriteFile(card + "/out.csv", old));
    fs::create_hard_link(card + "/out.csv", card + "/copy.csv");

    const ChildRun run = RunChild([&](const auto& report) {
        CJoinFolder folder;
        if (!folder.Open(tmp))
            ::_exit(1);
        WatchTemporaryFolders([&folder](const std::string& written) { folder.RememberTemporaryFolder(written); });
        report(folder.Path());
        CInPlaceWrite::SetProbe(KillWhenPartWritten);
        CReplaceFile file(4096);
        if (!file.Create(card + "/out.csv"))
            ::_exit(1);
        file.Write(std::string(9000, 'n'));
        file.Close();
        ::_exit(0);
    });
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "the write ended by itself with " << WEXITSTATUS(run.status);
    ASSERT_EQ(EntriesOf(card).size(), 4u);

    CJoinFolder next;
    ASSERT_TRUE(next.Open(tmp));
    const std::vector<std::string> found = next.TakeFoldersOfDeadRuns();
    EXPECT_EQ(found, std::vector<std::string>{card});
    NullProgressSink progress;
    RecoverRecordedInPlaceWrites(found, progress);
    TakeInPlaceWriteNotices();
    EXPECT_EQ(EntriesOf(card), (std::vector<std::string>{"copy.csv", "out.csv"}));
    std::ifstream in(card + "/out.csv", std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), old);
}

// A folder of this user's alone: a directory (not a link), owned, mode 0700.
::testing::AssertionResult IsOwnPrivateFolder(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return ::testing::AssertionFailure() << path << " is missing";
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0777) != 0700)
        return ::testing::AssertionFailure() << path << " has mode " << std::oct << st.st_mode << " and owner " << std::dec
                                             << st.st_uid;
    return ::testing::AssertionSuccess();
}

// Whether a running program holds the lock of the program folder `folder`.
bool LockIsHeld(const std::string& folder)
{
    const int fd = ::open((folder + "/lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

std::string g_swapTarget;

// Swaps the private folder for a link to another folder, as another user may in a temporary folder that all
// may write and that is not sticky.
void SwapForALink(const std::string& privateFolder)
{
    std::rename(privateFolder.c_str(), (privateFolder + ".moved").c_str());
    [[maybe_unused]] const int made = ::symlink(g_swapTarget.c_str(), privateFolder.c_str());
}

// The private folder's name swapped for a link once the folder was checked: nothing is removed or made in
// the folder the link leads to, and the program's folder is one of the user's own that its name leads to.
TEST(JoinFolderTest, APrivateFolderSwappedForALinkAfterItsCheckLeadsNowhere)
{
    ScratchDir dir;
    const std::string tmp = dir.Path("tmp");
    const std::string victim = dir.Path("victim");
    fs::create_directories(victim + "/run-Victim");
    ASSERT_TRUE(WriteFile(victim + "/run-Victim/lock", {}));
    ASSERT_TRUE(WriteFile(victim + "/run-Victim/a_LINK", Bytes{1, 2, 3}));
    ASSERT_TRUE(WriteFile(victim + "/b_LINK", Bytes{4, 5, 6}));
    fs::permissions(victim + "/run-Victim", fs::perms::owner_all);
    fs::create_directories(tmp);
    ASSERT_EQ(::mkdir(CJoinFolder::PrivateFolderOf(tmp).c_str(), 0700), 0);

    g_swapTarget = victim;
    CJoinFolder::SetTestProbe(SwapForALink);
    CJoinFolder folder;
    const bool opened = folder.Open(tmp);
    CJoinFolder::SetTestProbe(nullptr);

    EXPECT_EQ(EntriesOf(victim), (std::vector<std::string>{"b_LINK", "run-Victim"}));
    EXPECT_EQ(EntriesOf(victim + "/run-Victim"), (std::vector<std::string>{"a_LINK", "lock"}));
    EXPECT_EQ(fs::file_size(victim + "/run-Victim/a_LINK"), 3u);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(fs::weakly_canonical(folder.Path()).string().starts_with(victim)) << folder.Path();
    EXPECT_TRUE(IsOwnPrivateFolder(folder.Path()));
    EXPECT_TRUE(LockIsHeld(folder.Path()));
}

// Whatever holds the private folder's name and is not the user's own folder (anyone may set one up in
// advance for every uid): the joins go to a fallback private folder of the user's own, never to the
// temporary folder itself, and the next start removes what a killed program left there.
TEST(JoinFolderTest, ANameHeldByAnythingElseGivesAFallbackFolderThatStartsSweep)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& at, const std::string& elsewhere)> plant;
    };
    // A folder of another user's can be made only by root: where it cannot, that case is skipped with its
    // reason, and the others hold for every user.
    std::string notGiven;
    const std::vector<Case> cases = {
        {"a link to a folder", [](const std::string& at, const std::string& elsewhere) { fs::create_directory_symlink(elsewhere, at); }},
        {"a plain file", [](const std::string& at, const std::string&) { WriteFile(at, Bytes{1}); }},
        {"a FIFO", [](const std::string& at, const std::string&) { ::mkfifo(at.c_str(), 0666); }},
        {"another user's folder", [&notGiven](const std::string& at, const std::string&) {
             ::mkdir(at.c_str(), 0777);
             if (::chown(at.c_str(), 54321, 54321) != 0)
                 notGiven = std::string("another user's folder: giving a folder to another user needs root (chown: ") +
                            std::strerror(errno) + ")";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string tmp = dir.Path("tmp");
        const std::string elsewhere = dir.Path("elsewhere");
        fs::create_directories(tmp);
        fs::create_directories(elsewhere);
        const std::string name = fs::path(CJoinFolder::PrivateFolderOf(tmp)).filename().string();
        c.plant(CJoinFolder::PrivateFolderOf(tmp), elsewhere);
        if (!notGiven.empty())
            break;
        const auto planted = fs::symlink_status(CJoinFolder::PrivateFolderOf(tmp)).type();

        const ChildRun dead = RunChild([&tmp](const auto& report) {
            CJoinFolder folder;
            if (!folder.Open(tmp))
                ::_exit(1);
            WriteFile(folder.Path() + "/a_LINK", Bytes(100, 7));
            report(folder.Path());
            ::raise(SIGKILL);
        });
        ASSERT_TRUE(WIFSIGNALED(dead.status)) << dead.status;
        const fs::path fallback = fs::path(dead.folder).parent_path();
        EXPECT_EQ(fallback.parent_path().string(), tmp);
        EXPECT_TRUE(fallback.filename().string().starts_with(name + "-")) << fallback;
        EXPECT_TRUE(IsOwnPrivateFolder(fallback.string()));
        EXPECT_EQ(EntriesOf(dead.folder), (std::vector<std::string>{"a_LINK", "lock"}));

        CJoinFolder next;
        ASSERT_TRUE(next.Open(tmp));
        EXPECT_FALSE(fs::exists(fallback)) << "what the killed program left stayed";
        const fs::path own = fs::path(next.Path()).parent_path();
        EXPECT_EQ(EntriesOf(tmp), (std::vector<std::string>{name, own.filename().string()}));
        EXPECT_EQ(fs::symlink_status(CJoinFolder::PrivateFolderOf(tmp)).type(), planted);
        EXPECT_TRUE(fs::is_empty(elsewhere));
        EXPECT_TRUE(LockIsHeld(next.Path()));
        // A fallback folder goes with the program that made it.
        next.Close();
        EXPECT_FALSE(fs::exists(own));
    }
    if (!notGiven.empty())
        GTEST_SKIP() << notGiven;
}

// A temporary folder on a file system that keeps no owner or permissions (FAT, exFAT): no folder made there
// passes the check, and every start left another empty fallback folder behind. A start that cannot use a
// folder removes what it made; a user's own folder of the usual name stays.
TEST(JoinFolderTest, AStartThatCannotUseTheTemporaryFolderLeavesNothingThere)
{
    struct Reset {
        ~Reset() { CJoinFolder::SetTestNoPermissions(false); }
    } reset;
    CJoinFolder::SetTestNoPermissions(true);
    for (const bool usualThere : {false, true}) {
        SCOPED_TRACE(usualThere ? "the usual name already there" : "an empty temporary folder");
        ScratchDir dir;
        const std::string tmp = dir.Path("tmp");
        fs::create_directories(tmp);
        if (usualThere)
            fs::create_directory(CJoinFolder::PrivateFolderOf(tmp));
        const std::vector<std::string> before = EntriesOf(tmp);
        for (int start = 0; start < 3; ++start) {
            CJoinFolder folder;
            EXPECT_FALSE(folder.Open(tmp));
            EXPECT_TRUE(folder.Path().empty());
            EXPECT_EQ(EntriesOf(tmp), before) << "start " << start;
        }
    }
}

// A program killed while it made its folder left it empty, or holding only the lock it had not yet named;
// a start removes both. A folder whose unnamed lock is held belongs to a program making it, and stays.
TEST(JoinFolderTest, AProgramFolderLeftHalfMadeGoes)
{
    ScratchDir dir;
    const std::string tmp = dir.Path("tmp");
    const std::string priv = CJoinFolder::PrivateFolderOf(tmp);
    fs::create_directories(tmp);
    ASSERT_EQ(::mkdir(priv.c_str(), 0700), 0);
    for (const char* name : {"run-Dead01", "run-Dead02", "run-Alive1"})
        ASSERT_EQ(::mkdir((priv + "/" + name).c_str(), 0700), 0);
    ASSERT_TRUE(WriteFile(priv + "/run-Dead01/lock.new", {}));
    ASSERT_TRUE(WriteFile(priv + "/run-Alive1/lock.new", {}));
    const int held = ::open((priv + "/run-Alive1/lock.new").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    CJoinFolder folder;
    ASSERT_TRUE(folder.Open(tmp));
    ::close(held);
    std::vector<std::string> expected = {"run-Alive1", fs::path(folder.Path()).filename().string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(EntriesOf(priv), expected);
}

// The program's folder removed while it runs (a temporary-folder cleaner), or its name taken by another
// folder: the next join gets it made again, the user's own, private and locked, and the join is written.
TEST(JoinFolderTest, AFolderRemovedWhileTheProgramRunsIsMadeAgain)
{
    struct Case {
        const char* name;
        void (*remove)(const std::string& tmp, const std::string& own);
    };
    const Case cases[] = {
        {"the private folder removed", [](const std::string& tmp, const std::string&) {
             fs::remove_all(CJoinFolder::PrivateFolderOf(tmp));
         }},
        {"the program's folder removed", [](const std::string&, const std::string& own) { fs::remove_all(own); }},
        {"another folder in its place", [](const std::string&, const std::string& own) {
             fs::remove_all(own);
             fs::create_directory(own);
         }},
        {"the temporary folder emptied and made again", [](const std::string& tmp, const std::string&) {
             fs::remove_all(tmp);
             fs::create_directory(tmp);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string tmp = dir.Path("tmp");
        fs::create_directories(tmp);
        CJoinFolder folder;
        ASSERT_TRUE(folder.Open(tmp));
        const std::string first = folder.Path();
        EXPECT_EQ(folder.Current(), first) << "a folder still there is kept";
        c.remove(tmp, first);

        const std::string now = folder.Current();
        ASSERT_FALSE(now.empty());
        EXPECT_TRUE(IsOwnPrivateFolder(now));
        EXPECT_TRUE(IsOwnPrivateFolder(fs::path(now).parent_path().string()));
        EXPECT_TRUE(LockIsHeld(now));
        NullMessageSink quiet;
        const std::string claimed = CreateComposeWaveTempFileName(0, "a", "", folder.Current(), quiet);
        EXPECT_EQ(claimed, now + "/a_LINK");
        folder.Close();
        EXPECT_FALSE(fs::exists(now));
    }
}

}  // namespace
}  // namespace quon::test
