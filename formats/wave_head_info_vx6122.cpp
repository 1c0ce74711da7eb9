// Recordings of data format 14 (the VX6122): interleaved records whose items the unit slots of the
// "HW-002" blocks place, analog, 32-bit, pulse, logic, W, calculation and GPS items alike. Everything the
// other formats read from binary parameter blocks stands in this format's text blocks and its "HOV"
// blocks, so one parser reads the whole header.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "formats/header_cells.h"
#include "formats/header_field_writer.h"
#include "formats/header_rewriter.h"
#include "formats/parameter_block.h"
#include "formats/unit_escape.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace param;

namespace {

// Parses a format 14 header into the records of CWaveHeadInfo and writes edited texts and scalings
// back into its blocks. ParseTextHeaderVX6122 runs its steps in a fixed order: item positions come
// first, because the analog records depend on them, then CompleteRecords, then the steps that
// adjust or read its results. For writing, RewriteWaveFileHeader6122 hands the header block by
// block to a Rewriter6122, which finds the matching record by the block's tag and numbers. The
// byte offsets written there must stay in step with the offsets and cells read by the parser and
// the text getters.
constexpr int kUnitSlots = 120;
constexpr int kSlotsPerBlock = 30;
// The slot ranges must stay in ascending order: 240 to 255 are GPS items, 256 to 263 W channels,
// and 264 onwards calculation channels. PlaceItems and ReadAnalogRecords use each start as the end
// of the range before it.
constexpr int kGpsFirst = 240;
constexpr int kWaveCalcFirst = 256;
constexpr int kCalcFirst = 264;
constexpr int kEventBlocks = 20;
// 24 + 61 * 8 = 512, so the last number ends exactly at the end of the block.
constexpr int kEventsPerBlock = 61;  // 64-bit sample numbers from byte 24 of a 512-byte block

// Stored zoom byte -> zoom code.
constexpr std::array<int, 12> kZoomCodes6122 = {7, 6, 5, 4, 3, 2, 1, 0, 9, 8, 1, 1};

// What DecodeUnitSlot makes of a slot's letter. It uses 0 for an unknown letter, so no kind here
// may have that value.
enum SlotKind { kKindA = 1, kKindA2 = 2, kKindI = 3, kKindC = 4, kKindP = 5, kKindS = 6, kKindW = 7, kKindG = 8 };

// Stored byte 2 gives code 5. Bytes beyond the table give -1, on which the callers leave the zoom
// alone.
int ZoomCodeOf(int stored)
{
    return stored >= 0 && stored < static_cast<int>(kZoomCodes6122.size()) ? kZoomCodes6122[static_cast<std::size_t>(stored)] : -1;
}

// Two digits of a text at `at` (0 when they are not digits).
int TwoDigits(std::string_view text, std::size_t at)
{
    int v = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
        // One bad or missing character voids the whole pair: "07" gives 7, but "7x" gives 0 and
        // not 7.
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return 0;
        v = 10 * v + (text[i] - '0');
    }
    return v;
}

// The decimal number starting at byte `offset` of a block (0 for none).
int NumberFrom(std::span<const std::uint8_t> block, std::size_t offset)
{
    std::string text;
    // Stops at a zero byte, after one cell's length or at the end of the block, whichever comes
    // first.
    for (std::size_t i = offset; i < block.size() && i < offset + kCellSize && block[i] != 0; ++i)
        text.push_back(static_cast<char>(block[i]));
    return TextNumber(text, 0);
}

// The second parameter block of `item` and `group`, zeros when the file has none.
Block ItemBlock(const CWaveHeadInfo& head, int item, int group)
{
    return Block{head.Parameter2Block(item + kParameter2GroupSlots * group)};
}

int FlagByte(const Block& b, std::size_t offset)
{
    // Reduces any non-zero byte to 1.
    return std::min(b.U8(offset), 1);
}

