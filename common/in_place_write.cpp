#include "common/in_place_write.h"

#include "common/answer_within.h"
#include "common/byte_order.h"
#include "common/file_range.h"
#include "common/file_path.h"
#include "common/same_file.h"
#include "common/unique_fd.h"
#include "common/file_system_kind.h"
#include "common/in_place_judge.h"
#include "common/in_place_write_record.h"
#include "common/progress_sink.h"
#include "common/replace_file.h"
#include "common/trusted_beside.h"
#include "common/user_name.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quon {

namespace {

// Written in whole blocks from a block's start, so that a kill leaves each page of the file old or new and a
// power cut each piece of it (common/in_place_judge.h).
constexpr std::uint64_t kBlock = 4096;
constexpr std::size_t kChunk = std::size_t{256} << 10;

// The endings, as long as a temporary name's, so that a name MakeNameBeside fits the folder fits as well.
constexpr std::string_view kTempNameEnding = ".quontmp";
constexpr std::string_view kJournalEnding = ".quonjnl";
constexpr std::string_view kCopyEnding = ".quonold";

std::atomic<void (*)(CInPlaceWrite::Step)> probe{nullptr};
std::atomic<void (*)(int)> syncProbe{nullptr};
std::atomic<void (*)(const std::string&)> folderProbe{nullptr};
std::atomic<bool> truncateFails{false};

void RunProbe(CInPlaceWrite::Step step)
{
    if (const auto run = probe.load())
        run(step);
}

std::string WithEnding(const std::string& name, std::string_view from, std::string_view to)
{
    return name.substr(0, name.size() - from.size()) + std::string(to);
}

std::string NameInFolder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Joined(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool Sync(int fd, bool dataOnly)
{
    if ((dataOnly ? ::fdatasync(fd) : ::fsync(fd)) != 0)
        return false;
    if (const auto run = syncProbe.load())
        run(fd);
    return true;
}

int SyncFolder(int folder)
{
    const UniqueFd fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0)
        return errno;
    // Some file systems cannot sync a folder (EINVAL); their names are as durable as they get.
    if (!Sync(fd.Get(), false) && errno != EINVAL)
        return errno;
    return 0;
}

// Removes `name` from the folder open as `folder` only while it still names the file open as `fd`: whoever
// may write the folder may have put another file under it since.
void RemoveIfStill(int folder, const std::string& name, int fd)
{
    struct stat open {};
    struct stat named {};
    if (::fstat(fd, &open) == 0 && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(open, named))
        ::unlinkat(folder, name.c_str(), 0);
}

// Cuts the file open as `fd` to `size` where it is not that size already; false (errno set) where the file
// system refuses.
bool CutTo(int fd, std::uint64_t size)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    if (static_cast<std::uint64_t>(st.st_size) == size)
        return true;
    if (truncateFails.load() && static_cast<std::uint64_t>(st.st_size) > size) {
        errno = EPERM;
        return false;
    }
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

// Copies bytes [begin, end) of `from` to the same place in `to`, in whole chunks from `begin`; each chunk's
// block hashes go to `hash` when given. 0 or the errno of the failure. `progress` gets the bytes done.
template <typename Hash, typename Progress>
int CopyRange(int from, int to, std::uint64_t begin, std::uint64_t end, Hash&& hash, Progress&& progress)
{
    std::vector<std::uint8_t> chunk(kChunk);
    for (std::uint64_t at = begin; at < end;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(end - at, kChunk));
        if (!ReadFileAt(from, at, {chunk.data(), want}))
            return errno;
        hash(chunk.data(), want);
        if (to >= 0 && !WriteFileAt(to, at, {chunk.data(), want}))
            return errno;
        at += want;
        if (!progress(at))
            return ECANCELED;
    }
    return 0;
}

int CopyRange(int from, int to, std::uint64_t begin, std::uint64_t end)
{
    return CopyRange(from, to, begin, end, [](const std::uint8_t*, std::size_t) {}, [](std::uint64_t) { return true; });
}

// The reads of the file open as `fd`.
InPlaceRead ReaderOf(int fd)
{
    return [fd](std::uint64_t at, std::span<std::uint8_t> bytes) { return ReadFileAt(fd, at, bytes); };
}

// The hash of the first `size` bytes of the file open as `fd`, as a journal holds the copy's; false where
// they cannot be read.
bool HashOf(int fd, std::uint64_t size, std::uint64_t& hash)
{
    InPlaceContentHash content;
    if (CopyRange(fd, -1, 0, size, [&content](const std::uint8_t* bytes, std::size_t n) { content.Add({bytes, n}); },
                  [](std::uint64_t) { return true; }) != 0)
        return false;
    hash = content.Value();
    return true;
}

// ---- The journal ----

using Journal = InPlaceJournal;

// The journal open as `fd`, whose hashes of the new pieces stay in the file.
bool ReadJournal(int fd, Journal& journal)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 &&
           ReadInPlaceJournal(static_cast<std::uint64_t>(st.st_size), ReaderOf(fd), journal);
}

