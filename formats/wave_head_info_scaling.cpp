// How a raw code becomes a physical value per instrument family: units per code, offset, zero code,
// codes and range per division, vernier, probe, inversion, display limits and zero position.
//
// Ownership of the per-division quantities (no call cycles): GetUnitsPerDiv (user-scaling file) calls
// GetLsbPerDiv and GetChannelScale here; GetChannelScale calls GetUnitsPerDiv only for formats 0, 3 and
// 5, for which GetUnitsPerDiv never calls back; GetLsbPerDiv calls GetChannelScale only for formats 1
// and 10, whose channel scale never calls GetLsbPerDiv.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "common/number_parse.h"
#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace header_detail;

namespace {

// Indexed by the range code of format 0: code 3 is 0.2 per division. Codes 12 to 17 hold 0, the
// same result that GetRangePerDiv gives for a code beyond the table.
constexpr std::array<double, 18> kFormat0Ranges = {0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 0, 0, 0, 0, 0, 0};

// One item packed with others into a word: the mask selects its bits and the shift moves them down
// to bit 0.
struct GpsField {
    int slot;
    std::uint32_t mask;
    int shift;
};
// Slots 246 to 248 take three separate ten-bit fields, and slots 249 to 252 take bits 18-23,
// 25-26, 0-17 and 31. The fields overlap between the two groups but not within one, so each mask
// belongs to its slot's own word.
constexpr GpsField kGpsFields[] = {
    {246, 0xFFC00u, 10}, {247, 0x3FFu, 0},      {248, 0x3FF00000u, 20}, {249, 0xFC0000u, 18},
    {250, 0x6000000u, 25}, {251, 0x3FFFFu, 0}, {252, 0x80000000u, 31},
};

bool IsGpsItem(int ch)
{
    return ch >= 240 && ch <= 255;
}

// Value of a decimal cell, or `fallback` when the cell is empty.
double CellNumberOr(const CWaveHeadInfo& h, BlockBytes block, int n, double fallback)
{
    // Tells an empty cell from a written zero: "0" is returned as 0, and the fallback stands in
    // just for a cell without text.
    return CellTrimmedView(block, n).empty() ? fallback : h.CellDouble(block, n);
}

// A divisor that the header does not give (0) counts as 1.
double Divisor(double value)
{
    // Infinity and NaN count as 1 too, so a bad divisor cannot spread through the result.
    return value != 0.0 && std::isfinite(value) ? value : 1.0;
}

// The parameter block of group (unit) ch / 8, item k.
BlockBytes UnitParameter(const CWaveHeadInfo& h, int ch, int k)
{
    // Each unit of eight channels owns 14 consecutive blocks: channel 17 with k = 3 reads block 14
    // * 2 + 3 = 31.
    return h.Parameter2Block(14 * (ch / 8) + k);
}

bool HasUnitParameter(const CWaveHeadInfo& h, int ch, int k)
{
    // The sign test is needed because integer division rounds toward zero: channel -1 would
    // otherwise land on unit 0 and seem to have its block.
    return ch >= 0 && h.Blocks.Has(BlockGroup::Parameter2, 14 * (ch / 8) + k);
}

std::size_t ChannelInUnit(int ch)
{
    // Index of the channel in its unit's tables, 17 giving 1. Needs ch >= 0, since a negative
    // remainder would turn into a huge offset.
    return static_cast<std::size_t>(ch % 8);
}

}  // namespace

// ---- Channel kinds ----

bool CWaveHeadInfo::IsCalcChannel(int ch) const
{
    // Uses the stored kinds once slotKinds_ exists and computes the answer otherwise. Slots
    // outside the table go to ComputeIsCalcChannel, which refuses them.
    if (slotKinds_ && ch >= 0 && ch < kAnalogSlotCount)
        return slotKinds_->Calc[static_cast<std::size_t>(ch)] != 0;
    return ComputeIsCalcChannel(ch);
}

bool CWaveHeadInfo::ComputeIsCalcChannel(int ch) const
{
    // The range test also protects the format 8 branch below, which turns ch into a byte offset.
    if (ch < 0 || ch >= kAnalogSlotCount || Format == DataFormat0 || Machine == MachineType1)
        return false;
    switch (Format) {
    case DataFormat11:
        return ch > 255;
    case DataFormat1:
    case DataFormat2:
    case DataFormat9:
    case DataFormat10:
        return CellTrimmedView(ChannelBlock(ch), 32) == "CAL";
    case DataFormat8:
        // The kind is one byte in a six-byte record per channel: channel 2 reads byte 1493 + 12 =
        // 1505.
        return ByteAt(Blocks.Format8Header(), 1493 + 6 * static_cast<std::size_t>(ch)) == 2;
    case DataFormat14:
        return ch >= 264 && ch <= 271;
    default:
        return false;
    }
}

