// The logging table over recordings of 8 channels with 10^6 and 10^9 samples (the large one a sparse
// file): jumping to a random row and painting a 60-row page must not grow with the recording, nor must
// the memory the table adds; one page of means over 1000 samples per row against a plain scan summing the
// same records' codes.
#include "bench_host.h"
#include "bench_result.h"
#include "common/byte_order.h"
#include "common/profile.h"
#include "document/quon_doc.h"
#include "ports/child_frame.h"
#include "support/recording_builder.h"
#include "views/logging/core/logging_cells.h"
#include "views/logging/logging_list_ctrl.h"
#include "views/logging/logging_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace quon;
using Clock = std::chrono::steady_clock;

// Measures the logging view on generated recordings and checks the ratios against limits. The jump
// benchmarks build a real view over a document and render it off screen, while the mean and scan
// benchmarks read the same records of the small recording, one through the cell reader and one
// through a bare loop. Results pass through globals to the report, which must be registered last.
// The recordings are created on first use and shared by the benchmarks that need them.
constexpr int kChannels = 8;
constexpr int kRecordSize = 2 * kChannels;
constexpr int kPageRows = 60;
constexpr int kMeanInterval = 1000;

// The platform is set before the application is constructed, because Qt picks its platform plugin
// at that point. argc and argv are static since QApplication keeps referring to them for as long
// as it lives.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_logging";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// A recording of `samples` records: written out for the small one, a hole after the header for the large.
class Recording {
public:
    Recording(std::int64_t samples, bool sparse)
    {
        // The process id and sample count in the name keep parallel runs, and the two recordings
        // of one run, from overwriting each other.
        path_ = (std::filesystem::temp_directory_path() /
                 ("quon-logging-bench-" + std::to_string(::getpid()) + "-" + std::to_string(samples) + ".MEM"))
                    .string();
        test::Recording6121 spec;
        spec.channels.clear();
        for (int ch = 0; ch < kChannels; ++ch)
            spec.channels.push_back(ch);
        spec.channelCount = kChannels;
        spec.logicUnits.clear();
        spec.ranges.assign(kChannels, "1V");
        spec.countsPerDiv = 1000;
        spec.dataLength = samples;
        const test::Bytes header = test::Make6121(spec).Build();
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
        if (!sparse) {
            // The whole body is built in memory before writing, 16 MB for 10^6 samples, which is
            // why the large recording takes the sparse path.
            std::vector<char> records(static_cast<std::size_t>(samples) * kRecordSize);
            for (std::size_t i = 0; i + 1 < records.size(); i += 2) {
                // i / 2 numbers the codes across all channels, and the result stays within 0 to
                // 3999. Code 110 gives 4070 % 4000 = 70, stored high byte first as 00 46.
                const std::uint16_t v = static_cast<std::uint16_t>((i / 2) * 37 % 4000);
                records[i] = static_cast<char>(v >> 8);
                records[i + 1] = static_cast<char>(v & 0xFF);
            }
            out.write(records.data(), static_cast<std::streamsize>(records.size()));
        }
        // Closing flushes the header before truncate extends the file by path. The added 16 bytes
        // per sample take up no written data and read back as zeros.
        out.close();
        if (sparse && ::truncate(path_.c_str(), static_cast<off_t>(header.size() + samples * kRecordSize)) != 0)
            std::perror("truncate");
    }
    // Both recordings are function-local statics, so the files are removed at normal program exit.
    ~Recording() { std::filesystem::remove(path_); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Built on the first call only, so a run filtered to other benchmarks does not pay for it.
Recording& Small()
{
    static Recording r(1000000, false);
    return r;
}
Recording& Large()
{
    static Recording r(1000000000, true);
    return r;
}

// The least a view needs from its frame: an in-memory profile and a scroll sync of its own, with
// the compose requests refused.
class Host final : public IFrameHost {
public:
    Profile& GetProfile() override { return profile_; }
    int GetFrameType() const override { return 0; }
    void SetFrameType(int) override {}
    bool IsSlideOpening() const override { return false; }
    CScrollSync& GetScrollSync() override { return sync_; }
    bool ComposeDocuments(CQuonDoc*, CQuonDoc*) override { return false; }
    bool RemoveComposeFile(CQuonDoc*, int) override { return false; }

private:
    MemoryProfile profile_;
    CScrollSync sync_;
};

// The mean time of `work` over the benchmark's iterations, each timed by hand.
template <class Work>
double MeanManualTime(benchmark::State& state, Work work)
{
    // Only the call to work() lies between the clock readings, so setup in the caller stays out of
    // the mean. With no iterations the result is 0, which the report takes as not measured.
    double total = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        work();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Needed by UseManualTime, which has the library take its timing from here instead of its
        // own clock.
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    return runs ? total / static_cast<double>(runs) : 0.0;
}

// Index 0 holds the 10^6 recording and index 1 the 10^9 one. Times are in seconds, memory in KiB.
double g_jump[2] = {0, 0};
long g_memory[2] = {0, 0};
double g_meanPage = 0;
double g_scan = 0;

// Mean time of a jump to a random row and the paint of one page; the memory the view adds.
void JumpAndPaint(benchmark::State& state, Recording& recording, int which)
{
    App();
    // Declaration order matters from here on: the view is built on the document and host, and the
    // document on its own host, so each must be destroyed before what it refers to.
    bench::BenchHost docHost;
    Host host;
    CQuonDoc doc(docHost);
    if (!doc.OnOpenDocument(recording.Path())) {
        state.SkipWithError("the recording did not open");
        return;
    }
    // Read after the document has opened, so that the cost of opening it is not charged to the
    // view.
    const long before = bench::RssAnonKiB();
    auto view = std::make_unique<CLoggingView>(host, nullptr, doc, nullptr);
    view->OnInitialUpdate(nullptr);
    CLoggingListCtrl* list = view->List();
    // Room for the header and 60 full rows, with 40 pixels to spare.
    view->resize(900, list->Header()->sizeHint().height() + kPageRows * list->RowHeight() + 40);
    list->resize(view->size());
    QImage image(list->viewport()->size(), QImage::Format_RGB32);
    // A fixed seed per recording makes the sequence of rows repeatable between runs.
    std::mt19937_64 random(which + 1);
    const std::int64_t rows = list->ItemCount();
    // These jumps fill whatever the view keeps between paints before memory is read, and they warm
    // it up for the timed jumps that follow.
    for (int i = 0; i < 100; ++i) {
        list->SetTopRow(static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(rows)));
        list->viewport()->render(&image);
    }
    g_memory[which] = bench::RssAnonKiB() - before;
    g_jump[which] = MeanManualTime(state, [&] {
        // The remainder is taken unsigned, giving a row from 0 to rows - 1. It needs a recording
        // with at least one row.
        list->SetTopRow(static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(rows)));
        list->viewport()->render(&image);
    });
}

