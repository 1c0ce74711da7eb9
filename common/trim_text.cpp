/*
 * Trims white space off both ends of 8-bit texts and cuts them to a byte limit; the cut walks from
 * the start, because only the position tells a lead byte from a second byte.
 */
#include "common/trim_text.h"

namespace quon {
namespace {

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace

std::string_view TrimView(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsWhite(text[first]))
        ++first;
    // Stopping at first leaves both bounds equal for a text of white space alone, which gives an
    // empty view.
    while (last > first && IsWhite(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string TrimText(std::string_view text)
{
    return std::string(TrimView(text));
}

std::string TruncateMbcsText(std::string_view text, int maxBytes)
{
    std::size_t kept = 0;
    // A limit of 0 or below keeps nothing instead of wrapping to a huge unsigned number.
    const std::size_t limit = maxBytes > 0 ? static_cast<std::size_t>(maxBytes) : 0;
    while (kept < text.size()) {
        // A lead byte at the very end has no second byte and counts as the one byte it is.
        const std::size_t width =
            IsLeadByte(static_cast<unsigned char>(text[kept])) && kept + 1 < text.size() ? 2 : 1;
        if (kept + width > limit)
            break;
        kept += width;
    }
    return std::string(text.substr(0, kept));
}

}  // namespace quon
