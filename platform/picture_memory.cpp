/*
 * Maps an area of large pages and wraps it in a QImage whose cleanup function unmaps it.
 */
#include "platform/picture_memory.h"

#include "common/large_page_area.h"

#include <cstddef>

namespace quon {

QImage PictureInHugePages(QSize size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    const auto bytesPerLine = static_cast<std::size_t>(size.width()) * 4;
    const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(size.height());
    if (bytes < kLargePageBytes)
        return {};
    const LargePageArea mapped = MapLargePageArea(bytes);
    if (!mapped.start)
        return {};
    // On the heap because the cleanup runs long after this function has returned.
    auto* area = new LargePageArea(mapped);
    const auto release = [](void* info) {
        auto* a = static_cast<LargePageArea*>(info);
        UnmapLargePageArea(*a);
        delete a;
    };
    QImage image(static_cast<uchar*>(area->start), size.width(), size.height(), static_cast<qsizetype>(bytesPerLine),
                 QImage::Format_RGB32, release, area);
    // A null image never calls the cleanup, so the area is given back here.
    if (image.isNull())
        release(area);
    return image;
}

}  // namespace quon
