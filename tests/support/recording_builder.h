#pragma once
// Builds the bytes of small recordings for tests: 512-byte tagged header blocks of 12-character text cells,
// big-endian binary fields and sample records.
#include <cstdint>
#include <string>
#include <vector>

namespace quon::test {

using Bytes = std::vector<std::uint8_t>;

// Writes `bytes` to `path`; returns false when the file cannot be written.
bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace quon::test
