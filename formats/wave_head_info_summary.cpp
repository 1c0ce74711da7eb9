// One-line summaries of a recording for the status bars, the information window and the printed and
// exported headers, and the conversions between display limits and zoom/position.
#include <array>
#include <cmath>

#include "common/number_text.h"
#include "common/time_text.h"
#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/wave_head_info.h"
#include "resources/string_table.h"

namespace quon {

using namespace header_detail;

namespace {

// Zero positions (percent) of stacked channels: 95, 89, ... 5, then 0.
constexpr std::array<int, 17> kStackedZeroTable = {95, 89, 83, 77, 71, 65, 59, 53, 47, 41, 35, 29, 23, 17, 11, 5, 0};

// The separating space appears only when both parts are wanted. With neither, the result is empty.
std::string JoinDateTime(const std::string& date, const std::string& time, bool withDate, bool withTime)
{
    if (withDate && withTime)
        return date + " " + time;
    if (withDate)
        return date;
    return withTime ? time : std::string();
}

// Upper and lower display limits, in raw units, as a zoom factor and a zero position.
void LimitsToZoom(double upper, double lower, double unitsPerDiv, double center, int divisions, double& zoom,
                  double& position)
{
    // Zoom compares the height of the whole screen with the span of the limits, and position is
    // the distance of their midpoint from center, in half spans and with the sign turned. With 10
    // divisions of 1 unit and center 0, limits 10 and -10 give zoom 0.5 and position 0; limits 10
    // and 0 give zoom 1 and position -1.
    const double span = upper - lower;
    // Equal limits would divide by zero, and infinite or NaN limits would spread into both
    // results.
    if (span == 0.0 || !std::isfinite(span)) {
        // No range to show: keep the channel as it is drawn without limits.
        zoom = 1.0;
        position = 0.0;
        return;
    }
    zoom = divisions * unitsPerDiv / span;
    position = -(upper + lower - 2.0 * center) / span;
}

// User-scaled limits back in the channel's own units (a zero ratio leaves them as they are).
template <typename Record>
void Unscale(const Record& record, double& upper, double& lower)
{
    // Undoes scaled = raw * ratio + offset. With ratio 2 and offset 10, an upper limit of 30
    // becomes 10. It is a template because analog and pulse records are different types with the
    // same scaling fields.
    if (record.ScalingOn == 0 || record.ScalingRatio == 0.0)
        return;
    upper = (upper - record.ScalingOffset) / record.ScalingRatio;
    lower = (lower - record.ScalingOffset) / record.ScalingRatio;
}

}  // namespace

std::string CWaveHeadInfo::GetMachineText(bool withSerial) const
{
    std::string name;
    if (Format == DataFormat5)
        return "6101";
    if (!IsOneOf(Format, {1, 2, 8, 9, 10, 11, 13, 14}))
        return {};
    name = Format == DataFormat14 ? GetCellTrimmed(SecondBlock(), 2) : GetModelText();
    // This machine is recognised by the content of cell 9, which overrides the model name read
    // just above.
    if (Machine == MachineType15 && GetCellTrimmed(FirstBlock(), 9) == "61210002")
        name = "VX6121";
    const std::string serial = withSerial ? GetSerialNumberText() : std::string();
    // An empty serial number leaves the name bare, so no empty "(No.)" appears.
    return serial.empty() ? name : name + "(No." + serial + ")";
}

std::string CWaveHeadInfo::GetFunctionText(bool withMode) const
{
    switch (Format) {
    case DataFormat5:
        return "real";
    case DataFormat3:
        return "normal";
    case DataFormat1:
    case DataFormat2:
    case DataFormat8:
    case DataFormat9:
    case DataFormat10:
    case DataFormat11:
        return GetFunctionName();
    case DataFormat14: {
        // Real-time recordings are named by this cell, which is asked before the general function
        // name.
        const std::string mode = GetCellTrimmed(SecondBlock(), 11);
        return mode == "REALTIME" ? mode : GetFunctionName();
    }
    case DataFormat13: {
        const std::string name = GetFunctionName();
        if (withMode && name == "REALTIME" && GetCellTrimmed(FirstBlock(), 15) == "ENVELOPE")
            return name + "(ENVELOPE)";
        return name;
    }
    default:
        return {};
    }
}

std::string CWaveHeadInfo::GetRecordingModeText() const
{
    return Format == DataFormat9 ? GetCellTrimmed(FirstBlock(), 15) : std::string();
}

std::string CWaveHeadInfo::GetTriggerDateTimeText(bool withDate, bool withTime, bool withMode) const
{
    if (IsOneOf(Format, {1, 2, 8, 9, 10, 11, 13, 14})) {
        // The mode is put in front independently of the date and time flags, so with both off the
        // text is still the mode and a blank.
        const std::string mode = withMode && Format == DataFormat9 ? GetRecordingModeText() + " " : std::string();
        return mode + JoinDateTime(GetTriggerDateText(), GetTriggerTimeText(), withDate, withTime);
    }
    if (Format == DataFormat3 || Format == DataFormat5) {
        // These formats print the stored date and time in the locale's own form. With neither part
        // wanted, control falls through to the empty result.
        if (withDate || withTime)
            return TriggerDateTime.Format(withDate && withTime ? "%x %X" : withDate ? "%x" : "%X");
    }
    return {};
}

std::string CWaveHeadInfo::GetPostTriggerDateTimeText(bool withDate, bool withTime) const
{
    if (Format != DataFormat14)
        return {};
    const auto second = SecondBlock();
    // A number of samples relative to the trigger: the difference of the two header cells less the
    // trigger position. It may be negative.
    const std::int64_t k = LeadingInt(GetCellText(second, 16)) - LeadingInt(GetCellText(second, 15)) - GetTriggerPosition();
    const double f0 = (UseStartFraction ? StartFraction : TriggerFraction) / 10000.0;
    // One division's time is shared among its points. Without a point count the time per division
    // itself serves as the period, which avoids a division by zero.
    const double period = PointsPerDiv != 0 ? GetTimePerDiv() / PointsPerDiv : GetTimePerDiv();
    const double s = static_cast<double>(k) * period;
    // Keeps absurd header values away from the date arithmetic and from the integer cast below.
    if (!std::isfinite(s) || std::fabs(s) > 1e12)
        return {};
    const MinuteAndSeconds m = SplitDateTime(TriggerDateTime, s, f0, 6);
    const double whole = std::floor(m.seconds);
    std::string fractionText;
    // The fraction is formatted on its own and loses its leading zero, so 0.25 is added after the
    // seconds as ".25". Whole seconds get no fraction.
    if (m.seconds > whole)
        fractionText = StripTrailingZeros(FormatFixed(m.seconds - whole, 6)).substr(1);
    const DateTime point = m.minute.AddSeconds(static_cast<std::int64_t>(whole));
    return JoinDateTime(point.Format("%y-%m-%d"), point.Format("%H:%M:%S") + fractionText, withDate, withTime);
}

std::string CWaveHeadInfo::GetPreTriggerValueText() const
{
    if (Format == DataFormat3 || Format == DataFormat5)
        return "-";
    if (IsOneOf(Format, {1, 2, 9, 10, 11, 13, 14}))
        return GetPreTriggerText();
    if (Format == DataFormat8)
        return FixedText(Blocks.Format8Header(), 41, 6);
    return {};
}

// 2 stands for OK, 1 for NG, and 0 for no verdict, which covers other machines and any other text
// in the cell. Case does not matter.
int CWaveHeadInfo::GetJudgeResult() const
{
    if (Machine != MachineType12)
        return 0;
    const std::string judge = GetCellTrimmed(FirstBlock(), 41);
    if (EqualsNoCase(judge, "OK"))
        return 2;
    return EqualsNoCase(judge, "NG") ? 1 : 0;
}

std::string CWaveHeadInfo::GetJudgeText() const
{
    // Empty for machines that do not judge; a dash for one that does but has no verdict stored.
    if (Machine != MachineType12)
        return {};
    const std::string judge = GetCellTrimmed(FirstBlock(), 41);
    return judge.empty() ? "-" : judge;
}

std::string CWaveHeadInfo::GetNumberText() const
{
    return Format == DataFormat11 && RecordNumber != 0 ? "No." + std::to_string(RecordNumber) : std::string();
}

std::string CWaveHeadInfo::GetStoredFileComment(int set, int slot) const
{
    // Only set 0 has records here. Other sets and missing slots give a null pointer, which is
    // tested before the comment is read.
    const AnalogChInfo* record = set == 0 ? Analog(slot) : nullptr;
    return record && (Format == DataFormat9 || Format == DataFormat11) ? record->FileComment : std::string();
}

std::string CWaveHeadInfo::GetShotText(bool withTime, bool withCount, bool parenthesised) const
{
    const double period = IsOneOf(Format, {0, 1, 2, 3, 5, 8, 9, 10, 11, 13, 14}) ? GetSamplingPeriod() : 1.0;
    // An empty recording has no length (rather than the length of 2^32 - 1 samples).
    const double length = DataLength > 0 ? static_cast<double>(DataLength - 1) * period : 0.0;

    std::string header;
    if (IsOneOf(Format, {1, 2, 9, 10, 11, 13}))
        header = GetCellTrimmed(FirstBlock(), 5);
    else if (Format == DataFormat14)
        header = GetCellTrimmed(SecondBlock(), 11) == "REALTIME" ? FormatTimeSpan(length, period)
                                                                 : TrimCellText(GetCellText12(FirstBlock(), 5));
    else if (Format == DataFormat8)
        header = FixedText(Blocks.Format8Header(), 75, 8);

    // With external sampling there is no time base to calculate from, so the stored text gets an
    // "S" and the computed time further down stays empty.
    if (ExternalSampling && Format != DataFormat14)
        header += "S";
    // "---" is the recorder's text for no shot length. It is dropped together with the separator,
    // leaving only the computed time.
    if (header == "---")
        header.clear();
    else if (!ExternalSampling)
        header += " : ";

    const std::string computed = ExternalSampling ? std::string() : FormatTimeSpan(length, period);
    const std::string count =
        withCount ? (parenthesised ? "(" + std::to_string(DataLength) + ")" : std::to_string(DataLength)) : std::string();
    if (withTime && withCount)
        return header + computed + " " + count;
    if (withTime)
        return header + computed;
    // Without the time the count stands alone, and it is empty if that was not wanted either.
    return count;
}

int CWaveHeadInfo::GetHeaderBlockCount() const
{
    return GetCellInt(FirstBlock(), 1);
}

std::string CWaveHeadInfo::GetSamplingIntervalText() const
{
    // Indices 0 to 15 map onto the string resources 25200 to 25215; anything else has no text.
    if (SamplingTableIndex1 < 0 || SamplingTableIndex1 > 15)
        return {};
    return LoadString(25200 + SamplingTableIndex1) + "/S";
}

int CWaveHeadInfo::GetStackedZeroPosition(std::uint32_t n, std::uint32_t i)
{
    if (n == 0)
        return 0;
    // Spreads n channels over the 17 table entries. With n = 5 the step is 3, so channel 0 takes
    // index 2 (83 %) and channel 1 index 5 (65 %). With more than 17 channels the step is 0, the
    // unsigned subtraction wraps to its largest value, and the clamp below puts them all on the
    // last entry, 0 %.
    std::uint32_t index = (17u / n) * (i + 1u) - 1u;
    if (index > 16u)
        index = 16u;
    return kStackedZeroTable[index];
}

void CWaveHeadInfo::LimitsToZoomPosition(int set, int slot, double upper, double lower, double& zoom, double& position) const
{
    // Set first so that the caller gets neutral values when there is no record.
    zoom = 1.0;
    position = 0.0;
    const AnalogChInfo* record = set == 0 ? Analog(slot) : nullptr;
    if (!record)
        return;
    // Has to come before the conversion, because units per division and center are in the
    // channel's own units while the limits arrive as the user sees them.
    Unscale(*record, upper, lower);
    double unitsPerDiv = GetUnitsPerDiv(set, slot);
    const double center = GetPowerCycleFrequency(set, slot);
    if (Format == DataFormat11 && record->InputKind == 7 && record->RangeIndex == 2) {
        // For this input and range the limits are taken relative to the zero code in hundredths,
        // one unit per division. A zero code of 5000 lowers both limits by 50, which leaves their
        // span unchanged.
        const int zero = GetZeroCode(slot) / 100;
        upper -= zero;
        lower -= zero;
        unitsPerDiv = 1.0;
    }
    LimitsToZoom(upper, lower, unitsPerDiv, center, LayoutSets[0].VerticalDivisions, zoom, position);
}

void CWaveHeadInfo::PulseLimitsToZoomPosition(int set, int p, double upper, double lower, double& zoom,
                                              double& position) const
{
    zoom = 1.0;
    position = 0.0;
    const PulseChInfo* record = set == 0 ? Pulse(p) : nullptr;
    if (!record)
        return;
    Unscale(*record, upper, lower);
    // Same conversion as for analog channels, but with a fixed center of 0. The division count
    // comes from the first layout set in both cases.
    LimitsToZoom(upper, lower, GetPulseUnitsPerDiv(set, p), 0.0, LayoutSets[0].VerticalDivisions, zoom, position);
}

}  // namespace quon
