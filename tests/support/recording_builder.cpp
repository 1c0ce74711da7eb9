/*
 * Assembles test recordings in memory, byte by byte, and can write them to disk. Header blocks
 * gather in a list and sample bytes in a separate buffer until Build joins them, so a test can
 * still change blocks on the builder a Make function returns. Those functions turn a plain spec
 * into blocks in file order, then append sample bytes where the format has them. Some stored
 * values depend on block indexes or counts, so the order of Add calls matters. References to
 * blocks point into a growing vector and are good until the next block is added. Recording6110
 * stands apart, with one flat buffer.
 */
#include "support/recording_builder.h"

#include <cstdio>

#include <algorithm>
#include <bit>
#include <fstream>

namespace quon::test {

namespace {

// Stores the low `size` bytes of the value, highest first; `size` may be at most 8. For 6121
// (0x17E9) and size 2 the shifts are 8 and 0, giving 17 E9.
template <typename T>
void PutBigEndian(BlockBuilder& block, int offset, T value, int size)
{
    std::uint8_t raw[8] = {};
    for (int i = 0; i < size; ++i)
        raw[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * (size - 1 - i)));
    // The view carries its length, so zero bytes inside the number are written too, and Text
    // applies the block's bounds.
    block.Text(offset, std::string_view(reinterpret_cast<const char*>(raw), static_cast<std::size_t>(size)));
}

// Looks at the first byte alone: a cell starting with a space counts as filled.
bool CellEmpty(const Bytes& bytes, int n)
{
    return bytes[static_cast<std::size_t>(n * kCellWidth)] == 0;
}

}  // namespace

BlockBuilder::BlockBuilder(std::string_view tag) : bytes_(kBlockSize, 0)
{
    Text(0, tag);
}

// The single place where block bytes are written after construction, so its clipping covers the
// text, cell and binary setters alike.
void BlockBuilder::Put(int offset, std::span<const std::uint8_t> data)
{
    // Must come before the subtraction below, which relies on an offset from 0 to 511.
    if (offset < 0 || offset >= kBlockSize)
        return;
    // Twelve bytes at offset 504 keep their first 8; the rest is dropped without an error.
    const std::size_t n = std::min(data.size(), static_cast<std::size_t>(kBlockSize - offset));
    std::copy_n(data.begin(), n, bytes_.begin() + offset);
}

