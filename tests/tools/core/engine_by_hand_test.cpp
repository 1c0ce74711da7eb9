// The calculation and the search, engine and reference alike, on recordings of a few samples whose results
// are worked out by hand beside them: one row per calculation item and per kind of search. The references
// judge the engines on random recordings (engine_model_test.cpp); these rows judge the references, and the
// engines with them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc_reference.h"
#include "common/profile.h"
#include "document/quon_doc.h"
#include "formats/load_archive.h"
#include "srch_reference.h"
#include "support/recording_builder.h"
#include "support/recording_document_host.h"
#include "support/scratch_dir.h"
#include "tools/core/calc_thread.h"
#include "tools/core/srch_thread.h"

// Its own namespace: the tests of this folder are compiled together in unity builds.
namespace quon::test::by_hand {
namespace {

// Channel 0's codes, which are its values (or the pairs' maxima and minima), and bit 0 of logic unit 0.
struct Samples {
    std::vector<int> hi;
    std::vector<int> lo;    // empty: no pairs
    std::vector<int> bits;  // empty: all 0
};

// A 6121 recording of channel 0 and logic unit 0; without pairs 100 samples to a 1 ms division, 10 us a
// sample.
class ByHandTest : public ::testing::Test {
protected:
    ~ByHandTest() override
    {
        doc_.reset();
    }

    void Open(const Samples& s)
    {
        Recording6121 spec;
        spec.function = s.lo.empty() ? "MEM" : "RMS_REC";
        spec.channels = {0};
        spec.channelCount = 1;
        spec.logicDisplay = "1111";
        for (std::size_t k = 0; k < s.hi.size(); ++k) {
            const auto hi = static_cast<std::int16_t>(s.hi[k]);
            if (s.lo.empty())
                spec.records.push_back({hi});
            else
                spec.records.push_back({hi, static_cast<std::int16_t>(s.lo[k])});
            spec.logic.push_back(k < s.bits.size() && s.bits[k] ? 0x80 : 0x00);
        }
        const std::string path = dir_.Path("hand.mem");
        ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
        doc_ = std::make_unique<CQuonDoc>(host_);
        ASSERT_TRUE(doc_->OnOpenDocument(path));
        AnalogChInfo& ch = doc_->Header(0).AnalogCh[0];
        ch.ConvertRatio = 1.0;
        ch.ConvertOffset = 0.0;
        ch.Vernier = 1.0;
        ASSERT_TRUE(ch.Saved && ch.DisplayOn);
        // Shown, so that its level conditions take part.
        doc_->Header(0).LogicUnit[0].LogicCh[0].DisplayOn = 1;
        ASSERT_EQ(doc_->Header(0).DataLength, s.hi.size());
        if (s.lo.empty()) {
            ASSERT_DOUBLE_EQ(doc_->Header(0).GetSamplingPeriod(), 10e-6);
        }
        for (std::size_t k = 0; k < s.hi.size(); ++k)
            ASSERT_EQ(doc_->GetAnalogValue(0, 0, static_cast<std::int64_t>(k), 0, 0), s.hi[k]) << k;
    }

    // A VX6122 recording (format 14) of an analog channel at rest and pulse channel 0, whose counts are its
    // values.
    void OpenPulse(const std::vector<int>& counts)
    {
        RecordingVX6122 spec;
        spec.analogMap = "1";
        spec.unitMap = "10" "00000" "00000000" "00000000";
        spec.unitSlots = {UnitSlotText('A', ' ', 0, 0, 0), UnitSlotText('P', ' ', 0, 0, 1)};
        spec.recordSize = 4;
        spec.dataLength = static_cast<long long>(counts.size());
        for (int c : counts) {
            const Bytes record = Words({0, c});
            spec.data.insert(spec.data.end(), record.begin(), record.end());
        }
        const Bytes bytes = MakeVX6122(spec).Build();
        const std::string path = dir_.Path("A0001.MEM");
        ASSERT_TRUE(WriteFile(path, bytes));
        doc_ = std::make_unique<CQuonDoc>(host_);
        ASSERT_TRUE(doc_->MappingWaveFile(path, 0));
        CWaveHeadInfo& head = doc_->Header(0);
        head.Serialize(LoadArchive{bytes, path, nullptr});
        ASSERT_EQ(head.LoadStatus, 1);
        doc_->SetDataOffset(0, head.GetDataOffset());
        PulseChInfo& pulse = head.PulseCh[0];
        pulse.ConvertRatio = 1.0;
        pulse.ConvertOffset = 0.0;
        pulse.ScalingOn = 0;
        pulse.DisplayOn = 1;
        ASSERT_EQ(head.DataLength, counts.size());
        for (std::size_t k = 0; k < counts.size(); ++k)
            ASSERT_EQ(doc_->GetPulseChValue(0, 0, static_cast<std::int64_t>(k), 0, 0), counts[k]) << k;
    }

