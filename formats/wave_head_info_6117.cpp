// Recordings of data format 11 (the 6117 family): interleaved sample records of 16-bit values (maximum and
// minimum pairs outside MEM), logic groups after the channels and the calculation values after all records;
// the settings in the "HPF6117" parameter blocks and the "HPV6117" groups.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "formats/header_cells.h"
#include "formats/header_field_writer.h"
#include "formats/header_rewriter.h"
#include "formats/unit_escape.h"
#include "formats/parameter_block.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace param;

namespace {

constexpr int kChannelsPerGroup = 8;
constexpr int kLogicUnits6117 = 16;
// Fourteen two-byte entries make the 28-byte step between channels in ReadGroupDisplay.
constexpr int kZeroTableSize = 14;  // zero positions per channel, one per range
constexpr int kSegmentsPerBlock = 60;
// Parameter slots count from 0 and block tags from 1, so slot 3 is "HPF6117_04", just as slot 20
// is "HPF6117_21".
constexpr int kFirstSegmentSlot = 3;

// Colours of the XY pairs (list C), indexed from 0.
constexpr std::array<ColorRef, 17> kPairColorsC = {0x00FFFF, 0x0000FF, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0091FF,
                                                   0x00DA91, 0x919100, 0xFFFFFF, 0x919191, 0xFF6D48, 0xB6FF91,
                                                   0x91DAFF, 0xB691FF, 0xFF91B6, 0x910091, 0x0088FF};

// The logic map: one hexadecimal digit per group of four units, '0' when the group stores none.
std::string LogicGroups(const CWaveHeadInfo& head)
{
    const std::string map = head.GetLogicUseMap();
    // Integer division drops an incomplete group: a unit count of 10 keeps two digits of the map.
    // The count is clamped first so that a negative one cannot become a huge size.
    const std::size_t groups = static_cast<std::size_t>(std::clamp(static_cast<int>(head.LogicUnitCount), 0, kLogicUnitCount) / 4);
    return map.substr(0, std::min(map.size(), groups));
}

// Fills the recording-wide settings and the logic units from "HPF6117_21". ApplyLongRecording may
// afterwards move the trigger time set here.
void ReadHeader6117(CWaveHeadInfo& head, const Block& b)
{
    const auto f = static_cast<std::size_t>(std::clamp(head.Function, 0, kFunctionSlots - 1));
    head.FunctionTimeBase[f] = b.S8(152);
    head.PointsPerDiv = 100;
    head.FunctionSetting[f] = b.S8(150);
    head.FunctionLength[f] = b.Be32(146);
    head.DisplayFormat = b.S8(155) + b.S8(156);
    head.TriggerDateTime = DateTime::FromParts(b.Be16(54), b.S8(56), b.S8(57), b.S8(58), b.S8(59), b.S8(60));
    // Fractions are kept in ten-thousandths of a second, so a stored 250 becomes 2500, a quarter
    // of a second.
    head.TriggerFraction = b.Be16(61) * 10;
    head.StartDateTime = DateTime::FromParts(b.Be16(63), b.S8(65), b.S8(66), b.S8(67), b.S8(68), b.S8(69));
    head.StartFraction = b.Be16(70) * 10;
    TriggerSettingsRecord& t = head.TriggerSettings;
    t.A[f] = b.S8(176);
    t.C[f] = b.S8(153);
    t.B = b.S8(178);
    t.D = 0;
    t.E = b.S8(179);
    t.F = b.S8(180);
    head.TimerStart = TimerValue(b, 181);
    head.TimerStop = TimerValue(b, 186);
    head.TimerInterval = TimerSpan(b, 191);
    constexpr std::array<int, 8> kScreenModes = {2, 1, 0, 0, 0, 0, 0, 0};
    const int mode = b.S8(380);
    // Mode 0 becomes 2, mode 1 stays 1 and modes 2 to 7 become 0. A mode outside the table leaves
    // ScreenMode as it was.
    if (mode >= 0 && mode < static_cast<int>(kScreenModes.size()))
        head.ScreenMode = kScreenModes[static_cast<std::size_t>(mode)];
    const int d = std::clamp(head.GetWaveDivideNum(0), 1, kGraphCount);
    const auto layout = static_cast<std::size_t>(d - 1);
    for (int u = 0; u < kLogicUnits6117; ++u) {
        LogicUnitInfo& unit = head.LogicUnit[static_cast<std::size_t>(u)];
        const auto uu = static_cast<std::size_t>(u);
        for (std::size_t k = 0; k < 4; ++k) {
            // Four bytes per unit: bit 1 of unit 2 is at 300 + 8 + 1 = 309. The table ends at 363,
            // directly before the row bytes at 364.
            unit.LogicCh[k].DisplayCode = b.S8(300 + 4 * uu + k);
            unit.LogicCh[k].ItemSetting = b.S8(433 + 4 * uu + k);
        }
        unit.RowByLayout[layout] = b.S8(364 + uu);
        unit.UnitSettings[0] = b.S8(401 + uu);
        unit.UnitSettings[1] = b.S8(417 + uu);
        unit.UnitBinarySettings[0] = 0;
        // One byte serves a group of four units, so units 4 to 7 all read byte 398.
        unit.UnitBinarySettings[1] = b.S8(397 + uu / 4) + 1;
    }
}

// A REC recording longer than the recorder's sample counter: the trigger moves to the time of the sample
// count at byte 480 of "HPF6117_03" and the trigger position restarts at 0.
void ApplyLongRecording(CWaveHeadInfo& head)
{
    // Both blocks are needed: slot 20 holds the setting tested next and slot 2 the 64-bit sample
    // count. Without either, the trigger stays as read.
    if (head.Function != FunctionRec || !head.Blocks.Has(BlockGroup::Parameter, 2) || !head.Blocks.Has(BlockGroup::Parameter, 20))
        return;
    const Block main{head.ParameterBlock(20)};
    if (main.U8(150) != 0xFE)
        return;
    const std::uint64_t n = Block{head.ParameterBlock(2)}.Be64(480);
    const std::string model = GetCellTrimmed(head.FirstBlock(), 15);
    // Model names other than these two get the smallest limit, 2000001.
    const std::uint64_t limit = model == "VX6117-02" ? 8000001 : model == "VX6117-03" ? 16000001 : 2000001;
    // The threshold lies one limit below the largest signed 32-bit number. For the smallest limit
    // it is 2147483647 - 2000001 = 2145483646, and a count up to and including that changes
    // nothing.
    if (n <= 0x7FFFFFFFu - limit)
        return;
    // GetTimeRange is treated as the time of 100 samples, matching PointsPerDiv. A range of 0.01 s
    // and 3,000,000,000 samples give 300,000 s.
    const double t = head.GetTimeRange() * static_cast<double>(n) / 100.0;
    // Ten thousand years is far beyond any recording; a header claiming more keeps its trigger.
    if (!std::isfinite(t) || t < 0 || t > 3.2e11)
        return;
    auto s = static_cast<std::int64_t>(t);
    // Whole seconds and the fraction are added separately. With t = 12.5 and a trigger fraction of
    // 7000, s is 12 and q is 12000; the carry below makes that 13 s and 2000. One carry is enough
    // as long as the trigger fraction itself is below 10000.
    std::int64_t q = head.TriggerFraction + static_cast<std::int64_t>((t - static_cast<double>(s)) * 10000.0);
    if (q >= 10000) {
        ++s;
        q -= 10000;
    }
    head.TriggerDateTime = head.TriggerDateTime.AddSeconds(s);
    head.TriggerFraction = static_cast<std::int32_t>(q);
    head.TriggerPosition = 0;
}

// "HPF6117_22": scaling method, panel settings and the XY pairs.
void ReadDisplay6117(CWaveHeadInfo& head, const Block& b)
{
    head.ScalingMethod = b.S8(65);
    head.PanelSetting2 = b.S8(480);
    head.PanelSetting3 = b.S8(481);
    const SavedPair saved = FirstSavedPair(head);
    for (int p = 0; p < kXyPairCount; ++p) {
        XyGraphPair& pair = head.XyPairs[0][static_cast<std::size_t>(p)];
        // The reset has to come first, since the assignments below replace only some of its
        // defaults and the colour may be left at the default.
        ResetXyPair(pair);
        const auto pp = static_cast<std::size_t>(p);
        // Pairs from 8 on use their own index as graph number, so pair 9 gets the colour at index
        // 9 of the list.
        const int graph = p < 8 ? b.S8(20 + pp) : p;
        // A graph number outside the colour list keeps the pair's default colour.
        pair.FileGraph = graph;
        if (graph >= 0 && graph < static_cast<int>(kPairColorsC.size()))
            pair.Color = kPairColorsC[static_cast<std::size_t>(graph)];
        // Any nonzero byte counts as shown and is stored as 1; pairs from 8 on are always hidden.
        pair.Show = p < 8 && b.S8(12 + pp) != 0 ? 1 : 0;
        pair.XChannel = p < 8 ? CheckedXyChannel(head, b.S8(28 + pp), saved.first) : saved.first;
        pair.YChannel = p < 8 ? CheckedXyChannel(head, b.S8(36 + pp), saved.second) : saved.second;
        pair.DrawSetting = b.S8(47);
    }
}

// The ring of segment starts in "HPF6117_04" and the blocks after it, 60 positions a block.
void ReadSegments(CWaveHeadInfo& head)
{
    // Cleared before the first exit, so a header without the segment block ends with no segments
    // rather than an older list.
    head.SegmentCount = 0;
    if (!head.Blocks.Has(BlockGroup::Parameter, kFirstSegmentSlot))
        return;
    const Block first{head.ParameterBlock(kFirstSegmentSlot)};
    const int a = std::clamp(first.Be16(30), 0, kSegmentMax);
    const int b = std::clamp(first.Be16(28), 0, kSegmentMax);
    // A nonzero a means the ring is full: all kSegmentMax entries are read, beginning at entry b.
    // Otherwise only entries 0 to b - 1 are filled. With b = 5, the first case starts at entry 5
    // and wraps round to end at entry 4, while the second reads entries 0 to 4.
    const int count = a != 0 ? kSegmentMax : b;
    const int start = a != 0 ? b : 0;
    std::uint64_t previous = 0;
    for (int i = 0; i < count; ++i) {
        const int entry = (start + i) % kSegmentMax;
        const int slot = kFirstSegmentSlot + entry / kSegmentsPerBlock;
        // A missing block ends the list, and the segments found up to then are kept.
        if (!head.Blocks.Has(BlockGroup::Parameter, slot))
            break;
        // The first block also holds the two counters at 28 and 30, so its entries start at 32
        // instead of 12. Entry 130 is in slot 3 + 2 = 5 at position 10, which is byte 12 + 80 =
        // 92.
        const auto offset = static_cast<std::size_t>((entry < kSegmentsPerBlock ? 32 : 12) + 8 * (entry % kSegmentsPerBlock));
        const std::uint64_t value = Block{head.ParameterBlock(slot)}.Be64(offset) + 1;
        // Keeps the starts strictly increasing. A repeated or smaller value is dropped and
        // previous stays unchanged, so the next entry is compared with the last one kept. The
        // first entry is accepted whatever its value.
        if (head.SegmentCount > 0 && value <= previous)
            continue;
        head.SegmentStarts[static_cast<std::size_t>(head.SegmentCount++)] = value;
        previous = value;
    }
}

void ReadGroupInput(CWaveHeadInfo& head, AnalogChInfo& ch, const ChannelFields& f)
{
    ch.InputKind = f.S8(16);
    // Input kind 12 is treated specially only in MEM recordings; in other functions it gets kind 1
    // like the rest.
    ch.Kind = ch.InputKind == 12 && head.Function == FunctionMem ? 6 : 1;
    const int range = f.S8(24);
    // A range outside the tables keeps the defaults.
    if (range >= 0 && range < static_cast<int>(ch.RangeSettings.size())) {
        ch.RangeIndex = range;
        ch.RangeSettings[static_cast<std::size_t>(range)] = f.S8(32);
    }
    ch.ChannelSettings[5] = f.S8(40);
    ch.ChannelSettings[4] = f.S8(48);
    ch.ChannelSettings[6] = f.S8(64);
    auto& t = ch.ChannelTriggerSettings;
    t[0] = f.S8(144);
    t[2] = f.S8(152);
    t[6] = f.S8(160);
    t[7] = f.S8(168);
    t[1] = f.Be16(176);
    t[3] = f.Be16(192);
    t[4] = f.Be16(208);
    const auto swapped = [](int v) { return static_cast<std::int16_t>((v & 0xFF) << 8 | ((v >> 8) & 0xFF)); };
    t[8] = swapped(f.S8(256));
    t[12] = t[8];
    t[13] = swapped(f.S8(272));
}

// Needs the RangeIndex and Kind that ReadGroupInput has set for the same channel, so item 0 has to
// be read before item 1.
void ReadGroupDisplay(AnalogChInfo& ch, const Block& b, int j)
{
    const auto jj = static_cast<std::size_t>(j);
    ch.SetDisplayCode(b.S8(24 + jj));
    const int zoom = b.U8(64 + jj);
    // The codes are rotated: stored 0 and 1 become 8 and 9, while 2 becomes 0 and 5 becomes 3.
    SetZoomCodeChecked(ch, zoom <= 1 ? zoom + 8 : zoom - 2);
    if (ch.RangeIndex >= 0 && ch.RangeIndex < kZeroTableSize)
        ch.ChannelSettings[kSettingZeroPosition] = b.Be16(80 + 28 * jj + 2 * static_cast<std::size_t>(ch.RangeIndex));
    ch.LimitsSet = b.S8(328 + jj);
    ch.UpperLimit = b.BeF32(336 + 4 * jj, 5);
    ch.LowerLimit = b.BeF32(368 + 4 * jj, 5);
    ch.Inverted = b.S8(72 + jj);
    // The stored number is the deviation from 1 in thousandths: 0 gives 1.0 and 250 gives 1.25.
    ch.Vernier = ch.Kind == 2 ? 1.0 : (b.Be16(304 + 2 * jj) + 1000) / 1000.0;
    ch.GraphByLayout[1] = b.S8(33 + 4 * jj);
    ch.GraphByLayout[3] = b.S8(34 + 4 * jj);
    ch.GraphByLayout[7] = b.S8(35 + 4 * jj);
}

void ReadGroupScaling(AnalogChInfo& ch, const ChannelFields& f)
{
    ch.ScalingOn = ch.Kind == 2 ? 0 : f.S8(48);
    ReadScalingValues(ch, f, 120);
}

void ReadChannelGroups6117(CWaveHeadInfo& head)
{
    // Groups are expected without gaps: the first one lacking item 0 ends the loop, even if later
    // groups exist. A missing item 1, 2 or 3 merely leaves its fields as they were.
    for (int g = 0; g < kParameter2Groups && GroupItemBlock(head, g, 0); ++g) {
        for (int item = 0; item <= 3; ++item) {
            const auto b = GroupItemBlock(head, g, item);
            for (int j = 0; b && j < kChannelsPerGroup; ++j) {
                // Channels are numbered through the groups, eight in each: place 3 of group 2 is
                // channel 19.
                AnalogChInfo& ch = head.AnalogCh[static_cast<std::size_t>(kChannelsPerGroup * g + j)];
                const ChannelFields f{*b, j};
                if (item == 0)
                    ReadGroupInput(head, ch, f);
                else if (item == 1)
                    ReadGroupDisplay(ch, *b, j);
                else if (item == 2)
                    ReadGroupScaling(ch, f);
                else
                    ReadAuxFactors(ch, f);
            }
        }
    }
}

}  // namespace

