/*
 * Keeps a list of journal paths in one small binary file, so that a later start can find writes
 * that were cut short. A change takes a lock file, reads and parses the list, lets the caller's
 * function edit it, and replaces the file only where the result differs. Reading alone takes no
 * lock and answers an empty list for a record that is absent or does not parse. The record's path
 * is process-wide state behind a mutex; while it is empty, reads find nothing and changes succeed
 * without doing anything.
 */
#include "common/in_place_write_record.h"

#include "common/byte_order.h"
#include "common/file_path.h"
#include "common/unique_fd.h"
#include "common/fnv_hash.h"
#include "common/state_folder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>

#include <unistd.h>

namespace quon {

namespace {

constexpr char kRecordMagic[8] = {'Q', 'V', 'I', 'P', 'R', 'E', 'C', '1'};
constexpr std::size_t kRecordTrailer = 8;
constexpr std::size_t kLongestJournalPath = 4096;
// Entries go as their writes end; a record that holds more is left over from failures.
constexpr std::size_t kMostEntries = 1024;
// The magic, a 4-byte count, 1024 entries of a 4-byte length and at most 4096 bytes, and the
// checksum: 8 + 4 + 1024 * 4100 + 8 = 4198420 bytes. Both the reads and the parser are bounded by
// it.
constexpr std::size_t kLargestRecord = sizeof kRecordMagic + 4 + kMostEntries * (4 + kLongestJournalPath) + kRecordTrailer;
// A lock held elsewhere for longer costs the record step, never the write.
constexpr auto kLockWait = std::chrono::seconds(2);

std::mutex recordPathMutex;
std::string recordPath;

// Hands out a copy, so that callers work on one path throughout even if another thread sets a new
// one meanwhile.
std::string InPlaceRecordPath()
{
    const std::lock_guard lock(recordPathMutex);
    return recordPath;
}

std::string RecordFileName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}


}  // namespace

// All or nothing: one bad entry refuses the whole record, so no caller acts on part of a list.
std::optional<std::vector<std::string>> ParseInPlaceWriteRecord(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < sizeof kRecordMagic + 4 + kRecordTrailer || bytes.size() > kLargestRecord ||
        std::memcmp(bytes.data(), kRecordMagic, sizeof kRecordMagic) != 0)
        return std::nullopt;
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - kRecordTrailer);
    // The sum covers everything before it, the magic and the count included.
    if (LoadLittleEndian<std::uint64_t>(bytes.data() + body.size()) != Fnv1a64(body))
        return std::nullopt;
    const std::uint32_t count = LoadLittleEndian<std::uint32_t>(body.data() + sizeof kRecordMagic);
    if (count > kMostEntries)
        return std::nullopt;
    std::vector<std::string> journals;
    std::size_t at = sizeof kRecordMagic + 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        // `at` never passes the end of the body, so these subtractions cannot wrap: it starts at
        // 12, the least a body can hold, and each length is checked against what is left before
        // `at` moves on.
        if (body.size() - at < 4)
            return std::nullopt;
        const std::uint32_t length = LoadLittleEndian<std::uint32_t>(body.data() + at);
        at += 4;
        if (length == 0 || length > kLongestJournalPath || length > body.size() - at)
            return std::nullopt;
        std::string& path = journals.emplace_back(reinterpret_cast<const char*>(body.data() + at), length);
        // Only whole paths of journals the program made: absolute, without a zero byte.
        if (path.front() != '/' || path.find('\0') != std::string::npos)
            return std::nullopt;
        at += length;
    }
    // Bytes left over after the last entry mean that the count and the content disagree.
    if (at != body.size())
        return std::nullopt;
    return journals;
}

// The inverse of the parser, whose limits on count and path length are not checked here. One path
// "/a/b" gives 8 + 4 + (4 + 4) + 8 = 28 bytes.
std::vector<std::uint8_t> SerializeInPlaceWriteRecord(const std::vector<std::string>& journals)
{
    std::vector<std::uint8_t> out(sizeof kRecordMagic + 4);
    std::memcpy(out.data(), kRecordMagic, sizeof kRecordMagic);
    StoreLittleEndian(out.data() + sizeof kRecordMagic, static_cast<std::uint32_t>(journals.size()));
    for (const std::string& path : journals) {
        const std::size_t at = out.size();
        out.resize(at + 4);
        StoreLittleEndian(out.data() + at, static_cast<std::uint32_t>(path.size()));
        out.insert(out.end(), path.begin(), path.end());
    }
    const std::size_t at = out.size();
    const std::uint64_t sum = Fnv1a64(std::span<const std::uint8_t>(out));
    out.resize(at + kRecordTrailer);
    StoreLittleEndian(out.data() + at, sum);
    return out;
}

std::string UserInPlaceWriteRecordPath()
{
    // An empty state folder stays empty rather than becoming "/in-place-writes" in the root.
    const std::string state = UserStateFolder();
    return state.empty() ? state : state + "/in-place-writes";
}

std::string SetInPlaceWriteRecordPath(std::string path)
{
    const std::lock_guard lock(recordPathMutex);
    // Gives back the path it replaces, so that a caller can restore it.
    return std::exchange(recordPath, std::move(path));
}

std::vector<std::string> ReadInPlaceWriteRecord()
{
    const std::string path = InPlaceRecordPath();
    if (path.empty())
        return {};
    const UniqueFd folder(OpenStateFolder(FolderHolding(path), false));
    if (folder.Get() < 0)
        return {};
    const auto bytes = ReadStateFile(folder.Get(), RecordFileName(path), kLargestRecord);
    auto journals = bytes ? ParseInPlaceWriteRecord(*bytes) : std::nullopt;
    return journals ? std::move(*journals) : std::vector<std::string>{};
}

RecordChange ChangeInPlaceWriteRecord(const std::function<void(std::vector<std::string>&)>& change)
{
    const std::string path = InPlaceRecordPath();
    if (path.empty())
        return RecordChange::Done;
    const UniqueFd folder(OpenStateFolder(FolderHolding(path), true));
    // errno is read at once, before another call can change it.
    if (folder.Get() < 0)
        return errno == EPERM || errno == ELOOP || errno == ENOTDIR ? RecordChange::Refused : RecordChange::Failed;
    const std::string name = RecordFileName(path);
    // Taken before the read and held until return, so that two changers cannot both start from the
    // same list and lose one's entry.
    const UniqueFd lock(TakeStateLock(folder.Get(), name + ".lock", std::chrono::steady_clock::now() + kLockWait));
    if (lock.Get() < 0)
        return RecordChange::Failed;
    const auto bytes = ReadStateFile(folder.Get(), name, kLargestRecord);
    const auto was = bytes ? ParseInPlaceWriteRecord(*bytes) : std::nullopt;
    // A record that is absent or does not parse starts as an empty list.
    std::vector<std::string> journals = was.value_or(std::vector<std::string>{});
    change(journals);
    // Drops from the front: of 1026 entries the first two go.
    if (journals.size() > kMostEntries)
        journals.erase(journals.begin(), journals.end() - kMostEntries);
    if (was && journals == *was)
        return RecordChange::Done;
    // With no bytes read and nothing to list, no file is made. Bytes that did not parse are still
    // replaced, by a valid empty record.
    if (!was && journals.empty() && !bytes)
        return RecordChange::Done;
    return ReplaceStateFile(folder.Get(), name, SerializeInPlaceWriteRecord(journals)) ? RecordChange::Done
                                                                                       : RecordChange::Failed;
}

}  // namespace quon
