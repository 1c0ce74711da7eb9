/*
 * Checks the view state's own operations: layout, magnification, graph count, gauge width, display
 * range and draw order. The state is filled by hand instead of from a header. Layout is where
 * window size and recording meet: it sets the number of time divisions, and from this the scroll
 * position is clamped and the scroll bar derived. Changes of step or graph count work on the state
 * directly and report by their result whether they took effect.
 */
#include "views/common/core/wave_view_state.h"

#include "views/common/core/wave_view_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quon {
namespace {

// A machine-type-0 view (16 pixels per division, step 7 at 1 : 1) on a recording of `count` samples.
class WaveStateTest : public ::testing::Test {
protected:
    // Needs at least one sample, since count - 1 wraps at 0. The magnification tables and the
    // gauge width are set before Layout is called.
    void Open(std::uint32_t count)
    {
        state.facts.dataCount = count;
        state.displayFirst = 0;
        state.displayLast = count - 1;
        state.pixelsPerTimeDiv = 16;
        state.time = BuildTimeMagnification({.machineType = 0});
        state.volt = BuildVoltMagnification({.machineType = 0});
        state.RecalcGaugeWidth(settings);
    }
    // Changes the state as well as returning a result: the time divisions and the scroll position
    // are updated in place.
    WaveLayoutResult Layout()
    {
        return state.UpdateLayout(settings, state.LayoutInput(settings, metrics, records, 0));
    }

