#include "common/replace_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace quon {
namespace {

class ReplaceFileTest : public ::testing::Test {
protected:
    ReplaceFileTest()
    {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("quon-replace-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    ~ReplaceFileTest() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int Entries() const
    {
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()));
    }
    void Put(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }

    std::filesystem::path dir_;
};

TEST_F(ReplaceFileTest, TargetChangesOnlyWhenTheFileIsComplete)
{
    Put("out.txt", "old");
    CReplaceFile file(8);  // a small buffer: writes go through the buffer and around it
    ASSERT_TRUE(file.Create(Path("out.txt")));
    ASSERT_TRUE(file.Write("abc"));
    ASSERT_TRUE(file.Write(std::string(20, 'x')));
    char* p = file.Reserve(4);
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "tail", 4);
    file.Commit(p + 4);
    EXPECT_EQ(file.BytesWritten(), 27u);
    EXPECT_EQ(Read("out.txt"), "old");
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(Read("out.txt"), "abc" + std::string(20, 'x') + "tail");
    EXPECT_EQ(Entries(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(Path("out.txt").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0044, 0u);  // not left private as a temporary file
}

TEST_F(ReplaceFileTest, AbandonKeepsOrDropsWhatWasWritten)
{
    Put("a.txt", "old");
    for (bool keep : {false, true}) {
        CReplaceFile file(4);
        ASSERT_TRUE(file.Create(Path("a.txt")));
        file.Write("written");  // larger than the buffer: on disk
        file.Write("buf");      // still buffered: dropped
        file.Abandon(keep);
        EXPECT_EQ(Read("a.txt"), keep ? "written" : "old");
        EXPECT_EQ(Entries(), 1);
    }
    {
        CReplaceFile file;
        ASSERT_TRUE(file.Create(Path("b.txt")));
    }  // neither closed nor abandoned
    EXPECT_EQ(Entries(), 1);
}

TEST_F(ReplaceFileTest, CreateRefusesWhatCannotBeWritten)
{
    Put("ro.txt", "keep");
    ::chmod(Path("ro.txt").c_str(), 0444);
    const std::string cases[] = {Path("missing/x.txt"), dir_.string(), ""};
    for (const std::string& path : cases) {
        CReplaceFile file;
        EXPECT_FALSE(file.Create(path)) << path;
        EXPECT_EQ(file.LastError(), CReplaceFile::Error::Other);
    }
    CReplaceFile file;
    if (::geteuid() != 0)
        EXPECT_FALSE(file.Create(Path("ro.txt")));
    EXPECT_EQ(Read("ro.txt"), "keep");
}

}  // namespace
}  // namespace quon
