// Loading recordings of data formats 11 and 13. The expected values are worked out by hand from the
// layouts.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "formats/wave_head_info.h"
#include "support/recording_builder.h"

namespace quon::test {
namespace {

std::unique_ptr<CWaveHeadInfo> Load(const Bytes& bytes)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    NullMessageSink quiet;
    head->Serialize(LoadArchive{bytes, "/data/A0001.MEM", &quiet});
    return head;
}

BlockBuilder& BlockOf(RecordingBuilder& rec, std::string_view tag)
{
    return rec.Block(rec.IndexOf(tag));
}

struct LayoutCase {
    const char* name;
    Bytes file;
    int recordSize;
    std::array<int, 2> first;   // the pair of the first stored channel
    std::array<int, 2> second;  // the pair of the second
    std::array<int, 2> logic;   // the pair of logic unit 0
};

std::vector<LayoutCase> LayoutCases()
{
    Recording6117 mem;  // channels 0 and 2, logic group 0 with unit 0
    Recording6117 rec = mem;
    rec.function = "REC";
    RecordingVX6123 vx;
    vx.function = "REC";
    return {
        {"format 11 MEM", Make6117(mem).Build(), 6, {0, 0}, {2, 2}, {4, 4}},
        {"format 11 REC", Make6117(rec).Build(), 12, {0, 2}, {4, 6}, {8, 10}},
        {"format 13 REC", MakeVX6123(vx).Build(), 12, {0, 6}, {2, 8}, {4, 10}},
    };
}

TEST(Format11And13Loader, RecordLayout)
{
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.name);
        const auto h = Load(c.file);
        ASSERT_EQ(h->LoadStatus, 1);
        EXPECT_EQ(h->RecordSize[0], c.recordSize);
        const int second = h->Format == DataFormat11 ? 2 : 1;
        EXPECT_EQ(h->ValuePositions[0], c.first);
        EXPECT_EQ(h->ValuePositions[static_cast<std::size_t>(second)], c.second);
        EXPECT_EQ(h->LogicValuePositions[0], c.logic);
        EXPECT_EQ(h->LogicUnitIndex[0], 0);
        EXPECT_EQ(h->ValuePositions[3], (std::array<int, 2>{-1, -1}));
    }
}

TEST(Format11Loader, ZoomCodesFromTheDisplayBlock)
{
    RecordingBuilder rec = Make6117({});
    // Channel 0 zoom byte 0, channel 2 zoom byte 5; channel 1 a code past the table keeps its default.
    rec.Add("HPV6117_11").Byte(24, 0);
    rec.Add("HPV6117_21").Byte(64, 0).Byte(65, 200).Byte(66, 5);
    const auto h = Load(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->AnalogCh[0].ZoomCode(), 8);
    EXPECT_DOUBLE_EQ(h->AnalogCh[0].Zoom, 0.1);
    EXPECT_EQ(h->AnalogCh[2].ZoomCode(), 3);
    EXPECT_DOUBLE_EQ(h->AnalogCh[2].Zoom, 5.0);
    EXPECT_EQ(h->AnalogCh[1].ZoomCode(), CWaveHeadInfo().AnalogCh[1].ZoomCode());
}

