/*
 * Checks the time axis layout code with plain inputs and exact pixel results, without a window or
 * a raster. Axis() builds one fixed geometry, and the tests vary its sample ratio, range start,
 * scroll and trigger, then compare the grid labels, the two end labels and the room between them.
 * Label indexes are sample positions relative to the trigger, so moving the trigger changes both
 * the numbers and where they fall.
 */
#include "views/wave/core/wave_time_axis.h"

#include <gtest/gtest.h>

#include <vector>

namespace quon {
namespace {

// Graphs of 10 divisions of 20 pixels from x = 100: a label every 100 pixels.
TimeAxisInput Axis(int numerator, int denominator, std::int64_t first, std::int64_t scroll, std::int64_t trigger)
{
    TimeAxisInput in;
    in.graphLeft = 100;
    // The right edge is exclusive: 10 divisions of 20 pixels need 201 columns, so that the last
    // grid line at x = 300 is still inside.
    in.graphRight = 100 + 200 + 1;
    in.top = 400;
    in.height = 30;
    in.pixelsPerTimeDiv = 20;
    in.timeDivisions = 10;
    in.numerator = numerator;
    in.denominator = denominator;
    in.first = first;
    in.scroll = scroll;
    in.trigger = trigger;
    return in;
}

// Label centres and their trigger-relative indexes.
std::vector<std::pair<int, std::int64_t>> Centres(const std::vector<TimeAxisLabel>& labels)
{
    std::vector<std::pair<int, std::int64_t>> out;
    for (const TimeAxisLabel& l : labels)
        out.emplace_back((l.rect.left + l.rect.right) / 2, l.index);
    return out;
}

using Centre = std::pair<int, std::int64_t>;

TEST(WaveTimeAxis, GridLabelsSitOnTriggerRelativeMultiplesOfFiveDivisions)
{
    struct Case {
        const char* what;
        TimeAxisInput in;
        std::vector<Centre> expected;
    } cases[] = {
        {"at the trigger", Axis(1, 1, 0, 0, 0), {{100, 0}, {200, 100}, {300, 200}}},
        {"trigger inside the screen", Axis(1, 1, 0, 0, 150), {{150, -100}, {250, 0}}},
        {"trigger before the displayed range", Axis(1, 1, 1000, 30, -20), {{150, 1100}, {250, 1200}}},
        {"four samples per pixel", Axis(4, 1, 0, 1000, 0), {{150, 1200}, {250, 1600}}},
        {"two pixels per sample", Axis(1, 2, 0, 30, 0), {{140, 50}, {240, 100}}},
    };
    // The left edge shows first + scroll - trigger. For the third case that is 1000 + 30 + 20 =
    // 1050; the step is 100 samples, so the next multiple, 1100, lies 50 pixels in, at x = 150.
    for (const Case& c : cases)
        EXPECT_EQ(Centres(GridTimeLabels(c.in)), c.expected) << c.what;
}

TEST(WaveTimeAxis, GridLabelRectanglesAreCentredAndAsHighAsTheBand)
{
    const std::vector<TimeAxisLabel> labels = GridTimeLabels(Axis(1, 1, 0, 0, 0));
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[1].rect, (Rect{200 - 49, 400, 200 + 49, 430}));
}

TEST(WaveTimeAxis, AStepBelowOneSampleOrNoDivisionWidthGivesNoLabels)
{
    TimeAxisInput in = Axis(1, 1000, 0, 0, 0);
    in.pixelsPerTimeDiv = 1;  // 5 pixels at 1000 pixels per sample: a step of 0 samples
    EXPECT_TRUE(GridTimeLabels(in).empty());
    in.pixelsPerTimeDiv = 0;
    EXPECT_TRUE(GridTimeLabels(in).empty());
    EXPECT_TRUE(GridTimeLabels(Axis(0, 1, 0, 0, 0)).empty());
}

TEST(WaveTimeAxis, EndLabelsAndTheRoomBetweenThem)
{
    const TimeAxisEnds e = EndTimeLabels(Axis(4, 1, 1000, 200, 0));
    EXPECT_EQ(e.left.index, 1200);
    EXPECT_EQ(e.left.rect, (Rect{100, 400, 198, 430}));
    // The right index spans the divisions in samples: 10 x 20 pixels x 4 samples per pixel = 800,
    // giving 2000.
    EXPECT_EQ(e.right.index, 1200 + 10 * 20 * 4);
    EXPECT_EQ(e.right.rect, (Rect{301 - 98, 400, 301, 430}));
    // 5 pixels between them are not enough; wider graphs leave room.
    EXPECT_TRUE(e.middle.IsEmpty());
    TimeAxisInput wide = Axis(1, 1, 0, 0, 0);
    wide.graphRight = 100 + 400 + 1;
    EXPECT_EQ(EndTimeLabels(wide).middle, (Rect{198, 400, 501 - 98, 430}));
    EXPECT_EQ(TimeAxisMiddleText("Run 3", "500ms"), "Run 3 (500ms/DIV)");
}

}  // namespace
}  // namespace quon
