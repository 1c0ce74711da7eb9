// The synthetic project writer of the document's commands: the lines it writes, which the project reader
// takes back unchanged, and the names it cannot write to.
#include "document/project_file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/compose_project_file.h"
#include "document_fixture.h"

namespace quon::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps each CR LF as two bytes, which the exact comparison of the written text
// depends on. A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ProjectFileWriter, WritesPathsAndNonZeroOffsetsWithCrLfThatReadBack)
{
    ScratchDir dir;
    const std::string path = dir.Path("p.HPJ");
    // Covers the three kinds of offset: 0 is left out, so that line is the path alone, while 120
    // and -40 follow a tab, the negative one with its sign.
    const ComposeFileEntry entries[] = {{"/d/a.MEM", 0}, {"/d/b.MEM", 120}, {"/d/c.MEM", -40}};
    std::string error;
    ASSERT_EQ(WriteComposeProjectFile(path, entries, error), ProjectWriteResult::Written);
    EXPECT_EQ(ReadAll(path), "[TQUON_PROJECT]\r\n/d/a.MEM\r\n/d/b.MEM\t120\r\n/d/c.MEM\t-40\r\n");
    // Nothing left beside it.
    const fs::path folder = fs::path(path).parent_path();
    // Counts the folder's entries; exactly one means the project file is there and no temporary
    // file stayed behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    RecordingMessages messages;
    const std::vector<ComposeFileEntry> read = LoadComposeProjectFile(path, 8, messages);
    ASSERT_EQ(read.size(), 3u);
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].Path, entries[i].Path);
        // The first entry matters here: its line carries no offset, so the reader has to supply
        // the 0 itself.
        EXPECT_EQ(read[i].Offset, entries[i].Offset);
    }
    EXPECT_TRUE(messages.texts.empty());
}

TEST(ProjectFileWriter, FolderThatCannotTakeTheFileIsAnOpenFailure)
{
    ScratchDir dir;
    const ComposeFileEntry entries[] = {{"/d/a.MEM", 0}};
    std::string error;
    // The folder "no" is never created, so the file has nowhere to go; the empty path below must
    // give the same result.
    EXPECT_EQ(WriteComposeProjectFile(dir.Path("no/p.HPJ"), entries, error), ProjectWriteResult::OpenFailed);
    EXPECT_EQ(WriteComposeProjectFile("", entries, error), ProjectWriteResult::OpenFailed);
}

}  // namespace
}  // namespace quon::test
