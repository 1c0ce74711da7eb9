// Saves that write into the existing file (another user's file, a file with other names) and saves that
// replace a file by a rename: what each leaves when it is killed, when the file changes under it, and what a
// replaced file keeps of what it was.
#include "common/file_path.h"
#include "common/file_system_kind.h"
#include "common/in_place_write.h"
#include "common/in_place_write_record.h"
#include "common/progress_sink.h"
#include "common/replace_file.h"
#include "common/state_folder.h"
#include "support/scoped_switch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <grp.h>
#include <sys/inotify.h>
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

// Runs `body` in a child process, as user `uid` (in the group of the same number) where it is not -1, else
// as this user. The child's answer, 128 + the signal that ended it, or -1 where it could not become that user.
int RunChildAs(int uid, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit core{0, 0};
        ::setrlimit(RLIMIT_CORE, &core);
        const gid_t groups[] = {static_cast<gid_t>(uid)};
        if (uid >= 0 && (::setgroups(1, groups) != 0 || ::setresgid(groups[0], groups[0], groups[0]) != 0 ||
                         ::setresuid(static_cast<uid_t>(uid), static_cast<uid_t>(uid), static_cast<uid_t>(uid)) != 0))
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

// The same as user 4242 when `otherUser`.
int RunChild(bool otherUser, const std::function<int()>& body)
{
    return RunChildAs(otherUser ? 4242 : -1, body);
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
// The next save into the folder finds a killed write. Into another file, whose copy may be as large as any,
// it leaves it to a put-back off its own thread with its progress (which a program runs once the save is
// over); into the same file, it puts it back first, no longer than its own copy, and then writes.
TEST_F(InPlaceWriteTest, TheNextSaveIntoTheFolderPutsBackAKilledWrite)
{
    const std::string target = Path("team.csv");
    const std::string fresh(10000, 'n');
    for (const bool sameFile : {false, true}) {
        SCOPED_TRACE(sameFile ? "a save of the same file" : "a save of another file");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteFile(target, "old content\n");
        fs::create_hard_link(target, Path("other.csv"));
        ASSERT_EQ(RunChild(false, [&] {
                      killAt = static_cast<int>(CInPlaceWrite::Step::PartWritten);
                      CInPlaceWrite::SetProbe(KillAtStep);
                      return Save(target, fresh, true);
                  }),
                  128 + SIGKILL);
        const std::string torn = ReadFile(target);
        ASSERT_NE(torn, "old content\n");
        if (sameFile) {
            ASSERT_EQ(RunChild(false, [&] { return Save(target, "newer\n", true); }), 0);
            EXPECT_EQ(ReadFile(target), "newer\n");
            EXPECT_EQ(ReadFile(Path("other.csv")), "newer\n");
            EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"other.csv", "team.csv"}));
            continue;
        }
        // Written in place too (a second name), so that both the folder's sweep and the write itself find it.
        WriteFile(Path("notes.txt"), "x");
        fs::create_hard_link(Path("notes.txt"), Path("notes2.txt"));
        ASSERT_EQ(RunChild(false, [&] {
                      if (Save(Path("notes.txt"), "notes", true) != 0 || ReadFile(target) != torn || !InPlaceWritesQueued())
                          return 1;
                      NullProgressSink progress;
                      RecoverQueuedInPlaceWrites(progress);
                      return InPlaceWritesQueued() ? 2 : 0;
                  }),
                  0);
        EXPECT_EQ(ReadFile(target), "old content\n");
        EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"notes.txt", "notes2.txt", "other.csv", "team.csv"}));
    }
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

const char* swapFolder = nullptr;
const char* movedFolder = nullptr;
const char* elsewhereFolder = nullptr;
void SwapFolderAtOpening(CInPlaceWrite::Step step)
{
    if (step == CInPlaceWrite::Step::Opening && swapFolder) {
        std::rename(swapFolder, movedFolder);
        [[maybe_unused]] const int linked = ::symlink(elsewhereFolder, swapFolder);
    }
}

