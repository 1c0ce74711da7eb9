#pragma once
// Sample readers of data formats 11 and 13 (and the 16-bit and logic reads of 14): interleaved records, each value at a byte offset of its record.
// Format 11 also keeps 32-bit values split over two consecutive records (high half in the even record, low
// half in the odd one) and single-precision calculation values in records of their own after all sample
// records. Every read stays inside the `size` bytes of the sample area.
#include <cstddef>
#include <cstdint>

#include "common/byte_order.h"
#include "formats/wave_head_info.h"

namespace quon::records {

// The bytes of `width` at `offset` of the sample area, or nothing when they would leave it.
inline const std::uint8_t* At(const std::uint8_t* base, std::size_t size, std::int64_t offset, std::size_t width)
{
    if (!base || offset < 0 || static_cast<std::uint64_t>(offset) + width > size)
        return nullptr;
    return base + offset;
}

// The record size of a channel's time base (entry 2 holds the calculation records of format 11).
inline std::int64_t RecordBytes(const CWaveHeadInfo& head, int timeBase)
{
    if (head.Format == DataFormat13 || timeBase < 0 || timeBase >= static_cast<int>(head.RecordSize.size()))
        return head.RecordSize[0];
    return head.RecordSize[static_cast<std::size_t>(timeBase)];
}

// The byte offset of a format-11 calculation channel's value in its record, from the start of the
// sample area: the sample records, then four bytes per stored calculation channel before it. -1 when the
// slot is not a stored calculation channel.
inline std::int64_t CalcValueOffset(const CWaveHeadInfo& head, int channel)
{
    if (channel < 256 || channel >= kAnalogSlotCount || head.ValueKind[static_cast<std::size_t>(channel)] != 4 ||
        !head.IsAnalogChannelSaved(channel))
        return -1;
    std::int64_t c = 0;
    for (int ch = 256; ch < channel; ++ch)
        c += head.IsAnalogChannelSaved(ch) ? 1 : 0;
    return static_cast<std::int64_t>(head.RecordSize[0]) * head.DataLength + 4 * c;
}

// A 16-bit code: the word at the channel's position of record `index`, less its zero code unless raw.
inline std::uint16_t ReadAnalog6117(const CWaveHeadInfo& head, const std::uint8_t* base, std::size_t size, int set,
                                    int channel, std::int64_t index, int which, bool raw)
{
    const int p = head.GetChannelDataOffset(set, channel, which);
    if (p < 0 || channel >= kAnalogSlotCount)
        return 0;
    const std::int64_t r = RecordBytes(head, head.TimeBaseCode[static_cast<std::size_t>(channel)]);
    const std::uint8_t* at = At(base, size, r * index + p, 2);
    if (!at)
        return 0;
    std::uint16_t v = GetBigEndianSample16(at);
    if (!raw) {
        const AnalogChInfo* ch = head.Analog(channel);
        v = static_cast<std::uint16_t>(v - (ch ? ch->ZeroCodeWord : 0));
    }
    return v;
}

// A 32-bit value of format 11: high half from the even record of the pair, low half from the odd one. The
// last sample of an odd count has no low half in the file: the value is then the high half alone.
inline std::uint32_t ReadAnalog32_6117(const CWaveHeadInfo& head, const std::uint8_t* base, std::size_t size, int set,
                                       int channel, std::int64_t index, int which)
{
    const int p = head.GetChannelDataOffset(set, channel, which);
    if (p < 0 || channel >= kAnalogSlotCount || index < 0)
        return 0;
    const std::int64_t r = RecordBytes(head, head.TimeBaseCode[static_cast<std::size_t>(channel)]);
    const std::int64_t even = index - index % 2;
    const std::uint8_t* high = At(base, size, r * even + p, 2);
    if (!high)
        return 0;
    const std::uint8_t* low = even + 1 < static_cast<std::int64_t>(head.DataLength) ? At(base, size, r * (even + 1) + p, 2) : nullptr;
    return static_cast<std::uint32_t>(GetBigEndianSample16(high)) * 65536u + (low ? GetBigEndianSample16(low) : 0u);
}

// A calculation value of format 11: the big-endian single of the channel in calculation record `index`.
inline double ReadCalcFloat6117(const CWaveHeadInfo& head, const std::uint8_t* base, std::size_t size, int channel,
                                std::int64_t index)
{
    const std::int64_t p = CalcValueOffset(head, channel);
    if (p < 0)
        return 0.0;
    const std::uint8_t* at = At(base, size, static_cast<std::int64_t>(head.RecordSize[2]) * index + p, 4);
    return at ? static_cast<double>(GetBigEndianSampleFloat(at)) : 0.0;
}

// Bit `bit` of logic unit `unit`: the unit's word in the record, in machine order, at the bit position the
// format's tables give.
inline int ReadLogic6117(const CWaveHeadInfo& head, const std::uint8_t* base, std::size_t size, int set, int unit,
                         int bit, std::int64_t index, int which)
{
    if (unit < 0 || unit >= kLogicUnitCount)
        return 0;
    const int p = head.GetChannelDataOffset(set, kLogicChannelBase + unit, which);
    const int shift = head.GetLogicBitPosition(set, unit, bit);
    if (p < 0 || shift < 0 || shift > 15)
        return 0;
    const std::int64_t r = RecordBytes(head, head.LogicTimeBaseCode[static_cast<std::size_t>(unit)]);
    const std::uint8_t* at = At(base, size, r * index + p, 2);
    if (!at)
        return 0;
    return (GetLittleEndianShort(at) >> shift) & 1;
}

}  // namespace quon::records
