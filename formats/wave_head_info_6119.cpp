// Recordings of data format 9 (the 6119 and 6120 recorders): a chunked file. The "HM" blocks list the
// chunks; the settings live in tagged sub-chunks of one or two waveform-information chunks and the samples
// in the blocks of the waveform-data chunk, one record stream per time axis and kind. Numbers inside
// chunks are little-endian.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "common/code_page_1252.h"
#include "common/number_text.h"
#include "formats/chunk_walk.h"
#include "formats/header_cells.h"
#include "formats/header_field_writer.h"
#include "formats/header_query_helpers.h"
#include "formats/header_rewriter.h"
#include "formats/unit_escape.h"
#include "formats/parameter_block.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace header_detail;

namespace {

using Bytes = std::span<const std::uint8_t>;

// Two time axes by two kinds of data. Streams 0 and 1 are the measured data on axes 0 and 1,
// streams 2 and 3 the calculated data on the same axes.
constexpr int kStreamCount = 4;
// Only this many blocks at the start of the data chunk can mark a stream as found.
constexpr int kFirstBlocksSearched = 5;
// The entries follow the 16-bit entry count at byte 18 of the edit chunk.
constexpr std::size_t kEditEntriesStart = 20;
constexpr int kEventCommentMax = 79;

constexpr int StreamAxis(int s)
{
    // The low bit is the axis, which is why other code tests a time-base code with & 1.
    return s % 2;
}

constexpr int StreamKind(int s)
{
    return s < 2 ? 0 : kDataKindCalculation;
}

// The stream of a block's axis and kind; -1 for any other.
int StreamOf(int axis, int kind)
{
    if (axis < 0 || axis > 1 || (kind != 0 && kind != kDataKindCalculation))
        return -1;
    // The inverse of StreamAxis and StreamKind: axis 1 with calculated data gives 3.
    return axis + (kind == 0 ? 0 : 2);
}

// Payload fields of one sub-chunk; a field outside it reads as absent or 0.
struct Payload {
    // A view into the sub-chunk it was made from, not a copy; the buffer behind it must outlive
    // the Payload.
    Bytes bytes;

    explicit Payload(Bytes subChunk) : bytes(ChunkPayload(subChunk)) {}
    // False both for a sub-chunk that was not found and for one without payload bytes.
    bool Found() const { return !bytes.empty(); }
    int S8(std::size_t p) const { return ReadLittleEndian<std::int8_t>(bytes, p).value_or(0); }
    int U8(std::size_t p) const { return ReadLittleEndian<std::uint8_t>(bytes, p).value_or(0); }
    int U16(std::size_t p) const { return ReadLittleEndian<std::uint16_t>(bytes, p).value_or(0); }
    std::int32_t S32(std::size_t p) const { return ReadLittleEndian<std::int32_t>(bytes, p).value_or(0); }
    double F32(std::size_t p) const
    {
        // An infinity or NaN in the file reads as 0, so it cannot spread into scaling or limits.
        // Other values are rounded to six digits, which drops the tail a float gains when widened
        // to double.
        const float v = ReadLittleEndian<float>(bytes, p).value_or(0.0f);
        return std::isfinite(v) ? RoundFloatToDigits(v, 6) : 0.0;
    }
    // int32 x 10^(signed byte after it).
    double Scaled(std::size_t p) const { return S32(p) * std::pow(10.0, S8(p + 4)); }
    ColorRef Color(std::size_t p) const { return Rgb(U8(p), U8(p + 1), U8(p + 2)); }
    std::string Text(std::size_t p, std::size_t max) const
    {
        std::string text;
        // Ends at a NUL, at `max` characters or at the end of the payload, so a field without a
        // terminator is still bounded.
        for (std::size_t i = p; i < bytes.size() && text.size() < max && bytes[i] != 0; ++i)
            text.push_back(static_cast<char>(bytes[i]));
        return text;
    }
};

// ---- Loading the chunks ----

// The information chunk of a contents entry, when it is one the load keeps.
void KeepInfoChunk(HeaderBlockStore& store, Bytes file, std::uint64_t offset)
{
    ChunkInfo info;
    // The offset comes from the file, so it is tested before subspan, whose start must lie inside
    // the span.
    if (offset >= file.size() || !Retrieve6119ChunkInfo(true, file.subspan(static_cast<std::size_t>(offset)), info) ||
        file.size() - offset < kChunkHeaderSize)
        return;
    // There are two buffers, chosen by the chunk's first index. The first chunk of each index wins
    // and a later one with the same index is ignored, as is one larger than kInfoChunkMax.
    if (info.Index1 > 1 || info.Size > kInfoChunkMax || !store.ChunkBuffers[info.Index1].empty())
        return;
    // A chunk the file cuts short keeps what the file holds; every lookup is checked against it.
    const std::uint64_t size = std::min<std::uint64_t>(std::max<std::uint64_t>(info.Size, kChunkHeaderSize), file.size() - offset);
    const Bytes bytes = file.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    store.ChunkBuffers[info.Index1].assign(bytes.begin(), bytes.end());
    // The file position is kept beside the copy, so that RewriteBlocks6119 can tell how far into
    // the file the chunk reaches.
    store.ChunkPositions[info.Index1] = static_cast<std::int64_t>(offset);
    ++store.ChunkBufferCount;
}

// The data blocks of the waveform-data chunk at `offset`, per stream; the record count of each stream.
std::array<std::uint64_t, kStreamCount> ReadDataChunk(HeaderBlockStore& store, Bytes file, std::uint64_t offset)
{
    std::array<std::uint64_t, kStreamCount> records{};
    ChunkInfo info;
    if (offset >= file.size() || file.size() - offset < kChunkHeaderSize ||
        !Retrieve6119ChunkInfo(true, file.subspan(static_cast<std::size_t>(offset)), info))
        return records;
    store.DataChunkPosition = static_cast<std::int64_t>(offset);
    // The end is the chunk's own, but not past the file's. A size below the header's counts as the
    // bare header, which leaves no blocks to read.
    const std::uint64_t end = std::min<std::uint64_t>(file.size(), offset + std::max<std::uint64_t>(info.Size, kChunkHeaderSize));
    std::uint64_t pos = offset + kChunkHeaderSize;
    DataBlockInfo block;
    // n counts every block read, including those of no known stream, so it is a position in the
    // chunk and not in a stream.
    for (int n = 0; pos < end && ReadDataBlock(file, pos, block); ++n) {
        const int s = StreamOf(block.Axis, block.Kind);
        const std::uint64_t blockEnd = std::min(end, pos + block.Length);
        // A block whose records would begin outside it holds none.
        if (s >= 0 && block.RecordOffset <= blockEnd - pos) {
            const std::uint64_t first = pos + block.RecordOffset;
            const std::uint64_t bytes = first < blockEnd ? blockEnd - first : 0;
            // The count a block claims is limited to the records its bytes can hold. With 960
            // bytes of 96-byte records, a claimed 12 becomes 10. A record size of 0 holds none and
            // avoids the division.
            const std::uint64_t held = block.RecordSize > 0 ? bytes / block.RecordSize : 0;
            const std::uint64_t count = std::min<std::uint64_t>(block.Count, held);
            const auto ss = static_cast<std::size_t>(s);
            // A stream that first appears after these blocks still gets its blocks listed and its
            // records counted, but is not marked found, so LoadChunkContents leaves it out of its
            // shortest length.
            if (n < kFirstBlocksSearched && !store.SubChunkFound[ss]) {
                store.SubChunkFound[ss] = 1;
                store.SubChunkDataPositions[ss] = static_cast<std::int64_t>(first);
            }
            store.StreamBlocks[ss].push_back({block.FirstSample, count, first, bytes});
            records[ss] += count;
        }
        // A length of 0 would keep the walk in place forever. Comparing with the remaining bytes,
        // not adding first, also keeps pos from overflowing.
        if (block.Length == 0 || block.Length >= end - pos)
            break;
        pos += block.Length;
    }
    // ChunkRecordAddress searches these lists by first sample, so they must be in ascending order.
    // The sort is stable, so blocks with the same first sample keep their file order.
    for (auto& blocks : store.StreamBlocks)
        std::stable_sort(blocks.begin(), blocks.end(),
                         [](const ChunkDataBlock& a, const ChunkDataBlock& b) { return a.FirstSample < b.FirstSample; });
    return records;
}

// ---- The record layout ----

struct LayoutWalk {
    // The walk writes straight into this head, under the stream whose edit chunk is being read.
    CWaveHeadInfo& head;
    int stream;
    int analog = 0;
    int logic = 0;

