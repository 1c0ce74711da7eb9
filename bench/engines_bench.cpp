// The calculation and search engines over recordings of a gigabyte, against a plain scan of the same bytes
// measured in the same run:
//  - one analog channel (a noisy sine): the statistics pass and the whole 19-item job of the calculation,
//    and Max Value, each against a vectorised sum of the same 16-bit words;
//  - 16 analog channels: Maximal Value on a rising staircase with filter widths 10,000 and 10 (the moving
//    average must not cost more with the wider window), and an AND of 16 level conditions (15 hold
//    throughout, one never) with durations 1,000 and 0;
//  - how long each engine takes to end after Stop, set 50 ms into a run;
//  - the anonymous resident memory a run adds.
// Each figure takes the fastest of its runs, and each engine takes turns with its baseline, so that other
// work on the machine does not skew the ratios.
#include "bench_host.h"
#include "bench_result.h"
#include "common/profile.h"
#include "document/quon_doc.h"
#include "support/recording_builder.h"
#include "tools/core/calc_thread.h"
#include "tools/core/srch_thread.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace quon;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kFileBytes = std::int64_t{1} << 30;
constexpr int kWide = 16;

// A format-1 recording of `channels` analog channels and no logic unit, written in chunks of whole records;
// `sample(i, ch)` gives each code.
class BigRecording {
public:
    BigRecording(const char* name, int channels, const std::function<std::int16_t(std::int64_t, int)>& sample)
        : channels_(channels), samples_(kFileBytes / (2 * channels))
    {
        path_ = (std::filesystem::temp_directory_path() /
                 ("quon-engines-bench-" + std::string(name) + "-" + std::to_string(::getpid()) + ".MEM"))
                    .string();
        test::Recording6121 spec;
        spec.channels.clear();
        for (int ch = 0; ch < channels; ++ch)
            spec.channels.push_back(ch);
        spec.channelCount = channels;
        spec.logicUnits.clear();
        spec.dataLength = samples_;
        const test::Bytes header = test::Make6121(spec).Build();
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
        constexpr std::int64_t kChunkRecords = 1 << 16;
        std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kChunkRecords * 2 * channels));
        for (std::int64_t done = 0; done < samples_; done += kChunkRecords) {
            const std::int64_t n = std::min(kChunkRecords, samples_ - done);
            for (std::int64_t r = 0; r < n; ++r)
                for (int ch = 0; ch < channels; ++ch) {
                    const auto v = static_cast<std::uint16_t>(sample(done + r, ch));
                    const auto at = static_cast<std::size_t>((r * channels + ch) * 2);
                    chunk[at] = static_cast<std::uint8_t>(v >> 8);
                    chunk[at + 1] = static_cast<std::uint8_t>(v);
                }
            out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(n * 2 * channels));
        }
        out.close();
        doc_ = std::make_unique<CQuonDoc>(host_);
        if (!doc_->OnOpenDocument(path_)) {
            doc_.reset();
            return;
        }
        // Codes are their own values.
        for (int ch = 0; ch < channels; ++ch) {
            AnalogChInfo& info = doc_->Header(0).AnalogCh[static_cast<std::size_t>(ch)];
            info.ConvertRatio = 1.0;
            info.ConvertOffset = 0.0;
            info.Vernier = 1.0;
        }
        // Touch every page once, so that no figure below pays the mapping's first faults.
        const std::uint8_t* data = doc_->GetSampleData(0);
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i < doc_->GetSampleDataSize(0); i += 4096)
            sum = static_cast<std::uint8_t>(sum + data[i]);
        benchmark::DoNotOptimize(sum);
    }
    ~BigRecording()
    {
        doc_.reset();
        std::filesystem::remove(path_);
    }
    CQuonDoc* Doc() const { return doc_.get(); }
    std::int64_t Samples() const { return samples_; }
    std::int64_t Channels() const { return channels_; }

private:
    int channels_;
    std::int64_t samples_;
    std::string path_;
    bench::BenchHost host_;
    std::unique_ptr<CQuonDoc> doc_;
};

std::uint32_t g_noise = 12345;
std::int16_t Noise()
{
    g_noise = g_noise * 1664525u + 1013904223u;
    return static_cast<std::int16_t>(static_cast<int>(g_noise >> 24) - 128);
}

// A sine of a thousand samples a period with a little noise.
std::int16_t Sine(std::int64_t i, int ch)
{
    return static_cast<std::int16_t>(20000.0 * std::sin(static_cast<double>(i) * 6.283185307 / (1000.0 + 37.0 * ch)) +
                                     Noise());
}

BigRecording& OneChannel()
{
    static BigRecording r("one", 1, Sine);
    return r;
}

// Channels 0-14: sines; channel 15: a staircase rising over the whole recording and falling in its last
// thousand samples, so that its one peak lies at the end.
BigRecording& Wide()
{
    static const std::int64_t samples = kFileBytes / (2 * kWide);
    static BigRecording r("wide", kWide, [](std::int64_t i, int ch) {
        if (ch < kWide - 1)
            return Sine(i, ch);
        if (i >= samples - 1000)
            return std::int16_t{-32000};
        return static_cast<std::int16_t>(-30000 + i * 60000 / samples);
    });
    return r;
}

