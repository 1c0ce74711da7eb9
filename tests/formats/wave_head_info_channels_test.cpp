/*
 * Checks how a waveform header works out which analog channels, calculation channels and logic
 * units a recording stores, and where the samples of some of them lie. Each test builds a header
 * in memory, puts numbered text cells into its blocks and then asks the header questions. The
 * answers depend on the cells and also on fields set on the header, such as Format, Joined,
 * Function and the channel counts. The map tests therefore fix those fields before asking, either
 * through Loaded() or by hand. The later tests turn save position entries and channel order into
 * byte offsets.
 */
#include <gtest/gtest.h>

#include "formats/wave_head_info.h"
#include "header_test_support.h"

namespace quon {
namespace {

using test::BlockBuilder;
using test::NewHeader;
using test::Put;

// A header of the given format whose first block carries the cells, with the counts the loader takes.
std::unique_ptr<CWaveHeadInfo> Loaded(int format, const BlockBuilder& first, int machine = MachineType4)
{
    auto h = NewHeader(format, machine);
    Put(*h, BlockGroup::First, 0, first);
    // The counts are taken only after the block is in place, because the getters read its cells,
    // for example cell 26 for the number of analog channels.
    h->AnalogChannelCount = static_cast<std::uint32_t>(h->GetAnalogChannelCount());
    h->LogicUnitCount = static_cast<std::uint32_t>(h->GetLogicUnitCount());
    return h;
}

TEST(HeaderChannelMaps, Format1AnalogMap)
{
    auto h = Loaded(DataFormat1, BlockBuilder("HW").Cell(26, "16").Cell(34, "101"));
    EXPECT_TRUE(h->IsAnalogChannelSaved(0));
    EXPECT_FALSE(h->IsAnalogChannelSaved(1));
    EXPECT_TRUE(h->IsAnalogChannelSaved(2));
    EXPECT_FALSE(h->IsAnalogChannelSaved(3));  // beyond the map
    EXPECT_FALSE(h->IsAnalogChannelSaved(-1));
    EXPECT_FALSE(h->IsAnalogChannelSaved(272));
    EXPECT_EQ(h->CountSavedAnalogChannels(), 2);
    EXPECT_EQ(h->GetSavedAnalogChannel(0), 0);
    EXPECT_EQ(h->GetSavedAnalogChannel(1), 2);
    // The result 0 is also a real channel number, so a caller has to stay below
    // CountSavedAnalogChannels() to tell the two apart.
    EXPECT_EQ(h->GetSavedAnalogChannel(2), 0);  // fewer stored
    EXPECT_TRUE(h->HasSavedAnalogChannel());
    EXPECT_EQ(h->GetSavedAnalogListText(0), "1 - 3 - - - - - - - - - - - - -");
    EXPECT_EQ(h->GetSavedAnalogListText(1), "");
}

TEST(HeaderChannelMaps, CountsPerFormat)
{
    struct Case {
        int format;
        int analog;
        int logic;
        int hj;
    };
    // The cells say 16 analog channels and 4 logic units throughout, so every other number here is
    // set by the format: 272 slots for format 9, 60 and 20 for format 14, and none at all for
    // format 5.
    const Case cases[] = {
        {1, 16, 4, 0}, {2, 16, 4, 0}, {3, 16, 2, 4}, {9, 272, 4, 0}, {11, 16, 16, 0}, {13, 16, 4, 0},
        {14, 60, 20, 2}, {5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto h = Loaded(c.format, BlockBuilder("HW").Cell(26, "16").Cell(27, "4"));
        EXPECT_EQ(h->GetAnalogChannelCount(), c.analog) << c.format;
        EXPECT_EQ(h->GetLogicUnitCount(), c.logic) << c.format;
        EXPECT_EQ(h->GetHjUnitCount(), c.hj) << c.format;
    }
    // With POW in cell 4, format 2 reports 32 channels although cell 26 still says 16.
    auto pow = Loaded(DataFormat2, BlockBuilder("HW").Cell(26, "16").Cell(4, "POW"));
    EXPECT_EQ(pow->GetAnalogChannelCount(), 32);
    auto joined = NewHeader(DataFormat1);
    joined->Joined = 1;
    EXPECT_EQ(joined->GetAnalogChannelCount(), 32);
    // Four logic units for each of eight sources.
    EXPECT_EQ(joined->GetLogicUnitCount(), 32);
}

TEST(HeaderChannelMaps, Format9UnitsOfSixteenSlots)
{
    // Each unit has two map characters and sixteen slots. Unit 0 takes "S1", which stores its
    // first eight slots yet shows in the list as the single entry S1-1. Unit 1 takes "13" and
    // starts at slot 16.
    auto h = Loaded(DataFormat9, BlockBuilder("HW").Cell(34, "S1130000"));
    // A format 9 channel also needs its sample stream, and no file is loaded here to set this
    // flag.
    h->Blocks.SubChunkFound[0] = 1;
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE(h->IsAnalogChannelSaved(k)) << k;
    for (int k = 8; k < 16; ++k)
        EXPECT_FALSE(h->IsAnalogChannelSaved(k)) << k;
    // Unit 1: characters "1" and "3": k 0 needs a in {1,3}, k 1 b in {1,3}, k 2 a in {2,3}, k 3 b in {2,3}.
    EXPECT_TRUE(h->IsAnalogChannelSaved(16));
    EXPECT_TRUE(h->IsAnalogChannelSaved(17));
    EXPECT_FALSE(h->IsAnalogChannelSaved(18));
    EXPECT_TRUE(h->IsAnalogChannelSaved(19));
    EXPECT_FALSE(h->IsAnalogChannelSaved(20));
    EXPECT_EQ(h->GetSavedAnalogListText(0), "S1-1 2-1 2-2 2-4");

    // The same two characters with nothing after them leave slot 0 unstored, even though the
    // stream is marked as found.
    auto exact = Loaded(DataFormat9, BlockBuilder("HW").Cell(34, "S1"));
    exact->Blocks.SubChunkFound[0] = 1;
    EXPECT_FALSE(exact->IsAnalogChannelSaved(0));
}

TEST(HeaderChannelMaps, Format9CalculationMapAndStreams)
{
    // Calculation channels start at 256. The first digit of cell 38 is 8, whose only set bit is
    // bit 3, so 256 + 3 = 259 is stored and 256 is not.
    auto h = Loaded(DataFormat9, BlockBuilder("HW").Cell(34, "110000").Cell(38, "8000"));
    h->Blocks.SubChunkFound[0] = 1;
    EXPECT_TRUE(h->IsAnalogChannelSaved(259));
    EXPECT_FALSE(h->IsAnalogChannelSaved(256));

    // A channel on the second time axis counts only for REC or when asked for.
    h->TimeBaseCode[0] = 1;
    EXPECT_FALSE(h->IsAnalogChannelSaved(0));
    // The stream for time axis 1 is now present, so the refusal that follows is due to the
    // function alone.
    h->Blocks.SubChunkFound[1] = 1;
    EXPECT_FALSE(h->IsAnalogChannelSaved(0));
    h->Function = FunctionRec;
    EXPECT_TRUE(h->IsAnalogChannelSaved(0));
    // Going back to MEM makes AcceptSecondTimeAxis the only reason for the next answer.
    h->Function = FunctionMem;
    h->AcceptSecondTimeAxis = 1;
    EXPECT_TRUE(h->IsAnalogChannelSaved(0));
    // Its stream was not found at all: not stored.
    h->Blocks.SubChunkFound[1] = 0;
    EXPECT_FALSE(h->IsAnalogChannelSaved(0));
}

// Init() must leave this setting alone, so that a caller can choose it before the header is
// initialised.
TEST(HeaderChannelMaps, AcceptSecondTimeAxisSurvivesInit)
{
    auto h = NewHeader(DataFormat9);
    h->AcceptSecondTimeAxis = 1;
    h->Init();
    EXPECT_EQ(h->AcceptSecondTimeAxis, 1);
}

TEST(HeaderChannelMaps, Format14Maps)
{
    // Cell 39: two pulse flags, five logic characters, eight calculation and eight W characters.
    auto h = Loaded(DataFormat14, BlockBuilder("HW").Cell(34, std::string(60, '1')).Cell(39, "10" "10000" "00100000" "00001000"));
    EXPECT_FALSE(h->IsAnalogChannelSaved(245));
    EXPECT_TRUE(h->IsAnalogChannelSaved(59));
    EXPECT_FALSE(h->IsAnalogChannelSaved(60));  // the map is cut to the 60 analog slots
    EXPECT_TRUE(h->IsAnalogChannelSaved(260));
    EXPECT_FALSE(h->IsAnalogChannelSaved(259));
    EXPECT_TRUE(h->IsAnalogChannelSaved(266));
    EXPECT_FALSE(h->IsAnalogChannelSaved(264));
    EXPECT_TRUE(h->IsHjUnitSaved(0));
    EXPECT_FALSE(h->IsHjUnitSaved(1));
    EXPECT_EQ(h->GetSavedPulseListText(), "P1");
    // One logic character covers four of the twenty units: the leading 1 stores unit 3, and the 0
    // after it leaves unit 4 out.
    EXPECT_TRUE(h->IsLogicUnitSaved(3, 1));
    EXPECT_FALSE(h->IsLogicUnitSaved(4, 1));
    EXPECT_EQ(h->GetSavedLogicListText(), "L");
    EXPECT_EQ(h->GetSavedAnalogListText(0).substr(0, 12), "1-1 1-2 1-3 ");
    EXPECT_TRUE(h->IsLogicChannelSaved(7));
    EXPECT_FALSE(h->IsLogicChannelSaved(8));
}

TEST(HeaderChannelMaps, Format11HexadecimalLogicMap)
{
    // The digit is read from its highest bit down: A is binary 1010, so units 0 and 2 are stored.
    // Cell 38 of format 9 counts its bits the other way, from the lowest up.
    auto h = Loaded(DataFormat11, BlockBuilder("HW").Cell(39, "A"));
    EXPECT_TRUE(h->IsLogicUnitSaved(0, 1));
    EXPECT_FALSE(h->IsLogicUnitSaved(1, 1));
    EXPECT_TRUE(h->IsLogicUnitSaved(2, 1));
    EXPECT_FALSE(h->IsLogicUnitSaved(3, 1));
    EXPECT_FALSE(h->IsLogicUnitSaved(4, 1));
    EXPECT_EQ(h->CountSavedLogicUnits(), 2);
    // The first argument counts stored units from 0, so the second stored one is unit 2.
    EXPECT_EQ(h->GetSavedLogicUnit(1, 1), 2);
    h->LogicUnit[2].UnitBinarySettings[1] = 3;
    EXPECT_EQ(h->GetSavedLogicListText(), "LA L3C");
    EXPECT_FALSE(h->IsAnalogChannelSaved(256));
}

TEST(HeaderChannelMaps, Format13LogicUnitsTakeFourCharacters)
{
    // Unit 0 owns "0010" and unit 1 owns "0000". A single 1 anywhere in the group is enough to
    // store the unit.
    auto h = Loaded(DataFormat13, BlockBuilder("HW").Cell(27, "2").Cell(39, "00100000"));
    EXPECT_TRUE(h->IsLogicUnitSaved(0, 1));
    EXPECT_FALSE(h->IsLogicUnitSaved(1, 1));
    // The third character is 1 here too, but the map ends before the group of four is complete,
    // and unit 0 is reported as not stored.
    auto short_map = Loaded(DataFormat13, BlockBuilder("HW").Cell(39, "001"));
    EXPECT_FALSE(short_map->IsLogicUnitSaved(0, 1));
}

TEST(HeaderChannelMaps, JoinedFilesReadEachSourcesMap)
{
    auto h = NewHeader(DataFormat1, MachineType15);
    h->Joined = 1;
    // With two channels per source, channels 0 and 1 read "10" from source 0, and channels 2 and 3
    // read "01" from source 1. That stores 0 and 3, listed as source and channel: 1-1 and 2-2.
    h->Blocks.JoinedChannelStride = 2;
    h->AnalogChannelCount = 32;
    h->LogicUnitCount = 16;
    Put(*h, BlockGroup::JoinedSource, 0, BlockBuilder("HW").Cell(34, "10").Cell(39, "1"));
    Put(*h, BlockGroup::JoinedSource, 1, BlockBuilder("HW").Cell(34, "01").Cell(39, "0"));
    EXPECT_TRUE(h->IsAnalogChannelSaved(0));
    EXPECT_FALSE(h->IsAnalogChannelSaved(1));
    EXPECT_FALSE(h->IsAnalogChannelSaved(2));
    EXPECT_TRUE(h->IsAnalogChannelSaved(3));
    EXPECT_TRUE(h->IsLogicUnitSaved(0, 1));
    EXPECT_FALSE(h->IsLogicUnitSaved(1, 1));
    EXPECT_EQ(h->GetSavedAnalogListText(0), "1-1 2-2 ");
    EXPECT_EQ(h->GetSavedLogicListText(), "1A");
}

TEST(HeaderChannelMaps, OnlyTheFirstListLineForSomeModels)
{
    for (const char* model : {"6117", "VX6107"}) {
        auto h = Loaded(DataFormat11, BlockBuilder("HW").Cell(2, model).Cell(26, "32").Cell(34, std::string(32, '1')));
        // Guarantees that channels 16 to 31 exist and are marked in the map. With only sixteen
        // channels the second line would be empty for any model, and the check would prove
        // nothing.
        h->AnalogChannelCount = 32;
        EXPECT_FALSE(h->GetSavedAnalogListText(0).empty()) << model;
        EXPECT_EQ(h->GetSavedAnalogListText(1), "") << model;
    }
}

TEST(HeaderSavePositions, Format2EntriesByNumber)
{
    auto h = Loaded(DataFormat2, BlockBuilder("HW").Cell(26, "8").Cell(34, "11111P11"));
    // Entries: number, samples, position in 512-byte units, interval.
    BlockBuilder hba("HBA");
    hba.Cell(1, "1").Cell(2, "100").Cell(3, "10").Cell(4, "1");
    hba.Cell(5, "2").Cell(6, "100").Cell(7, "20").Cell(8, "1");
    hba.Cell(9, "5").Cell(10, "300").Cell(11, "40").Cell(12, "4");
    Put(*h, BlockGroup::SavePositionA, 0, hba);
    BlockBuilder hbp("HBP");
    hbp.Cell(1, "6").Cell(2, "50").Cell(3, "70").Cell(4, "2");
    Put(*h, BlockGroup::SavePositionP, 0, hbp);
    BlockBuilder hbl("HBL");
    hbl.Cell(1, "1").Cell(2, "80").Cell(3, "90").Cell(4, "1");
    Put(*h, BlockGroup::SavePositionL, 0, hbl);

    // Entries are numbered from 1 and found by number, not by place: channel 4 is entry 5, the
    // third in the block, at 40 * 512 = 20480 bytes.
    EXPECT_EQ(h->GetAnalogSavePosition(4), 40 * 512);
    EXPECT_EQ(h->GetAnalogSaveLength(4), 300u);
    EXPECT_EQ(h->GetAnalogSaveInterval(4), 4);
    EXPECT_EQ(h->GetAnalogSavePosition(2), 0);
    EXPECT_EQ(h->GetAnalogSaveLength(2), 0u);
    // A channel without an entry gets position 0 and length 0, but its interval is 1 rather than
    // 0.
    EXPECT_EQ(h->GetAnalogSaveInterval(2), 1);
    // The P at index 5 of the map marks a power channel, whose entry 6 is looked up in the P
    // blocks instead of the A blocks.
    EXPECT_TRUE(h->IsPowerChannel(5));
    EXPECT_EQ(h->GetAnalogSavePosition(5), 70 * 512);
    EXPECT_EQ(h->GetLogicSavePosition(0), 90 * 512);
    EXPECT_EQ(h->GetLogicSaveLength(0), 80u);
    EXPECT_EQ(h->GetLogicSavePosition(1), 0);

    // The search stops at the first absent block.
    Put(*h, BlockGroup::SavePositionA, 2, BlockBuilder("HBA").Cell(1, "3").Cell(3, "99"));
    EXPECT_EQ(h->GetAnalogSavePosition(2), 0);
}

TEST(HeaderSavePositions, Format8ChannelsFollowEachOther)
{
    auto h = NewHeader(DataFormat8);
    std::vector<std::uint8_t> header(2048, 0);
    const std::string count = "4";
    std::copy(count.begin(), count.end(), header.begin() + 110);
    const std::string units = "1";
    std::copy(units.begin(), units.end(), header.begin() + 113);
    const std::string saved = "1010";
    std::copy(saved.begin(), saved.end(), header.begin() + 116);
    header[132] = '1';
    h->Blocks.StoreFormat8Header(header);
    h->DataLength = 1000;
    // REC stores a maximum and a minimum per sample, two bytes each, so a stored channel takes 2 *
    // 2 * 1000 = 4000 bytes. Channel 0 starts right after the 2048-byte header and channel 2, the
    // next stored one, at 2048 + 4000 = 6048. Logic data follows both, at 10048.
    h->Function = FunctionRec;
    EXPECT_TRUE(h->IsAnalogChannelSaved(2));
    EXPECT_FALSE(h->IsAnalogChannelSaved(4));
    EXPECT_EQ(h->GetAnalogSavePosition(2), 6048);
    EXPECT_EQ(h->GetAnalogSavePosition(0), 2048);
    EXPECT_EQ(h->GetAnalogSavePosition(1), 2048 + 2 * 2 * 2 * 1000);  // not stored: after all stored ones
    EXPECT_EQ(h->GetLogicSavePosition(0), 2048 + 2 * 2 * 2 * 1000);
    EXPECT_EQ(h->GetAnalogSaveLength(1), 1000u);
}

}  // namespace
}  // namespace quon