    // An item outside the slot table is dropped, but the caller still moves past its place, so the
    // items after it stay aligned.
    bool Slot(int z) const { return z >= 0 && z < kAnalogSlotCount; }
    void Mark(int z)
    {
        const auto s = static_cast<std::size_t>(z);
        head.PositionSlots[s] = z;
        // The code is the stream number, so its low bit tells the channel's time axis.
        head.TimeBaseCode[s] = stream;
        ++analog;
    }
    // Value `which` (0 first, 1 second, -1 both) of analog slot z at place w.
    void Analog(int z, int which, int w)
    {
        if (!Slot(z))
            return;
        // The two tests together cover the three cases: 0 sets only the first place, 1 only the
        // second, and -1 passes both and points them at the same place.
        auto& pair = head.ValuePositions[static_cast<std::size_t>(z)];
        if (which <= 0)
            pair[0] = w;
        if (which != 0)
            pair[1] = w;
        Mark(z);
    }
    // Every logic unit of the group word whose bit is set in `mask`.
    void Logic(int unit, int mask, int which, int w)
    {
        for (int i = 0; i < 4; ++i) {
            // The unit is rounded down to its group of four and the mask picks within the group:
            // unit 6 with mask 5 (bits 0 and 2) gives units 4 and 6.
            const int u = 4 * (unit / 4) + i;
            if (!(mask & (1 << i)) || u < 0 || u >= kLogicUnitCount)
                continue;
            const auto uu = static_cast<std::size_t>(u);
            auto& pair = head.LogicValuePositions[uu];
            if (which <= 0)
                pair[0] = w;
            if (which != 0)
                pair[1] = w;
            head.LogicTimeBaseCode[uu] = stream;
            logic += 4;
        }
    }
};

void PlaceStreamItems(CWaveHeadInfo& head, int s, Bytes edit)
{
    const int entries = ReadLittleEndian<std::uint16_t>(edit, 18).value_or(0);
    LayoutWalk walk{head, s};
    // The running place within one record. Each entry starts where the one before it ended, so a
    // wrong step here would shift every later item.
    int w = 0;
    for (int e = 0; e < entries; ++e) {
        const std::size_t at = kEditEntriesStart + 4 * static_cast<std::size_t>(e);
        // The count comes from the file, so the list also ends at the first entry the chunk does
        // not hold whole.
        if (!FieldFits(edit.size(), at, 4))
            break;
        // An entry is four bytes: type, size, group and channel. For logic items the last byte is
        // the unit mask.
        const int type = edit[at], size = edit[at + 1], g = edit[at + 2], c = edit[at + 3];
        // Slots number sixteen channels per unit: unit 2, channel 5 is slot 37.
        const int z = 16 * g + c;
        switch (type) {
        case 1:
            walk.Analog(z, -1, w);
            w += size;
            break;
        case 2:
            walk.Logic(g, c, -1, w);
            w += size;
            break;
        case 5:
        case 6:
            // Types 5 and 6 carry the first and the second value of a channel as separate two-step
            // items, so `type - 5` selects which of the pair is placed.
            walk.Analog(z, type - 5, w);
            w += 2;
            break;
        case 7:
        case 8:
            walk.Logic(g, c, type - 7, w);
            w += 2;
            break;
        case 17:
        case 21:
        case 22:
            // One entry covers eight consecutive channels, two places apart. Type 17 points both
            // values at the same place, 21 sets the first and 22 the second.
            for (int i = 0; i < 8; ++i)
                walk.Analog(z + i, type == 17 ? -1 : type - 21, w + 2 * i);
            w += size;
            break;
        case 32:
        case 33:
            // Calculation channels take the slots from 256 on, indexed by the group byte alone.
            walk.Analog(256 + g, -1, w);
            w += 2;
            break;
        default:
            break;
        }
    }
    // Adds to the total over the streams, so the caller must clear it before the first one.
    head.SavedAnalogCount += walk.analog;
}

// ---- Channel settings ----

void ReadAnalogSettings(CWaveHeadInfo& head, int ch)
{
    AnalogChInfo& rec = head.AnalogCh[static_cast<std::size_t>(ch)];
    // The sub-chunks are indexed by unit and channel: slot 37 is unit 2, channel 5.
    const int g = ch / 16, c = ch % 16;
    const Payload main(head.FindWaveInfoSubChunk("SXACAWMN", g, c));
    // The main sub-chunk decides whether the channel exists. Without it the record is set to
    // neutral values, so nothing from an earlier state remains, and the optional sub-chunks are
    // not looked up.
    if (!main.Found()) {
        rec.Kind = 0;
        rec.ScalingOn = 0;
        rec.LimitsSet = 0;
        rec.DisplayOn = 1;
        rec.SetDisplayCode(0);
        rec.SetZoomCode(1);
        rec.Vernier = 1.0;
        rec.InputKind = 0;
        rec.RangeIndex = 0;
        return;
    }
    if (const Payload scal(head.FindWaveInfoSubChunk("SSACSCAL", g, c)); scal.Found()) {
        // The on flag and the mode byte are joined in one number: 0 is off, on with mode 0 gives
        // 1, on with mode 1 gives 2. Rewriter6119 splits it again when it writes this sub-chunk.
        rec.ScalingOn = scal.S8(0);
        if (rec.ScalingOn != 0)
            rec.ScalingOn += scal.S8(1);
        rec.TwoPoint = scal.S8(2);
        rec.ScalingRatio = scal.F32(3);
        rec.ScalingOffset = scal.F32(7);
        rec.ScalingInput1 = scal.F32(11);
        rec.ScalingInput2 = scal.F32(15);
        rec.ScalingOutput1 = scal.F32(19);
        rec.ScalingOutput2 = scal.F32(23);
    }
    if (const Payload vari(head.FindWaveInfoSubChunk("SSACVARI", g, c)); vari.Found()) {
        rec.LimitsSet = vari.S8(0);
        // The lower limit is stored before the upper one here.
        rec.LowerLimit = vari.F32(10);
        rec.UpperLimit = vari.F32(14);
    }
    if (const Payload draw(head.FindWaveInfoSubChunk("SSACDRWA", g, c)); draw.Found()) {
        rec.DisplayOn = draw.U8(0) != 0 ? 1 : 0;
        rec.SetDisplayCode(draw.S8(1));
        const int zoom = draw.U8(2);
        // The file numbers two zoom settings ahead of the others, so the codes are shifted: 0 and
        // 1 become 8 and 9, while 2 becomes 0 and 5 becomes 3.
        param::SetZoomCodeChecked(rec, zoom <= 1 ? zoom + 8 : zoom - 2);
        // Stored as thousandths away from 1: -200 gives 0.8.
        rec.Vernier = (draw.S32(3) + 1000) / 1000.0;
    }
    if (const Payload unit(head.FindWaveInfoSubChunk("SSACUNIT", g, c)); unit.Found()) {
        rec.InputKind = unit.S8(24);
        rec.RangeIndex = unit.S8(25);
        rec.ChannelSettings[4] = unit.S8(27);
        rec.ChannelSettings[5] = unit.S8(28);
        rec.ChannelSettings[6] = unit.S8(33);
    }
    // Kind is 1 whenever the main sub-chunk exists, whichever optional ones were found.
    // Calculation channels get 2 in ReadCalcSettings.
    rec.Kind = 1;
    rec.ChannelSettings[kSettingZeroPosition] = main.S32(87);
    rec.AuxRatio = head.GetChunkConvertRatio(ch);
    rec.AuxOffset = head.GetChunkConvertOffset(ch);
    rec.ZeroCodeWord = static_cast<std::uint16_t>(main.U16(259));
}

void ReadCalcSettings(CWaveHeadInfo& head, int ch)
{
    // Unlike the measured channels, a calculation channel without its chunk keeps the record it
    // had.
    const Payload calc(head.FindCalcChannelChunk(ch));
    if (!calc.Found())
        return;
    AnalogChInfo& rec = head.AnalogCh[static_cast<std::size_t>(ch)];
    rec.Kind = 2;
    rec.LimitsSet = 0;
    // Each scaled value takes five bytes, the 32-bit mantissa and its exponent, so the upper limit
    // fills 269 to 273 and the lower one starts at 274. A mantissa of 125 with exponent -2 is
    // 1.25.
    rec.UpperLimit = calc.Scaled(269);
    rec.LowerLimit = calc.Scaled(274);
    rec.AuxRatio = calc.Scaled(289);
    rec.AuxOffset = calc.Scaled(294);
}

// The colours the chunks give, after the completion of the records has taken the cells'.
void ApplyChunkColors(CWaveHeadInfo& head)
{
    for (int ch = 0; ch < kAnalogSlotCount; ++ch) {
        // Slots below 256 are looked up by unit and channel, the rest through their calculation
        // chunk. The two layouts differ, so the colour offset below depends on the same test.
        const Payload p(ch < 256 ? head.FindWaveInfoSubChunk("SXACAWMN", ch / 16, ch % 16) : head.FindCalcChannelChunk(ch));
        if (!p.Found())
            continue;
        AnalogChInfo& rec = head.AnalogCh[static_cast<std::size_t>(ch)];
        rec.Color = p.Color(ch < 256 ? 104 : 242);
        if (ch >= 256) {
            rec.ColumnName = p.Text(0, 16);
            // Read again at this point, after the records are complete, so the percentage is the
            // value that remains.
            rec.ChannelSettings[kSettingZeroPosition] = head.GetZeroPositionPercent(ch);
        }
    }
    for (int u = 0; u < kLogicUnitCount; ++u) {
        LogicUnitInfo& unit = head.LogicUnit[static_cast<std::size_t>(u)];
        // The drawing and the main sub-chunk are looked up separately, and either may be missing.
        // What the missing one would give keeps its value.
        const Payload draw(head.FindWaveInfoSubChunk("SSL_DRWL", u, 0));
        const Payload main(head.FindWaveInfoSubChunk("SXL_LWMN", u, -1));
        for (std::size_t k = 0; k < kLogicBitsPerUnit; ++k) {
            LogicChInfo& item = unit.LogicCh[k];
            if (draw.Found()) {
                // An item is shown only if its unit was saved as well, whatever its own flag says.
                item.DisplayOn = draw.U8(k) != 0 && unit.Saved ? 1 : 0;
                // Byte 4 follows the four on flags and is shared by all four items of the unit.
                item.DisplayCode = draw.S8(4);
            }
            if (main.Found())
                item.Color = main.Color(2);
        }
        if (main.Found())
            unit.UnitBinarySettings[0] = main.S8(14);
    }
}

// Trigger date and time from the first block's cells 7 ("YY-MM-DD") and 8 ("hh:mm:ss.ff").
void ReadTriggerCells(CWaveHeadInfo& head)
{
    const Bytes first = head.FirstBlock();
    const auto number = [&](std::size_t at) {
        std::string text;
        // Takes two characters, fewer at a NUL or at the end of the block, so a short first block
        // is never read past its end.
        for (std::size_t i = at; i < at + 2 && i < first.size() && first[i] != 0; ++i)
            text.push_back(static_cast<char>(first[i]));
        return param::TextNumber(text, 0);
    };
    // The cells are 12 bytes wide, so cell 7 starts at byte 84 and cell 8 at 96. The steps of
    // three skip the separators.
    const DateTime date = DateTime::FromParts(param::Year(number(84)), number(87), number(90), number(96), number(99), number(102));
    head.TriggerDateTime = date;
    head.StartDateTime = date;
    // Hundredths become ten-thousandths: "25" gives 2500.
    head.TriggerFraction = number(105) * 100;
    head.StartFraction = head.TriggerFraction;
}

void ReadTriggerSettings(CWaveHeadInfo& head)
{
    const Payload trig(head.FindWaveInfoSubChunk("SSF_TRIG", 0, 0));
    if (!trig.Found())
        return;
    // A and C are kept per function, so the function number is clamped to the arrays first.
    const auto f = static_cast<std::size_t>(std::clamp(head.Function, 0, kFunctionSlots - 1));
    TriggerSettingsRecord& t = head.TriggerSettings;
    t.A[f] = trig.S8(16);
    t.C[f] = trig.S32(1);
    t.B = trig.S8(11);
    t.D = 0;
    t.E = trig.S8(12);
    t.F = trig.S8(13);
    t.G = trig.S8(18);
}

void ReadSheet(CWaveHeadInfo& head)
{
    // The recording's function selects the sheet, with the same clamp ReadSheetParts uses, so both
    // read one sheet.
    const Payload sheet(head.FindWaveInfoSubChunk("SXFSSHET", std::clamp(head.Function, 0, kFunctionSlots - 1), 0));
    if (!sheet.Found())
        return;
    head.WaveDivideNum[0] = sheet.U8(18);
    head.WaveDivideNum[1] = sheet.U8(19);
    // The last two bytes are stored crosswise: byte 20 belongs to entry 3 and byte 21 to entry 2.
    head.WaveDivideNum[3] = sheet.U8(20);
    head.WaveDivideNum[2] = sheet.U8(21);
    // Entry 1 takes precedence over entry 2: with both set the format is 1, with only entry 2 set
    // it is 2, with neither it is 0.
    head.DisplayFormat = head.WaveDivideNum[1] != 0 ? 1 : head.WaveDivideNum[2] != 0 ? 2 : 0;
    head.ScreenMode = sheet.S8(25);
}

// ---- The sheet's own sub-chunks ----
//
// Inside the sheet sub-chunk, each of them optional; an entry the payload does not hold whole keeps what
// the text blocks or the defaults gave:
//   "SXFSSHTA" (group g, 0): byte c, the graph (from 0) of analog slot 16 g + c on the sheet's screen;
//   "SXFSSHTL" (0, 0): bytes 2 u and 2 u + 1, the graph and the row of logic unit u;
//   "SXFSSHTX" (0, 0): eight bytes for pair p at 8 p: shown, file graph, X and Y channel slots (uint16),
//                      red and green of its colour (both 0: the pair colour list's entry of its graph);
//   "SXFSSHTW" (0, 0): int32 at 0 and 4, the first and last sample the sheet shows (-1 none).
constexpr std::size_t kSheetPairBytes = 8;
// Rounded up, so a last group of fewer than sixteen slots still counts as a group.
constexpr int kSheetGroupCount = (kAnalogSlotCount + 15) / 16;

Bytes SheetPart(Bytes sheet, std::string_view tag, int index1)
{
    // Stays empty when no sub-chunk matches. A Payload made from it then holds no bytes, and the
    // readers below change nothing.
    Bytes found;
    const InnerArea inner = ContainerInnerArea(sheet);
    WalkSubChunks(sheet, inner.Begin, inner.End, [&](std::size_t pos, const ChunkInfo& info) {
        if (TagMatches(info.Tag, tag) && info.Index1 == index1 && info.Index2 == 0) {
            // The first match ends the walk. Its stated size is cut to what the sheet holds from
            // there on.
            found = sheet.subspan(pos, static_cast<std::size_t>(std::min<std::uint64_t>(info.Size, sheet.size() - pos)));
            return false;
        }
        return true;
    });
    return found;
}

void ReadSheetGraphs(CWaveHeadInfo& head, Bytes sheet, int d)
{
    // The index is the number of graphs less one. With d = 0 no graph passes the tests below, so
    // the index is never used.
    const auto layout = static_cast<std::size_t>(d - 1);
    for (int g = 0; g < kSheetGroupCount; ++g) {
        const Payload part(SheetPart(sheet, "SXFSSHTA", g));
        // A payload shorter than sixteen bytes sets only the channels it has bytes for.
        for (int c = 0; c < 16 && static_cast<std::size_t>(c) < part.bytes.size(); ++c) {
            const int slot = 16 * g + c;
            const int graph = part.U8(static_cast<std::size_t>(c));
            // The last group may reach past the slot table. A graph the layout does not have is
            // ignored, and the channel keeps the one it had.
            if (slot < kAnalogSlotCount && graph < d)
                head.AnalogCh[static_cast<std::size_t>(slot)].GraphByLayout[layout] = graph;
        }
    }
    const Payload logic(SheetPart(sheet, "SXFSSHTL", 0));
    // Both bytes of a unit must be present before either is used: unit 3 needs bytes 6 and 7.
    for (int u = 0; u < kLogicUnitCount && 2 * static_cast<std::size_t>(u) + 2 <= logic.bytes.size(); ++u) {
        LogicUnitInfo& unit = head.LogicUnit[static_cast<std::size_t>(u)];
        const int graph = logic.U8(2 * static_cast<std::size_t>(u));
        // A graph outside the layout skips the row too, so the two never come from different
        // sources.
        if (graph >= d)
            continue;
        unit.GraphByLayout[layout] = graph;
        unit.RowByLayout[layout] = logic.U8(2 * static_cast<std::size_t>(u) + 1);
    }
}

void ReadSheetPairs(CWaveHeadInfo& head, Bytes sheet)
{
    const Payload xy(SheetPart(sheet, "SXFSSHTX", 0));
    const param::SavedPair saved = param::FirstSavedPair(head);
    // A stored channel counts only when it lies in the slot table and was saved; the range is
    // tested first because the slot comes straight from the file.
    const auto savedOr = [&](int ch, int fallback) {
        return ch < kAnalogSlotCount && head.IsAnalogChannelSaved(ch) ? ch : fallback;
    };
    for (int p = 0; p < kXyPairCount && kSheetPairBytes * static_cast<std::size_t>(p + 1) <= xy.bytes.size(); ++p) {
        const std::size_t at = kSheetPairBytes * static_cast<std::size_t>(p);
        XyGraphPair& pair = head.XyPairs[0][static_cast<std::size_t>(p)];
        // Only pairs whose eight bytes are all present are reset. The pairs after them are left
        // untouched.
        param::ResetXyPair(pair);
        pair.Show = xy.U8(at) != 0 ? 1 : 0;
        pair.FileGraph = xy.U8(at + 1);
        pair.XChannel = savedOr(xy.U16(at + 2), saved.first);
        pair.YChannel = savedOr(xy.U16(at + 4), saved.second);
        // The entry has no blue, so it is always 0 in a stored colour. With red and green both 0,
        // pair 9 on a graph outside the list takes entry 2.
        const int red = xy.U8(at + 6), green = xy.U8(at + 7);
        pair.Color = red != 0 || green != 0 ? Rgb(red, green, 0)
                                            : param::ListBColor(param::InListB(pair.FileGraph) ? pair.FileGraph : p % 8 + 1);
    }
}

void ReadSheetView(CWaveHeadInfo& head, Bytes sheet)
{
    const Payload view(SheetPart(sheet, "SXFSSHTW", 0));
    // The two samples belong together, so a payload that does not hold both changes neither.
    if (view.bytes.size() < 8)
        return;
    head.SheetFirstSample = view.S32(0);
    head.SheetLastSample = view.S32(4);
}

// After the completion of the records, which gives every channel the graph of its text block.
void ReadSheetParts(CWaveHeadInfo& head)
{
    const Bytes sheet = head.FindWaveInfoSubChunk("SXFSSHET", std::clamp(head.Function, 0, kFunctionSlots - 1), 0);
    if (sheet.empty())
        return;
    // The number of graphs comes from the divisions ReadSheet stored, so ReadSheet must run before
    // this.
    ReadSheetGraphs(head, sheet, head.GetWaveDivideNum(0));
    ReadSheetPairs(head, sheet);
    ReadSheetView(head, sheet);
}

// The NUL-terminated UTF-16 text at `at`, in the 8-bit code page, at most `max` bytes.
std::string WideText(Bytes bytes, std::size_t at, std::size_t max)
{
    std::u16string text;
    // Two bytes at a time; an odd byte at the end is left out. `max` counts UTF-16 units at this
    // point.
    for (std::size_t i = at; i + 2 <= bytes.size() && text.size() < max; i += 2) {
        const char16_t u = LoadLittleEndian<std::uint16_t>(bytes.data() + i);
        if (u == 0)
            break;
        text.push_back(u);
    }
    std::string narrow = Utf16ToWindows1252(text);
    // The limit is applied again in bytes, because the conversion need not give one byte for each
    // unit.
    if (narrow.size() > max)
        narrow.resize(max);
    return narrow;
}

void ReadEvents(CWaveHeadInfo& head)
{
    // The marks are cleared before the container is looked for, so a recording without one ends up
    // with no events.
    head.RemoveAllEventMarks();
    const Bytes container = head.FindWaveInfoSubChunk("LX__EVNT", 0, 0);
    const Payload p(container);
    if (!p.Found())
        return;
    // The stored count is limited to the number of marks the head can take, which also bounds the
    // vector below.
    const int count = std::min(p.U16(2), kEventMarkMax);
    const std::uint64_t base = ReadLittleEndian<std::uint64_t>(p.bytes, 6).value_or(0);
    // Each event sub-chunk is found by its indexes.
    std::vector<Bytes> events(static_cast<std::size_t>(count));
    const InnerArea inner = ContainerInnerArea(container);
    WalkSubChunks(container, inner.Begin, inner.End, [&](std::size_t pos, const ChunkInfo& info) {
        // The two index bytes form one event number, the low byte first: 4 and 1 give event 260.
        // The first sub-chunk with a number is kept.
        const int i = info.Index1 + 256 * info.Index2;
        if (TagMatches(info.Tag, "SXEEEVTI") && i < count && events[static_cast<std::size_t>(i)].empty())
            events[static_cast<std::size_t>(i)] = container.subspan(pos, static_cast<std::size_t>(std::min<std::uint64_t>(info.Size, container.size() - pos)));
        return true;
    });
    // Events are added in the order of their numbers, whatever their order in the file. Numbers
    // without a sub-chunk are passed over.
    for (const Bytes& event : events) {
        if (event.empty())
            continue;
        // The offsets in this loop count from the start of the sub-chunk, header included, unlike
        // those of a Payload. The stored position shares its origin with the container's base, so
        // the difference is the sample: 5200 with base 5000 is sample 200.
        const std::uint64_t position = ReadLittleEndian<std::uint64_t>(event, 20).value_or(0) - base;
        const int value = ReadLittleEndian<std::uint16_t>(event, 16).value_or(0);
        // A negative result means the mark was not added, and the remaining events are dropped
        // with it.
        if (head.AddEventMark(static_cast<std::uint32_t>(position & 0xFFFFFFFFu), value, WideText(event, 32, kEventCommentMax), -1) < 0)
            break;
    }
}

}  // namespace

