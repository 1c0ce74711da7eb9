// Recordings of data format 8 (the 6110 family): one fixed 2048-byte "TAVIK6110" header, text fields
// and binary settings side by side, then every stored channel's samples as a run of its own; and the
// in-memory rewrite of its header edits.
#include <algorithm>
#include <string>

#include "formats/header_cells.h"
#include "formats/header_field_writer.h"
#include "formats/header_query_helpers.h"
#include "formats/header_rewriter.h"
#include "formats/parameter_block.h"
#include "formats/unit_escape.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace param;

namespace {

// Sixteen records of six bytes take 96 bytes and end at 1583, directly before the ratio and offset
// pairs that start at 1584.
constexpr std::size_t kChannelRecords = 1488;  // six bytes per channel
constexpr std::uint16_t kZeroCodeWord = 0x800;
constexpr std::uint16_t kZeroCodeWordOffsetInput = 0x2D7;  // modules 6134 and 6130
constexpr std::size_t kTitleAt = 47;
// The second title field covers bytes 1147 to 1166, exactly the gap between the two panel setting
// bytes at 1146 and 1167, so a wider text would overwrite the latter.
constexpr std::size_t kTitleCopyAt = 1147;
constexpr std::size_t kTextWidth = 20;
constexpr std::size_t kUnitWidth = 7;

// Fills the settings that belong to the whole recording. Items assigned a constant here are not
// taken from the header; setting them anyway means no earlier value survives in them.
void ReadHeader6110(CWaveHeadInfo& head, const Block& b)
{
    // Function picks the slot in the per-function arrays. Clamping keeps an out-of-range value
    // inside them: -1 would use slot 0.
    const auto f = static_cast<std::size_t>(std::clamp(head.Function, 0, kFunctionSlots - 1));
    head.FunctionTimeBase[f] = 0;
    head.FunctionSetting[f] = 0;
    head.FunctionLength[f] = 0;
    head.PointsPerDiv = 100;
    head.DisplayFormat = 0;
    head.PanelSetting1 = 0;
    head.ScalingMethod = 0;
    head.PanelSetting2 = b.S8(1146);
    head.PanelSetting3 = b.S8(1167);
    TriggerSettingsRecord& t = head.TriggerSettings;
    t.A[f] = b.S8(835);
    t.C[f] = b.S8(836);
    t.B = b.S8(770);
    t.D = 0;
    t.E = b.S8(837);
    t.F = b.S8(838);
    head.TimerStart = DateTime::FromParts(2000, 1, 1, 0, 0, 0);
    head.TimerStop = head.TimerStart;
    head.TimerInterval = TimeSpan::FromParts(0, 0, 0, 1);
}

// Only the first eight pairs come from the header. The later ones are hidden and take the fallback
// channels.
void ReadXyPairs6110(CWaveHeadInfo& head, const Block& b)
{
    const SavedPair saved = FirstSavedPair(head);
    for (int p = 0; p < kXyPairCount; ++p) {
        XyGraphPair& pair = head.XyPairs[0][static_cast<std::size_t>(p)];
        ResetXyPair(pair);
        // Graph numbers run from 1 to 8 and then repeat: pair 7 gets graph 8 and pair 8 gets graph
        // 1 again.
        pair.FileGraph = p % 8 + 1;
        pair.Color = ListBColor(pair.FileGraph);
        pair.Show = p < 8 ? 1 : 0;
        // X channels occupy bytes 97 to 104 and Y channels 105 to 112. The limit of eight matters
        // because pair 8 would read its X channel from byte 105, the first Y entry.
        pair.XChannel = p < 8 ? CheckedXyChannel(head, b.S8(97 + static_cast<std::size_t>(p)), saved.first) : saved.first;
        pair.YChannel = p < 8 ? CheckedXyChannel(head, b.S8(105 + static_cast<std::size_t>(p)), saved.second) : saved.second;
        pair.DrawSetting = 1;
    }
}

void ReadLogicUnits6110(CWaveHeadInfo& head, const Block& b)
{
    head.ScreenMode = 1;
    // The divide number counts from 1 and the layout tables from 0, so it is clamped before d - 1
    // is used as an index.
    const int d = std::clamp(head.GetWaveDivideNum(0), 1, kGraphCount);
    for (int u = 0; u < 4; ++u) {
        LogicUnitInfo& unit = head.LogicUnit[static_cast<std::size_t>(u)];
        const int bits = b.U8(819 + static_cast<std::size_t>(u));
        for (std::size_t k = 0; k < 4; ++k) {
            unit.LogicCh[k].DisplayCode = 0;
            // One byte holds the flags of a unit's four bits, lowest first: 0x5 gives 1, 0, 1, 0
            // for k = 0 to 3.
            unit.LogicCh[k].ItemSetting = (bits >> k) & 1;
        }
        unit.RowByLayout[static_cast<std::size_t>(d - 1)] = 0;
        unit.UnitSettings[0] = b.S8(827 + static_cast<std::size_t>(u));
        unit.UnitSettings[1] = 0;
        // This byte has no per-unit offset, so all four units share one value.
        unit.UnitBinarySettings[0] = b.S8(1829);
    }
}

// Fills one analog slot from tables that are indexed by the slot number. The caller must keep the
// slot below kFormat8AnalogMax, since nothing here checks it against the tables' ends.
void ReadChannel6110(CWaveHeadInfo& head, const Block& b, int slot)
{
    AnalogChInfo& ch = head.AnalogCh[static_cast<std::size_t>(slot)];
    const auto c = static_cast<std::size_t>(slot);
    const std::string module = head.GetInputModuleName(slot);
    // The module name counts only for measured channels. A calculation channel takes the ordinary
    // zero code whatever name is returned for its slot.
    ch.ZeroCodeWord = !head.IsCalcChannel(slot) && (module == "6134" || module == "6130") ? kZeroCodeWordOffsetInput
                                                                                           : kZeroCodeWord;
    ch.InputKind = head.GetInputModuleIndex(slot);
    ch.RangeIndex = 0;
    const std::size_t record = kChannelRecords + 6 * c;
    // The zero position is the one two-byte item of the record. For slot 3 the record starts at
    // 1488 + 18 = 1506, so the position is at 1506 and the range setting at 1508.
    ch.ChannelSettings[kSettingZeroPosition] = b.Be16(record);
    ch.RangeSettings[0] = b.S8(record + 2);
    ch.ChannelSettings[5] = b.S8(record + 3);
    ch.ChannelSettings[4] = b.S8(record + 4);
    ch.Kind = b.S8(record + 5);
    ch.ChannelSettings[6] = 0;
    ch.SetZoomCode(1);
    ch.SetDisplayCode(slot);
    // The index is the number of graphs minus one, and the channels are dealt out in turn: slot 5
    // goes to graph 1 of two, graph 1 of four and graph 5 of eight.
    ch.GraphByLayout[1] = slot % 2;
    ch.GraphByLayout[3] = slot % 4;
    ch.GraphByLayout[7] = slot % 8;
    auto& t = ch.ChannelTriggerSettings;
    t[0] = b.S8(771 + c);
    t[1] = b.S8(779 + c);
    t[3] = b.S8(787 + c);
    t[4] = b.S8(795 + c);
    t[2] = b.S8(803 + c);
    t[6] = b.S8(1930 + c);
    ch.LimitsSet = 0;
    ch.UpperLimit = 1.0;
    ch.LowerLimit = -1.0;
    // Kind has to be read before this line, because kind 2 turns scaling off regardless of the
    // stored byte.
    ch.ScalingOn = ch.Kind == 2 ? 0 : b.S8(890 + c);
    ch.ScalingRatio = b.BeF32(1018 + 4 * c, 4);
    ch.ScalingOffset = b.BeF32(1082 + 4 * c, 4);
    ch.ScalingInput1 = 0.0;
    ch.ScalingInput2 = 1.0;
    // Expresses ratio and offset as two points as well. With ratio 2.5 and offset 10, inputs 0 and
    // 1 map to outputs 10 and 12.5.
    ch.ScalingOutput1 = ch.ScalingOffset;
    ch.ScalingOutput2 = ch.ScalingOffset + ch.ScalingRatio;
    ch.Vernier = 1.0;
    ch.AuxRatio = b.BeF32(1584 + 8 * c, 6);
    ch.AuxOffset = b.BeF32(1588 + 8 * c, 6);
}

}  // namespace

