#include "document/prefaulted_buffer.h"

#include "common/large_page_area.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <utility>

namespace quon {

namespace {

constexpr std::size_t kPage = 4096;
// Below this a plain allocation's few faults cost nothing worth a mapping of its own.
constexpr std::size_t kSmall = std::size_t{256} << 10;

}  // namespace

CPrefaultedKeys::CPrefaultedKeys(std::size_t count, bool prefault)
{
    if (count == 0)
        return;
    const std::size_t bytes = count * sizeof(std::int16_t);
    if (bytes < kSmall) {
        data_ = new (std::nothrow) std::int16_t[count];
        if (data_) {
            size_ = count;
            mapped_ = bytes;
        }
        return;
    }
    // On a huge-page boundary, so that whole huge pages can back the keys.
    const LargePageArea area = MapLargePageArea(bytes);
    if (!area.start)
        return;
    base_ = area.base;
    mapped_ = area.length;
    data_ = static_cast<std::int16_t*>(area.start);
    size_ = count;
    if (prefault)
        Prefault(0, count);
}

void CPrefaultedKeys::Prefault(std::size_t first, std::size_t count)
{
    if (!base_ || first >= size_)
        return;
    count = std::min(count, size_ - first);
    // Whole pages inside the mapping that hold any of the keys.
    auto* bytes = reinterpret_cast<std::uint8_t*>(data_);
    const std::size_t from = first * sizeof(std::int16_t) / kPage * kPage;
    const std::size_t to = std::min(size_ * sizeof(std::int16_t), ((first + count) * sizeof(std::int16_t) + kPage - 1) / kPage * kPage);
    if (from >= to)
        return;
#if defined(MADV_POPULATE_WRITE)
    if (::madvise(bytes + from, to - from, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    // Older systems: one write per page. Another thread may be writing keys of a page at the stretch's
    // ends meanwhile, so the write is an atomic one that changes nothing.
    for (std::size_t i = from; i < to; i += kPage)
        std::atomic_ref<std::uint8_t>(bytes[i]).fetch_or(0, std::memory_order_relaxed);
}
CPrefaultedKeys::~CPrefaultedKeys() { Release(); }

CPrefaultedKeys::CPrefaultedKeys(CPrefaultedKeys&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      base_(std::exchange(other.base_, nullptr)), mapped_(std::exchange(other.mapped_, 0))
{
}

CPrefaultedKeys& CPrefaultedKeys::operator=(CPrefaultedKeys&& other) noexcept
{
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        base_ = std::exchange(other.base_, nullptr);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

void CPrefaultedKeys::Release()
{
    if (base_)
        UnmapLargePageArea({data_, base_, mapped_});
    else
        delete[] data_;
    data_ = nullptr;
    size_ = 0;
    base_ = nullptr;
    mapped_ = 0;
}

}  // namespace quon
