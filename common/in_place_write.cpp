#include "common/in_place_write.h"

#include "common/byte_order.h"
#include "common/file_path.h"
#include "common/replace_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quon {

namespace {

// The journal: a magic that says whether the write is complete, the file's device, inode, old and new size,
// and the length and bytes of its name in the folder.
constexpr char kWritingMagic[8] = {'Q', 'V', 'I', 'P', 'W', 'R', 'T', '1'};
constexpr char kDoneMagic[8] = {'Q', 'V', 'I', 'P', 'D', 'O', 'N', 'E'};
constexpr std::size_t kFixedSize = 8 + 4 * 8 + 4;
constexpr std::size_t kLongestName = 4096;

// The endings, as long as a temporary name's, so that a name MakeNameBeside fits the folder fits as well.
constexpr std::string_view kTempEnding = ".quontmp";
constexpr std::string_view kJournalEnding = ".quonjnl";
constexpr std::string_view kCopyEnding = ".quonold";

std::atomic<void (*)(CInPlaceWrite::Step)> probe{nullptr};

void RunProbe(CInPlaceWrite::Step step)
{
    if (const auto run = probe.load())
        run(step);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string WithEnding(const std::string& name, std::string_view from, std::string_view to)
{
    return name.substr(0, name.size() - from.size()) + std::string(to);
}

// Copies bytes [begin, end) of the file open as `from` to the same place in `to`; 0 or the errno of the
// failure (EIO where `from` is shorter, ENOSPC for a write that wrote nothing).
int CopyRange(int from, int to, off_t begin, off_t end)
{
    std::vector<char> block(std::size_t{256} << 10);
    for (off_t at = begin; at < end;) {
        const std::size_t want = static_cast<std::size_t>(std::min<off_t>(end - at, static_cast<off_t>(block.size())));
        const ssize_t got = ::pread(from, block.data(), want, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return EIO;
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::pwrite(to, block.data() + done, static_cast<std::size_t>(got - done), at + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? errno : ENOSPC;
            done += n;
        }
        at += got;
    }
    return 0;
}

// Makes the file open as `to` hold exactly `size` bytes of `from`, on disk; 0 or the errno of the failure.
int CopyWhole(int from, int to, off_t size)
{
    if (const int error = CopyRange(from, to, 0, size))
        return error;
    if (::ftruncate(to, size) != 0 || ::fsync(to) != 0)
        return errno;
    return 0;
}

int SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Some file systems cannot sync a folder (EINVAL); their names are as durable as they get.
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

struct Journal {
    bool done = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t oldSize = 0;
    std::uint64_t newSize = 0;
    std::string name;
};

std::vector<std::uint8_t> Serialize(const Journal& journal)
{
    std::vector<std::uint8_t> out(kFixedSize + journal.name.size());
    std::memcpy(out.data(), kWritingMagic, sizeof kWritingMagic);
    std::uint8_t* p = out.data() + 8;
    for (const std::uint64_t value : {journal.device, journal.inode, journal.oldSize, journal.newSize}) {
        StoreLittleEndian(p, value);
        p += 8;
    }
    StoreLittleEndian(p, static_cast<std::uint32_t>(journal.name.size()));
    std::memcpy(p + 4, journal.name.data(), journal.name.size());
    return out;
}

// The journal open as `fd`; false for one cut short by a kill or not of this form.
bool ReadJournal(int fd, Journal& journal)
{
    std::vector<std::uint8_t> bytes(kFixedSize + kLongestName + 1);
    std::size_t size = 0;
    while (size < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + size, bytes.size() - size, static_cast<off_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        size += static_cast<std::size_t>(n);
    }
    if (size < kFixedSize)
        return false;
    const bool writing = std::memcmp(bytes.data(), kWritingMagic, 8) == 0;
    journal.done = std::memcmp(bytes.data(), kDoneMagic, 8) == 0;
    if (!writing && !journal.done)
        return false;
    const std::uint8_t* p = bytes.data() + 8;
    journal.device = LoadLittleEndian<std::uint64_t>(p);
    journal.inode = LoadLittleEndian<std::uint64_t>(p + 8);
    journal.oldSize = LoadLittleEndian<std::uint64_t>(p + 16);
    journal.newSize = LoadLittleEndian<std::uint64_t>(p + 24);
    const std::uint32_t length = LoadLittleEndian<std::uint32_t>(p + 32);
    if (length == 0 || length > kLongestName || size != kFixedSize + length)
        return false;
    journal.name.assign(reinterpret_cast<const char*>(p + 36), length);
    return journal.name.find('/') == std::string::npos && journal.name != "." && journal.name != "..";
}

// The permissions of the copy of a file of `old`: its writer's, and read for the file's group (where the copy
// has that group) and for others where they may read the file.
mode_t CopyMode(const struct stat& old, gid_t copyGroup)
{
    return 0600 | (copyGroup == old.st_gid ? old.st_mode & S_IRGRP : 0) | (old.st_mode & S_IROTH);
}

// Puts back or clears the write whose journal is `journalName` in the folder open as `dir`.
void Recover(int dir, const std::string& journalName)
{
    struct stat seen {};
    if (::fstatat(dir, journalName.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid())
        return;
    const int fd = ::openat(dir, journalName.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat open {};
    struct stat named {};
    // A journal still locked is a write going on; one without locks (a file system without any) is left.
    if (::fstat(fd, &open) != 0 || !SameFile(open, seen) || !LockTemp(fd) ||
        ::fstatat(dir, journalName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(open, named)) {
        ::close(fd);
        return;
    }
    const std::string copyName = WithEnding(journalName, kJournalEnding, kCopyEnding);
    Journal journal;
    const bool read = ReadJournal(fd, journal);
    const int copy = ::openat(dir, copyName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    bool clear = false;
    if (copy < 0) {
        // The copy is named only after the journal is whole and before the file is touched: without it the
        // file never changed.
        clear = errno == ENOENT;
    } else if (read && journal.done) {
        clear = true;
    } else if (read) {
        struct stat kept {};
        struct stat target {};
        const int out = ::openat(dir, journal.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // The copy goes into the file only where nobody could have put it there who could not write the
        // file itself: a plain file of the journal's owner, writable by its group or others only where the
        // file is (on a card every file shows the mount's owner and mode alike).
        constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;
        if (out >= 0 && ::fstat(copy, &kept) == 0 && S_ISREG(kept.st_mode) && kept.st_uid == seen.st_uid &&
            static_cast<std::uint64_t>(kept.st_size) == journal.oldSize &&
            ::fstat(out, &target) == 0 && S_ISREG(target.st_mode) && static_cast<std::uint64_t>(target.st_dev) == journal.device &&
            static_cast<std::uint64_t>(target.st_ino) == journal.inode &&
            ((kept.st_mode | seen.st_mode) & kOthersWrite & ~target.st_mode) == 0 && ::fcntl(out, F_SETFL, 0) == 0)
            clear = CopyWhole(copy, out, static_cast<off_t>(journal.oldSize)) == 0;
        if (out >= 0)
            ::close(out);
    }
    if (copy >= 0)
        ::close(copy);
    if (clear) {
        ::unlinkat(dir, copyName.c_str(), 0);
        ::unlinkat(dir, journalName.c_str(), 0);
    }
    ::close(fd);
}

// The write in place itself, with the file open as `out` (checked to be the one resolved) and its status
// `st`, the new content open as `from` with its status `made`.
int WriteChecked(int from, const struct stat& made, int out, const struct stat& st, const std::string& target)
{
    const std::string folder = FolderHolding(target);
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    // The copy is filled as a file of this program's own (without a name, or under a temporary name, which
    // a sweep may take while the file is untouched) and named only once it is whole.
    std::string copyTemp;
    int copy = OpenUnnamedBeside(target);
    if (copy < 0) {
        const int error = MakeNameBeside(target, copyTemp, [&copy](const std::string& candidate) {
            return CreateLockedTemp(candidate, O_RDWR, 0600, copy);
        });
        if (error != 0)
            return error;
    }
    const auto dropCopyTemp = [&] {
        ::close(copy);
        if (!copyTemp.empty())
            ::unlink(copyTemp.c_str());
    };
    gid_t copyGroup = ::getegid();
    if (::fchown(copy, static_cast<uid_t>(-1), st.st_gid) == 0)
        copyGroup = st.st_gid;
    const mode_t mode = CopyMode(st, copyGroup);
    int error = CopyWhole(out, copy, st.st_size);
    if (error == 0 && ::fchmod(copy, mode) != 0)
        error = errno;
    if (error != 0) {
        dropCopyTemp();
        return error;
    }

    std::string journalName;
    int journal = -1;
    error = MakeNameBeside(target, journalName, [mode, &journal](const std::string& candidate) {
        return CreateLockedTemp(WithEnding(candidate, kTempEnding, kJournalEnding), O_RDWR, mode, journal);
    });
    if (error != 0) {
        dropCopyTemp();
        return error;
    }
    journalName = WithEnding(journalName, kTempEnding, kJournalEnding);
    const std::string copyName = WithEnding(journalName, kJournalEnding, kCopyEnding);
    const Journal record{false, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                         static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(made.st_size), name};
    if (!WriteAll(journal, Serialize(record)) || ::fdatasync(journal) != 0)
        error = errno;
    // The journal's random part is this write's alone, so the copy's name is free for it.
    if (error == 0)
        error = copyTemp.empty() ? LinkUnnamed(copy, copyName) : (::rename(copyTemp.c_str(), copyName.c_str()) == 0 ? 0 : errno);
    if (error == 0) {
        copyTemp.clear();
        error = SyncFolder(folder);
    }
    if (error != 0) {
        dropCopyTemp();
        ::unlink(copyName.c_str());
        ::unlink(journalName.c_str());
        ::close(journal);
        return error;
    }
    RunProbe(CInPlaceWrite::Step::CopyMade);

    const off_t half = made.st_size / 2;
    error = CopyRange(from, out, 0, half);
    if (error == 0) {
        RunProbe(CInPlaceWrite::Step::PartWritten);
        error = CopyRange(from, out, half, made.st_size);
    }
    if (error == 0 && (::ftruncate(out, made.st_size) != 0 || ::fsync(out) != 0))
        error = errno;
    bool clear = true;
    if (error == 0) {
        RunProbe(CInPlaceWrite::Step::NewWritten);
        if (::pwrite(journal, kDoneMagic, sizeof kDoneMagic, 0) != static_cast<ssize_t>(sizeof kDoneMagic) || ::fdatasync(journal) != 0)
            error = errno != 0 ? errno : EIO;
        else
            RunProbe(CInPlaceWrite::Step::Completed);
    }
    if (error != 0) {
        // The old content back, in the blocks it had; where even that fails, the copy and the journal stay
        // for the next start to try again.
        clear = CopyWhole(copy, out, st.st_size) == 0;
    }
    ::close(copy);
    if (clear) {
        ::unlink(copyName.c_str());
        ::unlink(journalName.c_str());
    }
    ::close(journal);
    return error;
}

}  // namespace

int CInPlaceWrite::Write(int from, const std::string& target, const struct stat& old)
{
    struct stat made {};
    if (::fstat(from, &made) != 0)
        return errno;
    // A killed write into this folder (of this very file, perhaps) is put back before the file is copied.
    RecoverInPlaceWrites(FolderHolding(target));
    RunProbe(Step::Opening);
    // Not blocking on what took the name meanwhile, never through a link; read too, for the copy.
    const int out = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (out < 0) {
        const int error = errno;
        if (error == ELOOP)
            return kTargetSwappedError;  // a link took the name
        if (error == EACCES && ::access(target.c_str(), W_OK) == 0)
            return kTargetUnreadableError;
        return error;
    }
    struct stat st {};
    int error = 0;
    if (::fstat(out, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode) || !SameFile(st, old))
        error = kTargetSwappedError;
    else if (::fcntl(out, F_SETFL, 0) != 0)
        error = errno;
    if (error == 0)
        error = WriteChecked(from, made, out, st, target);
    if (::close(out) != 0 && error == 0)
        error = errno;
    return error;
}

void CInPlaceWrite::SetProbe(void (*run)(Step step))
{
    probe.store(run);
}

bool IsInPlaceWriteName(std::string_view name)
{
    return IsNameBesideEndingIn(name, kJournalEnding) || IsNameBesideEndingIn(name, kCopyEnding);
}

void RecoverInPlaceWrites(const std::string& folder)
{
    std::vector<std::string> journals;
    const int dirFd = ListFolder(
        folder, [](std::string_view name) { return IsNameBesideEndingIn(name, kJournalEnding); }, journals);
    if (dirFd < 0)
        return;
    for (const std::string& journal : journals)
        Recover(dirFd, journal);
    ::close(dirFd);
}

}  // namespace quon
