// Each channel's recorder settings in the recorder's own words: range, resolution, filters, coupling,
// vernier, probe, inversion, variable display and zero position.
#include <algorithm>
#include <optional>

#include "common/number_text.h"
#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/header_text_helpers.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace header_detail;
using namespace header_text;

namespace {

// Byte position in the format-8 header where the per-unit slots start. Field offsets are added to
// it, and the slots follow each other every 28 bytes, so the range text of channel 2 starts at 134
// + 4 + 2 * 28 = 194.
constexpr std::size_t kFormat8UnitSlots = 134;
constexpr std::size_t kFormat8UnitStride = 28;
constexpr int kFormat8Units = 16;

// Both ends count, so this covers 16 slots. Only the format-14 branches here ask for it.
bool IsGpsSlot(int ch)
{
    return ch >= 240 && ch <= 255;
}

// Takes out every space, inner ones too, so "100 mV" becomes "100mV". Other white space stays.
std::string RemoveBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

std::string DashIfEmpty(std::string text)
{
    return text.empty() ? std::string("-") : text;
}

// A field of format-8 unit slot ch (offset counted from the start of the header); empty beyond the 16 slots.
std::string Format8UnitText(const CWaveHeadInfo& h, int ch, std::size_t offset, std::size_t count)
{
    // Tested before the cast below, where a negative channel would turn into a huge offset.
    if (ch < 0 || ch >= kFormat8Units)
        return {};
    return FixedText(h.Blocks.Format8Header(), offset + kFormat8UnitStride * static_cast<std::size_t>(ch), count);
}

// The HP6108 block's byte for channel ch at `base`; -1 outside the block.
int Hp6108Code(const CWaveHeadInfo& h, std::size_t base, int ch)
{
    const auto block = h.Blocks.Block(BlockGroup::Hp6108, 0);
    // The sign test comes first so that the casts only see valid channels, and the size test keeps
    // a short or empty block from being read past its end. Range codes are read from base 12,
    // filter codes from base 14.
    return ch >= 0 && base + static_cast<std::size_t>(ch) < block.size() ? block[base + static_cast<std::size_t>(ch)] : -1;
}

// Probe factors 1, 10, 100, 1000 by code.
std::string ProbeCodeText(int code)
{
    // The code is the power of ten, so 2 gives "100:1". Any other code, negative ones included,
    // gives a dash.
    static constexpr const char* kTexts[] = {"1:1", "10:1", "100:1", "1000:1"};
    return code >= 0 && code <= 3 ? kTexts[code] : "-";
}

// Format 14 keeps no recorder settings for these slots.
bool IsFormat14Derived(const CWaveHeadInfo& h, int ch)
{
    return h.IsCalcChannel(ch) || h.IsWaveCalcChannel(ch) || IsGpsSlot(ch);
}

// Format 11 keeps the inversion of channels 0-255 in the second block of their unit; none without it.
std::optional<bool> Format11Inverted(const CWaveHeadInfo& h, int ch)
{
    // Eight channels share a unit and units lie 14 blocks apart, with the wanted block at index 1
    // of each. Channel 19 is in unit 2, so its slot is 29 and its byte is 72 + 3 = 75.
    const int slot = 14 * (ch / 8) + 1;
    if (ch < 0 || ch > 255 || !h.Blocks.Has(BlockGroup::Parameter2, slot))
        return std::nullopt;
    // Only the value 1 counts as inverted; any other byte reads as not inverted.
    return ByteAt(h.Parameter2Block(slot), 72 + static_cast<std::size_t>(ch % 8)) == 1;
}

}  // namespace