// These eight slots are separate from the calculated channels 264 to 271, so IsCalcChannel is
// false for them and callers have to test both kinds.
bool CWaveHeadInfo::IsWaveCalcChannel(int ch) const
{
    return Format == DataFormat14 && ch >= 256 && ch <= 263;
}

// ---- Header scale and offset ----

double CWaveHeadInfo::GetHeaderScale(int ch) const
{
    const auto block = ChannelBlock(ch);
    switch (Format) {
    case DataFormat0:
        return 1.0;
    case DataFormat1:
    case DataFormat3:
    case DataFormat10:
    case DataFormat13:
        return CellNumberOr(*this, block, 33, 1.0);
    case DataFormat11:
        // Block 3 of the unit holds eight big-endian doubles from byte 16, so channel 10 (index 2)
        // reads byte 32. Without the block the neutral scale 1 is used and no probe factor is
        // applied.
        if (ch > 255 || !HasUnitParameter(*this, ch, 3))
            return 1.0;
        return BigEndianAt<double>(UnitParameter(*this, ch, 3), 16 + 8 * ChannelInUnit(ch), 1.0) * GetProbeRatio(ch);
    case DataFormat2: {
        const AnalogChInfo* record = Analog(ch);
        // This range has its scale worked out from the range and the codes per division. The
        // choice of 1280 or 1600 must stay equal to the one in GetLsbPerDiv, or scale times codes
        // no longer gives one division.
        if (record && GetInputModuleIndex(ch) == 11 && record->RangeIndex == 9) {
            const double d = record->RangeSettings[9] % 3 != 0 ? 1280.0 : 1600.0;
            return GetRangePerDiv(ch) / d;
        }
        // An empty scale cell states no scale: the neutral one.
        return CellNumberOr(*this, block, 33, 1.0);
    }
    case DataFormat8: {
        if (ch < 0 || ch >= kAnalogSlotCount)
            return 1.0;
        // Scale and offset are stored as pairs of floats, eight bytes per channel. A stored 20
        // with 100 counts per division gives 20 * 0.05 / 100 = 0.01 per code.
        const float single = BigEndianAt<float>(Blocks.Format8Header(), 1584 + 8 * static_cast<std::size_t>(ch));
        return single * 0.05 / GetHeaderCountsPerDiv(ch);
    }
    case DataFormat9:
        return GetChunkConvertRatio(ch);
    case DataFormat14: {
        // The slots with a fixed scale are settled first, so the packed GPS items never reach the
        // lookup in the second channel block below.
        if (GetInputModuleIndex(ch) == 36 || IsCalcChannel(ch))
            return 1.0;
        if (ch >= 246 && ch <= 248)
            return 0.1;
        if (ch == 249 || ch == 250 || ch == 252)
            return 1.0;
        if (ch == 251)
            return 0.1;
        if (!Blocks.Has(BlockGroup::Channel2, ch))
            return 0.0;
        const double value = GetCellHexDouble(Channel2Block(ch), 14);
        // The remaining GPS items use their stored scale as it stands, while measured inputs are
        // multiplied by the probe ratio.
        return IsGpsItem(ch) ? value : value * GetProbeRatio(ch);
    }
    default:
        return 1.0;
    }
}

double CWaveHeadInfo::GetHeaderOffset(int ch) const
{
    const auto block = ChannelBlock(ch);
    switch (Format) {
    case DataFormat1:
    case DataFormat2:
    case DataFormat10:
    case DataFormat13:
        return CellNumberOr(*this, block, 34, 0.0);
    case DataFormat14:
        if (GetInputModuleIndex(ch) == 36 || ch == 249 || ch == 250 || ch == 252)
            return 0.0;
        // Belongs to the scale 0.1 and the zero code 0x20000 of this slot: 131072 * 0.1 = 13107.2,
        // so the offset cancels the zero code exactly. Changing one of the three means changing
        // the others.
        if (ch == 251)
            return -13107.2;
        if (!Blocks.Has(BlockGroup::Channel2, ch))
            return 0.0;
        return GetCellHexDouble(Channel2Block(ch), 16) * GetProbeRatio(ch);
    case DataFormat11:
        if (ch > 255 || !HasUnitParameter(*this, ch, 3))
            return 0.0;
        // The offsets follow the eight scales in the same block: 16 + 8 * 8 = 80. The probe ratio
        // is applied here as in GetHeaderScale, so scale and offset refer to the same input level.
        return BigEndianAt<double>(UnitParameter(*this, ch, 3), 80 + 8 * ChannelInUnit(ch)) * GetProbeRatio(ch);
    case DataFormat8:
        if (ch < 0 || ch >= kAnalogSlotCount)
            return 0.0;
        // Second half of the float pair: channel 1 has its scale at byte 1592 and its offset at
        // 1596.
        return BigEndianAt<float>(Blocks.Format8Header(), 1588 + 8 * static_cast<std::size_t>(ch));
    case DataFormat9:
        return GetChunkConvertOffset(ch);
    default:
        return 0.0;
    }
}

