/*
 * Checks the trigger, timer and setting texts and the trigger position that a header object
 * reports in different data formats. A test makes a header for one format, sometimes with a
 * machine type, stores hand-made blocks in its groups, then compares what the getters return. The
 * getters read the header as it stands at the call, so several tests change one field or block
 * between two reads and expect another answer. A dash mostly stands for a text the format, machine
 * or settings do not supply.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "header_fixture.h"

namespace quon {
namespace {

using test::BlockBuilder;
using test::MakeHeader;
using test::Put;

// A stored time is shown only with the switch at ON: OFF, an empty switch and a machine without a
// timer all give dashes, though the time cells are filled.
TEST(TriggerTexts, TimerTextsFollowTheTimerSwitchAndTheCellForm)
{
    // The timer switch is cell 20 (cell 22 in formats 13 and 14); start, stop and interval cells 21-23.
    struct Case {
        int format;
        int machine;
        const char* timer;
        const char* cells[3];
        const char* start;
        const char* stop;
        const char* interval;
    };
    // Eight digits are read in pairs. As a start, "12311530" is month 12, day 31, 15:30, and the
    // seconds are added as 00. As an interval, "01023045" is 1 day, 02:30:45, and the month part
    // is added as 00.
    const Case cases[] = {
        {1, 4, "ON", {"12311530", "01020304", "01023045"}, "12-31 15:30:00", "01-02 03:04:00", "00-01 02:30:45"},
        {11, 16, "ON", {"12311530", "01020304", "01023045"}, "12-31 15:30:00", "01-02 03:04:00", "00-01 02:30:45"},
        {1, 4, "OFF", {"12311530", "01020304", "01023045"}, "-", "-", "-"},
        {1, 4, "", {"12311530", "01020304", "01023045"}, "-", "-", "-"},
        {1, 15, "ON", {"12311530", "01020304", "01023045"}, "-", "-", "-"},  // type 15 has no timer
        {14, 18, "ON", {"12311530", "ON", "01023045"}, "-", "-", "00-01 02:30:45"},  // interval only
        {2, 6, "ON", {"1231", "0102", "0102"}, "1231", "0102", "0102"},  // short cells as they stand
    };
    for (const Case& c : cases) {
        // The checks below carry no row of their own, so this trace tells which case failed.
        SCOPED_TRACE(testing::Message() << "format " << c.format << " timer '" << c.timer << "'");
        auto h = MakeHeader(c.format, c.machine);
        BlockBuilder first("HW");
        first.Cell(21, c.cells[0]).Cell(22, c.cells[1]).Cell(23, c.cells[2]);
        // In the format 14 row the switch is the second entry, "ON" in cell 22. That cell
        // therefore cannot hold a stop time.
        if (c.format != 14)
            first.Cell(20, c.timer);
        Put(*h, BlockGroup::First, 0, first);
        EXPECT_EQ(h->GetTimerStartText(), c.start);
        EXPECT_EQ(h->GetTimerStopText(), c.stop);
        EXPECT_EQ(h->GetTimerIntervalText(), c.interval);
    }
}

// The mode list ends at code 2. Code 3 is the first past it and 0xFF the largest a byte holds, so
// both ends of the outside range are tried. The other bytes stay fixed, and their texts must not
// change with the mode.
TEST(TriggerTexts, FormatEightCodeBytesOutsideTheirListsGiveADash)
{
    struct Case {
        std::uint8_t mode;
        const char* text;
    };
    const Case cases[] = {{0, "SINGLE"}, {1, "REPEAT"}, {2, "AUTO"}, {3, "-"}, {0xFF, "-"}};
    for (const Case& c : cases) {
        auto h = MakeHeader(DataFormat8);
        test::Format8Builder().Byte(835, c.mode).Byte(771, 1).Byte(838, 1).Byte(837, 2).Byte(1828, 3).StoreInto(*h);
        EXPECT_EQ(h->GetTriggerModeText(), c.text);
        EXPECT_EQ(h->GetTriggerSourceText(), "AND");
        EXPECT_EQ(h->GetTimerTriggerText(), "ON");
        EXPECT_EQ(h->GetExternalTriggerText(), "-");
        EXPECT_EQ(h->GetCommentSettingText(), "SET&COM");
    }
}

TEST(TriggerTexts, CellsPerFormat)
{
    auto h = MakeHeader(DataFormat13, MachineType17);
    // Cells 18 and 20 name different channels, so reading the source from the wrong one shows. The
    // padded "ON " and " 8" must come back trimmed.
    Put(*h, BlockGroup::First, 0,
        BlockBuilder("HW").Cell(7, "24-01-31").Cell(8, "10:20:30.123456").Cell(16, "SINGLE").Cell(18, "CH1").Cell(20, "CH2")
            .Cell(19, "10%").Cell(21, "ON ").Cell(26, " 8").Cell(28, "SET"));
    EXPECT_EQ(h->GetTriggerDateText(), "24-01-31");
    EXPECT_EQ(h->GetTriggerTimeText(), "10:20:30.123");  // the 12 characters of the cell
    EXPECT_EQ(h->GetTriggerModeText(), "SINGLE");
    EXPECT_EQ(h->GetTriggerSourceText(), "CH2");
    EXPECT_EQ(h->GetPreTriggerText(), "10%");
    EXPECT_EQ(h->GetExternalTriggerText(), "ON");
    EXPECT_EQ(h->GetManualTriggerText(), "-");
    EXPECT_EQ(h->GetUseChannelText(), "8");
    EXPECT_EQ(h->GetCommentSettingText(), "SET");

    // With no blocks stored, the date is an empty text but the time is a dash. Code that looks for
    // a missing value has to accept both.
    auto empty = MakeHeader(DataFormat1);
    EXPECT_EQ(empty->GetTriggerDateText(), "");
    EXPECT_EQ(empty->GetTriggerTimeText(), "-");
    auto other = MakeHeader(DataFormat5);
    EXPECT_EQ(other->GetTriggerModeText(), "-");
    EXPECT_EQ(other->GetCommentSettingText(), "-");
    EXPECT_EQ(MakeHeader(DataFormat14)->GetCommentSettingText(), "-");
}

// The same block is stored for every format, so a dash comes from the format and not from an
// absent cell. Format 13 gives a dash for the date cell here, although GetTriggerDateText reads
// cell 7 in that format.
TEST(TriggerTexts, RawSettingCellsOnlyInTheirFormats)
{
    struct Case {
        int format;
        const char* date;
        const char* cell33;
        const char* cell34;
    };
    const Case cases[] = {
        {1, "24-01-31", "AUTO", "-"}, {11, "24-01-31", "AUTO", "-"}, {3, "-", "AUTO", "1101"},
        {13, "-", "AUTO", "-"},       {14, "-", "-", "-"},           {8, "-", "-", "-"},
    };
    for (const Case& c : cases) {
        auto h = MakeHeader(c.format);
        Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(7, "24-01-31").Cell(33, "AUTO ").Cell(34, "1101"));
        EXPECT_EQ(h->GetTriggerDateCellText(), c.date) << c.format;
        EXPECT_EQ(h->GetSettingCell33Text(), c.cell33) << c.format;
        EXPECT_EQ(h->GetSettingCell34Text(), c.cell34) << c.format;
    }
}

// Cells 22 and 23 hold the timer stop and interval on machines with a timer. Type 15 has none, and
// with CONT_ROUND in cell 40 they give the trigger date and time in place of cells 7 and 8.
TEST(TriggerTexts, ContinuousRecordingOfTypeFifteenReadsItsStartCells)
{
    auto h = MakeHeader(DataFormat1, MachineType15);
    Put(*h, BlockGroup::First, 0,
        BlockBuilder("HW").Cell(7, "24-01-01").Cell(8, "00:00:00").Cell(22, "24-02-02").Cell(23, "12:00:00").Cell(40, "CONT_ROUND"));
    EXPECT_EQ(h->GetTriggerDateText(), "24-02-02");
    EXPECT_EQ(h->GetTriggerTimeText(), "12:00:00");
    // Only the machine changes, the blocks stay. The date falls back to cell 7, so CONT_ROUND
    // alone is not enough.
    h->Machine = MachineType4;
    EXPECT_EQ(h->GetTriggerDateText(), "24-01-01");
}

TEST(TriggerTexts, FormatFourteenRealtimeHasNoPreTrigger)
{
    auto h = MakeHeader(DataFormat14, MachineType18);
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(24, "20%"));
    EXPECT_EQ(h->GetPreTriggerText(), "20%");
    // Until this block is stored nothing says REALTIME, and the percentage in cell 24 stands.
    // Afterwards the filled cell is ignored.
    Put(*h, BlockGroup::Second, 0, BlockBuilder("HW-001").Cell(11, "REALTIME"));
    EXPECT_EQ(h->GetPreTriggerText(), "-");
}

TEST(TriggerTexts, JoinedFilesReadTheSourceBlocks)
{
    auto h = MakeHeader(DataFormat1);
    h->Joined = 1;
    Put(*h, BlockGroup::JoinedSource, 1, BlockBuilder("HW").Cell(7, "24-03-04").Cell(8, "01:02:03"));
    EXPECT_EQ(h->GetJoinedFileTriggerDate(1), "24-03-04");
    EXPECT_EQ(h->GetJoinedFileTriggerTime(1), "01:02:03");
    // Source 0 has no block and 99 is far past the sources; both give a dash instead of failing.
    EXPECT_EQ(h->GetJoinedFileTriggerDate(0), "-");
    EXPECT_EQ(h->GetJoinedFileTriggerDate(99), "-");
    // The source block is still stored, but a header not marked as joined must not use it.
    h->Joined = 0;
    EXPECT_EQ(h->GetJoinedFileTriggerTime(1), "-");
}

TEST(TriggerPosition, ContinuousRecordingRoundsTheStoredDoubleHalfAwayFromZero)
{
    for (const auto& [stored, expected] : {std::pair{-2.5, -3LL}, std::pair{2.5, 3LL}, std::pair{7.4, 7LL},
                                           std::pair{std::numeric_limits<double>::quiet_NaN(), 0LL}}) {
        auto h = MakeHeader(DataFormat1, MachineType3);
        h->Function = FunctionRec;
        // The 99 in cell 17 differs from every expected rounded value, so it shows which of the
        // two places was read.
        Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(2, "6111").Cell(17, "99").Cell(40, "CONT_ROUND"));
        Put(*h, BlockGroup::Parameter, 0, BlockBuilder("HPF6112_1").BeDouble(384, stored));
        EXPECT_EQ(h->GetTriggerPosition(), expected);

        h->Function = FunctionMem;  // only REC and RMS take the stored value
        EXPECT_EQ(h->GetTriggerPosition(), 99);
    }
}

TEST(TriggerPosition, PerFormat)
{
    auto f0 = MakeHeader(DataFormat0, MachineType0);
    Put(*f0, BlockGroup::First, 0, BlockBuilder("HW").Cell(5, "20").Cell(10, "100").Cell(15, "25"));
    EXPECT_EQ(f0->GetTriggerPosition(), 500);  // 20 DIV x 100 points x 25 %

    auto f3 = MakeHeader(DataFormat3, MachineType7);
    Put(*f3, BlockGroup::First, 0, BlockBuilder("HW").Cell(11, "40").Cell(17, "100"));
    // Cell 11 is taken off cell 17: 100 - 40 = 60.
    EXPECT_EQ(f3->GetTriggerPosition(), 60);

    auto f14 = MakeHeader(DataFormat14, MachineType18);
    // 5000000000 does not fit in 32 bits, so the position must be computed in 64: 5000000000 -
    // 1000 = 4999999000. The offset is the difference of the second block's cells, 1000 - 100 =
    // 900.
    Put(*f14, BlockGroup::First, 0, BlockBuilder("HW").Cell(17, "5000000000"));
    Put(*f14, BlockGroup::Second, 0, BlockBuilder("HW-001").Cell(15, "100").Cell(16, "1000"));
    EXPECT_EQ(f14->GetTriggerPosition(), 4999999000);
    EXPECT_EQ(f14->GetPostTriggerSampleOffset(), 900);

    auto joined = MakeHeader(DataFormat1);
    joined->Joined = 1;
    Put(*joined, BlockGroup::Joined, 0, BlockBuilder("HPW").Cell(9, "321"));
    EXPECT_EQ(joined->GetTriggerPosition(), 321);

    EXPECT_EQ(MakeHeader(DataFormat5)->GetTriggerPosition(), 0);
    EXPECT_EQ(MakeHeader(DataFormat9)->GetTriggerPosition(), 0);  // no information chunk
}

// The limit is the largest signed 32-bit value. A count of 2147483648 gives position 0, while
// 2147483647, one less, lets the 250 of cell 17 through.
TEST(TriggerPosition, FormatThirteenRealtimeWithAnOverlongCountHasNone)
{
    auto h = MakeHeader(DataFormat13, MachineType17);
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(4, "REALTIME").Cell(17, "250"));
    Put(*h, BlockGroup::Parameter, 0, BlockBuilder("HPF6123_01").Be64(22, std::uint64_t{1} << 31));
    EXPECT_EQ(h->GetTriggerPosition(), 0);
    Put(*h, BlockGroup::Parameter, 0, BlockBuilder("HPF6123_01").Be64(22, (std::uint64_t{1} << 31) - 1));
    EXPECT_EQ(h->GetTriggerPosition(), 250);
}

}  // namespace
}  // namespace quon