// The text comes from a code table, a header cell or a fixed-width field, depending on the format.
// Blanks are removed on request only for formats 2, 9, 11, 13 and 14; the other branches ignore
// the flag.
std::string CWaveHeadInfo::GetRangeText(int ch, bool removeBlanks) const
{
    const auto block = ChannelBlock(ch);
    switch (Format) {
    case DataFormat0: {
        return CodeText(Hp6108Code(*this, 12, ch), {"20mV", "50mV)", "100mV", "200mV", "500mV", "1V", "2V", "5V",
                                                     "10V", "20V", "50V", "100V"});
    }
    case DataFormat1:
    case DataFormat10: {
        // This module's range is held as two bytes per channel in the first Parameter2 block
        // instead of in the text cell. The byte at 344 + ch selects the table and the one at 348 +
        // ch the entry, so channel 1 uses bytes 345 and 349. With 0 and 2 there the result is
        // "400V Line"; with 7 and 1 it is "600V Line".
        if (GetInputModuleIndex(ch) == 9) {
            const auto hpv = Parameter2Block(0);
            const int g = ch >= 0 ? ByteAt(hpv, 344 + static_cast<std::size_t>(ch)) : -1;
            const int r = ch >= 0 ? ByteAt(hpv, 348 + static_cast<std::size_t>(ch)) : -1;
            if (g == 0)
                return CodeText(r, {"100V Line", "200V Line", "400V Line", "DC100V", "", "", "", "", "", ""});
            if (g == 7)
                return CodeText(r, {"400V Line", "600V Line", "", "", "", "", "", "", "", ""});
            return CodeText(r, {"10mA", "100mA", "1A", "10A", "20A", "50A", "100A", "200A", "500A", "1000A", "2000A"});
        }
        if (IsCalcChannel(ch))
            return "-";
        if (Machine == MachineType15 && Function == FunctionRms) {
            // In RMS recordings cell 35 takes precedence. When it is empty the ordinary range of
            // cell 4 is shown in parentheses, which tells the two apart on screen.
            const std::string range = GetCellTrimmed(block, 35);
            return !range.empty() ? range : "(" + GetCellTrimmed(block, 4) + ")";
        }
        return GetCellTrimmed(block, 4);
    }
    case DataFormat2:
    case DataFormat9:
    case DataFormat11:
    case DataFormat13: {
        if (IsCalcChannel(ch))
            return "-";
        const std::string range = TrimCellText(GetCellText12(block, 4));
        return removeBlanks ? RemoveBlanks(range) : range;
    }
    case DataFormat3:
        return GetCellTrimmed(block, 4);
    case DataFormat8:
        return Format8UnitText(*this, ch, kFormat8UnitSlots + 4, 9);
    case DataFormat14: {
        if (GetInputModuleIndex(ch) == 36 || IsFormat14Derived(*this, ch))
            return "-";
        const std::string range = GetCellTrimmed(block, 4);
        return removeBlanks ? RemoveBlanks(range) : range;
    }
    default:
        return "-";
    }
}

std::string CWaveHeadInfo::GetPulseRangeSettingText(int p, bool removeBlanks) const
{
    if (Format != DataFormat14)
        return "-";
    const std::string range = GetCellTrimmed(UnitBlock(p), 4);
    return removeBlanks ? RemoveBlanks(range) : range;
}

// Format 0 keeps the bit count in cell 2, the other cell-based formats in cell 3. Format 8 has one
// two-character value for the whole header, so its channels all show the same resolution.
std::string CWaveHeadInfo::GetResolutionText(int ch) const
{
    if (Format == DataFormat0)
        return GetCellTrimmed(ChannelBlock(ch), 2) + "bit";
    if (IsOneOf(Format, {1, 2, 9, 10, 11, 13}))
        return IsCalcChannel(ch) ? "-" : GetCellTrimmed(ChannelBlock(ch), 3) + "bit";
    if (Format == DataFormat8)
        return IsCalcChannel(ch) ? "-" : FixedText(Blocks.Format8Header(), 91, 2) + "bit";
    return "-";
}

std::string CWaveHeadInfo::GetFilterText(int ch) const
{
    const auto block = ChannelBlock(ch);
    switch (Format) {
    case DataFormat0:
        return CodeText(Hp6108Code(*this, 14, ch), {"OFF", "500Hz", "5Hz"});
    case DataFormat1:
    case DataFormat2:
    case DataFormat10:
    case DataFormat11:
    case DataFormat13:
        return IsCalcChannel(ch) ? "-" : DashIfEmpty(GetCellTrimmed(block, 6));
    case DataFormat8:
        return Format8UnitText(*this, ch, kFormat8UnitSlots + 19, 6);
    case DataFormat9: {
        if (IsCalcChannel(ch))
            return "-";
        // The module decides the source: 21 has its filter in cell 37, module 3 has a numeric
        // setting in the channel record, and the rest use cell 6.
        const int module = GetInputModuleIndex(ch);
        if (module == 21)
            return GetCellTrimmed(block, 37);
        const AnalogChInfo* record = Analog(ch);
        // Without a record the setting becomes -1, which fails the range test below, so module 3
        // then falls back to the text in cell 6. A setting of 3 gives "300Hz".
        const int setting = record ? record->ChannelSettings[kSettingFilter] : -1;
        if (module == 3 && setting >= 0 && setting <= 4)
            return CodeText(setting, {"OFF", "10Hz", "30Hz", "300Hz", "3kHz"});
        return GetCellTrimmed(block, 6);
    }
    case DataFormat14:
        if (GetInputModuleIndex(ch) == 36 || IsFormat14Derived(*this, ch))
            return "-";
        return DashIfEmpty(GetCellTrimmed(block, 6));
    default:
        return "-";
    }
}

