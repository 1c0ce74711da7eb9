// Which part of the time-axis view lies under a point, over a hand-made layout: one table of points and the
// part, sub-kind, index and extra each must give.
#include "views/common/core/wave_hit_test.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

// A layout of two graphs with bands around them, filled by hand so that no layout code takes part.
// Several rectangles overlap on purpose, which lets the table show which part wins. A test changes
// single fields of input before it asks for a hit.
struct Scene {
    WaveLayout layout;
    WaveMarkerState markers;
    std::array<Rect, 4> analogRects{};
    WaveHitInput input;

    Scene()
    {
        layout.graphCount = 2;
        layout.voltDivisions = 10;
        layout.graph[0] = {100, 40, 500, 140};
        layout.graph[1] = {100, 150, 500, 250};
        layout.chMarkerColumn[0] = {80, 40, 100, 140};
        layout.chMarkerColumn[1] = {80, 150, 100, 250};
        layout.sideMarkerBand[0] = {500, 40, 515, 140};
        layout.gaugeBand[0] = {0, 40, 80, 140};
        layout.upperMarkerBand = {100, 20, 500, 40};
        layout.waveStatusBand = {100, 250, 500, 260};
        layout.timeAxisBand = {100, 260, 500, 280};
        layout.remarkBand = {520, 40, 640, 200};
        layout.remark.rowHeight = 12;
        layout.remark.scrolls = true;
        layout.titleBand = {100, 0, 500, 20};
        // Cursor line B at columns 300 to 302 crosses the graph name at 280 to 359, so a point at
        // 301, 50 lies on both and the line must win.
        markers.timeLineRect[0][0] = {200, 40, 203, 140};
        markers.timeLineRect[1][0] = {300, 40, 303, 140};
        markers.timeFlagRect[0] = {195, 28, 207, 40};
        markers.sectionStartRect = {250, 28, 262, 40};
        // The reference marker and the volt flag share rows 84 to 91. Row 88 must give the flag,
        // while row 81 is covered by the reference alone.
        markers.referenceRect = {500, 80, 515, 92};
        markers.voltFlagRect[0][0] = {500, 84, 515, 96};
        // Rows 64 to 69 belong to both channel markers. With the draw order {1, 2} the second is
        // painted on top, so it must also be the one hit.
        analogRects[1] = {80, 60, 100, 70};
        analogRects[2] = {80, 64, 100, 74};
        // The input points at members of this same Scene. A copied Scene would still refer to the
        // layout and markers of the original, so tests build one in place.
        input.layout = &layout;
        input.markers = &markers;
        input.imageOriginX = 0;
        input.imageOriginY = 0;
        input.chMarker = input.chMarkerAnalog = true;
        input.analogDrawOrder = {1, 2};
        input.analogMarkerRects = analogRects;
        input.graphNamesShown = true;
        input.graphNameRects[0] = {280, 42, 360, 56};
        input.timeAxisTextRect = {280, 262, 320, 278};
        // Three gauge columns of 30 pixels are counted from the right edge of the band at 80: x 15
        // is 65 pixels away and 65 / 30 gives column 2.
        input.gaugeType = 3;
        input.gaugeMultiNum = 3;
        input.gaugeMultiWidth = 30;
        input.remark = true;
    }
};

// The return value and hit.type differ where a point is inside a band but on none of its parts:
// the band is returned, while type and the other fields read -1.
struct HitCase {
    const char* what;
    int x, y;
    int result, type, subKind, index, extra;
};

