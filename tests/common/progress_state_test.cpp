/*
 * Checks the percent text for a position in a range, and that the stored position stays in range:
 * a step past the end wraps, a set position or negative offset is clamped.
 */
#include "common/progress_state.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(ProgressState, PercentTexts)
{
    // Exactly 100 % is kept, while 200 % wraps to 0 %.
    const struct {
        int lower, upper, position;
        const char* text;
    } cases[] = {
        {0, 3, 1, "33%"},   // truncated
        {0, 3, 3, "100%"},
        {0, 3, 0, "0%"},
        {0, 100, 150, "50%"},  // past the range wraps
        {0, 100, 200, "0%"},
        {0, 100, 99, "99%"},
        {5, 5, 5, "0%"},    // an empty range counts as 1
        {5, 5, 6, "100%"},
        {0, 3, 4, "33%"},   // 133 % wraps
        {10, 20, 15, "50%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lower << ".." << c.upper << " at " << c.position);
        EXPECT_EQ(ProgressState::PercentText(c.position, c.lower, c.upper), c.text);
    }
}

TEST(ProgressState, PositionStaysInsideTheRange)
{
    ProgressState s;
    EXPECT_EQ(s.Lower(), 0);
    EXPECT_EQ(s.Upper(), 100);
    EXPECT_EQ(s.Step(), 1);
    s.SetRange(0, 10);
    s.SetPos(15);
    EXPECT_EQ(s.Pos(), 10);
    s.SetPos(-3);
    EXPECT_EQ(s.Pos(), 0);

    s.SetStep(4);
    EXPECT_EQ(s.StepIt(), 4);
    EXPECT_EQ(s.StepIt(), 8);
    EXPECT_EQ(s.StepIt(), 12);  // the text is shown for 12; the bar starts again
    // 12 is 2 past the upper end of 10, so the bar restarts at 2.
    EXPECT_EQ(s.Pos(), 2);
    // Returns the unclamped 2 - 5 = -3, while the stored position stops at 0.
    EXPECT_EQ(s.OffsetPos(-5), -3);
    EXPECT_EQ(s.Pos(), 0);
}

}  // namespace
}  // namespace quon
