#include "tools/core/srch_time.h"

#include "support/absolute_time_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

// A damaged header can hold a trigger sample anywhere in the 64-bit range: the offsets saturate instead of
// wrapping, and a time no clock can show reads "---".
TEST(SrchTime, TriggerSamplesAtTheEndsOfTheRangeNeitherWrapNorOverflow)
{
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min(), kMax = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(SrchTriggerRelativeText(4, kMin + 1, 0.001), "---");
    EXPECT_EQ(SrchTriggerRelativeText(-4, kMax, 0.001), "---");
    EXPECT_EQ(SrchTriggerRelativePoint(kMax, kMax), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(SrchTriggerRelativePoint(kMin, kMin + 1), 0);
    EXPECT_EQ(SrchTriggerRelativeIndex(1e18, 1e-3, kMax), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(SrchTriggerRelativeIndex(-1e18, 1e-3, kMin + 1), 0);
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

TEST(SrchTime, TriggerFieldsAtTheirLargestValuesNeitherWrapNorLandBeforeTheTrigger)
{
    // The window takes any non-negative int in the hours and minutes fields; a full seconds or minutes
    // field must carry without wrapping round to a time before the trigger.
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr double kMaxD = kMax;
    const struct {
        SrchTriggerFields fields;
        double target;
    } cases[] = {
        {{0, 0, kMax, 60.0}, kMaxD * 60.0 + 60.0},
        {{0, 0, kMax, 59.5}, kMaxD * 60.0 + 59.5},
        {{0, kMax, 60, 0.0}, kMaxD * 3600.0 + 3600.0},
        {{0, kMax, 59, 60.0}, kMaxD * 3600.0 + 3600.0},
        {{0, kMax, kMax, 60.0}, kMaxD * 3600.0 + kMaxD * 60.0 + 60.0},
        {{1, kMax, kMax, 60.0}, -(kMaxD * 3600.0 + kMaxD * 60.0 + 60.0)},
        {{1, 0, kMax, -60.0}, -(kMaxD * 60.0 + 60.0)},
    };
    for (const auto& c : cases) {
        const SrchTriggerFields& f = c.fields;
        EXPECT_DOUBLE_EQ(TriggerFieldsToTarget(f), c.target)
            << f.sign << " " << f.hours << ":" << f.minutes << ":" << f.seconds;
    }
    // Far past the last sample of a recording is its last sample, not its first.
    EXPECT_EQ(SrchTriggerRelativeIndex(TriggerFieldsToTarget({0, 0, kMax, 60.0}), 1e-3, 10),
              std::numeric_limits<std::int32_t>::max());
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

TEST(SrchTime, SecondsOfAnySizeAreCarriedAtOnceOrRefused)
{
    // Midnight of the trigger's day, 37,230 s before the trigger, plus the seconds field.
    const double midnight = -(10 * 3600.0 + 20 * 60 + 30);
    struct Case {
        double seconds;
        std::optional<double> target;
    };
    const Case cases[] = {
        {0.0, midnight},
        {59.0, midnight + 59},
        {60.0, midnight + 60},
        {86399.0, midnight + 86399},
        {-90.5, midnight + 90.5},        // made positive
        {1e11, midnight + 1e11},         // the year 5193
        {3e11, std::nullopt},            // past the year 9999
        {1e300, std::nullopt},
        {-1e300, std::nullopt},
        {HUGE_VAL, std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const std::optional<double> t = DateFieldsToTarget(kTrigger, 0.0, {2024, 5, 17, 0, 0, c.seconds});
        ASSERT_EQ(t.has_value(), c.target.has_value());
        if (t) {
            EXPECT_DOUBLE_EQ(*t, *c.target);
        }
    }
    const SrchDateFields far = TargetToDateFields(kTrigger, 0.0, midnight + 1e11);
    EXPECT_TRUE(far.valid);
    EXPECT_EQ(far.year, 5193);
    // The seconds field's range is the calendar's span, and no more.
    EXPECT_TRUE(DateFieldsToTarget(DateTime::FromParts(100, 1, 1), 0.0, {100, 1, 1, 0, 0, SrchLargestDateSeconds()}));
    EXPECT_FALSE(DateFieldsToTarget(DateTime::FromParts(100, 1, 1), 0.0, {100, 1, 1, 0, 0, SrchLargestDateSeconds() + 1}));
}

TEST(SrchTime, CarriedDaysAreRealDays)
{
    // 24:00 of 28 February 2023 is 1 March, as is 23:59:60; a 31st the month lacks is refused.
    const DateTime trigger = DateTime::FromParts(2023, 3, 1);
    for (const SrchDateFields f : {SrchDateFields{2023, 2, 28, 24, 0, 0.0}, SrchDateFields{2023, 2, 28, 23, 59, 60.0},
                                   SrchDateFields{2023, 2, 27, 0, 0, 172800.0}, SrchDateFields{2023, 2, 32, 0, 0, 0.0}}) {
        const std::optional<double> t = DateFieldsToTarget(trigger, 0.0, f);
        ASSERT_TRUE(t) << f.day << ' ' << f.hour << ' ' << f.seconds;
        EXPECT_DOUBLE_EQ(*t, 0.0);
    }
    EXPECT_FALSE(DateFieldsToTarget(trigger, 0.0, {2023, 4, 31, 0, 0, 0.0}));
    EXPECT_FALSE(DateFieldsToTarget(trigger, 0.0, {99, 12, 31, 0, 0, 0.0}));
    EXPECT_FALSE(DateFieldsToTarget(DateTime::Invalid(), 0.0, {2023, 3, 1, 0, 0, 0.0}));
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
    // A hair before a whole second is that second, never "60" seconds of the minute before.
    for (const double hair : {-1e-17, -1e-13}) {
        const SrchDateFields e = TargetToDateFields(kTrigger, 0.0, hair);
        EXPECT_EQ(e.minute, 20) << hair;
        EXPECT_DOUBLE_EQ(e.seconds, 30.0) << hair;
    }
}

TEST(SrchTime, DateFieldsBeforeTheTriggerBorrowAsAfterItTheyCarry)
{
    for (const test::AbsoluteTimeCase& c : test::kAbsoluteTimeCases) {
        SCOPED_TRACE(c.what);
        const auto& t = c.trigger;
        const DateTime trigger = DateTime::FromParts(t[0], t[1], t[2], t[3], t[4], t[5]);
        const SrchDateFields d = TargetToDateFields(trigger, c.triggerFraction / 10000.0, c.Offset());
        ASSERT_TRUE(d.valid);
        EXPECT_EQ((std::array<int, 5>{d.year, d.month, d.day, d.hour, d.minute}), c.expected);
        EXPECT_NEAR(d.seconds, std::stod(c.seconds), 1e-9);
    }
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
        // Beyond the calendar there is no date, as the position texts say "---".
        EXPECT_EQ(d.valid, std::isnan(target));
    }
    EXPECT_FALSE(TargetToDateFields(DateTime::Invalid(), 0.0, 0.0).valid);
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
