// The name a join claims in the temporary folder: what a join that dies part way leaves there, and joins of
// sources whose names are as long as the folder allows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/compose_wave_file.h"
#include "document_fixture.h"

namespace quon::test {
namespace {

namespace fs = std::filesystem;

// Whether `folder` can hold a file without a name, which leaves nothing when its writer dies.
bool HoldsUnnamedFiles(const std::string& folder)
{
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return ::access("/proc/self/fd", X_OK) == 0;
#else
    (void)folder;
    return false;
#endif
}

// A join killed while it writes (93 of 200 kills left a partial joined file under the claimed name, which
// opened as a recording with zeros after the cut and which nothing removed). Here the writes of a join of
// several buffers, made on the writer thread, meet a file-size limit whose signal ends the process part
// way, as a kill would: the claimed name holds its empty claim and nothing else.
TEST(ComposeClaimTest, AJoinKilledWhileWritingLeavesNothingPartialUnderItsName)
{
    constexpr int kSamples = 250000;  // 2.25 MB of joined records, more than one write buffer
    constexpr rlim_t kLimit = rlim_t{3} << 19;
    ScratchDir dir;
    const std::vector<ComposeFileEntry> entries = {{dir.Path("a.mem"), 0}, {dir.Path("b.mem"), 0}};
    for (const ComposeFileEntry& e : entries)
        ASSERT_TRUE(WriteFile(e.Path, Small6121(kSamples)));
    const std::string tmp = dir.Path("tmp");
    fs::create_directories(tmp);
    RecordingMessages messages;
    const std::string claimed = CreateComposeWaveTempFileName(0, "a", "", tmp, messages);
    ASSERT_EQ(claimed, tmp + "/a_LINK");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const struct rlimit size {kLimit, kLimit};
        const struct rlimit core {0, 0};
        ::setrlimit(RLIMIT_CORE, &core);
        ::setrlimit(RLIMIT_FSIZE, &size);
        std::signal(SIGXFSZ, SIG_DFL);
        NullMessageSink quiet;
        ComposeWaveFiles(claimed, entries, quiet);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the join ended by itself with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(claimed)));
    EXPECT_EQ(fs::file_size(claimed), 0u);
    // Where the folder cannot hold a file without a name, a temporary name beside the claim holds it.
    if (HoldsUnnamedFiles(tmp)) {
        EXPECT_EQ(EntriesOf(tmp), std::vector<std::string>{"a_LINK"});
    }

    // The next join takes the next name and is whole.
    const std::string next = CreateComposeWaveTempFileName(0, "a", "", tmp, messages);
    EXPECT_EQ(next, tmp + "/a_LINK_0001");
    ASSERT_TRUE(ComposeWaveFiles(next, entries, messages));
    EXPECT_TRUE(messages.texts.empty());
    TestHost host;
    CQuonDoc joined(host);
    ASSERT_TRUE(joined.OnOpenDocument(next));
    EXPECT_EQ(static_cast<std::int64_t>(joined.Header(0).DataLength), kSamples);
    EXPECT_TRUE(host.messages.texts.empty());
}

// A source named as long as the folder allows left no room for "_LINK" and its number: its join was
// refused with "Cannot find an effective temporary file." Its names are cut to fit and the joins are
// written, the numbered one onto a name of the longest length.
TEST(ComposeClaimTest, ASourceNamedAsLongAsTheFolderAllowsIsJoined)
{
    ScratchDir dir;
    const std::string tmp = dir.Path("tmp");
    fs::create_directories(tmp);
    const long longest = ::pathconf(tmp.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 20);
    const std::string title(static_cast<std::size_t>(longest) - 4, 'a');
    const std::vector<ComposeFileEntry> entries = {{dir.Path(title + ".MEM"), 0}, {dir.Path("b.MEM"), 0}};
    for (const ComposeFileEntry& e : entries)
        ASSERT_TRUE(WriteFile(e.Path, Small6121(20)));
    RecordingMessages messages;
    const std::string first = CreateComposeWaveTempFileName(0, title, "", tmp, messages);
    const std::string second = CreateComposeWaveTempFileName(0, title, "", tmp, messages);
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(fs::path(first).filename().string().substr(0, 10), title.substr(0, 10));
    EXPECT_EQ(fs::path(second).filename().string().size(), static_cast<std::size_t>(longest));
    for (const std::string& joined : {first, second}) {
        SCOPED_TRACE(joined);
        ASSERT_TRUE(ComposeWaveFiles(joined, entries, messages));
        EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
        TestHost host;
        CQuonDoc doc(host);
        ASSERT_TRUE(doc.OnOpenDocument(joined));
        EXPECT_EQ(static_cast<std::int64_t>(doc.Header(0).DataLength), 20);
    }
    EXPECT_EQ(EntriesOf(tmp), (std::vector<std::string>{fs::path(first).filename().string(), fs::path(second).filename().string()}));
}

}  // namespace
}  // namespace quon::test
