// The fast rows of the text conversion (value texts from tables, the seconds column from integers, rows
// in blocks on several threads) against the plain way (every value and time formatted from its number,
// row by row on one thread): random recordings of every data format, converted with random ranges,
// thinning, notations and separators, give the same file both ways.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "document/csv_convert_info.h"
#include "formats/header_cells.h"
#include "document_fixture.h"
#include "support/chunk_recording.h"
#include "support/conversion_fixture.h"
#include "support/recording_builder.h"

namespace quon::test {
namespace {

using Random = std::mt19937;

int Pick(Random& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// A code of a noisy wave: mostly near the last one, now and then anywhere (so that the tables meet both
// neighbouring and far-apart entries).
class Codes {
public:
    explicit Codes(Random& random) : random_(random) {}
    std::uint16_t Next()
    {
        if (Pick(random_, 0, 50) == 0)
            value_ = Pick(random_, 0, 65535);
        else
            value_ = (value_ + Pick(random_, -40, 40)) & 0xFFFF;
        return static_cast<std::uint16_t>(value_);
    }

private:
    Random& random_;
    int value_ = 0;
};

std::string Decimal(double v, const char* form = "%.4E")
{
    char text[32];
    std::snprintf(text, sizeof text, form, v);
    return text;
}

// A random scale: a few significant digits at a random power of ten, either sign now and then.
double RandomScale(Random& random)
{
    const double mantissa = Pick(random, 1, 99999) / 10000.0;
    return (Pick(random, 0, 7) == 0 ? -1 : 1) * mantissa * std::pow(10.0, Pick(random, -7, 2));
}

std::string TimePerDiv(Random& random)
{
    static const char* const kTimes[] = {"1ms", "100ms", "2s", "5us", "200us", "1min"};
    return kTimes[Pick(random, 0, 5)];
}

void Put16(Bytes& to, std::uint16_t v)
{
    to.push_back(static_cast<std::uint8_t>(v >> 8));
    to.push_back(static_cast<std::uint8_t>(v));
}

// Data format 1: "MEM" or "RMS_REC" (pairs), or real-time "MEM".
Bytes Random6121(Random& random, int samples)
{
    Recording6121 spec;
    const int kind = Pick(random, 0, 2);
    spec.function = kind == 1 ? "RMS_REC" : "MEM";
    spec.channelCount = 8;
    spec.channels.clear();
    for (int ch = 0; ch < 8; ++ch)
        if (ch == 0 || Pick(random, 0, 1))
            spec.channels.push_back(ch);
    spec.logicUnitCount = 4;
    spec.logicUnits.clear();
    for (int u = 0; u < 4; ++u)
        if (Pick(random, 0, 1))
            spec.logicUnits.push_back(u);
    spec.timePerDiv = TimePerDiv(random);
    spec.samplesPerDiv = Pick(random, 0, 1) ? 100 : 10;
    spec.triggerPosition = Pick(random, 0, samples);
    spec.dataLength = samples;
    RecordingBuilder rec = Make6121(spec);
    if (kind == 2)
        rec.Block(0).Cell(41, "REAL_MEM");
    const int first = rec.IndexOf("HC");
    for (std::size_t i = 0; i < spec.channels.size(); ++i)
        rec.Block(first + static_cast<int>(i)).Cell(33, Decimal(RandomScale(random))).Cell(34, Decimal(RandomScale(random), "%.2E"));
    const int words = static_cast<int>(spec.channels.size()) * (kind == 1 ? 2 : 1);
    const int logicBytes = kind == 2 ? 0 : (static_cast<int>(spec.logicUnits.size()) * (kind == 1 ? 2 : 1) + 1) / 2;
    Bytes data;
    Codes codes(random);
    for (int s = 0; s < samples; ++s) {
        for (int w = 0; w < words; ++w)
            Put16(data, codes.Next());
        for (int b = 0; b < logicBytes; ++b)
            data.push_back(static_cast<std::uint8_t>(Pick(random, 0, 255)));
    }
    rec.Data(data);
    return rec.Build();
}

// Data format 2: runs per channel, "MEM" or "REC".
Bytes Random6118(Random& random, int samples)
{
    Recording6118 spec;
    spec.function = Pick(random, 0, 1) ? "REC" : "MEM";
    spec.channels = {0, 2, 3, 5};
    spec.timePerDiv = TimePerDiv(random);
    spec.triggerPosition = Pick(random, 0, samples);
    const int k = spec.function == "REC" ? 2 : 1;
    Codes codes(random);
    spec.runs.assign(spec.channels.size(), {});
    for (auto& run : spec.runs)
        for (int i = 0; i < k * samples; ++i)
            run.push_back(static_cast<std::int16_t>(codes.Next()));
    for (int i = 0; i < k * samples; ++i)
        spec.logicWords.push_back(static_cast<std::uint16_t>(Pick(random, 0, 65535)));
    RecordingBuilder rec = Make6118(spec);
    const int first = rec.IndexOf("HC");
    for (std::size_t i = 0; i < spec.channels.size(); ++i)
        rec.Block(first + static_cast<int>(i)).Cell(33, Decimal(RandomScale(random))).Cell(34, Decimal(RandomScale(random), "%.2E"));
    return rec.Build();
}

// Data format 8: the fixed header, three channels (one on a unit with a zero code), pairs or not.
Bytes Random6110(Random& random, int samples)
{
    Recording6110 rec;
    const bool pairs = Pick(random, 0, 1) != 0;
    const int k = pairs ? 2 : 1;
    rec.Text(17, pairs ? "REC" : "MEM").Text(24, "24-05-17").Text(33, "10:20:30").Text(83, std::to_string(k * samples))
        .Text(93, "1ms/DIV")
        .Text(110, "3").Text(113, "1").Text(116, "111").Text(132, "1").Text(134, "6131").Text(134 + 28, "6131")
        .Text(134 + 56, "6134").Text(102, "1600").Text(134 + 4, "800V").Text(134 + 28 + 4, "20mV").Text(134 + 56 + 4, "400V");
    Codes codes(random);
    for (int ch = 0; ch < 4; ++ch) {  // three channels' runs, then the logic words'
        std::vector<std::uint16_t> run;
        for (int i = 0; i < k * samples; ++i)
            run.push_back(ch == 3 ? static_cast<std::uint16_t>(Pick(random, 0, 65535)) : codes.Next());
        rec.Words(run);
    }
    return rec.bytes();
}

// Data format 11: interleaved records, a 32-bit channel over record pairs now and then, logic words.
Bytes Random6117(Random& random, int samples)
{
    Recording6117 spec;
    spec.function = Pick(random, 0, 1) ? "REC" : "MEM";
    spec.channels = {0, 1, 2};
    spec.channelCount = 4;
    spec.logicMap = Pick(random, 0, 1) ? "8000" : "0000";
    spec.timePerDiv = TimePerDiv(random);
    spec.triggerPosition = Pick(random, 0, samples);
    spec.dataLength = samples;
    const int k = spec.function == "REC" ? 2 : 1;
    const int logicWords = spec.logicMap == "8000" ? 1 : 0;
    Codes codes(random);
    for (int s = 0; s < samples; ++s) {
        for (int w = 0; w < 3 * k; ++w)
            Put16(spec.data, codes.Next());
        for (int w = 0; w < logicWords * k; ++w)
            Put16(spec.data, static_cast<std::uint16_t>(Pick(random, 0, 65535)));
    }
    RecordingBuilder rec = Make6117(spec);
    if (spec.function == "MEM" && Pick(random, 0, 1))
        rec.Block(rec.IndexOf("HC")).Cell(2, "VX6163");  // slot 0 on the 32-bit unit
    test::BlockBuilder& scales = rec.Add("HPV6117_41");
    for (int j = 0; j < 4; ++j)
        scales.BeDouble(16 + 8 * j, RandomScale(random));
    return rec.Build();
}

// Data format 13: records of maxima then minima ("REC") or single values, logic units.
Bytes RandomVX6123(Random& random, int samples)
{
    RecordingVX6123 spec;
    spec.function = Pick(random, 0, 1) ? "REC" : "MEM";
    spec.channels = {0, 1};
    spec.timePerDiv = TimePerDiv(random);
    spec.dataLength = samples;
    const int k = spec.function == "REC" ? 2 : 1;
    Codes codes(random);
    for (int s = 0; s < samples; ++s)
        for (int j = 0; j < k; ++j) {
            Put16(spec.data, codes.Next());
            Put16(spec.data, codes.Next());
            Put16(spec.data, static_cast<std::uint16_t>(Pick(random, 0, 65535)));
        }
    RecordingBuilder rec = MakeVX6123(spec);
    rec.Block(rec.IndexOf("HPV6123_11")).BeDouble(322, RandomScale(random)).BeDouble(330, RandomScale(random));
    return rec.Build();
}

// Data format 14: unit slots of 16- and 32-bit channels, a pulse channel and the logic word.
Bytes RandomVX6122(Random& random, int samples)
{
    RecordingVX6122 spec;
    spec.analogMap = "112";
    spec.unitMap = "10100000000000000000000";
    spec.unitSlots = {UnitSlotText('A', ' ', 0, 0, 0), UnitSlotText('A', ' ', 0, 1, 1), UnitSlotText('A', '2', 0, 2, 2),
                      UnitSlotText('P', ' ', 0, 0, 4), UnitSlotText('I', ' ', 0, 0, 5)};
    spec.recordSize = 12;
    spec.timePerDiv = TimePerDiv(random);
    spec.triggerPosition = Pick(random, 0, samples);
    spec.dataLength = samples;
    Codes codes(random);
    for (int s = 0; s < samples; ++s) {
        Put16(spec.data, codes.Next());
        Put16(spec.data, codes.Next());
        Put16(spec.data, static_cast<std::uint16_t>(Pick(random, 0, 255)));
        Put16(spec.data, codes.Next());
        Put16(spec.data, codes.Next());
        Put16(spec.data, static_cast<std::uint16_t>(Pick(random, 0, 65535)));
    }
    RecordingBuilder rec = MakeVX6122(spec);
    const int first = rec.IndexOf("HC02");
    for (int ch = 0; ch < 3; ++ch) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(RandomScale(random))));
        rec.Block(first + 2 * ch).Cell(14, hex);
    }
    return rec.Build();
}

