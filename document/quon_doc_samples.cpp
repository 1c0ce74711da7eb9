// The raw sample readers: one value of one channel out of one sample record, straight from the mapping.
#include "document/quon_doc.h"

#include "common/byte_order.h"
#include "document/quon_doc_6110.h"
#include "document/quon_doc_6117.h"
#include "document/quon_doc_6118.h"
#include "document/quon_doc_6119.h"
#include "document/quon_doc_vx6122.h"

#include <algorithm>

#include <sys/mman.h>
#include <unistd.h>

namespace quon {

namespace {

// The big-endian word at `offset` of the sample area, or nothing when it would leave the mapping.
inline bool ReadWord(const std::uint8_t* base, std::size_t size, std::int64_t offset, std::uint16_t& word)
{
    // The sign is tested before the cast, which would turn a negative offset into a huge one. Both
    // bytes must fit: in 100 bytes, offset 98 is the last accepted. On failure the word is left
    // unchanged.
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

// Guards the single-sample readers; an index equal to the data length is already outside.
inline bool IndexInside(const CWaveHeadInfo& head, std::int64_t index)
{
    return index >= 0 && index < static_cast<std::int64_t>(head.DataLength);
}

}  // namespace

bool CQuonDoc::HasMaxMinPairs() const
{
    return Header(0).MaxMinPairs != 0;
}

// Works out once where a channel's value sits inside a record, so that SumRecordCodes can walk
// many records without repeating the lookup. It serves slot 0 and formats 1 and 10 only. When it
// returns false the slot has not been changed.
bool CQuonDoc::GetAnalogCodeSlot(int channel, int which, RecordCodeSlot& slot) const
{
    const CWaveHeadInfo* head = ReadableHeader(0);
    if (!head || (head->Format != DataFormat1 && head->Format != DataFormat10))
        return false;
    const int p = head->GetChannelDataOffset(0, channel, 0);
    if (p < 0)
        return false;
    const bool pairs = head->MaxMinPairs != 0;
    which = which != 0 ? 1 : 0;
    // The stored pair is not rewritten for an inverted channel, so the other half is picked
    // instead. GetAnalogRaw does the same when invertAware is set, and the two must agree.
    if (pairs && head->IsInverted(0, channel))
        which = 1 - which;
    // The channel offset counts 16-bit words. With pairs, a channel at word 3 has its first value
    // at byte 6 and its second at byte 8.
    slot.Offset = 2 * static_cast<std::int64_t>(p) + (pairs ? 2 * which : 0);
    // Pairs are taken as plain signed words even in a real-time recording, as in GetAnalogRaw,
    // where they return before the masking.
    slot.RealTime = !pairs && head->RealTime;
    const AnalogChInfo* ch = head->Analog(channel);
    slot.Zero = ch ? ch->ZeroCodeWord : 0;
    return true;
}

// Adds the codes of several channels over a run of records and returns how many records were
// covered, which can be fewer than asked. The totals are added to what sums already holds, so the
// caller must clear them before the first run. A return of 0 leaves them unchanged.
std::int64_t CQuonDoc::SumRecordCodes(std::int64_t index, std::int64_t count, std::span<const RecordCodeSlot> slots,
                                      std::span<std::int64_t> sums) const
{
    const CWaveHeadInfo* head = ReadableHeader(0);
    const std::int64_t recordSize = head ? head->RecordSize[0] : 0;
    if (!head || recordSize <= 0 || index < 0 || count <= 0 || sums.size() < slots.size())
        return 0;
    const std::uint8_t* base = GetSampleData(0);
    const std::int64_t size = static_cast<std::int64_t>(GetSampleDataSize(0));
    std::int64_t end = std::min<std::int64_t>(index + count, head->DataLength);
    std::int64_t reach = 0;
    for (const RecordCodeSlot& s : slots)
        reach = std::max(reach, s.Offset + 2);
    // Only records whose every slot lies inside the mapping.
    if (reach > 0)
        end = std::min(end, size >= reach ? (size - reach) / recordSize + 1 : 0);
    if (end <= index)
        return 0;
    // The limits above hold for every slot, so the inner loops read without a check per sample.
    // Weakening them would let these reads leave the mapping.
    for (std::size_t k = 0; k < slots.size(); ++k) {
        const RecordCodeSlot& s = slots[k];
        const std::uint8_t* p = base + index * recordSize + s.Offset;
        std::int64_t sum = 0;
        if (s.RealTime) {
            // Only the low 12 bits are the code. The difference is cut to 16 bits and then read as
            // signed: 0x07F0 with a zero code of 0x0800 gives -16.
            for (std::int64_t i = index; i < end; ++i, p += recordSize)
                sum += static_cast<std::int16_t>(static_cast<std::uint16_t>((GetBigEndianSample16(p) & 0x0FFF) - s.Zero));
        } else {
            for (std::int64_t i = index; i < end; ++i, p += recordSize)
                sum += static_cast<std::int16_t>(GetBigEndianSample16(p));
        }
        sums[k] += sum;
    }
    return end - index;
}

// Asks the system to read ahead for rows groups of span records whose starts lie step records
// apart. It is a hint only: no data changes, and the result of madvise is ignored.
void CQuonDoc::WillNeedRecords(std::int64_t index, std::int64_t rows, std::int64_t step, std::int64_t span) const
{
    const FileSlot* slot = SlotAt(0);
    const CWaveHeadInfo* head = ReadableHeader(0);
    if (!slot || !head || index < 0 || rows <= 0 || step <= 0 || span <= 0 || head->RecordSize[0] <= 0)
        return;
    const auto record = static_cast<std::uint64_t>(head->RecordSize[0]);
    const std::uint64_t size = slot->Mapping.Size();
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const auto advise = [&](std::uint64_t first, std::uint64_t records) {
        // The mapping also holds what precedes the samples, so the data offset is added here. The
        // end is cut to the mapping's size.
        std::uint64_t from = slot->DataOffset + first * record;
        const std::uint64_t to = std::min(size, from + records * record);
        if (from >= to)
            return;
        // madvise requires a start on a page boundary: with 4096-byte pages, 10000 moves back to
        // 8192. The length grows by the same amount, as the end stays put.
        from -= from % page;
        ::madvise(const_cast<std::uint8_t*>(slot->Mapping.Data()) + from, to - from, MADV_WILLNEED);
    };
    const auto first = static_cast<std::uint64_t>(index);
    // When the starts are no more than a page apart, the groups touch nearly all pages anyway, so
    // one call covers them: 4 rows, step 10 and span 3 make 33 records. Wider steps get one call
    // per group, which leaves the gaps unread.
    if (static_cast<std::uint64_t>(step) * record <= page) {
        advise(first, static_cast<std::uint64_t>((rows - 1) * step + span));
        return;
    }
    for (std::int64_t k = 0; k < rows; ++k)
        advise(first + static_cast<std::uint64_t>(k * step), static_cast<std::uint64_t>(span));
}

// Returns one 16-bit code, choosing the reader by data format. An unreadable header, an index
// outside the recording and an unknown format all give 0, which a caller cannot tell from a stored
// 0. The raw flag reaches only the readers of formats 9, 11, 13 and 14.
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
        // The second value of a pair lies one word on. Without pairs, which has no effect in these
        // formats.
        if (pairs)
            return ReadWord(base, size, record + 2 * p + 2 * which, v) ? v : 0;
        if (!ReadWord(base, size, record + 2 * p, v))
            return 0;
        if (head->RealTime) {
            const AnalogChInfo* ch = head->Analog(channel);
            // Codes below the zero code wrap in the unsigned result, so the caller has to read it
            // as a signed 16-bit number.
            v = static_cast<std::uint16_t>((v & 0x0FFF) - (ch ? ch->ZeroCodeWord : 0));
        }
        return v;
    }
    case DataFormat2:
        return runs::ReadAnalog6118(*head, base, size, set, channel, index, which);
    case DataFormat8:
        return runs::ReadAnalog6110(*head, base, size, set, channel, index, which);
    case DataFormat11:
    case DataFormat13:
    case DataFormat14:
        return records::ReadAnalog6117(*head, base, size, set, channel, index, which, raw);
    case DataFormat9:
        // This reader gets the bytes of the whole mapping, where the others get the sample area.
        return chunks::ReadAnalog6119(*head, SlotAt(slot)->Mapping.Bytes(), channel, index, which, raw);
    default:
        return 0;
    }
}