bool CWaveHeadInfo::LoadChunkContents(std::span<const std::uint8_t> file)
{
    std::array<std::uint64_t, kStreamCount> records{};
    bool dataRead = false;
    for (int e = 0; e < kContentsEntryMax; ++e) {
        // e numbers the entries across all contents blocks, so the division gives the block and
        // the remainder the entry in it. The first missing block or unreadable entry ends the
        // list.
        const int block = e / kContentsEntriesPerBlock;
        ContentsEntry entry;
        if (!Blocks.Has(BlockGroup::Contents, block) ||
            !RetrieveContentsInfo(Blocks.Block(BlockGroup::Contents, block), e % kContentsEntriesPerBlock, entry))
            break;
        if (entry.Tag == "LWBBWINF") {
            KeepInfoChunk(Blocks, file, entry.Offset);
        } else if (entry.Tag == "LWBBWDAT" && !dataRead) {
            records = ReadDataChunk(Blocks, file, entry.Offset);
            dataRead = true;
        }
    }
    // Runs after the loop, once the information chunks are in their buffers.
    IndexWaveInfoChunk();
    bool found = false;
    std::uint64_t shortest = 0;
    for (int s = 0; s < kStreamCount; ++s) {
        if (!Blocks.SubChunkFound[static_cast<std::size_t>(s)])
            continue;
        // A sample needs its record in every stream found, so the shortest stream sets the length.
        // `found` marks the first one, whose count is taken as it is.
        shortest = found ? std::min(shortest, records[static_cast<std::size_t>(s)]) : records[static_cast<std::size_t>(s)];
        found = true;
    }
    // Only shortens: a DataLength of 5000 with streams of 5000 and 4800 records becomes 4800,
    // while longer streams leave it alone. Other functions keep the header's length.
    if (found && Function == FunctionRec && shortest < DataLength) {
        DataLength = static_cast<std::uint32_t>(shortest);
        // SampleCount is signed, so the length is capped at the largest 32-bit signed value.
        SampleCount = static_cast<std::int32_t>(std::min<std::uint32_t>(DataLength, 0x7FFFFFFF));
    }
    // False when no stream was found.
    return found;
}

