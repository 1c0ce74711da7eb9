#pragma once
// Builds the bytes of small recordings for tests: 512-byte tagged header blocks of 12-character text cells,
// big-endian binary fields and sample records.
//
//   RecordingBuilder rec;
//   rec.First("HW").Cell(2, "6121").Cell(4, "MEM").Cell(9, "6121");
//   rec.Add("HC").Cell(1, "1");
//   rec.Record({100, -200});           // one sample record of big-endian 16-bit values
//   WriteFile(path, rec.Build());      // cell 1 of the first block gets the block count
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quon::test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int kBlockSize = 512;
inline constexpr int kCellWidth = 12;

// One 512-byte header block; cell 0 holds the tag. Writes past the end of the block are cut off.
class BlockBuilder {
public:
    explicit BlockBuilder(std::string_view tag = {});

    // Text at byte 12 x n, unterminated (a text longer than 12 characters runs into the next cells).
    BlockBuilder& Cell(int n, std::string_view text);
    BlockBuilder& Cell(int n, long long value);
    BlockBuilder& Text(int offset, std::string_view text);
    BlockBuilder& Byte(int offset, std::uint8_t value);
    BlockBuilder& Be16(int offset, std::uint16_t value);
    BlockBuilder& Be32(int offset, std::uint32_t value);
    BlockBuilder& Be64(int offset, std::uint64_t value);
    BlockBuilder& BeFloat(int offset, float value);
    BlockBuilder& BeDouble(int offset, double value);

    const Bytes& bytes() const { return bytes_; }
    std::span<const std::uint8_t> span() const { return bytes_; }
    operator std::span<const std::uint8_t>() const { return bytes_; }

private:
    void Put(int offset, std::span<const std::uint8_t> data);
    Bytes bytes_;
};

// A recording: header blocks in file order, then the sample bytes.
class RecordingBuilder {
public:
    // The first block (tag "HW", "HF" or "HPW").
    BlockBuilder& First(std::string_view tag = "HW");
    // A further header block, appended in file order.
    BlockBuilder& Add(std::string_view tag);

    // One sample record of big-endian 16-bit values.
    RecordingBuilder& Record(std::initializer_list<std::int16_t> values);
    RecordingBuilder& Data(std::span<const std::uint8_t> bytes);

    int BlockCount() const { return static_cast<int>(blocks_.size()); }
    BlockBuilder& Block(int index) { return blocks_.at(static_cast<std::size_t>(index)); }

    // The file's bytes. Cell 1 of an "HW"/"HF" first block (cell 3 of an "HPW" block) gets the number of
    // header blocks unless the test set it.
    Bytes Build() const;

private:
    std::vector<BlockBuilder> blocks_;
    Bytes data_;
};

// Writes `bytes` to `path`; returns false when the file cannot be written.
bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace quon::test
