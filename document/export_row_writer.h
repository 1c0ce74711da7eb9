#pragma once
// The part of a text conversion that every data format shares: the kept samples of the range, the time
// field that opens each row, the row end, progress every 1000 rows with the question whether to
// interrupt, and the end of a run on a write error (which the caller reports). A format's writer supplies only the fields of a row.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "common/date_time.h"
#include "common/message_sink.h"
#include "common/progress_sink.h"
#include "common/replace_file.h"

#include <vector>

namespace quon {

struct ExportRowPlan {
    std::uint32_t First = 0;
    std::uint32_t Last = 0;        // inclusive; First > Last writes no rows
    std::uint32_t Interval = 1;    // every n-th sample from First
    int Notation = 0;              // ConvertTimeNotationCode
    DateTime TriggerDateTime;
    int TimeDigits = 8;
    double Period = 1.0;           // seconds per sample
    std::int64_t TriggerPosition = 0;
    // Formats 1, 2 and 8: a row's time is (index - trigger) x period and the relative-time step covers
    // the thinning interval; otherwise index x period - trigger time with a step of one period. Each row's
    // time comes from its own index: a sum of steps drifts by a microsecond over tens of millions of rows.
    bool Accumulate = true;
    char Decimal = '.';
    // Every time field through ExportTimeColumn, without the shortcuts of the seconds notation.
    bool PlainTime = false;
};

// Writes the time field of a row at `out` and returns its end (`out` needs kTimeFieldRoom bytes).
// `time` is the sample's time from the trigger in seconds; a magnitude below 1e-10 is set to 0 there.
char* ExportTimeColumn(char* out, int notation, const DateTime& trigger, double step, double& time,
                       std::int64_t point, int digits, char decimal);
inline constexpr std::size_t kTimeFieldRoom = 512;

// How the rows of one run are spread over threads: rows are formatted in blocks by `Threads` workers, each
// of which writes its blocks at their places in the file; the thread that runs the writer follows them in
// order with progress and questions.
struct ExportThreading {
    int Threads = 1;              // 1: every row formatted by the calling thread
    std::uint32_t BlockRows = 0;  // rows of one block; 0: a few hundred kilobytes of text
    // Rows formatted one by one from their numbers on the calling thread (CQuonDoc::ConvertPerRow).
    bool PerRow = false;
};

// Workers a conversion of `rows` rows may use: one for short runs, at most three and at most the cores the
// process may use minus one; a requested count stands as asked.
int ExportThreadCount(std::uint64_t rows, int requested);

// The rows of one block as formatted text, with the byte ends of the rows after which progress steps.
struct ExportBlock {
    std::unique_ptr<char[]> Text;
    std::size_t Capacity = 0;
    std::size_t Used = 0;
    std::vector<std::size_t> StepEnds;
    // Room for `room` more bytes; returns where they go.
    char* Reserve(std::size_t room);
};

// What the calling thread answers for a block once it is written: how many of its bytes stay, and
// whether the blocks after it follow.
struct PlacedAnswer {
    std::size_t Kept = 0;
    bool More = true;
};

// How a run of PlaceExportBlocks ended; Kept is the offset where the text it leaves ends.
struct PlacedBlocks {
    enum class End { Complete, Stopped, FormatFailed, WriteFailed };
    End How = End::Complete;
    std::uint64_t Kept = 0;
    int Error = 0;  // the failed write's errno
};

// Formats blocks 0 .. blocks - 1 on `threads` workers, each of which writes the block it formatted itself
// through `write` (offset, text, bytes done) -> errno, while the text is still in its own cache, at the
// offset where the blocks before it end (block 0 at `base`); the writes of different blocks may run at once
// and in any order. The calling thread sees every written block in order through `written` (its progress
// step ends and its length), a few blocks behind the workers at most. After a failed write the blocks
// before it are all written and the text ends with the failed block's bytes that reached the file; after
// a stop, with the bytes kept of the last block seen. `format` and `write` run on several workers at once.
PlacedBlocks PlaceExportBlocks(int threads, std::uint64_t blocks, std::uint64_t base,
                               const std::function<void(std::uint64_t, ExportBlock&)>& format,
                               const std::function<int(std::uint64_t, std::string_view, std::size_t&)>& write,
                               const std::function<PlacedAnswer(const std::vector<std::size_t>&, std::size_t)>& written);

class CExportRowWriter {
public:
    enum class Outcome { Complete, Interrupted, Failed };

    CExportRowWriter(CReplaceFile& file, IProgressSink& progress, IMessageSink& messages)
        : file_(file), progress_(progress), messages_(messages)
    {
    }

