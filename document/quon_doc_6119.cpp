// Data format 9: the text writer of its rows. The records of each stream lie in the data blocks of the
// waveform-data chunk; every place, factor and block is prepared once, and the row loop follows each
// stream's blocks with a cursor. Blocks of rows are formatted on several threads.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "common/byte_order.h"
#include "common/locale.h"
#include "document/csv_convert_info.h"
#include "document/export_record_rows.h"
#include "document/export_row_writer.h"
#include "document/quon_doc.h"
#include "document/value_text_table.h"
#include "formats/chunk_walk.h"

namespace quon {

namespace {

constexpr int kStreams = 4;

// The records of one stream's blocks that lie whole inside the file, for fields reaching `reach` bytes.
struct StreamBlock {
    std::uint64_t First = 0;
    std::uint64_t Count = 0;
    const std::uint8_t* Records = nullptr;
};

class StreamCursor {
public:
    StreamCursor() = default;
    StreamCursor(const CWaveHeadInfo& head, int stream, std::span<const std::uint8_t> file, std::size_t reach)
        : stream_(stream), size_(static_cast<std::size_t>(std::max(0, head.RecordSize[static_cast<std::size_t>(stream)])))
    {
        if (size_ == 0 || reach == 0)
            return;
        for (const ChunkDataBlock& b : head.Blocks.StreamBlocks[static_cast<std::size_t>(stream)]) {
            if (b.RecordOffset >= file.size() || b.RecordBytes < reach)
                continue;
            const std::uint64_t bytes = std::min<std::uint64_t>(b.RecordBytes, file.size() - b.RecordOffset);
            if (bytes < reach)
                continue;
            const std::uint64_t count = std::min<std::uint64_t>(b.Count, (bytes - reach) / size_ + 1);
            if (count > 0)
                blocks_.push_back({b.FirstSample, count, file.data() + b.RecordOffset});
        }
    }
    bool Empty() const { return blocks_.empty(); }
    int Stream() const { return stream_; }
    const std::vector<StreamBlock>& Blocks() const { return blocks_; }

