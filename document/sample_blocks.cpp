/*
 * Turns the record layout of slot 0 into a start pointer, a stride and a count of samples that can
 * be read in place, so that long walks avoid a document call per sample. The constructors work
 * these three out once; the reads then take the in-place part first and hand what is left to the
 * document's per-sample reader. A constructor that returns early leaves the count at 0, which
 * sends every index that way. The readers keep a reference to the document and a pointer into its
 * sample data, so both must outlive them. The functions at the end turn a code into a physical
 * value, or give the slope and offset that do so.
 */
#include "document/sample_blocks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "common/byte_order.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"

namespace quon {

namespace {

// The header of slot 0 when its samples can be read at all.
const CWaveHeadInfo* Readable(const CQuonDoc& doc)
{
    const CWaveHeadInfo& head = doc.Header(0);
    return doc.GetSampleData(0) && head.DataLength != 0 ? &head : nullptr;
}

}  // namespace

AnalogCodeBlocks::AnalogCodeBlocks(const CQuonDoc& doc, int channel, int which, bool raw, bool invertAware)
    : doc_(doc), channel_(channel), which_(which), raw_(raw), invertAware_(invertAware)
{
    const CWaveHeadInfo* head = Readable(doc);
    if (!head || (head->Format != DataFormat1 && head->Format != DataFormat10) || head->RecordSize[0] <= 0)
        return;
    const int p = head->GetChannelDataOffset(0, channel, 0);
    if (p < 0)
        return;
    // A pair holds two words per channel. Inversion turns the larger value into the smaller, so an
    // inversion-aware reader takes the other member.
    const bool pairs = head->MaxMinPairs != 0;
    int member = which != 0 ? 1 : 0;
    if (pairs && invertAware && head->IsInverted(0, channel))
        member = 1 - member;
    // The channel offset counts 16-bit words, hence the doubling: p = 3 with member 1 of a pair
    // starts at byte 8.
    const std::int64_t offset = 2 * static_cast<std::int64_t>(p) + (pairs ? 2 * member : 0);
    const auto size = static_cast<std::int64_t>(doc.GetSampleDataSize(0));
    stride_ = head->RecordSize[0];
    first_ = doc.GetSampleData(0) + offset;
    // Counts the samples whose two bytes both fit: with size 100, offset 4 and stride 12, 94 / 12
    // + 1 = 8, the last one ending at byte 90. The first test keeps a negative difference out of
    // the division.
    directCount_ = size >= offset + 2 ? std::min<std::int64_t>(head->DataLength, (size - offset - 2) / stride_ + 1) : 0;
    realTime_ = !pairs && head->RealTime;
    const AnalogChInfo* ch = head->Analog(channel);
    zero_ = ch ? ch->ZeroCodeWord : 0;
}

std::uint16_t AnalogCodeBlocks::At(std::int64_t index) const
{
    if (index >= 0 && index < directCount_) {
        const std::uint16_t v = GetBigEndianSample16(first_ + index * stride_);
        // The low 12 bits less the zero code, wrapped to 16 bits: 0x0005 with zero 0x0800 gives
        // 0xF805, which is -2043 when taken as signed.
        return realTime_ ? static_cast<std::uint16_t>((v & 0x0FFF) - zero_) : v;
    }
    return doc_.GetAnalogRaw(0, channel_, index, which_, 0, raw_, invertAware_);
}

bool AnalogCodeBlocks::Stored(std::int64_t index, std::int64_t count, const std::uint8_t*& first,
                              std::size_t& stride) const
{
    // Subtracting count, rather than adding it to index, keeps a huge index from overflowing.
    // Real-time codes need the mask and the zero first, so they cannot be used in place.
    if (realTime_ || index < 0 || count < 0 || index > directCount_ - count)
        return false;
    first = first_ + index * stride_;
    stride = static_cast<std::size_t>(stride_);
    return true;
}

void AnalogCodeBlocks::Read(std::int64_t index, std::int64_t count, std::uint16_t* out) const
{
    std::int64_t k = 0;
    // With 8 direct samples, index 5 and count 6, three are read here and three by the loop at the
    // end. A negative index skips the direct part altogether. The clamp needs count to be 0 or
    // more.
    const std::int64_t directEnd = std::clamp<std::int64_t>(directCount_ - index, 0, count);
    if (index >= 0 && directEnd > 0) {
        const std::uint8_t* p = first_ + index * stride_;
        if (realTime_) {
            for (; k < directEnd; ++k, p += stride_)
                out[k] = static_cast<std::uint16_t>((GetBigEndianSample16(p) & 0x0FFF) - zero_);
        } else if (stride_ == 2 && std::endian::native == std::endian::little) {
            // One channel alone: a plain run of big-endian words, swapped a vector at a time.
            for (; k < directEnd; ++k) {
                std::uint16_t w;
                // Copied because the mapping need not be aligned for 16-bit access.
                std::memcpy(&w, p + 2 * k, 2);
                out[k] = static_cast<std::uint16_t>(w << 8 | w >> 8);
            }
        } else {
            for (; k < directEnd; ++k, p += stride_)
                out[k] = GetBigEndianSample16(p);
        }
    }
    for (; k < count; ++k)
        out[k] = At(index + k);
}

LogicBitBlocks::LogicBitBlocks(const CQuonDoc& doc, int unit, int bit, int which)
    : doc_(doc), unit_(unit), bit_(bit), which_(which)
{
    const CWaveHeadInfo* head = Readable(doc);
    if (!head || (head->Format != DataFormat1 && head->Format != DataFormat10) || head->RecordSize[0] <= 0 ||
        unit < 0 || unit >= kLogicUnitCount || bit < 0 || bit > 3)
        return;
    const bool pairs = head->MaxMinPairs != 0;
    std::int64_t offset = 0;
    // The bytes the per-sample reader needs inside the mapping.
    std::int64_t reach = 1;
    if (head->RealTime) {
        // A word whose most significant bit is bit 0: the top bits of its first byte.
        const int q = head->LogicValuePositions[static_cast<std::size_t>(unit)][0];
        if (q < 0)
            return;
        offset = 2 * static_cast<std::int64_t>(q);
        // Only the first byte is used, but the whole word must lie inside the data for a sample to
        // count as direct.
        reach = 2;
        shift_ = 7 - bit;
    } else {
        const std::int64_t analog = head->SavedAnalogCount;
        const int m = head->LogicUnitIndex[static_cast<std::size_t>(unit)];
        if (m < 0 || analog < 0)
            return;
        // Without pairs two units share a byte, the even one in the high half. With 4 analog
        // channels, m = 3 and bit 2, that is byte 9, shift 1.
        bool high = m % 2 == 0;
        if (pairs) {
            // Each analog channel takes four bytes here, and each unit a byte of its own, with
            // member 0 in the high half.
            offset = 4 * analog + m;
            high = which == 0;
        } else {
            offset = 2 * analog + m / 2;
        }
        shift_ = (high ? 7 : 3) - bit;
    }
    const auto size = static_cast<std::int64_t>(doc.GetSampleDataSize(0));
    stride_ = head->RecordSize[0];
    first_ = doc.GetSampleData(0) + offset;
    directCount_ = size >= offset + reach
                       ? std::min<std::int64_t>(head->DataLength, (size - offset - reach) / stride_ + 1)
                       : 0;
}

bool LogicBitBlocks::Stored(std::int64_t index, std::int64_t count, const std::uint8_t*& first, std::size_t& stride,
                            int& shift) const
{
    if (index < 0 || count < 0 || index > directCount_ - count)
        return false;
    first = first_ + index * stride_;
    stride = static_cast<std::size_t>(stride_);
    shift = shift_;
    return true;
}

void LogicBitBlocks::Read(std::int64_t index, std::int64_t count, std::uint8_t* out) const
{
    std::int64_t k = 0;
    const std::int64_t directEnd = std::clamp<std::int64_t>(directCount_ - index, 0, count);
    if (index >= 0 && directEnd > 0) {
        const std::uint8_t* p = first_ + index * stride_;
        for (; k < directEnd; ++k, p += stride_)
            out[k] = static_cast<std::uint8_t>((*p >> shift_) & 1);
    }
    for (; k < count; ++k)
        out[k] = static_cast<std::uint8_t>(doc_.GetLogicBit(0, unit_, bit_, index + k, which_, 0));
}

bool DescribeAnalogValueCodes(const CQuonDoc& doc, int channel, AnalogValueCodes& codes)
{
    const CWaveHeadInfo* head = Readable(doc);
    if (!head)
        return false;
    // A channel out of range counts as kind 0, so it passes the kind tests below; callers check
    // the channel themselves.
    const int kind = channel >= 0 && channel < kAnalogSlotCount ? head->ValueKind[static_cast<std::size_t>(channel)] : 0;
    switch (head->Format) {
    case DataFormat1:
    case DataFormat2:
    case DataFormat8:
    case DataFormat10:
        codes = {false, true};
        return true;
    case DataFormat9:
    case DataFormat13:
        codes = {true, false};
        return true;
    case DataFormat11:
        codes = {true, false};
        return kind != 3 && kind != 4;
    case DataFormat14:
        codes = {true, false};
        return kind != 3 && kind != 4 && kind != 6;
    default:
        return false;
    }
}

double AnalogCodeValue(const CQuonDoc& doc, int channel, const AnalogValueCodes& codes, std::uint16_t code)
{
    return doc.RawToPhysical(0, channel, static_cast<double>(CodeNumber(codes, code)), 0, false, false, false);
}

bool GetAnalogValueLine(const CQuonDoc& doc, int channel, double& slope, double& offset)
{
    const CWaveHeadInfo* head = Readable(doc);
    const AnalogChInfo* ch = head ? head->Analog(channel) : nullptr;
    AnalogValueCodes codes;
    if (!ch || !DescribeAnalogValueCodes(doc, channel, codes))
        return false;
    // The sign applies before the scaling, so the scaling offset keeps its own sign. Ratio 0.5,
    // offset 1, inverted, scaled by 2 and 10 gives slope -1 and offset 8; code 4 then yields 4.
    const double s = ch->Inverted ? -1.0 : 1.0;
    const double a = ch->ScalingOn ? ch->ScalingRatio : 1.0;
    const double b = ch->ScalingOn ? ch->ScalingOffset : 0.0;
    // Counts are rounded to whole numbers: no line.
    if (head->Format != DataFormat1 && head->Format != DataFormat2 && head->Format != DataFormat8 &&
        head->Format != DataFormat10 && ch->InputKind == 4 && ch->RangeIndex == 3)
        return false;
    slope = s * ch->ConvertRatio * a;
    offset = s * ch->ConvertOffset * a + b;
    return std::isfinite(slope) && std::isfinite(offset);
}

}  // namespace quon
