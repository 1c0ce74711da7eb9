#pragma once
// Sample readers of data format 9: the records of each stream lie in the blocks of the waveform-data
// chunk; a sample of axis 0 maps onto a record of the second time axis through the axis offset and ratio.
// Values are little-endian words at a place within their stream's record. Every read stays inside the
// record's block and the file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/byte_order.h"
#include "formats/wave_head_info.h"

namespace quon::chunks {

// The little-endian word at `place` of the record of sample `index` on `stream`, or nothing.
inline bool ReadStreamWord(const CWaveHeadInfo& head, std::span<const std::uint8_t> file, int stream, int place,
                           std::int64_t index, std::uint16_t& word)
{
    if (place < 0 || stream < 0 || stream > 3)
        return false;
    const std::int64_t record = head.ChunkStreamRecord(stream, index);
    std::uint64_t offset = 0;
    std::uint64_t bytes = 0;
    if (record < 0 || !head.ChunkRecordAddress(stream, record, offset, bytes))
        return false;
    const auto p = static_cast<std::uint64_t>(place);
    if (p + 2 > bytes || offset > file.size() || p + 2 > file.size() - offset)
        return false;
    word = LoadLittleEndian<std::uint16_t>(file.data() + offset + p);
    return true;
}

// A 16-bit code of an analog slot, less its zero code unless raw.
inline std::uint16_t ReadAnalog6119(const CWaveHeadInfo& head, std::span<const std::uint8_t> file, int channel,
                                    std::int64_t index, int which, bool raw)
{
    if (channel < 0 || channel >= kAnalogSlotCount)
        return 0;
    const auto s = static_cast<std::size_t>(channel);
    std::uint16_t v = 0;
    if (!ReadStreamWord(head, file, head.TimeBaseCode[s] & 3, head.ValuePositions[s][which != 0 ? 1 : 0], index, v))
        return 0;
    return raw ? v : static_cast<std::uint16_t>(v - head.AnalogCh[s].ZeroCodeWord);
}

// Bit `bit` of logic unit `unit`: the unit's group word, at the bit the format's table gives.
inline int ReadLogic6119(const CWaveHeadInfo& head, std::span<const std::uint8_t> file, int set, int unit, int bit,
                         std::int64_t index, int which)
{
    if (unit < 0 || unit >= kLogicUnitCount)
        return 0;
    const auto u = static_cast<std::size_t>(unit);
    const int shift = head.GetLogicBitPosition(set, unit, bit);
    std::uint16_t w = 0;
    if (shift < 0 || shift > 15 ||
        !ReadStreamWord(head, file, head.LogicTimeBaseCode[u] & 3, head.LogicValuePositions[u][which != 0 ? 1 : 0], index, w))
        return 0;
    return (w >> shift) & 1;
}

}  // namespace quon::chunks