// The folder of the file swapped for a link to another folder (with a file of the same name) while the
// write went on: the write stays in the folder it began in, and the other folder is not touched.
TEST_F(InPlaceWriteTest, AFolderSwappedForALinkDuringTheWriteKeepsItInTheFolderItBeganIn)
{
    fs::create_directories(Path("team"));
    fs::create_directories(Path("elsewhere"));
    WriteFile(Path("team/team.csv"), "old content\n");
    fs::create_hard_link(Path("team/team.csv"), Path("team/other.csv"));
    WriteFile(Path("elsewhere/team.csv"), "old content\n");
    const std::string from = Path("team");
    const std::string to = Path("moved");
    const std::string elsewhere = Path("elsewhere");
    swapFolder = from.c_str();
    movedFolder = to.c_str();
    elsewhereFolder = elsewhere.c_str();
    CReplaceFile file;
    ASSERT_TRUE(file.Create(Path("team/team.csv")));
    ASSERT_TRUE(file.Write("new content\n"));
    {
        const Probe swap(SwapFolderAtOpening);
        EXPECT_TRUE(file.Close()) << WriteFailureReason(file.LastErrno());
    }
    swapFolder = nullptr;
    EXPECT_EQ(ReadFile(Path("moved/team.csv")), "new content\n");
    EXPECT_EQ(ReadFile(Path("moved/other.csv")), "new content\n");
    EXPECT_EQ(NamesIn(Path("moved")), (std::vector<std::string>{"other.csv", "team.csv"}));
    EXPECT_EQ(ReadFile(Path("elsewhere/team.csv")), "old content\n");
    EXPECT_EQ(NamesIn(Path("elsewhere")), std::vector<std::string>{"team.csv"});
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


// The path of the one name in `folder` that ends in `ending`; empty where there is none.
std::string NameEndingIn(const fs::path& folder, const std::string& ending)
{
    for (const std::string& name : NamesIn(folder))
        if (name.size() > ending.size() && name.substr(name.size() - ending.size()) == ending)
            return (folder / name).string();
    return {};
}

// Every notice that holds `part`.
bool Told(const std::vector<std::string>& notices, const std::string& part)
{
    return std::any_of(notices.begin(), notices.end(), [&part](const std::string& n) { return n.find(part) != std::string::npos; });
}

// A folder where a cut-short write into "team.csv" (a file with a second name, "other.csv") lies: the old
// content, the new one, and the file as the kill left it.
class CutShortWriteTest : public InPlaceWriteTest {
protected:
    CutShortWriteTest() { TakeInPlaceWriteNotices(); }
    ~CutShortWriteTest() override { TakeInPlaceWriteNotices(); }

    // The save of `fresh` over `old` into team.csv, killed once part of it is written (or at `step`).
    void CutShort(const std::string& old, const std::string& fresh,
                  CInPlaceWrite::Step step = CInPlaceWrite::Step::PartWritten)
    {
        old_ = old;
        fresh_ = fresh;
        WriteFile(Target(), old);
        fs::create_hard_link(Target(), Path("other.csv"));
        ASSERT_EQ(RunChild(false, [&] {
                      killAt = static_cast<int>(step);
                      CInPlaceWrite::SetProbe(KillAtStep);
                      return Save(Target(), fresh, true);
                  }),
                  128 + SIGKILL);
        torn_ = ReadFile(Target());
        ASSERT_NE(torn_, old);
        if (step == CInPlaceWrite::Step::PartWritten) {
            ASSERT_NE(torn_, fresh);
        }
        copy_ = NameEndingIn(dir_, ".quonold");
        journal_ = NameEndingIn(dir_, ".quonjnl");
        ASSERT_FALSE(copy_.empty());
        ASSERT_FALSE(journal_.empty());
    }
    std::string Target() const { return Path("team.csv"); }
    // The file given the same bytes under a new number, as a card mounted again numbers it.
    void Renumber(const std::string& path)
    {
        const std::string bytes = ReadFile(path);
        WriteFile(path + ".moved", bytes);
        ASSERT_EQ(std::rename((path + ".moved").c_str(), path.c_str()), 0);
    }

    std::string old_;
    std::string fresh_;
    std::string torn_;
    std::string copy_;
    std::string journal_;
};

const std::string kOld = "old," + std::string(30000, 'o') + "\n";
const std::string kNew = "new," + std::string(50000, 'n') + "\n";

// Another file of the user's own of the same size renamed onto the copy's name (by whoever may write the
// folder) was put into the file and removed: the copy is taken only where it is the one the write made, by
// its number and its bytes, and on a card, whose numbers do not last, by its bytes. After a write that was
// complete, only its journal goes.
TEST_F(CutShortWriteTest, AnotherFileUnderTheCopysNameIsNeitherPutBackNorRemoved)
{
    for (const bool complete : {false, true}) {
        for (const bool numbersLast : {true, false}) {
            SCOPED_TRACE(std::string(complete ? "complete, " : "cut short, ") +
                         (numbersLast ? "numbers last" : "numbered anew at each mount"));
            const test::ScopedSwitch<std::optional<bool>> card{SetTestInodeNumbersLast, numbersLast};
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            CutShort(kOld, kNew, complete ? CInPlaceWrite::Step::Completed : CInPlaceWrite::Step::PartWritten);
            const std::string secret = "SECRET NOTES " + std::string(kOld.size() - 13, 's');
            WriteFile(Path("notes.txt"), secret);
            ASSERT_EQ(::chmod(Path("notes.txt").c_str(), 0600), 0);
            ASSERT_EQ(std::rename(Path("notes.txt").c_str(), copy_.c_str()), 0);

            RecoverInPlaceWrites(dir_.string());
            EXPECT_EQ(ReadFile(Target()), complete ? kNew : torn_);
            EXPECT_EQ(ReadFile(copy_), secret);
            EXPECT_EQ(fs::exists(journal_), !complete);
            const auto notices = TakeInPlaceWriteNotices();
            EXPECT_TRUE(Told(notices, copy_ + "\nis not that copy (another file, a file of yours,")) << ::testing::PrintToString(notices);
            // It may be a private file of the user's that someone renamed there: never to be removed on advice.
            EXPECT_FALSE(Told(notices, "remove that file") || Told(notices, "remove it once")) << ::testing::PrintToString(notices);
        }
    }
}

const char* strayFrom = nullptr;
void PutAStrayUnderTheCopysName(CInPlaceWrite::Step step)
{
    if (step != CInPlaceWrite::Step::Completed || !strayFrom)
        return;
    const fs::path folder = fs::path(strayFrom).parent_path();
    const std::string copy = NameEndingIn(folder, ".quonold");
    if (!copy.empty())
        std::rename(strayFrom, copy.c_str());
}

// A file renamed onto the copy's name while the write went on was removed with the copy at its end: a write
// removes only the copy it made.
TEST_F(CutShortWriteTest, AWriteRemovesOnlyTheCopyItMade)
{
    WriteFile(Target(), kOld);
    fs::create_hard_link(Target(), Path("other.csv"));
    const std::string stray = Path("stray.txt");
    WriteFile(stray, "SECRET NOTES\n");
    strayFrom = stray.c_str();
    int saved = -1;
    {
        const Probe put(PutAStrayUnderTheCopysName);
        saved = Save(Target(), kNew, true);
    }
    strayFrom = nullptr;
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(ReadFile(Target()), kNew);
    const std::string left = NameEndingIn(dir_, ".quonold");
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(ReadFile(left), "SECRET NOTES\n");
    EXPECT_TRUE(NameEndingIn(dir_, ".quonjnl").empty());
}

// The file written again after the kill (by its owner, or a new file under its name) got the old content
// back at the next recovery: what was written since is never undone, and the copy stays.
TEST_F(CutShortWriteTest, AFileWrittenSinceIsLeftAndTheCopyKept)
{
    struct Case {
        const char* what;
        bool anew;          // removed and made anew under the name
        std::string bytes;  // what it holds then
    };
    std::string oneBlockChanged = kOld;
    oneBlockChanged[9000] = 'X';
    const Case cases[] = {
        {"written again in place, one block changed", false, oneBlockChanged},
        {"written again in place, another size", false, "repaired\n"},
        {"made anew with the old size", true, oneBlockChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        CutShort(kOld, kNew);
        if (c.anew) {
            fs::remove(Target());
            fs::remove(Path("other.csv"));
        }
        WriteFile(Target(), c.bytes);
        RecoverInPlaceWrites(dir_.string());
        EXPECT_EQ(ReadFile(Target()), c.bytes);
        EXPECT_EQ(ReadFile(copy_), kOld);
        EXPECT_TRUE(fs::exists(journal_));
        const auto notices = TakeInPlaceWriteNotices();
        EXPECT_TRUE(Told(notices, Target() + "\n\n")) << ::testing::PrintToString(notices);
        EXPECT_TRUE(Told(notices, "kept in\n" + copy_)) << ::testing::PrintToString(notices);
    }
}

// A write cut short leaves each block of the file old or new, whatever the sizes: each such file is put
// back, with the user told which file and from what.
TEST_F(CutShortWriteTest, AFileCutShortIsPutBackAndTheUserTold)
{
    struct Case {
        const char* what;
        std::string old;
        std::string fresh;
    };
    const Case cases[] = {
        {"a longer new content", kOld, kNew},
        {"a shorter new content", kNew, kOld},
        {"the same size", std::string(40000, 'o'), std::string(40000, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        CutShort(c.old, c.fresh);
        RecoverInPlaceWrites(dir_.string());
        EXPECT_EQ(ReadFile(Target()), c.old);
        EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"other.csv", "team.csv"}));
        const auto notices = TakeInPlaceWriteNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(Target() + "\n\n"), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find("was put back from the copy kept beside it,\n" + copy_), std::string::npos) << notices[0];
    }
}

