#pragma once
// Sample readers of data format 2: each channel's samples are a run of their own at the channel's data
// position (16-bit words from the start of the data), one word per sample or a maximum/minimum pair.
// Every read stays inside the `size` bytes of the sample area.
#include <cstddef>
#include <cstdint>

#include "common/byte_order.h"
#include "formats/wave_head_info.h"

namespace quon::runs {

// Word number `word` of the sample area, big-endian; false outside it.
inline bool Word(const std::uint8_t* base, std::size_t size, std::int64_t word, std::uint16_t& value)
{
    if (!base || word < 0 || static_cast<std::uint64_t>(word) >= size / 2)
        return false;
    value = GetBigEndianSample16(base + 2 * word);
    return true;
}

// The code of a channel's sample `index` (`which` the pair member, 0 or 1); 0 when not placed.
inline std::uint16_t ReadAnalog6118(const CWaveHeadInfo& head, const std::uint8_t* base, std::size_t size, int set,
                                    int channel, std::int64_t index, int which)
{
    const int p = head.GetChannelDataOffset(set, channel, 0);
    if (p < 0)
        return 0;
    const std::int64_t word = head.MaxMinPairs ? p + 2 * index + which : p + index;
    std::uint16_t v = 0;
    return Word(base, size, word, v) ? v : 0;
}

// Bit `bit` of logic unit `unit` (0-3: the four units share one word, unit 0 in the top nibble).
inline int ReadLogic6118(const CWaveHeadInfo& head, const std::uint8_t* base, std::size_t size, int unit, int bit,
                         std::int64_t index, int which)
{
    const int q = head.LogicDataPositions[static_cast<std::size_t>(unit)];
    const int shift = 15 - 4 * unit - bit;
    if (q < 0 || shift < 0)
        return 0;
    const int k = head.MaxMinPairs ? 2 : 1;
    std::uint16_t w = 0;
    return Word(base, size, k * index + q + which, w) ? (w >> shift) & 1 : 0;
}

}  // namespace quon::runs