bool CWaveHeadInfo::ParseTextHeader6117()
{
    // The saved counts come first because the record sizes and the logic positions below are
    // computed from them.
    SavedAnalogCount = CountSavedAnalogChannels();
    SavedCalcCount = CountSavedCalcChannels();
    SavedPulseCount = 0;
    SavedLogicUnitCount = CountSavedLogicUnits();
    SavedAnalogCountCopy = SavedAnalogCount;
    ClearLayout(20);

    const std::string groups = LogicGroups(*this);
    // Each digit other than '0' adds one stored logic value to the record: "F03" counts as 2.
    const int g = static_cast<int>(std::count_if(groups.begin(), groups.end(), [](char c) { return c != '0'; }));
    const int ordinary = SavedAnalogCount - SavedCalcCount;
    const bool single = Function == FunctionMem || Function == FunctionXyc;
    // MEM and XYC store one 16-bit value per channel and logic group, the other functions a pair.
    // Three ordinary channels and two groups make a 10-byte record in MEM.
    RecordSize[0] = single ? 2 * (ordinary + g) : 4 * (SavedAnalogCount + g);
    RecordSizeCopy[0] = RecordSize[0];
    RecordSize[2] = 4 * SavedCalcCount;
    RecordSizeCopy[2] = RecordSize[2];

    const int w = single ? 0 : 1;
    int p = 0;
    int k = 0;
    const int count = std::min(static_cast<int>(AnalogChannelCount), 256);
    for (int ch = 0; ch < count; ++ch) {
        if (!IsAnalogChannelSaved(ch))
            continue;
        const auto s = static_cast<std::size_t>(ch);
        // The two positions are those of a pair's values, and they coincide when there is only
        // one. The third stored channel gets 4 and 4 in MEM but 8 and 10 in REC.
        ValuePositions[s] = {p, p + 2 * w};
        ValueKind[s] = IsWideSampleChannel(ch) ? 3 : 1;
        // Lists the stored channels in the order of their values; the calculation channels are
        // appended to the same list below.
        PositionSlots[static_cast<std::size_t>(k++)] = ch;
        p += 2 * (w + 1);
    }
    // The calculation values follow the sample records, one float per stored calculation channel a sample.
    const std::int64_t calcBase = static_cast<std::int64_t>(RecordSize[0]) * DataLength;
    int c = 0;
    for (int ch = 256; ch < kAnalogSlotCount; ++ch) {
        if (!IsAnalogChannelSaved(ch))
            continue;
        const auto s = static_cast<std::size_t>(ch);
        const std::int64_t at = calcBase + 4 * c++;
        // Positions are 32-bit while the offset is computed in 64 bits. An offset above 2147483647
        // is marked with -1 instead of being cut to a wrong position.
        const std::int32_t position = at <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(at) : -1;
        ValuePositions[s] = {position, position};
        TimeBaseCode[s] = 2;
        ValueKind[s] = 4;
        if (k < kAnalogSlotCount)
            PositionSlots[static_cast<std::size_t>(k++)] = ch;
    }

    int running = 0;
    const int units = std::min(4 * static_cast<int>(GetLogicUseMap().size()), kLogicUnitCount);
    for (int u = 0; u < units; ++u) {
        if (!IsLogicUnitSaved(u, 1))
            continue;
        const std::string before = groups.substr(0, std::min<std::size_t>(groups.size(), static_cast<std::size_t>(u / 4)));
        // Counts the stored groups ahead of this unit's own. For map "F0F" and unit 9, the text
        // before is "F0" and i is 1. The units of a group share one position: with three ordinary
        // channels that is 2 * (3 + 1) = 8 in MEM and 16 for pairs.
        const int i = static_cast<int>(std::count_if(before.begin(), before.end(), [](char ch) { return ch != '0'; }));
        const int first = 2 * (w + 1) * (ordinary + i);
        LogicValuePositions[static_cast<std::size_t>(u)] = {first, first + 2 * w};
        // The index counts stored units only, so it has no gaps where a unit is skipped.
        LogicUnitIndex[static_cast<std::size_t>(u)] = running++;
    }
    FillTexts();
    return true;
}

