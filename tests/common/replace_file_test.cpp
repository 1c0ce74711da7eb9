#include "common/replace_file.h"
#include "support/full_disk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // Whether the folder holds files without a name, which leave nothing when their writer dies.
    bool HoldsUnnamedFiles() const
    {
        const int fd = OpenUnnamedBeside(Path("probe"));
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }

    // Writes `target` in a child process that a file-size limit's signal ends part way through, as a kill
    // would, where the folder holds files without a name or, with `unnamed` false, refuses them. The
    // child's wait status.
    static int WriteKilledPartWay(const std::string& target, bool unnamed)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            const rlimit core{0, 0};
            ::setrlimit(RLIMIT_CORE, &core);
            AllowUnnamedFiles(unnamed);
            CReplaceFile file(4096);
            if (!file.Create(target))
                ::_exit(1);
            file.WriteInBackground();
            const rlimit size{20000, 20000};
            ::setrlimit(RLIMIT_FSIZE, &size);
            std::signal(SIGXFSZ, SIG_DFL);
            const std::string row(100, 'r');
            for (int i = 0; i < 1000; ++i)
                file.Write(row);
            file.Close();
            ::_exit(2);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child)
            return 0xff00;  // as a child that ended by itself
        return status;
    }

    std::filesystem::path dir_;
};

// Folders that refuse a file without a name (vfat, NFS, an old kernel) get a named temporary instead.
class UnnamedFiles {
public:
    explicit UnnamedFiles(bool allow) { AllowUnnamedFiles(allow); }
    ~UnnamedFiles() { AllowUnnamedFiles(true); }
    UnnamedFiles(const UnnamedFiles&) = delete;
    UnnamedFiles& operator=(const UnnamedFiles&) = delete;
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
    CReplaceFile file(16);
    bool created = false;
    {
        const test::FullDisk full(100);
        ASSERT_TRUE(full.IsSet());
        created = file.Create(Path("full.txt"));
        if (created) {
            file.WriteInBackground();
            int accepted = 0;
            while (accepted < 100 && file.Write("0123456789"))
                ++accepted;
            EXPECT_LT(accepted, 100);  // the failed block shows at a later flush and stops the writes
            EXPECT_FALSE(file.Close(true));
        }
    }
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
        {"too long, then taken", 20, 0},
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

// A conversion killed part-way left its named temporary beside the target, half written, for good. While
// the file is written nothing but the target's own entry is in its folder (where the folder holds files
// without a name); a folder that refuses them gets the named temporary, gone once the file is closed.
TEST_F(ReplaceFileTest, NothingIsNamedBesideTheTargetWhileItIsWritten)
{
    const bool holds = HoldsUnnamedFiles();
    for (const bool unnamed : {true, false}) {
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(std::string(unnamed ? "unnamed" : "named") + (existing ? ", onto a file" : ", a new name"));
            std::filesystem::remove_all(dir_);
            std::filesystem::create_directories(dir_);
            if (existing) {
                Put("out.txt", "old");
                ::chmod(Path("out.txt").c_str(), 0640);
            }
            const UnnamedFiles mode(unnamed);
            CReplaceFile file(8);
            ASSERT_TRUE(file.Create(Path("out.txt")));
            file.WriteInBackground();
            for (int i = 0; i < 100; ++i)
                ASSERT_TRUE(file.Write("0123456789"));
            const int open = Entries();
            EXPECT_EQ(open, (existing ? 1 : 0) + (unnamed && holds ? 0 : 1));
            ASSERT_TRUE(file.Close());
            EXPECT_EQ(Read("out.txt").size(), 1000u);
            EXPECT_EQ(Entries(), 1);
            struct stat st {};
            ASSERT_EQ(::stat(Path("out.txt").c_str(), &st), 0);
            if (existing) {
                EXPECT_EQ(st.st_mode & 0777, 0640u);  // the mode of the file it replaced
            }
        }
    }
}

