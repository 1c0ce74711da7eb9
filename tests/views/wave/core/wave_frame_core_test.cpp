// Texts of the time-axis window, its pane numbering and the time scroll bar's arithmetic.
#include "formats/wave_head_info.h"
#include "views/common/core/wave_frame_texts.h"
#include "views/wave/core/wave_pane_grid.h"
#include "views/wave/core/wave_scroll_action.h"

#include <gtest/gtest.h>

#include <memory>

namespace quon {
namespace {

TEST(WaveFrameTexts, FrameCaptionCarriesTheWindowNumberAboveZero)
{
    EXPECT_EQ(WaveFrameTitle("A0001.MEM", 0), "Waveform Screen <A0001.MEM>");
    EXPECT_EQ(WaveFrameTitle("A0001.MEM", 2), "Waveform Screen <A0001.MEM:2>");
    EXPECT_EQ(WaveFrameTitle("", 1), "Waveform Screen <:1>");
}

TEST(WaveFrameTexts, ViewCaptionOfAnExternallySampledType0Recording)
{
    TimeMagnificationSource source;
    source.machineType = 0;
    source.externalSampling = true;
    const TimeMagnification t = BuildTimeMagnification(source);
    ASSERT_EQ(t.label[0], "3200");
    EXPECT_EQ(WaveViewCaption("", t.label[0], t.ratio[0], 0), "<No Title> 3200/DIV (1:200)");
    EXPECT_EQ(WaveViewCaption("Run 7", t.label[0], t.ratio[0], 0), "<Run 7> 3200/DIV (1:200)");
    // A joined document names its number of sources.
    EXPECT_EQ(WaveViewCaption("", "10ms", StepRatio{1, 5}, 3), "<No Title> 10ms/DIV (5:1) [Total 3 files]");
}

TEST(WaveFrameTexts, StatusPanesWithoutAHeader)
{
    for (const std::string& text : WaveStatusTexts(nullptr))
        EXPECT_EQ(text, " - ");
    for (const int icon : WaveStatusIcons(nullptr))
        EXPECT_EQ(icon, kStatusNoIcon);
}

TEST(WaveFrameTexts, StatusIconsByMachineFunctionJudgementAndFormat)
{
    struct Case {
        int format, machine, function;
        std::array<int, 8> icons;
    };
    // Pane 6's judgement is "none" for these headers: icon 36.
    const Case cases[] = {
        {DataFormat1, 0, FunctionMem, {10, 0, 30, 33, 31, 32, 36, kStatusRangeIcon}},
        {DataFormat1, 3, FunctionRec, {13, 1, 30, 33, 31, 34, 36, kStatusRangeIcon}},
        {DataFormat2, 18, 7, {28, 7, 30, 33, 31, 32, 36, kStatusRangeIcon}},
        // Formats whose headers the bar does not read: fixed icons, none for the judgement.
        {4, 5, FunctionRec, {10, 0, 30, 33, 31, 32, kStatusNoIcon, kStatusRangeIcon}},
        {12, 5, FunctionRec, {10, 0, 30, 33, 31, 32, kStatusNoIcon, kStatusRangeIcon}},
        {15, 5, FunctionRec, {10, 0, 30, 33, 31, 32, kStatusNoIcon, kStatusRangeIcon}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " machine " << c.machine);
        auto header = std::make_unique<CWaveHeadInfo>();
        header->Format = c.format;
        header->Machine = c.machine;
        header->Function = c.function;
        EXPECT_EQ(WaveStatusIcons(header.get()), c.icons);
    }
}

TEST(WavePaneGrid, PaneNumbersAndWhatSplitWindowRemoves)
{
    // Two columns: row-major; one column: pane 1 is the second row.
    EXPECT_EQ(PaneCellOf(1, 2), (PaneCell{0, 1}));
    EXPECT_EQ(PaneCellOf(2, 2), (PaneCell{1, 0}));
    EXPECT_EQ(PaneCellOf(3, 2), (PaneCell{1, 1}));
    EXPECT_EQ(PaneCellOf(1, 1), (PaneCell{1, 0}));
    EXPECT_EQ(PaneCellOf(0, 1), (PaneCell{0, 0}));

    EXPECT_EQ(SplitWindowRemoval(1, 2), (PaneRemoval{false, true}));
    EXPECT_EQ(SplitWindowRemoval(2, 1), (PaneRemoval{true, false}));
    EXPECT_EQ(SplitWindowRemoval(2, 2), (PaneRemoval{true, true}));
    EXPECT_EQ(SplitWindowRemoval(1, 1), (PaneRemoval{}));
}

TEST(WaveScrollAction, PositionsOfTheBarsActions)
{
    // A bar over 100000 samples with a page of 2000.
    TimeScrollBarInput bar;
    bar.minimum = 0;
    bar.maximum = 99998;
    bar.page = 2000;
    bar.position = 4000;
    bar.dataCount = 100000;
    struct Case {
        const char* name;
        StepRatio ratio;
        int code;
        int track;
        std::int64_t expected;
    };
    const Case cases[] = {
        // Four samples a column: the thumb dropped at 1003 snaps down to 1000; a line is 400 samples.
        {"thumb track 4:1", {4, 1}, kScrollThumbTrack, 1003, 1000},
        {"line right 4:1", {4, 1}, kScrollLineRight, 0, 4400},
        {"line left 4:1", {4, 1}, kScrollLineLeft, 0, 3600},
        // Expansion 1 : 20: a line is 100 x 1 / 20 = 5 samples and nothing snaps.
        {"line right 1:20", {1, 20}, kScrollLineRight, 0, 4005},
        {"thumb track 1:20", {1, 20}, kScrollThumbTrack, 1003, 1003},
        {"page left", {1, 1}, kScrollPageLeft, 0, 2000},
        {"page right", {1, 1}, kScrollPageRight, 0, 6000},
        {"thumb position keeps the bar", {1, 1}, kScrollThumbPosition, 77, 4000},
        {"left end", {4, 1}, kScrollLeft, 0, 0},
        // The far right goes to the highest position and not beyond.
        {"right end 1:1", {1, 1}, kScrollRight, 0, 99998 - 2000 + 1},
        {"right end 4:1", {4, 1}, kScrollRight, 0, 99996 - 2000},
        {"track past the end", {1, 1}, kScrollThumbTrack, 200000, 97999},
        {"line left 1:1", {1, 1}, kScrollLineLeft, 0, 3900},
        {"end of scrolling", {1, 1}, kScrollEnd, 0, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeScrollBarInput in = bar;
        in.ratio = c.ratio;
        in.trackPosition = c.track;
        EXPECT_EQ(TimeScrollTarget(c.code, in), c.expected);
    }
    // Below the minimum the minimum wins, also when the highest position lies below it.
    TimeScrollBarInput small = bar;
    small.position = 50;
    EXPECT_EQ(TimeScrollTarget(kScrollPageLeft, small), 0);
    small.maximum = 10;
    small.page = 2000;
    EXPECT_EQ(TimeScrollTarget(kScrollRight, small), 0);
}

}  // namespace
}  // namespace quon