    WaveViewState state;
    WaveViewSettings settings;
    WaveDisplayRecords records;
    WaveClientMetrics metrics{.width = 1000, .height = 700, .scrollBarHeight = 17, .remarkTextHeight = 14};
};

TEST_F(WaveStateTest, ShortRecordHasNoScrolling)
{
    Open(100);
    state.scrollPosition = 40;
    const WaveLayoutResult r = Layout();
    EXPECT_EQ(r.layout.graph[0], (Rect{86, 50, 823, 631}));
    // The graph is 823 - 86 = 737 pixels wide, which holds 46 whole divisions of 16 and the
    // closing column.
    EXPECT_EQ(state.timeDivisions, 46);
    EXPECT_EQ(state.scrollPosition, 0);
    EXPECT_FALSE(r.scrollBar.active);
    EXPECT_FALSE(r.scrollBar.visible);
    EXPECT_EQ(DisplayEndIndex(state.ScrollFrame(), state.scrollPosition), 99u);
}

TEST_F(WaveStateTest, LayoutReclampsThePositionAndTheBarShowsIt)
{
    // 46 x 16 = 736 columns: 737 samples per screen, end 263.
    Open(1000);
    state.scrollPosition = 5000;
    const WaveLayoutResult r = Layout();
    EXPECT_TRUE(r.scrollBar.active);
    // 5000 lies past the end 263, so the position goes one sample back from it. The bar is built
    // from the corrected position, not from 5000.
    EXPECT_EQ(state.scrollPosition, 262);
    EXPECT_EQ(r.scrollBar.value, 262);
    EXPECT_EQ(r.scrollBar.page, 736);
    EXPECT_EQ(r.scrollBar.maximum, 998);
}

TEST_F(WaveStateTest, TimeMagnificationCentresOrOnlyClamps)
{
    Open(10000);
    state.timeDivisions = 10;  // 161 samples per screen at 1 : 1, 16 at 1 : 10
    state.scrollPosition = 3000;
    // Step 7 is already current, so nothing changes and the centre is not applied.
    EXPECT_FALSE(state.SetTimeMagnification(7, 500));
    EXPECT_TRUE(state.SetTimeMagnification(10, 500));
    // A screen now holds 16 samples, half of them left of the centre: 500 - 8.
    EXPECT_EQ(state.scrollPosition, 492);
    // A centre outside the record keeps the position, clamped to the new step.
    EXPECT_TRUE(state.SetTimeMagnification(0, 20000));
    EXPECT_EQ(state.scrollPosition, 0);  // 200 : 1 shows 32200 samples: more than the record
    // kTimeStepMax is itself refused, so the highest step lies below it.
    EXPECT_FALSE(state.SetTimeMagnification(kTimeStepMax, 0));
}

TEST_F(WaveStateTest, GraphCountMovesRecordsAndSelectsItsVoltStep)
{
    Open(1000);
    CChDispInfo* a = records.AppendAnalogRecord(0);
    // The per-layout arrays are indexed by graph count minus one: entry 3 is the place used when 4
    // graphs are shown.
    a->divGraph[3] = 2;
    a->zoom = 1.0;
    a->displayScale = 1.0;
    a->countsPerDiv = 100.0;
    CChDispInfo* l = records.AppendLogicRecord(5);
    l->divGraph[3] = 1;
    l->logicDivPosition[3] = 6;
    // 0 and 17 lie outside the accepted range; 1 is refused because it is the current count.
    EXPECT_FALSE(state.SetGraphCount(0, records));
    EXPECT_FALSE(state.SetGraphCount(17, records));
    EXPECT_FALSE(state.SetGraphCount(1, records));
    EXPECT_TRUE(state.SetGraphCount(4, records));
    EXPECT_EQ(state.graphCount, 4);
    EXPECT_EQ(state.volt.step, 8);
    EXPECT_EQ(a->graph, 2);
    EXPECT_EQ(l->graph, 1);
    EXPECT_EQ(l->logicPosition, 6);
    // 5 divisions of 100 counts, ratio 5 / 10.
    EXPECT_DOUBLE_EQ(a->pixelGain, 0.5 / 250.0);
    EXPECT_TRUE(state.SetVoltMagnification(10, records));
    // At step 10 the gain rises by 250 / 100 = 2.5, which corresponds to 2 divisions instead of 5.
    EXPECT_DOUBLE_EQ(a->pixelGain, 0.5 / 100.0);
    EXPECT_FALSE(state.SetVoltMagnification(11, records));
}

TEST_F(WaveStateTest, GaugeWidthFollowsTypeAndTimeLabels)
{
    EXPECT_TRUE(state.RecalcGaugeWidth(settings));  // upper/lower gauges: "GageRegionWidth"
    EXPECT_EQ(state.gaugeBandWidth, 68);
    // False means the width stayed the same, so a caller can tell whether a new layout is needed.
    EXPECT_FALSE(state.RecalcGaugeWidth(settings));
    settings.gauges[0].type = 0;
    EXPECT_TRUE(state.RecalcGaugeWidth(settings));
    EXPECT_EQ(state.gaugeBandWidth, 30);  // room for centred time labels
    settings.timeType = 2;
    EXPECT_TRUE(state.RecalcGaugeWidth(settings));
    EXPECT_EQ(state.gaugeBandWidth, 4);
}

TEST_F(WaveStateTest, SectionIsOrderedAndKeptInsideTheDisplayedRange)
{
    Open(1000);
    state.sectionStart = 800;
    state.sectionEnd = 20;
    // Both pairs are reversed. The section is ordered to 20..800 and then cut to 100..500; cutting
    // alone would leave it running from 500 to 100.
    state.SetDisplayRange(500, 100);
    EXPECT_EQ(state.displayFirst, 100u);
    EXPECT_EQ(state.displayLast, 500u);
    EXPECT_EQ(state.sectionStart, 100);
    EXPECT_EQ(state.sectionEnd, 500);
    // Both ends count: 500 - 100 + 1.
    EXPECT_EQ(state.SampleCount(), 401u);
}


TEST(DrawOrderTest, ChannelBroughtToTheFrontIsDrawnLast)
{
    auto group = std::make_unique<WaveGroup>();
    group->analogCount = 3;
    group->analog[0].drawOrderKey = 3;
    group->analog[1].drawOrderKey = 5;
    group->analog[2].drawOrderKey = 4;
    // Builds the order anew at each call, so it reflects the keys as they are then.
    const auto positions = [&] {
        std::vector<int> order;
        for (const DrawOrderEntry& e : BuildDrawOrder(*group))
            order.push_back(e.index);
        return order;
    };
    // Largest key first: the key-3 channel is drawn last, on top.
    EXPECT_EQ(positions(), (std::vector<int>{1, 2, 0}));

    // The chosen channel gets key 0 and the others are renumbered from 1 in their old order: keys
    // 3 and 4 become 1 and 2.
    ASSERT_TRUE(BringChannelToFront(*group, 1));
    EXPECT_EQ(group->analog[1].drawOrderKey, 0);
    EXPECT_EQ(group->analog[0].drawOrderKey, 1);
    EXPECT_EQ(group->analog[2].drawOrderKey, 2);
    EXPECT_EQ(positions(), (std::vector<int>{2, 0, 1}));

    // A position past the records changes nothing.
    EXPECT_FALSE(BringChannelToFront(*group, 3));
    EXPECT_EQ(group->analog[1].drawOrderKey, 0);
}

}  // namespace
}  // namespace quon