// ---- What the user is told ----

std::mutex noticesMutex;
std::deque<std::string> notices;
std::set<std::string> told;
constexpr std::size_t kMostNotices = 64;

// Tells the user `text` once in the process for `key` (a journal's path and what became of it).
void Tell(const std::string& key, std::string text)
{
    const std::lock_guard lock(noticesMutex);
    if (!told.insert(key).second)
        return;
    notices.push_back(std::move(text));
    if (notices.size() > kMostNotices)
        notices.pop_front();
}

// The journal's path and the identity and time of the journal file, as raw bytes: a key only compared, made
// the same way whatever the values (the fuzz targets need the code a run reaches not to follow the clock).
std::string JournalKey(const std::string& path, const struct stat& st)
{
    std::string key = path + '\n';
    const auto add = [&key](auto value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    add(st.st_dev);
    add(st.st_ino);
    add(st.st_mtim.tv_sec);
    add(st.st_mtim.tv_nsec);
    return key + '\n';
}

std::string UserText(uid_t uid)
{
    const std::string name = UserNameOf(uid);
    return (name.empty() ? std::string() : name + ", ") + "uid " + std::to_string(uid);
}

// Whose the file of status `st` is, for a message: a file under the copy's name may be a private file of
// the user's that someone else renamed there, which is not the user's to be told to remove.
std::string WhoseFile(const struct stat& st)
{
    return st.st_uid == ::geteuid() ? std::string("a file of yours") : "a file of another user's (" + UserText(st.st_uid) + ")";
}

constexpr char kCutShortText[] = "A write into this file was cut short (the program was ended, or the power or the "
                                 "disk failed).";

std::string LeftText(const std::string& file, const std::string& why, const std::string& copy, const std::string& journal)
{
    return file + "\n\n" + kCutShortText + " " + why + "\n\nThe content from before that write is kept in\n" + copy +
           "\nCompare it with the file and copy back what you need; then remove it and its journal,\n" + journal;
}

// ---- The recovery ----

enum class Outcome {
    Cleared,     // nothing was to be put back: a complete write, or the file never touched
    PutBack,     // the copy went back into the file
    Left,        // the file and the copy stay as they are, and the user is told
    Again,       // the put-back failed or was stopped: a later recovery tries again
    Busy,        // a write under way, another user's, or no journal of this program's
};

// What a put-back answers where the file read back does not hold the old content (no errno is negative).
constexpr int kReadBackDiffers = -1;

// Writes every old byte back into the file open as `out` from the copy open as `copy`, block by block (only
// where `whole` is false: each is in place already), cuts it to its old size and reads it back; 0 or the
// errno of the failure, ECANCELED where `progress` stopped it, kReadBackDiffers where the file then does not
// hold the content of `oldHash`.
int PutBack(int copy, int out, std::uint64_t oldSize, std::uint64_t oldHash, bool whole, const std::string& file,
            IProgressSink* progress)
{
    if (progress) {
        progress->SetStatusText("Putting back the content from before a write cut short:");
        progress->SetDetailText(file);
        progress->SetRange(0, 1000);
        progress->SetPos(0);
    }
    const auto told = [&](std::uint64_t done) {
        if (!progress)
            return true;
        // The last step is the sync, which may take long after a large copy.
        progress->SetPos(oldSize == 0 ? 990 : static_cast<int>(done * 990 / oldSize));
        return !progress->FetchCancel();
    };
    if (const int error = whole ? CopyRange(copy, out, 0, oldSize, [](const std::uint8_t*, std::size_t) {}, told) : 0)
        return error;
    if (!CutTo(out, oldSize) || !Sync(out, false))
        return errno;
    std::uint64_t hash = 0;
    struct stat st {};
    if (::fstat(out, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != oldSize || !HashOf(out, oldSize, hash) ||
        hash != oldHash)
        return kReadBackDiffers;
    if (progress)
        progress->SetPos(1000);
    return 0;
}

// Whether the open file `fd` is held locked for writing by anyone (another process's writer).
bool LockedElsewhere(int fd)
{
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// The name of the file a journal was made for, by the journal's own name (".<name>.XXXXXX.quonjnl"); a long
// name may have been cut to fit the folder.
std::string FileNameOfJournal(const std::string& journalName)
{
    constexpr std::size_t kAround = 1 + 7;  // the leading dot, and the dot and six random characters
    return journalName.size() > kAround + kJournalEnding.size()
               ? journalName.substr(1, journalName.size() - kAround - kJournalEnding.size())
               : std::string();
}

// A journal that is not this user's program's to put back (another user's, or one it may not lock): where
// its write was cut short and the file is there, the user is told whose it was. Nothing of it is read but
// its first bytes: another user's journal may claim any size.
void TellOfOthersWrite(int dir, const std::string& folderPath, const std::string& journalName, const struct stat& seen)
{
    if (seen.st_uid == ::geteuid())
        return;
    struct stat copy {};
    struct stat file {};
    const std::string copyName = WithEnding(journalName, kJournalEnding, kCopyEnding);
    if (::fstatat(dir, copyName.c_str(), &copy, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(copy.st_mode))
        return;
    // The file by the journal's own name, where that names one; a name cut to fit names none, and then the
    // copy alone is named.
    const std::string stem = FileNameOfJournal(journalName);
    const bool named = !stem.empty() && ::fstatat(dir, stem.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode);
    const std::string user = UserText(seen.st_uid);
    const std::string journalPath = Joined(folderPath, journalName);
    const std::string copyPath = Joined(folderPath, copyName);
    if (copy.st_uid == ::geteuid()) {
        // The copy is the user's, so the write was: another user put a file of theirs under its journal's name.
        Tell(JournalKey(journalPath, seen) + "journal taken",
             (named ? Joined(folderPath, stem) + "\n\n" : std::string()) +
                 "The journal of a write of yours into this file that was cut short,\n" + journalPath +
                 "\nis now a file of another user's (" + user + "), so nothing was put back from the copy of the "
                 "file's earlier content kept beside it,\n" + copyPath +
                 "\nCompare that copy with the file and copy back what you need; then remove the copy.");
        return;
    }
    const UniqueFd fd(::openat(dir, journalName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat open {};
    const auto writing = InPlaceWritingMark();
    std::uint8_t mark[8] = {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &open) != 0 || !SameFile(open, seen) || LockedElsewhere(fd.Get()) ||
        writing.size() != sizeof mark || !ReadFileAt(fd.Get(), 0, mark) ||
        std::memcmp(mark, writing.data(), sizeof mark) != 0)
        return;
    Tell(JournalKey(journalPath, open) + "others",
         (named ? Joined(folderPath, stem) + "\n\nA write into this file" : "A write into a file in\n" + folderPath) +
             " by another user (" + user +
             ") was cut short, so the file may hold part of the new content. The content from before that write is "
             "kept beside it in\n" + copyPath + "\nand that user's next start of the program puts it back.");
}

// Puts back or clears the write whose journal is `journalName` in the folder open as `dir` (its path
// `folderPath`, for what the user is told).
Outcome Recover(int dir, const std::string& folderPath, const std::string& journalName, IProgressSink* progress)
{
    struct stat seen {};
    if (::fstatat(dir, journalName.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode))
        return Outcome::Busy;
    // Where the file system keeps owners, only the user's own writes are put back: whoever may create files
    // in the folder (a sticky or a group's folder) could have made another user's journal and copy, and
    // they are at most named, neither opened for writing nor read.
    const bool ownersKept = KeepsOwners(dir);
    if (ownersKept && seen.st_uid != ::geteuid()) {
        TellOfOthersWrite(dir, folderPath, journalName, seen);
        return Outcome::Busy;
    }
    UniqueFd fd(::openat(dir, journalName.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat open {};
    struct stat again {};
    // A journal still locked is a write going on; one without locks (a file system without any) is left.
    if (fd.Get() < 0 || ::fstat(fd.Get(), &open) != 0 || !SameFile(open, seen) || !LockTemp(fd.Get()) ||
        ::fstatat(dir, journalName.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(open, again)) {
        if (fd.Get() < 0 || !LockedElsewhere(fd.Get()))
            TellOfOthersWrite(dir, folderPath, journalName, seen);
        return Outcome::Busy;
    }
    const std::string copyName = WithEnding(journalName, kJournalEnding, kCopyEnding);
    const std::string journalPath = Joined(folderPath, journalName);
    const std::string copyPath = Joined(folderPath, copyName);
    // Told once for each journal, which a name alone does not tell apart.
    const std::string key = JournalKey(journalPath, open);
    // The program makes its journals closed to others' writes: where owners are kept, one open to them is
    // refused below before a byte of it is read (whoever may write it may make it claim any size).
    const bool closed = !ownersKept || (open.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    Journal journal;
    const bool read = closed && ReadJournal(fd.Get(), journal);
    const std::string filePath = Joined(folderPath, read ? journal.name : std::string());
    // Only a plain file is opened: the open of a device may act on it.
    struct stat named {};
    const bool plain = read && ::fstatat(dir, journal.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(named.st_mode);
    const UniqueFd out(plain ? ::openat(dir, journal.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1);
    struct stat target {};
    const bool targetThere = out.Get() >= 0 && ::fstat(out.Get(), &target) == 0 && S_ISREG(target.st_mode);
    // Only what nobody could have written who could not write the file itself is taken as this write's.
    if (!MayTrustBeside(open, targetThere ? &target : nullptr, ownersKept)) {
        fd.Reset();
        if (seen.st_uid == ::geteuid())
            Tell(key + "open to others",
                 journalPath + "\n\nThis journal of a write into a file in place was not used, because others may "
                 "write it: a write cut short stays as it is. Make it private (chmod 600) and start the program again.");
        else
            TellOfOthersWrite(dir, folderPath, journalName, seen);
        return Outcome::Busy;
    }
    struct stat copySeen {};
    if (::fstatat(dir, copyName.c_str(), &copySeen, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return Outcome::Again;
        // The copy is named only after the journal is whole and before the file is touched: without it the
        // file never changed.
        RemoveIfStill(dir, journalName, fd.Get());
        return Outcome::Cleared;
    }
    if (!read) {
        // Written whole and synced before the copy had its name: a journal that does not read was damaged
        // since, or is of a form this program does not know.
        Tell(key + "unread",
             journalPath + "\n\nThis journal of a write into a file in place cannot be read, so nothing was put back "
             "from the copy of the file's earlier content kept beside it,\n" + copyPath +
             "\nCompare that copy with the file it was kept for and copy back what you need; then remove both.");
        return Outcome::Left;
    }
    const bool numbersLast = InodeNumbersLast(dir);
    // The copy is opened only as a plain file and never through a link, and taken only as the very copy the
    // write made: its identity where the file system keeps one, its size and the hash of its bytes.
    const UniqueFd copy(S_ISREG(copySeen.st_mode) ? ::openat(dir, copyName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1);
    const auto clear = [&] {
        if (copy.Get() >= 0)
            RemoveIfStill(dir, copyName, copy.Get());
        RemoveIfStill(dir, journalName, fd.Get());
    };
    const auto isTheCopy = [&] {
        struct stat kept {};
        if (copy.Get() < 0 || ::fstat(copy.Get(), &kept) != 0 || !SameFile(kept, copySeen) ||
            !MayTrustBeside(kept, targetThere ? &target : nullptr, ownersKept) || static_cast<std::uint64_t>(kept.st_size) != journal.oldSize ||
            (numbersLast && (static_cast<std::uint64_t>(kept.st_dev) != journal.copyDevice ||
                             static_cast<std::uint64_t>(kept.st_ino) != journal.copyInode)))
            return false;
        std::uint64_t hash = 0;
        return HashOf(copy.Get(), journal.oldSize, hash) && hash == journal.copyHash;
    };
    if (journal.done) {
        // The write was whole; only its copy and journal are left to remove, and the copy only where it is
        // the one the write made.
        if (isTheCopy()) {
            clear();
        } else {
            RemoveIfStill(dir, journalName, fd.Get());
            Tell(key + "done notcopy",
                 filePath + "\n\nA write into this file was completed, but the file under the name of the copy of "
                 "its earlier content,\n" + copyPath + "\nis not that copy (another file, " + WhoseFile(copySeen) +
                 ", has taken its name), so it was left as it is.");
        }
        return Outcome::Cleared;
    }
    if (!targetThere) {
        Tell(key + "gone", LeftText(filePath, "The file is gone, or its name now holds no plain file this "
                                                        "program may write, so nothing was put back.", copyPath, journalPath));
        return Outcome::Left;
    }
    if (numbersLast && (static_cast<std::uint64_t>(target.st_dev) != journal.device ||
                        static_cast<std::uint64_t>(target.st_ino) != journal.inode)) {
        Tell(key + "swapped", LeftText(filePath, "Another file has taken its name since, so nothing was put "
                                                           "back into it.", copyPath, journalPath));
        return Outcome::Left;
    }
    if (!isTheCopy()) {
        Tell(key + "notcopy",
             filePath + "\n\n" + kCutShortText + " The file under the name of the copy it kept,\n" + copyPath +
                 "\nis not that copy (another file, " + WhoseFile(copySeen) + ", has taken its name), so neither it "
                 "nor the file was changed. Look at the file; remove the write's journal,\n" + journalPath +
                 "\nonce you no longer need it.");
        return Outcome::Left;
    }
    const InPlaceFit fit = JudgeInPlaceFile(journal, static_cast<std::uint64_t>(target.st_size), ReaderOf(out.Get()),
                                            ReaderOf(copy.Get()), ReaderOf(fd.Get()));
    if (!fit.fits) {
        Tell(key + "changed", LeftText(filePath, "The file has been written since, so it was left as it is.",
                                                 copyPath, journalPath));
        return Outcome::Left;
    }
    if (fit.old) {
        clear();
        return Outcome::Cleared;
    }
    if (::fcntl(out.Get(), F_SETFL, 0) != 0)
        return Outcome::Again;
    // Where every old byte is back already and only the cut failed before, nothing is written again.
    const int error = PutBack(copy.Get(), out.Get(), journal.oldSize, journal.copyHash, !fit.oldBelow, filePath, progress);
    if (error == ECANCELED)
        return Outcome::Again;
    if (error != 0) {
        const std::string why = error == kReadBackDiffers ? "the file read back did not hold it" : std::strerror(error);
        Tell(key + "failed",
             filePath + "\n\n" + kCutShortText + " Its content from before that write could not be put back from the "
             "copy kept beside it (" + why + "); the file may hold part of each. The copy stays in\n" +
             copyPath + "\nand the next start of the program tries again.");
        return Outcome::Again;
    }
    clear();
    SyncFolder(dir);
    Tell(key + "put back",
         filePath + "\n\n" + kCutShortText + " Its content from before that write was put back from the copy kept "
         "beside it,\n" + copyPath + "\nwhich is now removed.");
    return Outcome::PutBack;
}

// Folders where a write found writes cut short that were not its own file's, for a recovery off the writing
// thread with its progress (RecoverQueuedInPlaceWrites).
std::mutex queueMutex;
std::vector<std::string> queuedFolders;

void QueueFolder(const std::string& folder)
{
    const std::lock_guard lock(queueMutex);
    if (std::find(queuedFolders.begin(), queuedFolders.end(), folder) == queuedFolders.end())
        queuedFolders.push_back(folder);
}

// Whether the journal `journalName` may be of the file `name`: by its own name, or by a long name's start
// where the name was cut to fit the folder.
bool JournalOfFile(const std::string& journalName, const std::string& name)
{
    const std::string stem = FileNameOfJournal(journalName);
    constexpr std::size_t kShortestCut = 64;
    return stem == name || (stem.size() >= kShortestCut && name.compare(0, stem.size(), stem) == 0);
}

// Each journal in the folder open as `dir`, with what became of it. With `only`, only the journals of the
// file of that name: the folder is queued for the others, whose put-back may be as long as their copies.
std::vector<std::pair<std::string, Outcome>> RecoverIn(int dir, const std::string& folderPath, IProgressSink* progress,
                                                      const std::string* only = nullptr)
{
    std::vector<std::pair<std::string, Outcome>> done;
    const int listed = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* list = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!list) {
        if (listed >= 0)
            ::close(listed);
        return done;
    }
    std::vector<std::string> journals;
    while (const dirent* e = ::readdir(list))
        if (IsNameBesideEndingIn(e->d_name, kJournalEnding))
            journals.emplace_back(e->d_name);
    ::closedir(list);
    bool others = false;
    for (const std::string& journal : journals) {
        if (only && !JournalOfFile(journal, *only)) {
            others = true;
            continue;
        }
        // Each write from the bar's start: a check of the copy and the file goes before any put-back.
        if (progress) {
            progress->SetStatusText("Looking at a write into a file that was cut short:");
            progress->SetDetailText(Joined(folderPath, journal));
            progress->SetRange(0, 1000);
            progress->SetPos(0);
        }
        done.emplace_back(Joined(folderPath, journal), Recover(dir, folderPath, journal, progress));
    }
    if (others)
        QueueFolder(folderPath);
    return done;
}

// The permissions of the copy of a file of `old`: its writer's, and read for the file's group (where the copy
// has that group) and for others where they may read the file.
mode_t CopyMode(const struct stat& old, gid_t copyGroup)
{
    return 0600 | (copyGroup == old.st_gid ? old.st_mode & S_IRGRP : 0) | (old.st_mode & S_IROTH);
}

// Lets the owner of another user's file read the copy of its old content, which its mode alone would keep
// from them (an owner outside the file's group, a file others may not read): an access control list that
// adds the owner's read. Nothing on a file system without such lists.
void LetOwnerRead(int copy, const struct stat& old, mode_t mode)
{
    if (old.st_uid == ::geteuid() || (mode & S_IROTH) != 0)
        return;
    struct Entry {
        std::uint16_t tag;
        std::uint16_t perm;
        std::uint32_t id;
    };
    const std::uint16_t group = static_cast<std::uint16_t>((mode >> 3) & 7);
    const Entry entries[] = {{0x01, 6, 0xffffffffu},
                             {0x02, 4, static_cast<std::uint32_t>(old.st_uid)},
                             {0x04, group, 0xffffffffu},
                             {0x10, static_cast<std::uint16_t>(group | 4), 0xffffffffu},
                             {0x20, 0, 0xffffffffu}};
    std::uint8_t bytes[4 + sizeof entries];
    StoreLittleEndian(bytes, std::uint32_t{2});
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        StoreLittleEndian(bytes + 4 + 8 * i, entries[i].tag);
        StoreLittleEndian(bytes + 6 + 8 * i, entries[i].perm);
        StoreLittleEndian(bytes + 8 + 8 * i, entries[i].id);
    }
    ::fsetxattr(copy, "system.posix_acl_access", bytes, sizeof bytes, 0);
}

// Lists `journalPath` in the user's record of writes under way, or takes it out; where the record's folder
// is refused, the user is told once. Whether the record says so now.
bool RecordWrite(const std::string& journalPath, bool pending)
{
    const RecordChange change = ChangeInPlaceWriteRecord([&](std::vector<std::string>& journals) {
        std::erase(journals, journalPath);
        if (pending)
            journals.push_back(journalPath);
    });
    if (change == RecordChange::Refused)
        Tell("\nrecord refused", "Writes into files in place (another user's file, a file with more than one name) "
                                 "are refused, because the folder for their record is not a folder of yours that "
                                 "only you may write:\n\n" + FolderHolding(UserInPlaceWriteRecordPath()) +
                                     "\n\nMake the folder yours and closed to others (chmod 700), or remove it and "
                                     "the program makes it anew.");
    return change == RecordChange::Done;
}

// The write in place itself, with the file open as `out` (checked to be the one resolved) and its status
// `st`, the new content open as `from` with its status `made`.
int WriteChecked(int from, const struct stat& made, int out, const struct stat& st, int folder, const std::string& target)
{
    const std::string name = NameInFolder(target);
    const std::uint64_t oldSize = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t newSize = static_cast<std::uint64_t>(made.st_size);

    // The hashes of the new content's pieces, for the journal.
    InPlaceNewHashes fresh(oldSize);
    if (const int error = CopyRange(from, -1, 0, newSize, [&fresh](const std::uint8_t* b, std::size_t n) { fresh.Add({b, n}); },
                                    [](std::uint64_t) { return true; }))
        return error;

    // The copy is filled as a file of this program's own (without a name, or under a temporary name, which
    // a sweep may take while the file is untouched) and named only once it is whole.
    std::string copyTemp;
    int copy = OpenUnnamedBeside(OpenFileName(folder) + "/" + name);
    if (copy < 0) {
        const int error = MakeNameBeside(target, copyTemp, [&copy, folder](const std::string& candidate) {
            return CreateLockedTempIn(folder, NameInFolder(candidate), O_RDWR, 0600, copy);
        });
        if (error != 0)
            return error;
        copyTemp = NameInFolder(copyTemp);
    }
    const auto dropCopyTemp = [&] {
        ::close(copy);
        if (!copyTemp.empty())
            ::unlinkat(folder, copyTemp.c_str(), 0);
    };
    gid_t copyGroup = ::getegid();
    if (::fchown(copy, static_cast<uid_t>(-1), st.st_gid) == 0)
        copyGroup = st.st_gid;
    const mode_t mode = CopyMode(st, copyGroup);
    InPlaceContentHash old;
    int error = CopyRange(out, copy, 0, oldSize, [&old](const std::uint8_t* b, std::size_t n) { old.Add({b, n}); },
                          [](std::uint64_t) { return true; });
    // A file system that cannot change a file's size could not put a longer file back as it was: asked of
    // the copy, on the same file system, before the file is touched.
    if (error == 0 && newSize != oldSize && (::ftruncate(copy, static_cast<off_t>(oldSize + 1)) != 0 || !CutTo(copy, oldSize)))
        error = errno;
    if (error == 0 && (!CutTo(copy, oldSize) || !Sync(copy, false)))
        error = errno;
    if (error == 0 && ::fchmod(copy, mode) != 0)
        error = errno;
    struct stat copied {};
    if (error == 0 && ::fstat(copy, &copied) != 0)
        error = errno;
    if (error != 0) {
        dropCopyTemp();
        return error;
    }
    LetOwnerRead(copy, st, mode);

    // The journal is listed for the next start before it is made: a power cut forgets the run's own folders,
    // and a journal that no start looks for would stay beside the file, as would a write the start could not
    // find part old, part new. A listed journal that was never made is let go of by the start.
    std::string journalName;
    int journal = -1;
    bool recorded = false;
    error = MakeNameBeside(target, journalName, [&](const std::string& candidate) {
        const std::string name = WithEnding(NameInFolder(candidate), kTempNameEnding, kJournalEnding);
        struct stat taken {};
        if (::fstatat(folder, name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
            return EEXIST;
        const std::string path = Joined(FolderHolding(target), name);
        if (!RecordWrite(path, true))
            return kWriteUnrecordedError;
        const int made = CreateLockedTempIn(folder, name, O_RDWR, mode, journal);
        if (made != 0)
            RecordWrite(path, false);
        recorded = made == 0;
        return made;
    });
    if (error != 0) {
        dropCopyTemp();
        return error;
    }
    journalName = WithEnding(NameInFolder(journalName), kTempNameEnding, kJournalEnding);
    // The file's owner reads the journal too, so that their program can tell them whose write it was.
    LetOwnerRead(journal, st, mode);
    const std::string copyName = WithEnding(journalName, kJournalEnding, kCopyEnding);
    const std::string journalPath = Joined(FolderHolding(target), journalName);
    const Journal record{false,
                         static_cast<std::uint64_t>(st.st_dev),
                         static_cast<std::uint64_t>(st.st_ino),
                         static_cast<std::uint64_t>(copied.st_dev),
                         static_cast<std::uint64_t>(copied.st_ino),
                         oldSize,
                         newSize,
                         old.Value(),
                         fresh.headHash,
                         fresh.tailHash,
                         name,
                         0};
    const std::vector<std::uint8_t> bytes = SerializeInPlaceJournal(record, fresh.pieces);
    if (!WriteFileAt(journal, 0, {bytes.data(), bytes.size()}) || !Sync(journal, true))
        error = errno;
    // Listed again now that the journal is whole, before the file is touched: a start that ran while the
    // journal was not yet there let go of it.
    if (error == 0 && !RecordWrite(journalPath, true))
        error = kWriteUnrecordedError;
    // The journal's random part is this write's alone, so the copy's name is free for it.
    if (error == 0) {
        const bool named = copyTemp.empty()
                               ? ::linkat(AT_FDCWD, OpenFileName(copy).c_str(), folder, copyName.c_str(), AT_SYMLINK_FOLLOW) == 0
                               : ::renameat(folder, copyTemp.c_str(), folder, copyName.c_str()) == 0;
        error = named ? 0 : errno;
    }
    if (error == 0) {
        copyTemp.clear();
        error = SyncFolder(folder);
    }
    if (error != 0) {
        RemoveIfStill(folder, copyName, copy);
        dropCopyTemp();
        RemoveIfStill(folder, journalName, journal);
        ::close(journal);
        if (recorded)
            RecordWrite(journalPath, false);
        return error;
    }
    RunProbe(CInPlaceWrite::Step::CopyMade);

    // In whole blocks from a block's start, so that a kill leaves each block old or new.
    const std::uint64_t half = newSize / 2 / kBlock * kBlock;
    error = CopyRange(from, out, 0, half);
    if (error == 0) {
        RunProbe(CInPlaceWrite::Step::PartWritten);
        error = CopyRange(from, out, half, newSize);
    }
    if (error == 0 && (!CutTo(out, newSize) || !Sync(out, false)))
        error = errno;
    bool clear = true;
    if (error == 0) {
        RunProbe(CInPlaceWrite::Step::NewWritten);
        if (!WriteFileAt(journal, 0, InPlaceDoneMark()) || !Sync(journal, true))
            error = errno != 0 ? errno : EIO;
        else
            RunProbe(CInPlaceWrite::Step::Completed);
    }
    if (error != 0) {
        // The old content back, in the blocks it had; where even that fails, the copy and the journal stay
        // for the next start to try again.
        clear = PutBack(copy, out, oldSize, old.Value(), true, target, nullptr) == 0;
    }
    if (clear) {
        RemoveIfStill(folder, copyName, copy);
        RemoveIfStill(folder, journalName, journal);
    }
    ::close(copy);
    ::close(journal);
    if (clear)
        RecordWrite(journalPath, false);
    return error;
}

// The record's entries in the folders that answered (`answered`) that a recovery is done with: put back,
// cleared, or gone. Those elsewhere are not asked after: their folder may hang.
void Forget(const std::vector<std::pair<std::string, Outcome>>& done, const std::set<std::string>& answered)
{
    ChangeInPlaceWriteRecord([&done, &answered](std::vector<std::string>& journals) {
        std::erase_if(journals, [&done, &answered](const std::string& path) {
            if (answered.count(FolderHolding(path)) == 0)
                return false;
            const auto found = std::find_if(done.begin(), done.end(), [&path](const auto& d) { return d.first == path; });
            // A write left as it is stays listed, so that every start says so again until the user has dealt
            // with its copy and journal.
            if (found != done.end())
                return found->second == Outcome::Cleared || found->second == Outcome::PutBack;
            struct stat st {};
            // A journal whose folder cannot be reached (a card taken out) waits for it.
            if (::lstat(path.c_str(), &st) == 0)
                return false;
            return errno == ENOENT && ::lstat(FolderHolding(path).c_str(), &st) == 0;
        });
    });
}

}  // namespace

int CInPlaceWrite::Write(int from, int folder, const std::string& target, const struct stat& old)
{
    struct stat made {};
    if (::fstat(from, &made) != 0)
        return errno;
    // A killed write into this very file is put back before the file is copied (no longer than this write's
    // own copy); those of other files in the folder are left to a recovery off this thread with its progress.
    const std::string name = NameInFolder(target);
    RecoverIn(folder, FolderHolding(target), nullptr, &name);
    RunProbe(Step::Opening);
    // Not blocking on what took the name meanwhile, never through a link; read too, for the copy.
    const int out = ::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (out < 0) {
        const int error = errno;
        if (error == ELOOP)
            return kTargetSwappedError;  // a link took the name
        if (error == EACCES && ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) == 0)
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
        error = WriteChecked(from, made, out, st, folder, target);
    if (::close(out) != 0 && error == 0)
        error = errno;
    return error;
}

void CInPlaceWrite::SetProbe(void (*run)(Step step))
{
    probe.store(run);
}

void CInPlaceWrite::SetSyncProbe(void (*run)(int fd))
{
    syncProbe.store(run);
}

void CInPlaceWrite::SetFolderProbe(void (*run)(const std::string& folder))
{
    folderProbe.store(run);
}

bool CInPlaceWrite::SetTestTruncateFails(bool fails)
{
    return truncateFails.exchange(fails);
}

void SealInPlaceWriteJournal(std::vector<std::uint8_t>& journal)
{
    SealInPlaceJournal(journal);
}

bool IsInPlaceWriteName(std::string_view name)
{
    return IsNameBesideEndingIn(name, kJournalEnding) || IsNameBesideEndingIn(name, kCopyEnding);
}

void RecoverInPlaceWrites(const std::string& folder)
{
    const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        RecoverIn(dir.Get(), folder, nullptr);
}

namespace {

// A folder that does not answer within this (a share that hangs) is left for a later recovery.
constexpr auto kFolderAnswerWait = std::chrono::milliseconds(1000);
// The record's change, whose lock another program may hold for about two seconds.
constexpr auto kRecordAnswerWait = std::chrono::milliseconds(5000);

// Puts back the writes cut short in `folders`, each opened off this thread and waited for at most
// kFolderAnswerWait; the record keeps what is still to do, and every write of a folder that did not answer.
void RecoverFolders(const std::vector<std::string>& folders, IProgressSink& progress)
{
    std::vector<std::pair<std::string, Outcome>> done;
    std::set<std::string> answered;
    for (const std::string& folder : folders) {
        if (answered.count(folder) != 0)
            continue;
        const std::optional<int> opened = AnswerWithin<int>(
            [folder] {
                if (const auto run = folderProbe.load())
                    run(folder);
                return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
            },
            kFolderAnswerWait, [](int fd) {
                if (fd >= 0)
                    ::close(fd);
            });
        if (!opened) {
            Tell("\nunanswered\n" + folder,
                 folder + "\n\nThis folder did not answer within a second, so the writes into files in place there "
                          "that were cut short were not looked at. They stay listed, and the next start of the "
                          "program looks at them again.");
            continue;
        }
        answered.insert(folder);
        const UniqueFd dir(*opened);
        if (dir.Get() < 0)
            continue;
        for (auto& d : RecoverIn(dir.Get(), folder, &progress))
            done.push_back(std::move(d));
    }
    // The record lies in the state folder, which may be on a share too: its change goes on alone there.
    AnswerWithin<bool>(
        [done, answered] {
            Forget(done, answered);
            return true;
        },
        kRecordAnswerWait);
}

}  // namespace

void RecoverRecordedInPlaceWrites(const std::vector<std::string>& folders, IProgressSink& progress)
{
    std::vector<std::string> all;
    const auto listed = AnswerWithin<std::vector<std::string>>([] { return ReadInPlaceWriteRecord(); }, kFolderAnswerWait);
    if (!listed)
        Tell("\nrecord unanswered", FolderHolding(UserInPlaceWriteRecordPath()) +
                                        "\n\nThe folder of the record of writes into files in place did not answer "
                                        "within a second, so the writes it lists were not looked at; the next start "
                                        "of the program looks at them again.");
    for (const std::string& journal : listed.value_or(std::vector<std::string>{}))
        all.push_back(FolderHolding(journal));
    all.insert(all.end(), folders.begin(), folders.end());
    RecoverFolders(all, progress);
}

bool InPlaceWritesPending(const std::vector<std::string>& folders)
{
    // Asked off the calling thread: the record's folder or a run's folder may be on a share that hangs, and
    // then the recovery, with its progress and its own bounds, looks.
    return AnswerWithin<bool>(
               [folders] {
                   if (!ReadInPlaceWriteRecord().empty())
                       return true;
                   for (const std::string& folder : folders) {
                       std::vector<std::string> journals;
                       const int dir = ListFolder(
                           folder, [](std::string_view name) { return IsNameBesideEndingIn(name, kJournalEnding); }, journals);
                       if (dir >= 0)
                           ::close(dir);
                       if (!journals.empty())
                           return true;
                   }
                   return false;
               },
               kFolderAnswerWait)
        .value_or(true);
}

void NoteInPlaceWritesIn(const std::string& folder)
{
    std::vector<std::string> journals;
    const int dir = ListFolder(folder, [](std::string_view name) { return IsNameBesideEndingIn(name, kJournalEnding); }, journals);
    if (dir >= 0)
        ::close(dir);
    if (!journals.empty())
        QueueFolder(folder);
}

bool InPlaceWritesQueued()
{
    const std::lock_guard lock(queueMutex);
    return !queuedFolders.empty();
}

void RecoverQueuedInPlaceWrites(IProgressSink& progress)
{
    std::vector<std::string> folders;
    {
        const std::lock_guard lock(queueMutex);
        folders.swap(queuedFolders);
    }
    RecoverFolders(folders, progress);
}

std::vector<std::string> TakeInPlaceWriteNotices()
{
    const std::lock_guard lock(noticesMutex);
    std::vector<std::string> taken(notices.begin(), notices.end());
    notices.clear();
    return taken;
}

}  // namespace quon