// A power cut leaves each 512-byte piece the disk was writing old or new and the size anywhere from the old
// to the new, the last piece cut by it: such files were taken for files written since and left neither old
// nor new. Each is put back.
TEST_F(CutShortWriteTest, WhatAPowerCutLeavesIsPutBack)
{
    // Pieces [from, to) of `from` over `into`.
    const auto with = [](std::string into, const std::string& from, std::size_t begin, std::size_t end) {
        into.replace(begin, end - begin, from, begin, end - begin);
        return into;
    };
    // The block at 8 KiB torn into pieces of `piece` bytes, alternately new and old; new before it, old after.
    const auto torn = [&](std::size_t piece) {
        std::string file = with(kOld, kNew, 0, 8192);
        for (std::size_t at = 8192; at < 12288; at += 2 * piece)
            file = with(file, kNew, at, at + piece);
        return file;
    };
    struct Case {
        const char* what;
        std::string old;
        std::string fresh;
        std::string file;
    };
    ASSERT_NE(kOld.size() % 4096, 0u);
    const Case cases[] = {
        {"a longer new content's first old-size bytes", kOld, kNew, kNew.substr(0, kOld.size())},
        {"a shorter new content over the old one's first new-size bytes", kNew, kOld, kNew.substr(0, kOld.size())},
        {"a block torn in 1 KiB pieces", kOld, kNew, torn(1024)},
        {"a block torn in 512-byte pieces", kOld, kNew, torn(512)},
        {"a shorter new content, its last piece new, the size cut between", kNew, kOld,
         with(kNew, kOld, 0, kOld.size()).substr(0, 30208)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        CutShort(c.old, c.fresh);
        WriteFile(Target(), c.file);
        RecoverInPlaceWrites(dir_.string());
        EXPECT_EQ(ReadFile(Target()), c.old);
        EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"other.csv", "team.csv"}));
        EXPECT_TRUE(Told(TakeInPlaceWriteNotices(), "was put back from the copy"));
    }
}

// A file shorter than the old content whose every byte was old (the new content the old one's start, or
// none) was "put back" by a cut up to the old size, that is with zeros, and the copy removed: a put-back
// writes every old byte.
TEST_F(CutShortWriteTest, APutBackWritesEveryOldByte)
{
    std::string old(8192, '\0');
    for (std::size_t i = 0; i < old.size(); ++i)
        old[i] = static_cast<char>('a' + i % 26);
    for (const std::string& fresh : {old.substr(0, 4096), std::string()}) {
        SCOPED_TRACE(fresh.size());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        CutShort(old, fresh, CInPlaceWrite::Step::NewWritten);
        ASSERT_EQ(torn_, fresh);
        RecoverInPlaceWrites(dir_.string());
        EXPECT_EQ(ReadFile(Target()), old);
        EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"other.csv", "team.csv"}));
        EXPECT_TRUE(Told(TakeInPlaceWriteNotices(), "was put back from the copy"));
    }
}

ino_t spoiledAtSync = 0;
void SpoilAtSync(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_ino == spoiledAtSync) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, "X", 1, 100);
    }
}

// A put-back after which the file does not read back as the old content (another program wrote into it
// meanwhile) removed the only copy: the copy and the journal stay, and the user is told.
TEST_F(CutShortWriteTest, APutBackKeepsTheCopyUnlessTheFileReadsBackOld)
{
    CutShort(kOld, kNew);
    struct stat st {};
    ASSERT_EQ(::stat(Target().c_str(), &st), 0);
    spoiledAtSync = st.st_ino;
    CInPlaceWrite::SetSyncProbe(SpoilAtSync);
    RecoverInPlaceWrites(dir_.string());
    CInPlaceWrite::SetSyncProbe(nullptr);
    spoiledAtSync = 0;
    EXPECT_EQ(ReadFile(copy_), kOld);
    EXPECT_TRUE(fs::exists(journal_));
    const auto notices = TakeInPlaceWriteNotices();
    EXPECT_TRUE(Told(notices, "could not be put back from the copy kept beside it (the file read back did not hold it)"))
        << ::testing::PrintToString(notices);
}

// A journal of another form (an earlier version's) is named as one that cannot be read; its copy stays.
TEST_F(CutShortWriteTest, AJournalOfAnEarlierFormIsNamedAndItsCopyKept)
{
    CutShort(kOld, kNew);
    {
        std::fstream journal(journal_, std::ios::in | std::ios::out | std::ios::binary);
        journal.write("QVIPWRT2", 8);
    }
    RecoverInPlaceWrites(dir_.string());
    EXPECT_EQ(ReadFile(Target()), torn_);
    EXPECT_EQ(ReadFile(copy_), kOld);
    EXPECT_TRUE(fs::exists(journal_));
    const auto notices = TakeInPlaceWriteNotices();
    EXPECT_TRUE(Told(notices, journal_ + "\n\nThis journal of a write into a file in place cannot be read"))
        << ::testing::PrintToString(notices);
}

