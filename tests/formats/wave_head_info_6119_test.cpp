// Chunked recordings (data format 9): the contents table, the chunk and sub-chunk walk, the load of the
// chunks and the record streams, the parser and the chunk queries, on recordings built byte by byte.
#include <gtest/gtest.h>

#include "formats/chunk_walk.h"
#include "formats/wave_head_info.h"
#include "support/chunk_recording.h"

namespace quon::test {
namespace {

// Builds chunked recordings from sub-chunk specifications, loads them and checks both the
// low-level walk over the chunks and the values the loader and the chunk queries take from them.
// WithInfo wraps a few sub-chunks in an otherwise minimal recording, and WithSheet puts the parts
// of a display sheet into the sample recording. Load sets the switch for the second time axis
// before Serialize. Missing, short and misplaced sub-chunks are covered beside the good ones,
// mostly by comparing with the defaults a channel keeps when nothing is read.
std::unique_ptr<CWaveHeadInfo> Load(const Bytes& file, bool acceptSecondAxis = false)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    head->AcceptSecondTimeAxis = acceptSecondAxis ? 1 : 0;
    head->Serialize(LoadArchive{file, "/x/A0001.MEM"});
    return head;
}

// A data stream of one record: a recording without one does not load.
ChunkDataBlockSpec OneRecordBlock()
{
    // The record size of 2 matches the single 16-bit sample, which makes exactly one record.
    return {0, 0, 0, 2, Samples16({1})};
}

// The information chunk of a header made of `subs` alone, stored as the loader keeps it.
std::unique_ptr<CWaveHeadInfo> WithInfo(std::initializer_list<SubChunk> subs, const std::string& function = "MEM")
{
    ChunkRecording rec;
    rec.function = function;
    rec.info = subs;
    rec.blocks = {OneRecordBlock()};
    return Load(MakeChunkRecording(rec));
}

TEST(ContentsTable, EntriesAndTheirHexFields)
{
    // An entry has 24 characters from byte 12 on: 8 of tag, then hex fields of 2, 2, 4 and 8
    // digits. Here 0A reads as 10, 00ff as 255 and 0001F400 as 0x1F400, in either letter case.
    BlockBuilder hm("HM");
    // Each entry one literal: gcc 12 takes the sum of strings here for a write past the string (-Warray-bounds).
    hm.Text(12, "LWBBWINF" "01" "0A" "00ff" "0001F400");
    // The literal is split after \0 because the digits behind it would otherwise become part of
    // the octal escape. The explicit length keeps the embedded zero byte, which pads the 7-letter
    // tag to 8.
    hm.Text(12 + 24, std::string_view("LXOTHER\0" "00000000zz", 18));
    ContentsEntry entry;
    ASSERT_TRUE(RetrieveContentsInfo(hm.span(), 0, entry));
    EXPECT_EQ(entry.Tag, "LWBBWINF");
    EXPECT_EQ(entry.Index, 1u);
    EXPECT_EQ(entry.Field2, 10u);
    EXPECT_EQ(entry.Field3, 255u);
    EXPECT_EQ(entry.Offset, 0x1F400u);
    ASSERT_TRUE(RetrieveContentsInfo(hm.span(), 1, entry));
    EXPECT_EQ(entry.Tag, "LXOTHER");
    EXPECT_EQ(entry.Offset, 0u);  // "zz" reads as no digits
    EXPECT_FALSE(RetrieveContentsInfo(hm.span(), 2, entry));   // empty tag
    // Entry 19 ends at 12 + 20 x 24 = 492, so entry 20 would run to 516, past the 512 bytes of the
    // block.
    EXPECT_FALSE(RetrieveContentsInfo(hm.span(), 20, entry));  // not in the block
}

// Entry 20 lies in the second "HM" block at byte 12.
TEST(ContentsTable, TwentyEntriesContinueInTheSecondBlock)
{
    // The leading entries push the recording's own entries up to and over the border between
    // entries 19 and 20.
    for (int leading : {18, 19, 20}) {
        ChunkRecording rec = SampleChunkRecording();
        rec.leadingEntries = leading;
        const auto head = Load(MakeChunkRecording(rec));
        EXPECT_EQ(head->LoadStatus, 1) << leading;
        EXPECT_EQ(head->Blocks.ChunkBufferCount, 1) << leading;
        EXPECT_EQ(head->Blocks.SubChunkFound[0], 1) << leading;
        EXPECT_EQ(head->GetChunkSamplingPeriod(0), 0.001) << leading;
    }
}

TEST(SubChunkWalk, SizesRoundUpToSixteenAndZeroEndsTheWalk)
{
    // A stated size of 17 is taken as 32. The next sub-chunk is found only if the walk steps by
    // the rounded size too, and the title text shows that it does.
    const auto size17 = WithInfo({SubChunk("SSACUNIT", 0, 0, 1).StatedSize(17), SubChunk("SX__SYS ", 0, 0, 40).Text(23, "After")});
    EXPECT_EQ(size17->FindWaveInfoSubChunk("SSACUNIT", 0, 0).size(), 32u);
    EXPECT_EQ(size17->GetTitleCommentText(), "After");

    // A size of 0 would never move the walk forward, so it ends there and the title sub-chunk
    // behind it stays unseen.
    const auto size0 = WithInfo({SubChunk("SSACUNIT", 0, 0, 1).StatedSize(0), SubChunk("SX__SYS ", 0, 0, 40).Text(23, "After")});
    EXPECT_TRUE(size0->FindWaveInfoSubChunk("SX__SYS ", 0, 0).empty());
    EXPECT_EQ(size0->GetTitleCommentText(), "");
}

TEST(SubChunkWalk, LookupTableGivesTheFirstMatchLikeTheWalk)
{
    // Slot 18 is 1 x 16 + 2, so its text comes from the sub-chunk with indices 1 and 2. Two of
    // them match, and the first one wins.
    const auto head = WithInfo({SubChunk("SXACAWMN", 1, 2, 300).Text(107, "first"), SubChunk("SXACAWMN", 1, 2, 300).Text(107, "second"),
                                SubChunk("SXACAWMN", 1, 0, 300).Text(107, "other")});
    ASSERT_FALSE(head->Blocks.ChunkIndex.empty());
    EXPECT_EQ(head->GetChannelCommentText(18), "first");
    // Any second index: the first in file order.
    const auto any = head->FindWaveInfoSubChunk("SXACAWMN", 1, -1);
    ASSERT_FALSE(any.empty());
    // Comparing the addresses shows that both searches reach the very same sub-chunk, not merely
    // one with equal content.
    EXPECT_EQ(any.data(), head->FindWaveInfoSubChunk("SXACAWMN", 1, 2).data());
    EXPECT_TRUE(head->FindWaveInfoSubChunk("SXACAWMN", 2, 0).empty());
}

TEST(ChunkQueries, SamplingPeriodFromMantissaExponentAndUnit)
{
    struct Case {
        std::uint16_t mantissa;
        int exponent;
        const char* unit;
        double seconds;
    };
    // The period is mantissa x 10^exponent x unit in seconds: 5 x 10^-3 s is 0.005, 2 hours are
    // 7200 and 3 weeks are 3 x 604800 = 1814400. The last case, 4 x 10^-1 with "parsec", comes out
    // as plain seconds.
    for (const Case& c : {Case{5, -3, "sec", 0.005}, Case{2, 0, "Hour", 7200.0}, Case{1, 0, "MIN", 60.0}, Case{3, 0, "week", 1814400.0},
                          Case{4, -1, "parsec", 0.4}}) {
        const auto head = WithInfo({SubChunk("SXIIWFMN", 0, 0, 128).U16(2, c.mantissa).S8(4, static_cast<std::int8_t>(c.exponent)).Text(5, c.unit)});
        EXPECT_DOUBLE_EQ(head->GetChunkSamplingPeriod(0), c.seconds) << c.unit;
        // No information sub-chunk has index 1, and the answer for that is 0, which callers can
        // tell from a real period.
        EXPECT_EQ(head->GetChunkSamplingPeriod(1), 0.0);
    }
}

TEST(ChunkQueries, ContinuousStartTimeTakesTheCenturyFromTheYearDigits)
{
    struct Case {
        const char* digits;
        int year;
    };
    // The cases sit on both sides of the century change: 81 is still 1981, while 80 and below
    // belong to the 2000s.
    for (const Case& c : {Case{"81", 1981}, Case{"80", 2080}, Case{"24", 2024}}) {
        ChunkRecording rec;
        rec.function = "REC";
        rec.recordingMethod = "CONT_ROUND";
        // The digits are year, month, day, hour, minute, second and hundredths, two each: 06 11 22
        // 33 44 56 is 11 June, 22:33:44.56. The hundredths become 5600 in 1/10000 s.
        rec.info = {SubChunk("SXIIWFMN", 0, 0, 128).Text(73, std::string(c.digits) + "0611223344" + "56")};
        rec.blocks = {OneRecordBlock()};
        const auto head = Load(MakeChunkRecording(rec));
        ASSERT_EQ(head->LoadStatus, 1);
        EXPECT_EQ(head->TriggerDateTime.Year(), c.year) << c.digits;
        EXPECT_EQ(head->TriggerDateTime.Month(), 6);
        EXPECT_EQ(head->TriggerDateTime.Hour(), 22);
        EXPECT_EQ(head->TriggerDateTime.Second(), 44);
        EXPECT_EQ(head->TriggerFraction, 5600);
        EXPECT_EQ(head->UseStartFraction, 1);
    }
    // Another recording method keeps the cells' trigger time.
    ChunkRecording plain;
    plain.function = "REC";
    // The digits say 1981, so the 2024 below can only come from the cells.
    plain.info = {SubChunk("SXIIWFMN", 0, 0, 128).Text(73, "81061122334456")};
    plain.blocks = {OneRecordBlock()};
    const auto head = Load(MakeChunkRecording(plain));
    EXPECT_EQ(head->TriggerDateTime.Year(), 2024);
    EXPECT_EQ(head->TriggerFraction, 4500);
}

TEST(ChunkQueries, TimeAxisOffsetAndWaveEditValues)
{
    const auto head = WithInfo({SubChunk("SXIIWFMN", 0, 0, 128).S32(113, 40).Inner(SubChunk("SXIIWEDT", 0, 0, 8).U16(0, 6).U16(2, 1)),
                                SubChunk("SXIIWFMN", 1, 0, 128).S32(117, 100)});
    // The offset is the value at byte 117 of the second sub-chunk less the one at byte 113 of the
    // first: 100 - 40 = 60.
    EXPECT_EQ(head->GetTimeAxisOffset(), 60);
    EXPECT_EQ(head->GetWaveEditValue1(0, 0), 6);
    EXPECT_EQ(head->GetWaveEditValue2(0, 0), 1);
    EXPECT_EQ(head->GetWaveEditValue1(0, 98), 0);
    // With 0 in the second sub-chunk the answer is 0 and not -40, so a zero there counts as no
    // offset.
    const auto none = WithInfo({SubChunk("SXIIWFMN", 0, 0, 128).S32(113, 40), SubChunk("SXIIWFMN", 1, 0, 128).S32(117, 0)});
    EXPECT_EQ(none->GetTimeAxisOffset(), 0);
}

// Calculation channels live in "SXEEWCST" sub-chunks inside "SX__WCMN"; one at the top level is no
// calculation channel's.
TEST(ChunkQueries, CalculationChannelsAreFoundInsideTheirContainerOnly)
{
    // Channel 257 is calculation channel 1, so the walk has to step over the sub-chunk of index 0
    // first. The scaled values are mantissa and exponent: 25 x 10^-2 is the ratio 0.25, and -3 x
    // 10^0 the offset.
    const auto inside = WithInfo({SubChunk("SX__WCMN", 0, 0, 0)
                                      .Inner(SubChunk("SXEEWCST", 0, 0, 300).Text(162, "zero"))
                                      .Inner(SubChunk("SXEEWCST", 1, 0, 300, true).Scaled(289, 25, -2).Scaled(294, -3, 0).Text(162, "Power").Text(253, "kW"))});
    EXPECT_DOUBLE_EQ(inside->GetChunkConvertRatio(257), 0.25);
    EXPECT_DOUBLE_EQ(inside->GetChunkConvertOffset(257), -3.0);
    EXPECT_EQ(inside->GetChannelCommentText(257), "Power");
    EXPECT_EQ(inside->GetScalingUnitText(257), "kW");
    EXPECT_EQ(inside->AnalogCh[257].AuxRatio, 0.25);
    EXPECT_EQ(inside->GetChannelCommentText(258), "");

    const auto top = WithInfo({SubChunk("SXEEWCST", 1, 0, 300).Scaled(289, 25, -2).Text(162, "Power")});
    // The same sub-chunk outside the container leaves the neutral ratio of 1 and empty texts.
    EXPECT_DOUBLE_EQ(top->GetChunkConvertRatio(257), 1.0);
    EXPECT_EQ(top->GetChannelCommentText(257), "");
    EXPECT_EQ(top->GetScalingUnitText(257), "");

    // The walk inside stops at the first other tag.
    const auto stopped = WithInfo({SubChunk("SX__WCMN", 0, 0, 0)
                                       .Inner(SubChunk("SSOTHER", 0, 0, 16))
                                       .Inner(SubChunk("SXEEWCST", 1, 0, 300).Text(162, "Power"))});
    EXPECT_EQ(stopped->GetChannelCommentText(257), "");
}

TEST(ChunkLoad, SampleRecordingLaysOutEveryStream)
{
    const auto head = Load(MakeChunkRecording(SampleChunkRecording()), true);
    ASSERT_EQ(head->LoadStatus, 1);
    EXPECT_EQ(head->Format, DataFormat9);
    // Each stream has a record size of its own. Stream 0 holds channel 0 and the first logic unit,
    // two bytes each; streams 1 and 2 hold one 2-byte value each, so channel 1 starts at 0 again
    // and only its time base code tells the streams apart.
    EXPECT_EQ(head->RecordSize[0], 4);
    EXPECT_EQ(head->RecordSize[1], 2);
    EXPECT_EQ(head->RecordSize[2], 2);
    EXPECT_EQ(head->RecordSize[3], 0);
    EXPECT_EQ(head->ValuePositions[0], (std::array<std::int32_t, 2>{0, 0}));
    EXPECT_EQ(head->TimeBaseCode[0], 0);
    EXPECT_EQ(head->ValuePositions[1], (std::array<std::int32_t, 2>{0, 0}));
    EXPECT_EQ(head->TimeBaseCode[1], 1);
    EXPECT_EQ(head->TimeBaseCode[256], 2);
    EXPECT_EQ(head->LogicValuePositions[0], (std::array<std::int32_t, 2>{2, 2}));
    EXPECT_EQ(head->LogicValuePositions[1], (std::array<std::int32_t, 2>{-1, -1}));
    EXPECT_EQ(head->TimeAxisRatio, 10);
    EXPECT_EQ(head->TimeAxisOffset, 0);
    EXPECT_EQ(head->Blocks.StreamBlocks[0].size(), 2u);
    // The second block of a stream continues the sample count where the first one ended: 13
    // samples before it and 17 in it make 30.
    EXPECT_EQ(head->Blocks.StreamBlocks[0][1].FirstSample, 13u);
    EXPECT_EQ(head->Blocks.StreamBlocks[0][1].Count, 17u);
    EXPECT_EQ(head->GetDataOffset(), static_cast<std::uint64_t>(head->Blocks.SubChunkDataPositions[0]));
    EXPECT_TRUE(head->IsAnalogChannelSaved(0));
    EXPECT_TRUE(head->IsAnalogChannelSaved(1));
    // Channel 1, on the second time axis of this MEM recording, counts as stored because the load
    // was asked to accept that axis.
    EXPECT_TRUE(head->IsAnalogChannelSaved(256));
    EXPECT_EQ(head->Title, "Run 7");
    EXPECT_EQ(head->AnalogCh[0].Comment, "Motor");
    EXPECT_EQ(head->AnalogCh[0].Color, Rgb(10, 20, 30));
    EXPECT_DOUBLE_EQ(head->AnalogCh[0].ConvertRatio, 0.001);
    EXPECT_EQ(head->LogicUnit[0].LogicCh[0].Comment, "Door");
    ASSERT_EQ(head->GetEventMarkCount(), 1);
    EXPECT_EQ(head->GetEventMark(0, true)->Position, 12u);
    EXPECT_EQ(head->GetEventMark(0, true)->Value, 7);
    EXPECT_EQ(head->GetEventMark(0, true)->CommentText(), "Start");
}

TEST(ChunkLoad, LayoutEntriesAdvanceByTheirKind)
{
    // A type-9 entry of size 4 takes no room; maxima and minima take two bytes each, an eight-slot entry
    // its size.
    ChunkRecording rec;
    rec.analogMap = "S0";
    // The last two arguments give the slot as group x 16 + number. Slot 0 takes bytes 0-1, the two
    // entries of slot 1 take 2-3 and 4-5, and the eight-slot entry runs from 6 to 21, one word a
    // slot. The entry for slot 277 is not stored, yet its two bytes still count, so slot 2 lands
    // at 24.
    rec.info = {SubChunk("SXIIWFMN", 0, 0, 128)
                    .Inner(SubChunk("SXIIWEDT", 0, 0, 40)
                               .U16(0, 24).U16(2, 7)
                               .Entry(0, 9, 4, 0, 0)
                               .Entry(1, 1, 2, 0, 0)
                               .Entry(2, 5, 8, 0, 1)
                               .Entry(3, 6, 8, 0, 1)
                               .Entry(4, 22, 16, 0, 8)
                               .Entry(5, 1, 2, 17, 5)    // slot 277: no such slot
                               .Entry(6, 1, 2, 0, 2))};
    rec.blocks = {{0, 0, 0, 24, Bytes(24, 0)}};
    rec.dataLength = 1;
    const auto head = Load(MakeChunkRecording(rec));
    ASSERT_EQ(head->LoadStatus, 1);
    EXPECT_EQ(head->ValuePositions[0], (std::array<std::int32_t, 2>{0, 0}));
    EXPECT_EQ(head->ValuePositions[1], (std::array<std::int32_t, 2>{2, 4}));
    // The eight-slot entry fills only the second place of the pair. Slot 15 is the eighth of them:
    // 6 + 7 x 2 = 20.
    EXPECT_EQ(head->ValuePositions[8], (std::array<std::int32_t, 2>{-1, 6}));
    EXPECT_EQ(head->ValuePositions[15], (std::array<std::int32_t, 2>{-1, 20}));
    EXPECT_EQ(head->ValuePositions[2], (std::array<std::int32_t, 2>{24, 24}));
}

TEST(ChunkLoad, RecordingLengthAndSecondTimeBase)
{
    // a and b are the record counts of the first and second stream; the data size is the count
    // times the record size of 4 or 2 bytes. The stated length of 2000 is more than either stream
    // holds.
    const auto make = [](const std::string& function, int a, int b) {
        ChunkRecording rec = SampleChunkRecording(function);
        rec.dataLength = 2000;
        rec.blocks = {{0, 0, 0, 4, Bytes(4 * static_cast<std::size_t>(a), 0)}, {1, 0, 0, 2, Bytes(2 * static_cast<std::size_t>(b), 0)}};
        return MakeChunkRecording(rec);
    };
    const auto rec = Load(make("REC", 1000, 900));
    ASSERT_EQ(rec->LoadStatus, 1);
    // REC takes its length from the shorter stream, 900 of 1000 and 900 records, so that every
    // sample exists for all channels. MEM keeps the stated 2000.
    EXPECT_EQ(rec->DataLength, 900u);
    EXPECT_FALSE(rec->HasSecondTimebase());
    const auto mem = Load(make("MEM", 1000, 900));
    EXPECT_EQ(mem->DataLength, 2000u);
    EXPECT_TRUE(mem->HasSecondTimebase());
    // Only REC (or a caller that asks for them) counts the second axis's channels as stored.
    EXPECT_TRUE(rec->IsAnalogChannelSaved(1));
    EXPECT_FALSE(mem->IsAnalogChannelSaved(1));
    EXPECT_TRUE(Load(make("MEM", 1000, 900), true)->IsAnalogChannelSaved(1));
}

TEST(ChunkLoad, EventCommentsKeepTheirFirstSeventyNineCharacters)
{
    std::u16string comment;
    for (int i = 0; i < 100; ++i)
        comment.push_back(static_cast<char16_t>(u'A' + i % 26));
    std::string expected;
    for (int i = 0; i < 79; ++i)
        expected.push_back(static_cast<char>('A' + i % 26));
    // The sub-chunk states two events and a base of 1000, which is taken off each position: 1005
    // becomes 5 and 1500 becomes 500. The event of index 1 comes first in the file, yet the marks
    // are returned in index order.
    const auto head = WithInfo({SubChunk("LX__EVNT", 0, 0, 16).U16(2, 2).U64(6, 1000)
                                    .Inner(SubChunk("SXEEEVTI", 1, 0, 300).U16(0, 3).U64(4, 1500).Wide(16, u"\u00e9t\u00e9 \u03a9"))
                                    .Inner(SubChunk("SXEEEVTI", 0, 0, 300).U64(4, 1005).Wide(16, comment))});
    ASSERT_EQ(head->GetEventMarkCount(), 2);
    EXPECT_EQ(head->GetEventMark(0, true)->Position, 5u);
    EXPECT_EQ(head->GetEventMark(0, true)->CommentText(), expected);
    EXPECT_EQ(head->GetEventMark(1, true)->Position, 500u);
    EXPECT_EQ(head->GetEventMark(1, true)->Value, 3);
    // The 16-bit text is narrowed to one byte a character: U+00E9 fits as E9, while the omega has
    // no such byte and turns into a question mark.
    EXPECT_EQ(head->GetEventMark(1, true)->CommentText(), "\xe9t\xe9 ?");
}

// The sample recording with a sheet of four graphs (index 0: the MEM sheet) that holds `parts`.
std::unique_ptr<CWaveHeadInfo> WithSheet(std::initializer_list<SubChunk> parts)
{
    ChunkRecording rec = SampleChunkRecording();
    SubChunk sheet("SXFSSHET", 0, 0, 32);
    // Byte 18 is the number of graphs, which GetWaveDivideNum returns and against which the graph
    // numbers are checked.
    sheet.U8(18, 4);
    for (const SubChunk& part : parts)
        sheet.Inner(part);
    // push_back copies the sheet, so the parts must already be inside it.
    rec.info.push_back(sheet);
    return Load(MakeChunkRecording(rec), true);
}

constexpr std::size_t kFourGraphs = 3;  // GraphByLayout entry of a screen of four graphs

TEST(ChunkSheet, AnalogGraphsPresentAbsentAndShort)
{
    const auto none = WithSheet({});
    ASSERT_EQ(none->LoadStatus, 1);
    ASSERT_EQ(none->GetWaveDivideNum(0), 4);
    const int fallback0 = none->AnalogCh[0].GraphByLayout[kFourGraphs];
    const int fallback1 = none->AnalogCh[1].GraphByLayout[kFourGraphs];
    // The places used without a sheet part must differ from those written below, otherwise the
    // later checks would pass even if nothing were read.
    ASSERT_NE(fallback0, 3);
    ASSERT_NE(fallback1, 2);

    // Slot 0 to graph 3, slot 1 to graph 2, the calculation channel (group 16) to graph 1.
    const auto full = WithSheet({SubChunk("SXFSSHTA", 0, 0, 16).U8(0, 3).U8(1, 2), SubChunk("SXFSSHTA", 16, 0, 16).U8(0, 1)});
    EXPECT_EQ(full->AnalogCh[0].GraphByLayout[kFourGraphs], 3);
    EXPECT_EQ(full->AnalogCh[1].GraphByLayout[kFourGraphs], 2);
    EXPECT_EQ(full->AnalogCh[256].GraphByLayout[kFourGraphs], 1);

    // A part without payload places nothing; a graph beyond the screen's is not taken.
    const auto shortPart = WithSheet({SubChunk("SXFSSHTA", 0, 0, 0)});
    EXPECT_EQ(shortPart->AnalogCh[0].GraphByLayout[kFourGraphs], fallback0);
    EXPECT_EQ(shortPart->AnalogCh[1].GraphByLayout[kFourGraphs], fallback1);
    // Graphs count from 0, so on a screen of four the 3 above is the last valid one and 4 is
    // refused.
    const auto beyond = WithSheet({SubChunk("SXFSSHTA", 0, 0, 16).U8(0, 4)});
    EXPECT_EQ(beyond->AnalogCh[0].GraphByLayout[kFourGraphs], fallback0);
}

TEST(ChunkSheet, LogicGraphsAndRowsPresentAbsentAndShort)
{
    const auto none = WithSheet({});
    // These refer into the head that none owns, so it has to live to the end of the test.
    const LogicUnitInfo& fallback0 = none->LogicUnit[0];
    const LogicUnitInfo& fallback8 = none->LogicUnit[8];
    ASSERT_FALSE(fallback0.GraphByLayout[kFourGraphs] == 2 && fallback0.RowByLayout[kFourGraphs] == 5);
    ASSERT_NE(fallback8.RowByLayout[kFourGraphs], 0);

    // A unit takes two bytes, graph and then row, so unit 8 is found at bytes 16 and 17.
    const auto full = WithSheet({SubChunk("SXFSSHTL", 0, 0, 64).U8(0, 2).U8(1, 5).U8(16, 1).U8(17, 0)});
    EXPECT_EQ(full->LogicUnit[0].GraphByLayout[kFourGraphs], 2);
    EXPECT_EQ(full->LogicUnit[0].RowByLayout[kFourGraphs], 5);
    EXPECT_EQ(full->LogicUnit[8].GraphByLayout[kFourGraphs], 1);
    EXPECT_EQ(full->LogicUnit[8].RowByLayout[kFourGraphs], 0);

    // Sixteen bytes hold units 0-7; unit 8 keeps its place.
    const auto shortPart = WithSheet({SubChunk("SXFSSHTL", 0, 0, 16).U8(0, 2).U8(1, 5)});
    EXPECT_EQ(shortPart->LogicUnit[0].RowByLayout[kFourGraphs], 5);
    EXPECT_EQ(shortPart->LogicUnit[8].GraphByLayout[kFourGraphs], fallback8.GraphByLayout[kFourGraphs]);
    EXPECT_EQ(shortPart->LogicUnit[8].RowByLayout[kFourGraphs], fallback8.RowByLayout[kFourGraphs]);
}

TEST(ChunkSheet, XyPairsPresentAbsentAndShort)
{
    const auto none = WithSheet({});
    EXPECT_EQ(none->XyPairs[0][0].Show, 0);
    EXPECT_EQ(none->XyPairs[0][0].XChannel, -1);

    // Pair 0: shown, graph 2, X slot 1 against Y slot 0, its own colour. Pair 1: channels the recording
    // does not hold (the first and second stored take their place) and no colour (list entry of graph 3).
    SubChunk pairs("SXFSSHTX", 0, 0, 16);
    // A pair takes 8 bytes: shown, graph, two 16-bit channel slots and two colour bytes. Pair 1
    // therefore starts at byte 8.
    pairs.U8(0, 1).U8(1, 2).U16(2, 1).U16(4, 0).U8(6, 0x10).U8(7, 0x20);
    pairs.U8(8, 0).U8(9, 3).U16(10, 40).U16(12, 300);
    const auto full = WithSheet({pairs});
    const XyGraphPair& p0 = full->XyPairs[0][0];
    EXPECT_EQ(p0.Show, 1);
    EXPECT_EQ(p0.FileGraph, 2);
    EXPECT_EQ(p0.XChannel, 1);
    EXPECT_EQ(p0.YChannel, 0);
    EXPECT_EQ(p0.Color, Rgb(0x10, 0x20, 0));
    EXPECT_EQ(p0.Graph, 0);
    const XyGraphPair& p1 = full->XyPairs[0][1];
    EXPECT_EQ(p1.Show, 0);
    // Slots 40 and 300 are not in the recording, so they are replaced by 0 and 1 and the pair
    // still points at real data.
    EXPECT_EQ(p1.XChannel, 0);
    EXPECT_EQ(p1.YChannel, 1);
    EXPECT_EQ(p1.Color, 0x0000FFu);

    // Sixteen bytes hold pairs 0 and 1; pair 2 keeps its defaults.
    const auto shortPart = WithSheet({pairs});
    EXPECT_EQ(shortPart->XyPairs[0][1].XChannel, 0);
    EXPECT_EQ(shortPart->XyPairs[0][2].Show, 0);
    EXPECT_EQ(shortPart->XyPairs[0][2].XChannel, -1);
}

TEST(ChunkSheet, ShownRangePresentAbsentAndShort)
{
    const auto full = WithSheet({SubChunk("SXFSSHTW", 0, 0, 8).S32(0, 5).S32(4, 20)});
    EXPECT_EQ(full->SheetFirstSample, 5);
    EXPECT_EQ(full->SheetLastSample, 20);
    // A missing part and one without payload must give the same result, -1 for no stated range.
    for (const auto& head : {WithSheet({}), WithSheet({SubChunk("SXFSSHTW", 0, 0, 0)})}) {
        EXPECT_EQ(head->SheetFirstSample, -1);
        EXPECT_EQ(head->SheetLastSample, -1);
    }
    // Parts of a sheet outside it are not the sheet's.
    ChunkRecording rec = SampleChunkRecording();
    rec.info.push_back(SubChunk("SXFSSHET", 0, 0, 32).U8(18, 4));
    // Added beside the sheet and not through Inner, so it has the right tag and indices but the
    // wrong parent.
    rec.info.push_back(SubChunk("SXFSSHTW", 0, 0, 8).S32(0, 5).S32(4, 20));
    EXPECT_EQ(Load(MakeChunkRecording(rec), true)->SheetFirstSample, -1);
}

TEST(ChunkLoad, DamagedChunksAreSkippedAndLookupsAnswerDefaults)
{
    ChunkRecording rec = SampleChunkRecording();
    Bytes file = MakeChunkRecording(rec);
    const std::size_t info = ChunkRecordingInfoOffset(rec);
    // An information chunk of index 2 is not kept.
    Bytes other = file;
    // The index follows the 8-byte tag. With it changed to 2 the chunk is not buffered, and the
    // queries below must answer without any information chunk.
    other[info + 8] = 2;
    const auto head = Load(other);
    EXPECT_EQ(head->Blocks.ChunkBufferCount, 0);
    EXPECT_EQ(head->GetChunkSamplingPeriod(0), 0.0);
    EXPECT_EQ(head->GetChunkZeroCode(0), 0x8000);
    EXPECT_DOUBLE_EQ(head->GetChunkConvertRatio(0), 1.0);
    // Without a data stream the file does not load; every cut of the file loads or refuses without a
    // read outside it.
    for (std::size_t n = 512; n < file.size(); n += 97) {
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        Load(cut);
    }
    // Cut exactly where the information chunk begins, this keeps the header but no data stream,
    // hence status 0.
    const Bytes header(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(info));
    EXPECT_EQ(Load(header)->LoadStatus, 0);
}

}  // namespace
}  // namespace quon::test