// Step 3 of the parser: each fitted unit slot places its items in the record.
void PlaceItems(CWaveHeadInfo& head)
{
    int analogEntries = 0;
    int pulseEntries = 0;
    int logicItems = 0;
    // Records one item for an analog slot: its position, its value kind, and its place in
    // PositionSlots, which lists slots in the order they were placed. Both halves of the position
    // pair get the same value.
    const auto placeAnalog = [&](int slot, int position, int kind) {
        const auto s = static_cast<std::size_t>(slot);
        head.ValuePositions[s] = {position, position};
        head.TimeBaseCode[s] = 0;
        head.ValueKind[s] = kind;
        // One GPS item can add up to four slots, so the list is guarded by its own count and not
        // by the number of unit slots.
        if (analogEntries < kAnalogSlotCount)
            head.PositionSlots[static_cast<std::size_t>(analogEntries++)] = slot;
    };
    // Four consecutive logic units share one item, hence the same position and item index. A group
    // that would run past the last unit is dropped whole, and then the index does not advance.
    const auto placeUnits = [&](int first, int position) {
        if (first < 0 || first + 3 >= kLogicUnitCount)
            return;
        for (int u = first; u < first + 4; ++u) {
            head.LogicValuePositions[static_cast<std::size_t>(u)] = {position, position};
            head.LogicUnitIndex[static_cast<std::size_t>(u)] = logicItems;
        }
        ++logicItems;
    };
    // Walking the slots in number order fixes the order of the entries in PositionSlots and
    // PulsePositionSlots.
    for (int n = 0; n < kUnitSlots; ++n) {
        int kind = 0, u = 0, c = 0, p = 0;
        if (!head.DecodeUnitSlot(n, kind, u, c, p))
            continue;
        // Positions in the records are twice the number in the slot text: 7 becomes 14.
        const int at = 2 * p;
        switch (kind) {
        case kKindA:
        case kKindA2:
            // Fifteen channels to a unit: unit 2, channel 3 is slot 33. Results from 240 up are
            // refused, because those slots belong to the GPS items and the calculation channels.
            if (c + 15 * u >= 0 && c + 15 * u < kGpsFirst)
                placeAnalog(c + 15 * u, at, kind == kKindA ? 1 : 3);
            break;
        case kKindI:
            placeUnits(u, at);
            break;
        case kKindC:
            // These groups start after the first four units: u = 1 fills units 8 to 11.
            placeUnits(4 + 4 * u, at);
            break;
        case kKindP:
            if (c >= 0 && c < kPulseChannelCount) {
                head.PulseValuePositions[static_cast<std::size_t>(c)] = {at, at};
                if (pulseEntries < kPulseChannelCount)
                    head.PulsePositionSlots[static_cast<std::size_t>(pulseEntries++)] = c;
            }
            break;
        case kKindS:
            if (c >= 0 && c < 8)
                placeAnalog(kCalcFirst + c, at, 4);
            break;
        case kKindW:
            // Two channels to a unit, so unit 1, channel 1 is the fourth W channel, slot 259.
            if (c + 2 * u >= 0 && c + 2 * u < 8)
                placeAnalog(kWaveCalcFirst + c + 2 * u, at, 3);
            break;
        case kKindG: {
            const int item = c + 2 * u;
            // Items 6 and 7 each carry several packed fields. All their slots get the same
            // position, and the mask and shift set in FinishAnalogRecords tell them apart.
            if (item == 6) {
                for (int slot = 246; slot <= 248; ++slot)
                    placeAnalog(slot, at, 6);
            } else if (item == 7) {
                for (int slot = 249; slot <= 252; ++slot)
                    placeAnalog(slot, at, 6);
            } else if (item >= 0 && item < 16) {
                placeAnalog(kGpsFirst + item, at, 3);
            }
            break;
        }
        default:
            break;
        }
    }
}

// Step 5: the recorder's screen format.
void ReadScreenFormat(CWaveHeadInfo& head)
{
    const std::string screen = GetCellTrimmed(head.SettingsBlock(), 4);
    struct Screen {
        std::string_view text;
        int sheet;
        int count;
    };
    static constexpr std::array<Screen, 12> kScreens = {{
        {"XY1", 2, 1}, {"XY2", 2, 2}, {"XY4", 2, 4}, {"TY2", 0, 2}, {"TY4", 0, 4}, {"FFT1", 3, 1},
        {"TY_FFT1", 3, 1}, {"RUN", 3, 1}, {"FFT2", 3, 2}, {"TY_FFT2", 3, 2}, {"FFT4", 3, 4}, {"TY_FFT4", 3, 4},
    }};
    for (const Screen& s : kScreens) {
        // The texts in the table are distinct, so at most one row applies. "XY4" sets entry 2 of
        // WaveDivideNum to 4 and the display format to 1; an unknown text changes nothing.
        if (screen != s.text)
            continue;
        head.WaveDivideNum[static_cast<std::size_t>(s.sheet)] = s.count;
        if (s.sheet == 2)
            head.DisplayFormat = 1;
    }
}

// Step 6: "YYMMDD hhmmss.fff" in cell 12 of the second block (two characters on in a longer text).
void ReadTriggerDate(CWaveHeadInfo& head)
{
    std::string text = GetCellText(head.SecondBlock(), 12);
    if (text.size() > 22)
        text.erase(0, 2);
    // By the offsets used here, the hour starts at character 9, three characters after the day. A
    // part that is not two digits becomes 0.
    const DateTime date = DateTime::FromParts(2000 + TwoDigits(text, 0), TwoDigits(text, 2), TwoDigits(text, 4),
                                              TwoDigits(text, 9), TwoDigits(text, 11), TwoDigits(text, 13));
    int milliseconds = 0;
    // A missing or bad digit counts as 0 but keeps its place, so a lone "7" gives 700
    // milliseconds.
    for (std::size_t i = 16; i < 19; ++i)
        milliseconds = 10 * milliseconds + (i < text.size() && text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : 0);
    head.TriggerDateTime = date;
    head.StartDateTime = date;
    // Kept in tenths of a millisecond: 789 becomes 7890. The start time is set equal to the
    // trigger time.
    head.TriggerFraction = 10 * milliseconds;
    head.StartFraction = head.TriggerFraction;
}

