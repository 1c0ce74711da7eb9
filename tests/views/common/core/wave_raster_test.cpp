#include "views/common/core/wave_raster.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace quon {
namespace {

constexpr ColorRef kRasterBg = Rgb(0, 0, 0);
constexpr ColorRef kRasterInk = Rgb(255, 255, 255);

struct VerticalLineCase {
    const char* name;
    int penWidth;
    int x, fromY, toY;
    Rect clip;
    // The pixels drawn, as rectangles [left, right) x [top, bottom).
    std::vector<Rect> drawn;
};

// A vertical line covers its rows without the end point, a wide pen a band of columns around it, all cut at
// the clip rectangle; the 20 x 12 image around it stays as it was.
TEST(WaveRasterTest, VerticalLinesCoverTheirRowsAndColumnsInsideTheClip)
{
    const Rect all{0, 0, 20, 12};
    const std::vector<VerticalLineCase> cases = {
        {"down, thin", 1, 5, 2, 8, all, {{5, 2, 6, 8}}},
        {"up, thin: the end point is the top one left out", 1, 5, 8, 2, all, {{5, 3, 6, 9}}},
        {"pen 3 spans the column and one either side", 3, 5, 2, 6, all, {{4, 1, 7, 7}}},
        {"pen 2 leans left and up", 2, 5, 2, 6, all, {{5, 2, 7, 7}}},
        {"cut at the clip's top and bottom", 1, 5, 0, 11, {0, 3, 20, 7}, {{5, 3, 6, 7}}},
        {"a wide pen cut at the clip's left side", 3, 2, 2, 6, {3, 0, 20, 12}, {{3, 1, 4, 7}}},
        {"a wide pen cut at the clip's right side", 3, 9, 2, 6, {0, 0, 10, 12}, {{8, 1, 10, 7}}},
        {"left of the clip draws nothing", 1, 2, 2, 6, {3, 0, 20, 12}, {}},
        {"right of the clip draws nothing", 3, 12, 2, 6, {0, 0, 10, 12}, {}},
        {"beyond the image's edges draws what lies inside", 1, 19, -5, 40, all, {{19, 0, 20, 12}}},
        {"below the clip draws nothing", 1, 5, 9, 11, {0, 0, 20, 8}, {}},
    };
    for (const VerticalLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A stride wider than the image: nothing may land in the padding.
        constexpr int kStride = 24;
        std::vector<std::uint32_t> bits(static_cast<std::size_t>(kStride * all.bottom), CWaveRaster::ToPixel(kRasterBg));
        CWaveRaster raster(bits.data(), all.right, all.bottom, kStride);
        raster.SetClip(c.clip);
        raster.SetPen(kRasterInk, c.penWidth);
        raster.MoveTo(c.x, c.fromY);
        raster.LineTo(c.x, c.toY);
        for (int y = 0; y < all.bottom; ++y)
            for (int x = 0; x < kStride; ++x) {
                bool inside = false;
                for (const Rect& r : c.drawn)
                    inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
                const std::uint32_t want = CWaveRaster::ToPixel(inside ? kRasterInk : kRasterBg);
                ASSERT_EQ(bits[static_cast<std::size_t>(y * kStride + x)], want) << "at " << x << ", " << y;
            }
    }
}

}  // namespace
}  // namespace quon
