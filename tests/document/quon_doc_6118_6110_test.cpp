// Recordings of data formats 2 and 8 in the document: the sample readers, the text rows, the binary
// extract, and damaged files through all of them. The recordings are mapped and loaded as the document
// would load them; the file check refuses these models for opening, so the tests load them directly.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/csv_convert_info.h"
#include "document_fixture.h"
#include "formats/header_rewriter.h"
#include "support/conversion_fixture.h"

namespace quon::test {
namespace {

class RunRecordingTest : public ::testing::Test {
protected:
    // Maps `file` into slot 0 of `doc` and loads its header; the load status is the caller's to check.
    void Load(CQuonDoc& doc, const Bytes& file, const std::string& name = "A0001.MEM")
    {
        const std::string path = dir_.Path(name);
        ASSERT_TRUE(WriteFile(path, file));
        ASSERT_TRUE(doc.MappingWaveFile(path, 0));
        CWaveHeadInfo& head = doc.Header(0);
        head.Serialize(LoadArchive{file, path, nullptr});
        doc.SetDataOffset(0, head.GetDataOffset());
    }
    void Open(const Bytes& file)
    {
        Load(doc_, file);
        ASSERT_EQ(doc_.Header(0).LoadStatus, 1);
    }
    std::string Convert(const std::string& name = "out.csv")
    {
        CsvConvertInfo info;
        info.OutputPath = dir_.Path(name);
        SelectStored(doc_.Header(0), info);
        doc_.DoCsvConvert(info, 0, nullptr, true);
        return ReadText(info.OutputPath);
    }
    // The rows after the column titles.
    static std::string Rows(const std::string& text)
    {
        const auto at = text.find("\"Time[s]\"");
        const auto end = text.find("\r\n", at);
        return at == std::string::npos || end == std::string::npos ? std::string() : text.substr(end + 2);
    }

    ScratchDir dir_;
    TestHost host_;
    CQuonDoc doc_{host_};
};

// Channels 1, 2 and 5 of eight, four samples each, logic unit A; 10 us a sample (1 ms / 100), codes x 0.001.
// Times have nine decimals in this format, six in format 8.
Recording6118 Spec6118(const std::string& function)
{
    Recording6118 spec;
    spec.function = function;
    spec.channels = {0, 1, 4};
    spec.units = {"V", "V", "V"};
    if (function == "MEM") {
        spec.runs = {{10, 11, 12, 13}, {-1, -2, -3, -4}, {1000, 2000, 3000, 4000}};
        spec.logicWords = {0x8000, 0x4000, 0x2000, 0x1000};
    } else {
        spec.runs = {{10, -10, 11, -11}, {-1, -5, -2, -6}, {1000, 900, 2000, 1900}};
        spec.logicWords = {0x8000, 0x0000, 0x4000, 0xC000};
    }
    return spec;
}

using Format2Test = RunRecordingTest;

TEST_F(Format2Test, ReadersFindEachRunAndItsPairs)
{
    Open(Make6118(Spec6118("MEM")).Build());
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 3, 0, 0, false, true), 13);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 4, 2, 0, 0, false, true), 3000);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 1, 1, 1, 0, false, true), static_cast<std::uint16_t>(-2));  // which ignored
    EXPECT_EQ(doc_.GetAnalogRaw(0, 2, 0, 0, 0, false, true), 0);                               // not stored
    // Logic unit A: bit b of sample s is bit 15 - b of the word.
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 1, 0, 0, 0), 0);
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 1, 1, 0, 0), 1);
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 3, 3, 0, 0), 1);

    CQuonDoc pairs(host_);
    Load(pairs, Make6118(Spec6118("REC")).Build(), "A0002.REC");
    ASSERT_EQ(pairs.Header(0).LoadStatus, 1);
    // The word at 2p + 4 x index + 2 x which bytes of the run.
    EXPECT_EQ(pairs.GetAnalogRaw(0, 1, 1, 0, 0, false, true), static_cast<std::uint16_t>(-2));
    EXPECT_EQ(pairs.GetAnalogRaw(0, 1, 1, 1, 0, false, true), static_cast<std::uint16_t>(-6));
    EXPECT_EQ(pairs.GetAnalogRaw(0, 4, 0, 1, 0, false, true), 900);
    EXPECT_EQ(pairs.GetLogicBit(0, 0, 0, 1, 1, 0), 1);  // second word of sample 1
    EXPECT_EQ(pairs.GetLogicBit(0, 0, 0, 0, 1, 0), 0);
}