// Steps 7 and 8: what a slot is and its user scaling, before the common completion.
void ReadAnalogRecords(CWaveHeadInfo& head)
{
    // Needs the positions from PlaceItems: a GPS slot gets its kind from having a position, not
    // from being saved.
    for (int slot = 0; slot < kAnalogSlotCount; ++slot) {
        AnalogChInfo& ch = head.AnalogCh[static_cast<std::size_t>(slot)];
        const bool saved = head.IsAnalogChannelSaved(slot);
        ch.Comment = head.GetChannelCommentText(slot);
        // Without a channel block the unit stays empty, even if a second parameter block could
        // supply one.
        ch.ScalingUnit = head.HasChannelBlock(slot) ? head.GetScalingUnitText(slot) : std::string();
        // The GPS items are never stored by the channel map; the items the unit slots place are read
        // as packed GPS values all the same.
        if (slot >= kGpsFirst && slot < kWaveCalcFirst && head.ValuePositions[static_cast<std::size_t>(slot)][0] >= 0)
            ch.Kind = 7;
        else if (!saved)
            ch.Kind = 0;
        else if (slot >= kWaveCalcFirst && slot < kCalcFirst)
            ch.Kind = 3;
        else if (head.GetInputModuleIndex(slot) == 36)
            ch.Kind = head.IsWideSampleChannel(slot) ? 5 : 4;
        else
            ch.Kind = head.IsCalcChannel(slot) ? 2 : 1;
        ch.LineWidth = 1;
        ch.DrawSettingB = 0;
        ch.LimitsSet = head.IsVariable(slot) ? 1 : 0;
        ch.UpperLimit = head.GetUpperLimit(slot);
        ch.LowerLimit = head.GetLowerLimit(slot);
        // A sign of 0 counts as inverted, because only values above 0 clear the flag.
        ch.Inverted = head.GetHeaderInvertSign(slot) > 0.0 ? 0 : 1;
        ch.Vernier = head.GetVernier(slot);
        // Stored even when scaling is off. The user's switch is ScalingOn, which GetScalingRatio
        // tests before it uses the value.
        ch.ScalingRatio = head.GetHeaderScalingRatio(slot);
        ch.ScalingOffset = head.GetHeaderScalingOffset(slot);
        // Calculation channels start with scaling off and the points (0, 0) and (1, 1), a line
        // that changes nothing. The continue skips the block below, because the slot / 15 lookup
        // is meant for the input slots.
        if (ch.Kind == 2) {
            ch.ScalingOn = 0;
            ch.TwoPoint = 0;
            ch.ScalingInput1 = 0.0;
            ch.ScalingInput2 = 1.0;
            ch.ScalingOutput1 = 0.0;
            ch.ScalingOutput2 = 1.0;
            continue;
        }
        const bool wave = ch.Kind == 3;
        // A W channel is item 10 in the group of its number. Other slots split by 15, so slot 33
        // is item 2 of group 3.
        const Block b = wave ? ItemBlock(head, 10, slot - kWaveCalcFirst) : ItemBlock(head, slot / 15, slot % 15);
        // The two-point values follow ratio, reciprocal and offset, three doubles or 24 bytes.
        // ScalingFields writes those from 208 for W channels and from 200 for the others, which
        // leads to 232 and 224.
        const std::size_t values = wave ? 232 : 224;
        ch.ScalingOn = b.U8(192);
        ch.TwoPoint = FlagByte(b, 193);
        ch.ScalingInput1 = b.BeF64(values);
        ch.ScalingInput2 = b.BeF64(values + 8);
        ch.ScalingOutput1 = b.BeF64(values + 16);
        ch.ScalingOutput2 = b.BeF64(values + 24);
        const int zoom = ZoomCodeOf(b.U8(wave ? 83 : 84));
        if (zoom >= 0)
            SetZoomCodeChecked(ch, zoom);
    }
}

// Steps 7, 9 and 10 after the common completion: shown flags, packed GPS fields, calculation positions
// and the conversion flags of the GPS items.
void FinishAnalogRecords(CWaveHeadInfo& head, bool hackMode)
{
    for (int slot = 0; slot < kAnalogSlotCount; ++slot) {
        AnalogChInfo& ch = head.AnalogCh[static_cast<std::size_t>(slot)];
        ch.DisplayOn = head.IsChannelDisplayOn(slot) ? 1 : 0;
        ch.GpsMask = head.GetGpsFieldMask(slot);
        ch.GpsShift = head.GetGpsFieldShift(slot);
        // Calculation channels without limits set are shown at zoom 1 and moved so that their
        // range is centred. Limits 30 and 10 give -(40) / 20 = -2, and limits symmetric about 0
        // give 0. An empty or non-finite span also gives position 0.
        if (ch.Saved && ch.Kind == 2 && !ch.LimitsSet) {
            ch.Zoom = 1.0;
            const double span = ch.UpperLimit - ch.LowerLimit;
            ch.Position = span != 0.0 && std::isfinite(span) ? -(ch.UpperLimit + ch.LowerLimit) / span : 0.0;
        }
    }
    // With this flag set, the GPS slots keep the list and conversion flags they already have.
    if (hackMode)
        return;
    // None of these slots stays in the wave list. Slot 246 alone keeps its logging flag, and 246
    // and 250 keep their conversion flag.
    for (int slot = 246; slot <= 252; ++slot) {
        AnalogChInfo& ch = head.AnalogCh[static_cast<std::size_t>(slot)];
        ch.WaveListed = 0;
        if (slot != 246)
            ch.LoggingListed = 0;
        if (slot != 246 && slot != 250)
            ch.Convertible = 0;
    }
}

