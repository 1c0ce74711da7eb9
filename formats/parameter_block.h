#pragma once
// Reading the recorders' binary parameter blocks: checked big-endian fields, the dates and timer values
// they carry, and the XY-pair fallbacks every model's parser shares. For the parsers only.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/number_text.h"
#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/wave_head_info.h"

namespace quon::param {

using Bytes = std::span<const std::uint8_t>;

// Fields of one parameter block; every read outside the block gives 0.
struct Block {
    Bytes bytes;

    int S8(std::size_t offset) const { return static_cast<std::int8_t>(header_detail::ByteAt(bytes, offset)); }
    int U8(std::size_t offset) const { return header_detail::ByteAt(bytes, offset); }
    int Be16(std::size_t offset) const { return header_detail::BigEndianAt<std::int16_t>(bytes, offset); }
    std::int32_t Be32(std::size_t offset) const { return header_detail::BigEndianAt<std::int32_t>(bytes, offset); }
    std::uint64_t Be64(std::size_t offset) const { return header_detail::BigEndianAt<std::uint64_t>(bytes, offset); }
    double BeF32(std::size_t offset, int decimals = 6) const
    {
        return RoundFloatToDigits(header_detail::BigEndianAt<float>(bytes, offset), decimals);
    }
    double BeF64(std::size_t offset) const { return header_detail::BigEndianAt<double>(bytes, offset); }
};

// Channel j of a second parameter block: the entry j of each array of the block.
struct ChannelFields {
    Block b;
    int j;

    int S8(std::size_t offset) const { return b.S8(offset + static_cast<std::size_t>(j)); }
    int Be16(std::size_t offset) const { return b.Be16(offset + 2 * static_cast<std::size_t>(j)); }
    std::int32_t Be32(std::size_t offset) const { return b.Be32(offset + 4 * static_cast<std::size_t>(j)); }
    double BeF32(std::size_t offset) const { return b.BeF32(offset + 4 * static_cast<std::size_t>(j)); }
};

// The six user-scaling values of a channel (ratio, offset, two inputs, two outputs): big-endian singles
// `step` bytes apart from `first`, each an array of the channels of the block.
inline void ReadScalingValues(AnalogChInfo& ch, const ChannelFields& f, std::size_t first, std::size_t step = 32)
{
    ch.ScalingRatio = f.BeF32(first);
    ch.ScalingOffset = f.BeF32(first + step);
    ch.ScalingInput1 = f.BeF32(first + 2 * step);
    ch.ScalingInput2 = f.BeF32(first + 3 * step);
    ch.ScalingOutput1 = f.BeF32(first + 4 * step);
    ch.ScalingOutput2 = f.BeF32(first + 5 * step);
}

// Item 4 of a channel group of formats 2 and 11: the auxiliary factors.
inline void ReadAuxFactors(AnalogChInfo& ch, const ChannelFields& f)
{
    ch.AuxRatio = f.BeF32(80);
    ch.AuxOffset = f.BeF32(112);
}

// A zoom code outside the table keeps the default.
inline void SetZoomCodeChecked(AnalogChInfo& ch, int code)
{
    if (code >= 0 && code < static_cast<int>(ZoomFactorTable.size()))
        ch.SetZoomCode(code);
}

// Whether parameter slot `slot` holds a block of exactly this tag.
inline bool HasParameterTag(const CWaveHeadInfo& head, int slot, std::string_view tag)
{
    return head.Blocks.Has(BlockGroup::Parameter, slot) && GetCellText12(head.ParameterBlock(slot), 0) == tag;
}

inline constexpr int kParameter2Groups = 32;      // second parameter blocks: groups of eight channels
inline constexpr int kParameter2GroupSlots = 14;  // slots per group

// Item `item` (0 the first) of channel group `group`, when the file has it.
inline std::optional<Block> GroupItemBlock(const CWaveHeadInfo& head, int group, int item)
{
    const int slot = kParameter2GroupSlots * group + item;
    if (!head.Blocks.Has(BlockGroup::Parameter2, slot))
        return std::nullopt;
    return Block{head.Parameter2Block(slot)};
}

// The decimal number at column `column` of a text, up to its first non-digit.
inline int TextNumber(std::string_view text, std::size_t column)
{
    return column < text.size()
               ? static_cast<int>(std::clamp<std::int64_t>(LeadingInt(text.substr(column)), -100000, 100000))
               : 0;
}

// Two-digit years: 80 and below are 20xx.
inline int Year(int twoDigits)
{
    return twoDigits <= 80 ? 2000 + twoDigits : 1900 + twoDigits;
}

// Month, day, hour and minute of a timer setting, in the year 2000.
inline DateTime TimerValue(const Block& b, std::size_t offset)
{
    return DateTime::FromParts(2000, b.S8(offset), b.S8(offset + 1), b.S8(offset + 2), b.S8(offset + 3), 0);
}

inline TimeSpan TimerSpan(const Block& b, std::size_t offset)
{
    return TimeSpan::FromParts(b.S8(offset), b.S8(offset + 1), b.S8(offset + 2), b.S8(offset + 3));
}

// The first and the second stored analog channel, as the XY pairs fall back to them.
struct SavedPair {
    int first = 0;
    int second = 0;
};

inline SavedPair FirstSavedPair(const CWaveHeadInfo& head)
{
    std::array<int, 2> found = {-1, -1};
    int n = 0;
    const int count = std::min(static_cast<int>(head.AnalogChannelCount), kAnalogSlotCount);
    for (int ch = 0; ch < count && n < 2; ++ch)
        if (head.IsAnalogChannelSaved(ch))
            found[static_cast<std::size_t>(n++)] = ch;
    if (n == 0)
        return {};
    if (n == 1)
        return {found[0], head.IsAnalogChannelSaved(0) ? 0 : found[0]};
    return {found[0], found[1]};
}

inline int CheckedXyChannel(const CWaveHeadInfo& head, int ch, int fallback)
{
    return head.IsAnalogChannelSaved(ch) ? ch : fallback;
}

inline void ResetXyPair(XyGraphPair& pair)
{
    pair.XSet = 0;
    pair.YSet = 0;
    pair.XKind = 0;
    pair.YKind = 0;
    pair.Graph = 0;
}

// Colours of the XY pairs of formats 2, 8 and 9 (list B), entry n at index n - 1.
inline constexpr std::array<ColorRef, 17> kPairColorsB = {
    0x00FF00, 0x00FFFF, 0x0000FF, 0xFFFF00, 0xFF00FF, 0xFF0000, 0x0088FF, 0x88FF00, 0xFF8800,
    0x8800FF, 0xFF0088, 0x55AAFF, 0xC0DCC0, 0xC0C0C0, 0xF0FBFF, 0x800000, 0x008000};

inline bool InListB(int n)
{
    return n >= 1 && n <= static_cast<int>(kPairColorsB.size());
}

inline ColorRef ListBColor(int n)
{
    return kPairColorsB[static_cast<std::size_t>(std::clamp(n, 1, static_cast<int>(kPairColorsB.size())) - 1)];
}

}  // namespace quon::param
