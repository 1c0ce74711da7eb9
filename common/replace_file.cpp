#include "common/replace_file.h"

#include "common/file_attributes.h"
#include "common/file_path.h"
#include "common/file_system_kind.h"
#include "common/in_place_write.h"
#include "common/repeatable_runs.h"
#include "common/same_file.h"
#include "common/user_name.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quon {

namespace {

// The most links followed in a row, as the kernel's own path walk allows.
constexpr int kMaxLinks = 40;

// What a temporary name adds to the target's: a dot before it, and after it a dot, six random characters
// and the ending that marks it as this program's.
constexpr std::string_view kTempEnding = ".quontmp";
constexpr std::size_t kRandomSize = 6;
constexpr std::size_t kSuffixSize = 2 + kRandomSize + kTempEnding.size();
constexpr int kNameTries = 100;
constexpr char kNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr char kNotRegularFileText[] = "Not a regular file";
constexpr char kTargetSwappedText[] = "Another file took the name while it was being written; neither file was changed";
// The message around it says what became of the file: refused before the work, or not written.
constexpr char kTargetUnreadableText[] =
    "The file may be written but not read, so its content cannot be kept safe while it is written over";
constexpr char kWriteUnrecordedText[] =
    "The file is written into in place, and the program's record of such writes under way (in its state "
    "folder) could not list this one: another program held the record's lock for long, or the folder could not "
    "be written (not yours alone, read-only, full, or not answering). A power cut during the write could then "
    "leave the file part old, part new, so it was not written";

std::atomic<bool> unnamedAllowed{true};
std::atomic<void (*)(const std::string&)> renameProbe{nullptr};
std::atomic<void (*)(ReplaceStep, const std::string&)> replaceProbe{nullptr};

void RunReplaceProbe(ReplaceStep step, const std::string& path)
{
    if (const auto probe = replaceProbe.load())
        probe(step, path);
}

// The folders swept before a write, and those told to the watcher, in this process.
std::mutex foldersMutex;
std::set<std::string> sweptFolders;
std::set<std::string> watchedFolders;
std::function<void(const std::string&)> folderWatcher;

// The folder of `target` is told to the watcher the first time a temporary name is made in it.
void TellWatcher(const std::string& target)
{
    const std::string folder = FolderHolding(target);
    std::function<void(const std::string&)> watcher;
    {
        const std::lock_guard lock(foldersMutex);
        if (!folderWatcher || !watchedFolders.insert(folder).second)
            return;
        watcher = folderWatcher;
    }
    watcher(folder);
}

// The name of `path` within its folder.
std::string NameIn(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder holding `path`, opened for the steps a write takes in it by name, relative to `at` where the
// path is relative; only searched, never read, so that a folder the user may write but not list serves as
// well. The folders on the way are followed as the system follows them: the user chose them.
int OpenFolderAt(int at, const std::string& path)
{
#ifdef O_PATH
    return ::openat(at, FolderHolding(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    return ::openat(at, FolderHolding(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
}

// Whether a link of `owner` may lead this user's write: the user's own, or root's.
bool MayFollowLinkOf(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

// ResolveReplaceTarget, leaving the folder that holds the target open in `folder` (-1 where that folder is
// missing, the name then free).
WriteError ResolveIn(const std::string& path, std::string& target, int& folder);

// A file without a name in `folder`, as OpenUnnamedBeside makes one.
int OpenUnnamedIn(int folder);


std::mt19937_64& NameRandom()
{
    thread_local std::mt19937_64 random{(std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}()};
    return random;
}

// The text of the link open as `link` (O_PATH), read through that descriptor; false with errno set.
bool ReadLinkAt(int link, std::string& text)
{
    for (std::size_t size = 256;; size *= 2) {
        text.resize(size);
        const ssize_t n = ::readlinkat(link, "", text.data(), size);
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) < size) {
            text.resize(static_cast<std::size_t>(n));
            if (text.empty())
                errno = EINVAL;
            return !text.empty();
        }
    }
}

// Cuts the file open as `fd` back to the end of its last line feed, to nothing where it has none; false when
// it could not be read or cut.
bool CutToLastLine(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    std::vector<char> block(std::size_t{64} << 10);
    for (off_t end = st.st_size; end > 0;) {
        const off_t start = end > static_cast<off_t>(block.size()) ? end - static_cast<off_t>(block.size()) : 0;
        const std::size_t size = static_cast<std::size_t>(end - start);
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::pread(fd, block.data() + done, size - done, start + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        for (std::size_t i = size; i > 0; --i)
            if (block[i - 1] == '\n')
                return ::ftruncate(fd, start + static_cast<off_t>(i)) == 0;
        end = start;
    }
    return ::ftruncate(fd, 0) == 0;
}

// Locks the whole file open as `fd` for its open file (an OFD lock): a dup shares it, another open of the
// file (in this process too) is refused it, and a network file system (NFS) keeps it as it keeps POSIX locks.
// It needs a descriptor open for writing. 0, or the errno of the refusal (EAGAIN or EACCES while held).
int LockOpenFile(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

bool IsHeldError(int error)
{
    return error == EAGAIN || error == EACCES;
}

// Gives the temporary open as `fd` what the file `target` (its name in `folder`), whose status `old` is, has
// besides its content: its owner, group and permission bits, its access control list and extended
// attributes, where this process may: the owner as root, the group as root or as a member of it. All of it
// is read from one descriptor of that very file, so that a file another user renames onto the name meanwhile
// lends none of its own. 0; kTargetSwappedError where another file holds the name now; -1 where any of it
// cannot be kept (with an access control list the group bits are the list's mask, so the bits alone would
// let the group in), or the file cannot be read. Permissions a file system cannot hold (vfat) are not kept
// there either way.
int TakeOwnerOf(int fd, int folder, const std::string& target, const struct stat& old)
{
    const std::string name = NameIn(target);
    const int from = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (from < 0)
        return errno == ELOOP ? kTargetSwappedError : -1;
    struct stat now {};
    struct stat made {};
    int taken = -1;
    if (::fstat(from, &now) != 0 || ::fstat(fd, &made) != 0)
        taken = -1;
    else if (!S_ISREG(now.st_mode) || !SameFile(now, old))
        taken = kTargetSwappedError;
    else if ((made.st_uid == now.st_uid || ::fchown(fd, now.st_uid, static_cast<gid_t>(-1)) == 0) &&
             // In a folder whose files take its group (set-group-ID) the temporary has that group, not the file's.
             (made.st_gid == now.st_gid || ::fchown(fd, static_cast<uid_t>(-1), now.st_gid) == 0)) {
        ::fchmod(fd, now.st_mode & 0777);
        RunReplaceProbe(ReplaceStep::AttributesNext, target);
        taken = CopyFileAttributes(from, fd) == 0 ? 0 : -1;
    }
    ::close(from);
    return taken;
}

// Writes the complete file open as `fd` over the file `target`, whose status was `old`, in place: the file
// stays the one it was, with its owner, group, attributes and other names, where a rename would have put
// another file in its place. Old or new whatever ends the write (CInPlaceWrite). 0, or the errno of the
// failure.
int WriteInPlace(int fd, int folder, const std::string& target, const struct stat& old)
{
    return CInPlaceWrite::Write(fd, folder, target, old);
}

}  // namespace

WriteError ResolveReplaceTarget(const std::string& path, std::string& target)
{
    int folder = -1;
    const WriteError error = ResolveIn(path, target, folder);
    if (folder >= 0)
        ::close(folder);
    return error;
}

void SetReplaceProbe(void (*probe)(ReplaceStep step, const std::string& path))
{
    replaceProbe.store(probe);
}

namespace {

WriteError ResolveIn(const std::string& path, std::string& target, int& folder)
{
    target = path;
    folder = -1;
    if (path.empty())
        return ENOENT;
    const auto fail = [&folder](WriteError error) {
        if (folder >= 0)
            ::close(folder);
        folder = -1;
        return error;
    };
    // A missing folder shows when the file is made.
    folder = OpenFolderAt(AT_FDCWD, path);
    if (folder < 0)
        return errno == ENOENT ? 0 : errno;
    std::string name = NameIn(path);
    for (int links = 0;; ++links) {
        struct stat st {};
        if (name.empty() || name == "." || name == "..") {
            // A path that ends in a folder's own name.
            if (::fstatat(folder, name.empty() ? "." : name.c_str(), &st, 0) != 0)
                return fail(errno);
            return fail(S_ISDIR(st.st_mode) ? EISDIR : ENOTDIR);
        }
        // The name is looked up once: what is judged below is what this descriptor holds, whatever takes
        // the name meanwhile.
        const int at = ::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (at < 0)
            return errno == ENOENT ? WriteError() : fail(errno);  // a free name
        if (::fstat(at, &st) != 0) {
            const int error = errno;
            ::close(at);
            return fail(error);
        }
        if (S_ISLNK(st.st_mode)) {
            // Anyone else's link could lead the write onto any file of this user's (of any user's, for
            // root), also the owner's of a folder others may write.
            if (!MayFollowLinkOf(st.st_uid)) {
                ::close(at);
                return fail(WriteError::OthersLink(target, st.st_uid));
            }
            RunReplaceProbe(ReplaceStep::LinkJudged, target);
            std::string next;
            const bool read = links < kMaxLinks && ReadLinkAt(at, next);
            const int readError = errno;
            ::close(at);
            if (links == kMaxLinks)
                return fail(ELOOP);
            if (!read)
                return fail(readError != 0 ? readError : EINVAL);
            // A relative link leads on from the folder the link lies in.
            const int on = OpenFolderAt(next.front() == '/' ? AT_FDCWD : folder, next);
            const int onError = errno;
            const std::size_t slash = target.rfind('/');
            target = next.front() == '/' || slash == std::string::npos ? next : target.substr(0, slash + 1) + next;
            ::close(folder);
            folder = on;
            if (folder < 0)
                return onError == ENOENT ? WriteError() : WriteError(onError);
            name = NameIn(next);
            continue;
        }
        ::close(at);
        if (S_ISDIR(st.st_mode))
            return fail(EISDIR);
        // Renaming onto a FIFO or a device would only put a plain file where it was.
        if (!S_ISREG(st.st_mode))
            return fail(EOPNOTSUPP);
        // The system's own reason: a read-only file system is not a permission the user could change.
        if (::faccessat(folder, name.c_str(), W_OK, 0) != 0)
            return fail(errno);
        // What is replaced is read first (its attributes, or its content to put back); a file the user may
        // only write is refused before any work is done for it.
        if (::faccessat(folder, name.c_str(), R_OK, 0) != 0)
            return fail(errno == EACCES ? kTargetUnreadableError : errno);
        return 0;
    }
}

}  // namespace

int MakeNameBeside(const std::string& target, std::string& temp, const std::function<int(const std::string&)>& make)
{
    const std::size_t slash = target.rfind('/');
    const std::string prefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = target.substr(prefix.size());
    const std::size_t allowed = LongestFileName(FolderHolding(target));
    std::size_t room = allowed > kSuffixSize ? allowed - kSuffixSize : 0;
    TellWatcher(target);
    int error = EEXIST;
    for (int tries = 0; tries < kNameTries; ++tries) {
        const std::string stem = CutFileName(name, room);
        std::string candidate = prefix + '.' + stem + '.';
        for (std::size_t i = 0; i < kRandomSize; ++i)
            candidate += kNameChars[NameRandom()() % (sizeof kNameChars - 1)];
        candidate += kTempEnding;
        error = make(candidate);
        if (error == 0) {
            temp = std::move(candidate);
            return 0;
        }
        // A folder that allows less than it says, or a path too long as a whole: a shorter name.
        if (error == ENAMETOOLONG && !stem.empty()) {
            room = stem.size() / 2;
            continue;
        }
        if (error != EEXIST)
            return error;
    }
    return error;
}

int CreateLockedTemp(const std::string& name, int flags, mode_t mode, int& fd)
{
    return CreateLockedTempIn(AT_FDCWD, name, flags, mode, fd);
}

int CreateLockedTempIn(int folder, const std::string& name, int flags, mode_t mode, int& fd)
{
    fd = ::openat(folder, name.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return errno;
    // A sweep may have found the file before it was locked, and holds it or has removed it: another name.
    // A file system without locks keeps the file unlocked, which no sweep removes there.
    struct stat made {};
    struct stat named {};
    const bool taken = IsHeldError(LockOpenFile(fd));
    if (taken || ::fstat(fd, &made) != 0 || ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(made, named)) {
        ::close(fd);
        fd = -1;
        return EEXIST;
    }
    return 0;
}

namespace {

int OpenUnnamedIn(int folder)
{
#ifdef O_TMPFILE
    if (!unnamedAllowed.load(std::memory_order_relaxed) || ::access("/proc/self/fd", X_OK) != 0)
        return -1;
    return ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
    (void)folder;
    return -1;
#endif
}

// Gives the file without a name open as `fd` the name `name` in `folder`; 0 or the errno of the refusal.
int LinkUnnamedIn(int fd, int folder, const std::string& name)
{
    return ::linkat(AT_FDCWD, OpenFileName(fd).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

}  // namespace

bool LockTemp(int fd)
{
    return LockOpenFile(fd) == 0;
}

void SetRenameProbe(void (*probe)(const std::string& temp))
{
    renameProbe.store(probe);
}

void RunRenameProbe(const std::string& temp)
{
    if (const auto probe = renameProbe.load())
        probe(temp);
}

bool IsNameBesideEndingIn(std::string_view name, std::string_view ending)
{
    const std::size_t tail = 1 + kRandomSize + ending.size();
    if (name.size() < 1 + tail || name.front() != '.' || name.substr(name.size() - ending.size()) != ending ||
        name[name.size() - tail] != '.')
        return false;
    for (const char c : name.substr(name.size() - tail + 1, kRandomSize))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool IsTemporaryName(std::string_view name)
{
    return IsNameBesideEndingIn(name, kTempEnding);
}

int ListFolder(const std::string& folder, const std::function<bool(std::string_view name)>& keep,
               std::vector<std::string>& names)
{
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return -1;
    // The listing reads through a duplicate, so that the descriptor handed back outlives it.
    const int listed = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        ::close(dirFd);
        return -1;
    }
    while (const dirent* e = ::readdir(dir))
        if (keep(e->d_name))
            names.emplace_back(e->d_name);
    ::closedir(dir);
    return dirFd;
}

void SweepTemporaries(const std::string& folder)
{
    std::vector<std::string> names;
    const int dirFd = ListFolder(folder, IsTemporaryName, names);
    if (dirFd < 0)
        return;
    // Root's temporary takes the owner of the file it replaces before it takes that file's name, so that a
    // kill in between leaves it another user's: root takes any owner's, which that owner could remove
    // anyway, but only under a single name, so that the removal never takes a name of a file that has others.
    // On a card, which keeps no owners, every file shows the mount's owner whoever wrote it, so the user's own
    // killed writer's temporary on another user's card would stay until that user wrote there: there any
    // owner's is taken as root takes it (anyone who may write the card may remove it anyway).
    const uid_t self = ::geteuid();
    const bool anyOwner = self == 0 || !KeepsOwners(dirFd);
    const auto swept = [self, anyOwner](const struct stat& st) {
        return S_ISREG(st.st_mode) && (st.st_uid == self || (anyOwner && st.st_nlink == 1));
    };
    for (const std::string& name : names) {
        // Only a plain file of the owners above is opened: the open of a device may act (a tape rewinds) and
        // that of a FIFO may wait. Opened for writing, as a lock that holds on NFS needs.
        struct stat seen {};
        if (::fstatat(dirFd, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !swept(seen))
            continue;
        const int fd = ::openat(dirFd, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Held while the lock is: a writer that made the file a moment ago and locks it now finds it gone.
        struct stat left {};
        struct stat named {};
        if (::fstat(fd, &left) == 0 && swept(left) && SameFile(left, seen) &&
            LockOpenFile(fd) == 0 && ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(left, named))
            ::unlinkat(dirFd, name.c_str(), 0);
        ::close(fd);
    }
    ::close(dirFd);
}

void SweepTemporariesBeside(const std::string& target)
{
    const std::string folder = FolderHolding(target);
    {
        const std::lock_guard lock(foldersMutex);
        if (!sweptFolders.insert(folder).second)
            return;
    }
    SweepTemporaries(folder);
    NoteInPlaceWritesIn(folder);
}

void WatchTemporaryFolders(std::function<void(const std::string& folder)> watcher)
{
    const std::lock_guard lock(foldersMutex);
    folderWatcher = std::move(watcher);
    watchedFolders.clear();
}

std::string WriteFailureReason(const WriteError& error)
{
    switch (error.Kind) {
    case WriteError::Refusal::OthersLink: {
        const std::string name = UserNameOf(error.Owner);
        return "The name is a symbolic link of another user's (" + (name.empty() ? std::string() : name + ", ") + "uid " +
               std::to_string(error.Owner) + "), neither followed nor replaced: " + error.Path;
    }
    case WriteError::Refusal::OthersFolder:
        return "Another user may change this folder or a folder above it, so nothing is written there: " + error.Path;
    case WriteError::Refusal::None: break;
    }
    return WriteFailureReason(error.Number);
}

std::string WriteFailureReason(int error)
{
    if (error == 0)
        return {};
    if (error == EOPNOTSUPP)
        return kNotRegularFileText;
    if (error == kTargetSwappedError)
        return kTargetSwappedText;
    if (error == kTargetUnreadableError)
        return kTargetUnreadableText;
    if (error == kWriteUnrecordedError)
        return kWriteUnrecordedText;
    return std::strerror(error);
}

std::string WriteFailureText(const std::string& message, const std::string& path, const WriteError& error)
{
    return WriteFailureText(message, path, WriteFailureReason(error));
}

std::string WriteFailureText(const std::string& message, const std::string& path, int error)
{
    return WriteFailureText(message, path, WriteFailureReason(error));
}

std::string WriteFailureText(const std::string& message, const std::string& path, const std::string& reason)
{
    std::string text = message + "\n\n" + path;
    if (!reason.empty())
        text += "\n\n" + reason;
    return text;
}

namespace {
mode_t UmaskAsChildFinds();
}

mode_t ReadUmask(const char* status)
{
    if (std::FILE* file = std::fopen(status, "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, file))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(file);
        if (found)
            return static_cast<mode_t>(mask & 0777);
    }
    // Without /proc: a child reads the mask the only other way, by setting it, where no other thread of
    // this process can create a file meanwhile; once, as a process rarely changes its mask. Unknown, none
    // but the user may read a new file.
    static const mode_t asChildFinds = UmaskAsChildFinds();
    return asChildFinds;
}

namespace {

mode_t UmaskAsChildFinds()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return 077;
    const pid_t child = ::fork();
    if (child == 0) {
        const mode_t mask = ::umask(0);
        const ssize_t n = ::write(ends[1], &mask, sizeof mask);
        ::_exit(n == static_cast<ssize_t>(sizeof mask) ? 0 : 1);
    }
    ::close(ends[1]);
    mode_t mask = 077;
    if (child > 0) {
        mode_t got = 0;
        ssize_t n;
        do
            n = ::read(ends[0], &got, sizeof got);
        while (n < 0 && errno == EINTR);
        if (n == static_cast<ssize_t>(sizeof got))
            mask = got & 0777;
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(ends[0]);
    return mask;
}

}  // namespace

mode_t NewFileMode()
{
    return 0666 & ~ReadUmask("/proc/self/status");
}

bool IsDiskFullError(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

void AllowUnnamedFiles(bool allow)
{
    unnamedAllowed.store(allow, std::memory_order_relaxed);
}

int OpenUnnamedBeside(const std::string& path)
{
#ifdef O_TMPFILE
    if (!unnamedAllowed.load(std::memory_order_relaxed) || ::access("/proc/self/fd", X_OK) != 0)
        return -1;
    return ::open(FolderHolding(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
    (void)path;
    return -1;
#endif
}

std::string OpenFileName(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

int LinkUnnamed(int fd, const std::string& name)
{
    return ::linkat(AT_FDCWD, OpenFileName(fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int CreateReplaceTemp(const std::string& path, std::string& target, std::string& temp, int& folder,
                      WriteError& failure)
{
    temp.clear();
    // The write goes on in the folder the resolution ended in, never by its path again.
    failure = ResolveIn(path, target, folder);
    if (failure) {
        errno = failure.Number;
        return -1;
    }
    if (folder < 0) {
        failure = ENOENT;
        errno = ENOENT;
        return -1;
    }
    SweepTemporariesBeside(target);
    // A folder that refuses a file without a name (EOPNOTSUPP, EISDIR, EINVAL...) gets a named one.
    int fd = OpenUnnamedIn(folder);
    if (fd < 0) {
        const int error = MakeNameBeside(target, temp, [&fd, folder](const std::string& name) {
            return CreateLockedTempIn(folder, NameIn(name), O_RDWR, 0600, fd);
        });
        if (error != 0) {
            temp.clear();
            ::close(folder);
            folder = -1;
            failure = error;
            errno = error;
            return -1;
        }
    }
    // The file stays private (and open to a sweep's lock) until it is complete; InstallReplaceTemp gives it
    // the owner and permissions it is to have.
    return fd;
}

void DropReplaceTemp(int folder, std::string& temp)
{
    if (!temp.empty())
        ::unlinkat(folder, NameIn(temp).c_str(), 0);
    temp.clear();
}

int InstallReplaceTemp(int fd, int folder, const std::string& target, std::string& temp, bool replace)
{
    // Every step by name goes relative to the folder opened when the write began: a folder on the way
    // swapped for a link meanwhile never sends the file elsewhere.
    const std::string name = NameIn(target);
    const auto dropTemp = [&] { DropReplaceTemp(folder, temp); };
    // The file replaced keeps its owner, group, permissions and attributes; where this process may not give
    // them to the new file (another user's file it may only write), the new content goes into the old file.
    struct stat old {};
    if (replace && ::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode)) {
        // The in-place write opens the target by its path, and writes only the very file found here. A rename
        // would leave a file's other names on the old content.
        const int taken = old.st_nlink > 1 ? -1 : TakeOwnerOf(fd, folder, target, old);
        if (taken == kTargetSwappedError) {
            dropTemp();
            return taken;
        }
        if (taken != 0) {
            const int error = WriteInPlace(fd, folder, target, old);
            dropTemp();
            return error;
        }
    } else {
        ::fchmod(fd, NewFileMode());
    }
    if (temp.empty()) {
        // A free name is taken at once, and never by anyone else's file made meanwhile.
        const int error = LinkUnnamedIn(fd, folder, name);
        if (error != EEXIST || !replace)
            return error;
        LockTemp(fd);
        if (const int named = MakeNameBeside(
                target, temp, [fd, folder](const std::string& candidate) { return LinkUnnamedIn(fd, folder, NameIn(candidate)); })) {
            temp.clear();
            return named;
        }
    } else if (!replace) {
        // link() refuses a name that exists; where the file system has no links (vfat), a name found free.
        const int error = ::linkat(folder, NameIn(temp).c_str(), folder, name.c_str(), 0) == 0 ? 0 : errno;
        if (error == 0 || error == EEXIST) {
            dropTemp();
            return error;
        }
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
            dropTemp();
            return EEXIST;
        }
    }
    RunRenameProbe(temp);
    const int error = ::renameat(folder, NameIn(temp).c_str(), folder, name.c_str()) == 0 ? 0 : errno;
    if (error != 0)
        dropTemp();
    temp.clear();
    return error;
}

CReplaceFile::CReplaceFile(std::size_t bufferSize)
    : buffer_(new char[bufferSize > 0 ? bufferSize : 1]), capacity_(bufferSize > 0 ? bufferSize : 1)
{
}

CReplaceFile::~CReplaceFile()
{
    if (fd_ >= 0)
        Abandon(false);
    StopWriter();
}

void CReplaceFile::WriteInBackground()
{
    // In repeatable runs every flush writes at once, so that no wait depends on the writer's pace.
    if (fd_ < 0 || writer_.joinable() || RepeatableRuns())
        return;
    if (!spare_ || spareCapacity_ != capacity_) {
        spare_.reset(new char[capacity_]);
        spareCapacity_ = capacity_;
    }
    stop_ = false;
    busy_ = false;
    busyFlag_.store(false, std::memory_order_relaxed);
    writerErrno_ = 0;
    writer_ = std::thread([this] { WriterLoop(); });
}

void CReplaceFile::WriterLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stop_; });
        if (!busy_)
            return;
        const char* p = spare_.get();
        std::size_t left = pending_;
        const int fd = fd_;
        lock.unlock();
        int error = 0;
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? errno : ENOSPC;
                break;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        lock.lock();
        writerErrno_ = error;
        busy_ = false;
        busyFlag_.store(false, std::memory_order_release);
        changed_.notify_all();
    }
}

bool CReplaceFile::AwaitWriter()
{
    if (!writer_.joinable())
        return true;
    // The steady state of a fast producer: the last hand-over written long ago, and no error.
    if (!busyFlag_.load(std::memory_order_acquire) && writerErrno_ == 0)
        return error_ == Error::None;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    if (writerErrno_ != 0) {
        if (error_ == Error::None)
            Fail(writerErrno_);
        writerErrno_ = 0;
        return false;
    }
    return error_ == Error::None;
}

void CReplaceFile::StopWriter()
{
    if (!writer_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

bool CReplaceFile::Create(const std::string& path)
{
    if (fd_ >= 0)
        Abandon(false);
    error_ = Error::None;
    failure_ = {};
    keptPart_ = false;
    used_ = 0;
    flushed_ = 0;
    std::string target;
    std::string temp;
    WriteError failure;
    const int fd = CreateReplaceTemp(path, target, temp, folder_, failure);
    if (fd < 0) {
        Fail(failure);
        return false;
    }
    fd_ = fd;
    path_ = std::move(target);
    temp_ = std::move(temp);
    return true;
}

void CReplaceFile::Fail(const WriteError& failure)
{
    failure_ = failure;
    error_ = IsDiskFullError(failure.Number) ? Error::DiskFull : Error::Other;
}

bool CReplaceFile::Flush()
{
    if (fd_ < 0 || error_ != Error::None)
        return false;
    if (writer_.joinable()) {
        // The full buffer goes to the writer once it is done with the one before; the caller goes on
        // in the other.
        if (!AwaitWriter())
            return false;
        if (used_ == 0)
            return true;
        {
            std::lock_guard lock(mutex_);
            std::swap(buffer_, spare_);
            std::swap(capacity_, spareCapacity_);
            pending_ = used_;
            busy_ = true;
            busyFlag_.store(true, std::memory_order_relaxed);
        }
        changed_.notify_all();
        flushed_ += used_;
        used_ = 0;
        return true;
    }
    const char* p = buffer_.get();
    std::size_t left = used_;
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
            return false;
        }
        if (n == 0) {
            Fail(ENOSPC);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
        flushed_ += static_cast<std::uint64_t>(n);
        used_ -= static_cast<std::size_t>(n);
    }
    used_ = 0;
    return true;
}

char* CReplaceFile::Reserve(std::size_t room)
{
    if (fd_ < 0 || error_ != Error::None)
        return nullptr;
    if (capacity_ - used_ < room) {
        if (!Flush())
            return nullptr;
        if (room > capacity_) {
            buffer_.reset(new char[room]);
            capacity_ = room;
        }
    }
    return buffer_.get() + used_;
}

bool CReplaceFile::WriteThrough(std::string_view bytes)
{
    if (!Flush() || !AwaitWriter())
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<std::size_t>(n);
        flushed_ += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool CReplaceFile::BeginPlaced(std::uint64_t& base)
{
    if (!Flush() || !AwaitWriter())
        return false;
    base = flushed_;
    return true;
}

int CReplaceFile::WriteAt(std::uint64_t offset, std::string_view bytes, std::size_t& done) const
{
    done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

bool CReplaceFile::EndPlaced(std::uint64_t end, int error)
{
    if (fd_ < 0)
        return false;
    // Pieces placed after the end (written ahead of a failure or an interruption) are cut off.
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > end && ::ftruncate(fd_, static_cast<off_t>(end)) != 0 &&
        error == 0)
        error = errno;
    if (::lseek(fd_, static_cast<off_t>(end), SEEK_SET) < 0 && error == 0)
        error = errno;
    flushed_ = end;
    if (error != 0) {
        Fail(error);
        return false;
    }
    return error_ == Error::None;
}

bool CReplaceFile::Write(std::string_view bytes)
{
    // Large pieces go straight to the file once the buffer is empty.
    if (bytes.size() >= capacity_)
        return WriteThrough(bytes);
    char* p = Reserve(bytes.size());
    if (!p)
        return false;
    std::memcpy(p, bytes.data(), bytes.size());
    used_ += bytes.size();
    return true;
}

void CReplaceFile::RemoveTemp()
{
    DropReplaceTemp(folder_, temp_);
}

bool CReplaceFile::Finish(bool complete, Keep keep)
{
    const int fd = fd_;
    fd_ = -1;
    keptPart_ = false;
    if (!complete && keep == Keep::LinesIfNew && !CutToLastLine(fd))
        keep = Keep::Nothing;
    struct stat st {};
    const bool written = ::fstat(fd, &st) == 0 && st.st_size > 0;
    // A named file is closed first, so that an error the close reports leaves the target as it was; a file
    // without a name can only be given one while it is open. A named file's lock stays with a duplicate of
    // its descriptor until the file has its name, so that no sweep takes it for a killed writer's meanwhile.
    const bool named = !temp_.empty();
    int held = fd;
    if (named) {
        const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (kept >= 0) {
            held = kept;
            if (::close(fd) != 0 && complete) {
                Fail(errno);
                complete = false;
            }
        }
    }
    const bool replace = complete || keep == Keep::Written;
    const bool install = replace || ((keep == Keep::WrittenIfNew || keep == Keep::LinesIfNew) && written);
    int error = 0;
    if (install)
        error = InstallReplaceTemp(held, folder_, path_, temp_, replace);
    if (::close(held) != 0 && complete && error == 0 && !named)
        error = errno;
    RemoveTemp();
    ::close(folder_);
    folder_ = -1;
    if (!complete) {
        keptPart_ = install && error == 0;
        return false;
    }
    if (error != 0)
        Fail(error);
    return error == 0;
}

bool CReplaceFile::Close(bool keepOnFailure)
{
    return Close(keepOnFailure ? Keep::WrittenIfNew : Keep::Nothing);
}

bool CReplaceFile::Close(Keep onFailure)
{
    if (fd_ < 0)
        return false;
    const bool flushed = Flush() && AwaitWriter();
    StopWriter();
    return Finish(flushed, onFailure);
}

void CReplaceFile::Abandon(Keep keep)
{
    if (fd_ < 0)
        return;
    if (writer_.joinable()) {
        // What the writer has in hand still reaches the file.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
    }
    StopWriter();
    used_ = 0;
    Finish(false, keep);
}

}  // namespace quon
