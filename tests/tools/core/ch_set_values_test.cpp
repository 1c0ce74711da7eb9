// The Waveform Control's value texts, conversions, slider range, rows and cells.
#include "tools/core/ch_set_rows.h"
#include "tools/core/ch_set_values.h"

#include "common/locale.h"
#include "formats/wave_head_info.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

// Checks the number texts, scale conversions, slider limits, channel rows and cell texts behind a
// waveform settings list against values worked out by hand. The conversion tests start from one
// default scale and chain calls: limits or a range become a zoom and a zero position, which are
// turned back and compared. The row tests fill a recording header and check which channels are
// listed and in what order. The cell tests then combine the same scale with display values, so a
// change in a formatter or conversion can fail them too.
TEST(ChSetValues, FormatSiValueTable)
{
    // Five significant digits are kept and trailing zeros dropped, so 12.345678 gives 12.346.
    // Beyond the smallest and largest prefix the number itself shrinks or grows: 0.5a, 2000E.
    // 999.9999999 keeps the two decimals chosen for 999.99 and rounds to 1000.00, while a value
    // still nearer to 1000 moves up to 1k.
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0.0, "0"},       {0.5, "500m"},      {1.0, "1"},           {12.345678, "12.346"},
        {-0.0002, "-200u"}, {1234.5, "1.2345k"}, {0.1, "100m"},      {5e-19, "0.5a"},
        {2e21, "2000E"},  {999.9999999, "1000.00"}, {999.99999999999, "1k"}, {-5.0, "-5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSiValue(c.v), c.text) << c.v;
}

TEST(ChSetValues, FormatExpValueTable)
{
    EXPECT_EQ(FormatExpValue(1234.5), "+1.2345E+03");
    EXPECT_EQ(FormatExpValue(-0.00012), "-1.2000E-04");
    EXPECT_EQ(FormatExpValue(0.0), "+0.0000E+00");
    // The exponent has at least two digits and widens to three when it must.
    EXPECT_EQ(FormatExpValue(1e100), "+1.0000E+100");
}

// The list shows its numbers with the decimal symbol its fields show and read, whatever the C library has.
TEST(ChSetValues, TextsFollowTheProgramsDecimalSymbol)
{
    ScopedLocale comma(',');
    EXPECT_EQ(FormatExpValue(0.2), "+2,0000E-01");
    EXPECT_EQ(FormatSiValue(12.345678), "12,346");
    EXPECT_EQ(FormatSiValue(1234.5), "1,2345k");
    EXPECT_EQ(FormatSiValue(999.9999999), "1000,00");
}

// UPD 1, no scaling, Z 0, D 10, V 20.
ChannelScale Plain()
{
    // The expected numbers below rest on the defaults of ChannelScale; changing one default shifts
    // them all.
    return ChannelScale{};
}

TEST(ChSetValues, ZoomAndLimitsBothWays)
{
    double U = 0, L = 0;
    ASSERT_TRUE(ZoomToLimits(Plain(), 1.0, 0.0, U, L));
    EXPECT_DOUBLE_EQ(U, 5.0);
    EXPECT_DOUBLE_EQ(L, -5.0);
    // A zoom of 0 has no limits, so callers must check the result before using U and L.
    EXPECT_FALSE(ZoomToLimits(Plain(), 0.0, 0.0, U, L));

    double z = 0, x = 0, R = 0, P = 0;
    // Limits 5 and -5 span 10 units; over 20 divisions that is 0.5 each, with zero halfway up at
    // 50 %.
    LimitsToZoom(Plain(), 5.0, -5.0, z, x);
    ZoomToRange(Plain(), z, x, R, P);
    EXPECT_DOUBLE_EQ(R, 0.5);
    EXPECT_DOUBLE_EQ(P, 50.0);

    // The span is still 10, so the zoom stays 1; only the centre moves up by half a span, which
    // puts zero on the bottom edge.
    LimitsToZoom(Plain(), 10.0, 0.0, z, x);
    EXPECT_DOUBLE_EQ(z, 1.0);
    EXPECT_DOUBLE_EQ(x, -1.0);
    ZoomToRange(Plain(), z, x, R, P);
    EXPECT_DOUBLE_EQ(R, 0.5);
    EXPECT_DOUBLE_EQ(P, 0.0);

    // Equal limits, a Range/DIV of 0 and a scaling ratio of 0 give a zero zoom, stored as it is.
    LimitsToZoom(Plain(), 3.0, 3.0, z, x);
    EXPECT_EQ(z, 0.0);
    EXPECT_EQ(x, 0.0);
    RangeToZoom(Plain(), 0.0, 50.0, z, x);
    EXPECT_EQ(z, 0.0);
    ChannelScale noRatio = Plain();
    noRatio.G = 0.0;
    RangeToZoom(noRatio, 1.0, 50.0, z, x);
    EXPECT_EQ(z, 0.0);
    ZoomToRange(Plain(), 0.0, 0.0, R, P);
    EXPECT_EQ(R, 0.0);
}

