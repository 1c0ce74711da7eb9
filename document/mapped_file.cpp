#include "document/mapped_file.h"

#include "formats/header_journal.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace quon {

CMappedFile::~CMappedFile()
{
    Unmap();
}

CMappedFile::CMappedFile(CMappedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      path_(std::move(other.path_))
{
    other.path_.clear();
}

CMappedFile& CMappedFile::operator=(CMappedFile&& other) noexcept
{
    if (this != &other) {
        Unmap();
        fd_ = std::exchange(other.fd_, -1);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

void CMappedFile::Reset()
{
    fd_ = -1;
    data_ = nullptr;
    size_ = 0;
    path_.clear();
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
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        ::close(fd);
        return Result::MapFailed;
    }
    fd_ = fd;
    data_ = static_cast<const std::uint8_t*>(view);
    size_ = size;
    path_ = path;
    return Result::Mapped;
}

bool CMappedFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    return fd_ >= 0 && ReadFileAt(fd_, offset, out);
}

bool CMappedFile::Unmap()
{
    if (data_ == nullptr && fd_ < 0)
        return true;
    if (data_ != nullptr) {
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
