// Loading recordings of data formats 2 and 8, and the in-memory rewrite of their header edits. The
// expected values are worked out by hand from the layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "formats/header_rewriter.h"
#include "formats/wave_head_info.h"
#include "support/recording_builder.h"

namespace quon::test {
namespace {

std::unique_ptr<CWaveHeadInfo> Load(const Bytes& bytes)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    NullMessageSink quiet;
    head->Serialize(LoadArchive{bytes, "/data/A0001.MEM", &quiet});
    return head;
}

BlockBuilder& BlockOf(RecordingBuilder& rec, std::string_view tag)
{
    return rec.Block(rec.IndexOf(tag));
}

// Channels 1, 2 and 5 (slots 0, 1, 4) of eight, four samples each, and the logic word of unit A. The
// header is 14 blocks (first, three "HC", one "HL", "HBA", "HBL", three "HPF", four "HPV"): the runs
// begin at blocks 14, 15, 16 and the logic at 17.
RecordingBuilder Fixture6118()
{
    Recording6118 spec;
    spec.channels = {0, 1, 4};
    spec.comments = {"Inlet", "Outlet", "Pump"};
    spec.units = {"V", "bar", "A"};
    spec.runs = {{10, 11, 12, 13}, {-1, -2, -3, -4}, {1000, 2000, 3000, 4000}};
    spec.logicWords = {0x8000, 0x4000, 0x2000, 0x1000};
    RecordingBuilder rec = Make6118(spec);
    // XY pairs: graph 3, none, 17 (the list's last entry) and 18 (outside it).
    BlockOf(rec, "HPF6118_2").Byte(89, 3).Byte(90, 0).Byte(91, 17).Byte(92, 18);
    BlockOf(rec, "HPV6118_11").Byte(296, 1).Byte(297, 1).Byte(300, 1)  // kinds: analog
        .Byte(40, 3).Byte(48, 5)    // channel 0: range index 3, its setting 5
        .Byte(41, 12);              // channel 1: a range index outside the table
    BlockOf(rec, "HPV6118_31").Byte(281, 1).BeFloat(292, 2.5f).BeFloat(324, -1.25f).Be16(482, 20);
    return rec;
}

TEST(Format2Loader, PositionsTriggerColoursAndScaling)
{
    const auto h = Load(Fixture6118().Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->Format, DataFormat2);
    EXPECT_EQ(h->GetDataOffset(), 14u * 512);
    EXPECT_EQ(h->AnalogChannelCount, 8u);
    EXPECT_EQ(h->SavedAnalogCount, 3);
    EXPECT_EQ(h->RecordSize[0], 0);

    // Data positions in words from the first sample: (save position - header) / 2.
    const std::array<std::int32_t, 8> positions = {0, 256, -1, -1, 512, -1, -1, -1};
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_EQ(h->GetChannelDataOffset(0, ch, 0), positions[static_cast<std::size_t>(ch)]) << ch;
    EXPECT_EQ(h->GetAnalogSavePosition(3), 0);  // channel 4: no entry
    EXPECT_EQ(h->LogicDataPositions[0], 768);
    EXPECT_EQ(h->LogicDataPositions[1], -1);

    // Trigger from cells 7 and 8, the hundredths as 1/10000 s.
    EXPECT_EQ(h->TriggerDateTime, DateTime::FromParts(2024, 5, 17, 10, 20, 30));
    EXPECT_EQ(h->StartDateTime, h->TriggerDateTime);
    EXPECT_EQ(h->TriggerFraction, 4500);
    EXPECT_EQ(h->StartFraction, 4500);

    struct PairCase {
        int pair;
        int graph;
        ColorRef color;
        int shown;
    };
    for (const PairCase& c : {PairCase{0, 3, 0x0000FF, 1}, PairCase{1, 0, 0x00FFFF, 0}, PairCase{2, 17, 0x008000, 1},
                              PairCase{3, 0, 0xFFFF00, 0}, PairCase{8, 1, 0x00FF00, 0}}) {
        const XyGraphPair& pair = h->XyPairs[0][static_cast<std::size_t>(c.pair)];
        EXPECT_EQ(pair.FileGraph, c.graph) << c.pair;
        EXPECT_EQ(pair.Color, c.color) << c.pair;
        EXPECT_EQ(pair.Show, c.shown) << c.pair;
    }

    const AnalogChInfo& ch0 = h->AnalogCh[0];
    EXPECT_EQ(ch0.RangeIndex, 3);
    EXPECT_EQ(ch0.RangeSettings[3], 5);
    EXPECT_EQ(ch0.Comment, "Inlet");
    const AnalogChInfo& ch1 = h->AnalogCh[1];
    EXPECT_EQ(ch1.RangeIndex, 0);
    EXPECT_EQ(ch1.RangeSettings, (std::array<std::int32_t, 10>{}));
    EXPECT_EQ(ch1.ScalingOn, 1);
    EXPECT_DOUBLE_EQ(ch1.ScalingRatio, 2.5);
    EXPECT_DOUBLE_EQ(ch1.ScalingOffset, -1.25);
    EXPECT_DOUBLE_EQ(ch1.Vernier, 1.02);
    EXPECT_EQ(ch1.ScalingUnit, "bar");
    EXPECT_EQ(h->AnalogCh[4].Comment, "Pump");
    EXPECT_EQ(h->AnalogCh[4].Saved, 1);
    EXPECT_EQ(h->AnalogCh[2].Saved, 0);
}

// Recorders of ROM 5.51-5.99 keep the limits of channels 8-15 in the channel's text block.
TEST(Format2Loader, LimitsOfChannelsEightToFifteenByRomVersion)
{
    for (const std::string rom : {"5.60", "6.00"}) {
        Recording6118 spec;
        spec.rom = rom;
        spec.channelCount = 16;
        spec.channels = {0, 9};
        spec.runs = {{1, 2}, {3, 4}};
        RecordingBuilder rec = Make6118(spec);
        rec.Block(2).Cell(26, "2.5").Cell(27, "-1.5");  // the "HC" block of channel 10
        BlockOf(rec, "HPF6118_4").Byte(113, 1).BeFloat(132, 4.0f).BeFloat(164, -3.0f);
        const auto h = Load(rec.Build());
        ASSERT_EQ(h->LoadStatus, 1) << rom;
        const AnalogChInfo& ch9 = h->AnalogCh[9];
        const AnalogChInfo& ch12 = h->AnalogCh[12];
        EXPECT_EQ(ch9.LimitsSet, 1) << rom;
        if (rom == "5.60") {
            EXPECT_DOUBLE_EQ(ch9.UpperLimit, 2.5);
            EXPECT_DOUBLE_EQ(ch9.LowerLimit, -1.5);
            EXPECT_EQ(ch12.LimitsSet, 0);
            EXPECT_DOUBLE_EQ(ch12.UpperLimit, 200.0);
            EXPECT_DOUBLE_EQ(ch12.LowerLimit, -200.0);
        } else {
            EXPECT_DOUBLE_EQ(ch9.UpperLimit, 4.0);
            EXPECT_DOUBLE_EQ(ch9.LowerLimit, -3.0);
        }
    }
}

// A save position inside the header or past the file's end places no data.
TEST(Format2Loader, SavePositionsTheFileCannotHoldPlaceNothing)
{
    struct Case {
        const char* name;
        long long position;
    };
    for (const Case& c : {Case{"inside the header", 3}, Case{"past the end", 400}, Case{"zero", 0}}) {
        Recording6118 spec;
        spec.runs = {{1, 2}, {3, 4}};
        RecordingBuilder rec = Make6118(spec);
        BlockOf(rec, "HBA").Cell(7, c.position);  // channel 2's position
        const auto h = Load(rec.Build());
        ASSERT_EQ(h->LoadStatus, 1) << c.name;
        EXPECT_EQ(h->GetChannelDataOffset(0, 1, 0), -1) << c.name;
        EXPECT_EQ(h->GetChannelDataOffset(0, 0, 0), 0) << c.name;
    }
}

TEST(Format2Loader, RefusedWithoutItsLeadingParameterBlock)
{
    Recording6118 spec;
    spec.runs = {{1}, {2}};
    RecordingBuilder rec = Make6118(spec);
    rec.RemoveBlock(rec.IndexOf("HPF6118_1"));
    EXPECT_EQ(Load(rec.Build())->LoadStatus, 0);
}

// REC, channels 0 and 2 of three stored, 1000 samples; channel 2 on an offset-input module.
Recording6110 Fixture6110()
{
    Recording6110 rec;
    rec.Text(17, "REC").Text(24, "24-05-17").Text(33, "10:20:30").Text(47, "Bench run")
        .Text(83, "2000").Text(93, "1ms/DIV").Text(110, "3").Text(113, "1").Text(116, "101").Text(132, "1")
        .Text(134, "6131").Text(134 + 28, "6131").Text(134 + 56, "6134")
        .Byte(890 + 2, 1).BeFloat(1018 + 8, 2.0f).BeFloat(1082 + 8, 0.5f)
        .BeFloat(1584, 0.001f).BeFloat(1584 + 16, 0.002f);
    // Two runs of 2000 words and the logic words.
    std::vector<std::uint16_t> words(3 * 2000, 0);
    rec.Words(words);
    return rec;
}

TEST(Format8Loader, PositionsZeroCodesAndScaling)
{
    const auto h = Load(Fixture6110().bytes());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->Format, DataFormat8);
    EXPECT_EQ(h->Function, FunctionRec);
    EXPECT_EQ(h->DataLength, 1000u);
    EXPECT_EQ(h->MaxMinPairs, 1);
    EXPECT_EQ(h->GetDataOffset(), 2048u);
    // Channel 2 starts at 2048 + 2 x 1 x 2 x 1000 = 6048: (6048 - 2048) / 2 words.
    EXPECT_EQ(h->GetChannelDataOffset(0, 0, 0), 0);
    EXPECT_EQ(h->GetChannelDataOffset(0, 1, 0), -1);
    EXPECT_EQ(h->GetChannelDataOffset(0, 2, 0), 2000);
    EXPECT_EQ(h->LogicDataPositions[0], 4000);
    EXPECT_EQ(h->AnalogCh[0].ZeroCodeWord, 0x800);
    EXPECT_EQ(h->AnalogCh[2].ZeroCodeWord, 0x2D7);
    const AnalogChInfo& ch2 = h->AnalogCh[2];
    EXPECT_EQ(ch2.ScalingOn, 1);
    EXPECT_DOUBLE_EQ(ch2.ScalingOutput1, 0.5);
    EXPECT_DOUBLE_EQ(ch2.ScalingOutput2, 2.5);
    EXPECT_EQ(h->TriggerDateTime, DateTime::FromParts(2024, 5, 17, 10, 20, 30));
    EXPECT_EQ(h->TriggerFraction, 0);
    EXPECT_EQ(h->XyPairs[0][0].Color, 0x00FF00u);
    EXPECT_EQ(h->XyPairs[0][9].FileGraph, 2);
}

