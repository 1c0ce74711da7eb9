/*
 * Keeps header blocks in pages made on first write, addressed through one flat slot index over all
 * groups. The format-8 header is the exception: its four slots share one contiguous buffer, so it
 * can be read whole or by slot. Presence is tracked apart from the bytes, and Store sets it while
 * MutableBlock does not.
 */
#include "formats/header_block_store.h"

#include <algorithm>

namespace quon {

namespace {

using block_store_detail::kZeroBytes;
static_assert(block_store_detail::kGroupStarts[block_store_detail::kGroupCount] == kBlockSlotCount);
// Page numbers are 1 + index in 16 bits with 0 for none, so even a page for every slot must fit.
static_assert(kBlockSlotCount < 0xFFFF);

std::span<const std::uint8_t> ZeroBlock()
{
    return std::span<const std::uint8_t>(kZeroBytes).first(kHeaderBlockSize);
}

}  // namespace

HeaderBlockStore::HeaderBlockStore() = default;

void HeaderBlockStore::Clear()
{
    // The page numbers have to go together with pages_, or Block would index pages that no longer
    // exist.
    pageOf_.fill(0);
    present_.fill(0);
    pages_.clear();
    format8_ = {};
    for (auto& buffer : ChunkBuffers)
        buffer.clear();
    ChunkBufferCount = 0;
    DataChunkPosition = 0;
    SubChunkDataPositions = {};
    SubChunkFound = {};
    ChunkPositions = {};
    for (auto& blocks : StreamBlocks)
        blocks.clear();
    ChunkIndex.clear();
    ChunkIndexData = nullptr;
    ChunkIndexSize = 0;
    JoinedChannelStride = 16;
    JoinedLogicStride = kJoinedLogicStride;
    JoinedParameterStride = 4;
    JoinedParameter2Stride = 4;
}

std::span<const std::uint8_t> HeaderBlockStore::Format8Block(int slot) const
{
    if (format8_.empty())
        return ZeroBlock();
    return std::span<const std::uint8_t>(format8_).subspan(static_cast<std::size_t>(slot) * kHeaderBlockSize, kHeaderBlockSize);
}

// Makes the bytes on demand but leaves the presence flag alone: a slot written only through this
// span still answers false to Has.
std::span<std::uint8_t> HeaderBlockStore::MutableBlock(BlockGroup group, int slot)
{
    const int i = FlatIndex(group, slot);
    if (i < 0)
        return {};
    if (group == BlockGroup::Format8Header) {
        // All 2048 bytes are made at once, so writing one slot leaves the other three reading as
        // zeros.
        if (format8_.empty())
            format8_.assign(kFormat8HeaderSize, 0);
        return std::span<std::uint8_t>(format8_).subspan(static_cast<std::size_t>(slot) * kHeaderBlockSize, kHeaderBlockSize);
    }
    std::uint16_t& page = pageOf_[static_cast<std::size_t>(i)];
    if (page == 0) {
        pages_.emplace_back();  // value-initialised: zeros
        // The size after the append is the 1-based number: the first page gets 1 and is read as
        // pages_[0].
        page = static_cast<std::uint16_t>(pages_.size());
    }
    return std::span<std::uint8_t>(pages_[page - 1u]);
}

bool HeaderBlockStore::Store(BlockGroup group, int slot, std::span<const std::uint8_t> bytes)
{
    const int i = FlatIndex(group, slot);
    if (i < 0)
        return false;
    auto block = MutableBlock(group, slot);
    const std::size_t n = std::min(bytes.size(), block.size());
    std::copy_n(bytes.begin(), n, block.begin());
    // Clears what a longer earlier block left behind: after storing 300 bytes, bytes 300 to 511
    // are zero.
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(n), block.end(), std::uint8_t{0});
    present_[static_cast<std::size_t>(i)] = 1;
    return true;
}

void HeaderBlockStore::Remove(BlockGroup group, int slot)
{
    const int i = FlatIndex(group, slot);
    if (i < 0)
        return;
    // A slot never written has no bytes to clear.
    if (group == BlockGroup::Format8Header ? !format8_.empty() : pageOf_[static_cast<std::size_t>(i)] != 0) {
        // The page stays assigned to the slot, so spans on it remain valid and a later Store
        // reuses it.
        auto block = MutableBlock(group, slot);
        std::fill(block.begin(), block.end(), std::uint8_t{0});
    }
    present_[static_cast<std::size_t>(i)] = 0;
}

std::span<const std::uint8_t> HeaderBlockStore::Format8Header() const
{
    if (format8_.empty())
        return kZeroBytes;
    return format8_;
}

bool HeaderBlockStore::StoreFormat8Header(std::span<const std::uint8_t> bytes)
{
    for (int s = 0; s < BlockGroupSize(BlockGroup::Format8Header); ++s) {
        const std::size_t from = static_cast<std::size_t>(s) * kHeaderBlockSize;
        const auto part = from < bytes.size() ? bytes.subspan(from, std::min<std::size_t>(kHeaderBlockSize, bytes.size() - from))
                                              : std::span<const std::uint8_t>{};
        // Short input still marks all four slots present: 700 bytes fill slot 0, put 188 in slot 1
        // and leave the rest zero, and only the result tells that the header was incomplete.
        Store(BlockGroup::Format8Header, s, part);
    }
    return bytes.size() >= static_cast<std::size_t>(kFormat8HeaderSize);
}

}  // namespace quon
