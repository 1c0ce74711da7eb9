// Trigger, timer and recording-setting texts as the recorder worded them, and the trigger's sample index.
#include <cmath>
#include <limits>

#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/header_text_helpers.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace header_detail;
using namespace header_text;

namespace {

// Texts that are shown directly use "-" for a missing value, so tests further on must expect "-"
// as well as an empty string.
std::string DashIfEmpty(std::string text)
{
    return text.empty() ? std::string("-") : text;
}

// A cell read as a 64-bit decimal.
std::int64_t CellInt64(BlockBytes block, int n)
{
    return LeadingInt(GetCellText(block, n));
}

// MMDDhhmm as "MM-DD hh:mm:00"; a shorter value is shown as it stands.
std::string TimerDateText(const std::string& c)
{
    if (c.size() < 8)
        return c;
    // "03151230" becomes "03-15 12:30:00"; the cell has no seconds, so they are fixed at 00.
    return c.substr(0, 2) + "-" + c.substr(2, 2) + " " + c.substr(4, 2) + ":" + c.substr(c.size() - 2) + ":00";
}

// DDhhmmss as "00-DD hh:mm:ss".
std::string TimerIntervalText(const std::string& c)
{
    if (c.size() < 8)
        return c;
    // "01023000" becomes "00-01 02:30:00", one day, two hours and thirty minutes.
    return "00-" + c.substr(0, 2) + " " + c.substr(2, 2) + ":" + c.substr(4, 2) + ":" + c.substr(c.size() - 2);
}

// A continuous recording of the instrument of type 15 keeps its trigger date and time in other cells.
bool IsContinuousRound(const CWaveHeadInfo& h)
{
    return h.Machine == MachineType15 && GetCellText12(h.FirstBlock(), 40) == "CONT_ROUND";
}

// Timer start (0), stop (1) or interval (2) cell; empty while the timer trigger is off.
std::string TimerCell(const CWaveHeadInfo& h, int item)
{
    // The instrument of type 15 has no timer cells.
    if (!h.IsTimerTriggerOn() || h.Machine == MachineType15)
        return {};
    // The three cells stand in a row, so the interval (item 2) is cell 19 in format 0 and cell 23
    // in the others.
    return GetCellTrimmed(h.FirstBlock(), (h.Format == DataFormat0 ? 17 : 21) + item);
}

}  // namespace

std::string CWaveHeadInfo::GetTriggerDateText() const
{
    if (IsOneOf(Format, {0, 1, 2, 3, 9, 10, 11, 13, 14}))
        return GetCellTrimmed(FirstBlock(), IsContinuousRound(*this) ? 22 : 7);
    if (Format == DataFormat8)
        return FixedText(Blocks.Format8Header(), 24, 8);
    // An unlisted format gives an empty date here, while GetTriggerTimeText gives "-" in the same
    // case.
    return {};
}

std::string CWaveHeadInfo::GetTriggerTimeText() const
{
    std::string text;
    if (IsOneOf(Format, {0, 1, 3, 9, 10}))
        text = GetCellTrimmed(FirstBlock(), IsContinuousRound(*this) ? 23 : 8);
    else if (IsOneOf(Format, {11, 13, 14}))
        text = TrimCellText(GetCellText12(FirstBlock(), 8));
    else if (Format == DataFormat2)
        text = GetCellTrimmed(FirstBlock(), 8);
    else if (Format == DataFormat8)
        text = FixedText(Blocks.Format8Header(), 33, 8);
    return DashIfEmpty(text);
}

std::string CWaveHeadInfo::GetJoinedFileTriggerDate(int i) const
{
    // Only a joined file of format 1 or 10 is asked for source blocks; each one keeps its date and
    // time in cells 7 and 8, the cells the first block normally uses.
    if (!Joined || (Format != DataFormat1 && Format != DataFormat10))
        return "-";
    return DashIfEmpty(GetCellTrimmed(Blocks.Block(BlockGroup::JoinedSource, i), 7));
}

std::string CWaveHeadInfo::GetJoinedFileTriggerTime(int i) const
{
    if (!Joined || (Format != DataFormat1 && Format != DataFormat10))
        return "-";
    return DashIfEmpty(GetCellTrimmed(Blocks.Block(BlockGroup::JoinedSource, i), 8));
}

std::string CWaveHeadInfo::GetTriggerModeText() const
{
    if (Format == DataFormat0)
        return GetCellTrimmed(FirstBlock(), 13);
    if (IsTaggedFormat(Format))
        return GetCellTrimmed(FirstBlock(), 16);
    if (Format == DataFormat8)
        return CodeText(SignedByteAt(Blocks.Format8Header(), 835), {"SINGLE", "REPEAT", "AUTO"});
    return "-";
}

