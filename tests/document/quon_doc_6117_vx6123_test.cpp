// Recordings of data formats 11 and 13 in the document: the 16-bit, 32-bit, calculation and logic readers
// over interleaved records, and damaged files through them. The file check refuses these models for
// opening, so the tests load them directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <string>
#include <vector>

#include "document/csv_convert_info.h"
#include "document_fixture.h"
#include "support/conversion_fixture.h"
#include "support/recording_builder.h"

namespace quon::test {
namespace {

Bytes FloatBytes(float v)
{
    const auto u = std::bit_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u)};
}

void Append(Bytes& to, const Bytes& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

class RecordReaderTest : public ::testing::Test {
protected:
    void Load(const Bytes& file)
    {
        MapAndLoad(doc_, dir_.Path("A0001.MEM"), file);
    }

    ScratchDir dir_;
    TestHost host_;
    CQuonDoc doc_{host_};
};

// Format 11 MEM: channels 0 and 2, logic group 0 (unit 0), calculation channels 256 and 258; four records
// of 6 bytes, then four calculation records of 8 bytes.
Recording6117 Format11WithCalc()
{
    Recording6117 spec;
    spec.calcMap = "A000";
    spec.dataLength = 4;
    for (int i = 0; i < 4; ++i) {
        Append(spec.data, Words({0x1000 + i, 0x2000 + i}));
        // Logic word in machine order: unit 0's bit 0 is bit 4, set on odd samples.
        spec.data.push_back(i % 2 ? 0x10 : 0x00);
        spec.data.push_back(0x00);
    }
    for (int i = 0; i < 4; ++i) {
        Append(spec.data, FloatBytes(1.5f + static_cast<float>(i)));
        Append(spec.data, FloatBytes(-10.0f * static_cast<float>(i)));
    }
    return spec;
}

TEST_F(RecordReaderTest, Format11CodesLogicAndCalculationValues)
{
    Load(Make6117(Format11WithCalc()).Build());
    ASSERT_EQ(doc_.Header(0).LoadStatus, 1);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 1, 0, 0, true, false), 0x1001);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 2, 3, 0, 0, true, false), 0x2003);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 1, 3, 0, 0, true, false), 0);  // not stored
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 0, 1, 0, 0), 1);
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 1, 1, 0, 0), 0);
    // Channel 1 of the calculation records (slot 258), sample 2: the float at byte 24 + 2 x 8 + 4 = 44.
    EXPECT_DOUBLE_EQ(doc_.GetAnalogRawFloat(0, 258, 2, 0, 0), -20.0);
    EXPECT_DOUBLE_EQ(doc_.GetAnalogRawFloat(0, 256, 3, 0, 0), 4.5);
    EXPECT_DOUBLE_EQ(doc_.GetAnalogRawFloat(0, 257, 0, 0, 0), 0.0);  // not stored
    EXPECT_DOUBLE_EQ(doc_.GetAnalogRawFloat(0, 258, 4, 0, 0), 0.0);  // past the last sample
}

TEST_F(RecordReaderTest, Format11ThirtyTwoBitValuesSpanARecordPair)
{
    struct Case {
        const char* name;
        long long dataLength;
        std::int64_t index;
        std::uint32_t value;
    };
    // Channel 0's words are 0x1000 + i.
    const Case cases[] = {
        {"even sample", 6, 4, 0x1004u * 65536u + 0x1005u},
        {"odd sample, the same pair", 6, 5, 0x1004u * 65536u + 0x1005u},
        {"the last sample of an odd count has no low half", 5, 4, 0x1004u * 65536u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording6117 spec;
        spec.logicMap = "0000";
        spec.channels = {0};
        spec.dataLength = c.dataLength;
        for (int i = 0; i < c.dataLength; ++i)
            Append(spec.data, Words({0x1000 + i}));
        Load(Make6117(spec).Build());
        ASSERT_EQ(doc_.Header(0).LoadStatus, 1);
        EXPECT_EQ(doc_.GetAnalogRaw32(0, 0, c.index, 0, 0), c.value);
    }
}

TEST_F(RecordReaderTest, Format13RecMaximaThenMinima)
{
    RecordingVX6123 spec;
    spec.function = "REC";
    spec.dataLength = 2;
    // Record: maxima of channels 0, 1 and the logic word, then their minima.
    for (int i = 0; i < 2; ++i) {
        Append(spec.data, Words({100 + i, 200 + i}));
        spec.data.push_back(0x00);
        spec.data.push_back(i ? 0x01 : 0x00);  // unit 0 bit 0 is bit 8 of the word in machine order
        Append(spec.data, Words({-100 - i, -200 - i}));
        spec.data.push_back(0x00);
        spec.data.push_back(0x00);
    }
    Load(MakeVX6123(spec).Build());
    ASSERT_EQ(doc_.Header(0).LoadStatus, 1);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 1, 1, 0, 0, true, false), 201);
    EXPECT_EQ(static_cast<std::int16_t>(doc_.GetAnalogRaw(0, 1, 1, 1, 0, true, false)), -201);
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 0, 1, 0, 0), 1);
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 0, 1, 1, 0), 0);
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 0, 0, 0, 0), 0);
}

