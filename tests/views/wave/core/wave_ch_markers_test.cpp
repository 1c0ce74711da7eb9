/*
 * Checks how the pointed marker beside a graph column is sized, placed and labelled, and how
 * remark rows become channel codes. Sizes are worked out first from the text height and the region
 * width; placement then takes them with a column and a row and picks one of three outlines by
 * where the row lies. Outline points are offsets from the pointing corner, which placement puts at
 * the column's left edge on the wanted row.
 */
#include "views/wave/core/wave_ch_markers.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(WaveChMarkers, MetricsFromTextHeightAndRegionWidth)
{
    const ChMarkerMetrics m = CalcChMarkerMetrics(14, 49);
    EXPECT_EQ(m.height, 18);
    EXPECT_EQ(m.width, 47);
    EXPECT_EQ(m.tip, 13);  // trunc(18 x 0.8) - 1
    // Outline 0 hangs below its pointing corner, outline 1 is centred on it (-9 is half of 18) and
    // outline 2 stands above it (-18).
    EXPECT_EQ(m.outlines[0][2], (ChMarkerPoint{13, 18}));
    EXPECT_EQ(m.outlines[1][1], (ChMarkerPoint{13, -9}));
    EXPECT_EQ(m.outlines[2][3], (ChMarkerPoint{46, -18}));
    EXPECT_EQ(CalcChMarkerMetrics(-14, 49).height, 18);  // a font height given as character height
}

TEST(WaveChMarkers, OutlineAndRectangleByRow)
{
    const ChMarkerMetrics m = CalcChMarkerMetrics(14, 49);  // H 18, W 47
    const Rect column{300, 100, 349, 201};
    struct Case {
        int row;
        bool drawn;
        int outline;
        Rect rect;
    } cases[] = {
        {97, false, 0, {}},                           // more than 2 pixels above
        {98, true, 0, {300, 98, 346, 115}},           // stopped 2 pixels above: tip at the top
        {116, true, 0, {300, 116, 346, 133}},
        {117, true, 1, {300, 108, 346, 125}},
        {150, true, 1, {300, 141, 346, 158}},
        {185, true, 2, {300, 167, 346, 184}},
        {203, true, 2, {300, 185, 346, 202}},
        {204, false, 0, {}},
    };
    for (const Case& c : cases) {
        // Rows from 100 - 2 = 98 to 201 + 2 = 203 are drawn. Right and bottom are the last pixels
        // covered: 300 + 47 - 1 = 346 and 116 + 18 - 1 = 133.
        const ChMarkerPlacement p = PlaceChMarker(m, column, c.row);
        EXPECT_EQ(p.drawn, c.drawn) << c.row;
        if (!c.drawn)
            continue;
        EXPECT_EQ(p.outline, c.outline) << c.row;
        EXPECT_EQ(p.rect, c.rect) << c.row;
        EXPECT_EQ(p.points[0], (ChMarkerPoint{300, c.row}));
    }
    // The label starts past the tip and stays inside the border.
    const ChMarkerPlacement p = PlaceChMarker(m, column, 150);
    EXPECT_EQ(p.labelRect, (Rect{300 + 1 + 14, 143, 345, 157}));
}

TEST(WaveChMarkers, LabelByType)
{
    EXPECT_EQ(ChMarkerLabel(kChMarkerLabelName, "CH1", "Pump"), "CH1");
    EXPECT_EQ(ChMarkerLabel(kChMarkerLabelCommentOrName, "CH1", "Pump"), "Pump");
    EXPECT_EQ(ChMarkerLabel(kChMarkerLabelCommentOrName, "CH1", ""), "CH1");
    EXPECT_EQ(ChMarkerLabel(kChMarkerLabelCommentAndName, "CH1", "Pump"), "Pump(CH1)");
    EXPECT_EQ(ChMarkerLabel(7, "CH1", "Pump"), "CH1");
    // Indexes count from 0 but the text counts from 1.
    EXPECT_EQ(ChMarkerChannelName(1, 4), "2:CH5");
    EXPECT_EQ(ChMarkerLogicName(0, 2, 3), "1:LC4");
}

TEST(WaveChMarkers, RemarkRowsFromTheFirstRowShown)
{
    WaveGroup group;
    group.analogCount = 100;
    group.pulseCount = 2;
    group.logicCount = 3;
    // Rows run through analog, pulse and logic in turn, with the kind above the low 16 bits. Row
    // 102 is the first logic row, 0x20000, and the list stops at row 104.
    const std::vector<int> rows = RemarkRowCodes(group, 95, 10);
    EXPECT_EQ(rows, (std::vector<int>{95, 96, 97, 98, 99, 0x10000, 0x10001, 0x20000, 0x20001, 0x20002}));
    EXPECT_EQ(RemarkRowCodes(group, 0, 10).size(), 10u);
    EXPECT_EQ(RemarkRowCodes(group, 104, 10), (std::vector<int>{0x20002}));
    EXPECT_TRUE(RemarkRowCodes(group, 0, 0).empty());
}

}  // namespace
}  // namespace quon
