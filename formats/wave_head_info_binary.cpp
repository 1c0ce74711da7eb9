// The third load step: the recorders' binary parameter blocks (big-endian settings, event positions),
// then every channel and logic record completed with what the views, conversions and readers use.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "common/byte_order.h"
#include "common/number_text.h"
#include "formats/data_format_table.h"
#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/parameter_block.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace header_detail;
using namespace param;

namespace {

// Colours of the XY pairs of formats 1 and 10, entry n at index n - 1.
constexpr std::array<ColorRef, 16> kPairColorsA = {
    0x00FF00, 0x00FFFF, 0x0000FF, 0xFFFF00, 0xFF00FF, 0xFF0000, 0xCFFF00, 0xCFCFFF,
    0x00C0FF, 0xFFAFAF, 0xAFAFAF, 0xCFFFCF, 0xC0DCC0, 0xC0C0C0, 0xF0FBFF, 0x800000};

// Zoom code of a 6121 channel by the stored zoom byte.
constexpr std::array<int, 11> kZoomCodes6121 = {4, 3, 2, 1, 0, 9, 1, 1, 1, 1, 1};

// 20/24: default zero positions on the wide 24-division grid.
constexpr double kWideGridScale = 0.8333333333333334;

// Positions start at byte 12 of an event block, four bytes each, so entry 124 is at 12 + 4 * 124 =
// 508 and the block ends at byte 512.
constexpr int kEventPositionsPerBlock = 125;

// Entry n (from 1) of a colour list; `fallback` (from 1) when n lies outside it.
ColorRef ListColor(int n, int fallback)
{
    // Graph numbers come straight from the recording, so a value such as 0 or 17 switches to the
    // caller's fallback instead of indexing past the table.
    if (n < 1 || n > static_cast<int>(kPairColorsA.size()))
        n = fallback;
    // The clamp covers the fallback too: a fallback of 0 gives the first entry, one of 20 the
    // sixteenth.
    return kPairColorsA[static_cast<std::size_t>(std::clamp(n, 1, 16) - 1)];
}

// Six bytes year, month, day, hour, minute, second.
DateTime BinaryDate(const Block& b, std::size_t offset)
{
    return DateTime::FromParts(Year(b.S8(offset)), b.S8(offset + 1), b.S8(offset + 2), b.S8(offset + 3),
                               b.S8(offset + 4), b.S8(offset + 5));
}

// "YY-MM-DD hh:mm:ss" at `offset` (the separators are not checked).
DateTime TextDate(const Block& b, std::size_t offset)
{
    // The field has fixed columns, so each number is read from its own offset: "98-07-15 12:34:56"
    // gives 98, 7, 15, 12, 34 and 56 from columns 0, 3, 6, 9, 12 and 15.
    std::string text;
    // Copying stops at the end of the block, so a short block yields a shorter text rather than a
    // read past its bytes.
    for (std::size_t i = offset; i < offset + 17 && i < b.bytes.size(); ++i)
        text.push_back(static_cast<char>(b.bytes[i]));
    // A NUL inside the field ends the number before it like any other non-digit.
    std::replace(text.begin(), text.end(), '\0', ' ');
    return DateTime::FromParts(Year(TextNumber(text, 0)), TextNumber(text, 3), TextNumber(text, 6), TextNumber(text, 9),
                               TextNumber(text, 12), TextNumber(text, 15));
}

// Selects the byte layout of the parameter blocks. ParseBinaryHeader6112 derives it from the tag
// of the leading block; joined recordings always use Hpf6121.
enum class Variant { Hpf6112, Hpf6109, Hpf6121 };

// XY pairs of the 6121 and of joined recordings: the first two stored channels, only pair 0 shown.
void SetDefaultXyPairs(CWaveHeadInfo& head, bool shown)
{
    // Looked up once, since every pair starts from the same two channels and differs only in graph
    // number, colour and visibility.
    const SavedPair saved = FirstSavedPair(head);
    for (int p = 0; p < kXyPairCount; ++p) {
        XyGraphPair& pair = head.XyPairs[0][static_cast<std::size_t>(p)];
        ResetXyPair(pair);
        pair.XChannel = saved.first;
        pair.YChannel = saved.second;
        pair.FileGraph = p + 1;
        pair.Color = ListColor(p + 1, p + 1);
        pair.Show = shown && p == 0 ? 1 : 0;
        pair.DrawSetting = 1;
    }
}

// Header fields of the leading 6121 block; shared by single and joined recordings.
void ReadHeader6121(CWaveHeadInfo& head, const Block& b)
{
    // Only entry 0 of the function arrays is written; the other entries keep what they held.
    // ScreenMode is left to the caller, because single recordings set it to 1 and joined ones to
    // 0.
    head.FunctionTimeBase[0] = b.S8(60);
    head.FunctionSetting[0] = b.S8(61);
    head.DisplayFormat = 0;
    head.ScalingMethod = 1;
    head.TriggerDateTime = BinaryDate(b, 156);
    head.StartDateTime = BinaryDate(b, 164);
    head.TriggerFraction = 0;
    head.StartFraction = 0;
    head.TriggerSettings.A[0] = b.S8(63);
    head.TriggerSettings.C[0] = b.S8(65);
    head.TriggerSettings.B = b.S8(64);
    // Continuous round recordings are dated by their start.
    if (GetCellText12(head.FirstBlock(), 40) == "CONT_ROUND") {
        // Must follow the reading of both dates above, since it replaces the trigger date with the
        // start date just stored.
        head.TriggerDateTime = head.StartDateTime;
        head.TriggerFraction = head.StartFraction;
        head.UseStartFraction = 1;
    }
}

// Fills the header from the 6112 layout. StartDateTime is not set here; if it is still invalid
// later, CompleteRecords rebuilds it from the trigger date and time texts.
void ReadHeader6112(CWaveHeadInfo& head, const Block& b)
{
    head.FunctionTimeBase = {b.S8(69), b.S8(19), b.S8(20), 0, 0};
    head.FunctionSetting = {b.S8(68), b.S8(22), b.S8(23), 0, 0};
    head.FunctionLength = {b.Be32(64), b.Be32(24), b.Be32(28), 0, 0};
    head.PointsPerDiv = 100;
    head.DisplayFormat = b.S8(16);
    head.ScalingMethod = b.S8(250);
    head.ScreenMode = 0;
    // CompleteRecords scales zero positions whenever WideGrid is non-zero, without looking at the
    // machine again, so it has to be 0 for every machine but MachineType3.
    head.WideGrid = head.Machine == MachineType3 ? b.S8(489) : 0;
    head.PanelSetting1 = b.S8(39);
    head.PanelSetting2 = b.S8(491);
    head.PanelSetting3 = b.S8(492);
    head.TriggerDateTime = TextDate(b, 201);
    TriggerSettingsRecord& t = head.TriggerSettings;
    t.A = {b.S8(40), b.S8(41), b.S8(41), 0, 0};
    t.C = {b.S8(71), b.S8(43), b.S8(42), 0, 0};
    t.B = b.S8(72);
    t.D = b.S8(74);
    t.E = b.S8(73);
    t.F = b.S8(75);
    head.TimerStart = TimerValue(b, 76);
    head.TimerStop = TimerValue(b, 80);
    head.TimerInterval = TimerSpan(b, 84);
}

// Same fields as ReadHeader6112 at other offsets, with 80 points per division instead of 100.
// WideGrid and StartDateTime are not touched.
void ReadHeader6109(CWaveHeadInfo& head, const Block& b)
{
    head.FunctionTimeBase = {b.S8(63), b.S8(22), b.S8(23), 0, 0};
    head.FunctionSetting = {b.S8(62), b.S8(25), b.S8(26), 0, 0};
    head.FunctionLength = {b.Be32(58), b.Be32(27), b.Be32(31), 0, 0};
    head.PointsPerDiv = 80;
    head.DisplayFormat = b.S8(18);
    head.ScalingMethod = b.S8(133);
    head.ScreenMode = 0;
    head.PanelSetting1 = b.S8(44);
    head.PanelSetting2 = b.S8(91);
    head.PanelSetting3 = b.S8(92);
    head.TriggerDateTime = TextDate(b, 94);
    TriggerSettingsRecord& t = head.TriggerSettings;
    // This layout has one byte for the setting, so the first three entries share it.
    t.A = {b.S8(65), b.S8(65), b.S8(65), 0, 0};
    t.C = {b.S8(66), 0, 0, 0, 0};
    t.B = b.S8(67);
    t.D = b.S8(69);
    t.E = b.S8(68);
    t.F = b.S8(70);
    head.TimerStart = TimerValue(b, 71);
    head.TimerStop = TimerValue(b, 75);
    head.TimerInterval = TimerSpan(b, 79);
}

// Logic unit settings of the leading block; d is the number of graphs of the time-axis screen.
void ReadLogicUnits(CWaveHeadInfo& head, Variant variant, const Block& b)
{
    // The by-layout tables are indexed by graph count minus one. The clamp keeps that index inside
    // them and also keeps d from being zero in the divisions below.
    const int d = std::clamp(head.GetWaveDivideNum(0), 1, kGraphCount);
    const std::size_t layout = static_cast<std::size_t>(d - 1);
    auto item = [&](int u, int k) -> LogicChInfo& {
        return head.LogicUnit[static_cast<std::size_t>(u)].LogicCh[static_cast<std::size_t>(k)];
    };
    switch (variant) {
    case Variant::Hpf6112: {
        // The unit count comes from the recording; clamping it makes a negative count read no
        // units and a too large one stop at the end of LogicUnit.
        const int n = std::clamp(b.Be32(252), 0, kLogicUnitCount);
        for (int u = 0; u < n; ++u) {
            LogicUnitInfo& unit = head.LogicUnit[static_cast<std::size_t>(u)];
            for (int k = 0; k < 4; ++k) {
                item(u, k).DisplayCode = b.S8(256 + 4 * u + k);
                item(u, k).ItemSetting = b.S8(312 + 4 * u + k);
            }
            // One byte packs graph and row: the remainder by d is the graph, the quotient the row.
            // With d = 4, a stored 6 means graph 2, row 1.
            const int v = b.S8(288 + u);
            unit.GraphByLayout[layout] = v % d;
            unit.RowByLayout[layout] = v / d;
            unit.UnitSettings[0] = b.S8(296 + u);
            unit.UnitSettings[1] = b.S8(304 + u);
            unit.UnitBinarySettings[0] = b.S8(344 + u);
        }
        break;
    }
    case Variant::Hpf6109:
        // This layout has a fixed two units and no count field.
        for (int u = 0; u < 2; ++u) {
            LogicUnitInfo& unit = head.LogicUnit[static_cast<std::size_t>(u)];
            for (int k = 0; k < 4; ++k) {
                item(u, k).DisplayCode = b.S8(256 + 4 * u + k);
                item(u, k).ItemSetting = b.S8(270 + 4 * u + k);
            }
            // The stored row counts double when byte 135 is non-zero, so a stored 3 becomes row 6.
            unit.RowByLayout[layout] = b.S8(264 + u) * (b.S8(135) != 0 ? 2 : 1);
            unit.UnitSettings[0] = b.S8(266 + u);
            unit.UnitSettings[1] = b.S8(268 + u);
            unit.UnitBinarySettings[0] = b.S8(278 + u);
        }
        break;
    case Variant::Hpf6121: {
        LogicUnitInfo& unit = head.LogicUnit[0];
        // The four items share one display code at byte 336, but each has its own setting in bytes
        // 340 to 343.
        for (int k = 0; k < 4; ++k) {
            item(0, k).DisplayCode = b.S8(336);
            item(0, k).ItemSetting = b.S8(340 + k);
        }
        unit.RowByLayout[layout] = b.S8(337);
        unit.UnitSettings[0] = b.S8(338);
        unit.UnitSettings[1] = b.S8(339);
        unit.UnitBinarySettings[0] = 0;
        break;
    }
    }
}

// Fills the XY pairs of the first set. FirstSavedPair supplies the channels for pairs the
// recording does not describe and is handed to CheckedXyChannel as the replacement for those it
// does.
void ReadXyPairs(CWaveHeadInfo& head, Variant variant, const Block& b)
{
    if (variant == Variant::Hpf6121) {
        SetDefaultXyPairs(head, true);
        return;
    }
    const SavedPair saved = FirstSavedPair(head);
    for (int p = 0; p < kXyPairCount; ++p) {
        XyGraphPair& pair = head.XyPairs[0][static_cast<std::size_t>(p)];
        ResetXyPair(pair);
        if (variant == Variant::Hpf6112) {
            // Eight pairs are stored. Later ones repeat graph numbers 1 to 8, so p = 9 gets graph
            // 2, and the Show line keeps them hidden.
            pair.FileGraph = p < 8 ? b.S8(464 + p) : p % 8 + 1;
            // A stored graph of 0 means the pair is hidden but still needs a colour: for p = 2 the
            // fallback 3 picks the third entry.
            pair.Color = ListColor(pair.FileGraph, p % 8 + 1);
            pair.Show = pair.FileGraph != 0 && p < 8 ? 1 : 0;
            pair.XChannel = p < 8 ? CheckedXyChannel(head, b.S8(472 + p), saved.first) : saved.first;
            pair.YChannel = p < 8 ? CheckedXyChannel(head, b.S8(480 + p), saved.second) : saved.second;
            pair.DrawSetting = b.S8(488);
        } else {
            // The first eight pairs share the single X channel at byte 20, and the first four take
            // channels 0 to 3 as Y. Graph number, colour and visibility stay as ResetXyPair left
            // them.
            pair.XChannel = p < 8 ? CheckedXyChannel(head, b.S8(20), saved.first) : saved.first;
            pair.YChannel = p < 4 ? CheckedXyChannel(head, p, saved.second) : saved.second;
            pair.DrawSetting = b.S8(21);
        }
    }
}

// Stores the channel's graph for the two-graph and four-graph screens; the index is the graph
// count minus one. CompleteRecords may later replace the entry of the layout in use.
void SetGraphs(AnalogChInfo& ch, int two, int four)
{
    ch.GraphByLayout[1] = two;
    ch.GraphByLayout[3] = four;
}

// Reads one channel of a two-channel 6121 block. The layout has no graph fields, so the channel
// number itself serves as graph on both split screens.
void ReadChannel6121(AnalogChInfo& ch, const ChannelFields& f, int number)
{
    ch.Kind = 1;
    ch.InputKind = 0;
    ch.SetDisplayCode(f.S8(22));
    const int zoom = f.S8(24);
    // The stored byte is translated to the codes the other layouts store directly: 0 becomes code
    // 4 and 5 becomes code 9. A byte outside 0 to 10 gives code 1.
    ch.SetZoomCode(zoom >= 0 && zoom < static_cast<int>(kZoomCodes6121.size()) ? kZoomCodes6121[static_cast<std::size_t>(zoom)] : 1);
    ch.ChannelSettings[0] = f.S8(16);
    ch.ChannelSettings[4] = f.S8(20);
    ch.ChannelSettings[5] = f.S8(18);
    // This is the raw stored position; CompleteRecords replaces it with a percentage at the end.
    ch.ChannelSettings[kSettingZeroPosition] = f.Be16(26);
    SetGraphs(ch, number, number);
    ch.ScalingOn = f.S8(30) != 0 ? 1 : 0;
    ReadScalingValues(ch, f, 36, 8);
    ch.Vernier = 1.0;
    ch.TwoPoint = 1;
    auto& t = ch.ChannelTriggerSettings;
    t[0] = f.S8(100);
    t[2] = f.S8(114);
    t[6] = f.S8(116);
    t[7] = f.S8(122);
    t[1] = f.Be16(102);
    t[3] = f.Be16(106);
    t[4] = f.Be16(110);
    t[8] = f.Be16(118);
}

// Reads the first block of a 6112 group. Its byte fields start eight apart and its 16-bit trigger
// fields sixteen apart, which leaves room for one value per channel of an eight-channel block.
// Kind, limits and scaling come from ReadChannel6112Scaling.
void ReadChannel6112(AnalogChInfo& ch, const ChannelFields& f)
{
    ch.InputKind = f.S8(104);
    // The cast keeps the word as an unsigned value from 0 to 65535, whatever sign the 16-bit read
    // gives it.
    ch.ZeroCodeWord = static_cast<std::uint16_t>(f.Be16(160));
    ch.SetDisplayCode(f.S8(72));
    ch.SetZoomCode(f.S8(96));
    ch.ChannelSettings[0] = f.S8(112);
    ch.ChannelSettings[1] = f.S8(144);
    ch.ChannelSettings[4] = f.S8(128);
    ch.ChannelSettings[5] = f.S8(136);
    ch.ChannelSettings[6] = f.S8(152);
    ch.ChannelSettings[10] = f.S8(120);
    ch.ChannelSettings[kSettingZeroPosition] = f.Be16(16);
    SetGraphs(ch, f.S8(80), f.S8(88));
    // Index 7 is the eight-graph screen, which SetGraphs does not cover.
    ch.GraphByLayout[7] = f.S8(496);
    auto& t = ch.ChannelTriggerSettings;
    t[0] = f.S8(176);
    t[2] = f.S8(184);
    t[10] = f.S8(192);
    t[6] = f.S8(200);
    t[7] = f.S8(208);
    t[1] = f.Be16(216);
    t[3] = f.Be16(232);
    t[4] = f.Be16(248);
    t[8] = f.Be16(264);
    t[11] = f.Be16(280);
    t[9] = f.Be16(296);
    t[12] = f.Be16(312);
    t[13] = f.Be16(328);
}

// The second block of a 6112 group: kind, limits and user scaling.
void ReadChannel6112Scaling(AnalogChInfo& ch, const ChannelFields& f)
{
    // Has to be read before the lines below: for kind 2 the scaling flag is forced off and the
    // vernier fixed at 1.0, whatever the block holds.
    ch.Kind = f.S8(16);
    ch.LimitsSet = f.S8(24);
    ch.UpperLimit = f.BeF32(32);
    ch.LowerLimit = f.BeF32(64);
    ch.ScalingOn = ch.Kind == 2 ? 0 : f.S8(96);
    ReadScalingValues(ch, f, 104);
    ch.AuxRatio = f.BeF32(408);
    ch.AuxOffset = f.BeF32(440);
    // The vernier is stored as a percentage offset from 100, so 0 gives 1.0 and 25 gives 1.25.
    ch.Vernier = ch.Kind == 2 ? 1.0 : (f.Be16(472) + 100) / 100.0;
}

// Unlike the 6112, this layout keeps kind and scaling in the same block as the other settings, so
// no second pass over a scaling block follows.
void ReadChannel6109(AnalogChInfo& ch, const ChannelFields& f)
{
    ch.Kind = f.S8(16);
    ch.InputKind = f.S8(116);
    ch.SetDisplayCode(f.S8(28));
    ch.SetZoomCode(f.S8(44));
    ch.ChannelSettings[0] = f.S8(120);
    ch.ChannelSettings[4] = f.S8(124);
    ch.ChannelSettings[5] = f.S8(128);
    ch.ChannelSettings[kSettingZeroPosition] = f.Be16(16);
    SetGraphs(ch, f.S8(32), f.S8(36));
    ch.ScalingOn = f.S8(212);
    ReadScalingValues(ch, f, 216, 16);
    ch.Vernier = 1.0;
    auto& t = ch.ChannelTriggerSettings;
    t[0] = f.S8(140);
    t[2] = f.S8(144);
    t[6] = f.S8(148);
    t[7] = f.S8(152);
    t[1] = f.Be16(160);
    t[3] = f.Be16(168);
    t[4] = f.Be16(176);
    t[8] = f.Be16(184);
}

// Channels a second parameter block describes: its count at byte 12, at most `limit`.
int BlockChannelCount(const Block& b, int limit)
{
    // There is no lower limit: a zero or negative count is returned as it stands, and the callers'
    // loops then run no times.
    return std::min(b.Be32(12), limit);
}

// The groups of second parameter blocks of a single recording: eight channels per group.
void ReadChannelGroups(CWaveHeadInfo& head, Variant variant)
{
    // Channel blocks carry an HPV tag, while the leading block that selected the variant carries
    // an HPF tag.
    const std::string_view prefix = variant == Variant::Hpf6112 ? "HPV6112" : variant == Variant::Hpf6109 ? "HPV6109" : "HPV6121";
    const int perBlock = variant == Variant::Hpf6109 ? 4 : variant == Variant::Hpf6121 ? 2 : 8;
    for (int g = 0; g < kParameter2Groups; ++g) {
        const int slot = kParameter2GroupSlots * g;
        // Groups are taken in order, so the first absent one ends the search.
        if (!head.Blocks.Has(BlockGroup::Parameter2, slot))
            break;
        const Block b{head.Parameter2Block(slot)};
        const int n = BlockChannelCount(b, perBlock);
        // A count of zero or less also ends the search, whereas a block with another tag below
        // skips just its own group.
        if (n <= 0)
            break;
        if (!StartsWith(GetCellText12(b.bytes, 0), prefix))
            continue;
        for (int j = 0; j < n; ++j) {
            // Groups start at multiples of eight even when a block holds only two or four
            // channels: group 1, channel 2 is slot 10. No bound is checked here, so 8 *
            // kParameter2Groups must fit in AnalogCh.
            const int number = 8 * g + j;
            AnalogChInfo& ch = head.AnalogCh[static_cast<std::size_t>(number)];
            const ChannelFields f{b, j};
            if (variant == Variant::Hpf6121)
                ReadChannel6121(ch, f, number);
            else if (variant == Variant::Hpf6109)
                ReadChannel6109(ch, f);
            else
                ReadChannel6112(ch, f);
        }
        // Only the 6112 splits a group over two blocks. Without the second, its channels keep the
        // kind, limits and scaling they already had.
        if (variant != Variant::Hpf6112 || !head.Blocks.Has(BlockGroup::Parameter2, slot + 1))
            continue;
        const Block scaling{head.Parameter2Block(slot + 1)};
        if (!StartsWith(GetCellText12(scaling.bytes, 0), prefix))
            continue;
        // The scaling block has its own count, which need not equal that of the first block.
        const int m = BlockChannelCount(scaling, perBlock);
        for (int j = 0; j < m; ++j)
            ReadChannel6112Scaling(head.AnalogCh[static_cast<std::size_t>(8 * g + j)], ChannelFields{scaling, j});
    }
}

}  // namespace

