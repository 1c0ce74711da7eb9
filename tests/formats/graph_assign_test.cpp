/*
 * Checks how channels are spread over the graphs and how the room in each graph is enforced.
 * Stored builds a header with a given number of stored channels, all in one graph, by writing the
 * records directly; this is also how it can make an overfull graph. The methods then count
 * channels, reset a bad assignment, move all channels of a kind, or move one. A graph has room for
 * 144 analog, 128 logic and 16 pulse channels, and logic channels move by whole units of four.
 */
#include <gtest/gtest.h>

#include "header_fixture.h"

namespace quon {
namespace {

using test::MakeHeader;

// A header whose layout set describes `analog` stored analog channels, `units` stored logic units and
// `pulses` stored pulse channels, all in graph `graph`.
std::unique_ptr<CWaveHeadInfo> Stored(int analog, int units, int pulses, int graph = 0)
{
    auto h = MakeHeader(DataFormat14, MachineType18);
    // The counts in this layout set bound the channels the methods accept, so they have to match
    // the records filled below.
    h->LayoutSetCount = 1;
    h->LayoutSets[0].AnalogCount = analog;
    h->LayoutSets[0].LogicUnitCount = units;
    h->LayoutSets[0].PulseCount = pulses;
    for (int i = 0; i < analog; ++i) {
        h->AnalogCh[static_cast<std::size_t>(i)].Saved = 1;
        h->AnalogCh[static_cast<std::size_t>(i)].Graph = graph;
    }
    for (int u = 0; u < units; ++u) {
        h->LogicUnit[static_cast<std::size_t>(u)].Saved = 1;
        h->LogicUnit[static_cast<std::size_t>(u)].Graph = graph;
    }
    for (int p = 0; p < pulses; ++p) {
        h->PulseCh[static_cast<std::size_t>(p)].Saved = 1;
        h->PulseCh[static_cast<std::size_t>(p)].Graph = graph;
    }
    return h;
}

TEST(GraphAssign, LogicUnitsTakeFourChannelsAndUnstoredChannelsNone)
{
    auto h = Stored(3, 2, 1, 5);
    h->AnalogCh[1].Saved = 0;
    EXPECT_EQ(h->CountGraphChannelsOfKind(ChannelKindAnalog, 5), 2);
    EXPECT_EQ(h->CountGraphChannelsOfKind(ChannelKindLogic, 5), 8);
    EXPECT_EQ(h->CountGraphChannelsOfKind(ChannelKindPulse, 5), 1);
    EXPECT_EQ(h->CountGraphChannelsOfKind(ChannelKindPulse, 0), 0);
}

TEST(GraphAssign, AnOverfullOrUnknownGraphSendsEveryChannelBackToGraphZero)
{
    // All three kinds are exactly at their limit, 32 units being 128 logic channels, and this
    // still passes.
    auto within = Stored(144, 32, 16, 3);
    EXPECT_TRUE(within->CheckGraphCapacities());
    EXPECT_EQ(within->AnalogCh[143].Graph, 3);

    // One analog channel too many resets the logic units and pulse channels too, although those
    // fit. The check repairs the assignment and returns false to say so.
    auto overfull = Stored(145, 2, 2, 3);
    EXPECT_FALSE(overfull->CheckGraphCapacities());
    EXPECT_EQ(overfull->CountGraphChannelsOfKind(ChannelKindAnalog, 0), 145);
    EXPECT_EQ(overfull->LogicUnit[1].Graph, 0);
    EXPECT_EQ(overfull->PulseCh[1].Graph, 0);

    auto unknown = Stored(2, 0, 0, 1);
    // Graph numbers run from 0 to kGraphCount - 1, so this is the first invalid one. It also sends
    // channel 0 back, whose graph was valid.
    unknown->AnalogCh[1].Graph = kGraphCount;
    EXPECT_FALSE(unknown->CheckGraphCapacities());
    EXPECT_EQ(unknown->AnalogCh[0].Graph, 0);
    EXPECT_EQ(unknown->AnalogCh[1].Graph, 0);
}

TEST(GraphAssign, MovedChannelsFillUpwardsThenDownwards)
{
    struct Case {
        int target;
        int firstGraph;  // of the first 144 channels
        int restGraph;   // of the other 56
    };
    // Of 200 channels 144 fit the target and 56 are left. They go to the next graph up, 14 to 15
    // or 0 to 1; above 15 there is none, so they go down to 14.
    for (const Case c : {Case{14, 14, 15}, Case{15, 15, 14}, Case{0, 0, 1}}) {
        auto h = Stored(200, 0, 0);
        h->MoveChannelsToGraph(ChannelKindAnalog, c.target);
        EXPECT_EQ(h->AnalogCh[0].Graph, c.firstGraph) << c.target;
        EXPECT_EQ(h->AnalogCh[143].Graph, c.firstGraph) << c.target;
        EXPECT_EQ(h->AnalogCh[144].Graph, c.restGraph) << c.target;
        EXPECT_EQ(h->CountGraphChannelsOfKind(ChannelKindAnalog, c.restGraph), 56) << c.target;
    }

    // 32 logic units are 128 channels: just the room of one graph.
    auto logic = Stored(0, 32, 0);
    logic->MoveChannelsToGraph(ChannelKindLogic, 15);
    EXPECT_EQ(logic->CountGraphChannelsOfKind(ChannelKindLogic, 15), 128);

    auto pulses = Stored(0, 0, 16);
    pulses->MoveChannelsToGraph(ChannelKindPulse, 7);
    EXPECT_EQ(pulses->CountGraphChannelsOfKind(ChannelKindPulse, 7), 16);
    pulses->MoveChannelsToGraph(ChannelKindPulse, 16);  // no such graph: nothing moves
    EXPECT_EQ(pulses->PulseCh[0].Graph, 7);
}

TEST(GraphAssign, OneChannelMovesOnlyIntoAGraphWithRoom)
{
    auto h = Stored(146, 32, 0, 1);
    h->MoveChannelsToGraph(ChannelKindAnalog, 1);  // 144 in graph 1, 2 in graph 2
    // Graph 1 is full, so channel 145 is refused until channel 0 has left it. Asking again
    // afterwards succeeds although the graph is full once more, because the channel is already in
    // it.
    EXPECT_FALSE(h->AssignChannelGraph(ChannelKindAnalog, 145, 1));
    EXPECT_TRUE(h->AssignChannelGraph(ChannelKindAnalog, 0, 2));
    EXPECT_TRUE(h->AssignChannelGraph(ChannelKindAnalog, 145, 1));
    EXPECT_TRUE(h->AssignChannelGraph(ChannelKindAnalog, 145, 1));  // already there
    EXPECT_FALSE(h->AssignChannelGraph(ChannelKindAnalog, 146, 3));  // beyond the layout set
    EXPECT_FALSE(h->AssignChannelGraph(ChannelKindAnalog, 0, -1));

    // A logic unit moves with its four channels.
    EXPECT_TRUE(h->AssignChannelGraph(ChannelKindLogic, 31, 4));
    EXPECT_EQ(h->CountGraphChannelsOfKind(ChannelKindLogic, 1), 124);
    EXPECT_EQ(h->CountGraphChannelsOfKind(ChannelKindLogic, 4), 4);
    EXPECT_FALSE(h->AssignChannelGraph(ChannelKindPulse, 0, 1));  // no pulse channels here
}

}  // namespace
}  // namespace quon
