// Saves that write into the existing file (another user's file, a file with other names) and saves that
// replace a file by a rename: what each leaves when it is killed, when the file changes under it, and what a
// replaced file keeps of what it was.
#include "common/in_place_write.h"
#include "common/replace_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quon::in_place_write_test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::vector<std::string> NamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` in a child process, as user 4242 (group 4242) when `otherUser`, else as this user. The child's
// answer, 128 + the signal that ended it, or -1 where it could not become that user.
int RunChild(bool otherUser, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit core{0, 0};
        ::setrlimit(RLIMIT_CORE, &core);
        const gid_t groups[] = {4242};
        if (otherUser && (::setgroups(1, groups) != 0 || ::setresgid(4242, 4242, 4242) != 0 || ::setresuid(4242, 4242, 4242) != 0))
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status) == 100 ? -1 : WEXITSTATUS(status);
}

// Saves `content` onto `target` through the program's writer, with or without files without a name; 0, or
// 10 + the errno of the failure.
int Save(const std::string& target, const std::string& content, bool unnamed)
{
    AllowUnnamedFiles(unnamed);
    CReplaceFile file(4096);
    const bool written = file.Create(target) && file.Write(content);
    const bool closed = written && file.Close();
    AllowUnnamedFiles(true);
    if (!written)
        return 1;
    return closed ? 0 : 10 + file.LastErrno();
}

class Probe {
public:
    explicit Probe(void (*probe)(CInPlaceWrite::Step)) { CInPlaceWrite::SetProbe(probe); }
    ~Probe() { CInPlaceWrite::SetProbe(nullptr); }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
};

std::atomic<int> killAt{-1};
void KillAtStep(CInPlaceWrite::Step step)
{
    if (static_cast<int>(step) == killAt.load())
        ::raise(SIGKILL);
}

class InPlaceWriteTest : public ::testing::Test {
protected:
    InPlaceWriteTest()
    {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("quon-inplace-" + std::to_string(rd()));
        fs::create_directories(dir_);
        fs::permissions(dir_, fs::perms::all);
    }
    ~InPlaceWriteTest() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // A save into `team.csv` in place (as user 4242 into a file of 4243's where `otherUser`, else into a
    // file with a second name, "other.csv") killed at each step, then the next start: the file holds its
    // old content or, once the write said it was complete, its new one; nothing is left beside it. Until
    // that start, the old content lies beside it for its owner to take.
    void KillAtEachStep(bool otherUser)
    {
        const std::string old = "old," + std::string(30000, 'o') + "\n";
        const std::string fresh = "new," + std::string(50000, 'n') + "\n";
        struct Case {
            CInPlaceWrite::Step step;
            bool completed;
        };
        const Case cases[] = {
            {CInPlaceWrite::Step::Opening, false},
            {CInPlaceWrite::Step::CopyMade, false},
            {CInPlaceWrite::Step::PartWritten, false},
            {CInPlaceWrite::Step::NewWritten, false},
            {CInPlaceWrite::Step::Completed, true},
        };
        const std::string target = Path("team.csv");
        for (const bool unnamed : {true, false}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(unnamed ? "unnamed" : "named") + " temporaries, step " + std::to_string(static_cast<int>(c.step)));
                fs::remove_all(dir_);
                fs::create_directories(dir_);
                fs::permissions(dir_, fs::perms::all);
                WriteFile(target, old);
                std::vector<std::string> names{"team.csv"};
                if (otherUser) {
                    ASSERT_EQ(::chown(target.c_str(), 4243, 4242), 0);
                    ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
                } else {
                    fs::create_hard_link(target, Path("other.csv"));
                    names.insert(names.begin(), "other.csv");
                }
                const int answer = RunChild(otherUser, [&] {
                    killAt = static_cast<int>(c.step);
                    CInPlaceWrite::SetProbe(KillAtStep);
                    return Save(target, fresh, unnamed);
                });
                ASSERT_EQ(answer, 128 + SIGKILL);
                const std::string torn = c.step == CInPlaceWrite::Step::PartWritten ? ReadFile(target) : std::string();
                if (c.step == CInPlaceWrite::Step::PartWritten) {
                    EXPECT_NE(torn, old);
                    // The old content is kept beside it under a name no sweep takes, readable by the file's
                    // group, as the file is.
                    ASSERT_EQ(RunChild(otherUser, [&] {
                                  SweepTemporaries(dir_.string());
                                  return 0;
                              }),
                              0);
                    bool kept = false;
                    for (const std::string& name : NamesIn(dir_)) {
                        if (name.size() > 8 && name.substr(name.size() - 8) == ".quonold") {
                            struct stat st {};
                            ASSERT_EQ(::stat(Path(name).c_str(), &st), 0);
                            kept = ReadFile(Path(name)) == old;
                            if (otherUser) {
                                EXPECT_EQ(st.st_gid, 4242u);
                                EXPECT_EQ(st.st_mode & 0777, 0644u);
                            }
                        }
                    }
                    EXPECT_TRUE(kept);
                }
                // The next start of the program.
                ASSERT_EQ(RunChild(otherUser, [&] {
                              SweepTemporaries(dir_.string());
                              RecoverInPlaceWrites(dir_.string());
                              return 0;
                          }),
                          0);
                EXPECT_EQ(ReadFile(target), c.completed ? fresh : old);
                EXPECT_EQ(NamesIn(dir_), names);
                if (!otherUser) {
                    EXPECT_EQ(ReadFile(Path("other.csv")), ReadFile(target));
                }
                struct stat st {};
                ASSERT_EQ(::stat(target.c_str(), &st), 0);
                EXPECT_EQ(st.st_uid, otherUser ? 4243u : ::geteuid());
            }
        }
    }

    fs::path dir_;
};