    // Sets the progress range and writes one row per kept sample. `fields` (char* out, sample) writes the
    // row's value fields at `out` and returns their end; it never needs more than `fieldRoom` bytes. With
    // more than one thread, `fields` is called from several threads at once; the text is the same.
    template <typename Fields>
    Outcome Run(const ExportRowPlan& plan, std::size_t fieldRoom, Fields&& fields, ExportThreading threading = {});
    // Calls `body` (sample) for every kept sample of the plan, with Run's progress and interruption but no
    // time field or row end; `body` answers false when a write failed.
    template <typename Body>
    Outcome Walk(const ExportRowPlan& plan, Body&& body);

    // Asked at every progress step: true ends the run there as an interruption does, with no question
    // (the recording was lost under it, and what follows reads as zeros). Cheap: a flag's load.
    std::function<bool()> StopWhen;

private:
    template <typename Fields>
    Outcome RunBlocks(const ExportRowPlan& plan, std::size_t fieldRoom, Fields& fields, ExportThreading threading);
    void BeginProgress(const ExportRowPlan& plan);
    // A progress step; true when the user chose to interrupt.
    bool StepAndAsk();
    Outcome Failed();

    CReplaceFile& file_;
    IProgressSink& progress_;
    IMessageSink& messages_;
    int upper_ = 1;
};

// The units of the last seconds field written, as decimal digits: the next row's units differ from them
// by a few, so its digits come from an exact decimal addition (or subtraction) of the difference rather
// than from dividing the units anew. Each thread that writes rows keeps its own.
struct SecondsDigits {
    static constexpr int kEnd = 40;  // Text[kEnd - Length, kEnd) holds the units; '0' everywhere else
    bool Valid = false;
    std::uint64_t Units = 0;
    int Length = 0;
    char Text[64];
};

// The seconds field of a row from its sample index alone, for a run whose sampling period is a short
// decimal (m x 10^-k seconds, as recorders have them). The row's time is then (s - trigger) x m x 10^-k
// exactly but for the rounding of the period and of the time's arithmetic; where that exact decimal has
// no more significant digits than the field shows and the rounding stays well inside half a unit of its
// last digit, the field of the floating-point time is the exact decimal's, so it is written from
// integers. Other rows (near the trigger, or with more digits) are left to the general conversion.
class CSecondsColumn {
public:
    explicit CSecondsColumn(const ExportRowPlan& plan);
    // The field of sample `s` at `out` and its end, or null when the row needs the general conversion.
    char* Put(char* out, std::uint64_t s) const
    {
        if (!on_)
            return nullptr;
        const std::int64_t n = static_cast<std::int64_t>(s) - trigger_;
        const std::uint64_t count = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
        if (count > countLimit_)
            return nullptr;
        return PutUnits(out, n < 0, count * unit_);
    }
    // The same, the digits taken from `digits` stepped to the row's units (the same text).
    char* Put(char* out, std::uint64_t s, SecondsDigits& digits) const
    {
        if (!on_)
            return nullptr;
        const std::int64_t n = static_cast<std::int64_t>(s) - trigger_;
        const std::uint64_t count = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
        if (count > countLimit_)
            return nullptr;
        return PutStepped(out, n < 0, count * unit_, digits);
    }

private:
    char* PutUnits(char* out, bool negative, std::uint64_t units) const;
    char* PutStepped(char* out, bool negative, std::uint64_t units, SecondsDigits& digits) const;