// The same written by a child that a file-size limit's signal ends part-way through, as a kill would: the
// target keeps what it held (or stays missing) and nothing lies beside it.
TEST_F(ReplaceFileTest, AWriteKilledPartWayLeavesNothingBesideTheTarget)
{
    if (!HoldsUnnamedFiles())
        GTEST_SKIP() << "the folder holds no files without a name";
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "onto a file" : "a new name");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (existing)
            Put("out.txt", "old");
        const int status = WriteKilledPartWay(Path("out.txt"), true);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
        EXPECT_EQ(Entries(), existing ? 1 : 0);
        if (existing) {
            EXPECT_EQ(Read("out.txt"), "old");
        }
    }
}

// Where the folder refuses files without a name (vfat, exFAT, some network folders), a write killed part way
// left its temporary file beside the target, named as anyone's might be, and nothing ever removed it. It has
// a name of the program's own now, and the next write of the target removes it.
TEST_F(ReplaceFileTest, WhatAKilledWriteLeftBesideItsTargetGoesWithItsNextWrite)
{
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "onto a file" : "a new name");
        // A folder of its own for each case: a process sweeps a folder before its first write there.
        const std::filesystem::path folder = dir_ / (existing ? "onto" : "new");
        std::filesystem::create_directories(folder);
        const std::string target = (folder / "out.csv").string();
        if (existing)
            std::ofstream(target) << "old";
        const int status = WriteKilledPartWay(target, false);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename() != "out.csv")
                left.push_back(e.path().filename().string());
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(IsTemporaryName(left[0])) << left[0];
        EXPECT_EQ(left[0].rfind(".out.csv.", 0), 0u) << left[0];
        EXPECT_GT(std::filesystem::file_size(folder / left[0]), 0u);

        CReplaceFile next;
        ASSERT_TRUE(next.Create(target));
        ASSERT_TRUE(next.Write("new"));
        ASSERT_TRUE(next.Close());
        std::vector<std::string> after;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            after.push_back(e.path().filename().string());
        EXPECT_EQ(after, std::vector<std::string>{"out.csv"});
    }
}

// A sweep removes only what a killed writer of this program left: a file of its temporary names, this user's,
// that no writer holds locked. A write in progress, another user's file, files of other programs' patterns,
// a folder and a link of the name stay.
TEST_F(ReplaceFileTest, ASweepRemovesOnlyWhatAKilledWriterLeft)
{
    const std::string folder = dir_.string();
    // A write of this process under way, where the folder refuses files without a name.
    CReplaceFile live(8);
    {
        const UnnamedFiles mode(false);
        ASSERT_TRUE(live.Create(Path("live.csv")));
    }
    ASSERT_TRUE(live.Write("0123456789"));
    Put(".out.csv.Ab12Cd.quontmp", "left by a kill");
    const std::vector<std::string> kept = {
        "out.csv.Ab12Cd",          // an earlier program's temporary name, or anybody's file
        ".out.csv.Ab12Cd",         // a copying tool's temporary name
        ".out.csv.Ab1.quontmp",    // not six letters
        ".out.csv.Ab12C-.quontmp", // not letters or digits
        "out.csv.Ab12Cd.quontmp",  // without the leading dot
    };
    for (const std::string& name : kept)
        Put(name, "someone's");
    std::filesystem::create_directory(dir_ / ".dir.Ab12Cd.quontmp");
    Put("linked", "linked");
    std::filesystem::create_symlink(Path("linked"), dir_ / ".link.Ab12Cd.quontmp");
    // Another user's, where this one may give a file away.
    Put(".theirs.Ab12Cd.quontmp", "theirs");
    const bool given = ::chown(Path(".theirs.Ab12Cd.quontmp").c_str(), ::geteuid() + 4242, static_cast<gid_t>(-1)) == 0;
    // A write under way in another process (two opens of a file lock each other out as two processes do).
    Put(".held.Ab12Cd.quontmp", "held");
    const int held = ::open(Path(".held.Ab12Cd.quontmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    SweepTemporaries(folder);
    ::close(held);

    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {".dir.Ab12Cd.quontmp", "linked", ".link.Ab12Cd.quontmp", ".held.Ab12Cd.quontmp"});
    if (given)
        expected.push_back(".theirs.Ab12Cd.quontmp");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        if (!IsTemporaryName(e.path().filename().string()) || e.path().filename().string().rfind(".live.csv.", 0) != 0)
            left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_EQ(Read("linked"), "linked");
    ASSERT_TRUE(live.Close());
    EXPECT_EQ(Read("live.csv"), "0123456789");
}

// A full disk: Convert All onto an existing file emptied it, and a new name was left as an empty file. A
// write that fails never takes the place of an existing file; a new name keeps what reached the disk, and
// nothing when nothing did.
TEST_F(ReplaceFileTest, AFailedWriteNeverTakesThePlaceOfAnExistingFile)
{
    struct Case {
        const char* name;
        bool existing;
        rlim_t room;
        bool abandon;  // the writer saw the failure itself and abandons the file
        const char* left;  // the target afterwards; null for none
    };
    const Case cases[] = {
        {"onto a file, failing at the close", true, 100, false, "old"},
        {"onto a file, abandoned", true, 100, true, "old"},
        {"onto a file, nothing written", true, 0, false, "old"},
        {"a new name, failing at the close", false, 100, false, "0123456789"},
        {"a new name, abandoned", false, 100, true, "0123456789"},
        {"a new name, nothing written", false, 0, false, nullptr},
        {"a new name, nothing written, abandoned", false, 0, true, nullptr},
    };
    for (const bool unnamed : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (unnamed ? "" : ", named temporary"));
            std::filesystem::remove_all(dir_);
            std::filesystem::create_directories(dir_);
            if (c.existing)
                Put("out.csv", "old");
            const UnnamedFiles mode(unnamed);
            CReplaceFile file(16);
            ASSERT_TRUE(file.Create(Path("out.csv")));
            file.WriteInBackground();
            bool closed = false;
            {
                const test::FullDisk limit(c.room);
                ASSERT_TRUE(limit.IsSet());
                for (int i = 0; i < 100 && file.Write("0123456789"); ++i) {
                }
                if (c.abandon)
                    file.Abandon(CReplaceFile::Keep::WrittenIfNew);
                else
                    closed = file.Close(true);
            }
            EXPECT_FALSE(closed);
            if (!c.abandon) {
                EXPECT_EQ(file.LastError(), CReplaceFile::Error::DiskFull);
            }
            std::string expected;
            for (std::size_t n = !c.left ? 0 : std::string(c.left) == "old" ? 1 : 10; n > 0; --n)
                expected += c.left;
            EXPECT_EQ(std::filesystem::exists(Path("out.csv")), c.left != nullptr);
            if (c.left) {
                EXPECT_EQ(Read("out.csv"), expected);
            }
            EXPECT_EQ(Entries(), c.left ? 1 : 0);
        }
    }
}