TEST_F(InPlaceWriteTest, AKilledWriteIntoAFileWithOtherNamesLeavesItOldOrNew)
{
    KillAtEachStep(false);
}

TEST_F(InPlaceWriteTest, AKilledWriteIntoAnotherUsersFileLeavesItOldOrNew)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the save runs as another user, which only root can become";
    KillAtEachStep(true);
}

// A killed write put back by the next save into the folder, as it is by the next start.
TEST_F(InPlaceWriteTest, TheNextSaveIntoTheFolderPutsBackAKilledWrite)
{
    const std::string target = Path("team.csv");
    WriteFile(target, "old content\n");
    fs::create_hard_link(target, Path("other.csv"));
    ASSERT_EQ(RunChild(false, [&] {
                  killAt = static_cast<int>(CInPlaceWrite::Step::PartWritten);
                  CInPlaceWrite::SetProbe(KillAtStep);
                  return Save(target, std::string(10000, 'n'), true);
              }),
              128 + SIGKILL);
    WriteFile(Path("notes.txt"), "x");
    ASSERT_EQ(RunChild(false, [&] { return Save(Path("notes.txt"), "notes", true); }), 0);
    EXPECT_EQ(ReadFile(target), "old content\n");
    EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"notes.txt", "other.csv", "team.csv"}));
}

// Someone who may write in the folder (a group's folder) put a file of theirs under the copy's name after
// a kill: the next start never puts their bytes into the file, and leaves both for the file's owner.
TEST_F(InPlaceWriteTest, ACopyPutInPlaceByAnotherUserIsNeverWrittenIntoTheFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the planted copy must belong to another user, which only root can give it";
    const std::string target = Path("team.csv");
    const std::string old = "old content, " + std::string(20000, 'o') + "\n";
    WriteFile(target, old);
    fs::create_hard_link(target, Path("other.csv"));
    ASSERT_EQ(RunChild(false, [&] {
                  killAt = static_cast<int>(CInPlaceWrite::Step::PartWritten);
                  CInPlaceWrite::SetProbe(KillAtStep);
                  return Save(target, std::string(30000, 'n'), true);
              }),
              128 + SIGKILL);
    const std::string torn = ReadFile(target);
    std::string copy;
    for (const std::string& name : NamesIn(dir_))
        if (name.size() > 8 && name.substr(name.size() - 8) == ".quonold")
            copy = Path(name);
    ASSERT_FALSE(copy.empty());
    const std::string evil = "EVIL" + std::string(old.size() - 4, 'e');
    const std::string planted = Path("planted");
    WriteFile(planted, evil);
    ASSERT_EQ(::chown(planted.c_str(), 4244, 4244), 0);
    ASSERT_EQ(std::rename(planted.c_str(), copy.c_str()), 0);
    RecoverInPlaceWrites(dir_.string());
    EXPECT_EQ(ReadFile(target), torn);
    EXPECT_EQ(ReadFile(copy), evil);
}

const char* swapFrom = nullptr;
const char* swapTo = nullptr;
void SwapAtOpening(CInPlaceWrite::Step step)
{
    if (step == CInPlaceWrite::Step::Opening && swapFrom)
        std::rename(swapFrom, swapTo);
}

// Another file of the same owner renamed onto the name between the choice to write in place and the open:
// nothing is written into it, the first file keeps its bytes under its other name, and the save says why.
TEST_F(InPlaceWriteTest, AFileSwappedOntoTheNameBeforeTheWriteIsLeftAlone)
{
    const std::string target = Path("team.csv");
    const std::string other = Path("swap.csv");
    WriteFile(target, "old content\n");
    fs::create_hard_link(target, Path("kept.csv"));
    WriteFile(other, "another file\n");
    swapFrom = other.c_str();
    swapTo = target.c_str();
    CReplaceFile file;
    ASSERT_TRUE(file.Create(target));
    ASSERT_TRUE(file.Write("new content\n"));
    {
        const Probe swap(SwapAtOpening);
        EXPECT_FALSE(file.Close());
    }
    swapFrom = nullptr;
    EXPECT_EQ(file.LastErrno(), kTargetSwappedError);
    EXPECT_EQ(WriteFailureReason(file.LastErrno()), "Another file took the name while it was being written; neither file was changed");
    EXPECT_EQ(ReadFile(target), "another file\n");
    EXPECT_EQ(ReadFile(Path("kept.csv")), "old content\n");
    EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"kept.csv", "team.csv"}));
}

