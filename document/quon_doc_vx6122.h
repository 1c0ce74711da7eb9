#pragma once
// Sample readers of data format 14 beyond the 16-bit and logic reads it shares with format 11: 32-bit
// values (GPS items packed several to a word, picked out by their mask and shift), single-precision
// values, and the 16-bit counts of the pulse channels. Every read stays inside the `size` bytes of the
// sample area.
#include <cstddef>
#include <cstdint>

#include "common/byte_order.h"
#include "document/quon_doc_6117.h"
#include "formats/wave_head_info.h"

namespace quon::records {

inline const std::uint8_t* ValueAt6122(const CWaveHeadInfo& head, const std::uint8_t* base, std::size_t size, int set,
                                       int channel, std::int64_t index, int which, std::size_t width)
{
    const int p = head.GetChannelDataOffset(set, channel, which);
    if (p < 0 || channel < 0 || channel >= kAnalogSlotCount)
        return nullptr;
    return At(base, size, RecordBytes(head, head.TimeBaseCode[static_cast<std::size_t>(channel)]) * index + p, width);
}

inline std::uint32_t ReadAnalog32_6122(const CWaveHeadInfo& head, const std::uint8_t* base, std::size_t size, int set,
                                       int channel, std::int64_t index, int which)
{
    const std::uint8_t* at = ValueAt6122(head, base, size, set, channel, index, which, 4);
    if (!at)
        return 0;
    const std::uint32_t v = GetBigEndianSample32(at);
    const AnalogChInfo& ch = head.AnalogCh[static_cast<std::size_t>(channel)];
    if (ch.Kind != 7)
        return v;
    const auto shift = static_cast<unsigned>(ch.GpsShift) & 31u;
    return (v & static_cast<std::uint32_t>(ch.GpsMask)) >> shift;
}

inline double ReadFloat6122(const CWaveHeadInfo& head, const std::uint8_t* base, std::size_t size, int set, int channel,
                            std::int64_t index, int which)
{
    const std::uint8_t* at = ValueAt6122(head, base, size, set, channel, index, which, 4);
    return at ? static_cast<double>(GetBigEndianSampleFloat(at)) : 0.0;
}

inline std::uint16_t ReadPulse6122(const CWaveHeadInfo& head, const std::uint8_t* base, std::size_t size, int set, int n,
                                   std::int64_t index)
{
    if (n < 0 || n >= kPulseChannelCount)
        return 0;
    const int p = head.GetChannelDataOffset(set, kPulseChannelBase + n, 0);
    if (p < 0)
        return 0;
    const std::uint8_t* at = At(base, size, static_cast<std::int64_t>(head.RecordSize[0]) * index + p, 2);
    return at ? GetBigEndianSample16(at) : 0;
}

}  // namespace quon::records