bool CWaveHeadInfo::ParseBinaryHeader6119()
{
    // The record layout of every stream.
    ClearLayout(20);
    // PlaceStreamItems adds to this for each stream, so a second parse would count twice without
    // the reset.
    SavedAnalogCount = 0;
    for (int s = 0; s < kStreamCount; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const Bytes edit = FindWaveEditChunk(StreamAxis(s), StreamKind(s));
        // These sizes are the record strides ChunkRecordAddress multiplies by. A stream without an
        // edit chunk places no items.
        RecordSize[ss] = GetWaveEditValue1(StreamAxis(s), StreamKind(s));
        RecordSizeCopy[ss] = RecordSize[ss];
        RecordEntryCounts[ss] = GetWaveEditValue2(StreamAxis(s), StreamKind(s));
        if (!edit.empty())
            PlaceStreamItems(*this, s, edit);
    }
    SavedAnalogCountCopy = SavedAnalogCount;
    // Counted after the loop, when the logic places of all four streams are known.
    SavedLogicUnitCount = CountSavedLogicUnits();

    // The position is signed; a negative one becomes 0 before the unsigned cast.
    TriggerPosition = static_cast<std::uint64_t>(std::max<std::int64_t>(0, GetTriggerPosition()));
    ReadTriggerCells(*this);
    ReadContinuousStartTime();
    ExternalSampling = IsExternalSampling() ? 1 : 0;
    Title = GetTitleCommentText();
    for (int ch = 0; ch < kAnalogSlotCount; ++ch)
        AnalogCh[static_cast<std::size_t>(ch)].Comment = IsAnalogChannelSaved(ch) ? GetChannelCommentText(ch) : std::string();
    for (int u = 0; u < kLogicUnitCount; ++u)
        for (int b = 0; b < kLogicBitsPerUnit; ++b)
            LogicUnit[static_cast<std::size_t>(u)].LogicCh[static_cast<std::size_t>(b)].Comment =
                IsLogicUnitSaved(u, 1) ? GetLogicCommentText(4 * u + b) : std::string();

    // Slots 0 to 255 are measured channels and the rest calculation channels, each with its own
    // kind of chunk.
    for (int ch = 0; ch < 256; ++ch)
        ReadAnalogSettings(*this, ch);
    for (int ch = 256; ch < kAnalogSlotCount; ++ch)
        ReadCalcSettings(*this, ch);
    ReadTriggerSettings(*this);
    // Comes before the completion, and before ReadSheetParts, which needs the number of graphs
    // stored here.
    ReadSheet(*this);
    CompleteRecords();
    ApplyChunkColors(*this);
    ReadSheetParts(*this);
    ReadEvents(*this);

    // ChunkStreamRecord uses this offset and the ratio below to turn sample indexes into records
    // of the second axis.
    TimeAxisOffset = GetTimeAxisOffset();
    TimeAxisRatio = 1;
    bool secondAxis = false;
    // An odd code is stream 1 or 3, both on the second axis. One such channel or logic unit is
    // enough to need the ratio.
    for (int code : TimeBaseCode)
        secondAxis = secondAxis || (code & 1) != 0;
    for (int code : LogicTimeBaseCode)
        secondAxis = secondAxis || (code & 1) != 0;
    const double period0 = GetChunkSamplingPeriod(0);
    // The ratio stays 1 when nothing uses the second axis, and a period of 0 is never divided by.
    if (Function != FunctionRec && secondAxis && period0 > 0.0) {
        // Adding one half before truncating rounds to the nearest whole number: periods of 0.001
        // and 0.01 give 10 even when the quotient comes out slightly below it.
        const double ratio = std::trunc(GetChunkSamplingPeriod(1) / period0 + 0.5);
        // The clamp keeps the value within 32 bits and at least 1, and an infinite or NaN quotient
        // becomes 1.
        TimeAxisRatio = std::isfinite(ratio) ? static_cast<std::int32_t>(std::clamp(ratio, 1.0, 1e9)) : 1;
    }
    return true;
}

