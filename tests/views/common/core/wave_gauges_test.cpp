#include "views/common/core/wave_gauges.h"

#include <gtest/gtest.h>

#include <limits>

namespace quon {
namespace {

CChDispInfo Record(int graph, bool show = true, bool gauge = true)
{
    CChDispInfo r;
    r.graph = graph;
    r.show = show ? 1 : 0;
    r.gauge = gauge ? 1 : 0;
    return r;
}

TEST(WaveGauges, GaugesTakeSlotsFromTheRightAnalogFirst)
{
    WaveGroup group;
    group.analogCount = 4;
    group.analog[0] = Record(0, false);        // hidden
    group.analog[1] = Record(0);
    group.analog[2] = Record(1);               // another graph
    group.analog[3] = Record(0, true, false);  // no gauge
    group.pulseCount = 1;
    group.pulse[0] = Record(0);
    GaugeSlots slots{};
    const Rect band{10, 20, 100, 120};  // 90 pixels: three columns of 30

    const std::vector<GaugeColumn> g = ChooseGauges(group, 0, 3, band, kGaugeModeNormal, -1, slots);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].slot, 1);
    EXPECT_EQ(g[0].rect, (Rect{70, 20, 100, 120}));
    EXPECT_TRUE(g[1].pulse);
    EXPECT_EQ(g[1].slot, kGaugeSlotPulse | 0);
    EXPECT_EQ(g[1].rect, (Rect{40, 20, 70, 120}));
    // The leftmost column stays empty and its slot free.
    EXPECT_EQ(slots[0], 1);
    EXPECT_EQ(slots[1], kGaugeSlotPulse);
    EXPECT_EQ(slots[2], -1);
    EXPECT_EQ(slots[15], -1);

    // One gauge per band for the other types; during a drag only the dragged channel.
    EXPECT_EQ(ChooseGauges(group, 0, 1, band, kGaugeModeNormal, -1, slots).size(), 1u);
    const std::vector<GaugeColumn> dragged = ChooseGauges(group, 0, 1, band, kGaugeModeDrag, kGaugeSlotPulse, slots);
    ASSERT_EQ(dragged.size(), 1u);
    EXPECT_EQ(dragged[0].slot, kGaugeSlotPulse);
    EXPECT_EQ(dragged[0].rect, band);
    EXPECT_EQ(slots[1], -1);
}

TEST(WaveGauges, GaugesPerBandOutsideOneToSixteenAreClamped)
{
    WaveGroup group;
    group.analogCount = 20;
    for (int i = 0; i < 20; ++i)
        group.analog[static_cast<std::size_t>(i)] = Record(0);
    GaugeSlots slots{};
    const Rect band{0, 0, 160, 50};
    // None per band would split the band into no columns: one gauge over the whole band instead.
    const std::vector<GaugeColumn> none = ChooseGauges(group, 0, 0, band, kGaugeModeNormal, -1, slots);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].rect, band);
    // More than the 16 slots: 16 columns of 10 pixels.
    const std::vector<GaugeColumn> many = ChooseGauges(group, 0, 40, band, kGaugeModeNormal, -1, slots);
    ASSERT_EQ(many.size(), 16u);
    EXPECT_EQ(many[15].rect, (Rect{0, 0, 10, 50}));
    EXPECT_EQ(slots[15], 15);
}

TEST(WaveGauges, LongTicksOnEmphasisRowsShortOnAuxiliaryRows)
{
    const std::vector<GaugeTick> ticks = GaugeTicks(50, 10, 10, 4, VoltStep{10, 5, 0, 1});
    ASSERT_EQ(ticks.size(), 11u);
    EXPECT_EQ(ticks[0], (GaugeTick{10, 42, 49, true}));
    EXPECT_EQ(ticks[1], (GaugeTick{14, 45, 49, false}));
    EXPECT_EQ(ticks[5], (GaugeTick{30, 42, 49, true}));
    EXPECT_EQ(ticks[10], (GaugeTick{50, 42, 49, true}));
    // Auxiliary every second division; a spacing of 0 marks nothing rather than dividing by zero.
    EXPECT_EQ(GaugeTicks(50, 10, 10, 4, VoltStep{10, 5, 0, 2}).size(), 7u);
    EXPECT_TRUE(GaugeTicks(50, 10, 10, 4, VoltStep{10, 0, 0, 0}).empty());
}

