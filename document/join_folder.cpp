#include "document/join_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/replace_file.h"
#include "common/same_file.h"
#include "common/unique_fd.h"

namespace quon {

namespace {

constexpr char kProgramFolderPrefix[] = "run-";
constexpr char kLockName[] = "lock";
// The lock of the earlier layout before it held its lock.
constexpr char kNewLockName[] = "lock.new";
// The folders where the program wrote files under temporary names, each ended by a zero byte.
constexpr char kRecordName[] = "temporaries";
// The most of the record a start reads.
constexpr std::size_t kMaxRecord = std::size_t{1} << 20;

void (*g_probe)(const std::string&) = nullptr;
bool g_noPermissions = false;

using Fd = UniqueFd;

// A joined file ("<title>_LINK", "<title>_LINK_0001"), the temporary name of one being written beside
// it (IsTemporaryName, or as earlier programs named it: its name, perhaps cut, a dot and six letters or
// digits), or a printer job's file (".quonprint-" six letters or digits ".pdf").
bool IsJoinFileName(std::string_view name)
{
    if (IsTemporaryName(name))
        return true;
    constexpr std::string_view printHead = ".quonprint-";
    if (name.size() == printHead.size() + 10 && name.substr(0, printHead.size()) == printHead &&
        name.substr(name.size() - 4) == ".pdf")
        return true;
    const auto endsWith = [name](std::string_view tail) {
        return name.size() >= tail.size() && name.substr(name.size() - tail.size()) == tail;
    };
    if (endsWith("_LINK"))
        return true;
    const auto digits = [](std::string_view s) {
        for (const char c : s)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    if (name.size() >= 10 && name.substr(name.size() - 10, 6) == "_LINK_" && digits(name.substr(name.size() - 4)))
        return true;
    if (name.size() >= 7 && name[name.size() - 7] == '.') {
        for (const char c : name.substr(name.size() - 6))
            if (!std::isalnum(static_cast<unsigned char>(c)))
                return false;
        return true;
    }
    return false;
}

std::string RandomSuffix()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded anew each time: a forked child must not pick its parent's next name.
    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix)
        c = kLetters[pick(random)];
    return suffix;
}

// The names in the folder open as `folder`.
std::vector<std::string> NamesIn(int folder)
{
    std::vector<std::string> names;
    const int fd = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    // The copy shares its position with the descriptor, which an earlier listing may have moved.
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir))
        names.emplace_back(e->d_name);
    ::closedir(dir);
    return names;
}

// The folder `name` in the folder open as `parent`, opened without following a link, when it is a folder
// of this user's that nobody else may enter; else -1. With `fix`, one of the user's own that others may
// enter is closed to them first.
int OpenOwnFolder(int parent, const std::string& name, bool fix)
{
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && g_noPermissions)
        st.st_mode |= 0777;
    const auto closeToOthers = [fd] { return !g_noPermissions && ::fchmod(fd, 0700) == 0; };
    if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && ((st.st_mode & 077) == 0 || (fix && closeToOthers())))
        return fd;
    ::close(fd);
    return -1;
}

// Whether `name` in `parent` is the file open as `fd`, not followed when it is a link.
bool NamesFile(int parent, const std::string& name, int fd)
{
    struct stat named {};
    struct stat open {};
    return ::fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           SameFile(named, open);
}

