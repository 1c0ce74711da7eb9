#pragma once
// The raw header blocks of a recording, kept by tag so that every query can read a cell again later.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace quon {

inline constexpr int kHeaderBlockSize = 512;
inline constexpr int kFormat8HeaderSize = 2048;
inline constexpr int kChunkBufferSize = 327680;

// Slot groups of the store; each block slot holds 512 bytes and a presence flag.
// One "LXIIWBLK" data block of a chunked file's record stream, as the loader found it: the samples it holds
// and where its records lie in the file, cut to the bytes the block and the file hold.
struct ChunkDataBlock {
    std::uint64_t FirstSample = 0;   // on the stream's own time axis
    std::uint64_t Count = 0;         // records
    std::uint64_t RecordOffset = 0;  // file offset of the first record
    std::uint64_t RecordBytes = 0;   // bytes from RecordOffset that belong to the block
};

// A sub-chunk of the first kept information chunk: its full tag, indexes and offset in the chunk.
struct SubChunkIndexEntry {
    std::uint64_t Tag = 0;  // the eight tag bytes, first byte most significant
    std::uint8_t Index1 = 0;
    std::uint8_t Index2 = 0;
    std::uint32_t Offset = 0;
};

enum class BlockGroup : int {
    First,             // "HW" / "HF" first block; first source's "HW" block of a joined file
    Second,            // "HW-001"
    ExtraWave,         // "HW-002", in order of appearance
    Settings,          // "HS"
    Trigger,           // "HT"
    Hq,                // "HQ"
    Channel,           // "HC", "HU", "HZ"
    Channel2,          // "HC_02" / "HC02"
    Unit,              // "HJ", "HK"
    Unit2,             // "HJ02"
    Logic,             // "HL", "HG"
    Extension,         // "HX", "HX01", "HX02"
    Hp6108,            // "HP6108"
    Format8Header,     // the 2048-byte "TAVIK6110" header as four consecutive slots
    Contents,          // "HM"
    Joined,            // "HPW"
    JoinedSource,      // "HW" block of each source of a joined file
    JoinedName,        // "HPWFN"
    Parameter,         // "HPF..." / "HOF..."
    Parameter2,        // "HPV..." / "HOV...", 32 groups of 14
    Event,             // "HPE...", "HE6101n", "HE-VX6122"
    SavePositionA,     // "HBA"
    SavePositionL,     // "HBL"
    SavePositionP,     // "HBP"
    Count
};

inline constexpr std::array<int, static_cast<int>(BlockGroup::Count)> kBlockGroupSizes = {
    1, 1, 4, 1, 1, 1, 272, 272, 16, 16, 32, 4, 1, 4, 4, 1, 8, 8, 40, 448, 20, 4, 4, 4};

// Number of slots of a group.
constexpr int BlockGroupSize(BlockGroup group)
{
    const int g = static_cast<int>(group);
    return g >= 0 && g < static_cast<int>(BlockGroup::Count) ? kBlockGroupSizes[static_cast<std::size_t>(g)] : 0;
}

// Slots each source file of a joined file owns: analog channel slots (by machine type) and logic-unit
// slots. The header's 32 logic units over at most eight sources give each source four, so that a source's
// units A to D keep their own slots and nibbles in the joined records.
inline constexpr int kJoinedLogicStride = 4;
constexpr int JoinedChannelStrideFor(int machine)
{
    return machine == 15 ? 2 : 16;
}

// Slots of all groups together.
constexpr int BlockSlotCount()
{
    int n = 0;
    for (int g = 0; g < static_cast<int>(BlockGroup::Count); ++g)
        n += BlockGroupSize(static_cast<BlockGroup>(g));
    return n;
}
inline constexpr int kBlockSlotCount = BlockSlotCount();

namespace block_store_detail {
constexpr int kGroupCount = static_cast<int>(BlockGroup::Count);
constexpr std::array<int, kGroupCount + 1> GroupStarts()
{
    std::array<int, kGroupCount + 1> starts{};
    for (int g = 0; g < kGroupCount; ++g)
        starts[static_cast<std::size_t>(g + 1)] = starts[static_cast<std::size_t>(g)] + BlockGroupSize(static_cast<BlockGroup>(g));
    return starts;
}
inline constexpr auto kGroupStarts = GroupStarts();
// Absent blocks read as zeros.
inline constexpr std::array<std::uint8_t, kFormat8HeaderSize> kZeroBytes{};
}  // namespace block_store_detail

