/*
 * Numbers are turned into text in fixed, exponent, SI-prefix, engineering and binary form, and the
 * results are compared with exact strings. The parameterized tests run once per decimal symbol:
 * the fixture sets the locale that the Format and Append functions use, while the Write functions
 * take the symbol as an argument, fill a caller's buffer and return the end of the text.
 * WriteExponent3 is also compared with snprintf over random values and edge cases. The remaining
 * tests cover rounding before the prefix is chosen and the cleaning of single-precision noise.
 */
#include "common/number_text.h"

#include "common/locale.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace quon {
namespace {

// The expected texts are written with "."; under the "," locale the same text with "," is expected.
class NumberTextTest : public ::testing::TestWithParam<char> {
protected:
    // Works on a copy and swaps each point for the symbol under test. Texts without a point come
    // back unchanged.
    std::string Expect(std::string text) const
    {
        for (char& c : text)
            if (c == '.')
                c = GetParam();
        return text;
    }
    // GoogleTest sets the parameter before it builds the fixture, so GetParam() is usable in this
    // initializer. The locale stays in force until the fixture is destroyed after the test body.
    ScopedLocale locale_{GetParam()};
};

TEST_P(NumberTextTest, SiPrefix)
{
    struct Case {
        double value;
        bool plusSign;
        bool stripZeros;
        int decimals;
        const char* expected;
    };
    // The prefix brings the number into the range from 1 up to 1000: 0.0025 becomes 2.5 with "m",
    // 5e-13 becomes 500 with "f". Stripping removes zeros after the symbol, so 1.500k turns into
    // 1.5k.
    const Case cases[] = {
        {0.0025, false, false, 2, "2.50m"},
        {0.0025, false, true, 2, "2.5m"},
        {-0.0025, false, false, 2, "-2.50m"},
        {12, true, false, 3, "+12.000"},
        {12, true, true, 3, "+12"},
        {1, false, false, 3, "1.000"},
        {1000, false, false, 3, "1.000k"},
        {1500, false, true, 3, "1.5k"},
        {2000, false, true, 3, "2k"},
        {3e6, false, false, 1, "3.0M"},
        {4.5e9, false, false, 1, "4.5G"},
        {1e-6, false, false, 3, "1.000u"},
        {2.5e-9, false, false, 2, "2.50n"},
        {7e-12, false, false, 0, "7p"},
        // Just below a power of 1000 the tolerance takes the higher prefix.
        {999.99999999995, false, false, 3, "1.000k"},
        {5e-13, false, false, 1, "500.0f"},
        // Below 1e-13: zero, never signed, never prefixed.
        {1e-14, false, false, 3, "0.000"},
        {-5e-14, true, false, 3, "0.000"},
        {0.0, true, true, 2, "0"},
        // Above the table "E" keeps a number of 1000 or more.
        {2.5e21, false, false, 1, "2500.0E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatWithSiPrefix(c.value, c.plusSign, c.stripZeros, c.decimals), Expect(c.expected));
    }
}

TEST_P(NumberTextTest, Exponent)
{
    struct Case {
        double value;
        bool plusSign;
        int decimals;
        const char* expected;
    };
    // The exponent has at least two digits, also for zero. The plus flag adds a sign to positive
    // values only; a minus appears either way.
    const Case cases[] = {
        {12345.678, false, 3, "1.235E+04"},
        {-0.000123, true, 2, "-1.23E-04"},
        {0.5, true, 1, "+5.0E-01"},
        {0.0, false, 2, "0.00E+00"},
        {7.0, false, 0, "7E+00"},
        // Three-digit exponents keep all their digits.
        {1e100, false, 3, "1.000E+100"},
        {-2.5e-200, false, 1, "-2.5E-200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatExponent(c.value, c.plusSign, c.decimals), Expect(c.expected));
    }
}

TEST_P(NumberTextTest, ExponentOfTheConversionsHasThreeDigits)
{
    struct Case {
        double value;
        bool plusSign;
        int decimals;
        const char* expected;
    };
    // This form uses a small "e" and at least three exponent digits. A carry can change the
    // exponent: 9.999996 at 5 decimals rounds to 10.00000 and must be written as 1.00000e+001.
    const Case cases[] = {
        {1.23456, true, 5, "+1.23456e+000"},
        {-0.02, true, 5, "-2.00000e-002"},
        {0.0, true, 5, "+0.00000e+000"},
        {0.0, false, 8, "0.00000000e+000"},
        {-0.001, false, 8, "-1.00000000e-003"},
        {1.000005, true, 5, "+1.00001e+000"},  // 1.000005 lies above the half: rounds up
        {9.999996, true, 5, "+1.00000e+001"},
        {6.02e23, false, 2, "6.02e+023"},
        {1e-300, true, 1, "+1.0e-300"},
        {1e308, false, 0, "1e+308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        char buf[kNumberTextRoom];
        const char* end = WriteExponent3(buf, c.value, c.plusSign, c.decimals, GetParam());
        // The text is taken from the range between buf and end, so no terminating zero is needed.
        // The cast gives both pointers the same type, as the iterator constructor of std::string
        // requires.
        EXPECT_EQ(std::string(static_cast<const char*>(buf), end), Expect(c.expected));
    }
}

TEST(NumberText, ExponentOfTheConversionsMatchesTheCLibraryAtEveryScaleAndNearTies)
{
    // The C library's "%.*e" with the exponent padded to three digits.
    auto reference = [](double v, bool plusSign, int decimals) {
        char buf[128];
        std::snprintf(buf, sizeof buf, plusSign ? "%+.*e" : "%.*e", decimals, v);
        std::string s = buf;
        const std::size_t e = s.find('e');
        // Four characters from the "e" on mean a two-digit exponent, as in "e+05"; the zero goes
        // in after the sign and gives "e+005". Longer exponents stay as they are, and "inf" and
        // "nan" hold no "e".
        if (e != std::string::npos && s.size() - e == 4)
            s.insert(e + 2, "0");
        return s;
    };
    // A failing ASSERT_EQ leaves only this lambda, so the loops go on with the next value.
    auto check = [&](double v, int decimals) {
        for (bool plusSign : {false, true}) {
            char buf[kNumberTextRoom];
            const char* end = WriteExponent3(buf, v, plusSign, decimals, '.');
            ASSERT_EQ(std::string(static_cast<const char*>(buf), end), reference(v, plusSign, decimals))
                << "value " << v << " decimals " << decimals;
        }
    };
    // The fixed seed repeats the same generator sequence on each run, so a failure can be
    // reproduced.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> scale(-40, 40);
    for (int i = 0; i < 200000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, scale(random)) * (i % 2 ? -1.0 : 1.0);
        // Decimals run from 1 to 12.
        check(v, 1 + i % 12);
    }
    // Any bit pattern (subnormals, NaNs and infinities included) with up to 18 decimals.
    for (int i = 0; i < 100000; ++i)
        check(std::bit_cast<double>(random()), i % 19);
    // Decimal ties and their neighbours: the nearest double lies a little above or below the half.
    std::uniform_int_distribution<std::int64_t> digits(100000, 999999);
    for (int i = 0; i < 50000; ++i) {
        // Six random digits plus a 5 put the half right behind the last digit shown. For 123456
        // and scale 3 the text is "1234565e3", which is 1.234565e9, and 5 decimals must round at
        // that final 5.
        const std::string text = std::to_string(digits(random)) + "5e" + std::to_string(scale(random));
        const double v = std::strtod(text.c_str(), nullptr);
        check(v, 5);
        // The adjacent doubles on either side of the tie must be rounded by their own exact value.
        check(std::nextafter(v, 0.0), 5);
        check(std::nextafter(v, 1e300), 5);
    }
    // Exact binary ties, carries through every digit, powers of ten, integers past 2^53, subnormals, the
    // ends of the range and the values that have no digits.
    const double edges[] = {0.5, 2.5, 0.125, 1.0, 10.0, 1e-27, 1e27, 9.9999999995, 99999.95, 9.9995, 0.99995,
                            9.5, 95.0, 999999.5, 0.0, -0.0, 1e22, 1e23, 9007199254740993.0, 18446744073709551616.0,
                            123456789012345678.0, 4.9406564584124654e-324, 2.2250738585072009e-308,
                            2.2250738585072014e-308, 1e-320, 1e-310, 1.7976931348623157e308,
                            std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    // Twenty decimals show 21 significant digits, more than the 17 that identify a double, so
    // digits of the exact binary value are compared too.
    for (double v : edges)
        for (int decimals = 0; decimals <= 20; ++decimals) {
            check(v, decimals);
            check(-v, decimals);
        }
}

TEST_P(NumberTextTest, FixedFollowsTheCLibrary)
{
    EXPECT_EQ(FormatFixed(3.14159, 2), Expect("3.14"));
    EXPECT_EQ(FormatFixed(2.5, 0), "2");  // ties of exact binary values go to even
    EXPECT_EQ(FormatFixed(0.125, 2), Expect("0.12"));
    // The sign survives rounding to zero here, whereas FormatWithSiPrefix shows tiny negative
    // values unsigned.
    EXPECT_EQ(FormatFixed(-0.0001, 2), Expect("-0.00"));
    EXPECT_EQ(FormatFixed(0.0, 1, true), Expect("+0.0"));
    EXPECT_EQ(FormatFixed(1e20, 0), "100000000000000000000");
    EXPECT_EQ(FormatFixed(1.5, -1), Expect("1.500000"));  // a negative count means 6
}

TEST_P(NumberTextTest, StripTrailingZeros)
{
    // The symbol goes too when no decimals remain. "100" has no symbol, so its zeros are
    // significant and stay.
    const char* cases[][2] = {
        {"1.500", "1.5"}, {"2.000", "2"}, {"100", "100"}, {"0.0", "0"}, {"-3.10", "-3.1"}, {"+12.000", "+12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(StripTrailingZeros(Expect(c[0])), Expect(c[1]));
    }
}

TEST_P(NumberTextTest, WritersFillTheCallersBufferLikeTheFormatters)
{
    // Two characters more than the documented room let a slightly overlong text fit and be
    // reported by the size check below.
    char buf[kNumberTextRoom + 2];
    const char dc = GetParam();
    // The string is built after the call has returned, from buf up to the returned end, so the
    // same buffer can serve one call after another.
    EXPECT_EQ(std::string(buf, WriteFixed(buf, -1.25, 3, false, dc)), Expect("-1.250"));
    EXPECT_EQ(std::string(buf, WriteExponent(buf, 12345.678, false, 3, dc)), Expect("1.235E+04"));
    EXPECT_EQ(std::string(buf, WriteWithSiPrefix(buf, 0.0025, false, true, 2, dc)), Expect("2.5m"));
    // The widest text fits the documented room.
    char* end = WriteFixed(buf, -1.7976931348623157e308, kMaxDecimals, false, dc);
    // The largest double has 309 digits before the symbol; the sign, the symbol and kMaxDecimals
    // digits come on top.
    EXPECT_LE(static_cast<std::size_t>(end - buf), kNumberTextRoom);
    // A request for 1000 decimals is cut to kMaxDecimals; the other two characters are the "1" and
    // the symbol.
    EXPECT_EQ(FormatFixed(1.0, 1000).size(), 2u + kMaxDecimals);

    std::string row = "x;";
    // Appending must keep what the row already holds.
    AppendFixed(row, 2.0, 1);
    row += ';';
    AppendWithSiPrefix(row, 1500, false, true, 3);
    EXPECT_EQ(row, Expect("x;2.0;1.5k"));
}

INSTANTIATE_TEST_SUITE_P(DecimalSymbols, NumberTextTest, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? "Point" : "Comma"; });

TEST(NumberText, RoundedVariantsRoundBeforeChoosingThePrefix)
{
    ScopedLocale locale('.');
    // 999.9996 shows as 1000.000 at 3 decimals; rounded first it takes the prefix k.
    EXPECT_EQ(FormatWithSiPrefixRounded(999.9996, false, false, 3, false), "1000.000");
    EXPECT_EQ(FormatWithSiPrefixRounded(999.9996, false, false, 3, true), "1.000k");
    EXPECT_EQ(FormatExponentRounded(0.01234, false, 2, false), "1.23E-02");
    // Rounding to 2 decimals first turns 0.01234 into 0.01, so the digits 23 are gone before the
    // exponent form is written.
    EXPECT_EQ(FormatExponentRounded(0.01234, false, 2, true), "1.00E-02");
}

TEST(NumberText, EngineeringAndBinaryDigits)
{
    ScopedLocale locale('.');
    // The last character is the place of the prefix: a value without one ends in a blank, and so
    // does "OVER " for a value too large. A value too small for the prefixes falls back to
    // exponent form.
    EXPECT_EQ(FormatEngineering(0.0015f, 3), "1.500m");
    EXPECT_EQ(FormatEngineering(2.5f, 1), "2.5 ");
    EXPECT_EQ(FormatEngineering(-47000.0f, 0), "-47k");
    EXPECT_EQ(FormatEngineering(999.9999f, 2), "1.00k");
    EXPECT_EQ(FormatEngineering(2e24f, 2), "OVER ");
    EXPECT_EQ(FormatEngineering(1e-30f, 2), "1.00E-30");
    // The second argument is the width, filled with leading zeros: 5 is 101, shown as 0101.
    EXPECT_EQ(FormatBinaryDigits(5, 4), "0101");
    EXPECT_EQ(FormatBinaryDigits(0x8000000000000001ull, 64), "1" + std::string(62, '0') + "1");
}

TEST(NumberText, RoundFloatToDigitsRemovesTheSinglesNoise)
{
    EXPECT_EQ(RoundFloatToDigits(0.1f, 6), 0.1);
    // The count covers the digits after the leading one: 1234.5678 is 1.2345678e3, and six digits
    // after the point give 1.234568e3. The comparison is exact, so the result must be the double
    // nearest to that decimal.
    EXPECT_EQ(RoundFloatToDigits(1234.5678f, 6), 1234.568);
    EXPECT_EQ(RoundFloatToDigits(-2.5e-7f, 6), -2.5e-7);
    // The locale plays no part in the round trip.
    ScopedLocale comma(',');
    EXPECT_EQ(RoundFloatToDigits(0.1f, 6), 0.1);
}

}  // namespace
}  // namespace quon
