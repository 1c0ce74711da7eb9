// The calculation and search engines over recordings of a gigabyte, against a memory-speed scan of the same
// mapped bytes (a vectorised minimum and maximum of every 16-bit word) measured in the same run, split over
// as many threads as the engine's pass (the statistics pass and Max Value run on every core, the level
// searches on one); the figures of the split passes against the one-thread scan are stated as a note:
//  - one analog channel (a noisy sine, converted at 0.5 mV a code): the statistics pass and the whole job of
//    the calculation (statistics, period, rise and fall), Max Value, and a level search whose one Level Up
//    condition at the sine's middle is crossed every period but never held for its duration of 1000;
//  - 16 analog channels: Maximal Value on a rising staircase with filter widths 10,000 and 10 (the moving
//    average must not cost more with the wider window), and an AND of 16 Level Up conditions with durations
//    1,000 and 0: 15 on the noisy sines at their middle, each true for half of every period and chattering
//    where its sine crosses, and one above the staircase's highest code, so that the AND never holds;
//  - four analog channels and one logic unit (9-byte records, the logic bits toggling as clocks, enables,
//    data and a bouncing switch do, with a glitch now and then): every item of LA1-LA4 as the calculation
//    window runs them, against the scan split over as many threads as the calculation's pass;
//  - how long each engine takes to end after Stop, set 10 ms into a run (a pass over the one-channel
//    recording may end within 50 ms on a quiet machine);
//  - the anonymous resident memory a run adds.
// Each engine takes turns with its baseline, so that both meet the same load on the machine, and each
// figure is the ratio of the medians of their turns.
#include "bench_host.h"
#include "bench_result.h"
#include "memory_scan.h"
#include "common/byte_order.h"
#include "common/profile.h"
#include "common/usable_cores.h"
#include "document/quon_doc.h"
#include "support/recording_builder.h"
#include "tools/core/calc_run.h"
#include "tools/core/calc_thread.h"
#include "tools/core/srch_thread.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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

