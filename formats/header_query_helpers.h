#pragma once
// Small helpers shared by the header queries: format sets, fixed-width texts of the format-8 header and
// checked big-endian fields of header blocks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "common/byte_order.h"
#include "common/trim_text.h"

namespace quon::header_detail {

inline bool IsOneOf(int value, std::initializer_list<int> set)
{
    for (int v : set)
        if (v == value)
            return true;
    return false;
}

// Formats whose first block carries the text cells of a tagged header.
inline bool IsTaggedFormat(int format)
{
    return IsOneOf(format, {1, 2, 9, 10, 11, 13, 14});
}

// `count` bytes at `offset`, cut at a NUL and at the end of the bytes, trimmed.
inline std::string FixedText(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count)
{
    std::string text;
    for (std::size_t i = offset; i < bytes.size() && i < offset + count && bytes[i] != 0; ++i)
        text.push_back(static_cast<char>(bytes[i]));
    return TrimText(text);
}

// A big-endian field of a block, or `fallback` when it does not lie inside the bytes. A floating field that
// holds no number (NaN or infinity) reads as `fallback` too: no header value may turn a channel into NaNs.
template <FieldValue T>
inline T BigEndianAt(std::span<const std::uint8_t> bytes, std::size_t offset, T fallback = T{})
{
    const T value = ReadBigEndian<T>(bytes, offset).value_or(fallback);
    if constexpr (std::is_floating_point_v<T>)
        return std::isfinite(value) ? value : fallback;
    else
        return value;
}

// Codes per division as a header states them; a count it does not give (0 or less) is the neutral 1.
inline int CountsOrNeutral(std::int64_t counts)
{
    return counts > 0 ? static_cast<int>(std::min<std::int64_t>(counts, 0x7FFFFFFF)) : 1;
}

inline std::uint8_t ByteAt(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return offset < bytes.size() ? bytes[offset] : 0;
}

// Case-insensitive comparison of two ASCII texts.
inline bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

inline bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace quon::header_detail
