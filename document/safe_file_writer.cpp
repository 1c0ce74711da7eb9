#include "document/safe_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quon {

bool CSafeFileWriter::Open(const std::string& path, Target target)
{
    Discard();
    error_ = 0;
    if (path.empty()) {
        error_ = ENOENT;
        return false;
    }
    path_ = path;
    if (target == Target::Exclusive) {
        const int claim = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (claim < 0)
            return Fail();
        ::close(claim);
        claimed_ = true;
    }
    // Beside the target, so the rename never crosses file systems.
    temp_ = path + ".XXXXXX";
    fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temp_.clear();
        return Fail();
    }
    // mkstemp made the file private; give it the permissions an ordinary new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    return true;
}

bool CSafeFileWriter::Write(const void* data, std::size_t size)
{
    if (fd_ < 0)
        return false;
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t done = ::write(fd_, p, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return Fail();
        }
        p += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool CSafeFileWriter::Commit()
{
    if (fd_ < 0)
        return false;
    if (::fdatasync(fd_) != 0)
        return Fail();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temp_.c_str(), path_.c_str()) != 0)
        return Fail();
    temp_.clear();
    claimed_ = false;
    return true;
}

void CSafeFileWriter::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    if (claimed_) {
        ::unlink(path_.c_str());
        claimed_ = false;
    }
}

bool CSafeFileWriter::DiskFull() const
{
    return error_ == ENOSPC || error_ == EDQUOT || error_ == EFBIG;
}

bool CSafeFileWriter::Fail()
{
    if (error_ == 0)
        error_ = errno != 0 ? errno : EIO;
    Discard();
    return false;
}

}  // namespace quon
