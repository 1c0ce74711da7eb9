// Data format 2: the text writer of its rows and its binary extract. Each channel's samples are a run of
// their own; a row reads one word (or pair) from every selected run.
#include <algorithm>
#include <vector>

#include "document/binary_extract.h"
#include "document/csv_convert_info.h"
#include "document/export_record_rows.h"
#include "document/quon_doc.h"
#include "formats/header_cells.h"

namespace quon {

bool CQuonDoc::SerializeStore6118(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data)
{
    const int k = head.MaxMinPairs ? 2 : 1;
    ExportRecordRows rows;
    // Codes as signed words (the zero code of this format is 0).
    AddRunAnalogFields(rows, head, std::min(static_cast<int>(head.AnalogChannelCount), kAnalogSlotCount), CodeReading::Signed16);
    // The logic units share one word per sample (with pairs a second word of the minima) at the run of
    // the first stored unit; logic channel b is bit 15 - b.
    if (head.CountSavedLogicUnits() > 0) {
        const int first = head.GetSavedLogicUnit(0, 1);
        const int q = first >= 0 && first < kLogicUnitCount ? head.LogicDataPositions[static_cast<std::size_t>(first)] : -1;
        for (int b = 0; b < 16; ++b) {
            const int unit = b / 4;
            if (unit >= head.GetLogicUnitCount() || !LogicSelected(head, unit, b % 4))
                continue;
            if (q < 0) {
                rows.Unplaced = true;
                continue;
            }
            for (int j = 0; j < k; ++j)
                rows.Logic.push_back(WordBitField(2 * (static_cast<std::size_t>(q) + static_cast<std::size_t>(j)), 15 - b));
        }
    }
    return WriteRecordRows(file, head, data, rows);
}

namespace {

constexpr std::size_t kBlock = 512;
constexpr int kEntriesPerBlock = 8;

// Where the extract puts the runs: the stored channels one after another in slot order, P blocks each,
// then the logic words.
struct RunPlan {
    std::vector<int> slots;           // stored analog slots in copy order
    std::vector<std::uint64_t> from;  // their runs' byte positions in the source
    int logicUnit = -1;               // the first stored logic unit, -1 when none
    std::uint64_t logicFrom = 0;
    int unitCount = 0;
    std::int64_t blocksPerRun = 0;    // P
    std::int64_t count = 0;           // n

    int Rank(int slot) const
    {
        const auto it = std::find(slots.begin(), slots.end(), slot);
        return it == slots.end() ? -1 : static_cast<int>(it - slots.begin());
    }
};

// An "HBA", "HBP" or "HBL" block: each entry names its channel (unit) in its first cell; a stored one gets
// the stretch's length and its run's new position.
void RewriteSaveBlock(ExtractJob& job, std::span<std::uint8_t> block, const RunPlan& plan)
{
    const std::string tag = GetCellText12(block, 0);
    const bool logic = tag == "HBL";
    if (!logic && tag != "HBA" && tag != "HBP")
        return;
    for (int e = 0; e < kEntriesPerBlock; ++e) {
        const int cell = 1 + 4 * e;
        const int number = GetCellInt(block, cell);
        std::int64_t rank = -1;
        if (logic)
            rank = number >= 1 && number <= plan.unitCount && plan.logicUnit >= 0 ? static_cast<std::int64_t>(plan.slots.size()) : -1;
        else
            rank = number >= 1 ? plan.Rank(number - 1) : -1;
        if (rank < 0)
            continue;
        ReplaceCell(block, cell + 1, std::to_string(plan.count));
        ReplaceCell(block, cell + 2, std::to_string(job.Blocks + plan.blocksPerRun * rank));
    }
}

// A run copied from `from`, zero-filled to its whole blocks.
bool CopyRun(ExtractJob& job, std::uint64_t from, std::uint64_t bytes)
{
    const std::uint64_t whole = bytes / kBlock * kBlock;
    if (!CopyExtractBytes(job, from, whole))
        return false;
    const std::size_t rest = static_cast<std::size_t>(bytes - whole);
    if (rest == 0)
        return true;
    std::fill(job.Buffer.begin(), job.Buffer.begin() + kBlock, std::uint8_t{0});
    return ExtractReadAt(job.In, job.Buffer.data(), rest, from + whole) && job.Out.Write(job.Buffer.data(), kBlock);
}

}  // namespace

ExtractOutcome Extract6118(ExtractJob& job)
{
    const CWaveHeadInfo& head = job.Head;
    const std::uint64_t s = head.MaxMinPairs ? 2 : 1;
    const std::uint64_t headerEnd = static_cast<std::uint64_t>(job.Blocks) * kBlock;
    RunPlan plan;
    // Every run must begin after the header and inside the file; the stretch ends where the shortest run
    // the file holds ends.
    std::int64_t held = job.Last;
    const auto hold = [&](std::int64_t position) {
        if (position <= 0 || static_cast<std::uint64_t>(position) < headerEnd || static_cast<std::uint64_t>(position) >= job.FileSize)
            return false;
        held = std::min<std::int64_t>(held, static_cast<std::int64_t>((job.FileSize - static_cast<std::uint64_t>(position)) / (2 * s)) - 1);
        return true;
    };
    const int analogCount = std::min(static_cast<int>(head.AnalogChannelCount), kAnalogSlotCount);
    for (int j = 0; j < analogCount; ++j) {
        if (!head.IsAnalogChannelSaved(j))
            continue;
        const std::int64_t position = head.GetAnalogSavePosition(j);
        if (!hold(position))
            return ExtractOutcome::Nothing;
        plan.slots.push_back(j);
        plan.from.push_back(static_cast<std::uint64_t>(position));
    }
    plan.unitCount = std::min(static_cast<int>(head.LogicUnitCount), kLogicUnitCount);
    for (int u = 0; u < plan.unitCount && plan.logicUnit < 0; ++u) {
        if (!head.IsLogicUnitSaved(u, 1))
            continue;
        const std::int64_t position = head.GetLogicSavePosition(u);
        if (!hold(position))
            return ExtractOutcome::Nothing;
        plan.logicUnit = u;
        plan.logicFrom = static_cast<std::uint64_t>(position);
    }
    job.Last = held;
    if (job.First > job.Last)
        return ExtractOutcome::Nothing;
    plan.count = job.Last - job.First + 1;
    const std::uint64_t bytes = 2 * static_cast<std::uint64_t>(plan.count) * s;  // D
    plan.blocksPerRun = static_cast<std::int64_t>((bytes + kBlock - 1) / kBlock);

    if (!CopyExtractHeader(job, [&plan](ExtractJob& j, std::span<std::uint8_t> block) { RewriteSaveBlock(j, block, plan); }))
        return ExtractOutcome::Failed;
    const std::uint64_t runs = plan.slots.size() + (plan.logicUnit >= 0 ? 1 : 0);
    job.Progress.SetRange(0, static_cast<int>(std::min<std::uint64_t>(runs * (bytes / kExtractPiece), 0x7FFFFFFF)));
    const std::uint64_t skip = 2 * s * static_cast<std::uint64_t>(job.First);
    for (std::uint64_t from : plan.from)
        if (!CopyRun(job, from + skip, bytes))
            return ExtractOutcome::Failed;
    if (plan.logicUnit >= 0 && !CopyRun(job, plan.logicFrom + skip, bytes))
        return ExtractOutcome::Failed;
    return ExtractOutcome::Written;
}

}  // namespace quon
