// The "Xy" profile section of the XY view and the geometry of its graphs, gauges, title and remark band.
#include "common/profile.h"
#include "views/xy/core/xy_layout.h"
#include "views/xy/core/xy_view_settings.h"

#include <gtest/gtest.h>

namespace quon::test {
namespace {

constexpr int kDpi = 96;

// Runs a real Load against the given profile, with a value-initialised SystemColors and a fixed
// dpi, so results depend on the profile alone and not on the desktop running the tests.
XyViewSettings Loaded(const Profile& profile)
{
    XyViewSettings s;
    s.Load(profile, SystemColors{}, kDpi);
    return s;
}

// With no keys stored, each value checked here has to come from Load's own fallbacks. Changing a
// default in the settings code means changing it here too, and the layout tests further down count
// on several of the same sizes, such as 68 by 50 for a gauge region.
TEST(XySettings, EmptySectionGivesTheDefaults)
{
    MemoryProfile empty;
    const XyViewSettings s = Loaded(empty);
    EXPECT_EQ(s.gridType, 15);
    EXPECT_EQ(s.remarkRegionWidth, 120);
    EXPECT_EQ(s.gageRegionWidth, 68);
    EXPECT_EQ(s.gageRegionHeight, 50);
    EXPECT_TRUE(s.remark);
    EXPECT_TRUE(s.gauges[kXyGaugeY2].shown);
    EXPECT_EQ(s.gauges[kXyGaugeY].type, kXyGaugeUpperLower);
    EXPECT_EQ(s.gauges[kXyGaugeX].multiNum, 2);
    EXPECT_EQ(s.gauges[kXyGaugeY].drawInfo, 15);
    EXPECT_EQ(s.cursor[0].color, Rgb(255, 255, 0));
    EXPECT_EQ(s.titleHeight, 24);
    EXPECT_FALSE(s.penChange);
    EXPECT_TRUE(s.penChangeOffset);
    EXPECT_EQ(s.comment.format, 2085u);
    EXPECT_EQ(s.gageFont.weight, 700);
    EXPECT_EQ(s.gageVertFont.escapement, 900);
}

// A single stored key can feed two slots: the CsrLine keys fill both cursors, and the gauge keys
// written here fill both kXyGaugeY and kXyGaugeY2.
TEST(XySettings, KeysReadTwiceGiveBothAxesTheSameValue)
{
    MemoryProfile p;
    p.WriteInt(kXySection, "CsrLineType", 2);
    p.WriteInt(kXySection, "CsrLineWidth", 3);
    p.WriteInt(kXySection, "GageTypeY", 3);
    p.WriteInt(kXySection, "GageMultiNumY", 7);
    p.WriteInt(kXySection, "GageMultiWidth", 44);
    const XyViewSettings s = Loaded(p);
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_EQ(s.cursor[static_cast<std::size_t>(axis)].type, 2);
        EXPECT_EQ(s.cursor[static_cast<std::size_t>(axis)].width, 3);
    }
    for (int slot : {kXyGaugeY, kXyGaugeY2}) {
        EXPECT_EQ(s.gauges[static_cast<std::size_t>(slot)].type, 3);
        EXPECT_EQ(s.gauges[static_cast<std::size_t>(slot)].multiNum, 7);
        EXPECT_EQ(s.gauges[static_cast<std::size_t>(slot)].multiWidth, 44);
    }
    // GageTypeY must not leak into the X gauge, which keeps its default type although 3 was stored
    // for the Y pair.
    EXPECT_EQ(s.gauges[kXyGaugeX].type, kXyGaugeUpperLower);
}

// Width and height are judged separately, and 10 is the smallest value kept. With 9 by 10 the
// width falls back to 68 while the height stays 10; with 10 by 9 the width stays and the height
// becomes 50.
TEST(XySettings, TooSmallGaugeRegionsFallBack)
{
    const struct {
        int width, height, wantWidth, wantHeight;
    } cases[] = {{5, 5, 68, 50}, {9, 10, 68, 10}, {10, 9, 10, 50}, {90, 70, 90, 70}};
    for (const auto& c : cases) {
        // A new profile for each case keeps the keys of one case from reaching the next.
        MemoryProfile p;
        p.WriteInt(kXySection, "GageRegionWidth", c.width);
        p.WriteInt(kXySection, "GageRegionHeight", c.height);
        const XyViewSettings s = Loaded(p);
        EXPECT_EQ(s.gageRegionWidth, c.wantWidth);
        EXPECT_EQ(s.gageRegionHeight, c.wantHeight);
    }
}

// Round trip through Save and Load. Values are moved off their defaults, for example gridType from
// 15 to 21 and titleHeight from 24 to 40, so a key that Save or Load skipped would come back as
// the default and fail the comparison.
TEST(XySettings, WrittenKeysReadBackEqual)
{
    MemoryProfile empty;
    XyViewSettings s = Loaded(empty);
    s.gridType = 21;
    s.gridAuxLineTypeH = s.gridAuxLineTypeV = 1;
    s.remark = false;
    s.remarkRegionWidth = 150;
    s.remarkType = 2;
    // Y and Y2 are set together because they share one stored key for type, multiNum and
    // multiWidth; differing values could not both survive the round trip. The cursor pair below
    // follows the same rule.
    s.gauges[kXyGaugeY].type = s.gauges[kXyGaugeY2].type = kXyGaugeMultiple;
    s.gauges[kXyGaugeX].type = kXyGaugeNone;
    s.gauges[kXyGaugeY].multiNum = s.gauges[kXyGaugeY2].multiNum = 5;
    s.gauges[kXyGaugeY].multiWidth = s.gauges[kXyGaugeY2].multiWidth = 40;
    s.gauges[kXyGaugeY2].shown = false;
    s.gauges[kXyGaugeY].zeroPos = true;
    s.gauges[kXyGaugeY].drawInfo = 5;
    s.gageRegionWidth = 80;
    s.gageNumStyle = 2;
    s.cursor[0].type = s.cursor[1].type = 2;
    s.cursor[0].style = s.cursor[1].style = 1;
    s.cursor[0].width = s.cursor[1].width = 3;
    s.cursor[0].color = s.cursor[1].color = Rgb(0, 128, 255);
    s.titleHeight = 40;
    s.title = false;
    s.penChange = true;
    s.waveBkgColor = Rgb(1, 2, 3);
    s.comment.starVertex = 7;
    s.gageFont.height = -20;
    MemoryProfile p;
    s.Save(p);
    const XyViewSettings r = Loaded(p);
    EXPECT_EQ(r.gridType, 21);
    EXPECT_EQ(r.gridAuxLineTypeV, 1);
    EXPECT_FALSE(r.remark);
    EXPECT_EQ(r.remarkRegionWidth, 150);
    EXPECT_EQ(r.remarkType, 2);
    // Reading the second slot of a shared pair shows that the one stored key was spread to both.
    EXPECT_EQ(r.gauges[kXyGaugeY2].type, kXyGaugeMultiple);
    EXPECT_EQ(r.gauges[kXyGaugeX].type, kXyGaugeNone);
    EXPECT_EQ(r.gauges[kXyGaugeY2].multiNum, 5);
    EXPECT_EQ(r.gauges[kXyGaugeY2].multiWidth, 40);
    EXPECT_FALSE(r.gauges[kXyGaugeY2].shown);
    EXPECT_TRUE(r.gauges[kXyGaugeY].zeroPos);
    EXPECT_EQ(r.gauges[kXyGaugeY].drawInfo, 5);
    EXPECT_EQ(r.gageRegionWidth, 80);
    EXPECT_EQ(r.gageNumStyle, 2);
    EXPECT_EQ(r.cursor[1].type, 2);
    EXPECT_EQ(r.cursor[1].style, 1);
    EXPECT_EQ(r.cursor[1].width, 3);
    EXPECT_EQ(r.cursor[1].color, Rgb(0, 128, 255));
    EXPECT_EQ(r.titleHeight, 40);
    EXPECT_FALSE(r.title);
    EXPECT_TRUE(r.penChange);
    EXPECT_EQ(r.waveBkgColor, Rgb(1, 2, 3));
    EXPECT_EQ(r.comment.starVertex, 7);
    EXPECT_EQ(r.gageFont.height, -20);
}

// ---- Layout ----

XyLayoutInput Input(int rows, int columns, int clientWidth, int clientHeight)
{
    XyViewSettings s;
    XyLayoutInput in;
    in.rows = rows;
    in.columns = columns;
    in.imageWidth = in.imageHeight = 4000;
    in.clientWidth = clientWidth;
    in.clientHeight = clientHeight;
    in.gauges = ComputeXyGaugeSizes(s);
    return in;
}

// A gauge of type none still takes a few pixels: 4 across for Y and 8 down for X. A multiple gauge
// is as wide as its columns together, here 3 * 25 = 75, and a detail X gauge takes its bandSize.
TEST(XyLayout, GaugeSizesFollowTheirTypes)
{
    XyViewSettings s;
    s.gauges[kXyGaugeY].type = kXyGaugeNone;
    s.gauges[kXyGaugeY2].type = kXyGaugeMultiple;
    s.gauges[kXyGaugeY2].multiNum = 3;
    s.gauges[kXyGaugeY2].multiWidth = 25;
    s.gauges[kXyGaugeX].type = kXyGaugeNone;
    const XyGaugeSizes sizes = ComputeXyGaugeSizes(s);
    EXPECT_EQ(sizes.yWidth, 4);
    EXPECT_EQ(sizes.y2Width, 75);
    EXPECT_EQ(sizes.xHeight, 8);
    s.gauges[kXyGaugeX].type = kXyGaugeDetail;
    EXPECT_EQ(ComputeXyGaugeSizes(s).xHeight, 50);
    EXPECT_EQ(s.gauges[kXyGaugeX].bandSize, 50);
}

// Pins the whole arrangement in pixels. Right and bottom edges are exclusive, so the graph from 87
// to 388 is 301 wide: 10 divisions of 30 pixels plus one closing line. Gauges sit 3 pixels off the
// graph, and the remark starts 5 after the Y2 gauge, at 459 + 5 = 464.
TEST(XyLayout, OneGraphWithEveryBand)
{
    const XyLayout l = CalcXyLayout(Input(1, 1, 602, 502));
    EXPECT_EQ(l.graphCount, 1);
    EXPECT_EQ(l.pixelsPerDiv, 30);
    const XyGraphRects& g = l.graphs[0];
    EXPECT_EQ(g.graph, (Rect{87, 47, 388, 348}));
    // centreX is an offset inside the graph, 301 / 2 = 150, not a client coordinate.
    EXPECT_EQ(g.centreX, 150);
    EXPECT_EQ(g.upperBand, (Rect{79, 28, 396, 44}));
    EXPECT_EQ(g.sideBand, (Rect{75, 43, 84, 352}));
    EXPECT_EQ(g.yGauge, (Rect{4, 47, 72, 348}));
    EXPECT_EQ(g.y2Gauge, (Rect{391, 47, 459, 348}));
    EXPECT_EQ(g.xGauge, (Rect{87, 351, 388, 401}));
    EXPECT_EQ(l.title, (Rect{87, 3, 388, 27}));
    EXPECT_EQ(l.remark, (Rect{464, 47, 584, 348}));
    // The extent ends at the right edge of the Y2 gauge, 459, so the remark from 464 to 584 lies
    // outside it.
    EXPECT_EQ(l.extent, (Rect{0, 0, 459, 407}));
    EXPECT_TRUE(l.logo.IsEmpty());
}

TEST(XyLayout, GraphsAreNumberedRowByRow)
{
    const XyLayout l = CalcXyLayout(Input(2, 2, 1200, 1000));
    // ASSERT ends the test on a wrong count, before the lines below index further graphs.
    ASSERT_EQ(l.graphCount, 4);
    const int b = l.graphs[0].graph.Width();
    EXPECT_EQ(b, l.pixelsPerDiv * 10 + 1);
    EXPECT_EQ(l.graphs[1].graph.top, l.graphs[0].graph.top);
    // Index 1 is to the right of index 0, past its Y2 gauge, and index 2 opens the second row
    // under index 0.
    EXPECT_GT(l.graphs[1].graph.left, l.graphs[0].y2Gauge.right);
    EXPECT_EQ(l.graphs[2].graph.left, l.graphs[0].graph.left);
    EXPECT_EQ(l.graphs[2].graph.top, l.graphs[0].xGauge.bottom + 21);
    // Title and remark belong to the whole grid: the title reaches across to the last column, and
    // the remark reaches down to the last row.
    EXPECT_EQ(l.title.right, l.graphs[1].graph.right);
    EXPECT_EQ(l.remark.bottom, l.graphs[2].graph.bottom);
}

// Pixels per division never drop below 1 here, even when the bands alone outgrow the client, so
// the graph keeps 1 * 10 + 1 = 11 pixels each way.
TEST(XyLayout, TooSmallAClientGivesOnePixelADivision)
{
    const XyLayout l = CalcXyLayout(Input(1, 1, 100, 80));
    EXPECT_EQ(l.pixelsPerDiv, 1);
    EXPECT_EQ(l.graphs[0].graph.Width(), 11);
    EXPECT_EQ(l.graphs[0].graph.Height(), 11);
    // No room is left right of the graph: the remark narrows to nothing rather than turning inside out.
    EXPECT_EQ(l.remark.Width(), 0);
}

// In a two-column grid the remark is placed from graphs[1], the end of the first row, while its
// top comes from graphs[0].
TEST(XyLayout, RemarkStandsBesideTheFirstRowsLastGraph)
{
    XyLayoutInput dual = Input(2, 2, 1200, 1000);
    const XyLayout a = CalcXyLayout(dual);
    EXPECT_EQ(a.remark.left, a.graphs[1].y2Gauge.right + 5);
    EXPECT_EQ(a.remark.top, a.graphs[0].graph.top);
    EXPECT_EQ(a.remark.Width(), 120);

    // Without dual the Y2 gauge is empty and its edge cannot serve as an anchor, so the remark is
    // measured from the graph itself, with a gap of 10 instead of 5.
    XyLayoutInput single = dual;
    single.dual = false;
    const XyLayout b = CalcXyLayout(single);
    EXPECT_TRUE(b.graphs[1].y2Gauge.IsEmpty());
    EXPECT_EQ(b.remark.left, b.graphs[1].graph.right + 10);

    XyLayoutInput off = dual;
    off.remark = false;
    const XyLayout c = CalcXyLayout(off);
    EXPECT_TRUE(c.remark.IsEmpty());
    // Greater or equal, because the freed width may not be enough for another whole pixel in each
    // division.
    EXPECT_GE(c.pixelsPerDiv, a.pixelsPerDiv) << "the graphs take the remark's room";
}

}  // namespace
}  // namespace quon::test