// Step 11: the two pulse channels.
void ReadPulseRecords(CWaveHeadInfo& head)
{
    // The header's unit count may exceed the table, so the smaller number bounds the loop.
    const int count = std::min(static_cast<int>(head.HjUnitCount), kPulseChannelCount);
    // Held between 1 and kGraphCount because d - 1 indexes GraphByLayout below.
    const int d = std::clamp(head.GetWaveDivideNum(0), 1, kGraphCount);
    for (int p = 0; p < count; ++p) {
        PulseChInfo& ch = head.PulseCh[static_cast<std::size_t>(p)];
        const bool saved = head.IsHjUnitSaved(p);
        ch.Saved = saved ? 1 : 0;
        ch.Output = ch.Saved;
        ch.GaugeOn = ch.Saved;
        ch.Mode = head.GetPulseModeIndex(p);
        ch.Comment = head.GetPulseCommentText(p);
        ch.ScalingUnit = head.GetPulseScalingUnitText(p);
        const Block b = ItemBlock(head, 4, p);
        ch.ScalingOn = b.U8(128);
        ch.TwoPointCount = FlagByte(b, 129);
        // The block has one flag for both modes, so it is copied to each; the pulse getters then
        // use the same method whatever the mode.
        ch.TwoPointRevolution = ch.TwoPointCount;
        // ScalingFields writes the pulse doubles from byte 144. After ratio, reciprocal and
        // offset, the first input is at 144 + 24 = 168.
        ch.ScalingInput1 = b.BeF64(168);
        ch.ScalingInput2 = b.BeF64(176);
        ch.ScalingOutput1 = b.BeF64(184);
        ch.ScalingOutput2 = b.BeF64(192);
        ch.ScalingRatio = head.GetPulseHeaderScalingRatio(p);
        ch.ScalingOffset = head.GetPulseHeaderScalingOffset(p);
        const auto unit = head.UnitBlock(p);
        // When the second unit block exists, its hexadecimal doubles supply limits and conversion;
        // otherwise the decimal cells of the first block do.
        const bool second = head.Blocks.Has(BlockGroup::Unit2, p);
        const auto unit2 = head.Blocks.Block(BlockGroup::Unit2, p);
        ch.LimitsSet = head.IsPulseVariable(p) ? 1 : 0;
        ch.UpperLimit = second ? GetCellHexDouble(unit2, 18) : head.CellDouble(unit, 26);
        ch.LowerLimit = second ? GetCellHexDouble(unit2, 20) : head.CellDouble(unit, 27);
        ch.ConvertRatio = second ? GetCellHexDouble(unit2, 14) : head.CellDouble(unit, 23);
        ch.ConvertOffset = second ? GetCellHexDouble(unit2, 16) : head.CellDouble(unit, 24);
        const int zoom = ZoomCodeOf(b.U8(83));
        // Only codes that index ZoomFactorTable are stored. An unusable byte leaves the earlier
        // setting in place.
        if (zoom >= 0 && zoom < static_cast<int>(ZoomFactorTable.size()))
            ch.InputSettings[kSettingZoomCode] = zoom;
        // Set limits decide zoom and position and override the zoom code. Without them the zoom
        // comes from the code.
        if (ch.LimitsSet) {
            head.PulseLimitsToZoomPosition(0, p, ch.UpperLimit, ch.LowerLimit, ch.LimitZoom, ch.LimitPosition);
            ch.Zoom = ch.LimitZoom;
            ch.Position = ch.LimitPosition;
        } else {
            // Clamped because the code may not have been set from the header above.
            ch.Zoom = ZoomFactorTable[static_cast<std::size_t>(std::clamp(ch.ZoomCode(), 0, static_cast<int>(ZoomFactorTable.size()) - 1))];
            // Maps a percentage to the range -1 to 1: 50 gives 0 and 75 gives 0.5.
            ch.Position = (head.CellDouble(unit, 5) - 50.0) / 50.0;
        }
        ch.RangeIndex = head.Blocks.Has(BlockGroup::Unit, p) ? GetCellInt(unit, 1) : saved ? 1 : 0;
        ch.DisplayOn = saved && head.IsPulseDisplayOn(p) ? 1 : 0;
        ch.Color = head.GetPulseColor(p);
        ch.LineWidth = 1;
        ch.Graph = 0;
        // A graph number counts only if the screen has more than one division and the number is
        // below that count. With four divisions it is stored in entry 3.
        if (const int graph = head.GetPulseGraphNumber(p); d > 1 && graph < d)
            ch.GraphByLayout[static_cast<std::size_t>(d - 1)] = graph;
    }
}

// Step 13: per logic bit whether it is stored and shown, its colour and comment.
void ReadLogicRecords(CWaveHeadInfo& head)
{
    for (int u = 0; u < kLogicUnitCount; ++u) {
        LogicUnitInfo& unit = head.LogicUnit[static_cast<std::size_t>(u)];
        for (int k = 0; k < kLogicBitsPerUnit; ++k) {
            LogicChInfo& item = unit.LogicCh[static_cast<std::size_t>(k)];
            const int n = 4 * u + k;
            item.Enabled = head.IsLogicChannelSaved(n) ? 1 : 0;
            // The unit's Saved flag is read here but not set, so it must be settled before this
            // step runs.
            item.DisplayOn = unit.Saved && head.IsLogicChannelDisplayOn(n) ? 1 : 0;
            item.Color = head.GetLogicColor(n);
            item.Comment = head.GetLogicCommentText(n);
        }
    }
}

