#pragma once
// Readers of the 12-character text cells of a header block (cell n at byte 12 x n). A cell outside the
// block reads as empty.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/color.h"
#include "common/number_parse.h"
#include "common/trim_text.h"

namespace quon {

inline constexpr int kCellSize = 12;

using BlockBytes = std::span<const std::uint8_t>;

// The characters from the start of cell n up to the first NUL (a full cell runs on into the next one),
// never past the end of the block.
std::string GetCellText(BlockBytes block, int n);
// GetCellText and GetCellTrimmed as views into the block, for the many queries that only compare or
// parse a cell.
std::string_view CellView(BlockBytes block, int n);
std::string_view CellTrimmedView(BlockBytes block, int n);
// GetCellText without leading and trailing white space, as the queries show cells.
std::string GetCellTrimmed(BlockBytes block, int n);
// Cell n alone: at most 12 characters.
std::string GetCellText12(BlockBytes block, int n);
// The decimal value of cell n after leading blanks (stops at the first non-digit; 0 for no digits).
std::int32_t GetCellInt(BlockBytes block, int n);
// Cell n (at most 12 characters) as a decimal number written with '.' or with `decimalSymbol`; 0 for none,
// and the largest finite value for a number too large for a double.
double GetCellDouble(BlockBytes block, int n, char decimalSymbol = '.');
// A 16-character cell of hexadecimal digits holding a double, most significant byte first; 0 for a value
// that is not finite.
double GetCellHexDouble(BlockBytes block, int n);
// Cell n as "R G B" decimal numbers; 255 (pure red) unless it holds three numbers.
ColorRef GetCellColor(BlockBytes block, int n);
// The colour of cell n, or nothing when it does not hold three numbers.
std::optional<ColorRef> ParseCellColor(BlockBytes block, int n);

// The leading decimal integer of a text after white space, as the C library's conversion reads it
// (0 for none; values past the range give its limit).
inline std::int64_t LeadingInt(std::string_view text)
{
    return ParseLeadingInt64(text);
}
// The text without leading and trailing white space.
inline std::string TrimCellText(std::string_view text)
{
    return TrimText(text);
}
// The leading hexadecimal number of a text after white space, as "%X" reads it (0 for none).
std::int64_t LeadingHex(std::string_view text);

}  // namespace quon
