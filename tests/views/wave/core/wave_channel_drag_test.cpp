// Where a dragged channel lands: the graph band under the pointer, the stacking row of a logic unit (rows,
// or percent of the graph height in recordings that stack by percent) and the snapped analog position.
#include "views/wave/core/wave_channel_drag.h"

#include <gtest/gtest.h>

#include <array>

namespace quon {
namespace {

// Two graphs of 101 rows with 5 rows between them, in a client area 300 rows high.
constexpr std::array<Rect, 2> kGraphs = {Rect{50, 20, 450, 121}, Rect{50, 126, 450, 227}};

ChannelDragInput Input(int kind, int moveMode = kChannelMoveGraphAndPosition)
{
    ChannelDragInput in;
    in.graphs = kGraphs;
    in.clientBottom = 300;
    in.kind = kind;
    in.moveMode = moveMode;
    in.startGraph = 0;
    in.startPosition = kind == kDragKindLogic ? 1 : 0.0;
    in.startRow = ChannelZeroRow(kGraphs[0], kind, in.startPosition, in.logic);
    return in;
}

TEST(ChannelDragTarget, LogicUnitsTakeTheRowOrThePercentUnderThePointer)
{
    struct Case {
        bool percent;
        int y;
        int graph;
        int position;
    };
    const Case cases[] = {
        // Four rows of 25.25 pixels in graph 1 (rows 126..226).
        {false, 126, 1, 0},
        {false, 152, 1, 1},
        {false, 226, 1, 3},
        {false, 290, 1, 3},  // below the last graph: its band, the lowest row
        {false, 10, 0, 0},   // above the first graph: its band, the top row
        // Percent of the height from the bottom, at most 95.
        {true, 227, 1, 0},
        {true, 176, 1, 50},
        {true, 130, 1, 95},
        {true, 240, 1, 0},  // below the bottom: not negative
        {true, 70, 0, 50},
    };
    for (const Case& c : cases) {
        ChannelDragInput in = Input(kDragKindLogic);
        in.logic = {c.percent, 4};
        const ChannelDragTarget t = ChannelDragTargetAt(in, c.y);
        EXPECT_EQ(t.graph, c.graph) << c.percent << " y " << c.y;
        EXPECT_EQ(t.position, c.position) << c.percent << " y " << c.y;
    }
}

TEST(ChannelDragTarget, GraphOnlyKeepsThePositionAndAnalogSnapsToTheScreenGrain)
{
    ChannelDragInput graphOnly = Input(kDragKindLogic, kChannelMoveGraph);
    graphOnly.logic = {false, 4};
    const ChannelDragTarget t = ChannelDragTargetAt(graphOnly, 226);
    EXPECT_EQ(t.graph, 1);
    EXPECT_EQ(t.position, 1) << "the start position stays";

    // Analog: half a graph height (50.5 rows) is a position of 1; 7 rows up is 0.1386, which is cut down
    // to a multiple of 1/50 (0.12), or of 1/60 on the 24-division screen (0.1333...).
    ChannelDragInput analog = Input(kDragKindAnalog);
    EXPECT_EQ(ChannelDragTargetAt(analog, analog.startRow).position, 0.0);
    EXPECT_NEAR(ChannelDragTargetAt(analog, analog.startRow - 7).position, 0.12, 1e-9);
    analog.has24Divisions = true;
    EXPECT_NEAR(ChannelDragTargetAt(analog, analog.startRow - 7).position, 8.0 / 60, 1e-9);
    // In another graph the start position's row there is the reference.
    const ChannelDragTarget other = ChannelDragTargetAt(analog, ChannelZeroRow(kGraphs[1], kDragKindAnalog, 0.0, {}));
    EXPECT_EQ(other.graph, 1);
    EXPECT_EQ(other.position, 0.0);
}

}  // namespace
}  // namespace quon
