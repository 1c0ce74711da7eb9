#include "common/file_system_kind.h"
#include "common/replace_file.h"
#include "support/another_user.h"
#include "support/full_disk.h"
#include "support/scoped_switch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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
// that no writer holds locked. A write in progress, files of other programs' patterns, a folder and a link
// of the name stay. (Another user's file: AnotherUsersTemporaryGoesOnlyWithRootsSweep.)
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
    // A write under way in another process (two opens of a file lock each other out as two processes do).
    Put(".held.Ab12Cd.quontmp", "held");
    const int held = ::open(Path(".held.Ab12Cd.quontmp").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_TRUE(LockTemp(held));

    SweepTemporaries(folder);
    ::close(held);

    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {".dir.Ab12Cd.quontmp", "linked", ".link.Ab12Cd.quontmp", ".held.Ab12Cd.quontmp"});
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


// The owner, group and permission bits of `path`, and its content.
struct FileState {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::string content;
    bool operator==(const FileState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FileState& f)
{
    return out << f.owner << ':' << f.group << " mode " << std::oct << f.mode << std::dec << " \"" << f.content.substr(0, 20)
               << (f.content.size() > 20 ? "...\" of " + std::to_string(f.content.size()) + " bytes" : "\"");
}

FileState StateOf(const std::string& path)
{
    FileState state;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return state;
    state.owner = st.st_uid;
    state.group = st.st_gid;
    state.mode = st.st_mode & 07777;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    state.content = s.str();
    return state;
}

// Puts `content` into `path` as a file of `owner` and `group` with `mode`.
bool PutAs(const std::string& path, const std::string& content, uid_t owner, gid_t group, mode_t mode)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    return ::chown(path.c_str(), owner, group) == 0 && ::chmod(path.c_str(), mode) == 0;
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `save` as user 4242 (test::RunAsAnotherUser).
int SaveAsAnotherUser(const std::vector<gid_t>& groups, const std::function<int()>& save)
{
    return test::RunAsAnotherUser(groups, save);
}

// Saving over another user's file as root (a link onto a user's file included) made it root's: its owner
// could no longer write it. The new file has the old one's owner, group and mode.
TEST_F(ReplaceFileTest, AFileSavedOverAsRootKeepsItsOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the file to another user needs root";
    struct Case {
        const char* what;
        bool unnamed;
        bool link;
    };
    const Case cases[] = {
        {"a file", true, false},
        {"a file, with a named temporary", false, false},
        {"a link to a file", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(PutAs(Path("team.csv"), "old", 4242, 4243, 0664));
        if (c.link)
            std::filesystem::create_symlink("team.csv", Path("link.csv"));
        const UnnamedFiles mode(c.unnamed);
        CReplaceFile file;
        ASSERT_TRUE(file.Create(Path(c.link ? "link.csv" : "team.csv")));
        ASSERT_TRUE(file.Write("new"));
        ASSERT_TRUE(file.Close());
        EXPECT_EQ(StateOf(Path("team.csv")), (FileState{4242, 4243, 0664, "new"}));
        EXPECT_EQ(std::filesystem::is_symlink(Path("link.csv")), c.link);
        EXPECT_EQ(Entries(), c.link ? 2 : 1);
    }
}

// A shared folder: a save over a file was a rename of the saver's new file, which gave the file to the saver
// (or to the folder's group), and its owner could no longer write it. The file keeps its owner, group and
// mode: where the saver may not give them to a new file (another user's file it may only write, or a group
// it is not in), the new content goes into the old file.
TEST_F(ReplaceFileTest, AFileSavedOverInASharedFolderKeepsItsOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the save runs as another user, which only root can become";
    struct Case {
        const char* what;
        uid_t owner;
        gid_t group;
        mode_t mode;
        std::vector<gid_t> saverGroups;  // besides 4242
        gid_t folderGroup;  // a folder whose new files take its group (set-group-ID); 0 for none
        bool unnamed;
    };
    const Case cases[] = {
        {"another user's file of the saver's group", 4243, 4242, 0664, {}, 0, true},
        {"another user's file of the saver's group, named temporary", 4243, 4242, 0664, {}, 0, false},
        {"another user's file of a group the saver is in", 4243, 4244, 0660, {4244}, 0, true},
        {"the saver's own file of a group it is in", 4242, 4243, 0640, {4243}, 0, true},
        {"the saver's own file of a group it is not in", 4242, 4243, 0660, {}, 0, true},
        {"the saver's own file in a folder of another group", 4242, 4243, 0644, {4243}, 4244, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path folder = dir_ / ("shared" + std::to_string(++n));
        std::filesystem::create_directories(folder);
        if (c.folderGroup != 0) {
            ASSERT_EQ(::chown(folder.c_str(), 0, c.folderGroup), 0);
        }
        ASSERT_EQ(::chmod(folder.c_str(), c.folderGroup != 0 ? 02777 : 0777), 0);
        const std::string target = (folder / "team.csv").string();
        ASSERT_TRUE(PutAs(target, "old content", c.owner, c.group, c.mode));
        std::vector<gid_t> groups = c.saverGroups;
        groups.push_back(4242);
        const int answer = SaveAsAnotherUser(groups, [&] {
            AllowUnnamedFiles(c.unnamed);
            CReplaceFile file;
            if (!file.Create(target))
                return 1;
            if (!file.Write("new content"))
                return 2;
            return file.Close() ? 0 : 10 + file.LastErrno();
        });
        ASSERT_EQ(answer, 0);
        EXPECT_EQ(StateOf(target), (FileState{c.owner, c.group, c.mode, "new content"}));
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"team.csv"});
    }
}

// The new content written into another user's file meets a full disk part way: the old content is put back
// whole, the file stays its owner's, nothing is left beside it, and the save says the disk is full.
TEST_F(ReplaceFileTest, AFileWrittenInPlaceKeepsItsOldContentWhenTheDiskFills)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the save runs as another user, which only root can become";
    const std::string old(1000, 'o');
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        const std::filesystem::path folder = dir_ / (unnamed ? "unnamed" : "named");
        std::filesystem::create_directories(folder);
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        const std::string target = (folder / "team.csv").string();
        ASSERT_TRUE(PutAs(target, old, 4243, 4242, 0664));
        const int answer = SaveAsAnotherUser({4242}, [&] {
            AllowUnnamedFiles(unnamed);
            CReplaceFile file(4096);
            // The new file complete beside it first; the disk fills only as it goes into the old one.
            if (!file.Create(target) || !file.Write(std::string(20000, 'n')))
                return 1;
            const test::FullDisk full(8000);
            if (!full.IsSet())
                return 2;
            if (file.Close())
                return 3;
            return file.LastError() == CReplaceFile::Error::DiskFull ? 0 : 4;
        });
        ASSERT_EQ(answer, 0);
        EXPECT_EQ(StateOf(target), (FileState{4243, 4242, 0664, old}));
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"team.csv"});
    }
}

