/*
 * Reads text, numbers and colours from the fixed-size cells of a header block. The readers build
 * on CellView, which finds a cell's start and runs to the first NUL, not to the cell's end. A cell
 * outside the block reads as empty text, so the readers need no range checks of their own.
 */
#include "formats/header_cells.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cctype>
#include <cstring>
#include <limits>

#include "common/number_parse.h"
#include "common/trim_text.h"

namespace quon {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t SkipSpaces(std::string_view text, std::size_t i)
{
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    return i;
}

// Reads one signed integer like "%d" from position i; false when there is none.
bool ScanInt(std::string_view text, std::size_t& i, std::int64_t& value)
{
    std::size_t consumed = 0;
    value = ParseLeadingInt64(text.substr(i), &consumed);
    i += consumed;
    return consumed != 0;
}

}  // namespace

// The view points into the block and lives only as long as its bytes. Text without a NUL in its
// cell runs on into the following cells, up to the end of the block; GetCellText12 is the reader
// that cuts at the cell size.
std::string_view CellView(BlockBytes block, int n)
{
    if (n < 0)
        return {};
    const std::size_t start = static_cast<std::size_t>(n) * kCellSize;
    if (start >= block.size())
        return {};
    const char* begin = reinterpret_cast<const char*>(block.data()) + start;
    if (*begin == '\0')  // most cells of most blocks are empty
        return {};
    const std::size_t limit = block.size() - start;
    const void* nul = std::memchr(begin, 0, limit);
    return std::string_view(begin, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - begin) : limit);
}

std::string_view CellTrimmedView(BlockBytes block, int n)
{
    const std::string_view text = CellView(block, n);
    return text.empty() ? text : TrimView(text);
}

std::string GetCellText(BlockBytes block, int n)
{
    return std::string(CellView(block, n));
}

std::string GetCellTrimmed(BlockBytes block, int n)
{
    return std::string(CellTrimmedView(block, n));
}

std::string GetCellText12(BlockBytes block, int n)
{
    return std::string(CellView(block, n).substr(0, kCellSize));
}

// Takes neither a sign nor a "0x" prefix: "1F" gives 1 * 16 + 15 = 31, while "0x1F" stops at the x
// and gives 0.
std::int64_t LeadingHex(std::string_view text)
{
    std::size_t i = SkipSpaces(text, 0);
    std::int64_t value = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        const char c = text[i];
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        // The cap at 2^40 keeps a long run of digits from overflowing, since 16 times it still
        // fits in 64 bits.
        value = std::min<std::int64_t>(value * 16 + digit, std::int64_t{1} << 40);
    }
    return value;
}

std::int32_t GetCellInt(BlockBytes block, int n)
{
    return ParseLeadingInt(CellView(block, n));
}

double GetCellDouble(BlockBytes block, int n, char decimalSymbol)
{
    std::string text = GetCellText12(block, n);
    // The recorders write '.'; a cell is read with the user's symbol, so both forms are taken.
    std::replace(text.begin(), text.end(), '.', decimalSymbol);
    const double value = ParseLeadingDouble(text, decimalSymbol);
    // Turns an infinite result into the largest finite value of its sign.
    return std::clamp(value, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
}

double GetCellHexDouble(BlockBytes block, int n)
{
    std::string text = GetCellText(block, n);
    // Sixteen digits make the 64 bits of a double, highest first. Short text is filled with zeros
    // on the right, longer text cut: "3FF8" becomes 3FF8000000000000, which is 1.5, and an empty
    // cell gives 0.0.
    text.resize(16, '0');
    std::uint64_t bits = 0;
    for (char c : text)
        bits = (bits << 4) | static_cast<std::uint64_t>(HexDigitValue(c));
    const double value = std::bit_cast<double>(bits);
    return std::isfinite(value) ? value : 0.0;
}

// All three numbers must be there, or there is no colour. Each keeps only its low byte, so 300
// becomes 44 and -1 becomes 255.
std::optional<ColorRef> ParseCellColor(BlockBytes block, int n)
{
    const std::string text = GetCellText(block, n);
    std::int64_t rgb[3] = {};
    std::size_t i = 0;
    for (auto& part : rgb) {
        if (!ScanInt(text, i, part))
            return std::nullopt;
    }
    return Rgb(static_cast<int>(rgb[0] & 0xFF), static_cast<int>(rgb[1] & 0xFF), static_cast<int>(rgb[2] & 0xFF));
}

// Falls back to red; a caller that must tell a missing colour from a red one needs ParseCellColor.
ColorRef GetCellColor(BlockBytes block, int n)
{
    return ParseCellColor(block, n).value_or(Rgb(255, 0, 0));
}

}  // namespace quon
