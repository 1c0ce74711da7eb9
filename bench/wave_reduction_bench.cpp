// Reducing a large recording to pixel columns. A 16-channel interleaved recording of 10^8 samples per
// channel is written once, mapped read-only, and drawn into 1920 columns:
//  - the raw reduction (every sample read, all channels in one pass) against a plain min/max scan of the
//    same bytes;
//  - the whole waveform redraw from a ready envelope over 10^6 and over 10^8 visible samples per channel,
//    which must grow with the pixels, not with the samples;
//  - the envelope's memory against the file size;
//  - the envelope's build on the threads it takes for this size against the plain min/max scan of the same
//    bytes split over as many threads, and (as a note) the build on one thread against the scan on one.
// Each figure takes the fastest of its runs, so that other work on the machine does not skew the ratios.
// The envelope and the raw path must draw the same pixels; a difference is reported as a note.
#include "bench_result.h"
#include "big_recording.h"
#include "document/column_reducer.h"
#include "document/wave_envelope.h"
#include "views/wave/core/waveform_renderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quon;
using Clock = std::chrono::steady_clock;

constexpr int kChannels = 16;
constexpr int kRecordSize = 2 * kChannels;
constexpr std::int64_t kSamples = 100'000'000;
constexpr int kColumns = 1920;
constexpr int kGraphHeight = 1000;

// The shared big recording, with the view's display records of its channels.
class BigRecording {
public:
    BigRecording() : file_(kChannels, kSamples, "quon-reduce-bench")
    {
        if (!file_.Ready())
            return;
        area_.data = file_.Samples();
        area_.size = file_.SampleBytes();
        area_.layout = 0;
        area_.extended = false;
        area_.recordSizes = {kRecordSize, kRecordSize, kRecordSize, kRecordSize};
        group_ = std::make_unique<WaveGroup>();
        for (int ch = 0; ch < kChannels; ++ch) {
            CChDispInfo& r = group_->analog[group_->analogCount++];
            r.show = 1;
            r.channel = ch;
            r.dataOffset = {ch, 0};
            r.pixelGain = 1.0 / 32768.0;
            r.drawOrderKey = kChannels - 1 - ch;
            r.pen = PenValue::MakeSolid(1, Rgb(255, 255, 255));
            r.color = Rgb(255, 255, 255);
        }
    }
    bool Ready() const { return file_.Ready(); }
    const SampleArea& Area() const { return area_; }
    const WaveGroup& Group() const { return *group_; }
    std::uint64_t FileSize() const { return file_.FileSize(); }
    std::vector<SampleChannel> Channels() const
    {
        std::vector<SampleChannel> chans;
        for (std::uint32_t i = 0; i < group_->analogCount; ++i)
            chans.push_back(MakeAnalogChannel(area_, group_->analog[i]));
        return chans;
    }

private:
    bench::BigMemRecording file_;
    SampleArea area_;
    std::unique_ptr<WaveGroup> group_;
};

BigRecording& Recording()
{
    static BigRecording recording;
    return recording;
}

CWaveEnvelope& Envelope()
{
    static CWaveEnvelope envelope;
    if (!envelope.IsReady())
        envelope.Build(Recording().Channels());
    return envelope;
}

// The runs of `kColumns` columns over the first `visible` samples.
std::vector<ColumnRun> Runs(std::int64_t visible)
{
    std::vector<ColumnRun> runs;
    const std::int64_t a = visible / kColumns;
    for (int c = 0; c < kColumns; ++c)
        runs.push_back({c * a, a});
    return runs;
}

double g_scanSeconds = 0, g_reduceSeconds = 0;
double g_redrawSmall = 0, g_redrawLarge = 0;

double PlainScanOnce(unsigned threads = 1) { return bench::PlainScanSeconds(Recording().Area().data, kSamples, threads); }

