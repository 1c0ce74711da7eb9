/*
 * Checks CSrchThread on small recordings whose right answers can be worked out by hand. The
 * fixture writes samples to a recording file, opens it as a document and makes the conversions
 * identity, so that levels compare directly with stored codes. A test then sets a search and its
 * range, adds level conditions if it needs them, and calls Run, which searches on the calling
 * thread and turns a missing hit into kNone. The last two tests use Start and Join instead, with a
 * callback that reports the end.
 */
#include "tools/core/srch_thread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "document/quon_doc.h"
#include "support/recording_builder.h"
#include "support/recording_document_host.h"
#include "support/scratch_dir.h"

namespace quon::test {
namespace {

// A view whose invert flags the test sets; it remembers what it was asked.
class FakeView : public ISrchView {
public:
    bool GetAnalogInvert(int block, int channel) const override
    {
        askedBlock = block;
        askedChannel = channel;
        return invert;
    }
    bool invert = false;
    // Mutable because the interface's method is const. Both start at -1, so a search that never
    // asks the view fails the checks for block 0 and channel 0.
    mutable int askedBlock = -1;
    mutable int askedChannel = -1;
};

constexpr SrchChannelId kAnalog0 = MakeSrchChannelId(SrchChannelAnalog, 0);
constexpr SrchChannelId kAnalog1 = MakeSrchChannelId(SrchChannelAnalog, 1);
// The largest index value lies far beyond these short recordings, so it cannot be mistaken for a
// hit. Index 0 could not serve, being a valid hit.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();  // expected: no hit

// A 6121 recording (format 1) of channels 0 and 1 and logic unit 0, opened as a document whose codes
// are their own physical values.
class SrchTest : public ::testing::Test {
protected:

    // Channel 0 holds `ch0`, channel 1 `ch1` (the negated `ch0` when empty); `logic` the logic bytes.
    void Open(const std::vector<std::int16_t>& ch0, std::vector<std::int16_t> ch1 = {},
              const std::vector<std::uint8_t>& logic = {})
    {
        if (ch1.empty())
            for (std::int16_t v : ch0)
                ch1.push_back(static_cast<std::int16_t>(-v));
        Recording6121 spec;
        // A record holds one sample of both channels. A `ch1` that is given must be at least as
        // long as `ch0`, since it is indexed without a check.
        for (std::size_t k = 0; k < ch0.size(); ++k)
            spec.records.push_back({ch0[k], ch1[k]});
        spec.logic = logic;
        spec.logicDisplay = "1111";
        OpenSpec(spec);
    }
    // Pairs: record k holds (max, min) of channel 0 and of channel 1.
    void OpenPairs(const std::vector<std::vector<std::int16_t>>& records)
    {
        Recording6121 spec;
        spec.function = "RMS_REC";
        spec.records = records;
        OpenSpec(spec);
        // Guards the fixture: the four columns mean maximum and minimum of two channels only if
        // the document takes the recording as pairs.
        ASSERT_TRUE(doc_->HasMaxMinPairs());
    }
    // Shared end of Open and OpenPairs. It replaces the document, then edits the header in memory,
    // so the file keeps its own conversion values. It returns void because the ASSERT_ macros
    // leave the function with a plain return.
    void OpenSpec(const Recording6121& spec)
    {
        const std::string path = dir_.Path("run.mem");
        ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
        doc_ = std::make_unique<CQuonDoc>(host_);
        ASSERT_TRUE(doc_->OnOpenDocument(path));
        ASSERT_EQ(head().DataLength, spec.records.size());
        for (int ch = 0; ch < 2; ++ch) {
            AnalogChInfo& info = head().AnalogCh[static_cast<std::size_t>(ch)];
            // Ratio 1, offset 0 and vernier 1 make the physical value equal the code: a level of 3
            // is passed by a stored 5 and not by a stored 1.
            info.ConvertRatio = 1.0;
            info.ConvertOffset = 0.0;
            info.Vernier = 1.0;
            // Conditions on channels that are hidden or not saved take no part, so without both
            // flags a level test could see "no hit" for the wrong reason.
            ASSERT_TRUE(info.Saved && info.DisplayOn) << "channel " << ch;
        }
    }
    CWaveHeadInfo& head() { return doc_->Header(0); }

