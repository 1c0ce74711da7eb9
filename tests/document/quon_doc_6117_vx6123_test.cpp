// Recordings of data formats 11 and 13 in the document: the 16-bit, 32-bit, calculation and logic readers
// over interleaved records, and damaged files through them. The file check refuses these models for
// opening, so the tests load them directly.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "document_fixture.h"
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
        const std::string path = dir_.Path("A0001.MEM");
        ASSERT_TRUE(WriteFile(path, file));
        ASSERT_TRUE(doc_.MappingWaveFile(path, 0));
        CWaveHeadInfo& head = doc_.Header(0);
        head.Serialize(LoadArchive{file, path, nullptr});
        doc_.SetDataOffset(0, head.GetDataOffset());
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

// Cut-short and bit-flipped files: every reader at every sample the header claims stays inside the file.
TEST_F(RecordReaderTest, DamagedFilesNeverReadOutsideTheMapping)
{
    RecordingVX6123 vx;
    vx.function = "REC";
    vx.dataLength = 2;
    vx.data = Bytes(24, 0x5A);
    const std::vector<Bytes> seeds = {Make6117(Format11WithCalc()).Build(), MakeVX6123(vx).Build()};
    std::mt19937 rng(53);
    for (const Bytes& seed : seeds) {
        std::vector<Bytes> files;
        for (std::size_t cut = seed.size() - 40; cut < seed.size(); cut += 7)
            files.emplace_back(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(cut));
        for (int k = 0; k < 20; ++k) {
            Bytes flipped = seed;
            flipped[rng() % flipped.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            files.push_back(flipped);
        }
        for (const Bytes& file : files) {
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
        }
    }
}

}  // namespace
}  // namespace quon::test