// ---- Text conversion ----

class RecordConvertTest : public RecordReaderTest {
protected:
    std::string Convert(const std::string& name = "out.csv")
    {
        CsvConvertInfo info;
        info.OutputPath = dir_.Path(name);
        SelectStored(doc_.Header(0), info);
        EXPECT_TRUE(doc_.DoCsvConvert(info, 0, nullptr, true));
        return ReadText(info.OutputPath);
    }
    // The column titles and the rows after them.
    static std::string Rows(const std::string& text)
    {
        const auto at = text.find("\"Time[s]\"");
        return at == std::string::npos ? std::string() : text.substr(at);
    }
};

// Format 11 MEM with a 32-bit channel: slot 0 on the 32-bit unit, slot 2 ordinary, three samples (an odd
// count: the last value has no low half).
Recording6117 Format11Wide(int samples)
{
    Recording6117 spec;
    spec.logicMap = "0000";
    spec.dataLength = samples;
    for (int i = 0; i < samples; ++i)
        Append(spec.data, Words({1 + i, 10 + i}));
    return spec;
}

RecordingBuilder WideBuilder(const Recording6117& spec)
{
    RecordingBuilder rec = Make6117(spec);
    rec.Block(rec.IndexOf("HC")).Cell(2, "VX6163");
    return rec;
}

// Format 11 REC: channels 0 and 2 as maximum/minimum pairs, then logic unit 0's two words.
Recording6117 Format11Rec()
{
    Recording6117 spec;
    spec.function = "REC";
    spec.dataLength = 2;
    Append(spec.data, Words({100, -100, 200, -200}));
    Append(spec.data, {0x10, 0x00, 0x00, 0x00});  // unit 0 bit 0 (bit 4) in the first word only
    Append(spec.data, Words({101, 99, 201, 199}));
    Append(spec.data, {0x00, 0x00, 0x10, 0x00});  // ... in the second word only
    return spec;
}

// Format 13 REC: channels 0 and 1 and logic unit 0; each record holds the maxima, then the minima.
RecordingVX6123 Format13Rec()
{
    RecordingVX6123 spec;
    spec.function = "REC";
    spec.dataLength = 2;
    for (int i = 0; i < 2; ++i) {
        Append(spec.data, Words({100 + i, 200 + i}));
        spec.data.push_back(0x00);
        spec.data.push_back(i ? 0x01 : 0x00);  // unit 0 bit 0 is bit 8 of the word in machine order
        Append(spec.data, Words({50 - i, 60 - i}));
        spec.data.push_back(0x00);
        spec.data.push_back(0x01);
    }
    return spec;
}

// Channel 1 counts 0.5 a code, channel 2 0.25 (the factors of the first "HPV" block).
RecordingBuilder Format13Scaled(const RecordingVX6123& spec)
{
    RecordingBuilder rec = MakeVX6123(spec);
    rec.Block(rec.IndexOf("HPV6123_11")).BeDouble(322, 0.5).BeDouble(330, 0.25);
    return rec;
}

