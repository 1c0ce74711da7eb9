// The block-reading calculation and search against the per-sample models they replaced: on random
// format-1 recordings (full-range codes, pairs, an inverted channel, a negative user scaling ratio) every
// index, count and flag must be the model's, and the sums of the statistics pass must be the exact values
// of their formulas.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "calc_reference.h"
#include "common/profile.h"
#include "document/quon_doc.h"
#include "srch_reference.h"
#include "support/recording_builder.h"
#include "support/recording_document_host.h"
#include "support/scoped_switch.h"
#include "support/scratch_dir.h"
#include "tools/core/calc_run.h"
#include "tools/core/calc_thread.h"
#include "tools/core/logic_unit_pass.h"
#include "tools/core/srch_thread.h"
#include "tools/core/word_kernels.h"

namespace quon::test {
namespace {

// How a recording of the fixture is laid out and scaled.
struct Variant {
    const char* name;
    bool pairs = false;
    bool invert0 = false;      // channel 0 shown inverted in the header
    double ratio = 1.0;        // user scaling of channel 1 (on when not 1)
    double scaleOffset = 0.0;
    double convertRatio = 1.0; // both channels
    double convertOffset = 0.0;
};

const Variant kVariants[] = {
    {"codes as values"},
    {"pairs", true},
    {"channel 0 inverted", false, true},
    {"pairs, channel 0 inverted", true, true},
    {"negative user ratio", false, false, -0.25, 7.5},
    {"converted", false, false, 1.0, 0.0, 0.00125, -2.5},
    {"pairs, converted, negative ratio", true, false, -3.0, 1.0, 0.001, 0.5},
};

constexpr int kSamples = 40000;  // a few blocks

class EngineModelTest : public ::testing::Test {
protected:
    ~EngineModelTest() override
    {
        doc_.reset();
    }

    // Channel 0: a slow square wave with ramps and noise and a few full-scale codes; channel 1: random
    // codes over the whole range; logic unit 0: bits that toggle now and then. Pairs spread each sample.
    // `alone`: channel 0 only, its samples a plain run of words; the user scaling then goes to channel 0.
    void Open(const Variant& v, unsigned seed, int samples = kSamples, bool alone = false)
    {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> noise(-300, 300);
        std::uniform_int_distribution<int> any(-32768, 32767);
        std::uniform_int_distribution<int> toggle(0, 699);
        Recording6121 spec;
        spec.function = v.pairs ? "RMS_REC" : "MEM";
        spec.logicDisplay = "1111";
        if (alone) {
            spec.channels = {0};
            spec.channelCount = 1;
            spec.logicUnits.clear();
        }
        std::uint8_t bits = 0x50;
        for (int i = 0; i < samples; ++i) {
            const int phase = i % 9000;
            int s = phase < 4500 ? -20000 : 20000;
            if (phase < 40)
                s = 20000 - 1000 * phase;
            else if (phase >= 4500 && phase < 4540)
                s = -20000 + 1000 * (phase - 4500);
            s += noise(rng);
            if (i % 7919 == 1234)
                s = i % 2 ? 32767 : -32768;
            const int r = any(rng);
            for (int b = 4; b < 8; ++b)
                if (toggle(rng) == 0)
                    bits ^= static_cast<std::uint8_t>(1 << b);
            if (!alone)
                spec.logic.push_back(bits);
            if (alone && v.pairs) {
                const int spread = std::abs(noise(rng));
                spec.records.push_back({static_cast<std::int16_t>(std::min(32767, s + spread)),
                                        static_cast<std::int16_t>(std::max(-32768, s - spread))});
            } else if (alone) {
                spec.records.push_back({static_cast<std::int16_t>(i % 5 == 3 ? r : s)});
            } else if (v.pairs) {
                const int spread = std::abs(noise(rng));
                spec.records.push_back({static_cast<std::int16_t>(std::min(32767, s + spread)),
                                        static_cast<std::int16_t>(std::max(-32768, s - spread)),
                                        static_cast<std::int16_t>(std::max(r, -r - 1)),
                                        static_cast<std::int16_t>(std::min(r, -r - 1))});
            } else {
                spec.records.push_back({static_cast<std::int16_t>(s), static_cast<std::int16_t>(r)});
            }
        }
        OpenSpec(spec);
        for (int ch = 0; ch < (alone ? 1 : 2); ++ch) {
            AnalogChInfo& info = head().AnalogCh[static_cast<std::size_t>(ch)];
            info.ConvertRatio = v.convertRatio;
            info.ConvertOffset = v.convertOffset;
            info.Vernier = 1.0;
        }
        head().AnalogCh[0].Inverted = v.invert0 ? 1 : 0;
        if (v.ratio != 1.0) {
            AnalogChInfo& scaled = head().AnalogCh[alone ? 0 : 1];
            scaled.ScalingOn = 1;
            scaled.ScalingRatio = v.ratio;
            scaled.ScalingOffset = v.scaleOffset;
        }
    }
    // Channel 0 holds exactly `codes`.
    void OpenCodes(const std::vector<std::int16_t>& codes)
    {
        Recording6121 spec;
        for (std::int16_t c : codes)
            spec.records.push_back({c, 0});
        OpenSpec(spec);
        for (int ch = 0; ch < 2; ++ch) {
            head().AnalogCh[static_cast<std::size_t>(ch)].ConvertRatio = 1.0;
            head().AnalogCh[static_cast<std::size_t>(ch)].ConvertOffset = 0.0;
        }
    }
    void OpenSpec(const Recording6121& spec)
    {
        const std::string path = dir_.Path("run.mem");
        ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
        doc_ = std::make_unique<CQuonDoc>(host_);
        ASSERT_TRUE(doc_->OnOpenDocument(path));
        ASSERT_EQ(head().DataLength, spec.records.size());
    }
    CWaveHeadInfo& head() { return doc_->Header(0); }
    // The physical value of a code of channel `ch`.
    double Value(int ch, int code) const { return doc_->RawToPhysical(0, ch, code, 0, false, false, false); }