bool CWaveHeadInfo::ParseTextHeader6110()
{
    PlaceSaveRuns(kFormat8HeaderSize);
    FillTexts();
    // The header's date (YY-MM-DD) and time (hh:mm:ss) texts; no fraction.
    const std::string date = GetTriggerDateText();
    const std::string time = GetTriggerTimeText();
    // For "24-07-15" the year text is cut to "24" before Year() sees it, while month and day are
    // taken from positions 3 and 6. The std::min keeps the cut valid for a shorter or empty date.
    TriggerDateTime = DateTime::FromParts(Year(TextNumber(date.substr(0, std::min<std::size_t>(2, date.size())), 0)),
                                          TextNumber(date, 3), TextNumber(date, 6), TextNumber(time, 0),
                                          TextNumber(time, 3), TextNumber(time, 6));
    // Start and trigger share the one date and time read here, both with fraction 0.
    StartDateTime = TriggerDateTime;
    TriggerFraction = 0;
    StartFraction = 0;
    return true;
}

bool CWaveHeadInfo::ParseBinaryHeader6110()
{
    const Block b{Blocks.Format8Header()};
    // The offsets used by the readers are fixed, so a short header is rejected before any field is
    // changed.
    if (b.bytes.size() < static_cast<std::size_t>(kFormat8HeaderSize))
        return false;
    ReadHeader6110(*this, b);
    ReadXyPairs6110(*this, b);
    ReadLogicUnits6110(*this, b);
    // The per-channel tables have a fixed number of entries. Without this limit a larger channel
    // count would make one table run into the next.
    const int count = std::min(static_cast<int>(AnalogChannelCount), kFormat8AnalogMax);
    for (int slot = 0; slot < count; ++slot)
        ReadChannel6110(*this, b, slot);
    RemoveAllEventMarks();
    CompleteRecords();
    return true;
}