BlockBuilder& BlockBuilder::Text(int offset, std::string_view text)
{
    // No terminator or padding is added, so a shorter text leaves the tail of a longer one: "12"
    // written over "6121" reads "1221".
    Put(offset, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return *this;
}

BlockBuilder& BlockBuilder::Cell(int n, std::string_view text)
{
    // Cell 42 starts at byte 504 and has room for 8 characters; cell 43 would start at 516 and is
    // ignored.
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
    // Moves the bit pattern, not the rounded number: 1.0f becomes 3F 80 00 00.
    return Be32(offset, std::bit_cast<std::uint32_t>(value));
}

BlockBuilder& BlockBuilder::BeDouble(int offset, double value)
{
    return Be64(offset, std::bit_cast<std::uint64_t>(value));
}

BlockBuilder& RecordingBuilder::First(std::string_view tag)
{
    // On a second call the old first block is replaced whole, losing its cells, while the blocks
    // after it stay.
    if (blocks_.empty())
        blocks_.emplace_back(tag);
    else
        blocks_.front() = BlockBuilder(tag);
    return blocks_.front();
}

BlockBuilder& RecordingBuilder::Add(std::string_view tag)
{
    // Without an earlier First call a plain "HW" block is put in front, so an added block doesn't
    // become the file's first.
    if (blocks_.empty())
        blocks_.emplace_back("HW");
    // The returned reference dangles once the vector grows. Finish with it before the next Add, or
    // fetch the block again through Block.
    return blocks_.emplace_back(tag);
}

RecordingBuilder& RecordingBuilder::Record(std::initializer_list<std::int16_t> values)
{
    for (std::int16_t v : values) {
        // Going through the unsigned type keeps the two's complement bits: -200 is 0xFF38 and is
        // stored as FF 38.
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
    // Works on a copy, so the builder stays unchanged and a later Build counts again after blocks
    // were added or removed.
    std::vector<BlockBuilder> blocks = blocks_;
    if (!blocks.empty()) {
        BlockBuilder& first = blocks.front();
        const Bytes& b = first.bytes();
        // The zero after the three letters makes this an exact tag match; "HPWFN" would fail it.
        const bool joined = b[0] == 'H' && b[1] == 'P' && b[2] == 'W' && b[3] == 0;
        const int countCell = joined ? 3 : 1;
        // A count already present is kept, which lets a test write a wrong one on purpose.
        if (CellEmpty(b, countCell))
            first.Cell(countCell, static_cast<long long>(blocks.size()));
    }
    Bytes out;
    out.reserve(blocks.size() * kBlockSize + data_.size());
    // Blocks go out before sample bytes, whatever the order of the Add and Record calls.
    for (const auto& block : blocks)
        out.insert(out.end(), block.bytes().begin(), block.bytes().end());
    out.insert(out.end(), data_.begin(), data_.end());
    return out;
}

int RecordingBuilder::IndexOf(std::string_view tag) const
{
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const Bytes& b = blocks_[i].bytes();
        // The tag ends at the first zero byte or after 12 characters. The comparison is exact, so
        // "HW" doesn't find "HW-001", and a searched tag longer than 12 characters gives -1.
        const auto end = std::find(b.begin(), b.begin() + kCellWidth, 0);
        if (std::string_view(reinterpret_cast<const char*>(b.data()), static_cast<std::size_t>(end - b.begin())) == tag)
            return static_cast<int>(i);
    }
    return -1;
}

void RecordingBuilder::RemoveBlock(int index)
{
    // The index must name an existing block, so check IndexOf's result for -1 first. Later blocks
    // move down by one.
    blocks_.erase(blocks_.begin() + index);
}

BlockBuilder& RecordingBuilder::InsertBlock(int index, std::string_view tag)
{
    // An index equal to BlockCount() appends. Blocks from `index` on move up by one, and
    // references taken earlier may no longer hold.
    return *blocks_.insert(blocks_.begin() + index, BlockBuilder(tag));
}

namespace {

// Character i stands for channel or unit i. Stored {0, 5} with a count of 8 gives "10000100";
// numbers outside the count are skipped, and a negative count gives an empty map.
std::string UseMap(const std::vector<int>& stored, int count)
{
    std::string map(static_cast<std::size_t>(std::max(count, 0)), '0');
    for (int i : stored)
        if (i >= 0 && i < count)
            map[static_cast<std::size_t>(i)] = '1';
    return map;
}

// Leaves cell 1 empty: Build fills it for a single recording, MakeJoined6121 for each source.
void FillFirst6121(BlockBuilder& first, const Recording6121& spec)
{
    first.Cell(2, "6121").Cell(3, "1.00").Cell(4, spec.function).Cell(9, "6121");
    // Zero or more is written as given, even where it disagrees with the records, so a test can
    // state a false length.
    first.Cell(6, spec.dataLength >= 0 ? spec.dataLength : static_cast<long long>(spec.records.size()));
    first.Cell(7, spec.triggerDate).Cell(8, spec.triggerTime);
    first.Cell(10, spec.samplesPerDiv).Cell(11, spec.timePerDiv).Cell(17, spec.triggerPosition);
    if (spec.countsPerDiv > 0)
        first.Cell(14, spec.countsPerDiv);
    first.Cell(26, spec.channelCount).Cell(27, spec.logicUnitCount);
    first.Cell(28, spec.title.empty() ? "OFF" : "SET").Cell(29, spec.title);
    // The first map has 60 characters before it reaches cell 39, the second 44 before the block
    // ends.
    first.Cell(34, UseMap(spec.channels, spec.channelCount)).Cell(39, UseMap(spec.logicUnits, spec.logicUnitCount));
}

// A list shorter than the channels yields empty texts, which write nothing and leave the cell
// zero.
std::string Text(const std::vector<std::string>& texts, std::size_t i)
{
    return i < texts.size() ? texts[i] : std::string();
}

// The blocks after the first one of a 6121 recording, in file order.
void Add6121Blocks(RecordingBuilder& rec, const Recording6121& spec)
{
    for (std::size_t i = 0; i < spec.channels.size(); ++i) {
        // Specs number channels from 0, the file from 1: channel 5 is written as "6".
        BlockBuilder& channel =
            rec.Add("HC").Cell(1, spec.channels[i] + 1).Cell(5, 50).Cell(17, Text(spec.comments, i)).Cell(22, Text(spec.units, i));
        if (i < spec.ranges.size())
            channel.Cell(4, spec.ranges[i]);
        if (i < spec.colors.size())
            channel.Cell(30, spec.colors[i]);
    }
    for (int u : spec.logicUnits) {
        BlockBuilder& unit = rec.Add("HL").Cell(1, u + 1);
        if (!spec.logicDisplay.empty())
            unit.Cell(6, spec.logicDisplay);
        // Four colours at most, in cells 7 to 10; each stored unit gets the same ones.
        for (std::size_t b = 0; b < spec.logicColors.size() && b < 4; ++b)
            unit.Cell(7 + static_cast<int>(b), spec.logicColors[b]);
    }
    rec.Add("HS");
    BlockBuilder& param = rec.Add("HPF6121_1");
    param.Be16(162, 6121);
    param.Byte(336, static_cast<std::uint8_t>(spec.logicDisplayCode));
    // The trigger time takes bytes 156 to 161 and the start time 164 to 169, leaving the model
    // number at 162 and 163 intact.
    for (int i = 0; i < 6; ++i) {
        param.Byte(156 + i, spec.binaryTrigger[static_cast<std::size_t>(i)]);
        param.Byte(164 + i, spec.binaryStart[static_cast<std::size_t>(i)]);
    }
    for (int first = 0; first < spec.channelCount; first += 2) {
        // One block per channel pair: group = first / 8, slot 0 of the group holds channels 8g, 8g + 1.
        if (first % 8 != 0)
            continue;
        std::string tag = "HPV6121_1";
        // Group 0 gives "HPV6121_11" and group 1 "HPV6121_12", so 16 channels make two blocks.
        tag.push_back(static_cast<char>('1' + first / 8));
        BlockBuilder& hpv = rec.Add(tag);
        hpv.Be32(12, 2);
        for (int j = 0; j < 2; ++j)
            hpv.Byte(22 + j, 1).Byte(24 + j, 3);
    }
}

void AppendRecords(RecordingBuilder& rec, const Recording6121& spec)
{
    const bool pairs = spec.function != "MEM";
    const std::size_t units = spec.logicUnits.size();
    // In "MEM" two units share a byte, rounded up: 3 units take 2 bytes. Other functions use a
    // byte per unit, so 3 take 3.
    const std::size_t logicBytes = pairs ? units : (units + 1) / 2;
    for (std::size_t r = 0; r < spec.records.size(); ++r) {
        Bytes bytes;
        for (std::int16_t v : spec.records[r]) {
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
            bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        }
        // A record without an entry of its own gets zero logic bits; with no logic units the byte
        // isn't written at all.
        const std::uint8_t logic = r < spec.logic.size() ? spec.logic[r] : 0;
        bytes.insert(bytes.end(), logicBytes, logic);
        rec.Data(bytes);
    }
}

}  // namespace

RecordingBuilder Make6121(const Recording6121& spec)
{
    RecordingBuilder rec;
    // The first block is filled before the next Add can move it in memory.
    FillFirst6121(rec.First("HW"), spec);
    Add6121Blocks(rec, spec);
    AppendRecords(rec, spec);
    return rec;
}

RecordingBuilder MakeJoined6121(std::span<const Recording6121> sources, int recordSize, long long dataLength)
{
    RecordingBuilder rec;
    // Cell 3 is left out on purpose so that Build puts the block count of the whole file there.
    rec.First("HPW").Cell(1, 1).Cell(4, "6121").Cell(5, static_cast<long long>(sources.size())).Cell(8, dataLength).Cell(10, recordSize);
    rec.Add("HPWFN");
    // Only the sources' headers are written. Their records are not copied, so the caller adds the
    // joined sample bytes with Data.
    for (const Recording6121& spec : sources) {
        // Remembers an index, as a reference wouldn't survive the Adds. The first source starts at
        // 2; with the default spec it has 7 blocks, so its cell 1 reads "7" and the next source
        // starts at 9.
        const int at = rec.BlockCount();
        FillFirst6121(rec.Add("HW"), spec);
        Add6121Blocks(rec, spec);
        // Each source's header is copied whole, its first block's cell 1 counting its blocks.
        rec.Block(at).Cell(1, static_cast<long long>(rec.BlockCount() - at));
    }
    return rec;
}

RecordingBuilder Make6118(const Recording6118& spec)
{
    const bool pairs = spec.function != "MEM";
    // Taken from the first run: 200 words are 200 samples in "MEM" but 100 otherwise, where a
    // sample is two words.
    const long long samples = spec.runs.empty() ? 0 : static_cast<long long>(spec.runs[0].size()) / (pairs ? 2 : 1);
    std::string map(static_cast<std::size_t>(spec.channelCount), '0');
    // Channel numbers index the map directly, so they must lie from 0 to channelCount - 1.
    for (int ch : spec.channels)
        map[static_cast<std::size_t>(ch)] = '1';
    RecordingBuilder rec;
    rec.First("HW").Cell(2, "6118").Cell(3, spec.rom).Cell(4, spec.function).Cell(5, "10DIV")
        .Cell(6, spec.dataLength >= 0 ? spec.dataLength : samples).Cell(7, spec.triggerDate).Cell(8, spec.triggerTime)
        .Cell(9, "6118").Cell(10, spec.samplesPerDiv).Cell(11, spec.timePerDiv).Cell(17, spec.triggerPosition)
        .Cell(26, spec.channelCount).Cell(27, spec.logicUnitCount).Cell(28, "OFF").Cell(34, map).Cell(39, spec.logicMap);
    for (std::size_t i = 0; i < spec.channels.size(); ++i) {
        BlockBuilder& hc = rec.Add("HC");
        hc.Cell(1, spec.channels[i] + 1).Cell(33, "1.0E-03").Cell(34, "0.0E+00");
        if (i < spec.comments.size())
            hc.Cell(17, spec.comments[i]);
        if (i < spec.units.size())
            hc.Cell(22, spec.units[i]);
    }
    // Units are named by letter: a map of "0101" adds blocks for B and D.
    for (std::size_t u = 0; u < spec.logicMap.size(); ++u)
        if (spec.logicMap[u] == '1')
            rec.Add("HL").Cell(1, std::string(1, static_cast<char>('A' + u)));
    // Eight entries a save-position block.
    const int hba = rec.BlockCount();
    // Eight channels need one block and nine need two; the test for i == 0 keeps one block even
    // without channels.
    for (std::size_t i = 0; i == 0 || i < spec.channels.size(); i += 8)
        rec.Add("HBA");
    const int hbl = rec.BlockCount();
    rec.Add("HBL");
    rec.Add("HPF6118_1");
    rec.Add("HPF6118_2");
    rec.Add("HPF6118_4");
    for (const char* tag : {"HPV6118_11", "HPV6118_21", "HPV6118_31", "HPV6118_41"})
        rec.Add(tag).Be32(12, 8);

    // The runs follow the header, each padded to whole blocks.
    const long long header = rec.BlockCount();
    // Positions count blocks from the start of the file, so the header must be complete here. The
    // default spec has 13 header blocks and its first run lies at 13. Adding or removing blocks on
    // the returned builder doesn't update stored positions.
    long long position = header;
    // Appends a run and returns the block it starts at.
    const auto appendRun = [&](const Bytes& run) {
        Bytes padded = run;
        // Rounds up to whole blocks: 400 bytes become 512 and 600 become 1024. An empty run adds
        // nothing, so the next run gets the same position.
        padded.resize((run.size() + kBlockSize - 1) / kBlockSize * kBlockSize, 0);
        rec.Data(padded);
        const long long at = position;
        position += static_cast<long long>(padded.size()) / kBlockSize;
        return at;
    };
    const auto words = [](auto values) {
        Bytes bytes;
        for (auto v : values) {
            const auto u = static_cast<std::uint16_t>(v);
            bytes.push_back(static_cast<std::uint8_t>(u >> 8));
            bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        }
        return bytes;
    };
    for (std::size_t i = 0; i < spec.channels.size(); ++i) {
        // A channel without a run still gets its entry, with a sample count of 0.
        const std::vector<std::int16_t> run = i < spec.runs.size() ? spec.runs[i] : std::vector<std::int16_t>{};
        const long long at = appendRun(words(run));
        // An entry takes four cells: number, sample count, position and a 1. Entry 0 uses cells 1
        // to 4 and entry 7 cells 29 to 32; channel entry 8 starts again at cell 1 of the next
        // block.
        const int cell = 1 + 4 * static_cast<int>(i % 8);
        rec.Block(hba + static_cast<int>(i / 8)).Cell(cell, spec.channels[i] + 1).Cell(cell + 1, static_cast<long long>(run.size()) / (pairs ? 2 : 1))
            .Cell(cell + 2, at).Cell(cell + 3, 1);
    }
    if (!spec.logicWords.empty()) {
        // The stored units share one run, so their entries hold the same position.
        const long long at = appendRun(words(spec.logicWords));
        int entry = 0;
        for (std::size_t u = 0; u < spec.logicMap.size(); ++u) {
            if (spec.logicMap[u] != '1')
                continue;
            // Counts stored units, not map places: with "0101" unit B takes cells 1 to 4 and D
            // cells 5 to 8.
            const int cell = 1 + 4 * entry++;
            rec.Block(hbl).Cell(cell, static_cast<long long>(u) + 1).Cell(cell + 1, samples).Cell(cell + 2, at).Cell(cell + 3, 1);
        }
    }
    return rec;
}

namespace {

// Same mapping as the overload above with the arguments swapped; the argument order picks between
// them.
std::string UseMap(int count, const std::vector<int>& channels)
{
    std::string map(static_cast<std::size_t>(std::max(0, count)), '0');
    for (int ch : channels)
        if (ch >= 0 && ch < count)
            map[static_cast<std::size_t>(ch)] = '1';
    return map;
}

// Comment and unit lists may be shorter than the channels or empty; the missing cells stay zero.
void AddChannelBlocks(RecordingBuilder& rec, const std::vector<int>& channels, const std::vector<std::string>& comments,
                      const std::vector<std::string>& units)
{
    for (std::size_t i = 0; i < channels.size(); ++i) {
        BlockBuilder& hc = rec.Add("HC");
        hc.Cell(1, channels[i] + 1).Cell(33, "1.0E-03").Cell(34, "0.0E+00");
        if (i < comments.size())
            hc.Cell(17, comments[i]);
        if (i < units.size())
            hc.Cell(22, units[i]);
    }
}

}  // namespace

// Takes 32-bit values so that both 0x8000 and -200 can be listed, and keeps the low 16 bits of
// each.
Bytes Words(std::initializer_list<std::int32_t> values)
{
    Bytes bytes;
    for (std::int32_t v : values) {
        const auto u = static_cast<std::uint16_t>(v);
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    }
    return bytes;
}

RecordingBuilder Make6117(const Recording6117& spec)
{
    RecordingBuilder rec;
    rec.First("HW").Cell(2, spec.model).Cell(4, spec.function).Cell(5, "10DIV").Cell(6, spec.dataLength)
        .Cell(7, "24-05-17").Cell(8, "10:20:30").Cell(9, spec.model).Cell(10, spec.samplesPerDiv)
        .Cell(11, spec.timePerDiv).Cell(17, spec.triggerPosition).Cell(26, spec.channelCount).Cell(28, "OFF")
        .Cell(34, UseMap(spec.channelCount, spec.channels)).Cell(39, spec.logicMap);
    if (!spec.calcMap.empty())
        rec.Block(0).Cell(41, spec.calcMap);
    AddChannelBlocks(rec, spec.channels, spec.comments, spec.units);
    for (std::size_t g = 0; g < spec.logicMap.size(); ++g) {
        // Reads one hexadecimal digit, highest bit first: a 5 as second digit (0101) adds "L1B"
        // and "L1D". std::stoi throws on a character that isn't a hexadecimal digit.
        const int digit = std::stoi(std::string(1, spec.logicMap[g]), nullptr, 16);
        for (int b = 0; b < 4; ++b)
            if (digit & (8 >> b))
                rec.Add("HL").Cell(1, "L" + std::to_string(g) + static_cast<char>('A' + b));
    }
    if (!spec.calcMap.empty()) {
        // The whole text is one number, so write all four digits: "8000" selects calculation
        // channel 0, but "8" selects channel 12.
        const int bits = std::stoi(spec.calcMap, nullptr, 16);
        for (int j = 0; j < 16; ++j)
            if (bits & (1 << (15 - j)))
                rec.Add("HZ").Cell(1, j + 1);
    }
    rec.Add("HPF6117_03");
    // The first stamp repeats the moment in cells 7 and 8 of the first block, with the year as a
    // 16-bit number; the second lies 30 s earlier.
    rec.Add("HPF6117_21").Be16(54, 2024).Byte(56, 5).Byte(57, 17).Byte(58, 10).Byte(59, 20).Byte(60, 30)
        .Be16(63, 2024).Byte(65, 5).Byte(66, 17).Byte(67, 10).Byte(68, 20).Byte(69, 0);
    // Sample bytes go in unchanged and aren't compared with dataLength or the maps.
    rec.Data(spec.data);
    return rec;
}

RecordingBuilder MakeVX6123(const RecordingVX6123& spec)
{
    RecordingBuilder rec;
    rec.First("HW").Cell(2, "VX6123").Cell(4, spec.function).Cell(5, "10DIV").Cell(6, spec.dataLength)
        .Cell(7, "24-05-17").Cell(8, "10:20:30").Cell(9, "VX6123").Cell(10, spec.samplesPerDiv)
        .Cell(11, spec.timePerDiv).Cell(26, spec.channelCount).Cell(27, spec.logicUnitCount).Cell(28, "OFF")
        .Cell(34, UseMap(spec.channelCount, spec.channels)).Cell(39, spec.logicMap);
    AddChannelBlocks(rec, spec.channels, {}, {});
    // Each four characters are one unit: "00000100" adds a block for B alone. A shorter last group
    // is still examined.
    for (std::size_t u = 0; 4 * u < spec.logicMap.size(); ++u)
        if (spec.logicMap.substr(4 * u, 4).find('1') != std::string::npos)
            rec.Add("HL").Cell(1, std::string(1, static_cast<char>('A' + u)));
    // Here the year is one byte holding its last two digits, unlike the 16-bit year in Make6117.
    rec.Add("HPF6123_01").Byte(127, 24).Byte(128, 5).Byte(129, 17).Byte(130, 10).Byte(131, 20).Byte(132, 30)
        .Byte(134, 24).Byte(135, 5).Byte(136, 17).Byte(137, 10).Byte(138, 20).Byte(139, 0);
    rec.Add("HPF6123_02");
    rec.Add("HPV6123_11");
    rec.Add("HPV6123_12");
    rec.Add("HPV6123_13");
    rec.Data(spec.data);
    return rec;
}

std::string UnitSlotText(char letter, char second, int unit, int channel, int place)
{
    char text[16];
    // The remainders keep the columns fixed for non-negative numbers. Arguments 'I', ' ', 0, 0, 1
    // give "1I 000   01", 11 characters, which fit one cell.
    std::snprintf(text, sizeof text, "1%c%c%d%02d   %02d", letter, second, unit % 10, channel % 100, place % 100);
    return text;
}

RecordingBuilder MakeVX6122(const RecordingVX6122& spec)
{
    RecordingBuilder rec;
    rec.First("HW").Cell(2, "VX6122").Cell(4, spec.function).Cell(6, spec.dataLength).Cell(9, "VX6122")
        .Cell(10, spec.samplesPerDiv).Cell(11, spec.timePerDiv).Cell(17, spec.triggerPosition).Cell(28, "OFF")
        .Cell(34, spec.analogMap).Cell(39, spec.unitMap);
    // The default trigger text has 19 characters and runs on into cell 13, still clear of cell 16.
    rec.Add("HW-001").Cell(8, spec.recordSize).Cell(12, spec.triggerText).Cell(16, spec.recordStart);
    // Rounds up: 31 slots make two blocks, none make no block.
    for (std::size_t b = 0; b < (spec.unitSlots.size() + 29) / 30; ++b) {
        BlockBuilder& block = rec.Add("HW-002");
        // Slots fill cells 2 to 31, so slot 30 goes to cell 2 of the second block.
        for (std::size_t i = 30 * b; i < spec.unitSlots.size() && i < 30 * b + 30; ++i)
            block.Cell(static_cast<int>(i % 30) + 2, spec.unitSlots[i]);
    }
    // Characters other than '1' and '2' mark a channel as not stored and add no block.
    for (std::size_t ch = 0; ch < spec.analogMap.size(); ++ch)
        if (spec.analogMap[ch] == '1' || spec.analogMap[ch] == '2') {
            rec.Add("HC").Cell(1, static_cast<long long>(ch + 1)).Cell(28, "ON");
            // The conversion factor as the double's bits: 1.0.
            rec.Add("HC02").Cell(1, static_cast<long long>(ch + 1)).Cell(14, "3FF0000000000000");
        }
    for (std::size_t p = 0; p < 2 && p < spec.unitMap.size(); ++p)
        if (spec.unitMap[p] == '1')
            rec.Add("HJ").Cell(1, "P" + std::to_string(p + 1)).Cell(41, 1LL);
    rec.Add("HS").Cell(4, spec.screen).Cell(28, spec.settingsCell28);
    // Longitude comes before latitude in the cells, the reverse of the fields in the struct.
    if (!spec.gpsFix.empty())
        rec.Add("HQ").Cell(6, spec.gpsFix).Cell(9, spec.gpsLongitude).Cell(10, spec.gpsLatitude);
    rec.Data(spec.data);
    return rec;
}

Recording6110& Recording6110::Text(int offset, std::string_view text)
{
    // Text stops at byte 2048, so a long one can't overwrite the samples behind the header.
    for (std::size_t i = 0; i < text.size() && static_cast<std::size_t>(offset) + i < 2048; ++i)
        bytes_[static_cast<std::size_t>(offset) + i] = static_cast<std::uint8_t>(text[i]);
    return *this;
}

Recording6110& Recording6110::Byte(int offset, std::uint8_t value)
{
    // Throws std::out_of_range past the current end. The limit is the whole buffer, so words
    // already appended can be changed too.
    bytes_.at(static_cast<std::size_t>(offset)) = value;
    return *this;
}

Recording6110& Recording6110::Be16(int offset, std::uint16_t value)
{
    return Byte(offset, static_cast<std::uint8_t>(value >> 8)).Byte(offset + 1, static_cast<std::uint8_t>(value & 0xFF));
}

Recording6110& Recording6110::BeFloat(int offset, float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        Byte(offset + i, static_cast<std::uint8_t>(bits >> (24 - 8 * i)));
    return *this;
}

Recording6110& Recording6110::Words(std::initializer_list<std::uint16_t> words)
{
    // The explicit span selects the other overload, where the bytes are appended.
    return Words(std::span<const std::uint16_t>(words.begin(), words.size()));
}

Recording6110& Recording6110::Words(std::span<const std::uint16_t> words)
{
    // Words go to the end of the buffer; the first one lands at byte 2048.
    for (std::uint16_t w : words) {
        bytes_.push_back(static_cast<std::uint8_t>(w >> 8));
        bytes_.push_back(static_cast<std::uint8_t>(w & 0xFF));
    }
    return *this;
}

Bytes MakeFarTimeBase6121()
{
    Recording6121 spec;
    // At 100 samples per division, 5100000 samples span 51000 divisions. Times 2147483647 days of
    // 86400 s that is about 9.46e18 s, above the signed 64-bit limit of about 9.22e18.
    spec.timePerDiv = "2147483647d";
    spec.channels = {0};
    // Without logic units a record is exactly two bytes, which the resize below counts on.
    spec.logicUnits = {};
    // Set by hand because the spec holds no records; the default would write a length of 0.
    spec.dataLength = kFarTimeBaseSamples;
    Bytes bytes = Make6121(spec).Build();
    // The new bytes are zero and follow the header directly, which spares building millions of
    // record vectors.
    bytes.resize(bytes.size() + std::size_t{kFarTimeBaseSamples} * 2);  // one 16-bit code per record
    return bytes;
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    // Replaces an existing file. If opening fails, the stream stays in its failed state through
    // the write, so the check at the end covers both.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace quon::test