// Step 14: the XY pairs of the recorder's XY screen.
void ReadXyPairs(CWaveHeadInfo& head)
{
    const SavedPair saved = FirstSavedPair(head);
    // Resolves one axis of a pair. Kind 0 with the fallback channel is set first and stays when
    // the pair is beyond the recorder's eight or its reference names a channel that is not saved.
    const auto reference = [&](int i, bool y, int& kind, int& channel, int fallback) {
        kind = 0;
        channel = fallback;
        if (i >= 8)
            return;
        const int ref = head.GetXyChannelRef(i, y);
        // The flag bit marks a pulse channel, whose number is in the low 16 bits; without it the
        // whole value is an analog slot.
        if ((ref & kXyPulseFlag) != 0) {
            const int p = ref & 0xFFFF;
            if (head.IsHjUnitSaved(p)) {
                kind = 1;
                channel = p;
            }
        } else if (head.IsAnalogChannelSaved(ref)) {
            channel = ref;
        }
    };
    for (int i = 0; i < kXyPairCount; ++i) {
        XyGraphPair& pair = head.XyPairs[0][static_cast<std::size_t>(i)];
        // Reset comes first, so that fields not assigned below do not keep values from an earlier
        // header.
        ResetXyPair(pair);
        reference(i, false, pair.XKind, pair.XChannel, saved.first);
        reference(i, true, pair.YKind, pair.YChannel, saved.second);
        // Only the first eight pairs have a colour in the header; later ones take theirs from the
        // graded palette.
        pair.Color = i < 8 ? head.GetXyColor(i) : GradedPaletteColor(i);
        pair.DrawSetting = head.GetXyDrawSetting(i);
        pair.FileGraph = i < 8 ? head.GetXyGraphNumber(i) : 0;
    }
}

// Step 15: the event blocks' sample numbers, counted from the record start of cell 16.
void ReadEventMarks6122(CWaveHeadInfo& head)
{
    // Marks are added one by one below, so without this a second parse would append to the old
    // ones.
    head.RemoveAllEventMarks();
    const std::int64_t origin = LeadingInt(GetCellText12(head.SecondBlock(), 16));
    for (int slot = 0; slot < kEventBlocks; ++slot) {
        if (!head.Blocks.Has(BlockGroup::Event, slot))
            continue;
        const Block b{head.Blocks.Block(BlockGroup::Event, slot)};
        // A count beyond what the block holds is damage: such a block gives no marks.
        const int count = b.Be16(14);
        if (count < 0 || count > kEventsPerBlock)
            continue;
        for (int i = 0; i < count; ++i) {
            const std::uint64_t number = b.Be64(24 + 8 * static_cast<std::size_t>(i));
            // Number 1500 with origin 1000 gives mark 500. The subtraction is unsigned and keeps
            // the low 32 bits. A negative answer ends the reading of all blocks, not just this
            // one.
            if (head.AddEventMark(static_cast<std::uint32_t>((number - static_cast<std::uint64_t>(origin)) & 0xFFFFFFFFu), 0, {}) < 0)
                return;
        }
    }
}

std::string HqCell(const CWaveHeadInfo& head, bool first, int firstCell)
{
    // The second set of GPS cells lies 18 cells after the first: cell 6 becomes cell 24.
    return GetCellTrimmed(head.Blocks.Block(BlockGroup::Hq, 0), first ? firstCell : firstCell + 18);
}

}  // namespace

// Splits a slot text into kind, unit, channel and position. "1A1203xxx07" is a fitted A slot, unit
// 2, channel 3, position 7, which PlaceItems puts in slot 33 at 14. When it returns false the
// outputs are untouched, so callers must not use them.
bool CWaveHeadInfo::DecodeUnitSlot(int n, int& kind, int& unitNumber, int& channel, int& position) const
{
    if (n < 0 || n >= kUnitSlots || !Blocks.Has(BlockGroup::ExtraWave, n / kSlotsPerBlock))
        return false;
    // Thirty slots to a block, starting at its third cell: slot 47 is cell 19 of block 1.
    const std::string text = GetCellText12(Blocks.Block(BlockGroup::ExtraWave, n / kSlotsPerBlock), n % kSlotsPerBlock + 2);
    if (text.empty())
        return false;
    if (text[0] != '1')
        return false;
    const char letter = text.size() > 1 ? text[1] : '\0';
    const char second = text.size() > 2 ? text[2] : '\0';
    switch (letter) {
    case 'A': kind = second == '2' ? kKindA2 : kKindA; break;
    case 'C': kind = kKindC; break;
    case 'G': kind = kKindG; break;
    case 'I': kind = kKindI; break;
    case 'P': kind = kKindP; break;
    case 'R':
    case 'W': kind = kKindW; break;
    case 'S': kind = kKindS; break;
    // An unknown letter still returns true. PlaceItems ignores it because no case there handles
    // kind 0.
    default: kind = 0; break;
    }
    unitNumber = text.size() > 3 && text[3] >= '0' && text[3] <= '9' ? text[3] - '0' : 0;
    // GPS channel numbers start at 02, so 2 is taken off. Missing digits can make the result
    // negative, which PlaceItems has to allow for.
    channel = TwoDigits(text, 4) - (kind == kKindG ? 2 : 0);
    position = TwoDigits(text, 9);
    return true;
}