void JumpSmall(benchmark::State& state) { JumpAndPaint(state, Small(), 0); }
void JumpLarge(benchmark::State& state) { JumpAndPaint(state, Large(), 1); }

// One page of rows thinned to 1000 samples, each the mean of its 1000 samples, through the table's reader.
void MeanPage(benchmark::State& state)
{
    bench::BenchHost docHost;
    CQuonDoc doc(docHost);
    if (!doc.OnOpenDocument(Small().Path())) {
        state.SkipWithError("the recording did not open");
        return;
    }
    LoggingShowFlags flags;
    // The range ends on the last sample, not one past it: 0 to 999,999 here, which at 1000 samples
    // a row makes 1000 rows.
    const LoggingRowRange range{0, static_cast<std::int64_t>(doc.Header(0).DataLength) - 1, kMeanInterval};
    CLoggingCellReader reader(doc);
    reader.Setup(BuildLoggingColumns(doc.Header(0), flags, false, 0, 3), range, {3, 0, true});
    std::vector<std::string> texts;
    g_meanPage = MeanManualTime(state, [&] {
        // Rows 100 to 159 cover samples 100,000 to 159,999, the stretch the plain scan reads too.
        // Change one and the other must follow, or the ratio compares different work.
        reader.ReadRows(100, kPageRows, texts);
        benchmark::DoNotOptimize(texts.data());
    });
}