// Format 0 has this text in cell 6, which is the ordinary filter's cell in the other formats;
// those keep it one cell further on, in cell 7.
std::string CWaveHeadInfo::GetAafText(int ch) const
{
    if (Format == DataFormat0)
        return DashIfEmpty(GetCellTrimmed(ChannelBlock(ch), 6));
    if (IsOneOf(Format, {1, 2, 9, 10, 11}) && !IsCalcChannel(ch))
        return DashIfEmpty(GetCellTrimmed(ChannelBlock(ch), 7));
    return "-";
}

std::string CWaveHeadInfo::GetCouplingText(int ch) const
{
    // Must come before the format switch, since a clamp input on this machine is reported as such
    // whatever its coupling cell holds.
    if (Machine == MachineType1 && GetChannelInputMode(ch) == "CLAMP")
        return "CLAMP";
    const auto block = ChannelBlock(ch);
    switch (Format) {
    case DataFormat0:
        return GetCellTrimmed(block, 7);
    case DataFormat1:
    case DataFormat2:
    case DataFormat9:
    case DataFormat10:
    case DataFormat11:
    case DataFormat13: {
        if (IsCalcChannel(ch))
            return "-";
        const int module = GetInputModuleIndex(ch);
        // Module 1 has a coupling only while it measures voltage; in its other input modes the
        // cell is not shown.
        if (module == 1)
            return GetChannelInputMode(ch) == "VOLTAGE" ? GetCellTrimmed(block, 8) : "-";
        if (IsOneOf(module, {3, 21, 23, 26, 28}))
            return "-";
        return GetCellTrimmed(block, 8);
    }
    case DataFormat8:
        return Format8UnitText(*this, ch, kFormat8UnitSlots + 25, 3);
    case DataFormat14: {
        const int module = GetInputModuleIndex(ch);
        // Format 14 works the other way round from the formats above: only the two listed modules
        // show a coupling, and the rest get a dash.
        if ((module == 33 || module == 37) && !IsCalcChannel(ch) && !IsWaveCalcChannel(ch))
            return GetCellTrimmed(block, 8);
        return "-";
    }
    default:
        return "-";
    }
}

std::string CWaveHeadInfo::GetVernierText(int ch) const
{
    if (!IsOneOf(Format, {1, 2, 9, 10, 11, 14}) || IsCalcChannel(ch) || IsWaveCalcChannel(ch))
        return "-";
    // The vernier is a factor, so 0.5 is shown as "50.0 %" and 1 as "100.0 %".
    return FormatFixed(GetVernier(ch) * 100.0, 1) + " %";
}

std::string CWaveHeadInfo::GetProbeText(int ch) const
{
    // Channels without a probe leave here, so the branches below only have to find the ratio in
    // their format's own place.
    if (!HasProbe(ch))
        return "-";
    switch (Format) {
    case DataFormat9: {
        if (ch < 0 || ch >= 256)
            return "-";
        // Sixteen channels share a unit here, so channel 35 is looked up as unit 2, channel 3.
        const SubChunkView sub(FindWaveInfoSubChunk("SXACAWMN", ch / 16, ch % 16));
        // A sub-chunk that is too short, or a value that can't be read, ends up as 0, and 0 is
        // shown as a dash rather than as "0:1".
        const int ratio = sub.Size() >= 286 ? sub.Value<std::int32_t>(261).value_or(0) : 0;
        return ratio != 0 ? std::to_string(ratio) + ":1" : "-";
    }
    case DataFormat11: {
        // The same block that holds the inversion flags, with the probe codes from byte 320 on.
        // Channel 19 therefore uses slot 29, byte 323.
        const int slot = 14 * (ch / 8) + 1;
        if (IsCalcChannel(ch) || !Blocks.Has(BlockGroup::Parameter2, slot))
            return "-";
        return ProbeCodeText(ByteAt(Parameter2Block(slot), 320 + static_cast<std::size_t>(ch % 8)));
    }
    case DataFormat2:
        if (IsCalcChannel(ch) || !Blocks.Has(BlockGroup::Parameter2, 0))
            return "-";
        return ProbeCodeText(ByteAt(Parameter2Block(0), 120 + static_cast<std::size_t>(ch)));
    case DataFormat14:
        return GetCellText(ChannelBlock(ch), 38) + ":1";
    default:
        return "-";
    }
}

