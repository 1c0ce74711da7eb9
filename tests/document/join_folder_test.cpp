// The folder a program's joins are written into, and what a start removes of programs that were killed:
// a killed join left its whole joined file under a temporary name beside its claim in the temporary folder,
// which nothing removed; a start now removes what dead programs left in their own folders, and never a
// running program's files or a file of the user's that shares their names.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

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
    const std::vector<std::string> users = {"a_LINK", "a_LINK_0001", "a_LINK.Ab12Cd"};
    for (const std::string& name : users)
        ASSERT_TRUE(WriteFile(tmp + "/" + name, Bytes{1, 2, 3}));

    // A program killed with a joined file, a claim and a temporary beside it in its folder.
    const ChildRun dead = RunChild([&tmp](const auto& report) {
        CJoinFolder folder;
        if (!folder.Open(tmp))
            ::_exit(1);
        WriteFile(folder.Path() + "/a_LINK", Bytes(100, 7));
        WriteFile(folder.Path() + "/a_LINK_0001", {});
        WriteFile(folder.Path() + "/a_LINK_0001.Xy34Zq", Bytes(100, 7));
        report(folder.Path());
        ::raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(dead.status)) << dead.status;
    ASSERT_FALSE(dead.folder.empty());
    ASSERT_EQ(EntriesOf(dead.folder), (std::vector<std::string>{"a_LINK", "a_LINK_0001", "a_LINK_0001.Xy34Zq", "lock"}));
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

TEST(JoinFolderTest, APrivateFolderOfAnotherKindIsNeverUsed)
{
    ScratchDir dir;
    const std::string tmp = dir.Path("tmp");
    fs::create_directories(tmp);
    const std::string elsewhere = dir.Path("elsewhere");
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, CJoinFolder::PrivateFolderOf(tmp));
    CJoinFolder folder;
    EXPECT_FALSE(folder.Open(tmp));
    EXPECT_TRUE(folder.Path().empty());
    EXPECT_TRUE(fs::is_empty(elsewhere));

    // One that others may enter is closed to them first.
    fs::remove(CJoinFolder::PrivateFolderOf(tmp));
    fs::create_directory(CJoinFolder::PrivateFolderOf(tmp));
    fs::permissions(CJoinFolder::PrivateFolderOf(tmp), fs::perms::all);
    ASSERT_TRUE(folder.Open(tmp));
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
        EXPECT_EQ(left[0], "a_LINK");
        EXPECT_EQ(left[1].substr(0, 7), "a_LINK.");
        EXPECT_GT(fs::file_size(run.folder + "/" + left[1]), 0u);

        CJoinFolder next;
        ASSERT_TRUE(next.Open(tmp));
        EXPECT_EQ(EntriesOf(CJoinFolder::PrivateFolderOf(tmp)), std::vector<std::string>{fs::path(next.Path()).filename().string()});
        EXPECT_EQ(EntriesOf(next.Path()), std::vector<std::string>{"lock"});
    }
}

}  // namespace
}  // namespace quon::test