    // Runs a search on the calling thread; kNone when it found nothing.
    static std::uint32_t Run(CSrchThread& srch)
    {
        // Search is called directly, without Start, so the result is ready on return and no Join
        // is needed.
        const std::uint32_t result = srch.Search();
        if (!srch.Found()) {
            // Found decides, not the index: 0 is a real hit when the first sample matches, and is
            // also the value required when there is none.
            EXPECT_EQ(result, 0u);
            return kNone;
        }
        return result;
    }

    // Members are destroyed in reverse order, so the document goes before the host it was
    // constructed with and before the directory that holds its file.
    ScratchDir dir_;
    RecordingDocumentHost host_;
    std::unique_ptr<CQuonDoc> doc_;
};

// ---- Maximum, minimum, peak and valley ----

// Channel 0 by stretches: 0-6 extremes, 7-11 a plateau that falls, 12-17 a plateau that rises, 18-21 a
// plateau to the end, 22-34 a small bump before a large one, 35-37 negative only. Channel 1 is its negation.
const std::vector<std::int16_t> kShapes = {3, 7, -5, 7, 2, -5, 1,           //
                                           0, 5, 5, 5, 2,                   //
                                           0, 4, 4, 6, 1, 0,                //
                                           0, 3, 3, 3,                      //
                                           0, 0, 5, 0, 0, 0, 5, 0, 20, 0, 0, 0, 0,  //
                                           -9, -4, -6};

// Each row searches one stretch of kShapes, so a single shape decides the answer. The rows on
// kAnalog1 see the same shapes upside down, which lets a valley row expect the index of its peak
// counterpart.
TEST_F(SrchTest, ChannelSearchesByShape)
{
    Open(kShapes);
    struct Case {
        const char* what;
        SrchMode mode;
        SrchChannelId channel;
        std::uint32_t start, end, filter;
        std::uint32_t expected;
    };
    // Some rows rest on exact samples. Channel 1 begins -3, -7, 5: compared unsigned, -7 would be
    // 65529 and the minimum would wrongly be the 5 at index 2. From 35 on, channel 0 holds -9, -4,
    // -6, so a maximum begun at 0 instead of at a sample would miss the -4 at 36. With a filter of
    // 4 the peak moves from 24 to 28, nearer the 20 at 30. Samples 34 to 36 are 0, -9, -4: the
    // inner one is a dip, so there is no peak.
    const Case cases[] = {
        {"equal maxima: the lower index", SrchModeMax, kAnalog0, 0, 6, 0, 1},
        {"equal minima: the lower index", SrchModeMin, kAnalog0, 0, 6, 0, 2},
        {"codes compare signed", SrchModeMin, kAnalog1, 0, 6, 0, 1},
        {"start above end: exchanged", SrchModeMax, kAnalog0, 6, 2, 0, 3},
        {"one sample: itself", SrchModeMax, kAnalog0, 4, 4, 0, 4},
        {"end past the data: negative maximum", SrchModeMax, kAnalog0, 35, 1000, 0, 36},
        {"end past the data: positive minimum", SrchModeMin, kAnalog1, 35, 0xFFFFFFFFu, 0, 36},
        {"start past the data", SrchModeMax, kAnalog0, 38, 50, 0, kNone},
        {"plateau that falls: its first sample", SrchModePeak, kAnalog0, 7, 11, 0, 8},
        {"plateau that rises: not a peak", SrchModePeak, kAnalog0, 12, 17, 0, 15},
        {"plateau to the end of the range", SrchModePeak, kAnalog0, 18, 21, 0, 19},
        {"first local maximum", SrchModePeak, kAnalog0, 22, 34, 0, 24},
        {"higher average within the window", SrchModePeak, kAnalog0, 22, 34, 4, 28},
        {"valley: plateau that falls", SrchModeValley, kAnalog1, 7, 11, 0, 8},
        {"valley: plateau that rises", SrchModeValley, kAnalog1, 12, 17, 0, 15},
        {"valley: plateau to the end", SrchModeValley, kAnalog1, 18, 21, 0, 19},
        {"valley: lower average within the window", SrchModeValley, kAnalog1, 22, 34, 4, 28},
        {"peak: two samples have no candidate", SrchModePeak, kAnalog0, 7, 8, 0, kNone},
        {"peak: one sample at 0", SrchModePeak, kAnalog0, 0, 0, 0, kNone},
        {"valley: one sample at 0", SrchModeValley, kAnalog0, 0, 0, 3, kNone},
        {"peak: monotonic", SrchModePeak, kAnalog0, 34, 36, 0, kNone},
        {"channel past the analog channels", SrchModeMax, MakeSrchChannelId(SrchChannelAnalog, 300), 0, 6, 0, kNone},
        {"unknown channel kind", SrchModeMax, MakeSrchChannelId(7, 0), 0, 6, 0, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each row, so that no mode, range or hit carries over from the row
        // before.
        CSrchThread srch(doc_.get());
        switch (c.mode) {
        case SrchModeMax: srch.SetMaxSearch(c.channel, c.start, c.end); break;
        case SrchModeMin: srch.SetMinSearch(c.channel, c.start, c.end); break;
        case SrchModePeak: srch.SetPeakSearch(c.channel, c.start, c.end, c.filter); break;
        case SrchModeValley: srch.SetValleySearch(c.channel, c.start, c.end, c.filter); break;
        // A row with a mode not handled above would run an unset search and could pass by
        // expecting kNone; FAIL ends the test instead.
        default: FAIL();
        }
        EXPECT_EQ(Run(srch), c.expected);
    }
}

// An inverted view and a negative scaling ratio each swap maximum and minimum, peak and valley; both
// together cancel. Without a view the mode is searched as set.
TEST_F(SrchTest, InvertAndNegativeRatioSwapTheMode)
{
    Open(kShapes);
    struct Case {
        bool view, invert;
        double ratio;
        SrchMode mode;
        std::uint32_t start, end;
        std::uint32_t expected;
    };
    // Samples 0 to 6 are 3, 7, -5, 7, 2, -5, 1, so result 1 shows that the maximum was searched
    // and 2 the minimum. In the row without a view the invert flag reaches nobody, and the
    // negative ratio must have no effect either.
    const Case cases[] = {
        {true, false, 1.0, SrchModeMax, 0, 6, 1},
        {true, true, 1.0, SrchModeMax, 0, 6, 2},
        {true, false, -2.0, SrchModeMax, 0, 6, 2},
        {true, true, -2.0, SrchModeMax, 0, 6, 1},
        {true, true, 1.0, SrchModeMin, 0, 6, 1},
        {false, true, -2.0, SrchModeMax, 0, 6, 1},
        // The bump at 24 is a peak; inverted, the first valley is the dip at 25 after it.
        {true, true, 1.0, SrchModePeak, 22, 34, 25},
        {true, false, -1.0, SrchModeValley, 22, 34, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.view << " invert " << c.invert << " ratio " << c.ratio
                                        << " mode " << c.mode);
        FakeView view;
        view.invert = c.invert;
        head().AnalogCh[0].ScalingOn = 0;  // the ratio counts as stored, switched on or not
        head().AnalogCh[0].ScalingRatio = c.ratio;
        CSrchThread srch(doc_.get(), c.view ? &view : nullptr);
        if (c.mode == SrchModeMax)
            srch.SetMaxSearch(kAnalog0, c.start, c.end);
        else if (c.mode == SrchModeMin)
            srch.SetMinSearch(kAnalog0, c.start, c.end);
        else if (c.mode == SrchModePeak)
            srch.SetPeakSearch(kAnalog0, c.start, c.end, 0);
        else
            srch.SetValleySearch(kAnalog0, c.start, c.end, 0);
        EXPECT_EQ(Run(srch), c.expected);
        if (c.view) {
            // The flag must be asked for the channel being searched; a view asked about another
            // one would give the same answer here, since FakeView ignores its arguments.
            EXPECT_EQ(view.askedBlock, 0);
            EXPECT_EQ(view.askedChannel, 0);
        }
    }
}

// Both reasons to swap the mode are present, but neither may turn an unset mode into a real
// search.
TEST_F(SrchTest, UnsetModeFindsNothingWhateverTheView)
{
    Open(kShapes);
    FakeView view;
    view.invert = true;
    head().AnalogCh[0].ScalingRatio = -1.0;
    CSrchThread srch(doc_.get(), &view);
    EXPECT_EQ(srch.Mode(), SrchModeNone);
    EXPECT_EQ(Run(srch), kNone);
}

// The format stores no pulse channels: their searches find nothing rather than reporting the start.
TEST_F(SrchTest, PulseChannelWithoutPulseDataFindsNothing)
{
    Open(kShapes);
    const SrchChannelId pulse0 = MakeSrchChannelId(SrchChannelPulse, 0);
    // The range starts at 0 because a channel read as all zeros would give its first index as the
    // extreme. Run tells that false hit from no hit through Found.
    for (SrchMode mode : {SrchModeMax, SrchModeMin, SrchModePeak, SrchModeValley}) {
        SCOPED_TRACE(mode);
        CSrchThread srch(doc_.get());
        if (mode == SrchModeMax)
            srch.SetMaxSearch(pulse0, 0, 10);
        else if (mode == SrchModeMin)
            srch.SetMinSearch(pulse0, 0, 10);
        else if (mode == SrchModePeak)
            srch.SetPeakSearch(pulse0, 0, 10, 0);
        else
            srch.SetValleySearch(pulse0, 0, 10, 0);
        EXPECT_EQ(Run(srch), kNone);
    }
}

// Maximum and peak read the pairs' maxima, minimum and valley their minima; an inverted view makes a
// maximum search read the minima.
TEST_F(SrchTest, PairRecordingsReadTheMemberOfTheMode)
{
    // Maxima peak at 1, minima dip at 3.
    OpenPairs({{10, 0, 0, 0}, {50, -1, 0, 0}, {20, -5, 0, 0}, {30, -40, 0, 0}, {0, 0, 0, 0}});
    FakeView inverted;
    inverted.invert = true;
    struct Case {
        const ISrchView* view;
        SrchMode mode;
        std::uint32_t expected;
    };
    // Channel 0 has maxima 10, 50, 20, 30, 0 and minima 0, -1, -5, -40, 0. The inverted row shows
    // that the member is swapped along with the direction: the lowest of the minima is at 3, while
    // the lowest of the maxima would be at 4.
    const Case cases[] = {
        {nullptr, SrchModeMax, 1},
        {nullptr, SrchModeMin, 3},
        {nullptr, SrchModePeak, 1},
        {nullptr, SrchModeValley, 3},
        {&inverted, SrchModeMax, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " inverted " << (c.view != nullptr));
        CSrchThread srch(doc_.get(), c.view);
        if (c.mode == SrchModeMax)
            srch.SetMaxSearch(kAnalog0, 0, 4);
        else if (c.mode == SrchModeMin)
            srch.SetMinSearch(kAnalog0, 0, 4);
        else if (c.mode == SrchModePeak)
            srch.SetPeakSearch(kAnalog0, 0, 4, 0);
        else
            srch.SetValleySearch(kAnalog0, 0, 4, 0);
        EXPECT_EQ(Run(srch), c.expected);
    }
}

// ---- Level conditions ----

// The LEVEL page's conditions: every channel, numbered by position, all disabled.
struct Conditions {
    Conditions()
    {
        for (int i = 0; i < 272; ++i)
            analog[static_cast<std::size_t>(i)].Channel = i;
        for (int i = 0; i < 16; ++i)
            pulse[static_cast<std::size_t>(i)].Channel = i;
        for (int i = 0; i < 128; ++i)
            logic[static_cast<std::size_t>(i)].Channel = i;
    }
    // Overwrites the condition's channel with its position, so callers can pass what Analog or
    // Window returns, which carries no channel of its own.
    void SetAnalog(int channel, SrchCondition c)
    {
        c.Channel = channel;
        analog[static_cast<std::size_t>(channel)] = c;
    }
    // Hands over the addresses of the vectors' elements, so this object must outlive the search
    // and the vectors must not be resized meanwhile. The tests call SetLevelSearch first and add
    // the conditions afterwards.
    void AddTo(CSrchThread& srch)
    {
        for (SrchCondition& c : analog)
            srch.AddAnalogCondition(&c);
        for (SrchCondition& c : pulse)
            srch.AddPulseCondition(&c);
        for (SrchCondition& c : logic)
            srch.AddLogicCondition(&c);
    }
    // The three sizes must match the loops of the constructor, which index without a check.
    std::vector<SrchCondition> analog = std::vector<SrchCondition>(272);
    std::vector<SrchCondition> pulse = std::vector<SrchCondition>(16);
    std::vector<SrchCondition> logic = std::vector<SrchCondition>(128);
};

SrchCondition Analog(int method, double level, std::uint32_t duration = 0)
{
    SrchCondition c;
    c.Enabled = 1;
    c.Method = method;
    c.Level = level;
    c.Duration = duration;
    return c;
}

// Takes the lower bound before the upper one. The level is set to 0 because a window is described
// by its two bounds.
SrchCondition Window(int method, double lower, double upper, std::uint32_t duration = 0)
{
    SrchCondition c = Analog(method, 0.0, duration);
    c.Lower = lower;
    c.Upper = upper;
    return c;
}

// One condition on channel 0 of {5, 5, 1, 6, 7, 0, 8, 8, 8, 2}, ORed.
TEST_F(SrchTest, SingleAnalogConditionFiresAfterBeingFalse)
{
    Open({5, 5, 1, 6, 7, 0, 8, 8, 8, 2});
    struct Case {
        const char* what;
        SrchCondition condition;
        std::uint32_t start, end;
        std::uint32_t expected;
    };
    // A condition must be seen false before it can fire: above 3, samples 0 and 1 are true at
    // once, 2 is false, so 3 is the hit. Duration counts the samples after the first: 1 is met by
    // 6, 7 at 3, but 2 needs three in a row and moves to 8, 8, 8 at 6. The longest duration guards
    // the end index, as 6 + 0xFFFFFFFF in 32 bits would wrap to 5. In the last row, zeros read
    // past the data would fall below 1.5 and give a false hit.
    const Case cases[] = {
        {"above the level at the start: not a hit", Analog(SrchLevelUp, 3), 0, 9, 3},
        {"duration 1", Analog(SrchLevelUp, 3, 1), 0, 9, 3},
        {"duration 2", Analog(SrchLevelUp, 3, 2), 0, 9, 6},
        {"duration cut at the last sample", Analog(SrchLevelUp, 1, 100), 5, 9, 6},
        {"longest duration cut at the last sample", Analog(SrchLevelUp, 1, 0xFFFFFFFFu), 5, 9, 6},
        {"longest duration never satisfied", Analog(SrchLevelUp, 3, 0xFFFFFFFFu), 0, 9, kNone},
        {"equal to the level is not above it", Analog(SrchLevelUp, 8), 0, 9, kNone},
        {"level down", Analog(SrchLevelDown, 3), 0, 9, 2},
        {"level down, start below", Analog(SrchLevelDown, 3), 2, 9, 5},
        {"window in", Window(SrchWindowIn, 0.5, 5.5), 3, 9, 9},
        {"window out", Window(SrchWindowOut, 4.5, 6.5), 0, 9, 2},
        {"unknown method", Analog(7, 3), 0, 9, kNone},
        {"range past the data", Analog(SrchLevelDown, 1.5), 6, 500, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Conditions conditions;
        conditions.SetAnalog(0, c.condition);
        CSrchThread srch(doc_.get());
        srch.SetLevelSearch(c.start, c.end, false);
        conditions.AddTo(srch);
        EXPECT_EQ(Run(srch), c.expected);
    }
}

TEST_F(SrchTest, ConditionsOfChannelsNotShownDoNotTakePart)
{
    Open({5, 1, 6, 0, 7});
    struct Case {
        const char* what;
        bool disabled, hidden, notSaved;
        bool andConditions;
        std::uint32_t expected;
    };
    // With samples 1, 6, 0, 7 in the range, the condition above 3 fires at 2 when it takes part.
    // When none does, an AND has nothing left to fail and is met at the range start, 1, while an
    // OR has nothing that could fire.
    const Case cases[] = {
        {"taking part", false, false, false, false, 2},
        {"disabled: OR finds nothing", true, false, false, false, kNone},
        {"disabled: AND fires at the start", true, false, false, true, 1},
        {"not shown", false, true, false, false, kNone},
        {"not recorded", false, false, true, false, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both flags are written for each row, so a row that hides the channel leaves nothing
        // behind for the next.
        head().AnalogCh[0].DisplayOn = !c.hidden;
        head().AnalogCh[0].Saved = !c.notSaved;
        Conditions conditions;
        conditions.SetAnalog(0, Analog(SrchLevelUp, 3));
        conditions.analog[0].Enabled = !c.disabled;
        CSrchThread srch(doc_.get());
        srch.SetLevelSearch(1, 4, c.andConditions);
        conditions.AddTo(srch);
        EXPECT_EQ(Run(srch), c.expected);
    }
}

TEST_F(SrchTest, AndFiresWhereTheLaterConditionBecomesTrue)
{
    // Channel 0 rises above 0.5 at 2 for four samples, channel 1 at 5 for two.
    Open({0, 0, 1, 1, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 1, 1, 0});
    struct Case {
        const char* what;
        std::uint32_t duration0, duration1;
        std::uint32_t start;
        std::uint32_t expected;
    };
    // Channel 0 is true from 2 to 5 and channel 1 from 5 to 6. A duration of 2 on channel 0 is met
    // by samples 2 to 4; tested afresh at 5 it would fail, as 6 is false. On channel 1 a duration
    // of 1 needs 5 and 6, and 2 would also need 7, which is 0. Started at 3, channel 0 first turns
    // false at 6 and does not rise again.
    const Case cases[] = {
        {"both at their first sample", 0, 0, 0, 5},
        // Channel 0's full duration held where it became true; at 5 it needs only the sample at 5.
        {"the earlier one held its duration before", 2, 0, 0, 5},
        {"the later one needs its duration", 0, 1, 0, 5},
        {"the later one's duration is not met", 0, 2, 0, kNone},
        // Already true at the start: channel 0 is never seen false, so the AND never fires.
        {"one of them true at the start", 0, 0, 3, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Conditions conditions;
        conditions.SetAnalog(0, Analog(SrchLevelUp, 0.5, c.duration0));
        conditions.SetAnalog(1, Analog(SrchLevelUp, 0.5, c.duration1));
        CSrchThread srch(doc_.get());
        srch.SetLevelSearch(c.start, 7, true);
        conditions.AddTo(srch);
        EXPECT_EQ(Run(srch), c.expected);
    }
}

// Channel 0 is added first but rises at 7, channel 1 at 4. The expected 4 shows that the earliest
// index wins, not the order in which the conditions were added.
TEST_F(SrchTest, OrFiresAtTheFirstConditionThatFires)
{
    Open({0, 0, 0, 0, 0, 0, 0, 9}, {0, 0, 0, 0, 9, 9, 9, 9});
    Conditions conditions;
    conditions.SetAnalog(0, Analog(SrchLevelUp, 5));
    conditions.SetAnalog(1, Analog(SrchLevelUp, 5));
    CSrchThread srch(doc_.get());
    srch.SetLevelSearch(0, 7, false);
    conditions.AddTo(srch);
    EXPECT_EQ(Run(srch), 4u);
}

// Logic unit 0 is the high nibble of each record's logic byte, bit 0 its top bit.
TEST_F(SrchTest, LogicConditionsTestTheBitPattern)
{
    Open({0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0x80, 0x00, 0x00, 0x40, 0x80});
    struct Case {
        const char* what;
        int channel, pattern;
        bool unitShown;
        std::uint32_t expected;
    };
    // The top bit is set in records 0 and 4 (0x80) and the next bit in record 3 (0x40). High on
    // bit 0 is already true at the start, so it fires at 4, after the low records between. A unit
    // has four bits, so channel 4 is the first one beyond unit 0.
    const Case cases[] = {
        {"bit 0 high again", 0, 1, true, 4},
        {"bit 0 low", 0, 0, true, 1},
        {"bit 1 high", 1, 1, true, 3},
        {"unit not stored", 4, 1, true, kNone},
        {"channel past the units", 200, 1, true, kNone},
        {"bit not shown", 0, 1, false, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        head().LogicUnit[0].LogicCh[0].DisplayOn = c.unitShown;
        // Bit 1 stays shown in all rows, so that `unitShown` affects bit 0 alone.
        head().LogicUnit[0].LogicCh[1].DisplayOn = 1;
        SrchCondition condition;
        condition.Channel = c.channel;
        condition.Enabled = 1;
        condition.Pattern = c.pattern;
        CSrchThread srch(doc_.get());
        srch.SetLevelSearch(0, 4, false);
        Conditions conditions;
        conditions.AddTo(srch);
        // Added separately from the disabled set because channel 200 has no place among its 128
        // logic conditions. The disabled entry for the same channel does not matter in an OR.
        srch.AddLogicCondition(&condition);
        EXPECT_EQ(Run(srch), c.expected);
    }
}

// Level Up tests the pair maximum, Level Down the minimum; Window In needs maximum > lower and
// minimum < upper.
TEST_F(SrchTest, PairRecordingsTestMaximumAndMinimum)
{
    OpenPairs({{0, 0, 0, 0}, {2, -8, 0, 0}, {9, 1, 0, 0}, {4, -3, 0, 0}, {12, 6, 0, 0}});
    struct Case {
        const char* what;
        SrchCondition condition;
        std::uint32_t expected;
    };
    // Window in 3 to 5 fires at 2, where the maximum 9 is above 3 and the minimum 1 below 5.
    // Window out is its opposite, so the whole pair must lie outside: with bounds 1 and 5, record
    // 1 (2, -8) still counts as inside, and record 4 (12, 6) is the first one out after that.
    const Case cases[] = {
        {"level up", Analog(SrchLevelUp, 5), 2},
        {"level down", Analog(SrchLevelDown, -5), 1},
        {"window in", Window(SrchWindowIn, 3, 5), 2},
        {"window out", Window(SrchWindowOut, 1, 5), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Conditions conditions;
        conditions.SetAnalog(0, c.condition);
        CSrchThread srch(doc_.get());
        srch.SetLevelSearch(0, 4, false);
        conditions.AddTo(srch);
        EXPECT_EQ(Run(srch), c.expected);
    }
}

// ---- Stop and the thread ----

TEST_F(SrchTest, StopMeansNoHit)
{
    Open(kShapes);
    Conditions conditions;
    conditions.SetAnalog(0, Analog(SrchLevelUp, 6));
    // Relies on the modes having consecutive values with the level mode last; a value without its
    // own case below is run as a level search.
    for (int mode = SrchModeMax; mode <= SrchModeLevel; ++mode) {
        SCOPED_TRACE(mode);
        CSrchThread srch(doc_.get());
        switch (mode) {
        case SrchModeMax: srch.SetMaxSearch(kAnalog0, 0, 37); break;
        case SrchModeMin: srch.SetMinSearch(kAnalog0, 0, 37); break;
        case SrchModePeak: srch.SetPeakSearch(kAnalog0, 0, 37, 2); break;
        case SrchModeValley: srch.SetValleySearch(kAnalog0, 0, 37, 2); break;
        default:
            srch.SetLevelSearch(0, 37, false);
            conditions.AddTo(srch);
        }
        // The first run must hit, or the second finding nothing would prove nothing about Stop.
        ASSERT_NE(Run(srch), kNone);
        // A stopped second run does not keep the first run's hit.
        srch.Stop();
        // Stop comes before this Search begins, so the request has to survive the start of a run
        // and not be reset by it.
        EXPECT_EQ(Run(srch), kNone);
    }
}

// The search on its own thread: started, polled for its progress, joined; the end is reported with what
// the owner then reads.
TEST_F(SrchTest, RunsOnItsThread)
{
    Open(kShapes);
    struct End {
        // The defaults are the opposite of what the test expects, so a callback that is not called
        // fails the checks.
        bool stopped = true, found = false;
        std::uint32_t result = 0;
        int calls = 0;
    } end;
    CSrchThread srch(doc_.get(), nullptr, [&end](bool stopped, bool found, std::uint32_t result) {
        // The old count is read before the assignment replaces the struct, so `calls` would show a
        // second report.
        end = {stopped, found, result, end.calls + 1};
    });
    // The bounds are given in reverse to cover the exchange on this path too; the minimum of 0 to
    // 37 is the -9 at 35.
    srch.SetMinSearch(kAnalog0, 37, 0);
    ASSERT_TRUE(srch.Start());
    // Progress is checked only while the search runs, and so short a search may end before the
    // first pass. The bound therefore holds for any value seen, but no value is required.
    while (!srch.HasEnded())
        EXPECT_LE(srch.CurrentIndex(), 37u);
    // Results and `end` are read after Join, which makes the search thread's writes visible here
    // without a lock.
    srch.Join();
    EXPECT_TRUE(srch.Found());
    EXPECT_EQ(srch.ResultIndex(), 35u);
    // After a full run the progress stands at the end of the range, 37, and not at the hit.
    EXPECT_EQ(srch.CurrentIndex(), 37u);
    EXPECT_EQ(end.calls, 1);
    EXPECT_FALSE(end.stopped);
    EXPECT_TRUE(end.found);
    EXPECT_EQ(end.result, 35u);
}

// A view that holds the search at its start until the test lets it go.
class GateView : public ISrchView {
public:
    bool GetAnalogInvert(int, int) const override
    {
        // A promise can be set once and throws the second time, so this view serves a single
        // search that asks it once.
        entered.set_value();
        release.wait();
        return false;
    }
    mutable std::promise<void> entered;
    // Must be given a valid future before the search starts, because waiting on an empty one is
    // undefined.
    std::shared_future<void> release;
};

// The order makes the outcome certain: wait until the search is inside the view, stop it, release
// it, then join. Released before Stop, it might finish with a hit; joined before the release, the
// test would hang.
TEST_F(SrchTest, StopFromTheOwnerEndsTheRunningSearchWithoutHit)
{
    Open(kShapes);
    std::promise<void> release;
    GateView view;
    view.release = release.get_future().share();
    // Both start opposite to the expected values, so the checks at the end also show that the
    // callback ran.
    bool stopped = false;
    bool found = true;
    CSrchThread srch(doc_.get(), &view, [&](bool s, bool f, std::uint32_t) {
        stopped = s;
        found = f;
    });
    // This range has a maximum, the 20 at 30, so finding nothing can come only from the stop.
    srch.SetMaxSearch(kAnalog0, 0, 37);
    ASSERT_TRUE(srch.Start());
    view.entered.get_future().wait();
    srch.Stop();
    release.set_value();
    srch.Join();
    EXPECT_FALSE(srch.Found());
    EXPECT_EQ(srch.ResultIndex(), 0u);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(found);
}

}  // namespace
}  // namespace quon::test
