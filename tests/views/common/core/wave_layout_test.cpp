/*
 * Pins the pixel rectangles that LayoutParts computes for the time-axis view from the view
 * settings and a WaveLayoutInput. InputFor derives the label margin and gauge width from the same
 * settings that are then passed to LayoutParts, so the two must not come from different settings.
 * The tests go from a full default window to windows too small for their contents, then check the
 * left edge, the gauge width and the remark rows separately.
 */
#include "views/common/core/wave_layout.h"

#include "views/common/core/wave_view_settings.h"

#include "bare_settings.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

// The input the view builds from the settings for a machine-type-0 recording (16 pixels per division).
WaveLayoutInput InputFor(const WaveViewSettings& s, int width, int height, int graphs, int voltDivisions)
{
    // GaugeBandWidth needs the label margin, so timeLabelMargin is set first. The last argument,
    // 0, is the width kept when the gauge type is unknown.
    WaveLayoutInput in;
    in.clientWidth = width;
    in.clientHeight = height;
    in.scrollBarHeight = 17;
    in.remarkTextHeight = 14;
    in.graphCount = graphs;
    in.pixelsPerTimeDiv = 16;
    in.voltDivisions = voltDivisions;
    in.timeLabelMargin = TimeLabelMargin(s);
    in.gaugeBandShown = s.gauges[0].bandShown;
    in.gaugeBandWidth = GaugeBandWidth(s, in.timeLabelMargin, 0);
    return in;
}

TEST(WaveLayoutTest, DefaultSettingsOneGraph)
{
    const WaveViewSettings s;
    const WaveLayout l = LayoutParts(s, InputFor(s, 1000, 700, 1, 10));
    EXPECT_EQ(l.edgeMargin, 40);
    EXPECT_EQ(l.timeDivisions, 46);
    // Graph sizes are whole divisions plus one closing pixel: 46 x 16 + 1 = 737 wide and 10 x 58 +
    // 1 = 581 high. The left edge is the gauge width 68 + 3 + 15 = 86.
    EXPECT_EQ(l.graph[0], (Rect{86, 50, 823, 631}));
    EXPECT_EQ(l.pixelsPerVoltDiv, 58);
    // The origin counts from the graph's own top, not from the top of the client: 580 / 2 = 290,
    // although the graph starts at row 50.
    EXPECT_EQ(l.originY[0], 290);
    EXPECT_EQ(l.halfHeight[0], 290);
    EXPECT_EQ(l.waveStatusBand, (Rect{86, 635, 823, 640}));
    EXPECT_EQ(l.chMarkerColumn[0], (Rect{825, 50, 874, 631}));
    EXPECT_EQ(l.remarkBand, (Rect{878, 50, 990, 631}));
    EXPECT_EQ(l.timeAxisBand, (Rect{46, 642, 863, 672}));
    EXPECT_EQ(l.timeScrollBar, (Rect{86, 675, 823, 692}));
    EXPECT_EQ(l.upperMarkerBand, (Rect{76, 31, 833, 47}));
    EXPECT_EQ(l.titleBand, (Rect{86, 6, 823, 30}));
    EXPECT_EQ(l.sideMarkerBand[0], (Rect{75, 46, 84, 635}));
    EXPECT_EQ(l.gaugeBand[0], (Rect{4, 50, 72, 631}));
    // The extent ends with the channel marker column on the right and the time axis at the bottom;
    // the remark band and the scroll bar lie outside it.
    EXPECT_EQ(l.imageExtent, (Rect{0, 0, 874, 672}));
    EXPECT_TRUE(l.cornerBox.IsEmpty());
    EXPECT_TRUE(l.IsPointInGraph(86, 50));
    // Right and bottom edges are exclusive, so column 823 and row 631 are already outside.
    EXPECT_FALSE(l.IsPointInGraph(823, 100));
    EXPECT_FALSE(l.IsPointInGraph(100, 631));
}

using test::BareSettings;

TEST(WaveLayoutTest, BareSettingsSmallWindow)
{
    const WaveViewSettings s = BareSettings();
    const WaveLayoutInput in = InputFor(s, 200, 150, 1, 10);
    EXPECT_EQ(in.gaugeBandWidth, 4);
    const WaveLayout l = LayoutParts(s, in);
    // The left edge is 4 + 3 + 15 = 22; ten divisions of 16 pixels plus one give the width of 161.
    EXPECT_EQ(l.graph[0], (Rect{22, 26, 183, 137}));
    EXPECT_EQ(l.pixelsPerVoltDiv, 11);
    EXPECT_EQ(l.originY[0], 55);
    EXPECT_TRUE(l.remarkBand.IsEmpty());
    EXPECT_EQ(l.remark.visibleRows, 0);
    EXPECT_EQ(l.remark.rowHeight, 0);
    EXPECT_TRUE(l.timeAxisBand.IsEmpty());
    EXPECT_TRUE(l.titleBand.IsEmpty());
    // Without the time axis the bar sits under the wave-status band.
    EXPECT_EQ(l.timeScrollBar.top, 137 + 9 + 3);
}

