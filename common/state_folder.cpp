/*
 * Finds and opens the folder whose files must outlast a crash, and reads, locks and replaces those
 * files. A caller takes the path from UserStateFolder, turns it into a descriptor with
 * OpenStateFolder and hands that descriptor to the other calls, so that a folder renamed meanwhile
 * does not redirect them. Ownership is judged on open descriptors, not on names. ReplaceStateFile
 * takes no lock itself: its caller must hold the one from TakeStateLock, because the writers of a
 * name share one temporary name.
 */
#include "common/state_folder.h"

#include "common/file_path.h"
#include "common/file_range.h"
#include "common/unique_fd.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quon {

namespace {

std::atomic<void (*)(int)> syncProbe{nullptr};

bool Synced(int fd, bool dataOnly)
{
    // fdatasync may leave out times but flushes the size, which is enough for a new file's
    // content.
    if ((dataOnly ? ::fdatasync(fd) : ::fsync(fd)) != 0)
        return false;
    if (const auto run = syncProbe.load())
        run(fd);
    return true;
}

std::string LastStepOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder `name` in `parent` (made 0700 with `make` when missing), opened without following a link;
// -1 unless it is a folder of the user's that nobody else may write.
int OpenOwnFolderAt(int parent, const std::string& name, bool make)
{
    // EEXIST is no failure: the folder was there before or another process has just made it, and
    // the open and the ownership test below decide whether it will do.
    if (make && ::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST)
        return -1;
    UniqueFd fd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        return -1;
    if (!OwnedUnwritableByOthers(fd.Get(), S_IFDIR)) {
        errno = EPERM;
        return -1;
    }
    return fd.Release();
}

// The folder at `path` as the user laid it out (links followed: a state folder may live elsewhere), with
// what is missing of it made 0700 step by step under the part that exists; -1 when it cannot be had.
int OpenFolderPath(const std::string& path, bool make)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Only a missing step leads to making one; a refusal such as EACCES goes back to the caller.
    // With just /home/u there, /home/u/.local/state recurses up to /home/u, then makes .local in
    // it and state in that.
    if (fd >= 0 || !make || errno != ENOENT)
        return fd;
    const std::string parent = FolderHolding(path);
    // A path that is its own parent has nothing above it, and going on would recurse without end.
    if (parent == path)
        return -1;
    const UniqueFd above(OpenFolderPath(parent, true));
    return above.Get() < 0 ? -1 : OpenOwnFolderAt(above.Get(), LastStepOf(path), true);
}

}  // namespace

std::string UserStateFolder()
{
    std::string state;
    // Only an absolute path counts, here as for HOME and the password entry: a relative one would
    // name another folder with each working directory.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') {
        state = xdg;
    } else {
        std::string home;
        if (const char* h = std::getenv("HOME"); h && h[0] == '/')
            home = h;
        else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
            home = user->pw_dir;
        if (home.empty())
            return {};
        state = home + "/.local/state";
    }
    return state + "/quonview";
}

bool OwnedUnwritableByOthers(int fd, mode_t type)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && (st.st_mode & S_IFMT) == type && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int OpenStateFolder(const std::string& folder, bool make)
{
    const std::string parent = FolderHolding(folder);
    if (parent == folder) {
        errno = EINVAL;
        return -1;
    }
    const UniqueFd above(OpenFolderPath(parent, make));
    return above.Get() < 0 ? -1 : OpenOwnFolderAt(above.Get(), LastStepOf(folder), make);
}

std::optional<std::vector<std::uint8_t>> ReadStateFile(int folder, const std::string& name, std::size_t largest)
{
    const UniqueFd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    // The size is tested before it is used to allocate, so an oversized file costs no memory.
    if (fd.Get() < 0 || !OwnedUnwritableByOthers(fd.Get(), S_IFREG) || ::fstat(fd.Get(), &st) != 0 ||
        static_cast<std::uint64_t>(st.st_size) > largest)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::pread(fd.Get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means that the file shrank after fstat; it is refused rather than returned with a tail
        // of zeros.
        if (n <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

int TakeStateLock(int folder, const std::string& name, std::chrono::steady_clock::time_point until)
{
    // The lock file stays behind after use: the lock belongs to the descriptor, and removing the
    // name could let two processes hold locks on two different files.
    UniqueFd fd(::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (fd.Get() < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return -1;
    bool openFileLocks = true;
    for (;;) {
        int result = -1;
        if (openFileLocks) {
            struct flock whole {};
            // The fields left at zero matter: a length of 0 locks to the end of the file whatever
            // its size, and F_OFD_SETLK demands a zero l_pid.
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            result = ::fcntl(fd.Get(), F_OFD_SETLK, &whole);
            if (result != 0 && errno == EINVAL) {
                // A kernel without locks of the open file: flock, which NFS also maps to a POSIX lock.
                openFileLocks = false;
                continue;
            }
        } else {
            result = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
        }
        if (result == 0)
            return fd.Release();
        // These errors mean that the lock is held elsewhere or the call was interrupted, so
        // another try is worthwhile. The deadline is looked at only after an attempt, so an
        // `until` already past still gets one.
        if (errno != EAGAIN && errno != EACCES && errno != EWOULDBLOCK && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() >= until)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool ReplaceStateFile(int folder, const std::string& name, std::span<const std::uint8_t> bytes)
{
    // Under the lock no other writer uses the temporary's name, so one found there is a killed writer's.
    const std::string temp = name + ".new";
    ::unlinkat(folder, temp.c_str(), 0);
    int fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Synced before the rename, so that after a power cut the name does not lead to a file whose
    // data never arrived.
    bool written = WriteFileAt(fd, 0, bytes) && Synced(fd, true);
    // close stands first in the chain so that it runs even after a failed write; its own failure
    // also prevents the rename.
    written = ::close(fd) == 0 && written && ::renameat(folder, temp.c_str(), folder, name.c_str()) == 0;
    if (!written) {
        ::unlinkat(folder, temp.c_str(), 0);
        return false;
    }
    // The rename is a change to the folder, which needs a sync of its own. False here means that
    // the new content already has the name but may not outlast a power cut.
    return Synced(folder, false);
}

void SetStateSyncProbe(void (*probe)(int fd))
{
    syncProbe.store(probe);
}

}  // namespace quon
