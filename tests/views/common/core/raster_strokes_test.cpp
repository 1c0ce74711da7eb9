/*
 * Checks that the strokes recorded by CRasterStrokes reproduce what a CWaveRaster drew. A drawing
 * goes into a small canvas while its strokes are collected, the strokes are replayed into a fresh
 * canvas, and the two pixel buffers are compared. Strokes come from three sources here: a raster
 * with a trace set, direct calls of Line with a clip, and the difference between two buffers.
 */
#include "views/common/core/raster_strokes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quon {
namespace {

constexpr int kW = 64, kH = 40;
constexpr ColorRef kBg = Rgb(0, 0, 0);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kGreen = Rgb(0, 255, 0);

// The raster keeps a pointer into bits, so bits must be declared, and thereby initialised, before
// it. A copied Canvas would have a raster that still draws into the buffer of the original.
struct Canvas {
    std::vector<std::uint32_t> bits = std::vector<std::uint32_t>(kW * kH, CWaveRaster::ToPixel(kBg));
    CWaveRaster raster{bits.data(), kW, kH, kW};
};

// The strokes drawn again by the raster's own lines, fills and pixels, in their order.
std::vector<std::uint32_t> Replay(const CRasterStrokes& strokes)
{
    // Replay sets no clip, so a stroke has to be cut already when it is recorded; any excess would
    // show up as extra pixels.
    Canvas c;
    for (const RasterStroke& s : strokes.Strokes()) {
        if (s.fill) {
            c.raster.FillRect(s.rect, s.color);
            continue;
        }
        c.raster.SetPen(s.color, s.width);
        c.raster.MoveTo(s.points[0].x, s.points[0].y);
        for (std::size_t i = 1; i < s.points.size(); ++i)
            c.raster.LineTo(s.points[i].x, s.points[i].y);
    }
    return c.bits;
}

std::string Differences(const std::vector<std::uint32_t>& want, const std::vector<std::uint32_t>& got)
{
    // Lists differing pixels as (x,y), so an empty string means equal buffers. With 64 pixels a
    // row, index 130 reads as (2,2).
    std::string out;
    for (int i = 0; i < kW * kH; ++i)
        if (want[static_cast<std::size_t>(i)] != got[static_cast<std::size_t>(i)])
            out += " (" + std::to_string(i % kW) + "," + std::to_string(i / kW) + ")";
    return out;
}

// A column of a trace reduced to pixel columns, joined to the one before as the time-axis view joins them.
void ColumnJoin(CWaveRaster& r, int x, int top, int bottom, int ptop, int pbottom)
{
    const auto line = [&](int x1, int y1, int x2, int y2) {
        r.MoveTo(x1, y1);
        r.LineTo(x2, y2);
    };
    if (top == bottom) {
        if (ptop > bottom)
            line(x, ptop, x, top);
        else if (top > pbottom)
            line(x, pbottom, x, top);
        else
            line(x - 1, top, x, top);
        // LineTo leaves out its end point, so the pixel at (x, top) is set separately; without it
        // the column would miss its own value.
        r.SetPixel(x, top, r.PenColor());
        return;
    }
    // y grows downwards. If the previous column lies wholly below or above this one, the line
    // starts at its nearer end and closes the gap; if they overlap, the column's own range is
    // enough.
    if (ptop >= bottom)
        line(x, ptop, x, top);
    else if (pbottom <= top)
        line(x, pbottom, x, bottom);
    else
        line(x, top, x, bottom);
}

struct StrokeCase {
    const char* name;
    void (*draw)(CWaveRaster&);
    std::size_t strokes;  // how few strokes it takes
};

// Whatever the raster drew, its strokes draw the same pixels again, in few strokes where the drawing allows.
TEST(RasterStrokesTest, StrokesDrawThePixelsTheRasterDrew)
{
    const StrokeCase cases[] = {
        {"a grid line pixel by pixel, and a dotted one",
         [](CWaveRaster& r) {
             for (int x = 2; x < 60; ++x)
                 r.SetPixel(x, 5, kRed);
             // x runs from 2 to 59 and keeps the pairs 4-5, 8-9 up to 56-57, which makes 14
             // separate strokes, while each of the unbroken lines takes one.
             for (int x = 2; x < 60; ++x)
                 if (x % 4 < 2)
                     r.SetPixel(x, 9, kRed);
             for (int y = 12; y < 30; ++y)
                 r.SetPixel(7, y, kGreen);
         },
         1 + 14 + 1},
        {"lines cut at the clip, thin and wide, every way; slanted ones inside it",
         [](CWaveRaster& r) {
             // The first four lines run past the clip on both sides, horizontally and vertically
             // in both directions. The two slanted ones stay inside, because a slanted line cut at
             // the clip is compared only by pixel count, in the next test.
             r.SetClip({10, 8, 50, 30});
             r.SetPen(kRed, 1);
             const int lines[][4] = {{0, 10, 63, 10}, {63, 12, 0, 12}, {20, 0, 20, 39}, {22, 39, 22, 0},
                                     {12, 14, 40, 18}, {45, 28, 14, 9}};
             for (const auto& l : lines) {
                 r.MoveTo(l[0], l[1]);
                 r.LineTo(l[2], l[3]);
             }
             r.SetPen(kGreen, 3);
             r.MoveTo(30, 20);
             r.LineTo(45, 20);
             r.ResetClip();
             // Reaches past the 64 by 40 canvas on the right and at the bottom, so the fill is cut
             // by the canvas itself and not by a clip.
             r.FillRect({40, 30, 70, 45}, kGreen);
         },
         0},
        {"a trace reduced to pixel columns, drawn over a fill",
         [](CWaveRaster& r) {
             r.FillRect({0, 0, kW, kH}, kGreen);
             r.SetPen(kRed, 1);
             int pa = 20, pb = 20;
             for (int x = 1; x < kW; ++x) {
                 const int centre = 20 + static_cast<int>(std::lround(15 * std::sin(x * 0.2)));
                 // Varies the column height from 1 to 3 pixels to reach the different joins. At x
                 // = 5 the centre is 33, x % 3 / 2 is 1 and x % 2 is 1, so the column spans 32 to
                 // 34.
                 const int a = centre - x % 3 / 2, b = centre + x % 2;
                 ColumnJoin(r, x, a, b, pa, pb);
                 pa = a;
                 pb = b;
             }
         },
         0},
        {"two traces column by column keep which lies on top",
         [](CWaveRaster& r) {
             // Where x % 7 is 0, green covers the red pixel at y = 10, so joining the red columns
             // into one stroke must not change which colour ends on top. The red line at y = 30
             // overlaps itself by one pixel from column to column.
             for (int x = 0; x < kW; ++x) {
                 r.SetPen(kRed, 1);
                 r.MoveTo(x, 10);
                 r.LineTo(x + 1, 10);
                 r.SetPen(kGreen, 1);
                 r.MoveTo(x, 10 + x % 7);
                 r.LineTo(x + 1, 10 + x % 7);
                 r.SetPen(kRed, 1);
                 r.MoveTo(x, 30);
                 r.LineTo(x + 2, 30);
             }
         },
         0},
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas drawn;
        CRasterStrokes strokes;
        drawn.raster.SetTrace(&strokes);
        c.draw(drawn.raster);
        EXPECT_EQ(Differences(drawn.bits, Replay(strokes)), "");
        // A count of 0 in the table means the number of strokes is not checked, only the pixels.
        if (c.strokes) {
            EXPECT_EQ(strokes.Strokes().size(), c.strokes);
        }
    }
}

// A slanted line across the clip's edge starts or stops at the edge's pixels; nothing lands outside.
TEST(RasterStrokesTest, SlantedLinesStopAtTheClip)
{
    const Rect clip{10, 8, 50, 30};
    // The last line stays at x = 9 or less, left of the clip, so it must leave no pixel in either
    // canvas.
    const int lines[][4] = {{5, 5, 60, 35}, {60, 2, 3, 38}, {0, 20, 63, 21}, {30, 0, 31, 39}, {0, 0, 9, 39}};
    for (const auto& l : lines) {
        SCOPED_TRACE(testing::Message() << l[0] << "," << l[1] << " to " << l[2] << "," << l[3]);
        CRasterStrokes strokes;
        strokes.Line(l[0], l[1], l[2], l[3], kRed, 1, clip);
        Canvas drawn;
        drawn.raster.SetClip(clip);
        drawn.raster.SetPen(kRed, 1);
        drawn.raster.MoveTo(l[0], l[1]);
        drawn.raster.LineTo(l[2], l[3]);
        const std::vector<std::uint32_t> replayed = Replay(strokes);
        int inDrawn = 0, inReplayed = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                const bool set = replayed[static_cast<std::size_t>(y * kW + x)] != CWaveRaster::ToPixel(kBg);
                EXPECT_TRUE(inside || !set) << x << "," << y;
                inReplayed += set;
                inDrawn += drawn.bits[static_cast<std::size_t>(y * kW + x)] != CWaveRaster::ToPixel(kBg);
            }
        // Only the number of pixels is compared, with one to spare: the cut line need not step
        // through the very same pixels as the raster's clipped one.
        EXPECT_NEAR(inReplayed, inDrawn, 1);
    }
}

