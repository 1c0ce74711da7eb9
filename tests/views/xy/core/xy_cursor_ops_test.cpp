// The XY view's cursor operations as the cursor window uses them: one mode for both axes, trace cursors
// that are the same sample on both axes, clamping to the graph and to the plotted range, and no change
// (so no notice to the cursor window) when a flag already holds its value or the cursors are hidden.
#include "views/common/core/ch_disp_info.h"
#include "views/xy/core/xy_cursor_ops.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

XyViewState StateIn(int mode)
{
    XyViewState s;
    s.cursorMode = {mode, mode};
    s.divisions = 10;
    s.rangeFirst = 100;
    s.rangeLast = 900;
    return s;
}

TEST(XyCursorOps, PositionsAreClampedByMode)
{
    struct Case {
        int mode;
        int axis;
        int value;
        int x;  // the position then read on each axis
        int y;
    };
    const Case cases[] = {
        {kXyModeVolt, 0, 320, 320, 400},   // Y keeps its default of 400 hundredths
        {kXyModeVolt, 0, 700, 500, 400},   // +-5 divisions for a 10-division graph
        {kXyModeVolt, 1, -901, 400, -500},
        {kXyModeTrace, 1, 450, 450, 450},  // a trace cursor is one sample on both axes
        {kXyModeTrace, 0, 5000, 900, 900}, // within the plotted range
        {kXyModeTrace, 0, 3, 100, 100},
    };
    for (const Case& c : cases) {
        XyViewState s = StateIn(c.mode);
        SetXyCursorPosition(s, c.axis, 0, c.value);
        EXPECT_EQ(XyCurrentCursor(s, 0, 0).position, c.x) << c.mode << " " << c.value;
        EXPECT_EQ(XyCurrentCursor(s, 1, 0).position, c.y) << c.mode << " " << c.value;
        EXPECT_EQ(XyCurrentCursor(s, 0, 1).position, c.mode == kXyModeVolt ? -400 : 100) << "B untouched";
    }
}

TEST(XyCursorOps, ShowAndPairChangeOnlyWhatTheModeHolds)
{
    XyViewState volt = StateIn(kXyModeVolt);
    EXPECT_TRUE(ShowXyCursor(volt, 1, 1, true));
    EXPECT_FALSE(ShowXyCursor(volt, 1, 1, true)) << "already shown: no change";
    EXPECT_FALSE(XyCurrentCursor(volt, 0, 1).shown);
    EXPECT_TRUE(SetXyCursorPair(volt, 0, 0, 7));
    EXPECT_EQ(XyCurrentCursor(volt, 0, 0).pair, 7);
    EXPECT_EQ(XyCurrentCursor(volt, 1, 0).pair, 0);

    XyViewState trace = StateIn(kXyModeTrace);
    EXPECT_TRUE(ShowXyCursor(trace, 0, 0, true));
    EXPECT_TRUE(XyCurrentCursor(trace, 1, 0).shown);
    EXPECT_TRUE(SetXyCursorPair(trace, 1, 1, 3));
    EXPECT_EQ(XyCurrentCursor(trace, 0, 1).pair, 3);

    XyViewState hidden = StateIn(kXyModeHidden);
    EXPECT_FALSE(ShowXyCursor(hidden, 0, 0, true));
    EXPECT_FALSE(SetXyCursorPair(hidden, 0, 0, 5));
    EXPECT_FALSE(XyCurrentCursor(hidden, 0, 0).shown);
    EXPECT_EQ(XyCurrentCursor(hidden, 0, 0).pair, 0);
    EXPECT_FALSE(ShowXyCursor(volt, 2, 0, true)) << "no third axis";
}

TEST(XyCursorOps, VoltPositionToChannelDivisions)
{
    const XyViewState s = StateIn(kXyModeVolt);
    CChDispInfo r;
    r.zoom = 2.0;
    r.position = 0.2;  // the zero line one division above the centre of ten
    EXPECT_DOUBLE_EQ(XyVoltCursorDivisions(s, 300, r), (3.0 - 1.0) / 2.0);
    r.zoom = 0.0;
    EXPECT_DOUBLE_EQ(XyVoltCursorDivisions(s, 300, r), 2.0) << "a record without a zoom reads as x1";
}

}  // namespace
}  // namespace quon
