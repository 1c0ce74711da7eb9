#pragma once
// The chunked recordings' structure: the contents table in the "HM" blocks, the 32-byte chunk headers and
// the 16-byte sub-chunk headers they share a layout with, the walk over sub-chunks and over the data
// blocks of the waveform-data chunk. Numbers inside chunks are little-endian. Every read is checked
// against the bytes given; a walk ends at a header that does not fit, an empty tag or a size of 0.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quon {

inline constexpr std::size_t kChunkHeaderSize = 32;
inline constexpr std::size_t kSubChunkHeaderSize = 16;
inline constexpr int kContentsEntriesPerBlock = 20;
inline constexpr int kContentsEntryMax = 80;     // four "HM" blocks
inline constexpr std::size_t kInfoChunkMax = 0x50000;
inline constexpr int kDataKindCalculation = 98;  // the kind of the waveform-calculation streams

// One entry of the contents table.
struct ContentsEntry {
    std::string Tag;             // at most 8 characters
    std::uint32_t Index = 0;     // chunk index (2 hex digits)
    std::uint32_t Field2 = 0;    // 2 hex digits
    std::uint32_t Field3 = 0;    // 4 hex digits
    std::uint64_t Offset = 0;    // file offset of the chunk (8 hex digits)
};

// Entry n (0-19) of one "HM" block; false for an empty tag or an entry outside the block.
bool RetrieveContentsInfo(std::span<const std::uint8_t> block, int n, ContentsEntry& entry);

// The fields of a chunk or sub-chunk header.
struct ChunkInfo {
    std::string_view Tag;  // up to the first NUL, at most 8 characters; views the header's bytes
    std::uint8_t Index1 = 0;
    std::uint8_t Index2 = 0;
    std::uint16_t Flags = 0;
    std::uint64_t Size = 0;           // rounded up to a multiple of 16
    std::uint64_t PayloadOffset = 0;  // from the start of the (sub-)chunk
};

// The header at the start of `header`: 32-bit size and payload offset when `wide`, else 16-bit ones.
// False for an empty tag or a header that does not fit.
bool Retrieve6119ChunkInfo(bool wide, std::span<const std::uint8_t> header, ChunkInfo& info);

// Tags beginning with 'S' give 16-bit sizes, all others 32-bit ones.
constexpr bool HasWideSize(std::uint8_t firstTagByte)
{
    return firstTagByte != 'S';
}

// The header of the sub-chunk at `pos` of `area`, its width by its tag.
bool ReadSubChunkInfo(std::span<const std::uint8_t> area, std::size_t pos, ChunkInfo& info);

// Calls `visit(pos, info)` for each sub-chunk of `area` from `begin` on, while it answers true; stops at a
// header that cannot be read, a size of 0 or a sub-chunk that begins at or after `end`.
template <typename Visit>
void WalkSubChunks(std::span<const std::uint8_t> area, std::size_t begin, std::size_t end, Visit visit)
{
    end = end < area.size() ? end : area.size();
    ChunkInfo info;
    for (std::size_t pos = begin; pos < end && ReadSubChunkInfo(area, pos, info) && info.Size > 0;) {
        if (!visit(pos, info) || info.Size > end - pos)
            return;
        pos += static_cast<std::size_t>(info.Size);
    }
}

// Whether a tag matches `wanted` over the length of `wanted`.
bool TagMatches(std::string_view tag, std::string_view wanted);

// The first sub-chunk (header and payload, cut to the container) of `container` from byte `begin` on
// whose tag matches and whose indexes equal the arguments (index2 -1: any); empty when there is none.
std::span<const std::uint8_t> FindChunk(std::span<const std::uint8_t> container, std::size_t begin, std::string_view tag,
                                        int index1, int index2);

// Where the sub-chunks inside a container lie: after its header (16 bytes, 32 for a tag with 32-bit
// sizes) up to its payload when the payload follows them, else up to its end.
struct InnerArea {
    std::size_t Begin = 0;
    std::size_t End = 0;
};
InnerArea ContainerInnerArea(std::span<const std::uint8_t> container);

// The payload of a sub-chunk as found by FindChunk: from its payload offset to its end; empty when that
// offset lies outside it.
std::span<const std::uint8_t> ChunkPayload(std::span<const std::uint8_t> subChunk);

// One "LXIIWBLK" data block of the waveform-data chunk.
struct DataBlockInfo {
    std::uint8_t Axis = 0;
    std::uint8_t Kind = 0;
    std::uint64_t Length = 0;        // distance to the next block
    std::uint64_t RecordOffset = 0;  // of the first record, from the block's start
    std::uint16_t RecordSize = 0;
    std::uint32_t FirstSample = 0;
    std::uint32_t Count = 0;
};

// The data block at `pos` of `file`; false when it does not begin with "LXIIWBLK" and carry "SX__BLKP" at
// its byte 32, or its 58 leading bytes do not fit.
bool ReadDataBlock(std::span<const std::uint8_t> file, std::uint64_t pos, DataBlockInfo& block);

}  // namespace quon
