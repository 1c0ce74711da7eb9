// Recordings of data format 2 (the 6118 family): every channel's samples as a run of its own, placed by
// the save-position blocks; the settings in the "HPF6118" parameter blocks and the "HPV" groups; the
// in-memory rewrite of its header edits.
#include <algorithm>
#include <array>
#include <string>

#include "formats/header_cells.h"
#include "formats/header_field_writer.h"
#include "formats/header_rewriter.h"
#include "formats/parameter_block.h"
#include "formats/unit_escape.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace param;

namespace {

// Channel slots run in groups of eight: group g, place j is slot 8 g + j.
constexpr int kChannelsPerGroup = 8;

void ReadHeader6118(CWaveHeadInfo& head, const Block& b)
{
    // Function indexes the per-function arrays, so it is held to 0 to kFunctionSlots - 1 before
    // use.
    const auto f = static_cast<std::size_t>(std::clamp(head.Function, 0, kFunctionSlots - 1));
    head.FunctionTimeBase[f] = b.S8(69);
    head.PointsPerDiv = 100;
    head.FunctionSetting[f] = b.S8(67);
    head.FunctionLength[f] = b.Be32(63);
    head.DisplayFormat = b.S8(91);
    TriggerSettingsRecord& t = head.TriggerSettings;
    t.A[f] = b.S8(71);
    t.C[f] = b.S8(70);
    t.B = b.S8(72);
    t.D = 0;
    t.E = b.S8(73);
    t.F = b.S8(74);
    head.TimerStart = TimerValue(b, 76);
    head.TimerStop = TimerValue(b, 81);
    head.TimerInterval = TimerSpan(b, 86);
}

// "HPF6118_2": scaling method, XY pairs and the four logic units.
void ReadDisplay6118(CWaveHeadInfo& head, const Block& b)
{
    head.ScalingMethod = b.S8(114);
    // The fallback X and Y channels, for pairs whose stored channel is refused and for the pairs
    // past the eighth.
    const SavedPair saved = FirstSavedPair(head);
    for (int p = 0; p < kXyPairCount; ++p) {
        XyGraphPair& pair = head.XyPairs[0][static_cast<std::size_t>(p)];
        ResetXyPair(pair);
        // Only pairs 0 to 7 have bytes in the block. Later pairs take their graph from their
        // position, so pair 9 gets graph 2.
        const int graph = p < 8 ? b.S8(89 + static_cast<std::size_t>(p)) : p % 8 + 1;
        // A graph number outside the colour list is no graph.
        pair.FileGraph = InListB(graph) ? graph : 0;
        // Without a graph of its own a pair takes the colour of its position in a cycle of eight,
        // so it still has a colour from the list.
        pair.Color = ListBColor(pair.FileGraph != 0 ? pair.FileGraph : p % 8 + 1);
        // A pair past the eighth stays hidden even though it was given a graph number.
        pair.Show = pair.FileGraph != 0 && p < 8 ? 1 : 0;
        pair.XChannel = p < 8 ? CheckedXyChannel(head, b.S8(97 + static_cast<std::size_t>(p)), saved.first) : saved.first;
        pair.YChannel = p < 8 ? CheckedXyChannel(head, b.S8(105 + static_cast<std::size_t>(p)), saved.second) : saved.second;
        pair.DrawSetting = b.S8(84);
    }
    head.ScreenMode = 1;
    const int d = std::clamp(head.GetWaveDivideNum(0), 1, kGraphCount);
    // The layout index is the number of graphs less one. The clamp above keeps it from falling
    // below 0 when the stored division is 0.
    const auto layout = static_cast<std::size_t>(d - 1);
    for (int u = 0; u < 4; ++u) {
        LogicUnitInfo& unit = head.LogicUnit[static_cast<std::size_t>(u)];
        const auto uu = static_cast<std::size_t>(u);
        for (std::size_t k = 0; k < 4; ++k) {
            // Each unit owns four consecutive bytes per table: unit 2 has its display codes at 276
            // to 279 and its item settings at 272 to 275.
            unit.LogicCh[k].DisplayCode = b.S8(268 + 4 * uu + k);
            unit.LogicCh[k].ItemSetting = b.S8(264 + 4 * uu + k);
        }
        // The block holds one row per unit, so only the row of the current layout is set and the
        // rows of the other layouts keep their values.
        unit.RowByLayout[layout] = b.S8(284 + uu);
        unit.UnitSettings[0] = b.S8(256 + uu);
        unit.UnitSettings[1] = b.S8(260 + uu);
        unit.UnitBinarySettings[0] = 0;
    }
}

// "HPF6118_4": channels 8-15. Recorders of ROM 5.51 to 5.99 keep their limits in the text blocks.
void ReadChannels8To15(CWaveHeadInfo& head, const Block& b)
{
    const double rom = head.GetRomVersionNumber();
    const bool limitsInText = rom >= 5.51 && rom <= 5.99;
    for (int k = 0; k < 8; ++k) {
        const int slot = 8 + k;
        AnalogChInfo& ch = head.AnalogCh[static_cast<std::size_t>(slot)];
        const auto kk = static_cast<std::size_t>(k);
        if (limitsInText) {
            // Without a text block for the channel there is nothing to read the limits from, so
            // they are off and span -200 to 200.
            if (head.HasChannelBlock(slot)) {
                ch.LimitsSet = 1;
                ch.UpperLimit = head.CellDouble(head.ChannelBlock(slot), 26);
                ch.LowerLimit = head.CellDouble(head.ChannelBlock(slot), 27);
            } else {
                ch.LimitsSet = 0;
                ch.UpperLimit = 200.0;
                ch.LowerLimit = -200.0;
            }
        } else {
            ch.LimitsSet = b.S8(112 + kk);
            // The limits are four-byte big-endian floats: channel 11 (k = 3) has its upper one at
            // 140 and its lower one at 172.
            ch.UpperLimit = b.BeF32(128 + 4 * kk);
            ch.LowerLimit = b.BeF32(160 + 4 * kk);
        }
        SetZoomCodeChecked(ch, b.S8(120 + kk));
        ch.ChannelSettings[kSettingZeroPosition] = b.Be32(192 + 4 * kk);
        // Layouts 1, 3 and 7 are the screens of two, four and eight graphs, by the same "graphs
        // less one" index as the logic rows.
        ch.GraphByLayout[1] = b.S8(80 + kk);
        ch.GraphByLayout[3] = b.S8(88 + kk);
        ch.GraphByLayout[7] = b.S8(96 + kk);
    }
}

// Channels of a second parameter block: its count at byte 12, at most a group's eight.
int GroupBlockCount(const Block& b)
{
    // Only the upper end is limited. A zero or negative count passes through, and the callers'
    // loops then run no times.
    return std::min(b.Be32(12), kChannelsPerGroup);
}

void ReadGroupSettings(AnalogChInfo& ch, const ChannelFields& f)
{
    ch.InputKind = f.S8(32);
    const int range = f.S8(40);
    // A range index outside the table keeps the defaults.
    if (range >= 0 && range < static_cast<int>(ch.RangeSettings.size())) {
        // RangeSettings has one entry per range, so the index is tested before it is stored or
        // used.
        ch.RangeIndex = range;
        ch.RangeSettings[static_cast<std::size_t>(range)] = f.S8(48);
    }
    ch.ChannelSettings[kSettingZeroPosition] = f.Be32(256);
    ch.ChannelSettings[4] = f.S8(128);
    ch.ChannelSettings[5] = f.S8(56);
    ch.ChannelSettings[6] = f.S8(136);
    SetZoomCodeChecked(ch, f.S8(288));
    ch.Kind = f.S8(296);
    ch.SetDisplayCode(f.S8(320));
    ch.GraphByLayout[1] = f.S8(336);
    ch.GraphByLayout[3] = f.S8(344);
    ch.GraphByLayout[7] = f.S8(352);
    auto& t = ch.ChannelTriggerSettings;
    t[0] = f.S8(152);
    t[2] = f.S8(160);
    t[6] = f.S8(168);
    t[1] = f.Be16(176);
    t[3] = f.Be16(192);
    t[4] = f.Be16(208);
}

void ReadGroupScaling(AnalogChInfo& ch, const ChannelFields& f)
{
    ch.LimitsSet = f.S8(80);
    ch.UpperLimit = f.BeF32(88);
    ch.LowerLimit = f.BeF32(120);
    // Kind comes from the group's settings block, so that block must be read before this one. Kind
    // 2 has neither scaling nor vernier here.
    ch.ScalingOn = ch.Kind == 2 ? 0 : f.S8(280);
    ReadScalingValues(ch, f, 288);
    // The vernier is stored as thousandths away from 1: 0 gives 1.0 and 250 gives 1.25.
    ch.Vernier = ch.Kind == 2 ? 1.0 : (f.Be16(480) + 1000) / 1000.0;
}

void ReadChannelGroups6118(CWaveHeadInfo& head)
{
    for (int g = 0; g < kParameter2Groups; ++g) {
        // Item 0 decides whether the group exists. The first group without it, or with no
        // channels, ends the walk, and later groups are not looked at.
        const auto settings = GroupItemBlock(head, g, 0);
        if (!settings || GroupBlockCount(*settings) <= 0)
            break;
        const auto channel = [&](int j) -> AnalogChInfo& {
            return head.AnalogCh[static_cast<std::size_t>(kChannelsPerGroup * g + j)];
        };
        // Item 0 goes first because the scaling step below tests the Kind it sets.
        for (int j = 0; j < GroupBlockCount(*settings); ++j)
            ReadGroupSettings(channel(j), ChannelFields{*settings, j});
        // Items 1-3 of the group, each with its own count.
        for (int item = 1; item <= 3; ++item) {
            // A missing item is skipped on its own through the loop condition, so the items after
            // it are still read.
            const auto b = GroupItemBlock(head, g, item);
            for (int j = 0; b && j < GroupBlockCount(*b); ++j) {
                const ChannelFields f{*b, j};
                AnalogChInfo& ch = channel(j);
                // Item 1 replaces the zero position that item 0 gave with its own 16-bit value.
                if (item == 1)
                    ch.ChannelSettings[kSettingZeroPosition] = f.Be16(280);
                else if (item == 2)
                    ReadGroupScaling(ch, f);
                else
                    ReadAuxFactors(ch, f);
            }
        }
    }
}

}  // namespace

