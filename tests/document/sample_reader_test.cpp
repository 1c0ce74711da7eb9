#include <gtest/gtest.h>

#include "document_fixture.h"

namespace quon::test {
namespace {

using SampleReaderTest = MappedDocumentTest;

TEST_F(SampleReaderTest, PlainRecordsReadEachChannelAtItsValueIndex)
{
    // Two stored channels, slots 3 and 0 in that order, then one logic byte and a pad byte: 6-byte records.
    Bytes data = Words({0x0102, 0xFFFE, 0xA500});
    const Bytes second = Words({0x0304, 0x8000, 0x0000});
    data.insert(data.end(), second.begin(), second.end());
    Map(data, 2);
    head().RecordSize[0] = 6;
    head().ValuePositions[3] = {0, -1};
    head().ValuePositions[0] = {1, -1};

    EXPECT_EQ(doc_.GetAnalogRaw(0, 3, 0, 0, 0, false, true), 0x0102);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 0, 0, 0, false, true), 0xFFFE);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 3, 1, 0, 0, false, true), 0x0304);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 1, 1, 0, false, true), 0x8000);  // which is ignored without pairs
    EXPECT_EQ(doc_.GetAnalogRaw(0, 5, 0, 0, 0, false, true), 0);       // not stored
}

TEST_F(SampleReaderTest, PairRecordsReadMaximumThenMinimum)
{
    // Three channels stored as pairs; slot 5 is the third: its pair is at bytes 8 and 10 of the record.
    Map(Words({1, 2, 3, 4, 0x1111, 0x2222, 0, 0, 0, 0, 0x3333, 0x4444}), 2);
    head().MaxMinPairs = 1;
    head().RecordSize[0] = 12;
    head().ValuePositions[5] = {2, -1};

    EXPECT_EQ(doc_.GetAnalogRaw(0, 5, 0, 0, 0, false, true), 0x1111);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 5, 0, 1, 0, false, true), 0x2222);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 5, 1, 1, 0, false, true), 0x4444);

    // An inverted channel's maximum is its stored minimum when the reader is asked to mind inversion.
    head().AnalogCh[5].Inverted = 1;
    EXPECT_EQ(doc_.GetAnalogRaw(0, 5, 0, 0, 0, false, true), 0x2222);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 5, 0, 0, 0, false, false), 0x1111);
}

TEST_F(SampleReaderTest, RealTimeWordsKeepTwelveBitsLessTheZeroCode)
{
    Map(Words({0x7ABC, 0x8000}), 1);
    head().RealTime = 1;
    head().RecordSize[0] = 4;
    head().ValuePositions[0] = {0, -1};
    head().AnalogCh[0].ZeroCodeWord = 0x0800;
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 0, 0, 0, false, true), 0x02BC);

    // Logic bits of a real-time file: bit 0 is the word's top bit.
    head().LogicValuePositions[0] = {1, -1};
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 1, 0, 0, 0), 0);
}

TEST_F(SampleReaderTest, LogicBitsComeFromNibblesAfterTheAnalogValues)
{
    struct Case {
        bool pairs;
        int unitIndex;
        int which;
        int bits[4];
    };
    // Plain: units 0 and 1 share the byte 0xA5 after two analog values (1010 and 0101).
    // Pairs: unit 1 has its own byte 0x6C at 2 x 2 values + 1: maximum 0110, minimum 1100.
    const Case cases[] = {
        {false, 0, 0, {1, 0, 1, 0}},
        {false, 1, 0, {0, 1, 0, 1}},
        {true, 1, 0, {0, 1, 1, 0}},
        {true, 1, 1, {1, 1, 0, 0}},
    };
    Map({0, 0, 0, 0, 0xA5, 0x00, 0, 0, 0x00, 0x6C}, 1);
    head().RecordSize[0] = 10;
    head().SavedAnalogCount = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pairs " << c.pairs << " unit " << c.unitIndex << " which " << c.which);
        head().MaxMinPairs = c.pairs;
        head().LogicUnitIndex[4] = c.unitIndex;
        for (int bit = 0; bit < 4; ++bit)
            EXPECT_EQ(doc_.GetLogicBit(0, 4, bit, 0, c.which, 0), c.bits[bit]) << "bit " << bit;
    }
    head().LogicUnitIndex[4] = -1;  // a unit that is not stored
    EXPECT_EQ(doc_.GetLogicBit(0, 4, 0, 0, 0, 0), 0);
}

TEST_F(SampleReaderTest, NothingIsReadOutsideTheRecordingOrTheMapping)
{
    Map(Words({0x1234, 0x5678}), 2);
    head().RecordSize[0] = 2;
    head().ValuePositions[0] = {0, -1};
    head().LogicUnitIndex[0] = 0;
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 1, 0, 0, false, true), 0x5678);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 2, 0, 0, false, true), 0);   // past DataLength
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, -1, 0, 0, false, true), 0);

    // A header that claims more samples than the file holds: the mapping's end still bounds every read.
    head().DataLength = 1000000;
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 2, 0, 0, false, true), 0);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 999999, 0, 0, false, true), 0);
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 0, 999999, 0, 0), 0);

    // A data offset beyond the file leaves no samples at all.
    doc_.SetDataOffset(0, 1u << 30);
    EXPECT_EQ(doc_.GetSampleData(0), nullptr);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 0, 0, 0, false, true), 0);
}

TEST_F(SampleReaderTest, UnmappedSlotsAndOtherFormatsAnswerZero)
{
    Map(Words({0x1234}), 1);
    head().RecordSize[0] = 2;
    head().ValuePositions[0] = {0, -1};
    ASSERT_EQ(doc_.GetAnalogRaw(0, 0, 0, 0, 0, false, true), 0x1234);

    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 0, 0, 1, false, true), 0);  // slot 1 is never mapped
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 0, 0, 7, false, true), 0);  // no such slot
    head().Format = DataFormat3;
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 0, 0, 0, false, true), 0);
    head().Format = DataFormat1;
    head().DataLength = 0;
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 0, 0, 0, false, true), 0);
    head().DataLength = 1;

    ASSERT_TRUE(doc_.UnmappingWaveFile(0));
    EXPECT_FALSE(doc_.IsMapped(0));
    EXPECT_EQ(doc_.GetSlotPath(0), "");
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 0, 0, 0, false, true), 0);
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(doc_.GetAnalogValue(0, 0, 0, 0, 0), 0.0);
}

TEST(Mapping, RefusesMissingAndEmptyFilesWithoutAMessage)
{
    ScratchDir dir;
    TestHost host;
    CQuonDoc doc(host);
    ASSERT_TRUE(WriteFile(dir.Path("empty"), {}));
    EXPECT_FALSE(doc.MappingWaveFile(dir.Path("missing"), 0));
    EXPECT_FALSE(doc.MappingWaveFile(dir.Path("empty"), 0));
    EXPECT_FALSE(doc.IsMapped(0));
    EXPECT_TRUE(host.messages.texts.empty());

    ASSERT_TRUE(WriteFile(dir.Path("one"), {1, 2, 3}));
    ASSERT_TRUE(doc.MappingWaveFile(dir.Path("one"), 2));
    EXPECT_EQ(doc.GetSlotPath(2), dir.Path("one"));
    EXPECT_EQ(doc.GetMappedFileSize(), 3u);
    EXPECT_EQ(doc.GetSampleDataSize(2), 3u);
    EXPECT_FALSE(doc.MappingWaveFile(dir.Path("one"), 3));
}

}  // namespace
}  // namespace quon::test