std::string CWaveHeadInfo::GetGpsFixText(bool first) const { return HqCell(*this, first, 6); }
std::string CWaveHeadInfo::GetGpsLongitudeText(bool first) const { return HqCell(*this, first, 9); }
std::string CWaveHeadInfo::GetGpsLatitudeText(bool first) const { return HqCell(*this, first, 10); }
std::string CWaveHeadInfo::GetGpsAltitudeText(bool first) const { return HqCell(*this, first, 11); }
std::string CWaveHeadInfo::GetGpsGeoidText(bool first) const { return HqCell(*this, first, 12); }
std::string CWaveHeadInfo::GetGpsSpeedText(bool first) const { return HqCell(*this, first, 14); }
std::string CWaveHeadInfo::GetGpsTimeText(bool first) const { return HqCell(*this, first, 21); }

bool CWaveHeadInfo::ParseTextHeaderVX6122()
{
    SavedAnalogCount = CountSavedAnalogChannels();
    SavedCalcCount = 0;
    const std::string hj = GetHjUnitUseMap();
    // Counts the '1' marks among the first HjUnitCount characters only, or fewer if the map is
    // shorter.
    SavedPulseCount = static_cast<std::int32_t>(
        std::count(hj.begin(), hj.begin() + std::min<std::size_t>(hj.size(), HjUnitCount), '1'));
    SavedLogicUnitCount = CountSavedLogicUnits();
    SavedAnalogCountCopy = SavedAnalogCount;
    RecordSize[0] = std::max(0, GetCellInt(SecondBlock(), 8));
    RecordSizeCopy[0] = RecordSize[0];

    ClearLayout(20);
    SampleRecordLayout& set = LayoutSets[0];
    set.PulseCount = static_cast<std::int32_t>(HjUnitCount);
    // -1 marks a pulse channel without a position. This must happen before PlaceItems, which fills
    // in only the channels that unit slots name.
    for (auto& pair : PulseValuePositions)
        pair = {-1, -1};
    PulsePositionSlots.fill(-1);
    PlaceItems(*this);

    LayoutSetCount = 1;
    // A negative position is raised to 0 first; cast directly to the unsigned type, it would
    // become a huge number.
    TriggerPosition = static_cast<std::uint64_t>(std::max<std::int64_t>(0, GetTriggerPosition()));
    // Cell 16 minus cell 15. Cell 16 is also the origin from which ReadEventMarks6122 counts.
    PostTriggerOffset = LeadingInt(GetCellText12(SecondBlock(), 16)) - LeadingInt(GetCellText12(SecondBlock(), 15));
    ExternalSampling = IsExternalSampling() ? 1 : 0;
    Title = GetTitleCommentText();
    RecordNumber = GetCellInt(SecondBlock(), 24);
    ReadScreenFormat(*this);
    ReadTriggerDate(*this);
    ScreenMode = GetCellText12(SettingsBlock(), 28) == "STANDARD" ? 0 : 1;

    ReadAnalogRecords(*this);
    // Must stay between the two analog steps: it works on what ReadAnalogRecords filled in, and
    // FinishAnalogRecords then replaces some flags, zooms and positions.
    CompleteRecords();
    FinishAnalogRecords(*this, hackMode_);
    ReadPulseRecords(*this);
    ReadLogicRecords(*this);
    ReadXyPairs(*this);
    ReadEventMarks6122(*this);
    // Nothing above reports a failure. Unusable fields end up as defaults, so true does not mean
    // that the header was complete.
    return true;
}

// ---- Writing the edits back ----

namespace {

// Texts of this format carry the recorder's one-byte unit codes; a text too long for the recorder's
// buffer is written empty.
std::string Narrow14(const std::string& text)
{
    std::array<std::uint8_t, 80> buffer{};
    // The limit of 79 leaves the last of the 80 zeroed bytes as the terminator that the search
    // below looks for.
    EncodeUnitTextNarrow(text, buffer, 79, true);
    const auto end = std::find(buffer.begin(), buffer.end(), std::uint8_t{0});
    return std::string(buffer.begin(), end);
}

// Returns a view into the block, not a copy, so it is valid only while those bytes stay in place
// and unchanged.
std::string_view TagOf(std::span<const std::uint8_t> block)
{
    const auto* p = reinterpret_cast<const char*>(block.data());
    std::size_t n = 0;
    while (n < kCellSize && n < block.size() && p[n] != 0)
        ++n;
    return {p, n};
}

// Writes one header's edits into blocks passed to it one at a time. It keeps a reference to the
// header, which must outlive it. The longest title or comment goes into w_ and the longest unit
// into u_, both read once at construction, with negative lengths taken as 0.
class Rewriter6122 {
public:
    explicit Rewriter6122(const CWaveHeadInfo& head)
        : head_(head),
          w_(static_cast<std::size_t>(std::max(0, head.GetTitleMaxLength()))),
          u_(static_cast<std::size_t>(std::max(0, head.GetUnitMaxLength())))
    {
    }