// Dispatches to the parser that the format table names for Format. An unknown format, or one
// without a binary parser, yields false.
bool CWaveHeadInfo::ParseBinaryHeader()
{
    const DataFormatEntry* entry = FindDataFormat(Format);
    return entry && entry->ParseBinary && entry->ParseBinary(*this);
}

// Reads a single recording. The tag must match exactly, and both failure returns come before any
// field is written, so a false result leaves the record as it was.
bool CWaveHeadInfo::ParseBinaryHeader6112()
{
    if (!Blocks.Has(BlockGroup::Parameter, 0))
        return false;
    const Block b{ParameterBlock(0)};
    const std::string tag = GetCellText12(b.bytes, 0);
    Variant variant;
    if (tag == "HPF6112_1")
        variant = Variant::Hpf6112;
    else if (tag == "HPF6109_1")
        variant = Variant::Hpf6109;
    else if (tag == "HPF6121_1")
        variant = Variant::Hpf6121;
    else
        return false;

    switch (variant) {
    case Variant::Hpf6112:
        ReadHeader6112(*this, b);
        break;
    case Variant::Hpf6109:
        ReadHeader6109(*this, b);
        break;
    case Variant::Hpf6121:
        ReadHeader6121(*this, b);
        // ReadHeader6121 does not set this, because joined recordings use the same reader with the
        // value 0.
        ScreenMode = 1;
        break;
    }
    ReadLogicUnits(*this, variant, b);
    ReadXyPairs(*this, variant, b);
    ReadChannelGroups(*this, variant);
    ReadEventPositions();
    // Comes last because it works from what the readers stored: display and zoom codes, limits,
    // kinds and raw zero positions.
    CompleteRecords();
    return true;
}