bool RewriteWaveFileHeader6110(const CWaveHeadInfo& header, std::span<std::uint8_t> headerBytes)
{
    static constexpr std::string_view kLead = "TAVIK6110";
    // The size test must come before the comparison: this form of std::equal has no end for the
    // second range and would read nine bytes from a shorter buffer.
    if (header.Format != DataFormat8 || headerBytes.size() < static_cast<std::size_t>(kFormat8HeaderSize) ||
        !std::equal(kLead.begin(), kLead.end(), headerBytes.begin(),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }))
        return false;
    // The writer receives the fixed header alone, so the sample data behind it lies outside its
    // span.
    HeaderFieldWriter f(headerBytes.first(kFormat8HeaderSize));
    const std::string title = EncodeUnitCodes(header.Title, false);
    f.FilledText(kTitleAt, title, kTextWidth);
    f.FilledText(kTitleCopyAt, title, kTextWidth);
    // Every channel the header describes, stored or not; it has room for 16.
    const int count = std::min(static_cast<int>(header.AnalogChannelCount), kFormat8AnalogMax);
    for (int slot = 0; slot < count; ++slot) {
        const AnalogChInfo& ch = header.AnalogCh[static_cast<std::size_t>(slot)];
        const auto i = static_cast<std::size_t>(slot);
        // Sixteen comments of 20 bytes fill 1168 to 1487, right up to the channel records at 1488.
        f.FilledText(1168 + kTextWidth * i, EncodeUnitCodes(ch.Comment, false), kTextWidth);
        f.Byte(890 + i, static_cast<std::uint8_t>(ch.ScalingOn & 0xFF));
        f.BigEndianFloat(1018 + 4 * i, ch.ScalingRatio);
        f.BigEndianFloat(1082 + 4 * i, ch.ScalingOffset);
        // Units fill 906 to 1017, between the scaling switches from 890 and the ratios from 1018.
        // The tables adjoin, so changing a width or the channel limit would damage a neighbour.
        f.FilledText(906 + kUnitWidth * i, EncodeUnitCodes(ch.ScalingUnit, false), kUnitWidth);
    }
    // The comment of each logic unit's first bit.
    const int units = header.Machine == MachineType10 ? 4 : 8;
    for (int u = 0; u < units; ++u)
        f.FilledText(1712 + kTextWidth * static_cast<std::size_t>(u),
                     EncodeUnitCodes(header.LogicUnit[static_cast<std::size_t>(u)].LogicCh[0].Comment, false), kTextWidth);
    // The single writes above are not checked one by one; this result stands for all of them.
    return f.Ok();
}

}  // namespace quon
