#include "formats/journal_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "common/byte_order.h"
#include "common/file_path.h"
#include "common/fnv_hash.h"
#include "common/state_folder.h"
#include "formats/header_journal.h"

namespace quon {
namespace {

constexpr char kMagic[8] = {'Q', 'V', 'J', 'R', 'E', 'C', 'D', '1'};
constexpr std::size_t kCountsSize = 4 + 4;
constexpr std::size_t kIdentitySize = 8 + 8;
constexpr std::size_t kSettledSize = kIdentitySize + 4 + 8;
constexpr std::size_t kTrailerSize = 8;
constexpr std::size_t kLongestPath = 4096;
// Journals go as their saves end: a record that holds more is left over from failures, and its oldest
// entries are the least likely to matter. A settled header guards its recording against an older journal
// for as long as it is listed, so many are kept: the whole record is at most about 4 MiB, and the size of
// the entries it holds (a few pending ones, 28 bytes a settled one) otherwise.
constexpr std::size_t kMostPending = 1024;
constexpr std::size_t kMostSettled = 1024;
constexpr std::size_t kLargest = sizeof kMagic + kCountsSize + kMostPending * (kIdentitySize + 4 + kLongestPath) +
                                 kMostSettled * kSettledSize + kTrailerSize;

std::mutex pathMutex;
std::string recordPath;
// The record's folder once it was found unusable, and whether the user was told (TakeJournalRecordRefusal).
std::string refusedFolder;
bool refusalTold = false;
std::atomic<int> lockWaitMs{2000};
// The deadline of every lock wait on this thread, while a JournalRecordWaitBound lives.
thread_local std::optional<std::chrono::steady_clock::time_point> waitDeadline;

std::string RecordPath()
{
    const std::lock_guard lock(pathMutex);
    return recordPath;
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The record's folder, the user's own and closed to others' writes; -1 (and a word in the log, once) where
// there is none such, so that nothing another user could have put in the way is read, written or waited on.
int OpenRecordFolder(const std::string& recordFile, bool make)
{
    const std::string folder = FolderHolding(recordFile);
    const int fd = OpenStateFolder(folder, make);
    if (fd < 0 && (make || errno != ENOENT)) {
        {
            const std::lock_guard lock(pathMutex);
            refusedFolder = folder;
        }
        static std::once_flag said;
        std::call_once(said, [&folder] {
            std::fprintf(stderr, "quonview: no header journal record is kept: %s is not a folder of this user's "
                                 "that only this user may write\n", folder.c_str());
        });
    }
    return fd;
}

// A lock held elsewhere for long costs only the record step: -1 after the wait, never a save or an open
// that hangs.
int TakeRecordLock(int folder, const std::string& name)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs.load());
    if (waitDeadline)
        until = std::min(until, *waitDeadline);
    return TakeStateLock(folder, name, until);
}

bool Gone(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

}  // namespace

std::optional<JournalRecord> ParseJournalRecord(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < sizeof kMagic + kCountsSize + kTrailerSize || bytes.size() > kLargest ||
        std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - kTrailerSize);
    if (LoadLittleEndian<std::uint64_t>(bytes.data() + body.size()) != Fnv1a64(body))
        return std::nullopt;
    const std::uint32_t pending = LoadLittleEndian<std::uint32_t>(body.data() + sizeof kMagic);
    const std::uint32_t settled = LoadLittleEndian<std::uint32_t>(body.data() + sizeof kMagic + 4);
    if (pending > kMostPending || settled > kMostSettled)
        return std::nullopt;
    JournalRecord record;
    std::size_t at = sizeof kMagic + kCountsSize;
    const auto identityAt = [&body](std::size_t offset) {
        return FileIdentity{LoadLittleEndian<std::uint64_t>(body.data() + offset),
                            LoadLittleEndian<std::uint64_t>(body.data() + offset + 8)};
    };
    for (std::uint32_t i = 0; i < pending; ++i) {
        if (body.size() - at < kIdentitySize + 4)
            return std::nullopt;
        PendingJournal& entry = record.Pending.emplace_back();
        entry.Identity = identityAt(at);
        const std::uint32_t length = LoadLittleEndian<std::uint32_t>(body.data() + at + kIdentitySize);
        at += kIdentitySize + 4;
        if (length == 0 || length > kLongestPath || length > body.size() - at)
            return std::nullopt;
        entry.JournalPath.assign(reinterpret_cast<const char*>(body.data() + at), length);
        if (entry.JournalPath.find('\0') != std::string::npos)
            return std::nullopt;
        at += length;
    }
    for (std::uint32_t i = 0; i < settled; ++i) {
        if (body.size() - at < kSettledSize)
            return std::nullopt;
        SettledHeader& entry = record.Settled.emplace_back();
        entry.Identity = identityAt(at);
        entry.BlockCount = LoadLittleEndian<std::uint32_t>(body.data() + at + kIdentitySize);
        entry.Hash = LoadLittleEndian<std::uint64_t>(body.data() + at + kIdentitySize + 4);
        at += kSettledSize;
    }
    if (at != body.size())
        return std::nullopt;
    return record;
}