// Data format 9: the sample chunked recording's layout (two time axes, a logic group, a calculation
// stream), or its first stream alone, with random records in blocks of random lengths.
Bytes RandomChunk(Random& random, int samples)
{
    ChunkRecording rec = SampleChunkRecording(Pick(random, 0, 1) ? "REC" : "MEM");
    rec.dataLength = samples;
    if (Pick(random, 0, 1)) {
        // Only the first axis's channel and the logic group: every field in one stream.
        rec.analogMap = "1000";
        rec.calcMap = "0000";
    }
    rec.blocks.clear();
    Codes codes(random);
    for (int first = 0; first < samples;) {
        const int n = std::min(samples - first, Pick(random, 1, 2000));
        ChunkDataBlockSpec block{0, 0, static_cast<std::uint32_t>(first), 4, {}};
        ChunkDataBlockSpec calc{0, 98, static_cast<std::uint32_t>(first), 2, {}};
        for (int i = 0; i < n; ++i) {
            const Bytes r = Samples16({codes.Next(), static_cast<std::uint16_t>(Pick(random, 0, 65535))});
            block.records.insert(block.records.end(), r.begin(), r.end());
            const Bytes c = Samples16({codes.Next()});
            calc.records.insert(calc.records.end(), c.begin(), c.end());
        }
        rec.blocks.push_back(block);
        rec.blocks.push_back(calc);
        first += n;
    }
    ChunkDataBlockSpec axis1{1, 0, 0, 2, {}};
    for (int i = 0; i < samples / 10; ++i) {
        const Bytes r = Samples16({codes.Next()});
        axis1.records.insert(axis1.records.end(), r.begin(), r.end());
    }
    rec.blocks.push_back(axis1);
    return MakeChunkRecording(rec);
}

