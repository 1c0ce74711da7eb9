#include "formats/header_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/byte_order.h"
#include "common/file_path.h"

namespace quon {

namespace {

constexpr char kMagic[8] = {'Q', 'V', 'H', 'J', 'R', 'N', 'L', '1'};
// Written over kMagic once the patched blocks are on disk: the rewrite is complete and must never be undone.
constexpr char kDoneMagic[8] = {'Q', 'V', 'H', 'J', 'D', 'O', 'N', 'E'};
constexpr std::size_t kFixedSize = 8 + 8 + 4 + 8 + 4;
constexpr std::size_t kEntrySize = 4 + 2 * kHeaderBlockSize;
constexpr std::size_t kTrailerSize = 8;

std::vector<std::uint8_t> Serialize(const HeaderJournal& journal)
{
    std::vector<std::uint8_t> out(kFixedSize + journal.Blocks.size() * kEntrySize + kTrailerSize);
    std::uint8_t* p = out.data();
    std::memcpy(p, kMagic, sizeof kMagic);
    p += 8;
    StoreLittleEndian(p, journal.FileSize);
    p += 8;
    StoreLittleEndian(p, journal.BlockCount);
    p += 4;
    StoreLittleEndian(p, journal.OldHash);
    p += 8;
    StoreLittleEndian(p, static_cast<std::uint32_t>(journal.Blocks.size()));
    p += 4;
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

std::optional<HeaderJournal> Parse(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() >= sizeof kDoneMagic && std::memcmp(bytes.data(), kDoneMagic, sizeof kDoneMagic) == 0) {
        HeaderJournal done;
        done.Completed = true;
        return done;
    }
    if (bytes.size() < kFixedSize + kTrailerSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - kTrailerSize);
    if (LoadLittleEndian<std::uint64_t>(bytes.data() + body.size()) != HashHeaderBytes(body))
        return std::nullopt;
    const std::uint8_t* p = bytes.data() + 8;
    HeaderJournal journal;
    journal.FileSize = LoadLittleEndian<std::uint64_t>(p);
    journal.BlockCount = LoadLittleEndian<std::uint32_t>(p + 8);
    journal.OldHash = LoadLittleEndian<std::uint64_t>(p + 12);
    const std::uint32_t count = LoadLittleEndian<std::uint32_t>(p + 20);
    if (count > journal.BlockCount || body.size() != kFixedSize + std::size_t{count} * kEntrySize)
        return std::nullopt;
    p = bytes.data() + kFixedSize;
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

bool JournalExists(const std::string& recordingPath)
{
    struct stat st {};
    return ::lstat(HeaderJournalPath(recordingPath).c_str(), &st) == 0;
}

// Whether the journal belongs to the file as it now is: same size, blocks outside the journal as before
// the rewrite, and journaled blocks somewhere between their old and new contents. Nothing when the file
// cannot be read, so that a passing read error never costs the journal.
std::optional<bool> JournalMatches(int fd, const HeaderJournal& journal)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    if (static_cast<std::uint64_t>(st.st_size) != journal.FileSize)
        return false;
    const std::uint64_t headerSize = std::uint64_t{journal.BlockCount} * kHeaderBlockSize;
    if (headerSize > journal.FileSize)
        return false;
    std::vector<std::uint8_t> header(static_cast<std::size_t>(headerSize));
    if (!ReadFileAt(fd, 0, header))
        return std::nullopt;
    for (const JournalBlock& block : journal.Blocks) {
        std::uint8_t* current = header.data() + std::size_t{block.Index} * kHeaderBlockSize;
        for (std::size_t i = 0; i < kHeaderBlockSize; ++i)
            if (current[i] != block.Old[i] && current[i] != block.New[i])
                return false;
        std::memcpy(current, block.Old.data(), kHeaderBlockSize);
    }
    return HashHeaderBytes(header) == journal.OldHash;
}

}  // namespace

bool ScopedFd::Close()
{
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
}

std::uint64_t HashHeaderBytes(std::span<const std::uint8_t> bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string HeaderJournalPath(const std::string& recordingPath)
{
    constexpr std::string_view kSuffix = ".hdrjournal";
    const std::size_t slash = recordingPath.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view name = std::string_view(recordingPath).substr(start);
    const std::size_t longest = LongestFileName(FolderHolding(recordingPath));
    if (name.size() + kSuffix.size() <= longest)
        return recordingPath + std::string(kSuffix);
    // A recording named as long as its folder allows: the name is cut, and the whole name's hash keeps the
    // journals of two such names that begin alike apart.
    char hash[24];
    std::snprintf(hash, sizeof hash, "~%016llx",
                  static_cast<unsigned long long>(HashHeaderBytes(
                      {reinterpret_cast<const std::uint8_t*>(name.data()), name.size()})));
    const std::size_t tail = std::strlen(hash) + kSuffix.size();
    return recordingPath.substr(0, start) + CutFileName(name, longest > tail ? longest - tail : 0) + hash +
           std::string(kSuffix);
}

bool ReadFileAt(int fd, std::uint64_t offset, std::span<std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteFileAt(int fd, std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool SyncFolderOf(const std::string& path)
{
    ScopedFd fd(::open(FolderHolding(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

bool WriteHeaderJournal(const std::string& recordingPath, const HeaderJournal& journal)
{
    const std::string path = HeaderJournalPath(recordingPath);
    const std::vector<std::uint8_t> bytes = Serialize(journal);
    ScopedFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        return false;
    if (WriteFileAt(fd.get(), 0, bytes) && ::fsync(fd.get()) == 0 && fd.Close() && SyncFolderOf(path))
        return true;
    ::unlink(path.c_str());
    return false;
}

std::optional<HeaderJournal> ReadHeaderJournal(const std::string& recordingPath)
{
    ScopedFd fd(::open(HeaderJournalPath(recordingPath).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // A journal holds at most every block of a header whose count is a decimal cell.
    constexpr std::uint64_t kLargest = kFixedSize + 100000ull * kEntrySize + kTrailerSize;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > kLargest)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!ReadFileAt(fd.get(), 0, bytes))
        return std::nullopt;
    return Parse(bytes);
}

bool RemoveHeaderJournal(const std::string& recordingPath)
{
    const std::string path = HeaderJournalPath(recordingPath);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return false;
    SyncFolderOf(path);
    return true;
}

bool MarkHeaderJournalDone(const std::string& recordingPath)
{
    // Eight bytes inside the journal's first sector; a torn mark reads as damaged, which is never rolled
    // back either.
    ScopedFd fd(::open(HeaderJournalPath(recordingPath).c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    const std::span mark(reinterpret_cast<const std::uint8_t*>(kDoneMagic), sizeof kDoneMagic);
    return fd.get() >= 0 && WriteFileAt(fd.get(), 0, mark) && ::fsync(fd.get()) == 0 && fd.Close();
}

JournalRecovery RecoverHeaderJournal(const std::string& recordingPath)
{
    if (!JournalExists(recordingPath))
        return JournalRecovery::None;
    ScopedFd fd(::open(recordingPath.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0)
        return JournalRecovery::Failed;
    return RecoverHeaderJournal(recordingPath, fd.get());
}

JournalRecovery RecoverHeaderJournal(const std::string& recordingPath, int fd)
{
    if (!JournalExists(recordingPath))
        return JournalRecovery::None;
    const std::optional<HeaderJournal> journal = ReadHeaderJournal(recordingPath);
    // A rewrite marked done is on disk whole; its journal only failed to go.
    if (journal && journal->Completed)
        return RemoveHeaderJournal(recordingPath) ? JournalRecovery::Discarded : JournalRecovery::Failed;
    const std::optional<bool> matches = journal ? JournalMatches(fd, *journal) : std::optional<bool>(false);
    if (!matches)
        return JournalRecovery::Failed;
    if (!*matches)
        return RemoveHeaderJournal(recordingPath) ? JournalRecovery::Discarded : JournalRecovery::Failed;
    for (const JournalBlock& block : journal->Blocks)
        if (!WriteFileAt(fd, std::uint64_t{block.Index} * kHeaderBlockSize, block.Old))
            return JournalRecovery::Failed;
    if (::fdatasync(fd) != 0)
        return JournalRecovery::Failed;
    return RemoveHeaderJournal(recordingPath) ? JournalRecovery::RolledBack : JournalRecovery::Failed;
}

}  // namespace quon
