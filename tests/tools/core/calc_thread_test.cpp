/*
 * Runs calculation jobs over small recordings and compares their results with numbers worked out
 * by hand. The fixture writes sample records to a scratch file, maps it into a document and
 * completes the header; a job then gets pointers to both, a range with inclusive ends and its
 * options. The getters are asked after RunCalc has gone through its passes, and they return false
 * where a result does not exist. The last test uses Start, Stop and Join to run the same work on a
 * separate thread.
 */
#include "tools/core/calc_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/profile.h"
#include "document/quon_doc.h"
#include "support/recording_builder.h"
#include "support/recording_messages.h"
#include "support/scratch_dir.h"

namespace quon::test {
namespace {

class Host : public IDocumentHost {
public:
    IMessageSink& Messages() override { return messages; }
    RecordingMessages messages;
};

// Big-endian 16-bit words, as sample records hold them.
void PutWord(Bytes& out, std::uint16_t w)
{
    out.push_back(static_cast<std::uint8_t>(w >> 8));
    out.push_back(static_cast<std::uint8_t>(w & 0xFF));
}

// A format-1 recording mapped into a document, its header laid out by the test: analog channel 0 with one
// code (or a maximum/minimum pair) per record, whose value is the code itself, or logic unit 0.
class CalcThreadTest : public ::testing::Test {
protected:
    // Covers tests that leave early through a failed ASSERT as well as those that finish. It runs
    // before the members are destroyed, so the mapping ends while the document and the scratch
    // folder still exist.
    ~CalcThreadTest() override
    {
        doc_.UnmappingWaveFile(0);
    }

    // Returns void because the fatal gtest assertions require it. The header fields are set after
    // the mapping, since they belong to the header of the mapped document; the callers add the
    // record layout in the same way.
    void Map(const Bytes& records, int dataLength)
    {
        RecordingBuilder rec;
        rec.First("HW").Cell(2, "6121").Cell(4, "MEM").Cell(6, dataLength);
        rec.Data(records);
        const std::string path = dir_.Path("r.mem");
        ASSERT_TRUE(WriteFile(path, rec.Build()));
        ASSERT_TRUE(doc_.MappingWaveFile(path, 0));
        doc_.SetDataOffset(0, kBlockSize);
        head().Format = DataFormat1;
        head().DataLength = static_cast<std::uint32_t>(dataLength);
    }

    void MapAnalog(const std::vector<int>& codes)
    {
        Bytes data;
        // The cast keeps the two's complement bits, so code -1 is stored as FF FF.
        for (int c : codes)
            PutWord(data, static_cast<std::uint16_t>(c));
        Map(data, static_cast<int>(codes.size()));
        head().RecordSize[0] = 2;
        head().ValuePositions[0] = {0, -1};
    }

    // (maximum, minimum) of each sample.
    void MapPairs(const std::vector<std::pair<int, int>>& pairs)
    {
        Bytes data;
        for (auto [hi, lo] : pairs) {
            PutWord(data, static_cast<std::uint16_t>(hi));
            PutWord(data, static_cast<std::uint16_t>(lo));
        }
        // The data length counts samples, not words: a pair of two words is one record of 4 bytes.
        Map(data, static_cast<int>(pairs.size()));
        head().MaxMinPairs = 1;
        head().RecordSize[0] = 4;
        head().ValuePositions[0] = {0, -1};
    }

    // Bit 0 of logic unit 0: the high nibble's top bit of each record's first byte.
    void MapLogic(const std::vector<int>& bits)
    {
        Bytes data;
        for (int b : bits) {
            data.push_back(b ? 0x80 : 0x00);
            // The second byte fills the record up to the 2 bytes that RecordSize states below.
            data.push_back(0);
        }
        Map(data, static_cast<int>(bits.size()));
        head().RecordSize[0] = 2;
        head().SavedAnalogCount = 0;
        head().LogicUnitIndex[0] = 0;
    }