TEST(WaveHitTest, PointsGiveTheirParts)
{
    // The remark rows start 8 pixels below the band top, after the upper arrow. With rows of 12, y
    // 64 is 24 below the top and (24 - 8) / 12 gives row 1. The extra value depends on x there: 1
    // at x 600 and 0 at x 530.
    const HitCase cases[] = {
        {"graph 1", 150, 200, kHitGraph, kHitGraph, 0, 1, 0},
        {"time line A", 201, 100, kHitCursorLine, kHitCursorLine, 0, 0, 0},
        {"time line B over the graph name", 301, 50, kHitCursorLine, kHitCursorLine, 0, 1, 0},
        {"graph name", 290, 50, kHitGraphName, kHitGraphName, 0, 0, 0},
        {"marker drawn last wins", 90, 66, kHitChMarker, kHitChMarker, 0, 2, -1},
        {"between CH markers", 90, 100, kHitChMarker, -1, -1, -1, -1},
        {"cursor flag A", 200, 30, kHitUpperMarker, kHitUpperMarker, kMarkerTimeCursor, 0, 0},
        {"section start", 255, 30, kHitUpperMarker, kHitUpperMarker, kMarkerSectionStart, 0, 0},
        {"empty upper band", 400, 30, kHitUpperMarker, -1, -1, -1, -1},
        {"volt flag over reference", 505, 88, kHitSideMarker, kHitSideMarker, kMarkerVoltCursor, 0, 0},
        {"reference alone", 505, 81, kHitSideMarker, kHitSideMarker, kMarkerReference, 0, 0},
        {"time-axis caption", 300, 270, kHitTimeAxis, kHitTimeAxis, 0, -1, -1},
        {"time axis elsewhere", 150, 270, kHitTimeAxis, kHitTimeAxis, 1, -1, -1},
        {"gauge column 2 at 65 px from the right", 15, 90, kHitGauge, kHitGauge, -1, 0, 2},
        {"remark upper arrow at top + 7", 600, 47, kHitRemark, kHitRemark, 1, -1, -1},
        {"remark row 0 at top + 8", 600, 48, kHitRemark, kHitRemark, 0, 0, 1},
        {"remark row 1", 530, 64, kHitRemark, kHitRemark, 0, 1, 0},
        {"remark lower arrow", 600, 195, kHitRemark, kHitRemark, 2, -1, -1},
        {"title", 150, 10, kHitTitle, kHitTitle, -1, -1, -1},
        {"wave-status band", 150, 255, kHitWaveStatus, kHitWaveStatus, -1, -1, -1},
        {"top-left corner", 5, 5, kHitCornerBox, kHitCornerBox, -1, -1, -1},
        {"nothing", 700, 400, kHitNone, -1, -1, -1, -1},
    };
    Scene scene;
    for (const HitCase& c : cases) {
        // A new record for each point keeps the fields of the last hit from passing a case that
        // should leave them at -1.
        WaveHitRecord hit;
        hit.x = c.x;
        hit.y = c.y;
        EXPECT_EQ(HitTestPart(scene.input, &hit), c.result) << c.what;
        EXPECT_EQ(hit.type, c.type) << c.what;
        EXPECT_EQ(hit.subKind, c.subKind) << c.what;
        EXPECT_EQ(hit.index, c.index) << c.what;
        EXPECT_EQ(hit.extra, c.extra) << c.what;
    }
}

TEST(WaveHitTest, GaugeZonesAreTheTopAndBottomDivisions)
{
    Scene scene;
    // The band is 100 pixels high for 10 divisions, so a zone is about 10 pixels. The limits are
    // not symmetric: row 50 = 40 + 10 still counts as top, and row 130 = 140 - 10 is the first of
    // the bottom zone. Row 139 is the last one inside, since bottom edges are exclusive.
    const std::pair<int, int> rows[] = {{40, 1}, {50, 1}, {51, 0}, {129, 0}, {130, 2}, {139, 2}};
    for (const auto& [y, zone] : rows) {
        WaveHitRecord hit;
        hit.x = 70;
        hit.y = y;
        // The zone has meaning for a gauge hit alone, so another result ends the test here.
        ASSERT_EQ(HitTestPart(scene.input, &hit), kHitGauge);
        EXPECT_EQ(hit.zone, zone) << "y " << y;
        EXPECT_EQ(hit.extra, 0);
    }
}

TEST(WaveHitTest, CommentsCountOnlyInCommentModeAndTheirGroup)
{
    Scene scene;
    // Both comment rectangles contain the point 150, 70. Outside comment mode they are passed over
    // and the graph beneath is hit; in mode 5 the group decides between them, and -1 is accepted
    // for the current group 0.
    scene.input.comments = {{{120, 60, 200, 90}, 3}, {{110, 50, 220, 100}, -1}};
    WaveHitRecord hit;
    hit.x = 150;
    hit.y = 70;
    EXPECT_EQ(HitTestPart(scene.input, &hit), kHitGraph);
    scene.input.operationMode = 5;
    EXPECT_EQ(HitTestPart(scene.input, &hit), kHitComment);
    EXPECT_EQ(hit.index, 1);  // the first belongs to group 3, not the current group 0
}

TEST(WaveHitTest, PointIsTakenRelativeToTheImageOrigin)
{
    Scene scene;
    scene.input.imageOriginX = 1;
    scene.input.imageOriginY = 1;
    WaveHitRecord hit;
    hit.x = 202;  // image column 201: on cursor line A
    hit.y = 101;
    EXPECT_EQ(HitTestPart(scene.input, &hit), kHitCursorLine);
    hit.x = 101;  // image column 100: the graph's first column
    EXPECT_EQ(HitTestPart(scene.input, &hit), kHitGraph);
}

}  // namespace
}  // namespace quon
