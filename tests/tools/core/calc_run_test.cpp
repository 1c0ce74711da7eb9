/*
 * Runs the parameter calculation over short recordings and checks the results, the progress
 * reports and the cancel, then checks the rules for choosing passes, writing values, showing
 * columns and picking filters. In the fixture, Open writes a recording to a scratch file and loads
 * it, Input describes a job on the loaded document, and Run collects the results by channel label.
 * Input must follow Open, because the job holds raw pointers into the current document and a
 * second Open replaces that document. Each TEST_F gets a fresh fixture, so no progress or document
 * carries over between tests; the plain TEST cases need no recording.
 */
#include "tools/core/calc_run.h"

#include "common/profile.h"
#include "document/quon_doc.h"
#include "support/recording_builder.h"
#include "support/recording_document_host.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

namespace quon::test {
namespace {

// Progress that records what it was told and presses Cancel once its lower line shows `cancelAt`.
class Progress final : public IProgressSink {
public:
    void SetStatusText(const std::string& text) override { status = text; }
    // Kept as a list rather than the last text, so that a test can count the channels that were
    // announced.
    void SetDetailText(const std::string& text) override { details.push_back(text); }
    void SetRange(int lower, int upper) override { range = {lower, upper}; }
    void SetPos(int pos) override { last = pos; }
    void StepIt() override {}
    // Follows the latest detail text and is not latched: it turns true when that text equals
    // cancelAt, and is false before the first text arrives.
    bool FetchCancel() override { return !details.empty() && details.back() == cancelAt; }
    // The default matches no channel label, so a run is cancelled only when a test sets a label
    // here.
    std::string cancelAt = "\x01";
    std::string status;
    std::vector<std::string> details;
    std::pair<int, int> range;
    int last = -1;
};

// Twenty samples with ones at 2-4, 8-10 and 14-16: nine ones, three pulses of 3 samples, rising
// edges 6 samples apart. The expected figures below follow from these counts.
const std::vector<std::int16_t> kSquare = {0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0};

// Recordings whose channel values equal their codes, 1 ms a sample.
class CalcRunTest : public ::testing::Test {
protected:
    ~CalcRunTest() override
    {
        // The document was built on host_ and loaded from a file in dir_, so it goes before both.
        // Its place as the last member gives the same order; keep it there if members are added.
        doc_.reset();
    }
    // `channels` analog channels, each holding `values`; trigger at `trigger`.
    void Open(const std::vector<std::int16_t>& values, int channels = 1, long long trigger = 0)
    {
        Recording6121 spec;
        spec.channels.clear();
        for (int c = 0; c < channels; ++c)
            spec.channels.push_back(c);
        spec.channelCount = std::max(2, channels);
        spec.logicUnits.clear();
        spec.timePerDiv = "100ms";
        spec.triggerPosition = trigger;
        // One record per sample, with the same value repeated for each channel, so all channels
        // carry the same signal.
        for (std::int16_t v : values)
            spec.records.emplace_back(static_cast<std::size_t>(channels), v);
        const std::string path = dir_.Path("run.mem");
        // A failed ASSERT returns from Open only, not from the test that called it.
        ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
        doc_ = std::make_unique<CQuonDoc>(host_);
        ASSERT_TRUE(doc_->OnOpenDocument(path));
        for (int c = 0; c < channels; ++c) {
            // Set after loading, so that these replace what the file gave: ratio 1 and offset 0
            // make the value equal the code. A channel whose DisplayOn is 0 is left out of the job
            // list.
            AnalogChInfo& info = doc_->Header(0).AnalogCh[static_cast<std::size_t>(c)];
            info.ConvertRatio = 1.0;
            info.ConvertOffset = 0.0;
            info.Vernier = 1.0;
            info.DisplayOn = 1;
        }
    }
    CalcRunInput Input(std::int64_t start, std::int64_t end)
    {
        // The document and header are referred to, not copied: a later change to the header shows
        // through in.head, and the input is stale once Open runs again.
        CalcRunInput in;
        in.doc = doc_.get();
        in.head = &doc_->Header(0);
        in.profile = &profile_;
        in.start = start;
        in.end = end;
        in.samplingPeriod = doc_->Header(0).GetSamplingPeriod();
        in.trigger = static_cast<std::int64_t>(doc_->Header(0).GetStoredTriggerPosition());
        // Halfway between the codes 0 and 1, so that no sample ever lies on the level.
        for (CalcChannelSetting& s : in.settings.Analog)
            s.Level = 0.5;
        return in;
    }
    // The results of every listed channel, by label.
    std::map<std::string, CalcResult> Run(const CalcRunInput& in, bool* finished = nullptr)
    {
        // Keyed by label, so two channels with one label would leave a single entry. A cancelled
        // run leaves only the channels stored before the cancel.
        std::map<std::string, CalcResult> out;
        const bool done = RunCalculation(in, ListCalcChannels(*in.head, in.settings), progress_,
                                         [&](const CalcChannelJob& job, const CalcResult& r) { out[job.label] = r; },
                                         std::chrono::milliseconds(1));
        if (finished)
            *finished = done;
        return out;
    }
    static std::vector<std::string> Texts(const CalcResult& r, int format)
    {
        std::vector<std::string> texts;
        // Values and flags are indexed by item, but the texts come out in screen order, so lists
        // of expected texts must follow the screen. An item without a value becomes "---".
        for (CalcItem item : kCalcItemScreenOrder) {
            const auto i = static_cast<std::size_t>(item);
            texts.push_back(r.has[i] ? CalcValueText(r.value[i], item, format) : "---");
        }
        return texts;
    }