std::int64_t CWaveHeadInfo::ChunkStreamRecord(int stream, std::int64_t index) const
{
    // On the first axis, records and sample indexes are the same.
    if ((stream & 1) == 0)
        return index;
    // One second-axis record spans TimeAxisRatio samples, starting at the offset. With offset 5
    // and ratio 10, index 105 is record 10, and index 3, before the first record, gives -1.
    const std::int64_t from = index - TimeAxisOffset;
    return from < 0 ? -1 : from / std::max<std::int64_t>(1, TimeAxisRatio);
}

bool CWaveHeadInfo::ChunkRecordAddress(int stream, std::int64_t record, std::uint64_t& offset, std::uint64_t& bytes) const
{
    // This also refuses the -1 that ChunkStreamRecord returns for an index before the second axis
    // begins.
    if (stream < 0 || stream >= kStreamCount || record < 0)
        return false;
    const auto& blocks = Blocks.StreamBlocks[static_cast<std::size_t>(stream)];
    const std::int64_t size = RecordSize[static_cast<std::size_t>(stream)];
    const auto r = static_cast<std::uint64_t>(record);
    // Finds the first block starting after the record; the one before it is the candidate. With
    // blocks starting at 0, 1000 and 2000, record 1500 stops at 2000 and steps back to 1000, so k
    // is 500. If the first block already starts later, no block holds the record.
    auto it = std::upper_bound(blocks.begin(), blocks.end(), r,
                               [](std::uint64_t v, const ChunkDataBlock& b) { return v < b.FirstSample; });
    if (it == blocks.begin() || size <= 0)
        return false;
    --it;
    const std::uint64_t k = r - it->FirstSample;
    // The record can lie in a gap between two blocks or after the last one; it then has no
    // address.
    if (k >= it->Count)
        return false;
    const std::uint64_t at = k * static_cast<std::uint64_t>(size);
    // Keeps the subtraction below from wrapping when the stride is larger than the record size the
    // block was counted with.
    if (at >= it->RecordBytes)
        return false;
    offset = it->RecordOffset + at;
    // The bytes from the record to the end of its block, not the length of one record, so a caller
    // can read on through the following ones.
    bytes = it->RecordBytes - at;
    return true;
}