class ConvertRowsDifferentialTest : public ::testing::Test {
protected:
    std::string Convert(const std::string& path, const Bytes& file, CsvConvertInfo info, bool perRow, int threads)
    {
        TestHost host;
        CQuonDoc doc(host);
        MapAndLoad(doc, path, file);
        if (doc.Header(0).LoadStatus != 1)
            return "(no header)";
        doc.ConvertPerRow = perRow;
        doc.ConvertThreads = threads;
        doc.ConvertBlockRows = 700;
        info.OutputPath = dir_.Path(perRow ? "plain.csv" : "fast.csv");
        SelectStored(doc.Header(0), info);
        if (!doc.DoCsvConvert(info, 0, nullptr, false))
            return "(failed)";
        return ReadText(info.OutputPath);
    }

    ScratchDir dir_;
};

TEST_F(ConvertRowsDifferentialTest, EveryFormatGivesTheSameFileBothWays)
{
    using Maker = Bytes (*)(Random&, int);
    const std::vector<std::pair<const char*, Maker>> formats = {
        {"format 1", Random6121}, {"format 2", Random6118},   {"format 8", Random6110}, {"format 9", RandomChunk},
        {"format 11", Random6117}, {"format 13", RandomVX6123}, {"format 14", RandomVX6122},
    };
    Random random(69);
    const std::string path = dir_.Path("A0001.MEM");
    for (const auto& [name, make] : formats) {
        int rowsSeen = 0;
        for (int round = 0; round < 6; ++round) {
            const int samples = Pick(random, 1, 6000);
            const Bytes file = make(random, samples);
            CsvConvertInfo info;
            info.TimeNotation = Pick(random, 0, 3);
            info.ThinOut = static_cast<std::uint32_t>(Pick(random, 0, 2) == 0 ? Pick(random, 1, 9) : 1);
            if (Pick(random, 0, 2) == 0) {
                info.RangeFirst = Pick(random, 0, samples - 1);
                info.RangeLast = Pick(random, info.RangeFirst, samples - 1);
            }
            static const char kSeparators[] = {',', '\t', ' '};
            info.Separator = kSeparators[Pick(random, 0, 2)];
            const int threads = Pick(random, 1, 4);
            const std::string plain = Convert(path, file, info, true, 1);
            const std::string fast = Convert(path, file, info, false, threads);
            ASSERT_EQ(plain.substr(0, 1), fast.substr(0, 1)) << name;
            EXPECT_TRUE(plain == fast) << name << " round " << round << ": " << samples << " samples, notation "
                                       << info.TimeNotation << ", thinning " << info.ThinOut << ", range "
                                       << info.RangeFirst << "-" << info.RangeLast << ", threads " << threads;
            rowsSeen += static_cast<int>(std::count(fast.begin(), fast.end(), '\n'));
        }
        // Each format's rounds wrote rows, not just headers.
        EXPECT_GT(rowsSeen, 1000) << name;
    }
}

}  // namespace
}  // namespace quon::test
