/*
 * Checks how a raw reading becomes a user value, y = ratio * x + offset, for analog and pulse
 * channels, and how counts and units per division feed the conversion ratio. The scaling getters
 * weigh three things in turn: whether scaling is on, whether the stored ratio and offset or two
 * calibration points apply, and where that choice is kept, in the file or in the channel's record.
 * Tests fill the records through setters or directly, then compare the getters' results. Values
 * that cannot be used are expected to give neutral results.
 */
#include <gtest/gtest.h>

#include "formats/wave_head_info.h"
#include "header_test_support.h"

namespace quon {
namespace {

using test::BlockBuilder;
using test::NewHeader;
using test::Put;

struct UserScalingCase {
    // Also becomes part of the googletest name, so it has to be unique and free of spaces and
    // punctuation.
    const char* name;
    // Zero takes the stored ratio and offset, 1 derives both from the two points.
    int method;
    // An int rather than a bool because 2 also means on, with another notation; 0 is off.
    int on;
    double ratio, offset, x1, y1, x2, y2;
    double expectedRatio, expectedOffset;
};

class UserScalingTest : public ::testing::TestWithParam<UserScalingCase> {};

TEST_P(UserScalingTest, AnalogAndPulseChannelsAlike)
{
    const auto& c = GetParam();
    auto h = NewHeader(DataFormat14);
    // Set directly because this choice belongs to the record and must be in place before the
    // getters run; the setters below cover the other values.
    h->AnalogCh[3].TwoPoint = c.method;  // format 14 keeps the method per channel
    h->SetScalingOn(0, 3, c.on);
    h->SetScalingRatio(0, 3, c.ratio);
    h->SetScalingOffset(0, 3, c.offset);
    h->SetScalingInput1(0, 3, c.x1);
    h->SetScalingOutput1(0, 3, c.y1);
    h->SetScalingInput2(0, 3, c.x2);
    h->SetScalingOutput2(0, 3, c.y2);
    EXPECT_DOUBLE_EQ(h->GetScalingRatio(0, 3), c.expectedRatio);
    EXPECT_DOUBLE_EQ(h->GetScalingOffset(0, 3), c.expectedOffset);

    // The same numbers go through the pulse setters, so both kinds of channel have to agree on one
    // expected pair.
    h->SetPulseScalingOn(0, 1, c.on);
    h->SetPulseScalingRatio(0, 1, c.ratio);
    h->SetPulseScalingOffset(0, 1, c.offset);
    h->SetPulseScalingInput1(0, 1, c.x1);
    h->SetPulseScalingOutput1(0, 1, c.y1);
    h->SetPulseScalingInput2(0, 1, c.x2);
    h->SetPulseScalingOutput2(0, 1, c.y2);
    h->PulseCh[1].TwoPointCount = c.method;  // count mode takes the ratio's two-point choice from the record
    EXPECT_DOUBLE_EQ(h->GetPulseScalingRatio(0, 1), c.expectedRatio);
    EXPECT_DOUBLE_EQ(h->GetPulseScalingOffset(0, 1), c.expectedOffset);
}

// Points (1, 3) and (2, 5) give ratio (5 - 3) / (2 - 1) = 2 and offset 3 - 2 * 1 = 1. With both x
// values at 2 the slope would divide by zero, so the result falls back to 1 and 0, the same as
// with scaling off.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserScalingTest,
    ::testing::Values(UserScalingCase{"OffIgnoresStoredValues", 0, 0, 2.5, -1, 1, 3, 2, 5, 1.0, 0.0},
                      UserScalingCase{"OffIgnoresTwoPoints", 1, 0, 2.5, -1, 1, 3, 2, 5, 1.0, 0.0},
                      UserScalingCase{"RatioAndOffset", 0, 1, 2.5, -1, 1, 3, 2, 5, 2.5, -1.0},
                      UserScalingCase{"TwoPoints", 1, 1, 2.5, -1, 1, 3, 2, 5, 2.0, 1.0},
                      UserScalingCase{"TwoPointsWithEqualX", 1, 1, 2.5, -1, 2, 3, 2, 5, 1.0, 0.0},
                      UserScalingCase{"SecondNotationAlsoOn", 0, 2, 4.0, 0.5, 1, 3, 2, 5, 4.0, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

// Which method an analog channel's scaling takes: its own record's where the recording keeps one per
// channel (the 6121's channel blocks, formats 13 and 14), the file's elsewhere. Ratio 2.5 and offset -1 are
// stored; the points (1, 3) and (2, 5) give ratio 2 and offset 1.
TEST(UserScaling, MethodComesFromTheChannelWhereTheRecordingKeepsItThere)
{
    struct Case {
        const char* name;
        int format;
        const char* parameterTag;
        int fileMethod, channelMethod;
        double ratio, offset;
    };
    // Except in the second row the file's and the channel's method differ, so the result shows
    // which one was used. Format 1 appears with both outcomes, which means the format alone cannot
    // decide: the tag of the parameter block does.
    const Case cases[] = {
        {"6121 ratio typed over the file's two-point", DataFormat1, "HPF6121_1", 1, 0, 2.5, -1.0},
        {"6121 loaded two-point", DataFormat1, "HPF6121_1", 1, 1, 2.0, 1.0},
        {"joined 6121", DataFormat10, "HPF6121_1", 1, 0, 2.5, -1.0},
        {"6112 two-point file", DataFormat1, "HPF6112_1", 1, 0, 2.0, 1.0},
        {"6112 ratio file", DataFormat1, "HPF6112_1", 0, 1, 2.5, -1.0},
        {"format 13 two-point channel", DataFormat13, "HPF6123_01", 0, 1, 2.0, 1.0},
        {"format 14 ratio channel", DataFormat14, "", 1, 0, 2.5, -1.0},
        {"format 11 two-point file", DataFormat11, "HPF6117_21", 1, 0, 2.0, 1.0},
        {"format 2 ratio file", DataFormat2, "", 0, 1, 2.5, -1.0},
    };
    for (const Case& c : cases) {
        auto h = NewHeader(c.format);
        if (*c.parameterTag)
            test::Put(*h, BlockGroup::Parameter, 0, BlockBuilder(c.parameterTag));
        h->ScalingMethod = c.fileMethod;
        // The record is filled directly, so the getters see the method exactly as set, with the
        // same stored values and points in every row.
        AnalogChInfo& r = h->AnalogCh[2];
        r.TwoPoint = c.channelMethod;
        r.ScalingOn = 1;
        r.ScalingRatio = 2.5;
        r.ScalingOffset = -1.0;
        r.ScalingInput1 = 1;
        r.ScalingOutput1 = 3;
        r.ScalingInput2 = 2;
        r.ScalingOutput2 = 5;
        EXPECT_DOUBLE_EQ(h->GetScalingRatio(0, 2), c.ratio) << c.name;
        EXPECT_DOUBLE_EQ(h->GetScalingOffset(0, 2), c.offset) << c.name;
    }
}

// A pulse channel's ratio and offset come from one line: the record's flag for its mode decides both,
// whatever the file says.
TEST(UserScaling, PulseRatioAndOffsetFollowTheRecordsFlagForItsMode)
{
    auto h = NewHeader(DataFormat14);
    PulseChInfo& p = h->PulseCh[0];
    p.ScalingOn = 1;
    p.ScalingRatio = 7.0;
    p.ScalingOffset = 4.0;
    p.ScalingInput1 = 0;
    p.ScalingOutput1 = 1;
    p.ScalingInput2 = 1;
    p.ScalingOutput2 = 3;
    p.Mode = 1;
    // A decoy: the count flag asks for two points, but the channel is in mode 1.
    p.TwoPointCount = 1;
    h->ScalingMethod = 1;
    EXPECT_DOUBLE_EQ(h->GetPulseScalingRatio(0, 0), 7.0);  // revolution mode reads the second flag
    EXPECT_DOUBLE_EQ(h->GetPulseScalingOffset(0, 0), 4.0);
    p.TwoPointRevolution = 1;
    // The file's method is set against the record's flag in both halves, so following the file
    // would fail either way. The points (0, 1) and (1, 3) give ratio 2 and offset 1.
    h->ScalingMethod = 0;
    EXPECT_DOUBLE_EQ(h->GetPulseScalingRatio(0, 0), 2.0);
    EXPECT_DOUBLE_EQ(h->GetPulseScalingOffset(0, 0), 1.0);
}

TEST(UserScaling, InversionAndConversionAccessors)
{
    auto h = NewHeader();
    EXPECT_FALSE(h->IsInverted(0, 4));
    EXPECT_EQ(h->GetInvertSign(0, 4), 1.0);
    h->AnalogCh[4].Inverted = 1;
    EXPECT_TRUE(h->IsInverted(0, 4));
    // The sign is a factor to multiply by: 1.0 normally, -1.0 when inverted.
    EXPECT_EQ(h->GetInvertSign(0, 4), -1.0);
    h->AnalogCh[4].ConvertRatio = 0.5;
    h->AnalogCh[4].ConvertOffset = 3.0;
    EXPECT_EQ(h->GetConvertRatio(0, 4), 0.5);
    EXPECT_EQ(h->GetConvertOffset(0, 4), 3.0);
    for (int format : {1, 3, 14})
        for (int p : {0, 15}) {
            // One header is switched between formats; pulses 0 and 15 are the two ends of the
            // pulse records.
            h->Format = format;
            EXPECT_EQ(h->GetPulseConvertOffset(0, p), 0.0);
        }
}

TEST(UserScaling, IndexesOutsideTheRecordsAreNeutral)
{
    auto h = NewHeader();
    // Setters given an index outside the records must write nothing, so that no neighbouring
    // record changes.
    h->SetScalingOn(0, 272, 1);
    h->SetScalingRatio(1, 0, 9.0);
    h->SetPulseScalingOn(0, 16, 1);
    EXPECT_EQ(h->GetScalingOn(0, 272), 0);
    EXPECT_EQ(h->GetScalingRatio(0, -1), 1.0);
    EXPECT_EQ(h->GetScalingOffset(1, 0), 0.0);
    // The write with first argument 1 above must not land in the record of channel 0.
    EXPECT_EQ(h->AnalogCh[0].ScalingRatio, 1.0);
    EXPECT_EQ(h->GetPulseScalingRatio(0, 16), 1.0);
    EXPECT_EQ(h->GetUnitsPerDiv(0, 300), 1.0);
    // Counts per division fall back to 1 rather than 0, which keeps them usable as a divisor.
    EXPECT_EQ(h->GetCountsPerDiv(0, 300), 1);
    // The neutral value differs here: a pulse conversion ratio falls back to 0.0, not 1.0.
    EXPECT_EQ(h->GetPulseConvertRatio(0, 99), 0.0);
}

TEST(UserScaling, Format3PulseConversion)
{
    auto h = NewHeader(DataFormat3, MachineType7);
    PulseChInfo& p = h->PulseCh[0];
    p.Mode = 0;
    p.ModeRange[0] = 1;
    EXPECT_DOUBLE_EQ(h->GetPulseUnitsPerDiv(0, 0), 500000.0);
    EXPECT_EQ(h->GetPulseCountsPerDiv(0, 0), 5000);
    // Units over counts per division: 500000 / 5000 = 100.
    EXPECT_DOUBLE_EQ(h->GetPulseConvertRatio(0, 0), 100.0);
    p.Mode = 1;
    p.DivisorSetting = 4;
    // In mode 1 the divisor setting enters the result: 1250 * 4 = 5000. A divisor of 0 below gives
    // 0.0 instead of a division.
    EXPECT_DOUBLE_EQ(h->GetPulseUnitsPerDiv(0, 0), 1250.0);
    EXPECT_EQ(h->GetPulseCountsPerDiv(0, 0), 500);
    p.DivisorSetting = 0;
    EXPECT_DOUBLE_EQ(h->GetPulseUnitsPerDiv(0, 0), 0.0);
    p.Mode = 0;
    // Range 9 lies outside the mode's table, which also yields 0.0.
    p.ModeRange[0] = 9;
    EXPECT_DOUBLE_EQ(h->GetPulseUnitsPerDiv(0, 0), 0.0);
}

TEST(UserScaling, Format14PulseConversionFromTheUnitBlock)
{
    auto h = NewHeader(DataFormat14, MachineType18);
    // The block at index 1 serves pulse 1. Cell 41 gives 500 counts and cell 33 gives 0.5 units
    // per count, so a division spans 500 * 0.5 = 250 units.
    Put(*h, BlockGroup::Unit, 1, BlockBuilder("HJ").Cell(41, "500").Cell(33, "0.5"));
    EXPECT_DOUBLE_EQ(h->GetPulseUnitsPerDiv(0, 1), 250.0);
    EXPECT_EQ(h->GetPulseCountsPerDiv(0, 1), 500);
    EXPECT_DOUBLE_EQ(h->GetPulseConvertRatio(0, 1), 0.5);
    // No counts per division in the header: no division by zero.
    EXPECT_DOUBLE_EQ(h->GetPulseConvertRatio(0, 0), 0.0);
}

TEST(UserScaling, CountsPerDivisionByFormat)
{
    auto h = NewHeader(DataFormat3, MachineType7);
    struct Case {
        int kind;
        int setting;
        int expected;
    };
    // The input kind picks which range setting applies, and that setting picks the count: kind 1
    // gives 1000 for setting 0 and 500 for setting 1. A setting past the kind's list (2/3) or an
    // unlisted kind (7) gives 1.
    const Case cases[] = {{0, 0, 2000}, {4, 0, 2000}, {1, 0, 1000}, {1, 1, 500}, {2, 2, 400}, {2, 3, 1}, {3, 0, 100}, {7, 0, 1}};
    for (const auto& c : cases) {
        h->AnalogCh[0].InputKind = c.kind;
        // Cleared so that a setting from the previous case cannot influence this one.
        h->AnalogCh[0].RangeSettings.fill(0);
        if (c.kind >= 0 && c.kind < 10)
            h->AnalogCh[0].RangeSettings[static_cast<std::size_t>(c.kind)] = c.setting;
        EXPECT_EQ(h->GetCountsPerDiv(0, 0), c.expected) << c.kind << "/" << c.setting;
    }
    auto f2 = NewHeader(DataFormat2, MachineType6);
    // Format 2 reads the count from cell 41 of the channel block, so without that block the result
    // is 1.
    EXPECT_EQ(f2->GetCountsPerDiv(0, 0), 1);
    Put(*f2, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(41, "3200"));
    EXPECT_EQ(f2->GetCountsPerDiv(0, 0), 3200);
}

}  // namespace
}  // namespace quon
