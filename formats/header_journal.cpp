#include "formats/header_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

#include "common/byte_order.h"
#include "common/file_path.h"
#include "common/file_system_kind.h"
#include "common/fnv_hash.h"
#include "common/trusted_beside.h"

namespace quon {

namespace {

// The earliest layout, which does not name its recording; the next, which does; and the present one, which
// also records the file's identity.
constexpr char kMagic[8] = {'Q', 'V', 'H', 'J', 'R', 'N', 'L', '1'};
constexpr char kMagic2[8] = {'Q', 'V', 'H', 'J', 'R', 'N', 'L', '2'};
constexpr char kMagic3[8] = {'Q', 'V', 'H', 'J', 'R', 'N', 'L', '3'};
// Written over the magic once the patched blocks are on disk: the rewrite is complete and must never be undone.
constexpr char kDoneMagic[8] = {'Q', 'V', 'H', 'J', 'D', 'O', 'N', 'E'};
constexpr char kDoneMagic2[8] = {'Q', 'V', 'H', 'J', 'D', 'O', 'N', '2'};
constexpr char kDoneMagic3[8] = {'Q', 'V', 'H', 'J', 'D', 'O', 'N', '3'};
constexpr std::size_t kFixedSize = 8 + 8 + 4 + 8 + 4;
// The later layouts add the owner's length and name after the fixed part, the present one then the
// file's device and inode numbers.
constexpr std::size_t kOwnerLengthSize = 4;
constexpr std::size_t kIdentitySize = 8 + 8;
constexpr std::size_t kLongestOwner = 4096;
constexpr std::size_t kEntrySize = 4 + 2 * kHeaderBlockSize;
constexpr std::size_t kTrailerSize = 8;
constexpr std::string_view kJournalSuffix = ".hdrjournal";

bool StartsWith(std::span<const std::uint8_t> bytes, const char (&magic)[8])
{
    return bytes.size() >= sizeof magic && std::memcmp(bytes.data(), magic, sizeof magic) == 0;
}

// The path with every link resolved (the path itself when that fails), and its name.
std::string RealPath(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::uint8_t> Serialize(const HeaderJournal& journal, const std::string& owner, const FileIdentity& identity)
{
    const std::size_t fixed = kFixedSize + kOwnerLengthSize + owner.size() + kIdentitySize;
    std::vector<std::uint8_t> out(fixed + journal.Blocks.size() * kEntrySize + kTrailerSize);
    std::uint8_t* p = out.data();
    std::memcpy(p, kMagic3, sizeof kMagic3);
    p += 8;
    StoreLittleEndian(p, journal.FileSize);
    p += 8;
    StoreLittleEndian(p, journal.BlockCount);
    p += 4;
    StoreLittleEndian(p, journal.OldHash);
    p += 8;
    StoreLittleEndian(p, static_cast<std::uint32_t>(journal.Blocks.size()));
    p += 4;
    StoreLittleEndian(p, static_cast<std::uint32_t>(owner.size()));
    p += 4;
    std::memcpy(p, owner.data(), owner.size());
    p += owner.size();
    StoreLittleEndian(p, identity.Device);
    p += 8;
    StoreLittleEndian(p, identity.Inode);
    p += 8;
    for (const JournalBlock& block : journal.Blocks) {
        StoreLittleEndian(p, block.Index);
        p += 4;
        std::memcpy(p, block.Old.data(), kHeaderBlockSize);
        p += kHeaderBlockSize;
        std::memcpy(p, block.New.data(), kHeaderBlockSize);
        p += kHeaderBlockSize;
    }
    StoreLittleEndian(p, HashHeaderBytes(std::span(out.data(), out.size() - kTrailerSize)));
    return out;
}

// Whether the body's checksum holds; for a journal marked done (`unmarked` its magic before the mark), as
// it was before the mark.
bool ChecksumHolds(std::span<const std::uint8_t> bytes, const char* unmarkedMagic)
{
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - kTrailerSize);
    const auto stored = LoadLittleEndian<std::uint64_t>(bytes.data() + body.size());
    if (stored == HashHeaderBytes(body))
        return true;
    if (!unmarkedMagic)
        return false;
    std::vector<std::uint8_t> unmarked(body.begin(), body.end());
    std::memcpy(unmarked.data(), unmarkedMagic, 8);
    return stored == HashHeaderBytes(unmarked);
}

std::optional<HeaderJournal> Parse(std::span<const std::uint8_t> bytes)
{
    // A journal of the earlier layout marked done kept nothing it could be checked by.
    if (StartsWith(bytes, kDoneMagic)) {
        HeaderJournal done;
        done.Completed = true;
        return done;
    }
    const bool identified = StartsWith(bytes, kMagic3) || StartsWith(bytes, kDoneMagic3);
    const bool owned = identified || StartsWith(bytes, kMagic2) || StartsWith(bytes, kDoneMagic2);
    if (!owned && !StartsWith(bytes, kMagic))
        return std::nullopt;
    const bool done = StartsWith(bytes, kDoneMagic2) || StartsWith(bytes, kDoneMagic3);
    const std::size_t fixed = kFixedSize + (owned ? kOwnerLengthSize : 0);
    if (bytes.size() < fixed + kTrailerSize ||
        !ChecksumHolds(bytes, !done ? nullptr : identified ? kMagic3 : kMagic2))
        return std::nullopt;
    const std::size_t bodySize = bytes.size() - kTrailerSize;
    const std::uint8_t* p = bytes.data() + 8;
    HeaderJournal journal;
    journal.Completed = done;
    journal.FileSize = LoadLittleEndian<std::uint64_t>(p);
    journal.BlockCount = LoadLittleEndian<std::uint32_t>(p + 8);
    journal.OldHash = LoadLittleEndian<std::uint64_t>(p + 12);
    const std::uint32_t count = LoadLittleEndian<std::uint32_t>(p + 20);
    std::size_t blocksAt = kFixedSize;
    if (owned) {
        const std::uint32_t length = LoadLittleEndian<std::uint32_t>(p + 24);
        if (length > kLongestOwner || length > bodySize - fixed)
            return std::nullopt;
        journal.Owner = std::string(reinterpret_cast<const char*>(bytes.data() + fixed), length);
        blocksAt = fixed + length;
    }
    if (identified) {
        if (bodySize - blocksAt < kIdentitySize)
            return std::nullopt;
        journal.Identity = FileIdentity{LoadLittleEndian<std::uint64_t>(bytes.data() + blocksAt),
                                        LoadLittleEndian<std::uint64_t>(bytes.data() + blocksAt + 8)};
        blocksAt += kIdentitySize;
    }
    if (count > journal.BlockCount || bodySize != blocksAt + std::size_t{count} * kEntrySize)
        return std::nullopt;
    p = bytes.data() + blocksAt;
    journal.Blocks.resize(count);
    for (JournalBlock& block : journal.Blocks) {
        block.Index = LoadLittleEndian<std::uint32_t>(p);
        if (block.Index >= journal.BlockCount)
            return std::nullopt;
        std::memcpy(block.Old.data(), p + 4, kHeaderBlockSize);
        std::memcpy(block.New.data(), p + 4 + kHeaderBlockSize, kHeaderBlockSize);
        p += kEntrySize;
    }
    return journal;
}

FileIdentity IdentityOf(const struct stat& st)
{
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> JournalNames(const std::string& realPath)
{
    return NamesThatFit(realPath + std::string(kJournalSuffix), kJournalSuffix.size());
}

// Where a journal's own name is taken by a file that is not the user's journal (in a folder others may
// create files in, where the user cannot remove theirs), a save journals under the first of these free:
// "<file>.<n>.hdrjournal".
constexpr int kAlternateNames = 4;

std::vector<std::string> AlternateJournalNames(const std::string& realPath, int n)
{
    const std::string tail = "." + std::to_string(n) + std::string(kJournalSuffix);
    return NamesThatFit(realPath + tail, tail.size());
}

// Every name a journal of the recording at `realPath` may take, in the order a save tries them.
std::vector<std::string> EveryJournalName(const std::string& realPath)
{
    std::vector<std::string> names = JournalNames(realPath);
    for (int n = 1; n <= kAlternateNames; ++n)
        for (std::string& name : AlternateJournalNames(realPath, n))
            names.push_back(std::move(name));
    return names;
}

// A test's mount, which judgements on any thread read: the flag spares every judgement the lock while no
// test has set one.
std::atomic<bool> testMountSet{false};
std::mutex testMountMutex;
std::optional<MountWithoutPermissions> testMount;

// The file's status as the journals' code judges it: on a test's file system without permissions, with
// that mount's owner and mode.
struct stat AsSeen(struct stat st)
{
    if (!testMountSet.load(std::memory_order_acquire))
        return st;
    const std::lock_guard lock(testMountMutex);
    if (testMount) {
        st.st_uid = testMount->Owner;
        st.st_gid = testMount->Group;
        st.st_mode = (st.st_mode & S_IFMT) | (testMount->Mode & 07777);
    }
    return st;
}

// Whether the file system that holds the journal at `journalPath` keeps owners (a test's mount without
// permissions keeps none): only where it keeps none does the recording's owner stand for the user.
bool OwnersKeptAt(const std::string& journalPath)
{
    if (testMountSet.load(std::memory_order_acquire)) {
        const std::lock_guard lock(testMountMutex);
        if (testMount)
            return false;
    }
    return KeepsOwnersAt(FolderHolding(journalPath));
}

// Whether the file is the user's own or, on a file system without owners and judged for the recording
// whose status is `recording`, its owner's.
bool OwnersOf(const struct stat& seen, const struct stat* recording, bool ownersKept)
{
    return seen.st_uid == ::geteuid() || (!ownersKept && recording && seen.st_uid == recording->st_uid);
}

// Whether the file under a journal's name may be taken as a journal of the recording whose status is
// `recording` (none where it is not known): nobody could have written it who could not write the recording
// itself (MayTrustBeside). The program makes every journal 0600; a card shows it with the card's mask.
// Anything else (another user's file in a shared folder, also the recording owner's where the file system
// keeps owners, or one of the user's own that others may write) is neither read nor applied nor removed.
bool MayTrust(const struct stat& seen, const struct stat* recording, bool ownersKept)
{
    return MayTrustBeside(seen, recording, ownersKept);
}

// The recording's status as judged, from the file open as `fd`; nothing when it cannot be had.
std::optional<struct stat> RecordingSeen(int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return std::nullopt;
    return AsSeen(st);
}

enum class JournalFile { Missing, NotOurs, Damaged, Whole };

// Reads the journal of that name into `journal` when it is one the program may take for the recording
// (MayTrust) and whole.
JournalFile LoadJournal(const std::string& journalPath, HeaderJournal& journal, const struct stat* recording)
{
    // Looked at before it is opened (a device's open may act on it), then opened without following a link
    // or waiting on a FIFO, and looked at again as opened.
    struct stat st {};
    if (::lstat(journalPath.c_str(), &st) != 0)
        return errno == ENOENT ? JournalFile::Missing : JournalFile::NotOurs;
    const bool ownersKept = OwnersKeptAt(journalPath);
    if (!MayTrust(AsSeen(st), recording, ownersKept))
        return JournalFile::NotOurs;
    ScopedFd fd(::open(journalPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0)
        return errno == ENOENT ? JournalFile::Missing : JournalFile::NotOurs;
    if (::fstat(fd.get(), &st) != 0 || !MayTrust(AsSeen(st), recording, ownersKept))
        return JournalFile::NotOurs;
    // A journal holds at most every block of a header whose count is a decimal cell, and its owner's name.
    constexpr std::uint64_t kLargest = kFixedSize + kOwnerLengthSize + kLongestOwner + kIdentitySize +
                                       100000ull * kEntrySize + kTrailerSize;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > kLargest)
        return JournalFile::Damaged;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!ReadFileAt(fd.get(), 0, bytes))
        return JournalFile::Damaged;
    std::optional<HeaderJournal> parsed = Parse(bytes);
    if (!parsed)
        return JournalFile::Damaged;
    journal = std::move(*parsed);
    return JournalFile::Whole;
}

// Whether the journal at `journalPath` (nothing: unreadable or damaged) belongs to the recording whose real
// path is `realPath`. A journal that names its recording says so itself. One of the earlier layout (or one
// that cannot be read) is taken as the recording's whose whole name it bears: under a recording's own
// uncut name it is that recording's; under a shortened one, it is the long-named recording's only while no
// recording has that name uncut.
bool BelongsTo(const std::string& realPath, const std::string& journalPath, const std::optional<HeaderJournal>& journal)
{
    if (journal && journal->Owner)
        return *journal->Owner == NameOf(realPath);
    if (journalPath == realPath + std::string(kJournalSuffix))
        return true;
    if (!journalPath.ends_with(kJournalSuffix))
        return false;
    struct stat st {};
    return ::lstat(journalPath.substr(0, journalPath.size() - kJournalSuffix.size()).c_str(), &st) != 0 && errno == ENOENT;
}

// How the file as it now is stands to a journal of its own: unreadable; not the file the journal was
// written for (another size, a block outside the journal changed, a journaled block neither old nor new);
// its journaled blocks part old and part new; or all new, the save's header whole.
enum class HeaderState { Unreadable, Foreign, Torn, New };

struct HeaderLook {
    HeaderState State = HeaderState::Unreadable;
    bool AllOld = false;    // Torn without one block patched
    std::uint64_t Hash = 0; // of the header as it is
};

HeaderLook LookAtHeader(int fd, const HeaderJournal& journal)
{
    HeaderLook look;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return look;
    look.State = HeaderState::Foreign;
    const std::uint64_t headerSize = std::uint64_t{journal.BlockCount} * kHeaderBlockSize;
    if (static_cast<std::uint64_t>(st.st_size) != journal.FileSize || headerSize > journal.FileSize)
        return look;
    std::vector<std::uint8_t> header(static_cast<std::size_t>(headerSize));
    if (!ReadFileAt(fd, 0, header)) {
        look.State = HeaderState::Unreadable;
        return look;
    }
    look.Hash = HashHeaderBytes(header);
    bool allNew = true;
    bool allOld = true;
    for (const JournalBlock& block : journal.Blocks) {
        std::uint8_t* current = header.data() + std::size_t{block.Index} * kHeaderBlockSize;
        for (std::size_t i = 0; i < kHeaderBlockSize; ++i)
            if (current[i] != block.Old[i] && current[i] != block.New[i])
                return look;
        allNew = allNew && std::memcmp(current, block.New.data(), kHeaderBlockSize) == 0;
        allOld = allOld && std::memcmp(current, block.Old.data(), kHeaderBlockSize) == 0;
        std::memcpy(current, block.Old.data(), kHeaderBlockSize);
    }
    if (HashHeaderBytes(header) != journal.OldHash)
        return look;
    look.State = allNew && !journal.Blocks.empty() ? HeaderState::New : HeaderState::Torn;
    look.AllOld = allOld;
    return look;
}

}  // namespace

std::optional<MountWithoutPermissions> SetTestMountWithoutPermissions(std::optional<MountWithoutPermissions> mount)
{
    const std::lock_guard lock(testMountMutex);
    testMountSet.store(mount.has_value(), std::memory_order_release);
    return std::exchange(testMount, mount);
}

bool ScopedFd::Close()
{
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
}

std::uint64_t HashHeaderBytes(std::span<const std::uint8_t> bytes)
{
    return Fnv1a64(bytes);
}

std::string HeaderJournalPath(const std::string& recordingPath)
{
    // Where a folder takes shorter names than it states, a second, shorter name follows (JournalNames).
    return JournalNames(RealPath(recordingPath)).front();
}

bool SyncFolderOf(const std::string& path)
{
    ScopedFd fd(::open(FolderHolding(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

bool WriteHeaderJournal(const std::string& recordingPath, const HeaderJournal& journal, std::string* journalPath,
                        bool* recorded)
{
    const std::string real = RealPath(recordingPath);
    struct stat st {};
    if (::stat(real.c_str(), &st) != 0)
        return false;
    const std::vector<std::uint8_t> bytes = Serialize(journal, NameOf(real), IdentityOf(st));
    int error = ENAMETOOLONG;
    // A folder that takes shorter names than it states refuses the first name as too long. The journal
    // holds the header's titles and comments: for the user's eyes only, whatever the recording's mode.
    // The open that comes before a save has dealt with a journal of the user's own under its name, so a
    // name still taken holds something else, which stays: the next free name of the file's is taken.
    for (int n = 0; n <= kAlternateNames; ++n) {
        for (const std::string& path : n == 0 ? JournalNames(real) : AlternateJournalNames(real, n)) {
            ScopedFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (fd.get() < 0) {
                error = errno;
                if (error == ENAMETOOLONG)
                    continue;
                break;
            }
            if (WriteFileAt(fd.get(), 0, bytes) && ::fsync(fd.get()) == 0 && fd.Close() && SyncFolderOf(path)) {
                if (journalPath)
                    *journalPath = path;
                // Before any block is patched. Without the record only the file's names in this folder find
                // the journal, as they always did.
                const bool listed = ChangeJournalRecord([&](JournalRecord& record) {
                    record.Pending.push_back({IdentityOf(st), path});
                });
                if (recorded)
                    *recorded = listed;
                return true;
            }
            error = errno;
            ::unlink(path.c_str());
            errno = error;
            return false;
        }
        if (error != EEXIST)
            break;
    }
    errno = error;
    return false;
}

std::optional<HeaderJournal> ReadHeaderJournal(const std::string& journalPath)
{
    HeaderJournal journal;
    if (LoadJournal(journalPath, journal, nullptr) != JournalFile::Whole)
        return std::nullopt;
    return journal;
}

bool RemoveHeaderJournal(const std::string& journalPath, const SettledHeader* settled, int recordingFd)
{
    // What someone else put under the name since is not the program's to remove (root could).
    struct stat st {};
    const bool there = ::lstat(journalPath.c_str(), &st) == 0;
    const std::optional<struct stat> recording = RecordingSeen(recordingFd);
    // A link is removed as its owner's (a link's own mode is no one's to judge), never followed.
    const struct stat seen = AsSeen(st);
    const struct stat* judged = recording ? &*recording : nullptr;
    const bool ownersKept = OwnersKeptAt(journalPath);
    const bool removable = S_ISLNK(st.st_mode) ? OwnersOf(seen, judged, ownersKept) : MayTrust(seen, judged, ownersKept);
    if (there && removable && ::unlink(journalPath.c_str()) != 0 && errno != ENOENT)
        return false;
    SyncFolderOf(journalPath);
    const JournalRecord record = ReadJournalRecord();
    const auto listed = [&journalPath](const PendingJournal& entry) { return entry.JournalPath == journalPath; };
    if (settled || std::any_of(record.Pending.begin(), record.Pending.end(), listed)) {
        ChangeJournalRecord([&](JournalRecord& changed) {
            std::erase_if(changed.Pending, listed);
            if (settled) {
                std::erase_if(changed.Settled,
                              [settled](const SettledHeader& entry) { return entry.Identity == settled->Identity; });
                changed.Settled.push_back(*settled);
            }
        });
    }
    return true;
}

bool MarkHeaderJournalDone(const std::string& journalPath, int recordingFd)
{
    // Eight bytes inside the journal's first sector; a torn mark reads as damaged, which is never rolled
    // back either.
    ScopedFd fd(::open(journalPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    const std::span mark(reinterpret_cast<const std::uint8_t*>(kDoneMagic3), sizeof kDoneMagic3);
    struct stat st {};
    const std::optional<struct stat> recording = RecordingSeen(recordingFd);
    return fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && MayTrust(AsSeen(st), recording ? &*recording : nullptr, OwnersKeptAt(journalPath)) &&
           WriteFileAt(fd.get(), 0, mark) && ::fsync(fd.get()) == 0 && fd.Close();
}

namespace {

// The recovery from one journal of the recording (`journal` nothing when it is damaged); `settled` the
// header the recording's last completed save left, when the journal record knows it. One the file does not
// fit is kept with `keepForeign` (found under the recording's own names: it may be another file's repair,
// put beside this one), else removed (found by the file's identity alone: stale).
JournalRecovery Recover(const std::string& journalPath, const std::optional<HeaderJournal>& journal, int fd,
                        const std::optional<SettledHeader>& settled, bool keepForeign)
{
    const auto discard = [&journalPath, fd] {
        return RemoveHeaderJournal(journalPath, nullptr, fd) ? JournalRecovery::Discarded : JournalRecovery::Failed;
    };
    // A rewrite marked done is on disk whole; its journal only failed to go.
    if (!journal || journal->Completed)
        return discard();
    const HeaderLook look = LookAtHeader(fd, *journal);
    switch (look.State) {
    case HeaderState::Unreadable:
        return JournalRecovery::Failed;
    case HeaderState::Foreign:
        return keepForeign ? JournalRecovery::Kept : discard();
    case HeaderState::New:
        // The save wrote every block and was stopped before its journal went: its header stays, once it is
        // surely on disk, whoever saved it (a later save through another name writes the same blocks).
        return ::fdatasync(fd) == 0 ? discard() : JournalRecovery::Failed;
    case HeaderState::Torn:
        break;
    }
    // A header a later save completed with, whose blocks happen to lie between the journal's old and new.
    if (!look.AllOld && settled && settled->BlockCount == journal->BlockCount && settled->Hash == look.Hash)
        return discard();
    for (const JournalBlock& block : journal->Blocks)
        if (!WriteFileAt(fd, std::uint64_t{block.Index} * kHeaderBlockSize, block.Old))
            return JournalRecovery::Failed;
    if (::fdatasync(fd) != 0)
        return JournalRecovery::Failed;
    return RemoveHeaderJournal(journalPath, nullptr, fd) ? JournalRecovery::RolledBack : JournalRecovery::Failed;
}

// Where a journal to look at was found.
enum class Found {
    OwnName,     // under a name of the recording's real path
    Alternate,   // under one a save took where those were taken
    BesideLink,  // under the earlier naming, beside the link the recording was opened through
    InFolder,    // elsewhere in the recording's folder: another hard link's name
    Recorded,    // listed by the journal record for the file's identity
};

// The journals to look at for the recording opened as `recordingPath`: those named from the real path
// first; then, when it was opened through a link, those the earlier naming put beside the link, of which
// only the one under the link's uncut name that does not name a recording is taken; then, for a file with
// more than one hard link, every other journal in its folder.
std::vector<std::pair<std::string, Found>> JournalsToLookAt(const std::string& recordingPath, const std::string& real,
                                                            bool hardLinked)
{
    std::vector<std::pair<std::string, Found>> names;
    for (std::string& name : JournalNames(real))
        names.emplace_back(std::move(name), Found::OwnName);
    for (int n = 1; n <= kAlternateNames; ++n)
        for (std::string& name : AlternateJournalNames(real, n))
            names.emplace_back(std::move(name), Found::Alternate);
    const std::string folder = RealPath(FolderHolding(recordingPath));
    if ((folder == "/" ? folder : folder + "/") + NameOf(recordingPath) != real)
        for (std::string& name : JournalNames(recordingPath))
            names.emplace_back(std::move(name), Found::BesideLink);
    if (!hardLinked)
        return names;
    const std::string realFolder = FolderHolding(real);
    if (DIR* dir = ::opendir(realFolder.c_str())) {
        const std::size_t listed = names.size();
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view name = e->d_name;
            if (name.size() <= kJournalSuffix.size() || !name.ends_with(kJournalSuffix))
                continue;
            std::string path = (realFolder == "/" ? realFolder : realFolder + "/") + std::string(name);
            if (std::none_of(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(listed),
                             [&path](const auto& n) { return n.first == path; }))
                names.emplace_back(std::move(path), Found::InFolder);
        }
        ::closedir(dir);
    }
    return names;
}

// Where a file of that identity is still to be found: under a name in one of `folders`, or under its
// recording's name beside a journal the record lists for it; nothing where it is not.
std::optional<std::string> IdentityStillThere(const FileIdentity& wanted, const std::vector<std::string>& folders,
                                              const JournalRecord& record, const std::optional<std::string>& owner)
{
    struct stat st {};
    const auto is = [&wanted, &st] { return S_ISREG(st.st_mode) && IdentityOf(st) == wanted; };
    for (const PendingJournal& entry : record.Pending) {
        const std::string path = owner ? FolderHolding(entry.JournalPath) + "/" + *owner : std::string();
        if (entry.Identity == wanted && owner && ::lstat(path.c_str(), &st) == 0 && is())
            return path;
    }
    for (const std::string& folder : folders) {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            continue;
        std::optional<std::string> found;
        while (const dirent* e = ::readdir(dir)) {
            if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && is()) {
                found = (folder == "/" ? folder : folder + "/") + e->d_name;
                break;
            }
        }
        ::closedir(dir);
        if (found)
            return found;
    }
    return std::nullopt;
}

// Where the journal found as `found` is one of the recording's own names (not another hard link's journal
// in its folder, which may be any recording's), puts it into `unused` as it stands now.
void NoteUnused(const std::string& journalPath, Found found, const std::string& recordingPath,
                std::vector<UnusedJournal>* unused, UnusedJournal::Why why = UnusedJournal::Why::NotTrusted,
                std::string of = {})
{
    struct stat st {};
    if (!unused || found == Found::InFolder ||
        (found == Found::BesideLink && journalPath != recordingPath + std::string(kJournalSuffix)) ||
        ::lstat(journalPath.c_str(), &st) != 0)
        return;
    const struct stat seen = AsSeen(st);
    unused->push_back({journalPath, why, static_cast<std::uint32_t>(seen.st_mode & S_IFMT),
                       static_cast<std::uint32_t>(seen.st_uid), static_cast<std::uint32_t>(seen.st_mode & 07777),
                       std::move(of)});
}

// Whether `journalPath` is one of the journal names of the recording at `recordingPath`.
bool AmongTheNamesOf(const std::string& recordingPath, const std::string& journalPath)
{
    const std::vector<std::string> names = EveryJournalName(recordingPath);
    return std::find(names.begin(), names.end(), journalPath) != names.end();
}

// Whether the journal found as `found` lies under one of the recording's whole journal names: not one cut
// short to fit the folder, which another recording's journal may rightly hold.
bool UnderAWholeName(const std::string& journalPath, Found found, const std::string& real, const std::string& recordingPath)
{
    switch (found) {
    case Found::OwnName:
        return journalPath == real + std::string(kJournalSuffix);
    case Found::Alternate:
        for (int n = 1; n <= kAlternateNames; ++n)
            if (journalPath == real + "." + std::to_string(n) + std::string(kJournalSuffix))
                return true;
        return false;
    case Found::BesideLink:
        return journalPath == recordingPath + std::string(kJournalSuffix);
    case Found::InFolder:
    case Found::Recorded:
        return false;
    }
    return false;
}

}  // namespace

std::vector<std::string> TakenHeaderJournalNames(const std::string& recordingPath)
{
    std::vector<std::string> taken = EveryJournalName(RealPath(recordingPath));
    std::erase_if(taken, [](const std::string& path) { return !Exists(path); });
    return taken;
}

JournalRecovery RecoverHeaderJournal(const std::string& recordingPath, std::vector<UnusedJournal>* unused)
{
    const std::string real = RealPath(recordingPath);
    struct stat st {};
    const bool known = ::stat(recordingPath.c_str(), &st) == 0;
    const bool hardLinked = known && st.st_nlink > 1;
    const auto names = JournalsToLookAt(recordingPath, real, false);
    const JournalRecord record = known ? ReadJournalRecord() : JournalRecord{};
    const bool recorded = std::any_of(record.Pending.begin(), record.Pending.end(), [&st](const PendingJournal& entry) {
        return entry.Identity == IdentityOf(st);
    });
    if (!hardLinked && !recorded &&
        std::none_of(names.begin(), names.end(), [](const auto& name) { return Exists(name.first); }))
        return JournalRecovery::None;
    ScopedFd fd(::open(recordingPath.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0)
        return JournalRecovery::Failed;
    return RecoverHeaderJournal(recordingPath, fd.get(), unused);
}

JournalRecovery RecoverHeaderJournal(const std::string& recordingPath, int fd, std::vector<UnusedJournal>* unused)
{
    const std::string real = RealPath(recordingPath);
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    const FileIdentity identity = known ? IdentityOf(st) : FileIdentity{};
    // A card numbers its files anew at each mount: the number a journal or the record holds may be another
    // file's now, and another file's number this one's. There only the recording's own journal names are
    // looked at, and a journal under them is judged by the name it records and how the file fits it.
    const bool numbersLast = InodeNumbersLast(fd);
    auto names = JournalsToLookAt(recordingPath, real, numbersLast && known && st.st_nlink > 1);
    const JournalRecord record = known ? ReadJournalRecord() : JournalRecord{};
    for (const PendingJournal& entry : record.Pending)
        if (numbersLast && entry.Identity == identity && entry.JournalPath.ends_with(kJournalSuffix) &&
            std::none_of(names.begin(), names.end(), [&entry](const auto& n) { return n.first == entry.JournalPath; }))
            names.emplace_back(entry.JournalPath, Found::Recorded);
    std::optional<SettledHeader> settled;
    for (const SettledHeader& entry : record.Settled)
        if (known && entry.Identity == identity)
            settled = entry;
    JournalRecovery result = JournalRecovery::None;
    for (const auto& [journalPath, found] : names) {
        if (!Exists(journalPath))
            continue;
        HeaderJournal loaded;
        const std::optional<struct stat> seen = known ? std::optional(AsSeen(st)) : std::nullopt;
        const JournalFile file = LoadJournal(journalPath, loaded, seen ? &*seen : nullptr);
        if (file == JournalFile::Missing)
            continue;
        if (file == JournalFile::NotOurs) {
            NoteUnused(journalPath, found, recordingPath, unused);
            if (found == Found::Recorded) {
                const PendingJournal stale{identity, journalPath};
                ChangeJournalRecord([&stale](JournalRecord& changed) { std::erase(changed.Pending, stale); });
            }
            continue;
        }
        const std::optional<HeaderJournal> journal =
            file == JournalFile::Whole ? std::optional<HeaderJournal>(std::move(loaded)) : std::nullopt;
        // A journal that records the file's identity is the file's, under whichever of its names it lies.
        bool belongs = numbersLast && known && journal && journal->Identity == identity;
        if (!belongs && found == Found::OwnName) {
            belongs = BelongsTo(real, journalPath, journal);
        } else if (!belongs && found == Found::Alternate) {
            // Only the present layout is written there; a damaged one is the file's while no recording has
            // that name as its own journal's.
            belongs = journal ? journal->Identity && journal->Owner == NameOf(real) : BelongsTo(real, journalPath, journal);
        } else if (!belongs && found == Found::BesideLink) {
            belongs = !(journal && journal->Owner) && journalPath == recordingPath + std::string(kJournalSuffix);
        } else if (!belongs && found == Found::Recorded) {
            // The record wrote it for this file; one that now says it is another's was written over since.
            belongs = !journal;
            if (journal) {
                const PendingJournal stale{identity, journalPath};
                ChangeJournalRecord([&stale](JournalRecord& changed) { std::erase(changed.Pending, stale); });
            }
        }
        // One written for another file (a stale one of a file this name once held, or one kept alive by a
        // link elsewhere) is not this file's while that file is still there: applied, it could undo a later
        // save. One whose file is gone is a copied folder's, taken when the file fits it.
        std::optional<std::string> otherFile;
        if (belongs && numbersLast && known && journal && journal->Identity && *journal->Identity != identity) {
            otherFile = IdentityStillThere(*journal->Identity, {FolderHolding(journalPath), FolderHolding(real)},
                                           record, journal->Owner);
            belongs = !otherFile;
        }
        if (!belongs) {
            // The user's journal of another file under this one's whole name (renamed, copied or moved here)
            // is named; one where that file's own names put it (cut short to fit the folder) is not.
            if (!otherFile && journal && journal->Owner && *journal->Owner != NameOf(real) &&
                !AmongTheNamesOf(FolderHolding(real) + "/" + *journal->Owner, journalPath))
                otherFile = *journal->Owner;
            if (otherFile && UnderAWholeName(journalPath, found, real, recordingPath))
                NoteUnused(journalPath, found, recordingPath, unused, UnusedJournal::Why::AnotherFile, *otherFile);
            continue;
        }
        const bool ownName = found != Found::InFolder && found != Found::Recorded;
        const JournalRecovery recovery = Recover(journalPath, journal, fd, settled, ownName);
        if (recovery == JournalRecovery::Failed)
            return recovery;
        if (recovery == JournalRecovery::Kept)
            NoteUnused(journalPath, found, recordingPath, unused, UnusedJournal::Why::DoesNotFit);
        if (result != JournalRecovery::RolledBack)
            result = recovery;
    }
    return result;
}

}  // namespace quon