bool CWaveHeadInfo::ParseBinaryHeader6117()
{
    // This block alone is required. "HPF6117_22" and "HPF6117_03" are optional, and without them
    // their fields keep the values they had.
    if (!HasParameterTag(*this, 20, "HPF6117_21"))
        return false;
    ReadHeader6117(*this, Block{ParameterBlock(20)});
    // Has to follow ReadHeader6117, which sets the trigger time that is shifted here and would
    // otherwise overwrite the shift.
    ApplyLongRecording(*this);
    if (HasParameterTag(*this, 21, "HPF6117_22"))
        ReadDisplay6117(*this, Block{ParameterBlock(21)});
    if (HasParameterTag(*this, 2, "HPF6117_03"))
        RecordNumber = Block{ParameterBlock(2)}.Be32(464);
    ReadSegments(*this);
    ReadChannelGroups6117(*this);
    RemoveAllEventMarks();
    CompleteRecords();
    return true;
}

namespace {

// "HPF"/"HOF" blocks 34-37: the units of four calculation channels each, stored or not.
bool RewriteCalcUnits6117(const CWaveHeadInfo& head, std::span<std::uint8_t> block, std::size_t u)
{
    const std::string tag = GetCellText12(block, 0);
    // The number follows the eight characters of a tag such as "HPF6117_35". A shorter tag yields
    // 0 and so falls outside the range below.
    const std::int64_t number = tag.size() > 8 ? LeadingInt(std::string_view(tag).substr(8)) : 0;
    // Returning true means that nothing failed, not that the block was changed. A unit length of 0
    // must stop here because u - 1 would wrap to a huge size.
    if (number < 34 || number > 37 || u == 0)
        return true;
    HeaderFieldWriter f(block);
    for (std::size_t k = 0; k < 4; ++k) {
        // Block 35 covers channels 256 + 4 = 260 to 263. A null result means there is no such slot
        // to take a unit from, and the field stays as it is.
        const AnalogChInfo* ch = head.Analog(256 + 4 * static_cast<int>(number - 34) + static_cast<int>(k));
        if (ch)
            f.PlainText(412 + 8 * k, u, EncodeUnitCodes(ch->ScalingUnit, false), u - 1);
    }
    return f.Ok();
}

// "HPV"/"HOV" blocks of item 3: the user scaling and units of the group's stored channels.
bool RewriteScaling6117(const CWaveHeadInfo& head, std::span<std::uint8_t> block, std::size_t u)
{
    // The digit in the tag is one more than the item index used when reading: this block has the
    // layout that ReadGroupScaling reads as item 2.
    if (block[8] != '3')
        return true;
    return RewriteStoredGroupChannels(head, block, kChannelsPerGroup, [u](HeaderFieldWriter& f, const AnalogChInfo& ch, std::size_t j) {
        f.Byte(48 + j, static_cast<std::uint8_t>(ch.ScalingOn & 0xFF));
        // Both lengths are one larger here than in RewriteCalcUnits6117, so a unit length of 0
        // needs no special case.
        f.PlainText(56 + 8 * j, u + 1, EncodeUnitCodes(ch.ScalingUnit, false), u);
        // Uses the same base offset, 120, from which ReadGroupScaling reads these values.
        WriteScalingValues(f, ch, 120 + 4 * j, false);
    });
}

}  // namespace

