// The user's scaling of analog and pulse channels (ratio and offset, or a line through two points), the
// inversion, and the per-division quantities the gauges are drawn from.
#include <array>
#include <cmath>

#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/parameter_block.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace header_detail;

namespace {

// Turns the scaling fields of analog and pulse records into the factors that convert and draw
// values. Accessors resolve a layout set and channel to a record through AnalogRecord or
// PulseRecord and answer a neutral value when there is none. The ratio and offset getters then
// choose between the stored pair and the line through two points, while the setters change one
// record field, so nothing derived has to be refreshed. Per-division getters choose their source
// by Format, and GetPulseConvertRatio divides two of them.
constexpr std::array<double, 5> kFormat3PulseRanges = {50000, 500000, 5000000, 100000000, 2500000000.0};

// Grouped by axis, inputs before outputs. PointsOf fills the fields by position, so reordering
// them here would swap coordinates without a compile error.
struct TwoPoint {
    double x1, x2, y1, y2;
};

// Slope of the line through (x1, y1) and (x2, y2); 1.0 when both points share x.
double TwoPointRatio(const TwoPoint& p)
{
    const double d = p.x2 - p.x1;
    // The test is for exact equality: inputs that differ by a tiny amount still divide and give a
    // very steep line. Points (1, 10) and (3, 20) give 10 / 2 = 5.
    return d != 0.0 ? (p.y2 - p.y1) / d : 1.0;
}

// Offset of that line at x = 0; 0.0 when both points share x.
double TwoPointOffset(const TwoPoint& p)
{
    const double d = p.x2 - p.x1;
    // Together with the ratio 1.0 that TwoPointRatio gives for the same points, this leaves values
    // unscaled.
    if (d == 0.0)
        return 0.0;
    // The mean of the intercepts computed from each point, so neither point is favoured in
    // rounding. For (1, 10) and (3, 20): (30 - 10 * 4 / 2) / 2 = 5, and 5 * 1 + 5 is 10 again.
    return ((p.y1 + p.y2) - (p.y2 - p.y1) * (p.x1 + p.x2) / d) / 2.0;
}

template <typename Record>
TwoPoint PointsOf(const Record& r)
{
    // Works for analog and pulse records alike because both use these four field names.
    return {r.ScalingInput1, r.ScalingInput2, r.ScalingOutput1, r.ScalingOutput2};
}

// Whether an analog channel's scaling is the line through its two points. The 6121's channel blocks and
// the recordings of formats 13 and 14 keep the method per channel, and so does the channel settings
// dialog; the other recordings keep one method for the whole file.
bool IsTwoPoint(const CWaveHeadInfo& h, const AnalogChInfo& r)
{
    const bool perChannel = h.Format == DataFormat13 || h.Format == DataFormat14 ||
                            ((h.Format == DataFormat1 || h.Format == DataFormat10) &&
                             param::HasParameterTag(h, 0, "HPF6121_1"));
    // Any non-zero flag selects the line, not just 1.
    return perChannel ? r.TwoPoint != 0 : h.ScalingMethod != 0;
}

// A pulse channel keeps its method per mode in its own record; ratio and offset come from the same line.
bool IsTwoPoint(const PulseChInfo& r)
{
    // Mode 0 has its own flag; all other modes share the revolution flag.
    return (r.Mode == 0 ? r.TwoPointCount : r.TwoPointRevolution) != 0;
}

}  // namespace

// ---- Analog channels ----