TEST(Format11Loader, SegmentRing)
{
    struct Case {
        const char* name;
        int a, b;
        std::vector<std::uint64_t> values;
        std::vector<std::uint64_t> starts;
    };
    const std::vector<Case> cases = {
        {"b entries from 0, a smaller one skipped", 0, 3, {9, 4, 20}, {10, 21}},
        {"a count past the ring is capped", 0, 5000, {1, 2}, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBuilder rec = Make6117({});
        BlockBuilder& ring = rec.Add("HPF6117_04").Be16(30, static_cast<std::uint16_t>(c.a)).Be16(28, static_cast<std::uint16_t>(c.b));
        for (std::size_t i = 0; i < c.values.size(); ++i)
            ring.Be64(32 + 8 * static_cast<int>(i), c.values[i]);
        // Only slot 3 exists: the ring stops where the next block is missing.
        const auto h = Load(rec.Build());
        ASSERT_EQ(h->LoadStatus, 1);
        ASSERT_EQ(h->SegmentCount, static_cast<int>(c.starts.size()));
        for (std::size_t i = 0; i < c.starts.size(); ++i)
            EXPECT_EQ(h->SegmentStarts[i], c.starts[i]);
    }
}

TEST(Format11Loader, LongRecordingMovesTheTrigger)
{
    Recording6117 spec;
    spec.function = "REC";
    spec.triggerPosition = 500;
    RecordingBuilder rec = Make6117(spec);
    BlockOf(rec, "HPF6117_21").Byte(150, 0xFE).Be16(61, 600);
    BlockOf(rec, "HPF6117_03").Be64(480, 2147483650ull);
    const auto h = Load(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->TriggerPosition, 0u);
    EXPECT_EQ(h->TriggerFraction, 1000);
    EXPECT_EQ(h->TriggerDateTime, DateTime::FromParts(2024, 5, 17, 10, 20, 30).AddSeconds(21474837));

    // Below the limit nothing moves.
    BlockOf(rec, "HPF6117_03").Be64(480, 1000);
    const auto shortOne = Load(rec.Build());
    EXPECT_EQ(shortOne->TriggerPosition, 500u);
    EXPECT_EQ(shortOne->TriggerFraction, 6000);
}

TEST(Format11Loader, CalculationChannelsFollowTheRecords)
{
    Recording6117 spec;
    spec.logicMap = "8000";
    spec.calcMap = "A000";
    spec.dataLength = 4;
    const auto h = Load(Make6117(spec).Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_TRUE(h->IsAnalogChannelSaved(256));
    EXPECT_FALSE(h->IsAnalogChannelSaved(257));
    EXPECT_TRUE(h->IsAnalogChannelSaved(258));
    EXPECT_EQ(h->SavedCalcCount, 2);
    EXPECT_EQ(h->SavedAnalogCount, 4);
    EXPECT_EQ(h->RecordSize[0], 6);
    EXPECT_EQ(h->RecordSize[2], 8);
    EXPECT_EQ(h->ValuePositions[256], (std::array<int, 2>{24, 24}));
    EXPECT_EQ(h->ValuePositions[258], (std::array<int, 2>{28, 28}));
    EXPECT_EQ(h->ValueKind[258], 4);
    EXPECT_EQ(h->TimeBaseCode[258], 2);
    EXPECT_EQ(h->PositionSlots[2], 256);
    EXPECT_EQ(h->PositionSlots[3], 258);
}

TEST(Format13Loader, EventMarksSpanTwoBlocks)
{
    RecordingBuilder rec = MakeVX6123({});
    rec.Block(0).Cell(18, 100);
    BlockBuilder& first = rec.Add("HPF6123_06").Be16(14, 61);
    for (int i = 0; i < 60; ++i)
        first.Be64(16 + 8 * i, 1000 + static_cast<std::uint64_t>(i));
    rec.Add("HPF6123_07").Be64(14, 5000);
    const auto h = Load(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    ASSERT_EQ(h->EventMarks.size(), 61u);
    EXPECT_EQ(h->EventMarks[0].Position, 900u);
    EXPECT_EQ(h->EventMarks[59].Position, 959u);
    EXPECT_EQ(h->EventMarks[60].Position, 4900u);
}

TEST(Format13Loader, ScalingAndLogicPlaces)
{
    RecordingBuilder rec = MakeVX6123({});
    BlockOf(rec, "HPV6123_13").Byte(84, 1).Byte(88, 7).BeDouble(99, 2.5).BeDouble(131, -1.0);
    // Screen mode 0 on one graph: the row count is 8, unit 0's place 19 is graph 2, row 3.
    BlockOf(rec, "HPV6123_12").Byte(26, 0).Byte(22, 19);
    const auto h = Load(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->AnalogCh[1].ScalingOn, 1);
    EXPECT_EQ(h->AnalogCh[1].TwoPoint, 1);
    EXPECT_DOUBLE_EQ(h->AnalogCh[1].ScalingRatio, 2.5);
    EXPECT_DOUBLE_EQ(h->AnalogCh[1].ScalingOffset, -1.0);
    EXPECT_EQ(h->LogicUnit[0].GraphByLayout[0], 2);
    EXPECT_EQ(h->LogicUnit[0].RowByLayout[0], 3);
}

TEST(Format11And13Loader, MissingLeadingParameterBlockFailsTheLoad)
{
    RecordingBuilder f11 = Make6117({});
    f11.RemoveBlock(f11.IndexOf("HPF6117_21"));
    RecordingBuilder f13 = MakeVX6123({});
    f13.RemoveBlock(f13.IndexOf("HPF6123_01"));
    EXPECT_EQ(Load(f11.Build())->LoadStatus, 0);
    EXPECT_EQ(Load(f13.Build())->LoadStatus, 0);
}

}  // namespace
}  // namespace quon::test