std::atomic<bool> sweptTempStayed{false};

// Sweeps the folder of the temporary about to be renamed, as another program writing there would.
void SweepBeforeRename(const std::string& temp)
{
    SweepTemporaries(std::filesystem::path(temp).parent_path().string());
    sweptTempStayed = std::filesystem::exists(temp);
}

class RenameProbe {
public:
    explicit RenameProbe(void (*probe)(const std::string&)) { SetRenameProbe(probe); }
    ~RenameProbe() { SetRenameProbe(nullptr); }
    RenameProbe(const RenameProbe&) = delete;
    RenameProbe& operator=(const RenameProbe&) = delete;
};

// A complete file under a temporary name was closed (for the close's error) before its rename, which let its
// lock go: a sweep in that moment (another program writing into the folder, a save dialog listing it) took
// it for a killed writer's and removed it, and the save failed. It stays locked until it has its name.
TEST_F(ReplaceFileTest, ASweepJustBeforeTheRenameLeavesTheCompleteFile)
{
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "onto a file" : "a new name");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (existing)
            Put("out.csv", "old");
        const UnnamedFiles mode(false);
        sweptTempStayed = false;
        bool closed = false;
        {
            const RenameProbe probe(SweepBeforeRename);
            CReplaceFile file;
            ASSERT_TRUE(file.Create(Path("out.csv")));
            ASSERT_TRUE(file.Write("new"));
            closed = file.Close();
        }
        EXPECT_TRUE(sweptTempStayed.load());
        EXPECT_TRUE(closed);
        EXPECT_EQ(Read("out.csv"), "new");
        EXPECT_EQ(Entries(), 1);
    }
}

