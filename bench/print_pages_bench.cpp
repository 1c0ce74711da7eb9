// A 100-page detail print of a large recording into a PDF file through the print engine, as the program
// prints it: built-in layout 0 on A4 landscape, 16 channels at 4000 samples per printed DIV, each with a
// draw-order key of its own as the views give them, so that every page draws all 16 traces (the counting
// device's paths by colour show it). Each page reads only its own stretch of the recording, so the last
// page costs what the first does.
//  - print-page-100-vs-1: seconds of page 100 / seconds of page 1 (each the fastest of its turns);
//  - print-pdf-vs-counting: seconds of the 100 pages into the PDF file / seconds of the same pages laid out
//    on the printer and drawn on a device that only counts its lines (each the fastest of its turns): what
//    writing the PDF costs on top of reading and reducing the samples.
#include "bench_result.h"
#include "big_recording.h"
#include "counting_device.h"
#include "common/profile.h"
#include "formats/load_archive.h"
#include "formats/wave_head_info.h"
#include "print/painter_page_device.h"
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

double g_first = 0, g_last = 0, g_pdf = 0, g_counting = 0;
int g_pages = 0;
long long g_lines = 0, g_paths = 0;
int g_tracesEveryPage = 0;  // channels whose trace the counting device got on every page

ColorRef TraceColour(int ch) { return Rgb(ch * 15, 0, 255 - ch * 15); }

class NeverAbort : public IPrintAbortPoller {
public:
    bool PollAbort() override { return false; }
};

// One whole job, into the PDF file or onto the counting device; the seconds of page 1 and page 100 into
// `first` and `last`, of all pages into `total`.
bool JobOnce(bool pdfFile, double& first, double& last, double& total)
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
        d.color = TraceColour(ch);
        // One key a channel, as the program's views give them: the layout prints one channel per key.
        d.drawOrderKey = kChannels - 1 - ch;
        // The recording's sines swing +-20000 codes with noise: 6000 codes a DIV keeps the whole trace
        // inside its graph, as a user sets it up, so that every device column of every trace is drawn.
        d.countsPerDiv = 6000;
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
    const std::span<const std::uint8_t> samples(r.Samples(), r.SampleBytes());
    bool ok = true;
    const auto job = Clock::now();
    if (pdfFile) {
        QPainter painter(&printer);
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
    } else {
        // The pages laid out and measured on the printer, as printed, and drawn on the counting device.
        PageSetupInput in;
        in.colorMode = engine.Core().Settings().colorMode;
        in.templatePortrait = engine.Core().IsPortraitTemplate();
        SetPaperFromPrinter(in, printer);
        const PageSetup setup = ComputePageSetup(in);
        bench::CountingDevice device(printer.resolution());
        CPaintDeviceMeasure measure(&printer);
        NeverAbort poller;
        for (int page = 1; page <= std::min(kPages, info.maxPage) && ok; ++page) {
            engine.Core().AttachPage(&device, &measure, setup);
            engine.Core().SetSamples(samples.data(), samples.size());
            engine.Core().SetAbortPoller(&poller);
            ok = engine.Core().DrawPage(page);
            engine.Core().SetAbortPoller(nullptr);
            engine.Core().DetachPage();
        }
        g_lines = device.lines;
        g_paths = device.paths;
        g_tracesEveryPage = 0;
        for (int ch = 0; ch < kChannels; ++ch) {
            const auto it = device.pathsByColour.find(TraceColour(ch));
            g_tracesEveryPage += it != device.pathsByColour.end() && it->second >= kPages;
        }
    }
    total = std::chrono::duration<double>(Clock::now() - job).count();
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
    double bestFirst = 1e300, bestLast = 1e300, bestPdf = 1e300, bestCounting = 1e300;
    for (auto _ : state) {
        double first = 0, last = 0, pdf = 0, counting = 0, unused = 0;
        if (!JobOnce(false, unused, unused, counting) || !JobOnce(true, first, last, pdf)) {
            state.SkipWithError("the job did not print 100 pages");
            return;
        }
        if (g_tracesEveryPage != kChannels) {
            state.SkipWithError("not every page drew all 16 traces");
            return;
        }
        state.SetIterationTime(pdf);
        bestFirst = std::min(bestFirst, first);
        bestLast = std::min(bestLast, last);
        bestPdf = std::min(bestPdf, pdf);
        bestCounting = std::min(bestCounting, counting);
    }
    g_first = bestFirst;
    g_last = bestLast;
    g_pdf = bestPdf;
    g_counting = bestCounting;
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
    bench::ReportResult("print-page-100-vs-1", g_last / g_first,
                        bench::Milliseconds(g_last, "page 100 with all 16 traces into the PDF file, the fastest of 5 jobs"),
                        bench::Milliseconds(g_first, "page 1 of the same jobs, the fastest of 5"), bench::AtMost(1.5));
    bench::ReportNote("100 pages: into the PDF file " + std::to_string(g_pdf * 1000) + " ms, on the counting device " +
                      std::to_string(g_counting * 1000) + " ms (" + std::to_string(g_lines) + " lines in " +
                      std::to_string(g_paths) + " paths; " + std::to_string(g_tracesEveryPage) +
                      " traces on every page)");
    if (g_counting > 0)
        bench::ReportResult("print-pdf-vs-counting", g_pdf / g_counting,
                            bench::Milliseconds(g_pdf / kPages, "a page with all 16 traces into the PDF file: the job of 100 "
                                                                "pages over 100, the fastest of 5 jobs"),
                            bench::Milliseconds(g_counting / kPages, "a page of the same job laid out on the printer and drawn "
                                                                     "on a device that only counts its lines, the fastest of 5"),
                            bench::AtMost(5));
}

BENCHMARK(PrintPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Report)->Iterations(1);

}  // namespace
