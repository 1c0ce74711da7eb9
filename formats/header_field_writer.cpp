/*
 * Turns header values into bytes at given offsets of a caller's block, and a number into a decimal
 * mantissa and exponent. The writing methods go through Field, which checks the place, zeroes it
 * and hands back the span to fill. A failed check clears ok_, which is never set again, so a
 * caller can write a whole run of fields and test Ok() once at the end. Fields written before the
 * failure stay changed in the block.
 */
#include "formats/header_field_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/byte_order.h"
#include "common/fixed_field.h"
#include "common/number_text.h"

namespace quon {

std::span<std::uint8_t> HeaderFieldWriter::Field(std::size_t offset, std::size_t cleared, std::size_t needed)
{
    // Comparing `needed` with `cleared` is what lets the callers copy without a bounds check of
    // their own.
    if (!ok_ || needed > cleared || !FieldFits(block_.size(), offset, cleared)) {
        ok_ = false;
        return {};
    }
    std::span<std::uint8_t> field = block_.subspan(offset, cleared);
    // The zeroes remove what a longer old text left behind and also supply the closing zero byte,
    // which the text writers count in `needed` but do not store.
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    return field;
}

void HeaderFieldWriter::PaddedText(std::size_t offset, std::size_t cleared, std::string_view text, std::size_t width)
{
    std::span<std::uint8_t> field = Field(offset, cleared, width + 1);
    if (field.empty())
        return;
    const std::size_t n = std::min(text.size(), width);
    std::memcpy(field.data(), text.data(), n);
    // Blanks stop at `width`, so "AB" with width 4 in a field of 6 becomes A, B, two blanks and
    // two zero bytes.
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.begin() + static_cast<std::ptrdiff_t>(width),
              std::uint8_t{' '});
}

void HeaderFieldWriter::FilledText(std::size_t offset, std::string_view text, std::size_t width)
{
    std::span<std::uint8_t> field = Field(offset, width, width);
    if (field.empty())
        return;
    const std::size_t n = std::min(text.size(), width);
    std::memcpy(field.data(), text.data(), n);
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), std::uint8_t{' '});
}

void HeaderFieldWriter::PlainText(std::size_t offset, std::size_t cleared, std::string_view text, std::size_t width)
{
    // Room is asked for the full width even when the text is shorter, so whether the field fits
    // does not depend on its content.
    std::span<std::uint8_t> field = Field(offset, cleared, width + 1);
    if (!field.empty())
        std::memcpy(field.data(), text.data(), std::min(text.size(), width));
}

void HeaderFieldWriter::NumberText(std::size_t offset, std::size_t cleared, double value)
{
    std::array<char, kNumberTextRoom + 2> buffer{};
    const std::string_view text = FormatHeaderNumber(value, buffer);
    // Formatting comes before Field, so a refused value leaves the old bytes of the field in
    // place.
    if (text.empty()) {
        ok_ = false;
        return;
    }
    std::span<std::uint8_t> field = Field(offset, cleared, text.size() + 1);
    if (!field.empty())
        std::memcpy(field.data(), text.data(), text.size());
}

void HeaderFieldWriter::ScalingStateText(std::size_t offset, std::size_t cleared, int scalingOn)
{
    static constexpr std::array<std::string_view, 3> kStates = {"OFF", "ON(SCI)", "ON(ENG)"};
    if (scalingOn < 0 || scalingOn >= static_cast<int>(kStates.size())) {
        ok_ = false;
        return;
    }
    const std::string_view text = kStates[static_cast<std::size_t>(scalingOn)];
    std::span<std::uint8_t> field = Field(offset, cleared, text.size() + 1);
    if (!field.empty())
        std::memcpy(field.data(), text.data(), text.size());
}

void HeaderFieldWriter::Byte(std::size_t offset, std::uint8_t value)
{
    std::span<std::uint8_t> field = Field(offset, 1, 1);
    if (!field.empty())
        field[0] = value;
}

void HeaderFieldWriter::BigEndianFloat(std::size_t offset, double value)
{
    const float single = static_cast<float>(value);
    // The test is on the rounded single, so a finite double beyond its range, such as 1e39, is
    // refused too.
    if (!std::isfinite(single)) {
        ok_ = false;
        return;
    }
    std::span<std::uint8_t> field = Field(offset, 4, 4);
    if (!field.empty())
        StoreBigEndian(field.data(), single);
}

void HeaderFieldWriter::BigEndianDouble(std::size_t offset, double value)
{
    if (!std::isfinite(value)) {
        ok_ = false;
        return;
    }
    std::span<std::uint8_t> field = Field(offset, 8, 8);
    if (!field.empty())
        StoreBigEndian(field.data(), value);
}

void HeaderFieldWriter::HexDouble(std::size_t offset, double value)
{
    if (!std::isfinite(value)) {
        ok_ = false;
        return;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Sixteen digits and the zero byte outgrow one 12-byte cell and run on into the next.
    std::span<std::uint8_t> field = Field(offset, 17, 17);
    if (!field.empty())
        FormatInt64Hex(reinterpret_cast<char*>(field.data()), bits);
}

std::string_view FormatHeaderNumber(double value, std::span<char> buffer)
{
    if (!std::isfinite(value) || buffer.size() < kNumberTextRoom)
        return {};
    // The header is read with '.' whatever the user's locale.
    char* end = WriteExponent(buffer.data(), value, false, 4, '.');
    // The result points into the caller's buffer and is valid only as long as that is.
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t e = text.find('E');
    if (e == std::string_view::npos || text.size() - e != 4)  // "E+dd": two exponent digits only
        return {};
    return text;
}

MantissaExponent SplitMantissaExponent(double value, int digits)
{
    // Nine digits give at most 999999999, which fits the 32-bit mantissa; ten might not.
    digits = std::clamp(digits, 1, 9);
    MantissaExponent out;
    if (!std::isfinite(value) || value == 0.0) {
        out.Exponent = -digits;
        return out;
    }
    // d1.d2...dn e x, i.e. 0.d1...dn x 10^(x + 1).
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), std::fabs(value),
                                      std::chars_format::scientific, digits - 1);
    std::int64_t mantissa = 0;
    const char* p = text.data();
    for (; p < result.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mantissa = mantissa * 10 + (*p - '0');
    int x = 0;
    // from_chars accepts a minus sign but no plus, so a plus is stepped over.
    if (p < result.ptr)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, x);
    // With 4 digits, 0.25 is written 2.500e-01: mantissa 2500, x = -1, exponent -1 + 1 - 4 = -4.
    // Dropping two zeros below gives 25 and -2.
    int exponent = x + 1 - digits;
    while (mantissa != 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        ++exponent;
    }
    out.Mantissa = static_cast<std::int32_t>(value < 0 ? -mantissa : mantissa);
    out.Exponent = exponent;
    return out;
}

}  // namespace quon
