// The queries chunked files answer from the sub-chunks of their waveform-information chunk: conversion
// values, zero codes, sampling periods, the record descriptions of the data streams and the start of a
// continuous recording. All numbers inside chunks are little-endian; every read is checked against the
// sub-chunk.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "common/byte_order.h"
#include "common/number_text.h"
#include "formats/chunk_walk.h"
#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace header_detail;

namespace {

// Answers settings queries by finding a tagged sub-chunk and decoding numbers at fixed payload
// offsets. The data comes from the first non-empty of two chunk buffers. IndexWaveInfoChunk sorts
// the sub-chunk positions once, and FindWaveInfoSubChunk searches that index while it still
// matches the buffer, else it walks the chunk. Two further finders look inside container
// sub-chunks it returns. The getters wrap the found bytes in a SubChunk and fall back to a default
// when a value is missing. The spans only view the buffer, so they must not outlive it or a change
// to its size.
constexpr int kCalcChunkMax = 16;

struct SubChunk {
    std::span<const std::uint8_t> bytes;  // header and payload
    std::span<const std::uint8_t> payload;

    explicit SubChunk(std::span<const std::uint8_t> b) : bytes(b), payload(ChunkPayload(b)) {}
    template <FieldValue T>
    std::optional<T> Payload(std::size_t p) const
    {
        return ReadLittleEndian<T>(payload, p);
    }
    // Offsets 10 and 11 count from the header, not the payload, hence the test for 12 bytes. Both
    // bytes must be non-zero.
    bool FlagsSet() const { return bytes.size() >= 12 && bytes[10] != 0 && bytes[11] != 0; }
};

SubChunk ChannelSubChunk(const CWaveHeadInfo& h, int ch)
{
    // Channels below 256 are addressed as group and position in a group of 16: channel 37 is
    // looked up with indices 2 and 5. Higher numbers live in a separate container.
    return SubChunk(ch < 256 ? h.FindWaveInfoSubChunk("SXACAWMN", ch / 16, ch % 16) : h.FindCalcChannelChunk(ch));
}

// mantissa x 10^exponent from an int32 and the signed byte after it.
std::optional<double> ScaledValue(const SubChunk& sub, std::size_t p)
{
    const auto mantissa = sub.Payload<std::int32_t>(p);
    const auto exponent = sub.Payload<std::int8_t>(p + 4);
    // Both parts must be readable, or the caller's default applies. Mantissa 25 with exponent -3
    // gives 0.025.
    if (!mantissa || !exponent)
        return std::nullopt;
    return *mantissa * std::pow(10.0, *exponent);
}

const std::vector<std::uint8_t>& FirstInfoChunk(const HeaderBlockStore& store)
{
    // Returns a reference, not a copy, because the index check compares the buffer's address with
    // the one it was built from.
    return !store.ChunkBuffers[0].empty() ? store.ChunkBuffers[0] : store.ChunkBuffers[1];
}

std::uint64_t TagKey(std::string_view tag)
{
    // The first character lands in the highest byte, so comparing keys as numbers orders them like
    // the tags. "AB" becomes 0x4142000000000000; characters after the eighth are ignored.
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i)
        key = key << 8 | (i < tag.size() ? static_cast<std::uint8_t>(tag[i]) : 0u);
    return key;
}

// Index2 is compared last, so the entries sharing a tag and Index1 lie side by side, which the
// search for any second index relies on. Offset is left out, so that equal keys count as equal and
// a stable sort keeps their order.
bool KeyLess(const SubChunkIndexEntry& a, const SubChunkIndexEntry& b)
{
    if (a.Tag != b.Tag)
        return a.Tag < b.Tag;
    if (a.Index1 != b.Index1)
        return a.Index1 < b.Index1;
    return a.Index2 < b.Index2;
}

struct TimeUnit {
    std::string_view name;
    double seconds;
};
// A month counts as 30 days and a year as 365.
constexpr std::array<TimeUnit, 7> kTimeUnits = {{{"sec", 1.0},
                                                 {"min", 60.0},
                                                 {"hour", 3600.0},
                                                 {"day", 86400.0},
                                                 {"week", 604800.0},
                                                 {"month", 2592000.0},
                                                 {"year", 31536000.0}}};