std::string CWaveHeadInfo::GetScaleCellText(int ch) const
{
    return GetCellTrimmed(ChannelBlock(ch), 33);
}

std::string CWaveHeadInfo::GetOffsetCellText(int ch) const
{
    // Format 14 keeps the offset text one cell further on than the other formats.
    return GetCellTrimmed(ChannelBlock(ch), Format == DataFormat14 ? 35 : 34);
}

double CWaveHeadInfo::GetPulseHeaderScale(int p) const
{
    if (Format != DataFormat14)
        return 1.0;
    // The hexadecimal double in the second unit block takes precedence; the decimal text cell is
    // read when that block does not exist, and an empty cell then means 1. GetPulseHeaderOffset
    // chooses in the same order, so both values come from the same source.
    if (Blocks.Has(BlockGroup::Unit2, p))
        return GetCellHexDouble(Blocks.Block(BlockGroup::Unit2, p), 14);
    return CellNumberOr(*this, UnitBlock(p), 33, 1.0);
}

double CWaveHeadInfo::GetPulseHeaderOffset(int p) const
{
    if (Format != DataFormat14)
        return 0.0;
    if (Blocks.Has(BlockGroup::Unit2, p))
        return GetCellHexDouble(Blocks.Block(BlockGroup::Unit2, p), 16);
    return CellNumberOr(*this, UnitBlock(p), 35, 0.0);
}

std::string CWaveHeadInfo::GetPulseScaleCellText(int p) const
{
    return GetCellTrimmed(UnitBlock(p), 33);
}

std::string CWaveHeadInfo::GetPulseOffsetCellText(int p) const
{
    return GetCellTrimmed(UnitBlock(p), 35);
}

// ---- Vernier, inversion, probe ----

double CWaveHeadInfo::GetVernier(int ch) const
{
    double value = 1.0;
    // Calculated channels of these formats keep the neutral 1, as a vernier applies to a measured
    // input.
    if (IsOneOf(Format, {1, 2, 9, 10, 11}) && !IsCalcChannel(ch)) {
        if (Format == DataFormat2 || Format == DataFormat11) {
            const AnalogChInfo* record = Analog(ch);
            value = record ? record->Vernier : 1.0;
        } else {
            // The cell is a percentage: "50" gives 0.5, and an empty cell counts as 100 and gives
            // 1.
            value = CellNumberOr(*this, ChannelBlock(ch), 28, 100.0) / 100.0;
        }
    } else if (Format == DataFormat14) {
        const auto block = Channel2Block(ch);
        // Here the cell is a deviation in thousandths, not a percentage: "250" gives 1.25 and "0"
        // gives 1.
        value = GetCellTrimmed(block, 12).empty() ? 1.0 : (CellDouble(block, 12) + 1000.0) / 1000.0;
    }
    // The scale is multiplied by this factor, so a zero would flatten the channel. A format 14
    // cell of -1000 works out to 0 and becomes 1 here.
    return value == 0.0 || !std::isfinite(value) ? 1.0 : value;
}

double CWaveHeadInfo::GetHeaderInvertSign(int ch) const
{
    // One byte per channel from byte 72 of the unit's block 1; the value 1 means inverted. A
    // missing block leaves the sign positive.
    if (Format == DataFormat11 && ch >= 0 && ch <= 255 && HasUnitParameter(*this, ch, 1))
        return ByteAt(UnitParameter(*this, ch, 1), 72 + ChannelInUnit(ch)) == 1 ? -1.0 : 1.0;
    if (Format == DataFormat14)
        return GetCellTrimmed(ChannelBlock(ch), 37) == "ON" ? -1.0 : 1.0;
    return 1.0;
}

// Decides from the module and, for formats 2 and 9, the input mode. GetProbeRatio relies on this
// answer for format 14, while for format 11 it reads a code from the header instead.
bool CWaveHeadInfo::HasProbe(int ch) const
{
    const int module = GetInputModuleIndex(ch);
    switch (Format) {
    case DataFormat9: {
        if (IsOneOf(module, {3, 21, 23, 24}))
            return false;
        const std::string mode = GetChannelInputMode(ch);
        if ((module == 1 || module == 6) && mode != "VOLTAGE")
            return false;
        return !(module == 4 && mode == "CURRENT");
    }
    case DataFormat11:
        return IsOneOf(module, {25, 27, 31});
    case DataFormat2:
        if (module == 11 || module == 14)
            return GetChannelInputMode(ch) == "VOLTAGE";
        return module != 15;
    case DataFormat14:
        return (module == 33 || module == 37) && !IsCalcChannel(ch) && !IsWaveCalcChannel(ch);
    default:
        return false;
    }
}

