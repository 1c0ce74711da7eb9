// A time-axis window on a 1 GiB recording (16 channels of 16-bit samples), drawn by the view's own code
// on the offscreen platform, against one sequential read of the file from the page cache (the fastest of
// its turns):
//  - first-picture-vs-read: from the open to the first complete picture at the initial zoom, the fastest
//    of three turns in this process;
//  - first-picture-widest-vs-read: the same with the whole recording on the screen (the widest zoom), which
//    reads every sample (over the cores until the recording's envelope is ready);
//  - first-open-cold-vs-read: a new process of this program started, the recording opened and its first
//    picture drawn, until the process says so: what a user waits for after starting the program (the
//    fastest of three; a new process that only starts the application is timed beside it, as a note);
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
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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
// The view's command that shows the whole recording.
constexpr int kWholeRecordCommand = 33175;
// Set in the new process of the cold-open figure: the recording it opens.
constexpr const char* kColdOpenVariable = "QUON_BENCH_COLD_OPEN";
// Set as well in a new process that only starts the application and says so: what starting any Qt
// program costs here, stated beside the figure.
constexpr const char* kBareStartVariable = "QUON_BENCH_BARE_START";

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
    static const std::string cold = std::getenv(kColdOpenVariable) ? std::getenv(kColdOpenVariable) : "";
    return cold.empty() ? Recording().Path() : cold;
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
    explicit Window(int panes, bool widest = false) : doc(host)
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
            if (widest)
                view->OnCursorZoomCommand(kWholeRecordCommand);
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

double g_readSeconds = 1e300, g_pictureSeconds = 0, g_widestSeconds = 0, g_coldSeconds = 0, g_bareStartSeconds = 0;

// Seconds from the open to the first complete picture of a window; negative when it never came.
double PictureSeconds(bool widest)
{
    const auto start = Clock::now();
    Window window(1, widest);
    if (!WaitFor([&] { return window.Drawn(); }))
        return -1.0;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The read and the first pictures take turns; each keeps its fastest turn.
void FirstPicture(benchmark::State& state)
{
    App();
    if (!Recording().Ready()) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    double bestPicture = 1e300, bestWidest = 1e300;
    for (auto _ : state) {
        g_readSeconds = std::min(g_readSeconds, SequentialReadSeconds());
        const double seconds = PictureSeconds(false);
        const double widest = PictureSeconds(true);
        if (seconds < 0 || widest < 0) {
            state.SkipWithError("the view did not draw");
            return;
        }
        state.SetIterationTime(seconds);
        bestPicture = std::min(bestPicture, seconds);
        bestWidest = std::min(bestWidest, widest);
    }
    g_pictureSeconds = bestPicture;
    g_widestSeconds = bestWidest;
}

// A new process of this program, which opens the recording, draws its first picture and says so on its
// standard output; the seconds until it does.
double ColdOpenSeconds(bool bare = false)
{
    int out[2];
    if (::pipe(out) != 0)
        return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string variable = std::string(kColdOpenVariable) + "=" + RecordingPath();
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(const_cast<char*>(variable.c_str()));
    std::string bareVariable = std::string(kBareStartVariable) + "=1";
    if (bare)
        env.push_back(bareVariable.data());
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char filter[] = "--benchmark_filter=ColdOpenChild";
    char* argv[] = {self, filter, nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    double seconds = -1.0;
    if (spawned == 0) {
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.find("FIRST PICTURE") != std::string::npos) {
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
                break;
            }
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(out[0]);
    return seconds;
}

void FirstOpenCold(benchmark::State& state)
{
    if (!Recording().Ready()) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    double best = 1e300, bare = 1e300;
    for (auto _ : state) {
        g_readSeconds = std::min(g_readSeconds, SequentialReadSeconds());
        const double seconds = ColdOpenSeconds();
        if (seconds < 0) {
            state.SkipWithError("the new process did not draw");
            return;
        }
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
        bare = std::min(bare, ColdOpenSeconds(true));
    }
    // The fastest of the new processes: each maps the recording afresh; the files stay in the page cache.
    g_coldSeconds = best;
    g_bareStartSeconds = bare;
}

// The new process's side: open, draw, say so, and leave without tearing down.
void ColdOpenChild(benchmark::State& state)
{
    for (auto _ : state) {
    }
    App();
    if (std::getenv(kBareStartVariable)) {
        std::printf("FIRST PICTURE\n");
        std::fflush(stdout);
        std::_Exit(0);
    }
    Window window(1);
    if (WaitFor([&] { return window.Drawn(); }))
        std::printf("FIRST PICTURE\n");
    std::fflush(stdout);
    std::_Exit(0);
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
        bench::ReportNote("first picture: " + std::to_string(g_pictureSeconds * 1e3) + " ms, at the widest zoom " +
                          std::to_string(g_widestSeconds * 1e3) + " ms; in a new process " +
                          std::to_string(g_coldSeconds * 1e3) + " ms (a new process that only starts the application: " +
                          std::to_string(g_bareStartSeconds * 1e3) + " ms); read of " +
                          std::to_string(Recording().FileSize() >> 20) + " MiB: " + std::to_string(g_readSeconds * 1e3) + " ms");
        bench::ReportResult("first-picture-vs-read", g_pictureSeconds / g_readSeconds);
        bench::ReportResult("first-picture-widest-vs-read", g_widestSeconds / g_readSeconds);
        if (g_coldSeconds > 0)
            bench::ReportResult("first-open-cold-vs-read", g_coldSeconds / g_readSeconds);
    }
    if (g_oneKiB > 0) {
        bench::ReportNote("private memory, one pane: " + std::to_string(g_oneKiB) + " KiB, four panes: " +
                          std::to_string(g_fourKiB) + " KiB; a view without a recording: " +
                          std::to_string(g_bareViewKiB) + " KiB");
        bench::ReportResult("envelope-panes-4-vs-1", static_cast<double>(g_fourKiB) / static_cast<double>(g_oneKiB));
    }
}

// The new process runs only its own side.
const bool g_registered = [] {
    if (std::getenv(kColdOpenVariable))
        benchmark::RegisterBenchmark("ColdOpenChild", ColdOpenChild)->Iterations(1);
    else {
        benchmark::RegisterBenchmark("FirstPicture", FirstPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("FirstOpenCold", FirstOpenCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("PaneMemory", PaneMemory)->Iterations(1);
        benchmark::RegisterBenchmark("Report", Report)->Iterations(1);
    }
    return true;
}();

}  // namespace
