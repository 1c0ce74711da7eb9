// The printed value table of a logging window over a recording of 4 channels and 10^7 samples, every
// sample a row: the last of its pages must take no longer to draw than the first, since a page is drawn
// from its number alone. A4 portrait at 600 dpi, on a page device that only counts what it is asked to draw.
//  - logging-page-last-vs-first: last-page seconds / first-page seconds (each the median of its turns).
#include "bench_host.h"
#include "bench_result.h"
#include "big_recording.h"
#include "common/number_text.h"
#include "counting_device.h"
#include "document/quon_doc.h"
#include "print/core/logging_print_layout.h"
#include "print/core/prt_graph_core.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace quon;
using Clock = std::chrono::steady_clock;

constexpr int kChannels = 4;
constexpr std::int64_t kSamples = 10'000'000;
constexpr int kDpi = 600;
constexpr int kTurns = 15;

struct Job {
    bench::BigMemRecording recording{kChannels, kSamples, "quon-logging-print-bench"};
    bench::BenchHost host;
    CQuonDoc doc{host};
    CPrtGraphCore core;
    bench::CountingDevice device{kDpi};
    PageSetup setup;
    CLoggingPrintLayout layout;
    bool ready = false;

    Job()
    {
        if (!recording.Ready() || !doc.OnOpenDocument(recording.Path()))
            return;
        setup.sheetWidth = 21000;
        setup.sheetHeight = 29700;
        setup.pageRect = {0, 0, setup.sheetWidth, setup.sheetHeight};
        LoggingPrintView view;
        view.doc = &doc;
        view.timeKind = 0;
        view.interval = 1;
        view.analogShown.fill(1);
        view.logicShown.fill(1);
        view.formatValue = [](double v) { return FormatWithSiPrefix(v, false, false, 5); };
        core.AttachPage(&device, nullptr, setup);
        core.Bind(&doc.Header(0), nullptr);
        ready = layout.Begin(core, LoggingPrintSettings{}, view, setup) && layout.PageCount() > 1;
        core.DetachPage();
    }
    double DrawSeconds(int page)
    {
        core.AttachPage(&device, nullptr, setup);
        const auto t0 = Clock::now();
        layout.DrawPage(core, page);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        core.DetachPage();
        return s;
    }
};

Job& TheJob()
{
    static Job job;
    return job;
}

void FirstAndLastPage(benchmark::State& state)
{
    Job& job = TheJob();
    if (!job.ready) {
        state.SkipWithError("the recording could not be laid out");
        return;
    }
    std::vector<double> first, last;
    for (auto _ : state) {
        // Turns alternate, so that both pages meet the same state of the machine.
        for (int i = 0; i < kTurns; ++i) {
            first.push_back(job.DrawSeconds(1));
            last.push_back(job.DrawSeconds(job.layout.PageCount()));
        }
        state.SetIterationTime(bench::Median(first) + bench::Median(last));
    }
    state.counters["pages"] = job.layout.PageCount();
    state.counters["rows_per_page"] = job.layout.RowsPerPage();
    bench::ReportNote("logging print: " + std::to_string(job.layout.PageCount()) + " pages of " +
                      std::to_string(job.layout.RowsPerPage()) + " rows of " + std::to_string(job.layout.ColumnCount()) + " value columns; first page " +
                      std::to_string(bench::Median(first) * 1e3) + " ms, last page " + std::to_string(bench::Median(last) * 1e3) +
                      " ms");
    bench::ReportResult("logging-page-last-vs-first", bench::Median(last) / bench::Median(first),
                        bench::Microseconds(bench::Median(last), "drawing page " + std::to_string(job.layout.PageCount()) +
                                                                     ", the last, median of its turns"),
                        bench::Microseconds(bench::Median(first), "drawing page 1, median of its turns"),
                        bench::AtMost(1.5));
}

BENCHMARK(FirstAndLastPage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
