/*
 * Checks the numbers a header derives from its fields and text blocks: time per sample, digit
 * counts and text limits, the byte offset of a channel in a record, logic bit positions and
 * trigger flags. Headers come from NewHeader and are then filled through public fields or by
 * placing a tagged block with Put. The Format field decides which source a getter consults, so
 * some tests switch Format on one header and leave the older values in place to show that they no
 * longer count.
 */
#include <gtest/gtest.h>

#include <limits>

#include "formats/wave_head_info.h"
#include "header_test_support.h"

namespace quon {
namespace {

using test::BlockBuilder;
using test::NewHeader;
using test::Put;

TEST(HeaderSizes, SamplingPeriodFromTimeAndPointsPerDivision)
{
    auto h = NewHeader(DataFormat1);
    h->TimePerDiv = 0.01;
    h->PointsPerDiv = 100;
    // The period is time per division over points per division: 0.01 / 100 = 0.0001.
    EXPECT_DOUBLE_EQ(h->GetSamplingPeriod(), 0.0001);
    EXPECT_DOUBLE_EQ(h->GetSamplingInterval(), 0.0001);
    EXPECT_DOUBLE_EQ(h->GetTimePerDiv(), 0.01);

    // No samples per division recorded: a finite period, never a division by zero.
    h->PointsPerDiv = 0;
    // Zero points count as one, so the whole division time comes back: 0.01 / 1.
    EXPECT_DOUBLE_EQ(h->GetSamplingPeriod(), 0.01);
    // No usable time per division: one second per sample, never a zero or NaN period.
    h->PointsPerDiv = 100;
    // NaN fails both < 0 and == 0, so a check for non-positive values alone would let it through;
    // infinity needs a finiteness check as well.
    for (double time : {0.0, -0.01, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        h->TimePerDiv = time;
        EXPECT_EQ(h->GetSamplingPeriod(), 1.0) << time;
    }

    auto other = NewHeader(4);
    // Format 4 does not take its time from this field, so both getters give 1.0 despite the 0.01.
    other->TimePerDiv = 0.01;
    EXPECT_EQ(other->GetSamplingPeriod(), 1.0);
    EXPECT_EQ(other->GetTimePerDiv(), 1.0);
}

TEST(HeaderSizes, Format3SamplingTable)
{
    auto h = NewHeader(DataFormat3);
    h->SamplingTableIndex1 = 3;
    h->SamplingTableIndex2 = 21;
    h->PointsPerDiv = 20;
    // Format 3 does not divide the time per division by the points, which would give 0.4 / 20 =
    // 0.02 here.
    EXPECT_DOUBLE_EQ(h->GetSamplingPeriod(), 1.0);
    EXPECT_DOUBLE_EQ(h->GetTimePerDiv(), 0.4);
    EXPECT_DOUBLE_EQ(h->GetSamplingPeriodAt(27), 2.5);
    EXPECT_DOUBLE_EQ(h->GetSamplingPeriodAt(15), 3600.0);
    // A listed result of 1.0 equals the fallback value, so a caller cannot tell an index outside
    // the table by the result.
    EXPECT_DOUBLE_EQ(h->GetSamplingPeriodAt(17), 1.0);
    // Indexes outside the table give the neutral period.
    EXPECT_DOUBLE_EQ(h->GetSamplingPeriodAt(40), 1.0);
    EXPECT_DOUBLE_EQ(h->GetSamplingPeriodAt(-1), 1.0);
    EXPECT_EQ(h->GetPointsPerDiv(), 20);
}

TEST(HeaderSizes, PointsPerDivisionShownToTheUser)
{
    for (int format : {8, 9}) {
        auto h = NewHeader(format);
        // The same cell text, 50, reads as 100 in formats 8 and 9 and as 50 in format 1 below. The
        // test sets the cell, not the PointsPerDiv field.
        Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(10, "50"));
        EXPECT_EQ(h->GetPointsPerDiv(), 100) << format;
    }
    auto h = NewHeader(DataFormat1);
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(10, "50"));
    EXPECT_EQ(h->GetPointsPerDiv(), 50);
}

TEST(HeaderSizes, DigitsAndWidthsByFormat)
{
    struct Case {
        int format;
        int machine;
        int timeDigits;
        int titleMax;
        int unitMax;
    };
    // Time digits follow the format: format 9 gives 9 for machines 14 and 2. Text limits also
    // depend on the machine: format 9 allows 80 characters on machine 14 but 24 on machine 2.
    const Case cases[] = {
        {1, 4, 8, 40, 7},  {3, 7, 8, 40, 7},  {10, 4, 8, 40, 7}, {2, 6, 9, 40, 7},  {9, 14, 9, 80, 14},
        {8, 0, 6, 20, 7},  {11, 16, 10, 40, 7}, {14, 18, 10, 40, 7}, {13, 17, 11, 40, 7}, {0, 0, 6, 40, 7},
        {9, 2, 9, 24, 7},  {1, 1, 8, 24, 7},
    };
    for (const auto& c : cases) {
        auto h = NewHeader(c.format, c.machine);
        EXPECT_EQ(h->GetTimeDigits(), c.timeDigits) << c.format;
        EXPECT_EQ(h->GetTitleMaxLength(), c.titleMax) << c.format << "/" << c.machine;
        // Comments share the title's limit, so one expected column serves both.
        EXPECT_EQ(h->GetCommentMaxLength(), c.titleMax) << c.format << "/" << c.machine;
        EXPECT_EQ(h->GetUnitMaxLength(), c.unitMax) << c.format << "/" << c.machine;
    }
    EXPECT_EQ(NewHeader(14)->GetPulseDigits(), 6);
    EXPECT_EQ(NewHeader(1)->GetPulseDigits(), 5);
}

TEST(HeaderSizes, ChannelDigits)
{
    auto f11 = NewHeader(DataFormat11);
    // In format 11 the digits follow cell 3 of the channel's own block: 16 gives 7, 12 gives 5.
    // Channel 256 has no block here and still gets 6.
    Put(*f11, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(3, "16"));
    Put(*f11, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(3, "12"));
    EXPECT_EQ(f11->GetChannelDigits(0), 7);
    EXPECT_EQ(f11->GetChannelDigits(1), 5);
    EXPECT_EQ(f11->GetChannelDigits(256), 6);

    auto f14 = NewHeader(DataFormat14);
    // No channel blocks are placed for format 14, so the index alone separates these three
    // results.
    EXPECT_EQ(f14->GetChannelDigits(265), 6);
    EXPECT_EQ(f14->GetChannelDigits(245), 9);
    EXPECT_EQ(f14->GetChannelDigits(3), 7);

    auto f9 = NewHeader(DataFormat9);
    // Format 9 accepts the text with its suffix; channel 1, which has no block, gets the lower
    // count of 5.
    Put(*f9, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(3, "16bit"));
    EXPECT_EQ(f9->GetChannelDigits(0), 7);
    EXPECT_EQ(f9->GetChannelDigits(1), 5);

    EXPECT_EQ(NewHeader(13)->GetChannelDigits(0), 8);
    EXPECT_EQ(NewHeader(8)->GetChannelDigits(0), 5);
}

TEST(HeaderSizes, TriggerTimeFraction)
{
    auto h = NewHeader(DataFormat1);
    // Format 1 counts in ten-thousandths of a second: 2500 / 10000 = 0.25.
    h->TriggerFraction = 2500;
    h->StartFraction = 7500;
    EXPECT_DOUBLE_EQ(h->GetTriggerTimeFraction(), 0.25);
    h->UseStartFraction = 1;
    EXPECT_DOUBLE_EQ(h->GetTriggerTimeFraction(), 0.75);
    // Format 13 counts in millionths: 250000 / 1000000 = 0.25. UseStartFraction is still 1 here,
    // yet the trigger fraction is the one used.
    h->Format = DataFormat13;
    h->TriggerFraction = 250000;
    EXPECT_DOUBLE_EQ(h->GetTriggerTimeFraction(), 0.25);
}

TEST(HeaderRecordLayout, ChannelDataOffsetByFormat)
{
    auto h = NewHeader(DataFormat1);
    h->ValuePositions[5] = {2, 2};
    h->LogicValuePositions[1] = {3, 3};
    EXPECT_EQ(h->GetChannelDataOffset(0, 5, 0), 2);
    EXPECT_EQ(h->GetChannelDataOffset(0, 5, 1), 2);  // the caller adds the second value
    EXPECT_EQ(h->GetChannelDataOffset(0, kLogicChannelBase + 1, 0), 3);
    // With max/min pairs each value takes twice the room, so position 2 becomes offset 4.
    h->MaxMinPairs = 1;
    EXPECT_EQ(h->GetChannelDataOffset(0, 5, 0), 4);
    EXPECT_EQ(h->GetChannelDataOffset(0, 6, 0), -1);  // not stored
    EXPECT_EQ(h->GetChannelDataOffset(0, 400, 0), -1);
    EXPECT_EQ(h->GetChannelDataOffset(1, 5, 0), -1);

    h->Format = DataFormat11;
    // Format 11 keeps a separate position for the second value. MaxMinPairs is still 1, but 6
    // comes back undoubled; value index 2 has no position and gives -1.
    h->ValuePositions[5] = {4, 6};
    EXPECT_EQ(h->GetChannelDataOffset(0, 5, 1), 6);
    EXPECT_EQ(h->GetChannelDataOffset(0, 5, 2), -1);

    h->Format = DataFormat9;
    h->LogicValuePositions[0] = {10, 12};
    // Logic channel 7 reads entry 0 in format 9, whereas logic channel 1 in format 1 read entry 1.
    EXPECT_EQ(h->GetChannelDataOffset(0, kLogicChannelBase + 7, 1), 12);

    h->Format = DataFormat14;
    h->PulseValuePositions[1] = {20, 20};
    EXPECT_EQ(h->GetChannelDataOffset(0, kPulseChannelBase + 1, 0), 20);
    EXPECT_EQ(h->GetChannelDataOffset(0, kPulseChannelBase + 16, 0), -1);

    h->Format = DataFormat2;
    h->DataPositions[3] = 1000;
    h->LogicDataPositions[0] = 5000;
    // Format 2 has one position per channel, so value index 1 gives the same offset.
    EXPECT_EQ(h->GetChannelDataOffset(0, 3, 1), 1000);
    EXPECT_EQ(h->GetChannelDataOffset(0, kLogicChannelBase, 0), 5000);

    h->Format = DataFormat3;
    h->Format3Positions[4] = 8;
    EXPECT_EQ(h->GetChannelDataOffset(0, 4, 0), 8);
    EXPECT_EQ(h->GetChannelDataOffset(0, 22, 0), -1);

    h->Format = 4;
    // A format without a position table gives 0, not the -1 used for a channel that is not stored.
    EXPECT_EQ(h->GetChannelDataOffset(0, 4, 0), 0);
}

TEST(HeaderRecordLayout, LogicBitPositions)
{
    auto f1 = NewHeader(DataFormat1);
    Put(*f1, BlockGroup::First, 0, BlockBuilder("HW").Cell(39, "101"));
    f1->LogicUnitCount = 3;
    // Bits count down from 31, four to a stored unit. The map 101 stores units 0 and 2, so unit 2
    // takes the second group: 31 - 4 - 1 = 26. Unit 1 is not stored and gets 31, the first group's
    // top bit.
    EXPECT_EQ(f1->GetLogicBitPosition(0, 2, 1), 26);
    EXPECT_EQ(f1->GetLogicBitPosition(0, 1, 0), 31);
    EXPECT_EQ(f1->GetLogicBitPosition(0, 0, 3), 28);

    struct Case {
        int format;
        int unit;
        int bit;
        int expected;
    };
    // Formats differ in direction: format 2 counts down, 15 - 4 * 3 - 3 = 0, while format 8 has
    // unit 3 lowest and unit 0 at 12. An index out of range, such as bit 4 or unit 32, also gives
    // 0, so 0 does not prove that a bit exists.
    const Case cases[] = {
        {2, 3, 3, 0},  {2, 0, 0, 15}, {8, 3, 0, 0},   {8, 0, 0, 12},  {14, 2, 0, 0}, {14, 4, 0, 8},
        {11, 0, 1, 5}, {11, 2, 0, 12}, {13, 2, 3, 0}, {13, 1, 1, 13}, {9, 5, 2, 6},  {0, 1, 1, 0},
        {2, 0, 4, 0},  {14, 32, 0, 0},
    };
    for (const auto& c : cases) {
        auto h = NewHeader(c.format);
        EXPECT_EQ(h->GetLogicBitPosition(0, c.unit, c.bit), c.expected) << c.format << " " << c.unit << " " << c.bit;
    }
}

TEST(HeaderTrigger, PostTriggerOnlyInFormat14)
{
    auto h = NewHeader(DataFormat14);
    Put(*h, BlockGroup::Second, 0, BlockBuilder("HW-001").Cell(15, "1200"));
    EXPECT_TRUE(h->HasPostTrigger());
    // This block takes the place of the one put at the same group and index before it.
    Put(*h, BlockGroup::Second, 0, BlockBuilder("HW-001").Cell(15, "0"));
    EXPECT_FALSE(h->HasPostTrigger());
    auto f1 = NewHeader(DataFormat1);
    Put(*f1, BlockGroup::Second, 0, BlockBuilder("HW-001").Cell(15, "1200"));
    EXPECT_FALSE(f1->HasPostTrigger());
}

TEST(HeaderTrigger, RealTimeFormat13WithoutStart)
{
    auto h = NewHeader(DataFormat13);
    EXPECT_TRUE(h->HasStartTrigger());
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(4, "REALTIME"));
    // The limit lies at 2^31: 0x80000000 in a real-time recording means no start trigger, while
    // 0x7FFFFFFF, one less, still has one.
    Put(*h, BlockGroup::Parameter, 0, BlockBuilder("HPF6123_01").Be64(22, 0x80000000ull));
    EXPECT_FALSE(h->HasStartTrigger());
    Put(*h, BlockGroup::Parameter, 0, BlockBuilder("HPF6123_01").Be64(22, 0x7FFFFFFFull));
    EXPECT_TRUE(h->HasStartTrigger());
    EXPECT_TRUE(NewHeader(DataFormat1)->HasStartTrigger());
}

}  // namespace
}  // namespace quon
