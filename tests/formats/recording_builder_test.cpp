/*
 * Checks the byte images that RecordingBuilder and BlockBuilder produce: 512-byte header blocks
 * made of 12-byte cells, big-endian numbers, and the sample records straight after the last block.
 */
#include "support/recording_builder.h"

#include <gtest/gtest.h>

namespace quon::test {
namespace {

TEST(RecordingBuilder, LaysOutBlocksCellsAndRecords)
{
    RecordingBuilder rec;
    rec.First("HW").Cell(2, "6121");
    rec.Add("HC").Be16(20, 0x1234).Be32(24, 0x01020304).BeDouble(32, 1.0);
    rec.Record({1, -2});
    const Bytes bytes = rec.Build();
    ASSERT_EQ(bytes.size(), 2u * 512 + 4);
    EXPECT_EQ(bytes[12], '2');  // cell 1 of the first block: two header blocks
    EXPECT_EQ(bytes[13], 0);
    EXPECT_EQ(bytes[24], '6');
    EXPECT_EQ(bytes[512], 'H');
    EXPECT_EQ(bytes[513], 'C');
    EXPECT_EQ(bytes[512 + 20], 0x12);
    EXPECT_EQ(bytes[512 + 21], 0x34);
    EXPECT_EQ(bytes[512 + 24], 0x01);
    EXPECT_EQ(bytes[512 + 27], 0x04);
    EXPECT_EQ(bytes[512 + 32], 0x3F);  // 1.0 = 3FF0 0000 0000 0000
    EXPECT_EQ(bytes[512 + 33], 0xF0);
    EXPECT_EQ(bytes[1024], 0x00);
    EXPECT_EQ(bytes[1025], 0x01);
    EXPECT_EQ(bytes[1026], 0xFF);
    EXPECT_EQ(bytes[1027], 0xFE);
}

// Build writes the block count only into a cell the test left empty: "24" survives although there
// is one block, while the joined file gets its 2 in cell 3, at byte 3 * 12 = 36.
TEST(RecordingBuilder, KeepsACountTheTestSet)
{
    RecordingBuilder rec;
    rec.First("HW").Cell(1, "24");
    EXPECT_EQ(rec.Build()[13], '4');

    RecordingBuilder joined;
    joined.First("HPW").Cell(1, "1");
    joined.Add("HPWFN");
    const Bytes bytes = joined.Build();
    EXPECT_EQ(bytes[12], '1');
    EXPECT_EQ(bytes[36], '2');  // cell 3 of a joined file's block
}

TEST(RecordingBuilder, WritesPastTheBlockAreCutOff)
{
    BlockBuilder b;
    // Only A to D fit, Be64 then overwrites bytes 510 and 511, and cell 50 would start at byte
    // 600.
    b.Text(508, "ABCDEFGH").Be64(510, ~0ull).Cell(50, "x");
    EXPECT_EQ(b.bytes().size(), 512u);
    EXPECT_EQ(b.bytes()[511], 0xFF);
}

}  // namespace
}  // namespace quon::test
