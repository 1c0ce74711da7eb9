// The arithmetic of the time-axis view's gestures: mode commands, columns and samples, volt-cursor rows,
// edge scrolling.
#include "views/common/core/wave_gestures.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(OperationModeCommands, SameModeAgainSwitchesOffAndKindIsReplaced)
{
    struct Case {
        OperationModeState before;
        int id;
        OperationModeState after;
    };
    const Case cases[] = {
        {{kModeNone, 0}, 32826, {kModeCursorA, 0}},
        {{kModeCursorA, 0}, 32826, {kModeNone, 0}},
        {{kModeCursorA, 0}, 32829, {kModeSectionEnd, 0}},
        {{kModeNone, 0}, 32832, {kModeZoom, 0}},
        {{kModeNone, 0}, 32834, {kModeComment, kCommentModeArrow}},
        // Only the mode is compared: arrow comment while plain comment mode is on switches to none.
        {{kModeComment, 0}, 32834, {kModeNone, kCommentModeArrow}},
        {{kModeComment, kCommentModeArrow}, 32827, {kModeCursorB, 0}},
        {{kModeNone, 0}, 32835, {kModeFigure, 0}},
    };
    for (const Case& c : cases) {
        const OperationModeState r = ApplyModeCommand(c.id, c.before);
        EXPECT_EQ(r.mode, c.after.mode) << c.id;
        EXPECT_EQ(r.commentKind, c.after.commentKind) << c.id;
    }
    EXPECT_TRUE(IsModeCommandChecked(32834, {kModeComment, kCommentModeArrow}));
    EXPECT_FALSE(IsModeCommandChecked(32831, {kModeComment, kCommentModeArrow}));
}

TEST(SampleAxisTest, ColumnsAndSamplesStayOnScreen)
{
    SampleAxis a;
    a.first = 1000;
    a.rangeLast = 5000;
    a.ratio = {4, 1};
    a.columns = 400;
    a.left = 100;
    EXPECT_EQ(XToSample(a, 100), 1000);
    EXPECT_EQ(XToSample(a, 150), 1200);
    EXPECT_EQ(XToSample(a, 50), 1000);           // left of the graphs
    EXPECT_EQ(XToSample(a, 10000), 1000 + 1604);  // right of them: the last sample on screen
    EXPECT_EQ(SampleToX(a, 1200), 150);
    EXPECT_EQ(SampleToX(a, 999), -1);
    a.rangeLast = 1100;  // a record that ends on screen
    EXPECT_EQ(XToSample(a, 400), 1100);
    EXPECT_EQ(SampleToX(a, 1101), -1);
    a.ratio = {1, 20};  // expansion: 20 columns per sample
    EXPECT_EQ(XToSample(a, 139), 1001);
    EXPECT_EQ(SampleToX(a, 1002), 140);
}

TEST(VoltCursorRows, HundredthsOfADivisionAboveTheCentre)
{
    const Rect graph{0, 100, 400, 300};  // 10 divisions of 20 pixels
    EXPECT_EQ(YToVoltCursor(200, graph, 10, 20, 1.0), 0);
    EXPECT_EQ(YToVoltCursor(100, graph, 10, 20, 1.0), 500);
    EXPECT_EQ(YToVoltCursor(310, graph, 10, 20, 1.0), -500);  // limited
    EXPECT_EQ(YToVoltCursor(190, graph, 10, 20, 1.0), 50);
    EXPECT_EQ(YToVoltCursor(190, graph, 10, 20, 2.0), 25);
}

TEST(EdgeScroll, CursorDragsScrollTowardThePointerPansAway)
{
    EXPECT_EQ(EdgeScrollPixels(50, 100, 500, false), -100);
    EXPECT_EQ(EdgeScrollPixels(600, 100, 500, false), 100);
    EXPECT_EQ(EdgeScrollPixels(50, 100, 500, true), 100);
    EXPECT_EQ(EdgeScrollPixels(300, 100, 500, true), 0);
    EXPECT_EQ(AutoScrollSpeedAfterWheel(0, 120), 0);
    EXPECT_EQ(AutoScrollSpeedAfterWheel(13, -120), 13);
    EXPECT_EQ(AutoScrollSpeedAfterWheel(4, 0), 5);
}

}  // namespace
}  // namespace quon