TEST(ChSetValues, UserScalingShiftsLimitsAndPosition)
{
    ChannelScale s = Plain();
    s.G = 2.0;
    s.H = 1.0;
    double U = 0, L = 0;
    // The limits are scaled as 2 * 5 + 1 = 11 and 2 * -5 + 1 = -9. Zero then lies 9 of 20 units
    // above the bottom, hence 45 %.
    ASSERT_TRUE(ZoomToLimits(s, 1.0, 0.0, U, L));
    EXPECT_DOUBLE_EQ(U, 11.0);
    EXPECT_DOUBLE_EQ(L, -9.0);
    double z = 0, x = 0, R = 0, P = 0;
    LimitsToZoom(s, 11.0, -9.0, z, x);
    ZoomToRange(s, z, x, R, P);
    EXPECT_DOUBLE_EQ(R, 1.0);
    EXPECT_DOUBLE_EQ(P, 45.0);
}

TEST(ChSetValues, ResetRangeToBottomZeroOnBothScreens)
{
    for (const bool div24 : {false, true}) {
        ChannelScale s = Plain();
        s.div24 = div24;
        s.k = div24 ? 20.0 / 24.0 : 1.0;
        double R = 0, unusedP = 0, z = 0, x = 0, U = 0, L = 0;
        ZoomToRange(s, 1.0, 0.0, R, unusedP);
        RangeToZoom(s, R, 0.0, z, x);
        // RangeToLimits takes the uncorrected x of -1 and applies the 20/24 itself: the limits
        // become about 9.17 and -0.83, so zero sits 2 of 24 divisions above the bottom edge.
        RangeToLimits(s, R, x, U, L);
        EXPECT_DOUBLE_EQ(z, 1.0);
        EXPECT_DOUBLE_EQ(x, -1.0);
        EXPECT_DOUBLE_EQ(U, div24 ? 0.5 * (10 + 10 * 20.0 / 24) : 10.0);
        EXPECT_DOUBLE_EQ(L, div24 ? 0.5 * (-10 + 10 * 20.0 / 24) : 0.0);
        // The stored zero position carries the correction, and shows as P 0 again.
        double P = 0;
        ZoomToRange(s, z, div24 ? x * 20 / 24 : x, R, P);
        EXPECT_EQ(P, 0.0);
    }
}

// The slider runs 100 times the factor to either side of 50: a factor of 2 gives 50 - 200 and 50 +
// 200. With 24 divisions the band gains 2 divisions at each end, 10 % of the usual 20.
TEST(ChSetValues, SliderRangeFollowsTheZoomFactor)
{
    const struct {
        double factor;
        bool div24;
        SliderRange range;
    } cases[] = {
        {1.0, false, {-50, 150, 0, 100}},
        {2.0, false, {-150, 250, 0, 100}},
        {0.02, false, {48, 52, 0, 100}},
        {1.0, true, {-50, 150, -10, 110}},
    };
    for (const auto& c : cases) {
        const SliderRange r = SliderRangeFor(c.factor, c.div24);
        EXPECT_EQ(r.minimum, c.range.minimum) << c.factor;
        EXPECT_EQ(r.maximum, c.range.maximum) << c.factor;
        EXPECT_EQ(r.bandLow, c.range.bandLow);
        EXPECT_EQ(r.bandHigh, c.range.bandHigh);
    }
}

