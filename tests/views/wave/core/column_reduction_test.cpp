#include "document/column_reducer.h"
#include "views/wave/core/wave_columns.h"
#include "document/wave_envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

namespace quon {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Be(const Bytes& b, std::size_t at, int width)
{
    std::uint32_t v = 0;
    for (int i = 0; i < width; ++i)
        v = v << 8 | b[at + static_cast<std::size_t>(i)];
    return v;
}
std::uint16_t Le16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }

// The value of one sample read straight from the layout table; nothing when a byte it needs is missing.
std::optional<double> Reference(int layout, const Bytes& b, const CChDispInfo& r, int rs, std::int64_t s, int which)
{
    const auto fits = [&](std::int64_t at, int width) { return at >= 0 && at + width <= static_cast<std::int64_t>(b.size()); };
    const std::int64_t w = 2 * r.dataOffset[0];
    const auto sub16 = [&](std::uint32_t v) { return double(std::int16_t(std::uint16_t(v - std::uint16_t(r.displayValue)))); };
    std::int64_t at = 0;
    switch (layout) {
    case 0: at = w + s * rs; break;
    case 1: at = w + s * rs + 2 * which; break;
    case 2: case 5: at = w + 2 * s; break;
    case 3: case 6: at = w + 4 * s + 2 * which; break;
    case 4: at = w + s * rs; break;
    default: at = r.dataOffset[static_cast<std::size_t>(which)] + s * rs; break;
    }
    if (layout == 11 && r.valueType == 3) {
        const std::int64_t even = (s - s % 2) * rs + r.dataOffset[0];
        if (!fits(even, 2) || !fits(even + rs, 2))
            return std::nullopt;
        return double(Be(b, std::size_t(even), 2) << 16 | Be(b, std::size_t(even + rs), 2));
    }
    const bool wide = (layout == 9 && (r.valueType == 3 || r.valueType == 4 || r.valueType == 6)) ||
                      (layout == 11 && r.valueType == 4);
    if (!fits(at, wide ? 4 : 2))
        return std::nullopt;
    const auto u = std::size_t(at);
    switch (layout) {
    case 0: case 1: case 2: case 3: return double(std::int16_t(Be(b, u, 2)));
    case 4: return sub16(Be(b, u, 2) & 0x0FFF);
    case 5: case 6: return sub16(Be(b, u, 2));
    case 7: case 8: return Le16(b, u);
    case 10: case 12: return Be(b, u, 2);
    default: break;
    }
    if (r.valueType == 4)
        return double(std::bit_cast<float>(Be(b, u, 4)));
    if (r.valueType == 3)
        return Be(b, u, 4);
    if (r.valueType == 6)
        return double((Be(b, u, 4) & std::uint32_t(r.mask)) >> r.shift);
    return Be(b, u, 2);
}

bool IsPairLayout(int layout) { return layout == 1 || layout == 3 || layout == 6 || layout == 8 || layout == 10 || layout == 12; }

// Brute force over a run: first values for the maximum, second values (pairs) for the minimum.
std::optional<RunExtremes> BruteForce(int layout, const Bytes& b, const CChDispInfo& r, int rs, std::int64_t s, std::int64_t n)
{
    std::optional<RunExtremes> out;
    for (std::int64_t i = s; i < s + n; ++i) {
        const auto hi = Reference(layout, b, r, rs, i, 0);
        const auto lo = Reference(layout, b, r, rs, i, IsPairLayout(layout) ? 1 : 0);
        if (!hi || !lo)
            break;
        if (!out)
            out = RunExtremes{*hi, *lo};
        out->max = std::max(out->max, *hi);
        out->min = std::min(out->min, *lo);
    }
    return out;
}

struct LayoutCase {
    int layout;
    int valueType;
};

