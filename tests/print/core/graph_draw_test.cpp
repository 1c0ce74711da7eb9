/*
 * Runs the plot methods against a recording device and compares the lines and fills that arrive
 * there with positions from the drawer's own coordinate conversion. A test describes a trace with
 * its plot area, plots it, then works out the expected points; that order matters, because the
 * conversion uses the area the plot has just put in place. A plot returns 1 when it finishes and 0
 * when it is aborted, and an aborted drawer has to be attached again before it draws.
 */
#include "print/core/graph_draw.h"
#include "recording_page_device.h"
#include "sample_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace quon {
namespace {

using test::CountingPoller;
using test::RecordingDevice;
using test::SampleBytes;

// At 2540 dpi one plot unit is one device pixel; the plot's top-left corner is device (0, 0).
class GraphDrawTest : public ::testing::Test {
protected:
    void SetUp() override { Attach(); }
    // Kept apart from SetUp because the abort tests call it again in mid-test, to bring back a
    // drawer that an abort has detached.
    void Attach()
    {
        draw.Attach(&device);
        draw.SetPageRect({0, 0, 20000, 20000});
    }
    static PlotArea Area(int width, int height, double x0, double x1, double y0, double y1)
    {
        return {0, 0, width, height, x0, x1, y0, y1};
    }
    // The reader owns its samples, so it can be built from a temporary list. An index outside the
    // list reads 0.0, which also makes an empty list a valid reader.
    static SampleValueAt Values(std::vector<double> v)
    {
        return [v = std::move(v)](std::int64_t i) {
            return i >= 0 && i < static_cast<std::int64_t>(v.size()) ? v[static_cast<std::size_t>(i)] : 0.0;
        };
    }
    // Valid after a plot has set the current area; xMin merely supplies an x that lies inside it.
    int DeviceY(double y) { return draw.WorldToDevicePoint(draw.CurrentPlotArea().xMin, y).y; }

