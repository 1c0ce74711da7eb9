// Recordings of data format 13 (the VX6123): interleaved sample records of 16-bit values with one logic
// word after the channels; REC records hold all maxima first, then all minima. The settings lie in the
// "HPF6123" parameter blocks and three "HPV6123" blocks of four channels.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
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

constexpr int kChannels6123 = 4;
constexpr int kXyPairs6123 = 4;
// Mark 59 is the last in the first block, at byte 16 + 8 * 59 = 488. Mark 60 opens the second
// block at byte 14.
constexpr int kEventsInFirstBlock = 60;
constexpr int kEventMax = 100;

// Colours of the XY pairs (list D), entry n at index n - 1.
constexpr std::array<ColorRef, 17> kPairColorsD = {0x0000FF, 0x00FF00, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x0083FF,
                                                   0x83FF00, 0xFF8300, 0xFF0087, 0x8700FF, 0xAFABFF, 0xAFFFFF,
                                                   0xAFFFAF, 0xFFD7AF, 0xFFABD7, 0xFF0000, 0xFFD7FF};

// The first block of group g of the second parameter blocks, when it is this recorder's.
std::optional<Block> GroupBlock(const CWaveHeadInfo& head, int group)
{
    // Groups are kParameter2GroupSlots apart in the store, so this slot is the group's first. An
    // absent block or another tag gives nullopt, and the caller then leaves that group's fields as
    // they are.
    const int slot = kParameter2GroupSlots * group;
    if (!head.Blocks.Has(BlockGroup::Parameter2, slot))
        return std::nullopt;
    const Block b{head.Parameter2Block(slot)};
    if (!GetCellText12(b.bytes, 0).starts_with("HPV6123"))
        return std::nullopt;
    return b;
}

// Takes six consecutive bytes, so the dates at 127 and 134 end at bytes 132 and 139. The year is a
// single byte that Year() expands.
DateTime BinaryDate(const Block& b, std::size_t offset)
{
    return DateTime::FromParts(Year(b.U8(offset)), b.U8(offset + 1), b.U8(offset + 2), b.U8(offset + 3),
                               b.U8(offset + 4), b.U8(offset + 5));
}

// A real-time recording's binary trigger date is the moment the recorder armed; the trigger lies a number of
// samples later. The count at byte 22 runs from the record's first sample (2^31 and above: the record
// holds no trigger, as the trigger position says); cell 37 is the recorder's sample count at that first
// sample and cell 35 its count when the start date was stamped. The fractions are in microseconds.
void ReadRealTimeTrigger(CWaveHeadInfo& head, const Block& b)
{
    const BlockBytes first = head.FirstBlock();
    const std::uint64_t raw = b.Be64(22);
    const std::int64_t trigger = raw >= (std::uint64_t{1} << 31) ? 0 : static_cast<std::int64_t>(raw);
    // Samples between the stamping of the start date and the trigger. With trigger 500, cell 37 at
    // 12000 and cell 35 at 2000, this is 500 + 12000 - 2000 = 10500.
    const std::int64_t counted = trigger + LeadingInt(GetCellText(first, 37)) - LeadingInt(GetCellText(first, 35));
    const int perDiv = head.GetHeaderPointsPerDiv();
    // Time per sample is the time range over the points per division. The fallback to 1 keeps a
    // zero or negative point count from dividing by zero or turning the sign.
    const double period = head.GetTimeRange() / (perDiv > 0 ? perDiv : 1);
    // The order of the arguments matters: a negative time becomes 0, and so does a NaN, because
    // 0.0 < NaN is false and std::max then returns its first argument. Infinity passes through to
    // the next check.
    const double seconds = std::max(0.0, static_cast<double>(counted) * period);
    // The upper limit keeps the cast to a 64-bit integer defined. On this return the trigger date
    // stays the binary one that ParseBinaryHeaderVX6123 stored.
    if (!std::isfinite(seconds) || seconds > 1e11 || !head.StartDateTime.IsValid())
        return;
    auto whole = static_cast<std::int64_t>(seconds);
    auto micro = static_cast<std::int64_t>(std::llround((seconds - static_cast<double>(whole)) * 1e6));
    // Rounding can reach a full second: 2.9999997 s gives whole 2 and micro 1000000, which becomes
    // whole 3 and micro 0.
    if (micro >= 1000000) {
        ++whole;
        micro -= 1000000;
    }
    head.TriggerDateTime = head.StartDateTime.AddSeconds(whole);
    head.TriggerFraction = static_cast<std::int32_t>(micro);
    head.StartFraction = head.TriggerFraction;
    head.UseStartFraction = 1;
}

