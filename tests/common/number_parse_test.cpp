/*
 * Tables of texts and expected results pin down two kinds of number parser: lenient ones that read
 * a number at the start of a text, and strict ones that take the whole text or refuse it.
 * ParseSiValue and StrictParseDouble run under a ScopedLocale that supplies the decimal symbol,
 * while ParseFieldValue and ParseLeadingDouble get the symbol as an argument. The table tests loop
 * over their rows with SCOPED_TRACE naming the row that fails. Parsers that can refuse are given a
 * target holding a known value, so that a write on failure is noticed.
 */
#include "common/number_parse.h"

#include "common/locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quon {
namespace {

TEST(ParseSiValue, PrefixLettersAfterTheNumber)
{
    // The locale object has to live through the whole loop, since ParseSiValue is given no decimal
    // symbol.
    ScopedLocale locale('.');
    struct Case {
        const char* text;
        double expected;
    };
    // Prefixes are case-sensitive and limited: "4K" and "7n" keep the bare number. One blank may
    // stand before the prefix, and text after it is ignored, so "1.5 kV" is 1.5 * 1000.
    const Case cases[] = {
        {"1.5k", 1500},  {"2 m", 0.002}, {"3M", 3e6}, {"2G", 2e9},     {"5u", 5e-6},
        {"4K", 4},       {"1e3k", 1e6},  {"7n", 7},   {"-2.5m", -0.0025}, {"12", 12},
        {"abc", 0},      {"", 0},        {"k", 0},    {"  8k", 8000},       {"1.5 kV", 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ParseSiValue(c.text), c.expected);
    }
}

TEST(ParseSiValue, ReadsTheLocalesDecimalSymbol)
{
    ScopedLocale locale(',');
    EXPECT_DOUBLE_EQ(ParseSiValue("1,5k"), 1500);
    // "." is not part of a number here: the number ends before it and no prefix is applied.
    EXPECT_DOUBLE_EQ(ParseSiValue("1.5k"), 1);
}

// A number field reads the whole text as a number of the locale or refuses it: "1.5" under a decimal comma
// was read as 1.
TEST(ParseFieldValue, WholeTextOfTheLocaleOrNothing)
{
    struct Case {
        const char* text;
        char decimal;
        bool si;
        bool accepted;
        double value;
    };
    // The si flag decides whether a prefix may follow: "1.5k" is refused without it, and "1,5k"
    // gives 1500 with it. Unlike ParseSiValue, "7n" is scaled here and "1.5 kV" is refused because
    // of the V. Blanks on both sides are accepted, but blanks alone are not a number.
    const Case cases[] = {
        {"1,5", ',', false, true, 1.5},   {"1.5", ',', false, false, 0},  {"1,5x", ',', false, false, 0},
        {"", ',', false, false, 0},       {"1.5", '.', false, true, 1.5}, {"1,5", '.', false, false, 0},
        {"1.5x", '.', false, false, 0},   {"", '.', false, false, 0},     {"  -2,5e1 ", ',', false, true, -25},
        {"   ", '.', false, false, 0},    {"1.5k", '.', false, false, 0}, {"1,5k", ',', true, true, 1500},
        {"1.5k", ',', true, false, 0},    {"2 m", '.', true, true, 0.002}, {"1e3k", '.', true, true, 1e6},
        {"4K", '.', true, false, 0},      {"7n", '.', true, true, 7e-9},    {"k", '.', true, false, 0},
        {"1.5 kV", '.', true, false, 0},  {"+1.2346E+02", '.', true, true, 123.46},
        {"1e999", '.', false, false, 0},  {"inf", '.', false, false, 0},  {"1,5,", ',', false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " with '" + c.decimal + "'");
        double value = 42.0;
        EXPECT_EQ(ParseFieldValue(c.text, c.decimal, value, c.si), c.accepted);
        // A refusal must leave the 42 in place, so a caller keeps its former value.
        EXPECT_DOUBLE_EQ(value, c.accepted ? c.value : 42.0);
    }
}

struct StrictCase {
    const char* text;
    bool accepted;
    double value;
};

// The parameter is the decimal symbol; each case is run with both symbols.
class StrictParseDoubleTest : public ::testing::TestWithParam<char> {};

TEST_P(StrictParseDoubleTest, AcceptsOnlyWholeNumbers)
{
    ScopedLocale locale(GetParam());
    const char dc = GetParam();
    const char other = dc == '.' ? ',' : '.';
    // In the table "." stands for the active symbol and "#" for the other one. "1#5" becomes "1,5"
    // with a point and "1.5" with a comma, and both must be refused.
    auto text = [&](std::string s) {
        for (char& c : s)
            if (c == '.')
                c = dc;
            else if (c == '#')
                c = other;
        return s;
    };
    // Leading blanks are accepted, a leading tab or trailing blank is not. Range errors are
    // treated differently by direction: "1e-400" underflows to an accepted 0, "1e999" overflows
    // and is refused.
    const StrictCase cases[] = {
        {"  -1.5e3", true, -1500}, {"5.", true, 5},     {".5", true, 0.5}, {"5.e3", true, 5000},
        {"+2", true, 2},           {"1E-2", true, 0.01}, {"007", true, 7}, {"1e-400", true, 0},
        {"", false, 0},            {"   ", false, 0},   {".", false, 0},   {"5e", false, 0},
        {"e5", false, 0},          {"+", false, 0},     {"1.5 ", false, 0}, {"1#5", false, 0},
        {"\t1", false, 0},         {"1.5x", false, 0},  {"--1", false, 0}, {"inf", false, 0},
        {"0x10", false, 0},        {"1e999", false, 0},
    };
    for (const StrictCase& c : cases) {
        const std::string t = text(c.text);
        SCOPED_TRACE(t);
        double value = 42.0;
        EXPECT_EQ(StrictParseDouble(t, value), c.accepted);
        EXPECT_DOUBLE_EQ(value, c.accepted ? c.value : 42.0);
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so the symbols are
// spelled as words.
INSTANTIATE_TEST_SUITE_P(DecimalSymbols, StrictParseDoubleTest, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? "Point" : "Comma"; });

TEST(StrictParseInt, WholeIntegersWithinRange)
{
    struct Case {
        const char* text;
        bool accepted;
        long long value;
    };
    // One past the 32-bit maximum, 2147483648, is refused and not clamped; ParseLeadingInt below
    // clamps instead.
    const Case cases[] = {
        {" -42", true, -42},          {"+7", true, 7},       {"0", true, 0},
        {"-2147483648", true, -2147483648LL},                {"2147483647", true, 2147483647},
        {"2147483648", false, 0},     {"", false, 0},        {" ", false, 0},
        {"4 2", false, 0},            {"4.0", false, 0},     {"+", false, 0},
        {"12 ", false, 0},            {"1e3", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t value = 99;
        EXPECT_EQ(StrictParseInt(c.text, value), c.accepted);
        EXPECT_EQ(value, c.accepted ? c.value : 99);
    }
    std::int64_t big = 0;
    EXPECT_TRUE(StrictParseInt64("  9223372036854775807", big));
    EXPECT_EQ(big, INT64_MAX);
    EXPECT_TRUE(StrictParseInt64("-9223372036854775808", big));
    EXPECT_EQ(big, INT64_MIN);
    // One past the maximum fails, and big still holds the INT64_MIN of the call before, so the
    // order of these calls matters.
    EXPECT_FALSE(StrictParseInt64("9223372036854775808", big));
    EXPECT_EQ(big, INT64_MIN);
}

TEST(ParseLeadingDouble, StopsWhereTheNumberEnds)
{
    std::size_t used = 99;
    // The count includes skipped white space: two characters before the number plus the five of
    // "2.5e1" make 7.
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("\t 2.5e1xyz", '.', &used), 25.0);
    EXPECT_EQ(used, 7u);
    // An exponent without digits does not belong to the number, so only the "3" is consumed.
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("3e+", '.', &used), 3.0);
    EXPECT_EQ(used, 1u);
    // A lone sign consumes nothing, which tells "no number" apart from a real 0.
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("-", '.', &used), 0.0);
    EXPECT_EQ(used, 0u);
    // Overflow gives an infinity with the sign of the text, underflow gives 0. The count pointer
    // may be left out.
    EXPECT_EQ(ParseLeadingDouble("-1e400", '.'), -HUGE_VAL);
    EXPECT_EQ(ParseLeadingDouble("0.000001e-400", '.'), 0.0);
}