    ScratchDir dir_;
    RecordingDocumentHost host_;
    std::unique_ptr<CQuonDoc> doc_;
    MemoryProfile profile_;
};

// ---- Calculation ----

struct CalcJob {
    int kind;
    std::uint32_t channel;
    std::uint32_t start, end;
    int levelCode;  // the level as a code of the channel (analog)
    int filter;
    int slope;
    double percent;
};

template <typename Job>
void SetJob(Job& job, const CQuonDoc& doc, const CalcJob& c, double level)
{
    job.Doc = &doc;
    job.Head = &doc.Header(0);
    job.Kind = c.kind;
    job.Channel = c.channel;
    job.RangeStart = c.start;
    job.RangeEnd = c.end;
    job.Level = level;
    job.Filter = c.filter;
    job.Slope = c.slope;
    job.RiseFallPercent = c.percent;
}

// Every getter of the two jobs; the sums to a relative 1e-9, since the model's double sums round.
template <typename Job>
struct CalcResults {
    explicit CalcResults(Job& j)
    {
        hasAverage = j.GetAverage(average);
        hasRms = j.GetRms(rms);
        hasMax = j.GetMaximum(max, maxIndex);
        hasMin = j.GetMinimum(min, minIndex);
        hasArea = j.GetArea(area);
        hasDeviation = j.GetStdDeviation(deviation);
        hasOnOff = j.GetOnOffTime(on, off);
        hasTransitions = j.GetTransitionCounts(rising, falling);
        hasPeriod = j.GetPeriod(period);
        hasLevelTime = j.GetLevelTime(levelTime);
        hasWidth = j.GetPulseWidth(width);
        hasDuty = j.GetDutyRatio(duty);
        hasRise = j.GetRiseTime(rise);
        hasFall = j.GetFallTime(fall);
    }
    bool hasAverage, hasRms, hasMax, hasMin, hasArea, hasDeviation, hasOnOff, hasTransitions, hasPeriod, hasLevelTime,
        hasWidth, hasDuty, hasRise, hasFall;
    double average = 0, rms = 0, max = 0, min = 0, area = 0, deviation = 0, duty = 0;
    std::uint32_t maxIndex = 0, minIndex = 0, period = 0, levelTime = 0, width = 0, rise = 0, fall = 0;
    std::int32_t on = 0, off = 0, rising = 0, falling = 0;
};

// Random floating samples may hold NaN: a NaN result must be NaN in both.
void ExpectClose(double a, double b, const char* what)
{
    if (std::isnan(a) || std::isnan(b)) {
        EXPECT_EQ(std::isnan(a), std::isnan(b)) << what;
    } else {
        EXPECT_NEAR(a, b, 1e-9 * std::max(1.0, std::fabs(b))) << what;
    }
}

void ExpectSame(double a, double b, const char* what)
{
    if (std::isnan(a) || std::isnan(b)) {
        EXPECT_EQ(std::isnan(a), std::isnan(b)) << what;
    } else {
        EXPECT_EQ(a, b) << what;
    }
}

template <typename A, typename B>
void ExpectSameResults(const CalcResults<A>& a, const CalcResults<B>& b)
{
    EXPECT_EQ(a.hasAverage, b.hasAverage);
    EXPECT_EQ(a.hasRms, b.hasRms);
    EXPECT_EQ(a.hasMax, b.hasMax);
    EXPECT_EQ(a.hasMin, b.hasMin);
    EXPECT_EQ(a.hasArea, b.hasArea);
    EXPECT_EQ(a.hasDeviation, b.hasDeviation);
    ExpectClose(a.average, b.average, "average");
    ExpectClose(a.rms, b.rms, "rms");
    ExpectClose(a.area, b.area, "area");
    ExpectClose(a.deviation, b.deviation, "deviation");
    ExpectSame(a.max, b.max, "maximum");
    EXPECT_EQ(a.maxIndex, b.maxIndex);
    ExpectSame(a.min, b.min, "minimum");
    EXPECT_EQ(a.minIndex, b.minIndex);
    EXPECT_EQ(a.hasOnOff, b.hasOnOff);
    EXPECT_EQ(a.on, b.on);
    EXPECT_EQ(a.off, b.off);
    EXPECT_EQ(a.hasTransitions, b.hasTransitions);
    EXPECT_EQ(a.rising, b.rising);
    EXPECT_EQ(a.falling, b.falling);
    EXPECT_EQ(a.hasPeriod, b.hasPeriod);
    EXPECT_EQ(a.period, b.period);
    EXPECT_EQ(a.hasLevelTime, b.hasLevelTime);
    EXPECT_EQ(a.levelTime, b.levelTime);
    EXPECT_EQ(a.hasWidth, b.hasWidth);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.hasDuty, b.hasDuty);
    ExpectSame(a.duty, b.duty, "duty");
    EXPECT_EQ(a.hasRise, b.hasRise);
    EXPECT_EQ(a.rise, b.rise);
    EXPECT_EQ(a.hasFall, b.hasFall);
    EXPECT_EQ(a.fall, b.fall);
}

// Runs the job with the engine and with the model; every result must agree.
void ExpectCalcAgrees(const CQuonDoc& doc, const Profile& profile, const CalcJob& c, double level, int workers = 1,
                      std::int64_t partSamples = std::int64_t{1} << 20)
{
    CCalcThread job(profile);
    CalcReference model(profile);
    SetJob(job, doc, c, level);
    job.Workers = workers;
    job.MinPartSamples = partSamples;
    SetJob(model, doc, c, level);
    job.RunCalc();
    model.RunCalc();
    ExpectSameResults(CalcResults<CCalcThread>(job), CalcResults<CalcReference>(model));
}

TEST_F(EngineModelTest, CalculationAgreesWithTheModelOnRandomRecordings)
{
    const CalcJob jobs[] = {
        {ChannelKindAnalog, 0, 0, kSamples - 1, 0, 0, 0, 10.0},
        {ChannelKindAnalog, 0, kSamples - 1, 0, 150, 5, 1, 20.0},
        {ChannelKindAnalog, 0, 9000, 30000, -19900, 50, 0, 5.0},
        {ChannelKindAnalog, 0, 17, 17, 0, 0, 0, 10.0},
        {ChannelKindAnalog, 1, 0, kSamples - 1, 0, 0, 0, 10.0},
        {ChannelKindAnalog, 1, 100, 20000, 30000, 2, 1, 10.0},
        {ChannelKindLogic, 0, 0, kSamples - 1, 0, 0, 0, 0.0},
        {ChannelKindLogic, 1, 500, 35000, 0, 40, 1, 0.0},
        {ChannelKindLogic, 3, 0, kSamples - 1, 0, 3, 0, 0.0},
    };
    unsigned seed = 1;
    for (const Variant& v : kVariants) {
        Open(v, seed++);
        for (const CalcJob& c : jobs) {
            SCOPED_TRACE(std::string(v.name) + ", channel " + std::to_string(c.channel) + ", kind " +
                         std::to_string(c.kind) + ", from " + std::to_string(c.start));
            const double level = c.kind == ChannelKindAnalog ? Value(static_cast<int>(c.channel), c.levelCode) : 0.0;
            ExpectCalcAgrees(*doc_, profile_, c, level);
        }
    }
}

// One channel alone lies in the mapping as a plain run of words, which the kernels read in place a vector
// at a time: with AVX2, with SSE2 and with the plain loops, every result must be the model's. Every fifth
// sample is a random code over the whole range, so that the centred histogram's middle bins fill too.
TEST_F(EngineModelTest, OneChannelAloneAgreesWithTheModelOnEveryInstructionSet)
{
    const CalcJob jobs[] = {
        {ChannelKindAnalog, 0, 0, kSamples - 1, 0, 0, 0, 10.0},
        {ChannelKindAnalog, 0, kSamples - 2, 3, 150, 5, 1, 20.0},
        {ChannelKindAnalog, 0, 9001, 30013, -19900, 50, 0, 5.0},
        {ChannelKindAnalog, 0, 17, 40, 20000, 0, 0, 10.0},
        {ChannelKindAnalog, 0, 5, 5, 0, 0, 0, 10.0},
    };
    for (int level : {2, 1, 0}) {
        const ScopedSwitch vectors(LimitWordVectors, level);
        unsigned seed = 40;
        for (const Variant& v : kVariants) {
            Open(v, seed++, kSamples, true);
            for (const CalcJob& c : jobs) {
                SCOPED_TRACE(std::string(v.name) + ", vectors " + std::to_string(level) + ", from " +
                             std::to_string(c.start));
                ExpectCalcAgrees(*doc_, profile_, c, Value(0, c.levelCode));
            }
        }
    }
}

// The statistics pass split over threads: each part after the first begins from a guessed level state,
// which must give way to the true one wherever they differ (a change waiting for its confirmation across a
// part's start, a run of samples on the level, a filter longer than a part). Parts of a few hundred samples
// and any number of threads must give the model's counts, sums and extremes.
TEST_F(EngineModelTest, StatisticsSplitOverThreadsAgreeWithTheModel)
{
    struct Split {
        int workers;
        std::int64_t partSamples;
    };
    const Split splits[] = {{2, 1}, {3, 997}, {7, 211}, {64, 1}};
    // Random runs of three codes, one of them the level, so that states wait across the parts' starts.
    std::mt19937 rng(67);
    std::uniform_int_distribution<int> runLength(1, 400), which(0, 2);
    std::vector<std::int16_t> runs;
    while (runs.size() < 30000)
        runs.insert(runs.end(), static_cast<std::size_t>(runLength(rng)),
                    static_cast<std::int16_t>(which(rng) == 0 ? -100 : which(rng) == 0 ? 0 : 100));
    OpenCodes(runs);
    for (int filter : {0, 1, 37, 250, 5000}) {
        for (const Split& split : splits) {
            SCOPED_TRACE("runs, filter " + std::to_string(filter) + ", threads " + std::to_string(split.workers) +
                         ", parts of " + std::to_string(split.partSamples));
            const CalcJob c{ChannelKindAnalog, 0, 3, static_cast<std::uint32_t>(runs.size() - 2), 0, filter, 0, 10.0};
            ExpectCalcAgrees(*doc_, profile_, c, 0.0, split.workers, split.partSamples);
        }
    }
    const CalcJob jobs[] = {
        {ChannelKindAnalog, 0, 0, kSamples - 1, 0, 0, 0, 10.0},
        {ChannelKindAnalog, 0, kSamples - 2, 3, 150, 5, 1, 20.0},
        {ChannelKindAnalog, 0, 9001, 30013, -19900, 5000, 0, 5.0},
        {ChannelKindAnalog, 0, 0, kSamples - 1, 32767, 3, 0, 10.0},
    };
    unsigned seed = 90;
    for (bool alone : {true, false}) {
        for (const Variant& v : kVariants) {
            Open(v, seed++, kSamples, alone);
            for (const CalcJob& c : jobs) {
                for (const Split& split : splits) {
                    SCOPED_TRACE(std::string(v.name) + (alone ? ", alone" : ", beside another") + ", from " +
                                 std::to_string(c.start) + ", threads " + std::to_string(split.workers) +
                                 ", parts of " + std::to_string(split.partSamples));
                    ExpectCalcAgrees(*doc_, profile_, c, Value(0, c.levelCode), split.workers, split.partSamples);
                }
            }
        }
    }
}

// The statistics of channel 0 against sums of its codes taken in 128-bit integers by the test.
TEST_F(EngineModelTest, AverageRmsAndDeviationAreExact)
{
    std::vector<std::int16_t> nearOffset;
    for (int i = 0; i < 50000; ++i)
        nearOffset.push_back(static_cast<std::int16_t>(30000 + (i * 37) % 101 - 50));
    std::vector<std::int16_t> alternating;
    for (int i = 0; i < 50001; ++i)
        alternating.push_back(i % 2 ? 32767 : -32768);
    struct Case {
        const char* what;
        const std::vector<std::int16_t>& codes;
    };
    for (const Case& c : {Case{"offset 30000, +-50", nearOffset}, Case{"alternating extremes", alternating}}) {
        SCOPED_TRACE(c.what);
        OpenCodes(c.codes);
        __int128 sum = 0, squares = 0;
        for (std::int16_t x : c.codes) {
            sum += x;
            squares += static_cast<__int128>(x) * x;
        }
        const auto n = static_cast<__int128>(c.codes.size());
        const long double count = static_cast<long double>(n);
        const long double average = static_cast<long double>(sum) / count;
        const long double rms = std::sqrt(static_cast<long double>(squares) / count);
        const long double deviation = std::sqrt(static_cast<long double>(n * squares - sum * sum)) / count;

        CCalcThread job(profile_);
        SetJob(job, *doc_, CalcJob{ChannelKindAnalog, 0, 0, static_cast<std::uint32_t>(c.codes.size() - 1), 0, 0, 0, 10},
              0.0);
        job.RunCalc();
        double v = 0;
        ASSERT_TRUE(job.GetAverage(v));
        EXPECT_DOUBLE_EQ(v, static_cast<double>(average));
        ASSERT_TRUE(job.GetRms(v));
        EXPECT_DOUBLE_EQ(v, static_cast<double>(rms));
        ASSERT_TRUE(job.GetStdDeviation(v));
        EXPECT_DOUBLE_EQ(v, static_cast<double>(deviation));
    }
}

// A stop set in the middle of the first enabled pass: that pass has no result and every later pass ends at
// its first stop test, which finds no crossing of this slow square wave.
TEST_F(EngineModelTest, StopInTheMiddleOfEachPass)
{
    Open(kVariants[0], 7, 60000);
    struct Case {
        const char* what;
        int kind;
        bool statistics, period, rise, fall;
    };
    const Case cases[] = {
        {"statistics", ChannelKindAnalog, true, true, true, true},
        {"period", ChannelKindAnalog, false, true, false, false},
        {"logic statistics", ChannelKindLogic, true, true, false, false},
        {"logic period", ChannelKindLogic, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCalcThread job(profile_);
        SetJob(job, *doc_, CalcJob{c.kind, 0, 0, 59999, 0, 5, 0, 10.0}, 0.0);
        job.DoStatistics = c.statistics;
        job.DoPeriod = c.period;
        job.DoRise = c.rise;
        job.DoFall = c.fall;
        int blocks = 0;
        job.OnBlock = [&](std::uint32_t) {
            if (++blocks == 2)
                job.Stop();
        };
        job.RunCalc();
        const CalcResults<CCalcThread> r(job);
        EXPECT_GE(blocks, 2);
        EXPECT_FALSE(r.hasAverage || r.hasMax || r.hasOnOff || r.hasTransitions);
        EXPECT_FALSE(r.hasLevelTime || r.hasWidth || r.hasPeriod || r.hasDuty || r.hasRise || r.hasFall);
    }
}

// ---- Logic channels ----

// Two logic units in one byte of each record (with pairs, a byte each, maximum above minimum), their eight
// bits toggling at rates from every other sample to every few thousand, so that runs of every length meet
// every filter. Real time: the units' bits are the top bits of analog channel 0's word instead.
class LogicModelTest : public EngineModelTest {
protected:
    void OpenLogic(bool pairs, unsigned seed, int samples = kSamples, bool realTime = false)
    {
        std::mt19937 rng(seed);
        const int rates[8] = {2, 3, 9, 40, 200, 700, 3000, 20000};
        std::uniform_int_distribution<int> any(-32768, 32767);
        Recording6121 spec;
        spec.function = pairs ? "RMS_REC" : "MEM";
        spec.logicUnits = {0, 1};
        spec.logicUnitCount = 2;
        spec.logicDisplay = "1111";
        std::uint8_t bits = 0x3C;
        for (int i = 0; i < samples; ++i) {
            // Now and then a bit changes its rate for a while: bursts of chatter in slow signals.
            const bool burst = (i / 1500) % 7 == 3;
            for (int b = 0; b < 8; ++b)
                if (static_cast<int>(rng() % static_cast<unsigned>(burst ? 3 : rates[b])) == 0)
                    bits ^= static_cast<std::uint8_t>(1u << b);
            spec.logic.push_back(bits);
            const auto word = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits) << 8 | (any(rng) & 0xFF));
            if (pairs)
                spec.records.push_back({word, static_cast<std::int16_t>(any(rng)), static_cast<std::int16_t>(any(rng)),
                                        static_cast<std::int16_t>(any(rng))});
            else
                spec.records.push_back({word, static_cast<std::int16_t>(any(rng))});
        }
        OpenSpec(spec);
        if (realTime) {
            head().RealTime = 1;
            head().LogicValuePositions[0] = {0, -1};
            head().LogicValuePositions[1] = {0, -1};
        }
    }
};

