// Plotting one XY pair over a long recording: a 1 GiB 6121 recording (2.7 x 10^8 samples) whose two
// channels are noisy sines of periods of about a thousand samples, plotted into a 1001 x 1001 graph by the
// plotting core, as dots and as 1-pixel lines: the noise makes neighbouring points lie up to twenty pixels
// apart, which is what a measured signal does. In the same run a plain scan reads the same X and Y
// big-endian values into a sum, and the plain SIMD minimum/maximum scan of the other benchmarks reads the
// same bytes at memory speed, split over as many threads as the plot takes.
//  - xy-dot-vs-scan, xy-line-vs-scan: plot seconds / memory-speed scan seconds, each the median of its turns
//    (the scans, dots and lines take turns, so that a spell of load on the machine falls on all alike); the
//    note also gives the figures against the scan on one thread, the value-summing scan and the processor
//    time of all the plot's threads, which a loaded machine stretches far less;
//  - xy-event-gap: the same dots through an offscreen 1200 x 1100 XY view with a ticker running: the
//    longest gap between two ticks divided by 10 ms. The view holds timers back while it plots (they fire
//    once the pass is over), so the ticker is an event of its own, re-posted at every event pass.
#include "bench_host.h"
#include "bench_result.h"
#include "big_recording.h"
#include "common/byte_order.h"
#include "document/quon_doc.h"
#include "views/xy/core/xy_plot.h"
#include "views/xy/xy_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace quon;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kSamples = (std::int64_t{1} << 30) / 4;
constexpr int kGraph = 1001;

bench::BigMemRecording& Recording()
{
    static bench::BigMemRecording recording(2, kSamples, "quon-xy-bench");
    return recording;
}

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_xy_plot";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

double CpuSeconds();

double ScanSeconds(std::vector<double>& cpu)
{
    const double cpuStart = CpuSeconds();
    const std::uint8_t* p = Recording().Samples();
    const auto start = Clock::now();
    std::int64_t sum = 0;
    for (std::int64_t i = 0; i < kSamples; ++i)
        sum += LoadBigEndian<std::int16_t>(p + 4 * i) + LoadBigEndian<std::int16_t>(p + 4 * i + 2);
    benchmark::DoNotOptimize(sum);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    cpu.push_back(CpuSeconds() - cpuStart);
    return seconds;
}

// Processor seconds of all threads of the process, to tell the plot's work from what the machine's load did.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double PlotSeconds(int style, std::vector<double>& cpu)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kGraph + 8) * (kGraph + 8), 0xFF000000u);
    CWaveRaster raster(pixels.data(), kGraph + 8, kGraph + 8, kGraph + 8);
    SampleArea area;
    area.data = Recording().Samples();
    area.size = Recording().SampleBytes();
    area.layout = 0;
    area.recordSizes = {4, 4, 4, 4};
    CChDispInfo x, y;
    x.pixelGain = y.pixelGain = 1.0 / 25000;
    y.dataOffset[0] = 1;
    XyPlotInput in;
    in.x = MakeXyChannelReader(area, x, false, false);
    in.y = MakeXyChannelReader(area, y, false, false);
    in.mapX = MakeXyAxisMap(x, kGraph / 2, false);
    in.mapY = MakeXyAxisMap(y, kGraph / 2, true);
    in.graph = {4, 4, 4 + kGraph, 4 + kGraph};
    in.style = style;
    in.color = Rgb(0, 255, 0);
    in.last = kSamples - 1;
    XyPlotHooks hooks;
    long long asked = 0;
    hooks.checkEscape = [&] { return ++asked < 0; };
    const double cpuStart = CpuSeconds();
    const auto start = Clock::now();
    PlotXyPair(raster, in, hooks);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    cpu.push_back(CpuSeconds() - cpuStart);
    benchmark::DoNotOptimize(pixels.data());
    return seconds;
}

std::vector<double> g_scan, g_plain, g_plainOne, g_dot, g_line, g_scanCpu, g_dotCpu, g_lineCpu;
double g_gap = 0;
// The threads the plot takes for the whole recording; the memory-speed scan runs on as many.
const int g_threads = XyPlotMaskThreads(kSamples);