// A card's file system numbers its files anew at each mount: after the card is put back, the file and
// its copy carry other numbers, and are judged by name and content. Where numbers last, other numbers are
// other files.
TEST_F(CutShortWriteTest, OnACardMountedAgainTheFileIsJudgedByNameAndContent)
{
    for (const bool numbersLast : {false, true}) {
        SCOPED_TRACE(numbersLast ? "numbers last" : "numbered anew at each mount");
        const test::ScopedSwitch<std::optional<bool>> card{SetTestInodeNumbersLast, numbersLast};
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        CutShort(kOld, kNew);
        fs::remove(Path("other.csv"));
        Renumber(Target());
        Renumber(copy_);
        RecoverInPlaceWrites(dir_.string());
        EXPECT_EQ(ReadFile(Target()), numbersLast ? torn_ : kOld);
        EXPECT_EQ(fs::exists(copy_), numbersLast);
        TakeInPlaceWriteNotices();
    }
}

// The folders of the run lie in the temporary folder, which a power cut (or a tmpfs) forgets: the start
// finds the write in the user's record all the same, puts it back, and the record lets go of it.
TEST_F(CutShortWriteTest, TheStartFindsAWriteCutShortInTheRecord)
{
    const std::string state = Path("state/quonview");
    const test::ScopedSwitch<std::string> record{SetInPlaceWriteRecordPath, state + "/in-place-writes"};
    CutShort(kOld, kNew);
    EXPECT_EQ(ReadInPlaceWriteRecord(), std::vector<std::string>{journal_});

    // The put-back tells its progress: which file, and how far.
    struct Progress final : IProgressSink {
        void SetStatusText(const std::string&) override {}
        void SetDetailText(const std::string& text) override { detail = text; }
        void SetRange(int, int upper) override { top = upper; }
        void SetPos(int position) override { last = position; }
        void StepIt() override {}
        bool FetchCancel() override { return false; }
        std::string detail;
        int top = 0;
        int last = -1;
    } progress;
    RecoverRecordedInPlaceWrites({}, progress);
    EXPECT_EQ(progress.detail, Target());
    EXPECT_EQ(progress.last, progress.top);
    EXPECT_EQ(ReadFile(Target()), kOld);
    EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"other.csv", "state", "team.csv"}));
    EXPECT_EQ(ReadInPlaceWriteRecord(), std::vector<std::string>{});
    EXPECT_TRUE(Told(TakeInPlaceWriteNotices(), "was put back"));
}

// A disk's own state after a kill: a write in place into a file on an ext4 disk of 1 KiB blocks, killed at
// a moment drawn at random within the time a whole write takes, and the disk's blocks copied as the device
// held them right after the kill, which is what a power cut then leaves (the pages the system had not yet
// written are not on it; a page reaches the disk in blocks, the file's size apart from its data). The copy
// is mounted under the same name and the next start, with its record on that disk, is run on it: the file
// and its other name hold the old content or the new one, whichever the content was longer, and nothing
// is left beside it.
TEST_F(InPlaceWriteTest, WhatADiskHoldsAfterAKillIsOldOrNewOnceTheNextStartHasRun)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a disk image is mounted, which only root can do";
    const fs::path image = dir_ / "disk.img";
    const fs::path copy = dir_ / "copy.img";
    const fs::path disk = dir_ / "disk";
    const fs::path script = dir_ / "disk.sh";
    fs::create_directories(disk);
    // make IMAGE; attach IMAGE FOLDER; copy FOLDER COPY (the device's blocks, bypassing every cache);
    // detach FOLDER; mounted FOLDER. 77: the machine cannot do it.
    WriteFile(script.string(),
              "set -u\n"
              "case $1 in\n"
              "make) for t in mkfs.ext4 losetup mount umount findmnt dd; do command -v $t >/dev/null || exit 77; done\n"
              "  truncate -s 32M \"$2\" && mkfs.ext4 -q -b 1024 -F \"$2\" >/dev/null 2>&1 || exit 77 ;;\n"
              "attach) dev=$(losetup -f --show \"$2\") || exit 77\n"
              "  mount -t ext4 -o commit=300 \"$dev\" \"$3\" || { losetup -d \"$dev\"; exit 77; } ;;\n"
              "copy) dd if=\"$(findmnt -n -o SOURCE \"$2\")\" of=\"$3\" bs=1M iflag=direct status=none ;;\n"
              "detach) dev=$(findmnt -n -o SOURCE \"$2\") && umount \"$2\" && losetup -d \"$dev\" ;;\n"
              "mounted) findmnt -n \"$2\" >/dev/null ;;\n"
              "esac\n");
    const auto run = [&script](const std::string& args) {
        const int status = std::system(("sh " + script.string() + " " + args).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const int made = run("make " + image.string());
    if (made == 77)
        GTEST_SKIP() << "this machine cannot make and mount an ext4 disk image (mkfs.ext4, a loop device)";
    ASSERT_EQ(made, 0);
    if (run("attach " + image.string() + " " + disk.string()) == 77)
        GTEST_SKIP() << "this machine has no loop device or cannot mount ext4";
    // Whatever stops the test, the disk goes before its folder does.
    struct Detach {
        std::function<void()> undo;
        ~Detach() { undo(); }
    } detachAtEnd{[&run, &disk] {
        if (run("mounted " + disk.string()) == 0)
            run("detach " + disk.string());
    }};
    const fs::path folder = disk / "w";
    const std::string target = (folder / "team.csv").string();
    const std::string state = (disk / "state").string();
    const test::ScopedSwitch<std::string> record{SetInPlaceWriteRecordPath, state + "/quonview/in-place-writes"};
    TakeInPlaceWriteNotices();
    // Neither size a multiple of a page; every byte tells old from new.
    const std::string shorter = "old," + std::string(300000, 'o') + "\n";
    const std::string longer = "new," + std::string(500000, 'n') + "\n";
    // The disk as it was before the write: the file with its old content, on the device.
    const auto setUp = [&](const std::string& old) {
        fs::remove_all(folder);
        fs::remove_all(state);
        fs::create_directories(folder);
        WriteFile(target, old);
        fs::create_hard_link(target, folder / "other.csv");
        const int fd = ::open(disk.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::syncfs(fd), 0);
        ::close(fd);
    };
    // The write of `fresh`, killed after `delay` unless it has ended; how long it ran.
    const auto writeKilled = [&](const std::string& fresh, std::chrono::microseconds delay) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            const rlimit core{0, 0};
            ::setrlimit(RLIMIT_CORE, &core);
            ::_exit(Save(target, fresh, true));
        }
        if (delay.count() >= 0) {
            std::this_thread::sleep_for(delay);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    };
    // How long a whole write takes here, its longer way.
    setUp(shorter);
    const std::chrono::microseconds whole = writeKilled(longer, std::chrono::microseconds(-1));
    ASSERT_EQ(ReadFile(target), longer);
    std::mt19937 draw(1);
    std::uniform_int_distribution<std::int64_t> moment(0, whole.count());
    for (int k = 0; k < 24; ++k) {
        const bool growing = k % 2 == 0;
        const std::string& old = growing ? shorter : longer;
        const std::string& fresh = growing ? longer : shorter;
        const std::chrono::microseconds delay(moment(draw));
        SCOPED_TRACE(std::string(growing ? "a longer" : "a shorter") + " content, killed after " +
                     std::to_string(delay.count()) + " us of a whole write's " + std::to_string(whole.count()));
        setUp(old);
        writeKilled(fresh, delay);
        ASSERT_EQ(run("copy " + disk.string() + " " + copy.string()), 0);
        ASSERT_EQ(run("detach " + disk.string()), 0);
        ASSERT_EQ(run("attach " + copy.string() + " " + disk.string()), 0);
        // A folder that did not answer within a second (a disk just mounted, on a loaded machine) is left for
        // the next start, which looks again.
        std::vector<std::string> notices;
        for (int start = 0; start < 3; ++start) {
            NullProgressSink progress;
            RecoverRecordedInPlaceWrites({}, progress);
            notices = TakeInPlaceWriteNotices();
            if (!Told(notices, "did not answer"))
                break;
        }
        std::string told;
        for (const std::string& notice : notices)
            told += notice + "\n";
        SCOPED_TRACE("the start said: " + told);
        const std::string now = ReadFile(target);
        EXPECT_TRUE(now == old || now == fresh) << "the file holds " << now.size() << " bytes, neither old nor new";
        EXPECT_EQ(ReadFile((folder / "other.csv").string()), now);
        EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"other.csv", "team.csv"}));
        EXPECT_EQ(ReadInPlaceWriteRecord(), std::vector<std::string>{});
        EXPECT_FALSE(Told(notices, "left as it is"));
        // The next round begins on the disk itself again.
        ASSERT_EQ(run("detach " + disk.string()), 0);
        ASSERT_EQ(run("attach " + image.string() + " " + disk.string()), 0);
    }
}

