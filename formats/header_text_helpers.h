#pragma once
// Readers the header's text queries share: NUL-terminated texts inside binary blocks, coded bytes of the
// 2048-byte format-8 header and the payload of a chunked file's sub-chunk. Every read stays inside its
// bytes; what does not fit reads as empty or as absent.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/byte_order.h"
#include "common/number_text.h"

namespace quon::header_text {

using Bytes = std::span<const std::uint8_t>;

// The text at byte `offset` up to its NUL, at most `maxCount` characters, untrimmed.
inline std::string BlockText(Bytes bytes, std::size_t offset, std::size_t maxCount = std::string::npos)
{
    std::string text;
    for (std::size_t i = offset; i < bytes.size() && text.size() < maxCount && bytes[i] != 0; ++i)
        text.push_back(static_cast<char>(bytes[i]));
    return text;
}

// Entry `code` of a list of texts, or "-" for a code outside it (negative codes included).
inline std::string CodeText(int code, std::initializer_list<const char*> texts)
{
    if (code < 0 || static_cast<std::size_t>(code) >= texts.size())
        return "-";
    return *(texts.begin() + code);
}

// "%.4e" of a value: four decimals and a small "e".
inline std::string Exponent4Text(double value)
{
    std::string text = FormatExponent(value, false, 4);
    for (char& c : text)
        if (c == 'E')
            c = 'e';
    return text;
}

// A signed byte of the format-8 header; 0 outside it.
inline int SignedByteAt(Bytes bytes, std::size_t offset)
{
    return offset < bytes.size() ? static_cast<std::int8_t>(bytes[offset]) : 0;
}

// One sub-chunk of a chunked file's information chunk (16-byte header, then the payload at the offset
// the header gives; sub-chunks whose tag begins with 'S' keep it as a 16-bit value at byte 14).
class SubChunkView {
public:
    explicit SubChunkView(Bytes bytes) : bytes_(bytes)
    {
        if (bytes_.size() >= 16)
            payload_ = bytes_[0] == 'S' ? LoadLittleEndian<std::uint16_t>(bytes_.data() + 14)
                                        : LoadLittleEndian<std::uint32_t>(bytes_.data() + 16);
    }

    bool Found() const { return bytes_.size() >= 16; }
    std::size_t Size() const { return bytes_.size(); }
    // Both bytes of the header's flags are set.
    bool FlagsSet() const { return Found() && bytes_[10] != 0 && bytes_[11] != 0; }
    std::string Text(std::size_t p, std::size_t maxCount) const
    {
        return Found() ? BlockText(bytes_, payload_ + p, maxCount) : std::string();
    }
    template <FieldValue T>
    std::optional<T> Value(std::size_t p) const
    {
        if (!Found() || payload_ > bytes_.size())
            return std::nullopt;
        return ReadLittleEndian<T>(bytes_.subspan(payload_), p);
    }

private:
    Bytes bytes_;
    std::size_t payload_ = 0;
};

}  // namespace quon::header_text
