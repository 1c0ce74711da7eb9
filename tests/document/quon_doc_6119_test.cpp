// Chunked recordings (data format 9) in the document: the sample readers on both time axes and the text
// conversion of their blocks, on recordings built byte by byte. The program refuses to open these
// recordings, so the tests load the header themselves over the document's mapping, as a conversion of a
// recording whose second axis is accepted would.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "document/csv_convert_info.h"
#include "document_fixture.h"
#include "support/chunk_recording.h"
#include "support/conversion_fixture.h"

namespace quon::test {
namespace {

// One time axis of 1 ms a sample whose records `edit` describes; slot 0 stored, a code a unit unless
// `info` says otherwise.
ChunkRecording AxisZeroRecording(const std::string& function, long long dataLength, const SubChunk& edit,
                                 std::initializer_list<SubChunk> info = {})
{
    ChunkRecording rec;
    rec.function = function;
    rec.analogMap = "1000";
    rec.dataLength = dataLength;
    rec.timePerDiv = "100ms";
    rec.info = {SubChunk("SXIIWFMN", 0, 0, 128).U16(2, 1).S8(4, -3).Text(5, "sec").Inner(edit)};
    rec.info.insert(rec.info.end(), info.begin(), info.end());
    if (info.size() == 0)
        rec.info.push_back(SubChunk("SXACAWMN", 0, 0, 300).Scaled(49, 1, 0));
    return rec;
}

class ChunkDocTest : public ::testing::Test {
protected:
    CWaveHeadInfo& Map(const Bytes& file, bool acceptSecondAxis = true)
    {
        path_ = dir_.Path("A0001.MEM");
        EXPECT_TRUE(WriteFile(path_, file));
        EXPECT_TRUE(doc_.MappingWaveFile(path_, 0));
        CWaveHeadInfo& head = doc_.Header(0);
        head.AcceptSecondTimeAxis = acceptSecondAxis ? 1 : 0;
        head.Serialize(LoadArchive{file, path_});
        EXPECT_EQ(head.LoadStatus, 1);
        doc_.SetDataOffset(0, head.GetDataOffset());
        return head;
    }
    std::string Convert(CsvConvertInfo info)
    {
        info.OutputPath = dir_.Path("out.csv");
        SelectStored(doc_.Header(0), info);
        result_ = doc_.DoCsvConvert(info, 0, nullptr, true);
        return ReadText(info.OutputPath);
    }
    // The rows after the column titles.
    static std::string Rows(const std::string& text)
    {
        const auto at = text.find("\"Time[s]\"");
        const auto end = text.find("\r\n", at);
        return at == std::string::npos || end == std::string::npos ? std::string() : text.substr(end + 2);
    }
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::size_t from = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
            lines.push_back(text.substr(from, at - from));
            from = at + 2;
        }
        return lines;
    }

    ScratchDir dir_;
    TestHost host_;
    CQuonDoc doc_{host_};
    std::string path_;
    bool result_ = false;
};

TEST_F(ChunkDocTest, ReadersFollowTheBlocksOfEachStreamAndTheSecondAxis)
{
    Map(MakeChunkRecording(SampleChunkRecording("MEM")));
    // Slot 0 on axis 0: 100 + i; its second block begins at sample 13.
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 12, 0, 0, true, false), 112);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 13, 0, 0, true, false), 113);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 29, 0, 0, true, false), 129);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 30, 0, 0, true, false), 0);
    // Slot 1 on axis 1, ten axis-0 samples a record: sample 25 is record 2.
    EXPECT_EQ(doc_.GetAnalogRaw(0, 1, 25, 0, 0, true, false), 1002);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 1, 9, 0, 0, true, false), 1000);
    // The calculation stream.
    EXPECT_EQ(doc_.GetAnalogRaw(0, 256, 14, 0, 0, true, false), 2014);
    // Logic unit 0, bit 0: the low bit of the group word, set in odd samples.
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 0, 13, 0, 0), 1);
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 0, 14, 0, 0), 0);
    EXPECT_EQ(doc_.GetLogicBit(0, 0, 1, 13, 0, 0), 0);
}