double CWaveHeadInfo::GetProbeRatio(int ch) const
{
    if (Format == DataFormat11 && HasUnitParameter(*this, ch, 1) && !IsCalcChannel(ch)) {
        // A code per channel from byte 320 of the unit's block 1, where 1, 2 and 3 stand for 10,
        // 100 and 1000. Other codes leave the signal unscaled.
        switch (ByteAt(UnitParameter(*this, ch, 1), 320 + ChannelInUnit(ch))) {
        case 1:
            return 10.0;
        case 2:
            return 100.0;
        case 3:
            return 1000.0;
        default:
            return 1.0;
        }
    }
    if (Format == DataFormat14 && HasProbe(ch)) {
        // An unreadable probe cell must not zero the channel's scale.
        const int ratio = GetCellInt(ChannelBlock(ch), 38);
        return ratio > 0 ? ratio : 1.0;
    }
    return 1.0;
}

// ---- Range and codes per division ----

double CWaveHeadInfo::GetRangePerDiv(int ch) const
{
    if (Format == DataFormat0) {
        // A negative channel is read as channel 0, so the conversion to an unsigned offset cannot
        // wrap.
        const std::uint8_t code = ByteAt(Blocks.Block(BlockGroup::Hp6108, 0), 12 + static_cast<std::size_t>(std::max(ch, 0)));
        return code < kFormat0Ranges.size() ? kFormat0Ranges[code] : 0.0;
    }
    if (!IsOneOf(Format, {1, 2, 3, 8, 9, 10, 11, 13}))
        return 1.0;
    // Has to come before the range text is parsed: in clamp mode the range cell can hold "ON"
    // instead of a number. That text selects 0.02 in the RMS function; the other cases give 0.05.
    if (Format != DataFormat8 && Machine == MachineType1 && GetChannelInputMode(ch) == "CLAMP")
        return Function == FunctionRms && GetChannelRangeCellText(ch) == "ON" ? 0.02 : 0.05;
    // The tagged formats read the range cell itself; format 8 its range text.
    std::string text = Format == DataFormat8 ? GetRangeText(ch, false) : GetCellTrimmed(ChannelBlock(ch), 4);
    if (text.empty())
        return 0.0;
    const std::string unit = TrimText(GetUnitSuffix(text));
    // The parser is told to expect DecimalSymbol, so the point is replaced by it first; otherwise
    // "0.5" could be read as 0 where the symbol is a comma.
    std::replace(text.begin(), text.end(), '.', DecimalSymbol);
    double value = ParseLeadingDouble(text, DecimalSymbol);
    // Turns a prefixed unit into the base unit, so 20 with "mV" gives 0.02. A lone "m" and "m/s2"
    // are not prefixes, and neither is the "u" of "uE", nor that of "ue" in format 8, so those
    // numbers stay as they are.
    if (unit.size() >= 2 && unit[0] == 'm' && unit[1] != '/')
        value *= 0.001;
    else if (!unit.empty() && unit[0] == 'k')
        value *= 1000.0;
    else if (unit.size() >= 2 && unit[0] == 'u' && unit[1] != 'E' && !(Format == DataFormat8 && unit[1] == 'e'))
        value *= 1e-6;
    return std::isfinite(value) ? value : 0.0;
}

int CWaveHeadInfo::GetHeaderCountsPerDiv(int ch) const
{
    // Formats 3 and 9 have no branch below and keep this 1, as do the format 14 slots that the
    // condition there leaves out.
    int counts = 1;
    switch (Format) {
    case DataFormat0:
        counts = GetCellInt(FirstBlock(), 12);
        break;
    case DataFormat1:
    case DataFormat10:
        counts = GetCellInt(FirstBlock(), 14);
        break;
    case DataFormat2:
    case DataFormat11:
    case DataFormat13:
        counts = HasChannelBlock(ch) ? GetCellInt(ChannelBlock(ch), 41) : 1;
        break;
    case DataFormat8:
        // The count is text in eight fixed bytes. It is parsed in 64 bits and limited before the
        // cast, so a long number cannot overflow the int.
        counts = static_cast<int>(std::clamp<std::int64_t>(ParseLeadingInt64(FixedText(Blocks.Format8Header(), 102, 8)), 0,
                                                           std::numeric_limits<int>::max()));
        break;
    case DataFormat14:
        if (HasChannelBlock(ch) && GetInputModuleIndex(ch) != 36 && !IsCalcChannel(ch) && !IsGpsItem(ch))
            counts = GetCellInt(ChannelBlock(ch), 41);
        break;
    default:
        break;
    }
    // The format 8 scales divide by this result, so every path ends in CountsOrNeutral instead of
    // returning the cell's number directly.
    return CountsOrNeutral(counts);
}