// The record is on disk before the write touches the file and lets go of a write once it is complete.
TEST_F(InPlaceWriteTest, TheRecordListsAWriteOnlyWhileItIsUnderWay)
{
    const test::ScopedSwitch<std::string> record{SetInPlaceWriteRecordPath, Path("state/quonview/in-place-writes")};
    WriteFile(Path("team.csv"), "old\n");
    fs::create_hard_link(Path("team.csv"), Path("other.csv"));
    static std::vector<std::string> listed;
    listed.clear();
    const Probe look([](CInPlaceWrite::Step step) {
        if (step == CInPlaceWrite::Step::CopyMade)
            listed = ReadInPlaceWriteRecord();
    });
    ASSERT_EQ(Save(Path("team.csv"), "new\n", true), 0);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(FolderHolding(listed[0]), dir_.string());
    EXPECT_TRUE(IsInPlaceWriteName(fs::path(listed[0]).filename().string()));
    EXPECT_EQ(ReadInPlaceWriteRecord(), std::vector<std::string>{});
}

int gate[2] = {-1, -1};
void WaitAtPartWritten(CInPlaceWrite::Step step)
{
    if (step != CInPlaceWrite::Step::PartWritten)
        return;
    char c = 0;
    [[maybe_unused]] const ssize_t told = ::write(gate[1], "w", 1);
    [[maybe_unused]] const ssize_t n = ::read(gate[0], &c, 1);
}

// A recovery while another program's write is under way (its journal locked) must leave it: putting the
// old content back mid-write would leave the file part old, part new once that write goes on.
TEST_F(InPlaceWriteTest, ARecoveryLeavesAWriteUnderWay)
{
    const test::ScopedSwitch<std::string> record{SetInPlaceWriteRecordPath, Path("state/quonview/in-place-writes")};
    const std::string target = Path("team.csv");
    WriteFile(target, kOld);
    fs::create_hard_link(target, Path("other.csv"));
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        gate[0] = toChild[0];
        gate[1] = fromChild[1];
        CInPlaceWrite::SetProbe(WaitAtPartWritten);
        ::_exit(Save(target, kNew, true));
    }
    char c = 0;
    ASSERT_EQ(::read(fromChild[0], &c, 1), 1);
    const std::string partWritten = ReadFile(target);
    RecoverInPlaceWrites(dir_.string());
    EXPECT_EQ(ReadFile(target), partWritten);
    // The start's recovery too, which keeps the write in the record: a power cut before it ends must find it.
    const std::vector<std::string> listed = ReadInPlaceWriteRecord();
    ASSERT_EQ(listed.size(), 1u);
    NullProgressSink progress;
    RecoverRecordedInPlaceWrites({dir_.string()}, progress);
    EXPECT_EQ(ReadFile(target), partWritten);
    EXPECT_EQ(ReadInPlaceWriteRecord(), listed);
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFile(target), kNew);
    EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"other.csv", "state", "team.csv"}));
    for (const int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        ::close(fd);
}

// A write whose record cannot be made (its lock held by another program for long, its folder open to
// others) went ahead unrecorded, so that a power cut left the file part new with no start to find it: it is
// refused with the reason before the file is touched.
TEST_F(InPlaceWriteTest, AWriteThatCannotBeRecordedIsRefusedBeforeTheFileIsTouched)
{
    const std::string state = Path("state/quonview");
    const test::ScopedSwitch<std::string> record{SetInPlaceWriteRecordPath, state + "/in-place-writes"};
    for (const bool lockHeld : {true, false}) {
        SCOPED_TRACE(lockHeld ? "the record's lock held elsewhere" : "the record's folder open to others");
        TakeInPlaceWriteNotices();
        fs::remove_all(dir_);
        fs::create_directories(state);
        fs::permissions(state, lockHeld ? fs::perms::owner_all : fs::perms::all);
        WriteFile(Path("team.csv"), "old\n");
        fs::create_hard_link(Path("team.csv"), Path("other.csv"));
        const int folder = OpenStateFolder(state, false);
        const int lock = lockHeld ? TakeStateLock(folder, "in-place-writes.lock", std::chrono::steady_clock::now()) : -1;
        ASSERT_EQ(lock >= 0, lockHeld);
        EXPECT_EQ(Save(Path("team.csv"), "new\n", true), 10 + kWriteUnrecordedError);
        EXPECT_EQ(ReadFile(Path("team.csv")), "old\n");
        EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"other.csv", "state", "team.csv"}));
        EXPECT_NE(WriteFailureReason(kWriteUnrecordedError).find("so it was not written"), std::string::npos);
        EXPECT_EQ(Told(TakeInPlaceWriteNotices(), "chmod 700"), !lockHeld);
        for (const int fd : {lock, folder})
            if (fd >= 0)
                ::close(fd);
    }
}

