// Data format 11: the text writer of its rows and its binary extract. Records are interleaved; a 32-bit
// channel spans a pair of records, and the calculation values follow all sample records in records of
// their own.
#include <algorithm>
#include <string>

#include "common/byte_order.h"
#include "common/locale.h"
#include "document/binary_extract.h"
#include "document/csv_convert_info.h"
#include "document/export_record_rows.h"
#include "document/quon_doc.h"
#include "document/quon_doc_6117.h"
#include "formats/header_cells.h"

namespace quon {

namespace {

// A channel whose values take 32 bits over two records: the recorder's 32-bit unit, or a channel whose
// input kind says so.
bool IsPairChannel(const CWaveHeadInfo& head, int slot)
{
    const auto s = static_cast<std::size_t>(slot);
    return head.ValueKind[s] == 3 || head.AnalogCh[s].Kind == 6;
}

// Logic words of a record: the little-endian word of each stored unit at its value positions (two with
// pairs), channel c at the bit the format's tables give. Shared by formats 11 and 13.
void AddLogicWordFields(ExportRecordRows& rows, const CWaveHeadInfo& head)
{
    const int k = head.MaxMinPairs ? 2 : 1;
    const int savedUnits = head.CountSavedLogicUnits();
    for (int i = 0; i < savedUnits; ++i) {
        const int unit = head.GetSavedLogicUnit(i, 1);
        if (unit < 0 || unit >= std::min(head.GetLogicUnitCount(), kLogicUnitCount))
            continue;
        const auto& pair = head.LogicValuePositions[static_cast<std::size_t>(unit)];
        for (int c = 0; c < kLogicBitsPerUnit; ++c) {
            if (!LogicSelected(head, unit, c))
                continue;
            const int bit = head.GetLogicBitPosition(0, unit, c);
            for (int j = 0; j < k; ++j) {
                const int q = pair[static_cast<std::size_t>(j)];
                if (q < 0 || bit < 0 || bit > 15) {
                    rows.Unplaced = true;
                    continue;
                }
                // Little-endian: the low byte first.
                rows.Logic.push_back({static_cast<std::size_t>(q) + static_cast<std::size_t>(bit / 8), bit % 8});
            }
        }
    }
}

// Rows over interleaved records whose row times are computed from the sample index.
ExportRecordRows InterleavedRows(const CWaveHeadInfo& head)
{
    ExportRecordRows rows;
    rows.RecordSize = static_cast<std::size_t>(std::max(0, head.RecordSize[0]));
    rows.RecordCount = head.DataLength;
    rows.AccumulatedTime = false;
    return rows;
}

}  // namespace

bool CQuonDoc::SerializeStore6117(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data)
{
    const bool pairs = head.MaxMinPairs != 0;
    const int k = pairs ? 2 : 1;
    ExportRecordRows rows = InterleavedRows(head);
    rows.TrailingRecordSize = static_cast<std::size_t>(std::max(0, head.RecordSize[2]));

    // Stored order: the ordinary channels (16-bit codes as unsigned words, or 32-bit values), then the
    // calculation channels, whose fields follow the logic fields.
    const int saved = head.CountSavedAnalogChannels();
    for (int i = 0; i < saved; ++i) {
        const int slot = head.GetSavedAnalogChannel(i);
        if (slot < 0 || slot >= kAnalogSlotCount || !AnalogSelected(head, slot))
            continue;
        const std::int64_t calc = records::CalcValueOffset(head, slot);
        if (calc >= 0) {
            ValueTextKey key = AnalogKey(head, slot, CodeReading::Unsigned16, 0);
            key.Ratio = head.GetInvertSign(0, slot);
            key.Offset = 0.0;
            rows.Trailing.push_back({static_cast<std::size_t>(calc), key, nullptr, FieldWidth::Float32});
            continue;
        }
        const int p = head.ValuePositions[static_cast<std::size_t>(slot)][0];  // in bytes
        if (p < 0 || slot >= 256)
            continue;
        const ValueTextKey key = AnalogKey(head, slot, CodeReading::Unsigned16, 0);
        const FieldWidth width = IsPairChannel(head, slot) ? FieldWidth::Pair32 : FieldWidth::Word16;
        const int swapped = pairs && head.IsInverted(0, slot) ? 1 : 0;
        for (int j = 0; j < k; ++j)
            rows.Analog.push_back({static_cast<std::size_t>(p) + 2 * static_cast<std::size_t>(PairOrderTable[static_cast<std::size_t>(j + 2 * swapped)]),
                                   key, nullptr, width});
    }
    AddLogicWordFields(rows, head);
    return WriteRecordRows(file, head, data, rows);
}

bool CQuonDoc::SerializeStoreVX6123(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data)
{
    const bool pairs = head.MaxMinPairs != 0;
    const int k = pairs ? 2 : 1;
    ExportRecordRows rows = InterleavedRows(head);
    // REC records hold every maximum first, then every minimum: each value has a place of its own.
    const int saved = head.CountSavedAnalogChannels();
    for (int i = 0; i < saved; ++i) {
        const int slot = head.GetSavedAnalogChannel(i);
        if (slot < 0 || slot >= kAnalogSlotCount || !AnalogSelected(head, slot))
            continue;
        const auto& place = head.ValuePositions[static_cast<std::size_t>(slot)];
        const ValueTextKey key = AnalogKey(head, slot, CodeReading::Unsigned16, 0);
        const int swapped = pairs && head.IsInverted(0, slot) ? 1 : 0;
        for (int j = 0; j < k; ++j) {
            const int p = place[static_cast<std::size_t>(PairOrderTable[static_cast<std::size_t>(j + 2 * swapped)])];
            if (p < 0) {
                rows.Unplaced = true;
                continue;
            }
            rows.Analog.push_back({static_cast<std::size_t>(p), key});
        }
    }
    AddLogicWordFields(rows, head);
    return WriteRecordRows(file, head, data, rows);
}

namespace {

constexpr std::size_t kHeaderBlock = 512;

// "HPF6117_03": the recorder's sample counter moves by the samples cut off at the front, and the three
// length fields take the new count. "HPF6117_21": its sample position loses them.
void RewriteCounters6117(ExtractJob& job, std::span<std::uint8_t> block)
{
    const std::string tag = GetCellText12(block, 0);
    const auto k = static_cast<std::uint64_t>(job.First);
    const auto n = static_cast<std::uint64_t>(job.Last - job.First + 1);
    if (tag == "HPF6117_03") {
        const std::uint64_t counter = static_cast<std::uint64_t>(GetBigEndianInt64(block.data() + 480)) + k;
        const std::uint64_t total = counter + n;
        PutBigEndianUInt64(block.data() + 480, counter);
        PutBigEndianUInt64(block.data() + 432, total);
        PutBigEndianUInt64(block.data() + 440, 2 * total);
        PutBigEndianUInt64(block.data() + 448, total);
    } else if (tag == "HPF6117_21") {
        PutBigEndianLong(block.data() + 40, GetBigEndianDword(block.data() + 40) - static_cast<std::uint32_t>(k));
    }
}

}  // namespace

ExtractOutcome Extract6117(ExtractJob& job)
{
    const CWaveHeadInfo& head = job.Head;
    const std::uint64_t record = static_cast<std::uint64_t>(std::max(0, head.RecordSize[0]));
    const std::uint64_t calcRecord = static_cast<std::uint64_t>(std::max(0, head.RecordSize[2]));
    const std::uint64_t dataStart = static_cast<std::uint64_t>(job.Blocks) * kHeaderBlock;
    if (record == 0 || job.FileSize <= dataStart)
        return ExtractOutcome::Nothing;
    // The stretch never reaches beyond the records the file holds, nor beyond its calculation values.
    std::int64_t held = static_cast<std::int64_t>((job.FileSize - dataStart) / record);
    const std::uint64_t calcStart = dataStart + record * head.DataLength;
    if (calcRecord != 0)
        held = std::min<std::int64_t>(held, calcStart >= job.FileSize ? 0 : static_cast<std::int64_t>((job.FileSize - calcStart) / calcRecord));
    job.Last = std::min<std::int64_t>(job.Last, held - 1);
    // A 32-bit unit's values span an even and an odd record: the stretch keeps whole pairs, as far as the
    // records go.
    if (head.Function == FunctionMem && head.HasVX6163Unit()) {
        job.First -= job.First % 2;
        if (job.Last % 2 == 0 && job.Last + 1 < held)
            ++job.Last;
        job.RangeRounded = true;
    }
    if (job.First > job.Last)
        return ExtractOutcome::Nothing;
    if (!CopyExtractHeader(job, RewriteCounters6117))
        return ExtractOutcome::Failed;
    const auto n = static_cast<std::uint64_t>(job.Last - job.First + 1);
    const auto k = static_cast<std::uint64_t>(job.First);
    job.Progress.SetRange(0, static_cast<int>(std::min<std::uint64_t>((n * record) / kExtractPiece + (n * calcRecord) / kExtractPiece, 0x7FFFFFFF)));
    if (!CopyExtractBytes(job, dataStart + k * record, n * record))
        return ExtractOutcome::Failed;
    if (calcRecord != 0 && !CopyExtractBytes(job, calcStart + k * calcRecord, n * calcRecord))
        return ExtractOutcome::Failed;
    return ExtractOutcome::Written;
}

}  // namespace quon
