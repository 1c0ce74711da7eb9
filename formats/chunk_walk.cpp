/*
 * Decodes the structure of chunked recordings from byte spans without copying payloads. Contents
 * entries hold their numbers as hexadecimal text, whereas chunk headers and data blocks hold
 * little-endian binary. Header reads go through ReadSubChunkInfo, which takes the field width from
 * the tag's first byte. FindChunk adds the walk over siblings, and its result can be passed to
 * ContainerInnerArea to descend or to ChunkPayload to reach the data. Nothing is kept between
 * calls, and the returned spans and tags point into the caller's bytes, which must outlive them.
 */
#include "formats/chunk_walk.h"

#include <algorithm>

#include "common/byte_order.h"

namespace quon {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t kContentsEntrySize = 24;
constexpr std::size_t kContentsStart = 12;
constexpr std::size_t kTagSize = 8;
constexpr std::size_t kDataBlockHead = 58;

// The caller must have checked that 8 bytes exist at `pos`; a tag that fills all 8 has no NUL.
std::string_view TagAt(Bytes bytes, std::size_t pos)
{
    const auto* p = reinterpret_cast<const char*>(bytes.data() + pos);
    std::size_t n = 0;
    while (n < kTagSize && p[n] != 0)
        ++n;
    return {p, n};
}

// The value of `count` hexadecimal digits; a field that holds anything else reads up to its first
// non-digit, as "%X" would.
std::uint64_t HexField(Bytes bytes, std::size_t pos, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = static_cast<char>(bytes[pos + i]);
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            break;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

// 17 gives 32 and 16 stays 16. 0 stays 0, which is what ends a walk. The sum cannot overflow, as
// callers pass at most 32-bit values.
std::uint64_t RoundUp16(std::uint64_t size)
{
    return (size + 15) / 16 * 16;
}

}  // namespace

bool RetrieveContentsInfo(Bytes block, int n, ContentsEntry& entry)
{
    if (n < 0 || n >= kContentsEntriesPerBlock)
        return false;
    const std::size_t pos = kContentsStart + kContentsEntrySize * static_cast<std::size_t>(n);
    // The fit test comes first because it guards the read of block[pos]. The last entry, 19,
    // covers bytes 468 to 491.
    if (!FieldFits(block.size(), pos, kContentsEntrySize) || block[pos] == 0)
        return false;
    entry.Tag = std::string(TagAt(block, pos));
    entry.Index = static_cast<std::uint32_t>(HexField(block, pos + 8, 2));
    entry.Field2 = static_cast<std::uint32_t>(HexField(block, pos + 10, 2));
    entry.Field3 = static_cast<std::uint32_t>(HexField(block, pos + 12, 4));
    entry.Offset = HexField(block, pos + 16, 8);
    return true;
}

bool Retrieve6119ChunkInfo(bool wide, Bytes header, ChunkInfo& info)
{
    // A wide header's fields end at byte 20, so fewer than its full 32 bytes are enough here.
    const std::size_t need = wide ? 20 : kSubChunkHeaderSize;
    if (header.size() < need || header[0] == 0)
        return false;
    info.Tag = TagAt(header, 0);
    info.Index1 = header[8];
    info.Index2 = header[9];
    info.Flags = LoadLittleEndian<std::uint16_t>(header.data() + 10);
    if (wide) {
        info.Size = RoundUp16(LoadLittleEndian<std::uint32_t>(header.data() + 12));
        info.PayloadOffset = LoadLittleEndian<std::uint32_t>(header.data() + 16);
    } else {
        // A 16-bit size of 0xFFFF rounds up to 65536, so the result needs the wider field.
        info.Size = RoundUp16(LoadLittleEndian<std::uint16_t>(header.data() + 12));
        info.PayloadOffset = LoadLittleEndian<std::uint16_t>(header.data() + 14);
    }
    return true;
}

bool ReadSubChunkInfo(Bytes area, std::size_t pos, ChunkInfo& info)
{
    if (pos >= area.size())
        return false;
    return Retrieve6119ChunkInfo(HasWideSize(area[pos]), area.subspan(pos), info);
}

bool TagMatches(std::string_view tag, std::string_view wanted)
{
    // A prefix test: "AB" accepts "ABC", but "ABC" does not accept "AB". An empty `wanted` matches
    // nothing.
    return !wanted.empty() && tag.substr(0, wanted.size()) == wanted;
}

Bytes FindChunk(Bytes container, std::size_t begin, std::string_view tag, int index1, int index2)
{
    Bytes found;
    WalkSubChunks(container, begin, container.size(), [&](std::size_t pos, const ChunkInfo& info) {
        if (TagMatches(info.Tag, tag) && info.Index1 == index1 && (index2 < 0 || info.Index2 == index2)) {
            // The walk visits a sub-chunk before testing its size against the end, so an overlong
            // one can match: size 32 at 80 of 100 bytes yields 20.
            found = container.subspan(pos, static_cast<std::size_t>(std::min<std::uint64_t>(info.Size, container.size() - pos)));
            return false;
        }
        return true;
    });
    return found;
}

InnerArea ContainerInnerArea(Bytes container)
{
    ChunkInfo info;
    if (!ReadSubChunkInfo(container, 0, info))
        return {};
    const std::size_t begin = HasWideSize(container[0]) ? kChunkHeaderSize : kSubChunkHeaderSize;
    // An offset at or before the header's end means no payload follows the sub-chunks. Begin can
    // exceed End in a wide container under 32 bytes; WalkSubChunks then visits nothing.
    const std::size_t end = info.PayloadOffset > begin ? static_cast<std::size_t>(std::min<std::uint64_t>(info.PayloadOffset, container.size()))
                                                       : container.size();
    return {begin, end};
}

Bytes ChunkPayload(Bytes subChunk)
{
    ChunkInfo info;
    if (!ReadSubChunkInfo(subChunk, 0, info) || info.PayloadOffset > subChunk.size())
        return {};
    return subChunk.subspan(static_cast<std::size_t>(info.PayloadOffset));
}

bool ReadDataBlock(Bytes file, std::uint64_t pos, DataBlockInfo& block)
{
    // Comparing in 64 bits before the cast keeps a large `pos` from being truncated where size_t
    // is narrower.
    if (pos > file.size() || !FieldFits(file.size(), static_cast<std::size_t>(pos), kDataBlockHead))
        return false;
    const std::uint8_t* p = file.data() + pos;
    if (std::string_view(reinterpret_cast<const char*>(p), 8) != "LXIIWBLK" ||
        std::string_view(reinterpret_cast<const char*>(p + 32), 8) != "SX__BLKP")
        return false;
    block.Axis = p[8];
    block.Kind = p[9];
    block.Length = LoadLittleEndian<std::uint32_t>(p + 12);
    block.RecordOffset = LoadLittleEndian<std::uint32_t>(p + 16);
    block.RecordSize = LoadLittleEndian<std::uint16_t>(p + 48);
    block.FirstSample = LoadLittleEndian<std::uint32_t>(p + 50);
    block.Count = LoadLittleEndian<std::uint32_t>(p + 54);
    return true;
}

}  // namespace quon