bool CWaveHeadInfo::ParseTextHeader6118()
{
    // Cell 1 counts the header's blocks, so the product is the header's length in bytes. A
    // negative count becomes 0 before the cast, which would otherwise wrap it to a huge offset.
    PlaceSaveRuns(static_cast<std::uint64_t>(std::max(0, GetCellInt(FirstBlock(), 1))) * kHeaderBlockSize);
    FillTexts();
    // The trigger's date (cell 7, YY-MM-DD) and time (cell 8, hh:mm:ss.ff) with its hundredths.
    const std::string date = GetCellText12(FirstBlock(), 7);
    const std::string time = GetCellText12(FirstBlock(), 8);
    // The fields sit at fixed columns: the year at 0, month at 3 and day at 6, then hour, minute
    // and second at the same columns of the time. The year is cut to two characters before it is
    // converted.
    TriggerDateTime = DateTime::FromParts(Year(TextNumber(date.substr(0, std::min<std::size_t>(2, date.size())), 0)),
                                          TextNumber(date, 3), TextNumber(date, 6), TextNumber(time, 0),
                                          TextNumber(time, 3), TextNumber(time, 6));
    StartDateTime = TriggerDateTime;
    // The hundredths start at column 9. The length test avoids substr on a shorter time, which
    // throws when the start lies past the end.
    const int hundredths = time.size() > 9 ? TextNumber(time.substr(9, 2), 0) : 0;
    // The fraction counts ten-thousandths of a second: ".37" becomes 3700.
    TriggerFraction = std::clamp(hundredths, 0, 99) * 100;
    StartFraction = TriggerFraction;
    return true;
}

