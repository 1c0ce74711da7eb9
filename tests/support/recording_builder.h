#pragma once
// Builds the bytes of small recordings for tests: 512-byte tagged header blocks of 12-character text cells,
// big-endian binary fields and sample records.
//
//   RecordingBuilder rec;
//   rec.First("HW").Cell(2, "6121").Cell(4, "MEM").Cell(9, "6121");
//   rec.Add("HC").Cell(1, "1");
//   rec.Record({100, -200});           // one sample record of big-endian 16-bit values
//   WriteFile(path, rec.Build());      // cell 1 of the first block gets the block count
#include <array>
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
    // The first block whose tag is `tag`, or -1.
    int IndexOf(std::string_view tag) const;
    void RemoveBlock(int index);
    // A further header block put before block `index` (the first block stays first only for index > 0).
    BlockBuilder& InsertBlock(int index, std::string_view tag);

    // The file's bytes. Cell 1 of an "HW"/"HF" first block (cell 3 of an "HPW" block) gets the number of
    // header blocks unless the test set it.
    Bytes Build() const;

private:
    std::vector<BlockBuilder> blocks_;
    Bytes data_;
};

// A recording of the 6121 recorder, data format 1, in a few lines:
//
//   Recording6121 spec;
//   spec.function = "RMS_REC";
//   spec.channels = {0, 5};  spec.channelCount = 8;
//   spec.records = {{100, -100, 50, -50}};  spec.logic = {0x0F};
//   Bytes file = Make6121(spec).Build();
//
// The header holds the first block, one "HC" block per stored channel and one "HL" block per stored logic
// unit, the "HPF6121_1" parameter block (model number and binary dates) and the "HPV6121" blocks (two
// channels each, shown, zoom x1); the samples follow.
struct Recording6121 {
    std::string function = "MEM";     // "MEM" or "RMS_REC"
    std::vector<int> channels = {0, 1};
    std::vector<int> logicUnits = {0};
    int channelCount = 2;             // channels of the recorder (cell 26)
    int logicUnitCount = 1;           // logic units of the recorder (cell 27)
    int samplesPerDiv = 100;
    std::string timePerDiv = "1ms";
    long long countsPerDiv = 0;       // cell 14, the codes of one vertical division; 0 leaves it empty
    std::string triggerDate = "24-05-17";     // YY-MM-DD
    std::string triggerTime = "10:20:30.00";  // hh:mm:ss.ff
    std::array<std::uint8_t, 6> binaryTrigger = {24, 5, 17, 10, 20, 30};  // year, month, day, hh, mm, ss
    std::array<std::uint8_t, 6> binaryStart = {24, 5, 17, 10, 20, 0};
    long long triggerPosition = 0;    // cell 17
    std::string title;                // empty: the comment setting is "OFF"
    std::vector<std::string> comments;  // one per stored channel, in order
    std::vector<std::string> units;     // one per stored channel, in order
    std::vector<std::string> ranges;    // one per stored channel, the range per division (cell 4); empty: none
    std::vector<std::string> colors;    // one per stored channel ("R G B", cell 30); empty: none written
    std::string logicDisplay;           // the logic blocks' display flags (cell 6), "1" a shown bit
    std::vector<std::string> logicColors;  // the logic bits' colours (cells 7-10)
    int logicDisplayCode = 0;           // the parameter block's display code of the logic unit (byte 336)
    // Sample records: the 16-bit values of the stored channels (maximum and minimum of each for
    // "RMS_REC"), then the record's logic byte, repeated over the logic bytes of the record.
    std::vector<std::vector<std::int16_t>> records;
    std::vector<std::uint8_t> logic;
    long long dataLength = -1;        // cell 6; -1: the number of records
};

RecordingBuilder Make6121(const Recording6121& spec);

// A joined recording of 6121 sources as the synthesis writes it: the "HPW" block, one name block, then
// each source's first, channel, logic, settings, parameter and second parameter blocks. `recordSize`
// goes to cell 10 and `dataLength` to cell 8.
RecordingBuilder MakeJoined6121(std::span<const Recording6121> sources, int recordSize, long long dataLength);

// A recording of the 6118 recorder, data format 2: each stored channel's samples are a run of their own,
// placed by the "HBA" save-position blocks (numbers counted from 1, positions in 512-byte blocks). The
// header holds the first block, one "HC" block per stored channel and one "HL" per stored unit, one "HBA"
// per eight stored channels and "HBL", the parameter blocks "HPF6118_1", "_2" and "_4" and the group-0 blocks "HPV6118_11" to
// "_41" (eight channels each); then every run, padded to whole blocks, and the logic words' run.
struct Recording6118 {
    std::string function = "MEM";     // "MEM" (one word a sample) or "REC" (maximum and minimum)
    std::string rom = "6.00";         // cell 3
    std::vector<int> channels = {0, 1};
    int channelCount = 8;             // cell 26
    int logicUnitCount = 4;           // cell 27
    std::string logicMap = "1000";    // cell 39: units whose words are stored
    std::string timePerDiv = "1ms";
    int samplesPerDiv = 100;
    std::string triggerDate = "24-05-17";
    std::string triggerTime = "10:20:30.45";
    long long triggerPosition = 0;    // cell 17
    std::vector<std::string> comments;  // per stored channel (cell 17 of its "HC")
    std::vector<std::string> units;     // per stored channel (cell 22)
    // Per stored channel its words (maximum then minimum of each sample for "REC").
    std::vector<std::vector<std::int16_t>> runs;
    std::vector<std::uint16_t> logicWords;  // the run of the logic units (pairs as for the channels)
    long long dataLength = -1;        // cell 6; -1: the samples of the first run
};