// The unit text at payload byte 5 of a time axis's "SXIIWFMN": its name and factor (1 for an unknown one).
TimeUnit AxisUnit(const SubChunk& sub)
{
    std::string text;
    // Reads at most eight characters, stopping early at a zero byte or the end of the payload.
    for (std::size_t i = 5; i < 13 && i < sub.payload.size() && sub.payload[i] != 0; ++i)
        text.push_back(static_cast<char>(sub.payload[i]));
    text = TrimText(text);
    for (const TimeUnit& unit : kTimeUnits)
        if (EqualsNoCase(text, unit.name))
            return unit;
    return {{}, 1.0};
}

}  // namespace

void CWaveHeadInfo::IndexWaveInfoChunk()
{
    Blocks.ChunkIndex.clear();
    const std::vector<std::uint8_t>& chunk = FirstInfoChunk(Blocks);
    const std::span<const std::uint8_t> area(chunk);
    WalkSubChunks(area, kChunkHeaderSize, area.size(), [&](std::size_t pos, const ChunkInfo& info) {
        // The offset counts from the start of the whole chunk, header included, the same base from
        // which the lookup cuts its span.
        Blocks.ChunkIndex.push_back({TagKey(std::string_view(reinterpret_cast<const char*>(area.data() + pos), 8)),
                                     info.Index1, info.Index2, static_cast<std::uint32_t>(pos)});
        return true;
    });
    // Equal keys keep their file order, so the first match stays first.
    std::stable_sort(Blocks.ChunkIndex.begin(), Blocks.ChunkIndex.end(), KeyLess);
    // Address and size identify the buffer the index belongs to. A change of the bytes in place
    // alters neither, so this method must run again after one.
    Blocks.ChunkIndexData = chunk.data();
    Blocks.ChunkIndexSize = chunk.size();
}

// Returns header and payload of the first match in file order, or an empty span. A negative index2
// accepts any second index.
std::span<const std::uint8_t> CWaveHeadInfo::FindWaveInfoSubChunk(std::string_view tag, int index1, int index2) const
{
    const std::vector<std::uint8_t>& chunk = FirstInfoChunk(Blocks);
    const std::span<const std::uint8_t> area(chunk);
    const bool indexed = !chunk.empty() && Blocks.ChunkIndexData == chunk.data() && Blocks.ChunkIndexSize == chunk.size();
    // The index holds whole tags; a shorter one is matched over its length by the walk.
    if (!indexed || tag.size() != 8 || index1 < 0 || index1 > 255 || index2 > 255)
        return FindChunk(area, kChunkHeaderSize, tag, index1, index2);
    // For any second index the search starts at 0, the lowest value, and so lands on the first
    // entry of the group. The offset in the key plays no part in the comparison.
    SubChunkIndexEntry key{TagKey(tag), static_cast<std::uint8_t>(index1), static_cast<std::uint8_t>(std::max(index2, 0)), 0};
    const auto& index = Blocks.ChunkIndex;
    auto it = std::lower_bound(index.begin(), index.end(), key, KeyLess);
    std::uint32_t best = 0;
    bool found = false;
    // Any second index: the first in file order among all of them.
    for (; it != index.end() && it->Tag == key.Tag && it->Index1 == key.Index1 && (index2 < 0 || it->Index2 == key.Index2); ++it) {
        if (!found || it->Offset < best)
            best = it->Offset;
        found = true;
        // With a given index2 the first hit is already the earliest in the file. For any index2
        // the whole group must be scanned, since it is sorted by Index2: with index 1 at offset
        // 400 and index 3 at offset 100, the answer is offset 100.
        if (index2 >= 0)
            break;
    }
    if (!found)
        return {};
    ChunkInfo info;
    if (!ReadSubChunkInfo(area, best, info))
        return {};
    // The size stated in the chunk is capped at the bytes left, so the span cannot reach past the
    // buffer.
    return area.subspan(best, static_cast<std::size_t>(std::min<std::uint64_t>(info.Size, area.size() - best)));
}

