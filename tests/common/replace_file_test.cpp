#include "common/replace_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/resource.h>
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

TEST_F(ReplaceFileTest, BackgroundWritesKeepTheOrderOfEveryPath)
{
    // A small buffer flushes often: buffered pieces, pieces larger than the buffer (written directly,
    // after the writer's block) and reserved space must reach the file in the order given.
    CReplaceFile file(8);
    ASSERT_TRUE(file.Create(Path("bg.txt")));
    file.WriteInBackground();
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
        const std::string piece = std::to_string(i) + ";";
        ASSERT_TRUE(file.Write(piece));
        expected += piece;
        if (i % 7 == 0) {
            const std::string large(9 + i % 5, static_cast<char>('a' + i % 26));
            ASSERT_TRUE(file.Write(large));
            expected += large;
        }
        if (i % 3 == 0) {
            char* p = file.Reserve(3);
            ASSERT_NE(p, nullptr);
            std::memcpy(p, "<r>", 3);
            file.Commit(p + 3);
            expected += "<r>";
        }
    }
    EXPECT_EQ(file.BytesWritten(), expected.size());
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(Read("bg.txt"), expected);
}

TEST_F(ReplaceFileTest, BackgroundWriteErrorStopsLaterWritesAndKeepsWhatReachedTheFile)
{
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    CReplaceFile file(16);
    bool created = file.Create(Path("full.txt"));
    if (created) {
        file.WriteInBackground();
        int accepted = 0;
        while (accepted < 100 && file.Write("0123456789"))
            ++accepted;
        EXPECT_LT(accepted, 100);  // the failed block shows at a later flush and stops the writes
        EXPECT_FALSE(file.Close(true));
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(created);
    EXPECT_EQ(file.LastError(), CReplaceFile::Error::DiskFull);
    std::string first100;
    for (int i = 0; i < 10; ++i)
        first100 += "0123456789";
    EXPECT_EQ(Read("full.txt"), first100);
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
    if (::geteuid() != 0) {
        EXPECT_FALSE(file.Create(Path("ro.txt")));
    }
    EXPECT_EQ(Read("ro.txt"), "keep");
}

// A folder that refuses long names as too long and every other name as taken: each refusal is a try, and
// no more than the hundred tries are made, however the two refusals mix.
TEST_F(ReplaceFileTest, NamesBesideATargetStopAfterAHundredTriesOfAnyRefusal)
{
    struct Case {
        const char* name;
        std::size_t takes;  // the longest name taken; longer ones are too long
        int takenFirst;     // tries answered "taken" before the first "too long"
    };
    const Case cases[] = {
        {"too long, then taken", 12, 0},
        {"taken, then too long", 0, 99},
    };
    const std::string target = Path(std::string(200, 't'));
    for (const Case& c : cases) {
        int tries = 0;
        std::string temp;
        const int error = MakeNameBeside(target, temp, [&](const std::string& name) {
            ++tries;
            if (tries <= c.takenFirst)
                return EEXIST;
            return std::filesystem::path(name).filename().string().size() > c.takes ? ENAMETOOLONG : EEXIST;
        });
        EXPECT_NE(error, 0) << c.name;
        EXPECT_TRUE(temp.empty()) << c.name;
        EXPECT_EQ(tries, 100) << c.name;
    }
}

}  // namespace
}  // namespace quon