// Whether the thread `tid` of this process waits in an open (of a FIFO, for its other end), seen within 5 s.
bool WaitsInOpen(pid_t tid)
{
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    for (int i = 0; i < 500; ++i) {
        std::ifstream syscall(task + "/syscall");
        long number = -1;
        syscall >> number;
        std::ifstream stat(task + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (number == SYS_openat && close != std::string::npos && line.compare(close, 3, ") S") == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void IgnoreSignal(int) {}

// The sweep opened what lay under a temporary's name before it looked at it: a device of the user's (a tape
// rewinds when it is opened) or a FIFO, whose waiting writer the open let go on. It opens nothing but a plain
// file of the user's, and leaves the rest where it is.
TEST_F(ReplaceFileTest, ASweepOpensNoFifoOrDeviceUnderATemporaryName)
{
    const std::string fifo = Path(".pipe.Ab12Cd.quontmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A device of this user's, where the process may make one (/dev/null's numbers).
    const std::string device = Path(".tape.Ab12Cd.quontmp");
    const bool madeDevice = ::mknod(device.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
    // A writer waiting in its open of the FIFO: any open of the other end lets the open end, and a signal
    // ends it otherwise.
    struct sigaction quiet {};
    quiet.sa_handler = IgnoreSignal;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR1, &quiet, &previous), 0);
    std::atomic<pid_t> tid{0};
    int opened = -1;
    int openError = 0;
    std::thread writer([&] {
        tid = static_cast<pid_t>(::syscall(SYS_gettid));
        opened = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        openError = errno;
    });
    while (tid == 0)
        std::this_thread::yield();
    const bool waiting = WaitsInOpen(tid);
    if (waiting)
        SweepTemporaries(dir_.string());
    ::pthread_kill(writer.native_handle(), SIGUSR1);
    if (!waiting) {
        // Let it go whatever it waits for.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer.join();
        if (reader >= 0)
            ::close(reader);
    } else {
        writer.join();
    }
    ::sigaction(SIGUSR1, &previous, nullptr);
    if (opened >= 0)
        ::close(opened);
    ASSERT_TRUE(waiting) << "the writer was not seen waiting in its open";
    EXPECT_EQ(opened, -1) << "the sweep opened the FIFO";
    EXPECT_EQ(openError, EINTR);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    if (madeDevice) {
        EXPECT_TRUE(std::filesystem::is_character_file(device));
    }
}

// Who made a link or owns a folder, as the writer sees it; the uid it has for a writer that is root or a
// plain user (4242).
enum class Who { Writer, Other, Third, Root };

uid_t UidOf(Who who, bool rootWrites)
{
    switch (who) {
    case Who::Writer: return rootWrites ? 0 : 4242;
    case Who::Other: return rootWrites ? 4242 : 4244;
    case Who::Third: return rootWrites ? 4244 : 4245;
    case Who::Root: return 0;
    }
    return 0;
}

// A link under the target's name that somebody else made: another user of a folder both may write pointed
// the name at a private file of the writer's (for root, at any file), and the write replaced that file. The
// folder's owner was trusted as the system trusts root in a sticky folder, although an ordinary user's folder
// that others may write (a home, a group's project folder, a drop folder) makes the owner just another user.
// A link is followed only where the writer or root made it, at every link of a chain; anyone else's is
// neither followed nor replaced, and the reason names the link and its owner. Written as root and as a plain
// user, under a view-settings name and a typed conversion name, with relative and absolute links.
TEST_F(ReplaceFileTest, OnlyTheWritersOrRootsLinkIsFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "links of other users can be made only by root, and the plain user's write runs as uid 4242";
    struct Case {
        const char* what;
        Who folderOwner;
        std::vector<Who> chain;  // the owners of the links from the name on; the last leads to the notes
        int refused;             // the link of the chain refused; -1 where the write follows it
    };
    const Case cases[] = {
        {"another user's link in the writer's folder", Who::Writer, {Who::Other}, 0},
        {"the writer's own link", Who::Writer, {Who::Writer}, -1},
        {"the folder owner's link", Who::Other, {Who::Other}, 0},
        {"another user's link in a third user's folder", Who::Third, {Who::Other}, 0},
        {"root's link", Who::Other, {Who::Root}, -1},
        {"the writer's link to another user's link", Who::Writer, {Who::Writer, Who::Other}, 1},
        {"another user's link to the writer's link", Who::Writer, {Who::Other, Who::Writer}, 0},
        {"the folder owner's link to the writer's link", Who::Other, {Who::Other, Who::Writer}, 0},
    };
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
    for (const bool rootWrites : {true, false}) {
        for (const char* name : {"rec_MEM.HPS", "out.csv"}) {
            for (const bool absolute : {false, true}) {
                for (const Case& c : cases) {
                    SCOPED_TRACE(std::string(rootWrites ? "root, " : "a plain user, ") + name + (absolute ? ", absolute links, " : ", relative links, ") + c.what);
                    std::filesystem::remove_all(dir_ / "shared");
                    std::filesystem::create_directories(dir_ / "shared");
                    const uid_t folderOwner = UidOf(c.folderOwner, rootWrites);
                    ASSERT_EQ(::chown((dir_ / "shared").c_str(), folderOwner, folderOwner), 0);
                    ASSERT_EQ(::chmod((dir_ / "shared").c_str(), 0777), 0);
                    const uid_t writer = UidOf(Who::Writer, rootWrites);
                    ASSERT_TRUE(PutAs(Path("notes.txt"), "private notes", writer, writer, 0600));
                    // shared/<name> -> shared/link1 -> ... -> ../notes.txt
                    const auto linkPath = [&](std::size_t i) { return i == 0 ? Path(std::string("shared/") + name) : Path("shared/link" + std::to_string(i)); };
                    for (std::size_t i = 0; i < c.chain.size(); ++i) {
                        const bool last = i + 1 == c.chain.size();
                        std::string to = last ? "../notes.txt" : "link" + std::to_string(i + 1);
                        if (absolute)
                            to = last ? Path("notes.txt") : linkPath(i + 1);
                        std::filesystem::create_symlink(to, linkPath(i));
                        const uid_t owner = UidOf(c.chain[i], rootWrites);
                        ASSERT_EQ(::lchown(linkPath(i).c_str(), owner, owner), 0);
                    }
                    const std::string target = linkPath(0);
                    const std::string refused = c.refused < 0 ? std::string() : linkPath(static_cast<std::size_t>(c.refused));
                    const std::string refusedOwner = c.refused < 0 ? std::string() : "uid " + std::to_string(UidOf(c.chain[static_cast<std::size_t>(c.refused)], rootWrites));
                    // 0: written; 20: refused as another user's link, the reason naming the link and its owner.
                    const auto write = [&] {
                        CReplaceFile file;
                        if (!file.Create(target)) {
                            const std::string reason = WriteFailureReason(file.Failure());
                            return file.Failure().IsOthersLink() && reason.find(refused) != std::string::npos &&
                                           reason.find(refusedOwner) != std::string::npos
                                       ? 20
                                       : 1;
                        }
                        return file.Write("new") && file.Close() ? 0 : 2;
                    };
                    const int answer = rootWrites ? write() : SaveAsAnotherUser({4242}, write);
                    EXPECT_EQ(answer, c.refused < 0 ? 0 : 20);
                    EXPECT_EQ(Read("notes.txt"), c.refused < 0 ? "new" : "private notes");
                    EXPECT_TRUE(std::filesystem::is_symlink(target));
                    EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"notes.txt", "shared"}));
                }
            }
        }
    }
}

// What another user of the folder does at one step of a replace: renames `from` onto `onto`, once.
struct RenameAtStep {
    ReplaceStep step = ReplaceStep::LinkJudged;
    std::string from;
    std::string onto;
};
RenameAtStep renameAtStep;

void RenameOnceAtStep(ReplaceStep step, const std::string& path)
{
    RenameAtStep& r = renameAtStep;
    if (step != r.step || path != r.onto || r.from.empty())
        return;
    ::rename(r.from.c_str(), r.onto.c_str());
    r.from.clear();
}

class ReplaceProbe {
public:
    explicit ReplaceProbe(void (*probe)(ReplaceStep, const std::string&)) { SetReplaceProbe(probe); }
    ~ReplaceProbe() { SetReplaceProbe(nullptr); }
    ReplaceProbe(const ReplaceProbe&) = delete;
    ReplaceProbe& operator=(const ReplaceProbe&) = delete;
};

// A link's owner was judged by one lookup of its name and its text read by another: another user who may
// write the folder swapped the user's own link for one of theirs in between (a rename in a loop), and the
// write, or the save dialog's check, followed theirs onto a private file. The link read is the link judged:
// the write goes where the user's own link led, or is refused, never where the other's leads.
TEST_F(ReplaceFileTest, ALinkSwappedAfterItsOwnerWasJudgedIsNeverFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user's can be made only by root";
    const ReplaceProbe probe(RenameOnceAtStep);
    for (const bool write : {true, false}) {
        SCOPED_TRACE(write ? "the write" : "the save dialog's check");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "shared");
        ASSERT_EQ(::chmod((dir_ / "shared").c_str(), 0777), 0);
        Put("notes.txt", "private notes");
        Put("mine.csv", "old");
        std::filesystem::create_symlink("../mine.csv", Path("shared/out.csv"));
        std::filesystem::create_symlink("../notes.txt", Path("shared/theirs"));
        ASSERT_EQ(::lchown(Path("shared/theirs").c_str(), 4242, 4242), 0);
        // The user's own link is judged; another user's takes its name before it is read.
        renameAtStep = {ReplaceStep::LinkJudged, Path("shared/theirs"), Path("shared/out.csv")};
        if (write) {
            CReplaceFile file;
            ASSERT_TRUE(file.Create(Path("shared/out.csv")));
            ASSERT_TRUE(file.Write("new"));
            ASSERT_TRUE(file.Close());
            EXPECT_EQ(Read("mine.csv"), "new");
        } else {
            std::string target;
            EXPECT_FALSE(ResolveReplaceTarget(Path("shared/out.csv"), target));
            EXPECT_EQ(target, Path("shared/../mine.csv"));
        }
        EXPECT_TRUE(renameAtStep.from.empty()) << "the link was not swapped";
        EXPECT_EQ(Read("notes.txt"), "private notes");
    }
}