    ScratchDir dir_;
    RecordingDocumentHost host_;
    std::unique_ptr<CQuonDoc> doc_;
    MemoryProfile profile_;
};

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
constexpr double kPeriod = 10e-6;

// ---- Calculation ----

enum class Item {
    Average, Rms, Maximum, MaximumAt, Minimum, MinimumAt, PeakToPeak, Area, SignedArea, Deviation,
    OnSamples, OffSamples, Rising, Falling, LevelTime, PulseWidth, Period, Frequency, Duty, Rise, Fall,
};

using Value = std::optional<double>;

// The item as the calculation gives it. Each getter runs before its output is read (the condition of ?:
// is evaluated first); as two arguments of one call the output could be read before the getter wrote it.
template <typename Calc>
Value ItemOf(Calc& calc, Item item, Profile& profile)
{
    double v = 0;
    std::uint32_t n = 0;
    std::int32_t a = 0, b = 0;
    switch (item) {
    case Item::Average: return calc.GetAverage(v) ? Value(v) : std::nullopt;
    case Item::Rms: return calc.GetRms(v) ? Value(v) : std::nullopt;
    case Item::Maximum: return calc.GetMaximum(v, n) ? Value(v) : std::nullopt;
    case Item::MaximumAt: return calc.GetMaximum(v, n) ? Value(n) : std::nullopt;
    case Item::Minimum: return calc.GetMinimum(v, n) ? Value(v) : std::nullopt;
    case Item::MinimumAt: return calc.GetMinimum(v, n) ? Value(n) : std::nullopt;
    case Item::PeakToPeak: return calc.GetPeakToPeak(v) ? Value(v) : std::nullopt;
    case Item::Area:
        profile.WriteInt("CalcDlg", "AreaIntegral", 0);
        return calc.GetArea(v) ? Value(v) : std::nullopt;
    case Item::SignedArea:
        profile.WriteInt("CalcDlg", "AreaIntegral", 1);
        return calc.GetArea(v) ? Value(v) : std::nullopt;
    case Item::Deviation: return calc.GetStdDeviation(v) ? Value(v) : std::nullopt;
    case Item::OnSamples: return calc.GetOnOffTime(a, b) ? Value(a) : std::nullopt;
    case Item::OffSamples: return calc.GetOnOffTime(a, b) ? Value(b) : std::nullopt;
    case Item::Rising: return calc.GetTransitionCounts(a, b) ? Value(a) : std::nullopt;
    case Item::Falling: return calc.GetTransitionCounts(a, b) ? Value(b) : std::nullopt;
    case Item::LevelTime: return calc.GetLevelTime(n) ? Value(n) : std::nullopt;
    case Item::PulseWidth: return calc.GetPulseWidth(n) ? Value(n) : std::nullopt;
    case Item::Period: return calc.GetPeriod(n) ? Value(n) : std::nullopt;
    case Item::Frequency: return calc.GetFrequency(v) ? Value(v) : std::nullopt;
    case Item::Duty: return calc.GetDutyRatio(v) ? Value(v) : std::nullopt;
    case Item::Rise: return calc.GetRiseTime(n) ? Value(n) : std::nullopt;
    case Item::Fall: return calc.GetFallTime(n) ? Value(n) : std::nullopt;
    }
    return std::nullopt;
}

struct Job {
    int kind;
    std::uint32_t start, end;
    double level;
    int filter, slope;
    double percent;
};

// The item of channel 0's job as the engine and as the reference give it: each must be the hand-worked value
// (kNone: no value).
void ExpectItem(const CQuonDoc& doc, Profile& profile, const Job& job, Item item, double expected)
{
    const auto run = [&](auto& calc) {
        calc.Doc = &doc;
        calc.Head = &doc.Header(0);
        calc.Kind = job.kind;
        calc.Channel = 0;
        calc.RangeStart = job.start;
        calc.RangeEnd = job.end;
        calc.Level = job.level;
        calc.Filter = job.filter;
        calc.Slope = job.slope;
        calc.RiseFallPercent = job.percent;
        calc.RunCalc();
        return ItemOf(calc, item, profile);
    };
    CCalcThread engine(profile);
    CalcReference reference(profile);
    for (const auto& [who, got] : {std::pair{"engine", run(engine)}, std::pair{"reference", run(reference)}}) {
        SCOPED_TRACE(who);
        ASSERT_EQ(got.has_value(), !std::isnan(expected));
        if (got) {
            EXPECT_DOUBLE_EQ(*got, expected);
        }
    }
}

// Range 1-6 of 9 | 2 5 -1 5 -1 2 | 9: the 9s outside it must not count. Sum 12, average 2; squares
// 4+25+1+25+1+4 = 60, RMS sqrt(10); the first 5 at 2, the first -1 at 3, P-P 6; deviations 0 3 -3 3 -3 0,
// their squares 36, deviation sqrt(36/6); absolute sum 16.
const Samples kPlain{{9, 2, 5, -1, 5, -1, 2, 9}, {}, {}};
// (maximum, minimum) pairs (4,0) (6,2) (2,-4) (6,-4): the values are their means 2 4 -1 1. Average 6/4;
// squares 4+16+1+1 = 22, RMS sqrt(22/4); deviations .5 2.5 -2.5 -.5, squares 13, deviation sqrt(13/4); the
// maximum of the maxima 6 at 1, the minimum of the minima -4 at 2, P-P 10.
const Samples kPairs{{4, 6, 2, 6}, {0, 2, -4, -4}, {}};
// Level 0, filter 1: a state is confirmed by 2 samples in a row.
//   index   0  1  2  3  4  5  6  7  8  9 10 11
//   sample -1 -1  1  1  1 -1  1 -1 -1 -1  0  1
//   off from the start; on by 2-4 (rising); 5 off and 6 on alone are glitches; off by 7-10 (10 on the
//   level keeps off; falling); 11 on alone. Counted from index 1, each run in the state confirmed at its
//   end: off 1, on 3, on 1, on 1, off 4, off 1: on 5, off 6.
const Samples kStates{{-1, -1, 1, 1, 1, -1, 1, -1, -1, -1, 0, 1}, {}, {}};
// Level 0, filter 0: on the level at the start is on; 0 -1 -1 0 0 falls at 1 and stays off: on 0, off 4.
const Samples kStartsOnLevel{{0, -1, -1, 0, 0}, {}, {}};
// Logic bit 0 0 1 1 1 0 0 1, filter 1: rising by 2-4, falling by 5-6, 7 alone: on 3, off 1+2+1.
const Samples kLogicStates{std::vector<int>(8, 0), {}, {0, 0, 1, 1, 1, 0, 0, 1}};
// Level 0, filter 1: 2 samples beyond the level make a crossing; the range's last sample (14) is not
// searched.
//   index   0  1  2  3  4  5  6  7  8  9 10 11 12 13 14
//   sample  5 -5 -5  5 -5  5  5  5 -5 -5 -5  5  5 -5 -5
//   Up: below from 1; above from 5 (3 is alone): level time 5; below from 8: width 3; above from 11:
//   period 6, duty 3/6, frequency 1 / 60 us.
//   Down: above from 5; below from 8: level time 8; above from 11: width 3; below from 13 would need 14.
//   Up with filter 0: below at 1, above at 3, below at 4, above at 5: level time 3, width 1, period 2.
const Samples kSquare{{5, -5, -5, 5, -5, 5, 5, 5, -5, -5, -5, 5, 5, -5, -5}, {}, {}};
// The same as a logic bit (1 for 5), and as the minima of pairs whose maxima stay at 9: with slope Down
// the crossings read the minima, level time 8; the maxima never go below the level.
const Samples kLogicSquare{std::vector<int>(15, 0), {}, {1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0}};
const Samples kPairSquare{std::vector<int>(15, 9), kSquare.hi, {}};
// -500 at 0-11, rising -300 -100 100 300 at 12-15, 500 at 16-27, falling 100 -300 at 28-29, -500 at
// 30-41. Format 1 bins a code at code + 2048: -500 holds 24 samples, 500 holds 12, each step 1; the bins of
// at least 24/4 run from -500 to 500, middle 0: top 500, base -500, span 1000. Crossings need 11 samples.
//   10 %: thresholds -400 and 400. Rise: below -400 from 0, above it from 12, above 400 from 16: 4. Fall:
//   above 400 from 16, below it from 28, below -400 from 30: 2.
//   30 %: thresholds -200 and 200. Rise: above -200 from 13, above 200 from 15: 2. Fall: below 200 from
//   28, below -200 from 29: 1.
const Samples kEdges{[] {
    std::vector<int> v(12, -500);
    v.insert(v.end(), {-300, -100, 100, 300});
    v.insert(v.end(), 12, 500);
    v.insert(v.end(), {100, -300});
    v.insert(v.end(), 12, -500);
    return v;
}(), {}, {}};

struct CalcCase {
    const char* what;
    const Samples& samples;
    int kind;
    std::uint32_t start, end;
    int filter, slope;
    double percent;
    Item item;
    double expected;  // kNone: no value
};

TEST_F(ByHandTest, EachCalculationItem)
{
    const int analog = ChannelKindAnalog, logic = ChannelKindLogic;
    const CalcCase cases[] = {
        {"average", kPlain, analog, 1, 6, 0, 0, 10, Item::Average, 2.0},
        {"average, range given backwards", kPlain, analog, 6, 1, 0, 0, 10, Item::Average, 2.0},
        {"RMS", kPlain, analog, 1, 6, 0, 0, 10, Item::Rms, std::sqrt(10.0)},
        {"maximum", kPlain, analog, 1, 6, 0, 0, 10, Item::Maximum, 5.0},
        {"first index of the maximum", kPlain, analog, 1, 6, 0, 0, 10, Item::MaximumAt, 2.0},
        {"minimum", kPlain, analog, 1, 6, 0, 0, 10, Item::Minimum, -1.0},
        {"first index of the minimum", kPlain, analog, 1, 6, 0, 0, 10, Item::MinimumAt, 3.0},
        {"P-P", kPlain, analog, 1, 6, 0, 0, 10, Item::PeakToPeak, 6.0},
        {"area of the rectified values", kPlain, analog, 1, 6, 0, 0, 10, Item::Area, 16 * kPeriod},
        {"signed area", kPlain, analog, 1, 6, 0, 0, 10, Item::SignedArea, 12 * kPeriod},
        {"standard deviation", kPlain, analog, 1, 6, 0, 0, 10, Item::Deviation, std::sqrt(6.0)},
        {"one sample", kPlain, analog, 3, 3, 0, 0, 10, Item::Rms, 1.0},
        {"pairs: average of the means", kPairs, analog, 0, 3, 0, 0, 10, Item::Average, 1.5},
        {"pairs: RMS", kPairs, analog, 0, 3, 0, 0, 10, Item::Rms, std::sqrt(5.5)},
        {"pairs: deviation", kPairs, analog, 0, 3, 0, 0, 10, Item::Deviation, std::sqrt(3.25)},
        {"pairs: maximum of the maxima", kPairs, analog, 0, 3, 0, 0, 10, Item::MaximumAt, 1.0},
        {"pairs: minimum of the minima", kPairs, analog, 0, 3, 0, 0, 10, Item::MinimumAt, 2.0},
        {"pairs: P-P", kPairs, analog, 0, 3, 0, 0, 10, Item::PeakToPeak, 10.0},
        {"ON samples", kStates, analog, 0, 11, 1, 0, 10, Item::OnSamples, 5.0},
        {"OFF samples", kStates, analog, 0, 11, 1, 0, 10, Item::OffSamples, 6.0},
        {"rising transitions", kStates, analog, 0, 11, 1, 0, 10, Item::Rising, 1.0},
        {"falling transitions", kStates, analog, 0, 11, 1, 0, 10, Item::Falling, 1.0},
        {"starting on the level: falling", kStartsOnLevel, analog, 0, 4, 0, 0, 10, Item::Falling, 1.0},
        {"starting on the level: OFF", kStartsOnLevel, analog, 0, 4, 0, 0, 10, Item::OffSamples, 4.0},
        {"logic: ON samples", kLogicStates, logic, 0, 7, 1, 0, 0, Item::OnSamples, 3.0},
        {"logic: OFF samples", kLogicStates, logic, 0, 7, 1, 0, 0, Item::OffSamples, 4.0},
        {"logic: falling transitions", kLogicStates, logic, 0, 7, 1, 0, 0, Item::Falling, 1.0},
        {"logic: no values", kLogicStates, logic, 0, 7, 1, 0, 0, Item::Average, kNone},
        {"level time", kSquare, analog, 0, 14, 1, 0, 10, Item::LevelTime, 5.0},
        {"pulse width", kSquare, analog, 0, 14, 1, 0, 10, Item::PulseWidth, 3.0},
        {"period", kSquare, analog, 0, 14, 1, 0, 10, Item::Period, 6.0},
        {"duty ratio", kSquare, analog, 0, 14, 1, 0, 10, Item::Duty, 50.0},
        {"frequency", kSquare, analog, 0, 14, 1, 0, 10, Item::Frequency, 1.0 / (6 * kPeriod)},
        {"slope Down: level time", kSquare, analog, 0, 14, 1, 1, 10, Item::LevelTime, 8.0},
        {"slope Down: pulse width", kSquare, analog, 0, 14, 1, 1, 10, Item::PulseWidth, 3.0},
        {"slope Down: the last sample is not searched", kSquare, analog, 0, 14, 1, 1, 10, Item::Period, kNone},
        {"filter 0: level time", kSquare, analog, 0, 14, 0, 0, 10, Item::LevelTime, 3.0},
        {"filter 0: period", kSquare, analog, 0, 14, 0, 0, 10, Item::Period, 2.0},
        {"logic: level time", kLogicSquare, logic, 0, 14, 1, 0, 0, Item::LevelTime, 5.0},
        {"logic: period", kLogicSquare, logic, 0, 14, 1, 0, 0, Item::Period, 6.0},
        {"pairs, slope Down: level time on the minima", kPairSquare, analog, 0, 14, 1, 1, 10, Item::LevelTime, 8.0},
        {"rise time, 10 %", kEdges, analog, 0, 41, 0, 0, 10, Item::Rise, 4.0},
        {"fall time, 10 %", kEdges, analog, 0, 41, 0, 0, 10, Item::Fall, 2.0},
        {"rise time, 30 %", kEdges, analog, 0, 41, 0, 0, 30, Item::Rise, 2.0},
        {"fall time, 30.9 %: the integer part counts", kEdges, analog, 0, 41, 0, 0, 30.9, Item::Fall, 1.0},
    };
    for (const CalcCase& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.samples);
        ExpectItem(*doc_, profile_, {c.kind, c.start, c.end, 0.0, c.filter, c.slope, c.percent}, c.item, c.expected);
    }
}

// ---- Search ----

class InvertView : public ISrchView {
public:
    bool GetAnalogInvert(int, int) const override { return true; }
};

template <typename Search>
int Outcome(Search& search)
{
    const std::uint32_t index = search.Search();
    return search.Found() ? static_cast<int>(index) : -1;
}

//   index 0 1 2 3 4 5 6 7  8  9 10 11 12 13
//   code  3 1 4 4 2 7 7 5 -2 -6 -6  0  7  6
// Max: the first 7, at 5; from 6 the 7 at 6, not the one at 12. Min: the first -6, at 9.
// Peak: 1 does not rise above 3; 4 at 2 rises and its plateau (3) ends lower: 2. From 3: 2 at 4 falls; 7 at
// 5 rises, its plateau (6) ends at 5: 5. Valley: 1 at 1 falls from 3 and 4 follows: 1. From 2: 2 at 4
// falls from 4, 7 follows: 4. From 8: -6 at 9, its plateau (10) ends at 0: 9.
const Samples kShape{{3, 1, 4, 4, 2, 7, 7, 5, -2, -6, -6, 0, 7, 6}, {}, {}};
// 0 0 3 0 0 6 0 0 0: peak 3 at 2 without a filter. Filter 2 (means of 3, truncated, cut at the range):
// 0 1 1 1 2 2 2 0 0; 1 at 1 rises but its plateau (2-3) rises further to 2 at 4, whose plateau ends at 7: 4.
const Samples kSmallBeforeLarge{{0, 0, 3, 0, 0, 6, 0, 0, 0}, {}, {}};
// 0 0 0 4 0 6 0 0, filter 4 (means of 5, truncated, cut at the range): 0/3 4/4 4/5 10/5 10/5 10/5 6/4 6/3 =
// 0 1 0 2 2 2 1 2. Peak: 1 at 1 rises and 0 follows, but 2 at 3 lies within 2 of it; 2 at 3 rises and its
// plateau ends at 6: 3. Valley: 0 at 2 falls from 1, 2 follows, nothing lower within 2: 2.
const Samples kNearerThanHalfTheFilter{{0, 0, 0, 4, 0, 6, 0, 0}, {}, {}};

TEST_F(ByHandTest, EachChannelSearch)
{
    struct Case {
        const char* what;
        const Samples& samples;
        SrchMode mode;
        std::uint32_t from, to, filter;
        bool invert;
        int expected;  // -1: no hit
    };
    const Case cases[] = {
        {"max: the first of equals", kShape, SrchModeMax, 0, 13, 0, false, 5},
        {"max from the later of equals", kShape, SrchModeMax, 6, 13, 0, false, 6},
        {"max, range given backwards", kShape, SrchModeMax, 13, 6, 0, false, 6},
        {"min: the first of equals", kShape, SrchModeMin, 0, 13, 0, false, 9},
        {"max of an inverted view is the min", kShape, SrchModeMax, 0, 13, 0, true, 9},
        {"max of one sample", kShape, SrchModeMax, 4, 4, 0, false, 4},
        {"max past the data's end", kShape, SrchModeMax, 14, 20, 0, false, -1},
        {"peak: a plateau that ends lower", kShape, SrchModePeak, 0, 13, 0, false, 2},
        {"peak from 3", kShape, SrchModePeak, 3, 13, 0, false, 5},
        {"valley", kShape, SrchModeValley, 0, 13, 0, false, 1},
        {"valley from 2", kShape, SrchModeValley, 2, 13, 0, false, 4},
        {"valley: a plateau that ends higher", kShape, SrchModeValley, 8, 13, 0, false, 9},
        {"peak of two samples: none", kShape, SrchModePeak, 2, 3, 0, false, -1},
        {"peak without a filter", kSmallBeforeLarge, SrchModePeak, 0, 8, 0, false, 2},
        {"peak of the means: a plateau that rises", kSmallBeforeLarge, SrchModePeak, 0, 8, 2, false, 4},
        {"peak within half the filter of a higher mean", kNearerThanHalfTheFilter, SrchModePeak, 0, 7, 4, false, 3},
        {"valley of the means", kNearerThanHalfTheFilter, SrchModeValley, 0, 7, 4, false, 2},
    };
    const SrchChannelId ch0 = MakeSrchChannelId(SrchChannelAnalog, 0);
    const InvertView inverted;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.samples);
        const auto run = [&](auto& search) {
            switch (c.mode) {
            case SrchModeMax: search.SetMaxSearch(ch0, c.from, c.to); break;
            case SrchModeMin: search.SetMinSearch(ch0, c.from, c.to); break;
            case SrchModePeak: search.SetPeakSearch(ch0, c.from, c.to, c.filter); break;
            default: search.SetValleySearch(ch0, c.from, c.to, c.filter); break;
            }
            return Outcome(search);
        };
        const ISrchView* view = c.invert ? &inverted : nullptr;
        CSrchThread engine(doc_.get(), view);
        SrchReference reference(doc_.get(), view);
        EXPECT_EQ(run(engine), c.expected) << "engine";
        EXPECT_EQ(run(reference), c.expected) << "reference";
    }
}

