#pragma once
// The Windows-1252 code page, the one the recorders' 8-bit texts and the phrase files use, to and from
// UTF-16, whatever the locale.
#include <string>
#include <string_view>

namespace quon {

// The character of a byte; the five bytes the code page leaves open give U+FFFD.
char16_t Windows1252Char(unsigned char byte);
// The byte of a character; '?' for one the code page lacks.
char Windows1252Byte(char16_t character);

std::u16string Windows1252ToUtf16(std::string_view text);
// For the places where the recording's texts meet the program's own, which are UTF-8 (the locale's date and
// time pictures, file names).
std::string Windows1252ToUtf8(std::string_view text);
std::string Utf16ToWindows1252(std::u16string_view text);

}  // namespace quon