// An access control list as the system stores it: the owner rw, user `user` with `perm`, the group r, mask
// rw, others nothing.
std::string AclBytes(std::uint32_t user, std::uint16_t perm)
{
    const std::uint32_t entries[][2] = {
        {0x01 | 6u << 16, 0xffffffff}, {0x02 | std::uint32_t{perm} << 16, user}, {0x04 | 4u << 16, 0xffffffff},
        {0x10 | 6u << 16, 0xffffffff}, {0x20, 0xffffffff}};
    std::string bytes(4 + sizeof entries, '\0');
    const std::uint32_t version = 2;
    std::memcpy(bytes.data(), &version, 4);
    std::memcpy(bytes.data() + 4, entries, sizeof entries);
    return bytes;
}

std::string AclOf(const std::string& path)
{
    std::string value(4096, '\0');
    const ssize_t n = ::getxattr(path.c_str(), "system.posix_acl_access", value.data(), value.size());
    value.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return value;
}

// A replace read the access control list of the file it replaced by its name: whoever may write the folder
// renamed a file of theirs whose list lets them in onto the name in that moment, and the user's new content
// was installed with their list. The list comes from the file found when the replace began, or the save
// fails; the other's list never.
TEST_F(ReplaceFileTest, AFileRenamedOntoTheNameLendsTheNewFileNoneOfItsAccessList)
{
    const std::string old = AclBytes(4243, 4);
    const std::string theirs = AclBytes(4242, 6);
    Put("team.csv", "old");
    Put("theirs.csv", "theirs");
    ASSERT_EQ(::chmod(Path("team.csv").c_str(), 0640), 0);
    ASSERT_EQ(::chmod(Path("theirs.csv").c_str(), 0660), 0);
    if (::setxattr(Path("team.csv").c_str(), "system.posix_acl_access", old.data(), old.size(), 0) != 0 ||
        ::setxattr(Path("theirs.csv").c_str(), "system.posix_acl_access", theirs.data(), theirs.size(), 0) != 0)
        GTEST_SKIP() << "the temporary folder keeps no access control lists: " << std::strerror(errno);
    renameAtStep = {ReplaceStep::AttributesNext, Path("theirs.csv"), Path("team.csv")};
    const ReplaceProbe probe(RenameOnceAtStep);
    CReplaceFile file;
    ASSERT_TRUE(file.Create(Path("team.csv")));
    ASSERT_TRUE(file.Write("new"));
    const bool closed = file.Close();
    EXPECT_TRUE(renameAtStep.from.empty()) << "nothing was renamed onto the name";
    EXPECT_NE(AclOf(Path("team.csv")), theirs);
    if (closed) {
        EXPECT_EQ(Read("team.csv"), "new");
        EXPECT_EQ(AclOf(Path("team.csv")), old);
    } else {
        EXPECT_EQ(Read("team.csv"), "theirs");
    }
}