//   index    0 1 2 3 4 5 6 7 8 9
//   code     6 2 7 8 3 9 9 9 1 6
//   above 5  T F T T F T T T F T
//   logic    1 1 0 0 1 1 1 0 1 1
// A condition fires only after it has been seen false: the search's start does not count.
const Samples kLevels{{6, 2, 7, 8, 3, 9, 9, 9, 1, 6}, {}, {1, 1, 0, 0, 1, 1, 1, 0, 1, 1}};
// Pairs (4,2) (6,1) (3,0): Level Up 5 sees the maximum 6 at 1; Level Down 1 the minimum 0 at 2 (1 is not
// below 1).
const Samples kLevelPairs{{4, 6, 3}, {2, 1, 0}, {}};

struct Condition {
    bool logic;
    int method;  // analog
    double level, lower, upper;
    std::uint32_t duration;
    int pattern;  // logic
};

// Every condition of the LEVEL page, numbered, those of channel 0 and logic bit 0 as given.
struct Page {
    explicit Page(const std::vector<Condition>& given)
    {
        for (std::size_t k = 0; k < analog.size(); ++k)
            analog[k].Channel = static_cast<std::int32_t>(k);
        for (std::size_t k = 0; k < pulse.size(); ++k)
            pulse[k].Channel = static_cast<std::int32_t>(k);
        for (std::size_t k = 0; k < logic.size(); ++k)
            logic[k].Channel = static_cast<std::int32_t>(k);
        for (const Condition& g : given) {
            SrchCondition& c = g.logic ? logic[0] : analog[0];
            c.Enabled = 1;
            c.Method = g.method;
            c.Level = g.level;
            c.Lower = g.lower;
            c.Upper = g.upper;
            c.Duration = g.duration;
            c.Pattern = g.pattern;
        }
    }
    template <typename Search>
    int Run(Search& search, std::uint32_t from, std::uint32_t to, bool andConditions)
    {
        search.SetLevelSearch(from, to, andConditions);
        for (auto& c : analog)
            search.AddAnalogCondition(&c);
        for (auto& c : pulse)
            search.AddPulseCondition(&c);
        for (auto& c : logic)
            search.AddLogicCondition(&c);
        return Outcome(search);
    }
    std::vector<SrchCondition> analog = std::vector<SrchCondition>(272);
    std::vector<SrchCondition> pulse = std::vector<SrchCondition>(16);
    std::vector<SrchCondition> logic = std::vector<SrchCondition>(128);
};