std::string CWaveHeadInfo::GetTriggerSourceText() const
{
    if (Format == DataFormat0)
        return GetCellTrimmed(FirstBlock(), 14);
    if (IsOneOf(Format, {1, 2, 9, 10, 11, 14}))
        return GetCellTrimmed(FirstBlock(), 18);
    // Format 13 numbers its trigger cells differently: source 20, external 21 and timer 22,
    // against 18, 25 and 20 in format 1.
    if (Format == DataFormat13)
        return GetCellTrimmed(FirstBlock(), 20);
    if (Format == DataFormat8)
        return CodeText(SignedByteAt(Blocks.Format8Header(), 771), {"OR", "AND"});
    return "-";
}

std::string CWaveHeadInfo::GetPreTriggerText() const
{
    // Format 0 stores a bare number, so the percent sign is added here. GetTriggerPosition uses
    // the same cell as a percentage.
    if (Format == DataFormat0)
        return TrimCellText(GetCellTrimmed(FirstBlock(), 15) + " %");
    if (IsOneOf(Format, {1, 2, 9, 10, 11, 13}))
        return GetCellTrimmed(FirstBlock(), 19);
    // A real-time recording of format 14 shows no pre-trigger, whatever cell 24 holds.
    if (Format == DataFormat14)
        return GetCellText(SecondBlock(), 11) == "REALTIME" ? "-" : GetCellTrimmed(FirstBlock(), 24);
    return "-";
}

std::string CWaveHeadInfo::GetTimerTriggerText() const
{
    if (Format == DataFormat0)
        return GetCellTrimmed(FirstBlock(), 16);
    if (IsOneOf(Format, {1, 2, 9, 10, 11}))
        return Machine == MachineType15 ? "-" : GetCellTrimmed(FirstBlock(), 20);
    if (Format == DataFormat13 || Format == DataFormat14)
        return GetCellTrimmed(FirstBlock(), 22);
    if (Format == DataFormat8)
        return CodeText(SignedByteAt(Blocks.Format8Header(), 838), {"OFF", "ON"});
    return "-";
}

bool CWaveHeadInfo::IsTimerTriggerOn() const
{
    const std::string timer = GetTimerTriggerText();
    // The "-" of a format or machine without this setting is neither empty nor "OFF" and so counts
    // as on. That is why TimerCell tests for type 15 itself and the timer texts below check the
    // format again.
    return !timer.empty() && timer != "OFF";
}

std::string CWaveHeadInfo::GetTimerStartText() const
{
    const std::string c = TimerCell(*this, 0);
    // Formats 13 and 14 must stay out of this list: their cell 22 holds the timer setting, and in
    // format 13 cell 21 is the external trigger, so neither cell is a start or stop time.
    return c.empty() || !IsOneOf(Format, {0, 1, 2, 9, 10, 11}) ? "-" : TimerDateText(c);
}

std::string CWaveHeadInfo::GetTimerStopText() const
{
    const std::string c = TimerCell(*this, 1);
    return c.empty() || !IsOneOf(Format, {0, 1, 2, 9, 10, 11}) ? "-" : TimerDateText(c);
}

std::string CWaveHeadInfo::GetTimerIntervalText() const
{
    const std::string c = TimerCell(*this, 2);
    // Unlike start and stop, the interval is also read for formats 13 and 14, where it is cell 23,
    // right after the timer setting.
    return c.empty() || !IsOneOf(Format, {0, 1, 2, 9, 10, 11, 13, 14}) ? "-" : TimerIntervalText(c);
}

std::string CWaveHeadInfo::GetManualTriggerText() const
{
    return IsOneOf(Format, {1, 2, 10}) ? GetCellTrimmed(FirstBlock(), 24) : "-";
}

std::string CWaveHeadInfo::GetExternalTriggerText() const
{
    if (Format == DataFormat0)
        return GetCellTrimmed(FirstBlock(), 20);
    if (IsOneOf(Format, {1, 2, 9, 10, 11, 14}))
        return GetCellTrimmed(FirstBlock(), 25);
    if (Format == DataFormat13)
        return GetCellTrimmed(FirstBlock(), 21);
    if (Format == DataFormat8)
        return CodeText(SignedByteAt(Blocks.Format8Header(), 837), {"OFF", "ON"});
    return "-";
}

std::string CWaveHeadInfo::GetUseChannelText() const
{
    if (Format == DataFormat0)
        return GetCellTrimmed(FirstBlock(), 21);
    if (IsTaggedFormat(Format))
        return GetCellTrimmed(FirstBlock(), 26);
    return "-";
}

std::string CWaveHeadInfo::GetCommentSettingText() const
{
    if (IsOneOf(Format, {1, 2, 9, 10, 11, 13}))
        return GetCellTrimmed(FirstBlock(), 28);
    if (Format == DataFormat8)
        return CodeText(SignedByteAt(Blocks.Format8Header(), 1828), {"OFF", "SET", "COM", "SET&COM"});
    return "-";
}

bool CWaveHeadInfo::IsCommentSettingOn() const
{
    // Everything but "OFF" counts as on, including an empty cell and the "-" of formats without
    // the setting. IsLogicUnitSettingOn differs in that an empty text means off.
    return GetCommentSettingText() != "OFF";
}