// Every sample of every channel read into 1920 columns, without the envelope. Returns the seconds taken.
double RawReductionOnce(const CColumnReducer& reducer, const std::vector<ColumnRun>& runs,
                        std::vector<RunExtremes>& out)
{
    const auto start = Clock::now();
    reducer.Reduce(runs, nullptr, out);
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The scan and the reduction take turns, so that both meet the same conditions on a shared machine
// (other work, page cache, frequency); each keeps its fastest turn. The time reported per iteration is
// the reduction's.
void ScanAndReduction(benchmark::State& state)
{
    if (!Recording().Ready()) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    const CColumnReducer reducer(Recording().Channels());
    const std::vector<ColumnRun> runs = Runs(kSamples);
    std::vector<RunExtremes> out(kChannels * runs.size());
    double bestScan = 1e300, bestReduce = 1e300;
    for (auto _ : state) {
        bestScan = std::min(bestScan, PlainScanOnce());
        const double seconds = RawReductionOnce(reducer, runs, out);
        state.SetIterationTime(seconds);
        bestReduce = std::min(bestReduce, seconds);
    }
    g_scanSeconds = bestScan;
    g_reduceSeconds = bestReduce;
    state.counters["scan_GBps"] = static_cast<double>(kSamples * kRecordSize) / bestScan / 1e9;
    state.counters["reduce_GBps"] = static_cast<double>(kSamples * kRecordSize) / bestReduce / 1e9;
}

double g_buildScanSeconds = 0, g_buildOneScanSeconds = 0, g_buildSeconds = 0, g_buildOneSeconds = 0;
const int g_buildThreads = CWaveEnvelope::BuildThreads(kSamples * kRecordSize);

// The scans and the envelope's builds take turns; each keeps its fastest turn.
void EnvelopeBuild(benchmark::State& state)
{
    if (!Recording().Ready()) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    const std::vector<SampleChannel> chans = Recording().Channels();
    double bestScan = 1e300, bestOneScan = 1e300, bestBuild = 1e300, bestOne = 1e300;
    for (auto _ : state) {
        bestOneScan = std::min(bestOneScan, PlainScanOnce());
        bestScan = std::min(bestScan, PlainScanOnce(static_cast<unsigned>(g_buildThreads)));
        {
            CWaveEnvelope one;
            const auto start = Clock::now();
            one.Build(chans, nullptr, 1);
            bestOne = std::min(bestOne, std::chrono::duration<double>(Clock::now() - start).count());
        }
        CWaveEnvelope envelope;
        const auto start = Clock::now();
        envelope.Build(chans);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(envelope.IsReady());
        state.SetIterationTime(seconds);
        bestBuild = std::min(bestBuild, seconds);
    }
    g_buildScanSeconds = bestScan;
    g_buildOneScanSeconds = bestOneScan;
    g_buildSeconds = bestBuild;
    g_buildOneSeconds = bestOne;
    state.counters["build_GBps"] = static_cast<double>(kSamples * kRecordSize) / bestBuild / 1e9;
    state.counters["scan_ms"] = bestScan * 1e3;
    state.counters["scan1_ms"] = bestOneScan * 1e3;
    state.counters["one_ms"] = bestOne * 1e3;
    state.counters["build_ms"] = bestBuild * 1e3;
}

struct Picture {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<std::size_t>((kColumns + 20) * (kGraphHeight + 20)));
    CWaveRaster raster{pixels.data(), kColumns + 20, kGraphHeight + 20, kColumns + 20};
};

WaveformFrame FrameFor(std::int64_t visible)
{
    WaveformFrame f;
    f.area = Recording().Area();
    f.columns.first = 0;
    f.columns.last = static_cast<std::uint32_t>(kSamples - 1);
    f.columns.numerator = static_cast<int>(visible / kColumns);
    f.graphs[0] = Rect{10, 10, 10 + kColumns, 10 + kGraphHeight};
    f.originY[0] = kGraphHeight / 2;
    f.halfHeight[0] = kGraphHeight / 2;
    f.pixelsPerVoltDiv = kGraphHeight / 10;
    return f;
}

void Redraw(benchmark::State& state)
{
    if (!Recording().Ready()) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    const std::int64_t visible = state.range(0);
    const CWaveEnvelope& envelope = Envelope();
    const WaveformFrame frame = FrameFor(visible);
    Picture picture;
    double best = 1e300;
    for (auto _ : state) {
        std::fill(picture.pixels.begin(), picture.pixels.end(), 0xFF000000u);
        const auto start = Clock::now();
        CWaveformRenderer::DrawAll(picture.raster, Recording().Group(), Recording().Group(), frame, WavePens{}, &envelope, {});
        benchmark::DoNotOptimize(picture.pixels.data());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
    }
    (visible == kSamples ? g_redrawLarge : g_redrawSmall) = best;
}