    // False for an "HW" block after the first or a field that cannot hold its value. Blocks of records
    // that are not stored, or whose numbers lie outside the model's tables, stay as they are.
    bool Apply(std::span<std::uint8_t> block, std::size_t index) const
    {
        // Compared as a whole cell, so "HC" and "HC02" are different tags and the order of the
        // tests does not matter.
        const std::string_view tag = TagOf(block);
        HeaderFieldWriter f(block);
        if (tag == "HW") {
            if (index != 0)
                return false;
            f.PlainText(348, 48, Narrow14(head_.Title), w_);
        } else if (tag == "HC") {
            if (const AnalogChInfo* ch = StoredChannel(block))
                TextFields(f, *ch);
        } else if (tag == "HC02") {
            if (const AnalogChInfo* ch = StoredChannel(block)) {
                // Bytes 264 and 288 are cells 22 and 24, twelve bytes to a cell, from which
                // GetHeaderScalingRatio and GetHeaderScalingOffset read these doubles.
                f.HexDouble(264, ch->ScalingRatio);
                f.HexDouble(288, ch->ScalingOffset);
                // 23 characters and their zero need two cells beyond the one the unit starts in.
                f.PlainText(408, 24, Narrow14(ch->ScalingUnit), 23);
            }
        } else if (tag == "HL") {
            // Unit numbers in the block start at 1. Only blocks marked "INTL" with number 1 or 2
            // are written; others stay as they are.
            const int u = NumberFrom(block, 20) - 1;
            if (GetCellText12(block, 1).starts_with("INTL") && (u == 0 || u == 1))
                for (std::size_t k = 0; k < kLogicBitsPerUnit; ++k)
                    f.PlainText(144 + 48 * k, 48, Narrow14(head_.LogicUnit[static_cast<std::size_t>(u)].LogicCh[k].Comment), 47);
        } else if (tag == "HJ") {
            // The channel number in the block starts at 1. A missing number gives -1, for which
            // StoredPulse finds no record.
            if (const PulseChInfo* p = StoredPulse(NumberFrom(block, 13) - 1))
                TextFields(f, *p);
        } else if (tag == "HJ02") {
            if (const PulseChInfo* p = StoredPulse(NumberFrom(block, 13) - 1)) {
                f.HexDouble(264, p->ScalingRatio);
                f.HexDouble(288, p->ScalingOffset);
            }
        } else if (tag == "HZ") {
            const int c = NumberFrom(block, 13) - 1;
            // Calculation channel 1 is slot 264. A channel that is not saved leaves its block
            // unchanged.
            if (const AnalogChInfo* ch = c >= 0 && c < 8 ? head_.Analog(kCalcFirst + c) : nullptr; ch && ch->Saved) {
                f.PlainText(204, 48, Narrow14(ch->Comment), 47);
                f.PlainText(84, 12, Narrow14(ch->ScalingUnit), 11);
            }
        } else {
            Binary(tag, block, f);
        }
        return f.Ok();
    }

private:
    // The comment, scaling state, unit, ratio and offset cells of a channel or pulse block.
    template <typename Record>
    static void TextFields(HeaderFieldWriter& f, const Record& r)
    {
        // Offsets 204, 252, 264, 276 and 288 are cells 17, 21, 22, 23 and 24, the ones the text
        // getters read. Limits of 47 and 11 characters leave one byte of each field free.
        f.PlainText(204, 48, Narrow14(r.Comment), 47);
        f.ScalingStateText(252, 12, r.ScalingOn);
        f.PlainText(264, 12, Narrow14(r.ScalingUnit), 11);
        f.NumberText(276, 12, r.ScalingRatio);
        f.NumberText(288, 12, r.ScalingOffset);
    }

    // The channel a "HC"/"HC02" block describes, when it is stored: "Wa-b" names a W channel, a number
    // any other slot.
    const AnalogChInfo* StoredChannel(std::span<const std::uint8_t> block) const
    {
        int slot = -1;
        if (GetCellText12(block, 1).starts_with("W")) {
            // Both parts count from 1: "W1-1" gives 0 and "W4-2" gives 8 + 2 - 3 = 7. Missing
            // digits count as 0, make the result negative and so find no channel.
            const int w = 2 * NumberFrom(block, 13) + NumberFrom(block, 15) - 3;
            slot = w >= 0 && w < 8 ? kWaveCalcFirst + w : -1;
        } else {
            slot = GetCellInt(block, 1) - 1;
        }
        const AnalogChInfo* ch = slot >= 0 ? head_.Analog(slot) : nullptr;
        return ch && ch->Saved ? ch : nullptr;
    }

    const PulseChInfo* StoredPulse(int p) const
    {
        const PulseChInfo* ch = p >= 0 ? head_.Pulse(p) : nullptr;
        return ch && ch->Saved ? ch : nullptr;
    }

    // The reciprocal the recorder keeps beside the ratio; 0 stands for none.
    static double Reciprocal(double ratio) { return ratio != 0.0 ? 1.0 / ratio : 0.0; }

