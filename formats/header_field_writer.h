#pragma once
// Writes the fields of one header block in place, in the encodings the recorders read back: texts padded
// with blanks or cut, numbers as exponent texts, the scaling state as its word, big-endian singles.
// Every field is first cleared with zero bytes over the length the layout gives it. A field that does not
// lie inside the block, or a value its encoding cannot hold exactly enough to read back, fails the writer:
// the caller then writes nothing of the block.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quon {

class HeaderFieldWriter {
public:
    explicit HeaderFieldWriter(std::span<std::uint8_t> block) : block_(block) {}

    // False once any field failed; later fields are then ignored.
    bool Ok() const { return ok_; }

    // The text left-aligned and blank-filled to `width`, its first `width` bytes and a zero byte.
    void PaddedText(std::size_t offset, std::size_t cleared, std::string_view text, std::size_t width);
    // The text left-aligned and blank-filled to exactly `width` bytes, with no zero byte.
    void FilledText(std::size_t offset, std::string_view text, std::size_t width);
    // The text cut to `width` characters and a zero byte.
    void PlainText(std::size_t offset, std::size_t cleared, std::string_view text, std::size_t width);
    // The value as "-5.0000E-01" with a zero byte; fails for a value that is not finite or whose exponent
    // needs three digits, which the recorders' number cells cannot hold.
    void NumberText(std::size_t offset, std::size_t cleared, double value);
    // "OFF", "ON(SCI)" or "ON(ENG)" for 0, 1 or 2 and a zero byte; any other state fails.
    void ScalingStateText(std::size_t offset, std::size_t cleared, int scalingOn);
    void Byte(std::size_t offset, std::uint8_t value);
    // The value rounded to single precision, big-endian; fails when that is not finite.
    void BigEndianFloat(std::size_t offset, double value);
    // The value big-endian; fails when it is not finite.
    void BigEndianDouble(std::size_t offset, double value);
    // The double's bit pattern as 16 upper-case hexadecimal digits, most significant byte first, and a
    // zero byte; fails when it is not finite.
    void HexDouble(std::size_t offset, double value);

private:
    // The cleared field, or an empty span (and the writer failed) when `needed` bytes do not fit.
    std::span<std::uint8_t> Field(std::size_t offset, std::size_t cleared, std::size_t needed);

    std::span<std::uint8_t> block_;
    bool ok_ = true;
};

// The number text of a value as the header stores it, or an empty text when it cannot hold the value.
std::string_view FormatHeaderNumber(double value, std::span<char> buffer);

// v = Mantissa x 10^Exponent, from v rounded to `digits` significant digits (1-9), trailing zeros of the
// mantissa moved into the exponent: 0.25 gives 25 and -2, 1500 gives 15 and 2, 0 gives 0 and -digits.
struct MantissaExponent {
    std::int32_t Mantissa = 0;
    int Exponent = 0;
};
MantissaExponent SplitMantissaExponent(double value, int digits);

}  // namespace quon