// Every layout of the two formats, written by hand from the record layouts: format 11 writes ordinary
// channels (codes as unsigned words, 32-bit values over a record pair), logic, then calculation
// channels; the time is the sample's index x 10 ms (1 s a division of 100 samples), 1 ms / 100 in
// format 13, whose codes are unsigned words too.
TEST_F(RecordConvertTest, EachLayoutConvertsToItsRowsByteForByte)
{
    struct Case {
        const char* name;
        Bytes file;
        const char* rows;
    };
    const Case cases[] = {
        {"format 11 MEM, logic and calculation channels", Make6117(Format11WithCalc()).Build(),
         "\"Time[s]\",\"CH1[V]\",\"CH3[V]\",\"L1A1\",\"L1A2\",\"L1A3\",\"L1A4\",\"Z1[]\",\"Z3[]\"\r\n"
         "0.0000000000e+000,+4.09600e+003,+8.19200e+003,0,0,0,0,+1.500000e+000,+0.000000e+000\r\n"
         "1.0000000000e-002,+4.09700e+003,+8.19300e+003,1,0,0,0,+2.500000e+000,-1.000000e+001\r\n"
         "2.0000000000e-002,+4.09800e+003,+8.19400e+003,0,0,0,0,+3.500000e+000,-2.000000e+001\r\n"
         "3.0000000000e-002,+4.09900e+003,+8.19500e+003,1,0,0,0,+4.500000e+000,-3.000000e+001\r\n"},
        {"format 11 REC, pairs and two logic words",  Make6117(Format11Rec()).Build(),
         "\"Time[s]\",\"CH1(Max)[V]\",\"CH1(Min)[V]\",\"CH3(Max)[V]\",\"CH3(Min)[V]\",\"L1A1(Or)\",\"L1A1(And)\","
         "\"L1A2(Or)\",\"L1A2(And)\",\"L1A3(Or)\",\"L1A3(And)\",\"L1A4(Or)\",\"L1A4(And)\"\r\n"
         "0.0000000000e+000,+1.00000e+002,+6.54360e+004,+2.00000e+002,+6.53360e+004,1,0,0,0,0,0,0,0\r\n"
         "1.0000000000e-002,+1.01000e+002,+9.90000e+001,+2.01000e+002,+1.99000e+002,0,1,0,0,0,0,0,0\r\n"},
        {"format 11, 32-bit channel over record pairs", WideBuilder(Format11Wide(3)).Build(),
         "\"Time[s]\",\"CH1[V]\",\"CH3[V]\"\r\n"
         "0.0000000000e+000,+6.55380e+004,+1.00000e+001\r\n"
         "1.0000000000e-002,+6.55380e+004,+1.10000e+001\r\n"
         "2.0000000000e-002,+1.96608e+005,+1.20000e+001\r\n"},
        {"format 13 REC, maxima then minima", Format13Scaled(Format13Rec()).Build(),
         "\"Time[s]\",\"CH1(Max)[]\",\"CH1(Min)[]\",\"CH2(Max)[]\",\"CH2(Min)[]\",\"LA1(Or)\",\"LA1(And)\","
         "\"LA2(Or)\",\"LA2(And)\",\"LA3(Or)\",\"LA3(And)\",\"LA4(Or)\",\"LA4(And)\"\r\n"
         "0.00000000000e+000,+5.00000000e+001,+2.50000000e+001,+5.00000000e+001,+1.50000000e+001,0,1,0,0,0,0,0,0\r\n"
         "1.00000000000e-005,+5.05000000e+001,+2.45000000e+001,+5.02500000e+001,+1.47500000e+001,1,1,0,0,0,0,0,0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.file);
        ASSERT_EQ(doc_.Header(0).LoadStatus, 1);
        EXPECT_EQ(Rows(Convert()), c.rows);
        EXPECT_TRUE(host_.messages.texts.empty());
    }
}

// 32-bit values over record pairs formatted on several threads, with blocks that begin on odd samples
// (the pair's high half in the block before): the text of one thread, and each pair's two rows equal.
TEST_F(RecordConvertTest, Format11RecordPairsGiveTheSameTextOnEveryThreadCount)
{
    constexpr int kSamples = 5001;  // odd: the last value has no low half
    Recording6117 spec = Format11Wide(kSamples);
    Load(WideBuilder(spec).Build());
    ASSERT_EQ(doc_.Header(0).LoadStatus, 1);
    std::string one;
    for (const int threads : {1, 2, 4}) {
        doc_.ConvertThreads = threads;
        doc_.ConvertBlockRows = 333;
        const std::string text = Rows(Convert("threads" + std::to_string(threads) + ".csv"));
        if (threads == 1) {
            one = text;
            ASSERT_EQ(std::count(one.begin(), one.end(), '\n'), kSamples + 1);
            continue;
        }
        EXPECT_TRUE(text == one) << threads << " threads";
    }
    // Rows 332 and 333 (a block's first row with 333 rows a block) hold one pair: the same value.
    std::vector<std::string> rows;
    for (std::size_t at = one.find("\r\n") + 2; at < one.size(); at = one.find("\r\n", at) + 2)
        rows.push_back(one.substr(at, one.find("\r\n", at) - at));
    const auto value = [&](int row) { return rows[static_cast<std::size_t>(row)].substr(rows[static_cast<std::size_t>(row)].find(','), 14); };
    EXPECT_EQ(value(332), value(333));
    EXPECT_EQ(value(332), ",+2.18238e+007");  // 333 x 65536 + 334
    EXPECT_EQ(value(kSamples - 1), ",+3.27746e+008");  // 5001 x 65536, no low half
}

// ---- Binary extract ----

std::uint64_t Be64At(const std::string& bytes, std::size_t at)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 8; ++i)
        v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
}