TEST(ColumnReductionTest, EveryLayoutMatchesABruteForceReadingOfRandomData)
{
    const LayoutCase cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0},  {9, 0},
                                {9, 3}, {9, 4}, {9, 6}, {10, 0}, {11, 0}, {11, 3}, {11, 4}, {12, 0}};
    std::mt19937 rng(1234);
    constexpr int kRecord = 40;
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " type " << c.valueType);
        const bool family2 = c.layout >= 7;
        const std::int64_t records = 700 + static_cast<std::int64_t>(rng() % 40);
        // Whole records plus a few bytes of a cut-off one: the end is not aligned to a record.
        Bytes data(static_cast<std::size_t>(records * kRecord + 5));
        for (auto& byte : data)
            byte = static_cast<std::uint8_t>(rng());
        std::vector<CChDispInfo> recs(4);
        for (std::size_t i = 0; i < recs.size(); ++i) {
            CChDispInfo& r = recs[i];
            const int at = static_cast<int>(8 * i + (i == 3 ? 2 : 0));  // byte offset; the last one ends near the record end
            r.dataOffset = family2 ? std::array<int, 2>{at, at + 4} : std::array<int, 2>{at / 2, 0};
            r.valueType = c.valueType;
            r.displayValue = static_cast<std::int16_t>(rng());
            r.mask = 0x00FFF0F0;
            r.shift = 4;
            if (c.valueType == 4)  // finite floats where the channel lies
                for (std::int64_t s = 0; s <= records; ++s) {
                    const float f = std::ldexp(float(int(rng() % 20001) - 10000), int(rng() % 20) - 10);
                    const auto u = std::bit_cast<std::uint32_t>(f);
                    const std::size_t p = static_cast<std::size_t>(s * kRecord + at);
                    for (int k = 0; k < 4 && p + std::size_t(k) < data.size(); ++k)
                        data[p + std::size_t(k)] = static_cast<std::uint8_t>(u >> (24 - 8 * k));
                }
        }
        SampleArea area{data.data(), data.size(), c.layout, family2, {kRecord, kRecord, kRecord, kRecord}};
        std::vector<SampleChannel> chans;
        for (const CChDispInfo& r : recs) {
            chans.push_back(MakeAnalogChannel(area, r));
            ASSERT_TRUE(chans.back().valid);
        }
        const CColumnReducer reducer(chans);
        // Contiguous layouts have more samples than records; runs reach past the readable end.
        const std::int64_t total = (c.layout == 2 || c.layout == 5) ? records * kRecord / 2 :
                                   (c.layout == 3 || c.layout == 6) ? records * kRecord / 4 : records + 1;
        std::vector<ColumnRun> runs;
        for (int k = 0; k < 60; ++k) {
            const std::int64_t s = static_cast<std::int64_t>(rng() % static_cast<std::uint32_t>(total));
            runs.push_back({s, 1 + static_cast<std::int64_t>(rng() % 97)});
        }
        runs.push_back({total - 3, 50});
        std::vector<RunExtremes> out(chans.size() * runs.size());
        ASSERT_EQ(reducer.Reduce(runs, nullptr, out), runs.size());
        for (std::size_t ch = 0; ch < chans.size(); ++ch)
            for (std::size_t k = 0; k < runs.size(); ++k) {
                const auto expected = BruteForce(c.layout, data, recs[ch], kRecord, runs[k].start, runs[k].count);
                const RunExtremes got = out[ch * runs.size() + k];
                const RunExtremes plain = ReadRun(chans[ch], runs[k].start, runs[k].count);
                SCOPED_TRACE(testing::Message() << "channel " << ch << " run " << runs[k].start << "+" << runs[k].count);
                EXPECT_EQ(got, plain);
                if (expected) {
                    EXPECT_EQ(got, *expected);
                } else {
                    EXPECT_EQ(got, EmptyRun(chans[ch].kind));
                }
            }
    }
}

TEST(ColumnReductionTest, LayoutValuesFromTheTable)
{
    // Layout 4: the low 12 bits less the display value in 16-bit arithmetic.
    Bytes b4 = {0xF1, 0x23, 0, 0};
    CChDispInfo r;
    r.displayValue = 0x100;
    SampleChannel ch = MakeAnalogChannel({b4.data(), b4.size(), 4, false, {4, 4, 4, 4}}, r);
    EXPECT_EQ(ReadRun(ch, 0, 1), (RunExtremes{35, 35}));
    // Layout 11, value type 3: samples 2k and 2k + 1 give the same 32-bit value.
    Bytes b11 = {0x00, 0x01, 0x86, 0xA0, 0x00, 0x02, 0x00, 0x03};
    r = CChDispInfo{};
    r.valueType = 3;
    ch = MakeAnalogChannel({b11.data(), b11.size(), 11, true, {2, 2, 2, 2}}, r);
    EXPECT_EQ(ReadRun(ch, 0, 1), (RunExtremes{0x186A0, 0x186A0}));
    EXPECT_EQ(ReadRun(ch, 1, 1), (RunExtremes{0x186A0, 0x186A0}));
    EXPECT_EQ(ReadRun(ch, 3, 1), (RunExtremes{0x20003, 0x20003}));
    // A family's reader does not read the other family's layouts.
    EXPECT_FALSE(MakeAnalogChannel({b4.data(), b4.size(), 4, true, {4, 4, 4, 4}}, CChDispInfo{}).valid);
    EXPECT_FALSE(MakeAnalogChannel({b4.data(), b4.size(), 7, false, {4, 4, 4, 4}}, CChDispInfo{}).valid);
}

