// The text header that opens every CSV or separated-text conversion: title block, channel table, event
// list and the column titles of the rows that follow.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "common/time_text.h"
#include "common/trim_text.h"
#include "formats/wave_head_info.h"

namespace quon {

namespace {

constexpr std::string_view kRowEnd = "\r\n";

bool IsOneOf(int format, std::initializer_list<int> formats)
{
    for (int f : formats)
        if (f == format)
            return true;
    return false;
}

// Quoted fields joined by the separator, then the row end.
void QuotedRow(std::string& out, char separator, std::initializer_list<std::string_view> fields)
{
    bool first = true;
    for (std::string_view field : fields) {
        if (!first)
            out += separator;
        first = false;
        out += '"';
        out += field;
        out += '"';
    }
    out += kRowEnd;
}

// `%c"name"`, `%c"name[unit]"` or with a suffix before the unit: `%c"name(Max)[unit]"`.
void ColumnTitle(std::string& out, char separator, std::string_view name, std::string_view suffix,
                 const std::string* unit)
{
    out += separator;
    out += '"';
    out += name;
    out += suffix;
    // A null unit leaves the brackets out, while an empty one still writes "[]".
    if (unit) {
        out += '[';
        out += *unit;
        out += ']';
    }
    out += '"';
}

}  // namespace

bool CWaveHeadInfo::HasTextExport() const
{
    return IsOneOf(Format, {0, 1, 2, 8, 9, 10, 11, 13, 14});
}

// Appends up to four blocks to out, each under its own switch, and leaves out untouched for a
// format without text export. The table and the titles list channels through the same tests, so a
// channel's row and its column agree. The titles run analog, pulse, logic, calculation, and that
// order has to stay in step with the values of the rows that follow.
bool CWaveHeadInfo::StoreTextHeader(std::string& out) const
{
    if (!HasTextExport())
        return false;
    const char sep = ListSeparator;
    // These formats have an eleventh column, Probe. Each row of the table must then carry 11
    // fields, otherwise 10, or the columns shift.
    const bool wide = IsOneOf(Format, {2, 9, 11, 14});

    int analogCount = static_cast<int>(AnalogChannelCount);
    for (std::int32_t excluded : ExcludedAnalogCounts)
        analogCount -= excluded;
    // The cap keeps slot numbers inside AnalogCh. A count of 20 with exclusions of 2 and 1 leaves
    // 17; if the exclusions exceed the count, the loops below simply don't run.
    analogCount = std::min(analogCount, kAnalogSlotCount);
    const auto analogListed = [&](int slot) {
        const AnalogChInfo& ch = AnalogCh[static_cast<std::size_t>(slot)];
        return ch.Saved && ch.Output;
    };
    const auto pulseListed = [&](int p) {
        const PulseChInfo& ch = PulseCh[static_cast<std::size_t>(p)];
        return ch.Saved && ch.Output;
    };
    // Format 11 keeps its stored calculation channels (slots 256-271) after the sample records: their
    // values come after the logic fields of a row, one field each.
    std::vector<int> calcSlots;
    if (Format == DataFormat11)
        for (int slot = 256; slot < kAnalogSlotCount; ++slot)
            if (IsAnalogChannelSaved(slot) && AnalogCh[static_cast<std::size_t>(slot)].Output)
                calcSlots.push_back(slot);
    const int logicCount = std::min(static_cast<int>(LogicChannelCount), kLogicUnitCount * kLogicBitsPerUnit);
    // Answers null unless the unit is saved and the channel is both enabled and chosen for output.
    // Channel 6 is looked up as entry 2 of unit 1.
    const auto logicItem = [&](int n) -> const LogicChInfo* {
        const LogicUnitInfo& unit = LogicUnit[static_cast<std::size_t>(n / 4)];
        const LogicChInfo& item = unit.LogicCh[static_cast<std::size_t>(n % 4)];
        return unit.Saved && item.Enabled && item.Output ? &item : nullptr;
    };

    if (ExportTitleBlock) {
        // The temporary strings behind these views live until the call returns, which is long
        // enough because QuotedRow copies the text into out. A joined recording gets an empty path
        // field, so the row keeps its two columns.
        QuotedRow(out, sep, {TrimText(Title), Joined ? std::string() : FilePath});
        QuotedRow(out, sep, {"Shot", "(Data Num)", "Trig Date", "Trig Time"});
        QuotedRow(out, sep, {GetShotText(true, false, false), GetShotText(false, true, false),
                             GetTriggerDateTimeText(true, false, false), GetTriggerDateTimeText(false, true, false)});
        out += kRowEnd;
    }

    if (ExportChannelTable) {
        if (wide)
            QuotedRow(out, sep, {"CH", "Unit", "Mode", "Range", "Comment", "Scaling", "Ratio", "Offset", "EU", "Filter", "Probe"});
        else
            QuotedRow(out, sep, {"CH", "Unit", "Mode", "Range", "Comment", "Scaling", "Ratio", "Offset", "EU", "Filter"});
        // Shared by the analog channels and the calculation channels, which are written at
        // different points of the table.
        const auto channelRow = [&](int slot) {
            const AnalogChInfo& ch = AnalogCh[static_cast<std::size_t>(slot)];
            const std::string unit = GetInputUnitText(0, slot, false);
            const std::string mode = GetChannelModeText(0, slot, true);
            const std::string range = GetChannelRangeText(0, slot, false);
            const std::string scaling = GetScalingModeText(0, slot, false);
            const std::string ratio = GetScalingRatioText(0, slot, true);
            const std::string offset = GetScalingOffsetText(0, slot, true);
            const std::string eu = GetChannelUnit(0, slot);
            const std::string filter = GetChannelFilterText(0, slot);
            if (wide)
                QuotedRow(out, sep, {ch.ExtraText, unit, mode, range, ch.Comment, scaling, ratio, offset, eu, filter,
                                     " " + GetChannelProbeText(0, slot)});
            else
                QuotedRow(out, sep, {ch.ExtraText, unit, mode, range, ch.Comment, scaling, ratio, offset, eu, filter});
        };
        for (int slot = 0; slot < analogCount; ++slot)
            if (analogListed(slot))
                channelRow(slot);
        if (Format == DataFormat14) {
            for (int p = 0; p < kPulseChannelCount; ++p) {
                if (!pulseListed(p))
                    continue;
                // Format 14 is one of the wide formats, so this row always has 11 fields, with "-"
                // standing for the probe.
                QuotedRow(out, sep, {GetPulseChannelName(0, p, 0), GetPulseInputText(0, p), GetPulseModeText(0, p, true),
                                     GetPulseRangeText(0, p), PulseCh[static_cast<std::size_t>(p)].Comment,
                                     GetPulseScalingModeText(0, p, false), GetPulseScalingRatioText(0, p),
                                     GetPulseScalingOffsetText(0, p), GetPulseUnit(0, p), GetPulseFilterText(0, p), "-"});
            }
        }
        for (int n = 0; n < logicCount; ++n) {
            const LogicChInfo* item = logicItem(n);
            if (!item)
                continue;
            // A logic channel has only a name and a comment; the dashes hold the other columns in
            // place.
            if (wide)
                QuotedRow(out, sep, {item->ExtraText, "-", "-", "-", item->Comment, "-", "-", "-", "-", "-", "-"});
            else
                QuotedRow(out, sep, {item->ExtraText, "-", "-", "-", item->Comment, "-", "-", "-", "-", "-"});
        }
        // Calculation channels come after the logic channels here too, matching the order of their
        // values in a row.
        for (int slot : calcSlots)
            channelRow(slot);
        out += kRowEnd;
    }

    if (ExportEventList) {
        // Without marks this appends nothing, and the block shrinks to the blank row below.
        StoreEventList(out);
        out += kRowEnd;
    }

    if (ExportColumnTitles) {
        if (ExportTimeColumnTitle)
            out += ConvertTimeNotation == 3 ? "\"Point\"" : "\"Time[s]\"";
        // With pairs, each analog, pulse and logic channel takes two columns, the maximum before
        // the minimum. Calculation channels keep a single column either way.
        const bool pairs = MaxMinPairs != 0;
        const bool upper = Format == DataFormat9;
        const bool titled = IsOneOf(Format, {11, 13, 14});
        const std::string_view maxSuffix = upper ? "(MAX)" : "(Max)";
        const std::string_view minSuffix = upper ? "(MIN)" : "(Min)";
        const auto valueTitles = [&](const std::string& name, const std::string& unit) {
            if (!pairs) {
                ColumnTitle(out, sep, name, {}, &unit);
                return;
            }
            ColumnTitle(out, sep, name, maxSuffix, &unit);
            ColumnTitle(out, sep, name, minSuffix, &unit);
        };
        for (int slot = 0; slot < analogCount; ++slot)
            if (analogListed(slot))
                valueTitles(AnalogCh[static_cast<std::size_t>(slot)].ColumnName, TrimText(GetChannelUnit(0, slot)));
        for (int p = 0; p < kPulseChannelCount; ++p)
            if (pulseListed(p))
                valueTitles(GetPulseChannelName(0, p, 0), GetPulseUnit(0, p));
        for (int n = 0; n < logicCount; ++n) {
            const LogicChInfo* item = logicItem(n);
            if (!item)
                continue;
            if (!pairs) {
                ColumnTitle(out, sep, item->ExtraText, {}, nullptr);
            } else if (upper) {
                // For single bits OR is the maximum and AND the minimum: samples 0, 1, 0 give OR 1
                // and AND 0. Writing OR first therefore keeps the order of the analog pairs, and
                // the formats differ only in wording.
                ColumnTitle(out, sep, item->ExtraText, "(OR)", nullptr);
                ColumnTitle(out, sep, item->ExtraText, "(AND)", nullptr);
            } else if (titled) {
                ColumnTitle(out, sep, item->ExtraText, "(Or)", nullptr);
                ColumnTitle(out, sep, item->ExtraText, "(And)", nullptr);
            } else {
                ColumnTitle(out, sep, item->ExtraText, "(Max)", nullptr);
                ColumnTitle(out, sep, item->ExtraText, "(Min)", nullptr);
            }
        }
        for (int slot : calcSlots) {
            const std::string unit = TrimText(GetChannelUnit(0, slot));
            // No suffix is given even when the other channels are written in pairs, because each
            // of these has one value per row.
            ColumnTitle(out, sep, AnalogCh[static_cast<std::size_t>(slot)].ColumnName, {}, &unit);
        }
        out += kRowEnd;
    }
    return true;
}

// Returns true in every case; an empty list writes no heading either.
bool CWaveHeadInfo::StoreEventList(std::string& out) const
{
    if (EventMarks.empty())
        return true;
    const char sep = ListSeparator;
    out += "\"Event\"";
    out += sep;
    out += "\"Time\"";
    out += sep;
    out += "\"Comment\"";
    out += kRowEnd;
    // GetSamplingPeriod answers the time-base formats, the sampling table of formats 3 and 5, and 1.0.
    const double period = GetSamplingPeriod();
    const auto trigger = static_cast<std::int64_t>(TriggerPosition);
    int number = 1;
    for (const EventMark& mark : EventMarks) {
        // The stored position is unsigned but is read as signed, so 0xFFFFFFFF means -1. Widening
        // to 64 bits afterwards keeps the subtraction of the trigger position from overflowing 32
        // bits.
        const std::int64_t position = static_cast<std::int32_t>(mark.Position);
        // Time counts from the trigger: position 1500 with the trigger at 1000 and a period of
        // 0.001 gives 0.5, and marks before the trigger come out negative.
        const double time = static_cast<double>(position - trigger) * period;
        // The number is the mark's place in the list, counted from 1, not its Id, so it has no
        // gaps after a removal.
        out += std::to_string(number++);
        out += sep;
        out += FormatRelativeTime(time, period, false);
        out += sep;
        out += mark.CommentText();
        out += kRowEnd;
    }
    return true;
}

}  // namespace quon