    // The record `r` of the stream; past the records it holds, the nearest one before it (the first
    // record before the first block). `current` is the caller's guess of the block, kept up to date: rows
    // formatted in order mostly stay in one block, and each thread formatting rows keeps a guess of its own.
    const std::uint8_t* Record(std::int64_t r, std::size_t& current) const
    {
        if (current >= blocks_.size()) [[unlikely]]
            current = 0;
        const StreamBlock* b = &blocks_[current];
        const auto u = static_cast<std::uint64_t>(std::max<std::int64_t>(r, 0));
        if (u < b->First || u - b->First >= b->Count) [[unlikely]] {
            auto it = std::upper_bound(blocks_.begin(), blocks_.end(), u, [](std::uint64_t v, const StreamBlock& x) { return v < x.First; });
            current = it == blocks_.begin() ? 0 : static_cast<std::size_t>(it - blocks_.begin() - 1);
            b = &blocks_[current];
            if (u < b->First)
                return b->Records;
            if (u - b->First >= b->Count)
                return b->Records + (b->Count - 1) * size_;
        }
        return b->Records + (u - b->First) * size_;
    }

private:
    int stream_ = 0;
    std::size_t size_ = 0;
    std::vector<StreamBlock> blocks_;
};

struct ValueField9 {
    int Stream = 0;
    std::size_t Place = 0;
    ValueTextKey Key;
    CValueTextTable* Table = nullptr;
    // A rounded channel: v = raw x convert ratio + offset, then sign x scaling ratio x trunc(v + 0.9) +
    // scaling offset.
    bool Rounded = false;
    double ConvertRatio = 1.0, ConvertOffset = 0.0, Sign = 1.0, ScalingRatio = 1.0, ScalingOffset = 0.0;
};

struct LogicField9 {
    int Stream = 0;
    std::size_t Place = 0;
    int Shift = 0;
};

bool IsRoundedChannel(const AnalogChInfo& ch)
{
    return ch.Kind != 2 && ch.InputKind == 4 && ch.RangeIndex == 3;
}

}  // namespace

bool CQuonDoc::SerializeStore6119(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t*)
{
    const FileSlot* slot = SlotAt(ActiveSlot);
    const std::span<const std::uint8_t> bytes = slot && slot->Mapping.IsMapped() ? slot->Mapping.Bytes() : std::span<const std::uint8_t>();
    // Without a data chunk or a record description the file keeps its header alone.
    bool described = false, sized = false, entries = false;
    for (int s = 0; s < kStreams; ++s) {
        const int axis = s % 2, kind = s < 2 ? 0 : kDataKindCalculation;
        described = described || !head.FindWaveEditChunk(axis, kind).empty();
        sized = sized || head.RecordSize[static_cast<std::size_t>(s)] > 0;
        entries = entries || head.RecordEntryCounts[static_cast<std::size_t>(s)] > 0;
    }
    if (head.Blocks.DataChunkPosition == 0 || !described || !sized || !entries || bytes.empty())
        return false;

    const bool pairs = head.Function != FunctionMem;
    const int k = pairs ? 2 : 1;
    std::vector<ValueField9> values;
    std::vector<LogicField9> logic;
    for (int ch = 0; ch < kAnalogSlotCount; ++ch) {
        if (!head.IsAnalogChannelSaved(ch) || !AnalogSelected(head, ch))
            continue;
        const auto c = static_cast<std::size_t>(ch);
        const AnalogChInfo& rec = head.AnalogCh[c];
        ValueTextKey key = AnalogKey(head, ch, CodeReading::Unsigned16, 0);
        key.TinyIsZero = true;
        const int swapped = head.MaxMinPairs && head.IsInverted(0, ch) ? 1 : 0;
        for (int j = 0; j < k; ++j) {
            const int place = head.ValuePositions[c][static_cast<std::size_t>(PairOrderTable[static_cast<std::size_t>(j + 2 * swapped)])];
            if (place < 0)
                continue;
            ValueField9 f;
            f.Stream = head.TimeBaseCode[c] & 3;
            f.Place = static_cast<std::size_t>(place);
            f.Key = key;
            if (IsRoundedChannel(rec)) {
                f.Rounded = true;
                f.ConvertRatio = rec.ConvertRatio;
                f.ConvertOffset = rec.ConvertOffset;
                f.Sign = rec.Inverted ? -1.0 : 1.0;
                f.ScalingRatio = rec.ScalingRatio;
                f.ScalingOffset = rec.ScalingOffset;
                f.Key.Ratio = 1.0;
                f.Key.Offset = 0.0;
            }
            values.push_back(f);
        }
    }
    for (int n = 0; n < kLogicUnitCount * kLogicBitsPerUnit; ++n) {
        const int unit = n / 4, bit = n % 4;
        if (!LogicSelected(head, unit, bit))
            continue;
        const auto u = static_cast<std::size_t>(unit);
        for (int j = 0; j < k; ++j) {
            const int place = head.LogicValuePositions[u][static_cast<std::size_t>(j)];
            if (place >= 0)
                logic.push_back({head.LogicTimeBaseCode[u] & 3, static_cast<std::size_t>(place), head.GetLogicBitPosition(0, unit, bit)});
        }
    }

    // Each stream's records reach as far as its farthest field (a word each).
    std::array<std::size_t, kStreams> reach{};
    for (const ValueField9& f : values)
        reach[static_cast<std::size_t>(f.Stream)] = std::max(reach[static_cast<std::size_t>(f.Stream)], f.Place + 2);
    for (const LogicField9& f : logic)
        reach[static_cast<std::size_t>(f.Stream)] = std::max(reach[static_cast<std::size_t>(f.Stream)], f.Place + 2);
    std::array<StreamCursor, kStreams> cursors;
    for (int s = 0; s < kStreams; ++s)
        cursors[static_cast<std::size_t>(s)] = StreamCursor(head, s, bytes, std::max<std::size_t>(reach[static_cast<std::size_t>(s)], 2));
    // Fields of a stream without a block have nothing to read.
    std::erase_if(values, [&](const ValueField9& f) { return cursors[static_cast<std::size_t>(f.Stream)].Empty(); });
    std::erase_if(logic, [&](const LogicField9& f) { return cursors[static_cast<std::size_t>(f.Stream)].Empty(); });

    int main = -1;
    for (int s : {0, 2, 1, 3}) {
        if (!cursors[static_cast<std::size_t>(s)].Empty()) {
            main = s;
            break;
        }
    }
    if (main < 0)
        return false;

    // The samples the main stream's blocks cover, from its first block on without a gap.
    const auto& mainBlocks = cursors[static_cast<std::size_t>(main)].Blocks();
    std::uint64_t coverFirst = mainBlocks.front().First;
    std::uint64_t coverEnd = coverFirst;
    for (const StreamBlock& b : mainBlocks) {
        if (b.First > coverEnd)
            break;
        coverEnd = std::max(coverEnd, b.First + b.Count);
    }
    if (main & 1) {
        const auto ratio = static_cast<std::uint64_t>(std::max(1, head.TimeAxisRatio));
        const auto offset = static_cast<std::uint64_t>(std::max(0, head.TimeAxisOffset));
        coverFirst = offset + coverFirst * ratio;
        coverEnd = offset + coverEnd * ratio;
    }

    ExportRowPlan plan;
    plan.First = static_cast<std::uint32_t>(std::max<std::int64_t>(head.ConvertFirst, 0));
    plan.Last = static_cast<std::uint32_t>(std::max<std::int64_t>(head.ConvertLast, 0));
    if (head.ConvertFirst < 0 || head.ConvertLast < 0 || head.DataLength == 0) {
        plan.First = 1;
        plan.Last = 0;
    }
    plan.Last = std::min<std::uint64_t>({plan.Last, head.DataLength - 1ull, coverEnd - 1});
    plan.Interval = head.ConvertThinOut > 0 ? static_cast<std::uint32_t>(head.ConvertThinOut) : 1;
    // Rows keep the interval counted from the range's first sample, wherever the blocks begin.
    if (plan.First < coverFirst) {
        const std::uint64_t skip = (coverFirst - plan.First + plan.Interval - 1) / plan.Interval;
        plan.First = static_cast<std::uint32_t>(std::min<std::uint64_t>(plan.First + skip * plan.Interval, 0xFFFFFFFFu));
    }
    if (coverEnd == 0 || plan.First > plan.Last) {
        plan.First = 1;
        plan.Last = 0;
    }
    plan.Notation = head.ConvertTimeNotation;
    plan.TriggerDateTime = head.TriggerDateTime;
    plan.TimeDigits = head.GetTimeDigits();
    plan.Period = head.GetSamplingPeriod();
    plan.TriggerPosition = static_cast<std::int64_t>(head.TriggerPosition);
    plan.Accumulate = false;
    plan.Decimal = LocaleDecimalChar();
    plan.PlainTime = ConvertPerRow;

    CValueTextTables tables(ConvertPerRow ? 0 : std::size_t{160} << 20);
    std::size_t fieldRoom = 0;
    for (ValueField9& f : values) {
        f.Table = f.Rounded || ConvertPerRow ? nullptr : tables.Find(f.Key);
        fieldRoom += f.Table ? f.Table->Stride() : kValueFieldRoom;
    }
    fieldRoom += 2 * logic.size();
    std::array<bool, kStreams> used{};
    for (const ValueField9& f : values)
        used[static_cast<std::size_t>(f.Stream)] = true;
    for (const LogicField9& f : logic)
        used[static_cast<std::size_t>(f.Stream)] = true;
    const char separator = FieldSeparator;

    const std::uint64_t rows = plan.First <= plan.Last ? (std::uint64_t{plan.Last} - plan.First) / plan.Interval + 1 : 0;
    ExportThreading threading{ConvertThreads, ConvertBlockRows};
    threading.Threads = ConvertPerRow ? 1 : ExportThreadCount(rows, threading.Threads);
    CExportRowWriter writer(file, *progress_, host_.Messages());
    writer.StopWhen = [this] { return RecordingLostFlag(ActiveSlot); };

    // Usually every field lies in one stream and every value has a table of one entry size whose texts
    // all have one length: a row is then one record's place and fixed-size copies, the logic fields of
    // each byte copied from a table of that byte's 256 texts.
    int only = -1;
    std::size_t commonStride = 0;
    bool uniform = !ConvertPerRow && !values.empty();
    for (const ValueField9& f : values) {
        if (!f.Table || f.Table->FixedLength() == 0 || (commonStride != 0 && f.Table->Stride() != commonStride) ||
            (only >= 0 && f.Stream != only))
            uniform = false;
        else
            commonStride = f.Table->Stride();
        only = f.Stream;
    }
    struct LogicByte {
        std::size_t Offset = 0;
        std::size_t Length = 0;
        std::vector<std::array<char, 16>> Texts;
    };
    std::vector<LogicByte> logicBytes;
    for (const LogicField9& f : logic) {
        if (f.Stream != only || f.Shift < 0 || f.Shift > 15) {
            uniform = false;
            break;
        }
        // Bit `Shift` of the little-endian word at Place.
        const std::size_t offset = f.Place + (f.Shift >= 8 ? 1 : 0);
        const int shift = f.Shift % 8;
        if (logicBytes.empty() || logicBytes.back().Offset != offset || logicBytes.back().Length == 16)
            logicBytes.push_back({offset, 0, std::vector<std::array<char, 16>>(256)});
        LogicByte& g = logicBytes.back();
        for (std::size_t v = 0; v < 256; ++v) {
            g.Texts[v][g.Length] = separator;
            g.Texts[v][g.Length + 1] = static_cast<char>('0' + ((v >> shift) & 1));
        }
        g.Length += 2;
    }
    if (uniform && (commonStride == 16 || commonStride == 32)) {
        const StreamCursor& cursor = cursors[static_cast<std::size_t>(only)];
        const auto run = [&]<std::size_t S>(std::integral_constant<std::size_t, S>) {
            return writer.Run(plan, fieldRoom + 14 * logicBytes.size(), [&](char* p, std::uint64_t s) {
                thread_local std::size_t current = 0;
                const std::uint8_t* record = cursor.Record(head.ChunkStreamRecord(only, static_cast<std::int64_t>(s)), current);
                for (const ValueField9& f : values)
                    p = f.Table->PutKnown<S>(p, LoadLittleEndian<std::uint16_t>(record + f.Place), f.Table->FixedLength());
                for (const LogicByte& g : logicBytes) {
                    std::memcpy(p, g.Texts[record[g.Offset]].data(), 16);
                    p += g.Length;
                }
                return p;
            }, threading);
        };
        const auto outcome = commonStride == 16 ? run(std::integral_constant<std::size_t, 16>{})
                                                : run(std::integral_constant<std::size_t, 32>{});
        if (outcome == CExportRowWriter::Outcome::Failed)
            ReportWriteFailure(file);
        return outcome == CExportRowWriter::Outcome::Complete;
    }

    const auto outcome = writer.Run(plan, fieldRoom, [&](char* p, std::uint64_t s) {
        // The rows are formatted on several threads at once: each keeps its own guess of every stream's block.
        thread_local std::array<std::size_t, kStreams> current{};
        std::array<const std::uint8_t*, kStreams> record{};
        for (int t = 0; t < kStreams; ++t)
            if (used[static_cast<std::size_t>(t)])
                record[static_cast<std::size_t>(t)] = cursors[static_cast<std::size_t>(t)].Record(
                    head.ChunkStreamRecord(t, static_cast<std::int64_t>(s)), current[static_cast<std::size_t>(t)]);
        for (const ValueField9& f : values) {
            const std::uint16_t code = LoadLittleEndian<std::uint16_t>(record[static_cast<std::size_t>(f.Stream)] + f.Place);
            if (f.Table) {
                p = f.Table->Put(p, code);
            } else if (f.Rounded) {
                const double v = code * f.ConvertRatio + f.ConvertOffset;
                p = WriteValueField(p, f.Key, f.Sign * f.ScalingRatio * std::trunc(v + 0.9) + f.ScalingOffset);
            } else {
                p = WriteValueField(p, f.Key, code);
            }
        }
        for (const LogicField9& f : logic) {
            const std::uint16_t word = LoadLittleEndian<std::uint16_t>(record[static_cast<std::size_t>(f.Stream)] + f.Place);
            *p++ = separator;
            *p++ = static_cast<char>('0' + ((word >> f.Shift) & 1));
        }
        return p;
    }, threading);
    if (outcome == CExportRowWriter::Outcome::Failed)
        ReportWriteFailure(file);
    return outcome == CExportRowWriter::Outcome::Complete;
}

}  // namespace quon