void ExitBeforeRename(const std::string&)
{
    ::_exit(0);
}

// Root saving over another user's file gives the complete temporary that file's owner before the rename:
// killed in between, root's sweep (which took only root's files) left it beside the target for good. The
// next sweep of root's takes it.
TEST_F(ReplaceFileTest, RootsTemporaryLeftByAKillBeforeItsRenameGoesWithTheNextSweep)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the temporary to another user needs root";
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(PutAs(Path("team.csv"), "old", 4242, 4243, 0664));
        const pid_t child = ::fork();
        if (child == 0) {
            AllowUnnamedFiles(unnamed);
            SetRenameProbe(ExitBeforeRename);
            CReplaceFile file;
            if (file.Create(Path("team.csv")) && file.Write("new"))
                file.Close();
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not reach its rename";
        std::vector<std::string> names = NamesIn(dir_);
        ASSERT_EQ(names.size(), 2u);
        const std::string left = names[0] == "team.csv" ? names[1] : names[0];
        ASSERT_TRUE(IsTemporaryName(left)) << left;
        EXPECT_EQ(StateOf(Path(left)), (FileState{4242, 4243, 0664, "new"}));

        SweepTemporaries(dir_.string());
        EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"team.csv"});
        EXPECT_EQ(StateOf(Path("team.csv")), (FileState{4242, 4243, 0664, "old"}));
    }
}