bool CWaveHeadInfo::IsLogicUnitSettingOn(int unit) const
{
    // Format 0 is answered before any cell is read: its units always count as on.
    if (Format == DataFormat0)
        return true;
    const std::string text = GetLogicUnitCell11Text(unit);
    return !text.empty() && text != "OFF";
}

std::string CWaveHeadInfo::GetTriggerDateCellText() const
{
    // Reads cell 7 even for a continuous recording, where GetTriggerDateText switches to cell 22.
    return IsOneOf(Format, {1, 2, 9, 10, 11}) ? GetCellTrimmed(FirstBlock(), 7) : "-";
}

std::string CWaveHeadInfo::GetSettingCell33Text() const
{
    return IsOneOf(Format, {1, 2, 3, 9, 10, 11, 13}) ? GetCellTrimmed(FirstBlock(), 33) : "-";
}

std::string CWaveHeadInfo::GetSettingCell34Text() const
{
    return Format == DataFormat3 ? GetCellTrimmed(FirstBlock(), 34) : "-";
}

std::int64_t CWaveHeadInfo::GetPostTriggerSampleOffset() const
{
    if (Format != DataFormat14)
        return 0;
    // With 5000 in cell 16 and 3000 in cell 15 the offset is 2000. HasPostTrigger is true only for
    // a cell 15 above zero; at zero the result is just cell 16.
    return CellInt64(SecondBlock(), 16) - CellInt64(SecondBlock(), 15);
}

// The result can be negative where two cells are subtracted. FillTexts raises such a value to 0
// before storing it as unsigned, so other callers must handle the sign themselves.
std::int64_t CWaveHeadInfo::GetTriggerPosition() const
{
    const auto first = FirstBlock();
    switch (Format) {
    case DataFormat0:
        // The division comes last because the cells are integers: 3 * 25 * 50 / 100 gives 37,
        // while 50 / 100 taken first would give 0.
        return CellInt64(first, 5) * GetHeaderPointsPerDiv() * CellInt64(first, 15) / 100;
    case DataFormat1:
    case DataFormat2:
    case DataFormat10: {
        // The joined block is asked first, since its position applies to the joined recording and
        // not to one source file.
        if (Joined)
            return CellInt64(JoinedBlock(), 9);
        const std::string model = GetModelText();
        // All conditions must hold for the position to come from the parameter block; if one
        // fails, cell 17 is used as in an ordinary recording.
        if ((Function == FunctionRec || Function == FunctionRms) && GetCellText12(first, 40) == "CONT_ROUND" &&
            (model == "6109" || model == "6102" || model == "6112-01" || model == "6111" || model == "6114") &&
            Blocks.Has(BlockGroup::Parameter, 0)) {
            const double stored = BigEndianAt<double>(ParameterBlock(0), 384);
            // Converting a NaN, an infinity or a value beyond the 64-bit range to an integer is
            // undefined in C++. The limit lies just under 2^63, about 9.22e18.
            if (!std::isfinite(stored) || std::fabs(stored) >= 9.0e18)
                return 0;  // no sample index a recording could hold
            // The cast alone would cut 1233.9999 down to 1233; rounding first gives 1234.
            return static_cast<std::int64_t>(std::round(stored));
        }
        return CellInt64(first, 17);
    }
    case DataFormat3:
        // Cell 17 is taken relative to cell 11: 1500 and 500 give sample 1000.
        return CellInt64(first, 17) - CellInt64(first, 11);
    case DataFormat8:
        // The position is read as unsigned, so values from 2^31 up stay positive in the 64-bit
        // result. Functions other than FunctionMem give 0.
        return Function == FunctionMem ? BigEndianAt<std::uint32_t>(Blocks.Format8Header(), 1910) : 0;
    case DataFormat9: {
        const SubChunkView sub(FindWaveInfoSubChunk("SXIIWFMN", 0, 0));
        // A value that cannot be read from the sub-chunk puts the trigger at sample 0.
        return sub.Value<std::int32_t>(47).value_or(0);
    }
    case DataFormat11:
        return CellInt64(first, 17);
    case DataFormat13:
        // At this limit HasStartTrigger reports no trigger, so 0 here is a placeholder and not a
        // measured position.
        if (GetCellTrimmed(first, 4) == "REALTIME" && Blocks.Has(BlockGroup::Parameter, 0) &&
            BigEndianAt<std::uint64_t>(ParameterBlock(0), 22) >= (std::uint64_t{1} << 31))
            return 0;
        return CellInt64(first, 17);
    case DataFormat14:
        // Both cells count from the same origin, so 5200 and 5000 give 200;
        // GetPostTriggerSampleOffset starts from the same cell 16.
        return CellInt64(first, 17) - CellInt64(SecondBlock(), 16);
    default:
        return 0;
    }
}

}  // namespace quon
