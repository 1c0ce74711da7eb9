#include "document/join_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace quon {

namespace {

constexpr char kProgramFolderPrefix[] = "run-";
constexpr char kLockName[] = "lock";
// The lock before it holds its lock: a start never sees "lock" unlocked while its program lives.
constexpr char kNewLockName[] = "lock.new";

// A joined file ("<title>_LINK", "<title>_LINK_0001") or the temporary name of one being written beside
// it (its name, perhaps cut, a dot and six letters or digits).
bool IsJoinFileName(std::string_view name)
{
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

// A real folder (not a link to one) of this user's that nobody else may enter.
bool IsOwnPrivateFolder(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// Removes the joined files and temporaries of one program folder, its lock and the folder itself (which
// stays when something else is in it).
void EmptyProgramFolder(const std::string& folder)
{
    if (DIR* dir = ::opendir(folder.c_str())) {
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (IsJoinFileName(name))
                names.push_back(name);
        }
        ::closedir(dir);
        for (const std::string& name : names) {
            // Only files: a folder of the pattern is nobody's join.
            struct stat st {};
            const std::string path = folder + "/" + name;
            if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
                ::unlink(path.c_str());
        }
    }
    ::unlink((folder + "/" + kNewLockName).c_str());
    ::unlink((folder + "/" + kLockName).c_str());
    ::rmdir(folder.c_str());
}

// The descriptor of `folder`'s lock when no running program holds it (the caller then holds it), else -1.
// A folder without its lock belongs to a program still making it (one killed just then leaves an empty
// folder and nothing of a join).
int LockOfStaleFolder(const std::string& folder)
{
    const int fd = ::open((folder + "/" + kLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
    ::close(fd);
    return -1;
}

}  // namespace

std::string CJoinFolder::PrivateFolderOf(const std::string& tempFolder)
{
    std::string base = tempFolder;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return (base == "/" ? base : base + "/") + "quonview-join-" + std::to_string(::geteuid());
}

int CJoinFolder::RemoveStale(const std::string& privateFolder)
{
    if (!IsOwnPrivateFolder(privateFolder))
        return 0;
    std::vector<std::string> folders;
    if (DIR* dir = ::opendir(privateFolder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view name = e->d_name;
            if (name.substr(0, sizeof kProgramFolderPrefix - 1) == kProgramFolderPrefix)
                folders.push_back(privateFolder + "/" + std::string(name));
        }
        ::closedir(dir);
    }
    int removed = 0;
    for (const std::string& folder : folders) {
        if (!IsOwnPrivateFolder(folder))
            continue;
        const int lock = LockOfStaleFolder(folder);
        if (lock < 0)
            continue;
        EmptyProgramFolder(folder);
        ::close(lock);
        ++removed;
    }
    return removed;
}

bool CJoinFolder::Open(const std::string& tempFolder)
{
    Close();
    if (tempFolder.empty())
        return false;
    const std::string folder = PrivateFolderOf(tempFolder);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return false;
    if (!IsOwnPrivateFolder(folder))
        return false;
    RemoveStale(folder);

    std::string own = folder + "/" + kProgramFolderPrefix + "XXXXXX";
    if (!::mkdtemp(own.data()))
        return false;
    const std::string newLock = own + "/" + kNewLockName;
    const int fd = ::open(newLock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::rename(newLock.c_str(), (own + "/" + kLockName).c_str()) != 0) {
        if (fd >= 0)
            ::close(fd);
        EmptyProgramFolder(own);
        return false;
    }
    lock_ = fd;
    path_ = own;
    return true;
}

void CJoinFolder::Close()
{
    if (path_.empty())
        return;
    EmptyProgramFolder(path_);
    path_.clear();
    if (lock_ >= 0) {
        ::close(lock_);
        lock_ = -1;
    }
}

}  // namespace quon
