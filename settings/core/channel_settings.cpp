/*
 * Holds an editable copy of the header's channel scaling, units and comments, and writes it back
 * on request. LoadRows fills one row per present channel, BuildTabs groups channels into pages of
 * eight, and RowOf and LineOf turn a page and line into a row and its permissions. ApplyRows
 * stores only rows that are both loaded and marked as changed, and converts the views' limits
 * around that step so that they keep showing the same signal range. The free functions at the top
 * keep ratio/offset and the two-point form consistent.
 */
#include "settings/core/channel_settings.h"

#include "formats/wave_head_info.h"
#include "ports/variable_limits.h"

#include <algorithm>
#include <cstdio>

namespace quon {

// Derives the line through both points. Volts 1 and 3 with scales 10 and 50 give ratio (50 - 10) /
// 2 = 20 and offset (3 * 10 - 1 * 50) / 2 = -10.
void ApplyTwoPointRule(ChannelSettingRow& row)
{
    const double d = row.voltP2 - row.voltP1;
    // Equal voltages define no line; ratio and offset become 0 instead of the result of a division
    // by zero.
    if (d == 0.0) {
        row.ratio = 0.0;
        row.offset = 0.0;
        return;
    }
    row.ratio = (row.scaleP2 - row.scaleP1) / d;
    row.offset = (row.voltP2 * row.scaleP1 - row.voltP1 * row.scaleP2) / d;
}

// The reverse direction: the voltages stay and the scales follow. Ratio 20 and offset -10 at 1 V
// and 3 V give 10 and 50.
void ApplyRatioRule(ChannelSettingRow& row)
{
    row.scaleP1 = row.ratio * row.voltP1 + row.offset;
    row.scaleP2 = row.ratio * row.voltP2 + row.offset;
}

void ResetScaling(ChannelSettingRow& row, const std::string& naturalUnit)
{
    // The identity, with both points on it (0.5 to 0.5, -0.5 to -0.5), so the two forms agree from
    // the start. scalingMode is left alone.
    row.ratio = 1.0;
    row.offset = 0.0;
    row.voltP1 = 0.5;
    row.voltP2 = -0.5;
    row.scaleP1 = 0.5;
    row.scaleP2 = -0.5;
    row.unit = naturalUnit;
}

int ScalingModeOf(int scalingOn, int method)
{
    if (scalingOn == 0)
        return ScalingModeOff;
    // Any method other than 0 or 1 is treated as no scaling.
    return method == 0 ? ScalingModeRatio : method == 1 ? ScalingModePoint : ScalingModeOff;
}

ChannelSettingsModel::ChannelSettingsModel(CWaveHeadInfo& head) : m_head(head) {}

int ChannelSettingsModel::AnalogCount() const
{
    // The clamp keeps loops over the header's channel count inside the fixed row array, whatever
    // count the header holds.
    return std::clamp(static_cast<int>(m_head.AnalogChannelCount), 0, kChSetAnalogRows);
}

int ChannelSettingsModel::LogicCount() const
{
    return std::clamp(static_cast<int>(m_head.LogicChannelCount), 0, kChSetLogicRows);
}

bool ChannelSettingsModel::AnalogPresent(int ch) const
{
    const AnalogChInfo* r = m_head.Analog(ch);
    return r && r->Saved;
}

bool ChannelSettingsModel::PulsePresent(int p) const
{
    const PulseChInfo* r = m_head.Pulse(p);
    return r && r->Saved;
}

bool ChannelSettingsModel::LogicPresent(int n) const
{
    const LogicUnitInfo* u = m_head.Logic(n / kLogicBitsPerUnit);
    // The test of `n` is needed although the unit was already looked up: division rounds toward
    // zero, so a small negative `n` can still find unit 0, and the bit index would then be wrong.
    return n >= 0 && u && u->Saved && u->LogicCh[static_cast<std::size_t>(n) % kLogicBitsPerUnit].DisplayOn;
}

namespace {

// Sorts analog channels by recording format and kind into the classes LineOf uses to decide what
// can be edited; 0 is the ordinary case.
int RowClassOf(int format, int type)
{
    if (format == DataFormat9 && type == 2)
        return 1;
    if (format == DataFormat11 && type == 2)
        return 2;
    if (format == DataFormat14 && (type == 4 || type == 5))
        return 3;
    if (format == DataFormat14 && type == 3)
        return 4;
    return 0;
}

// Shared by analog and pulse records, which name their scaling fields alike but keep the method in
// different ones, hence the separate `method` argument.
template <typename Record>
void FillScaling(ChannelSettingRow& row, const Record& r, int method)
{
    row.scalingMode = ScalingModeOf(r.ScalingOn, method);
    row.unit = r.ScalingUnit;
    row.ratio = r.ScalingRatio;
    row.offset = r.ScalingOffset;
    row.voltP1 = r.ScalingInput1;
    row.voltP2 = r.ScalingInput2;
    row.scaleP1 = r.ScalingOutput1;
    row.scaleP2 = r.ScalingOutput2;
}

template <typename Record>
void StoreScaling(Record& r, const ChannelSettingRow& row)
{
    // A switch that is already on keeps its exact value, and only 0 is turned into 1. Method and
    // unit are stored by the caller.
    if (row.scalingMode == ScalingModeOff)
        r.ScalingOn = 0;
    else if (r.ScalingOn == 0)
        r.ScalingOn = 1;
    r.ScalingRatio = row.ratio;
    r.ScalingOffset = row.offset;
    r.ScalingInput1 = row.voltP1;
    r.ScalingInput2 = row.voltP2;
    r.ScalingOutput1 = row.scaleP1;
    r.ScalingOutput2 = row.scaleP2;
}

}  // namespace

// Copies the header into the rows. Absent channels are skipped, so a row may be used only when its
// `loaded` is set.
void ChannelSettingsModel::LoadRows()
{
    const int format = m_head.Format;
    for (int ch = 0; ch < AnalogCount(); ++ch) {
        if (!AnalogPresent(ch))
            continue;
        const AnalogChInfo& r = *m_head.Analog(ch);
        ChannelSettingRow& row = m_analog[static_cast<std::size_t>(ch)];
        row = {};
        row.loaded = 1;
        row.rowClass = RowClassOf(format, r.Kind);
        row.comment = m_head.GetChannelComment(0, ch, false);
        FillScaling(row, r, r.TwoPoint);
    }
    for (int p = 0; p < kChSetPulseRows; ++p) {
        if (!PulsePresent(p))
            continue;
        const PulseChInfo& r = *m_head.Pulse(p);
        ChannelSettingRow& row = m_pulse[static_cast<std::size_t>(p)];
        row = {};
        row.loaded = 1;
        row.comment = m_head.GetPulseComment(0, p);
        // Both flags carry the method; the count-mode flag is read.
        FillScaling(row, r, r.TwoPointCount);
    }
    for (int n = 0; n < LogicCount(); ++n) {
        if (!LogicPresent(n))
            continue;
        ChannelSettingRow& row = m_logic[static_cast<std::size_t>(n)];
        row = {};
        row.loaded = 1;
        row.comment = m_head.GetLogicComment(0, n / kLogicBitsPerUnit, n % kLogicBitsPerUnit);
    }
}

// Pages start at multiples of kChSetLines, not at the first present channel, so line number plus
// firstChannel is the channel. A page with nothing to show gets no tab.
std::vector<ChannelSettingTab> ChannelSettingsModel::BuildTabs() const
{
    std::vector<ChannelSettingTab> tabs;
    const int analog = AnalogCount();
    for (int k = 0; k < analog; k += kChSetLines) {
        int first = -1, last = -1;
        for (int ch = k; ch < std::min(k + kChSetLines, analog); ++ch) {
            // The tab text runs from the first to the last channel that is present and has a
            // nonzero kind. If only channel 10 qualifies in the page starting at 8, its name
            // stands on both sides, while the page still starts at 8.
            if (AnalogPresent(ch) && m_head.Analog(ch)->Kind != 0) {
                if (first < 0)
                    first = ch;
                last = ch;
            }
        }
        if (first >= 0)
            tabs.push_back({m_head.GetAnalogChannelName(0, first, 0) + " - " + m_head.GetAnalogChannelName(0, last, 0),
                            k, 0});
    }
    for (int k = 0; k < kChSetPulseRows; k += kChSetLines) {
        bool any = false;
        for (int p = k; p < k + kChSetLines; ++p)
            any = any || PulsePresent(p);
        if (any)
            tabs.push_back({m_head.GetPulseChannelName(0, k, 0) + " - " +
                                m_head.GetPulseChannelName(0, std::min(k + 7, kChSetPulseRows - 1), 0),
                            k, 2});
    }
    const int logic = LogicCount();
    const bool format14 = m_head.Format == DataFormat14;
    for (int k = 0; k < logic; k += kChSetLines) {
        const int u = k / kLogicBitsPerUnit;
        auto unitPresent = [&](int unit) {
            if (format14 && (unit == 2 || unit == 3))
                return false;
            const LogicUnitInfo* info = m_head.Logic(unit);
            return info && info->Saved;
        };
        // A page appears when unit u or the one after it is present; in DataFormat14, units 2 and
        // 3 count as absent.
        const int present = unitPresent(u) ? u : unitPresent(u + 1) ? u + 1 : -1;
        if (present < 0)
            continue;
        const std::string name = m_head.GetLogicUnitName(0, present, 0);
        const std::string second = m_head.GetLogicUnitName(0, u + 1, 0);
        std::string text;
        // The names are equal when both units share one, and also when only unit u + 1 is present,
        // as it is then compared with itself. Channel numbers are added, counted within sixteen: k
        // = 8 and k = 24 both give " 9 - 16".
        if (name == second) {
            char numbers[32];
            std::snprintf(numbers, sizeof numbers, " %d - %d", k % 16 + 1, (k + 7) % 16 + 1);
            text = name + numbers;
        } else {
            text = m_head.GetLogicUnitName(0, u, 0) + " - " + second;
        }
        tabs.push_back({text, k, 1});
    }
    return tabs;
}

ChannelSettingRow* ChannelSettingsModel::RowOf(const ChannelSettingTab& tab, int line)
{
    const int c = tab.firstChannel + line;
    // Only the array bounds are checked, not that `line` lies within the page. The row returned
    // may still be one that was not loaded.
    if (c < 0)
        return nullptr;
    if (tab.kind == 0)
        return c < kChSetAnalogRows ? &m_analog[static_cast<std::size_t>(c)] : nullptr;
    if (tab.kind == 2)
        return c < kChSetPulseRows ? &m_pulse[static_cast<std::size_t>(c)] : nullptr;
    return c < kChSetLogicRows ? &m_logic[static_cast<std::size_t>(c)] : nullptr;
}

ChannelSettingLine ChannelSettingsModel::LineOf(const ChannelSettingTab& tab, int line) const
{
    ChannelSettingLine out;
    const int c = tab.firstChannel + line;
    // RowOf is not const because callers edit the row it returns; here the row is only read.
    auto* self = const_cast<ChannelSettingsModel*>(this);
    const ChannelSettingRow* row = self->RowOf(tab, line);
    if (tab.kind == 1) {
        out.label = m_head.GetLogicChannelName(0, c / kLogicBitsPerUnit, c % kLogicBitsPerUnit, 0);
        out.commentEditable = row && row->loaded &&
                              !(m_head.Format == DataFormat14 && c / kLogicBitsPerUnit >= 4);
        return out;
    }
    // Analog and pulse lines without a loaded row keep an empty label and the default flags,
    // whereas a logic line above gets its label even then.
    if (!row || !row->loaded)
        return out;
    if (tab.kind == 2) {
        out.label = m_head.GetPulseChannelName(0, c, 0);
        out.scalingAvailable = out.commentEditable = out.unitEditable = true;
        return out;
    }
    out.label = m_head.GetAnalogChannelName(0, c, 0);
    out.unitEditable = true;
    // Below channel 256 scaling is always offered and class 3 loses the comment. From 256 on, only
    // class 4 has scaling and class 2 loses the comment: channel 260 in class 2 can change just
    // its unit.
    if (c < 256) {
        out.scalingAvailable = true;
        out.commentEditable = row->rowClass != 3;
    } else {
        out.scalingAvailable = row->rowClass == 4;
        out.commentEditable = row->rowClass != 2;
    }
    return out;
}

namespace {

// The unit the header reports for a channel whose scaling switch is treated as off.
template <typename Record, typename UnitOf>
std::string UnitWithScalingOff(Record* record, UnitOf unitOf)
{
    if (!record)
        return {};
    const int on = record->ScalingOn;
    // The header is changed for the length of one query, as the unit it reports depends on this
    // switch, and the old value is put back before returning.
    record->ScalingOn = 0;
    std::string unit = unitOf();
    record->ScalingOn = on;
    return unit;
}

}  // namespace

std::string ChannelSettingsModel::NaturalUnit(int kind, int channel) const
{
    if (kind == 0)
        return UnitWithScalingOff(m_head.Analog(channel), [&] { return m_head.GetChannelUnit(0, channel); });
    // Any kind other than 0 is looked up as a pulse channel, so callers must turn logic tabs away
    // first.
    return UnitWithScalingOff(m_head.Pulse(channel), [&] { return m_head.GetPulseUnit(0, channel); });
}

// The two KeepViewRanges calls must enclose all the writes: the first needs the old ratio and
// offset, the second the new ones.
void ChannelSettingsModel::ApplyRows(std::span<IVariableLimits* const> views)
{
    KeepViewRanges(views, true);
    for (int ch = 0; ch < AnalogCount(); ++ch) {
        const ChannelSettingRow& row = m_analog[static_cast<std::size_t>(ch)];
        if (!AnalogPresent(ch) || !row.loaded || !row.changed)
            continue;
        AnalogChInfo& r = *m_head.Analog(ch);
        m_head.SetChannelComment(0, ch, row.comment);
        StoreScaling(r, row);
        // When scaling is off the header keeps its previous method flag.
        if (row.scalingMode != ScalingModeOff)
            r.TwoPoint = row.scalingMode == ScalingModePoint ? 1 : 0;
        m_head.SetScalingUnit(0, ch, row.unit);
    }
    for (int p = 0; p < kChSetPulseRows; ++p) {
        const ChannelSettingRow& row = m_pulse[static_cast<std::size_t>(p)];
        if (!PulsePresent(p) || !row.loaded || !row.changed)
            continue;
        PulseChInfo& r = *m_head.Pulse(p);
        m_head.SetPulseComment(0, p, row.comment);
        StoreScaling(r, row);
        if (row.scalingMode != ScalingModeOff) {
            const int method = row.scalingMode == ScalingModePoint ? 1 : 0;
            // Both flags are set together, because LoadRows reads the method back from the
            // count-mode one alone.
            r.TwoPointCount = method;
            r.TwoPointRevolution = method;
        }
        m_head.SetPulseScalingUnit(0, p, row.unit);
    }
    for (int n = 0; n < LogicCount(); ++n) {
        const ChannelSettingRow& row = m_logic[static_cast<std::size_t>(n)];
        if (LogicPresent(n) && row.loaded && row.changed)
            m_head.SetLogicComment(0, n / kLogicBitsPerUnit, n % kLogicBitsPerUnit, row.comment);
    }
    KeepViewRanges(views, false);
}

// Carries each view's limits across a change of scaling. The first pass removes the old scaling
// and parks the result under the last argument 1; the second applies the new scaling and writes
// the result under 0. With ratio 2 and offset 1, an upper limit of 11 is parked as 5; a new ratio
// of 10 and offset of 0 turn it into 50.
void ChannelSettingsModel::KeepViewRanges(std::span<IVariableLimits* const> views, bool before) const
{
    auto keep = [&](IVariableLimits& view, int kind, int channel, double ratio, double offset) {
        if (before) {
            const double upper = view.GetVariableUpper(kind, channel, 0);
            const double lower = view.GetVariableLower(kind, channel, 0);
            // A ratio of 0 cannot be inverted, so the parked limits become 0, and after the second
            // pass both equal the new offset.
            view.SetVariableUpper(kind, channel, ratio == 0.0 ? 0.0 : (upper - offset) / ratio, 1);
            view.SetVariableLower(kind, channel, ratio == 0.0 ? 0.0 : (lower - offset) / ratio, 1);
        } else {
            view.SetVariableUpper(kind, channel, ratio * view.GetVariableUpper(kind, channel, 1) + offset, 0);
            view.SetVariableLower(kind, channel, ratio * view.GetVariableLower(kind, channel, 1) + offset, 0);
        }
    };
    for (IVariableLimits* view : views) {
        if (!view)
            continue;
        // Every present channel is converted, not just the changed ones, so both passes cover the
        // same set.
        for (int ch = 0; ch < AnalogCount(); ++ch)
            if (AnalogPresent(ch))
                keep(*view, 0, ch, m_head.GetScalingRatio(0, ch), m_head.GetScalingOffset(0, ch));
        for (int p = 0; p < kChSetPulseRows; ++p)
            if (PulsePresent(p))
                keep(*view, 2, p, m_head.GetPulseScalingRatio(0, p), m_head.GetPulseScalingOffset(0, p));
    }
}

}  // namespace quon