bool CWaveHeadInfo::ParseBinaryHeader6118()
{
    // The first parameter block is the only one whose absence fails the parse. The others are used
    // when their tag matches.
    if (!Blocks.Has(BlockGroup::Parameter, 0) || GetCellText12(ParameterBlock(0), 0) != "HPF6118_1")
        return false;
    ReadHeader6118(*this, Block{ParameterBlock(0)});
    if (Blocks.Has(BlockGroup::Parameter, 1) && GetCellText12(ParameterBlock(1), 0) == "HPF6118_2")
        ReadDisplay6118(*this, Block{ParameterBlock(1)});
    if (Blocks.Has(BlockGroup::Parameter, 3) && GetCellText12(ParameterBlock(3), 0) == "HPF6118_4")
        ReadChannels8To15(*this, Block{ParameterBlock(3)});
    // The groups are read after block 4, so where both describe channels 8 to 15 the groups'
    // values replace the earlier ones.
    ReadChannelGroups6118(*this);
    ReadEventPositions();
    CompleteRecords();
    return true;
}

namespace {

// The "HPV"/"HOV" blocks of item 3 hold the user scaling, those of item 4 the units, eight channels each.
bool RewriteParameter6118(const CWaveHeadInfo& head, std::span<std::uint8_t> block)
{
    // The item is a digit character, one above the index used when reading: '3' is the block
    // ReadGroupScaling reads as item 2.
    const int item = block[8];
    if (item != '3' && item != '4')
        return true;
    const auto u = static_cast<std::size_t>(std::max(0, head.GetUnitMaxLength()));
    return RewriteStoredGroupChannels(head, block, kChannelsPerGroup, [u, item](HeaderFieldWriter& f, const AnalogChInfo& ch, std::size_t j) {
        if (item == '4') {
            f.PaddedText(16 + 8 * j, u + 1, EncodeUnitCodes(ch.ScalingUnit, false), u);
            return;
        }
        // These are the places ReadGroupScaling reads, the flag at 280 and the scaling values from
        // 288, so the two must change together.
        f.Byte(280 + j, static_cast<std::uint8_t>(ch.ScalingOn & 0xFF));
        WriteScalingValues(f, ch, 288 + 4 * j, false);
    });
}

}  // namespace

bool RewriteWaveFileHeader6118(const CWaveHeadInfo& header, std::span<std::uint8_t> headerBytes)
{
    if (header.Format != DataFormat2 || !IsTaggedHeader(headerBytes))
        return false;
    // Whole blocks only; bytes after the last full block are left as they are.
    const std::size_t n = headerBytes.size() / kHeaderBlockSize;
    for (std::size_t b = 0; b < n; ++b) {
        const std::span<std::uint8_t> block = headerBytes.subspan(b * kHeaderBlockSize, kHeaderBlockSize);
        bool handled = false;
        // The text blocks get the first chance, and one handled there is not tried as a parameter
        // block. The edits go straight into the caller's bytes, so after a false result the
        // earlier blocks may already be changed.
        if (!RewritePaddedTextBlock(header, block, b, handled))
            return false;
        if (handled)
            continue;
        const std::string tag = GetCellText12(block, 0);
        if ((tag.starts_with("HPV") || tag.starts_with("HOV")) && !RewriteParameter6118(header, block))
            return false;
    }
    return true;
}

}  // namespace quon
