/*
 * Asks the system for one huge page more than needed, so that the start can be rounded up to a
 * boundary, and keeps the real base and length, which munmap needs.
 */
#include "common/large_page_area.h"

#include <sys/mman.h>

#include <cstdint>

namespace quon {

LargePageArea MapLargePageArea(std::size_t bytes)
{
    // Room to start on a huge-page boundary.
    const std::size_t length = bytes + kLargePageBytes;
    void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return {};
    // A base of 0x201000 rounds up to 0x400000.
    const auto aligned = (reinterpret_cast<std::uintptr_t>(base) + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
#if defined(MADV_HUGEPAGE)
    ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#endif
    return {reinterpret_cast<void*>(aligned), base, length};
}

void UnmapLargePageArea(const LargePageArea& area)
{
    if (area.base)
        ::munmap(area.base, area.length);
}

}  // namespace quon