// A format-1 recording of `channels` analog channels, written in chunks of whole records; `sample(i, ch)`
// gives each code. With `logic` the records end in one logic byte (unit 0 in its high nibble), else
// there is no logic unit.
class BigRecording {
public:
    BigRecording(const char* name, int channels, const std::function<std::int16_t(std::int64_t, int)>& sample,
                 const std::function<std::uint8_t(std::int64_t)>& logic = {})
        : channels_(channels), recordBytes_(2 * channels + (logic ? 1 : 0)), samples_(kFileBytes / recordBytes_)
    {
        path_ = (std::filesystem::temp_directory_path() /
                 ("quon-engines-bench-" + std::string(name) + "-" + std::to_string(::getpid()) + ".MEM"))
                    .string();
        test::Recording6121 spec;
        spec.channels.clear();
        for (int ch = 0; ch < channels; ++ch)
            spec.channels.push_back(ch);
        spec.channelCount = channels;
        if (logic) {
            spec.logicDisplay = "1111";
            spec.logicDisplayCode = 1;
        } else {
            spec.logicUnits.clear();
        }
        spec.dataLength = samples_;
        const test::Bytes header = test::Make6121(spec).Build();
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
        constexpr std::int64_t kChunkRecords = 1 << 16;
        std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kChunkRecords * recordBytes_));
        for (std::int64_t done = 0; done < samples_; done += kChunkRecords) {
            const std::int64_t n = std::min(kChunkRecords, samples_ - done);
            for (std::int64_t r = 0; r < n; ++r) {
                for (int ch = 0; ch < channels; ++ch) {
                    const auto v = static_cast<std::uint16_t>(sample(done + r, ch));
                    const auto at = static_cast<std::size_t>(r * recordBytes_ + ch * 2);
                    chunk[at] = static_cast<std::uint8_t>(v >> 8);
                    chunk[at + 1] = static_cast<std::uint8_t>(v);
                }
                if (logic)
                    chunk[static_cast<std::size_t>(r * recordBytes_ + 2 * channels)] = logic(done + r);
            }
            out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(n * recordBytes_));
        }
        out.close();
        doc_ = std::make_unique<CQuonDoc>(host_);
        if (!doc_->OnOpenDocument(path_)) {
            doc_.reset();
            return;
        }
        // Half a millivolt a code, as a recorder's 10 V range stores it. Every channel is shown: a level
        // condition on a hidden channel takes no part in a search.
        for (int ch = 0; ch < channels; ++ch) {
            AnalogChInfo& info = doc_->Header(0).AnalogCh[static_cast<std::size_t>(ch)];
            info.ConvertRatio = 0.0005;
            info.ConvertOffset = 0.0;
            info.Vernier = 1.0;
            info.DisplayOn = 1;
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
    std::int64_t recordBytes_;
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

// Unit 0's bits in the high nibble of its byte (bit 0 the top one): LA1 a clock of 1000 samples a period,
// LA2 an enable high for 30 % of every 48,000 samples, LA3 data changing on a 200-sample grid, LA4 a
// switch that turns every 100,000 samples or so and bounces a few times when it does; now and then a glitch
// of a sample or two on any of them.
std::uint8_t LogicByte(std::int64_t i)
{
    static std::uint32_t rng = 777;
    static bool data = false, state = false;
    static std::int64_t nextSwitch = 100000, bounceEnd = 0;
    static std::int64_t glitchEnd[4] = {};
    static std::uint8_t glitchBits = 0;
    const auto next = [] {
        rng = rng * 1664525u + 1013904223u;
        return rng >> 8;
    };
    if (i % 200 == 0)
        data = (next() & 1) != 0;
    if (i == nextSwitch) {
        state = !state;
        bounceEnd = i + 20 + next() % 60;
        nextSwitch = i + 60000 + next() % 80000;
    }
    bool bits[4] = {i % 1000 < 500, i % 48000 < 14400, data, state};
    // Bouncing: the switch's contact opens again for a few samples at a time.
    if (i < bounceEnd && next() % 8 == 0)
        bits[3] = !bits[3];
    for (int b = 0; b < 4; ++b) {
        if (i >= glitchEnd[b]) {
            glitchBits &= static_cast<std::uint8_t>(~(1u << b));
            if (next() % 5000 == 0) {
                glitchBits |= static_cast<std::uint8_t>(1u << b);
                glitchEnd[b] = i + 1 + next() % 2;
            }
        }
        if (glitchBits & (1u << b))
            bits[b] = !bits[b];
    }
    std::uint8_t byte = 0;
    for (int b = 0; b < 4; ++b)
        byte |= static_cast<std::uint8_t>(bits[b] ? 0x80u >> b : 0u);
    return byte;
}

// Four analog channels and one logic unit, as the recorder stores them: 9-byte records.
BigRecording& WithLogic()
{
    static BigRecording r("logic", 4, Sine, LogicByte);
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
    // An engine that ended before its stop was asked took no time to stop.
    if (stopAfter.count() > 0)
        r.seconds = stopped == Clock::time_point{} ? 0.0 : std::chrono::duration<double>(end - stopped).count();
    else
        r.seconds = std::chrono::duration<double>(end - start).count();
    r.addedKiB = peak - before;
    return r;
}

// The baseline: the memory-speed scan of the whole sample area, split over `threads` threads.
double ScanSeconds(const BigRecording& rec, unsigned threads = 1)
{
    const CQuonDoc& doc = *rec.Doc();
    return bench::MemoryScanSeconds(doc.GetSampleData(0), doc.GetSampleDataSize(0), threads);
}

// The turns of one figure: the baseline's seconds and the engine's; for a pass split over the cores, the
// one-thread scan's as well.
struct Turns {
    std::vector<double> scan;
    std::vector<double> path;
    std::vector<double> oneThreadScan;
    double Ratio() const { return bench::Median(path) > 0 ? bench::Median(scan) / bench::Median(path) : 0.0; }
    double OneThreadRatio() const
    {
        return bench::Median(path) > 0 ? bench::Median(oneThreadScan) / bench::Median(path) : 0.0;
    }
    // The scans of a split pass's turn, on one thread and on as many as the pass.
    void ScanOn(const BigRecording& rec, unsigned threads)
    {
        oneThreadScan.push_back(ScanSeconds(rec));
        scan.push_back(ScanSeconds(rec, threads));
    }
};

Turns g_statistics, g_fullJob, g_logic, g_max, g_level, g_and16;
std::vector<double> g_peakWide, g_peakNarrow, g_level1000, g_level0;
double g_worstStop = 0.0;
long g_addedKiB = 0;

void Keep(std::vector<double>& times, const Run& r)
{
    times.push_back(r.seconds);
    g_addedKiB = std::max(g_addedKiB, r.addedKiB);
}

MemoryProfile& TheProfile()
{
    static MemoryProfile profile;
    return profile;
}

std::unique_ptr<CCalcThread> CalcJob(bool fullJob, unsigned workers = UsableCores())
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
    job->Workers = static_cast<std::int32_t>(workers);
    return job;
}