// Where the record lies: in the user's state folder, which outlives a power cut, never in the temporary
// folder, which a tmpfs or a cleaner empties.
TEST(InPlaceWriteRecordTest, TheRecordLiesInTheStateFolderNotTheTemporaryOne)
{
    struct Case {
        const char* xdgState;  // null: not set
        const char* want;
    };
    const Case cases[] = {
        {"/srv/state", "/srv/state/quonview/in-place-writes"},
        {nullptr, "/home/someone/.local/state/quonview/in-place-writes"},
        {"relative/state", "/home/someone/.local/state/quonview/in-place-writes"},
    };
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* name : {"XDG_STATE_HOME", "HOME", "TMPDIR"}) {
        const char* value = std::getenv(name);
        saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("TMPDIR", "/tmp/quon-tmp", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgState ? c.xdgState : "no XDG_STATE_HOME");
        if (c.xdgState)
            ::setenv("XDG_STATE_HOME", c.xdgState, 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(UserInPlaceWriteRecordPath(), c.want);
    }
    for (const auto& [name, value] : saved)
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
}

std::mutex hungMutex;
std::condition_variable hungReleased;
std::string hungFolder;
bool hungRelease = false;
bool hungReturned = false;
void HoldHungFolder(const std::string& folder)
{
    std::unique_lock lock(hungMutex);
    if (folder != hungFolder)
        return;
    hungReleased.wait_for(lock, std::chrono::seconds(60), [] { return hungRelease; });
    hungReturned = true;
}

// A folder the record lists, on a share that hangs (its open held here), held the start behind the progress
// window with no way past: it is left after about a second, listed still, and said; the others are put back.
TEST_F(InPlaceWriteTest, AFolderThatDoesNotAnswerDoesNotHoldTheStart)
{
    const test::ScopedSwitch<std::string> record{SetInPlaceWriteRecordPath, Path("state/quonview/in-place-writes")};
    std::map<std::string, std::string> torn;
    for (const std::string folder : {"hung", "answers"}) {
        fs::create_directories(dir_ / folder);
        const std::string target = (dir_ / folder / "team.csv").string();
        WriteFile(target, kOld);
        fs::create_hard_link(target, dir_ / folder / "other.csv");
        ASSERT_EQ(RunChild(false, [&] {
                      killAt = static_cast<int>(CInPlaceWrite::Step::PartWritten);
                      CInPlaceWrite::SetProbe(KillAtStep);
                      return Save(target, kNew, true);
                  }),
                  128 + SIGKILL);
        torn[folder] = ReadFile(target);
    }
    const std::vector<std::string> listed = ReadInPlaceWriteRecord();
    ASSERT_EQ(listed.size(), 2u);
    {
        const std::lock_guard lock(hungMutex);
        hungFolder = Path("hung");
        hungRelease = hungReturned = false;
    }
    CInPlaceWrite::SetFolderProbe(HoldHungFolder);
    TakeInPlaceWriteNotices();
    NullProgressSink progress;
    RecoverRecordedInPlaceWrites({}, progress);
    bool returned = false;
    {
        const std::lock_guard lock(hungMutex);
        returned = hungReturned;
        hungRelease = true;
    }
    hungReleased.notify_all();
    CInPlaceWrite::SetFolderProbe(nullptr);
    EXPECT_FALSE(returned) << "the start waited for the folder that does not answer";
    EXPECT_EQ(ReadFile(Path("answers/team.csv")), kOld);
    EXPECT_EQ(ReadFile(Path("hung/team.csv")), torn["hung"]);
    const std::vector<std::string> left = ReadInPlaceWriteRecord();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(FolderHolding(left[0]), Path("hung"));
    EXPECT_TRUE(Told(TakeInPlaceWriteNotices(), Path("hung") + "\n\nThis folder did not answer"));
}

// The put-back's bar stood at 100 % while the work went on: through the sync of the whole file, which takes
// long after a large copy.
std::atomic<ino_t> syncedTarget{0};
std::atomic<int> barAtSync{-1};
std::atomic<int> bar{-1};
void NoteBarAtTargetsSync(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_ino == syncedTarget.load())
        barAtSync = bar.load();
}

TEST_F(CutShortWriteTest, ThePutBacksBarIsFullOnlyOnceTheFileIsOnDisk)
{
    const test::ScopedSwitch<std::string> record{SetInPlaceWriteRecordPath, Path("state/quonview/in-place-writes")};
    CutShort(kOld, kNew);
    struct stat st {};
    ASSERT_EQ(::stat(Target().c_str(), &st), 0);
    syncedTarget = st.st_ino;
    barAtSync = -1;
    struct Bar final : IProgressSink {
        void SetStatusText(const std::string&) override {}
        void SetDetailText(const std::string&) override {}
        void SetRange(int, int upper) override { top = upper; }
        void SetPos(int position) override { bar = position; }
        void StepIt() override {}
        bool FetchCancel() override { return false; }
        int top = 0;
    } progress;
    CInPlaceWrite::SetSyncProbe(NoteBarAtTargetsSync);
    RecoverRecordedInPlaceWrites({}, progress);
    CInPlaceWrite::SetSyncProbe(nullptr);
    EXPECT_EQ(ReadFile(Target()), kOld);
    EXPECT_GE(barAtSync.load(), 0);
    EXPECT_LT(barAtSync.load(), progress.top);
    EXPECT_EQ(bar.load(), progress.top);
}

