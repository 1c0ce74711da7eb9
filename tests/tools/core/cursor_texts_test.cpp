#include "tools/core/cursor_texts.h"

#include <gtest/gtest.h>

#include <limits>

namespace quon {
namespace {

TEST(CursorTextsTest, FrequencyLineHasNoDivisionByZero)
{
    struct Case {
        std::int64_t samples;
        double period;
        const char* expected;
    };
    const Case cases[] = {
        {200, 1e-4, "[50Hz]"},       // 20 ms
        {700, 1e-4, "[14.286Hz]"},   // three decimals, trailing zeros stripped
        {-200, 1e-4, "[-50Hz]"},     // before the trigger
        {1, 1e-6, "[1MHz]"},
        {0, 1e-4, "[---Hz]"},        // at the trigger, or both cursors on one sample
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsrFrequencyLine(c.samples, c.period), c.expected) << c.samples;
}

TEST(CursorTextsTest, ValueTextsByFormat)
{
    struct Case {
        double value;
        int format;
        const char* csr;
        const char* volt;
    };
    const Case cases[] = {
        {3.0, CsrFormatExponent, "3.000000e+00", "+3.0000E+00"},
        {-0.00125, CsrFormatExponent, "-1.250000e-03", "-1.2500E-03"},
        {3.0, CsrFormatFixed, "3.00000000", "3.00000000"},
        {-0.00125, CsrFormatSiPrefix, "-1.25m", "-1.25m"},
        {2e12, CsrFormatFixed, "2000000000000.00000000", "+2.0000E+12"},  // the volt window turns exponential
        {2e22, CsrFormatSiPrefix, nullptr, "+2.0000E+22"},
        {1500.0, 7, "1.5k", "1.5k"},  // an unknown format reads as the SI-prefix form
    };
    for (const Case& c : cases) {
        if (c.csr) {
            EXPECT_EQ(CsrValueText(c.value, c.format), c.csr) << c.value << " " << c.format;
        }
        EXPECT_EQ(VoltCsrValueText(c.value, c.format), c.volt) << c.value << " " << c.format;
    }
}

TEST(CursorTextsTest, RowsAndLabelsOfPairFiles)
{
    EXPECT_EQ(CsrRowsPerChannel(false, 0), 1);
    EXPECT_EQ(CsrRowsPerChannel(true, 0), 2);
    EXPECT_EQ(CsrRowsPerChannel(true, 1), 1);
    EXPECT_EQ(CsrRowValueMode(false, 0, 0), CsrValuePlain);
    EXPECT_EQ(CsrRowValueMode(true, 0, 0), CsrValueMax);
    EXPECT_EQ(CsrRowValueMode(true, 0, 1), CsrValueMin);
    EXPECT_EQ(CsrRowValueMode(true, 1, 0), CsrValueAverage);

    EXPECT_EQ(CsrRowLabel(false, CsrValuePlain, "CH1", "V", "Sine"), "CH1[V]:Sine");
    EXPECT_EQ(CsrRowLabel(false, CsrValueMax, "CH1", "V", ""), "CH1 MAX[V]:");
    EXPECT_EQ(CsrRowLabel(false, CsrValueMin, "P1", "c", "x"), "P1 MIN[c]:x");
    EXPECT_EQ(CsrRowLabel(true, CsrValueAverage, "L1-1", "", "gate"), "L1-1 AVERAGE:gate");
    EXPECT_EQ(CsrRowLabel(true, CsrValuePlain, "L1-1", "", "gate"), "L1-1:gate");
}

TEST(CursorTextsTest, TypedPositionCountsFromTheTriggerAndNeverBelowZero)
{
    struct Case {
        const char* text;
        std::int64_t trigger;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"25", 3, 28},  {"-5", 3, 0},     {"-2", 3, 1},  {"+7", 0, 7},
        {"12ab", 0, 12}, {"abc", 3, 3},   {"", 10, 10},  {"-", 10, 10},
        {"99999999999999999999999", 0, std::int64_t(1) << 52},  // too many digits stop at a bound
        // A trigger at the ends of the range (a damaged header) saturates instead of overflowing.
        {"12", std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()},
        {"-5", std::numeric_limits<std::int64_t>::min(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseTypedCursorPosition(c.text, c.trigger), c.expected) << c.text;
}

TEST(CursorTextsTest, BothCursorsStepTogetherAndKeepTheirDistanceAtTheEnds)
{
    struct Case {
        CursorPair from;
        int delta;
        bool byDistance;
        CursorPair expected;
    };
    const Case cases[] = {
        {{100, 150}, -1, false, {101, 151}},
        {{100, 150}, 1, false, {99, 149}},
        {{100, 150}, -1, true, {150, 200}},   // Ctrl: by the distance, in the spin's direction
        {{100, 150}, 1, true, {50, 100}},
        {{2, 50}, 5, false, {0, 48}},         // A reaches the first index, B keeps 48 after it
        {{50, 2}, 5, false, {48, 0}},         // B first: B lands on the first index
        {{950, 990}, -20, false, {959, 999}}, // B reaches the last index
        {{100, 150}, 0, false, {100, 150}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepCursorPair(c.from, c.delta, c.byDistance, 0, 999), c.expected)
            << c.from.a << "," << c.from.b << " by " << c.delta;
}

TEST(CursorTextsTest, PositionBlockOfTheCopy)
{
    const std::string block = CsrPositionBlock({"A cursor", "B cursor", "B-A", "Search"},
                                               {"200\r\npoint\r\n[50Hz]", "700\r\npoint\r\n[14.286Hz]",
                                                "500\r\npoint\r\n[20Hz]", "---"});
    EXPECT_EQ(block,
              "Cursor Pos.\tA cursor\tB cursor\tB-A\tSearch\r\n"
              " \t200 point\t700 point\t500 point\t---\r\n"
              " \t50Hz\t14.286Hz\t20Hz\t---\r\n");
}

}  // namespace
}  // namespace quon