TEST_F(Format2Test, RowsOfEverySelectedRunByteForByte)
{
    Open(Make6118(Spec6118("MEM")).Build());
    EXPECT_EQ(Rows(Convert()),
              "0.000000000e+000,+1.00000e-002,-1.00000e-003,+1.00000e+000,1,0,0,0\r\n"
              "1.000000000e-005,+1.10000e-002,-2.00000e-003,+2.00000e+000,0,1,0,0\r\n"
              "2.000000000e-005,+1.20000e-002,-3.00000e-003,+3.00000e+000,0,0,1,0\r\n"
              "3.000000000e-005,+1.30000e-002,-4.00000e-003,+4.00000e+000,0,0,0,1\r\n");
    EXPECT_TRUE(host_.messages.texts.empty());
}

TEST_F(Format2Test, PairRowsWriteMaximumThenMinimum)
{
    Open(Make6118(Spec6118("REC")).Build());
    EXPECT_EQ(Rows(Convert()),
              "0.000000000e+000,+1.00000e-002,-1.00000e-002,-1.00000e-003,-5.00000e-003,+1.00000e+000,+9.00000e-001,"
              "1,0,0,0,0,0,0,0\r\n"
              "1.000000000e-005,+1.10000e-002,-1.10000e-002,-2.00000e-003,-6.00000e-003,+2.00000e+000,+1.90000e+000,"
              "0,1,1,1,0,0,0,0\r\n");
}

// A run the file cuts short: the rows stop at the last sample every run holds, and the user is told.
TEST_F(Format2Test, ARunTheFileCutsShortEndsTheRows)
{
    Recording6118 spec = Spec6118("MEM");
    spec.logicMap = "0000";
    spec.logicWords.clear();
    Bytes file = Make6118(spec).Build();
    // The last run (channel 5, at the file's end) keeps only its first two words.
    file.resize(file.size() - 512 + 4);
    Open(file);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 4, 1, 0, 0, false, true), 2000);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 4, 2, 0, 0, false, true), 0);  // beyond the mapping
    EXPECT_EQ(Rows(Convert()),
              "0.000000000e+000,+1.00000e-002,-1.00000e-003,+1.00000e+000\r\n"
              "1.000000000e-005,+1.10000e-002,-2.00000e-003,+2.00000e+000\r\n");
    ASSERT_EQ(host_.messages.texts.size(), 1u);
    EXPECT_NE(host_.messages.texts[0].find("fewer samples"), std::string::npos);
}

