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
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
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
    if (source.size() >= capacity) {
        destination[0] = 0;
        return;
    }
    const std::string encoded = EncodeUnitCodes(source, format14);
    const std::size_t n = encoded.size() < destination.size() ? encoded.size() : destination.size();
    std::copy_n(encoded.begin(), n, destination.begin());
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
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
    std::string out = ReplaceAll(text, "~u~e", upperE ? "uE" : "ue");
    out = ReplaceAll(out, "~cC", "C");
    return ReplaceAll(out, "~u", "u");
}

}  // namespace quon
