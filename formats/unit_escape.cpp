#include "formats/unit_escape.h"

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