std::span<const std::uint8_t> CWaveHeadInfo::FindCalcChannelChunk(int ch) const
{
    if (ch < 256 || ch >= kAnalogSlotCount)
        return {};
    const std::span<const std::uint8_t> container = FindWaveInfoSubChunk("SX__WCMN", 0, 0);
    std::span<const std::uint8_t> found;
    int examined = 0;
    const InnerArea inner = ContainerInnerArea(container);
    WalkSubChunks(container, inner.Begin, inner.End, [&](std::size_t pos, const ChunkInfo& info) {
        // A different tag ends the search, even if matching ones follow it. Only matching tags are
        // counted, so the sixteenth is still examined and the seventeenth stops the walk.
        if (!TagMatches(info.Tag, "SXEEWCST") || ++examined > kCalcChunkMax)
            return false;
        // The chunk stores the channel's low byte: channel 259 is found as 3.
        if (info.Index1 == (ch & 0xFF)) {
            found = container.subspan(pos, static_cast<std::size_t>(std::min<std::uint64_t>(info.Size, container.size() - pos)));
            return false;
        }
        return true;
    });
    return found;
}

std::span<const std::uint8_t> CWaveHeadInfo::FindWaveEditChunk(int axis, int kind) const
{
    const std::span<const std::uint8_t> format = FindWaveInfoSubChunk("SXIIWFMN", axis, 0);
    std::span<const std::uint8_t> found;
    int examined = 0;
    const InnerArea inner = ContainerInnerArea(format);
    WalkSubChunks(format, inner.Begin, inner.End, [&](std::size_t pos, const ChunkInfo& info) {
        if (TagMatches(info.Tag, "SXIIWEDT") && info.Index1 == kind) {
            found = format.subspan(pos, static_cast<std::size_t>(std::min<std::uint64_t>(info.Size, format.size() - pos)));
            return false;
        }
        // At most two inner sub-chunks are examined, and one with another tag uses up a turn too.
        return ++examined < 2;
    });
    return found;
}

int CWaveHeadInfo::GetWaveEditValue1(int axis, int kind) const
{
    // Offset 16 counts from the sub-chunk's header, unlike the payload offsets used elsewhere. A
    // missing chunk reads as 0, just like a stored 0.
    return ReadLittleEndian<std::uint16_t>(FindWaveEditChunk(axis, kind), 16).value_or(0);
}

int CWaveHeadInfo::GetWaveEditValue2(int axis, int kind) const
{
    return ReadLittleEndian<std::uint16_t>(FindWaveEditChunk(axis, kind), 18).value_or(0);
}

double CWaveHeadInfo::GetChunkSamplingPeriod(int axis) const
{
    const SubChunk sub(FindWaveInfoSubChunk("SXIIWFMN", axis, 0));
    const auto mantissa = sub.Payload<std::uint16_t>(2);
    const auto exponent = sub.Payload<std::int8_t>(4);
    if (!mantissa || !exponent)
        return 0.0;
    // The result is in seconds: mantissa 5, exponent -1 and unit "min" give 5 x 0.1 x 60 = 30.
    return *mantissa * std::pow(10.0, *exponent) * AxisUnit(sub).seconds;
}

std::string CWaveHeadInfo::GetChunkSamplingPeriodText(int axis) const
{
    const SubChunk sub(FindWaveInfoSubChunk("SXIIWFMN", axis, 0));
    const auto mantissa = sub.Payload<std::uint16_t>(13);
    const auto exponent = sub.Payload<std::int8_t>(15);
    if (!mantissa || !exponent)
        return {};
    const TimeUnit unit = AxisUnit(sub);
    // The text uses its own mantissa and exponent and stays in the axis's unit, so the factor to
    // seconds is not applied. An unknown unit is shown as "sec".
    return FormatWithSiPrefix(*mantissa * std::pow(10.0, *exponent), false, true, 3) + std::string(unit.name.empty() ? "sec" : unit.name);
}

int CWaveHeadInfo::GetTimeAxisOffset() const
{
    const SubChunk axis1(FindWaveInfoSubChunk("SXIIWFMN", 1, 0));
    const SubChunk axis0(FindWaveInfoSubChunk("SXIIWFMN", 0, 0));
    const auto first = axis1.Payload<std::int32_t>(117);
    const auto second = axis0.Payload<std::int32_t>(113);
    if (!first || !second || *first == 0)
        return 0;
    // Subtracting in 64 bits avoids signed overflow when the two values lie far apart.
    return static_cast<int>(static_cast<std::int64_t>(*first) - *second);
}