bool RewriteWaveFileHeader6117(const CWaveHeadInfo& header, std::span<std::uint8_t> headerBytes)
{
    if (header.Format != DataFormat11 || !IsTaggedHeader(headerBytes))
        return false;
    // A negative length would turn into an enormous size_t, so it is raised to 0 first.
    const auto u = static_cast<std::size_t>(std::max(0, header.GetUnitMaxLength()));
    // Only whole blocks are visited; a shorter remainder at the end is left alone.
    const std::size_t n = headerBytes.size() / kHeaderBlockSize;
    for (std::size_t b = 0; b < n; ++b) {
        const std::span<std::uint8_t> block = headerBytes.subspan(b * kHeaderBlockSize, kHeaderBlockSize);
        bool handled = false;
        // The first failure ends the rewrite. Blocks are edited in place, so earlier ones may
        // already carry new values when false is returned.
        if (!RewritePlainTextBlock(header, block, b, handled))
            return false;
        // A block claimed by the shared plain-text rewrite is finished and must not go through the
        // tag handling below.
        if (handled)
            continue;
        const std::string tag = GetCellText12(block, 0);
        if ((tag.starts_with("HPF") || tag.starts_with("HOF")) && !RewriteCalcUnits6117(header, block, u))
            return false;
        if ((tag.starts_with("HPV") || tag.starts_with("HOV")) && !RewriteScaling6117(header, block, u))
            return false;
    }
    return true;
}

}  // namespace quon