RecordingBuilder Make6118(const Recording6118& spec);

// A recording of the 6110 recorder, data format 8: the fixed 2048-byte "TAVIK6110" header, written field by
// field, then each stored channel's run and the logic words, as the recorder lays them out.
class Recording6110 {
public:
    Recording6110() : bytes_(2048, 0) { Text(0, "TAVIK6110"); }
    Recording6110& Text(int offset, std::string_view text);
    Recording6110& Byte(int offset, std::uint8_t value);
    Recording6110& Be16(int offset, std::uint16_t value);
    Recording6110& BeFloat(int offset, float value);
    Recording6110& Words(std::initializer_list<std::uint16_t> words);
    Recording6110& Words(std::span<const std::uint16_t> words);
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// A recording whose time base a damaged header made absurd: 2147483647 days per division, and 5.1 million
// zero samples of one channel, so that its last sample lies about 9.5e18 s after the trigger, past the
// 64-bit range of whole seconds.
inline constexpr std::uint32_t kFarTimeBaseSamples = 5100000;
Bytes MakeFarTimeBase6121();

// A recording of the 6117 recorder, data format 11: interleaved records of big-endian 16-bit values (a
// maximum/minimum pair per value outside "MEM"), the logic groups' words after the channels, and the
// calculation channels' floats after all records.
//
// The header holds the first block, one "HC" per stored channel, one "HL" per stored logic unit, one "HZ"
// per stored calculation channel, then "HPF6117_03" (slot 2) and "HPF6117_21" (slot 20), where the
// loader requires them.
struct Recording6117 {
    std::string model = "6117";       // cells 2 and 9
    std::string function = "MEM";
    std::vector<int> channels = {0, 2};
    int channelCount = 4;             // cell 26
    std::string logicMap = "8000";    // cell 39: one hexadecimal digit per group of four units
    std::string calcMap;              // cell 41: bit 15 - j stores calculation channel j
    std::string timePerDiv = "1s";
    int samplesPerDiv = 100;
    long long triggerPosition = 0;    // cell 17
    std::vector<std::string> comments;  // per stored channel (cell 17 of its "HC")
    std::vector<std::string> units;     // per stored channel (cell 22)
    Bytes data;                       // the sample bytes as the recorder wrote them
    long long dataLength = 0;         // cell 6
};
RecordingBuilder Make6117(const Recording6117& spec);

// A recording of the VX6123, data format 13: the first block, one "HC" per stored channel and "HL" per
// stored unit, "HPF6123_01" and "_02" and the three "HPV6123" blocks of four channels.
struct RecordingVX6123 {
    std::string function = "MEM";
    std::vector<int> channels = {0, 1};
    int channelCount = 4;             // cell 26
    int logicUnitCount = 2;           // cell 27
    std::string logicMap = "1000";    // cell 39: four characters a unit, a unit stored when one is '1'
    std::string timePerDiv = "1ms";
    int samplesPerDiv = 100;
    Bytes data;
    long long dataLength = 0;         // cell 6
};
RecordingBuilder MakeVX6123(const RecordingVX6123& spec);

// A recording of the VX6122, data format 14: the first block, "HW-001" (record size in cell 8, the
// trigger text in cell 12, the record start in cell 16), the "HW-002" blocks of the unit slots, "HC" and
// "HC02" (conversion factor 1) per stored analog channel, "HJ" (one count a division) per stored pulse
// channel, the "HS" settings block and the "HQ" GPS block; the records follow.
//
//   RecordingVX6122 spec;
//   spec.unitSlots = {UnitSlotText('A', ' ', 0, 0, 0), UnitSlotText('I', ' ', 0, 0, 1)};
//   spec.analogMap = "1";  spec.recordSize = 4;
struct RecordingVX6122 {
    std::string function = "MEM";
    std::string analogMap = "1";           // cell 34: '1' a 16-bit channel, '2' a 32-bit one
    // Cell 39 and on: 2 pulse characters, 5 logic characters (a group of four units each), 8 calculation
    // and 8 W characters.
    std::string unitMap = "00100000000000000000000";
    std::vector<std::string> unitSlots;      // the unit slot texts, 30 to an "HW-002" block
    int recordSize = 2;                    // bytes of one record
    std::string timePerDiv = "1ms";
    int samplesPerDiv = 100;
    std::string triggerText = "240517   102030.125";
    long long triggerPosition = 0;         // cell 17 of the first block
    long long recordStart = 0;             // cell 16 of the second block
    std::string screen;                    // cell 4 of "HS"
    std::string settingsCell28 = "STANDARD";
    // "HQ": the fix, latitude and longitude texts of the first position; no block when the fix is empty.
    std::string gpsFix;
    std::string gpsLatitude;
    std::string gpsLongitude;
    Bytes data;
    long long dataLength = 0;              // cell 6
};
RecordingBuilder MakeVX6122(const RecordingVX6122& spec);
// "1" (fitted), the kind letter, its second character ('2' for "A2"), the unit digit, two digits of the
// channel and, in columns 9-10, the place in 16-bit words.
std::string UnitSlotText(char letter, char second, int unit, int channel, int place);

// Big-endian 16-bit words as bytes.
Bytes Words(std::initializer_list<std::int32_t> values);

// Writes `bytes` to `path`; returns false when the file cannot be written.
bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace quon::test