// Removes the joined files and temporaries of the program folder open as `folder`, its lock, and the folder
// itself (`name` in `parent`) while it is that folder and nothing else is left in it.
void EmptyProgramFolder(int parent, const std::string& name, int folder)
{
    for (const std::string& entry : NamesIn(folder)) {
        // Only files: a folder of the pattern is nobody's join.
        struct stat st {};
        if (IsJoinFileName(entry) && ::fstatat(folder, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
            ::unlinkat(folder, entry.c_str(), 0);
    }
    ::unlinkat(folder, kRecordName, 0);
    ::unlinkat(folder, kNewLockName, 0);
    ::unlinkat(folder, kLockName, 0);
    if (NamesFile(parent, name, folder))
        ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Sweeps the folders that the dead program of the program folder open as `folder` recorded, and adds them
// to `found`: writes in place cut short there are put back by the start (CQuonApp), where it can show their
// progress.
void SweepRecordedFolders(int folder, std::vector<std::string>& found)
{
    const Fd record(::openat(folder, kRecordName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (record.Get() < 0)
        return;
    std::string text(kMaxRecord, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const ssize_t got = ::read(record.Get(), text.data() + size, text.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    // Only whole entries: the last may have been cut by the kill.
    std::size_t at = 0;
    for (std::size_t end = text.find('\0'); end < size; at = end + 1, end = text.find('\0', at))
        if (end > at && text[at] == '/') {
            SweepTemporaries(text.substr(at, end - at));
            found.push_back(text.substr(at, end - at));
        }
}

// Whether a running program holds the lock of the program folder open as `folder`. When none does, `lock`
// is given the lock, which the caller then holds; it stays unset for a folder without a lock.
bool HeldByARunningProgram(int folder, Fd& lock)
{
    for (const char* name : {kLockName, kNewLockName}) {
        const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return true;
        }
        lock.Reset(fd);
        return false;
    }
    return false;
}

// Removes every program folder in the private folder open as `privateFolder` that no running program
// holds, with the joined files and temporaries in it. A program folder is made with its lock held before
// the lock has its name, so an unheld lock is a dead program's; a folder without a lock is removed only
// while it is empty (its program, if still making it, then makes another).
void SweepPrivateFolder(int privateFolder, std::vector<std::string>& found)
{
    for (const std::string& name : NamesIn(privateFolder)) {
        if (name.compare(0, sizeof kProgramFolderPrefix - 1, kProgramFolderPrefix) != 0)
            continue;
        const Fd folder(OpenOwnFolder(privateFolder, name, false));
        if (folder.Get() < 0)
            continue;
        Fd lock;
        if (HeldByARunningProgram(folder.Get(), lock))
            continue;
        if (lock.Get() < 0) {
            if (NamesFile(privateFolder, name, folder.Get()))
                ::unlinkat(privateFolder, name.c_str(), AT_REMOVEDIR);
            continue;
        }
        // The lock is held until the folder has gone: a program making it waits for it, then sees it gone.
        SweepRecordedFolders(folder.Get(), found);
        EmptyProgramFolder(privateFolder, name, folder.Get());
    }
}

// Sweeps the fallback private folders (`prefix` and six letters) in the temporary folder open as `temp`,
// and removes those left empty. A program that made one a moment ago and finds it gone makes another.
void SweepFallbacks(int temp, const std::string& prefix, std::vector<std::string>& found)
{
    for (const std::string& name : NamesIn(temp)) {
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const Fd folder(OpenOwnFolder(temp, name, false));
        if (folder.Get() < 0)
            continue;
        SweepPrivateFolder(folder.Get(), found);
        if (NamesFile(temp, name, folder.Get()))
            ::unlinkat(temp, name.c_str(), AT_REMOVEDIR);
    }
}

// Makes a program folder in the private folder open as `privateFolder`, locked: its name in `name`, the
// folder and its held lock in `folder` and `lock`.
bool MakeProgramFolder(int privateFolder, std::string& name, Fd& folder, Fd& lock)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = kProgramFolderPrefix + RandomSuffix();
        if (::mkdirat(privateFolder, name.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        folder.Reset(OpenOwnFolder(privateFolder, name, false));
        if (folder.Get() < 0)
            continue;
        lock.Reset(::openat(folder.Get(), kLockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (lock.Get() >= 0 && ::flock(lock.Get(), LOCK_EX) == 0) {
            // A start sweeping meanwhile may have taken the lock first and removed the folder.
            struct stat st {};
            if (NamesFile(folder.Get(), kLockName, lock.Get()) && ::fstat(folder.Get(), &st) == 0 && st.st_nlink > 0)
                return true;
        }
        lock.Reset();
        EmptyProgramFolder(privateFolder, name, folder.Get());
    }
    return false;
}

// Removes the folder `name` in `parent` that this start made a moment ago and found unfit, while it is an
// empty folder; a link in its place is left alone.
void RemoveMadeFolder(int parent, const std::string& name)
{
    const Fd folder(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (folder.Get() >= 0 && NamesFile(parent, name, folder.Get()))
        ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Whether `path`, followed as the joins follow it, leads to the folder open as `fd`, which is still there.
bool LeadsTo(const std::string& path, int fd)
{
    struct stat named {};
    struct stat open {};
    return fd >= 0 && ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && open.st_nlink > 0 &&
           SameFile(named, open);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

void CJoinFolder::SetTestProbe(void (*probe)(const std::string&))
{
    g_probe = probe;
}

void CJoinFolder::SetTestNoPermissions(bool on)
{
    g_noPermissions = on;
}

std::string CJoinFolder::PrivateFolderOf(const std::string& tempFolder)
{
    std::string base = tempFolder;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return (base == "/" ? base : base + "/") + "quonview-join-" + std::to_string(::geteuid());
}

bool CJoinFolder::Open(const std::string& tempFolder)
{
    Close();
    const std::lock_guard lock(mutex_);
    temp_ = tempFolder;
    return Make();
}

std::vector<std::string> CJoinFolder::TakeFoldersOfDeadRuns()
{
    const std::lock_guard lock(mutex_);
    return std::exchange(deadRunFolders_, {});
}

void CJoinFolder::RememberTemporaryFolder(const std::string& folder)
{
    const std::lock_guard lock(mutex_);
    // This program's own folder goes whole at the next start.
    if (LeadsTo(folder, folderFd_) || std::find(remembered_.begin(), remembered_.end(), folder) != remembered_.end())
        return;
    remembered_.push_back(folder);
    Record(folder);
}

void CJoinFolder::Record(const std::string& folder)
{
    if (folderFd_ < 0)
        return;
    const Fd record(::openat(folderFd_, kRecordName, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    const std::string entry = folder + '\0';
    if (record.Get() >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(record.Get(), entry.data(), entry.size());
    }
}

bool CJoinFolder::Make()
{
    if (temp_.empty())
        return false;
    const Fd temp(::open(temp_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (temp.Get() < 0)
        return false;
    const std::string usual = PrivateFolderOf(temp_);
    const std::string name = NameOf(usual);
    // The usual name, unless it holds anything but the user's own folder.
    const bool made = ::mkdirat(temp.Get(), name.c_str(), 0700) == 0;
    if (made || errno == EEXIST) {
        Fd own(OpenOwnFolder(temp.Get(), name, true));
        if (own.Get() < 0 && made)
            RemoveMadeFolder(temp.Get(), name);
        if (own.Get() >= 0) {
            if (g_probe)
                g_probe(usual);
            SweepPrivateFolder(own.Get(), deadRunFolders_);
            SweepFallbacks(temp.Get(), name + "-", deadRunFolders_);
            if (Settle(own.Get(), usual)) {
                own.Release();
                return true;
            }
        } else {
            SweepFallbacks(temp.Get(), name + "-", deadRunFolders_);
        }
    }
    // A folder of the user's own under another name, which every start sweeps as well.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string fallback = name + "-" + RandomSuffix();
        if (::mkdirat(temp.Get(), fallback.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        Fd own(OpenOwnFolder(temp.Get(), fallback, false));
        if (own.Get() < 0) {
            // A folder this start made and cannot use (a file system that keeps no owner or permissions,
            // as FAT and exFAT): the next one would fail alike, and none may stay behind.
            RemoveMadeFolder(temp.Get(), fallback);
            return false;
        }
        if (Settle(own.Get(), FolderOf(usual) + "/" + fallback)) {
            own.Release();
            fallback_ = fallback;
            return true;
        }
        if (NamesFile(temp.Get(), fallback, own.Get()))
            ::unlinkat(temp.Get(), fallback.c_str(), AT_REMOVEDIR);
    }
    return false;
}

bool CJoinFolder::Settle(int privateFd, const std::string& privatePath)
{
    std::string name;
    Fd folder;
    Fd lock;
    if (!MakeProgramFolder(privateFd, name, folder, lock))
        return false;
    // The joins reach the folder by its path, which must lead there.
    const std::string path = privatePath + "/" + name;
    if (!LeadsTo(path, folder.Get())) {
        EmptyProgramFolder(privateFd, name, folder.Get());
        return false;
    }
    privateFd_ = privateFd;
    folderFd_ = folder.Release();
    lock_ = lock.Release();
    name_ = name;
    path_ = path;
    return true;
}

const std::string& CJoinFolder::Current()
{
    if (temp_.empty() || LeadsTo(path_, folderFd_))
        return path_;
    // Gone, or its name leads elsewhere: what the name leads to now is not this program's to remove.
    const std::lock_guard lock(mutex_);
    Release();
    if (Make())
        for (const std::string& folder : remembered_)
            Record(folder);
    return path_;
}

void CJoinFolder::Close()
{
    const std::lock_guard lock(mutex_);
    remembered_.clear();
    if (folderFd_ >= 0) {
        EmptyProgramFolder(privateFd_, name_, folderFd_);
        if (!fallback_.empty()) {
            const Fd temp(::open(temp_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (temp.Get() >= 0 && NamesFile(temp.Get(), fallback_, privateFd_))
                ::unlinkat(temp.Get(), fallback_.c_str(), AT_REMOVEDIR);
        }
    }
    Release();
    temp_.clear();
}

void CJoinFolder::Release()
{
    for (int* fd : {&lock_, &folderFd_, &privateFd_})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    path_.clear();
    name_.clear();
    fallback_.clear();
}

}  // namespace quon
