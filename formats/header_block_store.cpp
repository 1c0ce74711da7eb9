#include "formats/header_block_store.h"

#include <algorithm>

namespace quon {

namespace {

constexpr int kGroupCount = static_cast<int>(BlockGroup::Count);

constexpr std::array<int, kGroupCount + 1> GroupStarts()
{
    std::array<int, kGroupCount + 1> starts{};
    for (int g = 0; g < kGroupCount; ++g)
        starts[static_cast<std::size_t>(g + 1)] = starts[static_cast<std::size_t>(g)] + BlockGroupSize(static_cast<BlockGroup>(g));
    return starts;
}

constexpr auto kGroupStarts = GroupStarts();
static_assert(kGroupStarts[kGroupCount] == kBlockSlotCount);
static_assert(kBlockSlotCount < 0xFFFF);

// Absent blocks read as zeros.
const std::array<std::uint8_t, kFormat8HeaderSize> kZeroBlock{};

std::span<const std::uint8_t> ZeroBlock()
{
    return std::span<const std::uint8_t>(kZeroBlock).first(kHeaderBlockSize);
}

}  // namespace

HeaderBlockStore::HeaderBlockStore() = default;

int HeaderBlockStore::FlatIndex(BlockGroup group, int slot)
{
    const int g = static_cast<int>(group);
    if (g < 0 || g >= kGroupCount || slot < 0 || slot >= BlockGroupSize(group))
        return -1;
    return kGroupStarts[static_cast<std::size_t>(g)] + slot;
}

void HeaderBlockStore::Clear()
{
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
    JoinedChannelStride = 16;
    JoinedLogicStride = kJoinedLogicStride;
    JoinedParameterStride = 4;
    JoinedParameter2Stride = 4;
}

bool HeaderBlockStore::Has(BlockGroup group, int slot) const
{
    const int i = FlatIndex(group, slot);
    return i >= 0 && present_[static_cast<std::size_t>(i)] != 0;
}

std::span<const std::uint8_t> HeaderBlockStore::Block(BlockGroup group, int slot) const
{
    const int i = FlatIndex(group, slot);
    if (i < 0)
        return {};
    if (group == BlockGroup::Format8Header)
        return format8_.empty() ? ZeroBlock()
                                : std::span<const std::uint8_t>(format8_).subspan(static_cast<std::size_t>(slot) * kHeaderBlockSize,
                                                                                 kHeaderBlockSize);
    const std::uint16_t page = pageOf_[static_cast<std::size_t>(i)];
    return page == 0 ? ZeroBlock() : std::span<const std::uint8_t>(pages_[page - 1u]);
}

std::span<std::uint8_t> HeaderBlockStore::MutableBlock(BlockGroup group, int slot)
{
    const int i = FlatIndex(group, slot);
    if (i < 0)
        return {};
    if (group == BlockGroup::Format8Header) {
        if (format8_.empty())
            format8_.assign(kFormat8HeaderSize, 0);
        return std::span<std::uint8_t>(format8_).subspan(static_cast<std::size_t>(slot) * kHeaderBlockSize, kHeaderBlockSize);
    }
    std::uint16_t& page = pageOf_[static_cast<std::size_t>(i)];
    if (page == 0) {
        pages_.emplace_back();  // value-initialised: zeros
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
        auto block = MutableBlock(group, slot);
        std::fill(block.begin(), block.end(), std::uint8_t{0});
    }
    present_[static_cast<std::size_t>(i)] = 0;
}

std::span<const std::uint8_t> HeaderBlockStore::Format8Header() const
{
    if (format8_.empty())
        return kZeroBlock;
    return format8_;
}

bool HeaderBlockStore::StoreFormat8Header(std::span<const std::uint8_t> bytes)
{
    for (int s = 0; s < BlockGroupSize(BlockGroup::Format8Header); ++s) {
        const std::size_t from = static_cast<std::size_t>(s) * kHeaderBlockSize;
        const auto part = from < bytes.size() ? bytes.subspan(from, std::min<std::size_t>(kHeaderBlockSize, bytes.size() - from))
                                              : std::span<const std::uint8_t>{};
        Store(BlockGroup::Format8Header, s, part);
    }
    return bytes.size() >= static_cast<std::size_t>(kFormat8HeaderSize);
}

}  // namespace quon
