/*
 * Runs two tables through the gauge text functions: one composes a label from four strings picked
 * by a bit mask, the other formats a number in a given style. The rows are independent of each
 * other, and the trace names the expected text of a failing row.
 */
#include "views/common/core/gauge_label.h"

#include "common/locale.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(GaugeLabel, ComposedByTheLabelBits)
{
    // Bits 1, 2, 4 and 8 pick the first to fourth string. A string whose bit is clear stays out
    // even when it is given, like the "x" in the first two rows.
    struct Case {
        int bits;
        const char *first, *second, *third, *fourth;
        const char* expected;
    } cases[] = {
        {0x1 | 0x4, "CH1", "cmt", "[V]", "x", "CH1 [V]"},
        {0x7, "CH1", "cmt", "[V]", "x", "cmt (CH1)  [V]"},  // the closing ") " and the blank before the unit
        {0xF, "CH1", "cmt", "[V]", "1V/DIV", "cmt (CH1)  [V] 1V/DIV"},
        {0x3, "CH1", "cmt", "", "", "cmt (CH1)"},  // the trailing blank is trimmed
        {0x2, "CH1", "", "[V]", "", ""},          // no comment and no number bit
        {0x3, "CH1", "", "[V]", "", "CH1"},
        {0x8, "", "", "", "2V/DIV", "2V/DIV"},
        {0x0, "CH1", "cmt", "[V]", "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ComposeGaugeLabel(c.bits, c.first, c.second, c.third, c.fourth), c.expected);
    }
}

TEST(GaugeLabel, NumberForms)
{
    // The expected texts use a point as decimal separator, so the locale is set for the scope of
    // the test.
    ScopedLocale locale('.');
    struct Case {
        double value;
        int style;
        const char* expected;
    } cases[] = {
        {2e12, kGaugeNumFixed, "2.0000E+12"},
        {2e12, kGaugeNumAuto, "+2T"},
        {1.25, kGaugeNumFixed, "1.25"},
        {-0.5, kGaugeNumFixed, "-0.5"},
        {0.0025, kGaugeNumAuto, "+2.5m"},
        {5e22, kGaugeNumAuto, "5.0000E+22"},
        {-3.0, kGaugeNumExponent, "-3.0000E+00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatGaugeValue(c.value, c.style), c.expected);
    }
}

}  // namespace
}  // namespace quon
