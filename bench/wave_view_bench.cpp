// A time-axis window on a 1 GiB recording (16 channels of 16-bit samples), drawn by the view's own code
// on the offscreen platform:
//  - from the open to the first complete picture at the initial zoom, against one sequential read of the
//    file from the page cache;
//  - the private memory a document with one view of the window's size holds once the envelope is ready,
//    against four views of a quarter of that size each (a window split into four panes): the panes share
//    the recording's one envelope.
#include "bench_host.h"
#include "bench_result.h"
#include "big_recording.h"
#include "document/quon_doc.h"
#include "views/wave/wave_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quon;
using Clock = std::chrono::steady_clock;

constexpr int kChannels = 16;
constexpr std::int64_t kSamples = (std::int64_t{1} << 30) / (2 * kChannels);
constexpr int kWidth = 1600;
constexpr int kHeight = 900;

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_wave_view";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left to the end of the process: destroyed among the statics, it takes the platform down too late.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

bench::BigMemRecording& Recording()
{
    static bench::BigMemRecording recording(kChannels, kSamples, "quon-view-bench");
    return recording;
}

const std::string& RecordingPath()
{
    return Recording().Path();
}

bool WaitFor(const std::function<bool()>& done, int ms = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// A document with `panes` views of the window's size divided among them, each shown and drawn.
struct Window {
    explicit Window(int panes) : doc(host)
    {
        if (!doc.OnOpenDocument(RecordingPath()))
            return;
        const int columns = panes > 1 ? 2 : 1;
        const int rows = (panes + columns - 1) / columns;
        for (int i = 0; i < panes; ++i) {
            auto view = std::make_unique<CWaveView>();
            view->AttachDocument(&doc);
            view->SetupViewFromHeader();
            view->resize(kWidth / columns, kHeight / rows);
            view->show();
            views.push_back(std::move(view));
        }
    }
    ~Window()
    {
        views.clear();
        doc.OnCloseDocument();
    }
    bool Drawn() const
    {
        return !views.empty() &&
               std::all_of(views.begin(), views.end(), [](const auto& v) { return v->IsImageValid(); });
    }

    bench::BenchHost host;
    CQuonDoc doc;
    std::vector<std::unique_ptr<CWaveView>> views;
};

double SequentialReadSeconds()
{
    std::vector<char> buffer(std::size_t{1} << 20);
    const auto start = Clock::now();
    const int fd = ::open(RecordingPath().c_str(), O_RDONLY | O_CLOEXEC);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double g_readSeconds = 0, g_pictureSeconds = 0;

// The read and the first picture take turns; each keeps its fastest turn.
void FirstPicture(benchmark::State& state)
{
    App();
    if (!Recording().Ready()) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    double bestRead = 1e300, bestPicture = 1e300;
    for (auto _ : state) {
        bestRead = std::min(bestRead, SequentialReadSeconds());
        const auto start = Clock::now();
        {
            Window window(1);
            if (!WaitFor([&] { return window.Drawn(); })) {
                state.SkipWithError("the view did not draw");
                return;
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(seconds);
            bestPicture = std::min(bestPicture, seconds);
        }
    }
    g_readSeconds = bestRead;
    g_pictureSeconds = bestPicture;
}

long g_oneKiB = 0, g_fourKiB = 0;

// The private memory a window adds once drawn and with its envelope ready.
long WindowKiB(int panes)
{
    // What an earlier window freed goes back to the system first, so that it does not count twice.
    ::malloc_trim(0);
    const long before = bench::RssAnonKiB();
    Window window(panes);
    CEnvelopeStore* store = window.doc.EnvelopeStore(0);
    if (!WaitFor([&] { return window.Drawn() && store->Ready(); }))
        return -1;
    // A redraw from the envelope, as a user's next action draws.
    for (auto& view : window.views)
        view->RefreshView(0);
    WaitFor([&] { return window.Drawn(); });
    if (store->BuildCount() != 1)
        bench::ReportNote("envelope builds for " + std::to_string(panes) + " panes: " + std::to_string(store->BuildCount()));
    return bench::RssAnonKiB() - before;
}

long g_bareViewKiB = 0;

void PaneMemory(benchmark::State& state)
{
    App();
    for (auto _ : state) {
        g_oneKiB = WindowKiB(1);
        g_fourKiB = WindowKiB(4);
        // What a view holds whatever it shows (its display records of every group): the part of the
        // figure that is not the recording's.
        ::malloc_trim(0);
        const long before = bench::RssAnonKiB();
        {
            std::vector<std::unique_ptr<CWaveView>> bare;
            for (int i = 0; i < 3; ++i)
                bare.push_back(std::make_unique<CWaveView>());
            g_bareViewKiB = (bench::RssAnonKiB() - before) / 3;
        }
    }
}

void Report(benchmark::State& state)
{
    for (auto _ : state) {
    }
    if (g_pictureSeconds > 0) {
        bench::ReportNote("first picture: " + std::to_string(g_pictureSeconds * 1e3) + " ms; read of " +
                          std::to_string(Recording().FileSize() >> 20) + " MiB: " + std::to_string(g_readSeconds * 1e3) + " ms");
        bench::ReportResult("first-picture-vs-read", g_pictureSeconds / g_readSeconds);
    }
    if (g_oneKiB > 0) {
        bench::ReportNote("private memory, one pane: " + std::to_string(g_oneKiB) + " KiB, four panes: " +
                          std::to_string(g_fourKiB) + " KiB; a view without a recording: " +
                          std::to_string(g_bareViewKiB) + " KiB");
        bench::ReportResult("envelope-panes-4-vs-1", static_cast<double>(g_fourKiB) / static_cast<double>(g_oneKiB));
    }
}

BENCHMARK(FirstPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PaneMemory)->Iterations(1);
BENCHMARK(Report)->Iterations(1);

}  // namespace
