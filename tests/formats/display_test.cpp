/*
 * Checks how colours, shown flags, graph numbers, XY pairs and vertical ratios are read from the
 * text cells of header blocks. A test puts a block with chosen cells into a header of some format
 * and asks a getter, often putting a new block into the same slot or switching Format to show that
 * one cell is read in another way. Many cases pin the fallback for a cell that is empty, malformed
 * or out of range, because the getters give a usable value there and report no error.
 */
#include <gtest/gtest.h>

#include "header_fixture.h"

namespace quon {
namespace {

using test::BlockBuilder;
using test::MakeHeader;
using test::Put;

TEST(ChannelColor, ColourCellsAndTheirFallback)
{
    struct Case {
        const char* cell;
        ColorRef color;
    };
    // The cell lists red, green, blue, but the value keeps red in the lowest byte: 0 128 255
    // becomes 0xFF8000. Fewer than three numbers give red, 0x0000FF.
    const Case cases[] = {{"0 128 255", 0xFF8000}, {"0 128", 0x0000FF}, {"", 0x0000FF}, {"255 255 0", 0x00FFFF}};
    for (const Case& c : cases) {
        auto h = MakeHeader(DataFormat1);
        Put(*h, BlockGroup::Channel, 5, BlockBuilder("HC").Cell(30, c.cell));
        EXPECT_EQ(h->GetChannelColor(5), c.color) << c.cell;
    }
}

TEST(ChannelColor, FormatFourteenHiddenChannelTakesTheGradedPalette)
{
    auto h = MakeHeader(DataFormat14, MachineType18);
    Put(*h, BlockGroup::Channel, 22, BlockBuilder("HC").Cell(28, "OFF").Cell(30, "1 2 3"));
    EXPECT_FALSE(h->IsChannelDisplayOn(22));
    // The channel is off, so its own 1 2 3 is passed over for the palette entry of channel 22.
    EXPECT_EQ(h->GetChannelColor(22), 0x00C800u);

    Put(*h, BlockGroup::Channel, 22, BlockBuilder("HC").Cell(28, "ON").Cell(30, "1 2 3"));
    EXPECT_TRUE(h->IsChannelDisplayOn(22));
    EXPECT_EQ(h->GetChannelColor(22), Rgb(1, 2, 3));

    Put(*h, BlockGroup::Channel, 22, BlockBuilder("HC").Cell(28, "OFF").Cell(30, "bad"));
    // An unreadable colour cell gives plain red even though the channel is off, so the palette
    // replaces only a colour that could be read.
    EXPECT_EQ(h->GetChannelColor(22), 0x0000FFu);

    // Calculation channels keep their colour in cell 3; GPS items 246-252 are hidden.
    Put(*h, BlockGroup::Channel, 265, BlockBuilder("HZ").Cell(3, "9 8 7").Cell(30, "1 1 1"));
    // Cell 30 is filled as well, to show that it is not the one read for this slot.
    EXPECT_EQ(h->GetChannelColor(265), Rgb(9, 8, 7));
    EXPECT_TRUE(h->IsChannelDisplayOn(245));
    EXPECT_FALSE(h->IsChannelDisplayOn(246));
    EXPECT_FALSE(h->IsChannelDisplayOn(252));
}

TEST(ChannelColor, FixedColoursOfFormatsWithoutCells)
{
    auto f0 = MakeHeader(DataFormat0, MachineType0);
    EXPECT_EQ(f0->GetChannelColor(0), 0x0000FFu);
    EXPECT_EQ(f0->GetChannelColor(3), 0xFF0000u);
    EXPECT_EQ(f0->GetLogicColor(3), 0x0000FFu);
    // Logic colours go by unit of four channels: channel 3 is the last of unit 0, channel 4 the
    // first of unit 1.
    EXPECT_EQ(f0->GetLogicColor(4), 0xFF0000u);

    auto f8 = MakeHeader(DataFormat8);
    EXPECT_EQ(f8->GetChannelColor(6), 0xF0CAA6u);
    EXPECT_EQ(f8->GetChannelColor(19), 0x000000u);
    EXPECT_EQ(f8->GetLogicColor(4 * 9 + 2), 0x800000u);
    EXPECT_EQ(f8->GetChannelColor(2), 0xFF0000u);  // blue, and so is its logic unit 2
    for (int n = 8; n < 12; ++n)
        EXPECT_EQ(f8->GetLogicColor(n), 0xFF0000u) << n;

    auto f5 = MakeHeader(DataFormat5);
    // Channel 22 gives 22 mod 16 = 6, the same colour as entry 6 of format 8 above.
    EXPECT_EQ(f5->GetChannelColor(16 + 6), 0xF0CAA6u);  // entry index mod 16
}

TEST(ShownFlags, FormatOneBlankInCellFortyTwoHides)
{
    auto h = MakeHeader(DataFormat1);
    // A blank and an empty cell differ here: the blank hides channel 0, while channel 2, with
    // nothing in the cell, stays shown.
    Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(42, " "));
    Put(*h, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(42, "1"));
    EXPECT_FALSE(h->IsChannelDisplayOn(0));
    EXPECT_TRUE(h->IsChannelDisplayOn(1));
    EXPECT_TRUE(h->IsChannelDisplayOn(2));  // empty cell
    EXPECT_TRUE(MakeHeader(DataFormat11)->IsChannelDisplayOn(0));
}

TEST(ShownFlags, LogicBitsFromTheFlagCell)
{
    auto h = MakeHeader(DataFormat1);
    // Block 1 covers logic channels 4 to 7. Cell 6 has one digit per channel, and the colours
    // follow from cell 7 on, so channel 7, bit 3, takes cell 10.
    Put(*h, BlockGroup::Logic, 1, BlockBuilder("HL").Cell(6, "1001").Cell(7, "1 2 3").Cell(8, "4 5 6").Cell(10, "7 8 9"));
    EXPECT_TRUE(h->IsLogicChannelDisplayOn(4));
    EXPECT_FALSE(h->IsLogicChannelDisplayOn(5));
    EXPECT_TRUE(h->IsLogicChannelDisplayOn(7));
    EXPECT_FALSE(h->IsLogicChannelDisplayOn(0));  // empty cell
    EXPECT_EQ(h->GetLogicColor(4), Rgb(1, 2, 3));
    EXPECT_EQ(h->GetLogicColor(5), 0x0000FFu);   // hidden
    EXPECT_EQ(h->GetLogicColor(7), Rgb(7, 8, 9));

    // The block stays the same and only the format changes, so hidden channel 5 yields red, its
    // own cell colour and a palette entry in turn.
    h->Format = DataFormat11;  // no shown test for the colour
    EXPECT_EQ(h->GetLogicColor(5), Rgb(4, 5, 6));
    h->Format = DataFormat14;  // hidden bits take the graded palette
    EXPECT_EQ(h->GetLogicColor(5), 0x00FFFFu);

    auto f3 = MakeHeader(DataFormat3, MachineType7);
    // Format 3 keeps a flag for each of 16 channels in cell 23, with the colour of channel n in
    // cell 7 + n.
    Put(*f3, BlockGroup::Logic, 0, BlockBuilder("HL").Cell(7 + 2, "3 3 3").Cell(23, "0010000000000000"));
    EXPECT_TRUE(f3->IsLogicChannelDisplayOn(2));
    EXPECT_FALSE(f3->IsLogicChannelDisplayOn(3));
    EXPECT_EQ(f3->GetLogicColor(2), Rgb(3, 3, 3));
}

TEST(GraphNumbers, PerFormat)
{
    struct Case {
        int format;
        const char* cell;
        int graph;
    };
    // Formats 1 and 10 take the number as it stands; 2, 11 and 13 count from 1, so 3 becomes 2.
    // Format 14 wants G, a dash and a number from 1: G-3 gives 2, while G3 without the dash gives
    // 0. Format 8 does not use the cell.
    const Case cases[] = {
        {1, "3", 3}, {10, "3", 3}, {2, "3", 2}, {11, "1", 0}, {13, "4", 3},
        {14, "G-3", 2}, {14, "G3", 0}, {14, "", 0}, {8, "3", 0},
        // Past the graphs a layout can have, and past an int: the first graph, never a number the views
        // overflow on or index with.
        {1, "15", 15}, {1, "16", 0}, {1, "2147483647", 0}, {1, "-1", 0}, {2, "-2147483648", 0},
        {14, "G-2147483648", 0}, {14, "G-4294967296", 0},
    };
    for (const Case& c : cases) {
        auto h = MakeHeader(c.format);
        Put(*h, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(31, c.cell));
        Put(*h, BlockGroup::Unit, 1, BlockBuilder("HJ").Cell(31, c.cell));
        EXPECT_EQ(h->GetChannelGraphNumber(1), c.graph) << c.format << " " << c.cell;
        // Of the formats listed, only 14 gives pulse channels a graph number from their cell.
        EXPECT_EQ(h->GetPulseGraphNumber(1), c.format == 14 ? c.graph : 0);
    }
}

TEST(PulseColor, FormatFourteenOffTakesTheGradedPalette)
{
    auto h = MakeHeader(DataFormat14, MachineType18);
    Put(*h, BlockGroup::Unit, 1, BlockBuilder("HJ").Cell(28, "ON").Cell(30, "10 20 30"));
    EXPECT_EQ(h->GetPulseColor(1), Rgb(10, 20, 30));
    Put(*h, BlockGroup::Unit, 1, BlockBuilder("HJ").Cell(28, "OFF").Cell(30, "10 20 30"));
    EXPECT_EQ(h->GetPulseColor(1), 0x00FF00u);
    EXPECT_EQ(MakeHeader(DataFormat1)->GetPulseColor(1), 0x0000FFu);
}

TEST(XyPairs, ReferencesGraphsAndDrawSettings)
{
    auto h = MakeHeader(DataFormat14, MachineType18);
    // Pair 1 in HX01 (cells 14-18), pair 5 in HX02.
    Put(*h, BlockGroup::Extension, 0, BlockBuilder("HX01").Cell(14, "2-3").Cell(15, "P2").Cell(16, "104 104 104").Cell(17, "L2").Cell(18, "G-4"));
    Put(*h, BlockGroup::Extension, 1, BlockBuilder("HX02").Cell(14, "W1").Cell(15, "Z").Cell(16, "1 2 3").Cell(18, "G"));
    // Reference 2-3 fits 15 channels a unit with both numbers counted from 1: (2 - 1) * 15 + (3 -
    // 1) = 17. P2 is pulse channel 1 with the flag 0x10000 added.
    EXPECT_EQ(h->GetXyChannelRef(1, false), 17);
    EXPECT_EQ(h->GetXyChannelRef(1, true), 0x10001);
    EXPECT_EQ(h->GetXyGraphNumber(1), 3);
    EXPECT_EQ(h->GetXyDrawSetting(1), 2);
    EXPECT_EQ(h->GetXyColor(1), 0x00FF00u);  // "not set": graded entry 1
    EXPECT_FALSE(h->IsXyColorSet(1));
    EXPECT_TRUE(h->IsXyColorSet(5));

    EXPECT_EQ(h->GetXyChannelRef(5, false), 0);
    EXPECT_EQ(h->GetXyChannelRef(5, true), 0);  // one character
    EXPECT_EQ(h->GetXyGraphNumber(5), 0);
    EXPECT_EQ(h->GetXyColor(5), Rgb(1, 2, 3));
    EXPECT_EQ(h->GetXyDrawSetting(9), 1);

    // Pulse channel 0 does not exist ("P1" is the first): no reference rather than a negative one.
    Put(*h, BlockGroup::Extension, 0, BlockBuilder("HX01").Cell(6, "P0").Cell(7, "P16"));
    EXPECT_EQ(h->GetXyChannelRef(0, false), 0);
    EXPECT_EQ(h->GetXyChannelRef(0, true), 15 | kXyPulseFlag);

    EXPECT_EQ(h->GetXyChannelRef(8, false), 0);
    EXPECT_EQ(MakeHeader(DataFormat1)->GetXyChannelRef(1, false), 0);
}

TEST(VerticalRatio, NumbersFractionsAndTheirFallbacks)
{
    struct Case {
        const char* cell;
        double ratio;
    };
    // A quotient is worked out, 1/2 giving 0.5. Zero, a zero divisor and text without a number all
    // fall back to 1.0, so a ratio of 0 does not come out of these cells.
    const Case cases[] = {{"2", 2.0}, {"1/2", 0.5}, {"2.5", 2.5}, {"", 1.0}, {"0", 1.0}, {"3/0", 1.0}, {"x", 1.0}};
    for (const Case& c : cases) {
        auto h = MakeHeader(DataFormat2, MachineType6);
        Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(29, c.cell));
        Put(*h, BlockGroup::Unit, 0, BlockBuilder("HJ").Cell(29, c.cell));
        EXPECT_DOUBLE_EQ(h->GetChannelVerticalRatio(0), c.ratio) << c.cell;
        h->Format = DataFormat3;
        EXPECT_DOUBLE_EQ(h->GetPulseVerticalRatio(0), c.ratio) << c.cell;
    }
    auto f0 = MakeHeader(DataFormat0, MachineType0);
    Put(*f0, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(29, "4"));
    EXPECT_EQ(f0->GetChannelVerticalRatio(0), 1.0);
}

