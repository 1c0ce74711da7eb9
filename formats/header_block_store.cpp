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
constexpr int kSlotCount = kGroupStarts[kGroupCount];

}  // namespace

// Absent blocks read as zeros; the store itself is allocated only when the first block arrives.
const std::array<std::uint8_t, kFormat8HeaderSize> kZeroBlock{};

HeaderBlockStore::HeaderBlockStore() = default;

void HeaderBlockStore::Allocate()
{
    if (bytes_.empty()) {
        bytes_.assign(static_cast<std::size_t>(kSlotCount) * kHeaderBlockSize, 0);
        present_.assign(static_cast<std::size_t>(kSlotCount), 0);
    }
}

int HeaderBlockStore::FlatIndex(BlockGroup group, int slot)
{
    const int g = static_cast<int>(group);
    if (g < 0 || g >= kGroupCount || slot < 0 || slot >= BlockGroupSize(group))
        return -1;
    return kGroupStarts[static_cast<std::size_t>(g)] + slot;
}

void HeaderBlockStore::Clear()
{
    bytes_ = {};
    present_ = {};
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
    return i >= 0 && !present_.empty() && present_[static_cast<std::size_t>(i)] != 0;
}

std::span<const std::uint8_t> HeaderBlockStore::Block(BlockGroup group, int slot) const
{
    const int i = FlatIndex(group, slot);
    if (i < 0)
        return {};
    if (bytes_.empty())
        return std::span<const std::uint8_t>(kZeroBlock).first(kHeaderBlockSize);
    return std::span<const std::uint8_t>(bytes_).subspan(static_cast<std::size_t>(i) * kHeaderBlockSize, kHeaderBlockSize);
}

std::span<std::uint8_t> HeaderBlockStore::MutableBlock(BlockGroup group, int slot)
{
    const int i = FlatIndex(group, slot);
    if (i < 0)
        return {};
    Allocate();
    return std::span<std::uint8_t>(bytes_).subspan(static_cast<std::size_t>(i) * kHeaderBlockSize, kHeaderBlockSize);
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
    if (i < 0 || bytes_.empty())
        return;
    auto block = MutableBlock(group, slot);
    std::fill(block.begin(), block.end(), std::uint8_t{0});
    present_[static_cast<std::size_t>(i)] = 0;
}

std::span<const std::uint8_t> HeaderBlockStore::Format8Header() const
{
    const int i = FlatIndex(BlockGroup::Format8Header, 0);
    if (bytes_.empty())
        return kZeroBlock;
    return std::span<const std::uint8_t>(bytes_).subspan(static_cast<std::size_t>(i) * kHeaderBlockSize, kFormat8HeaderSize);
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