    RecordingDevice device;
    CGraphDraw draw;
};

TEST_F(GraphDrawTest, ATraceStartingLeftOfTheGraphStartsAtItsEdgeWithTheInterpolatedValue)
{
    AnalogTrace t;
    t.area = Area(100, 100, 0.5, 3.0, 0.0, 100.0);
    t.firstX = 0.0;
    t.lastX = 3.0;
    t.step = 1.0;
    ASSERT_EQ(draw.PlotAnalog(t, Values({0, 10, 20, 30})), 1);
    ASSERT_FALSE(device.lines.empty());
    // The left edge at 0.5 is halfway between sample 0 (value 0) and sample 1 (value 10), so the
    // trace enters at 5.
    EXPECT_EQ(device.lines.front().from, draw.WorldToDevicePoint(0.5, 5.0));
    EXPECT_EQ(device.lines.front().from.x, 0);
    EXPECT_EQ(device.lines.back().to, draw.WorldToDevicePoint(3.0, 30.0));
}

TEST_F(GraphDrawTest, ValuesAboveTheRangeAreDrawnAlongTheTopEdge)
{
    AnalogTrace t;
    t.area = Area(100, 100, 0.0, 2.0, 0.0, 100.0);
    t.lastX = 2.0;
    ASSERT_EQ(draw.PlotAnalog(t, Values({50, 150, 150})), 1);
    const int top = DeviceY(100.0);
    // The rise reaches the top edge halfway and runs along it; the flat stretch above stays on it.
    std::vector<std::pair<int, int>> along;
    for (const auto& l : device.lines) {
        // Device y grows downward, so a point above the graph would have a y smaller than top.
        EXPECT_GE(std::min(l.from.y, l.to.y), top) << "nothing above the graph";
        if (l.from.y == top && l.to.y == top)
            along.emplace_back(l.from.x, l.to.x);
    }
    // From 50 to 150 the value passes 100 at x = 0.5, so one piece runs along the edge from 0.5 to
    // 1 and the next from 1 to 2.
    ASSERT_EQ(along.size(), 2u);
    EXPECT_EQ(along[0].first, draw.WorldToDevicePoint(0.5, 0).x);
    EXPECT_EQ(along[1].second, draw.WorldToDevicePoint(2.0, 0).x);
}

TEST_F(GraphDrawTest, ReducedColumnsAreJoinedToTheirNeighbour)
{
    AnalogTrace t;
    t.area = Area(100, 100, 0.0, 1010.0, 0.0, 100.0);
    t.lastX = 1010.0;
    t.step = 1.0;
    // 1010 samples over 101 device pixels make ten a column: column 0 spans values 0 to 10 and
    // column 1, from sample 10 on, 20 to 30. The plain reader gives zeros, so the heights checked
    // below come from here.
    const SampleMinMax runs = [](std::int64_t i0, std::int64_t, double& mn, double& mx) {
        mn = i0 < 10 ? 0.0 : 20.0;
        mx = i0 < 10 ? 10.0 : 30.0;
    };
    ASSERT_EQ(draw.PlotAnalog(t, Values({}), runs), 1);
    const auto column1 = std::find_if(device.lines.begin(), device.lines.end(), [](const auto& l) { return l.from.x == 1; });
    ASSERT_NE(column1, device.lines.end());
    // Column 1 alone would stop at 20 and leave a gap above column 0's top of 10, so it is
    // lengthened to meet it. The extra pixel at the upper end is there because a line stops short
    // of its end point.
    EXPECT_EQ(std::max(column1->from.y, column1->to.y), DeviceY(10.0)) << "reaches down to the first column's top";
    EXPECT_EQ(std::min(column1->from.y, column1->to.y), DeviceY(30.0) - 1);
}

TEST_F(GraphDrawTest, ASampleOnAColumnBoundaryBelongsToTheNextColumnButInTheLast)
{
    // 101 device pixels over 101 samples: one world unit a column, every boundary on a sample.
    AnalogTrace t;
    t.area = Area(100, 100, 0.0, 101.0, 0.0, 100.0);
    t.lastX = 101.0;
    t.step = 1.0;
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    const SampleMinMax record = [&](std::int64_t a, std::int64_t b, double& mn, double& mx) {
        calls.emplace_back(a, b);
        mn = mx = 0.0;
    };
    ASSERT_EQ(draw.PlotAnalogMinMax(t, record), 1);
    ASSERT_EQ(calls.size(), 101u);
    for (std::int64_t c = 0; c < 100; ++c)
        EXPECT_EQ(calls[static_cast<std::size_t>(c)], std::make_pair(c, c));
    // Sample 101 lies on the closing boundary and has no next column to go to, so the last column
    // takes both 100 and 101.
    EXPECT_EQ(calls.back(), (std::pair<std::int64_t, std::int64_t>(100, 101)));
}

TEST_F(GraphDrawTest, LogicStepsDrawLowLineEdgeAndBoldHighLevel)
{
    LogicTrace t;
    t.area = Area(300, 100, 0.0, 3.0, 0.0, 1.0);
    t.lastX = 3.0;
    t.low = 80;
    t.height = 50;
    t.bold = 10;
    const std::vector<int> bits = {0, 0, 1, 1};
    // Unlike Values, this reader does not check its index, so the trace must stay within samples 0
    // to 3.
    ASSERT_EQ(draw.PlotLogic(t, [&](std::int64_t i) { return bits[static_cast<std::size_t>(i)]; }), 1);
    const int x2 = draw.WorldToPlot(2.0, 0).x;
    ASSERT_EQ(device.lines.size(), 4u);
    EXPECT_EQ(device.lines[0].from.y, 80);
    EXPECT_EQ(device.lines[0].to.y, 80);
    EXPECT_EQ(device.lines[1].to, (DevicePoint{x2, 80}));
    EXPECT_EQ(device.lines[2].from, (DevicePoint{x2, 80})) << "the edge at the third sample";
    EXPECT_EQ(device.lines[2].to, (DevicePoint{x2, 30}));
    // The high level is at 80 - 50 = 30. A stroke 10 wide centred on 35 covers 30 to 40, so its
    // upper side meets the top of the edge line.
    EXPECT_EQ(device.lines[3].from, (DevicePoint{x2, 35})) << "the high level, half the bold below it";
    EXPECT_EQ(device.lines[3].width, 10);
    EXPECT_EQ(device.lines[0].width, 0);
}

TEST_F(GraphDrawTest, XyLinesAndMarks)
{
    XyTrace t;
    t.area = Area(100, 100, 0.0, 100.0, 0.0, 100.0);
    t.count = 1;
    // This call also sets the plot area that DrawXyMark uses below, since the mark is given none
    // of its own.
    EXPECT_EQ(draw.PlotXyLine(t, Values({5}), Values({5})), 1);
    EXPECT_TRUE(device.lines.empty()) << "one point draws nothing";

    // A + mark right of the graph lands on its right edge.
    draw.DrawXyMark(150.0, 50.0, 2, 4, 0);
    ASSERT_EQ(device.lines.size(), 2u);
    const DevicePoint edge = draw.WorldToDevicePoint(100.0, 50.0);
    // The first stroke is the upright one and gives the mark's x, moved from 150 to 100; the
    // second is the level one and gives its y.
    EXPECT_EQ(device.lines[0].from.x, edge.x);
    EXPECT_EQ(device.lines[1].from.y, edge.y);
}

TEST_F(GraphDrawTest, XyPointsOnOneDevicePixelAreDrawnOnce)
{
    // 100,000 points creeping over three device pixels.
    XyTrace t;
    t.area = Area(100, 100, 0.0, 101.0, 0.0, 101.0);
    t.count = 100000;
    // A world unit is about one pixel here, so x creeping from 0 to just under 2.9 touches three
    // pixels. Without merging, the line would take 99,999 segments.
    const SampleValueAt x = [](std::int64_t i) { return 2.9 * static_cast<double>(i) / 100000.0; };
    const SampleValueAt y = [](std::int64_t) { return 50.0; };
    ASSERT_EQ(draw.PlotXyLine(t, x, y), 1);
    EXPECT_GE(device.lines.size(), 1u);
    EXPECT_LE(device.lines.size(), 3u);

    device.lines.clear();
    device.fills.clear();
    ASSERT_EQ(draw.PlotXyDots(t, 0, x, y), 1);
    EXPECT_LE(device.fills.size(), 3u);

    // A pen-up mark still breaks the line: the segment into it is left out.
    device.lines.clear();
    t.count = 3;
    ASSERT_EQ(draw.PlotXyLine(t, Values({10, 20, 30}), Values({10, 20, 30}), [](std::int64_t i) { return i == 1; }), 1);
    // The mark on point 1 drops the segment from point 0 but not the one leaving it, so the
    // remaining line starts at (20, 20).
    ASSERT_EQ(device.lines.size(), 1u);
    EXPECT_EQ(device.lines[0].from, draw.WorldToDevicePoint(20, 20));
}

TEST_F(GraphDrawTest, XySegmentsOutsideTheGraphRunAlongItsEdges)
{
    XyTrace t;
    t.area = Area(100, 100, 0.0, 100.0, 0.0, 100.0);
    t.count = 2;
    // From inside to beyond the top: up to the edge, then along it.
    ASSERT_EQ(draw.PlotXyLine(t, Values({20, 80}), Values({50, 200})), 1);
    // The segment passes y = 100 a third of the way along, at x = 40: one line goes up to there
    // and a second follows the edge to x = 80.
    ASSERT_EQ(device.lines.size(), 2u);
    EXPECT_EQ(device.lines[1].from.y, DeviceY(100.0));
    EXPECT_EQ(device.lines[1].to, draw.WorldToDevicePoint(80, 100));
    // Wholly in a corner region: nothing.
    device.lines.clear();
    ASSERT_EQ(draw.PlotXyLine(t, Values({150, 160}), Values({150, 170})), 1);
    EXPECT_TRUE(device.lines.empty());
}

TEST_F(GraphDrawTest, GridLinesOnTheFrameAreNotDrawnTwice)
{
    GridSpec g;
    g.area = Area(1000, 500, 0.0, 1.0, 0.0, 1.0);
    g.xPitch = 0.1;
    g.flags = GridNoHorz;
    ASSERT_EQ(draw.DrawGrid(g), 1);
    // Four frame lines come first, then the inner verticals at 0.1 to 0.9; those at 0 and 1 would
    // fall on the frame. For k = 4 the expected x is 0.1, for k = 12 it is 0.9.
    ASSERT_EQ(device.lines.size(), 4u + 9u);
    for (std::size_t k = 4; k < device.lines.size(); ++k) {
        const int x = device.lines[k].from.x;
        EXPECT_EQ(x, draw.WorldToDevicePoint(0.1 * static_cast<double>(k - 3), 0).x);
        EXPECT_NE(x, 0);
        EXPECT_NE(x, draw.WorldToDevicePoint(1.0, 0).x);
    }
}

TEST(TolerantRounding, QuotientsNearAnIntegerCountAsIt)
{
    struct Case {
        double v;
        int ceil, floor;
    };
    // The first two are 1e-13 away from 10, where a plain ceil would give 11 and a plain floor 9,
    // gaining or losing a tick. The others are far enough from an integer to round as usual,
    // negatives included.
    const Case cases[] = {{10.0000000000001, 10, 10}, {9.9999999999999, 10, 10}, {2.5, 3, 2}, {-2.5, -2, -3},
                          {-0.25, 0, -1},             {0.0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(TolerantCeil(c.v), c.ceil) << c.v;
        EXPECT_EQ(TolerantFloor(c.v), c.floor) << c.v;
    }
}

TEST_F(GraphDrawTest, AnAbortInTheFirstTraceDetachesTheDrawerUntilTheNextPage)
{
    SampleBytes bytes(2 * 5000);
    SampleReaderContext ctx;
    ctx.recordSizes = {2, 2, 2, 2};
    bytes.Bind(ctx, 4999);
    CountingPoller poller;
    poller.abortAt = 1;
    // Held by pointer, so changing abortAt further down also affects the reader already made from
    // this context.
    ctx.poller = &poller;
    ctx.drawer = &draw;
    int calls = 0;
    const SampleValueAt read = MakeValueReader(ctx, 0);
    const SampleValueAt counted = [&](std::int64_t i) {
        ++calls;
        return read(i);
    };
    AnalogTrace t;
    t.area = Area(10000, 100, 0.0, 4999.0, -100.0, 100.0);
    t.lastX = 4999.0;
    EXPECT_EQ(draw.PlotAnalog(t, counted), 0);
    EXPECT_EQ(draw.GetStatus(), CGraphDraw::StatusAborted);
    // The abort has to take effect within the first hundred or so of the 5000 samples, not at the
    // end of the trace.
    EXPECT_LE(calls, 101);
    // Lines drawn before the abort stay recorded, so this count is the baseline for both later
    // comparisons.
    const std::size_t drawn = device.lines.size();
    draw.DrawLine(0, 0, 10, 10);
    EXPECT_EQ(device.lines.size(), drawn) << "detached: nothing reaches the device";

    Attach();
    poller.abortAt = 0;
    EXPECT_EQ(draw.PlotAnalog(t, counted), 1);
    EXPECT_GT(device.lines.size(), drawn);
}

TEST_F(GraphDrawTest, EveryLoopStopsOnAnAbort)
{
    // The reader raises the abort as a hook would; each loop stops before drawing that step.
    const auto aborting = [this](std::int64_t) {
        draw.Abort();
        return 1.0;
    };
    const PlotArea area = Area(1000, 100, 0.0, 10.0, 0.0, 10.0);
    std::vector<std::function<int()>> plots = {
        [&] { return draw.PlotAnalog({area, 0.0, 10.0, 1.0, 0, 0}, aborting); },
        [&] {
            return draw.PlotAnalogMinMax({area, 0.0, 10.0, 0.001, 0, 0},
                                         [&](std::int64_t, std::int64_t, double&, double&) { draw.Abort(); });
        },
        [&] { return draw.PlotLogic({area, 0.0, 10.0, 1.0, 50, 20, 5, 0, 0}, [&](std::int64_t) { draw.Abort(); return 1; }); },
        [&] {
            // A step of 0.001 gives about ten samples a pixel, so the loop over columns is the one
            // being stopped.
            return draw.PlotLogicRange({area, 0.0, 10.0, 0.001, 50, 20, 5, 0, 0}, [&](std::int64_t, std::int64_t) {
                draw.Abort();
                return 1;
            });
        },
        [&] { return draw.PlotXyLine({area, 0, 0, 5, 0, 0}, aborting, aborting); },
        [&] { return draw.PlotXyDots({area, 0, 0, 5, 0, 0}, 1, aborting, aborting); },
    };
    for (std::size_t k = 0; k < plots.size(); ++k) {
        // The previous plot left the drawer detached and aborted; without attaching again, an
        // empty line list would prove nothing about this loop.
        Attach();
        device.lines.clear();
        device.pixels.clear();
        EXPECT_EQ(plots[k](), 0) << k;
        EXPECT_TRUE(device.lines.empty()) << k;
        EXPECT_EQ(draw.GetStatus(), CGraphDraw::StatusAborted) << k;
    }
}

}  // namespace
}  // namespace quon
