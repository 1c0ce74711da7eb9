#include "support/recording_builder.h"

#include <algorithm>
#include <bit>
#include <fstream>

namespace quon::test {

namespace {

template <typename T>
void PutBigEndian(BlockBuilder& block, int offset, T value, int size)
{
    std::uint8_t raw[8] = {};
    for (int i = 0; i < size; ++i)
        raw[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * (size - 1 - i)));
    block.Text(offset, std::string_view(reinterpret_cast<const char*>(raw), static_cast<std::size_t>(size)));
}

bool CellEmpty(const Bytes& bytes, int n)
{
    return bytes[static_cast<std::size_t>(n * kCellWidth)] == 0;
}

}  // namespace

BlockBuilder::BlockBuilder(std::string_view tag) : bytes_(kBlockSize, 0)
{
    Text(0, tag);
}

void BlockBuilder::Put(int offset, std::span<const std::uint8_t> data)
{
    if (offset < 0 || offset >= kBlockSize)
        return;
    const std::size_t n = std::min(data.size(), static_cast<std::size_t>(kBlockSize - offset));
    std::copy_n(data.begin(), n, bytes_.begin() + offset);
}

BlockBuilder& BlockBuilder::Text(int offset, std::string_view text)
{
    Put(offset, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return *this;
}

BlockBuilder& BlockBuilder::Cell(int n, std::string_view text)
{
    return Text(n * kCellWidth, text);
}

BlockBuilder& BlockBuilder::Cell(int n, long long value)
{
    return Cell(n, std::to_string(value));
}

BlockBuilder& BlockBuilder::Byte(int offset, std::uint8_t value)
{
    Put(offset, std::span(&value, 1));
    return *this;
}

BlockBuilder& BlockBuilder::Be16(int offset, std::uint16_t value)
{
    PutBigEndian(*this, offset, value, 2);
    return *this;
}

BlockBuilder& BlockBuilder::Be32(int offset, std::uint32_t value)
{
    PutBigEndian(*this, offset, value, 4);
    return *this;
}

BlockBuilder& BlockBuilder::Be64(int offset, std::uint64_t value)
{
    PutBigEndian(*this, offset, value, 8);
    return *this;
}

BlockBuilder& BlockBuilder::BeFloat(int offset, float value)
{
    return Be32(offset, std::bit_cast<std::uint32_t>(value));
}

BlockBuilder& BlockBuilder::BeDouble(int offset, double value)
{
    return Be64(offset, std::bit_cast<std::uint64_t>(value));
}

BlockBuilder& RecordingBuilder::First(std::string_view tag)
{
    if (blocks_.empty())
        blocks_.emplace_back(tag);
    else
        blocks_.front() = BlockBuilder(tag);
    return blocks_.front();
}

BlockBuilder& RecordingBuilder::Add(std::string_view tag)
{
    if (blocks_.empty())
        blocks_.emplace_back("HW");
    return blocks_.emplace_back(tag);
}

RecordingBuilder& RecordingBuilder::Record(std::initializer_list<std::int16_t> values)
{
    for (std::int16_t v : values) {
        const auto u = static_cast<std::uint16_t>(v);
        data_.push_back(static_cast<std::uint8_t>(u >> 8));
        data_.push_back(static_cast<std::uint8_t>(u & 0xFF));
    }
    return *this;
}

RecordingBuilder& RecordingBuilder::Data(std::span<const std::uint8_t> bytes)
{
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return *this;
}

Bytes RecordingBuilder::Build() const
{
    std::vector<BlockBuilder> blocks = blocks_;
    if (!blocks.empty()) {
        BlockBuilder& first = blocks.front();
        const Bytes& b = first.bytes();
        const bool joined = b[0] == 'H' && b[1] == 'P' && b[2] == 'W' && b[3] == 0;
        const int countCell = joined ? 3 : 1;
        if (CellEmpty(b, countCell))
            first.Cell(countCell, static_cast<long long>(blocks.size()));
    }
    Bytes out;
    out.reserve(blocks.size() * kBlockSize + data_.size());
    for (const auto& block : blocks)
        out.insert(out.end(), block.bytes().begin(), block.bytes().end());
    out.insert(out.end(), data_.begin(), data_.end());
    return out;
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace quon::test
