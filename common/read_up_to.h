#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quon {

// Reads from the file's current position into `out` until it is full or the file ends, reading again
// after an interrupted call; the count read, or -1 for a read error.
std::ptrdiff_t ReadUpTo(int fd, std::span<std::uint8_t> out);

}  // namespace quon