// A 32-bit unit on slot 0 keeps the stretch in whole record pairs, as far as the records go; the counters
// of the parameter blocks follow the stretch and the calculation values come after its records.
TEST_F(RecordConvertTest, Format11ExtractKeepsRecordPairsAndCalculationValues)
{
    struct Case {
        long long dataLength;
        std::int32_t first, last;              // asked for
        std::int32_t shownFirst, shownLast;    // the request afterwards
    };
    const Case cases[] = {
        {14, 3, 10, 2, 11},
        {13, 3, 12, 2, 12},  // the last record is even: the end stays there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataLength);
        Recording6117 spec = Format11Wide(0);
        spec.calcMap = "8000";
        spec.triggerPosition = 5;
        spec.dataLength = c.dataLength;
        for (int i = 0; i < c.dataLength; ++i)
            Append(spec.data, Words({1000 + i, 2000 + i}));
        for (int i = 0; i < c.dataLength; ++i)
            Append(spec.data, FloatBytes(0.5f + static_cast<float>(i)));
        RecordingBuilder rec = WideBuilder(spec);
        rec.Block(rec.IndexOf("HPF6117_03")).Be64(480, 100);
        rec.Block(rec.IndexOf("HPF6117_21")).Be32(40, 50);
        const Bytes source = rec.Build();
        Load(source);
        ASSERT_EQ(doc_.Header(0).LoadStatus, 1);
        ASSERT_TRUE(doc_.Header(0).HasVX6163Unit());

        CsvConvertInfo info;
        info.RangeFirst = c.first;
        info.RangeLast = c.last;
        info.OutputPath = dir_.Path("part.MEM");
        EXPECT_TRUE(doc_.DoExtractBinaryFile(info, 0, nullptr));
        EXPECT_EQ(doc_.StoreFailed, 0);
        EXPECT_TRUE(host_.messages.texts.empty());
        EXPECT_EQ(info.RangeFirst, c.shownFirst);
        EXPECT_EQ(info.RangeLast, c.shownLast);

        const std::uint64_t k = static_cast<std::uint64_t>(c.shownFirst);
        const std::uint64_t n = static_cast<std::uint64_t>(c.shownLast - c.shownFirst + 1);
        const std::string part = ReadText(info.OutputPath);
        const std::size_t header = static_cast<std::size_t>(rec.BlockCount()) * 512;
        ASSERT_EQ(part.size(), header + n * 4 + n * 4);
        const auto cell = [&](int block, int cellNo) {
            const std::string text = part.substr(static_cast<std::size_t>(512 * block + 12 * cellNo), 12);
            return text.substr(0, text.find('\0'));
        };
        EXPECT_EQ(cell(0, 5), "---");
        EXPECT_EQ(cell(0, 6), std::to_string(n));
        EXPECT_EQ(cell(0, 17), std::to_string(5 - static_cast<long long>(k)));
        const std::size_t counters = 512 * static_cast<std::size_t>(rec.IndexOf("HPF6117_03"));
        EXPECT_EQ(Be64At(part, counters + 480), 100 + k);
        EXPECT_EQ(Be64At(part, counters + 432), 100 + k + n);
        EXPECT_EQ(Be64At(part, counters + 440), 2 * (100 + k + n));
        EXPECT_EQ(Be64At(part, counters + 448), 100 + k + n);
        const std::size_t position = 512 * static_cast<std::size_t>(rec.IndexOf("HPF6117_21")) + 40;
        EXPECT_EQ(Be64At(part, position) >> 32, 50 - k);
        // The records K..E, then the calculation records K..E, as the source holds them.
        const auto data = [&](std::uint64_t from, std::uint64_t bytes) {
            return std::string(source.begin() + static_cast<std::ptrdiff_t>(header + from),
                               source.begin() + static_cast<std::ptrdiff_t>(header + from + bytes));
        };
        EXPECT_EQ(part.substr(header, n * 4), data(k * 4, n * 4));
        EXPECT_EQ(part.substr(header + n * 4), data(static_cast<std::uint64_t>(c.dataLength) * 4 + k * 4, n * 4));

        // The extract reads as a recording of its own: the first pair and the calculation values.
        CQuonDoc extract(host_);
        const std::string path = dir_.Path("part.MEM");
        ASSERT_TRUE(extract.MappingWaveFile(path, 0));
        const Bytes bytes(part.begin(), part.end());
        extract.Header(0).Serialize(LoadArchive{bytes, path, nullptr});
        extract.SetDataOffset(0, extract.Header(0).GetDataOffset());
        ASSERT_EQ(extract.Header(0).LoadStatus, 1);
        EXPECT_EQ(extract.GetAnalogRaw32(0, 0, 1, 0, 0), doc_.GetAnalogRaw32(0, 0, static_cast<std::int64_t>(k) + 1, 0, 0));
        for (std::uint64_t i = 0; i < n; ++i)
            EXPECT_DOUBLE_EQ(extract.GetAnalogRawFloat(0, 256, static_cast<std::int64_t>(i), 0, 0), 0.5 + static_cast<double>(k + i));
    }
}