namespace {

// The analog record of a layout set's channel, or nullptr outside the records.
const AnalogChInfo* AnalogRecord(const CWaveHeadInfo& h, int set, int ch)
{
    // The sets' records lie one after another, so channel 5 of set 1 is record kAnalogSlotCount +
    // 5. Only the set is checked here: callers must keep ch below kAnalogSlotCount, or the index
    // lands in the next set.
    return set >= 0 && set < kLayoutSetMax ? h.Analog(kAnalogSlotCount * set + ch) : nullptr;
}

// Chosen by overload when the header is not const, which is how the setters get a record they can
// write.
AnalogChInfo* AnalogRecord(CWaveHeadInfo& h, int set, int ch)
{
    return set >= 0 && set < kLayoutSetMax ? h.Analog(kAnalogSlotCount * set + ch) : nullptr;
}

const PulseChInfo* PulseRecord(const CWaveHeadInfo& h, int set, int p)
{
    // Same arithmetic as for analog records, with kPulseChannelCount records to a set.
    return set >= 0 && set < kLayoutSetMax ? h.Pulse(kPulseChannelCount * set + p) : nullptr;
}

PulseChInfo* PulseRecord(CWaveHeadInfo& h, int set, int p)
{
    return set >= 0 && set < kLayoutSetMax ? h.Pulse(kPulseChannelCount * set + p) : nullptr;
}

// A field of a record, or the neutral value when the record does not exist.
template <typename Record, typename T>
T Read(const Record* r, T Record::*field, T neutral)
{
    // T is deduced from both the field and the neutral value, so the two types must match exactly:
    // a double field needs 1.0, since 1 would not compile.
    return r ? r->*field : neutral;
}

// Stores into a field of a record; nothing when the record does not exist.
template <typename Record, typename T>
void Write(Record* r, T Record::*field, T value)
{
    if (r)
        r->*field = value;
}

}  // namespace

int CWaveHeadInfo::GetScalingOn(int set, int ch) const
{
    const auto* r = AnalogRecord(*this, set, ch);
    // Hands out the stored number rather than a yes or no; the ratio and offset getters treat any
    // non-zero value as on.
    return r ? r->ScalingOn : 0;
}

void CWaveHeadInfo::SetScalingOn(int set, int ch, int on)
{
    if (auto* r = AnalogRecord(*this, set, ch))
        r->ScalingOn = on;
}

double CWaveHeadInfo::GetScalingRatio(int set, int ch) const
{
    const auto* r = AnalogRecord(*this, set, ch);
    // The record keeps its ratio and points while scaling is off, so switching it on again
    // restores them. GetScalingOffset makes the same test, which keeps ratio and offset a matching
    // pair.
    if (!r || r->ScalingOn == 0)
        return 1.0;
    return IsTwoPoint(*this, *r) ? TwoPointRatio(PointsOf(*r)) : r->ScalingRatio;
}

double CWaveHeadInfo::GetScalingOffset(int set, int ch) const
{
    const auto* r = AnalogRecord(*this, set, ch);
    if (!r || r->ScalingOn == 0)
        return 0.0;
    return IsTwoPoint(*this, *r) ? TwoPointOffset(PointsOf(*r)) : r->ScalingOffset;
}

// The four point getters ignore the scaling switch. Their neutral values are the points (1, 1) and
// (0, 0), whose line has ratio 1 and offset 0, so a missing channel reads as unscaled.
double CWaveHeadInfo::GetScalingInput1(int set, int ch) const
{
    return Read(AnalogRecord(*this, set, ch), &AnalogChInfo::ScalingInput1, 1.0);
}

double CWaveHeadInfo::GetScalingInput2(int set, int ch) const
{
    return Read(AnalogRecord(*this, set, ch), &AnalogChInfo::ScalingInput2, 0.0);
}

double CWaveHeadInfo::GetScalingOutput1(int set, int ch) const
{
    return Read(AnalogRecord(*this, set, ch), &AnalogChInfo::ScalingOutput1, 1.0);
}

double CWaveHeadInfo::GetScalingOutput2(int set, int ch) const
{
    return Read(AnalogRecord(*this, set, ch), &AnalogChInfo::ScalingOutput2, 0.0);
}

void CWaveHeadInfo::SetScalingInput1(int set, int ch, double v)
{
    Write(AnalogRecord(*this, set, ch), &AnalogChInfo::ScalingInput1, v);
}

