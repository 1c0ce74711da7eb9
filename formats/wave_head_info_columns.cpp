// Column texts of every channel's settings for the channel lists, the information window and the printed
// and exported headers; channels counted and found graph by graph; real-time memory storage slots.
#include <algorithm>

#include "common/number_text.h"
#include "common/trim_text.h"
#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/header_text_helpers.h"
#include "formats/wave_head_info.h"
#include "resources/string_table.h"

namespace quon {

using namespace header_detail;

namespace {

// Turns channel settings into display texts and lists the channels that belong to a graph. The
// column methods choose their source by Format, and those that need a channel record find one only
// in set 0; a setting that does not apply becomes "-" or an empty text, depending on the column.
// The summary methods join several columns. The graph queries run on walks that pass channel keys
// to a visitor, which either counts them or stops at the wanted one. Real-time memory slots are
// numbered by a single scan that serves both lookup and count.
constexpr int kStringInputKind = 25000;
constexpr int kStringPulseMode = 25006;
constexpr int kStringCountRange = 25040;
constexpr int kStringRevolutionRange = 25045;
constexpr int kStringThermocouple = 25080;
constexpr int kStringRtd = 25090;
constexpr int kStringFilter = 25240;
// Each of these six scaling constants starts a run of three texts, chosen by adding the notation 0
// to 2. They lie three apart, so a run cannot grow without renumbering the ones after it.
constexpr int kStringScalingLong = 25300;   // OFF, ON(SCI), ON(ENG)
constexpr int kStringScalingShort = 25303;  // OFF, SCI, ENG
constexpr int kStringScalingNum = 25306;    // OFF, ON(NUM), ON(SCI)
constexpr int kStringScalingNumShort = 25309;
constexpr int kStringScalingDec = 25312;    // OFF, ON(DEC), ON(EXP)
constexpr int kStringScalingDecShort = 25315;

// First string and number of entries of the range texts of each format-3 input kind.
struct RangeTexts {
    int first;
    int count;
};
// The input kind is the position in this table: kind 1 uses strings 25020 to 25022.
constexpr RangeTexts kFormat3Ranges[] = {{25010, 7}, {25020, 3}, {25025, 3}, {25030, 1}, {25035, 5}};

// String `first + index` when the index lies inside the `count` texts, else the empty text.
std::string TableText(int first, int index, int count)
{
    // Guards against stored settings out of range, which would otherwise load an unrelated string.
    // With first 25020 and count 3, index 2 loads 25022 and index 3 gives an empty text.
    return index >= 0 && index < count ? LoadString(first + index) : std::string();
}

bool IsFormat3Or5(int format)
{
    return format == DataFormat3 || format == DataFormat5;
}

// Decides for the mode, range, filter, anti-aliasing, coupling, probe and invert columns whether
// the recorder's own getters are asked. Adding a format here changes all of them at once.
bool HasRecorderSettingTexts(int format)
{
    return IsOneOf(format, {1, 2, 8, 9, 10, 11, 13, 14});
}

// User-scaling notation: 0 off, 1 and 2 the two notations; anything else reads as off.
int ScalingNotation(int scalingOn)
{
    return scalingOn >= 0 && scalingOn <= 2 ? scalingOn : 0;
}

// Only notations 1 and 2 show the value. When scaling is off the number is hidden, and `dash`
// picks the placeholder. `stripZeros` matters for notation 1 alone.
std::string ScalingValueText(int notation, double value, bool stripZeros, bool dash)
{
    if (notation == 1)
        return FormatWithSiPrefix(value, false, stripZeros, 4);
    if (notation == 2)
        return header_text::Exponent4Text(value);
    return dash ? "-" : "";
}

// Packs set and channel into one number: set 1, channel 5 is 65541. In set 0 the key equals the
// channel number.
int Key(int set, int channel)
{
    return set * 65536 + channel;
}

std::string TrimTrailing(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

}  // namespace

// ---- Analog column texts ----

std::string CWaveHeadInfo::GetInputUnitText(int set, int slot, bool serial) const
{
    // Records are looked up for set 0 only, so any other set gives an empty text.
    const AnalogChInfo* record = set == 0 ? Analog(slot) : nullptr;
    if (!record)
        return {};
    if (IsFormat3Or5(Format))
        return TableText(kStringInputKind, record->InputKind, 5);
    if (IsOneOf(Format, {1, 2, 8, 9, 10, 11, 13}))
        return GetInputModuleName(slot);
    if (Format == DataFormat14) {
        std::string text = GetInputModuleName(slot);
        if (serial && Blocks.Has(BlockGroup::Channel2, slot)) {
            const std::string number = GetCellTrimmed(Channel2Block(slot), 30);
            // A first byte of 0xFF means there is no number to show. The cast is needed because
            // plain char may be signed, and the comparison with 0xFF would then never match.
            if (!number.empty() && static_cast<unsigned char>(number[0]) != 0xFF)
                text += "(No." + number + ")";
        }
        return text;
    }
    return {};
}

std::string CWaveHeadInfo::GetChannelModeText(int set, int slot, bool dash) const
{
    const AnalogChInfo* record = set == 0 ? Analog(slot) : nullptr;
    if (!record)
        return {};
    if (HasRecorderSettingTexts(Format))
        return GetChannelInputMode(slot);
    if (IsFormat3Or5(Format)) {
        // The same stored setting is read against a different table depending on the input kind:
        // ten thermocouple types or two RTD types. A type outside its table gives an empty text,
        // not the dash.
        const int type = record->ChannelSettings[kSettingMode];
        if (record->InputKind == 1)
            return TableText(kStringThermocouple, type, 10);
        if (record->InputKind == 2)
            return TableText(kStringRtd, type, 2);
    }
    return dash ? "-" : "";
}

std::string CWaveHeadInfo::GetChannelRangeText(int set, int slot, bool option) const
{
    const AnalogChInfo* record = set == 0 ? Analog(slot) : nullptr;
    if (!record)
        return {};
    if (HasRecorderSettingTexts(Format))
        return GetRangeText(slot, option);
    if (IsFormat3Or5(Format)) {
        // The kind selects both the row of range texts and the element of RangeSettings, so it is
        // checked before either is used.
        const int kind = record->InputKind;
        if (kind < 0 || kind >= static_cast<int>(std::size(kFormat3Ranges)))
            return {};
        const RangeTexts& ranges = kFormat3Ranges[kind];
        return TableText(ranges.first, record->RangeSettings[static_cast<std::size_t>(kind)], ranges.count);
    }
    // A format without range texts shows a dash, while a missing record gave an empty text above.
    return "-";
}

std::string CWaveHeadInfo::GetChannelFilterText(int, int slot) const
{
    // In formats 3 and 5 the filter is one setting of the whole recording, so every slot shows the
    // same text.
    if (IsFormat3Or5(Format))
        return TableText(kStringFilter, FilterSetting, 3);
    if (HasRecorderSettingTexts(Format))
        return GetFilterText(slot);
    return "-";
}

// Formats without recorder settings get an empty text here and in the invert column, but a dash
// for coupling and probe.
std::string CWaveHeadInfo::GetChannelAafText(int, int slot) const
{
    return HasRecorderSettingTexts(Format) ? GetAafText(slot) : std::string();
}

std::string CWaveHeadInfo::GetChannelCouplingText(int, int slot) const
{
    // Set is ignored here, as in the other columns that ask the recorder's getters by slot alone.
    return HasRecorderSettingTexts(Format) ? GetCouplingText(slot) : "-";
}

std::string CWaveHeadInfo::GetChannelProbeText(int, int slot) const
{
    // GetChannelSettingText compares with this exact dash to leave the probe out, so the two must
    // change together.
    return HasRecorderSettingTexts(Format) ? GetProbeText(slot) : "-";
}

std::string CWaveHeadInfo::GetChannelInvertText(int, int slot) const
{
    return HasRecorderSettingTexts(Format) ? GetInvertText(slot) : std::string();
}

std::string CWaveHeadInfo::GetChannelVernierText(int, int slot) const
{
    const bool applies = IsOneOf(Format, {1, 2, 8, 9, 10, 11, 13}) || (Format == DataFormat14 && !IsCalcChannel(slot));
    // A vernier of exactly 1.0 has no effect and is shown as a dash. In format 14 calculated
    // channels have none to show either.
    return applies && GetVernier(slot) != 1.0 ? GetVernierText(slot) : "-";
}

std::string CWaveHeadInfo::GetScalingModeText(int set, int slot, bool shortForm) const
{
    const AnalogChInfo* record = set == 0 ? Analog(slot) : nullptr;
    // A missing record counts as notation 0, so the formats listed below show their "off" text for
    // it and not a dash.
    const int m = record ? ScalingNotation(record->ScalingOn) : 0;
    switch (Format) {
    case DataFormat0:
    case DataFormat1:
    case DataFormat8:
    case DataFormat10:
        // These formats have no separate short texts, so `shortForm` has no effect here.
        return LoadString(kStringScalingLong + m);
    case DataFormat2:
    case DataFormat9:
        return LoadString((shortForm ? kStringScalingShort : kStringScalingLong) + m);
    case DataFormat11:
    case DataFormat14:
        // Format 11 with notation 2 loads 25306 + 2 = 25308, or 25309 + 2 = 25311 in the short
        // form.
        return LoadString((shortForm ? kStringScalingNumShort : kStringScalingNum) + m);
    case DataFormat13:
        return LoadString((shortForm ? kStringScalingDecShort : kStringScalingDec) + m);
    default:
        return "-";
    }
}

std::string CWaveHeadInfo::GetScalingRatioText(int set, int slot, bool dash) const
{
    const AnalogChInfo* record = set == 0 ? Analog(slot) : nullptr;
    if (!record)
        return dash ? "-" : "";
    // The ratio appears only while scaling is on; a record with scaling off gives the same
    // placeholder as a missing one.
    return ScalingValueText(ScalingNotation(record->ScalingOn), record->ScalingRatio, true, dash);
}

std::string CWaveHeadInfo::GetScalingOffsetText(int set, int slot, bool dash) const
{
    const AnalogChInfo* record = set == 0 ? Analog(slot) : nullptr;
    if (!record)
        return dash ? "-" : "";
    return ScalingValueText(ScalingNotation(record->ScalingOn), record->ScalingOffset, true, dash);
}

// ---- Pulse column texts ----

std::string CWaveHeadInfo::GetPulseInputText(int set, int p) const
{
    const PulseChInfo* record = set == 0 ? Pulse(p) : nullptr;
    if (!record)
        return {};
    // Format 3 keeps the pulse mode in the record and has two texts for it; format 14 names the
    // module instead.
    if (Format == DataFormat3)
        return TableText(kStringPulseMode, record->Mode, 2);
    return Format == DataFormat14 ? GetPulseModuleName(p) : std::string();
}

std::string CWaveHeadInfo::GetPulseModeText(int, int p, bool dash) const
{
    if (Format == DataFormat14)
        return GetPulseModeName(p);
    return dash ? "-" : "";
}

std::string CWaveHeadInfo::GetPulseRangeText(int set, int p) const
{
    const PulseChInfo* record = set == 0 ? Pulse(p) : nullptr;
    if (!record)
        return {};
    if (Format == DataFormat3) {
        if (record->Mode == 0)
            return TableText(kStringCountRange, record->ModeRange[0], 5);
        if (record->Mode == 1) {
            const int divisor = record->DivisorSetting;
            // The range shrinks with the divisor in whole-number division: 2 gives 2500 and 3
            // gives 1666. A divisor of 0 counts as 1, which also avoids dividing by zero.
            return FormatString(kStringRevolutionRange, divisor != 0 ? 5000 / divisor : 5000, 0);
        }
        return {};
    }
    return Format == DataFormat14 ? GetPulseRangeSettingText(p, false) : std::string();
}

// This column and the five after it follow one rule: only format 14 stores the setting, and every
// other format shows a dash.
std::string CWaveHeadInfo::GetPulseFilterText(int, int p) const
{
    return Format == DataFormat14 ? GetPulseFilterSettingText(p) : "-";
}

std::string CWaveHeadInfo::GetPulseDivisionText(int, int p) const
{
    return Format == DataFormat14 ? GetPulseDivisionSettingText(p) : "-";
}

std::string CWaveHeadInfo::GetPulseSlopeText(int, int p) const
{
    return Format == DataFormat14 ? GetPulseSlopeSettingText(p) : "-";
}

std::string CWaveHeadInfo::GetPulseThresholdText(int, int p) const
{
    return Format == DataFormat14 ? GetPulseThresholdSettingText(p) : "-";
}

std::string CWaveHeadInfo::GetPulseTimingText(int, int p) const
{
    return Format == DataFormat14 ? GetPulseTimingSettingText(p) : "-";
}

std::string CWaveHeadInfo::GetPulseOverProcessingText(int, int p) const
{
    return Format == DataFormat14 ? GetPulseOverProcessingSettingText(p) : "-";
}

std::string CWaveHeadInfo::GetPulseScalingModeText(int set, int p, bool shortForm) const
{
    const PulseChInfo* record = set == 0 ? Pulse(p) : nullptr;
    // Unlike the analog scaling column, a missing record gives an empty text here and not the
    // "off" one.
    if (Format != DataFormat14 || !record)
        return {};
    return LoadString((shortForm ? kStringScalingNumShort : kStringScalingNum) + ScalingNotation(record->ScalingOn));
}

std::string CWaveHeadInfo::GetPulseScalingRatioText(int set, int p) const
{
    const PulseChInfo* record = set == 0 ? Pulse(p) : nullptr;
    // Scaling values exist for modes 0 and 1 only. Another mode gives an empty text, while scaling
    // switched off in a valid mode gives a dash.
    if (!record || (record->Mode != 0 && record->Mode != 1))
        return {};
    return ScalingValueText(ScalingNotation(record->ScalingOn), record->ScalingRatio, false, true);
}

std::string CWaveHeadInfo::GetPulseScalingOffsetText(int set, int p) const
{
    const PulseChInfo* record = set == 0 ? Pulse(p) : nullptr;
    if (!record || (record->Mode != 0 && record->Mode != 1))
        return {};
    // Count mode has no offset.
    return ScalingValueText(ScalingNotation(record->ScalingOn), record->Mode == 0 ? 0.0 : record->ScalingOffset, false, true);
}

// ---- Summaries ----

std::string CWaveHeadInfo::GetChannelSettingText(int set, int slot) const
{
    const std::string unit = GetInputUnitText(set, slot, false);
    // Formats 5 and 8 are in neither list of this method and end at the empty text, although their
    // single columns can hold texts.
    if (IsOneOf(Format, {1, 2, 9, 10, 11, 13, 14})) {
        // Slots from 256 up have no input settings to list, so a stored file comment takes their
        // place in formats 9 and 11. This text keeps its trailing space; only the longer summaries
        // below are trimmed.
        if (slot >= 256) {
            const std::string comment = Format == DataFormat9 || Format == DataFormat11 ? GetStoredFileComment(set, slot) : "";
            return unit + " " + comment + " ";
        }
        if (IsCalcChannel(slot))
            return unit;
        std::string text = unit + " " + GetChannelModeText(set, slot, false) + " " + GetChannelRangeText(set, slot, false);
        const std::string probe = GetChannelProbeText(set, slot);
        // The dash stands for "no probe" and would only add noise to a joined line.
        if (probe != "-")
            text += " " + probe;
        return TrimTrailing(text);
    }
    // Format 3 puts the range before the mode. The mode is often empty here, and trimming removes
    // the space left behind.
    if (Format == DataFormat3)
        return TrimTrailing(unit + " " + GetChannelRangeText(set, slot, false) + " " + GetChannelModeText(set, slot, false));
    return {};
}

std::string CWaveHeadInfo::GetPulseSettingText(int set, int p) const
{
    // The parts are joined as they are, so an empty mode leaves a leading space.
    return GetPulseModeText(set, p, false) + " " + GetPulseRangeText(set, p);
}

// ---- Channels per graph ----

namespace {

// A walk over channels in order, calling `visit` (key) -> bool for each until it returns true.
template <typename Walk>
int CountOf(const Walk& walk)
{
    int count = 0;
    // The visitor never returns true, so the walk runs to its end and each key is counted.
    walk([&count](int) {
        ++count;
        return false;
    });
    return count;
}

template <typename Walk>
int NthOf(const Walk& walk, int n)
{
    int index = 0;
    int key = -1;
    walk([&](int k) {
        // n counts from 0: for n = 2 two keys are passed over and the third is taken. A negative n
        // or one past the last key leaves the result at -1, which no real key can equal.
        if (index++ != n)
            return false;
        key = k;
        return true;
    });
    return key;
}

int UsedLayoutSets(const CWaveHeadInfo& h)
{
    // The stored count comes from the header, so it is limited before it serves as an index into
    // LayoutSets.
    return std::clamp(static_cast<int>(h.LayoutSetCount), 0, kLayoutSetMax);
}

bool IsLogicCountFormat(int format)
{
    // For other formats the logic walk visits nothing, so counts are 0 and lookups give -1.
    return IsOneOf(format, {1, 2, 8, 9, 10, 11, 13, 14});
}

// Stored analog channels of graph g, set by set and slot by slot.
auto GraphAnalogWalk(const CWaveHeadInfo& h, int g)
{
    // The returned walk holds `h` by reference and must be used while that object exists. The
    // callers here consume it within the same expression.
    return [&h, g](auto&& visit) {
        for (int s = 0; s < UsedLayoutSets(h); ++s) {
            const int count = std::min(h.LayoutSets[static_cast<std::size_t>(s)].AnalogCount, kAnalogSlotCount);
            for (int ch = 0; ch < count; ++ch) {
                // The set supplies only the channel count; the records are shared by all sets.
                // With two sets that both reach channel 3, it is visited twice, as keys 3 and
                // 65539.
                const AnalogChInfo& r = h.AnalogCh[static_cast<std::size_t>(ch)];
                if (r.Saved && r.Graph == g && visit(Key(s, ch)))
                    return;
            }
        }
    };
}

auto GraphPulseWalk(const CWaveHeadInfo& h, int g)
{
    return [&h, g](auto&& visit) {
        for (int s = 0; s < UsedLayoutSets(h); ++s) {
            // Limiting the stored count to the array size keeps the index below valid, as in the
            // analog walk.
            const int count = std::min(h.LayoutSets[static_cast<std::size_t>(s)].PulseCount, kPulseChannelCount);
            for (int p = 0; p < count; ++p) {
                const PulseChInfo& r = h.PulseCh[static_cast<std::size_t>(p)];
                if (r.Saved && r.Graph == g && visit(Key(s, p)))
                    return;
            }
        }
    };
}

// Whether one side of an XY pair names a stored channel.
bool IsXySideStored(const CWaveHeadInfo& h, int kind, int set, int channel)
{
    // Only set 0 has channel records, so a side that names another set never counts as stored.
    if (set != 0)
        return false;
    // Kind 1 means a pulse channel; every other value is looked up as an analog one.
    if (kind == 1) {
        const PulseChInfo* r = h.Pulse(channel);
        return r && r->Saved;
    }
    const AnalogChInfo* r = h.Analog(channel);
    return r && r->Saved;
}

// The pairs of set 0 in graph g whose X and Y channels are both stored; the key is 0 x 65536 + pair.
auto GraphXyWalk(const CWaveHeadInfo& h, int g)
{
    return [&h, g](auto&& visit) {
        for (int i = 0; i < kXyPairCount; ++i) {
            const XyGraphPair& pair = h.XyPairs[0][static_cast<std::size_t>(i)];
            // A value of -1 marks a side that is not assigned. Such a pair is skipped without
            // ending the walk, since later pairs may still match.
            if (pair.Graph != g || pair.XSet == -1 || pair.XChannel == -1 || pair.YSet == -1 || pair.YChannel == -1)
                continue;
            if (IsXySideStored(h, pair.XKind, pair.XSet, pair.XChannel) &&
                IsXySideStored(h, pair.YKind, pair.YSet, pair.YChannel) && visit(Key(0, i)))
                return;
        }
    };
}

// Logic channels (4 x unit + bit) of the stored units of graph g; with shownOnly only the bits whose
// first flag is set.
auto GraphLogicWalk(const CWaveHeadInfo& h, int g, bool shownOnly)
{
    return [&h, g, shownOnly](auto&& visit) {
        if (!IsLogicCountFormat(h.Format))
            return;
        for (int u = 0; u < kLogicUnitCount; ++u) {
            const LogicUnitInfo& unit = h.LogicUnit[static_cast<std::size_t>(u)];
            if (!unit.Saved || unit.Graph != g)
                continue;
            for (int bit = 0; bit < kLogicBitsPerUnit; ++bit) {
                // Hidden bits are skipped before the visitor sees them, so the n-th shown channel
                // is counted among shown ones only.
                if (shownOnly && !unit.LogicCh[static_cast<std::size_t>(bit)].Enabled)
                    continue;
                // Unit 2, bit 3 gives key 11. Keys stay unique only while a unit has no more than
                // four bits.
                if (visit(Key(0, 4 * u + bit)))
                    return;
            }
        }
    };
}

}  // namespace

int CWaveHeadInfo::CountGraphAnalogChannels(int g) const
{
    return CountOf(GraphAnalogWalk(*this, g));
}

int CWaveHeadInfo::CountGraphPulseChannels(int g) const
{
    return CountOf(GraphPulseWalk(*this, g));
}

int CWaveHeadInfo::CountGraphXyPairs(int g) const
{
    return CountOf(GraphXyWalk(*this, g));
}

int CWaveHeadInfo::CountGraphLogicChannels(int g) const
{
    return CountOf(GraphLogicWalk(*this, g, false));
}

int CWaveHeadInfo::CountGraphShownLogicChannels(int g) const
{
    return CountOf(GraphLogicWalk(*this, g, true));
}

// n follows the same walk as CountGraphAnalogChannels, so valid values run from 0 to that count
// less one. The result is a key that includes the set, not a bare channel number.
int CWaveHeadInfo::FindGraphAnalogChannel(int g, int n) const
{
    return NthOf(GraphAnalogWalk(*this, g), n);
}

int CWaveHeadInfo::FindGraphXyPair(int g, int n) const
{
    return NthOf(GraphXyWalk(*this, g), n);
}

int CWaveHeadInfo::FindGraphPulseChannel(int g, int n) const
{
    // Analog and XY lookups have no such format test; here any other format gives -1 straight
    // away.
    if (!IsOneOf(Format, {3, 5, 14}))
        return -1;
    return NthOf(
        [this, g](auto&& visit) {
            // This walk covers every pulse channel of set 0 and does not consult the layout sets,
            // so its range is not tied to CountGraphPulseChannels.
            for (int p = 0; p < kPulseChannelCount; ++p) {
                const PulseChInfo& r = PulseCh[static_cast<std::size_t>(p)];
                if (r.Saved && r.Graph == g && visit(Key(0, p)))
                    return;
            }
        },
        n);
}

int CWaveHeadInfo::FindGraphLogicChannel(int g, int n) const
{
    return NthOf(GraphLogicWalk(*this, g, false), n);
}

int CWaveHeadInfo::FindGraphShownLogicChannel(int g, int n) const
{
    return NthOf(GraphLogicWalk(*this, g, true), n);
}

// ---- Real-time memory storage slots ----

namespace {

// Storage slot n of a real-time memory recording: its index r and whether it is an analog channel.
struct StorageSlot {
    int index = -1;
    bool analog = false;
    bool logic = false;
};

// Numbers the slots by going through the indices in order and skipping those where neither an
// analog channel nor a logic unit is saved. With analog 0 and 2 and logic 0 saved, slot 0 is index
// 0 with both, and slot 1 is index 2 with analog only.
StorageSlot RealMemSlot(const CWaveHeadInfo& h, int n, int* slotCount = nullptr)
{
    StorageSlot found;
    int slots = 0;
    if ((h.Format == DataFormat1 || h.Format == DataFormat10) && h.RealTime) {
        const int analogCount = h.GetAnalogChannelCount();
        const int logicCount = h.GetLogicUnitCount();
        // The scan must reach the larger of the two counts, as one kind may continue after the
        // other has ended.
        const int end = std::min(std::max(analogCount, logicCount), kAnalogSlotCount);
        for (int r = 0; r < end; ++r) {
            // The comparison with the count comes first, so the saved state is never asked for an
            // index beyond its own kind.
            const bool analog = r < analogCount && h.IsAnalogChannelSaved(r);
            const bool logic = r < logicCount && h.IsLogicUnitSaved(r, 1);
            if (!analog && !logic)
                continue;
            // The loop goes on after a match, because `slotCount` has to cover all slots.
            if (slots++ == n)
                found = {r, analog, logic};
        }
    }
    if (slotCount)
        *slotCount = slots;
    return found;
}

}  // namespace

int CWaveHeadInfo::GetRealMemAnalogChannel(int n) const
{
    const StorageSlot slot = RealMemSlot(*this, n);
    // A slot that exists but holds only a logic unit also gives -1, so this result alone does not
    // mark the end of the slots.
    return slot.analog ? slot.index : -1;
}

int CWaveHeadInfo::GetRealMemLogicUnit(int n) const
{
    const StorageSlot slot = RealMemSlot(*this, n);
    return slot.logic ? slot.index : -1;
}

int CWaveHeadInfo::GetRealMemSlotCount() const
{
    int count = 0;
    // Slot -1 matches nothing, so the scan only counts. Recordings of another format or not in
    // real time have 0 slots.
    RealMemSlot(*this, -1, &count);
    return count;
}

}  // namespace quon
