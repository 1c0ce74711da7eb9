/*
 * Converts text between Windows-1252, UTF-16 and UTF-8 one character at a time. Both directions
 * share a 32-entry table for bytes 0x80-0x9F; the other bytes have the same value as their
 * character. No conversion fails: a byte or character without a counterpart becomes U+FFFD or '?'.
 */
#include "common/code_page_1252.h"

#include <array>

namespace quon {

namespace {

// 0x80-0x9F; 0xA0-0xFF are the same as Latin-1 and 0x00-0x7F as ASCII.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

}  // namespace

char16_t Windows1252Char(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80u] : static_cast<char16_t>(byte);
}

char Windows1252Byte(char16_t u)
{
    // Code units 0x80-0x9F are control characters that the table lacks, so they go on to the
    // search and end as '?'.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    // U+FFFD fills the open slots; without the second test it would come back as byte 0x81.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == u && u != 0xFFFD)
            return static_cast<char>(0x80 + i);
    return '?';
}

std::u16string Windows1252ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(Windows1252Char(static_cast<unsigned char>(c)));
    return out;
}

std::string Windows1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const char16_t u = Windows1252Char(static_cast<unsigned char>(c));
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            // Three bytes are enough, as the table holds no surrogates: U+20AC gives E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

std::string Utf16ToWindows1252(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t u : text)
        out.push_back(Windows1252Byte(u));
    return out;
}

}  // namespace quon