// The 32-bit counterpart of GetAnalogRaw, for formats 11 and 14; others give 0. An inverted
// channel is not taken into account here: which is passed on as given.
std::uint32_t CQuonDoc::GetAnalogRaw32(int set, int channel, std::int64_t index, int which, int slot) const
{
    const CWaveHeadInfo* head = ReadableHeader(slot);
    if (!head || !IndexInside(*head, index))
        return 0;
    if (head->Format == DataFormat14)
        return records::ReadAnalog32_6122(*head, GetSampleData(slot), GetSampleDataSize(slot), set, channel, index, which);
    if (head->Format != DataFormat11)
        return 0;
    return records::ReadAnalog32_6117(*head, GetSampleData(slot), GetSampleDataSize(slot), set, channel, index, which);
}

// Reads a floating-point value in formats 11 and 14, and gives 0.0 for the rest. For format 11
// neither set nor which has an influence, since its reader does not take them.
double CQuonDoc::GetAnalogRawFloat(int set, int channel, std::int64_t index, int which, int slot) const
{
    const CWaveHeadInfo* head = ReadableHeader(slot);
    if (!head || !IndexInside(*head, index))
        return 0.0;
    if (head->Format == DataFormat14)
        return records::ReadFloat6122(*head, GetSampleData(slot), GetSampleDataSize(slot), set, channel, index, which);
    if (head->Format != DataFormat11)
        return 0.0;
    return records::ReadCalcFloat6117(*head, GetSampleData(slot), GetSampleDataSize(slot), channel, index);
}