bool CWaveHeadInfo::ReadContinuousStartTime()
{
    if (Function != FunctionRec || GetCellText12(FirstBlock(), 40) != "CONT_ROUND")
        return false;
    const SubChunk sub(FindWaveInfoSubChunk("SXIIWFMN", 0, 0));
    // Reads two ASCII digits as a number from 0 to 99, or gives -1 if they are not digits or lie
    // beyond the payload.
    const auto digits = [&](std::size_t at) -> int {
        if (at + 2 > sub.payload.size())
            return -1;
        const int hi = sub.payload[at] - '0';
        const int lo = sub.payload[at + 1] - '0';
        return hi >= 0 && hi <= 9 && lo >= 0 && lo <= 9 ? 10 * hi + lo : -1;
    };
    int year = digits(73);
    const int month = digits(75), day = digits(77), hour = digits(79), minute = digits(81), second = digits(83);
    const int hundredths = digits(85);
    // The year must be tested before the century is added, as -1 would otherwise turn into 1999.
    if (year < 0 || hundredths < 0)
        return false;
    // Years 81 to 99 fall in the 1900s and 0 to 80 in the 2000s: 81 is 1981, 80 is 2080.
    year += year > 80 ? 1900 : 2000;
    if (month <= 0 || day <= 0 || hour < 0 || minute < 0 || second < 0)
        return false;
    const DateTime date = DateTime::FromParts(year, month, day, hour, minute, second);
    if (!date.IsValid())
        return false;
    // Fields are written only once every check has passed, so a false result leaves the object
    // unchanged.
    TriggerDateTime = date;
    // Hundredths become ten-thousandths of a second: 37 is stored as 3700.
    TriggerFraction = hundredths * 100;
    StartFraction = hundredths * 100;
    UseStartFraction = 1;
    return true;
}

double CWaveHeadInfo::GetChunkConvertRatio(int ch) const
{
    return ScaledValue(ChannelSubChunk(*this, ch), ch < 256 ? 49 : 289).value_or(1.0);
}

double CWaveHeadInfo::GetChunkConvertOffset(int ch) const
{
    // The offset directly follows the five bytes of the ratio: 49 + 5 = 54, and 289 + 5 = 294.
    return ScaledValue(ChannelSubChunk(*this, ch), ch < 256 ? 54 : 294).value_or(0.0);
}

// Channel numbers outside 0 to 255 get 0x8000 even when an information chunk exists.
int CWaveHeadInfo::GetChunkZeroCode(int ch) const
{
    // Without any information chunk the samples are offset binary; a channel the chunk describes without
    // a valid zero code has its zero at code 0.
    if (ch < 0 || ch >= 256 || FirstInfoChunk(Blocks).empty())
        return 0x8000;
    const SubChunk sub = ChannelSubChunk(*this, ch);
    if (sub.bytes.empty() || !sub.FlagsSet())
        return 0;
    return sub.Payload<std::uint16_t>(259).value_or(0);
}

double CWaveHeadInfo::GetChunkLsbPerDiv(int ch) const
{
    if (ch >= 256)
        return 3200.0;
    const SubChunk sub = ChannelSubChunk(*this, ch);
    double lsb = 0.0;
    // A sub-chunk too short to hold the value, or a missing one, sends the query to cell 41 of the
    // channel block instead.
    if (sub.bytes.size() > 285)
        lsb = ScaledValue(sub, 265).value_or(0.0);
    else
        lsb = GetCellInt(ChannelBlock(ch), 41);
    // A zero from either source is replaced by 1600, so the result is never 0.
    return lsb == 0.0 ? 1600.0 : lsb;
}

bool CWaveHeadInfo::HasChunkHighResolution(int ch) const
{
    if (ch < 0 || ch >= 256)
        return false;
    const SubChunk sub = ChannelSubChunk(*this, ch);
    if (sub.bytes.empty() || !sub.FlagsSet() || sub.payload.size() <= 271 + 3)
        return false;
    const auto text = sub.payload.subspan(271, 3);
    // Any text other than "OFF" counts as high resolution, blanks included.
    return !EqualsNoCase(std::string_view(reinterpret_cast<const char*>(text.data()), 3), "OFF");
}

}  // namespace quon
