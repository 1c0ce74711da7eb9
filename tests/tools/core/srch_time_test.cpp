#include "tools/core/srch_time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quon {
namespace {

const DateTime kTrigger = DateTime::FromParts(2024, 5, 17, 10, 20, 30);

TEST(SrchTime, TriggerRelativeIndex)
{
    struct Case {
        double target;
        double period;
        std::int64_t trigger;
        std::int64_t index;
    };
    const Case cases[] = {
        {0.0, 0.001, 100, 100},     // 0 / period - 1e-7 truncates to 0
        {-0.5, 0.001, 1000, 500},   // half a second before the trigger at 1 ms
        {-0.5, 0.001, 100, 0},      // before the first sample
        {0.3, 0.1, 0, 3},           // 0.3 / 0.1 is just below 3 in doubles; the nudge keeps it 3
        {-0.3, 0.1, 10, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SrchTriggerRelativeIndex(c.target, c.period, c.trigger), c.index) << c.target;
    EXPECT_EQ(SrchTriggerRelativePoint(-5, 3), 0);
    EXPECT_EQ(SrchTriggerRelativePoint(5, 3), 8);
}

TEST(SrchTime, TriggerFieldsCarryAndShowAgain)
{
    // 75 s are applied as 75 s and shown again as 0 h 1 min 15 s.
    const double target = TriggerFieldsToTarget({0, 0, 0, 75.0});
    EXPECT_DOUBLE_EQ(target, 75.0);
    const SrchTriggerFields f = TargetToTriggerFields(target);
    EXPECT_EQ(f.sign, 0);
    EXPECT_EQ(f.hours, 0);
    EXPECT_EQ(f.minutes, 1);
    EXPECT_DOUBLE_EQ(f.seconds, 15.0);

    EXPECT_DOUBLE_EQ(TriggerFieldsToTarget({1, 1, 2, 3.5}), -3723.5);
    const SrchTriggerFields g = TargetToTriggerFields(-3723.5);
    EXPECT_EQ(g.sign, 1);
    EXPECT_EQ(g.hours, 1);
    EXPECT_EQ(g.minutes, 2);
    EXPECT_DOUBLE_EQ(g.seconds, 3.5);
}

TEST(SrchTime, DateOneSecondAfterTheTriggerSubtractsTheTriggerFraction)
{
    const double fraction = 0.25;
    const std::optional<double> t = DateFieldsToTarget(kTrigger, fraction, {2024, 5, 17, 10, 20, 31.0});
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(*t, 1.0 - fraction);
    // And the date shown for that target is the one entered.
    const SrchDateFields d = TargetToDateFields(kTrigger, fraction, *t);
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.minute, 20);
    EXPECT_DOUBLE_EQ(d.seconds, 31.0);
}

TEST(SrchTime, DateFieldsAreCarriedAndImpossibleDatesRefused)
{
    // 23:59:75 is 00:00:15 of the next day.
    const std::optional<double> t = DateFieldsToTarget(kTrigger, 0.0, {2024, 5, 17, 23, 59, 75.0});
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(*t, (24 * 3600.0 - (10 * 3600.0 + 20 * 60 + 30)) + 15.0);
    EXPECT_FALSE(DateFieldsToTarget(kTrigger, 0.0, {2024, 2, 31, 0, 0, 0.0}));
}

TEST(SrchTime, NegativeTargetWithFractionsGivesARealDate)
{
    // Half a second before a trigger at 00:00:00.25 of a month's first day: the previous day's last minute.
    const DateTime trigger = DateTime::FromParts(2024, 3, 1, 0, 0, 0);
    const SrchDateFields d = TargetToDateFields(trigger, 0.25, -0.5);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 29);
    EXPECT_EQ(d.hour, 23);
    EXPECT_EQ(d.minute, 59);
    EXPECT_DOUBLE_EQ(d.seconds, 59.75);
}

TEST(SrchTime, TimesNoClockCanShowStayInRange)
{
    // A damaged time base gives targets far past the 64-bit range of whole seconds.
    for (const double target : {1e19, -1e19, 1e300, std::nan("")}) {
        SCOPED_TRACE(target);
        const SrchTriggerFields t = TargetToTriggerFields(target);
        EXPECT_GE(t.hours, 0);
        EXPECT_LT(t.minutes, 60);
        EXPECT_LT(t.seconds, 60.0);
        const SrchDateFields d = TargetToDateFields(kTrigger, 0.0, target);
        EXPECT_LT(d.seconds, 60.0);
    }
    EXPECT_EQ(SrchTriggerRelativeText(50000, 0, 1.855e14), "---");
}

TEST(SrchTime, RangeLabelTexts)
{
    // A recording from -2 s to 3725.5 s after the trigger, at 0.5 s per sample with the trigger at sample 4.
    EXPECT_EQ(SrchTriggerRelativeText(0, 4, 0.5), "-00:00:02");
    EXPECT_EQ(SrchTriggerRelativeText(4 + 7451, 4, 0.5), "01:02:05.5");
}

}  // namespace
}  // namespace quon