TEST(ChSetRows, AnalogPulseThenLogicInChannelOrder)
{
    CWaveHeadInfo head;
    // Marked out of order, so that the ascending rows can't come from the order of marking.
    for (const int ch : {5, 0, 2})
        head.Analog(ch)->Saved = 1;
    head.Analog(7)->Saved = 1;
    head.Analog(7)->WaveListed = 0;  // stored but not listed
    head.Pulse(1)->Saved = 1;
    LogicUnitInfo& unit = *head.Logic(0);
    unit.Saved = 1;
    unit.LogicCh[0].DisplayOn = 1;
    unit.LogicCh[3].DisplayOn = 1;
    head.Logic(1)->LogicCh[0].DisplayOn = 1;  // unit not stored
    const std::vector<ChSetRow> rows = BuildChannelRows(head);
    // Must stop the test on a mismatch, since the loop indexes two arrays of six.
    ASSERT_EQ(rows.size(), 6u);
    const int ids[] = {0, 2, 5, 1, 0, 3};
    const int kinds[] = {0, 0, 0, 2, 1, 1};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, ids[i]) << i;
        EXPECT_EQ(rows[i].kind, kinds[i]) << i;
    }
}

TEST(ChSetRows, ScaleCellsInZoomAndVariableMode)
{
    ChDisplayValues d;
    d.present = true;
    // Graphs are stored from 0 and shown from 1.
    d.graph = 2;
    d.zoomIndex = 8;  // x1/10
    d.positionPercent = 50;
    d.invert = 1;
    ChSetCells cells = ScaleCells(Plain(), d, ChannelKindAnalog, true);
    EXPECT_EQ(cells[0], "G3");
    EXPECT_EQ(cells[1], "-x1/10");
    EXPECT_EQ(cells[2], "---");
    EXPECT_EQ(cells[3], "50%");
    // At x1/10 the limits of 5 and -5 grow tenfold. Inverting adds the minus sign to the zoom text
    // but does not swap the limits.
    EXPECT_EQ(cells[4], "50");
    EXPECT_EQ(cells[5], "-50");
    // A pulse channel is never shown inverted.
    EXPECT_EQ(ScaleCells(Plain(), d, ChannelKindPulse, true)[1], "x1/10");

    // The limits now come from upper and lower instead of the zoom code, and range and position
    // are derived from them: 10 / 20 = 0.5 and 50 %.
    d.variable = 1;
    d.upper = 5.0;
    d.lower = -5.0;
    cells = ScaleCells(Plain(), d, ChannelKindAnalog, true);
    EXPECT_EQ(cells[1], "---");
    EXPECT_EQ(cells[2], "+5.0000E-01");
    EXPECT_EQ(cells[3], "+5.0000E+01");
    EXPECT_EQ(cells[4], "+5.0000E+00");
    // The last argument picks the exponent form; without it these cells have six fixed decimals.
    cells = ScaleCells(Plain(), d, ChannelKindAnalog, false);
    EXPECT_EQ(cells[2], "0.500000");
    EXPECT_EQ(cells[5], "-5.000000");

    // A damaged zoom code shows nothing rather than reading past the table.
    d.variable = 0;
    d.zoomIndex = 40;
    cells = ScaleCells(Plain(), d, ChannelKindAnalog, true);
    EXPECT_EQ(cells[1], "");
    EXPECT_EQ(cells[4], "");
}

TEST(ChSetRows, LogicCellsShowPositionAsSlotOrPercent)
{
    EXPECT_EQ(LogicCells(1, 2, false)[0], "G2");
    // Slots count from 0 in storage, so 2 reads as Posn3; a percentage is shown unchanged.
    EXPECT_EQ(LogicCells(1, 2, false)[3], "Posn3");
    EXPECT_EQ(LogicCells(0, 53, true)[3], "53%");
    EXPECT_EQ(LogicCells(0, 53, true)[1], "");
}

}  // namespace
}  // namespace quon
