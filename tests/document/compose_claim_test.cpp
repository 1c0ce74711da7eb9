// The name a join claims in the temporary folder: joins of sources whose names are as long as the folder
// allows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "document/compose_wave_file.h"
#include "document_fixture.h"

namespace quon::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