void ReadSettings6123(CWaveHeadInfo& head, const Block& b)
{
    head.FunctionTimeBase[0] = b.S8(57);
    head.PointsPerDiv = head.GetHeaderPointsPerDiv();
    head.FunctionLength[0] = b.Be16(62);
    // The format is the sum of two bytes. ReadChannels6123 compares it with 4 to set DrawSetting,
    // so the settings must be read before the channels.
    head.DisplayFormat = b.S8(77) + b.S8(54);
    TriggerSettingsRecord& t = head.TriggerSettings;
    t.A[0] = b.S8(82);
    t.B = b.S8(95);
    t.C[0] = b.S8(102);
    t.E = b.S8(87);
    t.F = b.S8(75);
    // Only the interval is read from the block. Start and stop both get the fixed date 1 January
    // 2000.
    head.TimerStart = DateTime::FromParts(2000, 1, 1);
    head.TimerStop = head.TimerStart;
    head.TimerInterval = TimeSpan::FromParts(b.S8(98), b.S8(99), b.S8(100), b.S8(101));
}

// Up to 100 marks: 60 in "HPF6123_06" from byte 16, the rest in "HPF6123_07" from byte 14, each a
// sample number counted from the first sample of cell 18.
void ReadEventMarks6123(CWaveHeadInfo& head)
{
    // Clearing comes before the tag check, so a header without both blocks ends up with no marks
    // instead of keeping earlier ones. Both blocks are required even when the count is 60 or less.
    head.RemoveAllEventMarks();
    if (!HasParameterTag(head, 5, "HPF6123_06") || !HasParameterTag(head, 6, "HPF6123_07"))
        return;
    const Block first{head.ParameterBlock(5)};
    const Block second{head.ParameterBlock(6)};
    // The clamp also bounds the index into the second block, which reaches 99 - 60 = 39 at most,
    // at byte 14 + 8 * 39 = 326.
    const int count = std::clamp(first.Be16(14), 0, kEventMax);
    const auto origin = static_cast<std::uint32_t>(GetCellInt(head.FirstBlock(), 18));
    for (int i = 0; i < count; ++i) {
        const std::uint64_t number = i < kEventsInFirstBlock
                                         ? first.Be64(16 + 8 * static_cast<std::size_t>(i))
                                         : second.Be64(14 + 8 * static_cast<std::size_t>(i - kEventsInFirstBlock));
        // Both values are unsigned 32-bit, so the difference stays right when the sample count
        // passes 2^32: number 0x100000010 with origin 0xFFFFFFF0 gives 0x20, mark 32. A negative
        // result from AddEventMark ends the loop and drops the remaining marks.
        if (head.AddEventMark(static_cast<std::uint32_t>(number & 0xFFFFFFFFu) - origin, 0, {}) < 0)
            break;
    }
}

void ReadChannels6123(CWaveHeadInfo& head, const Block& b)
{
    for (int j = 0; j < kChannels6123; ++j) {
        AnalogChInfo& ch = head.AnalogCh[static_cast<std::size_t>(j)];
        const ChannelFields f{b, j};
        ch.ChannelSettings[0] = f.S8(14);
        ch.ChannelSettings[5] = f.S8(22);
        ch.ChannelSettings[4] = f.S8(26);
        const int zoom = b.U8(30 + static_cast<std::size_t>(j));
        // File values 0 and 1 become codes 8 and 9, and the others move down by two: 2 becomes 0,
        // 9 becomes 7.
        SetZoomCodeChecked(ch, zoom <= 1 ? zoom + 8 : zoom - 2);
        ch.ChannelSettings[kSettingZeroPosition] = f.Be16(34);
        ch.Kind = f.S8(42);
        ch.SetDisplayCode(f.S8(50));
        ch.GraphByLayout[1] = f.S8(59);
        ch.GraphByLayout[3] = f.S8(64);
        ch.ZeroCodeWord = 0;
        auto& t = ch.ChannelTriggerSettings;
        t[0] = f.S8(88);
        t[2] = f.S8(136);
        t[6] = f.S8(172);
        t[1] = f.Be16(104);
        t[8] = f.Be16(112);
        t[3] = f.Be16(140);
        t[4] = f.Be16(156);
    }
    const SavedPair saved = FirstSavedPair(head);
    for (int p = 0; p < kXyPairCount; ++p) {
        XyGraphPair& pair = head.XyPairs[0][static_cast<std::size_t>(p)];
        ResetXyPair(pair);
        const auto pp = static_cast<std::size_t>(p);
        // The block describes only the first four pairs. Later ones get the first saved pair as
        // channels and their own position as graph number, and stay hidden.
        const bool own = p < kXyPairs6123;
        pair.FileGraph = own ? b.S8(75 + pp) : p + 1;
        pair.XChannel = own ? CheckedXyChannel(head, b.S8(79 + pp), saved.first) : saved.first;
        pair.YChannel = own ? CheckedXyChannel(head, b.S8(83 + pp), saved.second) : saved.second;
        // A graph number of 0 takes the colour by position: pair index 2 uses entry 3, 0x00FFFF.
        // With a number outside 1 to 17 the pair keeps the colour it has after ResetXyPair.
        const int entry = pair.FileGraph != 0 ? pair.FileGraph : p + 1;
        if (entry >= 1 && entry <= static_cast<int>(kPairColorsD.size()))
            pair.Color = kPairColorsD[static_cast<std::size_t>(entry - 1)];
        pair.Show = pair.FileGraph != 0 && own ? 1 : 0;
        pair.DrawSetting = head.DisplayFormat != 4 ? 1 : 0;
    }
}

