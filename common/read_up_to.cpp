/*
 * Fills a buffer from a descriptor, looping because one read may return fewer bytes than asked.
 */
#include "common/read_up_to.h"

#include <cerrno>
#include <unistd.h>

namespace quon {

std::ptrdiff_t ReadUpTo(int fd, std::span<std::uint8_t> out)
{
    std::size_t total = 0;
    while (total < out.size()) {
        const ssize_t n = ::read(fd, out.data() + total, out.size() - total);
        if (n < 0 && errno == EINTR)
            continue;
        // Bytes read before the error stay in `out`, but their count is lost.
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        total += static_cast<std::size_t>(n);
    }
    return static_cast<std::ptrdiff_t>(total);
}

}  // namespace quon
