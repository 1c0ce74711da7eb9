/*
 * Checks the summary texts and numbers derived from a recording as a whole: its length, trigger
 * times, machine, function and judgement, and the zoom and position that match given display
 * limits. A typical case makes a header, puts blocks into it, sets fields such as TimePerDiv
 * directly and calls a getter that combines them. Two local factories supply recordings with round
 * timing, so that expected values can be worked out by hand. Several tests change the format or a
 * block on a header they have already queried, so the getters must work from the current state and
 * not from a remembered result.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/date_time.h"
#include "header_fixture.h"

namespace quon {
namespace {

using test::BlockBuilder;
using test::MakeHeader;
using test::Put;

// A format-1 file of 11 samples, one per second.
std::unique_ptr<CWaveHeadInfo> OneSecondFile(bool external, const char* shotCell)
{
    auto h = MakeHeader(DataFormat1);
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(5, shotCell));
    // 100 s per division over 100 points gives 1 s per sample. The 11 samples span 10 intervals,
    // so the computed length is 10 s, not 11.
    h->TimePerDiv = 100.0;
    h->PointsPerDiv = 100;
    h->DataLength = 11;
    h->ExternalSampling = external;
    return h;
}

TEST(ShotText, HeaderTextComputedLengthAndCount)
{
    struct Case {
        bool external;
        const char* cell;
        bool withTime;
        bool withCount;
        bool parenthesised;
        const char* text;
    };
    // The text is the header's length, a colon, the computed length, then the sample count. A
    // header text of "---" is dropped in favour of the computed length. With external sampling no
    // time can be computed, so the header text stays, even "---", and gets an S.
    const Case cases[] = {
        {false, "10s", true, false, false, "10s : 10s"},
        {true, "10s", true, false, false, "10sS"},
        {false, "10s", true, true, true, "10s : 10s (11)"},
        {false, "10s", true, true, false, "10s : 10s 11"},
        {false, "10s", false, true, true, "(11)"},
        {false, "10s", false, false, false, ""},
        {false, "---", true, false, false, "10s"},
        {true, "---", true, false, false, "---S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell << " external " << c.external);
        EXPECT_EQ(OneSecondFile(c.external, c.cell)->GetShotText(c.withTime, c.withCount, c.parenthesised), c.text);
    }
}

TEST(ShotText, EmptyRecordingHasNoLength)
{
    auto h = OneSecondFile(false, "0s");
    h->DataLength = 0;
    // Samples minus one would be -1 here; the length has to stop at zero.
    EXPECT_EQ(h->GetShotText(true, true, true), "0s : 0s (0)");
}

TEST(ShotText, FormatFourteenRealtimeComputesTheHeaderText)
{
    auto h = MakeHeader(DataFormat14);
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(5, "5min"));
    h->TimePerDiv = 100.0;
    h->PointsPerDiv = 100;
    // 120 intervals of 1 s make 2min, chosen to differ from the header's 5min so that the two
    // halves can be told apart.
    h->DataLength = 121;
    EXPECT_EQ(h->GetShotText(true, false, false), "5min : 2min");
    Put(*h, BlockGroup::Second, 0, BlockBuilder("HW-001").Cell(11, "REALTIME"));
    // In realtime mode the computed length also replaces the header's own text, so cell 5 no
    // longer appears.
    EXPECT_EQ(h->GetShotText(true, false, false), "2min : 2min");
}

// A format-14 file whose post-trigger point lies 1500 samples of 1 ms after the trigger.
std::unique_ptr<CWaveHeadInfo> PostTriggerFile(int triggerFraction)
{
    auto h = MakeHeader(DataFormat14, MachineType18);
    // Post-trigger offset 1000 - 0 samples, trigger position 500 - 1000 = -500: 1500 samples apart.
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(17, "500"));
    Put(*h, BlockGroup::Second, 0, BlockBuilder("HW-001").Cell(15, "0").Cell(16, "1000"));
    h->TimePerDiv = 0.1;
    h->PointsPerDiv = 100;
    h->TriggerDateTime = DateTime::FromParts(2024, 1, 31, 10, 0, 0);
    h->TriggerFraction = triggerFraction;
    return h;
}

TEST(PostTriggerText, FractionsAndTheirCarry)
{
    // 1500 samples of 1 ms are 1.5 s after 10:00:00.
    EXPECT_EQ(PostTriggerFile(0)->GetPostTriggerDateTimeText(true, true), "24-01-31 10:00:01.5");
    // The trigger fraction counts in 1/10000 s: 0.7 + 1.5 = 2.2, so a second is carried into the
    // time. In the next case 0.5 + 1.5 = 2.0, and a zero fraction is not printed.
    EXPECT_EQ(PostTriggerFile(7000)->GetPostTriggerDateTimeText(true, true), "24-01-31 10:00:02.2");
    EXPECT_EQ(PostTriggerFile(5000)->GetPostTriggerDateTimeText(false, true), "10:00:02");
    EXPECT_EQ(PostTriggerFile(0)->GetPostTriggerDateTimeText(true, false), "24-01-31");
    EXPECT_EQ(PostTriggerFile(0)->GetPostTriggerDateTimeText(false, false), "");

    auto start = PostTriggerFile(0);
    start->StartFraction = 2500;
    // The flag brings StartFraction into the sum: 0.25 + 1.5 = 1.75.
    start->UseStartFraction = 1;
    EXPECT_EQ(start->GetPostTriggerDateTimeText(false, true), "10:00:01.75");

    // A fraction that rounds to a whole second moves the time on instead of dropping the second.
    auto rounding = PostTriggerFile(9999);
    rounding->TimePerDiv = 1e-5;  // 0.1 us per sample: 1500 samples are 0.00015 s
    // 0.9999 + 0.00015 = 1.00005, so the small part after the carry must survive.
    EXPECT_EQ(rounding->GetPostTriggerDateTimeText(false, true), "10:00:01.00005");
    // Raising cell 15 to 501 gives 499 + 500 = 999 samples, or 0.0000999 s. Together with 0.9999
    // that is 0.9999998 s, which rounds up to a full second.
    Put(*rounding, BlockGroup::Second, 0, BlockBuilder("HW-001").Cell(15, "501").Cell(16, "1000"));  // 999 samples
    EXPECT_EQ(rounding->GetPostTriggerDateTimeText(false, true), "10:00:01");

    auto other = PostTriggerFile(0);
    other->Format = DataFormat1;
    EXPECT_EQ(other->GetPostTriggerDateTimeText(true, true), "");
}

TEST(TriggerDateTimeText, TextsOrTheStoredDateTime)
{
    auto f9 = MakeHeader(DataFormat9, MachineType14);
    Put(*f9, BlockGroup::First, 0, BlockBuilder("HW").Cell(7, "24-05-06").Cell(8, "07:08:09").Cell(15, " ROLL "));
    EXPECT_EQ(f9->GetTriggerDateTimeText(true, true, true), "ROLL 24-05-06 07:08:09");
    EXPECT_EQ(f9->GetTriggerDateTimeText(false, true, false), "07:08:09");
    // The blank that separates the mode from the date stays even when nothing follows.
    EXPECT_EQ(f9->GetTriggerDateTimeText(false, false, true), "ROLL ");
    // The same cells under format 1 give date and time without the mode.
    f9->Format = DataFormat1;
    EXPECT_EQ(f9->GetTriggerDateTimeText(true, true, true), "24-05-06 07:08:09");

    auto f3 = MakeHeader(DataFormat3, MachineType7);
    f3->TriggerDateTime = DateTime::FromParts(2023, 12, 24, 18, 30, 5);
    // This header has no text cells, so the stored date and time are formatted instead, with a
    // four-digit year and slashes.
    EXPECT_EQ(f3->GetTriggerDateTimeText(true, true, false), "2023/12/24 18:30:05");
    EXPECT_EQ(f3->GetTriggerDateTimeText(false, true, false), "18:30:05");
    EXPECT_EQ(f3->GetTriggerDateTimeText(false, false, false), "");
}

TEST(MachineAndFunctionText, PerFormat)
{
    EXPECT_EQ(MakeHeader(DataFormat3)->GetMachineText(true), "");
    // No block is put here, so this name and the function texts below follow from the format
    // alone.
    EXPECT_EQ(MakeHeader(DataFormat5)->GetMachineText(true), "6101");
    EXPECT_EQ(MakeHeader(DataFormat3)->GetFunctionText(true), "normal");
    EXPECT_EQ(MakeHeader(DataFormat5)->GetFunctionText(true), "real");

    auto h = MakeHeader(DataFormat1, MachineType15);
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(2, "6121").Cell(4, "MEM").Cell(9, "61210001"));
    // The serial number comes from the parameter block and is added only when the caller asks for
    // it.
    Put(*h, BlockGroup::Parameter, 0, BlockBuilder("HPF6121_1").Text(118, "123456"));
    EXPECT_EQ(h->GetMachineText(false), "6121");
    EXPECT_EQ(h->GetMachineText(true), "6121(No.123456)");
    EXPECT_EQ(h->GetFunctionText(true), "MEM");
    // Cell 2 is unchanged; the new value in cell 9 is what puts "VX" before the name.
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(2, "6121").Cell(9, "61210002"));
    EXPECT_EQ(h->GetMachineText(true), "VX6121(No.123456)");

    auto f13 = MakeHeader(DataFormat13, MachineType17);
    // The argument decides whether cell 15 follows the function in brackets.
    Put(*f13, BlockGroup::First, 0, BlockBuilder("HW").Cell(2, "VX6123").Cell(4, "REALTIME").Cell(15, "ENVELOPE"));
    EXPECT_EQ(f13->GetFunctionText(true), "REALTIME(ENVELOPE)");
    EXPECT_EQ(f13->GetFunctionText(false), "REALTIME");

    auto f14 = MakeHeader(DataFormat14, MachineType18);
    Put(*f14, BlockGroup::First, 0, BlockBuilder("HW").Cell(2, "VX6122").Cell(4, "MEM"));
    // Both blocks carry a machine name and a function; the second block's cells 2 and 11 take
    // precedence over the first block's cells 2 and 4.
    Put(*f14, BlockGroup::Second, 0, BlockBuilder("HW-001").Cell(2, "VX6122A").Cell(11, "REALTIME"));
    EXPECT_EQ(f14->GetMachineText(false), "VX6122A");
    EXPECT_EQ(f14->GetFunctionText(false), "REALTIME");
}

TEST(JudgeAndNumber, OnlyTheirFormatsAnswer)
{
    struct Case {
        int machine;
        const char* cell;
        int result;
        const char* text;
    };
    const Case cases[] = {{12, "ok", 2, "ok"}, {12, "NG", 1, "NG"}, {12, "", 0, "-"}, {12, "??", 0, "??"}, {4, "ok", 0, ""}};
    for (const Case& c : cases) {
        auto h = MakeHeader(DataFormat1, c.machine);
        Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(41, c.cell));
        EXPECT_EQ(h->GetJudgeResult(), c.result) << c.machine << c.cell;
        EXPECT_EQ(h->GetJudgeText(), c.text);
    }

    auto f11 = MakeHeader(DataFormat11, MachineType16);
    // A record number that hasn't been set gives no text at all, not "No.0".
    EXPECT_EQ(f11->GetNumberText(), "");
    f11->RecordNumber = 7;
    EXPECT_EQ(f11->GetNumberText(), "No.7");
    f11->Format = DataFormat14;
    EXPECT_EQ(f11->GetNumberText(), "");
}

TEST(StackedZeroPosition, TableEntriesPerChannelCount)
{
    struct Case {
        std::uint32_t n;
        std::uint32_t i;
        int percent;
    };
    // Positions fall as the index rises: four channels sit at 77, 53, 29 and 5, in steps of 24.
    // Channel counts of 0 and 20 have no entry and give 0.
    const Case cases[] = {{1, 0, 0},  {2, 0, 53}, {2, 1, 5},  {3, 2, 11}, {4, 0, 77}, {4, 1, 53},
                          {4, 2, 29}, {4, 3, 5},  {17, 0, 95}, {17, 16, 0}, {20, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CWaveHeadInfo::GetStackedZeroPosition(c.n, c.i), c.percent) << c.n << "/" << c.i;
}

TEST(LimitsToZoom, ZoomAndPositionFromLimits)
{
    // Format 2 channel: 0.001 units per code, 1600 codes per division: 1.6 units per division, 10 divisions.
    auto h = MakeHeader(DataFormat2, MachineType6);
    Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(2, "6137 analog").Cell(33, "0.001"));
    double zoom = 0, position = 0;
    // The full view is 10 * 1.6 = 16 units, exactly the span from -8 to 8, so nothing is zoomed.
    h->LimitsToZoomPosition(0, 0, 8.0, -8.0, zoom, position);
    EXPECT_DOUBLE_EQ(zoom, 1.0);
    EXPECT_DOUBLE_EQ(position, 0.0);
    // A span of 4 units gives zoom 16 / 4 = 4. Position is measured in half-heights of the view:
    // zero lies on the lower limit, hence -1.
    h->LimitsToZoomPosition(0, 0, 4.0, 0.0, zoom, position);
    EXPECT_DOUBLE_EQ(zoom, 4.0);
    EXPECT_DOUBLE_EQ(position, -1.0);

    // User-scaled limits are taken back to the channel's own units first.
    h->AnalogCh[0].ScalingOn = 1;
    h->AnalogCh[0].ScalingRatio = 2.0;
    h->AnalogCh[0].ScalingOffset = 1.0;
    // (9 - 1) / 2 = 4 and (1 - 1) / 2 = 0, the same limits as before, so zoom and position must
    // match that case.
    h->LimitsToZoomPosition(0, 0, 9.0, 1.0, zoom, position);
    EXPECT_DOUBLE_EQ(zoom, 4.0);
    EXPECT_DOUBLE_EQ(position, -1.0);

    // Equal limits give the unzoomed view rather than a division by zero.
    h->LimitsToZoomPosition(0, 0, 3.0, 3.0, zoom, position);
    EXPECT_EQ(zoom, 1.0);
    EXPECT_EQ(position, 0.0);

    // A power-cycle channel is centred on its mains frequency.
    Put(*h, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(2, "6149 F_V").Cell(4, "P50Hz").Cell(16, "POWER CYCLE").Cell(33, "0.01"));
    // The middle of 40 and 60 is the 50 Hz named in cell 4, so the position is 0. Zoom 16 over a
    // span of 20 corresponds to a full view of 320 units.
    h->LimitsToZoomPosition(0, 1, 60.0, 40.0, zoom, position);
    EXPECT_DOUBLE_EQ(zoom, 16.0);
    EXPECT_DOUBLE_EQ(position, 0.0);
}

TEST(LimitsToZoom, PulseChannel)
{
    auto h = MakeHeader(DataFormat3, MachineType7);
    h->PulseCh[0].Mode = 0;
    double zoom = 0, position = 0;
    // Zoom 10 over a span of 50000 corresponds to a full view of 500000 in mode 0; zero again lies
    // on the lower edge.
    h->PulseLimitsToZoomPosition(0, 0, 50000.0, 0.0, zoom, position);
    EXPECT_DOUBLE_EQ(zoom, 10.0);
    EXPECT_DOUBLE_EQ(position, -1.0);
}

TEST(SummaryTexts, SmallQueries)
{
    auto h = MakeHeader(DataFormat9, MachineType14);
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(1, "12").Cell(15, "TRIG"));
    EXPECT_EQ(h->GetHeaderBlockCount(), 12);
    EXPECT_EQ(h->GetRecordingModeText(), "TRIG");
    h->AnalogCh[3].FileComment = "calc";
    EXPECT_EQ(h->GetStoredFileComment(0, 3), "calc");
    // The comment and the mode cell are still there, but format 1 doesn't report them.
    h->Format = DataFormat1;
    EXPECT_EQ(h->GetStoredFileComment(0, 3), "");
    EXPECT_EQ(h->GetRecordingModeText(), "");

    auto f3 = MakeHeader(DataFormat3, MachineType7);
    f3->SamplingTableIndex1 = 9;
    EXPECT_EQ(f3->GetSamplingIntervalText(), "1min/S");
    EXPECT_EQ(f3->GetPreTriggerValueText(), "-");

    auto f8 = MakeHeader(DataFormat8);
    // Outer blanks are trimmed, while the one before the percent sign stays.
    test::Format8Builder().Text(41, " 10 % ").StoreInto(*f8);
    EXPECT_EQ(f8->GetPreTriggerValueText(), "10 %");
}

}  // namespace
}  // namespace quon
