#pragma once
// Sample readers of data format 8: runs as in format 2, every code less its channel's zero code; a
// logic channel's bit by the format's bit table, and with pairs the maximum is the OR of the pair's two
// words and the minimum the first AND NOT the second.
#include "document/quon_doc_6118.h"

namespace quon::runs {

inline std::uint16_t ReadAnalog6110(const CWaveHeadInfo& head, const std::uint8_t* base, std::size_t size, int set,
                                    int channel, std::int64_t index, int which)
{
    const int p = head.GetChannelDataOffset(set, channel, 0);
    const AnalogChInfo* ch = head.Analog(channel);
    if (p < 0 || !ch)
        return 0;
    const std::int64_t word = head.MaxMinPairs ? p + 2 * index + which : p + index;
    std::uint16_t v = 0;
    return Word(base, size, word, v) ? static_cast<std::uint16_t>(v - ch->ZeroCodeWord) : 0;
}

inline int ReadLogic6110(const CWaveHeadInfo& head, const std::uint8_t* base, std::size_t size, int set, int unit,
                         int bit, std::int64_t index, int which)
{
    const int q = head.LogicDataPositions[static_cast<std::size_t>(unit)];
    if (q < 0)
        return 0;
    const int s = head.GetLogicBitPosition(set, unit, bit);
    std::uint16_t w0 = 0;
    if (!head.MaxMinPairs)
        return Word(base, size, index + q, w0) ? (w0 >> s) & 1 : 0;
    std::uint16_t w1 = 0;
    if (!Word(base, size, 2 * index + q, w0) || !Word(base, size, 2 * index + q + 1, w1))
        return 0;
    const unsigned w = which == 0 ? (w0 | w1) : (w0 & ~w1 & 0xFFFFu);
    return static_cast<int>((w >> s) & 1u);
}

}  // namespace quon::runs
