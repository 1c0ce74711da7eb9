#pragma once
// Anonymous read-write memory whose start lies on a 2 MiB boundary, with huge pages advised for it, so that
// whole huge pages can back it where the system offers them: on a virtual machine the first touch of each
// small page costs microseconds. The padding around the start is address space only, never touched.
#include <cstddef>

namespace quon {

inline constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

struct LargePageArea {
    void* start = nullptr;  // `bytes` bytes from here; null when the memory could not be had
    void* base = nullptr;   // the whole mapping, padding included, for UnmapLargePageArea
    std::size_t length = 0;
};

LargePageArea MapLargePageArea(std::size_t bytes);
// Gives the whole mapping back; nothing for an area that was not had.
void UnmapLargePageArea(const LargePageArea& area);

}  // namespace quon