void PlotAndScan(benchmark::State& state)
{
    if (!Recording().Ready()) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    for (auto _ : state) {
        g_scan.push_back(ScanSeconds(g_scanCpu));
        // Two 16-bit words a sample, sixteen a record of the plain scan.
        g_plainOne.push_back(bench::PlainScanSeconds(Recording().Samples(), kSamples / 8));
        g_plain.push_back(bench::PlainScanSeconds(Recording().Samples(), kSamples / 8, static_cast<unsigned>(g_threads)));
        g_dot.push_back(PlotSeconds(kXyStyleDot, g_dotCpu));
        const double line = PlotSeconds(kXyStyleLine, g_lineCpu);
        g_line.push_back(line);
        state.SetIterationTime(line);
    }
}

// Re-posts itself at every event pass and notes the longest time between two of its events: the ticks of a
// timer running at the fastest rate the event loop allows.
class Ticker : public QObject {
public:
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    bool running = true;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (running)
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }
};

void ViewEventGap(benchmark::State& state)
{
    App();
    if (!Recording().Ready()) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    bench::BenchHost host;
    CQuonDoc doc(host);
    if (!doc.OnOpenDocument(Recording().Path())) {
        state.SkipWithError("the recording could not be opened");
        return;
    }
    CXyView view;
    view.resize(1200, 1100);
    view.AttachDocument(&doc);
    view.OnInitialUpdate();
    view.SetPairStyle(0, kXyStyleDot);
    view.SetPairShown(0, true);
    // A part is drawn alone only into an image that holds a whole picture.
    view.DrawParts(kXyPartAll, 0);
    for (auto _ : state) {
        Ticker ticker;
        ticker.clock.start();
        QCoreApplication::postEvent(&ticker, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        ticker.longest = 0;
        ticker.last = ticker.clock.nsecsElapsed();
        const auto start = Clock::now();
        view.DrawParts(kXyPartGraphs, 0);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        ticker.running = false;
        QCoreApplication::processEvents();
        g_gap = std::max(g_gap, static_cast<double>(ticker.longest) / 10'000'000.0);
    }
    view.AttachDocument(nullptr);
}

void Report(benchmark::State& state)
{
    for (auto _ : state) {
    }
    const double scan = bench::Median(g_plain), one = bench::Median(g_plainOne), sum = bench::Median(g_scan),
                 dot = bench::Median(g_dot), line = bench::Median(g_line);
    if (scan <= 0)
        return;
    bench::ReportNote("plot on " + std::to_string(g_threads) + " threads; memory-speed scan on as many " +
                      std::to_string(scan * 1e3) + " ms, on one " + std::to_string(one * 1e3) +
                      " ms; against the scan on one thread: dots " + std::to_string(dot / one) + ", lines " +
                      std::to_string(line / one));
    bench::ReportNote("value-summing scan on one thread " + std::to_string(sum * 1e3) + " ms, dots " +
                      std::to_string(dot * 1e3) + " ms, lines " + std::to_string(line * 1e3) + " ms for " +
                      std::to_string(kSamples) + " samples; processor time of all threads: value-summing scan " +
                      std::to_string(bench::Median(g_scanCpu) * 1e3) + " ms, dots " +
                      std::to_string(bench::Median(g_dotCpu) * 1e3) + " ms, lines " +
                      std::to_string(bench::Median(g_lineCpu) * 1e3) + " ms");
    const double bytes = static_cast<double>(kSamples) * 4;
    const std::string scanned = "SIMD min/max scan of the same 1 GiB on " + std::to_string(g_threads) +
                                " threads, median of its turns: " + bench::GigabytesPerSecond(bytes, scan);
    bench::ReportResult("xy-dot-vs-scan", dot / scan,
                        bench::Milliseconds(dot, "plot of the pair as dots into a 1001 x 1001 graph, median of its turns"),
                        bench::Milliseconds(scan, scanned), bench::AtMost(2));
    bench::ReportResult("xy-line-vs-scan", line / scan,
                        bench::Milliseconds(line, "plot of the pair as 1-pixel lines, median of its turns"),
                        bench::Milliseconds(scan, scanned), bench::AtMost(5));
    if (g_gap > 0)
        bench::ReportResult("xy-event-gap", g_gap,
                            {g_gap * 10, "ms", "longest gap between two ticker events while an offscreen XY view plots the dots"},
                            {10, "ms", "a fixed unit: the figure is the gap in tens of milliseconds"}, bench::NoGoal());
}

BENCHMARK(PlotAndScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ViewEventGap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Report)->Iterations(1);

}  // namespace