// ---- Timing ----

struct Run {
    double seconds = 0.0;
    long addedKiB = 0;
};

// Starts the engine on its thread and waits for its end, sampling the resident memory it adds; with
// `stopAfter` set, stops it that long after the start and times the stop instead.
Run RunEngine(CWorkerThread& engine, std::chrono::milliseconds stopAfter = std::chrono::milliseconds(0))
{
    const long before = bench::RssAnonKiB();
    long peak = before;
    const auto start = Clock::now();
    engine.Start();
    Clock::time_point stopped{};
    while (!engine.HasEnded()) {
        peak = std::max(peak, bench::RssAnonKiB());
        if (stopAfter.count() > 0 && stopped == Clock::time_point{} && Clock::now() - start >= stopAfter) {
            stopped = Clock::now();
            engine.RequestStop();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    engine.Join();
    const auto end = Clock::now();
    Run r;
    r.seconds = std::chrono::duration<double>(end - (stopAfter.count() > 0 ? stopped : start)).count();
    r.addedKiB = peak - before;
    return r;
}

double g_scan = 1e9, g_statistics = 1e9, g_fullJob = 1e9, g_max = 1e9, g_peakWide = 1e9, g_peakNarrow = 1e9;
double g_level1000 = 1e9, g_level0 = 1e9;
double g_worstStop = 0.0;
long g_addedKiB = 0;

void Keep(double& best, const Run& r)
{
    best = std::min(best, r.seconds);
    g_addedKiB = std::max(g_addedKiB, r.addedKiB);
}

// The baseline: every 16-bit word of the sample area summed into 64 bits, a loop the compiler vectorises.
double PlainScanSeconds()
{
    const CQuonDoc& doc = *OneChannel().Doc();
    const auto* words = reinterpret_cast<const std::int16_t*>(doc.GetSampleData(0));
    const std::size_t n = doc.GetSampleDataSize(0) / 2;
    const auto start = Clock::now();
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += words[i];
    benchmark::DoNotOptimize(sum);
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    g_scan = std::min(g_scan, s);
    return s;
}

MemoryProfile& TheProfile()
{
    static MemoryProfile profile;
    return profile;
}

std::unique_ptr<CCalcThread> CalcJob(bool fullJob)
{
    const BigRecording& rec = OneChannel();
    auto job = std::make_unique<CCalcThread>(TheProfile());
    job->Doc = rec.Doc();
    job->Head = &rec.Doc()->Header(0);
    job->Kind = ChannelKindAnalog;
    job->Channel = 0;
    job->RangeStart = 0;
    job->RangeEnd = static_cast<std::uint32_t>(rec.Samples() - 1);
    job->Level = rec.Doc()->RawToPhysical(0, 0, 0.0, 0, false, false, false);
    job->Filter = 10;
    job->RiseFallPercent = 10.0;
    job->DoPeriod = job->DoRise = job->DoFall = fullJob ? 1 : 0;
    return job;
}

void CalcStatistics(benchmark::State& state)
{
    // Turns with the plain scan, so that both meet the same load on the machine.
    for (auto _ : state) {
        PlainScanSeconds();
        auto job = CalcJob(false);
        const Run r = RunEngine(*job);
        state.SetIterationTime(r.seconds);
        Keep(g_statistics, r);
        double average = 0;
        if (!job->GetAverage(average))
            state.SkipWithError("no average");
    }
}

void CalcFullJob(benchmark::State& state)
{
    // Turns with the plain scan, so that both meet the same load on the machine.
    for (auto _ : state) {
        PlainScanSeconds();
        auto job = CalcJob(true);
        const Run r = RunEngine(*job);
        state.SetIterationTime(r.seconds);
        Keep(g_fullJob, r);
        std::uint32_t rise = 0;
        if (!job->GetRiseTime(rise))
            state.SkipWithError("no rise time");
    }
}

void SearchMax(benchmark::State& state)
{
    // Turns with the plain scan, so that both meet the same load on the machine.
    const BigRecording& rec = OneChannel();
    for (auto _ : state) {
        PlainScanSeconds();
        CSrchThread srch(rec.Doc());
        srch.SetMaxSearch(MakeSrchChannelId(SrchChannelAnalog, 0), 0, static_cast<std::uint32_t>(rec.Samples() - 1));
        const Run r = RunEngine(srch);
        state.SetIterationTime(r.seconds);
        Keep(g_max, r);
    }
}

std::unique_ptr<CSrchThread> PeakSearch(std::uint32_t width)
{
    const BigRecording& rec = Wide();
    auto srch = std::make_unique<CSrchThread>(rec.Doc());
    srch->SetPeakSearch(MakeSrchChannelId(SrchChannelAnalog, kWide - 1), 0, static_cast<std::uint32_t>(rec.Samples() - 1),
                        width);
    return srch;
}

// Both widths in turn.
void SearchPeak(benchmark::State& state)
{
    for (auto _ : state) {
        double seconds = 0.0;
        for (std::uint32_t width : {10u, 10000u}) {
            auto srch = PeakSearch(width);
            const Run r = RunEngine(*srch);
            seconds += r.seconds;
            Keep(width > 10 ? g_peakWide : g_peakNarrow, r);
            // The average turns down half a window before the drop.
            if (!srch->Found() || srch->ResultIndex() + width / 2 + 2000 < Wide().Samples())
                state.SkipWithError("the peak at the end was not found");
        }
        state.SetIterationTime(seconds);
    }
}

// 15 conditions above the sines' lowest value, one above the staircase's highest.
struct LevelJob {
    explicit LevelJob(std::uint32_t duration)
    {
        const BigRecording& rec = Wide();
        for (int ch = 0; ch < static_cast<int>(conditions.size()); ++ch) {
            SrchCondition& c = conditions[static_cast<std::size_t>(ch)];
            c.Channel = ch;
            c.Enabled = ch < kWide ? 1 : 0;
            c.Method = SrchLevelUp;
            c.Level = rec.Doc()->RawToPhysical(0, ch, ch < kWide - 1 ? -25000.0 : 32000.0, 0, false, false, false);
            c.Duration = duration;
        }
        srch = std::make_unique<CSrchThread>(rec.Doc());
        srch->SetLevelSearch(0, static_cast<std::uint32_t>(rec.Samples() - 1), true);
        for (SrchCondition& c : conditions)
            srch->AddAnalogCondition(&c);
    }
    std::vector<SrchCondition> conditions = std::vector<SrchCondition>(272);
    std::unique_ptr<CSrchThread> srch;
};

// Both durations in turn.
void SearchLevelAnd(benchmark::State& state)
{
    for (auto _ : state) {
        double seconds = 0.0;
        for (std::uint32_t duration : {0u, 1000u}) {
            LevelJob job(duration);
            const Run r = RunEngine(*job.srch);
            seconds += r.seconds;
            Keep(duration > 0 ? g_level1000 : g_level0, r);
            if (job.srch->Found())
                state.SkipWithError("a level that never holds was found");
        }
        state.SetIterationTime(seconds);
    }
}

// Stop, 50 ms into each kind of run.
void StopLatency(benchmark::State& state)
{
    const std::chrono::milliseconds after(50);
    for (auto _ : state) {
        double worst = 0.0;
        for (bool fullJob : {false, true}) {
            auto job = CalcJob(fullJob);
            worst = std::max(worst, RunEngine(*job, after).seconds);
        }
        {
            CSrchThread srch(OneChannel().Doc());
            srch.SetMaxSearch(MakeSrchChannelId(SrchChannelAnalog, 0), 0,
                              static_cast<std::uint32_t>(OneChannel().Samples() - 1));
            worst = std::max(worst, RunEngine(srch, after).seconds);
        }
        for (std::uint32_t width : {10u, 10000u}) {
            auto srch = PeakSearch(width);
            worst = std::max(worst, RunEngine(*srch, after).seconds);
        }
        for (std::uint32_t duration : {0u, 1000u}) {
            LevelJob job(duration);
            worst = std::max(worst, RunEngine(*job.srch, after).seconds);
        }
        state.SetIterationTime(worst);
        g_worstStop = std::max(g_worstStop, worst);
    }
}

void Report(benchmark::State& state)
{
    for (auto _ : state) {
    }
    const double oneSamples = static_cast<double>(OneChannel().Samples());
    char line[256];
    std::snprintf(line, sizeof line,
                  "engines: plain scan %.0f M samples/s; statistics %.0f, full job %.0f, Max Value %.0f M samples/s",
                  oneSamples / g_scan / 1e6, oneSamples / g_statistics / 1e6, oneSamples / g_fullJob / 1e6,
                  oneSamples / g_max / 1e6);
    bench::ReportNote(line);
    std::snprintf(line, sizeof line,
                  "engines: %lld samples x 16 channels; Maximal Value %.2f s (width 10000), %.2f s (width 10); "
                  "AND of 16 levels %.2f s (duration 1000), %.2f s (duration 0)",
                  static_cast<long long>(Wide().Samples()), g_peakWide, g_peakNarrow, g_level1000, g_level0);
    bench::ReportNote(line);
    bench::ReportResult("calc-statistics-vs-scan", g_scan / g_statistics);
    bench::ReportResult("calc-full-job-vs-scan", g_scan / g_fullJob);
    bench::ReportResult("search-max-vs-scan", g_scan / g_max);
    bench::ReportResult("search-peak-10000-vs-10", g_peakWide / g_peakNarrow);
    bench::ReportResult("search-and-duration-1000-vs-0", g_level1000 / g_level0);
    bench::ReportResult("stop-to-end-ms", g_worstStop * 1000.0);
    bench::ReportResult("resident-added-mb", static_cast<double>(g_addedKiB) / 1024.0);
}

BENCHMARK(CalcStatistics)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcFullJob)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchMax)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchPeak)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchLevelAnd)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StopLatency)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Report)->Iterations(1);

}  // namespace
