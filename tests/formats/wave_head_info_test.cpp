/*
 * Checks the starting values and bookkeeping rules of the recording header and of the view state
 * kept beside it. One group reads the defaults straight after construction and again after Init on
 * a used header; the others cover graph names, graphs per sheet, divisions, the display range,
 * comment buffers, record lookup and copying. The header owns the raw blocks and the records
 * decoded for each channel, so resetting or copying it has to treat both together. The view state
 * gets the sample count as an argument and can be tested without a header.
 */
#include "formats/wave_head_info.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/color.h"
#include "common/locale.h"

namespace quon {
namespace {

// Init is not called here: construction alone must already leave every default the tests read.
std::unique_ptr<CWaveHeadInfo> NewHeader()
{
    return std::make_unique<CWaveHeadInfo>();
}

TEST(WaveHeadInfoInit, GivesTheDocumentedDefaults)
{
    auto h = NewHeader();
    EXPECT_EQ(h->Format, 1);
    EXPECT_EQ(h->Machine, 4);
    EXPECT_EQ(h->Function, 0);
    EXPECT_EQ(h->PointsPerDiv, 100);
    EXPECT_EQ(h->ScreenMode, 1);
    EXPECT_EQ(h->LayoutSetCount, 0u);
    EXPECT_EQ(h->DataLength, 0u);
    EXPECT_EQ(h->MagnificationNumerator, 5);
    EXPECT_EQ(h->MagnificationDenominator, 1);
    EXPECT_EQ(h->LoadStatus, 0);
    EXPECT_EQ(h->Joined, 0);
    EXPECT_TRUE(h->EventMarks.empty());
    EXPECT_EQ(h->NextEventId, 0);
    // All bits set marks an unused segment, because 0 is a real starting position.
    EXPECT_EQ(h->SegmentStarts[0], ~std::uint64_t{0});

    // Export switches: title, channel table, column titles, event list, unused, time-column title
    EXPECT_EQ(h->ExportTitleBlock, 1);
    EXPECT_EQ(h->ExportEventList, 1);
    EXPECT_EQ(h->ExportUnusedSwitch, 0);
    EXPECT_EQ(h->ExportTimeColumnTitle, 1);

    // Layout tables say "not stored"
    EXPECT_EQ(h->ValuePositions[0][0], -1);
    EXPECT_EQ(h->ValuePositions[271][1], -1);
    EXPECT_EQ(h->LogicValuePositions[31][0], -1);
}

// The scaling defaults form an identity: ratio 1 with offset 0, and input points 1 and 0 mapped to
// outputs 1 and 0. A channel that no loader touches therefore shows its values unchanged.
TEST(WaveHeadInfoInit, ChannelRecordDefaults)
{
    auto h = NewHeader();
    const AnalogChInfo& a = h->AnalogCh[7];
    EXPECT_EQ(a.ChannelNumber, 7);
    EXPECT_EQ(a.ZoomCode(), 1);
    EXPECT_EQ(a.ScalingRatio, 1.0);
    EXPECT_EQ(a.ScalingOffset, 0.0);
    EXPECT_EQ(a.ScalingInput1, 1.0);
    EXPECT_EQ(a.ScalingInput2, 0.0);
    EXPECT_EQ(a.ScalingOutput1, 1.0);
    EXPECT_EQ(a.ScalingOutput2, 0.0);
    EXPECT_EQ(a.UpperLimit, 1.0);
    EXPECT_EQ(a.LowerLimit, -1.0);
    EXPECT_EQ(a.Vernier, 1.0);
    EXPECT_EQ(a.ConvertRatio, 1.0);
    EXPECT_EQ(a.ConvertOffset, 0.0);
    // Every bit set, so masking a code with the default changes nothing.
    EXPECT_EQ(a.GpsMask, -1);
    EXPECT_EQ(a.LineWidth, 1);
    EXPECT_EQ(a.Convertible, 1);
    // Graph for k+1 graphs on screen = slot mod (k+1): slot 7 with 3 graphs is in graph 1, with 16 in graph 7.
    EXPECT_EQ(a.GraphByLayout[0], 0);
    EXPECT_EQ(a.GraphByLayout[2], 1);
    EXPECT_EQ(a.GraphByLayout[15], 7);
    // Six-colour cycle: slot 7 is green.
    EXPECT_EQ(a.Color, Rgb(0, 255, 0));
    // Slot 3 is yellow. Slot 7 is the second colour of the cycle, since 7 mod 6 = 1.
    EXPECT_EQ(h->AnalogCh[3].Color, Rgb(255, 255, 0));

    // Pulse slots use the same rule: entry 1 is for two graphs, and 5 mod 2 = 1.
    EXPECT_EQ(h->PulseCh[5].GraphByLayout[1], 1);
    EXPECT_EQ(h->PulseCh[5].ModuleFlag, 1);
    // Logic units also get a row inside their graph. With four graphs, unit 9 goes to graph 9 mod
    // 4 = 1 and row 9 / 4 = 2.
    EXPECT_EQ(h->LogicUnit[9].GraphByLayout[3], 1);
    EXPECT_EQ(h->LogicUnit[9].RowByLayout[3], 2);
    EXPECT_EQ(h->LogicUnit[9].LogicCh[0].Enabled, 1);
    // XY pair 5: modulo ((k mod 4) + 1) x (k / 4 + 1); k = 5 gives 2 x 2 = 4.
    EXPECT_EQ(h->XyPairs[0][5].GraphByLayout[5], 1);
    EXPECT_EQ(h->XyPairs[0][5].XChannel, -1);
}

// The view state beside the header starts as a recording's views first show it.
TEST(HeadViewStateInit, GivesTheDocumentedDefaults)
{
    const auto v = std::make_unique<HeadViewState>();
    EXPECT_EQ(v->DisplayRangeFirst, -1);
    EXPECT_EQ(v->DisplayRangeLast, -1);
    EXPECT_EQ(v->WaveGraphCount, 1);
    EXPECT_EQ(v->WaveMagnificationStep, -1);
    EXPECT_EQ(v->WaveScrollPosition, -1);
    EXPECT_EQ(v->WaveFirstSample, -1);
    EXPECT_EQ(v->WaveLastSample, -1);
    EXPECT_EQ(v->XyCursorMode, 2);
    EXPECT_EQ(v->Cursors[6].Position, 400);
    EXPECT_EQ(v->Cursors[7].Position, -400);
    EXPECT_EQ(v->Cursors[5].Position, 0);
    EXPECT_EQ(v->SectionStart, -1);
    EXPECT_EQ(v->SectionEnd, -1);
    EXPECT_EQ(v->SearchPoint, -1);
    EXPECT_EQ(v->Gauges[3].Gauges[2].DrawInfo, 15);
    EXPECT_EQ(v->Gauges[3].Gauges[2].BandWidth, 0);
    EXPECT_EQ(v->CalcSettings[29], 1);
    EXPECT_EQ(v->AnalogCalc[271].Enabled, 1);
    EXPECT_EQ(v->AnalogCalc[271].RiseFallPercent, 10.0);
    EXPECT_EQ(v->LogicCalc[127].Enabled, 1);
    EXPECT_EQ(v->SettingsLoaded, 0);

}

// Leaves traces of a load in each kind of storage, a raw block, header text, a channel record, a
// list and the format, then expects Init to clear them all. A leftover would mix two recordings.
TEST(WaveHeadInfoInit, ForgetsTheLastLoad)
{
    auto h = NewHeader();
    std::vector<std::uint8_t> block(512, 0);
    block[0] = 'H';
    block[1] = 'W';
    h->Blocks.Store(BlockGroup::First, 0, block);
    h->Title = "old";
    h->AnalogCh[3].Comment = "x";
    h->EventMarks.emplace_back();
    h->Format = 14;
    h->Init();
    EXPECT_FALSE(h->Blocks.Has(BlockGroup::First, 0));
    // The first block can still be read after its removal and gives zeros, so callers may index it
    // without asking whether it exists.
    EXPECT_EQ(h->FirstBlock()[0], 0);
    EXPECT_EQ(h->Title, "");
    EXPECT_EQ(h->AnalogCh[3].Comment, "");
    EXPECT_TRUE(h->EventMarks.empty());
    EXPECT_EQ(h->Format, 1);
    // Clearing the records to zero is not enough; the channel number has to be set to the index
    // again.
    EXPECT_EQ(h->AnalogCh[3].ChannelNumber, 3);
}

TEST(WaveHeadInfoInit, TakesTheLocalesSeparators)
{
    {
        // The locale must be in force when the header is constructed, because that is when the
        // separators are taken. A decimal comma forces the list separator to a semicolon, or
        // exported numbers could not be told from columns. Leaving the scope restores the previous
        // locale for the second header.
        ScopedLocale locale(',');
        auto h = NewHeader();
        EXPECT_EQ(h->ListSeparator, ';');
        EXPECT_EQ(h->DecimalSymbol, ',');
    }
    auto h = NewHeader();
    EXPECT_EQ(h->ListSeparator, ',');
    EXPECT_EQ(h->DecimalSymbol, '.');
}

// Graph numbers start at 0 but the default names count from 1, so graph 3 is "G4". A name may have
// up to 20 characters. A longer one is refused rather than cut, and the old name stays; numbers
// outside 0 to 15 are refused too.
TEST(WaveHeadInfoGraphName, EmptyNameGivesTheNumberedDefault)
{
    auto h = NewHeader();
    EXPECT_EQ(h->GetGraphName(3), "G4");
    EXPECT_EQ(h->GetGraphName(0), "G1");
    EXPECT_TRUE(h->SetGraphName(3, "Pressure"));
    EXPECT_EQ(h->GetGraphName(3), "Pressure");
    // The two literals join to 21 characters, 20 plus the exclamation mark, one more than allowed.
    EXPECT_FALSE(h->SetGraphName(3, "a name of 21 letters"  "!"));
    EXPECT_EQ(h->GetGraphName(3), "Pressure");
    EXPECT_TRUE(h->SetGraphName(2, std::string(20, 'n')));
    EXPECT_FALSE(h->SetGraphName(16, "x"));
    EXPECT_FALSE(h->SetGraphName(-1, "x"));
}

// One row of header settings with the graph count it must give. The name becomes part of the test
// name, so it has to be unique and made of letters and digits. The waveDivide entries matter to
// formats 9 and 14; other rows leave them at 0.
struct DivideCase {
    const char* name;
    int format;
    int machine;
    bool joined;
    int joinedFiles;
    int displayFormat;
    std::array<int, 4> waveDivide;
    int sheet;
    int expected;
};

class WaveDivideNumTest : public ::testing::TestWithParam<DivideCase> {};

TEST_P(WaveDivideNumTest, GivesTheGraphCount)
{
    const DivideCase& c = GetParam();
    auto h = NewHeader();
    h->Format = c.format;
    h->Machine = c.machine;
    h->Joined = c.joined ? 1 : 0;
    h->JoinedFileCount = c.joinedFiles;
    h->DisplayFormat = c.displayFormat;
    for (int i = 0; i < 4; ++i)
        h->WaveDivideNum[static_cast<std::size_t>(i)] = c.waveDivide[static_cast<std::size_t>(i)];
    EXPECT_EQ(h->GetWaveDivideNum(c.sheet), c.expected);
}

// Joined recordings show one graph per file on sheet 0, and 1 on sheet 1. Formats 9 and 14 read
// the stored entry for the sheet, and the format 14 rows hold it within 1 to 16. The remaining
// rows use a table: the row is twice the machine class plus the sheet, so class 1 on sheet 1 is
// row 3, and the column is the display format. An index outside the table gives 1 graph.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaveDivideNumTest,
    ::testing::Values(
        DivideCase{"SheetFourIsUndivided", 1, 4, false, 0, 2, {}, 4, 1},
        DivideCase{"NegativeSheet", 1, 4, false, 0, 2, {}, -1, 1},
        DivideCase{"JoinedSheet0", 1, 15, true, 3, 0, {}, 0, 3},
        DivideCase{"JoinedSheet1", 1, 15, true, 3, 0, {}, 1, 1},
        DivideCase{"Format14ZeroReadsAsOne", 14, 18, false, 0, 0, {0, 0, 0, 0}, 0, 1},
        DivideCase{"Format14TwentyReadsAsSixteen", 14, 18, false, 0, 0, {20, 0, 0, 0}, 0, 16},
        DivideCase{"Format9XySheet", 9, 14, false, 0, 0, {1, 1, 4, 1}, 2, 4},
        DivideCase{"Class0Row0Column2", 1, 15, false, 0, 2, {}, 0, 4},
        DivideCase{"Class0Row1Column6", 1, 1, false, 0, 6, {}, 1, 8},
        DivideCase{"Class1Row2Column4", 1, 3, false, 0, 4, {}, 0, 16},
        DivideCase{"Class1Row3Column8", 2, 6, false, 0, 8, {}, 1, 8},
        DivideCase{"Class2Row4Column3", 11, 16, false, 0, 3, {}, 0, 8},
        DivideCase{"Class2Row5Column5", 11, 16, false, 0, 5, {}, 1, 4},
        DivideCase{"Class3Row6Column1", 13, 17, false, 0, 1, {}, 0, 2},
        DivideCase{"Class3Row7", 13, 17, false, 0, 2, {}, 1, 1},
        DivideCase{"Class3SheetTwoHasNoRow", 13, 17, false, 0, 2, {}, 2, 1},
        DivideCase{"ColumnBeyondTable", 1, 4, false, 0, 12, {}, 0, 1},
        DivideCase{"DisplayFormatAbove40", 1, 4, false, 0, 41, {}, 0, 1},
        DivideCase{"NegativeDisplayFormat", 1, 4, false, 0, -3, {}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Both conditions are needed: the wide grid switched on and machine type 3. With either one
// missing, the 20 divisions of the layout set apply.
TEST(WaveHeadInfoDivisionCount, WideGridCountsOnlyForMachineType3)
{
    auto h = NewHeader();
    h->LayoutSets[0].TimeDivisions = 20;
    h->WideGrid = 1;
    h->Machine = 3;
    EXPECT_EQ(h->GetDivisionCount(), 24);
    h->Machine = 4;
    EXPECT_EQ(h->GetDivisionCount(), 20);
    h->Machine = 3;
    h->WideGrid = 0;
    EXPECT_EQ(h->GetDivisionCount(), 20);
}

// The inputs are unsigned sample numbers with kNoRange for a missing bound, whereas the stored
// bounds are signed, since -1 marks them as absent.
struct RangeCase {
    const char* name;
    std::uint32_t first;
    std::uint32_t last;
    std::int32_t storedFirst;
    std::int32_t storedLast;
};

class DisplayRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(DisplayRangeTest, StoresTheOrderedLimitedRange)
{
    const RangeCase& c = GetParam();
    HeadViewState v;
    // Starting from 10 to 20 instead of the defaults makes it visible when a call leaves the range
    // untouched, as it must when both bounds are missing.
    v.DisplayRangeFirst = 10;
    v.DisplayRangeLast = 20;
    v.SetDisplayRange(1000, c.first, c.last);
    EXPECT_EQ(v.DisplayRangeFirst, c.storedFirst);
    EXPECT_EQ(v.DisplayRangeLast, c.storedLast);
}

// All cases use 1000 samples, so the last valid sample is 999. A missing bound becomes 999 before
// the two are ordered, which is why kNoRange and 200 are stored as 200 to 999. A bound of 5000 is
// cut to 999.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayRangeTest,
    ::testing::Values(RangeCase{"Swapped", 500, 100, 100, 500},
                      RangeCase{"OneNoneBecomesLastSample", kNoRange, 200, 200, 999},
                      RangeCase{"BothNoneChangesNothing", kNoRange, kNoRange, 10, 20},
                      RangeCase{"PastTheEnd", 5, 5000, 5, 999}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeadViewStateDisplayRange, MissingRangeGivesTheWholeRecord)
{
    HeadViewState v;
    // Starting both at 7 shows that the call writes its outputs even when no range is set.
    std::uint32_t first = 7, last = 7;
    v.GetDisplayRange(1000, first, last);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 999u);
    v.DisplayRangeFirst = 100;
    v.GetDisplayRange(1000, first, last);  // one bound missing is still no range
    EXPECT_EQ(last, 999u);
    v.DisplayRangeLast = 300;
    v.GetDisplayRange(1000, first, last);
    EXPECT_EQ(first, 100u);
    EXPECT_EQ(last, 300u);
}

// The last sample is the count minus 1, which for a count of 0 would wrap to 4294967295 in
// unsigned arithmetic. Reading and setting must both give 0 to 0 instead.
TEST(HeadViewStateDisplayRange, EmptyRecordingHasNoWrappedLastSample)
{
    HeadViewState v;
    std::uint32_t first = 7, last = 7;
    v.GetDisplayRange(0, first, last);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 0u);
    v.SetDisplayRange(0, 5, kNoRange);
    EXPECT_EQ(v.DisplayRangeFirst, 0);
    EXPECT_EQ(v.DisplayRangeLast, 0);
}

// Buffer number 4 is out of range: setting it reports failure and reading it gives an empty span.
// A freed buffer reads the same way, so callers need only one check.
TEST(HeadViewStateCommentBuffers, OwnedAndCheckedByNumber)
{
    HeadViewState v;
    const std::uint8_t data[] = {9, 8, 7};
    EXPECT_TRUE(v.SetWaveCommentBuf(0, std::span<const std::uint8_t>(data)));
    ASSERT_EQ(v.GetWaveCommentBuf(0).size(), 3u);
    EXPECT_EQ(v.GetWaveCommentBuf(0)[2], 7);
    EXPECT_FALSE(v.SetWaveCommentBuf(4, std::span<const std::uint8_t>(data)));
    EXPECT_TRUE(v.GetWaveCommentBuf(4).empty());
    v.FreeWaveCommentBuf(0);
    EXPECT_TRUE(v.GetWaveCommentBuf(0).empty());
}

// Each lookup is tried at its last valid index and one past it: 271 for analog, 15 for pulse, 31
// for logic. Callers have to test for null before using the record.
TEST(WaveHeadInfoRecords, IndexesOutsideTheArraysGiveNoRecord)
{
    auto h = NewHeader();
    EXPECT_NE(h->Analog(271), nullptr);
    EXPECT_EQ(h->Analog(272), nullptr);
    EXPECT_EQ(h->Analog(-1), nullptr);
    EXPECT_NE(h->Pulse(15), nullptr);
    EXPECT_EQ(h->Pulse(16), nullptr);
    EXPECT_NE(h->Logic(31), nullptr);
    EXPECT_EQ(h->Logic(32), nullptr);
}

// The double takes up two neighbouring settings, so the entries on either side, 6 and 9, must stay
// 0.
TEST(WaveHeadInfoRecords, LsbPerDivIsADoubleInTwoSettings)
{
    AnalogChInfo a;
    a.SetLsbPerDiv(1600.0);
    EXPECT_EQ(a.LsbPerDiv(), 1600.0);
    EXPECT_EQ(a.ChannelSettings[6], 0);
    EXPECT_EQ(a.ChannelSettings[9], 0);
}

TEST(WaveHeadInfoRecords, EventCommentIsBoundedTo80Characters)
{
    EventMark mark;
    mark.SetComment(std::string(100, 'c'));
    EXPECT_EQ(mark.CommentText(), std::string(80, 'c'));
    // A short text after a long one must not leave the tail of the old comment behind it.
    mark.SetComment("short");
    EXPECT_EQ(mark.CommentText(), "short");
}

// The copy must carry both the raw blocks and the decoded records. Filling all 512 bytes and
// reading the last one shows that the block arrived at full length.
TEST(WaveHeadInfoCopy, CopiesRecordsAndBlocks)
{
    auto h = NewHeader();
    std::vector<std::uint8_t> block(512, 0x41);
    h->Blocks.Store(BlockGroup::Channel, 5, block);
    h->AnalogCh[5].Comment = "copied";
    auto copy = std::make_unique<CWaveHeadInfo>(*h);
    EXPECT_TRUE(copy->Blocks.Has(BlockGroup::Channel, 5));
    EXPECT_EQ(copy->ChannelBlock(5)[511], 0x41);
    EXPECT_EQ(copy->AnalogCh[5].Comment, "copied");
}

}  // namespace
}  // namespace quon