// What each file and folder held when it was last synced, by identity: what a power cut would leave.
std::map<std::pair<dev_t, ino_t>, std::string> synced;
std::string WhatItHolds(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return "?";
    if (S_ISDIR(st.st_mode)) {
        std::string names;
        for (const std::string& name : NamesIn(fs::path("/proc/self/fd") / std::to_string(fd)))
            names += name + "/";
        return names;
    }
    // Read through a descriptor of its own: the writer's may be open for writing only.
    const int reading = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    const bool read = reading >= 0 && ::pread(reading, bytes.data(), bytes.size(), 0) == st.st_size;
    if (reading >= 0)
        ::close(reading);
    return read ? bytes : "?";
}
std::string HeldByPath(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const std::string held = fd >= 0 ? WhatItHolds(fd) : "?";
    ::close(fd);
    return held;
}
void NoteSync(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0)
        synced[{st.st_dev, st.st_ino}] = WhatItHolds(fd);
}
std::string SyncedAs(const std::string& path)
{
    struct stat st {};
    const auto found = ::stat(path.c_str(), &st) == 0 ? synced.find({st.st_dev, st.st_ino}) : synced.end();
    return found == synced.end() ? "never synced" : found->second;
}
std::vector<std::string> unsynced;
void CheckSyncedBeforeTheFirstByte(CInPlaceWrite::Step step)
{
    if (step != CInPlaceWrite::Step::CopyMade)
        return;
    const fs::path dir = fs::temp_directory_path() / "quon-inplace-sync";
    const std::string folder = FolderHolding(NameEndingIn(dir, ".quonjnl"));
    for (const std::string ending : {".quonjnl", ".quonold"}) {
        const std::string path = NameEndingIn(folder, ending);
        if (path.empty() || SyncedAs(path) != HeldByPath(path))
            unsynced.push_back(ending);
        if (SyncedAs(folder).find(fs::path(path).filename().string() + "/") == std::string::npos)
            unsynced.push_back("the folder's name of " + std::string(ending));
    }
    // The record of writes under way, which the start after a power cut reads to find this write.
    const std::string record = (dir / "state/quonview/in-place-writes").string();
    if (HeldByPath(record).find(NameEndingIn(folder, ".quonjnl")) == std::string::npos || SyncedAs(record) != HeldByPath(record))
        unsynced.push_back("the record");
    if (SyncedAs(FolderHolding(record)).find("in-place-writes/") == std::string::npos)
        unsynced.push_back("the record's name");
}

// A power cut just after the first byte went into the file must find the journal, the copy, the record of
// the write and their names on the disk: each was synced after its last change, before the first byte.
TEST(InPlaceWriteSyncTest, TheCopyAndTheJournalAreOnDiskBeforeTheFirstByte)
{
    const fs::path dir = fs::temp_directory_path() / "quon-inplace-sync";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string target = (dir / "team.csv").string();
    WriteFile(target, kOld);
    fs::create_hard_link(target, dir / "other.csv");
    const test::ScopedSwitch<std::string> record{SetInPlaceWriteRecordPath, (dir / "state/quonview/in-place-writes").string()};
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed copy" : "named copy");
        synced.clear();
        unsynced.clear();
        CInPlaceWrite::SetSyncProbe(NoteSync);
        SetStateSyncProbe(NoteSync);
        {
            const Probe check(CheckSyncedBeforeTheFirstByte);
            EXPECT_EQ(Save(target, kNew, unnamed), 0);
        }
        SetStateSyncProbe(nullptr);
        CInPlaceWrite::SetSyncProbe(nullptr);
        EXPECT_EQ(unsynced, std::vector<std::string>{});
        EXPECT_EQ(ReadFile(target), kNew);
    }
    fs::remove_all(dir);
}