    // A record's comment (unless `comment` is false) at 32, its scaling switch at `on` and two-point flag
    // after it, ratio, reciprocal, offset and the two-point values as doubles from `values`, its unit.
    template <typename Record>
    void ScalingFields(HeaderFieldWriter& f, const Record& r, int twoPoint, bool comment, std::size_t on, std::size_t values,
                       std::size_t unit) const
    {
        // Comments are padded into w_ + 1 bytes, one more than the longest text.
        if (comment)
            f.PlainText(32, w_ + 1, Narrow14(r.Comment), w_);
        f.Byte(on, static_cast<std::uint8_t>(r.ScalingOn & 0xFF));
        f.Byte(on + 1, static_cast<std::uint8_t>(twoPoint & 0xFF));
        // The order is the file's layout, 8 bytes to a value. ReadAnalogRecords and
        // ReadPulseRecords expect the first input 24 bytes after the ratio, so changing the order
        // here would break reading.
        const std::array<double, 7> doubles = {r.ScalingRatio,  Reciprocal(r.ScalingRatio), r.ScalingOffset,  r.ScalingInput1,
                                               r.ScalingInput2, r.ScalingOutput1,           r.ScalingOutput2};
        for (std::size_t i = 0; i < doubles.size(); ++i)
            f.BigEndianDouble(values + 8 * i, doubles[i]);
        f.PlainText(unit, u_ + 1, Narrow14(r.ScalingUnit), u_);
    }

    void Binary(std::string_view tag, std::span<std::uint8_t> block, HeaderFieldWriter& f) const
    {
        // The two numbers that say which record a binary block belongs to; how they combine
        // depends on the tag.
        const int a = Block{block}.Be16(18);
        const int b = Block{block}.Be16(20);
        // With stored set, only a saved channel is returned. The calculation channel tags pass
        // false, so their texts are written whether or not the channel is saved.
        const auto channel = [&](int slot, bool stored) -> const AnalogChInfo* {
            const AnalogChInfo* ch = head_.Analog(slot);
            return ch && (!stored || ch->Saved) ? ch : nullptr;
        };
        if (tag == "HOF6122_03") {
            f.PlainText(16, 41, Narrow14(head_.Title), w_);
        } else if (tag == "HOVA6122_01") {
            // Reverses the split used for reading: a = 2 and b = 3 is slot 33. For input module 36
            // the comment is left alone and just the scaling fields are written.
            if (const AnalogChInfo* ch = 15 * a + b >= 0 ? channel(15 * a + b, true) : nullptr)
                ScalingFields(f, *ch, ch->TwoPoint, head_.GetInputModuleIndex(15 * a + b) != 36, 192, 200, 304);
        } else if (tag == "HOVP6122_01") {
            if (const PulseChInfo* p = 15 * a + b >= 0 ? StoredPulse(15 * a + b) : nullptr)
                ScalingFields(f, *p, p->TwoPointCount, true, 128, 144, 240);
        } else if (tag == "HOVW6122_01") {
            // Both numbers count from 0 here, unlike the "Wa-b" names in the text blocks, so
            // nothing is subtracted.
            const int w = 2 * a + b;
            if (const AnalogChInfo* ch = w >= 0 && w < 8 ? channel(kWaveCalcFirst + w, true) : nullptr)
                ScalingFields(f, *ch, ch->TwoPoint, true, 192, 208, 304);
        } else if (tag == "HOVW6122_03") {
            if (const AnalogChInfo* ch = b >= 0 && b < 8 ? channel(kCalcFirst + b, false) : nullptr) {
                // Bytes 128 and 192 are where GetChannelCommentText and GetScalingUnitText look
                // for slots from 264 up.
                f.PlainText(128, w_ + 1, Narrow14(ch->Comment), w_);
                f.PlainText(192, u_ + 1, Narrow14(ch->ScalingUnit), u_);
            }
        } else if (tag == "HPVW6122_02") {
            if (const AnalogChInfo* ch = b >= 0 && b < 8 ? channel(kCalcFirst + b, false) : nullptr)
                f.PlainText(128, u_ + 1, Narrow14(ch->ScalingUnit), u_);
        } else if (tag == "HOVL6122_02") {
            // Both numbers are checked before they index the logic tables; blocks outside them
            // stay unchanged.
            if (a >= 0 && a < 4 && b >= 0 && b < kLogicItemsPerUnit)
                f.PlainText(32, w_ + 1, Narrow14(head_.LogicUnit[static_cast<std::size_t>(a)].LogicCh[static_cast<std::size_t>(b)].Comment), w_);
        }
    }

    const CWaveHeadInfo& head_;
    std::size_t w_;
    std::size_t u_;
};

}  // namespace

bool RewriteWaveFileHeader6122(const CWaveHeadInfo& header, std::span<std::uint8_t> headerBytes)
{
    // Refuses other formats and untagged headers before any byte is changed.
    if (header.Format != DataFormat14 || !IsTaggedHeader(headerBytes))
        return false;
    const Rewriter6122 rewriter(header);
    // Whole blocks only: leftover bytes at the end are not touched.
    const std::size_t n = headerBytes.size() / kHeaderBlockSize;
    for (std::size_t b = 0; b < n; ++b)
        if (!rewriter.Apply(headerBytes.subspan(b * kHeaderBlockSize, kHeaderBlockSize), b))
            return false;
    return true;
}

}  // namespace quon
