#include "views/common/core/wave_cursors.h"

#include "views/common/core/wave_raster.h"
#include "views/common/core/wave_view_state.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace quon {
namespace {

// 16 px per division x 10 divisions; steps of the machine type 1 table.
TimeScrollFrame Frame(std::uint32_t first, std::uint32_t count, StepRatio ratio)
{
    return TimeScrollFrame{.firstSample = first, .sampleCount = count, .pixelsPerTimeDiv = 16, .timeDivisions = 10,
                           .ratio = ratio};
}

WaveViewState StateWithRecord(std::uint32_t samples)
{
    WaveViewState s;
    s.facts.dataCount = samples;
    s.displayFirst = 0;
    s.displayLast = samples - 1;
    s.graphCount = 1;
    s.volt.step = 7;  // 10 divisions
    s.volt.scaleRatio.fill(1.0);
    return s;
}

TEST(WaveCursors, ClampKeepsTimeCursorsInTheRangeAndVoltCursorsInTheGraph)
{
    struct Case {
        std::int64_t time;
        std::int64_t timeWant;
        std::int64_t volt;
        std::int64_t voltWant;
    } cases[] = {
        {5000, 999, 10000, 500},   // past the record's end: its last sample; 10 div x 100 / 1 / 2
        {-3, 0, -10000, -500},
        {400, 400, 499, 499},
    };
    for (const Case& c : cases) {
        WaveViewState s = StateWithRecord(1000);
        s.timeCursors[0].position = c.time;
        s.voltCursors[1].position = c.volt;
        ClampCursors(s);
        EXPECT_EQ(s.timeCursors[0].position, c.timeWant) << c.time;
        EXPECT_EQ(s.voltCursors[1].position, c.voltWant) << c.volt;
    }
    // A display range narrower than the record holds the cursors inside it; R = 0.5 doubles the reach.
    WaveViewState s = StateWithRecord(1000);
    s.displayFirst = 100;
    s.displayLast = 200;
    s.volt.scaleRatio.fill(0.5);
    s.timeCursors = {WaveCursor{true, 50, 0}, WaveCursor{true, 900, 0}};
    s.voltCursors[0].position = 5000;
    ClampCursors(s);
    EXPECT_EQ(s.timeCursors[0].position, 100);
    EXPECT_EQ(s.timeCursors[1].position, 200);
    EXPECT_EQ(s.voltCursors[0].position, 1000);
}

TEST(WaveCursors, VoltCursorHeightInTheChannelsDivisions)
{
    // 200 hundredths at R = 1 is 2 divisions; zero at +0.2 of 10 divisions lifts the channel by 1.
    EXPECT_DOUBLE_EQ(VoltCursorChannelDivisions(200, 1.0, 10, 0.2, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(VoltCursorChannelDivisions(200, 1.0, 10, 0.0, 2.0), 1.0);
    EXPECT_DOUBLE_EQ(VoltCursorChannelDivisions(200, 1.0, 10, 0.0, 0.0), 0.0) << "a zero zoom must not divide";
}

TEST(WaveCursors, MarkerColumnsAtTheEdgesOfTheScreen)
{
    // 1:1, 161 samples per screen from scroll 100 of 1000.
    const TimeScrollFrame f = Frame(0, 1000, {1, 1});
    ASSERT_EQ(f.SamplesPerScreen(), 161);
    EXPECT_EQ(SampleColumn(f, 100, 100, 20, true), 20);
    EXPECT_EQ(SampleColumn(f, 100, 261, 20, true), 181) << "the last visible sample is drawn";
    EXPECT_EQ(SampleColumn(f, 100, 262, 20, true), std::nullopt) << "one sample further it is not";
    EXPECT_EQ(SampleColumn(f, 100, 99, 20, true), std::nullopt);
    // Past the record's last sample only the marker band hides it.
    const TimeScrollFrame tail = Frame(0, 200, {1, 1});
    EXPECT_EQ(SampleColumn(tail, 100, 205, 20, true), std::nullopt);
    EXPECT_EQ(SampleColumn(tail, 100, 205, 20, false), 125);
    // 1:4 expands a sample over four columns; 10:1 packs ten samples in one, the division truncating.
    EXPECT_EQ(SampleColumn(Frame(0, 1000, {1, 4}), 0, 3, 20, true), 32);
    EXPECT_EQ(SampleColumn(Frame(0, 100000, {10, 1}), 0, 19, 20, true), 21);

    // The printed glyph uses the same bounds: exactly at the last visible index, and not past it.
    EXPECT_EQ(UpperGlyphColumn(f, 100, 261, 20), 181);
    EXPECT_EQ(UpperGlyphColumn(f, 100, 262, 20), std::nullopt);
}

TEST(WaveCursors, MarkerPlacesAndHitRectangles)
{
    struct Case {
        int type;
        int iconLeft;
        Rect hit;
    } cases[] = {
        {kMarkerTrigger, 92, {100, 24, 108, 39}},     {kMarkerSecondTrigger, 92, {100, 24, 108, 39}},
        {kMarkerSectionStart, 92, {96, 24, 104, 39}}, {kMarkerJump, 96, {96, 24, 108, 39}},
        {kMarkerSearch, 96, {96, 24, 108, 39}},       {kMarkerTimeCursor, 92, {96, 24, 104, 39}},
        {kMarkerEvent, 92, {96, 24, 104, 39}},
    };
    for (const Case& c : cases) {
        const MarkerPlace p = PlaceUpperMarker(c.type, 100, 40);
        EXPECT_EQ(p.iconLeft, c.iconLeft) << c.type;
        EXPECT_EQ(p.iconTop, 24) << c.type;
        EXPECT_EQ(p.hit, c.hit) << c.type;
    }

    // Graph rows 10..110, 10 divisions of 10 px; the flag's row centres it on the cursor and stays inside.
    const Rect g{20, 10, 180, 110};
    EXPECT_EQ(PlaceSideMarker(kMarkerVoltCursor, 0.0, 10, 10, g, 5)->row, 52);
    EXPECT_EQ(PlaceSideMarker(kMarkerVoltCursor, 5.0, 10, 10, g, 5)->row, 10);
    EXPECT_EQ(PlaceSideMarker(kMarkerVoltCursor, -5.0, 10, 10, g, 5)->row, 95);
    EXPECT_EQ(PlaceSideMarker(kMarkerVoltCursor, 5.01, 10, 10, g, 5), std::nullopt);
    EXPECT_EQ(PlaceSideMarker(kMarkerReference, 0.0, 10, 10, g, 5)->hit, (Rect{6, 56, 10, 64}));
    // Printed: at +V/2 the flag sits at the graph's top + 6; past it nothing.
    EXPECT_EQ(SideGlyphRow(5.0, 10, 10, g), 16);
    EXPECT_EQ(SideGlyphRow(-5.0, 10, 10, g), 110);
    EXPECT_EQ(SideGlyphRow(-5.5, 10, 10, g), std::nullopt);
    EXPECT_EQ(VoltCursorRow(2.5, 10, 10, g), 35);
}

std::vector<std::uint32_t> Image(int w, int h, std::uint32_t fill)
{
    return std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), fill);
}

TEST(WaveCursors, CursorLinesRemoveThemselvesWhenDrawnAgain)
{
    CursorLineSettings normal;  // style 0 inverts
    CursorLineSettings custom;
    custom.style = 1;
    custom.type = 2;
    custom.width = 3;
    custom.color = Rgb(0, 0, 255);
    for (const bool paper : {false, true})
        for (const CursorLineSettings& s : {normal, custom})
            for (int cursor = 0; cursor < 2; ++cursor) {
                auto bits = Image(20, 20, 0xFF102030u);
                const auto before = bits;
                CWaveRaster raster(bits.data(), 20, 20, 20);
                const CursorLineLook look = CursorLineLookFor(s, 0, cursor, paper);
                XorVerticalLine(raster, 5, 1, 19, look);
                EXPECT_NE(bits, before);
                XorHorizontalLine(raster, 0, 20, 7, CursorLineLookFor(s, 1, cursor, paper));
                XorHorizontalLine(raster, 0, 20, 7, CursorLineLookFor(s, 1, cursor, paper));
                XorVerticalLine(raster, 5, 1, 19, look);
                EXPECT_EQ(bits, before) << "style " << s.style << " paper " << paper << " cursor " << cursor;
            }

    // On the screen the normal style inverts one solid column; on paper A is 4 on, 5 off and stops a row
    // short of the graph's bottom.
    CursorLineLook screen = CursorLineLookFor(normal, 0, 0, false);
    EXPECT_TRUE(screen.invert);
    EXPECT_TRUE(screen.dash.empty());
    EXPECT_FALSE(screen.shortened);
    CursorLineLook printed = CursorLineLookFor(normal, 0, 0, true);
    EXPECT_EQ(printed.dash, (std::vector<int>{4, 5}));
    EXPECT_TRUE(printed.shortened);
    EXPECT_EQ(CursorLineLookFor(normal, 0, 1, true).dash, (std::vector<int>{5, 5, 2, 5, 2, 5}));
    auto bits = Image(3, 12, 0xFF000000u);
    CWaveRaster raster(bits.data(), 3, 12, 3);
    XorVerticalLine(raster, 1, 0, 12, printed);
    std::vector<bool> on;
    for (int y = 0; y < 12; ++y)
        on.push_back(raster.Pixel(1, y) == kWhite);
    EXPECT_EQ(on, (std::vector<bool>{1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1}));
    // Custom style: 3 columns XOR-ed with the cursor colour.
    const CursorLineLook wide = CursorLineLookFor(custom, 0, 0, false);
    EXPECT_FALSE(wide.invert);
    EXPECT_EQ(wide.width, 3);
    EXPECT_EQ(wide.color, Rgb(0, 0, 255));
}

TEST(WaveCursors, WholeStepIsTheLastStepThatFits)
{
    TimeMagnification t;
    t.lowest = 0;
    t.highest = 3;
    t.ratio[0] = {100, 1};
    t.ratio[1] = {10, 1};
    t.ratio[2] = {1, 1};
    t.ratio[3] = {1, 4};
    struct Case {
        std::uint32_t count;
        bool found;
        int step;
    } cases[] = {
        {40, true, 3},      // fits even at the highest step
        {160, true, 2},     // 640 columns at 1:4, 160 at 1:1
        {1600, true, 1},    // 1600 / 10 = 160 fits, 1600 columns at 1:1 do not
        {16000, true, 0},
        {16100, false, 0},  // 161 columns at the lowest step: nothing shows it whole
    };
    for (const Case& c : cases) {
        int step = -1;
        EXPECT_EQ(FindWholeStep(t, 160, c.count, &step), c.found) << c.count;
        EXPECT_EQ(step, c.step) << c.count;
    }
}

TEST(WaveCursors, JumpsCentreTheSampleAndStopAtTheEnds)
{
    // 1000 samples from 500, 161 a screen: S / 2 = 80, the last position N - S - 1 = 838.
    const TimeScrollFrame f = Frame(500, 1000, {1, 1});
    struct Case {
        std::uint32_t sample;
        std::int64_t want;
    } cases[] = {
        {500, 0}, {580, 0}, {581, 1}, {1000, 420}, {1418, 838}, {1499, 838},
        // One before the last half screen: centring would pass the last position by one.
        {1419, 838},
        // Outside the displayed range: the nearer end, not an offset wrapped round the unsigned range.
        {10, 0}, {1700, 838},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JumpScrollPosition(f, c.sample, 7), c.want) << c.sample;
    EXPECT_EQ(JumpScrollPosition(Frame(0, 100, {1, 1}), 60, 7), 7) << "a range that fits keeps its position";

    // A record near 2^32 samples at 1000 samples a column: no overflow on the way.
    const TimeScrollFrame huge = Frame(0, 0xFFFFFF00u, {1000, 1});
    const std::int64_t s = huge.SamplesPerScreen();
    EXPECT_EQ(JumpScrollPosition(huge, 0xFFFFFE00u, 0), std::int64_t{0xFFFFFF00u} - s - 1);
    EXPECT_EQ(JumpScrollPosition(huge, 0x80000000u, 0), std::int64_t{0x80000000u} - s / 2);
}

TEST(WaveCursors, ScrollStepsSnapToWholeColumnsAndStopAtTheLastScreen)
{
    const ScrollBarSpan bar{0, 100000, 8000};
    // 50 samples a column: 100 columns are 5000 samples, from 1234 to 6234 snapped down to 6200.
    EXPECT_EQ(ScrollByPixelsTarget(bar, 1234, 100, {50, 1}), 6200);
    EXPECT_EQ(ScrollByPixelsTarget(bar, 90000, 1000, {50, 1}), 100000 - 8000);
    EXPECT_EQ(ScrollByPixelsTarget(bar, 100, -1000, {50, 1}), 0);
    // One sample a column or more columns a sample: the last full screen, nothing snapped.
    EXPECT_EQ(ScrollByPixelsTarget(bar, 1234, 100, {1, 4}), 1259);
    EXPECT_EQ(ScrollByPixelsTarget(bar, 91990, 100, {1, 1}), 92001);
}

TEST(WaveCursors, DisplayRangesAndTheirCommands)
{
    std::uint32_t first = 0, last = 0;
    struct Case {
        std::uint32_t first, last, wantFirst, wantLast;
    } cases[] = {
        {300, 100, 100, 300},                  // given backwards
        {0xFFFFFFFFu, 5, 0, 999},              // -1: the whole record
        {7, 0xFFFFFFFFu, 0, 999},
        {10, 5000, 10, 999},                   // kept inside the record
        {4000, 5000, 999, 999},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(NormaliseDisplayRange(c.first, c.last, 1000, &first, &last));
        EXPECT_EQ(first, c.wantFirst);
        EXPECT_EQ(last, c.wantLast);
    }
    EXPECT_FALSE(NormaliseDisplayRange(0, 5, 0, &first, &last));

    EXPECT_FALSE(RangeBetweenCursors(false, 10, false, 20, 1000, &first, &last));
    ASSERT_TRUE(RangeBetweenCursors(true, 10, false, 20, 1000, &first, &last));
    EXPECT_EQ(first, 10u);
    EXPECT_EQ(last, 999u);
    ASSERT_TRUE(RangeBetweenCursors(false, 10, true, 20, 1000, &first, &last));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 20u);

    EXPECT_EQ(RangeFractionSample(100, 1001, 0.25), 350u);
    EXPECT_EQ(RangeFractionSample(100, 1001, 1.0), 1100u);
    EXPECT_EQ(ScrollHereSample(5, 0, 200, 17, 100, 1100), 100u);
    EXPECT_EQ(ScrollHereSample(190, 0, 200, 17, 100, 1100), 1100u);
    EXPECT_EQ(ScrollHereSample(100, 0, 200, 17, 100, 1100), 100u + 1000u * 83 / 166);
    EXPECT_EQ(ScrollHereSample(10, 0, 20, 10, 100, 1100), 100u) << "a bar with no track divides by nothing";
}

}  // namespace
}  // namespace quon
