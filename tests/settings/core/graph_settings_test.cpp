// The graph settings' rows: the graph and colour rules over joined files, the graph a line shows, the
// channels per source file and the tabs of sixteen channels.
#include "settings/core/graph_settings.h"

#include "common/color_font.h"
#include "common/wave_color_palette.h"
#include "formats/wave_head_info.h"

#include <gtest/gtest.h>

#include <vector>

namespace quon {
namespace {

// Marks the first count analog rows as loaded and leaves the others as new rows, which the rules
// must pass over.
GraphSettingRows AnalogRows(int count)
{
    GraphSettingRows rows;
    for (int i = 0; i < count; ++i)
        rows.analog[static_cast<std::size_t>(i)].loaded = 1;
    return rows;
}

std::vector<int> Graphs(const GraphSettingRows& rows, int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(rows.analog[static_cast<std::size_t>(i)].graph);
    return out;
}

// The rule's numbers are the graph count, analog channels per file, logic units per file and
// stacking positions per graph. With eight channels per file, channel 5 goes to graph 5 under Each
// Channel, although there are four graphs, and to 5 % 4 = 1 under In Order.
TEST(AssignGraphs, TwoJoinedFilesOfFourChannelsInFourGraphs)
{
    struct Case {
        int command;
        int perFile;
        std::vector<int> graphs;
    };
    const Case cases[] = {
        {ID_ASSIGN_EACH_FILE, 4, {0, 0, 0, 0, 1, 1, 1, 1}},
        {ID_ASSIGN_EACH_CHANNEL, 4, {0, 1, 2, 3, 0, 1, 2, 3}},
        {ID_ASSIGN_IN_ORDER, 4, {0, 1, 2, 3, 0, 1, 2, 3}},
        // Each Channel does not wrap at the graph count; each file here has eight channels.
        {ID_ASSIGN_EACH_CHANNEL, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {ID_ASSIGN_IN_ORDER, 8, {0, 1, 2, 3, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        GraphSettingRows rows = AnalogRows(8);
        ASSERT_TRUE(AssignGraphs(rows, c.command, {4, c.perFile, 1, 4}));
        EXPECT_EQ(Graphs(rows, 8), c.graphs) << c.command << " n=" << c.perFile;
        // Assigning also flags the row as changed, while the unloaded row 8 must keep its flag at
        // 0.
        EXPECT_EQ(rows.analog[7].changed, 1);
        // A row that was not loaded keeps its new-row values.
        EXPECT_EQ(rows.analog[8].graph, -1);
        EXPECT_EQ(rows.analog[8].changed, 0);
    }
    GraphSettingRows rows = AnalogRows(2);
    // A colour command is not a graph rule: the function returns false and leaves the work to
    // AssignColors.
    EXPECT_FALSE(AssignGraphs(rows, ID_COLOR_EACH_FILE, {4, 4, 1, 4}));
}

TEST(AssignGraphs, LogicUnitsTakeGraphAndStackingPosition)
{
    // Four units (16 channels), two units per file, two graphs with four positions each.
    struct Case {
        int command;
        // First the graph, then the position within it. Under Each File and In Order, unit 2
        // returns to graph 0 one position further on: 2 % 2 = 0 and 2 / 2 = 1. Under Each Channel
        // the position is the unit number itself, so unit 3 gets graph 1, position 3.
        std::vector<std::pair<int, int>> unitGraphPosition;
    };
    const Case cases[] = {
        {ID_ASSIGN_EACH_FILE, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {ID_ASSIGN_EACH_CHANNEL, {{0, 0}, {1, 1}, {0, 2}, {1, 3}}},
        {ID_ASSIGN_IN_ORDER, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        GraphSettingRows rows;
        for (auto& r : rows.logic)
            r.loaded = 1;
        ASSERT_TRUE(AssignGraphs(rows, c.command, {2, 4, 2, 4}));
        for (int unit = 0; unit < 4; ++unit)
            for (int bit = 0; bit < 4; ++bit) {
                // Four rows in sequence form a unit, and all four bits must receive the same graph
                // and position; unit 2 covers rows 8 to 11.
                const GraphSettingRow& r = rows.logic[static_cast<std::size_t>(4 * unit + bit)];
                EXPECT_EQ(r.graph, c.unitGraphPosition[static_cast<std::size_t>(unit)].first) << c.command << " " << unit;
                EXPECT_EQ(r.position, c.unitGraphPosition[static_cast<std::size_t>(unit)].second)
                    << c.command << " " << unit;
            }
    }
}

TEST(AssignColors, RulesIndexThePaletteByFileAndChannel)
{
    // The mask wraps at sixteen colours, so index 17 gives colour 17 & 15 = 1.
    const auto palette = [](int i) { return WaveColorPalette[static_cast<std::size_t>(i & 15)]; };
    struct Case {
        int command;
        std::vector<ColorRef> colours;
    };
    // Channel 5 at four channels per file is channel 1 of file 1. It gets colour 1 by file and
    // also by channel, colour 1 scaled by 0.8 as a light shade, colour 5 in order, and its default
    // 105 on reset.
    const Case cases[] = {
        {ID_COLOR_EACH_FILE, {palette(0), palette(0), palette(0), palette(0), palette(1), palette(1), palette(1), palette(1)}},
        {ID_COLOR_EACH_CHANNEL, {palette(0), palette(1), palette(2), palette(3), palette(0), palette(1), palette(2), palette(3)}},
        {ID_COLOR_LIGHT_SHADE,
         {palette(0), palette(1), palette(2), palette(3), ScaleColor(palette(0), 0.8), ScaleColor(palette(1), 0.8),
          ScaleColor(palette(2), 0.8), ScaleColor(palette(3), 0.8)}},
        {ID_COLOR_IN_ORDER, {palette(0), palette(1), palette(2), palette(3), palette(4), palette(5), palette(6), palette(7)}},
        {ID_COLOR_RESET, {100, 101, 102, 103, 104, 105, 106, 107}},
    };
    for (const Case& c : cases) {
        GraphSettingRows rows = AnalogRows(8);
        // The callback supplies the default colours for the reset. Mixing in the kind times 1000
        // makes a call with the wrong kind visible: analog channel 5 must give 105, not 1105 or
        // 2105.
        ASSERT_TRUE(AssignColors(rows, c.command, 4, 1, [](int kind, int i) { return ColorRef(kind * 1000 + 100 + i); }));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(rows.analog[static_cast<std::size_t>(i)].colour, c.colours[static_cast<std::size_t>(i)])
                << c.command << " channel " << i;
    }
    // Channel 17 in order wraps to the palette's second colour; logic channels of the second file of one unit
    // each are shaded.
    GraphSettingRows rows = AnalogRows(18);
    // Logic row 5 is bit 1 of unit 1. With one unit per file that is the second file, hence colour
    // 1 in the 0.8 shade.
    rows.logic[5].loaded = 1;
    // An empty callback will do here, as neither of these two rules asks for a default colour.
    AssignColors(rows, ID_COLOR_IN_ORDER, 4, 1, {});
    EXPECT_EQ(rows.analog[17].colour, palette(1));
    AssignColors(rows, ID_COLOR_LIGHT_SHADE, 4, 1, {});
    EXPECT_EQ(rows.logic[5].colour, ScaleColor(palette(1), 0.8));
    EXPECT_FALSE(AssignColors(rows, ID_ASSIGN_IN_ORDER, 4, 1, {}));
}

TEST(ShownGraph, AGraphPastTheCountShowsAsTheFirst)
{
    EXPECT_EQ(ShownGraph(5, 3), 0);
    // Graphs count from 0, so with three graphs the number 3 is already one too many.
    EXPECT_EQ(ShownGraph(3, 3), 0);
    EXPECT_EQ(ShownGraph(2, 3), 2);
    // -1 is the graph of a new row that has had none assigned, and it also shows as the first.
    EXPECT_EQ(ShownGraph(-1, 3), 0);
}

TEST(GraphSetHeader, ChannelsPerFileAndTabs)
{
    CWaveHeadInfo head;
    head.AnalogChannelCount = 8;
    head.LogicUnitCount = 2;
    head.LogicChannelCount = 8;
    // While the header is not joined, the whole analog count stands for one file; once Joined is
    // set, the stride decides and the answer drops from 8 to 4.
    EXPECT_EQ(AnalogChannelsPerFile(head), 8);
    head.Joined = 1;
    head.JoinedFileCount = 2;
    head.Blocks.JoinedChannelStride = 4;
    head.Blocks.JoinedLogicStride = 1;
    EXPECT_EQ(AnalogChannelsPerFile(head), 4);
    EXPECT_EQ(LogicUnitsPerFile(head), 1);

    // Channels 2 and 5 share the block 0 to 15, and 20 opens the block 16 to 31. Each needs a type
    // code in Kind as well as Saved.
    for (const int ch : {2, 5, 20}) {
        head.Analog(ch)->Saved = 1;
        head.Analog(ch)->Kind = 1;
    }
    // A channel of no known type does not make a tab of its own.
    head.Analog(40)->Saved = 1;
    head.Pulse(3)->Saved = 1;
    head.Logic(1)->Saved = 1;
    const std::vector<GraphSetTab> tabs = BuildGraphSetTabs(head);
    // Two analog tabs, then pulse, then logic. Channel 40 would lie in the block 32 to 47, which
    // gets no tab.
    ASSERT_EQ(tabs.size(), 4u);
    // The low part of Param is the kind, 0 for analog, 1 for logic and 2 for pulse, and the upper
    // 16 bits hold the first channel.
    EXPECT_EQ(tabs[0].Param(), 0);
    EXPECT_EQ(tabs[0].text, head.GetAnalogChannelName(0, 2, 0) + " - " + head.GetAnalogChannelName(0, 5, 0));
    EXPECT_EQ(tabs[1].Param(), 16 << 16);
    EXPECT_EQ(tabs[2].Param(), 2);
    // The analog text names the first and last present channel, but the pulse text spans the whole
    // block, 0 to 15, although only channel 3 is present.
    EXPECT_EQ(tabs[2].text, head.GetPulseChannelName(0, 0, 0) + " - " + head.GetPulseChannelName(0, 15, 0));
    EXPECT_EQ(tabs[3].Param(), 1);
    // The logic text starts at the present unit 1 and ends at unit 3, the last of the four units
    // that fill sixteen channels.
    EXPECT_EQ(tabs[3].text, head.GetLogicUnitName(0, 1, 0) + " - " + head.GetLogicUnitName(0, 3, 0));
    EXPECT_EQ(GraphCountText(1), "1 Graph");
    EXPECT_EQ(GraphCountText(4), "4 Graphs");
}

}  // namespace
}  // namespace quon