class HeaderBlockStore {
public:
    HeaderBlockStore();

    // Forgets every block, presence flag and chunk buffer, and resets the chunk bookkeeping and strides.
    void Clear();

    // True when a block was stored in the slot; false for a slot outside its group.
    bool Has(BlockGroup group, int slot) const
    {
        const int i = FlatIndex(group, slot);
        return i >= 0 && present_[static_cast<std::size_t>(i)] != 0;
    }
    // The 512 bytes of a slot (zeros when nothing was stored); an empty span outside the group, which
    // every cell reader answers with its empty value.
    std::span<const std::uint8_t> Block(BlockGroup group, int slot) const
    {
        const int i = FlatIndex(group, slot);
        if (i < 0)
            return {};
        if (group == BlockGroup::Format8Header)
            return Format8Block(slot);
        const std::uint16_t page = pageOf_[static_cast<std::size_t>(i)];
        return page == 0 ? std::span<const std::uint8_t>(block_store_detail::kZeroBytes).first(kHeaderBlockSize)
                         : std::span<const std::uint8_t>(pages_[page - 1u]);
    }
    std::span<std::uint8_t> MutableBlock(BlockGroup group, int slot);
    // Copies up to 512 bytes into the slot (the rest zero) and marks it present; false outside the group.
    bool Store(BlockGroup group, int slot, std::span<const std::uint8_t> bytes);
    // Marks a slot as absent and zeroes it.
    void Remove(BlockGroup group, int slot);

    // The format-8 header, 2048 bytes, and its store (fills the four slots of its group).
    std::span<const std::uint8_t> Format8Header() const;
    bool StoreFormat8Header(std::span<const std::uint8_t> bytes);

    // Chunked format: the two information chunks as read (each at most kChunkBufferSize bytes).
    std::array<std::vector<std::uint8_t>, 2> ChunkBuffers;
    std::int32_t ChunkBufferCount = 0;
    std::int64_t DataChunkPosition = 0;
    std::array<std::int64_t, 4> SubChunkDataPositions{};
    std::array<std::uint8_t, 4> SubChunkFound{};
    // File offsets of the kept information chunks (0 for none).
    std::array<std::int64_t, 2> ChunkPositions{};
    // Per record stream (axis 0, axis 1, their calculation streams) its data blocks in sample order.
    std::array<std::vector<ChunkDataBlock>, 4> StreamBlocks;
    // The sub-chunks of the information chunk at ChunkIndexData (ChunkIndexSize bytes), ordered by tag and
    // indexes and, within equal keys, by offset. Stale (and not used) once the buffer changes.
    std::vector<SubChunkIndexEntry> ChunkIndex;
    const std::uint8_t* ChunkIndexData = nullptr;
    std::size_t ChunkIndexSize = 0;

    // Slot strides per source file of a joined file.
    std::int32_t JoinedChannelStride = 16;
    std::int32_t JoinedLogicStride = kJoinedLogicStride;
    std::int32_t JoinedParameterStride = 4;
    std::int32_t JoinedParameter2Stride = 4;

private:
    using Page = std::array<std::uint8_t, kHeaderBlockSize>;

    // Index of a slot in the flat store, or -1 outside the group.
    static int FlatIndex(BlockGroup group, int slot)
    {
        const int g = static_cast<int>(group);
        if (g < 0 || g >= block_store_detail::kGroupCount || slot < 0 || slot >= BlockGroupSize(group))
            return -1;
        return block_store_detail::kGroupStarts[static_cast<std::size_t>(g)] + slot;
    }
    std::span<const std::uint8_t> Format8Block(int slot) const;

    // A header holds a few dozen of its more than a thousand slots, so each slot gets its bytes only when
    // it is first written. Pages never move once made: a block's span stays valid until Clear.
    std::array<std::uint16_t, kBlockSlotCount> pageOf_{};  // 1 + index into pages_; 0 for none
    std::array<std::uint8_t, kBlockSlotCount> present_{};  // one flag per slot
    std::deque<Page> pages_;
    std::vector<std::uint8_t> format8_;  // the format-8 group's four slots back to back, once written
};

}  // namespace quon