namespace {

// ---- Writing the edits back ----

constexpr std::size_t kEightBitText = 80;
// 80 bytes of text, or 40 UTF-16 units, and two more that stay zero as the terminator.
constexpr std::size_t kWideField = 82;
constexpr std::size_t kWideTextBytes = 80;
// Seven units in a field of 16 bytes, again leaving room for the zero at the end.
constexpr std::size_t kWideUnitBytes = 14;
constexpr std::size_t kWideTextMax = 159;
constexpr std::size_t kTextBlockWidth = 40;
constexpr std::size_t kTextBlockUnit = 10;

// The fields of one sub-chunk's payload, in place. A field that does not fit fails the writer.
class ChunkFieldWriter {
public:
    // Writes go straight into the caller's bytes. Fields written before a failure stay written, so
    // Ok must be checked before the result is used.
    explicit ChunkFieldWriter(std::span<std::uint8_t> payload) : payload_(payload) {}
    bool Ok() const { return ok_; }

    // Cleared over `length`, then the text's first bytes up to it (no terminator when the text fills it).
    void Text(std::size_t p, std::size_t length, std::string_view text)
    {
        // On a failure the field is empty and the copy takes nothing, so no separate test is
        // needed.
        const auto field = Field(p, length);
        std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
    }
    // The text in UTF-16 with its escapes as characters; the field takes the first `taken` bytes.
    void Wide(std::size_t p, std::size_t length, std::size_t taken, std::string_view text)
    {
        const auto field = Field(p, length);
        if (field.empty())
            return;
        std::u16string wide = Windows1252ToUtf16(text.substr(0, std::min(text.size(), kWideTextMax)));
        // One unit more than the text, left at zero, so the text is terminated when its escapes
        // are converted.
        std::vector<std::uint8_t> buffer(2 * (wide.size() + 1), 0);
        for (std::size_t i = 0; i < wide.size(); ++i)
            StoreLittleEndian<std::uint16_t>(buffer.data() + 2 * i, wide[i]);
        EncodeUnitTextWide(buffer);
        // The cut comes after the escapes have become characters, so an escape is not split and
        // does not count at its longer spelling. `taken` is less than the field, so the terminator
        // survives.
        std::copy_n(buffer.begin(), std::min({buffer.size(), taken, field.size()}), field.begin());
    }
    void Byte(std::size_t p, std::uint8_t value)
    {
        if (const auto field = Field(p, 1); !field.empty())
            field[0] = value;
    }
    void Float(std::size_t p, double value)
    {
        const auto f = static_cast<float>(value);
        // Tested after the narrowing, so a double too large for a float fails here too. The field
        // has not been cleared yet and keeps its old bytes.
        if (!std::isfinite(f)) {
            ok_ = false;
            return;
        }
        if (const auto field = Field(p, 4); !field.empty())
            StoreLittleEndian(field.data(), f);
    }
    // v = m x 10^e, a 32-bit mantissa and a signed byte, from six significant digits.
    void Scaled(std::size_t p, std::size_t e, double value)
    {
        if (!std::isfinite(value)) {
            ok_ = false;
            return;
        }
        const MantissaExponent me = SplitMantissaExponent(value, 6);
        // The exponent is stored in one signed byte. A value needing more fails the writer before
        // either part is written, so mantissa and exponent never disagree.
        if (me.Exponent < -128 || me.Exponent > 127) {
            ok_ = false;
            return;
        }
        if (const auto field = Field(p, 4); !field.empty())
            StoreLittleEndian(field.data(), me.Mantissa);
        Byte(e, static_cast<std::uint8_t>(static_cast<std::int8_t>(me.Exponent)));
    }

private:
    std::span<std::uint8_t> Field(std::size_t p, std::size_t length)
    {
        // A failure is lasting: once one field does not fit, every later write of this writer is
        // refused as well.
        if (!ok_ || !FieldFits(payload_.size(), p, length)) {
            ok_ = false;
            return {};
        }
        const auto field = payload_.subspan(p, length);
        std::fill(field.begin(), field.end(), std::uint8_t{0});
        return field;
    }

