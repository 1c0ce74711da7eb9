#pragma once
// The part of a text conversion that every data format shares: the kept samples of the range, the time
// field that opens each row, the row end, progress every 1000 rows with the question whether to
// interrupt, and the end of a run on a write error (which the caller reports). A format's writer supplies only the fields of a row.
#include <cstddef>
#include <cstdint>

#include "common/date_time.h"
#include "common/message_sink.h"
#include "common/progress_sink.h"
#include "common/replace_file.h"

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
};

// Writes the time field of a row at `out` and returns its end (`out` needs kTimeFieldRoom bytes).
// `time` is the sample's time from the trigger in seconds; a magnitude below 1e-10 is set to 0 there.
char* ExportTimeColumn(char* out, int notation, const DateTime& trigger, double step, double& time,
                       std::int64_t point, int digits, char decimal);
inline constexpr std::size_t kTimeFieldRoom = 512;

class CExportRowWriter {
public:
    enum class Outcome { Complete, Interrupted, Failed };

    CExportRowWriter(CReplaceFile& file, IProgressSink& progress, IMessageSink& messages)
        : file_(file), progress_(progress), messages_(messages)
    {
    }

    // Sets the progress range and writes one row per kept sample. `fields` (char* out, sample) writes the
    // row's value fields at `out` and returns their end; it never needs more than `fieldRoom` bytes.
    template <typename Fields>
    Outcome Run(const ExportRowPlan& plan, std::size_t fieldRoom, Fields&& fields);
    // Calls `body` (sample) for every kept sample of the plan, with Run's progress and interruption but no
    // time field or row end; `body` answers false when a write failed.
    template <typename Body>
    Outcome Walk(const ExportRowPlan& plan, Body&& body);

private:
    void BeginProgress(const ExportRowPlan& plan);
    // A progress step; true when the user chose to interrupt.
    bool StepAndAsk();
    Outcome Failed();

    CReplaceFile& file_;
    IProgressSink& progress_;
    IMessageSink& messages_;
    int upper_ = 1;
};

template <typename Fields>
CExportRowWriter::Outcome CExportRowWriter::Run(const ExportRowPlan& plan, std::size_t fieldRoom, Fields&& fields)
{
    const std::size_t room = kTimeFieldRoom + fieldRoom + 2;
    const double period = plan.Period;
    const double step = plan.Accumulate ? plan.Interval * period : period;
    const double triggerTime = static_cast<double>(plan.TriggerPosition) * period;
    return Walk(plan, [&](std::uint64_t s) {
        char* p = file_.Reserve(room);
        if (!p)
            return false;
        double time = plan.Accumulate ? static_cast<double>(static_cast<std::int64_t>(s) - plan.TriggerPosition) * period
                                      : static_cast<double>(s) * period - triggerTime;
        p = ExportTimeColumn(p, plan.Notation, plan.TriggerDateTime, step, time,
                             static_cast<std::int64_t>(s) - plan.TriggerPosition, plan.TimeDigits, plan.Decimal);
        p = fields(p, s);
        p[0] = '\r';
        p[1] = '\n';
        file_.Commit(p + 2);
        return true;
    });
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