// What a plot wrote straight into the buffer comes back as runs of its colours, and nothing else does.
TEST(RasterStrokesTest, ChangedPixelsBecomeRunsOfTheirColour)
{
    Canvas c;
    c.raster.FillRect({0, 0, kW, 20}, kGreen);
    const std::vector<std::uint32_t> before = c.bits;
    // Row 3 turns red for x 5 to 19 and background black for 20 to 29. Black over the green fill
    // is a change too and needs a run of its own.
    for (int x = 5; x < 30; ++x)
        c.bits[static_cast<std::size_t>(3 * kW + x)] = CWaveRaster::ToPixel(x < 20 ? kRed : kBg);
    c.bits[static_cast<std::size_t>(25 * kW + 8)] = CWaveRaster::ToPixel(kRed);
    CRasterStrokes strokes;
    strokes.AddChangedPixels(before.data(), c.bits.data(), kW, {0, 0, kW, kH});
    ASSERT_EQ(strokes.Strokes().size(), 3u);
    const auto& s = strokes.Strokes();
    EXPECT_EQ(s[0].color, kRed);
    // A run ends one past its last pixel, which suits LineTo: 5 to 20 covers x 5 to 19.
    EXPECT_EQ(s[0].points, (std::vector<DrawPoint>{{5, 3}, {20, 3}}));
    EXPECT_EQ(s[1].color, kBg);
    EXPECT_EQ(s[1].points, (std::vector<DrawPoint>{{20, 3}, {30, 3}}));
    EXPECT_EQ(s[2].points, (std::vector<DrawPoint>{{8, 25}, {9, 25}}));
    // Drawn over what was there before, the runs give the plot's pixels.
    Canvas replayed;
    // Both buffers have the same size, so the assignment copies into the storage the raster
    // already points to. A larger source would reallocate and leave that pointer dangling.
    replayed.bits = before;
    for (const RasterStroke& r : s) {
        replayed.raster.SetPen(r.color, 1);
        replayed.raster.MoveTo(r.points[0].x, r.points[0].y);
        replayed.raster.LineTo(r.points[1].x, r.points[1].y);
    }
    EXPECT_EQ(Differences(c.bits, replayed.bits), "");
}

}  // namespace
}  // namespace quon