// 256 samples without pairs: D = 512 bytes a channel, P = 1 block, the runs one block after another.
TEST_F(Format2Test, ExtractPlacesEachRunInItsOwnBlocks)
{
    Recording6118 spec;
    spec.channels = {0, 1, 4};
    spec.runs.resize(3);
    for (int k = 0; k < 600; ++k)
        for (std::size_t c = 0; c < 3; ++c)
            spec.runs[c].push_back(static_cast<std::int16_t>(1000 * static_cast<int>(c) + k));
    for (int k = 0; k < 600; ++k)
        spec.logicWords.push_back(static_cast<std::uint16_t>(k << 12));
    spec.triggerPosition = 300;
    RecordingBuilder rec = Make6118(spec);
    Open(rec.Build());
    CsvConvertInfo info;
    info.RangeFirst = 100;
    info.RangeLast = 355;
    info.OutputPath = dir_.Path("part.MEM");
    EXPECT_TRUE(doc_.DoExtractBinaryFile(info, 0, nullptr));
    EXPECT_EQ(doc_.StoreFailed, 0);
    EXPECT_TRUE(host_.messages.texts.empty());

    const std::string part = ReadText(info.OutputPath);
    const int b = 14;  // header blocks
    ASSERT_EQ(part.size(), static_cast<std::size_t>((b + 4) * 512));
    const auto cell = [&](int block, int n) {
        const std::string text = part.substr(static_cast<std::size_t>(512 * block + 12 * n), 12);
        return text.substr(0, text.find('\0'));
    };
    EXPECT_EQ(cell(0, 6), "256");
    EXPECT_EQ(cell(0, 17), "200");
    const int hba = rec.IndexOf("HBA");
    for (int e = 0; e < 3; ++e) {
        EXPECT_EQ(cell(hba, 2 + 4 * e), "256") << e;
        EXPECT_EQ(cell(hba, 3 + 4 * e), std::to_string(b + e)) << e;
    }
    EXPECT_EQ(cell(rec.IndexOf("HBL"), 3), std::to_string(b + 3));

    CQuonDoc extract(host_);
    Load(extract, Bytes(part.begin(), part.end()), "part.MEM");
    ASSERT_EQ(extract.Header(0).LoadStatus, 1);
    EXPECT_EQ(extract.Header(0).DataLength, 256u);
    for (int i : {0, 1, 128, 255}) {
        for (int ch : {0, 1, 4})
            EXPECT_EQ(extract.GetAnalogRaw(0, ch, i, 0, 0, false, true), doc_.GetAnalogRaw(0, ch, 100 + i, 0, 0, false, true))
                << ch << " " << i;
        EXPECT_EQ(extract.GetLogicBit(0, 0, 0, i, 0, 0), doc_.GetLogicBit(0, 0, 0, 100 + i, 0, 0)) << i;
    }
}

// Channels 1 and 3 of three, "REC", two samples; channel 3 on a 6134 (zero code 0x2D7). Channel 1's codes
// count 0.5 (800 V a division of 1600 codes), channel 3's 0.25 (400 V). The logic words of units 0-3 follow.
Recording6110 Fixture6110(std::initializer_list<std::uint16_t> logic)
{
    Recording6110 rec;
    rec.Text(17, "REC").Text(24, "24-05-17").Text(33, "10:20:30").Text(83, "4").Text(93, "1ms/DIV").Text(110, "3")
        .Text(113, "1").Text(116, "101").Text(132, "1").Text(134, "6131").Text(134 + 28, "6131").Text(134 + 56, "6134")
        .Text(102, "1600").Text(134 + 4, "800V").Text(134 + 56 + 4, "400V");
    rec.Words({0x0801, 0x07FF, 0x0802, 0x07FE});
    rec.Words({0x02D7 + 4, 0x02D7 - 4, 0x02D7 + 2, 0x02D7 - 2});
    rec.Words(logic);
    return rec;
}

using Format8Test = RunRecordingTest;

TEST_F(Format8Test, ReadersSubtractTheZeroCodeAndCombineLogicPairs)
{
    // Sample 0: both words 0x0001 (bit position 0, unit 3's first bit); sample 1: first word only.
    Open(Fixture6110({0x0001, 0x0001, 0x0001, 0x0000}).bytes());
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 0, 0, 0, false, true), 1);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 1, 1, 0, false, true), static_cast<std::uint16_t>(-2));
    EXPECT_EQ(doc_.GetAnalogRaw(0, 2, 0, 1, 0, false, true), static_cast<std::uint16_t>(-4));
    EXPECT_EQ(doc_.GetLogicBit(0, 3, 0, 0, 0, 0), 1);
    EXPECT_EQ(doc_.GetLogicBit(0, 3, 0, 0, 1, 0), 0);
    EXPECT_EQ(doc_.GetLogicBit(0, 3, 0, 1, 0, 0), 1);
    EXPECT_EQ(doc_.GetLogicBit(0, 3, 0, 1, 1, 0), 1);
}