void Report(benchmark::State& state)
{
    for (auto _ : state) {
    }
    if (!Recording().Ready())
        return;
    // The one-pass reduction reads what the plain sample-by-sample reader reads.
    {
        const std::vector<SampleChannel> chans = Recording().Channels();
        const CColumnReducer reducer(chans);
        const std::vector<ColumnRun> runs = Runs(kSamples);
        std::vector<RunExtremes> out(chans.size() * runs.size());
        reducer.Reduce(runs, nullptr, out);
        bool same = true;
        for (std::size_t c = 0; c < chans.size(); ++c)
            for (std::size_t k : {std::size_t{0}, runs.size() / 2, runs.size() - 1})
                same = same && out[c * runs.size() + k] == ReadRun(chans[c], runs[k].start, runs[k].count);
        bench::ReportNote(std::string("reduction-vs-plain-reader: ") + (same ? "identical" : "DIFFERENT"));
    }
    // The envelope path draws exactly what the raw path draws.
    for (std::int64_t visible : {std::int64_t{1'000'000}, kSamples}) {
        Picture raw, fast;
        const WaveformFrame frame = FrameFor(visible);
        CWaveformRenderer::DrawAll(raw.raster, Recording().Group(), Recording().Group(), frame, WavePens{}, nullptr, {});
        CWaveformRenderer::DrawAll(fast.raster, Recording().Group(), Recording().Group(), frame, WavePens{}, &Envelope(), {});
        bench::ReportNote("envelope-vs-raw-pixels over " + std::to_string(visible) + " samples: " +
                          (raw.pixels == fast.pixels ? "identical" : "DIFFERENT"));
    }
    const double file = static_cast<double>(Recording().FileSize());
    bench::ReportNote("envelope: " + std::to_string(Envelope().MemoryBytes() >> 20) + " MiB for a " +
                      std::to_string(Recording().FileSize() >> 20) + " MiB recording");
    const double envelope = static_cast<double>(Envelope().MemoryBytes());
    bench::ReportResult("envelope-memory-vs-file", envelope / file,
                        {envelope / 1048576.0, "MiB", "memory of the recording's min/max envelope"},
                        {file / 1048576.0, "MiB", "size of the recording's file"}, bench::AtMost(0.15));
    const double bytes = static_cast<double>(kSamples * kRecordSize);
    const std::string sameBytes = "SIMD min/max scan of the same " + std::to_string(kSamples * kRecordSize / 1000000) + " MB on ";
    if (g_reduceSeconds > 0)
        bench::ReportResult("reduction-vs-scan", g_scanSeconds / g_reduceSeconds,
                            bench::Milliseconds(g_reduceSeconds, "one-pass reduction of all 16 channels to 1920 columns, "
                                                                 "the fastest of 9"),
                            bench::Milliseconds(g_scanSeconds, sameBytes + "1 thread, the fastest of 9: " +
                                                                   bench::GigabytesPerSecond(bytes, g_scanSeconds)),
                            bench::AtLeast(0.8));
    if (g_redrawSmall > 0)
        bench::ReportResult("redraw-growth-100x", g_redrawLarge / g_redrawSmall,
                            bench::Milliseconds(g_redrawLarge, "redraw from the envelope over 10^8 visible samples a channel, "
                                                               "the fastest of its runs"),
                            bench::Milliseconds(g_redrawSmall, "the same over 10^6, the fastest of its runs"), bench::AtMost(2));
    if (g_buildOneSeconds > 0 && g_buildSeconds > 0)
        bench::ReportNote("envelope build on one thread vs scan on one: " +
                          std::to_string(g_buildOneScanSeconds / g_buildOneSeconds) + "; the build uses " +
                          std::to_string(g_buildThreads) + " threads here, against the scan on one: " +
                          std::to_string(g_buildOneScanSeconds / g_buildSeconds));
    if (g_buildSeconds > 0)
        bench::ReportResult("envelope-build-vs-scan", g_buildScanSeconds / g_buildSeconds,
                            bench::Milliseconds(g_buildSeconds, "envelope build on its " + std::to_string(g_buildThreads) +
                                                                    " threads, the fastest of 7"),
                            bench::Milliseconds(g_buildScanSeconds, sameBytes + std::to_string(g_buildThreads) +
                                                                        " threads, the fastest of 7: " +
                                                                        bench::GigabytesPerSecond(bytes, g_buildScanSeconds)),
                            bench::AtLeast(0.8));
}

BENCHMARK(ScanAndReduction)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(EnvelopeBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(Redraw)->Arg(1'000'000)->Arg(kSamples)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Report)->Iterations(1);

}  // namespace
