#pragma once
// The two-character escapes that stand for the recorders' unit symbols in header texts ("^2", "^3", "^n",
// "~c", "~u", "~+", "~o", "~e"). Texts stay 8-bit bytes; the escapes are drawn as glyphs by the views.
#include <string>
#include <string_view>

namespace quon {

// Each one-byte instrument code replaced by its escape: 6 "~e", 11 "~+", 12 "~c", 17 "~o", 18 "^2",
// 19 "^3", 20 and 21 "~u"; every other byte unchanged.
std::string DecodeUnitCodes(std::string_view text);

// "~u~e" becomes "uE" (upperE) or "ue", then "~cC" becomes "C" and any remaining "~u" becomes "u".
std::string SimplifyEscapes(std::string_view text, bool upperE);

// Every occurrence of `from` replaced by `to`, left to right, without rescanning the replacement.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace quon
