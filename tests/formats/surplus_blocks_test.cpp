// Header blocks beyond the stored channels or units. A recorder's header describes its k-th stored channel
// with its k-th channel block; a block past the last stored one describes nothing the file holds. It must
// not take a stored one's place: channel 0 would read the stray block's comment, unit and scaling, and its
// values would be scaled by them. The joined-file loader drops such a block, and a source reads the same
// alone and in a join.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/message_sink.h"
#include "formats/header_cells.h"
#include "formats/wave_head_info.h"
#include "support/recording_builder.h"

namespace quon::test {
namespace {

// Scaling on, a unit and a comment of its own: whatever takes it on shows.
void MakeStray(BlockBuilder& block, int n)
{
    block.Cell(1, 1).Cell(17, "stray" + std::to_string(n)).Cell(21, "ON").Cell(22, "mV").Cell(23, "1000").Cell(24, "5");
    for (int b = 0; b < 4; ++b)
        block.Cell(12 + 4 * b, "strayL" + std::to_string(b));
}

// `count` stray blocks of `tag` after the last block of that tag in blocks [from, to).
int InsertStrays(RecordingBuilder& rec, int from, int to, std::string_view tag, int count)
{
    int last = -1;
    for (int i = from; i < to; ++i)
        if (GetCellText12(rec.Block(i).span(), 0) == tag)
            last = i;
    const int at = last >= 0 ? last + 1 : to;
    for (int n = 0; n < count; ++n)
        MakeStray(rec.InsertBlock(at + n, tag), n);
    return count;
}

std::unique_ptr<CWaveHeadInfo> LoadWhole(const Bytes& bytes)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    NullMessageSink quiet;
    head->Serialize(LoadArchive{bytes, "/data/A0001.MEM", &quiet});
    return head;
}

Recording6121 Source(std::vector<int> channels)
{
    Recording6121 spec;
    spec.channelCount = 4;
    spec.channels = std::move(channels);
    for (int ch : spec.channels) {
        spec.comments.push_back("own" + std::to_string(ch));
        spec.units.push_back("V" + std::to_string(ch));
    }
    return spec;
}

struct StrayCase {
    const char* name;
    const char* tag;  // "HC" or "HL"
    std::vector<int> channels;
    int strays;
};

void PrintTo(const StrayCase& c, std::ostream* out) { *out << c.name; }

class SurplusBlocks : public testing::TestWithParam<StrayCase> {};

// Channel `base + ch` and logic unit `unit` of `h` read as those of `clean`, the source without strays.
void ExpectDescriptionsOf(const CWaveHeadInfo& clean, const CWaveHeadInfo& h, int channels, int base, int unit)
{
    for (int ch = 0; ch < channels; ++ch) {
        const AnalogChInfo& a = clean.AnalogCh[static_cast<std::size_t>(ch)];
        const AnalogChInfo& b = h.AnalogCh[static_cast<std::size_t>(base + ch)];
        EXPECT_EQ(b.Saved, a.Saved) << ch;
        EXPECT_EQ(b.Comment, a.Comment) << ch;
        EXPECT_EQ(b.ScalingUnit, a.ScalingUnit) << ch;
        EXPECT_EQ(b.ScalingOn, a.ScalingOn) << ch;
        EXPECT_EQ(b.ScalingRatio, a.ScalingRatio) << ch;
        EXPECT_EQ(b.ScalingOffset, a.ScalingOffset) << ch;
        EXPECT_EQ(h.HasChannelBlock(base + ch), clean.HasChannelBlock(ch)) << ch;
    }
    for (int b = 0; b < kLogicBitsPerUnit; ++b)
        EXPECT_EQ(h.LogicUnit[static_cast<std::size_t>(unit)].LogicCh[static_cast<std::size_t>(b)].Comment,
                  clean.LogicUnit[0].LogicCh[static_cast<std::size_t>(b)].Comment) << b;
}

TEST_P(SurplusBlocks, NeverReplaceAStoredDescriptionAloneOrInAJoin)
{
    const StrayCase& c = GetParam();
    const Recording6121 spec = Source(c.channels);
    const auto clean = LoadWhole(Make6121(spec).Build());
    ASSERT_EQ(clean->LoadStatus, 1);
    for (int ch : c.channels)
        ASSERT_EQ(clean->AnalogCh[static_cast<std::size_t>(ch)].Comment, "own" + std::to_string(ch));

    RecordingBuilder alone = Make6121(spec);
    InsertStrays(alone, 1, alone.BlockCount(), c.tag, c.strays);
    const auto single = LoadWhole(alone.Build());
    ASSERT_EQ(single->LoadStatus, 1);
    ExpectDescriptionsOf(*clean, *single, spec.channelCount, 0, 0);

    // The same source first in a join of two, its strays inside its own header.
    const Recording6121 second = Source({0, 1});
    RecordingBuilder joined = MakeJoined6121(std::vector<Recording6121>{spec, second}, 5, 0);
    const int first = joined.IndexOf("HW");
    const int own = GetCellInt(joined.Block(first).span(), 1);
    const int added = InsertStrays(joined, first, first + own, c.tag, c.strays);
    joined.Block(first).Cell(1, static_cast<long long>(own + added));
    const auto join = LoadWhole(joined.Build());
    ASSERT_EQ(join->LoadStatus, 1);
    ASSERT_EQ(join->Joined, 1);
    const int stride = join->Blocks.JoinedChannelStride;
    ExpectDescriptionsOf(*clean, *join, std::min(stride, spec.channelCount), 0, 0);
    // The second source is untouched by the first one's strays.
    EXPECT_EQ(join->AnalogCh[static_cast<std::size_t>(stride)].Comment, "own0");
    EXPECT_EQ(join->AnalogCh[static_cast<std::size_t>(stride + 1)].Comment, "own1");
}

INSTANTIATE_TEST_SUITE_P(
    Loader, SurplusBlocks,
    testing::Values(StrayCase{"OneStrayChannelBlock", "HC", {0, 1}, 1},
                    StrayCase{"ThreeStrayChannelBlocks", "HC", {0, 1}, 3},
                    StrayCase{"StrayChannelBlockWhereChannel0IsNotStored", "HC", {1}, 2},
                    StrayCase{"StrayLogicBlocks", "HL", {0, 1}, 2}),
    [](const testing::TestParamInfo<StrayCase>& info) { return std::string(info.param.name); });

// The other tags that describe the k-th stored one, in the formats whose header has them: a block past the
// stored ones leaves every slot as the stored ones' own blocks made it.
struct StoredListCase {
    const char* name;
    RecordingBuilder (*make)();
    BlockGroup group;
    std::vector<int> storedSlots;  // in order; slot k holds the block whose cell 17 reads "own<k>"
    int emptySlot;                 // a slot nothing is stored in, which must stay empty
};

// Format 13: second channel blocks, one per stored channel, then a stray.
RecordingBuilder SecondChannelBlocks()
{
    RecordingVX6123 spec;
    spec.channelCount = 4;
    spec.channels = {1, 3};
    RecordingBuilder rec = MakeVX6123(spec);
    const int at = rec.IndexOf("HL");
    rec.InsertBlock(at, "HC_02").Cell(17, "own1");
    rec.InsertBlock(at + 1, "HC_02").Cell(17, "own3");
    MakeStray(rec.InsertBlock(at + 2, "HC_02"), 0);
    return rec;
}

// Format 3: unit blocks for the units its unit-flag text marks, then a stray.
RecordingBuilder UnitBlocks()
{
    RecordingBuilder rec;
    rec.First("HW").Cell(2, "6101").Cell(9, "6101").Cell(4, "MEM").Cell(38, "0101");
    rec.Add("HJ").Cell(17, "own1");
    rec.Add("HJ").Cell(17, "own3");
    MakeStray(rec.Add("HJ"), 0);
    MakeStray(rec.Add("HJ"), 1);
    return rec;
}

// Format 1 of another model: channel and logic blocks past the stored ones, both groups at once.
RecordingBuilder ChannelAndLogicBlocks()
{
    RecordingBuilder rec;
    rec.First("HW").Cell(2, "6112").Cell(9, "6112").Cell(26, 4).Cell(34, "0110").Cell(27, 4).Cell(39, "0100");
    rec.Add("HC").Cell(17, "own1");
    rec.Add("HC").Cell(17, "own2");
    MakeStray(rec.Add("HC"), 0);
    rec.Add("HL").Cell(17, "own1");
    MakeStray(rec.Add("HL"), 0);
    return rec;
}

void PrintTo(const StoredListCase& c, std::ostream* out) { *out << c.name; }

class SurplusTaggedBlocks : public testing::TestWithParam<StoredListCase> {};

TEST_P(SurplusTaggedBlocks, LeaveTheStoredOnesSlots)
{
    const StoredListCase& c = GetParam();
    CWaveHeadInfo h;
    ASSERT_TRUE(h.LoadFileHeader(LoadArchive{c.make().Build(), "x", nullptr}));
    for (int slot : c.storedSlots) {
        ASSERT_TRUE(h.Blocks.Has(c.group, slot)) << slot;
        EXPECT_EQ(GetCellText12(h.Blocks.Block(c.group, slot), 17), "own" + std::to_string(slot)) << slot;
    }
    EXPECT_FALSE(h.Blocks.Has(c.group, c.emptySlot));
}

INSTANTIATE_TEST_SUITE_P(
    Loader, SurplusTaggedBlocks,
    testing::Values(StoredListCase{"SecondChannelBlocksOfFormat13", SecondChannelBlocks, BlockGroup::Channel2, {1, 3}, 0},
                    StoredListCase{"UnitBlocksOfFormat3", UnitBlocks, BlockGroup::Unit, {1, 3}, 0},
                    StoredListCase{"ChannelBlocksOfFormat1", ChannelAndLogicBlocks, BlockGroup::Channel, {1, 2}, 0},
                    StoredListCase{"LogicBlocksOfFormat1", ChannelAndLogicBlocks, BlockGroup::Logic, {1}, 0}),
    [](const testing::TestParamInfo<StoredListCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quon::test