// The same 60,000 records' codes summed by a plain loop over the mapping.
void PlainScan(benchmark::State& state)
{
    bench::BenchHost docHost;
    CQuonDoc doc(docHost);
    if (!doc.OnOpenDocument(Small().Path())) {
        state.SkipWithError("the recording did not open");
        return;
    }
    // Skips 100 rows of 1000 records of 16 bytes, 1,600,000 bytes, to start at the same sample as
    // the mean page.
    const std::uint8_t* data = doc.GetSampleData(0) + std::size_t{100} * kMeanInterval * kRecordSize;
    g_scan = MeanManualTime(state, [&] {
        // Zeroed inside the timed work so that each run does the full sum. One run adds 60,000
        // codes for each of 8 channels, 480,000 in all.
        std::int64_t sums[kChannels] = {};
        for (int r = 0; r < kPageRows * kMeanInterval; ++r) {
            const std::uint8_t* rec = data + static_cast<std::size_t>(r) * kRecordSize;
            for (int ch = 0; ch < kChannels; ++ch)
                sums[ch] += static_cast<std::int16_t>(GetBigEndianSample16(rec + 2 * ch));
        }
        // Without a use of the sums the compiler could drop the whole loop.
        benchmark::DoNotOptimize(sums);
    });
}

void Report(benchmark::State& state)
{
    for (auto _ : state) {
    }
    bench::ReportNote("logging-jump-1e6: " + std::to_string(g_jump[0] * 1e3) + " ms, 1e9: " +
                      std::to_string(g_jump[1] * 1e3) + " ms");
    bench::ReportNote("logging-memory-1e6: " + std::to_string(g_memory[0]) + " KiB, 1e9: " +
                      std::to_string(g_memory[1]) + " KiB");
    bench::ReportNote("logging-mean-page: " + std::to_string(g_meanPage * 1e6) + " us, scan: " +
                      std::to_string(g_scan * 1e6) + " us");
    // The limit is relative: if the small recording takes 2 ms, the large one may take up to 3 ms.
    if (g_jump[0] > 0)
        bench::ReportResult("logging-jump-1e9-vs-1e6", g_jump[1] / g_jump[0],
                            bench::Milliseconds(g_jump[1], "jump to a random row and paint of a 60-row page, 10^9 samples, mean"),
                            bench::Milliseconds(g_jump[0], "the same with 10^6 samples, mean"), bench::AtMost(1.5));
    // Memory figures of a few pages are small: both are counted from at least one page of 4 KiB.
    const double memory[2] = {static_cast<double>(std::max(4L, g_memory[0])), static_cast<double>(std::max(4L, g_memory[1]))};
    // The floor of 4 also keeps the divisor above zero and absorbs a drop in resident memory:
    // readings of 0 and 3 KiB both count as 4 and give a ratio of 1.
    bench::ReportResult("logging-memory-1e9-vs-1e6", memory[1] / memory[0],
                        {memory[1], "KiB",
                         "anonymous memory the table adds over 100 random pages, 10^9 samples, counted as at least 4"},
                        {memory[0], "KiB", "the same with 10^6 samples, counted as at least 4"}, bench::AtMost(1.25));
    // Skipped when the scan left no time. A scan of 100 us would allow the mean page 300 us.
    if (g_scan > 0)
        bench::ReportResult("logging-mean-page-vs-scan", g_meanPage / g_scan,
                            bench::Microseconds(g_meanPage, "a 60-row page of means over 1000 samples a row, mean"),
                            bench::Microseconds(g_scan, "one-thread plain loop summing the same 60,000 records' codes, mean"),
                            bench::AtMost(3));
}

// Benchmarks run in the order they are registered here, which puts all four measurements ahead of
// the report.
BENCHMARK(JumpSmall)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(JumpLarge)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(MeanPage)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainScan)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Report)->Iterations(1);

}  // namespace