TEST(WaveLayoutTest, SixteenGraphsInALowWindowAreOnePixelHigh)
{
    const WaveViewSettings s = BareSettings();
    const WaveLayout l = LayoutParts(s, InputFor(s, 200, 100, 16, 2));
    EXPECT_EQ(l.pixelsPerVoltDiv, 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(l.graph[static_cast<std::size_t>(i)].Height(), 1);
        // A graph keeps its closing pixel when a division shrinks to 0 pixels. With a gap of 5 the
        // tops are 6 apart, so the last one is at 116, below the 100-pixel client.
        EXPECT_EQ(l.graph[static_cast<std::size_t>(i)].top, 26 + 6 * i);
    }
}

TEST(WaveLayoutTest, NarrowClientKeepsFiveDivisionsAndWiderGraphs)
{
    const WaveViewSettings s;
    const WaveLayout l = LayoutParts(s, InputFor(s, 100, 700, 1, 10));
    EXPECT_EQ(l.timeDivisions, 5);
    // 5 x 16 + 1 = 81: the minimum of five divisions holds even though the graph then runs past
    // the client's right edge.
    EXPECT_EQ(l.graph[0].Width(), 81);
    // The client is clamped to the image maxima before anything else.
    WaveLayoutInput in = InputFor(s, 1000, 700, 1, 10);
    in.maxImageWidth = 100;
    EXPECT_EQ(LayoutParts(s, in).timeDivisions, 5);
}

TEST(WaveLayoutTest, LeftEdgeFromMarginOrGaugeBand)
{
    // Time type 1 reserves the 40-pixel label margin and type 2 does not. The wider of the label
    // and gauge needs sets the edge, and 15 pixels are added to it.
    struct Case {
        const char* name;
        int timeType;
        int gaugeType;
        bool bandShown;
        int left;
    };
    const Case cases[] = {
        // Centred labels, gauge type none: gauge width 30, max(40 - 11, 33) + 15.
        {"none, centred labels", 1, 0, true, 48},
        // Band hidden: max(m - 11, 0) + 15.
        {"band hidden, centred labels", 1, 1, false, 44},
        {"band hidden, no label margin", 2, 1, false, 15},
        {"multiple gauges", 2, 3, true, 78},  // 30 x 2 + 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveViewSettings s;
        s.timeType = c.timeType;
        s.gauges[0].type = c.gaugeType;
        s.gauges[0].bandShown = c.bandShown;
        EXPECT_EQ(LayoutParts(s, InputFor(s, 1000, 700, 1, 10)).graph[0].left, c.left);
    }
}

TEST(WaveLayoutTest, UnknownGaugeTypeKeepsItsWidth)
{
    WaveViewSettings s;
    s.gauges[0].type = 7;
    EXPECT_EQ(GaugeBandWidth(s, true, 55), 55);
}

TEST(WaveLayoutTest, RemarkRowsScrollWhenTheyDoNotFit)
{
    // Whether the rows fit is judged by the shown ones, 3 + 1 + 2 = 6, while totalRows counts all
    // logic channels: 3 + 1 + 8 = 12. A wanted first row of 9 is dropped to 0 when nothing
    // scrolls.
    WaveLayoutInput in;
    in.remarkTextHeight = 14;  // rows of 16
    in.analogCount = 3;
    in.pulseCount = 1;
    in.logicCount = 8;
    in.shownLogicCount = 2;
    in.remarkFirstRow = 9;
    // 6 + 16 x 6: six rows fit, six are shown: no scrolling.
    RemarkRows r = LayoutRemarkRows(Rect{0, 0, 100, 102}, in);
    EXPECT_FALSE(r.scrolls);
    EXPECT_EQ(r.visibleRows, 6);
    EXPECT_EQ(r.totalRows, 12);
    EXPECT_EQ(r.firstRow, 0);
    // One row less: the arrows take their room, (101 - 20) / 16 = 5 rows, first row lowered to 12 - 5.
    r = LayoutRemarkRows(Rect{0, 0, 100, 101}, in);
    EXPECT_TRUE(r.scrolls);
    EXPECT_EQ(r.visibleRows, 5);
    EXPECT_EQ(r.highestFirstRow, 7);
    EXPECT_EQ(r.firstRow, 7);
}

}  // namespace
}  // namespace quon
