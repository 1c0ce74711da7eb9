#include "print/core/graph_dc.h"
#include "recording_page_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quon {
namespace {

using test::RecordingDevice;

class GraphDCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dc.Attach(&device);
        dc.SetPageRect({0, 0, 1000, 1000});
    }
    void Plot(int width, int height) { dc.SetPlotArea({0, 0, width, height, 0.0, 100.0, 0.0, 100.0}); }

    RecordingDevice device;
    CGraphDC dc;
};

TEST_F(GraphDCTest, ColourModesConvertEveryColour)
{
    struct Case {
        int mode;
        ColorRef in;
        ColorRef out;
    };
    const Case cases[] = {
        {0, Rgb(12, 34, 56), Rgb(12, 34, 56)},     {1, Rgb(255, 0, 0), Rgb(76, 76, 76)},
        {1, Rgb(0, 255, 0), Rgb(150, 150, 150)},   {1, Rgb(0, 0, 255), Rgb(28, 28, 28)},
        {1, Rgb(255, 255, 255), Rgb(255, 255, 255)}, {2, Rgb(255, 255, 255), Rgb(255, 255, 255)},
        {2, Rgb(254, 255, 255), Rgb(0, 0, 0)},     {2, Rgb(255, 255, 254), Rgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        CGraphDC g;
        if (c.mode == 1)
            g.SetGrayScale();
        if (c.mode == 2)
            g.SetMonochrome();
        EXPECT_EQ(g.ConvertColor(c.in), c.out) << "mode " << c.mode << " colour " << std::hex << c.in;
    }
    // Pens take the converted colour: a monochrome line of near-white is black.
    dc.SetMonochrome();
    Plot(100, 100);
    dc.DrawLine(0, 0, 10, 0, dc.AddPen(0, Rgb(254, 255, 255)));
    ASSERT_EQ(device.lines.size(), 1u);
    EXPECT_EQ(device.lines[0].color, Rgb(0, 0, 0));
}

TEST_F(GraphDCTest, FontEscapementFollowsDirectionAndPageRotation)
{
    struct Case {
        int rotation;
        int direction;
        int escapement;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 2700}, {1, 1, 1800}, {0, 3, 900}, {3, 3, 1800}, {2, 2, 0}};
    for (const Case& c : cases) {
        CGraphDC g;
        g.Attach(&device);
        g.SetRotation(c.rotation);
        const int font = g.AddFont(LogFont{}, 100, c.direction);
        EXPECT_EQ(g.SelectFont(font), c.escapement) << "rotation " << c.rotation << " direction " << c.direction;
    }
}

TEST_F(GraphDCTest, FontHeightIsInAttributeDevicePixels)
{
    device.dpiX = 300;
    device.dpiY = 600;
    const int upright = dc.AddFont(LogFont{}, 100, 0);
    const int turned = dc.AddFont(LogFont{}, 100, 1);
    EXPECT_EQ(dc.Font(upright)->height, -83);  // 10 pt at 600 dpi
    EXPECT_EQ(dc.Font(turned)->height, -41);   // a turned font takes the horizontal resolution
}

TEST_F(GraphDCTest, SelectFontWithoutAnyFontChangesNothing)
{
    EXPECT_EQ(dc.SelectFont(-1), 0);
    EXPECT_EQ(dc.CurrentFont(), -1);
    EXPECT_EQ(dc.SelectFont(5), 0);
    EXPECT_EQ(dc.CurrentFont(), -1);
}

TEST_F(GraphDCTest, DrawLineSetsItsEndPixel)
{
    Plot(100, 100);
    dc.DrawLine(0, 0, 10, 0);
    ASSERT_EQ(device.lines.size(), 1u);
    EXPECT_EQ(device.lines[0].from, (DevicePoint{0, 0}));
    EXPECT_EQ(device.lines[0].to, (DevicePoint{10, 0}));
    ASSERT_EQ(device.pixels.size(), 1u);
    EXPECT_EQ(device.pixels[0], (DevicePoint{10, 0}));
}