// Ranges that start and end inside a 64-bit word and inside a block of 16,384 samples, over every filter
// (0 confirms each change, a negative one too, 5000 outlasts most runs) and both slopes, with each
// instruction set of the byte-to-bit kernel: every count and crossing must be the model's.
TEST_F(LogicModelTest, LogicChannelsAgreeWithTheModel)
{
    struct Range {
        std::uint32_t start, end;
    };
    const Range ranges[] = {{0, kSamples - 1}, {63, 16384 + 3 * 64 + 5}, {16383, 2 * 16384 + 1},
                            {kSamples - 2, 70}, {5, 6}, {9, 9}, {100, 2 * 16384 + 63}};
    const int filters[] = {-1, 0, 1, 2, 3, 10, 37, 250, 5000};
    struct Layout {
        const char* what;
        bool pairs;
        bool realTime;
    };
    unsigned seed = 300;
    for (const Layout& layout : {Layout{"nibbles", false, false}, Layout{"pairs", true, false},
                                 Layout{"real time", false, true}}) {
        OpenLogic(layout.pairs, seed++, kSamples, layout.realTime);
        for (int level : {2, 1, 0}) {
            const ScopedSwitch vectors(LimitWordVectors, level);
            for (std::uint32_t channel = 0; channel < 8; ++channel) {
                for (std::size_t f = 0; f < std::size(filters); ++f) {
                    const Range& r = ranges[(channel + f) % std::size(ranges)];
                    for (int slope : {0, 1}) {
                        SCOPED_TRACE(std::string(layout.what) + ", vectors " + std::to_string(level) + ", channel " +
                                     std::to_string(channel) + ", filter " + std::to_string(filters[f]) + ", slope " +
                                     std::to_string(slope) + ", from " + std::to_string(r.start) + " to " +
                                     std::to_string(r.end));
                        ExpectCalcAgrees(*doc_, profile_,
                                         CalcJob{ChannelKindLogic, channel, r.start, r.end, 0, filters[f], slope, 0.0},
                                         0.0);
                    }
                }
            }
        }
    }
}