// Root's sweep takes a temporary of any owner, so that nobody may make root remove what it should not: only a
// file nobody holds, under a single name; a plain user's sweep still takes only its own, except on a card,
// where every file shows the mount's owner (a conversion killed onto another user's card left its temporary
// there until that user wrote there).
TEST_F(ReplaceFileTest, AnotherUsersTemporaryGoesOnlyWithRootsSweep)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users can be made only by root";
    struct Case {
        const char* what;
        uid_t owner;
        bool asRoot;  // else the sweep runs as 4242
        bool secondName;
        bool held;
        bool removed;
        bool card = false;
    };
    const Case cases[] = {
        {"root: another user's, left by a kill", 4242, true, false, false, true},
        {"root: another user's with a second name", 4242, true, true, false, false},
        {"root: another user's still written", 4242, true, false, true, false},
        {"a plain user: another user's", 4244, false, false, false, false},
        {"a plain user: its own", 4242, false, false, false, true},
        {"a plain user on a card: the mount owner's, left by a kill", 4244, false, false, false, true, true},
        {"a plain user on a card: the mount owner's, still written", 4244, false, false, true, false, true},
    };
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string temp = Path(".team.csv.Ab12Cd.quontmp");
        std::filesystem::remove(temp);
        std::filesystem::remove(Path("other.csv"));
        // A card shows every file with the mount's mask: one the user may write to is open to all.
        ASSERT_TRUE(PutAs(temp, "left", c.owner, c.owner, c.card ? 0666 : 0600));
        if (c.secondName)
            std::filesystem::create_hard_link(temp, Path("other.csv"));
        const int held = c.held ? ::open(temp.c_str(), O_RDWR | O_CLOEXEC) : -1;
        if (c.held) {
            ASSERT_TRUE(LockTemp(held));
        }
        const std::string folder = dir_.string();
        const test::ScopedSwitch<std::optional<bool>> card{SetTestInodeNumbersLast, c.card ? std::optional<bool>(false) : std::nullopt};
        if (c.asRoot)
            SweepTemporaries(folder);
        else
            ASSERT_EQ(SaveAsAnotherUser({4242}, [&] {
                          SweepTemporaries(folder);
                          return 0;
                      }),
                      0);
        if (held >= 0)
            ::close(held);
        EXPECT_EQ(std::filesystem::exists(temp), !c.removed);
        if (c.secondName) {
            EXPECT_EQ(Read("other.csv"), "left");
        }
    }
}