TEST_F(ByHandTest, EachLevelSearch)
{
    struct Case {
        const char* what;
        const Samples& samples;
        std::vector<Condition> conditions;
        std::uint32_t from, to;
        bool andConditions;
        int expected;  // -1: no hit
    };
    const Condition up5{false, SrchLevelUp, 5, 0, 0, 0, 0};
    const Condition high{true, 0, 0, 0, 0, 0, 1};
    const Case cases[] = {
        // 6 at 0 holds but the search starts there; 2 at 1 arms it; 7 at 2.
        {"Level Up", kLevels, {up5}, 0, 9, false, 2},
        // 7 at 2 is not above 7.
        {"Level Up, on the level", kLevels, {{false, SrchLevelUp, 7, 0, 0, 0, 0}}, 0, 9, false, 3},
        // 7 8 3 at 2 and 8 3 at 3 fail; 9 9 9 at 5.
        {"Level Up for 2 more samples", kLevels, {{false, SrchLevelUp, 5, 0, 0, 2, 0}}, 0, 9, false, 5},
        // 1 at 8 arms it; 6 at 9, the data's last sample, is all the duration there is.
        {"duration cut at the data's end", kLevels, {{false, SrchLevelUp, 5, 0, 0, 5, 0}}, 8, 9, false, 9},
        {"Level Down", kLevels, {{false, SrchLevelDown, 3, 0, 0, 0, 0}}, 0, 9, false, 1},
        {"Level Down from 2", kLevels, {{false, SrchLevelDown, 3, 0, 0, 0, 0}}, 2, 9, false, 8},
        // 7 at 2 is not below 7, 3 at 4 not above 3; 6 at 9.
        {"Window In", kLevels, {{false, SrchWindowIn, 0, 3, 7, 0, 0}}, 0, 9, false, 9},
        {"Window Out, below", kLevels, {{false, SrchWindowOut, 0, 3, 7, 0, 0}}, 0, 9, false, 1},
        // 7 at 2 is not above 7; 8 at 3.
        {"Window Out, above", kLevels, {{false, SrchWindowOut, 0, 3, 7, 0, 0}}, 2, 9, false, 3},
        // 1 1 at 0 does not count; 1 0 at 1 arms it; 1 1 at 4.
        {"logic High for 1 more sample", kLevels, {{true, 0, 0, 0, 0, 1, 1}}, 0, 9, false, 4},
        {"logic Low", kLevels, {{true, 0, 0, 0, 0, 0, 0}}, 0, 9, false, 2},
        // Above 5 is armed at 1 and fires at 2.
        {"OR", kLevels, {up5, high}, 0, 9, false, 2},
        // Above 5 is armed at 1 and holds from 2; High is armed at 2 and holds again from 4, but above 5
        // fails there: both at 5.
        {"AND", kLevels, {up5, high}, 0, 9, true, 5},
        {"AND of no condition fires at once", kLevels, {}, 3, 9, true, 3},
        {"OR of no condition never fires", kLevels, {}, 3, 9, false, -1},
        {"pairs: Level Up on the maxima", kLevelPairs, {up5}, 0, 2, false, 1},
        {"pairs: Level Down on the minima", kLevelPairs, {{false, SrchLevelDown, 1, 0, 0, 0, 0}}, 0, 2, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.samples);
        Page forEngine(c.conditions);
        Page forReference(c.conditions);
        CSrchThread engine(doc_.get());
        SrchReference reference(doc_.get());
        EXPECT_EQ(forEngine.Run(engine, c.from, c.to, c.andConditions), c.expected) << "engine";
        EXPECT_EQ(forReference.Run(reference, c.from, c.to, c.andConditions), c.expected) << "reference";
    }
}