// The unit's pass split over 1 to 8 threads in parts of a few hundred samples to a few blocks: each part
// after the first starts from a guessed state, which must give way to the true one (a change waiting for
// its confirmation across a part's start, a filter longer than a part).
TEST_F(LogicModelTest, LogicStatisticsSplitOverThreadsAgreeWithTheModel)
{
    const int filters[] = {0, 3, 250, 5000, 1};
    const std::int64_t partSamples[] = {1, 211, 997, 16000};
    unsigned seed = 400;
    for (bool pairs : {false, true}) {
        OpenLogic(pairs, seed++);
        for (int workers = 1; workers <= 8; ++workers) {
            for (std::uint32_t channel = 0; channel < 8; ++channel) {
                const int filter = filters[(static_cast<std::size_t>(workers) + channel) % std::size(filters)];
                const std::int64_t part = partSamples[(static_cast<std::size_t>(workers) + channel / 2) % std::size(partSamples)];
                const int slope = static_cast<int>(channel + static_cast<std::uint32_t>(workers)) % 2;
                const std::uint32_t start = channel % 2 ? 3 : 0;
                const std::uint32_t end = channel % 3 ? kSamples - 1 : kSamples - 100;
                SCOPED_TRACE(std::string(pairs ? "pairs" : "nibbles") + ", threads " + std::to_string(workers) +
                             ", parts of " + std::to_string(part) + ", channel " + std::to_string(channel) +
                             ", filter " + std::to_string(filter) + ", slope " + std::to_string(slope));
                ExpectCalcAgrees(*doc_, profile_, CalcJob{ChannelKindLogic, channel, start, end, 0, filter, slope, 0.0},
                                 0.0, workers, part);
            }
        }
    }
}

// The jobs of a unit's channels that share one pass: the first job reads the unit's bits for all of them,
// the others read nothing, and each gets the model's results for its own filter and slope (with pairs a
// slope Down reads the minimum). A job whose settings the share does not hold counts alone.
TEST_F(LogicModelTest, AUnitsChannelsAreCountedInOnePass)
{
    struct Member {
        std::uint32_t channel;
        int filter;
        int slope;
        bool period;
    };
    // Unit 1's channels, and last one of unit 0 that the share holds too.
    const Member members[] = {{4, 0, 0, true}, {5, 3, 1, true}, {6, 250, 0, false}, {7, 0, 1, true}, {0, 0, 0, true}};
    unsigned seed = 500;
    for (bool pairs : {false, true}) {
        OpenLogic(pairs, seed++);
        for (int workers : {1, 3}) {
            SCOPED_TRACE(std::string(pairs ? "pairs" : "nibbles") + ", threads " + std::to_string(workers));
            const std::uint32_t start = 17, end = kSamples - 30;
            auto share = std::make_shared<CalcLogicShare>(*doc_, end, start);
            for (const Member& m : members)
                share->Add(m.channel, LogicPassChannel{static_cast<int>(m.channel % 4), pairs && m.slope == 1 ? 1 : 0,
                                                       m.filter, m.period, m.slope});
            std::vector<int> blocks;
            for (const Member& m : members) {
                SCOPED_TRACE("channel " + std::to_string(m.channel));
                CCalcThread job(profile_);
                CalcReference model(profile_);
                const CalcJob c{ChannelKindLogic, m.channel, start, end, 0, m.filter, m.slope, 0.0};
                SetJob(job, *doc_, c, 0.0);
                SetJob(model, *doc_, c, 0.0);
                job.DoPeriod = model.DoPeriod = m.period;
                job.Workers = workers;
                job.MinPartSamples = 5000;
                job.LogicShare = share;
                blocks.push_back(0);
                job.OnBlock = [&](std::uint32_t) { ++blocks.back(); };
                job.RunCalc();
                model.RunCalc();
                ExpectSameResults(CalcResults<CCalcThread>(job), CalcResults<CalcReference>(model));
            }
            EXPECT_GE(blocks[0], 3);
            EXPECT_EQ(blocks[1], 0);
            EXPECT_EQ(blocks[2], 0);
            EXPECT_EQ(blocks[3], 0);
            // Another unit's channel is no part of unit 1's pass.
            EXPECT_GE(blocks[4], 3);
            // Another filter than the share holds: this job reads for itself.
            CCalcThread other(profile_);
            SetJob(other, *doc_, CalcJob{ChannelKindLogic, 5, start, end, 0, 4, 1, 0.0}, 0.0);
            other.LogicShare = share;
            int otherBlocks = 0;
            other.OnBlock = [&](std::uint32_t) { ++otherBlocks; };
            other.RunCalc();
            CalcReference model(profile_);
            SetJob(model, *doc_, CalcJob{ChannelKindLogic, 5, start, end, 0, 4, 1, 0.0}, 0.0);
            model.RunCalc();
            ExpectSameResults(CalcResults<CCalcThread>(other), CalcResults<CalcReference>(model));
            EXPECT_GE(otherBlocks, 3);
        }
    }
}

// The calculation window's run over the logic channels of two units, with every item on: the results of
// the channels counted together are those of each channel calculated alone.
TEST_F(LogicModelTest, ARunCountingUnitsTogetherListsWhatEachChannelGivesAlone)
{
    OpenLogic(true, 600);
    for (int bit = 0; bit < 4; ++bit) {
        for (int unit = 0; unit < 2; ++unit) {
            head().LogicUnit[static_cast<std::size_t>(unit)].Saved = 1;
            head().LogicUnit[static_cast<std::size_t>(unit)].LogicCh[static_cast<std::size_t>(bit)].DisplayOn = 1;
        }
    }
    CalcRunInput input;
    input.doc = doc_.get();
    input.head = &head();
    input.profile = &profile_;
    input.settings.ItemFlags.fill(1);
    for (int ch = 0; ch < 8; ++ch) {
        CalcLogicSetting& l = input.settings.Logic[static_cast<std::size_t>(ch)];
        l.Filter = ch * 37 % 11;
        l.Slope = ch % 3 == 1;
    }
    for (CalcChannelSetting& a : input.settings.Analog)
        a.Calculate = 0;
    input.start = kSamples - 5;
    input.end = 40;
    input.samplingPeriod = 0.001;
    const std::vector<CalcChannelJob> channels = ListCalcChannels(head(), input.settings);
    ASSERT_EQ(channels.size(), 8u);
    NullProgressSink progress;
    const auto run = [&](const std::vector<CalcChannelJob>& jobs) {
        std::vector<CalcResult> results;
        EXPECT_TRUE(RunCalculation(input, jobs, progress, [&](const CalcChannelJob&, const CalcResult& r) {
            results.push_back(r);
        }));
        return results;
    };
    const std::vector<CalcResult> together = run(channels);
    ASSERT_EQ(together.size(), channels.size());
    for (std::size_t k = 0; k < channels.size(); ++k) {
        SCOPED_TRACE("channel " + std::to_string(channels[k].channel));
        const std::vector<CalcResult> alone = run({channels[k]});
        ASSERT_EQ(alone.size(), 1u);
        EXPECT_EQ(together[k].has, alone[0].has);
        EXPECT_EQ(together[k].value, alone[0].value);
        EXPECT_TRUE(together[k].has[CalcItemOnTime]);
    }
}

// ---- Search ----

class InvertView : public ISrchView {
public:
    explicit InvertView(bool invert) : invert_(invert) {}
    bool GetAnalogInvert(int, int) const override { return invert_; }

private:
    bool invert_;
};

template <typename Search>
std::pair<bool, std::uint32_t> Outcome(Search& s)
{
    const std::uint32_t r = s.Search();
    return {s.Found(), r};
}