// Reads a joined recording: the header and logic unit come from the leading block, the channels
// from one block per source file. Only the 6121 layout is accepted, and event positions are not
// read.
bool CWaveHeadInfo::ParseBinaryHeaderApp()
{
    if (!Blocks.Has(BlockGroup::Parameter, 0) || GetCellText12(ParameterBlock(0), 0) != "HPF6121_1")
        return false;
    const Block b{ParameterBlock(0)};
    ReadHeader6121(*this, b);
    ScreenMode = 0;
    ReadLogicUnits(*this, Variant::Hpf6121, b);

    // Each source's channel block lies in the first group of its share of the groups.
    const int stride = std::max(1, Blocks.JoinedChannelStride);
    // Both strides are raised to at least 1; a stride of 0 would map every source to the same
    // slots.
    const int groups = std::max(1, Blocks.JoinedParameter2Stride);
    for (int f = 0; f < JoinedFileCount; ++f) {
        // With two groups per source, source 3 starts at group 6.
        const int slot = kParameter2GroupSlots * groups * f;
        // A missing or foreign block skips that source alone. Slots are computed from f, so later
        // sources keep their places.
        if (!Blocks.Has(BlockGroup::Parameter2, slot))
            continue;
        const Block block{Parameter2Block(slot)};
        if (!StartsWith(GetCellText12(block.bytes, 0), "HPV6121"))
            continue;
        // The count is held to the stride so that a source cannot write into the slots of the next
        // one: with a stride of 1, just the first channel is read.
        const int n = BlockChannelCount(block, std::min(stride, 2));
        for (int j = 0; j < n; ++j) {
            // With a stride of 2, channel 1 of source 2 goes to slot 5. The check below drops
            // channels beyond the last slot.
            const int number = f * stride + j;
            if (number < kAnalogSlotCount)
                ReadChannel6121(AnalogCh[static_cast<std::size_t>(number)], ChannelFields{block, j}, number);
        }
    }
    SetDefaultXyPairs(*this, JoinedFileCount != 0);
    CompleteRecords();
    return true;
}