// The user whose file another user wrote into learns of a write cut short from their own program, and the
// file's owner may read the copy of its old content even where only an access list let the writer in.
TEST_F(CutShortWriteTest, TheFilesOwnerIsToldOfAnotherUsersWriteAndMayReadTheCopy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the write runs as another user, which only root can become";
    const std::string target = Target();
    WriteFile(target, kOld);
    // 4243's file in a group neither user is in, which 4242 may write through the list alone.
    ASSERT_EQ(::chown(target.c_str(), 4243, 4244), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    std::vector<char> acl = AclBytes();
    if (::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "the file system of " << dir_ << " keeps no access lists";
    ASSERT_EQ(RunChild(true, [&] {
                  killAt = static_cast<int>(CInPlaceWrite::Step::PartWritten);
                  CInPlaceWrite::SetProbe(KillAtStep);
                  return Save(target, kNew, true);
              }),
              128 + SIGKILL);
    const std::string copy = NameEndingIn(dir_, ".quonold");
    ASSERT_FALSE(copy.empty());
    const std::string torn = ReadFile(target);
    EXPECT_EQ(RunChildAs(4243, [&] {
                  if (ReadFile(copy) != kOld)
                      return 1;
                  TakeInPlaceWriteNotices();
                  RecoverInPlaceWrites(dir_.string());
                  const auto notices = TakeInPlaceWriteNotices();
                  return notices.size() == 1 && Told(notices, target + "\n\nA write into this file by another user (") &&
                                 Told(notices, "uid 4242) was cut short") && Told(notices, copy + "\nand that user's next start")
                             ? 0
                             : 2;
              }),
              0);
    EXPECT_EQ(ReadFile(target), torn);
    ASSERT_EQ(RunChild(true, [&] {
                  RecoverInPlaceWrites(dir_.string());
                  return 0;
              }),
              0);
    EXPECT_EQ(ReadFile(target), kOld);
}

// In a folder anyone may write (sticky, as the system's temporary folder) another user's write in place was
// cut short: into a file of theirs with a second name, or into the user's own file they may write. What it
// left is theirs to put back, and a journal and copy of the same form could as well have been made up by
// them: the user's start and the user's next write into the folder neither open the copy nor change the
// file, and name that write once; that user's own start puts it back.
TEST_F(CutShortWriteTest, AnotherUsersWriteCutShortIsPutBackOnlyByThatUsersProgram)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the write runs as another user, which only root can become";
    for (const bool theirFile : {true, false}) {
        SCOPED_TRACE(theirFile ? "their own file" : "the user's file");
        const fs::path folder = dir_ / (theirFile ? "theirs" : "users");
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
        const std::string target = (folder / "team.csv").string();
        WriteFile(target, kOld);
        if (theirFile) {
            ASSERT_EQ(::chown(target.c_str(), 4242, 4242), 0);
            ASSERT_EQ(::link(target.c_str(), (folder / "other.csv").c_str()), 0);
        } else {
            ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
        }
        ASSERT_EQ(RunChild(true, [&] {
                      killAt = static_cast<int>(CInPlaceWrite::Step::PartWritten);
                      CInPlaceWrite::SetProbe(KillAtStep);
                      return Save(target, kNew, true);
                  }),
                  128 + SIGKILL);
        const std::string torn = ReadFile(target);
        ASSERT_NE(torn, kOld);
        const std::string copy = NameEndingIn(folder, ".quonold");
        ASSERT_FALSE(copy.empty());
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(::inotify_add_watch(watch, copy.c_str(), IN_OPEN | IN_ACCESS), 0);

        TakeInPlaceWriteNotices();
        RecoverInPlaceWrites(folder.string());
        WriteFile((folder / "notes.txt").string(), "x");
        EXPECT_EQ(Save((folder / "notes.txt").string(), "notes", true), 0);
        NullProgressSink progress;
        RecoverQueuedInPlaceWrites(progress);
        char events[4096];
        EXPECT_LT(::read(watch, events, sizeof events), 0) << "the copy was opened";
        ::close(watch);
        EXPECT_EQ(ReadFile(target), torn);
        const std::vector<std::string> notices = TakeInPlaceWriteNotices();
        EXPECT_EQ(notices.size(), 1u);
        EXPECT_TRUE(Told(notices, target + "\n\nA write into this file by another user ("));

        ASSERT_EQ(RunChild(true, [&] {
                      RecoverInPlaceWrites(folder.string());
                      return 0;
                  }),
                  0);
        EXPECT_EQ(ReadFile(target), kOld);
    }
}

// A journal of the user's that others may write (the program makes none so) could hold anything they put
// there, also a size that makes its check read for long: it is neither read nor used, and the user is told
// how to make it private, after which it is put back.
TEST_F(CutShortWriteTest, AJournalOthersMayWriteIsNeitherReadNorUsed)
{
    CutShort(kOld, kNew);
    ASSERT_EQ(::chmod(journal_.c_str(), 0666), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(watch, journal_.c_str(), IN_ACCESS), 0);
    RecoverInPlaceWrites(dir_.string());
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the journal was read";
    ::close(watch);
    EXPECT_EQ(ReadFile(Target()), torn_);
    EXPECT_TRUE(Told(TakeInPlaceWriteNotices(), journal_ + "\n\nThis journal of a write into a file in place was not used"));

    ASSERT_EQ(::chmod(journal_.c_str(), 0600), 0);
    RecoverInPlaceWrites(dir_.string());
    EXPECT_EQ(ReadFile(Target()), kOld);
}

// A write left as it is (its file written since; its journal replaced by another user's file, which left
// the user's copy beside the file untold) dropped out of the record, so that no later start said so again:
// it is said, and stays listed until the user has dealt with the copy and the journal.
TEST_F(CutShortWriteTest, AWriteLeftIsSaidAndStaysListedUntilDealtWith)
{
    struct Case {
        const char* what;
        bool journalTaken;  // else the file written since
        const char* told;
    };
    const Case cases[] = {
        {"the file written since", false, "The file has been written since"},
        {"the journal replaced by another user's file", true, "is now a file of another user's (uid 4242)"},
    };
    const test::ScopedSwitch<std::string> record{SetInPlaceWriteRecordPath, Path("state/quonview/in-place-writes")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.journalTaken && ::geteuid() != 0)
            GTEST_SKIP() << "a file of another user's can be made only by root";
        for (const char* name : {"team.csv", "other.csv"})
            fs::remove(Path(name));
        CutShort(kOld, kNew);
        if (c.journalTaken) {
            WriteFile(Path("garbage"), "not a journal");
            ASSERT_EQ(::chown(Path("garbage").c_str(), 4242, 4242), 0);
            ASSERT_EQ(std::rename(Path("garbage").c_str(), journal_.c_str()), 0);
        } else {
            WriteFile(Target(), "written since\n");
        }
        const std::string file = ReadFile(Target());
        NullProgressSink progress;
        RecoverRecordedInPlaceWrites({}, progress);
        const std::vector<std::string> notices = TakeInPlaceWriteNotices();
        EXPECT_TRUE(Told(notices, c.told)) << (notices.empty() ? std::string("nothing told") : notices[0]);
        EXPECT_TRUE(Told(notices, copy_));
        EXPECT_EQ(ReadFile(Target()), file);
        EXPECT_EQ(ReadFile(copy_), kOld);
        EXPECT_EQ(ReadInPlaceWriteRecord(), std::vector<std::string>{journal_});

        fs::remove(copy_);
        fs::remove(journal_);
        RecoverRecordedInPlaceWrites({}, progress);
        EXPECT_EQ(ReadInPlaceWriteRecord(), std::vector<std::string>{});
    }
}

// Where the file system cannot shorten a file, a put-back could not cut a longer file back: such a write
// is refused before it begins, and a put-back that cannot cut is told once and never written again.
TEST_F(CutShortWriteTest, WhereAFileCannotBeShortenedNoLongerFileIsLeft)
{
    WriteFile(Path("plain.csv"), "old\n");
    fs::create_hard_link(Path("plain.csv"), Path("plain2.csv"));
    {
        const test::ScopedSwitch<bool> fails{CInPlaceWrite::SetTestTruncateFails, true};
        EXPECT_EQ(Save(Path("plain.csv"), "a longer new content\n", true), 10 + EPERM);
        EXPECT_EQ(ReadFile(Path("plain.csv")), "old\n");
        EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"plain.csv", "plain2.csv"}));
        EXPECT_EQ(Save(Path("plain.csv"), "new\n", true), 0);
    }
    EXPECT_EQ(ReadFile(Path("plain2.csv")), "new\n");
    fs::remove(Path("plain.csv"));
    fs::remove(Path("plain2.csv"));

    // Cut short once the file has grown past its old size.
    CutShort(kOld, std::string(4 * kOld.size(), 'n'));
    ASSERT_GT(torn_.size(), kOld.size());
    const test::ScopedSwitch<bool> fails{CInPlaceWrite::SetTestTruncateFails, true};
    RecoverInPlaceWrites(dir_.string());
    EXPECT_EQ(ReadFile(Target()).substr(0, kOld.size()), kOld);
    EXPECT_TRUE(fs::exists(copy_) && fs::exists(journal_));
    EXPECT_TRUE(Told(TakeInPlaceWriteNotices(), "could not be put back"));
    struct stat before {};
    ASSERT_EQ(::stat(Target().c_str(), &before), 0);
    ::usleep(20000);
    RecoverInPlaceWrites(dir_.string());
    struct stat after {};
    ASSERT_EQ(::stat(Target().c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(TakeInPlaceWriteNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace quon::in_place_write_test