TEST_F(ChunkDocTest, SecondAxisOffsetShiftsItsRecords)
{
    ChunkRecording rec = SampleChunkRecording("MEM");
    rec.info[0].S32(113, 100);
    rec.info[1].S32(117, 105);
    CWaveHeadInfo& head = Map(MakeChunkRecording(rec));
    EXPECT_EQ(head.TimeAxisOffset, 5);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 1, 4, 0, 0, true, false), 0);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 1, 5, 0, 0, true, false), 1000);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 1, 25, 0, 0, true, false), 1002);
}

// Every field of the sample recording, converted by hand: slot 0 is code x 0.001, slot 1 code x 2, the
// calculation channel code x 0.5, the logic bit i mod 2; slot 1 repeats each of its records for ten rows.
TEST_F(ChunkDocTest, ConversionGivesTheRowsOfEveryStream)
{
    Map(MakeChunkRecording(SampleChunkRecording("MEM")));
    CsvConvertInfo info;
    info.RangeFirst = 8;
    info.RangeLast = 14;
    const std::string text = Convert(info);
    EXPECT_TRUE(result_);
    // The header: title and path, the recording, the channels of both axes, the calculation channel
    // and the logic unit, the event mark at sample 12.
    EXPECT_EQ(text.substr(0, text.find("8.000000000e-003")),
              "\"Run 7\",\"" + path_ + "\"\r\n"
              "\"Shot\",\"(Data Num)\",\"Trig Date\",\"Trig Time\"\r\n"
              "\" : 29ms\",\"30\",\"24-05-17\",\"10:20:30.45\"\r\n"
              "\r\n"
              "\"CH\",\"Unit\",\"Mode\",\"Range\",\"Comment\",\"Scaling\",\"Ratio\",\"Offset\",\"EU\",\"Filter\",\"Probe\"\r\n"
              "\"1-1\",\"\",\"\",\"\",\"Motor\",\"OFF\",\"-\",\"-\",\"V\",\"\",\" -\"\r\n"
              "\"1-2\",\"\",\"\",\"\",\"Axis two\",\"OFF\",\"-\",\"-\",\"V\",\"\",\" -\"\r\n"
              "\"Z1\",\"\",\"\",\"\",\"Sum\",\"OFF\",\"-\",\"-\",\"V\",\"\",\" -\"\r\n"
              "\"LA1\",\"-\",\"-\",\"-\",\"Door\",\"-\",\"-\",\"-\",\"-\",\"-\",\"-\"\r\n"
              "\"LA2\",\"-\",\"-\",\"-\",\"\",\"-\",\"-\",\"-\",\"-\",\"-\",\"-\"\r\n"
              "\"LA3\",\"-\",\"-\",\"-\",\"\",\"-\",\"-\",\"-\",\"-\",\"-\",\"-\"\r\n"
              "\"LA4\",\"-\",\"-\",\"-\",\"\",\"-\",\"-\",\"-\",\"-\",\"-\",\"-\"\r\n"
              "\r\n"
              "\"Event\",\"Time\",\"Comment\"\r\n"
              "1, 0d0h 0m0.012s,Start\r\n"
              "\r\n"
              "\"Time[s]\",\"1-1[V]\",\"1-2[V]\",\"[V]\",\"LA1\",\"LA2\",\"LA3\",\"LA4\"\r\n");
    EXPECT_EQ(Rows(text),
              "8.000000000e-003,+1.0800000e-001,+2.0000000e+003,+1.00400e+003,0,0,0,0\r\n"
              "9.000000000e-003,+1.0900000e-001,+2.0000000e+003,+1.00450e+003,1,0,0,0\r\n"
              "1.000000000e-002,+1.1000000e-001,+2.0020000e+003,+1.00500e+003,0,0,0,0\r\n"
              "1.100000000e-002,+1.1100000e-001,+2.0020000e+003,+1.00550e+003,1,0,0,0\r\n"
              "1.200000000e-002,+1.1200000e-001,+2.0020000e+003,+1.00600e+003,0,0,0,0\r\n"
              "1.300000000e-002,+1.1300000e-001,+2.0020000e+003,+1.00650e+003,1,0,0,0\r\n"
              "1.400000000e-002,+1.1400000e-001,+2.0020000e+003,+1.00700e+003,0,0,0,0\r\n");
}

