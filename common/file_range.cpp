/*
 * Loops over pread and pwrite until the whole range is moved, so a short transfer is continued and
 * the descriptor's own file position stays unchanged.
 */
#include "common/file_range.h"

#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace quon {

bool ReadFileAt(int fd, std::uint64_t offset, std::span<std::uint8_t> bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        // If 6 of 10 bytes arrive, the next call asks for 4 at `offset` + 6.
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteFileAt(int fd, std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so the caller is given one here.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace quon