TEST_F(EngineModelTest, ChannelSearchesAgreeWithTheModel)
{
    struct Case {
        SrchMode mode;
        SrchChannelId channel;
        std::uint32_t start, end, filter;
    };
    const SrchChannelId ch0 = MakeSrchChannelId(SrchChannelAnalog, 0);
    const SrchChannelId ch1 = MakeSrchChannelId(SrchChannelAnalog, 1);
    const Case cases[] = {
        {SrchModeMax, ch0, 0, kSamples - 1, 0},   {SrchModeMin, ch0, 30000, 10, 0},
        {SrchModeMax, ch1, 5, 39000, 0},          {SrchModeMin, ch1, 0, 0xFFFFFFFFu, 0},
        {SrchModeMax, ch0, 100, 100, 0},          {SrchModeMin, ch0, kSamples, kSamples + 5, 0},
        {SrchModeMax, ch0, 7000, 9100, 0},        {SrchModeMin, ch0, 7000, 9100, 0},
        {SrchModePeak, ch0, 0, kSamples - 1, 0},  {SrchModeValley, ch0, 0, kSamples - 1, 0},
        {SrchModePeak, ch0, 4400, 30000, 10},     {SrchModeValley, ch0, 100, 30000, 101},
        {SrchModePeak, ch1, 0, kSamples - 1, 1},  {SrchModeValley, ch1, 20, kSamples - 1, 2},
        {SrchModePeak, ch0, 3000, 12000, 400},    {SrchModeValley, ch1, 0, 5000, 333},
        {SrchModePeak, ch0, 10, 11, 5},           {SrchModePeak, ch0, 10, 12, 0},
        {SrchModeValley, ch0, 39990, 0xFFFFFFFFu, 7},
    };
    unsigned seed = 100;
    for (const Variant& v : kVariants) {
        Open(v, seed++);
        for (bool invert : {false, true}) {
            const InvertView view(invert);
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(v.name) + (invert ? ", view inverts" : "") + ", mode " +
                             std::to_string(c.mode) + ", channel " + std::to_string(c.channel) + ", from " +
                             std::to_string(c.start) + ", filter " + std::to_string(c.filter));
                CSrchThread srch(doc_.get(), &view);
                SrchReference model(doc_.get(), &view);
                const auto set = [&](auto& s) {
                    switch (c.mode) {
                    case SrchModeMax: s.SetMaxSearch(c.channel, c.start, c.end); break;
                    case SrchModeMin: s.SetMinSearch(c.channel, c.start, c.end); break;
                    case SrchModePeak: s.SetPeakSearch(c.channel, c.start, c.end, c.filter); break;
                    default: s.SetValleySearch(c.channel, c.start, c.end, c.filter); break;
                    }
                };
                set(srch);
                set(model);
                EXPECT_EQ(Outcome(srch), Outcome(model));
            }
        }
    }
}

// The conditions of a level search: 272 analog, 16 pulse and 128 logic, all added, few enabled.
struct Conditions {
    Conditions()
    {
        for (std::size_t k = 0; k < analog.size(); ++k)
            analog[k].Channel = static_cast<std::int32_t>(k);
        for (std::size_t k = 0; k < pulse.size(); ++k)
            pulse[k].Channel = static_cast<std::int32_t>(k);
        for (std::size_t k = 0; k < logic.size(); ++k)
            logic[k].Channel = static_cast<std::int32_t>(k);
    }
    template <typename Search>
    void AddTo(Search& s)
    {
        for (auto& c : analog)
            s.AddAnalogCondition(&c);
        for (auto& c : pulse)
            s.AddPulseCondition(&c);
        for (auto& c : logic)
            s.AddLogicCondition(&c);
    }
    // Sets `s` up for a level search over these conditions, runs it and gives its outcome.
    template <typename Search>
    std::pair<bool, std::uint32_t> RunLevelSearch(Search& s, std::uint32_t start, std::uint32_t end, bool andConditions)
    {
        s.SetLevelSearch(start, end, andConditions);
        AddTo(s);
        return Outcome(s);
    }
    std::vector<SrchCondition> analog = std::vector<SrchCondition>(272);
    std::vector<SrchCondition> pulse = std::vector<SrchCondition>(16);
    std::vector<SrchCondition> logic = std::vector<SrchCondition>(128);
};

// The conditions' armed and was-true states after the engine's search and after the model's.
void ExpectSameConditionStates(const Conditions& mine, const Conditions& theirs)
{
    for (std::size_t k = 0; k < mine.analog.size(); ++k) {
        EXPECT_EQ(mine.analog[k].Armed, theirs.analog[k].Armed) << "analog " << k;
        EXPECT_EQ(mine.analog[k].WasTrue, theirs.analog[k].WasTrue) << "analog " << k;
    }
    for (std::size_t k = 0; k < mine.logic.size(); ++k) {
        EXPECT_EQ(mine.logic[k].Armed, theirs.logic[k].Armed) << "logic " << k;
        EXPECT_EQ(mine.logic[k].WasTrue, theirs.logic[k].WasTrue) << "logic " << k;
    }
}

// Runs the level search with both engines on copies of the same conditions; the hits and the conditions'
// states must agree.
void ExpectSameLevelSearch(const CQuonDoc& doc, const Conditions& conditions, std::uint32_t start, std::uint32_t end,
                           bool andConditions)
{
    Conditions mine = conditions;
    Conditions theirs = conditions;
    CSrchThread srch(&doc);
    SrchReference model(&doc);
    EXPECT_EQ(mine.RunLevelSearch(srch, start, end, andConditions), theirs.RunLevelSearch(model, start, end, andConditions));
    ExpectSameConditionStates(mine, theirs);
}

// Recordings of other data formats, their sample bytes random: whatever codes they hold, the engines must
// read them as the models do (the 16-bit, 32-bit and floating kinds of format 11, the unsigned codes of
// format 13, the channel runs of format 2).
TEST_F(EngineModelTest, OtherFormatsAgreeWithTheModel)
{
    constexpr int kLength = 3000;
    std::mt19937 rng(77);
    const auto randomBytes = [&rng](std::size_t n) {
        Bytes b(n);
        for (auto& x : b)
            x = static_cast<std::uint8_t>(rng());
        return b;
    };
    std::vector<std::pair<std::string, Bytes>> files;
    {
        Recording6117 spec;
        spec.calcMap = "A000";
        spec.dataLength = kLength;
        spec.data = randomBytes(kLength * 64);
        files.emplace_back("format 11", Make6117(spec).Build());
    }
    for (const char* function : {"MEM", "REC"}) {
        RecordingVX6123 spec;
        spec.function = function;
        spec.dataLength = kLength;
        spec.data = randomBytes(kLength * 64);
        files.emplace_back(std::string("format 13 ") + function, MakeVX6123(spec).Build());
    }
    for (const char* function : {"MEM", "REC"}) {
        Recording6118 spec;
        spec.function = function;
        const std::size_t words = std::string(function) == "MEM" ? kLength : 2 * kLength;
        for (int ch = 0; ch < 2; ++ch) {
            std::vector<std::int16_t> run(words);
            for (auto& w : run)
                w = static_cast<std::int16_t>(rng());
            spec.runs.push_back(run);
        }
        for (std::size_t k = 0; k < words; ++k)
            spec.logicWords.push_back(static_cast<std::uint16_t>(rng()));
        files.emplace_back(std::string("format 2 ") + function, Make6118(spec).Build());
    }
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        const std::string path = dir_.Path("A0001.MEM");
        ASSERT_TRUE(WriteFile(path, bytes));
        doc_ = std::make_unique<CQuonDoc>(host_);
        ASSERT_TRUE(doc_->MappingWaveFile(path, 0));
        head().Serialize(LoadArchive{bytes, path, nullptr});
        ASSERT_EQ(head().LoadStatus, 1);
        doc_->SetDataOffset(0, head().GetDataOffset());
        const std::uint32_t last = head().DataLength - 1;
        ASSERT_GT(head().DataLength, 100u);
        int channels = 0;
        for (int ch = 0; ch < kAnalogSlotCount; ++ch) {
            if (!head().AnalogCh[static_cast<std::size_t>(ch)].Saved)
                continue;
            ++channels;
            SCOPED_TRACE("channel " + std::to_string(ch));
            const auto id = static_cast<std::uint32_t>(ch);
            for (const CalcJob& c : {CalcJob{ChannelKindAnalog, id, 0, last, 0, 3, 0, 10.0},
                                     CalcJob{ChannelKindAnalog, id, last, 10, 0, 0, 1, 25.0}}) {
                const double level = doc_->GetAnalogValue(0, ch, 7, 0, 0);
                ExpectCalcAgrees(*doc_, profile_, c, level);
            }
            const SrchChannelId channel = MakeSrchChannelId(SrchChannelAnalog, id);
            for (std::uint32_t filter : {0u, 5u}) {
                CSrchThread srch(doc_.get());
                SrchReference model(doc_.get());
                srch.SetPeakSearch(channel, 0, last, filter);
                model.SetPeakSearch(channel, 0, last, filter);
                EXPECT_EQ(Outcome(srch), Outcome(model));
                srch.SetValleySearch(channel, 3, last, filter);
                model.SetValleySearch(channel, 3, last, filter);
                EXPECT_EQ(Outcome(srch), Outcome(model));
                srch.SetMaxSearch(channel, 0, last);
                model.SetMaxSearch(channel, 0, last);
                EXPECT_EQ(Outcome(srch), Outcome(model));
                srch.SetMinSearch(channel, last, 1);
                model.SetMinSearch(channel, last, 1);
                EXPECT_EQ(Outcome(srch), Outcome(model));
            }
            Conditions conditions;
            SrchCondition& c = conditions.analog[static_cast<std::size_t>(ch)];
            c.Enabled = 1;
            c.Method = channels % 4;
            c.Level = doc_->GetAnalogValue(0, ch, 11, 0, 0);
            c.Lower = std::min(c.Level, doc_->GetAnalogValue(0, ch, 12, 0, 0));
            c.Upper = std::max(c.Level, doc_->GetAnalogValue(0, ch, 12, 0, 0));
            c.Duration = 2;
            for (bool andConditions : {false, true})
                ExpectSameLevelSearch(*doc_, conditions, 0, last, andConditions);
        }
        EXPECT_GT(channels, 0);
        for (std::uint32_t bit = 0; bit < 4; ++bit) {
            ExpectCalcAgrees(*doc_, profile_, CalcJob{ChannelKindLogic, bit, 0, last, 0, 2, 0, 0.0}, 0.0);
        }
        doc_.reset();
    }
}