// Cut-short and bit-flipped files: every reader at every sample the header claims, the text rows and the
// extract stay inside the file.
TEST_F(RecordReaderTest, DamagedFilesNeverReadOutsideTheMapping)
{
    RecordingVX6123 vx;
    vx.function = "REC";
    vx.dataLength = 2;
    vx.data = Bytes(24, 0x5A);
    Recording6117 wide = Format11Wide(5);
    wide.calcMap = "8000";
    wide.data.resize(wide.data.size() + 20, 0x41);
    const std::vector<Bytes> seeds = {Make6117(Format11WithCalc()).Build(), MakeVX6123(vx).Build(),
                                      WideBuilder(wide).Build()};
    unsigned flipSeed = 53;
    for (const Bytes& seed : seeds) {
        for (const Bytes& file : DamagedCopies(seed, 40, 7, 20, flipSeed++)) {
            Load(file);
            const CWaveHeadInfo& head = doc_.Header(0);
            if (head.LoadStatus != 1)
                continue;
            const std::int64_t n = std::min<std::int64_t>(head.DataLength, 64);
            for (std::int64_t i = 0; i < n; ++i) {
                for (int ch : {0, 1, 2, 256, 258}) {
                    doc_.GetAnalogRaw(0, ch, i, 1, 0, false, true);
                    doc_.GetAnalogRaw32(0, ch, i, 0, 0);
                    doc_.GetAnalogRawFloat(0, ch, i, 0, 0);
                }
                doc_.GetLogicBit(0, 0, 3, i, 1, 0);
            }
            // The text rows and the extract of the whole recording.
            CsvConvertInfo info;
            info.OutputPath = dir_.Path("damaged.csv");
            for (auto& e : info.AnalogSelection)
                e.Selected = 1;
            for (auto& e : info.LogicSelection)
                e.Selected = 1;
            doc_.DoCsvConvert(info, 0, nullptr, false);
            info.RangeFirst = 1;
            info.RangeLast = static_cast<std::int32_t>(std::min<std::int64_t>(head.DataLength, 0x7FFFFFFF));
            info.OutputPath = dir_.Path("damaged.MEM");
            doc_.DoExtractBinaryFile(info, 0, nullptr);
        }
    }
}

}  // namespace
}  // namespace quon::test
