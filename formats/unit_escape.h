#pragma once
// The two-character escapes that stand for the recorders' unit symbols in header texts ("^2", "^3", "^n",
// "~c", "~u", "~+", "~o", "~e"). Texts stay 8-bit bytes; the escapes are drawn as glyphs by the views.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quon {

// Each one-byte instrument code replaced by its escape: 6 "~e", 11 "~+", 12 "~c", 17 "~o", 18 "^2",
// 19 "^3", 20 and 21 "~u"; every other byte unchanged.
std::string DecodeUnitCodes(std::string_view text);

// The reverse, for writing a text back into a header: each escape becomes its one-byte code ("~u" 20 in
// data format 14, 21 elsewhere); "^n" has no code and stays two characters. A marker that ends the text
// or precedes another character is copied, and the character after it is looked at on its own.
std::string EncodeUnitCodes(std::string_view text, bool format14);

// EncodeUnitCodes into `destination` from its start, without a terminating zero (callers clear the field
// first). A source of `capacity` characters or more makes the first byte 0 instead. Nothing is written
// past the destination's end.
void EncodeUnitTextNarrow(std::string_view source, std::span<std::uint8_t> destination, std::size_t capacity,
                          bool format14);

// The escapes of the NUL-terminated little-endian UTF-16 text in `buffer` turned into their characters
// (U+00B2, U+00B3, U+207F, U+00B0, U+00B5, U+00B1, U+03A9, U+03B5), in place: the buffer is cleared and the
// converted text written from its start with its terminator where it fits. A text of 260 code units or
// more is left as it is.
void EncodeUnitTextWide(std::span<std::uint8_t> buffer);

// "~u~e" becomes "uE" (upperE) or "ue", then "~cC" becomes "C" and any remaining "~u" becomes "u".
std::string SimplifyEscapes(std::string_view text, bool upperE);

// Every occurrence of `from` replaced by `to`, left to right, without rescanning the replacement.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace quon
