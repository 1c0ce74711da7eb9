/*
 * Checks the time-axis scroll arithmetic on hand-built frames, without a view or a window. A frame
 * gives the samples per screen, and from that follow the clamped or centred position, the
 * displayed index range and the scroll bar state. Positions count from the start of the record,
 * while display indexes have firstSample added.
 */
#include "views/common/core/wave_time_scroll.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

// 16 x 10 columns; at 1 : 1 a screen holds 161 samples.
TimeScrollFrame Frame(std::uint32_t count, StepRatio ratio = {1, 1})
{
    return TimeScrollFrame{.firstSample = 0, .sampleCount = count, .pixelsPerTimeDiv = 16, .timeDivisions = 10,
                           .ratio = ratio};
}

TEST(TimeScrollTest, SamplesPerScreenFollowTheStep)
{
    // The column count includes both edges: 16 x 10 + 1 = 161, times the ratio. At 1 : 10 this is
    // 161 / 10, cut down to 16.
    EXPECT_EQ(Frame(1000).SamplesPerScreen(), 161);
    EXPECT_EQ(Frame(1000, {1, 10}).SamplesPerScreen(), 16);
    // 64-bit products: a coarse step on a wide window does not wrap.
    TimeScrollFrame wide = Frame(1000, {500000, 1});
    wide.timeDivisions = 400;
    EXPECT_EQ(wide.SamplesPerScreen(), 6401LL * 500000);
}

TEST(TimeScrollTest, RecordShorterThanOneScreen)
{
    const TimeScrollFrame f = Frame(100);
    EXPECT_EQ(ClampScrollPosition(f, 30, false), 0);
    EXPECT_EQ(ClampScrollPosition(f, 30, true), 0);
    EXPECT_EQ(DisplayEndIndex(f, 0), 99u);
    const TimeScrollBarState bar = TimeScrollBarFor(f, 0, true);
    EXPECT_FALSE(bar.active);
    // Hidden even though the setting passed in is true.
    EXPECT_FALSE(bar.visible);
}

TEST(TimeScrollTest, DataExactlyOneScreenLongClampsToZero)
{
    const TimeScrollFrame f = Frame(161);
    EXPECT_EQ(ClampScrollPosition(f, 5, false), 0);
    EXPECT_EQ(ClampScrollPosition(f, -3, false), 0);
}

TEST(TimeScrollTest, ClampKeepsInsideOrStepsBackFromTheEnd)
{
    // 1000 samples at 2 : 1: a screen of 322, rest 678, end rounded up to the step 678.
    const TimeScrollFrame f = Frame(1000, {2, 1});
    EXPECT_EQ(ClampScrollPosition(f, 400, false), 400);
    EXPECT_EQ(ClampScrollPosition(f, 678, false), 678);
    // One past the end does not stop at 678: it goes one step of 2 back from it, to 676. A
    // negative position takes the same way and does not become 0.
    EXPECT_EQ(ClampScrollPosition(f, 679, false), 676);
    EXPECT_EQ(ClampScrollPosition(f, -1, false), 676);
    // With the flag set the position passed in does not matter. The result, 677, is not a multiple
    // of the step.
    EXPECT_EQ(ClampScrollPosition(f, 0, true), 1000 - 322 - 1);
}

TEST(TimeScrollTest, CentredPositionIsLimitedToTheRecord)
{
    const TimeScrollFrame f = Frame(1000);
    // Half a screen of 160 columns lies left of the centre: 500 - 80 = 420. Near the end the limit
    // is 1000 - 161 - 1 = 838.
    EXPECT_EQ(CentredScrollPosition(f, 500), 420);
    EXPECT_EQ(CentredScrollPosition(f, 10), 0);
    EXPECT_EQ(CentredScrollPosition(f, 999), 838);
    // -1 reports a centre outside the record, here the index one past the last sample.
    EXPECT_EQ(CentredScrollPosition(f, 1000), -1);
    EXPECT_EQ(CentredScrollPosition(f, -1), -1);
    EXPECT_EQ(CentredScrollPosition(Frame(100), 50), 0);
}

TEST(TimeScrollTest, OnScreenAndEndIndex)
{
    TimeScrollFrame f = Frame(1000);
    f.firstSample = 100;
    EXPECT_EQ(DisplayStartIndex(f, 50), 150u);
    // 100 + 50 + 161 = 311, so the end index is itself still displayed. From position 900 the
    // record ends first, at 100 + 999.
    EXPECT_EQ(DisplayEndIndex(f, 50), 311u);
    EXPECT_EQ(DisplayEndIndex(f, 900), 1099u);
    EXPECT_FALSE(IsIndexOnScreen(f, 50, 49));
    EXPECT_TRUE(IsIndexOnScreen(f, 50, 50));
    EXPECT_TRUE(IsIndexOnScreen(f, 50, 211));
    EXPECT_FALSE(IsIndexOnScreen(f, 50, 212));
    EXPECT_FALSE(IsIndexOnScreen(Frame(0), 0, 0));
}

TEST(TimeScrollTest, ScrollBarRangeAndInactiveStates)
{
    const TimeScrollBarState bar = TimeScrollBarFor(Frame(1000), 300, true);
    EXPECT_TRUE(bar.active);
    EXPECT_TRUE(bar.visible);
    EXPECT_EQ(bar.maximum, 998);
    // The page is one less than the 161 samples of a screen, so the last reachable value is 998 -
    // 160 + 1 = 839.
    EXPECT_EQ(bar.page, 160);
    EXPECT_EQ(bar.value, 300);
    EXPECT_EQ(bar.LastValue(), 839);
    // Hidden by the setting but still active.
    const TimeScrollBarState hidden = TimeScrollBarFor(Frame(1000), 0, false);
    EXPECT_TRUE(hidden.active);
    EXPECT_FALSE(hidden.visible);
    // 0 and 1 samples: nothing to scroll (N - 1 must not wrap around).
    EXPECT_FALSE(TimeScrollBarFor(Frame(0), 0, true).active);
    EXPECT_FALSE(TimeScrollBarFor(Frame(1), 0, true).active);
    // 162 samples: (161 / 1) x 1 = 161 is not above 160 + 1.
    EXPECT_FALSE(TimeScrollBarFor(Frame(162), 0, true).active);
    EXPECT_TRUE(TimeScrollBarFor(Frame(163), 0, true).active);
}

TEST(TimeScrollTest, RecordBeyondIntRangeMapsTheBarByAFactor)
{
    const TimeScrollFrame f = Frame(0xF0000000u);
    const TimeScrollBarState bar = TimeScrollBarFor(f, 0xE0000000LL, true);
    // 0xF0000000 samples exceed a signed 32-bit bar range; halved they fit. BarToPosition
    // multiplies by the factor again.
    EXPECT_EQ(bar.factor, 2);
    EXPECT_EQ(bar.maximum, static_cast<int>((0xF0000000LL - 2) / 2));
    EXPECT_EQ(bar.value, 0x70000000);
    EXPECT_EQ(bar.BarToPosition(bar.value), 0xE0000000LL);
    EXPECT_EQ(TimeScrollBarFor(Frame(1000), 0, true).factor, 1);
}

}  // namespace
}  // namespace quon
