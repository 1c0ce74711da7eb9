#include "platform/picture_memory.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace quon {

QImage PictureInHugePages(QSize size)
{
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    const auto bytesPerLine = static_cast<std::size_t>(size.width()) * 4;
    const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(size.height());
    if (bytes < kHugePage)
        return {};
    struct Area {
        void* base;
        std::size_t length;
    };
    // Room to start on a huge-page boundary; the padding is never touched.
    const std::size_t length = bytes + kHugePage;
    void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return {};
    const auto aligned = (reinterpret_cast<std::uintptr_t>(base) + kHugePage - 1) & ~(kHugePage - 1);
#if defined(MADV_HUGEPAGE)
    ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#endif
    auto* area = new Area{base, length};
    const auto release = [](void* info) {
        auto* a = static_cast<Area*>(info);
        ::munmap(a->base, a->length);
        delete a;
    };
    QImage image(reinterpret_cast<uchar*>(aligned), size.width(), size.height(), static_cast<qsizetype>(bytesPerLine),
                 QImage::Format_RGB32, release, area);
    if (image.isNull())
        release(area);
    return image;
}

}  // namespace quon
