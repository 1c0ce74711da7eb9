// Synthetic project files: reading with comments, offsets and limits; the list of sources when files are
// appended to a synthesis.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "document/compose_project_file.h"
#include "document_fixture.h"

namespace quon {
// Lets EXPECT_EQ compare whole vectors of entries. It has to stand in the namespace of
// ComposeFileEntry, because the vector's own comparison finds it there through its argument's
// type.
bool operator==(const ComposeFileEntry& a, const ComposeFileEntry& b)
{
    return a.Path == b.Path && a.Offset == b.Offset;
}
}  // namespace quon

namespace quon::test {
namespace {

// Binary mode keeps the line ends as the case spells them. The temporary stream is closed at the
// end of the statement, so the text is in the file before it is loaded.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ComposeProjectFile, ReadsEntries)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<ComposeFileEntry> entries;
        std::vector<std::string> messages;
    };
    const std::string tooMany = "It reached the number that was able to be maximum synthesized.\n"
                                "The following waveform files are not synthesized.";
    std::string nine = "[TQUON_PROJECT]\r\n";
    std::vector<ComposeFileEntry> eight;
    for (int i = 0; i < 9; ++i) {
        nine += "/d/f" + std::to_string(i) + ".mem\r\n";
        // Only f0 to f7 are expected back; the ninth entry, f8, is past the limit of 8 and brings
        // the message instead.
        if (i < 8)
            eight.push_back({"/d/f" + std::to_string(i) + ".mem", 0});
    }
    ScratchDir dir;
    // Each case overwrites this one file, so the message that names the path can be built once.
    const std::string path = dir.Path("p.hpj");
    const std::string notProject = "This file is not a synthetic project file.\n\n" + path;
    // A tab parts the path from its offset, so "/d/b c.mem" keeps its blank and gets -50. An
    // offset that is no number counts as 0 and the entry stays. The tag must match in case and
    // start its line, or nothing is loaded.
    const std::vector<Case> cases = {
        {"comments and empty lines",
         "; made by hand\r\n\r\n[TQUON_PROJECT]\r\n;/d/skipped.mem\r\n/d/a.mem\r\n\r\n/d/b c.mem\t-50\r\n",
         {{"/d/a.mem", 0}, {"/d/b c.mem", -50}}, {}},
        {"LF line ends and a bad number", "[TQUON_PROJECT]\n/d/a.mem\tabc\n/d/b.mem\t7\n",
         {{"/d/a.mem", 0}, {"/d/b.mem", 7}}, {}},
        {"tag in lower case", "[tquon_project]\r\n/d/a.mem\r\n", {}, {notProject}},
        {"blank before the tag", " [TQUON_PROJECT]\r\n/d/a.mem\r\n", {}, {notProject}},
        {"nine entries", nine, eight, {tooMany}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(path, c.text);
        RecordingMessages messages;
        EXPECT_EQ(LoadComposeProjectFile(path, 8, messages), c.entries);
        EXPECT_EQ(messages.texts, c.messages);
    }
}

// A file that cannot be read is named with the system's reason.
TEST(ComposeProjectFile, UnreadableFilesAreNamedWithTheReason)
{
    ScratchDir dir;
    // Opening a pipe for reading normally waits for a writer, and none comes here, so the test
    // ends only if the loader does not wait.
    const std::string fifo = dir.Path("fifo.hpj");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // In the second path the folder itself is missing, so the system's reason is the same as for a
    // missing file.
    const struct {
        std::string path;
        std::string text;
    } cases[] = {
        {dir.Path("none.hpj"), "Cannot find the synthetic project file.\n\n" + dir.Path("none.hpj") + "\n\n" +
                                   std::strerror(ENOENT)},
        {dir.Path("none.hpj/p.hpj"), "Cannot find the synthetic project file.\n\n" + dir.Path("none.hpj/p.hpj") +
                                         "\n\n" + std::strerror(ENOENT)},
        {dir.Path(""), "Cannot open the synthetic project file.\n\n" + dir.Path("") + "\n\n" + std::strerror(EISDIR)},
        {fifo, "Cannot open the synthetic project file.\n\n" + fifo + "\n\nNot a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RecordingMessages messages;
        EXPECT_TRUE(LoadComposeProjectFile(c.path, 8, messages).empty());
        EXPECT_EQ(messages.texts, std::vector<std::string>{c.text});
    }
}

TEST(ComposeFiles, AppendingPastEightIsRefused)
{
    const auto list = [](int n) {
        std::vector<ComposeFileEntry> e;
        for (int i = 0; i < n; ++i)
            e.push_back({"/d/" + std::to_string(i) + ".mem", 0});
        return e;
    };
    // The blank at the end belongs to the message.
    const std::string refusal = "The number that can be maximum synthesized is exceeded.\n\n"
                                "It is possible to synthesize it up to eight files or less. ";
    RecordingMessages messages;
    const auto six = AppendComposeFiles(list(4), list(2), messages);
    ASSERT_TRUE(six);
    EXPECT_EQ(six->size(), 6u);
    // 6 + 2 makes exactly eight, which is still allowed; 7 + 2 makes nine and is refused.
    EXPECT_TRUE(AppendComposeFiles(list(6), list(2), messages));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_FALSE(AppendComposeFiles(list(7), list(2), messages));
    // A list that is already full is refused even when nothing is added to it, although the sum
    // stays at eight.
    EXPECT_FALSE(AppendComposeFiles(list(8), {}, messages));
    EXPECT_EQ(messages.texts, (std::vector<std::string>{refusal, refusal}));
}

}  // namespace
}  // namespace quon::test
