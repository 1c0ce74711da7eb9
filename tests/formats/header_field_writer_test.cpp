/*
 * Checks how header values are encoded into raw bytes. HeaderFieldWriter writes fields at given
 * offsets of a block; a value or position it cannot take leaves the block alone and makes Ok()
 * false, which also stops later writes. The other tests cover splitting a double into an integer
 * mantissa and a power of ten, and turning unit escapes such as ~c and ^2 into single-byte codes.
 * Blocks start filled with 0xEE, so a test sees both what was written and what had to stay
 * untouched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "formats/header_field_writer.h"
#include "formats/unit_escape.h"

namespace quon {
namespace {

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

std::string Blanks(std::size_t n)
{
    return std::string(n, ' ');
}

std::string Zeros(std::size_t n)
{
    return std::string(n, '\0');
}

// A block of 0xEE bytes, so that a cleared byte shows as 0 and an untouched one as 0xEE.
Bytes Dirty(std::size_t size = 64)
{
    return Bytes(size, 0xEE);
}

// The result may hold zero bytes. offset + n must not exceed the block's size, since nothing
// checks the iterators.
std::string At(const Bytes& block, std::size_t offset, std::size_t n)
{
    return std::string(block.begin() + static_cast<std::ptrdiff_t>(offset),
                       block.begin() + static_cast<std::ptrdiff_t>(offset + n));
}

TEST(HeaderFieldWriter, EncodesEachKindOfField)
{
    struct Case {
        const char* name;
        void (*write)(HeaderFieldWriter&);
        std::size_t cleared;
        std::string expected;  // the cleared field at offset 4
    };
    // For the padded title, 3 letters and 37 blanks make the width of 40, and the other 8 of the
    // 48 cleared bytes are zero. Numbers keep four decimals, so 12345.678 becomes 1.2346E+04. The
    // float literals need the s suffix, because a plain literal would end at its first zero byte.
    const Case cases[] = {
        {"padded title", [](HeaderFieldWriter& f) { f.PaddedText(4, 48, "ABC", 40); }, 48,
         "ABC" + Blanks(37) + Zeros(1) + Zeros(7)},
        {"padded text cut", [](HeaderFieldWriter& f) { f.PaddedText(4, 12, "ABCDEFGHIJ", 7); }, 12,
         "ABCDEFG" + Zeros(5)},
        {"padded unit", [](HeaderFieldWriter& f) { f.PaddedText(4, 8, "V", 7); }, 8, "V" + Blanks(6) + Zeros(1)},
        {"plain text", [](HeaderFieldWriter& f) { f.PlainText(4, 12, "ABC", 7); }, 12, "ABC" + Zeros(9)},
        {"plain text cut", [](HeaderFieldWriter& f) { f.PlainText(4, 12, "ABCDEFGHIJ", 7); }, 12, "ABCDEFG" + Zeros(5)},
        {"number 1", [](HeaderFieldWriter& f) { f.NumberText(4, 12, 1.0); }, 12, "1.0000E+00" + Zeros(2)},
        {"number 0", [](HeaderFieldWriter& f) { f.NumberText(4, 12, 0.0); }, 12, "0.0000E+00" + Zeros(2)},
        {"number -0.5", [](HeaderFieldWriter& f) { f.NumberText(4, 12, -0.5); }, 12, "-5.0000E-01" + Zeros(1)},
        {"number 12345.678", [](HeaderFieldWriter& f) { f.NumberText(4, 12, 12345.678); }, 12, "1.2346E+04" + Zeros(2)},
        {"number 9.9e99", [](HeaderFieldWriter& f) { f.NumberText(4, 12, 9.9e99); }, 12, "9.9000E+99" + Zeros(2)},
        {"state off", [](HeaderFieldWriter& f) { f.ScalingStateText(4, 12, 0); }, 12, "OFF" + Zeros(9)},
        {"state sci", [](HeaderFieldWriter& f) { f.ScalingStateText(4, 12, 1); }, 12, "ON(SCI)" + Zeros(5)},
        {"state eng", [](HeaderFieldWriter& f) { f.ScalingStateText(4, 12, 2); }, 12, "ON(ENG)" + Zeros(5)},
        {"float 1", [](HeaderFieldWriter& f) { f.BigEndianFloat(4, 1.0); }, 4, "\x3F\x80\x00\x00"s},
        {"float -0.25", [](HeaderFieldWriter& f) { f.BigEndianFloat(4, -0.25); }, 4, "\xBE\x80\x00\x00"s},
        {"byte", [](HeaderFieldWriter& f) { f.Byte(4, 3); }, 1, "\x03"},
    };
    for (const Case& c : cases) {
        Bytes block = Dirty();
        HeaderFieldWriter f(block);
        c.write(f);
        EXPECT_TRUE(f.Ok()) << c.name;
        EXPECT_EQ(At(block, 4, c.cleared), c.expected) << c.name;
        EXPECT_EQ(At(block, 0, 4), "\xEE\xEE\xEE\xEE") << c.name;
        // The byte just past the field shows a write or clear that ran too far; for the 48-byte
        // title it is block[52].
        EXPECT_EQ(static_cast<int>(block[4 + c.cleared]), 0xEE) << c.name;
    }
}

TEST(HeaderFieldWriter, ValuesTheFieldCannotHoldFailWithoutWriting)
{
    struct Case {
        const char* name;
        void (*write)(HeaderFieldWriter&);
    };
    // 9.99999e99 has a two-digit exponent until four decimals round it to 1.0000E+100. A padded
    // width equal to the cleared length fails too, although those 40 bytes lie inside the block.
    // The huge offset plus one byte wraps to 0, so a bounds check that adds the two would accept
    // it.
    const Case cases[] = {
        {"three-digit exponent", [](HeaderFieldWriter& f) { f.NumberText(4, 12, 1e100); }},
        {"rounds to a three-digit exponent", [](HeaderFieldWriter& f) { f.NumberText(4, 12, 9.99999e99); }},
        {"tiny number", [](HeaderFieldWriter& f) { f.NumberText(4, 12, -1.5e-100); }},
        {"not a number", [](HeaderFieldWriter& f) { f.NumberText(4, 12, std::numeric_limits<double>::quiet_NaN()); }},
        {"infinite number", [](HeaderFieldWriter& f) { f.NumberText(4, 12, std::numeric_limits<double>::infinity()); }},
        {"unknown state", [](HeaderFieldWriter& f) { f.ScalingStateText(4, 12, 3); }},
        {"negative state", [](HeaderFieldWriter& f) { f.ScalingStateText(4, 12, -1); }},
        {"single overflow", [](HeaderFieldWriter& f) { f.BigEndianFloat(4, 1e39); }},
        {"text past the end", [](HeaderFieldWriter& f) { f.PaddedText(40, 48, "A", 7); }},
        {"width beyond the cleared length", [](HeaderFieldWriter& f) { f.PaddedText(4, 40, "A", 40); }},
        {"float past the end", [](HeaderFieldWriter& f) { f.BigEndianFloat(62, 1.0); }},
        {"huge offset", [](HeaderFieldWriter& f) { f.Byte(static_cast<std::size_t>(-1), 1); }},
    };
    for (const Case& c : cases) {
        Bytes block = Dirty();
        HeaderFieldWriter f(block);
        c.write(f);
        EXPECT_FALSE(f.Ok()) << c.name;
        // Comparing the whole block also catches a field that was cleared before its value was
        // rejected.
        EXPECT_EQ(block, Dirty()) << c.name;
        // Once failed, nothing more is written.
        f.Byte(0, 1);
        EXPECT_EQ(block[0], 0xEE) << c.name;
    }
}

TEST(MantissaExponent, SixDigitsWithTrailingZerosMovedIntoTheExponent)
{
    struct Case {
        double value;
        std::int32_t mantissa;
        int exponent;
    };
    // In six digits 1500.0 is 150000 * 10^-2, and moving four zeros gives 15 * 10^2. 999999.7
    // rounds up to a seventh digit and ends as 1 * 10^6. Zero is not reduced this way and keeps
    // the exponent -6.
    const Case cases[] = {
        {1.0, 1, 0},        {0.25, 25, -2},        {-3.5, -35, -1}, {1500.0, 15, 2},
        {0.0, 0, -6},       {1.2345678, 123457, -5}, {999999.7, 1, 6}, {-0.001, -1, -3},
    };
    for (const Case& c : cases) {
        const MantissaExponent m = SplitMantissaExponent(c.value, 6);
        EXPECT_EQ(m.Mantissa, c.mantissa) << c.value;
        EXPECT_EQ(m.Exponent, c.exponent) << c.value;
    }
    // 1.25 is exact in binary, a true tie between 12 and 13; rounding half up would give 13.
    EXPECT_EQ(SplitMantissaExponent(1.25, 2).Mantissa, 12);  // two digits, rounded half to even
}

TEST(UnitEscapes, EncodingTurnsEscapesBackIntoInstrumentCodes)
{
    struct Case {
        std::string text;
        std::string other;     // data formats other than 14
        std::string format14;
    };
    // Only ~u depends on the format here: 0x14 for format 14, 0x15 otherwise. The literal "\x0C"
    // "C" is split because a hex escape takes every hex digit that follows and would swallow the
    // C.
    const Case cases[] = {
        {"~e~+~c~o^2^3", "\x06\x0B\x0C\x11\x12\x13", "\x06\x0B\x0C\x11\x12\x13"},
        {"~u", "\x15", "\x14"},
        {"~cC", "\x0C" "C", "\x0C" "C"},
        {"m/s^2", "m/s\x12", "m/s\x12"},
        {"^n", "^n", "^n"},                // no code: stays two characters
        {"V~", "V~", "V~"},                // a marker at the end is copied
        {"~x~", "~x~", "~x~"},
        {"~~c", "~\x0C", "~\x0C"},         // the marker is copied, then "~c" read on its own
        {"^^2", "^\x12", "^\x12"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeUnitCodes(c.text, false), c.other) << c.text;
        EXPECT_EQ(EncodeUnitCodes(c.text, true), c.format14) << c.text;
    }
}

TEST(UnitEscapes, NarrowEncodingEmptiesATextOfCapacityOrMore)
{
    Bytes field(16, 0xEE);
    EncodeUnitTextNarrow("~u", field, 79, true);
    EXPECT_EQ(At(field, 0, 3), "\x14\xEE\xEE"s);  // no terminating zero: the caller clears first

    // 79 characters reach the capacity, so the text is dropped, not cut: one zero is written and
    // the next byte stays as it was.
    Bytes full(16, 0xEE);
    EncodeUnitTextNarrow(std::string(79, 'x'), full, 79, true);
    EXPECT_EQ(full[0], 0);
    EXPECT_EQ(full[1], 0xEE);

    // 7 characters are below the capacity, so here only the 4-byte destination limits the text.
    Bytes small(4, 0xEE);
    EncodeUnitTextNarrow("ABCDEFG", small, 79, false);  // cut at the destination's end
    EXPECT_EQ(At(small, 0, 4), "ABCD");
}

}  // namespace
}  // namespace quon
