// The text forms of printed axis labels: value formats with their SI prefix and decimals, and the time
// notations.
#include "print/core/graph_axis.h"
#include "print/core/graph_draw.h"
#include "support/absolute_time_cases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quon {
namespace {

AxisSpec ValueAxis(double lo, double hi, const char* unit, std::uint32_t flags = AxisLeft)
{
    AxisSpec a;
    a.area = {0, 0, 1000, 1000, 0.0, 1.0, lo, hi};
    a.unit = unit;
    a.flags = flags;
    return a;
}

TEST(AxisLabelFormat, PrefixScaleAndEndLabels)
{
    const struct {
        double lo, hi;
        std::uint32_t flags;
        const char* unitText;
        const char* lowLabel;
        const char* highLabel;
    } rows[] = {
        {-0.005, 0.005, AxisLeft, "[mV]", "-5", "5"},
        // 999.99999999996 reads 1000.000000000 at no prefix: the prefix moves to k.
        {0.0, 999.99999999996, AxisLeft, "[kV]", "0", "1"},
        {0.0, 999.9999, AxisLeft, "[V]", "0.00", "1000.00"},
        {-2.5, 2.5, AxisLeft, "[V]", "-2.5", "2.5"},
        {0.0, 12.3456789, AxisRight, "[V]", "0.000", "12.346"},
        {0.0, 250.0, AxisLeft | AxisUnitPerLabel, "[V]", "0[V]", "250[V]"},
        // Exponent form: no prefix, the plain unit.
        {-1.0, 1234.5, AxisLeft | AxisExponent, "[V]", "-1.0000E+00", "+1.2345E+03"},
    };
    for (const auto& r : rows) {
        const AxisSpec a = ValueAxis(r.lo, r.hi, "V", r.flags);
        const AxisLabelFormat f = ChooseLabelFormat(a, 0, -1);
        EXPECT_EQ(f.unitText, r.unitText) << r.hi;
        EXPECT_EQ(FormatAxisValue(a, r.lo, f, '.'), r.lowLabel) << r.hi;
        EXPECT_EQ(FormatAxisValue(a, r.hi, f, '.'), r.highLabel) << r.hi;
    }
    EXPECT_EQ(ChooseLabelFormat(ValueAxis(-0.005, 0.005, "V"), 0, -1).scale, 1000.0);
}

TEST(AxisLabelFormat, EveryLabelCountsTheTicksDecimals)
{
    AxisSpec a = ValueAxis(0.0, 2.0, "V");
    a.pitch = 0.25;
    const TickRange r = TolerantTickRange(0.0, 2.0, a.origin, a.pitch);
    EXPECT_EQ(ChooseLabelFormat(a, r.first, r.last).decimals, 0);
    a.flags |= AxisEveryLabel;
    EXPECT_EQ(ChooseLabelFormat(a, r.first, r.last).decimals, 2);
    // The multiplier and offset make the physical values.
    a.multiplier = 10.0;
    a.offset = 1.0;
    const AxisLabelFormat f = ChooseLabelFormat(a, r.first, r.last);
    EXPECT_EQ(FormatAxisValue(a, 0.25, f, '.'), "3.5");
}

TEST(AxisLabelFormat, DecimalCommaGivesTheSameTicksAndLabels)
{
    const AxisSpec a = ValueAxis(-2.5, 2.5, "V");
    const AxisLabelFormat f = ChooseLabelFormat(a, 0, -1);
    EXPECT_EQ(FormatAxisValue(a, 2.5, f, ','), "2,5");
    EXPECT_EQ(TolerantCeil(2.5), 3);
    EXPECT_EQ(TolerantFloor(-2.5), -3);
    const TickRange point = TolerantTickRange(-2.5, 2.5, 0.0, 0.1);
    EXPECT_EQ(point.first, -25);
    EXPECT_EQ(point.last, 25);
}

TEST(AxisLabelFormat, TitleTakesALineFeedBeforeTheUnit)
{
    AxisSpec a;
    const struct {
        const char* title;
        std::uint32_t flags;
        const char* built;
    } rows[] = {
        {"CH1", 0, "CH1\n"},
        {"CH1\n", 0, "CH1\n"},
        {"", 0, ""},
        {"CH1", AxisUnitPerLabel, "CH1"},
    };
    for (const auto& r : rows) {
        a.title = r.title;
        a.flags = r.flags;
        EXPECT_EQ(BuildAxisTitle(a), r.built) << r.title;
    }
}

TEST(TimeTexts, SubSecondParts)
{
    const struct {
        double fraction;
        const char* text;
        bool carry;
    } rows[] = {
        {0.25, "250ms", false},
        {0.0000125, "12.5us", false},
        {0.9999999999, "", true},
        {0.0, "", false},
        {0.000000003, "3ns", false},
        {0.123456, "123.456ms", false},
        // Rounding up to 1000 of one prefix moves to the next one.
        {0.00099999999999, "1ms", false},
    };
    for (const auto& r : rows) {
        bool carry = !r.carry;
        EXPECT_EQ(FormatSubSecond(r.fraction, carry, '.'), r.text) << r.fraction;
        EXPECT_EQ(carry, r.carry) << r.fraction;
    }
    bool carry = false;
    EXPECT_EQ(FormatSubSecond(0.0000125, carry, ','), "12,5us");
}

TEST(TimeTexts, Notations)
{
    AxisSpec a;
    a.startTime = DateTime::FromParts(2020, 1, 1, 0, 0, 0);
    a.divTime = 0.5;
    a.sampleInterval = 0.001;
    const struct {
        std::uint32_t flags;
        double t;
        const char* text;
    } rows[] = {
        {AxisTimeDhms, 3725.5, "1h2m5s500ms"},
        {AxisTimeDhms, 0.0, "0s"},
        {AxisTimeDhms, -30.0, "-30s"},
        {AxisTimeDhms, 0.25, "250ms"},
        {AxisTimeDhms, 90061.0, "1d1h1m1s"},
        {AxisTimeDhms, 3600.0, "1h0m0s"},
        {AxisTimeSeconds, 3725.5, "3725s500ms"},
        {AxisTimeSeconds, -0.5, "-500ms"},
        {AxisTimeSeconds, 0.0, "0s"},
        {AxisTimeDate, -1.25, "2019-12-31 23:59:58 750ms"},
        {AxisTimeDate, 86400.0 * 60 + 0.5, "2020-03-01 00:00:00 500ms"},
        {AxisTimeDate, 0.0, "2020-01-01 00:00:00"},
        {AxisTimeDiv, 1.25, "2.5DIV"},
        {AxisTimePoints, 0.0125, "12.5point"},
        {0, 2.0, "2000point"},
        // The carry of a sub-second part that rounds to a whole second.
        {AxisTimeSeconds, 1.9999999999999, "2s"},
    };
    for (const auto& r : rows) {
        a.flags = AxisBottom | r.flags;
        EXPECT_EQ(FormatTimeValue(a, r.t, '.'), r.text) << r.flags << " " << r.t;
    }
    a.flags = AxisBottom | AxisTimeDate;
    EXPECT_EQ(FormatTimeText(a, 3725.5, '.'), "1h2m5s500ms");
    // The offset is added in the date notation only.
    a.timeOffset = 0.75;
    EXPECT_EQ(FormatTimeValue(a, -1.25, '.'), "2019-12-31 23:59:59 500ms");
    // Without the length of a division nothing is printed.
    a.flags = AxisBottom | AxisTimeDiv;
    a.divTime = 0.0;
    EXPECT_EQ(FormatTimeValue(a, 1.0, '.'), "");
}

TEST(TimeTexts, DatesBeforeTheStartBorrowAsAfterItTheyCarry)
{
    AxisSpec a;
    a.flags = AxisBottom | AxisTimeDate;
    for (const test::AbsoluteTimeCase& c : test::kAbsoluteTimeCases) {
        SCOPED_TRACE(c.what);
        const auto& t = c.trigger;
        const auto& e = c.expected;
        a.startTime = DateTime::FromParts(t[0], t[1], t[2], t[3], t[4], t[5]);
        a.timeOffset = c.triggerFraction / 10000.0;
        char text[64];
        std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%s", e[0], e[1], e[2], e[3], e[4], c.WholeSeconds().c_str());
        std::string expected = text;
        // The fraction in milliseconds: every case's has at most three digits.
        if (const std::string digits = c.FractionDigits(); !digits.empty())
            expected += " " + std::to_string(std::stoi((digits + "00").substr(0, 3))) + "ms";
        EXPECT_EQ(FormatTimeValue(a, c.Offset(), '.'), expected);
    }
    // A label a hair beyond a whole second before the start (ticks summed in floating point) is that
    // second: the fraction that rounds up gives back the second it borrowed.
    a.startTime = DateTime::FromParts(2020, 1, 1, 0, 0, 0);
    a.timeOffset = 0.0;
    EXPECT_EQ(FormatTimeValue(a, -1.0000000001, '.'), "2019-12-31 23:59:59");
}

TEST(TimeTexts, SplitSeconds)
{
    std::int64_t s = 0;
    double f = 0.0;
    bool negative = false;
    SplitSeconds(-3725.5, s, f, negative);
    EXPECT_EQ(s, 3725);
    EXPECT_DOUBLE_EQ(f, 0.5);
    EXPECT_TRUE(negative);
    // Within the twelfth decimal of a whole second counts as it.
    SplitSeconds(2.0 - 1e-14, s, f, negative);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(f, 0.0);
    EXPECT_FALSE(negative);
}

}  // namespace
}  // namespace quon
