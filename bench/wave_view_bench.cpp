// A time-axis window on a 1 GiB recording (16 channels of 16-bit samples), drawn by the view's own code
// on the offscreen platform, against one sequential read of the file from the page cache (the fastest of
// its turns):
//  - first-picture-vs-read: from the open to the first complete picture at the initial zoom, the fastest
//    of three turns in this process;
//  - first-picture-widest-vs-read: the same with the whole recording on the screen (the widest zoom), which
//    reads every sample (over the cores until the recording's envelope is ready); a note gives the same
//    picture of a copy of the recording written 2 MiB at a time, which the page cache holds in 2 MiB folios
//    that a mapping takes with one page-table entry each (the recording itself is written in smaller,
//    unaligned steps, and its mapping is set up 4 KiB at a time), and how much of each mapping was mapped whole;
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
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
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
// program costs here, stated beside the figure. Set to "window", the process also shows a plain window of
// the view's size and waits for its first paint: what Qt's first picture of a window costs.
constexpr const char* kBareStartVariable = "QUON_BENCH_BARE_START";
// Set in the new process to the steady clock's reading (ns) when it was spawned, so that it can say where its
// time went: the clock is the system's monotonic one, the same in both processes.
constexpr const char* kSpawnedVariable = "QUON_BENCH_SPAWNED";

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

