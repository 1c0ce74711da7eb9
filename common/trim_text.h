#pragma once
// Trimming and cutting 8-bit texts.
#include <string>
#include <string_view>

namespace quon {

// The text without leading and trailing blanks, tabs, line feeds, vertical tabs, form feeds and carriage
// returns.
std::string TrimText(std::string_view text);
std::string_view TrimView(std::string_view text);

// The longest start of the text made of whole characters that fits in maxBytes bytes. A byte in
// 0x81-0x9F or 0xE0-0xFC starts a two-byte character (whatever the system's code page), so such a
// character is never split.
std::string TruncateMbcsText(std::string_view text, int maxBytes);

}  // namespace quon