    std::span<std::uint8_t> payload_;
    bool ok_ = true;
};

std::span<std::uint8_t> MutablePayload(std::span<std::uint8_t> sub, const ChunkInfo& info)
{
    // A payload offset past the end gives an empty span, so a field written to it fails instead of
    // landing outside the sub-chunk.
    return info.PayloadOffset <= sub.size() ? sub.subspan(static_cast<std::size_t>(info.PayloadOffset)) : std::span<std::uint8_t>();
}

// The slot of a format-9 channel text block: cell 1 holds the unit GG and the channel CC, both from 1;
// CC 99 is the unit's calculation channel.
int TextBlockSlot(std::span<const std::uint8_t> block)
{
    const std::string id = GetCellText12(block, 1);
    if (id.size() < 4)
        return -1;
    const int g = param::TextNumber(id.substr(0, 2), 0);
    const int c = param::TextNumber(id.substr(2, 2), 0);
    // With units and channels from 1, "0203" is 16 x 1 + 3 - 1 = slot 18, and "0199" is slot 256,
    // the first calculation channel.
    return c == 99 ? 255 + g : 16 * (g - 1) + c - 1;
}

int TextBlockUnit(const CWaveHeadInfo&, std::span<const std::uint8_t> block)
{
    // Byte 12 is the first character of cell 1, a letter for the unit: 'A' is 0 and 'C' is 2.
    return static_cast<int>(block[12]) - 'A';
}

class Rewriter6119 {
public:
    // Only a reference to the head is kept, so the head must outlive the rewriter.
    explicit Rewriter6119(const CWaveHeadInfo& head) : head_(head) {}

    // One sub-chunk of the information chunk; false when a field cannot hold its value.
    bool Apply(std::span<std::uint8_t> sub, const ChunkInfo& info)
    {
        const std::span<std::uint8_t> p = MutablePayload(sub, info);
        ChunkFieldWriter f(p);
        const int g = info.Index1, c = info.Index2;
        // A channel index beyond 15 names no channel of its unit.
        const AnalogChInfo* channel = c < 16 ? head_.Analog(16 * g + c) : nullptr;
        if (TagMatches(info.Tag, "SXACAWMN")) {
            if (const AnalogChInfo* ch = channel) {
                f.Text(107, kEightBitText, ch->Comment);
                // The pair is the mantissa's place and the exponent's, four bytes later, the same
                // five-byte form Payload::Scaled reads.
                f.Scaled(61, 65, ch->ScalingRatio);
                f.Scaled(66, 70, ch->ScalingOffset);
                f.Text(71, 16, ch->ScalingUnit);
            }
        } else if (TagMatches(info.Tag, "SXL_LWMN")) {
            // The four comments follow one another at 15, 95, 175 and 255.
            if (const LogicUnitInfo* unit = head_.Logic(g))
                for (std::size_t k = 0; k < kLogicBitsPerUnit; ++k)
                    f.Text(15 + 80 * k, kEightBitText, unit->LogicCh[k].Comment);
        } else if (TagMatches(info.Tag, "SX__WCMN")) {
            // A container: the edits go to the sub-chunks inside it, whose first index is the
            // calculation channel counted from slot 256.
            return Inner(sub, "SXEEWCST", [&](ChunkFieldWriter& w, int index) {
                if (const AnalogChInfo* ch = index < 16 ? head_.Analog(256 + index) : nullptr) {
                    w.Text(162, kEightBitText, ch->Comment);
                    w.Text(253, 16, ch->ScalingUnit);
                }
            });
        } else if (TagMatches(info.Tag, "SS__WCAL")) {
            return Inner(sub, "SSE_WSET", [&](ChunkFieldWriter& w, int index) {
                // Channels that were not saved keep the texts already in the file.
                if (index < 16 && head_.IsAnalogChannelSaved(256 + index)) {
                    const AnalogChInfo& ch = head_.AnalogCh[static_cast<std::size_t>(256 + index)];
                    w.Wide(203, kWideField, kWideTextBytes, ch.Comment);
                    w.Wide(187, 16, kWideUnitBytes, ch.ScalingUnit);
                }
            });
        } else if (TagMatches(info.Tag, "SS__CMNT")) {
            Comments(p);
        } else if (TagMatches(info.Tag, "SSACSCAL")) {
            if (const AnalogChInfo* ch = channel) {
                // Undoes the sum made in ReadAnalogSettings: 2 is written as on with mode 1. When
                // scaling is off the mode byte is left alone, so the file keeps its last mode.
                f.Byte(0, ch->ScalingOn != 0 ? 1 : 0);
                if (ch->ScalingOn != 0)
                    f.Byte(1, static_cast<std::uint8_t>(ch->ScalingOn - 1));
                f.Byte(2, static_cast<std::uint8_t>(ch->TwoPoint));
                // The order must match the offsets ReadAnalogSettings reads, 3 to 23 in steps of
                // four.
                const std::array<double, 6> values = {ch->ScalingRatio,  ch->ScalingOffset,  ch->ScalingInput1,
                                                      ch->ScalingInput2, ch->ScalingOutput1, ch->ScalingOutput2};
                for (std::size_t i = 0; i < values.size(); ++i)
                    f.Float(3 + 4 * i, values[i]);
                f.Wide(35, 16, kWideUnitBytes, ch->ScalingUnit);
            }
        } else if (TagMatches(info.Tag, "SX__SYS ")) {
            f.Text(23, kEightBitText, head_.Title);
        }
        // A sub-chunk with none of these tags reaches this point unwritten and counts as a
        // success.
        return f.Ok();
    }

private:
    // The title and the comments of the stored channels, 82-byte UTF-16 fields; the others keep theirs.
    void Comments(std::span<std::uint8_t> p) const
    {
        const auto field = [&](std::size_t n, const std::string& text) {
            // A payload too short for a field skips it and does not fail the rewrite, unlike the
            // other sub-chunks.
            if (!FieldFits(p.size(), kWideField * n, kWideField))
                return;
            ChunkFieldWriter w(p.subspan(kWideField * n, kWideField));
            w.Wide(0, kWideField, kWideTextBytes, text);
        };
        // Field 0 is the title, 1 to 256 the measured channels and 257 onwards the logic items.
        // Item 6 is field 263, at byte 21566.
        field(0, head_.Title);
        for (int s = 0; s < 256; ++s)
            if (head_.IsAnalogChannelSaved(s))
                field(1 + static_cast<std::size_t>(s), head_.AnalogCh[static_cast<std::size_t>(s)].Comment);
        for (int n = 0; n < kLogicUnitCount * kLogicBitsPerUnit; ++n)
            if (head_.IsLogicChannelSaved(n))
                field(257 + static_cast<std::size_t>(n), head_.LogicUnit[static_cast<std::size_t>(n / 4)].LogicCh[static_cast<std::size_t>(n % 4)].Comment);
    }