// A copy of the recording written in 2 MiB steps at 2 MiB offsets, removed at the end.
class LargeWriteCopy {
public:
    LargeWriteCopy()
    {
        const bench::BigMemRecording& from = Recording();
        path_ = from.Path() + ".2M";
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        constexpr std::uint64_t kStep = std::uint64_t{2} << 20;
        // From a buffer of the process's own, so that the copy's writes do not fault the source's pages in.
        std::vector<std::uint8_t> chunk(kStep);
        bool ok = true;
        for (std::uint64_t at = 0; ok && at < from.FileSize(); at += kStep) {
            const std::size_t n = static_cast<std::size_t>(std::min(kStep, from.FileSize() - at));
            std::memcpy(chunk.data(), from.FileData() + at, n);
            ok = ::pwrite(fd, chunk.data(), n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
        }
        // Written back before any figure is taken, so that no turn shares the machine with the write-back.
        ok = ok && ::fdatasync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            std::filesystem::remove(path_);
            path_.clear();
        }
    }
    ~LargeWriteCopy()
    {
        if (!path_.empty())
            std::filesystem::remove(path_);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

const LargeWriteCopy& LargeCopy()
{
    static LargeWriteCopy copy;
    return copy;
}

// KiB of this process's mappings of `path` (but the bench's own, which starts at `skip`) that are mapped by
// whole 2 MiB entries, and their size in KiB.
std::pair<long, long> PmdMappedKiB(const std::string& path, const void* skip)
{
    long pmd = 0, size = 0;
    std::FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f)
        return {0, 0};
    char line[4096];
    bool in = false;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long a = 0, b = 0;
        long kib = 0;
        if (std::sscanf(line, "%lx-%lx ", &a, &b) == 2 && std::strchr(line, '/')) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
                text.pop_back();
            in = text.size() >= path.size() && text.compare(text.size() - path.size(), path.size(), path) == 0 &&
                 a != reinterpret_cast<std::uintptr_t>(skip);
            if (in)
                size += static_cast<long>((b - a) >> 10);
        } else if (in && std::sscanf(line, "FilePmdMapped: %ld", &kib) == 1)
            pmd += kib;
    }
    std::fclose(f);
    return {pmd, size};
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
    explicit Window(int panes, bool widest = false, const std::string& path = RecordingPath()) : doc(host)
    {
        if (!doc.OnOpenDocument(path))
            return;
        opened = Clock::now();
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
        shown = Clock::now();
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
    // When the document was open and when its views were made and shown.
    Clock::time_point opened, shown;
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
double g_widestLargeSeconds = 0;
// Where the fastest new processes spent their time, as they said.
std::string g_coldPhases, g_barePhases, g_plainWindowPhases;
// Of the widest pictures' mappings: KiB mapped by 2 MiB entries and in all, of the recording and of its copy.
std::pair<long, long> g_pmdRecording, g_pmdCopy;

// Seconds from the open to the first complete picture of a window; negative when it never came.
double PictureSeconds(bool widest, const std::string& path = RecordingPath(), std::pair<long, long>* pmd = nullptr)
{
    const auto start = Clock::now();
    Window window(1, widest, path);
    if (!WaitFor([&] { return window.Drawn(); }))
        return -1.0;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (pmd)
        *pmd = PmdMappedKiB(path, Recording().FileData());
    return seconds;
}

// The read and the first pictures take turns; each keeps its fastest turn.
void FirstPicture(benchmark::State& state)
{
    App();
    if (!Recording().Ready()) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    const std::string& copy = LargeCopy().Path();
    double bestPicture = 1e300, bestWidest = 1e300, bestLarge = 1e300;
    for (auto _ : state) {
        g_readSeconds = std::min(g_readSeconds, SequentialReadSeconds());
        const double seconds = PictureSeconds(false);
        const double widest = PictureSeconds(true, RecordingPath(), &g_pmdRecording);
        const double large = copy.empty() ? 0.0 : PictureSeconds(true, copy, &g_pmdCopy);
        if (seconds < 0 || widest < 0 || large < 0) {
            state.SkipWithError("the view did not draw");
            return;
        }
        state.SetIterationTime(seconds);
        bestPicture = std::min(bestPicture, seconds);
        bestWidest = std::min(bestWidest, widest);
        bestLarge = std::min(bestLarge, large);
    }
    g_pictureSeconds = bestPicture;
    g_widestSeconds = bestWidest;
    g_widestLargeSeconds = copy.empty() ? 0.0 : bestLarge;
}

// A new process of this program, which opens the recording, draws its first picture and says so on its
// standard output; the seconds until it does. `phases` gets the line in which it says where the time went.
double ColdOpenSeconds(bool bare = false, std::string* phases = nullptr, bool plainWindow = false)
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
    std::string bareVariable = std::string(kBareStartVariable) + (plainWindow ? "=window" : "=1");
    if (bare)
        env.push_back(bareVariable.data());
    const auto start = Clock::now();
    std::string spawned = std::string(kSpawnedVariable) + "=" +
                          std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count());
    env.push_back(spawned.data());
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char filter[] = "--benchmark_filter=ColdOpenChild";
    char* argv[] = {self, filter, nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, self, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    double seconds = -1.0;
    if (failed == 0) {
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.find("FIRST PICTURE") != std::string::npos) {
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
                const std::size_t at = text.find("PHASES ");
                if (phases && at != std::string::npos)
                    *phases = text.substr(at + 7, text.find('\n', at) - at - 7);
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
    double best = 1e300, bare = 1e300, plainWindow = 1e300;
    for (auto _ : state) {
        g_readSeconds = std::min(g_readSeconds, SequentialReadSeconds());
        std::string phases, barePhases;
        const double seconds = ColdOpenSeconds(false, &phases);
        if (seconds < 0) {
            state.SkipWithError("the new process did not draw");
            return;
        }
        state.SetIterationTime(seconds);
        if (seconds < best)
            g_coldPhases = phases;
        best = std::min(best, seconds);
        const double bareSeconds = ColdOpenSeconds(true, &barePhases);
        if (bareSeconds >= 0 && bareSeconds < bare)
            g_barePhases = barePhases;
        bare = std::min(bare, bareSeconds < 0 ? 1e300 : bareSeconds);
        std::string windowPhases;
        const double windowSeconds = ColdOpenSeconds(true, &windowPhases, true);
        if (windowSeconds >= 0 && windowSeconds < plainWindow) {
            plainWindow = windowSeconds;
            g_plainWindowPhases = windowPhases;
        }
    }
    // The fastest of the new processes: each maps the recording afresh; the files stay in the page cache.
    g_coldSeconds = best;
    g_bareStartSeconds = bare;
}

// The new process's side: open, draw, say so, and leave without tearing down.
// Milliseconds from `from` to each of `points`, as "name ms" pairs.
std::string PhaseText(Clock::time_point from, std::initializer_list<std::pair<const char*, Clock::time_point>> points)
{
    std::string text;
    for (const auto& [name, at] : points) {
        char part[64];
        std::snprintf(part, sizeof part, "%s%s %.1f ms", text.empty() ? "" : ", ", name,
                      std::chrono::duration<double, std::milli>(at - from).count());
        text += part;
        from = at;
    }
    return text;
}

void ColdOpenChild(benchmark::State& state)
{
    const auto entered = Clock::now();
    for (auto _ : state) {
    }
    const char* spawnedText = std::getenv(kSpawnedVariable);
    const Clock::time_point spawned{std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(spawnedText ? std::atoll(spawnedText) : 0))};
    App();
    const auto started = Clock::now();
    if (const char* bare = std::getenv(kBareStartVariable)) {
        if (std::string(bare) == "window") {
            struct PlainWindow : QWidget {
                bool painted = false;
                void paintEvent(QPaintEvent*) override { painted = true; }
            } window;
            window.resize(kWidth, kHeight);
            window.show();
            if (WaitFor([&] { return window.painted; }))
                std::printf("PHASES %s\nFIRST PICTURE\n",
                            PhaseText(spawned, {{"to the benchmark's start", entered},
                                                {"application", started},
                                                {"a plain window of the view's size shown and painted", Clock::now()}})
                                .c_str());
        } else {
            std::printf("PHASES %s\nFIRST PICTURE\n",
                        PhaseText(spawned, {{"to the benchmark's start", entered}, {"application", started}}).c_str());
        }
        std::fflush(stdout);
        std::_Exit(0);
    }
    Window window(1);
    if (WaitFor([&] { return window.Drawn(); })) {
        const auto drawn = Clock::now();
        std::printf("PHASES %s\nFIRST PICTURE\n",
                    PhaseText(spawned, {{"to the benchmark's start", entered},
                                        {"application", started},
                                        {"document open", window.opened},
                                        {"view made and shown", window.shown},
                                        {"first picture", drawn}})
                        .c_str());
    }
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
        if (g_widestLargeSeconds > 0)
            bench::ReportNote("widest first picture of a copy written 2 MiB at a time: " +
                              std::to_string(g_widestLargeSeconds * 1e3) + " ms, " +
                              std::to_string(g_widestLargeSeconds / g_readSeconds) +
                              " times the read; mapped by 2 MiB entries: the copy's " +
                              std::to_string(g_pmdCopy.first >> 10) + " of " + std::to_string(g_pmdCopy.second >> 10) +
                              " MiB, the recording's " + std::to_string(g_pmdRecording.first >> 10) + " of " +
                              std::to_string(g_pmdRecording.second >> 10) + " MiB");
        else
            bench::ReportNote("the copy of the recording written 2 MiB at a time could not be made");
        // The read is every figure's baseline here: its speed says how much of a figure is the machine's.
        const double fileBytes = static_cast<double>(Recording().FileSize());
        const bench::Side read = bench::Milliseconds(
            g_readSeconds, "sequential read() of the " + std::to_string(Recording().FileSize() >> 20) +
                               " MiB file from the page cache, 1 MiB a call, the fastest of its turns: " +
                               bench::GigabytesPerSecond(fileBytes, g_readSeconds));
        bench::ReportResult("first-picture-vs-read", g_pictureSeconds / g_readSeconds,
                            bench::Milliseconds(g_pictureSeconds, "open to the first complete picture at the initial "
                                                                  "zoom, the fastest of 3"),
                            read, bench::AtMost(0.3));
        bench::ReportResult("first-picture-widest-vs-read", g_widestSeconds / g_readSeconds,
                            bench::Milliseconds(g_widestSeconds, "open to the first complete picture at the widest zoom, "
                                                                 "the fastest of 3"),
                            read, bench::AtMost(0.3));
        if (!g_coldPhases.empty())
            bench::ReportNote("the fastest new process: " + g_coldPhases + "; the fastest that only starts the application: " +
                              g_barePhases + "; the fastest that starts it and shows a plain window: " + g_plainWindowPhases);
        if (g_coldSeconds > 0)
            bench::ReportResult("first-open-cold-vs-read", g_coldSeconds / g_readSeconds,
                                bench::Milliseconds(g_coldSeconds, "a new process started, the recording opened and its "
                                                                   "first picture drawn, the fastest of 3"),
                                read, bench::AtMost(1.0));
    }
    if (g_oneKiB > 0) {
        bench::ReportNote("private memory, one pane: " + std::to_string(g_oneKiB) + " KiB, four panes: " +
                          std::to_string(g_fourKiB) + " KiB; a view without a recording: " +
                          std::to_string(g_bareViewKiB) + " KiB");
        bench::ReportResult("envelope-panes-4-vs-1", static_cast<double>(g_fourKiB) / static_cast<double>(g_oneKiB),
                            {static_cast<double>(g_fourKiB), "KiB", "private memory of four panes of one document, "
                                                                    "envelope ready"},
                            {static_cast<double>(g_oneKiB), "KiB", "the same of one pane of the window's size"},
                            bench::AtMost(1.1));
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