double CWaveHeadInfo::GetLsbPerDiv(int ch) const
{
    switch (Format) {
    case DataFormat1:
    case DataFormat10: {
        const int v = GetHeaderCountsPerDiv(ch);
        const int module = GetInputModuleIndex(ch);
        // For a range that starts with "P" the count is raised by 10/8: 80 becomes 100. Unsigned
        // arithmetic keeps a large count from overflowing a signed int.
        if (module == 4 && GetChannelInputMode(ch) == "FREQUENCY" && StartsWith(GetCellTrimmed(ChannelBlock(ch), 4), "P"))
            return static_cast<double>(static_cast<std::uint32_t>(v) * 10u / 8u);
        if (module == 6) {
            // A charge channel without range or scale keeps the header's count rather than none.
            const double scale = GetChannelScale(ch);
            // Works backwards from the scale, so that codes times scale gives one range step,
            // rounded to the nearest whole code: range 1 with scale 0.0125 gives 80.
            const double lsb = scale != 0.0 ? std::trunc(GetRangePerDiv(ch) / scale + 0.5) : 0.0;
            return lsb > 0.0 && std::isfinite(lsb) ? lsb : v;
        }
        return v;
    }
    case DataFormat2: {
        const int module = GetInputModuleIndex(ch);
        const AnalogChInfo* record = Analog(ch);
        // Same condition as in GetHeaderScale, which divides the range by these numbers; change
        // both together.
        if (module == 11)
            return record && record->RangeIndex == 9 && record->RangeSettings[9] % 3 != 0 ? 1280.0 : 1600.0;
        if (module == 14)
            return StartsWith(GetChannelInputMode(ch), "TMP_") ? 1000.0 : 1600.0;
        if (module == 15)
            return GetChannelInputMode(ch) == "COUNT" ? 2000.0 : 3200.0;
        return 1600.0;
    }
    case DataFormat9:
        return GetChunkLsbPerDiv(ch);
    case DataFormat11:
        return ch > 255 ? 1.0 : GetHeaderCountsPerDiv(ch);
    case DataFormat14:
        // These slots have no divisions of their own and count one code each. The W slots 256 to
        // 263 are not among them and use the header's count.
        if (GetInputModuleIndex(ch) == 36 || IsCalcChannel(ch) || IsGpsItem(ch))
            return 1.0;
        return GetHeaderCountsPerDiv(ch);
    default:
        return GetHeaderCountsPerDiv(ch);
    }
}

// ---- Channel scale and offset ----