    ScratchDir dir_;
    RecordingDocumentHost host_;
    MemoryProfile profile_;
    Progress progress_;
    std::unique_ptr<CQuonDoc> doc_;
};

TEST_F(CalcRunTest, SquareWaveGivesEveryItemInListUnits)
{
    Open(kSquare);
    ASSERT_DOUBLE_EQ(doc_->Header(0).GetSamplingPeriod(), 0.001);
    const auto results = Run(Input(0, 19));
    ASSERT_EQ(results.size(), 1u);
    const CalcResult& r = results.begin()->second;
    EXPECT_TRUE(r.valid);
    // Nine ones in 20 samples give the average 9/20 = 0.45, the RMS sqrt(0.45) and the deviation
    // sqrt(0.45 x 0.55) = 0.497. The area is 9 x 1 ms. The first one is at index 2, hence 2 ms for
    // the maximum and level times. The period of 6 samples gives 1/0.006 = 166.67 Hz, and the
    // pulse of 3 gives 50 %. On and off times add up to 19 ms, not 20, because 20 samples span 19
    // intervals: the first sample, here a zero, is not counted.
    const std::vector<std::string> expected = {
        "0.45000000", "0.67082039", "1.00000000", "1.00000000", "0.002000000", "0.00000000", "0.000000000",
        "0.49749372", "0.002000000", "0.00900000", "---",         "---",        "0.00600000", "166.66666667",
        "0.00300000", "50.00000000", "3",         "0.009000000", "0.010000000"};
    EXPECT_EQ(Texts(r, CalcFormatFixed), expected);
    EXPECT_EQ(progress_.status, "Calculating...");
    EXPECT_EQ(progress_.details, std::vector<std::string>{results.begin()->first});
    // Shorter than 1000 samples: the bar's range is the minimum of 1.
    EXPECT_EQ(progress_.range, std::make_pair(0, 1));
}

TEST_F(CalcRunTest, TimesCountFromTheTriggerAndMayBeNegative)
{
    Open(kSquare, 1, 5);
    // Copied, not bound by reference, since the map that Run returns is gone at the end of this
    // statement. The first one is at index 2 and the trigger at 5, so its time is (2 - 5) x 1 ms =
    // -3 ms; the first zero, at index 0, gives -5 ms.
    const CalcResult r = Run(Input(0, 19)).begin()->second;
    const auto text = [&](CalcItem item) { return CalcValueText(r.value[item], item, CalcFormatFixed); };
    EXPECT_EQ(text(CalcItemMaxTime), "-0.003000000");
    EXPECT_EQ(text(CalcItemLevelTime), "-0.003000000");
    EXPECT_EQ(text(CalcItemMinTime), "-0.005000000");
    // Durations do not move with the trigger.
    EXPECT_EQ(text(CalcItemPeriod), "0.00600000");
}

TEST_F(CalcRunTest, OnCountFollowsTheSlope)
{
    Open({0, 1, 1, 0, 0, 1, 0, 0});
    CalcRunInput in = Input(0, 7);
    EXPECT_EQ(Run(in).begin()->second.value[CalcItemOnCount], 2.0);
    in.settings.Analog[0].Slope = 1;
    // Down: the falling transitions (the last sample's fall included).
    EXPECT_EQ(Run(in).begin()->second.value[CalcItemOnCount], 2.0);
    // The first signal rises twice and falls twice, so it cannot tell the slopes apart. This one
    // stays high at the end: rises at 1 and 5, a single fall at 3. The input is built anew because
    // Open has replaced the document it pointed into, which also puts the slope back.
    Open({0, 1, 1, 0, 0, 1, 1, 1});
    in = Input(0, 7);
    EXPECT_EQ(Run(in).begin()->second.value[CalcItemOnCount], 2.0);
    in.settings.Analog[0].Slope = 1;
    EXPECT_EQ(Run(in).begin()->second.value[CalcItemOnCount], 1.0);
}

TEST_F(CalcRunTest, ASignalThatNeverCrossesItsLevelHasNoCrossingItems)
{
    Open({0, 0, 0, 0, 0, 0});
    // Zeros stay below the level of 0.5, so there is no edge to measure from, while the average
    // needs no edge and still has a value.
    const CalcResult r = Run(Input(0, 5)).begin()->second;
    for (CalcItem item : {CalcItemLevelTime, CalcItemPeriod, CalcItemFrequency, CalcItemPulseWidth, CalcItemDutyRatio})
        EXPECT_FALSE(r.has[item]) << CalcItemHeading(item);
    EXPECT_TRUE(r.has[CalcItemAverage]);
}

TEST_F(CalcRunTest, CancelInTheThirdOfFiveChannelsKeepsTheFirstTwo)
{
    Open(kSquare, 5);
    CalcRunInput in = Input(0, 19);
    const std::vector<CalcChannelJob> channels = ListCalcChannels(*in.head, in.settings);
    ASSERT_EQ(channels.size(), 5u);
    // The third label is announced before the cancel is seen, so three details are recorded but
    // only two results are stored.
    progress_.cancelAt = channels[2].label;
    bool finished = true;
    const auto results = Run(in, &finished);
    EXPECT_FALSE(finished);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results.count(channels[0].label));
    EXPECT_TRUE(results.count(channels[1].label));
    EXPECT_EQ(progress_.details.size(), 3u) << "no channel after the cancelled one starts";
}

TEST_F(CalcRunTest, ChannelsWithTheirCalculateFlagOffAreSkipped)
{
    Open(kSquare, 3);
    CalcRunInput in = Input(0, 19);
    in.settings.Analog[1].Calculate = 0;
    const std::vector<CalcChannelJob> channels = ListCalcChannels(*in.head, in.settings);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0].channel, 0);
    EXPECT_EQ(channels[1].channel, 2);
    // in.head points at this same header, so the change reaches the next listing without a new
    // Input. Channel 1 is already off by its flag, which leaves channel 0.
    doc_->Header(0).AnalogCh[2].DisplayOn = 0;
    EXPECT_EQ(ListCalcChannels(*in.head, in.settings).size(), 1u);
}