    // The sub-chunks inside a container while they carry `tag`.
    template <typename Write>
    static bool Inner(std::span<std::uint8_t> container, std::string_view tag, Write write)
    {
        bool ok = true;
        const InnerArea inner = ContainerInnerArea(container);
        WalkSubChunks(container, inner.Begin, inner.End, [&](std::size_t pos, const ChunkInfo& info) {
            // The first sub-chunk with another tag ends the walk without an error, so matching
            // ones after it are not reached.
            if (!TagMatches(info.Tag, tag))
                return false;
            // A sub-chunk larger than what is left of its container fails the rewrite; it is not
            // written in part.
            if (info.Size > container.size() - pos) {
                ok = false;
                return false;
            }
            const auto sub = container.subspan(pos, static_cast<std::size_t>(info.Size));
            ChunkFieldWriter w(MutablePayload(sub, info));
            write(w, info.Index1);
            ok = ok && w.Ok();
            return ok;
        });
        return ok;
    }

    const CWaveHeadInfo& head_;
};

// Stage 2: the information chunk at `offset`, sub-chunk by sub-chunk. A chunk reaching `samplesAt` (the
// first sample byte) is refused: samples are never written.
bool RewriteInfoChunk(const CWaveHeadInfo& header, std::span<std::uint8_t> bytes, std::uint64_t offset,
                      std::uint64_t samplesAt)
{
    ChunkInfo chunk;
    if (offset >= bytes.size() || !Retrieve6119ChunkInfo(true, bytes.subspan(static_cast<std::size_t>(offset)), chunk))
        return false;
    // The size the chunk states is used uncut here. When loading, a chunk the file cuts short is
    // accepted; for writing it must be whole.
    const std::uint64_t end = offset + chunk.Size;
    if (end > bytes.size() || end > samplesAt)
        return false;
    Rewriter6119 rewriter(header);
    std::uint64_t pos = offset + kChunkHeaderSize;
    while (pos < end) {
        ChunkInfo info;
        // The sub-chunks must fill the chunk exactly, each at least a header long and ending
        // inside it. A size of 0 would never advance, so it is refused too.
        if (end - pos < kChunkHeaderSize || !ReadSubChunkInfo(bytes.first(static_cast<std::size_t>(end)), static_cast<std::size_t>(pos), info) ||
            info.Size == 0 || info.Size > end - pos)
            return false;
        // Stops at the first failure, with the sub-chunks before it already changed in the
        // caller's bytes.
        if (!rewriter.Apply(bytes.subspan(static_cast<std::size_t>(pos), static_cast<std::size_t>(info.Size)), info))
            return false;
        pos += info.Size;
    }
    return true;
}

}  // namespace

std::uint64_t RewriteBlocks6119(const CWaveHeadInfo& header)
{
    const std::int32_t n = GetCellInt(header.FirstBlock(), 1);
    if (n <= 0)
        return 0;
    // The text blocks are the minimum. The information chunks then extend the range to the end of
    // the farthest one.
    std::uint64_t end = static_cast<std::uint64_t>(n) * kHeaderBlockSize;
    for (std::size_t i = 0; i < header.Blocks.ChunkBuffers.size(); ++i)
        if (!header.Blocks.ChunkBuffers[i].empty())
            end = std::max<std::uint64_t>(end, static_cast<std::uint64_t>(header.Blocks.ChunkPositions[i]) + header.Blocks.ChunkBuffers[i].size());
    // Whole blocks only: a chunk that ends in the file's last partial block is not rewritten.
    const std::uint64_t blocks = (end + kHeaderBlockSize - 1) / kHeaderBlockSize;
    // One byte past three blocks asks for four, but if the file holds only three whole blocks the
    // answer is three.
    return std::min<std::uint64_t>(blocks, header.FileSize / kHeaderBlockSize);
}

bool RewriteWaveFileHeader6119(const CWaveHeadInfo& header, std::span<std::uint8_t> headerBytes)
{
    if (header.Format != DataFormat9 || headerBytes.size() < kHeaderBlockSize)
        return false;
    const std::int32_t n = GetCellInt(headerBytes.first(kHeaderBlockSize), 1);
    // Without a data chunk the first sample's place is unknown, and nothing is written.
    const std::uint64_t samplesAt = header.GetDataOffset();
    // The text blocks must fit in the given bytes and end no later than the first sample, so
    // rewriting them cannot touch samples.
    if (n <= 0 || static_cast<std::uint64_t>(n) * kHeaderBlockSize > headerBytes.size() || samplesAt == 0 ||
        static_cast<std::uint64_t>(n) * kHeaderBlockSize > samplesAt)
        return false;
    // The shared text-block rewriter gets this format's widths and the two functions that find a
    // block's channel or logic unit.
    PlainTextLayout layout{kTextBlockWidth, kTextBlockUnit, TextBlockSlot, TextBlockUnit};
    std::optional<std::uint64_t> infoChunk;
    for (std::size_t b = 0; b < static_cast<std::size_t>(n); ++b) {
        const std::span<std::uint8_t> block = headerBytes.subspan(b * kHeaderBlockSize, kHeaderBlockSize);
        if (b == 0 && GetCellInt(block, 1) != n)
            return false;
        bool handled = false;
        // Text blocks are tried first. Only a block it did not handle is looked at as a contents
        // block.
        if (!RewritePlainTextBlock(header, block, b, handled, layout))
            return false;
        if (handled || !StartsWith(GetCellText12(block, 0), "HM"))
            continue;
        // The first information chunk an "HM" block lists; a later block's replaces it.
        for (int e = 0; e < kContentsEntriesPerBlock; ++e) {
            ContentsEntry entry;
            if (RetrieveContentsInfo(block, e, entry) && entry.Tag == "LWBBWINF") {
                // Only remembered here. The chunk is rewritten after the loop, once all text
                // blocks have succeeded.
                infoChunk = entry.Offset;
                break;
            }
        }
    }
    // A recording that lists no information chunk has only its text blocks to change, which counts
    // as a success.
    return !infoChunk || RewriteInfoChunk(header, headerBytes, *infoChunk, samplesAt);
}

}  // namespace quon