void ReadLogic6123(CWaveHeadInfo& head, const Block& b)
{
    // Must be read first: the mode sets the number of rows below and selects which two bytes hold
    // the unit positions.
    head.ScreenMode = b.S8(26);
    const int d = head.GetWaveDivideNum(0);
    const int rows = head.ScreenMode != 0 ? 4 : 8;
    // Rows per graph. With 8 rows and 2 graphs c is 4, so position 5 means graph 1, row 1. It is 0
    // when there is no graph or more graphs than rows, which also guards the division below.
    const int c = d > 0 ? rows / d : 0;
    for (int u = 0; u < 2; ++u) {
        LogicUnitInfo& unit = head.LogicUnit[static_cast<std::size_t>(u)];
        const auto uu = static_cast<std::size_t>(u);
        for (std::size_t k = 0; k < 4; ++k) {
            // Four bytes per unit: for unit 1, channel 2 the display code is at 14 + 4 + 2 = 20
            // and the item setting at 38.
            unit.LogicCh[k].DisplayCode = b.S8(14 + 4 * uu + k);
            unit.LogicCh[k].ItemSetting = b.S8(32 + 4 * uu + k);
        }
        // More graphs than rows leave no usable place: the defaults stay.
        if (c > 0 && d <= kGraphCount) {
            const auto v = static_cast<std::uint32_t>(b.S8((head.ScreenMode != 0 ? 24 : 22) + uu));
            unit.GraphByLayout[static_cast<std::size_t>(d - 1)] = static_cast<std::int32_t>(v / static_cast<std::uint32_t>(c));
            unit.RowByLayout[static_cast<std::size_t>(d - 1)] = static_cast<std::int32_t>(v % static_cast<std::uint32_t>(c));
        }
        unit.UnitSettings[0] = b.S8(30 + uu);
        unit.UnitSettings[1] = b.S8(40 + uu);
    }
}

// Values are grouped by field, one per channel side by side: the upper limits fill bytes 18 to 49
// and the lower limits start at 50. RewriteWaveFileHeaderVX6123 writes the scaling to the same
// offsets, so change both together.
void ReadScaling6123(CWaveHeadInfo& head, const Block& b)
{
    for (int j = 0; j < kChannels6123; ++j) {
        AnalogChInfo& ch = head.AnalogCh[static_cast<std::size_t>(j)];
        const auto jj = static_cast<std::size_t>(j);
        ch.LimitsSet = b.S8(14 + jj);
        ch.UpperLimit = b.BeF64(18 + 8 * jj);
        ch.LowerLimit = b.BeF64(50 + 8 * jj);
        ch.ScalingOn = b.S8(83 + jj);
        const int twoPoint = b.S8(87 + jj);
        ch.TwoPoint = twoPoint == 0 ? 0 : 1;
        ch.ScalingRatio = b.BeF64(91 + 8 * jj);
        ch.ScalingOffset = b.BeF64(123 + 8 * jj);
        ch.ScalingInput1 = b.BeF64(155 + 8 * jj);
        ch.ScalingInput2 = b.BeF64(187 + 8 * jj);
        ch.ScalingOutput1 = b.BeF64(219 + 8 * jj);
        ch.ScalingOutput2 = b.BeF64(251 + 8 * jj);
    }
}

}  // namespace