TEST_F(CalcRunTest, AnEmptyRecordingRunsNoJobAndListsEveryChannelWithoutValues)
{
    Open(kSquare, 2);
    CalcRunInput in = Input(0, 0);
    const std::vector<CalcChannelJob> channels = ListCalcChannels(*in.head, in.settings);
    const CWaveHeadInfo empty;  // a header that reports no samples
    ASSERT_EQ(empty.DataLength, 0u);
    // Swapped only after the jobs were listed from the real header. Run would list them from the
    // empty one, so RunCalculation is called directly.
    in.head = &empty;
    int stored = 0;
    EXPECT_TRUE(RunCalculation(in, channels, progress_, [&](const CalcChannelJob&, const CalcResult& r) {
        ++stored;
        EXPECT_TRUE(r.valid);
        EXPECT_EQ(Texts(r, CalcFormatFixed), std::vector<std::string>(kCalcItemCount, "---"));
    }));
    EXPECT_EQ(stored, 2);
}

TEST_F(CalcRunTest, RangeOrderAndRangeOutsideTheRecordDoNotMatter)
{
    Open(kSquare);
    const CalcResult forward = Run(Input(2, 13)).begin()->second;
    const CalcResult backward = Run(Input(13, 2)).begin()->second;
    EXPECT_EQ(Texts(forward, CalcFormatFixed), Texts(backward, CalcFormatFixed));
    // An end outside the record is cut to it: -4 to 40 gives the same texts as 0 to 19.
    EXPECT_EQ(Texts(Run(Input(-4, 40)).begin()->second, CalcFormatFixed),
              Texts(Run(Input(0, 19)).begin()->second, CalcFormatFixed));
}