// The header describes 16 channels: a larger count is cut there, so nothing reads other fields as theirs.
TEST(Format8Loader, ChannelCountCappedAtSixteen)
{
    Recording6110 rec = Fixture6110();
    rec.Text(110, "40").Text(116, "1111111111111111");
    const auto h = Load(rec.bytes());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->AnalogChannelCount, 16u);
    EXPECT_EQ(h->CountSavedAnalogChannels(), 16);
    EXPECT_FALSE(h->IsAnalogChannelSaved(16));  // byte 132, the logic units' map, reads "1"
}

// ---- Rewrite ----

std::vector<std::uint8_t> HeaderOf(const Bytes& file, std::size_t size)
{
    return std::vector<std::uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
}

// The byte ranges in which two buffers differ, as [first, last] pairs.
std::vector<std::pair<std::size_t, std::size_t>> Changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        if (!ranges.empty() && ranges.back().second + 1 == i)
            ranges.back().second = i;
        else
            ranges.push_back({i, i});
    }
    return ranges;
}

std::string Text(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t n)
{
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
}

TEST(Format8Rewrite, TitleUnitsAndScalingAtTheirPlaces)
{
    const Bytes file = Fixture6110().bytes();
    auto h = Load(file);
    ASSERT_EQ(h->LoadStatus, 1);
    h->Title = "A title of 25 characters";
    h->AnalogCh[2].ScalingUnit = "kPa";
    h->AnalogCh[2].ScalingRatio = 4.0;
    std::vector<std::uint8_t> bytes = HeaderOf(file, 2048);
    ASSERT_TRUE(RewriteWaveFileHeader6110(*h, bytes));
    EXPECT_EQ(Text(bytes, 47, 20), "A title of 25 charac");
    EXPECT_EQ(Text(bytes, 1147, 20), "A title of 25 charac");
    EXPECT_EQ(bytes[67], file[67]);  // the field is exactly 20 bytes, no zero byte after it
    EXPECT_EQ(Text(bytes, 906 + 14, 7), "kPa    ");
    EXPECT_EQ(std::bit_cast<float>(std::uint32_t{bytes[1026]} << 24 | std::uint32_t{bytes[1027]} << 16 |
                                   std::uint32_t{bytes[1028]} << 8 | bytes[1029]),
              4.0f);
    // Nothing beyond the fields of three channels and the eight logic comments of a 6110 changes.
    for (const auto& [first, last] : Changed(HeaderOf(file, 2048), bytes)) {
        const bool inField = (first >= 47 && last < 67) || (first >= 1147 && last < 1167) ||
                             (first >= 906 && last < 906 + 21) || (first >= 1018 && last < 1030) ||
                             (first >= 1082 && last < 1094) || (first >= 1168 && last < 1228) || (first >= 1712 && last < 1872) ||
                             (first >= 890 && last < 893);
        EXPECT_TRUE(inField) << first << "-" << last;
    }
}

