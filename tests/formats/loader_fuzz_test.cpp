// Damaged recordings: truncated and bit-flipped variants of the fixtures must load or be refused without
// a read outside the file (the sanitizer build checks every access) and without touching the bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "formats/data_format_table.h"
#include "formats/wave_head_info.h"
#include "support/recording_builder.h"

namespace quon::test {
namespace {

std::vector<Bytes> Seeds()
{
    std::vector<Bytes> seeds;
    Recording6121 mem;
    mem.records = {{1, 2}, {3, 4}};
    mem.logic = {1, 2};
    seeds.push_back(Make6121(mem).Build());

    Recording6121 rms;
    rms.function = "RMS_REC";
    rms.channelCount = 8;
    rms.channels = {0, 3, 7};
    rms.title = "title";
    rms.comments = {"a", "b", "c"};
    seeds.push_back(Make6121(rms).Build());

    RecordingBuilder events = Make6121(mem);
    events.Add("HPE6121_1").Be16(16, 130);
    events.Add("HPE6121_2").Be32(12, 5);
    events.Add("HPE6121_3").Be32(12, 6);
    seeds.push_back(events.Build());

    const std::vector<Recording6121> sources = {mem, rms};
    seeds.push_back(MakeJoined6121(sources, 8, 2).Build());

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
    seeds.push_back(other.Build());

    // Data format 2: runs placed by save positions, with pairs, scaling and event blocks.
    Recording6118 runs;
    runs.function = "REC";
    runs.channels = {0, 1, 4};
    runs.runs = {{1, -1, 2, -2}, {3, -3, 4, -4}, {5, -5, 6, -6}};
    runs.logicWords = {0x8000, 0, 0x4000, 0};
    RecordingBuilder format2 = Make6118(runs);
    format2.Add("HPE6118_1").Be16(16, 2);
    format2.Add("HPE6118_2").Be32(12, 1).Be32(16, 0);
    seeds.push_back(format2.Build());

    // Data format 8: the fixed header, two channels of three, pairs and the logic run.
    Recording6110 fixed;
    fixed.Text(17, "REC").Text(83, "8").Text(93, "1ms/DIV").Text(110, "3").Text(113, "1").Text(116, "101")
        .Text(132, "1").Text(134, "6131").Text(134 + 56, "6134");
    const std::vector<std::uint16_t> words(24, 0x1234);
    fixed.Words(words);
    seeds.push_back(fixed.bytes());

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
    seeds.push_back(format11.Build());

    // Data format 13: REC with logic, the three channel blocks and event marks.
    RecordingVX6123 f13;
    f13.function = "REC";
    f13.dataLength = 2;
    f13.data = Bytes(2 * 12, 0x42);
    RecordingBuilder format13 = MakeVX6123(f13);
    format13.Add("HPF6123_06").Be16(14, 61).Be64(16, 3);
    format13.Add("HPF6123_07").Be64(14, 4);
    seeds.push_back(format13.Build());
    return seeds;
}

// The loaded header's claims about the file stay inside it.
void CheckLoaded(const CWaveHeadInfo& h, std::size_t size)
{
    if (h.LoadStatus != 1)
        return;
    EXPECT_LE(h.GetDataOffset(), size);
    EXPECT_GE(h.RecordSize[0], 0);
    EXPECT_LE(h.GetEventMarkCount(), kEventMarkMax);
    EXPECT_LE(h.AnalogChannelCount, static_cast<std::uint32_t>(kAnalogSlotCount));
    EXPECT_LE(h.LogicUnitCount, static_cast<std::uint32_t>(kLogicUnitCount));
    // Formats 2 and 8: every placed run starts inside the file.
    if (h.Format != DataFormat2 && h.Format != DataFormat8)
        return;
    for (std::int32_t p : h.DataPositions)
        if (p >= 0)
            EXPECT_LT(h.GetDataOffset() + 2 * static_cast<std::uint64_t>(p), size);
    for (std::int32_t p : h.LogicDataPositions)
        if (p >= 0)
            EXPECT_LT(h.GetDataOffset() + 2 * static_cast<std::uint64_t>(p), size);
}

void LoadVariant(CWaveHeadInfo& head, const Bytes& variant)
{
    const Bytes before = variant;
    NullMessageSink quiet;
    head.Serialize(LoadArchive{variant, "fuzz", &quiet});
    ASSERT_EQ(variant, before);
    CheckLoaded(head, variant.size());
    // The format's header rewrite over the loaded header's own bytes stays inside them.
    const DataFormatEntry* entry = head.LoadStatus == 1 ? FindDataFormat(head.Format) : nullptr;
    if (entry && entry->Rewrite) {
        Bytes header(variant.begin(), variant.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(head.GetDataOffset(), variant.size())));
        entry->Rewrite(head, header);
    }
}

TEST(LoaderFuzz, TruncatedFixtures)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    for (const Bytes& seed : Seeds()) {
        // Cuts inside the first block, and on either side of every block boundary.
        std::vector<std::size_t> cuts;
        for (std::size_t n = 0; n < 512; n += 37)
            cuts.push_back(n);
        for (std::size_t b = 512; b <= seed.size(); b += 512)
            cuts.insert(cuts.end(), {b - 1, b, b + 1});
        cuts.push_back(seed.size() - 1);
        for (std::size_t n : cuts) {
            LoadVariant(*head, Bytes(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(std::min(n, seed.size()))));
            if (HasFatalFailure())
                return;
        }
    }
}

// CI runs a bounded number of variants; QUON_LOADER_FUZZ_ROUNDS asks for more in a local run.
int Rounds()
{
    const char* text = std::getenv("QUON_LOADER_FUZZ_ROUNDS");
    const int rounds = text ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : 120;
}

TEST(LoaderFuzz, BitFlippedFixtures)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    std::mt19937 random(20240517);
    for (const Bytes& seed : Seeds()) {
        for (int round = 0; round < Rounds(); ++round) {
            Bytes variant = seed;
            const int flips = 1 + static_cast<int>(random() % 16);
            for (int f = 0; f < flips; ++f) {
                const std::size_t at = random() % variant.size();
                variant[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            }
            // Digits and tag letters are where the loader takes counts and slots from: sometimes set a
            // whole byte to one of them.
            if (round % 3 == 0) {
                const std::size_t at = random() % std::min<std::size_t>(variant.size(), 4096);
                const char choices[] = "0123456789ABFHPVCLEWSZ-_ \xff";
                variant[at] = static_cast<std::uint8_t>(choices[random() % (sizeof choices - 1)]);
            }
            LoadVariant(*head, variant);
            if (HasFatalFailure())
                return;
        }
    }
}

}  // namespace
}  // namespace quon::test