TEST_F(EngineModelTest, LevelSearchesAgreeWithTheModel)
{
    std::mt19937 rng(5);
    unsigned seed = 200;
    for (const Variant& v : kVariants) {
        Open(v, seed++);
        for (int round = 0; round < 12; ++round) {
            Conditions conditions;
            std::uniform_int_distribution<int> method(0, 4), code(-22000, 22000), duration(0, 3), start(0, kSamples - 1);
            const std::uint32_t durations[] = {0, 1, 7, 300};
            for (int ch = 0; ch < 2; ++ch) {
                SrchCondition& c = conditions.analog[static_cast<std::size_t>(ch)];
                c.Enabled = (round + ch) % 3 != 0;
                c.Method = method(rng);
                const int a = code(rng), b = code(rng);
                c.Level = Value(ch, a);
                c.Lower = Value(ch, std::min(a, b));
                c.Upper = Value(ch, std::max(a, b));
                c.Duration = durations[duration(rng)];
            }
            for (int bit = 0; bit < 4; ++bit) {
                SrchCondition& c = conditions.logic[static_cast<std::size_t>(bit)];
                c.Enabled = (round + bit) % 4 == 0;
                c.Pattern = bit % 2;
                c.Duration = durations[duration(rng)];
            }
            const auto from = static_cast<std::uint32_t>(start(rng));
            const auto to = std::max(from, static_cast<std::uint32_t>(start(rng)));
            for (bool andConditions : {false, true}) {
                SCOPED_TRACE(std::string(v.name) + ", round " + std::to_string(round) + (andConditions ? ", AND" : ", OR"));
                ExpectSameLevelSearch(*doc_, conditions, from, kSamples - 1, andConditions);
                ExpectSameLevelSearch(*doc_, conditions, from, to, andConditions);
            }
        }
    }
}

// Runs of three codes, and conditions whose levels and bounds are those codes: every comparison meets
// samples equal to its level, where a comparison of the wrong strictness shows. Channel 1 holds 0 throughout.
TEST_F(EngineModelTest, LevelSearchesOnTheirOwnLevelsAgreeWithTheModel)
{
    std::mt19937 rng(83);
    std::uniform_int_distribution<int> runLength(1, 30), which(0, 2), method(0, 3), duration(0, 3), start(0, 2999);
    const int codes[] = {-100, 0, 100};
    std::vector<std::int16_t> runs;
    while (runs.size() < 3000)
        runs.insert(runs.end(), static_cast<std::size_t>(runLength(rng)), static_cast<std::int16_t>(codes[which(rng)]));
    OpenCodes(runs);
    const std::uint32_t durations[] = {0, 1, 4, 40};
    for (int round = 0; round < 40; ++round) {
        Conditions conditions;
        for (int ch = 0; ch < 2; ++ch) {
            SrchCondition& c = conditions.analog[static_cast<std::size_t>(ch)];
            c.Enabled = ch == 0 || round % 3 == 0;
            c.Method = method(rng);
            c.Level = Value(ch, codes[which(rng)]);
            const double a = Value(ch, codes[which(rng)]), b = Value(ch, codes[which(rng)]);
            c.Lower = std::min(a, b);
            c.Upper = std::max(a, b);
            c.Duration = durations[duration(rng)];
        }
        const auto from = static_cast<std::uint32_t>(start(rng));
        for (bool andConditions : {false, true}) {
            SCOPED_TRACE("round " + std::to_string(round) + (andConditions ? ", AND" : ", OR"));
            ExpectSameLevelSearch(*doc_, conditions, from, static_cast<std::uint32_t>(runs.size() - 1), andConditions);
        }
    }
}

// One channel alone, read in place a vector at a time (AVX2, SSE2 and the plain loops): level, window and
// pair conditions with durations that reach over blocks, past the range's end and past the data's end.
TEST_F(EngineModelTest, LevelSearchesOnOneChannelAgreeWithTheModelOnEveryInstructionSet)
{
    // Past one block of the search, short enough for the model's walk over every duration.
    constexpr int kLength = 20000;
    std::mt19937 rng(9);
    const std::uint32_t durations[] = {0, 2, 300, 3000, 0xFFFFFFFFu};
    unsigned seed = 300;
    for (const Variant& v : kVariants) {
        Open(v, seed++, kLength, true);
        for (int round = 0; round < 4; ++round) {
            std::uniform_int_distribution<int> method(0, 4), code(-22000, 22000), duration(0, 4), index(0, kLength - 1);
            Conditions conditions;
            SrchCondition& c = conditions.analog[0];
            c.Enabled = 1;
            c.Method = method(rng);
            const int a = code(rng), b = code(rng);
            c.Level = Value(0, a);
            c.Lower = Value(0, std::min(a, b));
            c.Upper = Value(0, std::max(a, b));
            c.Duration = durations[duration(rng)];
            const auto x = static_cast<std::uint32_t>(index(rng)), y = static_cast<std::uint32_t>(index(rng));
            for (const auto& [from, to] : {std::pair{std::min(x, y), std::max(x, y)}, std::pair{std::min(x, y), kLength - 1u}}) {
                for (bool andConditions : {false, true}) {
                    Conditions theirs = conditions;
                    SrchReference model(doc_.get());
                    const auto expected = theirs.RunLevelSearch(model, from, to, andConditions);
                    for (int level : {2, 1, 0}) {
                        SCOPED_TRACE(std::string(v.name) + ", vectors " + std::to_string(level) + ", round " +
                                     std::to_string(round) + (andConditions ? ", AND" : ", OR"));
                        const ScopedSwitch vectors(LimitWordVectors, level);
                        Conditions mine = conditions;
                        CSrchThread srch(doc_.get());
                        EXPECT_EQ(mine.RunLevelSearch(srch, from, to, andConditions), expected);
                        ExpectSameConditionStates(mine, theirs);
                    }
                }
            }
        }
    }
}