void CWaveHeadInfo::SetScalingInput2(int set, int ch, double v)
{
    Write(AnalogRecord(*this, set, ch), &AnalogChInfo::ScalingInput2, v);
}

void CWaveHeadInfo::SetScalingOutput1(int set, int ch, double v)
{
    Write(AnalogRecord(*this, set, ch), &AnalogChInfo::ScalingOutput1, v);
}

void CWaveHeadInfo::SetScalingOutput2(int set, int ch, double v)
{
    Write(AnalogRecord(*this, set, ch), &AnalogChInfo::ScalingOutput2, v);
}

// The stored ratio shows up in GetScalingRatio only while scaling is on and the two-point method
// is not chosen; otherwise it is kept unseen. The same goes for the offset.
void CWaveHeadInfo::SetScalingRatio(int set, int ch, double v)
{
    Write(AnalogRecord(*this, set, ch), &AnalogChInfo::ScalingRatio, v);
}

void CWaveHeadInfo::SetScalingOffset(int set, int ch, double v)
{
    Write(AnalogRecord(*this, set, ch), &AnalogChInfo::ScalingOffset, v);
}

// Independent of the user's scaling: neither the scaling switch nor the two-point method affects
// this pair.
double CWaveHeadInfo::GetConvertRatio(int set, int ch) const
{
    const auto* r = AnalogRecord(*this, set, ch);
    return r ? r->ConvertRatio : 1.0;
}

double CWaveHeadInfo::GetConvertOffset(int set, int ch) const
{
    const auto* r = AnalogRecord(*this, set, ch);
    return r ? r->ConvertOffset : 0.0;
}

bool CWaveHeadInfo::IsInverted(int set, int ch) const
{
    const auto* r = AnalogRecord(*this, set, ch);
    return r && r->Inverted != 0;
}

// Meant as a factor, so a channel without a record gives 1.0 and leaves values unchanged.
double CWaveHeadInfo::GetInvertSign(int set, int ch) const
{
    return IsInverted(set, ch) ? -1.0 : 1.0;
}

double CWaveHeadInfo::GetUnitsPerDiv(int set, int ch) const
{
    // Outside the calculation channels of format 11, the set matters only for this existence test;
    // the scales below depend on the channel alone.
    if (!AnalogRecord(*this, set, ch))
        return 1.0;
    switch (Format) {
    case DataFormat1:
    case DataFormat10:
        // An empty scale cell means the header gives no scale for the channel, and GetChannelScale
        // takes its place.
        return (GetScaleCellText(ch).empty() ? GetChannelScale(ch) : GetHeaderScale(ch)) * GetLsbPerDiv(ch);
    case DataFormat2:
    case DataFormat9:
    case DataFormat14:
        return GetHeaderScale(ch) * GetLsbPerDiv(ch);
    case DataFormat11: {
        if (ch < 256)
            return GetHeaderScale(ch) * GetLsbPerDiv(ch);
        const auto* r = AnalogRecord(*this, set, ch);
        // Channels from 256 take their step from the limits instead of a header scale. Limits 10
        // and -10 over 20 divisions give 1.0. The divisions always come from set 0, and a count of
        // 0 leaves the whole span as one division.
        const int divisions = LayoutSets[0].TimeDivisions;
        return divisions != 0 ? (r->UpperLimit - r->LowerLimit) / divisions : r->UpperLimit - r->LowerLimit;
    }
    case DataFormat8:
        return IsCalcChannel(ch) ? GetHeaderScale(ch) * GetLsbPerDiv(ch) : GetRangePerDiv(ch);
    case DataFormat13:
        // One 8-byte double per channel from byte 322, so channel 3 is read at byte 346.
        if (Blocks.Has(BlockGroup::Parameter2, 0))
            return BigEndianAt<double>(Parameter2Block(0), 322 + 8 * static_cast<std::size_t>(ch), GetHeaderScale(ch)) *
                   GetLsbPerDiv(ch);
        return GetHeaderScale(ch) * GetLsbPerDiv(ch);
    default:
        return 1.0;
    }
}

