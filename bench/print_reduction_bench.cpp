// One printed page of a large recording: A4 landscape at 1200 dpi, one graph over the page, all 16 analog
// traces of a 16-channel recording of 10^8 samples per channel (3 GB) drawn reduced, one line per
// device-pixel column, each trace's lines one path on the counting device. The block's traces are reduced
// in one pass over the interleaved records (stretches of columns on several cores), then each is drawn
// from that table. In the same run a plain min/max scan reads the same bytes, split over as many threads
// as the page's reduction.
//  - print-page-vs-scan: scan seconds / page seconds (each the fastest of its turns); against the scan on
//    one thread as a note;
//  - the longest interval between two abort polls while the page is drawn (in the fastest turn), and how
//    many intervals of all turns reached 100 ms, as a note: the window stays responsive while they are short.
#include "bench_result.h"
#include "big_recording.h"
#include "counting_device.h"
#include "print/core/graph_draw.h"
#include "print/core/print_column_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

using namespace quon;
using Clock = std::chrono::steady_clock;

constexpr int kChannels = 16;
constexpr int kRecordSize = 2 * kChannels;
constexpr std::int64_t kSamples = 100'000'000;
constexpr int kDpi = 1200;

bench::BigMemRecording& Recording()
{
    static bench::BigMemRecording recording(kChannels, kSamples, "quon-print-bench");
    return recording;
}

// Never stops the page; notes the longest time between two of its polls.
class TimingPoller : public IPrintAbortPoller {
public:
    Clock::time_point last = Clock::now();
    double longest = 0.0;
    long long polls = 0;
    long long slow = 0;  // intervals of 100 ms or more
    bool PollAbort() override
    {
        const auto now = Clock::now();
        const double interval = std::chrono::duration<double>(now - last).count();
        longest = std::max(longest, interval);
        slow += interval >= 0.1;
        last = now;
        ++polls;
        return false;
    }
};

double g_scan = 0, g_oneThreadScan = 0, g_page = 0, g_longestPoll = 0;
int g_threads = 0;
long long g_columns = 0, g_polls = 0, g_slow = 0, g_lines = 0, g_paths = 0;

// The whole page: the block's column table, then the 16 traces. Returns the seconds taken.
double PageOnce(TimingPoller& poller)
{
    SampleReaderContext ctx;
    ctx.recordSizes = {kRecordSize, kRecordSize, kRecordSize, kRecordSize};
    ctx.data = Recording().Samples();
    ctx.size = Recording().SampleBytes();
    ctx.lastIndex = kSamples - 1;
    ctx.poller = &poller;
    bench::CountingDevice device{kDpi};
    CGraphDraw draw;
    ctx.drawer = &draw;
    const auto start = Clock::now();
    poller.last = start;
    draw.Attach(&device);
    draw.SetPageRect({0, 0, 29700, 21000});
    CPrintColumnTable table;
    std::vector<int> members;
    for (int ch = 0; ch < kChannels; ++ch) {
        ctx.channel.offset = ch;
        members.push_back(table.Add(ChannelFromContext(ctx, 0, false)));
    }
    AnalogTrace t;
    t.area = {1000, 1500, 28700, 19500, 0.0, double(kSamples - 1), -32768.0, 32767.0};
    t.firstX = 0.0;
    t.lastX = double(kSamples - 1);
    t.step = 1.0;
    t.width = 0;
    for (int ch = 0; ch < kChannels; ++ch) {
        ctx.channel.offset = ch;
        t.color = Rgb(ch * 15, 0, 255 - ch * 15);
        draw.PlotAnalogMinMax(t, table.Reader(members[static_cast<std::size_t>(ch)], draw, t.firstX, t.step, ctx));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    g_columns = table.ColumnCount();
    g_lines = device.lines;
    g_paths = device.paths;
    return seconds;
}

void ScanAndPage(benchmark::State& state)
{
    if (!Recording().Ready()) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    double bestScan = 1e300, bestOneThread = 1e300, bestPage = 1e300;
    for (auto _ : state) {
        TimingPoller poller;
        const double seconds = PageOnce(poller);
        state.SetIterationTime(seconds);
        // The scans after the page, which tells how many columns, hence threads, its reduction took.
        g_threads = CPrintColumnTable::ReduceThreads(kSamples, static_cast<std::size_t>(g_columns));
        bestOneThread = std::min(bestOneThread, bench::PlainScanSeconds(Recording().Samples(), kSamples));
        bestScan = std::min(bestScan, bench::PlainScanSeconds(Recording().Samples(), kSamples, static_cast<unsigned>(g_threads)));
        if (seconds < bestPage) {
            bestPage = seconds;
            g_longestPoll = poller.longest;
        }
        g_polls = poller.polls;
        g_slow += poller.slow;
    }
    g_scan = bestScan;
    g_oneThreadScan = bestOneThread;
    g_page = bestPage;
    state.counters["scan_GBps"] = static_cast<double>(kSamples * kRecordSize) / bestScan / 1e9;
    state.counters["page_GBps"] = static_cast<double>(kSamples * kRecordSize) / bestPage / 1e9;
}

void Report(benchmark::State& state)
{
    for (auto _ : state) {
    }
    if (g_page <= 0)
        return;
    bench::ReportNote("page: " + std::to_string(g_columns) + " device-pixel columns, " + std::to_string(g_lines) +
                      " lines in " + std::to_string(g_paths) + " paths, " + std::to_string(g_polls) +
                      " abort polls; longest interval between two in the fastest turn " +
                      std::to_string(g_longestPoll * 1000.0) + " ms; intervals of 100 ms or more in all turns: " +
                      std::to_string(g_slow));
    bench::ReportNote("page: reduced on " + std::to_string(g_threads) + " threads; scan on as many " +
                      std::to_string(g_scan * 1000.0) + " ms, on one " + std::to_string(g_oneThreadScan * 1000.0) +
                      " ms, page " + std::to_string(g_page * 1000.0) + " ms; against the scan on one thread " +
                      std::to_string(g_oneThreadScan / g_page));
    const double bytes = static_cast<double>(kSamples * kRecordSize);
    bench::ReportResult("print-page-vs-scan", g_scan / g_page,
                        bench::Milliseconds(g_page, "one 1200 dpi page of all 16 traces reduced to device-pixel columns, "
                                                    "the fastest of 5"),
                        bench::Milliseconds(g_scan, "SIMD min/max scan of the same " + std::to_string(kSamples * kRecordSize / 1000000) +
                                                        " MB on " + std::to_string(g_threads) + " threads, the fastest of 5: " +
                                                        bench::GigabytesPerSecond(bytes, g_scan)),
                        bench::AtLeast(0.6));
}

BENCHMARK(ScanAndPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Report)->Iterations(1);

}  // namespace