TEST_F(Format8Test, PairRowsOfValuesAndLogicBits)
{
    // Logic channel 1 (bit 12 of the word): 0 then 1 in sample 0, 1 then 0 in sample 1.
    Open(Fixture6110({0x0000, 0x1000, 0x1000, 0x0000}).bytes());
    const std::string zeros = [] {
        std::string text;
        for (int i = 0; i < 30; ++i)
            text += ",0";
        return text;
    }();
    EXPECT_EQ(Rows(Convert()),
              "0.000000e+000,+5.00000e-001,-5.00000e-001,+1.00000e+000,-1.00000e+000,1,0" + zeros + "\r\n" +
                  "1.000000e-005,+1.00000e+000,-1.00000e+000,+5.00000e-001,-5.00000e-001,1,1" + zeros + "\r\n");
}

// ---- Damaged recordings through every reader of the samples ----

// Loads each variant; one that loads is read sample by sample, converted, extracted and rewritten in
// memory. The sanitizer build checks that nothing reads outside the file.
void Exercise(CQuonDoc& doc, ScratchDir& dir, const Bytes& variant)
{
    const std::string path = dir.Path("damaged.MEM");
    ASSERT_TRUE(WriteFile(path, variant));
    if (!doc.MappingWaveFile(path, 0))
        return;  // an empty file is not mapped
    CWaveHeadInfo& head = doc.Header(0);
    head.Serialize(LoadArchive{variant, path, nullptr});
    doc.SetDataOffset(0, head.GetDataOffset());
    if (head.LoadStatus != 1)
        return;
    const std::int64_t length = std::min<std::int64_t>(head.DataLength, 4096);
    for (std::int64_t i = 0; i < length; ++i) {
        for (int ch = 0; ch < 16; ++ch)
            for (int which = 0; which < 2; ++which)
                doc.GetAnalogRaw(0, ch, i, which, 0, false, true);
        for (int unit = 0; unit < 8; ++unit)
            doc.GetLogicBit(0, unit, i % 4, i, 0, 0);
    }
    CsvConvertInfo info;
    info.OutputPath = dir.Path("damaged.csv");
    info.RangeLast = 4095;
    info.RangeFirst = 0;
    doc.DoCsvConvert(info, 0, nullptr, false);
    info.OutputPath = dir.Path("damaged.part");
    info.RangeFirst = 1;
    info.RangeLast = 2;
    doc.DoExtractBinaryFile(info, 0, nullptr);
    const std::size_t headerSize =
        head.Format == DataFormat8 ? 2048 : static_cast<std::size_t>(std::max(0, head.GetHeaderBlockCount())) * 512;
    std::vector<std::uint8_t> header(variant.begin(), variant.begin() + static_cast<std::ptrdiff_t>(std::min(variant.size(), headerSize)));
    head.Title = "damaged";
    head.AnalogCh[0].ScalingUnit = "kPa";
    if (head.Format == DataFormat2)
        RewriteWaveFileHeader6118(head, header);
    else if (head.Format == DataFormat8)
        RewriteWaveFileHeader6110(head, header);
}

TEST_F(RunRecordingTest, DamagedRecordingsNeverReadOutsideTheFile)
{
    const std::vector<Bytes> seeds = {Make6118(Spec6118("MEM")).Build(), Make6118(Spec6118("REC")).Build(),
                                      Fixture6110({0x0001, 0x0001, 0x0001, 0x0000}).bytes()};
    std::mt19937 random(52);
    for (const Bytes& seed : seeds) {
        for (std::size_t cut = 0; cut <= seed.size(); cut += 509)
            Exercise(doc_, dir_, Bytes(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(cut)));
        for (int round = 0; round < 60; ++round) {
            Bytes variant = seed;
            for (int f = 0; f < 1 + round % 8; ++f)
                variant[random() % variant.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            // Digits where the header keeps counts and positions.
            const char digits[] = "0123456789";
            variant[random() % std::min<std::size_t>(variant.size(), 8192)] = static_cast<std::uint8_t>(digits[random() % 10]);
            Exercise(doc_, dir_, variant);
        }
    }
}

}  // namespace
}  // namespace quon::test