TEST(CalcPassesTest, OnlyTheNeededPassesRun)
{
    const auto only = [](std::initializer_list<CalcItem> items) {
        std::array<std::int32_t, kCalcItemCount> flags{};
        for (CalcItem i : items)
            flags[static_cast<std::size_t>(i)] = 1;
        return flags;
    };
    // On time comes from the statistics pass, even for logic, while an average of logic needs no
    // pass at all. Rise and fall bring in statistics as well, and are dropped for logic. Duty
    // ratio needs the period pass alone.
    struct Case {
        std::array<std::int32_t, kCalcItemCount> flags;
        int kind;
        bool statistics, period, rise, fall;
    } cases[] = {
        {only({CalcItemOnTime}), ChannelKindAnalog, true, false, false, false},
        {only({CalcItemOnTime}), ChannelKindLogic, true, false, false, false},
        {only({CalcItemAverage}), ChannelKindLogic, false, false, false, false},
        {only({CalcItemRiseTime}), ChannelKindPulse, true, false, true, false},
        {only({CalcItemFallTime}), ChannelKindLogic, false, false, false, false},
        {only({CalcItemDutyRatio}), ChannelKindLogic, false, true, false, false},
        {only({CalcItemLevelTime, CalcItemFallTime}), ChannelKindAnalog, true, true, false, true},
    };
    for (const Case& c : cases) {
        const CalcPasses p = GetCalcPasses(c.flags, c.kind);
        EXPECT_EQ(p.statistics, c.statistics);
        EXPECT_EQ(p.period, c.period);
        EXPECT_EQ(p.rise, c.rise);
        EXPECT_EQ(p.fall, c.fall);
    }
}