double CWaveHeadInfo::GetChannelScale(int ch) const
{
    switch (Format) {
    case DataFormat0:
        return GetUnitsPerDiv(0, ch) / GetCountsPerDiv(0, ch);
    case DataFormat1:
    case DataFormat10: {
        if (IsCalcChannel(ch))
            return GetHeaderScale(ch);
        const double vernier = GetVernier(ch);
        // A scale written in the header wins over everything derived below, whatever the module.
        // An empty cell leads to the calculation from range and counts.
        if (!CellTrimmedView(ChannelBlock(ch), 33).empty())  // GetScaleCellText
            return GetHeaderScale(ch) * vernier;
        const double range = GetRangePerDiv(ch);
        const double counts = GetCountsPerDiv(0, ch);
        const int module = GetInputModuleIndex(ch);
        if (module == 4) {
            const std::string mode = GetChannelInputMode(ch);
            // 100 percent is spread over 1600 codes, which is 0.0625 per code at a vernier of 1.
            // The range cell is not used.
            if (mode == "DUTY")
                return vernier * 100.0 / 1600.0;
            // A "P" range has a fixed step of 0.01 per code around the base of 50 or 60 that
            // GetChannelOffset supplies. Other frequency ranges use range divided by counts.
            if (mode == "FREQUENCY")
                return StartsWith(GetCellTrimmed(ChannelBlock(ch), 4), "P") ? vernier * 0.01 : range * vernier / counts;
            if (mode == "CURRENT") {
                const auto block = UnitParameter(*this, ch, 2);
                // The factor 1.25 needs both bytes: the first equal to 6, and the low two bits of
                // the second equal to 1 or 2. With low bits 0 or 3 the plain range applies.
                const bool boosted = ByteAt(block, 32 + ChannelInUnit(ch)) == 6 &&
                                     IsOneOf(ByteAt(block, 48 + ChannelInUnit(ch)) & 3, {1, 2});
                return (boosted ? 1.25 : 1.0) * range * vernier / counts;
            }
            return range * vernier / counts;
        }
        if (module == 6) {
            const auto block = UnitParameter(*this, ch, 2);
            if (ByteAt(block, 96 + ChannelInUnit(ch)) == 2)
                return range * vernier / counts;
            // The stored value is in thousandths, and k is the upper end of the step it falls in:
            // 2000 gives s = 2 and k = 2.5, so the range is multiplied by 2.5 / 2 = 1.25. A value
            // outside the steps, zero included, counts as s = 1 with k = 1, which also keeps the
            // division below away from zero.
            double s = BigEndianAt<std::int16_t>(block, 104 + 2 * ChannelInUnit(ch)) / 1000.0;
            double k = 1.0;
            if (s >= 0.1 && s <= 0.25)
                k = 0.25;
            else if (s >= 0.26 && s <= 0.5)
                k = 0.5;
            else if (s >= 0.51 && s <= 1.0)
                k = 1.0;
            else if (s >= 1.01 && s <= 2.5)
                k = 2.5;
            else if (s >= 2.51 && s <= 5.0)
                k = 5.0;
            else if (s >= 5.01 && s <= 10.0)
                k = 10.0;
            else
                s = 1.0;
            return k * range * vernier / s / counts;
        }
        return range * vernier / counts;
    }
    case DataFormat2:
    case DataFormat9:
    case DataFormat11:
        return IsCalcChannel(ch) ? GetHeaderScale(ch) : GetHeaderScale(ch) * GetVernier(ch);
    case DataFormat3:
    case DataFormat5:
        return GetUnitsPerDiv(0, ch) / GetCountsPerDiv(0, ch) / 10.0;
    case DataFormat8:
        return IsCalcChannel(ch) ? GetHeaderScale(ch) : GetRangePerDiv(ch) / GetHeaderCountsPerDiv(ch);
    case DataFormat13:
        // Parameter block 0 holds one double per channel from byte 322, so channel 1 reads byte
        // 330. The scale cell is the fallback for this read and the result when the block does not
        // exist.
        if (ch >= 0 && ch < kAnalogSlotCount && Blocks.Has(BlockGroup::Parameter2, 0))
            return BigEndianAt<double>(Parameter2Block(0), 322 + 8 * static_cast<std::size_t>(ch), GetHeaderScale(ch));
        return GetHeaderScale(ch);
    case DataFormat14:
        return GetHeaderScale(ch) * GetVernier(ch);
    default:
        return 1.0;
    }
}

double CWaveHeadInfo::GetChannelOffset(int ch) const
{
    switch (Format) {
    case DataFormat1:
    case DataFormat10: {
        // Calculated channels take the header's offset even when the cell is empty, which then
        // gives 0.
        if (IsCalcChannel(ch) || !CellTrimmedView(ChannelBlock(ch), 34).empty())  // GetOffsetCellText
            return GetHeaderOffset(ch);
        const std::string range = GetCellTrimmed(ChannelBlock(ch), 4);
        // Without an offset cell the base follows from the second character of the range: "P5..."
        // gives 50, while other "P" ranges, a bare "P" included, give 60.
        if (GetInputModuleIndex(ch) == 4 && GetChannelInputMode(ch) == "FREQUENCY" && StartsWith(range, "P"))
            return range.size() > 1 && range[1] == '5' ? 50.0 : 60.0;
        return 0.0;
    }
    case DataFormat2:
        return GetHeaderOffset(ch);
    case DataFormat8:
        return IsCalcChannel(ch) ? GetHeaderOffset(ch) : 0.0;
    case DataFormat9:
    case DataFormat11:
    case DataFormat14:
        // GetChannelScale multiplies the scale by the same vernier, so scale and offset stay in
        // proportion.
        return GetHeaderOffset(ch) * GetVernier(ch);
    case DataFormat13:
        if (ch >= 0 && ch < kAnalogSlotCount && Blocks.Has(BlockGroup::Parameter2, 0))
            return BigEndianAt<double>(Parameter2Block(0), 354 + 8 * static_cast<std::size_t>(ch), GetHeaderOffset(ch));
        return GetHeaderOffset(ch);
    default:
        return 0.0;
    }
}

// ---- Zero codes ----