// A write of a long conversion: the folder above the target, swapped for a link to another folder while
// the file was written, got it by its path at the end. The file ends in the folder the write began in, or
// the write fails; the other folder is never written.
TEST_F(ReplaceFileTest, AFolderSwappedForALinkMidWriteNeverSendsTheFileElsewhere)
{
    struct Case {
        const char* what;
        bool existing;
        bool unnamed;
    };
    const Case cases[] = {
        {"a new name", false, true},
        {"a new name, named temporary", false, false},
        {"onto a file", true, true},
        {"onto a file, named temporary", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "a");
        std::filesystem::create_directories(dir_ / "other");
        if (c.existing) {
            Put("a/out.csv", "old");
            Put("other/out.csv", "someone else's");
        }
        const UnnamedFiles mode(c.unnamed);
        CReplaceFile file;
        ASSERT_TRUE(file.Create(Path("a/out.csv")));
        ASSERT_TRUE(file.Write("new"));
        std::filesystem::rename(dir_ / "a", dir_ / "a.moved");
        std::filesystem::create_directory_symlink("other", dir_ / "a");
        const bool closed = file.Close();

        EXPECT_EQ(NamesIn(dir_ / "other"), c.existing ? std::vector<std::string>{"out.csv"} : std::vector<std::string>{});
        if (c.existing) {
            EXPECT_EQ(Read("other/out.csv"), "someone else's");
        }
        if (closed) {
            EXPECT_EQ(Read("a.moved/out.csv"), "new");
        } else if (c.existing) {
            EXPECT_EQ(Read("a.moved/out.csv"), "old");
        }
        EXPECT_EQ(NamesIn(dir_ / "a.moved"), closed || c.existing ? std::vector<std::string>{"out.csv"} : std::vector<std::string>{});
    }
}

// A new file's permissions follow the umask; the umask was read by setting it to 0 for a moment, in which a
// file any other thread made (a join's, a worker's) got no mask at all. It is read without being set.
TEST(NewFileModeTest, ANewFileFollowsTheUmask)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("quon-umask-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        mode_t umask;
        mode_t mode;
    };
    const Case cases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {002, 0664}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.umask);
        const std::string path = (dir / "new.csv").string();
        std::filesystem::remove(path);
        const mode_t previous = ::umask(c.umask);
        CReplaceFile file;
        const bool written = file.Create(path) && file.Write("x") && file.Close();
        ::umask(previous);
        ASSERT_TRUE(written);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode);
    }
    // Without /proc, as a child process finds it.
    const pid_t child = ::fork();
    if (child == 0) {
        ::umask(027);
        ::_exit(ReadUmask((dir / "no-proc" / "status").c_str()) == 027 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::filesystem::remove_all(dir);
}

TEST(NewFileModeTest, TheUmaskIsNeverClearedWhileItIsRead)
{
    const mode_t previous = ::umask(022);
    std::atomic<bool> stop{false};
    std::atomic<int> cleared{0};
    std::atomic<int> seen{0};
    // Another thread looks at the umask while new files' permissions are worked out, a few hundred times.
    std::thread watcher([&] {
        while (!stop.load()) {
            std::ifstream status("/proc/self/status");
            std::string line;
            while (std::getline(status, line))
                if (line.rfind("Umask:", 0) == 0) {
                    ++seen;
                    if (std::stoul(line.substr(6), nullptr, 8) == 0)
                        ++cleared;
                }
        }
    });
    mode_t mode = 0666;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seen.load() < 500 && std::chrono::steady_clock::now() < end)
        mode &= NewFileMode();
    stop = true;
    watcher.join();
    ::umask(previous);
    if (seen.load() == 0)
        GTEST_SKIP() << "/proc/self/status states no umask here";
    EXPECT_EQ(mode, 0644u);
    EXPECT_EQ(cleared.load(), 0) << "of " << seen.load();
}

}  // namespace
}  // namespace quon
