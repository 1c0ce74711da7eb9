/*
 * Describes where a channel's samples lie and how to decode them, by filling a SampleChannel from
 * a display record. Layouts 0 to 6 need an area that is not extended and 7 to 12 an extended one;
 * on a mismatch the default channel is returned. The decoding fields are set first, and
 * BoundChannel then gets the channel with the number of bytes to allow for a value.
 */
#include "views/common/core/wave_sample_channel.h"

#include <algorithm>

namespace quon {

SampleChannel MakeAnalogChannel(const SampleArea& area, const CChDispInfo& r)
{
    SampleChannel ch;
    const int layout = area.layout;
    const auto dv = static_cast<std::uint16_t>(r.displayValue);
    if (layout >= 0 && layout <= 6) {
        if (area.extended)
            return ch;
        // Word offsets from the record start; every set shares set 0's record.
        const std::int64_t off = 2 * static_cast<std::int64_t>(r.dataOffset[0]);
        ch.kind = SampleKind::Signed16;
        ch.first = AreaAt(area, off);
        // Contiguous layouts step by the value size alone, the others by a whole record. Layout 3
        // is contiguous with pairs, so its stride is 4 and the second value sits 2 bytes after the
        // first; layout 1 has the same pair but steps by the record size.
        const bool contiguous = layout == 2 || layout == 3 || layout == 5 || layout == 6;
        ch.pair = layout == 1 || layout == 3 || layout == 6;
        ch.stride = contiguous ? (ch.pair ? 4 : 2) : static_cast<std::size_t>(std::max(0, area.recordSizes[0]));
        ch.second = ch.pair ? AreaAt(area, off + 2) : nullptr;
        // Keeps the low 12 bits of the word.
        if (layout == 4)
            ch.andMask = 0x0FFF;
        if (layout >= 4)
            ch.sub = dv;
        BoundChannel(area, ch, 2);
        return ch;
    }
    // The record set is checked here because it indexes the four record sizes below.
    if (!area.extended || layout < 7 || layout > 12 || r.recordSet < 0 || r.recordSet > 3)
        return ch;
    // A negative size is raised to 0 before the cast, which would otherwise make it a huge stride.
    const std::size_t stride = static_cast<std::size_t>(std::max(0, area.recordSizes[static_cast<std::size_t>(r.recordSet)]));
    ch.stride = stride;
    ch.first = AreaAt(area, r.dataOffset[0]);
    ch.bigEndian = layout != 7 && layout != 8;
    const bool pairLayout = layout == 8 || layout == 10 || layout == 12;
    if (pairLayout) {
        ch.kind = SampleKind::Unsigned16;
        // Inverting the top bit maps signed words onto unsigned ones in the same order: -32768
        // becomes 0, 0 becomes 0x8000 and 32767 becomes 0xFFFF.
        ch.flip = 0x8000;
        ch.pair = true;
        // The second value has its own offset here, unlike the first family, where it is the next
        // word.
        ch.second = AreaAt(area, r.dataOffset[1]);
        BoundChannel(area, ch, 2);
        return ch;
    }
    if (layout == 7) {
        ch.kind = SampleKind::Unsigned16;
        ch.flip = 0x8000;
        BoundChannel(area, ch, 2);
        return ch;
    }
    // Layouts 9 and 11 by value type.
    switch (r.valueType) {
    case 4:
        ch.kind = SampleKind::Float32;
        BoundChannel(area, ch, 4);
        return ch;
    case 3:
        ch.kind = SampleKind::Unsigned32;
        ch.twoRecord = layout == 11;
        // In layout 11 the value is marked as spread over two records, so the bound is 2 bytes and
        // not 4.
        BoundChannel(area, ch, layout == 11 ? 2 : 4);
        return ch;
    case 6:
        // Returns a fresh channel because `ch` already holds an address and a stride.
        if (layout != 9)
            return SampleChannel{};
        ch.kind = SampleKind::Unsigned32;
        ch.masked = true;
        ch.mask = static_cast<std::uint32_t>(r.mask);
        ch.shift = r.shift;
        BoundChannel(area, ch, 4);
        return ch;
    default:
        ch.kind = SampleKind::Unsigned16;
        ch.flip = 0x8000;
        BoundChannel(area, ch, 2);
        return ch;
    }
}

SampleChannel MakePulseChannel(const SampleArea& area, const CChDispInfo& r)
{
    SampleChannel ch;
    if (!area.extended || (area.layout != 7 && area.layout != 9 && area.layout != 11) || r.recordSet < 0 ||
        r.recordSet > 3)
        return ch;
    ch.kind = SampleKind::Unsigned16;
    ch.flip = 0x8000;
    ch.stride = static_cast<std::size_t>(std::max(0, area.recordSizes[static_cast<std::size_t>(r.recordSet)]));
    ch.first = AreaAt(area, r.dataOffset[0]);
    BoundChannel(area, ch, 2);
    return ch;
}

}  // namespace quon
