// The raw sample readers: one value of one channel out of one sample record, straight from the mapping.
#include "document/quon_doc.h"

#include "common/byte_order.h"
#include "document/quon_doc_6110.h"
#include "document/quon_doc_6118.h"

namespace quon {

namespace {

// The big-endian word at `offset` of the sample area, or nothing when it would leave the mapping.
inline bool ReadWord(const std::uint8_t* base, std::size_t size, std::int64_t offset, std::uint16_t& word)
{
    if (offset < 0 || static_cast<std::uint64_t>(offset) + 2 > size)
        return false;
    word = GetBigEndianSample16(base + offset);
    return true;
}

inline bool ReadByte(const std::uint8_t* base, std::size_t size, std::int64_t offset, std::uint8_t& byte)
{
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= size)
        return false;
    byte = base[offset];
    return true;
}

inline bool IndexInside(const CWaveHeadInfo& head, std::int64_t index)
{
    return index >= 0 && index < static_cast<std::int64_t>(head.DataLength);
}

}  // namespace

bool CQuonDoc::HasMaxMinPairs() const
{
    return Header(0).MaxMinPairs != 0;
}

std::uint16_t CQuonDoc::GetAnalogRaw(int set, int channel, std::int64_t index, int which, int slot, bool raw,
                                     bool invertAware) const
{
    const CWaveHeadInfo* head = ReadableHeader(slot);
    if (!head || !IndexInside(*head, index))
        return 0;
    const bool pairs = head->MaxMinPairs != 0;
    which = which != 0 ? 1 : 0;
    // Inverting a channel turns its maximum into its minimum.
    if (pairs && invertAware && head->IsInverted(set, channel))
        which = 1 - which;
    const std::uint8_t* base = GetSampleData(slot);
    const std::size_t size = GetSampleDataSize(slot);
    std::uint16_t v = 0;
    switch (head->Format) {
    case DataFormat1:
    case DataFormat10: {
        const int p = head->GetChannelDataOffset(set, channel, 0);
        if (p < 0)
            return 0;
        const std::int64_t record = static_cast<std::int64_t>(head->RecordSize[0]) * index;
        if (pairs)
            return ReadWord(base, size, record + 2 * p + 2 * which, v) ? v : 0;
        if (!ReadWord(base, size, record + 2 * p, v))
            return 0;
        if (head->RealTime) {
            const AnalogChInfo* ch = head->Analog(channel);
            v = static_cast<std::uint16_t>((v & 0x0FFF) - (ch ? ch->ZeroCodeWord : 0));
        }
        return v;
    }
    case DataFormat2:
        return runs::ReadAnalog6118(*head, base, size, set, channel, index, which);
    case DataFormat8:
        return runs::ReadAnalog6110(*head, base, size, set, channel, index, which);
    default:
        return 0;
    }
}

std::uint32_t CQuonDoc::GetAnalogRaw32(int set, int channel, std::int64_t index, int which, int slot) const
{
    // Only formats 11 and 14 store 32-bit values; their readers come with those formats.
    return 0;
}

double CQuonDoc::GetAnalogRawFloat(int set, int channel, std::int64_t index, int which, int slot) const
{
    // Only formats 11 and 14 store single-precision values; their readers come with those formats.
    return 0.0;
}

std::uint16_t CQuonDoc::GetPulseChRaw(int set, int n, std::int64_t index, int which, int slot) const
{
    // Pulse channels are stored by format 14 only; its reader comes with that format.
    return 0;
}

int CQuonDoc::GetLogicBit(int set, int unit, int bit, std::int64_t index, int which, int slot) const
{
    const CWaveHeadInfo* head = ReadableHeader(slot);
    if (!head || !IndexInside(*head, index) || unit < 0 || unit >= kLogicUnitCount || bit < 0 || bit > 3)
        return 0;
    const bool pairs = head->MaxMinPairs != 0;
    which = pairs && which != 0 ? 1 : 0;
    const std::uint8_t* base = GetSampleData(slot);
    const std::size_t size = GetSampleDataSize(slot);
    switch (head->Format) {
    case DataFormat1:
    case DataFormat10: {
        const std::int64_t record = static_cast<std::int64_t>(head->RecordSize[0]) * index;
        if (head->RealTime) {
            // Bit 0 is the word's most significant bit.
            const int q = head->LogicValuePositions[static_cast<std::size_t>(unit)][0];
            std::uint16_t w = 0;
            if (q < 0 || !ReadWord(base, size, record + 2 * static_cast<std::int64_t>(q), w))
                return 0;
            return (w >> (15 - bit)) & 1;
        }
        // Logic nibbles follow the analog values: two units share a byte, or with pairs each unit has a
        // byte whose high nibble is the maximum and low nibble the minimum. Bit 0 is the nibble's top bit.
        const std::int64_t analog = head->SavedAnalogCount;
        const int m = head->LogicUnitIndex[static_cast<std::size_t>(unit)];
        if (m < 0 || analog < 0)
            return 0;
        std::int64_t offset;
        bool high;
        if (pairs) {
            offset = record + 4 * analog + m;
            high = which == 0;
        } else {
            offset = record + 2 * analog + m / 2;
            high = m % 2 == 0;
        }
        std::uint8_t byte = 0;
        if (!ReadByte(base, size, offset, byte))
            return 0;
        return (byte >> ((high ? 7 : 3) - bit)) & 1;
    }
    case DataFormat2:
        return runs::ReadLogic6118(*head, base, size, unit, bit, index, which);
    case DataFormat8:
        return runs::ReadLogic6110(*head, base, size, set, unit, bit, index, which);
    default:
        return 0;
    }
}

}  // namespace quon
