// The rows of a text conversion for recordings of interleaved sample records (data formats 1 and 10,
// plain and real-time). Every place, factor and text is prepared once; the row loop only indexes the
// mapping and copies prepared texts.
#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>
#include <vector>

#include "common/byte_order.h"
#include "common/locale.h"
#include "common/replace_file.h"
#include "document/csv_convert_info.h"
#include "document/export_record_rows.h"
#include "document/export_row_writer.h"
#include "document/quon_doc.h"
#include "document/value_text_table.h"

namespace quon {

namespace {

const char kShortDataText[] =
    "The file holds fewer samples than its header states.\nOnly the samples it holds were converted.";

}  // namespace

// The factors of a channel's values: physical = raw x ratio + offset, user scaling and inversion included.
ValueTextKey AnalogKey(const CWaveHeadInfo& head, int slot, CodeReading reading, std::uint16_t zero)
{
    const double scale = head.GetScalingRatio(0, slot);
    const double sign = head.GetInvertSign(0, slot);
    ValueTextKey key;
    key.Reading = reading;
    key.ZeroCode = zero;
    key.Ratio = scale * sign * head.GetConvertRatio(0, slot);
    key.Offset = scale * sign * head.GetConvertOffset(0, slot) + head.GetScalingOffset(0, slot);
    key.Digits = head.GetChannelDigits(slot);
    key.Separator = head.ListSeparator;
    key.Decimal = LocaleDecimalChar();
    return key;
}

bool AnalogSelected(const CWaveHeadInfo& head, int slot)
{
    const AnalogChInfo* ch = head.Analog(slot);
    return ch && ch->Saved && ch->Output;
}

bool LogicSelected(const CWaveHeadInfo& head, int unit, int bit)
{
    const LogicUnitInfo* u = head.Logic(unit);
    return u && head.IsLogicUnitSaved(unit, 1) && u->Saved && u->LogicCh[static_cast<std::size_t>(bit)].Output;
}

void AddRunAnalogFields(ExportRecordRows& rows, const CWaveHeadInfo& head, int count, CodeReading reading)
{
    const bool pairs = head.MaxMinPairs != 0;
    const int k = pairs ? 2 : 1;
    // One sample takes k words of every run: the "record" of the row loop is that step.
    rows.RecordSize = 2 * static_cast<std::size_t>(k);
    for (int slot = 0; slot < count; ++slot) {
        if (!AnalogSelected(head, slot))
            continue;
        const int p = head.GetChannelDataOffset(0, slot, 0);
        if (p < 0) {
            rows.Unplaced = true;
            continue;
        }
        const AnalogChInfo& ch = head.AnalogCh[static_cast<std::size_t>(slot)];
        const ValueTextKey key = AnalogKey(head, slot, reading, ch.ZeroCodeWord);
        const int swapped = pairs && head.IsInverted(0, slot) ? 1 : 0;
        for (int j = 0; j < k; ++j)
            rows.Analog.push_back({2 * (static_cast<std::size_t>(p) + PairOrderTable[static_cast<std::size_t>(j + 2 * swapped)]), key});
    }
}

namespace {

// The caches of the wide fields of one run on one thread, by the fields' places in ExportRecordRows::Analog
// (none for 16-bit fields). Each run has a number of its own: a thread that meets a new number starts afresh.
struct WideFieldCaches {
    std::uint64_t Run = 0;
    std::vector<std::unique_ptr<CWideValueTexts>> Fields;
    int Made = 0;
};
constexpr int kWideCachesPerThread = 8;

WideFieldCaches& ThreadWideFieldCaches()
{
    thread_local WideFieldCaches caches;
    return caches;
}

std::atomic<std::uint64_t> g_wideFieldRuns{0};

// Rows of `rows` over the records from `data`, for the conversion settings of `head`. Samples beyond the
// mapping are not read: the range ends at the last record that holds every field.
CExportRowWriter::Outcome WriteRows(CReplaceFile& file, IProgressSink& progress, IMessageSink& messages,
                                          const CWaveHeadInfo& head, const std::uint8_t* data, std::size_t size,
                                          ExportRecordRows& rows, bool& shortData, ExportThreading threading,
                                          const std::function<bool()>& stopWhen)
{
    CValueTextTables tables(threading.PerRow ? 0 : std::size_t{160} << 20);
    std::size_t fieldRoom = 0;
    std::size_t end = 0;
    for (AnalogField& f : rows.Analog) {
        // A 32-bit value has too many texts for a table.
        f.Table = f.Width == FieldWidth::Word16 && !threading.PerRow ? tables.Find(f.Key) : nullptr;
        fieldRoom += f.Table ? f.Table->Stride() : kValueFieldRoom;
        end = std::max(end, f.Offset + (f.Width == FieldWidth::Word32 ? 4 : 2));
    }
    std::size_t trailingBytes = 0;
    for (const AnalogField& f : rows.Trailing) {
        fieldRoom += kValueFieldRoom;
        trailingBytes = std::max(trailingBytes, f.Offset + 4);
    }
    for (const LogicField& f : rows.Logic) {
        fieldRoom += 2;
        end = std::max(end, (f.Combine == LogicCombine::Plain ? f.Offset : std::max(f.Offset, f.Offset2)) + 1);
    }

    ExportRowPlan plan;
    plan.First = static_cast<std::uint32_t>(head.ConvertFirst);
    plan.Last = static_cast<std::uint32_t>(head.ConvertLast);
    if (head.ConvertFirst < 0 || head.ConvertLast < 0 || head.DataLength == 0) {
        plan.First = 1;
        plan.Last = 0;
    }
    plan.Last = std::min<std::uint32_t>(plan.Last, head.DataLength - 1);
    // Records that hold every field of the row.
    std::uint64_t available = std::numeric_limits<std::uint64_t>::max();
    // No sample bytes hold no record, also for rows of the time column alone.
    if (rows.Unplaced || !data)
        available = 0;
    else if (end > 0)
        available = !data || size < end ? 0 : rows.RecordSize == 0 ? available : (size - end) / rows.RecordSize + 1;
    if (trailingBytes > 0) {
        const std::uint64_t trailing = !data || size < trailingBytes ? 0
                                       : rows.TrailingRecordSize == 0
                                           ? std::numeric_limits<std::uint64_t>::max()
                                           : (size - trailingBytes) / rows.TrailingRecordSize + 1;
        available = std::min(available, trailing);
    }
    // The low half of a 32-bit value lies in the next record: read only when that record exists.
    const std::uint64_t pairLimit = std::min(available, rows.RecordCount);
    if (plan.First <= plan.Last && plan.Last >= available) {
        shortData = true;
        if (available == 0 || available <= plan.First) {
            plan.First = 1;
            plan.Last = 0;
        } else {
            plan.Last = static_cast<std::uint32_t>(available - 1);
        }
    }
    plan.Interval = head.ConvertThinOut > 0 ? static_cast<std::uint32_t>(head.ConvertThinOut) : 1;
    plan.Notation = head.ConvertTimeNotation;
    plan.TriggerDateTime = head.TriggerDateTime;
    plan.TimeDigits = head.GetTimeDigits();
    plan.Period = head.GetSamplingPeriod();
    plan.TriggerPosition = static_cast<std::int64_t>(head.TriggerPosition);
    plan.Accumulate = rows.AccumulatedTime;
    plan.Decimal = LocaleDecimalChar();
    plan.PlainTime = threading.PerRow;

    const std::uint64_t rowCount =
        plan.First <= plan.Last ? (std::uint64_t{plan.Last} - plan.First) / std::max<std::uint32_t>(plan.Interval, 1) + 1 : 0;
    threading.Threads = threading.PerRow ? 1 : ExportThreadCount(rowCount, threading.Threads);

    const char separator = head.ListSeparator;
    const std::size_t recordSize = rows.RecordSize;
    const AnalogField* analog = rows.Analog.data();
    const AnalogField* analogEnd = analog + rows.Analog.size();
    // The logic fields of one byte come from a table of that byte's 256 texts: one copy for up to eight
    // fields (a copy may run past its fields; what follows is written after it).
    struct LogicGroup {
        std::size_t Offset = 0;
        std::size_t Length = 0;
        std::vector<std::array<char, 16>> Texts;
        LogicCombine Combine = LogicCombine::Plain;
        std::size_t Offset2 = 0;
    };
    std::vector<LogicGroup> groups;
    for (const LogicField& f : rows.Logic) {
        if (groups.empty() || groups.back().Offset != f.Offset || groups.back().Length == 16 ||
            groups.back().Combine != f.Combine || groups.back().Offset2 != f.Offset2)
            groups.push_back({f.Offset, 0, std::vector<std::array<char, 16>>(256), f.Combine, f.Offset2});
        LogicGroup& g = groups.back();
        for (std::size_t v = 0; v < 256; ++v) {
            g.Texts[v][g.Length] = separator;
            g.Texts[v][g.Length + 1] = static_cast<char>('0' + ((v >> f.Shift) & 1));
        }
        g.Length += 2;
        fieldRoom += 14;
    }
    const LogicGroup* logic = groups.data();
    const LogicGroup* logicEnd = logic + groups.size();
    // The table entries of the row a few rows ahead are fetched while this row is written.
    constexpr std::uint64_t kAheadRows = 8;
    const std::uint64_t ahead = kAheadRows * plan.Interval;
    const std::uint64_t aheadEnd = plan.Last >= ahead ? plan.Last - ahead : 0;
    const std::size_t aheadBytes = static_cast<std::size_t>(ahead * recordSize);
    CExportRowWriter writer(file, progress, messages);
    writer.StopWhen = stopWhen;
    auto putLogic = [logic, logicEnd](char* p, const std::uint8_t* record) {
        for (const LogicGroup* g = logic; g != logicEnd; ++g) {
            std::uint8_t byte = record[g->Offset];
            if (g->Combine == LogicCombine::Or)
                byte = static_cast<std::uint8_t>(byte | record[g->Offset2]);
            else if (g->Combine == LogicCombine::AndNot)
                byte = static_cast<std::uint8_t>(byte & ~record[g->Offset2]);
            std::memcpy(p, g->Texts[byte].data(), 16);
            p += g->Length;
        }
        return p;
    };

    // A 32-bit value, in one record or over a pair of records: the even record of a pair holds the high
    // half, the odd one the low half, so both samples of a pair give the same value.
    const std::uint64_t wideRun = threading.PerRow ? 0 : ++g_wideFieldRuns;
    auto wideRaw = [&](const AnalogField* f, std::uint64_t s) {
        if (f->Width == FieldWidth::Word32)
            return GetBigEndianSample32(data + s * recordSize + f->Offset);
        const std::uint64_t even = s & ~std::uint64_t{1};
        const std::uint8_t* high = data + even * recordSize + f->Offset;
        const std::uint32_t low = even + 1 < pairLimit ? GetBigEndianSample16(high + recordSize) : 0u;
        return static_cast<std::uint32_t>(GetBigEndianSample16(high)) * 65536u + low;
    };
    auto putPair = [&](char* p, const AnalogField* f, std::uint64_t s) {
        const std::uint32_t raw = wideRaw(f, s);
        if (wideRun == 0)
            return WriteValueField(p, f->Key, static_cast<double>(raw));
        WideFieldCaches& caches = ThreadWideFieldCaches();
        if (caches.Run != wideRun) {
            caches.Run = wideRun;
            caches.Fields.clear();
            caches.Fields.resize(rows.Analog.size());
            caches.Made = 0;
        }
        auto& cache = caches.Fields[static_cast<std::size_t>(f - analog)];
        if (!cache) [[unlikely]] {
            // A few fields a thread: further ones format each value.
            if (caches.Made == kWideCachesPerThread)
                return WriteValueField(p, f->Key, static_cast<double>(raw));
            cache = std::make_unique<CWideValueTexts>(f->Key);
            ++caches.Made;
        }
        if (s < aheadEnd)
            cache->Prefetch(wideRaw(f, s + ahead));
        return cache->Put(p, raw);
    };
    // The calling thread's caches go with the run (the workers' go with their threads).
    struct ReleaseWideCaches {
        ~ReleaseWideCaches() { ThreadWideFieldCaches() = WideFieldCaches{}; }
    } releaseWideCaches;
    const AnalogField* trailing = rows.Trailing.data();
    const AnalogField* trailingEnd = trailing + rows.Trailing.size();
    const std::size_t trailingRecord = rows.TrailingRecordSize;
    auto putTrailing = [&](char* p, std::uint64_t s) {
        for (const AnalogField* f = trailing; f != trailingEnd; ++f)
            p = WriteValueField(p, f->Key, static_cast<double>(GetBigEndianSampleFloat(data + f->Offset + s * trailingRecord)));
        return p;
    };

    // Usually every 16-bit field has a table and all tables have one entry size: the row then is only
    // fixed-size copies, with the entries a few rows ahead fetched in the same pass. The 16-bit fields
    // between two 32-bit ones form a run of such copies.
    struct FieldRun {
        const AnalogField* Begin = nullptr;
        const AnalogField* End = nullptr;
        const AnalogField* Pair = nullptr;  // the 32-bit field after the run, if any
    };
    std::vector<FieldRun> runs(1, FieldRun{analog, analog, nullptr});
    std::size_t commonStride = 0;
    bool uniform = analog != analogEnd;
    for (const AnalogField* f = analog; f != analogEnd && uniform; ++f) {
        if (f->Width != FieldWidth::Word16) {
            runs.back().End = f;
            runs.back().Pair = f;
            runs.push_back({f + 1, f + 1, nullptr});
            continue;
        }
        runs.back().End = f + 1;
        if (!f->Table || f->Table->FixedLength() == 0 || (commonStride != 0 && f->Table->Stride() != commonStride))
            uniform = false;
        else
            commonStride = f->Table->Stride();
    }
    const bool plain = runs.size() == 1 && trailing == trailingEnd;
    auto runUniform = [&]<std::size_t S, bool Plain>(std::integral_constant<std::size_t, S>, std::bool_constant<Plain>) {
        return writer.Run(plan, fieldRoom, [&](char* p, std::uint64_t s) {
            const std::uint8_t* record = data + s * recordSize;
            const auto putRun = [&](const AnalogField* begin, const AnalogField* end) {
                if (s < aheadEnd) {
                    const std::uint8_t* next = record + aheadBytes;
                    for (const AnalogField* f = begin; f != end; ++f) {
                        f->Table->PrefetchFixed<S>(GetBigEndianSample16(next + f->Offset));
                        p = f->Table->PutKnown<S>(p, GetBigEndianSample16(record + f->Offset), f->Table->FixedLength());
                    }
                } else {
                    for (const AnalogField* f = begin; f != end; ++f)
                        p = f->Table->PutKnown<S>(p, GetBigEndianSample16(record + f->Offset), f->Table->FixedLength());
                }
            };
            if constexpr (Plain) {
                putRun(analog, analogEnd);
                return putLogic(p, record);
            } else {
                for (const FieldRun& run : runs) {
                    putRun(run.Begin, run.End);
                    if (run.Pair)
                        p = putPair(p, run.Pair, s);
                }
                return putTrailing(putLogic(p, record), s);
            }
        }, threading);
    };
    if (threading.PerRow)
        uniform = false;
    if (uniform && commonStride == 16 && plain)
        return runUniform(std::integral_constant<std::size_t, 16>{}, std::true_type{});
    if (uniform && commonStride == 32 && plain)
        return runUniform(std::integral_constant<std::size_t, 32>{}, std::true_type{});
    if (uniform && commonStride == 16)
        return runUniform(std::integral_constant<std::size_t, 16>{}, std::false_type{});
    if (uniform && commonStride == 32)
        return runUniform(std::integral_constant<std::size_t, 32>{}, std::false_type{});

    return writer.Run(plan, fieldRoom, [&](char* p, std::uint64_t s) {
        const std::uint8_t* record = data + s * recordSize;
        if (s < aheadEnd) {
            const std::uint8_t* next = record + aheadBytes;
            for (const AnalogField* f = analog; f != analogEnd; ++f)
                if (f->Table)
                    f->Table->Prefetch(GetBigEndianSample16(next + f->Offset));
        }
        for (const AnalogField* f = analog; f != analogEnd; ++f) {
            if (f->Width != FieldWidth::Word16) {
                p = putPair(p, f, s);
                continue;
            }
            const std::uint16_t code = GetBigEndianSample16(record + f->Offset);
            p = f->Table ? f->Table->Put(p, code) : WriteValueField(p, f->Key, ReadCode(f->Key, code));
        }
        return putTrailing(putLogic(p, record), s);
    }, threading);
}

}  // namespace

bool CQuonDoc::WriteRecordRows(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data,
                               ExportRecordRows& rows)
{
    bool shortData = false;
    const auto outcome = WriteRows(file, *progress_, host_.Messages(), head, data, GetSampleDataSize(ActiveSlot),
                                   rows, shortData, ExportThreading{ConvertThreads, ConvertBlockRows, ConvertPerRow},
                                   [this] { return RecordingLostFlag(ActiveSlot); });
    if (shortData && showMessages_)
        host_.Messages().Show(kShortDataText, MsgIcon::Warning, MsgButtons::Ok);
    if (outcome == CExportRowWriter::Outcome::Failed)
        ReportWriteFailure(file);
    return outcome == CExportRowWriter::Outcome::Complete;
}

bool CQuonDoc::SerializeStore6112(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data)
{
    const bool pairs = head.MaxMinPairs != 0;
    const int k = pairs ? 2 : 1;
    ExportRecordRows rows;
    rows.RecordSize = static_cast<std::size_t>(std::max(0, head.RecordSize[0]));

    // Analog values in stored order; with pairs an inverted channel writes its second value first.
    const int savedAnalog = head.CountSavedAnalogChannels();
    for (int i = 0; i < savedAnalog; ++i) {
        const int slot = head.GetSavedAnalogChannel(i);
        const int p = head.GetChannelDataOffset(0, slot, 0);  // in words, pairs counted
        if (!AnalogSelected(head, slot) || p < 0)
            continue;
        const ValueTextKey key = AnalogKey(head, slot, CodeReading::Signed16, 0);
        const int swapped = pairs && head.IsInverted(0, slot) ? 1 : 0;
        for (int j = 0; j < k; ++j)
            rows.Analog.push_back({2 * static_cast<std::size_t>(p + PairOrderTable[static_cast<std::size_t>(j + 2 * swapped)]), key});
    }

    // Logic nibbles after the analog values: two units to a byte, or with pairs one byte per unit whose
    // high nibble holds the first value. Within a nibble the unit's first channel is the top bit.
    const std::size_t logicStart = 2 * static_cast<std::size_t>(std::max(0, head.SavedAnalogCount)) * static_cast<std::size_t>(k);
    const int savedUnits = head.CountSavedLogicUnits();
    int a = 0;
    for (int i = 0; i < savedUnits; ++i) {
        const int unit = head.GetSavedLogicUnit(i, 1);
        const std::size_t byte = logicStart + static_cast<std::size_t>(i * k / 2);
        for (int c = 0; c < kLogicBitsPerUnit; ++c) {
            if (unit >= head.GetLogicUnitCount() || !LogicSelected(head, unit, c))
                continue;
            for (int j = 0; j < k; ++j) {
                const int shift = j % 2 == 0 && a % 2 == 0 ? 4 : 0;
                rows.Logic.push_back({byte, shift + 3 - c});
            }
        }
        a += k;
    }

    return WriteRecordRows(file, head, data, rows);
}

bool CQuonDoc::SerializeStore6112RealTime(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data)
{
    ExportRecordRows rows;
    rows.RecordSize = static_cast<std::size_t>(std::max(0, head.RecordSize[0]));
    // One word per storage slot: an analog channel's code in its low twelve bits, a logic unit's bits in
    // its high byte (the unit's first channel is the top bit).
    const int savedAnalog = head.CountSavedAnalogChannels();
    for (int i = 0; i < savedAnalog; ++i) {
        const int slot = head.GetSavedAnalogChannel(i);
        const int p = head.ValuePositions[static_cast<std::size_t>(slot)][0];
        if (!AnalogSelected(head, slot) || p < 0)
            continue;
        const AnalogChInfo& ch = head.AnalogCh[static_cast<std::size_t>(slot)];
        rows.Analog.push_back({2 * static_cast<std::size_t>(p), AnalogKey(head, slot, CodeReading::LowTwelve, ch.ZeroCodeWord)});
    }
    const int savedUnits = head.CountSavedLogicUnits();
    for (int i = 0; i < savedUnits; ++i) {
        const int unit = head.GetSavedLogicUnit(i, 1);
        const int q = head.LogicValuePositions[static_cast<std::size_t>(unit)][0];
        if (q < 0)
            continue;
        for (int c = 0; c < kLogicBitsPerUnit; ++c)
            if (unit < head.GetLogicUnitCount() && LogicSelected(head, unit, c))
                rows.Logic.push_back({2 * static_cast<std::size_t>(q), 7 - c});
    }

    return WriteRecordRows(file, head, data, rows);
}

}  // namespace quon
