/*
 * Checks the texts a header gives for its channels, and the counting of channels per graph. Each
 * test makes a header for one format, fills channel records directly or puts text blocks into it,
 * and compares what the getters return. Steps within a test build on each other: a field or block
 * is changed and the getter asked again, so their order matters. In the counting tests a Count
 * method and its Find method must agree, since Find takes a position from 0 and gives -1 once it
 * reaches the count.
 */
#include <gtest/gtest.h>

#include <string>

#include "header_fixture.h"

namespace quon {
namespace {

using test::BlockBuilder;
using test::MakeHeader;
using test::Put;

TEST(ColumnTexts, FormatThreeThermocoupleChannel)
{
    auto h = MakeHeader(DataFormat3, MachineType7);
    AnalogChInfo& r = h->AnalogCh[0];
    r.InputKind = 1;
    // The input kind picks the entry of RangeSettings that is read: kind 1 reads entry 1, where
    // the value 2 means 2000C. The later steps fill entries 2, 0 and 4 for the same reason.
    r.RangeSettings[1] = 2;
    r.ChannelSettings[kSettingMode] = 0;
    EXPECT_EQ(h->GetInputUnitText(0, 0, false), "TC");
    EXPECT_EQ(h->GetChannelRangeText(0, 0, false), "2000C");
    EXPECT_EQ(h->GetChannelModeText(0, 0, false), "K");
    EXPECT_EQ(h->GetChannelSettingText(0, 0), "TC 2000C K");

    // RTD, voltage, humidity and strain inputs.
    r.InputKind = 2;
    r.RangeSettings[2] = 0;
    r.ChannelSettings[kSettingMode] = 1;
    EXPECT_EQ(h->GetChannelSettingText(0, 0), "RTD 100C jPt100");
    r.InputKind = 0;
    r.RangeSettings[0] = 5;
    // The mode setting is still 1 from the RTD step, but a voltage input has no mode. Asked for
    // alone it shows a dash, while the summary drops the part.
    EXPECT_EQ(h->GetChannelModeText(0, 0, true), "-");
    EXPECT_EQ(h->GetChannelSettingText(0, 0), "Volt 1-5V");
    r.InputKind = 4;
    r.RangeSettings[4] = 9;  // no such range
    EXPECT_EQ(h->GetChannelRangeText(0, 0, false), "");

    h->FilterSetting = 2;
    EXPECT_EQ(h->GetChannelFilterText(0, 0), "Hard Filter");
    EXPECT_EQ(h->GetChannelCouplingText(0, 0), "-");
    EXPECT_EQ(h->GetChannelProbeText(0, 0), "-");
    EXPECT_EQ(h->GetChannelAafText(0, 0), "");
    EXPECT_EQ(h->GetChannelInvertText(0, 0), "");
}

TEST(ColumnTexts, ScalingModeTextsPerFormat)
{
    struct Case {
        int format;
        int scalingOn;
        const char* longText;
        const char* shortText;
    };
    // One setting number reads differently per format: 1 is SCI in formats 1 and 2, DEC in 13 and
    // NUM in 11. In the rows for formats 1 and 8 the short text equals the long one. The unknown
    // setting 5 falls back to OFF, and format 3 shows a dash even with 1 set.
    const Case cases[] = {
        {13, 2, "ON(EXP)", "ENG"}, {13, 5, "OFF", "OFF"},    {13, 1, "ON(DEC)", "DEC"},
        {1, 1, "ON(SCI)", "ON(SCI)"}, {8, 2, "ON(ENG)", "ON(ENG)"}, {2, 1, "ON(SCI)", "SCI"},
        {9, 2, "ON(ENG)", "ENG"}, {11, 1, "ON(NUM)", "NUM"},  {14, 2, "ON(SCI)", "SCI"},
        {3, 1, "-", "-"},
    };
    for (const Case& c : cases) {
        auto h = MakeHeader(c.format);
        h->AnalogCh[1].ScalingOn = c.scalingOn;
        EXPECT_EQ(h->GetScalingModeText(0, 1, false), c.longText) << c.format << "/" << c.scalingOn;
        EXPECT_EQ(h->GetScalingModeText(0, 1, true), c.shortText) << c.format << "/" << c.scalingOn;
    }
}

TEST(ColumnTexts, ScalingValueTexts)
{
    auto h = MakeHeader(DataFormat1);
    AnalogChInfo& r = h->AnalogCh[0];
    r.ScalingRatio = 0.0025;
    r.ScalingOffset = -12.5;
    // While scaling is off the stored ratio stays hidden, and the last argument chooses between a
    // dash and an empty text.
    EXPECT_EQ(h->GetScalingRatioText(0, 0, true), "-");
    EXPECT_EQ(h->GetScalingRatioText(0, 0, false), "");
    r.ScalingOn = 1;
    // Setting 1 writes a unit prefix and drops trailing zeros, so 0.0025 becomes 2.5m. Setting 2
    // writes an exponent with four decimals.
    EXPECT_EQ(h->GetScalingRatioText(0, 0, true), "2.5m");
    EXPECT_EQ(h->GetScalingOffsetText(0, 0, true), "-12.5");
    r.ScalingOn = 2;
    EXPECT_EQ(h->GetScalingRatioText(0, 0, true), "2.5000e-03");
    EXPECT_EQ(h->GetScalingOffsetText(0, 0, true), "-1.2500e+01");

    // Pulse texts keep their zeros; count mode shows no offset.
    PulseChInfo& p = h->PulseCh[0];
    p.ScalingRatio = 0.0025;
    p.ScalingOffset = 3.0;
    EXPECT_EQ(h->GetPulseScalingRatioText(0, 0), "-");
    p.ScalingOn = 1;
    EXPECT_EQ(h->GetPulseScalingRatioText(0, 0), "2.5000m");
    EXPECT_EQ(h->GetPulseScalingOffsetText(0, 0), "0.0000");
    p.Mode = 1;
    EXPECT_EQ(h->GetPulseScalingOffsetText(0, 0), "3.0000");
    p.Mode = 2;
    EXPECT_EQ(h->GetPulseScalingRatioText(0, 0), "");
}

TEST(ColumnTexts, FormatThreePulseRanges)
{
    auto h = MakeHeader(DataFormat3, MachineType7);
    PulseChInfo& p = h->PulseCh[2];
    p.Mode = 1;
    p.DivisorSetting = 4;
    // In mode 1 the range is 5000r/s divided by the divisor: 5000 / 4 = 1250. A divisor of 0
    // counts as no division.
    EXPECT_EQ(h->GetPulseRangeText(0, 2), "1250r/s");
    p.DivisorSetting = 0;
    EXPECT_EQ(h->GetPulseRangeText(0, 2), "5000r/s");
    EXPECT_EQ(h->GetPulseInputText(0, 2), "Revolve");
    p.Mode = 0;
    p.ModeRange[0] = 3;
    EXPECT_EQ(h->GetPulseRangeText(0, 2), "100Mc");
    EXPECT_EQ(h->GetPulseInputText(0, 2), "Count");
    EXPECT_EQ(h->GetPulseModeText(0, 2, true), "-");
    // The leading blank is expected: the part before the range is empty, yet its separator is
    // still written.
    EXPECT_EQ(h->GetPulseSettingText(0, 2), " 100Mc");
    EXPECT_EQ(h->GetPulseFilterText(0, 2), "-");
    EXPECT_EQ(h->GetPulseScalingModeText(0, 2, false), "");
}

TEST(ColumnTexts, FormatFourteenSummaryAddsTheProbeOnlyWhenThereIsOne)
{
    auto h = MakeHeader(DataFormat14, MachineType18);
    // The summary takes cells 2, 16 and 4 in that order. Cell 38, filled only for channel 1,
    // becomes the 10:1 at the end.
    Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(2, "VX6125").Cell(4, "1V").Cell(16, "VOLTAGE"));
    Put(*h, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(2, "VX6124").Cell(4, "10V").Cell(16, "VOLTAGE").Cell(38, "10"));
    Put(*h, BlockGroup::Channel2, 1, BlockBuilder("HC02").Cell(30, "A1234"));
    EXPECT_EQ(h->GetChannelSettingText(0, 0), "VX6125 VOLTAGE 1V");
    EXPECT_EQ(h->GetChannelSettingText(0, 1), "VX6124 VOLTAGE 10V 10:1");
    EXPECT_EQ(h->GetInputUnitText(0, 1, true), "VX6124(No.A1234)");
    EXPECT_EQ(h->GetInputUnitText(0, 1, false), "VX6124");
    // Bytes of 0xFF count as no number, so the brackets go as well.
    Put(*h, BlockGroup::Channel2, 1, BlockBuilder("HC02").Cell(30, "\xFF\xFF"));
    EXPECT_EQ(h->GetInputUnitText(0, 1, true), "VX6124");
    EXPECT_EQ(h->GetChannelVernierText(0, 1), "-");  // vernier 1.0
    Put(*h, BlockGroup::Channel2, 1, BlockBuilder("HC02").Cell(12, "-20"));
    EXPECT_EQ(h->GetChannelVernierText(0, 1), "98.0 %");