// ---- Pulse channels ----

// Counts 3 7 5 7 1: average 23/5, the first 7 at 1, the 1 at 4. Level Up 4: 3 at 0 arms it, 7 at 1 fires;
// Level Up 7 never fires.
// A pulse channel is turned upside down by a negative user ratio alone, never by the view's invert.
const std::vector<int> kCounts{3, 7, 5, 7, 1};
// The square wave as counts 10 and 0, level 5, filter 1: level time 5, width 3, period 6.
const std::vector<int> kCountSquare{10, 0, 0, 10, 0, 10, 10, 10, 0, 0, 0, 10, 10, 0, 0};
// 0 at 0-11, rising 2000 4000 6000 at 12-14, 8000 at 15-26, falling 4000 at 27, 0 at 28-39. Format 14
// bins a count at count / 16: bin 0 holds 24, bin 500 12, bin 250 2, bins 125 and 375 1; those of at
// least 24/10 run from 0 to 500, middle 250: top 8000, base 0. At 10 % the thresholds are 800 and 7200.
// Rise: below 800 from 0, above it from 12, above 7200 from 15: 3. Fall: above 7200 from 15, below it from
// 27, below 800 from 28: 1.
const std::vector<int> kCountEdges{[] {
    std::vector<int> v(12, 0);
    v.insert(v.end(), {2000, 4000, 6000});
    v.insert(v.end(), 12, 8000);
    v.push_back(4000);
    v.insert(v.end(), 12, 0);
    return v;
}()};
// The same between 0 and 1000: top and base closer than 1600 counts give no thresholds.
const std::vector<int> kCountEdgesNarrow{[] {
    std::vector<int> v(12, 0);
    v.insert(v.end(), 12, 1000);
    v.insert(v.end(), 12, 0);
    return v;
}()};