TEST(Format8Rewrite, RefusesAShortHeaderOrAnotherStart)
{
    const Bytes file = Fixture6110().bytes();
    auto h = Load(file);
    ASSERT_EQ(h->LoadStatus, 1);
    std::vector<std::uint8_t> shortHeader = HeaderOf(file, 2047);
    const auto before = shortHeader;
    EXPECT_FALSE(RewriteWaveFileHeader6110(*h, shortHeader));
    EXPECT_EQ(shortHeader, before);
    std::vector<std::uint8_t> other = HeaderOf(file, 2048);
    other[5] = 'X';
    EXPECT_FALSE(RewriteWaveFileHeader6110(*h, other));
}

TEST(Format2Rewrite, ScalingAndUnitsInTheirParameterBlocksOnly)
{
    Recording6118 spec;
    spec.channels = {0, 1, 4};
    spec.runs = {{1}, {2}, {3}};
    RecordingBuilder rec = Make6118(spec);
    const Bytes file = rec.Build();
    auto h = Load(file);
    ASSERT_EQ(h->LoadStatus, 1);
    const std::size_t size = 14 * 512;
    const std::vector<std::uint8_t> old = HeaderOf(file, size);
    // Edits of channel 5 (slot 4) only; the loaded texts of the others are written back as they were.
    AnalogChInfo& ch = h->AnalogCh[4];
    ch.ScalingOn = 1;
    ch.ScalingRatio = 2.0;
    ch.ScalingUnit = "rpm";
    std::vector<std::uint8_t> bytes = old;
    ASSERT_TRUE(RewriteWaveFileHeader6118(*h, bytes));
    const std::size_t hpv3 = static_cast<std::size_t>(rec.IndexOf("HPV6118_31")) * 512;
    const std::size_t hpv4 = static_cast<std::size_t>(rec.IndexOf("HPV6118_41")) * 512;
    const std::size_t hc = 3 * 512;  // the third "HC" block
    EXPECT_EQ(bytes[hpv3 + 280 + 4], 1);
    EXPECT_EQ(Text(bytes, hpv4 + 16 + 32, 8), std::string("rpm    ") + '\0');
    for (const auto& [first, last] : Changed(old, bytes)) {
        const std::size_t b = first / 512;
        const std::size_t at = first % 512;
        const bool scaling = b == hpv3 / 512 && at >= 280 && last % 512 < 480;
        const bool unit = b == hpv4 / 512 && at >= 16 && last % 512 < 80;
        const bool text = b <= 4 && last / 512 == b && at >= 144;  // the first, "HC" and "HL" blocks
        EXPECT_TRUE(scaling || unit || text) << first << "-" << last;
    }
    EXPECT_EQ(Text(bytes, hc + 252, 8), std::string("ON(SCI)") + '\0');
}

}  // namespace
}  // namespace quon::test