// Up to 16 range tests made a record at a time: each test's bits are those of its own words, in records
// narrower and wider than a vector, with tests at either end of the 32 bytes a record's vector reads, and
// nothing is read past the last tested word (the words end where the buffer does).
TEST(RecordRangeBitsTest, EachTestGetsTheBitsOfItsOwnWords)
{
    struct Layout {
        std::size_t stride;
        std::vector<std::size_t> offsets;
        std::size_t count;
    };
    std::vector<std::size_t> sixteen;
    for (std::size_t o = 0; o < 32; o += 2)
        sixteen.push_back(o);
    const Layout layouts[] = {
        {32, sixteen, 1000}, {32, sixteen, 1},  {4, {0, 2}, 65},     {4, {2, 0}, 200},   {6, {2, 0, 4}, 63},
        {40, {6, 8, 30}, 64}, {40, {6, 8, 30}, 130}, {34, {0, 30}, 129}, {64, {14, 0}, 300},
    };
    struct Range {
        std::int16_t lo, hi;
        bool outside;
    };
    const Range ranges[] = {{INT16_MIN, INT16_MAX, false}, {INT16_MIN, INT16_MAX, true}, {0, 0, false},
                            {-100, 5000, false},           {-100, 5000, true},           {INT16_MIN, INT16_MIN, false},
                            {INT16_MAX, INT16_MAX, false}, {INT16_MIN, 0, true}};
    std::mt19937 rng(3);
    for (int level : {2, 1, 0}) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE("vectors " + std::to_string(level) + ", stride " + std::to_string(layout.stride) + ", count " +
                         std::to_string(layout.count));
            std::size_t reach = 0;
            for (std::size_t o : layout.offsets)
                reach = std::max(reach, o + 2);
            std::vector<std::uint8_t> bytes((layout.count - 1) * layout.stride + reach);
            const std::uint16_t specials[] = {0x0000, 0x8000, 0x7FFF, 0xFFFF, 0x1388, 0xFF9C};
            for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
                const auto word = rng() % 4 == 0 ? specials[rng() % 6] : static_cast<std::uint16_t>(rng());
                bytes[k] = static_cast<std::uint8_t>(word >> 8);
                bytes[k + 1] = static_cast<std::uint8_t>(word);
            }
            const std::size_t words = (layout.count + 63) / 64;
            constexpr std::uint64_t kUntouched = 0x5A5A5A5A5A5A5A5Au;
            std::vector<std::vector<std::uint64_t>> outs(layout.offsets.size(),
                                                         std::vector<std::uint64_t>(words + 1, kUntouched));
            std::vector<RecordTest> tests;
            for (std::size_t t = 0; t < layout.offsets.size(); ++t) {
                const Range& r = ranges[(t + layout.count) % std::size(ranges)];
                RecordTest test;
                test.offset = layout.offsets[t];
                test.flip = t % 3 == 1 ? 0x8000 : 0;
                test.lo = r.lo;
                test.hi = r.hi;
                test.outside = r.outside;
                test.out = outs[t].data();
                tests.push_back(test);
            }
            {
                const ScopedSwitch vectors(LimitWordVectors, level);
                RecordRangeBits(bytes.data(), layout.stride, layout.count, tests.data(), tests.size());
            }
            const ScopedSwitch plain(LimitWordVectors, 0);
            for (std::size_t t = 0; t < tests.size(); ++t) {
                std::vector<std::uint64_t> expected(words);
                StoredWords own;
                own.first = bytes.data() + tests[t].offset;
                own.stride = layout.stride;
                own.count = layout.count;
                WordRangeBits(own, tests[t].flip, tests[t].lo, tests[t].hi, tests[t].outside, expected.data());
                for (std::size_t w = 0; w < words; ++w)
                    EXPECT_EQ(outs[t][w], expected[w]) << "test " << t << ", bits of word " << w;
                EXPECT_EQ(outs[t][words], kUntouched) << "test " << t;
            }
        }
    }
}

// Twenty channels side by side, their conditions' bits made a record at a time: one square wave with each
// channel's own noise and offset and a few full-scale codes, one channel inverted, one with a negative
// user ratio and one converted; Level and Window conditions of every method, some channels without one,
// under every instruction set.
TEST_F(EngineModelTest, LevelSearchesOverManyChannelsAgreeWithTheModelOnEveryInstructionSet)
{
    constexpr int kChannels = 20;
    constexpr int kLength = 12000;
    std::mt19937 rng(41);
    std::uniform_int_distribution<int> noise(-400, 400);
    Recording6121 spec;
    spec.channels.clear();
    for (int ch = 0; ch < kChannels; ++ch)
        spec.channels.push_back(ch);
    spec.channelCount = kChannels;
    for (int i = 0; i < kLength; ++i) {
        const int base = (i / 700) % 2 ? 15000 : -15000;
        std::vector<std::int16_t> record;
        for (int ch = 0; ch < kChannels; ++ch) {
            int s = base + 100 * ch + noise(rng);
            if ((i + 13 * ch) % 2999 == 0)
                s = ch % 2 ? 32767 : -32768;
            record.push_back(static_cast<std::int16_t>(s));
        }
        spec.records.push_back(record);
        spec.logic.push_back(static_cast<std::uint8_t>(i));
    }
    OpenSpec(spec);
    for (int ch = 0; ch < kChannels; ++ch) {
        AnalogChInfo& info = head().AnalogCh[static_cast<std::size_t>(ch)];
        info.ConvertRatio = 1.0;
        info.ConvertOffset = 0.0;
        info.Vernier = 1.0;
        info.DisplayOn = 1;
    }
    head().AnalogCh[5].Inverted = 1;
    head().AnalogCh[7].ScalingOn = 1;
    head().AnalogCh[7].ScalingRatio = -0.5;
    head().AnalogCh[7].ScalingOffset = 3.0;
    head().AnalogCh[16].ConvertRatio = 0.001;
    head().AnalogCh[16].ConvertOffset = -2.0;
    const std::uint32_t durations[] = {0, 3, 40};
    int hits = 0;
    for (int round = 0; round < 6; ++round) {
        Conditions conditions;
        std::uniform_int_distribution<int> method(0, round % 2 ? 4 : 3), shift(-3000, 3000), duration(0, 2),
            index(0, kLength - 1), skip(0, 9);
        for (int ch = 0; ch < kChannels; ++ch) {
            SrchCondition& c = conditions.analog[static_cast<std::size_t>(ch)];
            c.Enabled = skip(rng) != 0;
            // Mostly conditions that hold while the wave is high, so that the AND of them is found.
            c.Method = method(rng);
            if (c.Method == SrchLevelDown && round != 5)
                c.Method = SrchLevelUp;
            c.Level = Value(ch, shift(rng));
            c.Lower = Value(ch, 8000 + shift(rng));
            c.Upper = Value(ch, 20000 + shift(rng));
            if (c.Method == SrchWindowOut) {
                c.Lower = Value(ch, -20000 + shift(rng));
                c.Upper = Value(ch, -8000 + shift(rng));
            }
            if (c.Lower > c.Upper)
                std::swap(c.Lower, c.Upper);
            c.Duration = durations[duration(rng)];
        }
        const auto x = static_cast<std::uint32_t>(index(rng)), y = static_cast<std::uint32_t>(index(rng));
        for (const auto& [from, to] : {std::pair{std::min(x, y), std::max(x, y)}, std::pair{0u, kLength - 1u}}) {
            for (bool andConditions : {false, true}) {
                Conditions theirs = conditions;
                SrchReference model(doc_.get());
                const auto expected = theirs.RunLevelSearch(model, from, to, andConditions);
                hits += expected.first ? 1 : 0;
                for (int level : {2, 0}) {
                    SCOPED_TRACE("vectors " + std::to_string(level) + ", round " + std::to_string(round) +
                                 (andConditions ? ", AND" : ", OR"));
                    const ScopedSwitch vectors(LimitWordVectors, level);
                    Conditions mine = conditions;
                    CSrchThread srch(doc_.get());
                    EXPECT_EQ(mine.RunLevelSearch(srch, from, to, andConditions), expected);
                    ExpectSameConditionStates(mine, theirs);
                }
            }
        }
    }
    // The fixture is meant to find hits as well as miss.
    EXPECT_GT(hits, 4);
}

