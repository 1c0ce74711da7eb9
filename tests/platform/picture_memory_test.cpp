#include "platform/picture_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quon {
namespace {

TEST(PictureMemoryTest, SmallOrEmptyPicturesAreLeftToTheUsualAllocation)
{
    for (const QSize size : {QSize(0, 0), QSize(-5, 10), QSize(100, 100), QSize(1024, 511)})
        EXPECT_TRUE(PictureInHugePages(size).isNull()) << size.width() << "x" << size.height();
}

TEST(PictureMemoryTest, LargePictureIsAWritableRgbImageOnAHugePageBoundary)
{
    // Odd widths too: every row must start exactly four bytes per pixel after the one before it.
    for (const QSize size : {QSize(1024, 512), QSize(1601, 901), QSize(3841, 2161)}) {
        QImage image = PictureInHugePages(size);
        ASSERT_FALSE(image.isNull()) << size.width();
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image.bytesPerLine(), size.width() * 4);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.constBits()) % (std::uintptr_t{2} << 20), 0u);
        image.fill(QColor(10, 20, 30));
        image.setPixel(size.width() - 1, size.height() - 1, qRgb(1, 2, 3));
        EXPECT_EQ(image.pixel(0, 0), qRgb(10, 20, 30));
        EXPECT_EQ(image.pixel(size.width() - 1, size.height() - 1), qRgb(1, 2, 3));
        EXPECT_EQ(image.pixel(size.width() - 1, size.height() - 2), qRgb(10, 20, 30));
    }
}

TEST(PictureMemoryTest, CopiesKeepTheirPixelsAfterTheOriginalGoes)
{
    QImage copy;
    QImage detached;
    {
        QImage image = PictureInHugePages(QSize(1024, 600));
        ASSERT_FALSE(image.isNull());
        image.fill(QColor(200, 100, 50));
        copy = image;
        detached = image;
        // Writing to a shared copy gives it pixels of its own; the picture is left as it was.
        detached.setPixel(0, 0, qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(0, 0), qRgb(200, 100, 50));
    }
    EXPECT_EQ(copy.pixel(1023, 599), qRgb(200, 100, 50));
    EXPECT_EQ(detached.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(detached.pixel(1, 0), qRgb(200, 100, 50));
}

}  // namespace
}  // namespace quon
