#include "formats/journal_record.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

#include "common/byte_order.h"
#include "common/file_path.h"
#include "common/fnv_hash.h"
#include "common/replace_file.h"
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
// entries are the least likely to matter.
constexpr std::size_t kMostPending = 64;
constexpr std::size_t kMostSettled = 64;
constexpr std::size_t kLargest = sizeof kMagic + kCountsSize + kMostPending * (kIdentitySize + 4 + kLongestPath) +
                                 kMostSettled * kSettledSize + kTrailerSize;

std::mutex pathMutex;
std::string recordPath;

std::string RecordPath()
{
    const std::lock_guard lock(pathMutex);
    return recordPath;
}

std::optional<std::vector<std::uint8_t>> ReadWhole(const std::string& path)
{
    const ScopedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > kLargest)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    if (!ReadFileAt(fd.get(), 0, bytes))
        return std::nullopt;
    return bytes;
}

// The folder and those above it that are missing, private as the user's state folders are.
bool MakeFolders(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string parent = FolderHolding(folder);
    if (parent == folder || !MakeFolders(parent))
        return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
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
    std::string state;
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
    return state + "/quonview/header-journals";
}

std::string SetJournalRecordPath(std::string path)
{
    const std::lock_guard lock(pathMutex);
    return std::exchange(recordPath, std::move(path));
}

JournalRecord ReadJournalRecord()
{
    const std::string path = RecordPath();
    if (path.empty())
        return {};
    const std::optional<std::vector<std::uint8_t>> bytes = ReadWhole(path);
    std::optional<JournalRecord> record = bytes ? ParseJournalRecord(*bytes) : std::nullopt;
    return record ? std::move(*record) : JournalRecord{};
}

bool ChangeJournalRecord(const std::function<void(JournalRecord&)>& change)
{
    const std::string path = RecordPath();
    if (path.empty())
        return true;
    const std::string folder = FolderHolding(path);
    if (!MakeFolders(folder))
        return false;
    // Another thread or program changing it meanwhile would lose this change or its own.
    const ScopedFd lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock.get() < 0)
        return false;
    while (::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadWhole(path);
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
    if (!was && record.Pending.empty() && record.Settled.empty() && Gone(path))
        return true;

    const std::vector<std::uint8_t> out = SerializeJournalRecord(record);
    std::string target;
    std::string temp;
    const ScopedFd fd(CreateReplaceTemp(path, target, temp));
    if (fd.get() < 0)
        return false;
    const bool written = ::fchmod(fd.get(), 0600) == 0 && WriteFileAt(fd.get(), 0, out) && ::fdatasync(fd.get()) == 0 &&
                         InstallReplaceTemp(fd.get(), target, temp) == 0;
    if (!written) {
        if (!temp.empty())
            ::unlink(temp.c_str());
        return false;
    }
    return ::fsync(lock.get()) == 0;
}

}  // namespace quon
