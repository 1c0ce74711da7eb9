#include "document/safe_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/file_path.h"
#include "common/replace_file.h"

namespace quon {

namespace {

CSafeFileWriter::TestProbe safeWriterProbe;

// `path` made anew, or the empty plain file of this user's own that holds the name, never through a link
// or onto anything else.
int OpenClaim(const std::string& path)
{
    const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (made >= 0 || errno != EEXIST)
        return made;
    // Not blocking on a FIFO that nobody reads; O_NOFOLLOW refuses a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size == 0 &&
        st.st_nlink == 1 && ::fcntl(fd, F_SETFL, 0) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    errno = EEXIST;
    return -1;
}

// A file without a name beside `path` with permissions `mode`; -1 where none can be made.
int OpenUnnamedWithMode(const std::string& path, mode_t mode)
{
    const int fd = OpenUnnamedBeside(path);
    if (fd >= 0)
        ::fchmod(fd, mode);
    return fd;
}

}  // namespace

void CSafeFileWriter::SetTestProbe(const TestProbe& next)
{
    safeWriterProbe = next;
    AllowUnnamedFiles(next.unnamed);
}

bool CSafeFileWriter::Open(const std::string& path, Target target)
{
    Discard();
    error_ = {};
    if (path.empty()) {
        error_ = ENOENT;
        return false;
    }
    if (target == Target::Exclusive) {
        SweepTemporariesBeside(path);
        const int claim = OpenClaim(path);
        if (claim < 0)
            return Fail();
        path_ = path;
        claimed_ = true;
        // The joined file gets the permissions of the claim, as it did when it was written into it.
        struct stat st {};
        const mode_t mode = ::fstat(claim, &st) == 0 ? st.st_mode & 0777 : 0600;
        ::close(claim);
        fd_ = OpenUnnamedWithMode(path, mode);
        unnamed_ = fd_ >= 0;
        if (unnamed_)
            return true;
        const int error = MakeNameBeside(path, temp_, [this](const std::string& name) {
            return CreateLockedTemp(name, O_WRONLY, 0600, fd_);
        });
        if (error != 0) {
            temp_.clear();
            errno = error;
            return Fail();
        }
        ::fchmod(fd_, mode);
        return true;
    }
    WriteError failure;
    fd_ = CreateReplaceTemp(path, path_, temp_, folder_, failure);
    if (fd_ < 0) {
        temp_.clear();
        error_ = failure;
        return Fail();
    }
    unnamed_ = temp_.empty();
    return true;
}

std::string CSafeFileWriter::OpenPipe()
{
    if (fd_ < 0 || pipe_ >= 0)
        return {};
    int ends[2];
    if (::access("/proc/self/fd", X_OK) != 0 || ::pipe2(ends, O_CLOEXEC) != 0) {
        if (!error_)
            error_ = errno != 0 ? errno : ENOENT;
        return {};
    }
    pipe_ = ends[1];
    pipeError_ = 0;
    pipeThread_ = std::thread([this, in = ends[0], out = fd_] {
        // Read to the end whatever fails, so that the library never waits on a full pipe.
        std::string buffer(std::size_t{1} << 16, '\0');
        int error = 0;
        for (;;) {
            const ssize_t got = ::read(in, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            for (std::size_t done = 0; error == 0 && done < static_cast<std::size_t>(got);) {
                const ssize_t n = ::write(out, buffer.data() + done, static_cast<std::size_t>(got) - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    error = n < 0 ? errno : ENOSPC;
                    // Told at once: the library goes on writing, but its writer need not.
                    pipeError_.store(error);
                } else {
                    done += static_cast<std::size_t>(n);
                }
            }
        }
        ::close(in);
        pipeError_.store(error);
    });
    return OpenFileName(pipe_);
}

bool CSafeFileWriter::ClosePipe()
{
    if (pipe_ < 0)
        return true;
    ::close(pipe_);
    pipe_ = -1;
    pipeThread_.join();
    errno = pipeError_.load();
    return errno == 0;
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
    if (!ClosePipe() || ::fdatasync(fd_) != 0)
        return Fail();
    if (!claimed_) {
        const int error = InstallReplaceTemp(fd_, folder_, path_, temp_);
        ::close(folder_);
        folder_ = -1;
        unnamed_ = false;
        const int fd = fd_;
        fd_ = -1;
        if (error != 0) {
            ::close(fd);
            errno = error;
            return Fail();
        }
        // Flushed and named: the file is in place whatever the close says.
        ::close(fd);
        return true;
    }
    if (unnamed_) {
        // Complete now: a temporary name beside the claim, for the rename onto it.
        const int fd = fd_;
        LockTemp(fd);
        const int error = MakeNameBeside(path_, temp_, [fd](const std::string& name) { return LinkUnnamed(fd, name); });
        if (error != 0) {
            temp_.clear();
            errno = error;
            return Fail();
        }
        unnamed_ = false;
    }
    if (claimed_ && safeWriterProbe.named)
        safeWriterProbe.named();
    const int fd = fd_;
    fd_ = -1;
    // Closed for the close's error, the file stays locked through a duplicate until it has its name, so that
    // no sweep takes it for a killed writer's meanwhile.
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (::close(fd) != 0) {
        const int error = errno;
        if (held >= 0)
            ::close(held);
        errno = error;
        return Fail();
    }
    RunRenameProbe(temp_);
    const bool renamed = ::rename(temp_.c_str(), path_.c_str()) == 0;
    const int error = errno;
    if (held >= 0)
        ::close(held);
    if (!renamed) {
        errno = error;
        return Fail();
    }
    temp_.clear();
    claimed_ = false;
    return true;
}

void CSafeFileWriter::Discard()
{
    ClosePipe();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    unnamed_ = false;
    if (folder_ >= 0)
        DropReplaceTemp(folder_, temp_);
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
    if (claimed_) {
        ::unlink(path_.c_str());
        claimed_ = false;
    }
}

bool CSafeFileWriter::DiskFull() const
{
    return error_.Number == ENOSPC || error_.Number == EDQUOT || error_.Number == EFBIG;
}

bool CSafeFileWriter::Fail()
{
    if (!error_)
        error_ = errno != 0 ? errno : EIO;
    Discard();
    return false;
}

}  // namespace quon
