/*
 * Checks the store that keeps header blocks of 512 bytes by group and slot. Store fills a slot and
 * marks it present, Block reads it, and Has tells a stored block from one that merely reads as
 * zeros. A slot number outside its group is refused and must not reach into another group. The
 * tests also pin that a block keeps its address while others are added, and that a copied store
 * shares nothing with its source.
 */
#include "formats/header_block_store.h"

#include <gtest/gtest.h>

#include <vector>

namespace quon {
namespace {

TEST(HeaderBlockStore, GroupSizesFollowTheBlockTable)
{
    EXPECT_EQ(BlockGroupSize(BlockGroup::Channel), 272);
    EXPECT_EQ(BlockGroupSize(BlockGroup::Channel2), 272);
    EXPECT_EQ(BlockGroupSize(BlockGroup::Unit), 16);
    EXPECT_EQ(BlockGroupSize(BlockGroup::Logic), 32);
    EXPECT_EQ(BlockGroupSize(BlockGroup::Parameter), 40);
    EXPECT_EQ(BlockGroupSize(BlockGroup::Parameter2), 448);
    EXPECT_EQ(BlockGroupSize(BlockGroup::Event), 20);
    EXPECT_EQ(BlockGroupSize(BlockGroup::JoinedSource), 8);
    EXPECT_EQ(BlockGroupSize(BlockGroup::SavePositionP), 4);
}

TEST(HeaderBlockStore, StoresByGroupAndSlot)
{
    HeaderBlockStore store;
    EXPECT_FALSE(store.Has(BlockGroup::Channel, 5));
    // A slot that was not stored still reads as a full block of zeros, so readers need no special
    // case; Has is the way to tell.
    ASSERT_EQ(store.Block(BlockGroup::Channel, 5).size(), 512u);
    EXPECT_EQ(store.Block(BlockGroup::Channel, 5)[0], 0);

    std::vector<std::uint8_t> short_block = {'H', 'C'};
    ASSERT_TRUE(store.Store(BlockGroup::Channel, 5, short_block));
    EXPECT_TRUE(store.Has(BlockGroup::Channel, 5));
    EXPECT_FALSE(store.Has(BlockGroup::Channel, 4));
    EXPECT_FALSE(store.Has(BlockGroup::Channel2, 5));
    EXPECT_EQ(store.Block(BlockGroup::Channel, 5)[1], 'C');
    // The two bytes given are filled up with zeros, so a short block does not show leftovers
    // behind its data.
    EXPECT_EQ(store.Block(BlockGroup::Channel, 5)[2], 0);
    // Neighbouring groups do not overlap.
    EXPECT_EQ(store.Block(BlockGroup::Channel2, 0)[0], 0);
    EXPECT_EQ(store.Block(BlockGroup::Channel, 271)[0], 0);
}

TEST(HeaderBlockStore, SlotsOutsideTheirGroupAreRefused)
{
    HeaderBlockStore store;
    std::vector<std::uint8_t> block(512, 1);
    EXPECT_FALSE(store.Store(BlockGroup::Channel, 272, block));
    EXPECT_FALSE(store.Store(BlockGroup::Event, -1, block));
    EXPECT_FALSE(store.Has(BlockGroup::Channel, 272));
    // A bad slot gives an empty view and not a block of zeros, so a caller has to check the size
    // before indexing.
    EXPECT_TRUE(store.Block(BlockGroup::Channel, 272).empty());
    EXPECT_TRUE(store.MutableBlock(BlockGroup::Unit, 16).empty());
    // Slot 0 of the next group is untouched.
    EXPECT_FALSE(store.Has(BlockGroup::Channel2, 0));
}

TEST(HeaderBlockStore, Format8HeaderIsKeptWhole)
{
    HeaderBlockStore store;
    std::vector<std::uint8_t> header(2048);
    for (std::size_t i = 0; i < header.size(); ++i)
        header[i] = static_cast<std::uint8_t>(i / 512 + 1);
    EXPECT_TRUE(store.StoreFormat8Header(header));
    const auto whole = store.Format8Header();
    ASSERT_EQ(whole.size(), 2048u);
    EXPECT_EQ(whole[0], 1);
    EXPECT_EQ(whole[2047], 4);
    // A header that is too short is reported with false, yet its 1000 bytes are kept. Byte 1000
    // was 2 before and is now 0, so the rest is cleared and not left from the earlier header.
    EXPECT_FALSE(store.StoreFormat8Header(std::vector<std::uint8_t>(1000, 9)));
    EXPECT_EQ(store.Format8Header()[999], 9);
    EXPECT_EQ(store.Format8Header()[1000], 0);
}

TEST(HeaderBlockStore, BlocksStayInPlaceAndCopiesAreIndependent)
{
    HeaderBlockStore store;
    store.Store(BlockGroup::Channel, 3, std::vector<std::uint8_t>(512, 3));
    // This view points into the store, so it stays usable only as long as adding blocks does not
    // move this one.
    const auto held = store.Block(BlockGroup::Channel, 3);
    // Many later blocks do not move one already written.
    for (int slot = 0; slot < BlockGroupSize(BlockGroup::Parameter2); ++slot)
        store.Store(BlockGroup::Parameter2, slot, std::vector<std::uint8_t>(512, static_cast<std::uint8_t>(slot)));
    EXPECT_EQ(held.data(), store.Block(BlockGroup::Channel, 3).data());
    EXPECT_EQ(held[511], 3);
    // The fill value was cut to one byte, so slot 447 holds 447 - 256 = 191.
    EXPECT_EQ(store.Block(BlockGroup::Parameter2, 447)[0], 447 % 256);

    HeaderBlockStore copy = store;
    copy.Store(BlockGroup::Channel, 3, std::vector<std::uint8_t>(512, 9));
    copy.Remove(BlockGroup::Parameter2, 10);
    copy.StoreFormat8Header(std::vector<std::uint8_t>(2048, 8));
    EXPECT_EQ(store.Block(BlockGroup::Channel, 3)[0], 3);
    EXPECT_TRUE(store.Has(BlockGroup::Parameter2, 10));
    EXPECT_EQ(store.Block(BlockGroup::Parameter2, 10)[0], 10);
    EXPECT_EQ(store.Format8Header()[0], 0);
    EXPECT_EQ(copy.Block(BlockGroup::Channel, 3)[0], 9);
    EXPECT_FALSE(copy.Has(BlockGroup::Parameter2, 10));
    EXPECT_EQ(copy.Block(BlockGroup::Parameter2, 10)[0], 0);
    // The format 8 header is also reachable block by block; slot 3 is its last quarter.
    EXPECT_EQ(copy.Block(BlockGroup::Format8Header, 3)[0], 8);

    // A slot made writable but never stored reads as zeros and is absent.
    copy.MutableBlock(BlockGroup::Unit, 2)[0] = 5;
    EXPECT_FALSE(copy.Has(BlockGroup::Unit, 2));
    EXPECT_EQ(copy.Block(BlockGroup::Unit, 2)[0], 5);
}

TEST(HeaderBlockStore, ClearForgetsEverything)
{
    HeaderBlockStore store;
    store.Store(BlockGroup::Trigger, 0, std::vector<std::uint8_t>(512, 7));
    store.JoinedChannelStride = 2;
    store.Clear();
    EXPECT_FALSE(store.Has(BlockGroup::Trigger, 0));
    EXPECT_EQ(store.Block(BlockGroup::Trigger, 0)[10], 0);
    // Clear also puts the stride back to 16, so a store used again does not carry over the 2 from
    // before.
    EXPECT_EQ(store.JoinedChannelStride, 16);
}

}  // namespace
}  // namespace quon