TEST(ParseLeadingInt, ReadsDigitsUpToTheFirstOtherCharacter)
{
    struct Case {
        const char* text;
        long long value;
        std::size_t consumed;
    };
    // Values beyond 64 bits clamp to the limit, yet all 20 digits are consumed, so reading can go
    // on after them.
    const Case cases[] = {
        {"  42", 42, 4},        {"0 128 255", 0, 1},  {"-17abc", -17, 3},   {"+5", 5, 2},
        {"abc", 0, 0},          {"", 0, 0},           {"-", 0, 0},         {" 12.9", 12, 3},
        {"99999999999999999999", INT64_MAX, 20},     {"-9223372036854775808", INT64_MIN, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::size_t used = 99;
        EXPECT_EQ(ParseLeadingInt64(c.text, &used), c.value);
        EXPECT_EQ(used, c.consumed);
    }
    // The 32-bit variant clamps to its own limits: 3000000000 exceeds 2147483647.
    EXPECT_EQ(ParseLeadingInt("3000000000"), INT32_MAX);
    EXPECT_EQ(ParseLeadingInt("-3000000000"), INT32_MIN);
    EXPECT_EQ(ParseLeadingInt(" 128 255"), 128);
}

TEST(NumberHelpers, HexDigitsAndHighLowKeys)
{
    // Characters that are no hex digit give 0, the same as '0', so the result alone cannot show
    // bad input.
    const std::pair<char, int> hex[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'f', 15}, {'G', 0}, {' ', 0}};
    for (auto [c, v] : hex)
        EXPECT_EQ(HexDigitValue(c), v) << c;

    int high = 0, low = 0;
    SplitHighLow(3u * 65536u + 17u, high, low);
    EXPECT_EQ(high, 3);
    EXPECT_EQ(low, 17);
    // Both halves are signed 16-bit values: 0xFFFF reads as -1 and 0x8000 as -32768.
    SplitHighLow(0xFFFF8000u, high, low);
    EXPECT_EQ(high, -1);
    EXPECT_EQ(low, -32768);
}

}  // namespace
}  // namespace quon