    // Both range ends belong to the range, so callers pass size - 1 for the whole recording. The
    // job holds plain pointers to the document and its header, which must outlive it.
    std::unique_ptr<CCalcThread> Job(int kind, std::uint32_t start, std::uint32_t end)
    {
        auto job = std::make_unique<CCalcThread>(profile_);
        job->Doc = &doc_;
        job->Head = &head();
        job->Kind = kind;
        job->Channel = 0;
        job->RangeStart = start;
        job->RangeEnd = end;
        return job;
    }
    std::unique_ptr<CCalcThread> AnalogJob(std::uint32_t start, std::uint32_t end)
    {
        return Job(ChannelKindAnalog, start, end);
    }

    CWaveHeadInfo& head() { return doc_.Header(0); }

    // Members are destroyed in reverse order: the document goes before the host it refers to and
    // before the folder with its mapped file.
    ScratchDir dir_;
    Host host_;
    CQuonDoc doc_{host_};
    MemoryProfile profile_;
};

// A signal that rests at `base`, rises in `up` equal steps to `top`, rests, falls in `down` steps, rests.
std::vector<int> Trapezoid(int base, int top, int up, int down)
{
    // The last step of an edge already equals the level it leads to. With 10 steps up and 5 down
    // the result has 20 + 10 + 20 + 5 + 20 = 75 samples, hence the range end 74 in later tests.
    std::vector<int> v(20, base);
    for (int j = 1; j <= up; ++j)
        v.push_back(base + (top - base) * j / up);
    v.insert(v.end(), 20, top);
    for (int j = 1; j <= down; ++j)
        v.push_back(top - (top - base) * j / down);
    v.insert(v.end(), 20, base);
    return v;
}

TEST_F(CalcThreadTest, StatisticsOfPlainSamples)
{
    MapAnalog({2, 5, -1, 5, -1, 2});
    auto job = AnalogJob(0, 5);
    job->RunCalc();

    double v = 0;
    // 99 is outside the recording, so an index that a getter failed to set would be noticed.
    std::uint32_t index = 99;
    ASSERT_TRUE(job->GetAverage(v));
    EXPECT_DOUBLE_EQ(v, 2.0);
    ASSERT_TRUE(job->GetRms(v));
    // The squares 4, 25, 1, 25, 1 and 4 add up to 60, and 60 / 6 = 10.
    EXPECT_DOUBLE_EQ(v, std::sqrt(10.0));
    // Equal extremes report their first index.
    ASSERT_TRUE(job->GetMaximum(v, index));
    EXPECT_DOUBLE_EQ(v, 5.0);
    EXPECT_EQ(index, 1u);
    ASSERT_TRUE(job->GetMinimum(v, index));
    EXPECT_DOUBLE_EQ(v, -1.0);
    EXPECT_EQ(index, 2u);
    ASSERT_TRUE(job->GetPeakToPeak(v));
    EXPECT_DOUBLE_EQ(v, 6.0);
    // Population deviation: squared deviations 0, 9, 9, 9, 9, 0 over 6 samples.
    ASSERT_TRUE(job->GetStdDeviation(v));
    EXPECT_DOUBLE_EQ(v, std::sqrt(6.0));

    const double period = head().GetSamplingPeriod();
    ASSERT_TRUE(job->GetArea(v));
    // The absolute values add up to 16, while the signed sum is 12.
    EXPECT_DOUBLE_EQ(v, period * 16.0);  // rectified
    // Changing the profile after RunCalc still has an effect, so the job must keep access to it
    // and the profile must outlive the job.
    profile_.WriteInt("CalcDlg", "AreaIntegral", 1);
    ASSERT_TRUE(job->GetArea(v));
    EXPECT_DOUBLE_EQ(v, period * 12.0);  // signed, read again at the call
}

TEST_F(CalcThreadTest, PairSamplesUseTheMeanWithExtremesFromTheirOwnMember)
{
    // The sample means are 2, 4, -1 and 1. The maximum 6 occurs in samples 1 and 3 and the minimum
    // -4 in samples 2 and 3; the first index is reported both times.
    MapPairs({{4, 0}, {6, 2}, {2, -4}, {6, -4}});
    auto job = AnalogJob(0, 3);
    job->RunCalc();
    double v = 0;
    std::uint32_t index = 99;
    ASSERT_TRUE(job->GetAverage(v));
    EXPECT_DOUBLE_EQ(v, (2.0 + 4.0 - 1.0 + 1.0) / 4);
    ASSERT_TRUE(job->GetMaximum(v, index));
    EXPECT_DOUBLE_EQ(v, 6.0);
    EXPECT_EQ(index, 1u);
    ASSERT_TRUE(job->GetMinimum(v, index));
    EXPECT_DOUBLE_EQ(v, -4.0);
    EXPECT_EQ(index, 2u);
}

std::vector<int> Runs(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int> v;
    for (auto [value, count] : runs)
        v.insert(v.end(), static_cast<std::size_t>(count), value);
    return v;
}

TEST_F(CalcThreadTest, OnOffCountsAndTransitionsFollowTheFilter)
{
    struct Case {
        const char* name;
        bool logic;
        std::vector<int> samples;
        int filter;
        int rising, falling, on, off;
    };
    // The first sample of the range sets the starting state and is not counted, so on and off add
    // up to one less than the sample count: 30 + 19 = 49 for 50 samples. A change is accepted when
    // it lasts longer than Filter samples. It then counts from its first sample, which is why the
    // run of 4 with filter 3 gives 4 on and not 1.
    const Case cases[] = {
        {"logic step", true, Runs({{0, 20}, {1, 30}}), 3, 1, 0, 30, 19},
        {"logic pulse of 10", true, Runs({{0, 20}, {1, 10}, {0, 20}}), 3, 1, 1, 10, 39},
        {"glitch of filter samples", true, Runs({{0, 20}, {1, 3}, {0, 20}}), 3, 0, 0, 0, 42},
        {"glitch of filter + 1 samples", true, Runs({{0, 20}, {1, 4}, {0, 20}}), 3, 1, 1, 4, 39},
        {"filter 0 confirms at once", true, Runs({{1, 2}, {0, 1}, {1, 2}}), 0, 1, 1, 3, 1},
        // Level 0: a sample on the level keeps the state before it.
        {"analog, on the level", false, {-1, 1, 0, 0, -1}, 0, 1, 1, 3, 1},
        {"analog, starts on the level", false, {0, 0, 0}, 0, 0, 0, 2, 0},
        {"analog step", false, Runs({{-5, 20}, {5, 30}}), 3, 1, 0, 30, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.logic)
            MapLogic(c.samples);
        else
            MapAnalog(c.samples);
        auto job = Job(c.logic ? ChannelKindLogic : ChannelKindAnalog, 0,
                       static_cast<std::uint32_t>(c.samples.size() - 1));
        job->Filter = c.filter;
        job->RunCalc();
        // Neither count can be -1, so a value left unset would fail the checks.
        std::int32_t a = -1, b = -1;
        ASSERT_TRUE(job->GetTransitionCounts(a, b));
        EXPECT_EQ(a, c.rising);
        EXPECT_EQ(b, c.falling);
        ASSERT_TRUE(job->GetOnOffTime(a, b));
        EXPECT_EQ(a, c.on);
        EXPECT_EQ(b, c.off);
        // The next case maps a new file into slot 0, so this one has to be released first.
        doc_.UnmappingWaveFile(0);
    }
}

TEST_F(CalcThreadTest, LogicJobsHaveNoValues)
{
    MapLogic(Runs({{0, 5}, {1, 5}}));
    auto job = Job(ChannelKindLogic, 0, 9);
    job->RunCalc();
    double v = 0;
    std::uint32_t index = 0;
    EXPECT_FALSE(job->GetAverage(v));
    EXPECT_FALSE(job->GetMaximum(v, index));
    EXPECT_FALSE(job->GetStdDeviation(v));
    EXPECT_FALSE(job->GetRiseTime(index));
    std::int32_t on = 0, off = 0;
    EXPECT_TRUE(job->GetOnOffTime(on, off));
}

// Low 0-2, high 3-6, low 7-9, high 10-13, low 14-15.
const std::vector<int> kSquare = Runs({{-1, 3}, {1, 4}, {-1, 3}, {1, 4}, {-1, 2}});

TEST_F(CalcThreadTest, PeriodPassFindsLevelTimeWidthAndPeriod)
{
    struct Case {
        const char* name;
        bool logic;
        std::vector<int> samples;
        int slope, filter;
        // -1: no value
        int levelTime, width, period;
    };
    // Level time is the index of the first crossing in the chosen direction, width runs from there
    // to the opposite crossing, and period to the next crossing of the same direction. For "down"
    // these are 7, 10 - 7 = 3 and 14 - 7 = 7, so the width is the low time. With filter 3 the high
    // runs of 4 are long enough, but the low runs of 3 between them are not.
    const Case cases[] = {
        {"up", false, kSquare, 0, 0, 3, 4, 7},
        {"down", false, kSquare, 1, 0, 7, 3, 7},
        {"runs of 3 pass filter 2", false, kSquare, 0, 2, 3, 4, 7},
        {"runs of 3 fail filter 3", false, kSquare, 0, 3, -1, -1, -1},
        // A negative filter counts as 0 rather than pointing past the run it found.
        {"negative filter", false, kSquare, 0, -1, 3, 4, 7},
        {"one crossing only", false, Runs({{-1, 2}, {1, 3}}), 0, 0, 2, -1, -1},
        {"logic up", true, Runs({{0, 3}, {1, 4}, {0, 3}, {1, 4}, {0, 2}}), 0, 0, 3, 4, 7},
        {"logic down", true, Runs({{0, 3}, {1, 4}, {0, 3}, {1, 4}, {0, 2}}), 1, 0, 7, 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.logic)
            MapLogic(c.samples);
        else
            MapAnalog(c.samples);
        auto job = Job(c.logic ? ChannelKindLogic : ChannelKindAnalog, 0,
                       static_cast<std::uint32_t>(c.samples.size() - 1));
        job->Slope = c.slope;
        job->Filter = c.filter;
        job->RunCalc();
        std::uint32_t n = 0;
        // Turns a missing result into -1, so that the table can hold numbers and missing values in
        // one column.
        EXPECT_EQ(job->GetLevelTime(n) ? static_cast<int>(n) : -1, c.levelTime);
        EXPECT_EQ(job->GetPulseWidth(n) ? static_cast<int>(n) : -1, c.width);
        EXPECT_EQ(job->GetPeriod(n) ? static_cast<int>(n) : -1, c.period);
        double duty = 0, frequency = 0;
        // Duty ratio and frequency are derived from the period and exist exactly when it does.
        EXPECT_EQ(job->GetDutyRatio(duty), c.period > 0);
        EXPECT_EQ(job->GetFrequency(frequency), c.period > 0);
        if (c.period > 0) {
            EXPECT_DOUBLE_EQ(duty, 100.0 * c.width / c.period);
            EXPECT_DOUBLE_EQ(frequency, 1.0 / (head().GetSamplingPeriod() * c.period));
        }
        doc_.UnmappingWaveFile(0);
    }
}

TEST_F(CalcThreadTest, PairDataCrossesOnTheMinimumWhenTheSlopeIsDown)
{
    // The maxima stay high; only the minima follow the square wave.
    std::vector<std::pair<int, int>> pairs;
    for (int v : kSquare)
        pairs.push_back({5, v});
    // Every maximum is 5, above the level 0, so a job that looked at the maxima would find no
    // crossing at all.
    MapPairs(pairs);
    auto job = AnalogJob(0, static_cast<std::uint32_t>(pairs.size() - 1));
    job->Slope = 1;
    job->RunCalc();
    std::uint32_t n = 0;
    ASSERT_TRUE(job->GetPeriod(n));
    EXPECT_EQ(n, 7u);

    // With the default upward slope the job looks at the maxima, and those do not cross the level.
    auto up = AnalogJob(0, static_cast<std::uint32_t>(pairs.size() - 1));
    up->RunCalc();
    EXPECT_FALSE(up->GetLevelTime(n));
}

TEST_F(CalcThreadTest, RiseAndFallTimesBetweenHistogramLevels)
{
    struct Case {
        const char* name;
        double percent;
        bool inverted;
        int rise, fall;
    };
    // Rise in 10 steps of 200 codes from -1000 to 1000, fall in 5 steps of 400; runs of 11 samples.
    const Case cases[] = {
        {"10 percent", 10, false, 8, 4},
        {"20 percent", 20, false, 6, 3},
        // Shown inverted, the edges change roles and the thresholds are straightened.
        {"inverted", 10, true, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> samples = Trapezoid(-1000, 1000, 10, 5);
        MapAnalog(samples);
        head().AnalogCh[0].Inverted = c.inverted;
        auto job = AnalogJob(0, static_cast<std::uint32_t>(samples.size() - 1));
        job->RiseFallPercent = c.percent;
        job->RunCalc();
        std::uint32_t n = 0;
        ASSERT_TRUE(job->GetRiseTime(n));
        EXPECT_EQ(n, static_cast<std::uint32_t>(c.rise));
        ASSERT_TRUE(job->GetFallTime(n));
        EXPECT_EQ(n, static_cast<std::uint32_t>(c.fall));
        doc_.UnmappingWaveFile(0);
    }
}

TEST_F(CalcThreadTest, EqualHistogramPeaksTakeTheOuterBins)
{
    // Four equally full levels: top must be 1000 (not 800) and base -1000 (not -800). At 5 percent the
    // thresholds are then -900 and 900 and the rise spans the two middle steps.
    const std::vector<int> samples = Runs({{-1000, 15}, {-800, 15}, {800, 15}, {1000, 15}});
    MapAnalog(samples);
    auto job = AnalogJob(0, static_cast<std::uint32_t>(samples.size() - 1));
    job->RiseFallPercent = 5;
    job->RunCalc();
    std::uint32_t n = 0;
    ASSERT_TRUE(job->GetRiseTime(n));
    EXPECT_EQ(n, 30u);
}

TEST_F(CalcThreadTest, RiseTimeNeedsTheStatisticsPass)
{
    MapAnalog(Trapezoid(-1000, 1000, 10, 5));
    auto job = AnalogJob(0, 74);
    // The levels for the edge times come from the statistics pass, so switching it off removes the
    // edge times along with the average.
    job->DoStatistics = 0;
    job->RiseFallPercent = 10;
    job->RunCalc();
    std::uint32_t n = 0;
    EXPECT_FALSE(job->GetRiseTime(n));
    EXPECT_FALSE(job->GetFallTime(n));
    double v = 0;
    EXPECT_FALSE(job->GetAverage(v));
}

TEST_F(CalcThreadTest, AllSamplesInTheLowestBinGiveNoRiseTime)
{
    // Codes below -2048 all land in bin 0; the span below its middle is empty and must stay so.
    MapAnalog(std::vector<int>(40, -3000));
    auto job = AnalogJob(0, 39);
    job->RiseFallPercent = 10;
    job->RunCalc();
    std::uint32_t n = 0;
    EXPECT_FALSE(job->GetRiseTime(n));
    double v = 0;
    // The average comes from the codes themselves and not from the bins, so it is exact even where
    // the histogram cannot tell the codes apart.
    ASSERT_TRUE(job->GetAverage(v));
    EXPECT_DOUBLE_EQ(v, -3000.0);
}

// Formats 11 and 14 take their bins from the channel's sample kind. Their own readers are not needed to
// reach those rules: the job's header says format 14 while the samples come from the format-1 reader.
TEST_F(CalcThreadTest, FormatFourteenLevelsBySampleKind)
{
    struct Case {
        const char* name;
        int kind, base, top;
        double convertRatio;
        int rise;  // -1: no value
    };
    // For 1000 to 3000 the 10 percent thresholds are 1200 and 2800, which are 8 steps of 200
    // apart. The second case has a span of 1000 codes, below the 1600 that are needed.
    const Case cases[] = {
        {"16-bit codes", 1, 1000, 3000, 1.0, 8},
        {"top and base closer than 1600 codes", 1, 1000, 2000, 1.0, -1},
        {"float samples: value histogram", 2, -1000, 1000, 1.0, 8},
        // No bins at all: no levels to measure between, whatever the thresholds would say.
        {"sample kind without histogram", 0, 0, 1000, 0.01, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> samples = Trapezoid(c.base, c.top, 10, 10);
        MapAnalog(samples);
        // The copy is made after MapAnalog so that it carries the finished record layout. The
        // header in the document stays at format 1, and the copy is declared before the job that
        // points to it, so it is destroyed later.
        auto format14 = std::make_unique<CWaveHeadInfo>(head());
        format14->Format = DataFormat14;
        format14->AnalogCh[0].Kind = c.kind;
        format14->AnalogCh[0].ConvertRatio = c.convertRatio;
        auto job = AnalogJob(0, static_cast<std::uint32_t>(samples.size() - 1));
        job->Head = format14.get();
        job->RiseFallPercent = 10;
        job->RunCalc();
        std::uint32_t n = 0;
        EXPECT_EQ(job->GetRiseTime(n) ? static_cast<int>(n) : -1, c.rise);
        doc_.UnmappingWaveFile(0);
    }
}

TEST_F(CalcThreadTest, ConstantValueHistogramHasNoRiseTime)
{
    // Maximum equal to minimum: every sample goes to the last bin, with no division by the zero span.
    MapAnalog(std::vector<int>(40, 7));
    auto format14 = std::make_unique<CWaveHeadInfo>(head());
    format14->Format = DataFormat14;
    format14->AnalogCh[0].Kind = 2;
    auto job = AnalogJob(0, 39);
    job->Head = format14.get();
    job->RunCalc();
    std::uint32_t n = 0;
    EXPECT_FALSE(job->GetRiseTime(n));
    double v = 0;
    // Peak to peak needs no histogram and is still available for a constant signal.
    ASSERT_TRUE(job->GetPeakToPeak(v));
    EXPECT_DOUBLE_EQ(v, 0.0);
}

TEST_F(CalcThreadTest, ReversedRangeGivesTheOrderedResults)
{
    // The range 1 to 6 leaves out the 9 at the start and the 8 near the end; either would replace
    // the maximum of 1 if the range were taken too wide.
    MapAnalog({9, -1, 1, -1, 1, -1, 1, 8, 3});
    auto ordered = AnalogJob(1, 6);
    auto reversed = AnalogJob(6, 1);
    ordered->RunCalc();
    reversed->RunCalc();
    double a = 0, b = 0;
    std::uint32_t i = 0, j = 0;
    ASSERT_TRUE(ordered->GetAverage(a));
    ASSERT_TRUE(reversed->GetAverage(b));
    EXPECT_DOUBLE_EQ(a, b);
    ASSERT_TRUE(ordered->GetMaximum(a, i));
    ASSERT_TRUE(reversed->GetMaximum(b, j));
    EXPECT_DOUBLE_EQ(b, 1.0);
    EXPECT_EQ(j, 2u);
    EXPECT_EQ(i, j);
    ASSERT_TRUE(reversed->GetLevelTime(j));
    // Indexes count from the start of the recording, not of the range: the first rise is the
    // second sample of the range but has index 2.
    EXPECT_EQ(j, 2u);
    std::int32_t on = 0, off = 0;
    ASSERT_TRUE(reversed->GetOnOffTime(on, off));
    EXPECT_EQ(on + off, 5);
}

TEST_F(CalcThreadTest, OneSampleRange)
{
    MapAnalog({4, -3, 6});
    auto job = AnalogJob(1, 1);
    job->RunCalc();
    double v = 0;
    std::uint32_t n = 0;
    ASSERT_TRUE(job->GetAverage(v));
    EXPECT_DOUBLE_EQ(v, -3.0);
    ASSERT_TRUE(job->GetRms(v));
    EXPECT_DOUBLE_EQ(v, 3.0);
    ASSERT_TRUE(job->GetMaximum(v, n));
    EXPECT_DOUBLE_EQ(v, -3.0);
    EXPECT_EQ(n, 1u);
    ASSERT_TRUE(job->GetPeakToPeak(v));
    EXPECT_DOUBLE_EQ(v, 0.0);
    std::int32_t on = -1, off = -1;
    ASSERT_TRUE(job->GetOnOffTime(on, off));
    // The single sample only sets the starting state, so both times are zero and the call still
    // succeeds.
    EXPECT_EQ(on, 0);
    EXPECT_EQ(off, 0);
    EXPECT_FALSE(job->GetLevelTime(n));
    EXPECT_FALSE(job->GetPeriod(n));
    EXPECT_FALSE(job->GetRiseTime(n));
}

TEST_F(CalcThreadTest, StopDuringStatisticsLeavesNoStatistics)
{
    MapAnalog(Trapezoid(-1000, 1000, 10, 5));
    auto job = AnalogJob(0, 74);
    // Stop is called before the run begins, so RunCalc has to honour an earlier request and must
    // not reset it.
    job->Stop();
    job->RunCalc();
    double v = 0;
    std::uint32_t n = 0;
    std::int32_t on = 0, off = 0;
    EXPECT_FALSE(job->GetAverage(v));
    EXPECT_FALSE(job->GetMaximum(v, n));
    EXPECT_FALSE(job->GetOnOffTime(on, off));
    EXPECT_FALSE(job->GetRiseTime(n));
    EXPECT_FALSE(job->GetPeriod(n));
}

TEST_F(CalcThreadTest, ProgressCountsFinishedPassesInThousands)
{
    MapAnalog(std::vector<int>(6000, 1));
    // The reversed range 5999 to 1000 is put in order first: 5000 samples with start 1000, so the
    // expected progress is (15000 - 1000) / 1000 = 14.
    auto job = AnalogJob(5999, 1000);
    job->RunCalc();
    // Statistics, period and rise passes of 5000 samples each, less the start, between passes.
    EXPECT_EQ(job->GetCalcProgress(), (3 * 5000 - 1000) / 1000);
}

TEST_F(CalcThreadTest, RunsOnItsOwnThreadAndReportsItsEnd)
{
    std::vector<int> samples;
    // Runs of 50 samples alternate, beginning low. The 4000 runs have 3999 changes between them,
    // the first and the last of them rising, which gives 2000 rises and 1999 falls at a period of
    // 100.
    for (int k = 0; k < 200000; ++k)
        samples.push_back(k / 50 % 2 ? 1000 : -1000);
    MapAnalog(samples);

    auto job = AnalogJob(0, static_cast<std::uint32_t>(samples.size() - 1));
    // OnEnd is called from the job's thread while the test goes on in its own, so the variables it
    // writes are atomic. stopped begins as true, so the false checked below must come from the
    // callback.
    std::atomic<int> ends{0};
    std::atomic<bool> stopped{true};
    job->OnEnd = [&](bool s) {
        stopped = s;
        ++ends;
    };
    ASSERT_TRUE(job->Start());
    while (!job->HasEnded())
        (void)job->GetCalcProgress();  // the window's poll, concurrent with the passes
    // Join comes before the results are read, and before the variables that OnEnd refers to go out
    // of scope.
    job->Join();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(stopped);
    std::uint32_t n = 0;
    ASSERT_TRUE(job->GetPeriod(n));
    EXPECT_EQ(n, 100u);
    std::int32_t rising = 0, falling = 0;
    ASSERT_TRUE(job->GetTransitionCounts(rising, falling));
    EXPECT_EQ(rising, 2000);
    EXPECT_EQ(falling, 1999);

    // Cancelled while it runs: the end still comes, and says it was stopped.
    auto cancelled = AnalogJob(0, static_cast<std::uint32_t>(samples.size() - 1));
    // stopped is still false from the first job, so reading true after Join shows that this
    // callback has run.
    cancelled->OnEnd = [&](bool s) { stopped = s; };
    ASSERT_TRUE(cancelled->Start());
    cancelled->Stop();
    cancelled->Join();
    EXPECT_TRUE(stopped);
}

}  // namespace
}  // namespace quon::test
