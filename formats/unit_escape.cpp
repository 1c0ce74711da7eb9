/*
 * Converts unit symbols between three spellings: one-byte instrument codes, two-character escapes
 * and UTF-16 characters. EncodeUnitTextNarrow builds on EncodeUnitCodes, while EncodeUnitTextWide
 * does its own scan and rewrites its buffer in place. No state is kept between calls. A round trip
 * need not give back the same bytes: codes 20 and 21 both decode to "~u", and the data format
 * alone decides which is written.
 */
#include "formats/unit_escape.h"

#include <algorithm>

namespace quon {

std::string DecodeUnitCodes(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        switch (static_cast<unsigned char>(c)) {
        case 6: out += "~e"; break;
        case 11: out += "~+"; break;
        case 12: out += "~c"; break;
        case 17: out += "~o"; break;
        case 18: out += "^2"; break;
        case 19: out += "^3"; break;
        case 20:
        case 21: out += "~u"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string EncodeUnitCodes(std::string_view text, bool format14)
{
    // An escape shrinks from two bytes to one and nothing grows, so the input's size is always
    // enough.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A marker in last place sees a zero here, which matches no escape, so it is copied.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        int code = -1;
        if (c == '^') {
            code = next == '2' ? 18 : next == '3' ? 19 : -1;
        } else if (c == '~') {
            switch (next) {
            case 'c': code = 12; break;
            case 'u': code = format14 ? 20 : 21; break;
            case '+': code = 11; break;
            case 'o': code = 17; break;
            case 'e': code = 6; break;
            default: break;
            }
        }
        if (code < 0) {
            // Only the marker is consumed: in "~~c" the first "~" is copied and the following "~c"
            // still becomes 12.
            out += c;
        } else {
            out += static_cast<char>(code);
            ++i;
        }
    }
    return out;
}

void EncodeUnitTextNarrow(std::string_view source, std::span<std::uint8_t> destination, std::size_t capacity,
                          bool format14)
{
    if (destination.empty())
        return;
    // The limit counts characters before encoding: "m^2" with a capacity of 3 is refused, though
    // it would encode to two bytes.
    if (source.size() >= capacity) {
        destination[0] = 0;
        return;
    }
    const std::string encoded = EncodeUnitCodes(source, format14);
    const std::size_t n = encoded.size() < destination.size() ? encoded.size() : destination.size();
    std::copy_n(encoded.begin(), n, destination.begin());
}

void EncodeUnitTextWide(std::span<std::uint8_t> buffer)
{
    constexpr std::size_t kLongText = 260;
    std::u16string text;
    // An odd last byte is never read as half a code unit.
    for (std::size_t i = 0; i + 2 <= buffer.size(); i += 2) {
        const auto u = static_cast<char16_t>(buffer[i] | buffer[i + 1] << 8);
        if (u == 0)
            break;
        text.push_back(u);
    }
    if (text.size() >= kLongText)
        return;
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
        char16_t wide = 0;
        if (c == u'^')
            wide = next == u'2' ? 0x00B2 : next == u'3' ? 0x00B3 : next == u'n' ? 0x207F : 0;
        else if (c == u'~')
            wide = next == u'c' ? 0x00B0 : next == u'u' ? 0x00B5 : next == u'+' ? 0x00B1 : next == u'o' ? 0x03A9 : next == u'e' ? 0x03B5 : 0;
        if (wide == 0) {
            out.push_back(c);
        } else {
            out.push_back(wide);
            ++i;
        }
    }
    // Conversion never lengthens the text, so only this terminator can fall outside the buffer,
    // when the text filled it and nothing shrank.
    out.push_back(0);
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    for (std::size_t i = 0; i < out.size() && 2 * i + 2 <= buffer.size(); ++i) {
        buffer[2 * i] = static_cast<std::uint8_t>(out[i] & 0xFF);
        buffer[2 * i + 1] = static_cast<std::uint8_t>(out[i] >> 8);
    }
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    // An empty pattern would match without moving the position, and the loop below would not end.
    if (from.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, pos)) {
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string SimplifyEscapes(std::string_view text, bool upperE)
{
    // The pair must go first; replacing "~u" earlier would leave "u~e" behind.
    std::string out = ReplaceAll(text, "~u~e", upperE ? "uE" : "ue");
    out = ReplaceAll(out, "~cC", "C");
    return ReplaceAll(out, "~u", "u");
}

}  // namespace quon