std::vector<std::uint8_t> SerializeJournalRecord(const JournalRecord& record)
{
    std::vector<std::uint8_t> out(sizeof kMagic + kCountsSize);
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    StoreLittleEndian(out.data() + sizeof kMagic, static_cast<std::uint32_t>(record.Pending.size()));
    StoreLittleEndian(out.data() + sizeof kMagic + 4, static_cast<std::uint32_t>(record.Settled.size()));
    const auto put = [&out](auto value) {
        const std::size_t at = out.size();
        out.resize(at + sizeof value);
        StoreLittleEndian(out.data() + at, value);
    };
    for (const PendingJournal& entry : record.Pending) {
        put(entry.Identity.Device);
        put(entry.Identity.Inode);
        put(static_cast<std::uint32_t>(entry.JournalPath.size()));
        out.insert(out.end(), entry.JournalPath.begin(), entry.JournalPath.end());
    }
    for (const SettledHeader& entry : record.Settled) {
        put(entry.Identity.Device);
        put(entry.Identity.Inode);
        put(entry.BlockCount);
        put(entry.Hash);
    }
    put(Fnv1a64(std::span<const std::uint8_t>(out)));
    return out;
}

std::string UserJournalRecordPath()
{
    const std::string state = UserStateFolder();
    return state.empty() ? state : state + "/header-journals";
}

std::string SetJournalRecordPath(std::string path)
{
    const std::lock_guard lock(pathMutex);
    refusedFolder.clear();
    refusalTold = false;
    return std::exchange(recordPath, std::move(path));
}

std::string TakeJournalRecordRefusal()
{
    const std::lock_guard lock(pathMutex);
    if (refusedFolder.empty() || refusalTold)
        return {};
    refusalTold = true;
    return refusedFolder;
}

JournalRecord ReadJournalRecord()
{
    const std::string path = RecordPath();
    if (path.empty())
        return {};
    const ScopedFd folder(OpenRecordFolder(path, false));
    if (folder.get() < 0)
        return {};
    const std::optional<std::vector<std::uint8_t>> bytes = ReadStateFile(folder.get(), NameOf(path), kLargest);
    std::optional<JournalRecord> record = bytes ? ParseJournalRecord(*bytes) : std::nullopt;
    return record ? std::move(*record) : JournalRecord{};
}

int SetJournalRecordLockWait(int milliseconds)
{
    return lockWaitMs.exchange(milliseconds);
}

JournalRecordWaitBound::JournalRecordWaitBound()
{
    if (!waitDeadline) {
        waitDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs.load());
        outermost_ = true;
    }
}

JournalRecordWaitBound::~JournalRecordWaitBound()
{
    if (outermost_)
        waitDeadline.reset();
}

bool ChangeJournalRecord(const std::function<void(JournalRecord&)>& change)
{
    const std::string path = RecordPath();
    if (path.empty())
        return true;
    const ScopedFd folder(OpenRecordFolder(path, true));
    if (folder.get() < 0)
        return false;
    const std::string name = NameOf(path);
    const ScopedFd lock(TakeRecordLock(folder.get(), name + ".lock"));
    if (lock.get() < 0)
        return false;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadStateFile(folder.get(), name, kLargest);
    const std::optional<JournalRecord> was = bytes ? ParseJournalRecord(*bytes) : std::nullopt;
    JournalRecord record = was.value_or(JournalRecord{});
    change(record);
    std::erase_if(record.Pending, [](const PendingJournal& entry) { return Gone(entry.JournalPath); });
    if (record.Pending.size() > kMostPending)
        record.Pending.erase(record.Pending.begin(), record.Pending.end() - kMostPending);
    if (record.Settled.size() > kMostSettled)
        record.Settled.erase(record.Settled.begin(), record.Settled.end() - kMostSettled);
    if (was && record == *was)
        return true;
    struct stat st {};
    if (!was && record.Pending.empty() && record.Settled.empty() &&
        ::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
        return true;

    // Written whole under a name of its own in the folder and renamed onto the record: whatever lay under
    // the record's name (a link, a FIFO) is replaced, never written through.
    return ReplaceStateFile(folder.get(), name, SerializeJournalRecord(record));
}

}  // namespace quon
