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

// Writes the sources, 20 records each, and claims `title` twice in `tmp`, both times without a message.
void ClaimTwice(const std::vector<ComposeFileEntry>& entries, const std::string& title, const std::string& tmp,
                std::string& first, std::string& second)
{
    for (const ComposeFileEntry& e : entries)
        ASSERT_TRUE(WriteFile(e.Path, Small6121(20)));
    RecordingMessages messages;
    first = CreateComposeWaveTempFileName(0, title, "", tmp, messages);
    second = CreateComposeWaveTempFileName(0, title, "", tmp, messages);
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
}

// The join onto `joined` is written without a message and opens with the sources' 20 records.
void ExpectJoinedWhole(const std::string& joined, const std::vector<ComposeFileEntry>& entries)
{
    RecordingMessages messages;
    ASSERT_TRUE(ComposeWaveFiles(joined, entries, messages));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
    TestHost host;
    CQuonDoc doc(host);
    ASSERT_TRUE(doc.OnOpenDocument(joined));
    EXPECT_EQ(static_cast<std::int64_t>(doc.Header(0).DataLength), 20);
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
    std::string first, second;
    ASSERT_NO_FATAL_FAILURE(ClaimTwice(entries, title, tmp, first, second));
    EXPECT_EQ(fs::path(first).filename().string().substr(0, 10), title.substr(0, 10));
    EXPECT_EQ(fs::path(second).filename().string().size(), static_cast<std::size_t>(longest));
    for (const std::string& joined : {first, second}) {
        SCOPED_TRACE(joined);
        ASSERT_NO_FATAL_FAILURE(ExpectJoinedWhole(joined, entries));
    }
    EXPECT_EQ(EntriesOf(tmp), (std::vector<std::string>{fs::path(first).filename().string(), fs::path(second).filename().string()}));
}

// A folder that takes shorter names than it states (vfat and exFAT state 1530 bytes and take 255
// characters) refused the claim as too long, and the join gave up with "Cannot find an effective temporary
// file." Here the whole path runs past the system's limit, which refuses the name the same way: the title
// is cut until the claim fits, and the join is written.
TEST(ComposeClaimTest, AClaimRefusedAsTooLongGetsAShorterTitle)
{
    ScratchDir dir;
    std::string tmp = dir.Path("t");
    while (tmp.size() < 3900)
        tmp += "/" + std::string(std::min<std::size_t>(200, 3900 - tmp.size()), 'd');
    fs::create_directories(tmp);
    const std::string title(200, 'a');
    const std::vector<ComposeFileEntry> entries = {{dir.Path("a.MEM"), 0}, {dir.Path("b.MEM"), 0}};
    std::string first, second;
    ASSERT_NO_FATAL_FAILURE(ClaimTwice(entries, title, tmp, first, second));
    EXPECT_EQ(fs::path(first).parent_path().string(), tmp);
    EXPECT_EQ(fs::path(first).filename().string(), std::string(100, 'a') + "_LINK");
    EXPECT_EQ(fs::path(second).filename().string(), std::string(100, 'a') + "_LINK_0001");
    ASSERT_NO_FATAL_FAILURE(ExpectJoinedWhole(first, entries));
}

// The claim has one owner, the join: a join that fails removes it before its message shows, so that a
// name another program claims while the message box is open stays that program's (the caller removed the
// name again after the box, and with it the other program's file).
TEST(ComposeClaimTest, AFailedJoinRemovesItsClaimBeforeItsMessage)
{
    ScratchDir dir;
    const std::string tmp = dir.Path("tmp");
    fs::create_directories(tmp);
    const std::string a = dir.Path("a.MEM"), b = dir.Path("b.MEM"), text = dir.Path("c.txt");
    ASSERT_TRUE(WriteFile(a, Small6121(20)));
    ASSERT_TRUE(WriteFile(b, Small6121(20)));
    ASSERT_TRUE(WriteFile(text, Bytes(600, 'x')));
    struct Case {
        const char* name;
        std::vector<ComposeFileEntry> entries;
    };
    const std::vector<Case> cases = {
        {"one file twice", {{a, 0}, {a, 0}}},
        {"a source missing", {{a, 0}, {dir.Path("missing.MEM"), 0}}},
        {"no recording", {{a, 0}, {text, 0}}},
        {"nothing after the alignment", {{a, 0}, {b, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMessages messages;
        const std::string claimed = CreateComposeWaveTempFileName(0, "a", "", tmp, messages);
        ASSERT_FALSE(claimed.empty());
        struct WhileShown final : IMessageSink {
            MsgAnswer Show(const std::string& text, MsgIcon, MsgButtons) override
            {
                texts.push_back(text);
                claimFree = !fs::exists(fs::symlink_status(name));
                // Another program claims the free name meanwhile and writes its join there.
                WriteFile(name, Bytes(10, 5));
                return MsgAnswer::Ok;
            }
            std::string name;
            std::vector<std::string> texts;
            bool claimFree = false;
        } shown;
        shown.name = claimed;
        EXPECT_FALSE(ComposeWaveFiles(claimed, c.entries, shown));
        ASSERT_EQ(shown.texts.size(), 1u);
        EXPECT_TRUE(shown.claimFree);
        EXPECT_EQ(fs::file_size(claimed), 10u);
        fs::remove(claimed);
    }
}

}  // namespace
}  // namespace quon::test