TEST(LogicGraph, NumberAndPositionPerFormat)
{
    struct Case {
        int format;
        int graph;
        const char* position;
    };
    // From the same cell 3, formats 1 and 14 give graph 3 - 1 = 2, while 11 gives graph 3 and
    // reads the position as a percentage. Format 8 ignores the cell and uses the unit: graph 5,
    // position 6.
    const Case cases[] = {{1, 2, "3"}, {14, 2, "3"}, {11, 3, "3%"}, {8, 5, "6"}, {3, 0, "-"}};
    for (const Case& c : cases) {
        auto h = MakeHeader(c.format);
        Put(*h, BlockGroup::Logic, 5, BlockBuilder("HL").Cell(5, "3"));
        EXPECT_EQ(h->GetLogicGraphNumber(5), c.graph) << c.format;
        EXPECT_EQ(h->GetLogicPositionText(5), c.position) << c.format;
    }
    for (const int format : {1, 11}) {
        // The value 17 is too large both ways: 16 after the subtraction in format 1, and 17 as it
        // stands in format 11.
        for (const char* cell : {"-2147483648", "2147483647", "17"}) {
            auto h = MakeHeader(format);
            Put(*h, BlockGroup::Logic, 5, BlockBuilder("HL").Cell(5, cell));
            EXPECT_EQ(h->GetLogicGraphNumber(5), 0) << format << " " << cell;
        }
    }
}

TEST(PulseShown, FormatsThreeAndFourteen)
{
    auto h = MakeHeader(DataFormat14);
    // No unit block is stored yet, and a missing cell means shown; only the OFF put next hides the
    // channel.
    EXPECT_TRUE(h->IsPulseDisplayOn(0));
    Put(*h, BlockGroup::Unit, 0, BlockBuilder("HJ").Cell(28, "OFF"));
    EXPECT_FALSE(h->IsPulseDisplayOn(0));
    EXPECT_TRUE(MakeHeader(DataFormat3)->IsPulseDisplayOn(0));
    EXPECT_FALSE(MakeHeader(DataFormat1)->IsPulseDisplayOn(0));
}

}  // namespace
}  // namespace quon
