/*
 * Checks the pure geometry behind the marks drawn around the waves: gauge triangles, marker icons
 * and legend arrows, and also the largest image size for a set of screens and the fit of an image
 * on a printed page. The functions take plain numbers and return points or rectangles, so no
 * drawing surface is needed. Y grows downwards throughout.
 */
#include "views/common/core/wave_marks.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

using Tri = std::array<MarkPoint, 3>;

TEST(WaveMarks, GaugeTriangleHalvesAtTheGaugeEnds)
{
    // Direction 0 points right, 1 points left and 2 points up. A wing reaches 3 pixels to each
    // side of the tip; when the tip is less than 3 from an end, the wing on that side folds to 0.
    // So 102 is cut at the low end and 103 is whole, just as 197 is whole and 198 is cut at the
    // high end.
    struct Case {
        int direction, x, y;
        Tri expected;  // offsets from the tip
    } cases[] = {
        // low = 100, high = 200
        {0, 50, 102, {{{0, 0}, {-3, 0}, {-3, 3}}}},
        {0, 50, 103, {{{0, 0}, {-3, -3}, {-3, 3}}}},
        {0, 50, 197, {{{0, 0}, {-3, -3}, {-3, 3}}}},
        {0, 50, 198, {{{0, 0}, {-3, -3}, {-3, 0}}}},
        {1, 50, 150, {{{0, 0}, {3, -3}, {3, 3}}}},
        {1, 50, 100, {{{0, 0}, {3, 0}, {3, 3}}}},
        // direction 2 takes v from x
        {2, 102, 0, {{{0, 0}, {0, 3}, {3, 3}}}},
        {2, 150, 0, {{{0, 0}, {3, 3}, {-3, 3}}}},
        {2, 199, 0, {{{0, 0}, {-3, 3}, {0, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " at " << c.x << "," << c.y);
        // The expected points are offsets, so the tip is subtracted before comparing.
        Tri got = GaugeTrianglePoints(c.direction, c.x, c.y, 100, 200);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].x - c.x, c.expected[i].x);
            EXPECT_EQ(got[i].y - c.y, c.expected[i].y);
        }
    }
}

TEST(WaveMarks, MarkerIconShapes)
{
    // The flag stands on the given point, 11 pixels high and 5 to each side; the text rectangle
    // lies inside it. The triangle has its tip on that point and widens upwards.
    EXPECT_EQ(LetterFlagPolygon(20, 30), (std::array<MarkPoint, 4>{{{15, 30}, {25, 30}, {25, 19}, {15, 19}}}));
    EXPECT_EQ(LetterFlagTextRect(20, 30), (MarkRect{16, 20, 24, 29}));
    EXPECT_EQ(TriangleIconPolygon(20, 30), (std::array<MarkPoint, 3>{{{20, 30}, {26, 20}, {14, 20}}}));
    EXPECT_EQ(CheckeredFlagLines(0, 20)[0], (MarkLine{{0, 12}, {10, 12}}));
    EXPECT_EQ(CheckeredFlagLines(0, 20)[6], (MarkLine{{8, 10}, {8, 16}}));
    EXPECT_EQ(TFlagInnerPolygon(0, 20)[4], (MarkPoint{8, 9}));
}

TEST(WaveMarks, LegendArrowsPointAwayFromTheBand)
{
    // Both arrows are three rows high and two columns wide on each side of the centre. The up
    // arrow is listed from its tip at row 102, the down arrow from its wide row at 195 to its tip
    // at 197.
    auto up = LegendUpArrow(10, 20, 100);  // centre column 15
    EXPECT_EQ(up[0], (MarkPoint{15, 102}));
    EXPECT_EQ(up[8], (MarkPoint{17, 104}));
    // An odd sum is cut: (10 + 21) / 2 gives column 15.
    auto down = LegendDownArrow(10, 21, 200);
    EXPECT_EQ(down[0], (MarkPoint{13, 195}));
    EXPECT_EQ(down[8], (MarkPoint{15, 197}));
}

TEST(WaveMarks, MaximumImageSize)
{
    // A third screen in the row adds nothing: the width stays 3840 although the screens span 5760.
    // Without screens the size is 0 x 0.
    struct Case {
        const char* name;
        std::vector<Rect> screens;  // left, top, right, bottom
        int width, height;
    } cases[] = {
        {"two full-HD side by side", {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}, 3840, 1080},
        {"one screen", {{0, 0, 1920, 1080}}, 1920, 1080},
        {"stacked", {{0, 0, 1920, 1080}, {0, 1080, 1920, 2160}}, 1920, 2160},
        {"small primary, large second", {{0, 0, 1280, 1024}, {1280, 0, 3840, 1440}}, 3840, 1440},
        {"three in a row", {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}, {3840, 0, 5760, 1080}}, 3840, 1080},
        {"none", {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorSize size = ComputeMaxImageSize(c.screens);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST(WaveMarks, PrintFitCentresTheImageWhenKeepingItsAspect)
{
    // 0.1 mm per pixel; 10 mm margins are 100 pixels; the 1800 x 800 area holds a 900 x 200 image at
    // scale 2, 400 pixels high, centred vertically.
    PrintFitInput in;
    in.horzSizeMm = 200;
    in.vertSizeMm = 100;
    in.horzRes = 2000;
    in.vertRes = 1000;
    in.marginLeft = in.marginTop = in.marginRight = in.marginBottom = 10;
    in.imageWidth = 900;
    in.imageHeight = 200;
    in.printable = {0, 0, 2000, 1000};
    in.keepAspect = true;
    PrintFit fit = ComputePrintFit(in);
    // The other fields of the fit are read only after valid has been confirmed.
    ASSERT_TRUE(fit.valid);
    EXPECT_EQ(fit.drawRect, (MarkRect{100, 100, 1900, 900}));
    EXPECT_EQ(fit.viewportX, 100);
    // The smaller of 1800 / 900 = 2 and 800 / 200 = 4 is the scale. The image is then 400 high,
    // which leaves 400 rows, half of them above it: 100 + 200 = 300.
    EXPECT_EQ(fit.viewportY, 300);
    EXPECT_EQ(fit.viewportWidth, 1800);
    EXPECT_EQ(fit.viewportHeight, 400);

    in.keepAspect = false;
    fit = ComputePrintFit(in);
    // Without the aspect rule the image is not centred and starts at the top margin.
    EXPECT_EQ(fit.viewportY, 100);

    in.horzRes = 0;  // a device that reports no resolution
    EXPECT_FALSE(ComputePrintFit(in).valid);
}

}  // namespace
}  // namespace quon