// Answers 1 where no count is known, so that dividing by the result changes nothing.
int CWaveHeadInfo::GetCountsPerDiv(int set, int ch) const
{
    const auto* r = AnalogRecord(*this, set, ch);
    if (!r)
        return 1;
    switch (Format) {
    case DataFormat0:
        return CountsOrNeutral(GetCellInt(FirstBlock(), 12));
    case DataFormat1:
    case DataFormat10:  // handled like format 1 everywhere
    case DataFormat13:
        return CountsOrNeutral(GetCellInt(FirstBlock(), 14));
    case DataFormat2:
        return HasChannelBlock(ch) ? CountsOrNeutral(GetCellInt(ChannelBlock(ch), 41)) : 1;
    case DataFormat3:
    case DataFormat5:
        switch (r->InputKind) {
        case 0:
        case 4:
            return 2000;
        case 1:
        case 2: {
            // Only input kinds 1 and 2 get here, so they are the only indexes used on
            // RangeSettings. Setting 1 gives 500 counts, and settings outside 0 to 2 give 1.
            const int setting = r->RangeSettings[static_cast<std::size_t>(r->InputKind)];
            return setting == 0 ? 1000 : setting == 1 ? 500 : setting == 2 ? 400 : 1;
        }
        case 3:
            return 100;
        default:
            return 1;
        }
    case DataFormat14:
        // Tested before the cell is read: for these channels cell 41 is not used even when the
        // block has one.
        if (!HasChannelBlock(ch) || GetInputModuleIndex(ch) == 36 || (ch >= 240 && ch <= 255) || IsCalcChannel(ch))
            return 1;
        return CountsOrNeutral(GetCellInt(ChannelBlock(ch), 41));
    default:
        return 1;
    }
}

// 0.0 means that the channel has no such frequency, so callers must test for it before dividing.
double CWaveHeadInfo::GetPowerCycleFrequency(int set, int ch) const
{
    if (!AnalogRecord(*this, set, ch) || Format != DataFormat2 || GetInputModuleIndex(ch) != 15 ||
        GetChannelInputMode(ch) != "POWER CYCLE")
        return 0.0;
    const std::string range = GetRangeText(ch, false);
    if (range == "P50Hz")
        return 50.0;
    if (range == "P60Hz")
        return 60.0;
    return 0.0;
}

// ---- Pulse channels ----

int CWaveHeadInfo::GetPulseScalingOn(int set, int p) const
{
    const auto* r = PulseRecord(*this, set, p);
    return r ? r->ScalingOn : 0;
}

void CWaveHeadInfo::SetPulseScalingOn(int set, int p, int on)
{
    if (auto* r = PulseRecord(*this, set, p))
        r->ScalingOn = on;
}

double CWaveHeadInfo::GetPulseScalingRatio(int set, int p) const
{
    const auto* r = PulseRecord(*this, set, p);
    if (!r || r->ScalingOn == 0)
        return 1.0;
    // The method is looked up for the record's current mode, so changing Mode can switch between
    // the line and the stored pair.
    return IsTwoPoint(*r) ? TwoPointRatio(PointsOf(*r)) : r->ScalingRatio;
}

double CWaveHeadInfo::GetPulseScalingOffset(int set, int p) const
{
    const auto* r = PulseRecord(*this, set, p);
    if (!r || r->ScalingOn == 0)
        return 0.0;
    return IsTwoPoint(*r) ? TwoPointOffset(PointsOf(*r)) : r->ScalingOffset;
}

double CWaveHeadInfo::GetPulseScalingInput1(int set, int p) const
{
    return Read(PulseRecord(*this, set, p), &PulseChInfo::ScalingInput1, 1.0);
}

double CWaveHeadInfo::GetPulseScalingInput2(int set, int p) const
{
    return Read(PulseRecord(*this, set, p), &PulseChInfo::ScalingInput2, 0.0);
}

