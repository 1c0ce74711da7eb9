#pragma once
// Whole ranges of a file read and written at an offset, again after an interrupted call.
#include <cstdint>
#include <span>

namespace quon {

// Fills `bytes` from `offset`; false for a read error or a file that ends before them (errno EIO).
bool ReadFileAt(int fd, std::uint64_t offset, std::span<std::uint8_t> bytes);
// Writes all of `bytes` at `offset`; false for a write error, or a write that wrote nothing (errno ENOSPC).
bool WriteFileAt(int fd, std::uint64_t offset, std::span<const std::uint8_t> bytes);

}  // namespace quon