bool CWaveHeadInfo::ParseTextHeaderVX6123()
{
    SavedAnalogCount = CountSavedAnalogChannels();
    SavedCalcCount = 0;
    SavedPulseCount = 0;
    SavedLogicUnitCount = CountSavedLogicUnits();
    SavedAnalogCountCopy = SavedAnalogCount;
    ClearLayout(10);

    // Bytes for one set of values, two per saved channel plus one word for logic however many
    // units are saved. Three channels with logic give 8 bytes, and a REC record 16.
    const int memSize = 2 * (SavedAnalogCount + (SavedLogicUnitCount > 0 ? 1 : 0));
    const bool rec = Function == FunctionRec;
    RecordSize[0] = rec ? 2 * memSize : memSize;
    RecordSizeCopy[0] = RecordSize[0];
    const int minimum = rec ? memSize : 0;
    int k = 0;
    const int count = std::min(static_cast<int>(AnalogChannelCount), kAnalogSlotCount);
    for (int ch = 0; ch < count; ++ch) {
        if (!IsAnalogChannelSaved(ch))
            continue;
        // Positions count saved channels only: with channels 0 and 2 saved, channel 2 lies at byte
        // 2. In REC its minimum follows one memSize later, otherwise both offsets are equal.
        ValuePositions[static_cast<std::size_t>(ch)] = {2 * k, 2 * k + minimum};
        PositionSlots[static_cast<std::size_t>(k++)] = ch;
    }
    int running = 0;
    const int units = std::min(static_cast<int>(LogicUnitCount), kLogicUnitCount);
    for (int u = 0; u < units; ++u) {
        if (!IsLogicUnitSaved(u, 1))
            continue;
        // Saved units share the one logic word behind the channels, so they get the same offsets
        // and differ only in their running index.
        LogicValuePositions[static_cast<std::size_t>(u)] = {2 * SavedAnalogCount, 2 * SavedAnalogCount + minimum};
        LogicUnitIndex[static_cast<std::size_t>(u)] = running++;
    }
    FillTexts();
    return true;
}

bool CWaveHeadInfo::ParseBinaryHeaderVX6123()
{
    if (!HasParameterTag(*this, 0, "HPF6123_01"))
        return false;
    const Block head{ParameterBlock(0)};
    TriggerDateTime = BinaryDate(head, 127);
    StartDateTime = BinaryDate(head, 134);
    // The start date must be set by now, since ReadRealTimeTrigger adds the elapsed time to it and
    // replaces the trigger date just read.
    if (GetCellTrimmed(FirstBlock(), 4) == "REALTIME")
        ReadRealTimeTrigger(*this, head);
    if (Blocks.Has(BlockGroup::Parameter, 1))
        ReadSettings6123(*this, Block{ParameterBlock(1)});
    ReadEventMarks6123(*this);
    if (const auto b = GroupBlock(*this, 0))
        ReadChannels6123(*this, *b);
    if (const auto b = GroupBlock(*this, 1))
        ReadLogic6123(*this, *b);
    if (const auto b = GroupBlock(*this, 2))
        ReadScaling6123(*this, *b);
    CompleteRecords();
    return true;
}

bool RewriteWaveFileHeaderVX6123(const CWaveHeadInfo& header, std::span<std::uint8_t> headerBytes)
{
    if (header.Format != DataFormat13 || !IsTaggedHeader(headerBytes))
        return false;
    const auto u = static_cast<std::size_t>(std::max(0, header.GetUnitMaxLength()));
    // The integer division leaves a partial block at the end untouched. The value n also serves as
    // "no scaling block", because b never reaches it.
    const std::size_t n = headerBytes.size() / kHeaderBlockSize;
    // Every group-3 block lands in one store slot; the loader read the last of them, when it is this
    // recorder's. Only that block takes the scaling back.
    std::size_t scalingBlock = n;
    for (std::size_t b = 0; b < n; ++b) {
        const std::span<std::uint8_t> block = headerBytes.subspan(b * kHeaderBlockSize, kHeaderBlockSize);
        const std::string tag = GetCellText12(block, 0);
        if ((tag.starts_with("HPV") || tag.starts_with("HOV")) && block[9] == '3')
            scalingBlock = tag.starts_with("HPV6123") ? b : n;
    }
    for (std::size_t b = 0; b < n; ++b) {
        const std::span<std::uint8_t> block = headerBytes.subspan(b * kHeaderBlockSize, kHeaderBlockSize);
        bool handled = false;
        if (!RewritePlainTextBlock(header, block, b, handled))
            return false;
        // A block that RewritePlainTextBlock reports as handled is not written a second time here.
        if (handled || b != scalingBlock)
            continue;
        HeaderFieldWriter f(block);
        for (int j = 0; j < kChannels6123; ++j) {
            const AnalogChInfo* ch = header.Analog(j);
            // Channels that were not saved keep their bytes in the file.
            if (!ch || !ch->Saved)
                continue;
            const auto jj = static_cast<std::size_t>(j);
            f.Byte(83 + jj, static_cast<std::uint8_t>(ch->ScalingOn & 0xFF));
            f.Byte(87 + jj, static_cast<std::uint8_t>(ch->TwoPoint & 0xFF));
            WriteScalingValues(f, *ch, 91 + 8 * jj, true);
            f.PlainText(283 + 8 * jj, u + 1, EncodeUnitCodes(ch->ScalingUnit, false), u);
        }
        // Checked once after all channels. On false, earlier blocks may already have been changed
        // in place, so the buffer is not the original header any more.
        if (!f.Ok())
            return false;
    }
    return true;
}

}  // namespace quon