int CWaveHeadInfo::GetZeroCode(int ch) const
{
    switch (Format) {
    case DataFormat2: {
        const int module = GetInputModuleIndex(ch);
        const std::string mode = GetChannelInputMode(ch);
        if (module == 14 && StartsWith(mode, "TMP_"))
            return 17040;
        if (module == 15)
            return mode == "POWER CYCLE" ? 752 : 0x7FF0;
        return 0;
    }
    case DataFormat9:
        // Slots above 255 have a fixed zero code; the others take theirs from the chunk.
        return ch > 255 ? 0x8000 : GetChunkZeroCode(ch);
    case DataFormat11:
        if (ch >= 256)
            return 0;
        // The zero codes follow the offsets in block 3: 80 + 8 * 8 = 144, with four bytes per
        // channel. Without the block the lowest 16-bit code is used.
        return HasUnitParameter(*this, ch, 3) ? BigEndianAt<std::int32_t>(UnitParameter(*this, ch, 3), 144 + 4 * ChannelInUnit(ch))
                                              : -32768;
    case DataFormat13:
        return 8192;
    case DataFormat14:
        if (GetInputModuleIndex(ch) == 36 || IsCalcChannel(ch))
            return 0;
        // The cast gives the most negative int, so code that wants the unsigned pattern has to
        // convert it back. This test and the one for slot 251 must precede the general GPS test,
        // which covers 240 to 255 and returns 0.
        if (ch >= 240 && ch <= 242)
            return static_cast<int>(0x80000000u);
        // Half of the 18-bit field that kGpsFields gives this slot, so codes on both sides of zero
        // fit in it.
        if (ch == 251)
            return 0x20000;
        if (IsGpsItem(ch))
            return 0;
        if (IsWaveCalcChannel(ch))
            return static_cast<int>(0x80000000u);
        return 0x8000;
    default:
        return 0;
    }
}

double CWaveHeadInfo::GetCalcZeroCode(int ch) const
{
    if (Format != DataFormat9 || !IsCalcChannel(ch))
        return 0.0;
    // Expresses the chunk's offset in codes and moves it by 32768: offset 10 with ratio 0.5 gives
    // -20 - 32768 = -32788. Divisor turns a ratio of 0 into 1.
    return -(GetChunkConvertOffset(ch) / Divisor(GetChunkConvertRatio(ch))) - 32768.0;
}

int CWaveHeadInfo::GetPulseZeroCode(int) const
{
    return 0;
}

// ---- Display limits and zero position ----

bool CWaveHeadInfo::IsVariable(int ch) const
{
    // Stored answer first, as in IsCalcChannel; a slot outside the table is computed each time.
    if (slotKinds_ && ch >= 0 && ch < kAnalogSlotCount)
        return slotKinds_->Variable[static_cast<std::size_t>(ch)] != 0;
    return ComputeIsVariable(ch);
}

bool CWaveHeadInfo::ComputeIsVariable(int ch) const
{
    if (!IsOneOf(Format, {1, 2, 3, 9, 10, 11, 13, 14}))
        return false;
    // A calculated channel is displayed by limits whatever its cell 25 says. Format 3 skips this
    // test and the machine test below, so there the cell alone decides.
    if (Format != DataFormat3 && IsCalcChannel(ch))
        return true;
    // GetVariableText of a channel that is no calculation, without copying the cell.
    if (Format != DataFormat3 && Machine == MachineType1)
        return false;
    return StartsWith(CellTrimmedView(ChannelBlock(ch), 25), "ON");
}

double CWaveHeadInfo::GetUpperLimit(int ch) const
{
    // In these formats the limits count just for a variable channel; 0 for both limits means that
    // none are set.
    if (IsOneOf(Format, {1, 10, 11, 13}))
        return IsVariable(ch) ? CellDouble(ChannelBlock(ch), 26) : 0.0;
    if (Format != DataFormat14)
        return 0.0;
    // The packed items have fixed limits, and GetLowerLimit holds the other half of each pair:
    // slot 251 runs from -100 to 100. Change the two methods together.
    if (ch >= 246 && ch <= 249)
        return 50.0;
    if (ch == 250 || ch == 252)
        return 10.0;
    if (ch == 251)
        return 100.0;
    if (IsCalcChannel(ch))
        return CellDouble(ChannelBlock(ch), 5);
    // The second channel block has the limit as a hexadecimal double and is preferred to the text
    // cell. For format 14 IsVariable is not consulted, so limits are returned for channels
    // displayed by range as well.
    return Blocks.Has(BlockGroup::Channel2, ch) ? GetCellHexDouble(Channel2Block(ch), 18) : CellDouble(ChannelBlock(ch), 26);
}

double CWaveHeadInfo::GetLowerLimit(int ch) const
{
    if (IsOneOf(Format, {1, 10, 11, 13}))
        return IsVariable(ch) ? CellDouble(ChannelBlock(ch), 27) : 0.0;
    if (Format != DataFormat14)
        return 0.0;
    if (ch >= 246 && ch <= 250)
        return 0.0;
    if (ch == 251)
        return -100.0;
    if (ch == 252)
        return 0.0;
    // Calculated channels keep their limits in cells 5 and 6, not in 26 and 27.
    if (IsCalcChannel(ch))
        return CellDouble(ChannelBlock(ch), 6);
    return Blocks.Has(BlockGroup::Channel2, ch) ? GetCellHexDouble(Channel2Block(ch), 20) : CellDouble(ChannelBlock(ch), 27);
}

