#pragma once
// Builds chunked recordings (data format 9) for tests: sub-chunks with little-endian fields, the
// waveform-information chunk, the data blocks of the waveform-data chunk and the contents table that
// lists them.
//
//   ChunkRecording rec;
//   rec.info.push_back(SubChunk("SXIIWFMN", 0, 0, 128).U16(2, 1).S8(4, -3).Text(5, "sec")
//                          .Inner(SubChunk("SXIIWEDT", 0, 0, 8).U16(0, 4).U16(2, 1).Entry(0, 1, 2, 0, 0)));
//   rec.blocks.push_back({0, 0, 0, 4, Samples16({1, 2, 3})});
//   Bytes file = MakeChunkRecording(rec);
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/recording_builder.h"

namespace quon::test {

// One sub-chunk: a 16-byte header for tags beginning with 'S' (16-bit size and payload offset), else a
// 32-byte one (32-bit size and payload offset); the inner sub-chunks of a container right after the
// header, then the payload. Payload offsets below count from the payload's start.
class SubChunk {
public:
    SubChunk(std::string_view tag, int index1, int index2, std::size_t payloadSize, bool flags = true);

    SubChunk& U8(std::size_t p, std::uint8_t v);
    SubChunk& S8(std::size_t p, std::int8_t v) { return U8(p, static_cast<std::uint8_t>(v)); }
    SubChunk& U16(std::size_t p, std::uint16_t v);
    SubChunk& S32(std::size_t p, std::int32_t v);
    SubChunk& U64(std::size_t p, std::uint64_t v);
    SubChunk& F32(std::size_t p, float v);
    // mantissa (int32) at p and exponent (signed byte) at p + 4.
    SubChunk& Scaled(std::size_t p, std::int32_t mantissa, int exponent);
    SubChunk& Text(std::size_t p, std::string_view text);
    SubChunk& Wide(std::size_t p, std::u16string_view text);
    // A record-description entry at payload 4 + 4 i of a "SXIIWEDT" (whose own record size and count
    // sit at payload 0 and 2): kind, size, unit, channel.
    SubChunk& Entry(int i, int kind, int size, int unit, int channel);
    SubChunk& Inner(const SubChunk& inner);
    // The size the header states instead of the bytes' own (for cut-short and zero-size cases).
    SubChunk& StatedSize(std::uint32_t size);

    Bytes Build() const;

private:
    std::string tag_;
    int index1_, index2_;
    bool flags_;
    Bytes inner_;
    Bytes payload_;
    long long statedSize_ = -1;
};

// One data block of a stream: axis, kind (0 or 98), first sample, record size and the records' bytes.
struct ChunkDataBlockSpec {
    int axis = 0;
    int kind = 0;
    std::uint32_t first = 0;
    std::uint16_t recordSize = 2;
    Bytes records;
    long long count = -1;  // the record count the block states; -1: as many as its bytes hold
};

struct ChunkRecording {
    std::string model = "6119";
    std::string function = "MEM";
    std::string analogMap = "1000";  // cell 34: two characters per unit
    std::string logicMap;            // cell 39: '1' per stored unit
    std::string calcMap;             // cell 38: hexadecimal, bit 15 - j for calculation channel j
    int logicUnitCount = 0;          // cell 27
    std::string timePerDiv = "1ms";
    int samplesPerDiv = 100;
    long long dataLength = 0;        // cell 6
    std::string date = "24-05-17";   // cell 7
    std::string time = "10:20:30.45";  // cell 8
    std::string recordingMethod;     // cell 40
    std::vector<SubChunk> info;      // the information chunk's sub-chunks
    std::vector<ChunkDataBlockSpec> blocks;
    int leadingEntries = 0;          // contents entries of other chunks before the two listed
    std::vector<std::pair<std::string, std::string>> textBlocks;  // further header blocks: tag and cell 1
};

// The file: "HW", the text blocks, the "HM" blocks, the information chunk, then the data chunk.
Bytes MakeChunkRecording(const ChunkRecording& spec);
// Where MakeChunkRecording put the information chunk, and the header's block count.
std::size_t ChunkRecordingInfoOffset(const ChunkRecording& spec);

// Little-endian 16-bit words as bytes.
Bytes Samples16(std::initializer_list<std::uint16_t> words);

// A small chunked recording with one analog channel per axis, a logic group on axis 0, a calculation
// channel, scaling, comments, events and a stream of two blocks; the conversion, rewrite and fuzz seeds
// start from it.
ChunkRecording SampleChunkRecording(const std::string& function = "MEM");

}  // namespace quon::test