void CalcStatistics(benchmark::State& state)
{
    // Turns with the scans, so that all meet the same load on the machine.
    const unsigned cores = UsableCores();
    for (auto _ : state) {
        g_statistics.ScanOn(OneChannel(), cores);
        auto job = CalcJob(false, cores);
        const Run r = RunEngine(*job);
        state.SetIterationTime(r.seconds);
        Keep(g_statistics.path, r);
        double average = 0;
        if (!job->GetAverage(average))
            state.SkipWithError("no average");
    }
}

void CalcFullJob(benchmark::State& state)
{
    // Turns with the scans, so that all meet the same load on the machine.
    const unsigned cores = UsableCores();
    for (auto _ : state) {
        g_fullJob.ScanOn(OneChannel(), cores);
        auto job = CalcJob(true, cores);
        const Run r = RunEngine(*job);
        state.SetIterationTime(r.seconds);
        Keep(g_fullJob.path, r);
        std::uint32_t rise = 0;
        if (!job->GetRiseTime(rise))
            state.SkipWithError("no rise time");
    }
}

// What the calculation window runs for every item of LA1-LA4: filters 0 and 10, slopes Up and Down.
CalcRunInput LogicRunInput(CalcSettings& settings)
{
    const BigRecording& rec = WithLogic();
    settings.ItemFlags.fill(1);
    for (CalcChannelSetting& a : settings.Analog)
        a.Calculate = 0;
    for (int bit = 0; bit < 4; ++bit) {
        CalcLogicSetting& l = settings.Logic[static_cast<std::size_t>(bit)];
        l.Filter = bit < 2 ? 0 : 10;
        l.Slope = bit % 2;
    }
    CalcRunInput input;
    input.doc = rec.Doc();
    input.head = &rec.Doc()->Header(0);
    input.profile = &TheProfile();
    input.settings = settings;
    input.start = 0;
    input.end = rec.Samples() - 1;
    input.samplingPeriod = input.head->GetSamplingPeriod();
    return input;
}

void CalcLogic(benchmark::State& state)
{
    CalcSettings settings;
    const CalcRunInput input = LogicRunInput(settings);
    const std::vector<CalcChannelJob> channels = ListCalcChannels(*input.head, settings);
    if (channels.size() != 4)
        state.SkipWithError("the logic channels are not listed");
    // Turns with the scan on as many threads as the calculation splits its pass over.
    for (auto _ : state) {
        g_logic.scan.push_back(ScanSeconds(WithLogic(), UsableCores()));
        NullProgressSink progress;
        int stored = 0;
        const auto start = Clock::now();
        RunCalculation(input, channels, progress, [&](const CalcChannelJob&, const CalcResult& r) {
            stored += r.has[CalcItemOnTime] && r.has[CalcItemDutyRatio];
        });
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        g_logic.path.push_back(seconds);
        state.SetIterationTime(seconds);
        if (stored != 4)
            state.SkipWithError("a logic channel has no ON time or duty ratio");
    }
}

