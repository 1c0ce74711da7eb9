#pragma once
// The baseline most figures are measured against: the running minimum and maximum of every 16-bit word of
// a block of memory, four vectors at a time, which runs at the speed the memory delivers the bytes. A path
// that reads on several cores is compared with the same scan split over as many threads, so that its
// figure says how near it comes to what those cores can read, never "faster than memory".
#include <cstddef>
#include <cstdint>

namespace bench {

// Seconds taken to scan the whole 64-byte groups of [bytes, bytes + size) on `threads` threads (the
// calling thread one of them), which take equal parts, a few a thread, in turn; starting and joining the
// threads counts, as it does for the path measured.
double MemoryScanSeconds(const std::uint8_t* bytes, std::size_t size, unsigned threads = 1);

}  // namespace bench