TEST_F(GraphDCTest, DashesStepFromTheNearEnd)
{
    Plot(100, 100);
    // Shorter than one dash: one dash from the near end through the far end (a line stops short of its
    // end point), whichever end is given first.
    dc.DrawHDash(14, 10, 50, 20, 10, 0, 0);
    ASSERT_EQ(device.lines.size(), 1u);
    EXPECT_EQ(device.lines[0].from, (DevicePoint{10, 50}));
    EXPECT_EQ(device.lines[0].to, (DevicePoint{15, 50}));

    device.lines.clear();
    dc.DrawVDash(30, 0, 49, 10, 5, 0, 0);
    const int starts[] = {0, 15, 30, 45};
    const int ends[] = {10, 25, 40, 50};
    ASSERT_EQ(device.lines.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(device.lines[i].from, (DevicePoint{30, starts[i]})) << i;
        EXPECT_EQ(device.lines[i].to, (DevicePoint{30, ends[i]})) << i;
    }
}

TEST_F(GraphDCTest, ColumnBandCountsDevicePixels)
{
    Plot(100, 50);  // 101 device pixels across
    dc.SetColumnBand(2, Rgb(1, 2, 3), 1);
    EXPECT_EQ(dc.GetColumnCount(), 51);
    EXPECT_EQ(dc.GetColumnRemainder(), 1);
    const WorldRange last = dc.GetColumnRange(50);
    EXPECT_DOUBLE_EQ(last.lo, 50 * 2 * 100.0 / 101);
    EXPECT_DOUBLE_EQ(last.hi, 100.0);

    dc.DrawColumnSpan(0, 0.0, 0.0);
    dc.DrawColumnSpan(50, 0.0, 0.0);
    ASSERT_EQ(device.lines.size(), 3u);  // two pixel lines, then one for the partial column
    // A flat stretch still shows the band's thickness of 2: the far end moves 2 / 2 + 1 pixels upward
    // (the line stops short of it), the near end (2 - 1) / 2 = 0 downward.
    EXPECT_EQ(device.lines[0].from, (DevicePoint{0, 50}));
    EXPECT_EQ(device.lines[0].to, (DevicePoint{0, 48}));
    EXPECT_EQ(device.lines[1].from, (DevicePoint{1, 50}));
    EXPECT_EQ(device.lines[2].from, (DevicePoint{100, 50}));
}

TEST_F(GraphDCTest, TwoLineTextCentredBothWays)
{
    Plot(100, 100);
    const int font = dc.AddFont(LogFont{}, 100, 0);
    dc.DrawText("ab\nabcd", 0, {0, 0, 100, 100}, 0x20002, font);
    ASSERT_EQ(device.texts.size(), 2u);
    // Line height 10 + 2; the block of 24 is centred in 100, each line in the width.
    EXPECT_EQ(device.texts[0].at, (DevicePoint{45, 38}));
    EXPECT_EQ(device.texts[1].at, (DevicePoint{40, 50}));
    EXPECT_EQ(device.texts[1].text, "abcd");
}

TEST_F(GraphDCTest, TextOnATurnedPageReadsAlongThePlot)
{
    // A landscape page a quarter turn on portrait paper: the page's top edge runs down the paper's right.
    dc.SetPageRect({0, 0, 500, 1000});
    dc.SetRotation(1);
    dc.SetPlotArea({0, 0, 1000, 500, 0.0, 1.0, 0.0, 1.0});
    const int font = dc.AddFont(LogFont{}, 100, 0);
    dc.DrawText("ab", 0, {100, 200, 300, 400}, 0x10001, font);
    ASSERT_EQ(device.texts.size(), 1u);
    EXPECT_EQ(device.texts[0].escapement, 2700);
    // Page (100, 200) lands on the paper at (W - 200, 100).
    EXPECT_EQ(device.texts[0].at, (DevicePoint{300, 100}));
}

TEST_F(GraphDCTest, BoxBorderLiesOutsideItsRectangle)
{
    Plot(100, 100);
    struct Case {
        int width;
        DeviceRect outer;
        int border;
    };
    const Case cases[] = {{0, {9, 9, 22, 32}, 1}, {3, {7, 7, 24, 34}, 3}};
    for (const Case& c : cases) {
        device.boxes.clear();
        dc.DrawBox({20, 30, 10, 10}, 0, c.width, 0);
        ASSERT_EQ(device.boxes.size(), 1u);
        EXPECT_EQ(device.boxes[0].outer, c.outer) << "width " << c.width;
        EXPECT_EQ(device.boxes[0].border, c.border);
    }
}

}  // namespace
}  // namespace quon