// Another user's file that this user may write but not read: its content could not be kept while the new
// one went in, so it is left as it was, and the save says why rather than "Permission denied", before
// anything is written for it.
TEST_F(InPlaceWriteTest, AFileThatMayBeWrittenButNotReadIsLeftWithItsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the save runs as another user, which only root can become";
    const std::string target = Path("team.csv");
    WriteFile(target, "old content\n");
    ASSERT_EQ(::chown(target.c_str(), 4243, 4242), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0620), 0);
    ASSERT_EQ(RunChild(true, [&] {
                  AllowUnnamedFiles(true);
                  CReplaceFile file;
                  if (file.Create(target))
                      return 1;
                  return WriteFailureReason(file.Failure()).find("may be written but not read") != std::string::npos ? 0 : 3;
              }),
              0);
    EXPECT_EQ(ReadFile(target), "old content\n");
    EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"team.csv"});
}

// An access control list as the system stores it: the owner rw, user 4242 rw, the group r, mask rw, others
// nothing; the file's group bits show the mask (rw).
std::vector<char> AclBytes()
{
    struct Entry {
        std::uint16_t tag;
        std::uint16_t perm;
        std::uint32_t id;
    };
    const Entry entries[] = {{0x01, 6, 0xffffffff}, {0x02, 6, 4242}, {0x04, 4, 0xffffffff}, {0x10, 6, 0xffffffff}, {0x20, 0, 0xffffffff}};
    std::vector<char> bytes(4 + sizeof entries);
    const std::uint32_t version = 2;
    std::memcpy(bytes.data(), &version, 4);
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        std::memcpy(bytes.data() + 4 + 8 * i, &entries[i].tag, 2);
        std::memcpy(bytes.data() + 6 + 8 * i, &entries[i].perm, 2);
        std::memcpy(bytes.data() + 8 + 8 * i, &entries[i].id, 4);
    }
    return bytes;
}

std::vector<char> Attribute(const std::string& path, const char* name)
{
    std::vector<char> value(4096);
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return value;
}

// A save replaced the file with a new one that had none of what the old one carried: its access control
// list went and its mask became the group's permission (the group could write the file), its attributes
// went, and its second name stayed on the old content. Saved over, it keeps each.
TEST_F(InPlaceWriteTest, ASavedFileKeepsItsAccessListAttributesAndOtherNames)
{
    const std::string target = Path("team.csv");
    const std::vector<char> acl = AclBytes();
    struct Case {
        const char* what;
        std::function<int()> prepare;  // 0, or the errno that shows the file system refuses it
        std::function<void()> check;
    };
    const Case cases[] = {
        {"an access control list",
         [&] {
             return ::chmod(target.c_str(), 0640) == 0 && ::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0 ? 0
                                                                                                                                               : errno;
         },
         [&] {
             EXPECT_EQ(Attribute(target, "system.posix_acl_access"), acl);
             struct stat st {};
             ASSERT_EQ(::stat(target.c_str(), &st), 0);
             EXPECT_EQ(st.st_mode & 0777, 0660u);  // the group bits as the mask, with the list
         }},
        {"a user attribute",
         [&] { return ::setxattr(target.c_str(), "user.tag", "blue", 4, 0) == 0 ? 0 : errno; },
         [&] { EXPECT_EQ(Attribute(target, "user.tag"), (std::vector<char>{'b', 'l', 'u', 'e'})); }},
        {"a second name",
         [&] {
             std::error_code error;
             fs::create_hard_link(target, Path("other.csv"), error);
             return error.value();
         },
         [&] { EXPECT_EQ(ReadFile(Path("other.csv")), "new content\n"); }},
    };
    for (const bool unnamed : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (unnamed ? ", unnamed temporary" : ", named temporary"));
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            WriteFile(target, "old content\n");
            if (const int refused = c.prepare()) {
                if (refused == ENOTSUP || refused == EOPNOTSUPP || refused == EPERM)
                    GTEST_SKIP() << "the file system of " << dir_ << " refuses " << c.what << ": " << std::strerror(refused);
                FAIL() << std::strerror(refused);
            }
            ASSERT_EQ(Save(target, "new content\n", unnamed), 0);
            EXPECT_EQ(ReadFile(target), "new content\n");
            c.check();
        }
    }
}

}  // namespace
}  // namespace quon::in_place_write_test