// Replaces all event marks with those of the event blocks. Block 0 holds the count and the
// following blocks the positions. TriggerPosition must already be set, since the stored positions
// are relative to it.
void CWaveHeadInfo::ReadEventPositions()
{
    // Clearing comes before the early return, so a recording without event blocks ends up with no
    // marks.
    RemoveAllEventMarks();
    if (!Blocks.Has(BlockGroup::Event, 0))
        return;
    const int count = std::max(0, Block{Blocks.Block(BlockGroup::Event, 0)}.Be16(16));
    // The sum is taken in 32 bits and wraps, which lets events before the trigger work: a stored
    // -200 with the trigger at 1000 gives 800.
    const auto trigger = static_cast<std::uint32_t>(TriggerPosition & 0xFFFFFFFFu);
    for (int i = 0; i < count; ++i) {
        // Block 0 is the count, hence the + 1: event 124 is the last of block 1, event 125 the
        // first of block 2.
        const int slot = i / kEventPositionsPerBlock + 1;
        if (!Blocks.Has(BlockGroup::Event, slot))
            break;
        const Block b{Blocks.Block(BlockGroup::Event, slot)};
        const auto position = static_cast<std::uint32_t>(b.Be32(12 + 4 * static_cast<std::size_t>(i % kEventPositionsPerBlock)));
        // A negative result means the mark was not added, and reading stops there.
        if (AddEventMark(position + trigger, 0, {}, -1) < 0)
            break;
    }
}