    bool on_ = false;
    std::uint64_t unit_ = 1;        // m
    int scale_ = 0;                 // k
    int digits_ = 8;
    int minExponent_ = 0;           // a time below 10^minExponent_ takes the general conversion
    std::uint64_t countLimit_ = 0;  // samples from the trigger whose units stay below 10^19
    std::int64_t trigger_ = 0;
    char decimal_ = '.';
};

// The time field of a run's rows.
class CRowTime {
public:
    explicit CRowTime(const ExportRowPlan& plan)
        : plan_(plan), seconds_(plan), step_(plan.Accumulate ? plan.Interval * plan.Period : plan.Period),
          triggerTime_(static_cast<double>(plan.TriggerPosition) * plan.Period)
    {
    }
    // The time of sample `s` as the row's time field at `out`; its end. `digits` carries the seconds
    // field's digits from one row to the next.
    char* Put(char* out, std::uint64_t s, SecondsDigits& digits) const
    {
        if (char* end = seconds_.Put(out, s, digits))
            return end;
        double time = plan_.Accumulate
                          ? static_cast<double>(static_cast<std::int64_t>(s) - plan_.TriggerPosition) * plan_.Period
                          : static_cast<double>(s) * plan_.Period - triggerTime_;
        return ExportTimeColumn(out, plan_.Notation, plan_.TriggerDateTime, step_, time,
                                static_cast<std::int64_t>(s) - plan_.TriggerPosition, plan_.TimeDigits, plan_.Decimal);
    }

private:
    const ExportRowPlan& plan_;
    CSecondsColumn seconds_;
    double step_;
    double triggerTime_;
};

template <typename Fields>
CExportRowWriter::Outcome CExportRowWriter::Run(const ExportRowPlan& plan, std::size_t fieldRoom, Fields&& fields,
                                                ExportThreading threading)
{
    const std::uint64_t interval = plan.Interval > 0 ? plan.Interval : 1;
    const std::uint64_t rows = plan.First <= plan.Last ? (std::uint64_t{plan.Last} - plan.First) / interval + 1 : 0;
    const std::size_t room = kTimeFieldRoom + fieldRoom + 2;
    if (threading.BlockRows == 0)
        // Blocks of a megabyte or two of text: each hand-over between the threads wakes one (a system
        // call, dearer still in a virtual machine), so a block must carry far more work than that.
        threading.BlockRows = static_cast<std::uint32_t>(std::max<std::size_t>(64, (std::size_t{2} << 20) / room));
    if (threading.Threads > 1 && rows > threading.BlockRows) {
        BeginProgress(plan);
        return RunBlocks(plan, fieldRoom, fields, threading);
    }
    const CRowTime time(plan);
    SecondsDigits digits;
    return Walk(plan, [&](std::uint64_t s) {
        char* p = file_.Reserve(room);
        if (!p)
            return false;
        p = time.Put(p, s, digits);
        p = fields(p, s);
        p[0] = '\r';
        p[1] = '\n';
        file_.Commit(p + 2);
        return true;
    });
}

template <typename Fields>
CExportRowWriter::Outcome CExportRowWriter::RunBlocks(const ExportRowPlan& plan, std::size_t fieldRoom, Fields& fields,
                                                      ExportThreading threading)
{
    const std::size_t room = kTimeFieldRoom + fieldRoom + 2;
    const CRowTime time(plan);
    const std::uint64_t interval = plan.Interval > 0 ? plan.Interval : 1;
    const std::uint64_t rows = (std::uint64_t{plan.Last} - plan.First) / interval + 1;
    const std::uint64_t perBlock = threading.BlockRows;
    const std::uint64_t blocks = (rows + perBlock - 1) / perBlock;
    const auto format = [&](std::uint64_t block, ExportBlock& out) {
        out.Used = 0;
        out.StepEnds.clear();
        const std::uint64_t r0 = block * perBlock;
        const std::uint64_t r1 = std::min(rows, r0 + perBlock);
        SecondsDigits digits;
        for (std::uint64_t r = r0; r < r1; ++r) {
            const std::uint64_t s = plan.First + r * interval;
            char* p = out.Reserve(room);
            p = time.Put(p, s, digits);
            p = fields(p, s);
            p[0] = '\r';
            p[1] = '\n';
            out.Used = static_cast<std::size_t>(p + 2 - out.Text.get());
            // The serial loop steps after rows 1000, 2000, ... (counted from 0).
            if (r > 0 && r % 1000 == 0)
                out.StepEnds.push_back(out.Used);
        }
    };
    // The rows reach the file from the workers that formatted them: one thread copying text that other
    // cores made runs at half the speed of a plain write.
    std::uint64_t base = 0;
    if (!file_.BeginPlaced(base))
        return Failed();
    const PlacedBlocks run = PlaceExportBlocks(
        threading.Threads, blocks, base, format,
        [this](std::uint64_t offset, std::string_view text, std::size_t& done) { return file_.WriteAt(offset, text, done); },
        [this](const std::vector<std::size_t>& stepEnds, std::size_t bytes) {
            // An interruption keeps the rows up to the step where it was confirmed.
            for (const std::size_t stepEnd : stepEnds)
                if (StepAndAsk())
                    return PlacedAnswer{stepEnd, false};
            return PlacedAnswer{bytes, true};
        });
    const bool ended = file_.EndPlaced(run.Kept, run.Error);
    if (!ended || run.How == PlacedBlocks::End::FormatFailed || run.How == PlacedBlocks::End::WriteFailed)
        return Failed();
    if (run.How == PlacedBlocks::End::Stopped)
        return Outcome::Interrupted;
    progress_.SetPos(upper_);
    return Outcome::Complete;
}

template <typename Body>
CExportRowWriter::Outcome CExportRowWriter::Walk(const ExportRowPlan& plan, Body&& body)
{
    BeginProgress(plan);
    int counter = 0;
    const std::uint64_t interval = plan.Interval > 0 ? plan.Interval : 1;
    for (std::uint64_t s = plan.First; s <= plan.Last; s += interval) {
        if (!body(s))
            return Failed();
        if (counter == 1000) {
            counter = 0;
            if (StepAndAsk())
                return Outcome::Interrupted;
        }
        ++counter;
    }
    progress_.SetPos(upper_);
    return Outcome::Complete;
}

}  // namespace quon
