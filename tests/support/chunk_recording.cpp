/*
 * Assembles a chunked recording in memory from a description of its parts. Plan first works out
 * how many header blocks there will be and builds the information chunk, because the contents
 * table in the header must state where both chunks start before they are appended.
 * MakeChunkRecording then writes the header blocks, whose number has to match the plan, and after
 * them the information chunk and the data chunk. Sub-chunks, chunks and data blocks are
 * zero-filled to multiples of 16 bytes, and their size fields include header and fill.
 * SampleChunkRecording supplies a ready description with known sample values.
 */
#include "support/chunk_recording.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quon::test {

namespace {

// Writes the low width bytes of value, lowest first, and drops higher ones: 0x1234 in two bytes is
// 34 12. A write past the end grows the buffer with zeros, so setters may go beyond the payload
// size first given.
void PutLe(Bytes& bytes, std::size_t at, std::uint64_t value, int width)
{
    if (bytes.size() < at + static_cast<std::size_t>(width))
        bytes.resize(at + static_cast<std::size_t>(width), 0);
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Writes no terminator; what follows the text keeps its earlier bytes, zeros in a new buffer.
void PutText(Bytes& bytes, std::size_t at, std::string_view text)
{
    if (bytes.size() < at + text.size())
        bytes.resize(at + text.size(), 0);
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

std::size_t Round16(std::size_t n)
{
    return (n + 15) / 16 * 16;
}

constexpr std::size_t kBlockHead = 64;

// The 64 bytes before the records are a 32-byte block head and an inner "SX__BLKP" header with its
// payload. That inner header has its size at 12 and payload offset at 14, as in an 'S' sub-chunk,
// hence 44 and 46 here; its payload starts at 48.
Bytes DataBlock(const ChunkDataBlockSpec& b)
{
    const std::size_t length = Round16(kBlockHead + b.records.size());
    Bytes out(length, 0);
    PutText(out, 0, "LXIIWBLK");
    out[8] = static_cast<std::uint8_t>(b.axis);
    out[9] = static_cast<std::uint8_t>(b.kind);
    PutLe(out, 12, length, 4);
    PutLe(out, 16, kBlockHead, 4);
    PutText(out, 32, "SX__BLKP");
    PutLe(out, 44, 32, 2);
    PutLe(out, 46, 16, 2);
    PutLe(out, 48, b.recordSize, 2);
    PutLe(out, 50, b.first, 4);
    // A record size of 0 would divide by zero, so such a block holds 0 records unless the spec
    // states a count.
    const long long held = b.recordSize > 0 ? static_cast<long long>(b.records.size() / b.recordSize) : 0;
    PutLe(out, 54, static_cast<std::uint64_t>(b.count >= 0 ? b.count : held), 4);
    std::copy(b.records.begin(), b.records.end(), out.begin() + kBlockHead);
    return out;
}

Bytes Chunk(std::string_view tag, int index, const Bytes& body)
{
    Bytes out(32, 0);
    PutText(out, 0, tag);
    out[8] = static_cast<std::uint8_t>(index);
    out.insert(out.end(), body.begin(), body.end());
    out.resize(Round16(out.size()), 0);
    // The size can be written only after the fill, since it counts the filled length.
    PutLe(out, 12, out.size(), 4);
    PutLe(out, 16, 32, 4);
    return out;
}

// An entry is 24 characters: the tag filled with NULs to 8, then 16 hexadecimal digits. Offset
// 0x400 gives "0000000000000400". The width holds for offsets below 4 GiB; a larger one would add
// digits.
std::string Entry(std::string_view tag, std::uint64_t offset)
{
    std::string entry(tag);
    entry.resize(8, '\0');
    char hex[32];
    std::snprintf(hex, sizeof hex, "00000000%08llX", static_cast<unsigned long long>(offset));
    return entry + hex;
}

struct Layout {
    int headerBlocks = 0;
    int contentsBlocks = 0;
    std::size_t infoOffset = 0;
    Bytes info;
};

Layout Plan(const ChunkRecording& spec)
{
    Layout l;
    // Rounds up to blocks of 20 entries, with 2 for the information and data chunks: 18 leading
    // entries still fit one block, 19 need two.
    l.contentsBlocks = (spec.leadingEntries + 2 + 19) / 20;
    l.headerBlocks = 1 + static_cast<int>(spec.textBlocks.size()) + l.contentsBlocks;
    l.infoOffset = static_cast<std::size_t>(l.headerBlocks) * kBlockSize;
    Bytes body;
    for (const SubChunk& sub : spec.info) {
        const Bytes b = sub.Build();
        body.insert(body.end(), b.begin(), b.end());
    }
    l.info = Chunk("LWBBWINF", 0, body);
    return l;
}

}  // namespace

SubChunk::SubChunk(std::string_view tag, int index1, int index2, std::size_t payloadSize, bool flags)
    : tag_(tag), index1_(index1), index2_(index2), flags_(flags), payload_(payloadSize, 0)
{
}

SubChunk& SubChunk::U8(std::size_t p, std::uint8_t v)
{
    PutLe(payload_, p, v, 1);
    return *this;
}

SubChunk& SubChunk::U16(std::size_t p, std::uint16_t v)
{
    PutLe(payload_, p, v, 2);
    return *this;
}

SubChunk& SubChunk::S32(std::size_t p, std::int32_t v)
{
    PutLe(payload_, p, static_cast<std::uint32_t>(v), 4);
    return *this;
}

SubChunk& SubChunk::U64(std::size_t p, std::uint64_t v)
{
    PutLe(payload_, p, v, 8);
    return *this;
}

SubChunk& SubChunk::F32(std::size_t p, float v)
{
    // Copies the float's bit pattern; a plain conversion to an integer would store its
    // rounded-down value instead.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    PutLe(payload_, p, bits, 4);
    return *this;
}

// Takes five bytes in all, so a pair at 49 ends just before one at 54.
SubChunk& SubChunk::Scaled(std::size_t p, std::int32_t mantissa, int exponent)
{
    S32(p, mantissa);
    return S8(p + 4, static_cast<std::int8_t>(exponent));
}

SubChunk& SubChunk::Text(std::size_t p, std::string_view text)
{
    PutText(payload_, p, text);
    return *this;
}

SubChunk& SubChunk::Wide(std::size_t p, std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        PutLe(payload_, p + 2 * i, text[i], 2);
    return *this;
}

SubChunk& SubChunk::Entry(int i, int kind, int size, int unit, int channel)
{
    const std::size_t at = 4 + 4 * static_cast<std::size_t>(i);
    U8(at, static_cast<std::uint8_t>(kind));
    U8(at + 1, static_cast<std::uint8_t>(size));
    U8(at + 2, static_cast<std::uint8_t>(unit));
    return U8(at + 3, static_cast<std::uint8_t>(channel));
}

// Copies the bytes as they are now, so later changes to inner have no effect here. They are kept
// apart from the payload, which lets Inner and the field setters be called in either order.
SubChunk& SubChunk::Inner(const SubChunk& inner)
{
    const Bytes b = inner.Build();
    inner_.insert(inner_.end(), b.begin(), b.end());
    return *this;
}

// Changes only the size field, not the bytes. 0 is a real stated size, since -1 marks none.
SubChunk& SubChunk::StatedSize(std::uint32_t size)
{
    statedSize_ = size;
    return *this;
}

// The payload offset is taken after the inner sub-chunks and the size after the fill. For the
// sample's first "SXIIWFMN", 16 header bytes and two inner ones of 32 put the payload at 80, and
// its 128 bytes make the size 208.
Bytes SubChunk::Build() const
{
    const bool wide = tag_.empty() || tag_[0] != 'S';
    const std::size_t header = wide ? 32 : 16;
    Bytes out(header, 0);
    PutText(out, 0, tag_);
    out[8] = static_cast<std::uint8_t>(index1_);
    out[9] = static_cast<std::uint8_t>(index2_);
    out[10] = out[11] = flags_ ? 1 : 0;
    out.insert(out.end(), inner_.begin(), inner_.end());
    const std::size_t payload = out.size();
    out.insert(out.end(), payload_.begin(), payload_.end());
    out.resize(Round16(out.size()), 0);
    const auto size = static_cast<std::uint64_t>(statedSize_ >= 0 ? statedSize_ : static_cast<long long>(out.size()));
    PutLe(out, 12, size, wide ? 4 : 2);
    PutLe(out, wide ? 16 : 14, payload, wide ? 4 : 2);
    return out;
}

Bytes Samples16(std::initializer_list<std::uint16_t> words)
{
    Bytes out;
    for (std::uint16_t w : words) {
        out.push_back(static_cast<std::uint8_t>(w & 0xFF));
        out.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return out;
}

std::size_t ChunkRecordingInfoOffset(const ChunkRecording& spec)
{
    return Plan(spec).infoOffset;
}

Bytes MakeChunkRecording(const ChunkRecording& spec)
{
    const Layout l = Plan(spec);
    // The data chunk directly follows the information chunk, so the tail below must keep that
    // order.
    const std::size_t dataOffset = l.infoOffset + l.info.size();

    RecordingBuilder rec;
    rec.First("HW")
        .Cell(2, spec.model)
        .Cell(3, "1.00")
        .Cell(4, spec.function)
        .Cell(6, spec.dataLength)
        .Cell(7, spec.date)
        .Cell(8, spec.time)
        .Cell(9, spec.model)
        .Cell(10, spec.samplesPerDiv)
        .Cell(11, spec.timePerDiv)
        .Cell(27, spec.logicUnitCount)
        .Cell(28, "SET")
        .Cell(34, spec.analogMap)
        .Cell(38, spec.calcMap)
        .Cell(39, spec.logicMap)
        .Cell(40, spec.recordingMethod);
    for (const auto& [tag, id] : spec.textBlocks)
        rec.Add(tag).Cell(1, id);
    std::vector<std::string> entries;
    for (int i = 0; i < spec.leadingEntries; ++i)
        entries.push_back(Entry("LXOTHER", 0));
    entries.push_back(Entry("LWBBWINF", l.infoOffset));
    entries.push_back(Entry("LWBBWDAT", dataOffset));
    // Entry 20 b + e lands in block b at 12 + 24 e. With 19 leading entries the information chunk
    // is the last entry of the first block and the data chunk the first of the second.
    for (int b = 0; b < l.contentsBlocks; ++b) {
        BlockBuilder& hm = rec.Add("HM");
        for (int e = 0; e < 20 && 20 * b + e < static_cast<int>(entries.size()); ++e)
            hm.Text(12 + 24 * e, entries[static_cast<std::size_t>(20 * b + e)]);
    }
    Bytes blocks;
    for (const ChunkDataBlockSpec& b : spec.blocks) {
        const Bytes one = DataBlock(b);
        blocks.insert(blocks.end(), one.begin(), one.end());
    }
    Bytes tail = l.info;
    const Bytes data = Chunk("LWBBWDAT", 0, blocks);
    tail.insert(tail.end(), data.begin(), data.end());
    rec.Data(tail);
    return rec.Build();
}

ChunkRecording SampleChunkRecording(const std::string& function)
{
    ChunkRecording rec;
    rec.function = function;
    rec.analogMap = "1100";  // unit 1: channel 1 (slot 0) and channel 2 (slot 1)
    rec.calcMap = "1000";   // calculation channel 1 (slot 256)
    rec.logicMap = "1";
    rec.logicUnitCount = 1;
    rec.dataLength = 30;
    rec.timePerDiv = "100ms";
    // Axis 0: 1 ms a sample; its streams hold slot 0 and the logic group, and the calculation channel.
    // Axis 1: 10 ms a sample, slot 1.
    rec.info.push_back(SubChunk("SXIIWFMN", 0, 0, 128)
                           .U16(2, 1).S8(4, -3).Text(5, "sec").S32(113, 0)
                           .Inner(SubChunk("SXIIWEDT", 0, 0, 12).U16(0, 4).U16(2, 2).Entry(0, 1, 2, 0, 0).Entry(1, 2, 2, 0, 1))
                           .Inner(SubChunk("SXIIWEDT", 98, 0, 8).U16(0, 2).U16(2, 1).Entry(0, 32, 2, 0, 0)));
    rec.info.push_back(SubChunk("SXIIWFMN", 1, 0, 128)
                           .U16(2, 10).S8(4, -3).Text(5, "sec").S32(117, 0)
                           .Inner(SubChunk("SXIIWEDT", 0, 0, 8).U16(0, 2).U16(2, 1).Entry(0, 1, 2, 0, 1)));
    rec.info.push_back(SubChunk("SX__SYS ", 0, 0, 120).Text(23, "Run 7"));
    rec.info.push_back(SubChunk("SXACAWMN", 0, 0, 300).Scaled(49, 1, -3).Scaled(54, 0, 0).Text(71, "V").Text(107, "Motor")
                           .U8(104, 10).U8(105, 20).U8(106, 30));
    rec.info.push_back(SubChunk("SSACSCAL", 0, 0, 64));
    rec.info.push_back(SubChunk("SXACAWMN", 0, 1, 300).Scaled(49, 2, 0).Scaled(54, 0, 0).Text(107, "Axis two"));
    // A container with no payload of its own: its payload offset equals its size.
    rec.info.push_back(SubChunk("SX__WCMN", 0, 0, 0)
                           .Inner(SubChunk("SXEEWCST", 0, 0, 300).Scaled(289, 5, -1).Scaled(294, 0, 0).Text(162, "Sum").Text(253, "W")));
    rec.info.push_back(SubChunk("SXL_LWMN", 0, 0, 340).Text(15, "Door"));
    rec.info.push_back(SubChunk("LX__EVNT", 0, 0, 16).U16(2, 1).U64(6, 0)
                           .Inner(SubChunk("SXEEEVTI", 0, 0, 64).U16(0, 7).U64(4, 12).Wide(16, u"Start")));
    // Stream 0: samples 0-12 and 13-29 in two blocks; slot 0 reads 100 + i, the logic word i mod 2.
    ChunkDataBlockSpec a{0, 0, 0, 4, {}};
    ChunkDataBlockSpec b{0, 0, 13, 4, {}};
    // The first block's 13 records take 52 bytes and get 12 of fill, room for three more records,
    // so a reader must go by the stated count.
    for (std::uint16_t i = 0; i < 30; ++i) {
        const Bytes r = Samples16({static_cast<std::uint16_t>(100 + i), static_cast<std::uint16_t>(i % 2)});
        Bytes& to = i < 13 ? a.records : b.records;
        to.insert(to.end(), r.begin(), r.end());
    }
    // Three samples of 10 ms span the same 30 ms as the 30 samples of axis 0.
    ChunkDataBlockSpec axis1{1, 0, 0, 2, Samples16({1000, 1001, 1002})};
    ChunkDataBlockSpec calc{0, 98, 0, 2, {}};
    for (std::uint16_t i = 0; i < 30; ++i) {
        const Bytes r = Samples16({static_cast<std::uint16_t>(2000 + i)});
        calc.records.insert(calc.records.end(), r.begin(), r.end());
    }
    // Other streams' blocks lie between the two of stream 0, so its parts must be joined by axis,
    // kind and first sample, not by being neighbours.
    rec.blocks = {a, axis1, calc, b};
    return rec;
}

}  // namespace quon::test