TEST_F(ByHandTest, PulseChannel)
{
    struct CalcRow {
        const char* what;
        const std::vector<int>& counts;
        double level;
        int filter;
        Item item;
        double expected;  // kNone: no value
    };
    const CalcRow calcRows[] = {
        {"average", kCounts, 0, 0, Item::Average, 23.0 / 5},
        {"first index of the maximum", kCounts, 0, 0, Item::MaximumAt, 1.0},
        {"minimum", kCounts, 0, 0, Item::Minimum, 1.0},
        {"level time", kCountSquare, 5, 1, Item::LevelTime, 5.0},
        {"period", kCountSquare, 5, 1, Item::Period, 6.0},
        {"rise time", kCountEdges, 0, 0, Item::Rise, 3.0},
        {"fall time", kCountEdges, 0, 0, Item::Fall, 1.0},
        {"top and base too close", kCountEdgesNarrow, 0, 0, Item::Rise, kNone},
    };
    for (const CalcRow& c : calcRows) {
        SCOPED_TRACE(c.what);
        OpenPulse(c.counts);
        const auto last = static_cast<std::uint32_t>(c.counts.size() - 1);
        ExpectItem(*doc_, profile_, {ChannelKindPulse, 0, last, c.level, c.filter, 0, 10.0}, c.item, c.expected);
    }

    OpenPulse(kCounts);
    const SrchChannelId pulse0 = MakeSrchChannelId(SrchChannelPulse, 0);
    const InvertView inverted;
    struct SearchRow {
        const char* what;
        SrchMode mode;
        bool invert;
        double ratio;
        double level;  // Level Up
        int expected;
    };
    const SearchRow searchRows[] = {
        {"max", SrchModeMax, false, 1.0, 0, 1},
        {"min", SrchModeMin, false, 1.0, 0, 4},
        {"max, the view's invert left alone", SrchModeMax, true, 1.0, 0, 1},
        {"max with a negative ratio is the min", SrchModeMax, true, -1.0, 0, 4},
        {"Level Up", SrchModeLevel, false, 1.0, 4, 1},
        {"Level Up: 7 is not above 7", SrchModeLevel, false, 1.0, 7, -1},
    };
    for (const SearchRow& r : searchRows) {
        SCOPED_TRACE(r.what);
        doc_->Header(0).PulseCh[0].ScalingRatio = r.ratio;
        const auto run = [&](auto& search) {
            if (r.mode != SrchModeLevel) {
                r.mode == SrchModeMax ? search.SetMaxSearch(pulse0, 0, 4) : search.SetMinSearch(pulse0, 0, 4);
                return Outcome(search);
            }
            Page page({});
            page.pulse[0].Enabled = 1;
            page.pulse[0].Method = SrchLevelUp;
            page.pulse[0].Level = r.level;
            return page.Run(search, 0, 4, false);
        };
        const ISrchView* view = r.invert ? &inverted : nullptr;
        CSrchThread engine(doc_.get(), view);
        SrchReference reference(doc_.get(), view);
        EXPECT_EQ(run(engine), r.expected) << "engine";
        EXPECT_EQ(run(reference), r.expected) << "reference";
    }
}

}  // namespace
}  // namespace quon::test::by_hand