// A text kept after a failure ended inside the line the disk filled in. It ends with its last whole line,
// also where the file had a temporary name, and where no whole line reached the disk there is no file.
TEST_F(ReplaceFileTest, AKeptTextEndsWithItsLastWholeLine)
{
    struct Case {
        rlim_t room;
        bool abandon;  // the writer saw the failure itself and abandons the file
        int lines;     // the whole lines kept; 0: no file
    };
    const Case cases[] = {{95, false, 10}, {95, true, 10}, {5, false, 0}, {5, true, 0}};
    for (const bool unnamed : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.room) + (c.abandon ? " abandoned" : " closed") + (unnamed ? "" : ", named temporary"));
            std::filesystem::remove_all(dir_);
            std::filesystem::create_directories(dir_);
            const UnnamedFiles mode(unnamed);
            CReplaceFile file(16);
            ASSERT_TRUE(file.Create(Path("out.csv")));
            file.WriteInBackground();
            {
                const test::FullDisk limit(c.room);
                ASSERT_TRUE(limit.IsSet());
                for (int i = 0; i < 100 && file.Write("12345678\n"); ++i) {
                }
                if (c.abandon)
                    file.Abandon(CReplaceFile::Keep::LinesIfNew);
                else
                    EXPECT_FALSE(file.Close(CReplaceFile::Keep::LinesIfNew));
            }
            std::string expected;
            for (int i = 0; i < c.lines; ++i)
                expected += "12345678\n";
            EXPECT_EQ(file.KeptPart(), c.lines > 0);
            EXPECT_EQ(std::filesystem::exists(Path("out.csv")), c.lines > 0);
            EXPECT_EQ(Read("out.csv"), expected);
            EXPECT_EQ(Entries(), c.lines > 0 ? 1 : 0);
        }
    }
}

}  // namespace
}  // namespace quon