TEST(ColumnReductionTest, EnvelopeGivesTheSameColumnsAsTheRawPath)
{
    // Five channels fill part of one vector of lanes; sixteen fill whole wide vectors.
    for (const int kChannels : {5, 16}) {
        SCOPED_TRACE(kChannels);
        std::mt19937 rng(77);
        const int kRecord = 2 * kChannels;
        constexpr std::int64_t kRecords = 300000;
        Bytes data(static_cast<std::size_t>(kRecords * kRecord));
        // A slow walk with rare spikes, so that block extremes matter.
        for (int c = 0; c < kChannels; ++c) {
            int v = 0;
            for (std::int64_t s = 0; s < kRecords; ++s) {
                v += int(rng() % 21) - 10;
                const int x = rng() % 5000 == 0 ? int(rng() % 65536) - 32768 : v;
                const auto u = static_cast<std::uint16_t>(x);
                data[static_cast<std::size_t>(s * kRecord + 2 * c)] = static_cast<std::uint8_t>(u >> 8);
                data[static_cast<std::size_t>(s * kRecord + 2 * c + 1)] = static_cast<std::uint8_t>(u);
            }
        }
        for (int layout = 0; layout <= 12; ++layout) {
            SCOPED_TRACE(layout);
            const bool family2 = layout >= 7;
            SampleArea area{data.data(), data.size(), layout, family2, {kRecord, kRecord, kRecord, kRecord}};
            std::vector<SampleChannel> chans;
            for (int c = 0; c < kChannels; ++c) {
                CChDispInfo r;
                r.dataOffset = family2 ? std::array<int, 2>{2 * c, 2 * ((c + 1) % kChannels)} : std::array<int, 2>{c, 0};
                r.displayValue = static_cast<std::int16_t>(100 * c);
                chans.push_back(MakeAnalogChannel(area, r));
            }
            // One to three building threads, which take the chunks of blocks in turn.
            CWaveEnvelope envelope;
            envelope.Build(chans, nullptr, layout % 3 + 1);
            ASSERT_TRUE(envelope.IsReady());
            // Contiguous layouts here let every channel run over the whole buffer, five times the bytes there
            // are; the bound holds for channels that share the file.
            const bool contiguous = layout == 2 || layout == 3 || layout == 5 || layout == 6;
            if (!contiguous) {
                EXPECT_LT(envelope.MemoryBytes(), data.size() * 15 / 100);
            }
            std::vector<ColumnRun> runs = {{0, kRecords}, {63, 1}, {64, 64}, {65, 200000}, {kRecords - 10, 100}};
            for (int k = 0; k < 200; ++k)
                runs.push_back({static_cast<std::int64_t>(rng() % kRecords), static_cast<std::int64_t>(rng() % 70000)});
            const CColumnReducer reducer(chans);
            std::vector<RunExtremes> raw(chans.size() * runs.size()), fast(raw.size());
            reducer.Reduce(runs, nullptr, raw);
            reducer.Reduce(runs, &envelope, fast);
            EXPECT_EQ(raw, fast);
            for (std::size_t k = 0; k < runs.size(); ++k)
                ASSERT_EQ(raw[k], ReadRun(chans[0], runs[k].start, runs[k].count)) << k;
        }
    }
}

TEST(ColumnReductionTest, AbortStopsAfterTheColumnInWork)
{
    Bytes data(2 * 1000, 0);
    CChDispInfo r;
    const SampleChannel ch = MakeAnalogChannel({data.data(), data.size(), 0, false, {2, 2, 2, 2}}, r);
    const CColumnReducer reducer({ch});
    std::vector<ColumnRun> runs(100, ColumnRun{0, 10});
    std::vector<RunExtremes> out(runs.size());
    int asked = 0;
    EXPECT_EQ(reducer.Reduce(runs, nullptr, out, [&] { return ++asked > 7; }), 7u);
}