bool CWaveHeadInfo::IsPulseVariable(int p) const
{
    return Format == DataFormat14 && StartsWith(GetCellTrimmed(UnitBlock(p), 25), "ON");
}

double CWaveHeadInfo::GetZeroPosition(int ch) const
{
    const auto block = ChannelBlock(ch);
    // Maps 0 to 100 percent onto -1 to 1 with the centre at 0: 75 gives 0.5 and 0 gives -1.
    const auto fromPercent = [](double percent) { return (percent - 50.0) / 50.0; };
    switch (Format) {
    case DataFormat0:
        // Format 0 is not centred: a cell of 50 gives 0.5 here, not 0.
        return GetCellInt(block, 4) / 100.0;
    case DataFormat1:
    case DataFormat2:
    case DataFormat3:
    case DataFormat10:
    case DataFormat13:
    case DataFormat14:
        // A variable channel is placed by its limits, so its position cell is ignored and the
        // centre returned.
        return IsVariable(ch) ? 0.0 : fromPercent(GetCellInt(block, 5));
    case DataFormat8:
        // Just the first 16 channels have a position here, whereas GetZeroPositionPercent reads
        // the header field for each valid slot.
        if (IsVariable(ch) || ch < 0 || ch >= 16)
            return 0.0;
        return fromPercent(static_cast<double>(ParseLeadingInt64(GetPositionText(ch))));
    case DataFormat9:
        // Tested before IsVariable, which is true for a calculated channel too and would hide its
        // position cell.
        if (IsCalcChannel(ch))
            return fromPercent(GetCellInt(block, 5));
        return IsVariable(ch) ? 0.0 : fromPercent(GetCellInt(block, 5));
    case DataFormat11:
        // Slots above 255 have the position in cell 6 as a decimal number, not in cell 5 as an
        // integer.
        if (ch > 255)
            return fromPercent(CellDouble(block, 6));
        return IsVariable(ch) ? 0.0 : fromPercent(GetCellInt(block, 5));
    default:
        return 0.0;
    }
}

int CWaveHeadInfo::GetZeroPositionPercent(int ch) const
{
    const auto block = ChannelBlock(ch);
    switch (Format) {
    case DataFormat1:
    case DataFormat2:
    case DataFormat3:
    case DataFormat10:
    case DataFormat13:
    case DataFormat14:
        // 50 percent is the counterpart of the 0.0 that GetZeroPosition returns for a variable
        // channel.
        return IsVariable(ch) ? 50 : GetCellInt(block, 5);
    case DataFormat8:
        if (IsVariable(ch))
            return 50;
        // A signed 16-bit value at the start of the six-byte record whose last byte is the kind
        // read by ComputeIsCalcChannel: channel 2 has its position at byte 1500 and its kind at
        // 1505.
        return ch >= 0 && ch < kAnalogSlotCount ? BigEndianAt<std::int16_t>(Blocks.Format8Header(), 1488 + 6 * static_cast<std::size_t>(ch)) : 0;
    case DataFormat9:
        // Calculated channels are excluded from the fixed 50 because IsVariable is true for them,
        // although their position cell counts.
        return IsVariable(ch) && !IsCalcChannel(ch) ? 50 : GetCellInt(block, 5);
    case DataFormat11:
        // Converting a double beyond the int range is undefined, so the number is limited before
        // the cast.
        if (ch >= 256)
            return static_cast<int>(std::clamp(CellDouble(block, 6), -2147483648.0, 2147483647.0));
        return IsVariable(ch) ? 50 : GetCellInt(block, 5);
    default:
        return 0;
    }
}

// ---- Packed GPS items ----

int CWaveHeadInfo::GetGpsFieldMask(int ch) const
{
    // Apply the mask before the shift: for slot 249 the word 0x140000 stays 0x140000 and, shifted
    // by 18, gives 5. The mask of slot 252 sets the top bit and so comes back as a negative int.
    if (Format == DataFormat14)
        for (const auto& field : kGpsFields)
            if (field.slot == ch)
                return static_cast<int>(field.mask);
    // All bits set: masking a slot that is not packed leaves its code unchanged, so callers need
    // no special case.
    return -1;
}

// Companion of GetGpsFieldMask, with 0 for slots that are not packed. Shift the masked word as
// unsigned, since slot 252 uses the sign bit and a signed shift would give -1 instead of 1.
int CWaveHeadInfo::GetGpsFieldShift(int ch) const
{
    if (Format == DataFormat14)
        for (const auto& field : kGpsFields)
            if (field.slot == ch)
                return field.shift;
    return 0;
}

}  // namespace quon
