// Sizes, widths and the time base that follow from the data format and machine type, and where a
// channel's value lies in a sample record.
#include <array>
#include <cmath>

#include "common/number_parse.h"
#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace header_detail;

namespace {

// Sampling intervals of formats 3 and 5, seconds, by table index.
constexpr std::array<double, 40> kSamplingTable = {
    0.1,  0.2,  0.5,  1,    2,   5,   10,  20,  30,  60,  120, 300, 600, 1200, 1800, 3600, 1, 1, 1, 1,
    0.01, 0.02, 0.05, 0.1,  0.2, 0.5, 1,   2.5, 10,  20,  50,  1,   1,   1,    1,    1,    1, 1, 1, 1,
};

// The four tables turn (4 * unit + bit) % 16 into a bit number inside the 16-bit logic word. In
// format 8, unit 2 bit 1 is index 9, which gives bit 5; in format 11 the same index gives bit 13.
constexpr std::array<int, 16> kLogicBitsFormat8 = {12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3};
constexpr std::array<int, 16> kLogicBitsFormat11 = {4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11};
constexpr std::array<int, 16> kLogicBitsFormat13 = {8, 9, 10, 11, 12, 13, 14, 15, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::array<int, 16> kLogicBitsFormat14 = {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7};

// An index outside 0 to 39 answers 1.0 second, so a table index taken from a file cannot read past
// the array.
double SamplingTableEntry(int index)
{
    return index >= 0 && index < static_cast<int>(kSamplingTable.size()) ? kSamplingTable[static_cast<std::size_t>(index)] : 1.0;
}

// Formats whose time per division is held in TimePerDiv. Formats 3 and 5 derive it from
// kSamplingTable instead, and the rest fall back to 1.0.
bool IsTimeBaseFormat(int format)
{
    return IsOneOf(format, {0, 1, 2, 8, 9, 10, 11, 13, 14});
}

// The value pair of a table, or "not stored" outside it.
template <std::size_t N>
int PairEntry(const std::array<std::array<std::int32_t, 2>, N>& pairs, int index, int which)
{
    if (index < 0 || index >= static_cast<int>(N) || which < 0 || which > 1)
        return -1;
    return pairs[static_cast<std::size_t>(index)][static_cast<std::size_t>(which)];
}

// Single-value counterpart of PairEntry, with the same -1 for an index outside the table.
template <std::size_t N>
int Entry(const std::array<std::int32_t, N>& table, int index)
{
    return index >= 0 && index < static_cast<int>(N) ? table[static_cast<std::size_t>(index)] : -1;
}

}  // namespace

// ---- Digits of text conversions ----

int CWaveHeadInfo::GetTimeDigits() const
{
    switch (Format) {
    case DataFormat1:
    case DataFormat3:
    case DataFormat10:
        return 8;
    case DataFormat2:
    case DataFormat9:
        return 9;
    case DataFormat8:
        return 6;
    case DataFormat11:
    case DataFormat14:
        return 10;
    case DataFormat13:
        return 11;
    default:
        return 6;
    }
}

int CWaveHeadInfo::GetChannelDigits(int ch) const
{
    switch (Format) {
    case DataFormat3:
    case DataFormat8:
        return 5;
    case DataFormat2:
    case DataFormat11: {
        if (ch >= 256)
            return 6;
        // The A/D resolution is the leading number of the channel's resolution text ("16bit").
        const std::int64_t bits = ParseLeadingInt64(GetResolutionText(ch));
        // A text of "12bit" gives 5 digits and "16bit" gives 7.
        return bits <= 12 ? 5 : 7;
    }
    case DataFormat14: {
        // Calculated channels are tested before the number ranges below, so they get 6 digits
        // whatever their number is.
        if (IsCalcChannel(ch))
            return 6;
        if (ch >= 240 && ch <= 255)
            return 9;
        if (ch >= 256 && ch <= 263) {
            const std::string map = GetAnalogUseMap();
            const auto i = static_cast<std::size_t>(ch);
            // The map holds one character per channel number, and '2' marks the wider values. A
            // map too short to reach the channel counts as unmarked and gives 7.
            return i < map.size() && map[i] == '2' ? 9 : 7;
        }
        return 7;
    }
    case DataFormat9:
        // Either sign of high resolution is enough for 7 digits: cell 3 of the channel block above
        // 12, or the chunk flag asked for when the cell does not settle it.
        if (ParseLeadingInt64(GetCellTrimmed(ChannelBlock(ch), 3)) > 12)
            return 7;
        return HasChunkHighResolution(ch) ? 7 : 5;
    case DataFormat13:
        return 8;
    default:
        return 5;
    }
}

int CWaveHeadInfo::GetPulseDigits() const
{
    return Format == DataFormat14 ? 6 : 5;
}

// ---- Text widths ----

int CWaveHeadInfo::GetTitleMaxLength() const
{
    // The machine is tested before the format, so types 1 and 2 keep 24 characters in every
    // format.
    if (Machine == MachineType1 || Machine == MachineType2)
        return 24;
    if (Format == DataFormat8)
        return 20;
    if (Format == DataFormat9)
        return 80;
    return 40;
}

int CWaveHeadInfo::GetCommentMaxLength() const
{
    return GetTitleMaxLength();
}

int CWaveHeadInfo::GetUnitMaxLength() const
{
    if (Machine == MachineType1 || Machine == MachineType2)
        return 7;
    return Format == DataFormat9 ? 14 : 7;
}

// ---- Time base ----

double CWaveHeadInfo::GetTimePerDiv() const
{
    if (IsTimeBaseFormat(Format))
        return TimePerDiv;
    // The table holds seconds per sample, so a division is the points times that interval: 20
    // points at index 20 (0.01 s) make 0.2 s. This uses SamplingTableIndex2, while
    // GetSamplingPeriod uses SamplingTableIndex1.
    if (Format == DataFormat3 || Format == DataFormat5)
        return PointsPerDiv * SamplingTableEntry(SamplingTableIndex2);
    return 1.0;
}

double CWaveHeadInfo::GetSamplingPeriod() const
{
    return GetSamplingPeriodAt(SamplingTableIndex1);
}

double CWaveHeadInfo::GetSamplingInterval() const
{
    return GetSamplingPeriod();
}

// The table index matters only for formats 3 and 5. The time-base formats divide instead: 0.01 s
// per division with 100 points gives 0.0001 s per sample. The result is finite and above zero on
// every path, so callers can divide by it.
double CWaveHeadInfo::GetSamplingPeriodAt(int tableIndex) const
{
    double period = 1.0;
    if (IsTimeBaseFormat(Format)) {
        // No samples per division recorded: one sample per division rather than a division by zero.
        period = PointsPerDiv > 0 ? GetTimePerDiv() / PointsPerDiv : GetTimePerDiv();
    } else if (Format == DataFormat3 || Format == DataFormat5) {
        period = SamplingTableEntry(tableIndex);
    }
    // Positions are divided by the period: a time base without a usable time gives one second per sample.
    return period > 0.0 && std::isfinite(period) ? period : 1.0;
}

double CWaveHeadInfo::GetTriggerTimeFraction() const
{
    // Format 13 counts the fraction in millionths and ignores UseStartFraction; the others count
    // in ten-thousandths, so a stored 2500 means 0.25.
    if (Format == DataFormat13)
        return static_cast<std::uint32_t>(TriggerFraction) / 1000000.0;
    const std::int32_t fraction = UseStartFraction ? StartFraction : TriggerFraction;
    return static_cast<std::uint32_t>(fraction) / 10000.0;
}

int CWaveHeadInfo::GetPointsPerDiv() const
{
    // Formats 8 and 9 are left out and report 100 here, although GetSamplingPeriodAt divides by
    // their PointsPerDiv member.
    if (IsOneOf(Format, {0, 1, 2, 10, 11, 13, 14}))
        return GetHeaderPointsPerDiv();
    if (Format == DataFormat3 || Format == DataFormat5)
        return 20;
    return 100;
}

// ---- Sample-record layout ----

int CWaveHeadInfo::GetChannelDataOffset(int set, int channel, int which) const
{
    // One channel number covers all kinds: analog below kLogicChannelBase, logic units from there,
    // and pulse channels from kPulseChannelBase in format 14. What the result counts depends on
    // the format, and `set` selects data only in formats 3 and 5.
    if (set < 0 || set >= kLayoutSetMax || channel < 0)
        return -1;
    const bool analog = channel < kLogicChannelBase;
    const int unit = channel - kLogicChannelBase;
    const bool logic = !analog && unit < kLogicUnitCount;
    switch (Format) {
    case DataFormat1:
    case DataFormat10: {
        // Value indexes: the caller adds `which` for the second value of a pair.
        const int first = analog ? PairEntry(ValuePositions, channel, 0) : logic ? PairEntry(LogicValuePositions, unit, 0) : -1;
        if (first < 0)
            return -1;
        // With pairs each position takes two values, so position 3 starts at index 6 and the
        // caller reaches its second value at 7.
        return MaxMinPairs ? 2 * first : first;
    }
    case DataFormat11:
    case DataFormat13:
        return analog ? PairEntry(ValuePositions, channel, which) : logic ? PairEntry(LogicValuePositions, unit, which) : -1;
    case DataFormat9:
        // All logic bits of this format share one word.
        return analog ? PairEntry(ValuePositions, channel, which) : logic ? PairEntry(LogicValuePositions, 0, which) : -1;
    case DataFormat14:
        if (analog)
            return PairEntry(ValuePositions, channel, which);
        if (logic)
            return PairEntry(LogicValuePositions, unit, which);
        // A channel below the pulse base makes the index negative, which PairEntry answers with
        // -1.
        return PairEntry(PulseValuePositions, channel - kPulseChannelBase, which);
    case DataFormat2:
    case DataFormat8:
        // These are the run starts from PlaceSaveRuns, in 16-bit words after the header; -1 marks
        // a run that is not saved or does not fit in the file.
        return analog ? Entry(DataPositions, channel) : logic ? Entry(LogicDataPositions, unit) : -1;
    case DataFormat3:
    case DataFormat5:
        // Each set takes 22 entries in a row: set 1, channel 3 is entry 25.
        return Entry(Format3Positions, 22 * set + channel);
    default:
        return 0;
    }
}

int CWaveHeadInfo::GetLogicBitPosition(int set, int unit, int bit) const
{
    if (unit < 0 || unit >= kLogicUnitCount || bit < 0 || bit > 3)
        return 0;
    // The tables repeat after four units, so unit 4 uses the same bits as unit 0; only the offset
    // from GetChannelDataOffset tells them apart.
    const auto tableIndex = static_cast<std::size_t>((4 * unit + bit) % 16);
    switch (Format) {
    case DataFormat1:
    case DataFormat10: {
        int before = 0;
        if (IsLogicUnitSaved(unit, 1)) {
            const int count = std::min(static_cast<int>(LogicUnitCount), kLogicUnitCount);
            for (int u = 0; u < unit && u < count; ++u)
                if (IsLogicUnitSaved(u, 1))
                    ++before;
        }
        // Only saved units take up bits, four each from bit 31 downwards. With units 0 and 2
        // saved, unit 2 bit 1 has one unit before it and lands on 31 - 4 - 1 = 26. An unsaved unit
        // counts none before it, so its answer means nothing until the offset shows that it is
        // stored.
        return 31 - 4 * before - bit;
    }
    case DataFormat2:
        // Counts down from the top of the word, so unit 1 bit 2 is bit 9; format 9 counts up and
        // puts the same input on bit 6.
        return 15 - 4 * unit - bit;
    case DataFormat9:
        return 4 * (unit % 4) + bit;
    case DataFormat8:
        return kLogicBitsFormat8[tableIndex];
    case DataFormat11:
        return kLogicBitsFormat11[tableIndex];
    case DataFormat13:
        return kLogicBitsFormat13[tableIndex];
    case DataFormat14:
        return kLogicBitsFormat14[tableIndex];
    default:
        return 0;
    }
}

// ---- Trigger availability ----

bool CWaveHeadInfo::HasStartTrigger() const
{
    if (Format != DataFormat13)
        return true;
    // Only a real-time recording of format 13 can lack a start trigger.
    if (GetCellTrimmed(FirstBlock(), 4) != "REALTIME")
        return true;
    // The real-time recording's start position lies in its first parameter block.
    for (int slot = 0; slot < BlockGroupSize(BlockGroup::Parameter); ++slot) {
        // The first block with the expected tag decides alone; later ones are not read. Without
        // such a block the answer stays true.
        if (!Blocks.Has(BlockGroup::Parameter, slot) || FixedText(ParameterBlock(slot), 0, 10) != "HPF6123_01")
            continue;
        const auto start = BigEndianAt<std::uint64_t>(ParameterBlock(slot), 22);
        // A start of 2^31 or more stands for no trigger. GetTriggerPosition applies the same limit
        // and answers 0 there, so the two must change together.
        return start < 0x80000000ull;
    }
    return true;
}

bool CWaveHeadInfo::HasPostTrigger() const
{
    if (Format != DataFormat14)
        return false;
    // Cell 15 is also the value that GetPostTriggerSampleOffset subtracts.
    return ParseLeadingInt64(GetCellTrimmed(SecondBlock(), 15)) > 0;
}

}  // namespace quon