// Max and Min read one channel's stored words in place, with vectors where the words lie side by side:
// the first index of the extreme, from starts and ends inside, across and at the edges of blocks.
TEST_F(EngineModelTest, MaxAndMinSearchesOnOneChannelAgreeWithTheModelOnEveryInstructionSet)
{
    constexpr std::uint32_t kLength = 40000;
    const SrchChannelId ch0 = MakeSrchChannelId(SrchChannelAnalog, 0);
    const std::pair<std::uint32_t, std::uint32_t> ranges[] = {
        {0, kLength - 1}, {1, 16384}, {16383, 16385}, {1234, 1234}, {9155, 33000}, {30000, kLength + 10}, {7, 40},
    };
    unsigned seed = 500;
    for (const Variant& v : kVariants) {
        Open(v, seed++, static_cast<int>(kLength), true);
        for (bool invert : {false, true}) {
            const InvertView view(invert);
            for (const auto& [from, to] : ranges) {
                for (SrchMode mode : {SrchModeMax, SrchModeMin}) {
                    SrchReference model(doc_.get(), &view);
                    mode == SrchModeMax ? model.SetMaxSearch(ch0, from, to) : model.SetMinSearch(ch0, from, to);
                    const auto expected = Outcome(model);
                    for (int level : {2, 1, 0}) {
                        SCOPED_TRACE(std::string(v.name) + (invert ? ", view inverts" : "") + ", vectors " +
                                     std::to_string(level) + ", mode " + std::to_string(mode) + ", from " +
                                     std::to_string(from) + " to " + std::to_string(to));
                        const ScopedSwitch vectors(LimitWordVectors, level);
                        CSrchThread srch(doc_.get(), &view);
                        mode == SrchModeMax ? srch.SetMaxSearch(ch0, from, to) : srch.SetMinSearch(ch0, from, to);
                        EXPECT_EQ(Outcome(srch), expected);
                    }
                }
            }
        }
    }
}

// Max and Min split over threads in parts of a few hundred samples: equal full-scale extremes lie in several
// parts, and the first of them must be the hit, as the model's walk finds it; a stop in any part leaves no
// hit.
TEST_F(EngineModelTest, MaxAndMinSplitOverThreadsAgreeWithTheModel)
{
    constexpr std::uint32_t kLength = 40000;
    const SrchChannelId ch0 = MakeSrchChannelId(SrchChannelAnalog, 0);
    struct Split {
        int workers;
        std::int64_t partSamples;
    };
    const Split splits[] = {{2, 1}, {3, 997}, {7, 211}, {64, 1}};
    const std::pair<std::uint32_t, std::uint32_t> ranges[] = {{0, kLength - 1}, {1235, 33000}, {9155, 9600}};
    unsigned seed = 600;
    for (const Variant& v : kVariants) {
        Open(v, seed++, static_cast<int>(kLength), true);
        for (const auto& [from, to] : ranges) {
            for (SrchMode mode : {SrchModeMax, SrchModeMin}) {
                SrchReference model(doc_.get());
                mode == SrchModeMax ? model.SetMaxSearch(ch0, from, to) : model.SetMinSearch(ch0, from, to);
                const auto expected = Outcome(model);
                for (const Split& split : splits) {
                    SCOPED_TRACE(std::string(v.name) + ", mode " + std::to_string(mode) + ", from " +
                                 std::to_string(from) + ", threads " + std::to_string(split.workers) + ", parts of " +
                                 std::to_string(split.partSamples));
                    CSrchThread srch(doc_.get());
                    srch.Workers = split.workers;
                    srch.MinPartSamples = split.partSamples;
                    mode == SrchModeMax ? srch.SetMaxSearch(ch0, from, to) : srch.SetMinSearch(ch0, from, to);
                    EXPECT_EQ(Outcome(srch), expected);
                }
            }
        }
    }
    CSrchThread srch(doc_.get());
    srch.Workers = 4;
    srch.MinPartSamples = 1000;
    srch.SetMaxSearch(ch0, 0, kLength - 1);
    std::atomic<int> blocks{0};
    srch.OnBlock = [&](std::uint32_t) {
        if (++blocks == 2)
            srch.Stop();
    };
    EXPECT_FALSE(Outcome(srch).first);
}

// A condition true from index 0 with a duration of 1000, started inside its true run, at its last sample
// and past the data's end.
TEST_F(EngineModelTest, LongDurationFromEveryStart)
{
    std::vector<std::int16_t> codes(3000, 100);
    for (int i = 1500; i < 1600; ++i)
        codes[static_cast<std::size_t>(i)] = -100;
    for (int i = 2200; i < 2300; ++i)
        codes[static_cast<std::size_t>(i)] = -100;
    OpenCodes(codes);
    Conditions conditions;
    conditions.analog[0].Enabled = 1;
    conditions.analog[0].Method = SrchLevelUp;
    conditions.analog[0].Level = 0.0;
    conditions.analog[0].Duration = 1000;
    conditions.analog[1].Enabled = 1;
    conditions.analog[1].Method = SrchLevelDown;
    conditions.analog[1].Level = 1.0;  // channel 1 holds 0 throughout
    conditions.analog[1].Duration = 1000;
    for (std::uint32_t start : {0u, 1u, 499u, 500u, 1499u, 1599u, 1600u, 2199u, 2299u, 2999u, 3000u, 5000u}) {
        for (bool andConditions : {false, true}) {
            SCOPED_TRACE("start " + std::to_string(start) + (andConditions ? ", AND" : ", OR"));
            ExpectSameLevelSearch(*doc_, conditions, start, 2999, andConditions);
        }
    }
}

TEST_F(EngineModelTest, NoConditionTakingPart)
{
    Open(kVariants[0], 9);
    Conditions none;
    for (auto [andConditions, expected] : {std::pair{true, std::pair{true, 1234u}}, std::pair{false, std::pair{false, 0u}}}) {
        Conditions copy = none;
        CSrchThread srch(doc_.get());
        srch.SetLevelSearch(1234, kSamples - 1, andConditions);
        copy.AddTo(srch);
        EXPECT_EQ(Outcome(srch), expected) << (andConditions ? "AND" : "OR");
    }
}

// A stop set by the block hook in the middle of every kind of search over a rising ramp, where no peak,
// valley or level is found: no hit.
TEST_F(EngineModelTest, StopInTheMiddleOfEachSearch)
{
    std::vector<std::int16_t> ramp;
    for (int i = 0; i < kSamples; ++i)
        ramp.push_back(static_cast<std::int16_t>(i - 20000));
    OpenCodes(ramp);
    const SrchChannelId ch0 = MakeSrchChannelId(SrchChannelAnalog, 0);
    Conditions conditions;
    conditions.analog[0].Enabled = 1;
    conditions.analog[0].Method = SrchLevelUp;
    conditions.analog[0].Level = 40000.0;  // never
    conditions.analog[0].Duration = 1000;
    for (SrchMode mode : {SrchModeMax, SrchModeMin, SrchModePeak, SrchModeValley, SrchModeLevel}) {
        SCOPED_TRACE(mode);
        CSrchThread srch(doc_.get());
        switch (mode) {
        case SrchModeMax: srch.SetMaxSearch(ch0, 0, kSamples - 1); break;
        case SrchModeMin: srch.SetMinSearch(ch0, 0, kSamples - 1); break;
        case SrchModePeak: srch.SetPeakSearch(ch0, 0, kSamples - 1, 300); break;
        case SrchModeValley: srch.SetValleySearch(ch0, 0, kSamples - 1, 300); break;
        default:
            srch.SetLevelSearch(0, kSamples - 1, false);
            conditions.AddTo(srch);
        }
        int blocks = 0;
        srch.OnBlock = [&](std::uint32_t) {
            if (++blocks == 2)
                srch.Stop();
        };
        EXPECT_EQ(Outcome(srch), std::make_pair(false, 0u));
        EXPECT_EQ(blocks, 2);
    }
}

}  // namespace
}  // namespace quon::test