    // Calculation slots from 256: unit, then the file comment in formats 9 and 11.
    Put(*h, BlockGroup::Channel, 264, BlockBuilder("HZ").Cell(2, "VX6124"));
    // Cell 2 is filled but does not show in this slot. Both parts after CALC are empty, and their
    // two blanks stay.
    EXPECT_EQ(h->GetChannelSettingText(0, 264), "CALC  ");
    auto f11 = MakeHeader(DataFormat11, MachineType16);
    f11->AnalogCh[256].FileComment = "sum";
    EXPECT_EQ(f11->GetChannelSettingText(0, 256), "CALC sum ");
    EXPECT_EQ(MakeHeader(DataFormat8)->GetChannelSettingText(0, 0), "");
}

TEST(GraphCounting, LogicUnitsCarryFourChannelsEach)
{
    auto h = MakeHeader(DataFormat1);
    for (int u : {0, 3}) {
        h->LogicUnit[static_cast<std::size_t>(u)].Saved = 1;
        h->LogicUnit[static_cast<std::size_t>(u)].Graph = 2;
    }
    h->LogicUnit[5].Saved = 1;  // graph 0
    // Bit 0 of unit 3 is channel 12. Switching it off leaves the plain count at 8 and shortens
    // only the shown list, to 0, 1, 2, 3, 13, 14, 15, so position 4 there is channel 13.
    h->LogicUnit[3].LogicCh[0].Enabled = 0;
    EXPECT_EQ(h->CountGraphLogicChannels(2), 8);
    EXPECT_EQ(h->FindGraphLogicChannel(2, 5), 13);  // unit 3, bit 1
    EXPECT_EQ(h->FindGraphLogicChannel(2, 8), -1);
    EXPECT_EQ(h->CountGraphShownLogicChannels(2), 7);
    EXPECT_EQ(h->FindGraphShownLogicChannel(2, 4), 13);
    EXPECT_EQ(h->CountGraphLogicChannels(0), 4);

    // The unit records are unchanged; the format alone brings the count to 0.
    h->Format = DataFormat3;
    EXPECT_EQ(h->CountGraphLogicChannels(2), 0);
}

TEST(GraphCounting, AnalogAndPulseChannelsInSlotOrder)
{
    auto h = MakeHeader(DataFormat14);
    h->LayoutSetCount = 1;
    h->LayoutSets[0].AnalogCount = 60;
    h->LayoutSets[0].PulseCount = 2;
    for (int ch : {3, 7, 59, 60}) {
        h->AnalogCh[static_cast<std::size_t>(ch)].Saved = 1;
        h->AnalogCh[static_cast<std::size_t>(ch)].Graph = 1;
    }
    h->AnalogCh[5].Graph = 1;  // not stored
    EXPECT_EQ(h->CountGraphAnalogChannels(1), 3);  // slot 60 lies beyond the analog count
    EXPECT_EQ(h->FindGraphAnalogChannel(1, 0), 3);
    EXPECT_EQ(h->FindGraphAnalogChannel(1, 2), 59);
    EXPECT_EQ(h->FindGraphAnalogChannel(1, 3), -1);  // n equal to the count

    h->PulseCh[1].Saved = 1;
    h->PulseCh[1].Graph = 1;
    EXPECT_EQ(h->CountGraphPulseChannels(1), 1);
    EXPECT_EQ(h->FindGraphPulseChannel(1, 0), 1);
    h->Format = DataFormat1;
    EXPECT_EQ(h->FindGraphPulseChannel(1, 0), -1);
}

TEST(GraphCounting, XyPairsNeedBothChannelsSetAndStored)
{
    auto h = MakeHeader(DataFormat14);
    h->LayoutSetCount = 1;
    h->AnalogCh[0].Saved = 1;
    h->AnalogCh[1].Saved = 1;
    h->PulseCh[0].Saved = 1;
    // Fills a pair of set 0 in graph 1. With yKind 1 the y number means a pulse channel, so pair 1
    // depends on PulseCh[0] and not on AnalogCh[0].
    auto pair = [&](int i, int x, int yKind, int y) {
        XyGraphPair& p = h->XyPairs[0][static_cast<std::size_t>(i)];
        p.Graph = 1;
        p.XChannel = x;
        p.YKind = yKind;
        p.YChannel = y;
    };
    pair(0, 0, 0, -1);  // Y not set
    pair(1, 0, 1, 0);   // Y is the stored pulse channel 0
    pair(2, 0, 0, 2);   // analog 2 is not stored
    pair(3, 1, 0, 0);
    // Only set 0 holds the pairs the views use.
    h->XyPairs[1][5] = h->XyPairs[0][3];
    EXPECT_EQ(h->CountGraphXyPairs(1), 2);
    // Find returns the index of the pair itself, not its rank among the counted ones, hence 1 and
    // 3.
    EXPECT_EQ(h->FindGraphXyPair(1, 0), 1);
    EXPECT_EQ(h->FindGraphXyPair(1, 1), 3);
    EXPECT_EQ(h->FindGraphXyPair(1, 2), -1);
}

TEST(RealMemSlots, AnalogAndLogicStorageInterleaved)
{
    auto h = MakeHeader(DataFormat1);
    h->RealTime = 1;
    // Cell 34 marks analog channels 0 and 2, cell 39 marks logic unit 1. Slots are numbered across
    // both kinds without gaps, unit 1 falling between the two channels, which makes three slots.
    // The getter of the other kind answers -1 for a slot.
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(26, "4").Cell(27, "2").Cell(34, "1010").Cell(39, "01"));
    EXPECT_EQ(h->GetRealMemSlotCount(), 3);
    EXPECT_EQ(h->GetRealMemAnalogChannel(0), 0);
    EXPECT_EQ(h->GetRealMemLogicUnit(0), -1);
    EXPECT_EQ(h->GetRealMemAnalogChannel(1), -1);
    EXPECT_EQ(h->GetRealMemLogicUnit(1), 1);
    EXPECT_EQ(h->GetRealMemAnalogChannel(2), 2);
    EXPECT_EQ(h->GetRealMemAnalogChannel(3), -1);

    h->RealTime = 0;
    EXPECT_EQ(h->GetRealMemSlotCount(), 0);
    EXPECT_EQ(h->GetRealMemAnalogChannel(0), -1);
}

}  // namespace
}  // namespace quon