TEST_F(ChunkDocTest, ThinnedRowsKeepTheirStepAcrossABlockBoundary)
{
    ChunkRecording rec = AxisZeroRecording("MEM", 120, SubChunk("SXIIWEDT", 0, 0, 8).U16(0, 2).U16(2, 1).Entry(0, 1, 2, 0, 0));
    ChunkDataBlockSpec a{0, 0, 0, 2, {}}, b{0, 0, 13, 2, {}};
    for (std::uint16_t i = 0; i < 120; ++i) {
        const Bytes w = Samples16({i});
        (i < 13 ? a : b).records.insert((i < 13 ? a : b).records.end(), w.begin(), w.end());
    }
    rec.blocks = {a, b};
    Map(MakeChunkRecording(rec));
    CsvConvertInfo info;
    info.RangeFirst = 5;
    info.RangeLast = 100;
    info.ThinOut = 10;
    const std::vector<std::string> rows = Lines(Rows(Convert(info)));
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const double value = std::stod(rows[r].substr(rows[r].find(',') + 1));
        EXPECT_EQ(value, 5.0 + 10.0 * static_cast<double>(r)) << rows[r];
    }
}

// Rows formatted on several threads, a few rows a block, give the text one thread gives: each thread
// follows the streams' blocks on its own.
TEST_F(ChunkDocTest, EveryThreadCountWritesTheSameText)
{
    Map(MakeChunkRecording(SampleChunkRecording("MEM")));
    for (const int notation : {ConvertTimeSeconds, ConvertTimeDate, ConvertTimeFromTrigger, ConvertTimePoint})
        for (const std::uint32_t thin : {1u, 3u}) {
            CsvConvertInfo info;
            info.TimeNotation = notation;
            info.ThinOut = thin;
            doc_.ConvertBlockRows = 4;
            doc_.ConvertThreads = 1;
            const std::string one = Convert(info);
            ASSERT_TRUE(result_);
            ASSERT_GE(std::count(one.begin(), one.end(), '\n'), 20);
            for (const int threads : {2, 4}) {
                doc_.ConvertThreads = threads;
                const std::string many = Convert(info);
                EXPECT_TRUE(result_);
                EXPECT_TRUE(many == one) << "notation " << notation << " thinning " << thin << " threads " << threads;
            }
        }
}

TEST_F(ChunkDocTest, RoundedChannelsAndTinyValues)
{
    // A rounded channel (input kind 4, range 3): trunc(code x ratio + 0.9). Codes 220 and 205 x 0.01 give
    // 2.2 and 2.05; a value of 5e-12 writes zero, 1.5e-11 does not.
    ChunkRecording rec = AxisZeroRecording("MEM", 2, SubChunk("SXIIWEDT", 0, 0, 12).U16(0, 4).U16(2, 2).Entry(0, 1, 2, 0, 0).Entry(1, 1, 2, 0, 1),
                                           {SubChunk("SXACAWMN", 0, 0, 300).Scaled(49, 1, -2),
                                            SubChunk("SSACUNIT", 0, 0, 40).S8(24, 4).S8(25, 3),
                                            SubChunk("SSACSCAL", 0, 0, 40).F32(3, 1.0f).F32(7, 0.0f),
                                            SubChunk("SXACAWMN", 0, 1, 300).Scaled(49, 5, -12)});
    rec.analogMap = "1100";
    rec.blocks = {{0, 0, 0, 4, Samples16({220, 1, 205, 3})}};
    Map(MakeChunkRecording(rec));
    EXPECT_EQ(Rows(Convert({})),
              "0.000000000e+000,+3.0000000e+000,+0.0000000e+000\r\n"
              "1.000000000e-003,+2.0000000e+000,+1.5000000e-011\r\n");
}

