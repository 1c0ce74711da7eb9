#include "document/mapped_file.h"

#include "document/mapping_guard.h"
#include "formats/header_journal.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace quon {

namespace {

constexpr std::size_t kMappingAlignment = std::size_t{2} << 20;

// Maps `size` bytes of `fd` read-only. A mapping of a large page or more starts on a large-page boundary
// (file offset 0 there too), so that whatever of the file the page cache holds in 2 MiB folios is mapped
// by one page-table entry per folio rather than 512: the first pass over a large recording then costs a
// small part of its page-table work. Some file systems place such mappings so by themselves, others not.
void* MapReadOnly(int fd, std::size_t size)
{
    if (size < kMappingAlignment)
        return ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    const std::size_t room = size + kMappingAlignment;
    void* reserved = ::mmap(nullptr, room, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED)
        return ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    const auto base = reinterpret_cast<std::uintptr_t>(reserved);
    const std::uintptr_t at = (base + kMappingAlignment - 1) & ~std::uintptr_t{kMappingAlignment - 1};
    void* view = ::mmap(reinterpret_cast<void*>(at), size, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0);
    if (view == MAP_FAILED) {
        ::munmap(reserved, room);
        return MAP_FAILED;
    }
    // The reserved room on either side goes back; the mapping's last page stays whole.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t end = (at + size + page - 1) & ~(page - 1);
    if (at > base)
        ::munmap(reserved, at - base);
    if (base + room > end)
        ::munmap(reinterpret_cast<void*>(end), base + room - end);
    return view;
}

std::int64_t ModifiedNs(const struct stat& st)
{
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

}  // namespace

CMappedFile::~CMappedFile()
{
    Unmap();
}

CMappedFile::CMappedFile(CMappedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      guard_(std::exchange(other.guard_, -1)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      path_(std::move(other.path_)),
      device_(other.device_),
      inode_(other.inode_),
      modified_(other.modified_.load())
{
    other.path_.clear();
}

CMappedFile& CMappedFile::operator=(CMappedFile&& other) noexcept
{
    if (this != &other) {
        Unmap();
        fd_ = std::exchange(other.fd_, -1);
        guard_ = std::exchange(other.guard_, -1);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        path_ = std::move(other.path_);
        other.path_.clear();
        device_ = other.device_;
        inode_ = other.inode_;
        modified_ = other.modified_.load();
    }
    return *this;
}

void CMappedFile::Reset()
{
    fd_ = -1;
    guard_ = -1;
    data_ = nullptr;
    size_ = 0;
    path_.clear();
    device_ = 0;
    inode_ = 0;
    modified_ = 0;
}

CMappedFile::Result CMappedFile::Map(const std::string& path)
{
    Unmap();
    return Map(path, ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

CMappedFile::Result CMappedFile::Map(const std::string& path, int fd)
{
    Unmap();
    if (fd < 0)
        return Result::OpenFailed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return Result::OpenFailed;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    void* view = MapReadOnly(fd, size);
    if (view == MAP_FAILED) {
        ::close(fd);
        return Result::MapFailed;
    }
    fd_ = fd;
    data_ = static_cast<const std::uint8_t*>(view);
    size_ = size;
    path_ = path;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    modified_ = ModifiedNs(st);
    guard_ = mapping_guard::Register(data_, size_);
    return Result::Mapped;
}

bool CMappedFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    return fd_ >= 0 && ReadFileAt(fd_, offset, out);
}

bool CMappedFile::Lost() const
{
    return mapping_guard::IsLost(guard_);
}

bool CMappedFile::StatMapped(std::int64_t& modified) const
{
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0 || st.st_dev != device_ || st.st_ino != inode_ || st.st_size < 0 ||
        static_cast<std::uint64_t>(st.st_size) != size_)
        return false;
    modified = ModifiedNs(st);
    return true;
}

bool CMappedFile::CheckLost() const
{
    if (data_ == nullptr)
        return false;
    if (Lost())
        return true;
    std::int64_t modified = 0;
    const bool mapped = StatMapped(modified);
    if (mapped && modified == modified_.load())
        return false;
    mapping_guard::MarkLost(guard_);
    return true;
}

bool CMappedFile::TakeOwnWrite()
{
    if (data_ == nullptr || Lost())
        return false;
    std::int64_t modified = 0;
    if (StatMapped(modified)) {
        modified_ = modified;
        return true;
    }
    mapping_guard::MarkLost(guard_);
    return false;
}

bool CMappedFile::Unmap()
{
    if (data_ == nullptr && fd_ < 0)
        return true;
    if (data_ != nullptr) {
        mapping_guard::Unregister(guard_);
        guard_ = -1;
        if (::munmap(const_cast<std::uint8_t*>(data_), size_) != 0)
            return false;
        data_ = nullptr;
    }
    if (fd_ >= 0)
        ::close(fd_);
    Reset();
    return true;
}

}  // namespace quon