TEST(WaveGauges, ValuesFollowZeroPositionZoomAndScaleRatio)
{
    struct Case {
        double position, zoom, ratio;
        double top, middle, bottom, perDiv;
    } cases[] = {
        {0.0, 1.0, 1.0, 10.0, 0.0, -10.0, 2.0},
        {0.5, 1.0, 1.0, 5.0, -5.0, -15.0, 2.0},
        {0.0, 2.0, 1.0, 5.0, 0.0, -5.0, 1.0},
        {0.0, 1.0, 0.5, 20.0, 0.0, -20.0, 4.0},
        {0.0, 0.0, 0.0, 10.0, 0.0, -10.0, 2.0},  // an unset zoom and ratio count as 1
    };
    for (const Case& c : cases) {
        GaugeScale s;
        s.voltDivisions = 10;
        s.position = c.position;
        s.zoom = c.zoom;
        s.ratio = c.ratio;
        s.physical = [](double d) { return 2.0 * d; };  // 2 V per division
        EXPECT_DOUBLE_EQ(s.ValueAtRow(0), c.top) << c.position << " " << c.zoom << " " << c.ratio;
        EXPECT_DOUBLE_EQ(s.ValueAtRow(5), c.middle);
        EXPECT_DOUBLE_EQ(s.ValueAtRow(10), c.bottom);
        EXPECT_DOUBLE_EQ(s.ValuePerDiv(), c.perDiv);
    }
    EXPECT_EQ(GaugeScale{}.ValueAtRow(0), 0.0);  // no scaling: nothing to show
}

TEST(WaveGauges, DetailRowsAndTheirMiddle)
{
    const DetailRows five = DetailGaugeRows(10, VoltStep{10, 5, 0, 1});
    EXPECT_EQ(five.rows, (std::vector<int>{0, 5, 10}));
    EXPECT_EQ(five.middle, 1);
    // Fewer than two emphasis lines: only the top and bottom rows.
    const DetailRows few = DetailGaugeRows(5, VoltStep{5, 100, 0, 1});
    EXPECT_EQ(few.rows, (std::vector<int>{0, 5}));
    EXPECT_EQ(few.middle, 0);
    EXPECT_EQ(DetailGaugeRows(10, VoltStep{10, 0, 0, 0}).rows, (std::vector<int>{0, 10}));
}

TEST(WaveGauges, Texts)
{
    EXPECT_EQ(GaugeUnitText("V"), "[V]");
    EXPECT_EQ(GaugePerDivText(0.5, "V"), "(500mV/DIV)");
    EXPECT_EQ(GaugePerDivText(2.0, "degC"), "(2degC/DIV)");
    EXPECT_EQ(GaugeChannelName("CH3", false, 1, 2), "CH3");
    EXPECT_EQ(GaugeChannelName("CH3", true, 1, 2), "M2:CH3");
}

TEST(WaveGauges, ZeroPositionRow)
{
    // Graph rows 10..50: middle 30, 20 pixels per half.
    EXPECT_EQ(ZeroPositionRow(10, 51, 0.0), 30);
    EXPECT_EQ(ZeroPositionRow(10, 51, 1.0), 10);
    EXPECT_EQ(ZeroPositionRow(10, 51, -1.0), 50);
    EXPECT_EQ(ZeroPositionRow(10, 51, 0.33), 23);  // 30 - 6.6, truncated
    // Positions beyond the graph stay at its edges; one that is no number, in the middle.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double p;
        int row;
    } beyond[] = {{1.5, 10}, {1e300, 10}, {inf, 10}, {-2.0, 50}, {-inf, 50}, {nan, 30}, {-nan, 30}};
    for (const auto& b : beyond)
        EXPECT_EQ(ZeroPositionRow(10, 51, b.p), b.row) << b.p;
}

}  // namespace
}  // namespace quon
