#pragma once
// The Windows-1252 code page, the one the recorders' 8-bit texts use, to and from UTF-16, whatever the
// locale. A character the code page lacks becomes '?'.
#include <string>
#include <string_view>

namespace quon {

std::u16string Windows1252ToUtf16(std::string_view text);
std::string Utf16ToWindows1252(std::u16string_view text);

}  // namespace quon
