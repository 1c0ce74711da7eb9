#include "document/project_file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace quon {
namespace {

TEST(ProjectFileWriter, WritesPathsAndNonZeroOffsetsWithCrLf)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quon_project_writer";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "p.HPJ").string();
    const ComposeFileEntry entries[] = {{"/d/a.MEM", 0}, {"/d/b.MEM", 120}, {"/d/c.MEM", -40}};
    std::string error;
    ASSERT_EQ(WriteComposeProjectFile(path, entries, error), ProjectWriteResult::Written);
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, "[TQUON_PROJECT]\r\n/d/a.MEM\r\n/d/b.MEM\t120\r\n/d/c.MEM\t-40\r\n");
    // Nothing left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);

    EXPECT_EQ(WriteComposeProjectFile((dir / "no" / "p.HPJ").string(), entries, error), ProjectWriteResult::OpenFailed);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quon
