/*
 * Checks the lookups that give a print job its display settings. One record set is filled with
 * look-alikes, namely a second record of the same channel and another group with the same channel
 * number, and the lookups must pass over both. Results are tested for presence first, because an
 * unknown channel or pair gives an empty one.
 */
#include "views/common/core/wave_print_records.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

// A print job reads group 0 whatever group the view shows, and the first record of a channel number.
TEST(WavePrintRecords, GroupZeroByChannelNumber)
{
    WaveDisplayRecords records;
    CChDispInfo* a = records.AppendAnalogRecord(0);
    a->channel = 4;
    a->zoom = 2.0;
    a->position = 0.5;
    a->color = Rgb(1, 2, 3);
    a->divGraph[1] = 1;
    a->drawOrderKey = 6;
    a->invert = 1;
    CChDispInfo* twin = records.AppendAnalogRecord(0);
    twin->channel = 4;
    twin->zoom = 9.0;
    CChDispInfo* other = records.AppendAnalogRecord(2);
    other->channel = 4;
    other->zoom = 5.0;
    CChDispInfo* logic = records.AppendLogicRecord(0);
    // The channel number holds unit and bit together: 9 x 4 + 2 = 38, the value looked up below.
    logic->channel = 9 * 4 + 2;
    logic->logicDivPosition[0] = 3;
    records.Group(0).xyPairs[1].color = Rgb(9, 9, 9);
    records.Group(0).xyPairs[1].orderKey = 4;
    records.Group(0).xyPairs[1].graphByLayout[5] = 3;
    records.Group(2).xyPairs[1].color = Rgb(7, 7, 7);
    // Group 2 is made current so that a lookup following the view would return zoom 5.0 and the
    // wrong pair colour.
    records.SetWaveGroup(2);

    const auto d = FindPrintAnalogDisplay(records, 4);
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->zoom, 2.0);
    EXPECT_DOUBLE_EQ(d->position, 0.5);
    EXPECT_EQ(d->color, Rgb(1, 2, 3));
    EXPECT_EQ(d->divGraph[1], 1);
    EXPECT_EQ(d->drawOrderKey, 6);
    EXPECT_TRUE(d->inverted);
    EXPECT_FALSE(FindPrintAnalogDisplay(records, 5));
    // Channel 4 exists as an analog record, but a pulse lookup must not find it.
    EXPECT_FALSE(FindPrintPulseDisplay(records, 4));

    const auto l = FindPrintLogicDisplay(records, 38);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->divPosition[0], 3);

    ASSERT_TRUE(PrintXyPairOf(records, 1));
    EXPECT_EQ(PrintXyPairOf(records, 1)->color, Rgb(9, 9, 9));
    EXPECT_EQ(PrintXyPairOf(records, 1)->orderKey, 4);
    EXPECT_EQ(PrintXyPairOf(records, 1)->graphByLayout[5], 3);
    // Pair 16 is out of range and gives an empty result.
    EXPECT_FALSE(PrintXyPairOf(records, 16));
}

}  // namespace
}  // namespace quon