// The which argument has no effect on the value returned.
std::uint16_t CQuonDoc::GetPulseChRaw(int set, int n, std::int64_t index, int which, int slot) const
{
    // Pulse channels are stored by format 14 only.
    const CWaveHeadInfo* head = ReadableHeader(slot);
    if (!head || head->Format != DataFormat14 || !IndexInside(*head, index))
        return 0;
    return records::ReadPulse6122(*head, GetSampleData(slot), GetSampleDataSize(slot), set, n, index);
}

// Returns one logic input as 0 or 1, with bit running from 0 to 3 within a unit. Anything out of
// range or unreadable also gives 0.
int CQuonDoc::GetLogicBit(int set, int unit, int bit, std::int64_t index, int which, int slot) const
{
    const CWaveHeadInfo* head = ReadableHeader(slot);
    if (!head || !IndexInside(*head, index) || unit < 0 || unit >= kLogicUnitCount || bit < 0 || bit > 3)
        return 0;
    const bool pairs = head->MaxMinPairs != 0;
    // Without pairs there is only one value, so a request for the second is turned into the first.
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
            // Bits 0 to 3 are therefore shifts of 15 down to 12.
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
            // Each analog channel takes two words here. With 2 channels, unit index 3 is at byte 8
            // + 3 = 11 of the record.
            offset = record + 4 * analog + m;
            high = which == 0;
        } else {
            // One word per channel and two units per byte: with 2 channels, unit index 3 is in
            // byte 4 + 1 = 5, and being odd it has the low nibble.
            offset = record + 2 * analog + m / 2;
            high = m % 2 == 0;
        }
        std::uint8_t byte = 0;
        if (!ReadByte(base, size, offset, byte))
            return 0;
        // Bit 0 of the high nibble is shifted by 7, and bit 2 of the low nibble by 1.
        return (byte >> ((high ? 7 : 3) - bit)) & 1;
    }
    case DataFormat2:
        return runs::ReadLogic6118(*head, base, size, unit, bit, index, which);
    case DataFormat8:
        return runs::ReadLogic6110(*head, base, size, set, unit, bit, index, which);
    case DataFormat11:
    case DataFormat13:
    case DataFormat14:
        return records::ReadLogic6117(*head, base, size, set, unit, bit, index, which);
    case DataFormat9:
        return chunks::ReadLogic6119(*head, SlotAt(slot)->Mapping.Bytes(), set, unit, bit, index, which);
    default:
        return 0;
    }
}

}  // namespace quon