// Derives the display and conversion fields of all analog slots and logic units from the raw
// settings. Both binary parsers end with it.
void CWaveHeadInfo::CompleteRecords()
{
    LayoutSetCount = 1;
    TimePerDiv = GetTimeRange();

    // A date the recorder left invalid is taken from the trigger date and time texts.
    if (!TriggerDateTime.IsValid() || !StartDateTime.IsValid()) {
        const std::string date = GetTriggerDateText();
        const std::string time = GetTriggerTimeText();
        // Built before either date is assigned, so when both are invalid they receive the same
        // value.
        const DateTime rebuilt = DateTime::FromParts(Year(TextNumber(date, 0)), TextNumber(date, 3), TextNumber(date, 6),
                                                     TextNumber(time, 0), TextNumber(time, 3), TextNumber(time, 6));
        if (!TriggerDateTime.IsValid())
            TriggerDateTime = rebuilt;
        if (!StartDateTime.IsValid())
            StartDateTime = rebuilt;
    }
    // The 24 divisions go together with the 20/24 factor applied to the zero positions below.
    if (Machine == MachineType3 && WideGrid)
        LayoutSets[0].VerticalDivisions = 24;

    // As in ReadLogicUnits, entry d - 1 of a by-layout table belongs to the current screen. With a
    // single graph the channels' tables are left alone.
    const int d = std::clamp(GetWaveDivideNum(0), 1, kGraphCount);
    const bool marksHidden = Machine == MachineType15;
    // Nothing below changes the blocks, the format or the machine, which alone decide the slot kinds.
    SlotKinds kinds;
    // These two kinds are computed before slotKinds_ is set, so no query can be answered from a
    // table that is still being filled for them.
    for (int slot = 0; slot < kAnalogSlotCount; ++slot) {
        kinds.Saved[static_cast<std::size_t>(slot)] = ComputeIsAnalogChannelSaved(slot) ? 1 : 0;
        kinds.Calc[static_cast<std::size_t>(slot)] = ComputeIsCalcChannel(slot) ? 1 : 0;
    }
    // Resets slotKinds_ on every way out of the function, exceptions included. The table is a
    // local variable, and the member would otherwise keep pointing at it after it is gone.
    struct KindsInUse {
        const SlotKinds*& in;
        ~KindsInUse() { in = nullptr; }
    } inUse{slotKinds_};
    slotKinds_ = &kinds;
    // The variable check asks the calculation check, now answered from the table.
    for (int slot = 0; slot < kAnalogSlotCount; ++slot)
        kinds.Variable[static_cast<std::size_t>(slot)] = ComputeIsVariable(slot) ? 1 : 0;
    for (int slot = 0; slot < kAnalogSlotCount; ++slot) {
        AnalogChInfo& ch = AnalogCh[static_cast<std::size_t>(slot)];
        const bool saved = IsAnalogChannelSaved(slot);
        ch.Saved = saved ? 1 : 0;
        ch.Output = ch.Saved;
        ch.GaugeOn = ch.Saved;
        ch.ColumnName = GetAnalogChannelName(0, slot, 0);
        ch.ExtraText = ch.ColumnName;
        ch.Graph = 0;
        // A graph the layout does not have leaves the channel where the layout's default puts it.
        if (const int graph = GetChannelGraphNumber(slot); d - 1 != 0 && graph < d)
            ch.GraphByLayout[static_cast<std::size_t>(d - 1)] = graph;
        if (marksHidden) {
            ch.DisplayOn = ch.DisplayCode() != 0 ? 1 : 0;
            // On this machine a display code of 0 means hidden, and the channel then takes a
            // colour by slot number, starting over when the cycle is used up.
            ch.Color = ch.DisplayCode() == 0 ? kChannelColorCycle[static_cast<std::size_t>(slot) % kChannelColorCycle.size()]
                                             : GetChannelColor(slot);
        } else {
            ch.DisplayOn = ch.Saved;
            ch.Color = GetChannelColor(slot);
        }
        ch.LineWidth = 1;
        ch.DrawSettingB = 0;
        // Kind 2 channels ignore stored limits, so they take the zoom code branch below.
        if (ch.Kind == 2)
            ch.LimitsSet = 0;
        if (ch.LimitsSet) {
            // With limits set, zoom and position follow from the two limit values, and the stored
            // zoom code and zero position are not used for them.
            LimitsToZoomPosition(0, slot, ch.UpperLimit, ch.LowerLimit, ch.LimitZoom, ch.LimitPosition);
            ch.Zoom = ch.LimitZoom;
            ch.Position = ch.LimitPosition;
        } else {
            ch.LimitZoom = 1.0;
            ch.LimitPosition = 0.0;
            const int zoom = ch.ZoomCode();
            // A code outside the factor table gives a zoom of 1.0.
            ch.Zoom = zoom >= 0 && zoom < static_cast<int>(ZoomFactorTable.size()) ? ZoomFactorTable[static_cast<std::size_t>(zoom)] : 1.0;
            // On the wide grid the position shrinks by 20/24, so 60 becomes 50.
            ch.Position = GetZeroPosition(slot) * (WideGrid ? kWideGridScale : 1.0);
        }
        // From here on this entry no longer holds the raw value from the channel block, so
        // whatever needs the raw value has to run before this line.
        ch.ChannelSettings[kSettingZeroPosition] = GetZeroPositionPercent(slot);
        ch.ConvertRatio = GetChannelScale(slot);
        ch.ConvertOffset = GetChannelOffset(slot);
        if (HasChannelBlock(slot)) {
            ch.SetLsbPerDiv(GetLsbPerDiv(slot));
            ch.ChannelSettings[kSettingZeroCode] = GetZeroCode(slot);
        } else {
            // Slots without a channel block get neutral values in place of a computed step size
            // and zero code.
            ch.SetLsbPerDiv(1.0);
            ch.ChannelSettings[kSettingZeroCode] = 0;
        }
    }

    for (int u = 0; u < kLogicUnitCount; ++u) {
        LogicUnitInfo& unit = LogicUnit[static_cast<std::size_t>(u)];
        unit.Saved = IsLogicUnitSaved(u, 1) ? 1 : 0;
        unit.Graph = 0;
        for (int k = 0; k < kLogicBitsPerUnit; ++k) {
            LogicChInfo& item = unit.LogicCh[static_cast<std::size_t>(k)];
            // Logic items are numbered through all units, four to a unit: unit 2, item 3 is number
            // 11. The colour choice uses this number.
            const int n = 4 * u + k;
            item.ExtraText = GetLogicChannelName(0, u, k, 0);
            item.Output = unit.Saved;
            if (marksHidden) {
                // The same rule as for analog channels: on this machine the display code decides
                // visibility, elsewhere whether the unit was saved.
                item.DisplayOn = item.DisplayCode != 0 ? 1 : 0;
                item.Color = item.DisplayCode == 0 ? kChannelColorCycle[static_cast<std::size_t>(n) % kChannelColorCycle.size()]
                                                   : GetLogicColor(n);
            } else {
                item.DisplayOn = unit.Saved;
                item.Color = GetLogicColor(n);
            }
        }
    }
}

}  // namespace quon
