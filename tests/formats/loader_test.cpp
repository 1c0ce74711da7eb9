/*
 * Builds small recordings in memory, loads them through CWaveHeadInfo and checks the header model
 * that comes out. Most tests fill a Recording6121 spec, let Make6121 or MakeJoined6121 turn it
 * into 512-byte blocks, edit single cells or bytes, and hand the built bytes to Loaded, which runs
 * Serialize and keeps the loader's messages. Tests about where blocks are placed call
 * LoadFileHeader directly and look at the block slots, and the SampleLayout tests set fields on an
 * empty header without loading anything. RefusedFiles feeds both the refusal test and the header
 * extent test at the end, so an entry added there must hold for both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/header_cells.h"
#include "formats/wave_head_info.h"
#include "support/recording_builder.h"

namespace quon::test {
namespace {

// Answers Ok at once and keeps the text, so a test can load a refused file without a dialog and
// then count the messages and compare their wording. The icon and the buttons are dropped and
// can't be checked through this class.
class RecordedMessages : public IMessageSink {
public:
    MsgAnswer Show(const std::string& text, MsgIcon, MsgButtons) override
    {
        texts.push_back(text);
        return MsgAnswer::Ok;
    }
    std::vector<std::string> texts;
};

// Loads `bytes` as the document does and keeps what the loader said.
struct Loaded {
    std::unique_ptr<CWaveHeadInfo> head = std::make_unique<CWaveHeadInfo>();
    RecordedMessages messages;

    // The load runs in the constructor body, after both members exist, so the sink's address is
    // valid by then. A refused file doesn't throw here: a test has to look at LoadStatus first.
    // The bytes are often a temporary that is gone after the declaration, so whatever a test reads
    // later must live in the header itself.
    explicit Loaded(const Bytes& bytes, const std::string& path = "/data/A0001.MEM")
    {
        head->Serialize(LoadArchive{bytes, path, &messages});
    }
    CWaveHeadInfo& operator*() { return *head; }
    CWaveHeadInfo* operator->() { return head.get(); }
};

using Pair = std::array<std::int32_t, 2>;

TEST(Loader, MemRecordingOfTwoChannelsAndALogicUnit)
{
    Recording6121 spec;
    spec.records = {{100, -100}, {200, -200}};
    spec.logic = {0x05, 0x0A};
    Loaded h(Make6121(spec).Build());
    ASSERT_EQ(h->LoadStatus, 1);
    // A recording that loads must do so silently; the loader's message belongs to refused files.
    EXPECT_TRUE(h.messages.texts.empty());
    EXPECT_EQ(h->FilePath, "/data/A0001.MEM");
    EXPECT_EQ(h->Format, DataFormat1);
    EXPECT_EQ(h->Machine, MachineType15);
    EXPECT_EQ(h->Function, FunctionMem);
    EXPECT_EQ(h->MaxMinPairs, 0);
    EXPECT_EQ(h->DataLength, 2u);
    // Two analog channels of one 16-bit word each and one byte for the logic unit: 2 x 2 + 1 = 5
    // bytes a record.
    EXPECT_EQ(h->RecordSize[0], 5);
    // Positions count values from the start of the record, not bytes: channel 1 at position 1
    // begins at byte 2, and the logic unit at position 2 begins at byte 4.
    EXPECT_EQ(h->ValuePositions[0], (Pair{0, 0}));
    EXPECT_EQ(h->ValuePositions[1], (Pair{1, 1}));
    // A channel that is not stored has -1 in both halves of its position, which keeps it apart
    // from position 0, the first stored channel.
    EXPECT_EQ(h->ValuePositions[2], (Pair{-1, -1}));
    EXPECT_EQ(h->LogicValuePositions[0], (Pair{2, 2}));
    EXPECT_EQ(h->LogicUnitIndex[0], 0);
    EXPECT_EQ(h->PositionSlots[0], 0);
    EXPECT_EQ(h->PositionSlots[1], 1);
    EXPECT_EQ(h->GetSampleLayout(), SampleLayout0);
    // Five header blocks: first, two "HC", "HL", "HS", "HPF6121_1", "HPV6121_11".
    EXPECT_EQ(h->GetDataOffset(), 7u * 512);
    EXPECT_EQ(h->LayoutSetCount, 1u);
    EXPECT_EQ(h->LayoutSets[0].VerticalDivisions, 10);
    EXPECT_EQ(h->AnalogCh[0].Saved, 1);
    EXPECT_EQ(h->AnalogCh[1].Output, 1);
    EXPECT_EQ(h->AnalogCh[2].Saved, 0);
    EXPECT_EQ(h->LogicUnit[0].Saved, 1);
}

TEST(Loader, RmsRecordingStoresMaximumMinimumPairs)
{
    Recording6121 spec;
    spec.function = "RMS_REC";
    // One record: each of the two channels stores two words, its maximum and then its minimum.
    spec.records = {{100, 90, -100, -110}};
    Loaded h(Make6121(spec).Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->Function, FunctionRms);
    EXPECT_EQ(h->MaxMinPairs, 1);
    // Two channels of two words each and one logic byte: 2 x 4 + 1 = 9 bytes.
    EXPECT_EQ(h->RecordSize[0], 9);
    // The positions are the same as in a MEM recording because a maximum-minimum pair counts as
    // one value. Channel 1 at position 1 now begins at byte 4, and the logic unit at position 2
    // begins at byte 8.
    EXPECT_EQ(h->ValuePositions[0], (Pair{0, 0}));
    EXPECT_EQ(h->ValuePositions[1], (Pair{1, 1}));
    EXPECT_EQ(h->LogicValuePositions[0], (Pair{2, 2}));
    EXPECT_EQ(h->GetSampleLayout(), SampleLayout1);
}

TEST(Loader, RealTimeRecordingTakesOneWordPerStorageSlot)
{
    Recording6121 spec;
    RecordingBuilder rec = Make6121(spec);
    // This cell alone makes the recording a real-time one; the function cell stays as the builder
    // wrote it.
    rec.Block(0).Cell(41, "REAL_MEM");
    Loaded h(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->RealTime, 1);
    // Two channels of one word give 4 bytes; the logic unit adds no byte of its own, unlike the 5
    // bytes of the same channels in a plain MEM recording.
    EXPECT_EQ(h->RecordSize[0], 4);
    EXPECT_EQ(h->ValuePositions[0], (Pair{0, 0}));
    EXPECT_EQ(h->ValuePositions[1], (Pair{1, 1}));
    EXPECT_EQ(h->LogicValuePositions[0], (Pair{0, 0}));
    EXPECT_EQ(h->GetSampleLayout(), SampleLayout4);
}

TEST(Loader, DataBeginAfterTheHeaderBlocksCellOneNames)
{
    Recording6121 spec;
    RecordingBuilder rec = Make6121(spec);
    while (rec.BlockCount() < 24)
        rec.Add("QQ");  // no tag the loader knows: skipped
    // Cell 1 of the first block holds the number of header blocks, so it has to agree with the 24
    // blocks built above. The data then begin at 24 x 512 = 12288.
    rec.Block(0).Cell(1, "24");
    Loaded h(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->GetDataOffset(), 12288u);
}

TEST(Loader, ChannelBlocksGoToTheStoredChannels)
{
    Recording6121 spec;
    spec.channelCount = 8;
    // Three of eight channels are stored. Channel blocks carry no slot number here: the first goes
    // to channel 0, the second to channel 5 and the third to channel 7.
    spec.channels = {0, 5, 7};
    spec.comments = {"first", "sixth", "eighth"};
    spec.units = {"V", "A", "m/s"};
    Loaded h(Make6121(spec).Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_TRUE(h->HasChannelBlock(0));
    EXPECT_TRUE(h->HasChannelBlock(5));
    EXPECT_TRUE(h->HasChannelBlock(7));
    for (int slot : {1, 2, 3, 4, 6})
        EXPECT_FALSE(h->HasChannelBlock(slot)) << slot;
    EXPECT_EQ(h->AnalogCh[5].Comment, "sixth");
    EXPECT_EQ(h->AnalogCh[7].ScalingUnit, "m/s");
    EXPECT_EQ(h->AnalogCh[0].Comment, "first");
    // Stored channels are packed without gaps for the missing ones, so channel 5 is the second
    // value of the record and channel 7 the third.
    EXPECT_EQ(h->ValuePositions[5], (Pair{1, 1}));
    EXPECT_EQ(h->ValuePositions[7], (Pair{2, 2}));
    // The one logic unit is rounded up to a whole byte and the three channels take two bytes each:
    // 1 + 6 = 7.
    EXPECT_EQ(h->RecordSize[0], (1 + 1) / 2 + 2 * 3);
}

TEST(Loader, UnknownTagsAreSkippedAndLaterBlocksStillPlaced)
{
    RecordingBuilder rec;
    // The mask in cell 34 stores channels 0, 5 and 7, so the three "HC" blocks below must end up
    // in those slots in that order.
    rec.First("HW").Cell(2, "6112").Cell(9, "6112").Cell(26, 8).Cell(34, "10000101");
    rec.Add("HC").Cell(17, "a");
    // The two skipped blocks sit between the first and second "HC" blocks on purpose: if either
    // advanced the count of channel blocks, "b" would miss slot 5.
    rec.Add("HZZ");
    rec.Add("HPD6123");
    rec.Add("HC").Cell(17, "b");
    rec.Add("HC").Cell(17, "c");
    rec.Add("HT");
    CWaveHeadInfo h;
    ASSERT_TRUE(h.LoadFileHeader(LoadArchive{rec.Build(), "x", nullptr}));
    EXPECT_EQ(h.Machine, MachineType4);
    EXPECT_EQ(GetCellText12(h.ChannelBlock(0), 17), "a");
    EXPECT_EQ(GetCellText12(h.ChannelBlock(5), 17), "b");
    EXPECT_EQ(GetCellText12(h.ChannelBlock(7), 17), "c");
    EXPECT_TRUE(h.Blocks.Has(BlockGroup::Trigger, 0));
}

TEST(Loader, CellOneOfOneReadsNoFurtherBlock)
{
    RecordingBuilder rec;
    // Cell 1 limits the header to the first block although two more blocks follow in the file.
    // They are then part of the data, which begin at byte 512.
    rec.First("HW").Cell(1, "1").Cell(2, "6112").Cell(9, "6112").Cell(26, 2).Cell(34, "11");
    rec.Add("HC");
    rec.Add("HC");
    CWaveHeadInfo h;
    ASSERT_TRUE(h.LoadFileHeader(LoadArchive{rec.Build(), "x", nullptr}));
    for (int slot = 0; slot < kAnalogSlotCount; ++slot)
        ASSERT_FALSE(h.HasChannelBlock(slot)) << slot;
    EXPECT_EQ(h.GetDataOffset(), 512u);
}

// Slots that other recorders' tags select, by the tag table.
TEST(Loader, TagTablePlacesBlocksByKindAndNumber)
{
    RecordingBuilder rec;
    // The masks store analog channels 1 and 3 and logic unit 2. Slots taken from a running count
    // therefore differ from slots taken from the stored channels, and the checks below can tell
    // the two rules apart.
    rec.First("HW").Cell(2, "6112").Cell(9, "6112").Cell(26, 4).Cell(34, "0101").Cell(27, 4).Cell(39, "0010");
    // This block also advances the running count, which is why the "HC" block after it goes to the
    // second stored channel, 3, and not to the first, 1.
    rec.Add("HU").Cell(17, "u0");          // the running channel count itself: slot 0
    rec.Add("HC").Cell(17, "c");           // second block: the second stored channel, 3
    // The slot is 255 plus the number in cell 1: 255 + 3 = 258. The next block's 17 would give
    // 272, which has to stay empty.
    rec.Add("HZ").Cell(1, 3);              // slot 258
    rec.Add("HZ").Cell(1, 17);             // ignored
    rec.Add("HL").Cell(17, "l");           // first stored unit: 2
    rec.Add("HG").Cell(17, "g");           // the running logic count: slot 1
    rec.Add("HPF6112_2");                  // parameter slot 1
    // The two digits, each less one, give 1 and 2, and the second is multiplied by 14: slot 1 + 14
    // x 2 = 29.
    rec.Add("HPV6112_23");                 // second parameter slot 1 + 14 x 2
    // Event slots are one less than the digit in the tag, so 3, B (11) and 2 give slots 2, 10 and
    // 1. The three blocks need different digits, or one would hide another.
    rec.Add("HPE6112_3");                  // event slot 2 (hexadecimal digit at byte 8)
    rec.Add("HPE6112_B");                  // event slot 10
    rec.Add("HE6101_2");                   // event slot 1 (digit at byte 7)
    // "HX" blocks take consecutive slots in file order, so both are kept, while the two "HS"
    // blocks below share one slot.
    rec.Add("HX").Cell(17, "x0");
    rec.Add("HX").Cell(17, "x1");
    rec.Add("HS").Cell(17, "s0");
    rec.Add("HS").Cell(17, "s1");          // a later settings block replaces an earlier one
    CWaveHeadInfo h;
    ASSERT_TRUE(h.LoadFileHeader(LoadArchive{rec.Build(), "x", nullptr}));
    EXPECT_EQ(GetCellText12(h.ChannelBlock(0), 17), "u0");
    EXPECT_EQ(GetCellText12(h.ChannelBlock(3), 17), "c");
    EXPECT_TRUE(h.HasChannelBlock(258));
    EXPECT_FALSE(h.HasChannelBlock(256 + 16));
    EXPECT_EQ(GetCellText12(h.LogicBlock(2), 17), "l");
    EXPECT_EQ(GetCellText12(h.LogicBlock(1), 17), "g");
    EXPECT_TRUE(h.Blocks.Has(BlockGroup::Parameter, 1));
    EXPECT_TRUE(h.Blocks.Has(BlockGroup::Parameter2, 1 + 14 * 2));
    EXPECT_TRUE(h.Blocks.Has(BlockGroup::Event, 2));
    EXPECT_TRUE(h.Blocks.Has(BlockGroup::Event, 10));
    EXPECT_TRUE(h.Blocks.Has(BlockGroup::Event, 1));
    EXPECT_EQ(GetCellText12(h.Blocks.Block(BlockGroup::Extension, 1), 17), "x1");
    EXPECT_EQ(GetCellText12(h.SettingsBlock(), 17), "s1");
}

// One file the loader must refuse. The name is printed when a check fails, and message tells
// whether the refusal must come with exactly one message or with none.
struct RefusedFile {
    const char* name;
    Bytes bytes;
    bool message;
};

// Takes the builder by value, so the block is removed from a copy and the caller's builder keeps
// it.
Bytes Without(RecordingBuilder rec, std::string_view tag)
{
    rec.RemoveBlock(rec.IndexOf(tag));
    return rec.Build();
}

// The entries run from files refused on their first block alone, over wrong parameter blocks and
// wrong sizes or block counts, to joined files and other formats. In this list only the wrong
// parameter blocks produce a message.
std::vector<RefusedFile> RefusedFiles()
{
    std::vector<RefusedFile> files;
    const Recording6121 spec;
    const Bytes good = Make6121(spec).Build();

    RecordingBuilder other;
    other.First("XY").Cell(2, "6121");
    files.push_back({"first block of no listed kind", other.Build(), false});
    RecordingBuilder model;
    model.First("6115");
    files.push_back({"6115 file", model.Build(), false});
    RecordingBuilder realTimeApp;
    realTimeApp.First("HLW");
    files.push_back({"real-time application file", realTimeApp.Build(), false});

    files.push_back({"no HPF6121_1 block", Without(Make6121(spec), "HPF6121_1"), true});
    RecordingBuilder wrongModel = Make6121(spec);
    // The tag is still right; the model number at byte 162 is not, so the block's content has to
    // be compared as well as its tag.
    wrongModel.Block(wrongModel.IndexOf("HPF6121_1")).Be16(162, 6122);
    files.push_back({"HPF6121_1 of another model", wrongModel.Build(), true});
    RecordingBuilder wrongTag = Make6121(spec);
    // Only the model digits in the tag change. The block is still in the file, but the 6121
    // recording no longer has the parameter block of its own model.
    wrongTag.Block(wrongTag.IndexOf("HPF6121_1")).Text(0, "HPF6112_1");
    files.push_back({"parameter block of another model", wrongTag.Build(), true});

    files.push_back({"empty file", Bytes{}, false});
    files.push_back({"first block cut short", Bytes(good.begin(), good.begin() + 300), false});
    // Only three blocks are left, while cell 1 still names the full header, so the blocks it
    // promises run past the end of the file.
    files.push_back({"header shorter than its block count", Bytes(good.begin(), good.begin() + 3 * 512), false});
    RecordingBuilder zeroBlocks = Make6121(spec);
    zeroBlocks.Block(0).Cell(1, "0");
    files.push_back({"block count 0", zeroBlocks.Build(), false});
    RecordingBuilder huge = Make6121(spec);
    // The count is past the range of 32 bits as well as past the file, so it must be refused and
    // not narrowed to some smaller number that might fit.
    huge.Block(0).Cell(1, "999999999999");
    files.push_back({"block count past the file", huge.Build(), false});

    RecordingBuilder joinedCell = MakeJoined6121(std::vector<Recording6121>{spec}, 5, 0);
    // In a joined file cell 1 of the first block is 1 even though the headers of all its sources
    // follow, so a larger count, valid in a plain recording, is refused here.
    joinedCell.Block(0).Cell(1, "2");
    files.push_back({"joined file whose cell 1 is not 1", joinedCell.Build(), false});

    RecordingBuilder joinedShort = MakeJoined6121(std::vector<Recording6121>{spec, spec}, 5, 0);
    // Searches backwards, so the first "HW" block found is the first block of the last source. The
    // loop stops before block 2, where the first source begins.
    for (int i = joinedShort.BlockCount() - 1; i > 2; --i)
        if (GetCellText12(joinedShort.Block(i).span(), 0) == "HW") {
            // From block i to the end there are BlockCount() - i blocks, and the source now claims
            // one more. With 16 blocks and the last source at block 9, for example, 7 remain and
            // the cell says 8.
            joinedShort.Block(i).Cell(1, joinedShort.BlockCount() - i + 1);
            break;
        }
    files.push_back({"joined file whose last source's header runs past its blocks", joinedShort.Build(), false});

    RecordingBuilder format2;
    format2.First("HW").Cell(2, "6118").Cell(9, "6118").Cell(4, "MEM");
    files.push_back({"format 2 (not loaded yet)", format2.Build(), false});
    RecordingBuilder format11;
    format11.First("HW").Cell(2, "6117").Cell(9, "6117").Cell(4, "MEM");
    files.push_back({"format 11 without its parameter blocks", format11.Build(), false});
    return files;
}

TEST(Loader, RefusedFilesGiveLoadStatusZero)
{
    for (const RefusedFile& file : RefusedFiles()) {
        Loaded h(file.bytes, "/data/bad.MEM");
        EXPECT_EQ(h->LoadStatus, 0) << file.name;
        // A refused file leaves no path behind, so the header can't be taken for that of an open
        // file.
        EXPECT_TRUE(h->FilePath.empty()) << file.name;
        if (file.message) {
            // Exactly one message is expected, with the path after an empty line. Both the count
            // and the wording, line breaks included, are fixed by this test.
            ASSERT_EQ(h.messages.texts.size(), 1u) << file.name;
            EXPECT_EQ(h.messages.texts[0], "This file is not a waveform file.\n\n/data/bad.MEM") << file.name;
        } else {
            EXPECT_TRUE(h.messages.texts.empty()) << file.name;
        }
    }
}

TEST(Loader, RealTimeApplicationFilesAreMarkedAsFormatFive)
{
    RecordingBuilder rec;
    rec.First("HLS");
    Loaded h(rec.Build());
    // The format is set although the load is refused, so a caller can recognise this kind of file
    // from Format while LoadStatus stays 0.
    EXPECT_EQ(h->Format, DataFormat5);
    EXPECT_EQ(h->LoadStatus, 0);
}

TEST(Loader, BinaryDatesAndTheirYearPivot)
{
    struct Case {
        std::uint8_t year;
        int expected;
    };
    // The stored year has two digits. 0 to 80 fall in the 2000s and 81 to 99 in the 1900s, so 80
    // and 81 are the two sides of the pivot and 0 and 99 the ends of the range.
    for (const Case c : {Case{80, 2080}, Case{81, 1981}, Case{0, 2000}, Case{99, 1999}}) {
        Recording6121 spec;
        spec.binaryTrigger = {c.year, 12, 31, 23, 59, 58};
        Loaded h(Make6121(spec).Build());
        ASSERT_EQ(h->LoadStatus, 1);
        EXPECT_EQ(h->TriggerDateTime, DateTime::FromParts(c.expected, 12, 31, 23, 59, 58)) << int(c.year);
        // Only the trigger bytes were changed, so the start must still be the builder's default
        // date.
        EXPECT_EQ(h->StartDateTime, DateTime::FromParts(2024, 5, 17, 10, 20, 0));
    }
}

TEST(Loader, InvalidBinaryDateIsRebuiltFromTheTriggerTexts)
{
    struct Case {
        const char* date;
        int expectedYear;
    };
    // 1980 and 2080 are both leap years but 1981 is not, so 29 February goes with the year 80 and
    // 28 February with the year 81.
    for (const Case c : {Case{"80-02-29", 2080}, Case{"81-02-28", 1981}}) {
        Recording6121 spec;
        // Month 0 and day 0 make no valid date. Both binary dates are cleared so that neither can
        // stand in for the other.
        spec.binaryTrigger = {0, 0, 0, 0, 0, 0};
        spec.binaryStart = {0, 0, 0, 0, 0, 0};
        spec.triggerDate = c.date;
        spec.triggerTime = "07:08:09.50";
        Loaded h(Make6121(spec).Build());
        ASSERT_EQ(h->LoadStatus, 1);
        // The hundredths in "07:08:09.50" are dropped: the rebuilt time is 07:08:09.
        const DateTime expected = DateTime::FromParts(c.expectedYear, 2, c.expectedYear == 2080 ? 29 : 28, 7, 8, 9);
        EXPECT_EQ(h->TriggerDateTime, expected) << c.date;
        // The start date falls back to the trigger texts too, so both dates end up equal.
        EXPECT_EQ(h->StartDateTime, expected) << c.date;
    }
}

TEST(Loader, ContinuousRoundRecordingsAreDatedByTheirStart)
{
    Recording6121 spec;
    RecordingBuilder rec = Make6121(spec);
    // Cell 40 marks the round recording, and cells 22 and 23 hold its start date and time. The
    // trigger date must be read from these two cells.
    rec.Block(0).Cell(40, "CONT_ROUND").Cell(22, "24-05-17").Cell(23, "10:20:00");
    Loaded h(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->TriggerDateTime, DateTime::FromParts(2024, 5, 17, 10, 20, 0));
    EXPECT_EQ(h->UseStartFraction, 1);
}

// 250 positions: the count in event block 0, 125 positions in each of blocks 1 and 2.
RecordingBuilder WithEvents(int count, bool secondBlock)
{
    // The trigger is far from 0 so that a mark which forgot to add it would be off by 1000 and
    // fail the checks.
    Recording6121 spec;
    spec.triggerPosition = 1000;
    RecordingBuilder rec = Make6121(spec);
    rec.Add("HPE6121_1").Be16(16, static_cast<std::uint16_t>(count));
    for (int b = 0; b < (secondBlock ? 2 : 1); ++b) {
        BlockBuilder& block = rec.Add(b == 0 ? "HPE6121_2" : "HPE6121_3");
        // 125 positions of 4 bytes from byte 12 on end at 12 + 500 = 512, which fills the block
        // exactly. One more would not fit, so longer lists go on in the next block.
        for (int i = 0; i < 125; ++i)
            block.Be32(12 + 4 * i, static_cast<std::uint32_t>(10 * (125 * b + i)));
    }
    return rec;
}

TEST(Loader, EventPositionsBecomeMarksAfterTheTrigger)
{
    Loaded h(WithEvents(250, true).Build());
    ASSERT_EQ(h->LoadStatus, 1);
    ASSERT_EQ(h->GetEventMarkCount(), 250);
    // Stored positions count from the trigger, so the stored 0 becomes 1000. Entries 124 and 125
    // are the last of the first position block and the first of the second; their steps of 10 must
    // run on across that boundary.
    EXPECT_EQ(h->EventMarks[0].Position, 1000u);
    EXPECT_EQ(h->EventMarks[124].Position, 1000u + 1240);
    EXPECT_EQ(h->EventMarks[125].Position, 1000u + 1250);
    EXPECT_EQ(h->EventMarks[249].Position, 1000u + 2490);
    EXPECT_EQ(h->EventMarks[249].Value, 0);
    EXPECT_EQ(h->EventMarks[249].CommentText(), "");
    EXPECT_EQ(h->EventMarks[0].Id, 0);
    EXPECT_EQ(h->EventMarks[249].Id, 249);

    // The count still says 250, but the second position block is absent. The marks stop at the 125
    // positions the file really holds.
    Loaded cut(WithEvents(250, false).Build());
    ASSERT_EQ(cut->LoadStatus, 1);
    EXPECT_EQ(cut->GetEventMarkCount(), 125);
}

TEST(Loader, ChannelRecordsAreCompletedFromTheBlocks)
{
    Recording6121 spec;
    RecordingBuilder rec = Make6121(spec);
    BlockBuilder& hpv = rec.Block(rec.IndexOf("HPV6121_11"));
    // Byte 22 + 1 hides channel 1. The other edits belong to channel 0: stored zoom 5, scaling
    // switched on, a ratio of 2.5 and an offset of -1.
    hpv.Byte(22 + 1, 0).Byte(24, 5).Byte(30, 1).BeFloat(36, 2.5f).BeFloat(44, -1.0f);
    // The search finds the first "HC" block, which is channel 0's. Channel 1 gets no colour text
    // of its own from the test.
    rec.Block(rec.IndexOf("HC")).Cell(30, "0 0 255");
    Loaded h(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    const AnalogChInfo& ch0 = h->AnalogCh[0];
    EXPECT_EQ(ch0.Kind, 1);
    EXPECT_EQ(ch0.ZoomCode(), 9);  // stored zoom byte 5
    EXPECT_DOUBLE_EQ(ch0.Zoom, 0.2);
    EXPECT_EQ(ch0.ScalingOn, 1);
    EXPECT_EQ(ch0.TwoPoint, 1);
    EXPECT_DOUBLE_EQ(ch0.ScalingRatio, 2.5);
    EXPECT_DOUBLE_EQ(ch0.ScalingOffset, -1.0);
    EXPECT_EQ(ch0.DisplayOn, 1);
    // The text lists red, green and blue, while the stored colour keeps red in the low byte and
    // blue in the third: 255 x 65536 = 0xFF0000.
    EXPECT_EQ(ch0.Color, 0xFF0000u);  // "0 0 255": blue
    EXPECT_EQ(ch0.ColumnName, "CH1");
    // Channel 1 is hidden on the recorder: not shown and in its default colour.
    EXPECT_EQ(h->AnalogCh[1].DisplayOn, 0);
    EXPECT_EQ(h->AnalogCh[1].Color, 0x00FF00u);
    // Without pair settings in the test, the two stored channels become X and Y of the first pair,
    // and that pair is shown while the next one is not.
    EXPECT_EQ(h->XyPairs[0][0].XChannel, 0);
    EXPECT_EQ(h->XyPairs[0][0].YChannel, 1);
    EXPECT_EQ(h->XyPairs[0][0].Show, 1);
    EXPECT_EQ(h->XyPairs[0][1].Show, 0);
    EXPECT_EQ(h->XyPairs[0][2].Color, 0x0000FFu);  // third entry of the pair colours
    EXPECT_EQ(h->ScalingMethod, 1);
    EXPECT_EQ(h->ScreenMode, 1);
}

TEST(Loader, TitleAndTriggerPositionComeFromTheTextCells)
{
    Recording6121 spec;
    spec.title = "run 7";
    spec.triggerPosition = 345;
    Loaded h(Make6121(spec).Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->Title, "run 7");
    EXPECT_EQ(h->TriggerPosition, 345u);
}

// A trigger before the first sample has no sample index; it must not wrap to one near 2^64, which every
// later position (event marks, time texts) would be counted from.
TEST(Loader, NegativeTriggerPositionIsKeptAtTheFirstSample)
{
    Recording6121 spec;
    spec.triggerPosition = -5;
    Loaded h(Make6121(spec).Build());
    ASSERT_EQ(h->LoadStatus, 1);
    // The signed getter still returns the stored -5. Only the unsigned sample index is raised to
    // 0, so code that needs the real distance has to use the getter.
    EXPECT_EQ(h->GetTriggerPosition(), -5);
    EXPECT_EQ(h->TriggerPosition, 0u);
}

TEST(Loader, JoinedRecordingOfTwoSources)
{
    Recording6121 a;
    a.comments = {"a1", "a2"};
    Recording6121 b;
    b.comments = {"b1", "b2"};
    // The second source stores no logic unit, so the joined record has four channels and a single
    // logic byte.
    b.logicUnits = {};
    const std::vector<Recording6121> sources = {a, b};
    // The numbers after the sources are the size of a joined record in bytes and the count of
    // records: 4 x 2 + 1 = 9 bytes, 4 records.
    RecordingBuilder rec = MakeJoined6121(sources, 9, 4);
    rec.Block(0).Cell(9, 2);
    // Two sources divide the screen in two: each channel's graph there comes from its block's cell 31.
    for (int i = 0; i < rec.BlockCount(); ++i)
        if (GetCellText12(rec.Block(i).span(), 17) == "b2")
            rec.Block(i).Cell(31, 1);
    Loaded h(rec.Build(), "/tmp/joined.HPW");
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->Joined, 1);
    EXPECT_EQ(h->JoinedFileCount, 2);
    EXPECT_EQ(h->DataLength, 4u);
    // Each source owns two channel slots, so channel k of source s is found in slot 2 x s + k:
    // "b1" is in slot 2 and "b2" in slot 3.
    EXPECT_EQ(h->Blocks.JoinedChannelStride, 2);
    EXPECT_EQ(GetCellText12(h->ChannelBlock(2), 17), "b1");
    EXPECT_EQ(GetCellText12(h->ChannelBlock(3), 17), "b2");
    EXPECT_EQ(h->AnalogCh[2].Comment, "b1");
    EXPECT_EQ(h->RecordSize[0], 9);
    EXPECT_EQ(h->RecordSizeCopy[0], 0);
    EXPECT_EQ(h->ValuePositions[2], (Pair{2, 2}));
    EXPECT_EQ(h->ValuePositions[3], (Pair{3, 3}));
    // The logic byte follows all four channels of both sources, so its position is 4 and not the 2
    // it has in a single source.
    EXPECT_EQ(h->LogicValuePositions[0], (Pair{4, 4}));
    EXPECT_EQ(h->LogicValuePositions[1], (Pair{-1, -1}));
    EXPECT_EQ(h->TriggerPosition, 2u);
    // The data begin after the blocks of every source, although cell 1 of the joined file's first
    // block counts only 1.
    EXPECT_EQ(h->GetDataOffset(), static_cast<std::uint64_t>(rec.BlockCount()) * 512);
    EXPECT_EQ(h->AnalogCh[3].ColumnName, h->GetAnalogChannelName(0, 3, 0));
    // Entry 1 of GraphByLayout is the screen divided in two. Cell 31 puts "b2" on graph 1 there,
    // "b1" stays on graph 0, and the undivided Graph is 0 for both.
    EXPECT_EQ(h->AnalogCh[3].GraphByLayout[1], 1);
    EXPECT_EQ(h->AnalogCh[2].GraphByLayout[1], 0);
    EXPECT_EQ(h->AnalogCh[3].Graph, 0);
    EXPECT_EQ(h->XyPairs[0][0].Show, 1);
    EXPECT_EQ(h->ScreenMode, 0);
}

TEST(Loader, JoinedSourceKeepsItsChannelBlocksWithinItsOwnSlots)
{
    Recording6121 a;
    a.channelCount = 3;
    a.channels = {0, 1, 2};
    a.comments = {"a1", "a2", "a3"};
    Recording6121 b;
    // The second source stores no channel at all, so nothing legitimate can fill slot 2: a block
    // found there could only be the first source's third.
    b.channels = {};
    const std::vector<Recording6121> sources = {a, b};
    Loaded h(MakeJoined6121(sources, 4, 0).Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_TRUE(h->HasChannelBlock(1));
    // The first source's third block would land in the second source's first slot.
    EXPECT_FALSE(h->HasChannelBlock(2));
}

// A source's k-th logic block describes its k-th stored unit: a source that stores unit B alone has its
// block, with the unit's name and comments, in B's slot, not in A's.
TEST(Loader, JoinedSourceKeepsEachLogicBlockInItsStoredUnitsSlot)
{
    struct Case {
        const char* name;
        std::vector<int> units;  // the first source's stored units of its four; the second stores A
    };
    const Case cases[] = {
        {"unit B alone", {1}},
        {"units A and C", {0, 2}},
        {"units C and D", {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording6121 a;
        // Four units in the first source give it slots 0 to 3, which pushes the second source's
        // unit A to slot 4.
        a.logicUnitCount = 4;
        a.logicUnits = c.units;
        const Recording6121 b;
        RecordingBuilder rec = MakeJoined6121(std::vector<Recording6121>{a, b}, 7, 0);
        // Each "HL" block's comments tell its source and its unit, the number its own cell 1 holds.
        int source = -1;
        // Block 2 is the first source's first block. Starting there leaves out the joined file's
        // own first block, so the first "HW" met turns source from -1 to 0.
        for (int i = 2; i < rec.BlockCount(); ++i) {
            BlockBuilder& block = rec.Block(i);
            const std::string tag = GetCellText12(block.span(), 0);
            if (tag == "HW")
                ++source;
            if (tag != "HL")
                continue;
            // Cell 1 of a logic block holds the unit number counted from 1, and cells 12, 16, 20
            // and 24 hold the comments of its four bits.
            const std::string unit = GetCellText12(block.span(), 1);
            for (int bit = 0; bit < 4; ++bit)
                block.Cell(12 + 4 * bit, "s" + std::to_string(source) + "u" + unit + "b" + std::to_string(bit));
        }
        Loaded h(rec.Build());
        ASSERT_EQ(h->LoadStatus, 1);
        // The first source's slots 0-3, then the second source's unit A in slot 4.
        for (int slot = 0; slot < 5; ++slot) {
            const bool stored = slot == 4 || std::find(c.units.begin(), c.units.end(), slot) != c.units.end();
            // Slot 4 gives unit 4 % 4 + 1 = 1 and source 4 / 4 = 1, so its comments must begin
            // with "s1u1b".
            const std::string unit = std::to_string(slot % 4 + 1);
            const std::string prefix = "s" + std::to_string(slot / 4) + "u" + unit + "b";
            EXPECT_EQ(h->Blocks.Has(BlockGroup::Logic, slot), stored) << "slot " << slot;
            // A slot without a block must read as empty text. That shows a block did not land in
            // the wrong slot as well as that it reached the right one.
            EXPECT_EQ(GetCellText12(h->LogicBlock(slot), 1), stored ? unit : "") << "slot " << slot;
            for (int bit = 0; bit < 4; ++bit)
                EXPECT_EQ(h->GetLogicComment(0, slot, bit), stored ? prefix + std::to_string(bit) : "")
                    << "slot " << slot << " bit " << bit;
        }
    }
}

// The sources of a joined file are found by its source count and each source's own block count: a
// source's header that repeats the first block's tag, or a first block whose tag only begins with "HW", keeps every
// source's blocks in its own slots.
TEST(Loader, JoinedSourcesAreCountedByTheirBlockCountsNotByTags)
{
    Recording6121 a;
    a.comments = {"a1", "a2"};
    Recording6121 b;
    b.comments = {"b1", "b2"};
    const std::vector<Recording6121> sources = {a, b};
    struct Case {
        const char* name;
        std::function<void(RecordingBuilder&)> edit;
    };
    // Block 2 is the first source's first block; the second source's follows that source's blocks.
    const auto second = [](RecordingBuilder& rec) {
        // Starts at 3 to step over the first source's own first block at 2. The search needs a
        // file with two sources, since the result is used as a block index without a check for -1.
        for (int i = 3; i < rec.BlockCount(); ++i)
            if (GetCellText12(rec.Block(i).span(), 0) == "HW")
                return i;
        return -1;
    };
    const Case cases[] = {
        {"a second HW block in the first source",
         [](RecordingBuilder& rec) {
             // Puts a block that looks like a source's first block into the middle of the first
             // source. A loader that counted tags would find three sources.
             rec.InsertBlock(4, "HW").Cell(1, 1);
             // The first source's block count must grow with the inserted block; otherwise the
             // second source would be looked for one block too early and the test would check
             // something else.
             rec.Block(2).Cell(1, GetCellInt(rec.Block(2).span(), 1) + 1);
         }},
        {"the first source's first block tagged HW<", [](RecordingBuilder& rec) { rec.Block(2).Text(0, "HW<"); }},
        {"the second source's first block tagged HW<",
         [second](RecordingBuilder& rec) { rec.Block(second(rec)).Text(0, "HW<"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBuilder rec = MakeJoined6121(sources, 9, 0);
        c.edit(rec);
        Loaded h(rec.Build());
        ASSERT_EQ(h->LoadStatus, 1);
        EXPECT_EQ(h->JoinedFileCount, 2);
        const char* comments[] = {"a1", "a2", "b1", "b2"};
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(h->AnalogCh[static_cast<std::size_t>(slot)].Comment, comments[slot]) << "slot " << slot;
        // Each source's one logic unit: the first of its own logic slots.
        EXPECT_EQ(h->LogicValuePositions[0], (Pair{4, 4}));
        // Both sources store one unit, and the two share the byte behind the four channels, which
        // is why they have the same position: 4 x 2 + 1 = 9 bytes hold everything.
        EXPECT_EQ(h->LogicValuePositions[kJoinedLogicStride], (Pair{4, 4}));
    }
}

TEST(SampleLayout, CodeByFormatAndFunction)
{
    struct Case {
        int format;
        int function;
        bool realTime;
        int code;
    };
    // The real-time flag counts before the function: format 1 with RMS gives 4 here, while the RMS
    // recording loaded earlier gives 1. The two format 11 rows show that there the function
    // chooses the code.
    const Case cases[] = {
        {1, FunctionMem, false, 0}, {10, FunctionRec, false, 1}, {1, FunctionRms, true, 4},
        {2, FunctionPow, false, 2}, {2, FunctionRms, false, 3},  {8, FunctionMem, false, 5},
        {8, FunctionRec, false, 6}, {9, FunctionMem, false, 7},  {9, FunctionRec, false, 8},
        {13, FunctionMem, false, 9}, {13, FunctionRec, false, 10}, {14, FunctionRec, false, 9},
        {11, FunctionXyc, false, 11}, {11, FunctionRms, false, 12}, {3, FunctionRec, false, 0},
    };
    auto h = std::make_unique<CWaveHeadInfo>();
    // One header serves all rows, so each round has to set format, function and flag together, or
    // a value from the row before would leak into the next.
    for (const Case& c : cases) {
        h->Format = c.format;
        h->Function = c.function;
        h->RealTime = c.realTime ? 1 : 0;
        EXPECT_EQ(h->GetSampleLayout(), c.code) << c.format << " " << c.function;
    }
}

TEST(SampleLayout, SecondTimebaseOnlyForChunkedNonRecFiles)
{
    auto h = std::make_unique<CWaveHeadInfo>();
    h->Format = DataFormat9;
    h->Function = FunctionMem;
    EXPECT_FALSE(h->HasSecondTimebase());
    // One channel with a code other than 0 is enough, even far from the first slots.
    h->TimeBaseCode[40] = 1;
    EXPECT_TRUE(h->HasSecondTimebase());
    // The channel code is still set here; the REC function alone has to turn the answer to false.
    h->Function = FunctionRec;
    EXPECT_FALSE(h->HasSecondTimebase());
    h->Function = FunctionMem;
    // The channel code is cleared first so that only the logic unit's code can make the next
    // answer true.
    h->TimeBaseCode[40] = 0;
    h->LogicTimeBaseCode[3] = 3;
    EXPECT_TRUE(h->HasSecondTimebase());
    // The logic code stays set, so the false below comes from the format alone.
    h->Format = DataFormat1;
    EXPECT_FALSE(h->HasSecondTimebase());
}

TEST(SampleLayout, DataOffsetOfHeaderlessAndFixedFormats)
{
    // No file is loaded. Format 8 has a fixed header of 4 x 512 = 2048 bytes, format 9 takes the
    // first sub-chunk's data position, and format 3 has no header, so its data begin at 0.
    auto h = std::make_unique<CWaveHeadInfo>();
    h->Format = DataFormat8;
    EXPECT_EQ(h->GetDataOffset(), 2048u);
    h->Format = DataFormat9;
    h->Blocks.SubChunkDataPositions[0] = 4096;
    EXPECT_EQ(h->GetDataOffset(), 4096u);
    h->Format = DataFormat3;
    EXPECT_EQ(h->GetDataOffset(), 0u);
}

}  // namespace
}  // namespace quon::test

namespace quon::test {
namespace {

// A 6112 recording: channels 0 and 1 of four, logic unit 0 of two, with its own parameter blocks.
RecordingBuilder Make6112()
{
    RecordingBuilder rec;
    // The masks in cells 34 and 39 must agree with the blocks added below: two stored channels
    // need two "HC" blocks and one stored unit one "HL" block.
    rec.First("HW").Cell(2, "6112").Cell(9, "6112").Cell(4, "MEM").Cell(6, 10).Cell(7, "24-05-17").Cell(8, "10:20:30.00")
        .Cell(10, 100).Cell(11, "1ms").Cell(26, 4).Cell(27, 2).Cell(28, "OFF").Cell(34, "1100").Cell(39, "10");
    rec.Add("HC").Cell(5, 50);
    rec.Add("HC").Cell(5, 50);
    rec.Add("HL");
    BlockBuilder& p = rec.Add("HPF6112_1");
    // The parameter block's date text has a two-digit year under the same pivot as the binary
    // dates, so 80 is read as 2080.
    p.Text(201, "80-01-02 03:04:05").Be32(252, 1).Byte(256, 1).Byte(257, 0).Byte(296, 7).Byte(344, 9);
    p.Byte(464, 3).Byte(472, 1).Byte(480, 3).Byte(488, 2).Byte(250, 0);
    // Channel settings are spread over two blocks, and both feed channel 0. This one carries its
    // zoom and zero code word, the next one its limits and its vernier.
    BlockBuilder& v0 = rec.Add("HPV6112_11");
    v0.Be32(12, 2).Byte(72, 1).Byte(73, 1).Byte(96, 2).Byte(97, 1).Be16(160, 0x0800);
    BlockBuilder& v1 = rec.Add("HPV6112_21");
    // 0xFFFE read as a signed word is -2, and the vernier expected for channel 0 is 1 - 2 x 0.01 =
    // 0.98. Read as unsigned it would be far off.
    v1.Be32(12, 2).Byte(16, 1).Byte(17, 1).Byte(24, 1).BeFloat(32, 5.0f).BeFloat(64, -5.0f).Be16(472, 0xFFFE);
    return rec;
}

TEST(Loader, Model6112ParameterBlocks)
{
    Loaded h(Make6112().Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->Machine, MachineType4);
    EXPECT_EQ(h->TriggerDateTime, DateTime::FromParts(2080, 1, 2, 3, 4, 5));
    EXPECT_EQ(h->PointsPerDiv, 100);
    EXPECT_EQ(h->ScreenMode, 0);
    EXPECT_EQ(h->LogicUnit[0].LogicCh[0].DisplayCode, 1);
    EXPECT_EQ(h->LogicUnit[0].UnitSettings[0], 7);
    EXPECT_EQ(h->LogicUnit[0].UnitBinarySettings[0], 9);
    // Pair 0: graph 3, X channel 1 (stored), Y channel 3 (not stored: the second stored channel).
    EXPECT_EQ(h->XyPairs[0][0].FileGraph, 3);
    EXPECT_EQ(h->XyPairs[0][0].Color, 0x0000FFu);
    EXPECT_EQ(h->XyPairs[0][0].Show, 1);
    EXPECT_EQ(h->XyPairs[0][0].XChannel, 1);
    EXPECT_EQ(h->XyPairs[0][0].YChannel, 1);
    EXPECT_EQ(h->XyPairs[0][0].DrawSetting, 2);
    EXPECT_EQ(h->XyPairs[0][1].Show, 0);
    EXPECT_EQ(h->XyPairs[0][1].Color, 0x00FFFFu);  // graph 0: entry 2
    EXPECT_EQ(h->XyPairs[0][9].FileGraph, 2);
    const AnalogChInfo& ch0 = h->AnalogCh[0];
    EXPECT_EQ(ch0.Kind, 1);
    EXPECT_EQ(ch0.ZoomCode(), 2);
    EXPECT_EQ(ch0.ZeroCodeWord, 0x0800);
    EXPECT_EQ(ch0.LimitsSet, 1);
    EXPECT_DOUBLE_EQ(ch0.UpperLimit, 5.0);
    EXPECT_DOUBLE_EQ(ch0.LowerLimit, -5.0);
    EXPECT_DOUBLE_EQ(ch0.Vernier, 0.98);
    EXPECT_EQ(h->AnalogCh[1].ZoomCode(), 1);
    EXPECT_DOUBLE_EQ(h->AnalogCh[1].Zoom, 1.0);
}

TEST(Loader, Model6109WithoutStoredChannelsPairsChannelZero)
{
    RecordingBuilder rec;
    // The mask stores no channel at all, so there are no channel blocks and no stored channel for
    // a graph pair to fall back on.
    rec.First("HW").Cell(2, "6109").Cell(9, "6109").Cell(4, "MEM").Cell(7, "81-03-04").Cell(8, "01:02:03.00")
        .Cell(26, 4).Cell(34, "0000").Cell(28, "OFF");
    rec.Add("HPF6109_1").Text(94, "81-03-04 01:02:03").Byte(20, 2);
    Loaded h(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->PointsPerDiv, 80);
    EXPECT_EQ(h->TriggerDateTime, DateTime::FromParts(1981, 3, 4, 1, 2, 3));
    // With nothing stored, the pairs must still hold a channel index that exists, so both sides
    // are 0 and not -1.
    for (const XyGraphPair& pair : h->XyPairs[0]) {
        EXPECT_EQ(pair.XChannel, 0);
        EXPECT_EQ(pair.YChannel, 0);
    }
}

}  // namespace
}  // namespace quon::test

namespace quon::test {
namespace {

TEST(Loader, Format14BlocksAreNamedByTheirCells)
{
    RecordingBuilder rec;
    rec.First("HW").Cell(2, "VX6122").Cell(9, "VX6122").Cell(4, "MEM");
    // "HW-001" has one slot of its own, while the "HW-002" blocks after it are kept in file order,
    // so "w1" is in slot 1.
    rec.Add("HW-001").Cell(17, "second");
    rec.Add("HW-002").Cell(17, "w0");
    rec.Add("HW-002").Cell(17, "w1");
    rec.Add("HC").Cell(1, "GPS7");
    rec.Add("HC").Cell(1, "GPS8");
    rec.Add("HC").Cell(1, "GPS3");          // slot 239 + 3
    // 255 + 1 + 2 x (2 - 1) = 258, the same slot that cell 1 of 3 selects through an "HZ" block in
    // the older tag table.
    rec.Add("HC").Cell(1, "W2-1");          // slot 255 + 1 + 2 x (2 - 1)
    rec.Add("HC").Cell(1, "17");            // slot 16
    rec.Add("HC_02").Cell(1, "5");
    // 264 + 2 = 266. The next block's Z9 would give 264 + 8 = 272, which is checked to stay empty.
    rec.Add("HZ").Cell(1, "Z3");            // slot 264 + 2
    rec.Add("HZ").Cell(1, "Z9");            // ignored
    rec.Add("HJ").Cell(1, "P2");
    rec.Add("HL").Cell(1, "INTL    3");     // the number from character 8
    // 16 / 15 is an integer division and gives 1, so the slot is 4 + 1 + 4 = 9.
    rec.Add("HL").Cell(1, "CAN  16 2");     // u = 16, m = 2: slot 4 + 1 + 4 x (16 / 15)
    rec.Add("HX02");
    // The event slot comes from the binary byte at 13, not from a digit in the tag: 4 gives slot
    // 4, without taking one off.
    rec.Add("HE-VX6122").Byte(13, 4);
    rec.Add("HOF6122_3");
    // Channel 1 x 16 + 1 = 17 and item 3 give slot 3 + 14 x 17 = 241.
    rec.Add("HOVA_____2").Be16(18, 3).Be16(20, 1);  // analog: group 1 x 16 + 1, item 3
    CWaveHeadInfo h;
    ASSERT_TRUE(h.LoadFileHeader(LoadArchive{rec.Build(), "x", nullptr}));
    EXPECT_EQ(h.Format, DataFormat14);
    EXPECT_EQ(GetCellText12(h.SecondBlock(), 17), "second");
    EXPECT_EQ(GetCellText12(h.Blocks.Block(BlockGroup::ExtraWave, 1), 17), "w1");
    // GPS3, W2-1, 17 and Z3 account for 242, 258, 16 and 266. The other five slots come from the
    // GPS7 and GPS8 blocks, so a single block can fill more than one slot.
    for (int slot : {246, 247, 248, 249, 252, 242, 258, 16, 266})
        EXPECT_TRUE(h.HasChannelBlock(slot)) << slot;
    EXPECT_FALSE(h.HasChannelBlock(264 + 8));
    EXPECT_TRUE(h.Blocks.Has(BlockGroup::Channel2, 4));
    EXPECT_TRUE(h.Blocks.Has(BlockGroup::Unit, 1));
    EXPECT_TRUE(h.Blocks.Has(BlockGroup::Logic, 2));
    EXPECT_TRUE(h.Blocks.Has(BlockGroup::Logic, 9));
    EXPECT_TRUE(h.Blocks.Has(BlockGroup::Extension, 1));
    EXPECT_TRUE(h.Blocks.Has(BlockGroup::Event, 4));
    EXPECT_TRUE(h.Blocks.Has(BlockGroup::Parameter, 2));
    EXPECT_TRUE(h.Blocks.Has(BlockGroup::Parameter2, 3 + 14 * 17));
}

TEST(Loader, Format9ChannelBlocksByUnitAndChannel)
{
    RecordingBuilder rec;
    rec.First("HW").Cell(2, "6119").Cell(9, "6119").Cell(4, "MEM");
    // Cell 1 joins a unit and a channel number. Channel 99 of unit 3 goes to 255 + 3 = 258, and
    // channel 05 of unit 3 in the next block goes to (3 - 1) x 16 + (5 - 1) = 36.
    rec.Add("HC").Cell(1, "0399");
    rec.Add("HC").Cell(1, "0305");
    CWaveHeadInfo h;
    // The chunk contents are read with the chunked format; the blocks are placed all the same.
    EXPECT_FALSE(h.LoadFileHeader(LoadArchive{rec.Build(), "x", nullptr}));
    EXPECT_TRUE(h.HasChannelBlock(258));
    EXPECT_TRUE(h.HasChannelBlock(36));
}

}  // namespace
}  // namespace quon::test

namespace quon::test {
namespace {

// What one load left: status, identification, messages, and every block slot.
void ExpectSameLoad(const Loaded& a, const Loaded& b, const std::string& name)
{
    EXPECT_EQ(a.head->LoadStatus, b.head->LoadStatus) << name;
    EXPECT_EQ(a.head->Format, b.head->Format) << name;
    EXPECT_EQ(a.head->Machine, b.head->Machine) << name;
    EXPECT_EQ(a.head->DataLength, b.head->DataLength) << name;
    EXPECT_EQ(a.head->AnalogChannelCount, b.head->AnalogChannelCount) << name;
    EXPECT_EQ(a.head->Joined, b.head->Joined) << name;
    EXPECT_EQ(a.messages.texts, b.messages.texts) << name;
    // The loop runs over the enumeration's own Count, so a group added later is compared without a
    // change here. The ASSERTs leave only this function at the first difference; the caller goes
    // on with its next file.
    for (int g = 0; g < static_cast<int>(BlockGroup::Count); ++g) {
        const auto group = static_cast<BlockGroup>(g);
        for (int slot = 0; slot < BlockGroupSize(group); ++slot) {
            ASSERT_EQ(a.head->Blocks.Has(group, slot), b.head->Blocks.Has(group, slot)) << name << " group " << g << " slot " << slot;
            const auto x = a.head->Blocks.Block(group, slot);
            const auto y = b.head->Blocks.Block(group, slot);
            // The form of std::equal with four iterators compares the lengths too, so a shorter
            // block can't pass as equal.
            ASSERT_TRUE(std::equal(x.begin(), x.end(), y.begin(), y.end())) << name << " group " << g << " slot " << slot;
        }
    }
}

TEST(Loader, TheHeaderExtentAloneLoadsAsTheWholeFileDoes)
{
    // Refused files belong to the comparison as well: the shortened file must be refused in the
    // same way and with the same message, not merely fail.
    std::vector<RefusedFile> files = RefusedFiles();
    Recording6121 spec;
    spec.records = {{1, 2}, {3, 4}, {5, 6}};
    spec.logic = {0x0F};
    files.push_back({"6121 recording", Make6121(spec).Build(), false});
    Recording6121 rms = spec;
    rms.function = "RMS_REC";
    rms.records = {{1, 2, 3, 4}};
    files.push_back({"RMS recording", Make6121(rms).Build(), false});
    const std::vector<Recording6121> sources = {spec, spec};
    RecordingBuilder joined = MakeJoined6121(sources, 10, 3);
    // 30 bytes of data for 3 records of 10 bytes, so the file really goes on past its header.
    joined.Data(Bytes(30, 7));
    files.push_back({"joined recording", joined.Build(), false});
    RecordingBuilder format8;
    format8.First("TAVIK6110");
    // Three more blocks complete the 2048-byte header of format 8; the 64 bytes after them are
    // data.
    for (int i = 0; i < 3; ++i)
        format8.Add("");
    format8.Data(Bytes(64, 1));
    files.push_back({"format-8 header", format8.Build(), false});
    RecordingBuilder format8Short;
    format8Short.First("TAVIK6110");
    files.push_back({"format-8 header cut short", format8Short.Build(), false});

    bool somePrefix = false;
    for (const RefusedFile& file : files) {
        const std::span<const std::uint8_t> bytes(file.bytes);
        // The extent is worked out from the first block and the file size alone. The minimum is
        // needed because span::first must not be asked for more than the file holds, and the list
        // contains an empty file and one of 300 bytes.
        const std::uint64_t extent = CWaveHeadInfo::HeaderLoadExtent(bytes.first(std::min<std::size_t>(bytes.size(), 512)), bytes.size());
        ASSERT_LE(extent, bytes.size()) << file.name;
        // An extent that was simply the file size would pass every comparison below. At least one
        // file must really be shortened for the test to mean anything.
        somePrefix = somePrefix || extent < bytes.size();
        const Bytes prefix(file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(extent));
        // Both loads use the same default path, since the path is part of the message text that is
        // compared.
        ExpectSameLoad(Loaded(file.bytes), Loaded(prefix), file.name);
    }
    EXPECT_TRUE(somePrefix);
    // A claimed size of 1 GiB must not enlarge the extent: it follows the header's block count and
    // leaves the data out.
    EXPECT_EQ(CWaveHeadInfo::HeaderLoadExtent(Make6121(spec).Build(), 1u << 30), Make6121(spec).BlockCount() * 512u);
}

}  // namespace
}  // namespace quon::test