std::string CWaveHeadInfo::GetInvertText(int ch) const
{
    if (Format == DataFormat11) {
        const auto inverted = Format11Inverted(*this, ch);
        // An absent block gives a dash, which keeps "not recorded" apart from "OFF".
        return !inverted ? "-" : *inverted ? "ON" : "OFF";
    }
    if (Format == DataFormat14)
        return IsFormat14Derived(*this, ch) ? "-" : GetCellTrimmed(ChannelBlock(ch), 37);
    return "-";
}

// Here "-" is the mark of an inverted channel, not the sign for a missing setting, and the empty
// string means no mark. For format 11 an absent block therefore counts as not inverted.
std::string CWaveHeadInfo::GetInvertMarkText(int ch) const
{
    bool inverted = false;
    if (Format == DataFormat11)
        inverted = Format11Inverted(*this, ch).value_or(false);
    else if (Format == DataFormat14)
        inverted = GetCellTrimmed(ChannelBlock(ch), 38) == "ON";
    return inverted ? "-" : "";
}

std::string CWaveHeadInfo::GetVariableText(int ch) const
{
    if (IsOneOf(Format, {1, 2, 9, 10, 11, 13, 14})) {
        // Tested before the calculated channels, so on this machine those get a dash too instead
        // of "ON".
        if (Machine == MachineType1)
            return "-";
        if (IsCalcChannel(ch))
            return "ON";
        return GetCellTrimmed(ChannelBlock(ch), 25);
    }
    if (Format == DataFormat3)
        return GetCellTrimmed(ChannelBlock(ch), 25);
    return "-";
}

std::string CWaveHeadInfo::GetPulseVariableText(int p) const
{
    return Format == DataFormat14 ? GetCellTrimmed(UnitBlock(p), 25) : "-";
}

// Cell-based formats get a percent sign added, while the format-8 field is returned as stored.
// Formats not handled here give an empty string, not the dash used by the other getters.
std::string CWaveHeadInfo::GetPositionText(int ch) const
{
    if (Format == DataFormat0)
        return GetCellTrimmed(ChannelBlock(ch), 4) + "%";
    if (IsOneOf(Format, {1, 2, 3, 9, 10, 11, 13}))
        return GetCellTrimmed(ChannelBlock(ch), 5) + "%";
    if (Format == DataFormat8)
        return Format8UnitText(*this, ch, kFormat8UnitSlots + 13, 6);
    if (Format == DataFormat14) {
        // Tests the conditions one by one because wave-calculation channels do have a position,
        // whereas IsFormat14Derived would exclude them.
        if (GetInputModuleIndex(ch) == 36 || IsCalcChannel(ch) || IsGpsSlot(ch))
            return "-";
        return GetCellTrimmed(ChannelBlock(ch), 5) + "%";
    }
    return {};
}

// Returned without a percent sign, unlike the position of an analog channel.
std::string CWaveHeadInfo::GetPulsePositionText(int p) const
{
    return Format == DataFormat14 ? GetCellTrimmed(UnitBlock(p), 5) : "-";
}

std::string CWaveHeadInfo::GetPulseFilterSettingText(int p) const
{
    return Format == DataFormat14 ? GetCellTrimmed(UnitBlock(p), 6) : "-";
}

// Division and slope are in the Unit2 group, while the other pulse settings come from UnitBlock;
// the slot number p is the same for both.
std::string CWaveHeadInfo::GetPulseDivisionSettingText(int p) const
{
    return Format == DataFormat14 ? GetCellTrimmed(Blocks.Block(BlockGroup::Unit2, p), 37) : "-";
}

std::string CWaveHeadInfo::GetPulseSlopeSettingText(int p) const
{
    return Format == DataFormat14 ? GetCellTrimmed(Blocks.Block(BlockGroup::Unit2, p), 36) : "-";
}

// This setting and the two after it have no source in the header, so the slot is ignored and the
// answer is a dash for every format.
std::string CWaveHeadInfo::GetPulseThresholdSettingText(int) const
{
    return "-";
}

std::string CWaveHeadInfo::GetPulseTimingSettingText(int) const
{
    return "-";
}

std::string CWaveHeadInfo::GetPulseOverProcessingSettingText(int) const
{
    return "-";
}

}  // namespace quon
