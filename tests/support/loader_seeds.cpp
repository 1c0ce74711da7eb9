#include "support/loader_seeds.h"

#include "support/chunk_recording.h"
#include "support/conversion_fixture.h"

namespace quon::test {

std::vector<std::pair<std::string, Bytes>> LoaderSeeds()
{
    std::vector<std::pair<std::string, Bytes>> seeds;
    Recording6121 mem;
    mem.records = {{1, 2}, {3, 4}};
    mem.logic = {1, 2};
    seeds.emplace_back("mem", Make6121(mem).Build());

    Recording6121 rms;
    rms.function = "RMS_REC";
    rms.channelCount = 8;
    rms.channels = {0, 3, 7};
    rms.title = "title";
    rms.comments = {"a", "b", "c"};
    seeds.emplace_back("rms", Make6121(rms).Build());

    RecordingBuilder events = Make6121(mem);
    events.Add("HPE6121_1").Be16(16, 130);
    events.Add("HPE6121_2").Be32(12, 5);
    events.Add("HPE6121_3").Be32(12, 6);
    seeds.emplace_back("events", events.Build());

    const std::vector<Recording6121> sources = {mem, rms};
    seeds.emplace_back("joined", MakeJoined6121(sources, 8, 2).Build());

    RecordingBuilder other;
    other.First("HW").Cell(2, "6112").Cell(9, "6112").Cell(4, "REC").Cell(26, 16).Cell(34, "1010101010101010")
        .Cell(27, 4).Cell(39, "1111");
    for (int i = 0; i < 8; ++i)
        other.Add("HC").Cell(5, 50).Cell(30, "1 2 3");
    other.Add("HL");
    other.Add("HZ").Cell(1, 2);
    other.Add("HPF6112_1").Be32(252, 4).Text(201, "24-01-01 00:00:00");
    other.Add("HPV6112_11").Be32(12, 8);
    other.Add("HPV6112_21").Be32(12, 8);
    seeds.emplace_back("6112", other.Build());

    // Data format 2: runs placed by save positions, with pairs, scaling and event blocks.
    Recording6118 runs;
    runs.function = "REC";
    runs.channels = {0, 1, 4};
    runs.runs = {{1, -1, 2, -2}, {3, -3, 4, -4}, {5, -5, 6, -6}};
    runs.logicWords = {0x8000, 0, 0x4000, 0};
    RecordingBuilder format2 = Make6118(runs);
    format2.Add("HPE6118_1").Be16(16, 2);
    format2.Add("HPE6118_2").Be32(12, 1).Be32(16, 0);
    seeds.emplace_back("format2_rec", format2.Build());

    // Data format 8: the fixed header, two channels of three, pairs and the logic run.
    Recording6110 fixed;
    fixed.Text(17, "REC").Text(83, "8").Text(93, "1ms/DIV").Text(110, "3").Text(113, "1").Text(116, "101")
        .Text(132, "1").Text(134, "6131").Text(134 + 56, "6134");
    const std::vector<std::uint16_t> words(24, 0x1234);
    fixed.Words(words);
    seeds.emplace_back("format8_rec", fixed.bytes());

    // Data format 11: REC with calculation channels, the segment ring, a display group and a long trigger.
    Recording6117 f11;
    f11.function = "REC";
    f11.calcMap = "A000";
    f11.dataLength = 2;
    f11.data = Bytes(2 * 12 + 2 * 8, 0x41);
    RecordingBuilder format11 = Make6117(f11);
    format11.Block(format11.IndexOf("HPF6117_21")).Byte(150, 0xFE).Byte(380, 1);
    format11.Block(format11.IndexOf("HPF6117_03")).Be64(480, 0x7FFFFFF0ull);
    format11.Add("HPF6117_04").Be16(30, 1).Be16(28, 999).Be64(32, 5);
    format11.Add("HPF6117_22").Byte(20, 3).Byte(28, 2);
    format11.Add("HPV6117_11").Byte(24, 13);
    format11.Add("HPV6117_21").Byte(64, 1);
    seeds.emplace_back("format11_rec", format11.Build());

    // Data format 13: REC with logic, the three channel blocks and event marks.
    RecordingVX6123 f13;
    f13.function = "REC";
    f13.dataLength = 2;
    f13.data = Bytes(2 * 12, 0x42);
    RecordingBuilder format13 = MakeVX6123(f13);
    format13.Add("HPF6123_06").Be16(14, 61).Be64(16, 3);
    format13.Add("HPF6123_07").Be64(14, 4);
    seeds.emplace_back("format13_rec", format13.Build());

    // Data format 9: the chunked sample recording (two time axes, a calculation stream, events), and a
    // continuous REC recording whose contents table runs into the second "HM" block, with the title and
    // comment sub-chunks the rewrite fills.
    seeds.emplace_back("format9_mem", MakeChunkRecording(SampleChunkRecording("MEM")));
    ChunkRecording chunked = SampleChunkRecording("REC");
    chunked.recordingMethod = "CONT_ROUND";
    chunked.leadingEntries = 19;
    chunked.textBlocks = {{"HC", "0101"}, {"HL", "A"}};
    chunked.info[0].Text(73, "24061122334456");
    chunked.info.push_back(SubChunk("SS__CMNT", 0, 0, 82 * 4).Wide(0, u"Title"));
    chunked.info.push_back(SubChunk("SS__WCAL", 0, 0, 0).Inner(SubChunk("SSE_WSET", 0, 0, 220)));
    // The REC sheet of two graphs: channel graphs, the logic unit's place, an XY pair and the shown range.
    chunked.info.push_back(SubChunk("SXFSSHET", 1, 0, 32).U8(18, 2)
                               .Inner(SubChunk("SXFSSHTA", 0, 0, 16).U8(0, 1).U8(1, 0))
                               .Inner(SubChunk("SXFSSHTL", 0, 0, 64).U8(0, 1).U8(1, 2))
                               .Inner(SubChunk("SXFSSHTX", 0, 0, 16).U8(0, 1).U8(1, 1).U16(2, 0).U16(4, 1).U8(6, 200))
                               .Inner(SubChunk("SXFSSHTW", 0, 0, 8).S32(0, 2).S32(4, 20)));
    seeds.emplace_back("format9_rec", MakeChunkRecording(chunked));
    // Data format 14: GPS items, pulse, logic, W and calculation blocks, scaling blocks, events, XY pairs
    // and the GPS header block.
    RecordingVX6122 f14 = GpsRecordingVX6122({1, 0});
    f14.gpsFix = "1";
    f14.gpsLatitude = "35.123456";
    f14.gpsLongitude = "138.5";
    f14.screen = "XY2";
    RecordingBuilder format14 = MakeVX6122(f14);
    format14.Add("HC02").Cell(1, "W1-2").Cell(12, "5").Cell(22, "4010000000000000");
    format14.Add("HZ").Cell(1, "Z1");
    format14.Add("HJ02").Cell(1, "P1").Cell(14, "3FF0000000000000");
    format14.Add("HL").Cell(1, "INTL_L001").Cell(6, "1111");
    format14.Add("HX01").Cell(6, "1-1").Cell(7, "P1").Cell(8, "10 20 30").Cell(9, "S2").Cell(10, "G-2");
    format14.Add("HE-VX6122").Byte(13, 0).Be16(14, 2).Be64(24, 1).Be64(32, 0);
    format14.Add("HOF6122_03").Text(16, "title");
    format14.Add("HOVA6122_01").Be16(18, 0).Be16(20, 0).Byte(84, 3).Byte(192, 1).BeDouble(200, 2.0);
    format14.Add("HOVP6122_01").Be16(18, 0).Be16(20, 0).Byte(128, 1);
    format14.Add("HOVW6122_01").Be16(18, 0).Be16(20, 1).Byte(192, 1);
    format14.Add("HOVL6122_02").Be16(18, 0).Be16(20, 1).Text(32, "bit");
    seeds.emplace_back("format14_gps", format14.Build());
    return seeds;
}

}  // namespace quon::test