double CWaveHeadInfo::GetPulseScalingOutput1(int set, int p) const
{
    return Read(PulseRecord(*this, set, p), &PulseChInfo::ScalingOutput1, 1.0);
}

double CWaveHeadInfo::GetPulseScalingOutput2(int set, int p) const
{
    return Read(PulseRecord(*this, set, p), &PulseChInfo::ScalingOutput2, 0.0);
}

void CWaveHeadInfo::SetPulseScalingInput1(int set, int p, double v)
{
    Write(PulseRecord(*this, set, p), &PulseChInfo::ScalingInput1, v);
}

void CWaveHeadInfo::SetPulseScalingInput2(int set, int p, double v)
{
    Write(PulseRecord(*this, set, p), &PulseChInfo::ScalingInput2, v);
}

void CWaveHeadInfo::SetPulseScalingOutput1(int set, int p, double v)
{
    Write(PulseRecord(*this, set, p), &PulseChInfo::ScalingOutput1, v);
}

void CWaveHeadInfo::SetPulseScalingOutput2(int set, int p, double v)
{
    Write(PulseRecord(*this, set, p), &PulseChInfo::ScalingOutput2, v);
}

void CWaveHeadInfo::SetPulseScalingRatio(int set, int p, double v)
{
    Write(PulseRecord(*this, set, p), &PulseChInfo::ScalingRatio, v);
}

void CWaveHeadInfo::SetPulseScalingOffset(int set, int p, double v)
{
    Write(PulseRecord(*this, set, p), &PulseChInfo::ScalingOffset, v);
}

// Pulse conversion is a pure factor, whatever the set and channel.
double CWaveHeadInfo::GetPulseConvertOffset(int, int) const
{
    return 0.0;
}

double CWaveHeadInfo::GetPulseUnitsPerDiv(int set, int p) const
{
    const auto* r = PulseRecord(*this, set, p);
    // Here the neutral value is 0.0, not 1.0 as for analog channels, and it makes
    // GetPulseConvertRatio 0 as well.
    if (!r)
        return 0.0;
    if (Format == DataFormat3) {
        if (r->Mode == 0) {
            const int range = r->ModeRange[0];
            // The stored range is checked at both ends before it indexes the table; range 1 gives
            // 500000.
            return range >= 0 && range < static_cast<int>(kFormat3PulseRanges.size()) ? kFormat3PulseRanges[static_cast<std::size_t>(range)]
                                                                                       : 0.0;
        }
        // A divisor setting of 10 gives 500 units per division; 0 gives 0.0 instead of a division
        // by zero.
        if (r->Mode == 1)
            return r->DivisorSetting != 0 ? 5000.0 / r->DivisorSetting : 0.0;
        return 0.0;
    }
    if (Format == DataFormat14)
        return CellDouble(UnitBlock(p), 41) * GetPulseHeaderScale(p);
    return 0.0;
}

int CWaveHeadInfo::GetPulseCountsPerDiv(int set, int p) const
{
    const auto* r = PulseRecord(*this, set, p);
    if (!r)
        return 1;
    // Mode 0 counts 5000 to a division and mode 1 counts 500, fixed by the format and not read
    // from the header.
    if (Format == DataFormat3 || Format == DataFormat5)
        return r->Mode == 0 ? 5000 : r->Mode == 1 ? 500 : 1;
    if (Format == DataFormat14)
        return CountsOrNeutral(GetCellInt(UnitBlock(p), 41));
    return 1;
}

// Format 3, mode 0 and range 0 give 50000 / 5000 = 10 units per count. Mode 1 with divisor setting
// 10 gives 500 / 500 = 1.
double CWaveHeadInfo::GetPulseConvertRatio(int set, int p) const
{
    // A channel whose counts per division the header does not give converts one count to its units.
    return GetPulseUnitsPerDiv(set, p) / GetPulseCountsPerDiv(set, p);
}

}  // namespace quon