void SearchMax(benchmark::State& state)
{
    // Turns with the scans, so that all meet the same load on the machine.
    const BigRecording& rec = OneChannel();
    const unsigned cores = UsableCores();
    for (auto _ : state) {
        g_max.ScanOn(rec, cores);
        CSrchThread srch(rec.Doc());
        srch.Workers = static_cast<std::int32_t>(cores);
        srch.SetMaxSearch(MakeSrchChannelId(SrchChannelAnalog, 0), 0, static_cast<std::uint32_t>(rec.Samples() - 1));
        const Run r = RunEngine(srch);
        state.SetIterationTime(r.seconds);
        Keep(g_max.path, r);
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

// 15 conditions at the sines' middle, one above the staircase's highest code.
struct LevelJob {
    explicit LevelJob(std::uint32_t duration)
    {
        const BigRecording& rec = Wide();
        for (int ch = 0; ch < static_cast<int>(conditions.size()); ++ch) {
            SrchCondition& c = conditions[static_cast<std::size_t>(ch)];
            c.Channel = ch;
            c.Enabled = ch < kWide ? 1 : 0;
            c.Method = SrchLevelUp;
            c.Level = rec.Doc()->RawToPhysical(0, ch, ch < kWide - 1 ? 0.0 : 32000.0, 0, false, false, false);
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

// One Level Up condition at the sine's middle (code 0), duration 1000, over the whole one-channel
// recording: the sine rises through the level every period, chattering there with its noise, and stays
// above it for about half its period of 1000 samples, so every crossing is tested and none holds for the
// duration. A level that is never crossed would leave the duration nothing to do.
constexpr std::uint32_t kOneLevelDuration = 1000;

struct OneLevelJob {
    OneLevelJob()
    {
        const BigRecording& rec = OneChannel();
        condition.Channel = 0;
        condition.Enabled = 1;
        condition.Method = SrchLevelUp;
        condition.Level = rec.Doc()->RawToPhysical(0, 0, 0.0, 0, false, false, false);
        condition.Duration = kOneLevelDuration;
        srch = std::make_unique<CSrchThread>(rec.Doc());
        srch->SetLevelSearch(0, static_cast<std::uint32_t>(rec.Samples() - 1), false);
        srch->AddAnalogCondition(&condition);
    }
    SrchCondition condition;
    std::unique_ptr<CSrchThread> srch;
};

// How the one-channel recording meets OneLevelJob's level (codes above 0 satisfy Level Up at code 0):
// the rises through it and the longest run of samples above it.
struct LevelCourse {
    std::int64_t rises = 0;
    std::int64_t longestAbove = 0;
};

const LevelCourse& OneLevelCourse()
{
    static const LevelCourse course = [] {
        LevelCourse c;
        const CQuonDoc& doc = *OneChannel().Doc();
        const std::uint8_t* p = doc.GetSampleData(0);
        const std::int64_t n = OneChannel().Samples();
        std::int64_t run = 0;
        for (std::int64_t i = 0; i < n; ++i) {
            if (LoadBigEndian<std::int16_t>(p + 2 * i) > 0) {
                c.rises += run == 0 && i > 0;
                c.longestAbove = std::max(c.longestAbove, ++run);
            } else {
                run = 0;
            }
        }
        return c;
    }();
    return course;
}

void SearchLevel(benchmark::State& state)
{
    // The level must be crossed in every period and never held for the duration, or the figure measures
    // another case.
    const LevelCourse& course = OneLevelCourse();
    if (course.rises < OneChannel().Samples() / 1000 || course.longestAbove > kOneLevelDuration) {
        state.SkipWithError("the level is not crossed every period, or is held for the duration");
        return;
    }
    for (auto _ : state) {
        g_level.scan.push_back(ScanSeconds(OneChannel()));
        OneLevelJob job;
        const Run r = RunEngine(*job.srch);
        state.SetIterationTime(r.seconds);
        Keep(g_level.path, r);
        if (job.srch->Found())
            state.SkipWithError("a level that is never held for the duration was found");
    }
}

// Both durations in turn, after the scan of the same recording.
void SearchLevelAnd(benchmark::State& state)
{
    for (auto _ : state) {
        g_and16.scan.push_back(ScanSeconds(Wide()));
        double seconds = 0.0;
        for (std::uint32_t duration : {0u, 1000u}) {
            LevelJob job(duration);
            const Run r = RunEngine(*job.srch);
            seconds += r.seconds;
            Keep(duration > 0 ? g_level1000 : g_level0, r);
            if (job.srch->Found())
                state.SkipWithError("a level that never holds was found");
        }
        g_and16.path.push_back(g_level1000.back());
        state.SetIterationTime(seconds);
    }
}

// Stop, 10 ms into each kind of run.
void StopLatency(benchmark::State& state)
{
    const std::chrono::milliseconds after(10);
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
        {
            OneLevelJob job;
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
    using bench::Median;
    const double oneSamples = static_cast<double>(OneChannel().Samples());
    const auto rate = [oneSamples](const std::vector<double>& t) { return oneSamples / Median(t) / 1e6; };
    char line[320];
    std::snprintf(line, sizeof line,
                  "engines: scan on one thread %.0f M samples/s (%.1f GB/s), on %u threads %.0f M samples/s (%.1f "
                  "GB/s); statistics %.0f, full job %.0f, Max Value %.0f, one level %.0f M samples/s",
                  rate(g_statistics.oneThreadScan), oneSamples * 2 / Median(g_statistics.oneThreadScan) / 1e9,
                  UsableCores(), rate(g_statistics.scan), oneSamples * 2 / Median(g_statistics.scan) / 1e9,
                  rate(g_statistics.path), rate(g_fullJob.path), rate(g_max.path), rate(g_level.path));
    bench::ReportNote(line);
    std::snprintf(line, sizeof line,
                  "engines: against the scan on one thread: statistics %.3f, full job %.3f, Max Value %.3f",
                  g_statistics.OneThreadRatio(), g_fullJob.OneThreadRatio(), g_max.OneThreadRatio());
    bench::ReportNote(line);
    std::snprintf(line, sizeof line,
                  "engines: %lld samples x 16 channels, scan %.3f s; Maximal Value %.2f s (width 10000), %.2f s "
                  "(width 10); AND of 16 levels %.2f s (duration 1000), %.2f s (duration 0)",
                  static_cast<long long>(Wide().Samples()), Median(g_and16.scan), Median(g_peakWide),
                  Median(g_peakNarrow), Median(g_level1000), Median(g_level0));
    bench::ReportNote(line);
    std::snprintf(line, sizeof line,
                  "engines: one level: %lld samples, %lld rises through the level, longest run above it %lld "
                  "samples (duration %u); search %.3f s, scan on one thread %.3f s",
                  static_cast<long long>(OneChannel().Samples()), static_cast<long long>(OneLevelCourse().rises),
                  static_cast<long long>(OneLevelCourse().longestAbove), kOneLevelDuration, Median(g_level.path),
                  Median(g_level.scan));
    bench::ReportNote(line);
    double load[3] = {};
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
            load[0] = load[1] = load[2] = 0.0;
        std::fclose(f);
    }
    std::snprintf(line, sizeof line,
                  "engines: every item of LA1-LA4 over %lld records of 9 bytes: %.3f s, scan on %u threads %.3f s "
                  "(%.1f GB/s); load average %.2f %.2f %.2f",
                  static_cast<long long>(WithLogic().Samples()), Median(g_logic.path), UsableCores(),
                  Median(g_logic.scan), static_cast<double>(WithLogic().Doc()->GetSampleDataSize(0)) / Median(g_logic.scan) / 1e9,
                  load[0], load[1], load[2]);
    bench::ReportNote(line);
    // A figure against the memory-speed scan: the engine's median and the scan's, the scan's speed beside it.
    const auto againstScan = [](const char* name, const Turns& turns, const BigRecording& rec, unsigned threads,
                                const std::string& what, double atLeast) {
        const double bytes = static_cast<double>(rec.Doc()->GetSampleDataSize(0));
        const double scan = Median(turns.scan);
        bench::ReportResult(name, turns.Ratio(), bench::Milliseconds(Median(turns.path), what + ", median of its turns"),
                            bench::Milliseconds(scan, "memory-speed min/max scan of the same " +
                                                          std::to_string(std::lround(bytes / 1e6)) + " MB on " +
                                                          std::to_string(threads) + (threads == 1 ? " thread" : " threads") +
                                                          ", median of its turns: " + bench::GigabytesPerSecond(bytes, scan)),
                            bench::AtLeast(atLeast));
    };
    againstScan("calc-statistics-vs-scan", g_statistics, OneChannel(), UsableCores(), "statistics pass over one channel", 0.5);
    againstScan("calc-logic-vs-scan", g_logic, WithLogic(), UsableCores(), "every item of LA1-LA4", 0.5);
    againstScan("calc-full-job-vs-scan", g_fullJob, OneChannel(), UsableCores(),
                "statistics, period, rise and fall of one channel", 0.25);
    againstScan("search-max-vs-scan", g_max, OneChannel(), UsableCores(), "Max Value over one channel", 0.5);
    againstScan("search-level-vs-scan", g_level, OneChannel(), 1, "one Level Up condition, duration 1000", 0.5);
    againstScan("search-and16-vs-scan", g_and16, Wide(), 1, "AND of 16 Level Up conditions, duration 1000", 0.3);
    bench::ReportResult("search-peak-10000-vs-10", Median(g_peakWide) / Median(g_peakNarrow),
                        bench::Milliseconds(Median(g_peakWide), "Maximal Value with filter width 10000, median of 3"),
                        bench::Milliseconds(Median(g_peakNarrow), "the same with width 10, median of 3"), bench::AtMost(2));
    bench::ReportResult("search-and-duration-1000-vs-0", Median(g_level1000) / Median(g_level0),
                        bench::Milliseconds(Median(g_level1000), "AND of 16 Level Up conditions with duration 1000, median of 3"),
                        bench::Milliseconds(Median(g_level0), "the same with duration 0, median of 3"), bench::AtMost(2));
    bench::ReportResult("stop-to-end-ms", g_worstStop * 1000.0,
                        bench::Milliseconds(g_worstStop, "the slowest end of any engine after Stop set 10 ms into its run"),
                        {1, "ms", "a fixed unit: the figure is the time itself"}, bench::AtMost(100));
    bench::ReportResult("resident-added-mb", static_cast<double>(g_addedKiB) / 1024.0,
                        {static_cast<double>(g_addedKiB) / 1024.0, "MiB", "the most anonymous resident memory any run added"},
                        {1, "MiB", "a fixed unit: the figure is the memory itself"}, bench::Below(16));
}

BENCHMARK(CalcStatistics)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcFullJob)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcLogic)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchMax)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchLevel)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchPeak)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchLevelAnd)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StopLatency)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Report)->Iterations(1);

}  // namespace