TEST(ColumnReductionTest, ColumnsSharedAmongThreadsMatchOneThread)
{
    // Enough records read raw (runs may overlap) that three threads share the columns.
    constexpr int kChannels = 3;
    constexpr std::int64_t kRecords = 100000;
    std::mt19937 rng(5);
    Bytes data(static_cast<std::size_t>(kRecords * 2 * kChannels));
    for (auto& b : data)
        b = static_cast<std::uint8_t>(rng());
    std::vector<SampleChannel> chans;
    for (int c = 0; c < kChannels; ++c) {
        CChDispInfo r;
        r.dataOffset = {c, 0};
        chans.push_back(MakeAnalogChannel({data.data(), data.size(), 0, false, {6, 6, 6, 6}}, r));
    }
    const CColumnReducer reducer(chans);
    std::vector<ColumnRun> runs;
    for (int k = 0; k < 203; ++k)
        runs.push_back({static_cast<std::int64_t>(rng() % 1000), 50000 + static_cast<std::int64_t>(rng() % 49000)});
    std::vector<RunExtremes> one(chans.size() * runs.size()), shared(one.size());
    ASSERT_EQ(reducer.Reduce(runs, nullptr, one), runs.size());
    ASSERT_EQ(reducer.ReduceOnCores(runs, nullptr, shared, {}, 3), runs.size());
    EXPECT_EQ(one, shared);

    // Stopped at the first question: the calling thread takes no more columns, and the columns it reports
    // done (the others may have gone on for a while) are done.
    std::vector<RunExtremes> part(one.size());
    int asked = 0;
    const std::size_t done = reducer.ReduceOnCores(runs, nullptr, part, [&] { return ++asked > 0; }, 3);
    EXPECT_EQ(asked, 1);
    EXPECT_LE(done, runs.size());
    for (std::size_t c = 0; c < chans.size(); ++c)
        for (std::size_t k = 0; k < done; ++k)
            ASSERT_EQ(part[c * runs.size() + k], one[c * runs.size() + k]) << c << " " << k;
}

TEST(ColumnPlanTest, ModesAndColumns)
{
    ColumnPlanInput in;
    in.first = 0;
    in.last = 999;
    in.graphLeft = 100;
    in.graphRight = 300;
    in.clipLeft = 0;
    in.clipRight = 10000;
    // A plain file at 1 : 1 joins samples by lines; a pair file at 1 : 1 reduces one pair per column.
    ColumnPlan p = PlanColumns(in);
    EXPECT_FALSE(p.reduction);
    in.pairFlag = true;
    p = PlanColumns(in);
    EXPECT_TRUE(p.reduction);
    EXPECT_EQ(p.loopRuns, 200u);
    // Compressed by 10: 100 columns of 10 samples.
    in.pairFlag = false;
    in.numerator = 10;
    p = PlanColumns(in);
    EXPECT_TRUE(p.reduction);
    EXPECT_EQ(p.loopRuns, 100u);
    EXPECT_FALSE(p.hasTail);
    EXPECT_EQ(p.runs[1].start, 0);
    EXPECT_EQ(p.runs[100].start, 990);
    // Fewer samples than one step: nothing in the loop, the tail draws the one column.
    in.last = 6;
    p = PlanColumns(in);
    EXPECT_EQ(p.loopRuns, 0u);
    ASSERT_TRUE(p.hasTail);
    EXPECT_EQ(p.tailColumn, 0);
    EXPECT_EQ(p.runs.back().count, 7);
}

TEST(ColumnPlanTest, RunsNeverPassTheLastDisplayedSample)
{
    // A scroll position that is not a multiple of the step used to let the last runs read past the data.
    ColumnPlanInput in;
    in.first = 5;
    in.last = 1004;
    in.numerator = 8;
    in.scroll = 3;
    in.graphLeft = 0;
    in.graphRight = 4000;
    in.clipRight = 4000;
    const ColumnPlan p = PlanColumns(in);
    ASSERT_TRUE(p.reduction);
    for (const ColumnRun& r : p.runs)
        EXPECT_LE(r.start + r.count, 1005) << r.start;
    // 64-bit columns: a range of 4e9 samples at 1000 pixels per sample does not wrap.
    in.first = 0;
    in.last = 0xFFFFFFFEu;
    in.numerator = 1;
    in.denominator = 1000;
    in.scroll = 0;
    EXPECT_EQ(PlanColumns(in).lastColumn, 4000);
}

}  // namespace
}  // namespace quon