TEST_F(ChunkDocTest, TypeNineEntryTakesNoPlaceInTheRecord)
{
    ChunkRecording rec = AxisZeroRecording("MEM", 1, SubChunk("SXIIWEDT", 0, 0, 12).U16(0, 2).U16(2, 2).Entry(0, 9, 4, 0, 0).Entry(1, 1, 2, 0, 0));
    rec.blocks = {{0, 0, 0, 2, Samples16({77})}};
    Map(MakeChunkRecording(rec));
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 0, 0, 0, true, false), 77);
    EXPECT_EQ(Rows(Convert({})), "0.000000000e+000,+7.7000000e+001\r\n");
}

TEST_F(ChunkDocTest, PairsOfARecRecording)
{
    ChunkRecording rec = AxisZeroRecording("REC", 2, SubChunk("SXIIWEDT", 0, 0, 12).U16(0, 4).U16(2, 2).Entry(0, 5, 2, 0, 0).Entry(1, 6, 2, 0, 0));
    rec.blocks = {{0, 0, 0, 4, Samples16({9, 1, 8, 2})}};
    Map(MakeChunkRecording(rec));
    EXPECT_EQ(Rows(Convert({})),
              "0.000000000e+000,+9.0000000e+000,+1.0000000e+000\r\n"
              "1.000000000e-003,+8.0000000e+000,+2.0000000e+000\r\n");
}

// The batch conversion checks each file as the open does: chunked recordings are refused by model.
TEST_F(ChunkDocTest, BatchConversionRefusesTheModel)
{
    const std::string path = dir_.Path("A0002.MEM");
    ASSERT_TRUE(WriteFile(path, MakeChunkRecording(SampleChunkRecording("REC"))));
    CsvConvertInfo info;
    info.SourcePath = path;
    info.OutputPath = dir_.Path("batch.csv");
    EXPECT_FALSE(doc_.LoadAndConvert(info, true));
    EXPECT_EQ(host_.messages.texts, std::vector<std::string>{"This model is unsupported.\n\n6119"});
    EXPECT_FALSE(std::filesystem::exists(info.OutputPath));
}

TEST_F(ChunkDocTest, DamagedRecordingsNeverReadOutsideTheFile)
{
    const Bytes file = MakeChunkRecording(SampleChunkRecording("MEM"));
    for (std::size_t n = 512; n <= file.size(); n += 61) {
        Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        for (std::size_t flip = 0; flip < 3 && n > 600; ++flip)
            cut[(n * 7 + flip * 131) % cut.size()] ^= 0x5A;
        const std::string path = dir_.Path("cut.MEM");
        ASSERT_TRUE(WriteFile(path, cut));
        CQuonDoc doc(host_);
        ASSERT_TRUE(doc.MappingWaveFile(path, 0));
        CWaveHeadInfo& head = doc.Header(0);
        head.AcceptSecondTimeAxis = 1;
        head.Serialize(LoadArchive{cut, path});
        if (!head.LoadStatus)
            continue;
        doc.SetDataOffset(0, head.GetDataOffset());
        for (std::int64_t i = 0; i < 40; ++i) {
            doc.GetAnalogRaw(0, 0, i, 0, 0, true, false);
            doc.GetAnalogRaw(0, 1, i, 0, 0, true, false);
            doc.GetLogicBit(0, 0, 0, i, 0, 0);
        }
        CsvConvertInfo info;
        info.OutputPath = dir_.Path("cut.csv");
        SelectStored(head, info);
        doc.DoCsvConvert(info, 0, nullptr, false);
    }
}

}  // namespace
}  // namespace quon::test