TEST(CalcTextsTest, ValueFormats)
{
    // Times such as the maximum and level time carry nine decimals and other values eight, in
    // fixed and exponent form alike. The on count is a whole number in every format, and the
    // prefix form drops trailing zeros.
    struct Case {
        double value;
        CalcItem item;
        int format;
        const char* text;
    } cases[] = {
        {0.45, CalcItemAverage, CalcFormatExponent, "4.50000000e-01"},
        {0.002, CalcItemMaxTime, CalcFormatExponent, "2.000000000e-03"},
        {0.45, CalcItemAverage, 7, "4.50000000e-01"},  // an unknown format writes exponents
        {0.45, CalcItemAverage, CalcFormatSiPrefix, "450m"},
        {0.002, CalcItemMaxTime, CalcFormatSiPrefix, "2m"},
        {1000.0 / 6.0, CalcItemFrequency, CalcFormatSiPrefix, "166.66667"},
        {50.0, CalcItemDutyRatio, CalcFormatSiPrefix, "50"},
        {-0.003, CalcItemLevelTime, CalcFormatFixed, "-0.003000000"},
        {3.0, CalcItemOnCount, CalcFormatExponent, "3"},
        {3.0, CalcItemOnCount, CalcFormatFixed, "3"},
        {3.0, CalcItemOnCount, CalcFormatSiPrefix, "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcValueText(c.value, c.item, c.format), c.text) << c.value << " format " << c.format;
}

TEST(CalcTextsTest, RangeLine)
{
    // Positions count from the trigger: 0 - 5 = -5 and 19 - 5 = 14, at 1 ms each. The last
    // argument leaves out the times and keeps the positions.
    EXPECT_EQ(CalcRangeText("run.MEM", 0, 19, 5, 0.001, false), " <run.MEM> : -5ms(-5) to 14ms(14)");
    EXPECT_EQ(CalcRangeText("run.MEM", 0, 19, 5, 0.001, true), " <run.MEM> : (-5) to (14)");
}

TEST(CalcColumnsTest, PairDataKeepsAtMostNineItemColumns)
{
    const auto shown = [](bool rows, bool pairs) {
        int n = 0;
        for (CalcItem item : kCalcItemScreenOrder)
            n += IsCalcColumnShown(item, true, rows, pairs);
        return n;
    };
    EXPECT_EQ(shown(true, false), kCalcItemCount);
    EXPECT_EQ(shown(true, true), 9);
    // Only logic rows: the statistics columns go.
    EXPECT_EQ(shown(false, false), 6);
    EXPECT_EQ(shown(false, true), 1);
    // An item that is switched off stays hidden even where the other two arguments would show
    // every column.
    EXPECT_FALSE(IsCalcColumnShown(CalcItemLevelTime, false, true, false));
}

TEST(CalcColumnsTest, ResultSlotsAreAPermutation)
{
    std::array<int, kCalcItemCount> seen{};
    // Counts how often each slot is used; one hit everywhere means no two items share a slot.
    // std::array does not check the index, so slots must stay below kCalcItemCount. A new item
    // needs another 1 in the expected list.
    for (int i = 0; i < kCalcItemCount; ++i)
        ++seen[static_cast<std::size_t>(CalcResultSlot(static_cast<CalcItem>(i)))];
    EXPECT_EQ(seen, (std::array<int, kCalcItemCount>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(CalcResultSlot(CalcItemPeriod), 7);
    EXPECT_EQ(CalcResultSlot(CalcItemOffTime), 18);
}

TEST(CalcSetRulesTest, FilterChoicesAtAHundredPointsPerDivision)
{
    // 160 samples share position 5 with 150, while zero, negative and very small counts fall to
    // position 0 and large ones stop at 9.
    struct Case {
        std::int32_t samples;
        int ppd;
        int position;
    } cases[] = {
        {150, 100, 5}, {160, 100, 5}, {200, 100, 6}, {4, 100, 0}, {0, 100, 0}, {-10, 100, 0}, {5000, 100, 9},
        // Unknown points per division map as one division.
        {0, 0, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcFilterPosition(c.samples, c.ppd), c.position) << c.samples << "/" << c.ppd;
    EXPECT_EQ(CalcFilterSamples(3, 100), 50);
    EXPECT_EQ(CalcFilterSamples(0, 100), 0);
    EXPECT_EQ(CalcFilterSamples(1, 15), 1);  // 1.5 samples truncated
    // With unknown points per division a position gives 0 samples, although 0 samples map to
    // position 4 there, so the two functions are not inverses in that case.
    EXPECT_EQ(CalcFilterSamples(3, 0), 0);
}

TEST(CalcSetRulesTest, PercentagesAreBroughtIntoRange)
{
    EXPECT_EQ(ClampCalcPercent(0.0), 5.0);
    EXPECT_EQ(ClampCalcPercent(50.0), 30.0);
    EXPECT_EQ(ClampCalcPercent(12.5), 12.5);
    // NaN compares false with both limits, so a clamp made of those comparisons alone would let it
    // through; the lower limit is expected instead.
    EXPECT_EQ(ClampCalcPercent(std::nan("")), 5.0);
}

}  // namespace
}  // namespace quon::test
