// A 100-page detail print of a large recording into a PDF file through the print engine, as the program
// prints it: built-in layout 0 on A4 landscape, 16 channels at 4000 samples per printed DIV. Each page
// reads only its own stretch of the recording, so the last page costs what the first does.
//  - print-page-100-vs-1: seconds of page 100 / seconds of page 1 (each the fastest of its turns).
#include "bench_result.h"
#include "big_recording.h"
#include "common/profile.h"
#include "formats/load_archive.h"
#include "formats/wave_head_info.h"
#include "print/prt_graph.h"
#include "tests/print/core/fake_print_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace quon;
using Clock = std::chrono::steady_clock;

constexpr int kChannels = 16;
constexpr int kPages = 100;
// 25 DIVs a page of 4000 samples each, and a little more.
constexpr std::int64_t kSamples = std::int64_t{kPages} * 25 * 4000 + 8000;

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_print_pages";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

bench::BigMemRecording& Recording()
{
    static bench::BigMemRecording recording(kChannels, kSamples, "quon-print-pages-bench");
    return recording;
}

double g_first = 0, g_last = 0;
int g_pages = 0;

// One whole job; the seconds of page 1 and page 100 into `first` and `last`.
bool JobOnce(double& first, double& last)
{
    NullMessageSink messages;
    MemoryProfile profile;
    CPrtGraph engine(profile, messages);
    PrintSettings& s = engine.Core().Settings();
    s.prtTemplate = 0;
    s.portrait = false;
    s.prtSection = PrintSectionAll;

    const bench::BigMemRecording& r = Recording();
    const std::size_t headerBytes = static_cast<std::size_t>(r.Samples() - r.FileData());
    CWaveHeadInfo header;
    header.Serialize(LoadArchive{{r.FileData(), headerBytes}, r.Path(), nullptr, r.FileSize()});
    if (header.LoadStatus != 1)
        return false;

    test::FakePrintView view;
    view.first = 0;
    view.last = kSamples - 1;
    view.zoomNumerator = 1;
    view.zoomDenominator = 200;  // 100 samples a screen DIV, 4000 a printed one
    view.recordSizes = {2 * kChannels, 2 * kChannels, 2 * kChannels, 2 * kChannels};
    for (int ch = 0; ch < kChannels; ++ch) {
        PrintChannelDisplay d;
        d.shown = true;
        d.dataOffset = {ch, ch};
        d.color = Rgb(ch * 15, 0, 255 - ch * 15);
        view.analog[ch] = d;
    }

    const std::string pdf = (std::filesystem::temp_directory_path() /
                             ("quon-print-pages-" + std::to_string(::getpid()) + ".pdf")).string();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    DetailPrintInfo info;
    info.printer = &printer;
    info.view = &view;
    info.maxPage = 65535;
    engine.PrepareDC(nullptr, info);
    if (!engine.BeginPrinting(nullptr, info, header, PrintJobWave))
        return false;
    g_pages = info.maxPage;
    QPainter painter(&printer);
    const std::span<const std::uint8_t> samples(r.Samples(), r.SampleBytes());
    bool ok = true;
    for (int page = 1; page <= std::min(kPages, info.maxPage) && ok; ++page) {
        if (page > 1)
            printer.newPage();
        info.currentPage = page;
        const auto start = Clock::now();
        ok = engine.PrintGraph(&painter, info, samples, nullptr);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (page == 1)
            first = seconds;
        if (page == kPages)
            last = seconds;
    }
    painter.end();
    engine.EndPrinting(nullptr, info);
    std::filesystem::remove(pdf);
    return ok && g_pages >= kPages;
}

void PrintPages(benchmark::State& state)
{
    App();
    if (!Recording().Ready()) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    double bestFirst = 1e300, bestLast = 1e300;
    for (auto _ : state) {
        double first = 0, last = 0;
        const auto start = Clock::now();
        if (!JobOnce(first, last)) {
            state.SkipWithError("the job did not print 100 pages");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        bestFirst = std::min(bestFirst, first);
        bestLast = std::min(bestLast, last);
    }
    g_first = bestFirst;
    g_last = bestLast;
    state.counters["page1_ms"] = bestFirst * 1000;
    state.counters["page100_ms"] = bestLast * 1000;
}

void Report(benchmark::State& state)
{
    for (auto _ : state) {
    }
    if (g_first <= 0)
        return;
    bench::ReportNote("job of " + std::to_string(g_pages) + " pages; page 1 " + std::to_string(g_first * 1000) +
                      " ms, page 100 " + std::to_string(g_last * 1000) + " ms");
    bench::ReportResult("print-page-100-vs-1", g_last / g_first);
}

BENCHMARK(PrintPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Report)->Iterations(1);

}  // namespace
