/*
 * Checks that the minima and maxima which a table reduces once per plot column equal those the
 * plain family reader finds in the records. A test binds bytes to a reader context, takes a
 * channel from that context, adds it to the table and sets the plot area. The table is then filled
 * either by a direct Build or by the first reduced trace drawn through its Reader. The context
 * carries the layout, the poller and the abort flag along this path, so its fields must be set
 * before a channel is taken from it.
 */
#include "document/wave_envelope.h"
#include "print/core/graph_draw.h"
#include "print/core/print_column_table.h"
#include "recording_page_device.h"
#include "sample_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace quon {
namespace {

using test::CountingPoller;
using test::RecordingDevice;
using test::SampleBytes;

constexpr std::int64_t kSamples = 3000;

// One channel of a recording of each reader family, in random bytes: the record layout says where it lies.
struct FamilyCase {
    std::string name;
    int family;
    bool pulse;
    // Runs on a fresh context before Bind and sets just the fields its layout needs; the others
    // keep their defaults.
    std::function<void(SampleReaderContext&)> setUp;
};

// Offsets count in the unit of the family: 16-bit words for families 0, 1, 2 and 5, bytes for
// families 3, 4, 6, 7 and the pulse reader. Family 0 with offset 1 in an 8-byte record therefore
// reads bytes 2 and 3, while family 6 with offset 3 reads bytes 3 and 4. A pair mode other than 0
// means that a record holds a maximum and a minimum instead of one sample.
std::vector<FamilyCase> FamilyCases()
{
    return {
        {"family 0 MEM", 0, false, [](SampleReaderContext& c) { c.recordSizes = {8, 8, 8, 8}; c.channel.offset = 1; }},
        {"family 0 REC pairs", 0, false,
         [](SampleReaderContext& c) { c.recordSizes = {8, 8, 8, 8}; c.channel.offset = 2; c.pairMode = 1; }},
        {"family 1 with a zero code", 1, false,
         [](SampleReaderContext& c) { c.channel.offset = 3; c.channel.zeroOffset = -300; }},
        {"family 1 pairs", 1, false,
         [](SampleReaderContext& c) { c.channel.offset = 2; c.channel.zeroOffset = 77; c.pairMode = 1; }},
        {"family 2", 2, false, [](SampleReaderContext& c) { c.channel.offset = 5; }},
        {"family 3", 3, false, [](SampleReaderContext& c) { c.recordSizes = {6, 10, 6, 6}; c.channel.sampleSet = 1; c.channel.offset = 4; }},
        {"family 3 pairs", 3, false,
         [](SampleReaderContext& c) { c.recordSizes = {6, 6, 6, 6}; c.channel.highOffset = 2; c.channel.lowOffset = 4; c.pairMode = 1; }},
        {"family 4", 4, false, [](SampleReaderContext& c) { c.recordSizes = {6, 6, 6, 6}; c.channel.offset = 2; }},
        {"family 4 pairs", 4, false,
         [](SampleReaderContext& c) { c.recordSizes = {6, 6, 6, 6}; c.channel.highOffset = 0; c.channel.lowOffset = 2; c.pairMode = 2; }},
        {"family 5", 5, false, [](SampleReaderContext& c) { c.recordSizes = {6, 6, 6, 6}; c.channel.offset = 1; c.channel.zeroOffset = 0x200; }},
        {"family 6", 6, false, [](SampleReaderContext& c) { c.recordSizes = {6, 6, 6, 6}; c.channel.offset = 3; }},
        {"family 6 pairs", 6, false,
         [](SampleReaderContext& c) { c.recordSizes = {6, 6, 6, 6}; c.channel.highOffset = 1; c.channel.lowOffset = 3; c.pairMode = 1; }},
        {"family 7", 7, false, [](SampleReaderContext& c) { c.recordSizes = {6, 6, 6, 6}; c.channel.offset = 4; }},
        {"pulse", 0, true, [](SampleReaderContext& c) { c.recordSizes = {6, 6, 6, 6}; c.channel.offset = 2; }},
    };
}

SampleBytes RandomBytes(unsigned seed)
{
    // Sixteen bytes a sample leave room for the widest record in the cases, 10 bytes: 48000 bytes
    // against the 30000 that family 3 walks through.
    SampleBytes bytes(static_cast<std::size_t>(kSamples) * 16);
    std::mt19937 rng(seed);
    for (auto& b : bytes.bytes())
        b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// Without and with the recording's envelope, whose whole blocks (and blocks of blocks) answer the wide
// columns, every run read across the columns gives what the plain reader gives.
TEST(PrintColumnTable, AnswersEveryRunAsTheFamilyReaderDoes)
{
    // The fixed seed lets a failing run come back with the same a and b when the test is repeated
    // with the same standard library.
    std::mt19937 rng(7);
    for (const FamilyCase& fc : FamilyCases()) {
        const SampleBytes bytes = RandomBytes(11);
        SampleReaderContext ctx;
        fc.setUp(ctx);
        bytes.Bind(ctx, kSamples - 1);
        const ContextChannel channel = ChannelFromContext(ctx, fc.family, fc.pulse);
        CWaveEnvelope envelope;
        envelope.Build({channel.channel}, nullptr, 1);
        // The second round below says something about the envelope's blocks only if the envelope
        // really holds this channel.
        ASSERT_EQ(envelope.Find(channel.channel), 0) << fc.name;
        const SampleMinMax part = MakeMinMaxReader(ctx, fc.family, fc.pulse);
        for (const CWaveEnvelope* blocks : std::array<const CWaveEnvelope*, 2>{nullptr, &envelope}) {
            for (const int pixels : {150, 20, 2}) {
                const std::string name = fc.name + (blocks ? " with the envelope, " : ", ") + std::to_string(pixels) + " columns";
                CPrintColumnTable table(blocks);
                ASSERT_EQ(table.Add(channel), 0) << name;
                RecordingDevice device;
                CGraphDC dc;
                dc.Attach(&device);
                dc.SetPageRect({0, 0, 1000, 1000});
                // The x axis runs from 10 to 2990 but the samples from 0 to 2999, so runs may
                // begin or end outside the plotted columns and must still be answered exactly. The
                // three widths give about 20, 149 and 1490 samples a column.
                dc.SetPlotArea({0, 0, pixels, 100, 10.0, 2990.0, 0, 1});
                // Sample 0 lies at x = 0.0 and each further one 1.0 on, so x and sample index are
                // the same number here. A null context brings no poller that could stop the build.
                ASSERT_TRUE(table.Build(dc, 0.0, 1.0, nullptr)) << name;
                for (int k = 0; k < 200; ++k) {
                    std::int64_t a = std::uniform_int_distribution<std::int64_t>(0, kSamples - 1)(rng);
                    std::int64_t b = std::uniform_int_distribution<std::int64_t>(0, kSamples - 1)(rng);
                    if (a > b)
                        std::swap(a, b);
                    // The first four runs are fixed and long, cut in from both ends: k = 0 gives
                    // the whole recording 0..2999, k = 1 gives 64..2936 and k = 3 gives 192..2810.
                    if (k < 4)
                        std::tie(a, b) = std::pair<std::int64_t, std::int64_t>{k * 64, kSamples - 1 - k * 63};
                    double mn = 0, mx = 0, tn = 0, tx = 0;
                    part(a, b, mn, mx);
                    table.MinMax(0, a, b, tn, tx);
                    ASSERT_EQ(tn, mn) << name << " " << a << ".." << b;
                    ASSERT_EQ(tx, mx) << name << " " << a << ".." << b;
                }
            }
        }
    }
}

// A page long enough to be reduced over several threads, stretches of columns in turn: every column and runs
// across the stretches answer as the plain reader does, and Esc stops every stretch.
TEST(PrintColumnTable, ALongPageReducedOverTheCoresAnswersAsThePlainReader)
{
    constexpr std::int64_t kLong = 4'500'000;  // two threads' worth of records
    SampleBytes bytes(static_cast<std::size_t>(kLong) * 4);
    std::mt19937 rng(5);
    for (auto& b : bytes.bytes())
        b = static_cast<std::uint8_t>(rng());
    // The plain readers keep their contexts.
    std::array<SampleReaderContext, 2> channels;
    CPrintColumnTable table;
    std::vector<SampleMinMax> plain;
    // The loop value is both the channel's word offset in the 4-byte record and the member index
    // that Add has to return.
    for (int offset : {0, 1}) {
        SampleReaderContext& c = channels[static_cast<std::size_t>(offset)];
        c.recordSizes = {4, 4, 4, 4};
        bytes.Bind(c, kLong - 1);
        c.channel.offset = offset;
        ASSERT_EQ(table.Add(ChannelFromContext(c, 0, false)), offset);
        plain.push_back(MakeMinMaxReader(c, 0, false));
    }
    // The build gets its own copy of the context: the poller set on it must not be asked by the
    // plain readers, whose reads would add to the counted polls.
    SampleReaderContext ctx = channels[0];
    RecordingDevice device;
    CGraphDC dc;
    dc.Attach(&device);
    dc.SetPageRect({0, 0, 1000, 1000});
    dc.SetPlotArea({0, 0, 700, 100, 0.0, double(kLong - 1), 0, 1});
    test::CountingPoller poller;
    ctx.poller = &poller;
    ASSERT_TRUE(table.Build(dc, 0.0, 1.0, &ctx));
    ASSERT_GT(table.ColumnCount(), 128) << "the table is built";
    const double perColumn = double(kLong - 1) / 700;
    for (int member = 0; member < 2; ++member)
        for (int k = 0; k < 900; ++k) {
            std::int64_t a = 0, b = 0;
            // The first 700 runs are one pixel wide, about 6428.57 samples, and share no sample: k
            // = 0 gives 0..6428 and k = 1 gives 6429..12857. The 200 runs after them start and end
            // anywhere, b being drawn from a upwards so that the order holds.
            if (k < 700) {
                a = static_cast<std::int64_t>(std::ceil(k * perColumn));
                b = static_cast<std::int64_t>(std::ceil((k + 1) * perColumn)) - 1;
            } else {
                a = std::uniform_int_distribution<std::int64_t>(0, kLong - 1)(rng);
                b = std::uniform_int_distribution<std::int64_t>(a, kLong - 1)(rng);
            }
            double mn = 0, mx = 0, tn = 0, tx = 0;
            plain[static_cast<std::size_t>(member)](a, b, mn, mx);
            table.MinMax(member, a, b, tn, tx);
            ASSERT_EQ(tn, mn) << member << " " << a << ".." << b;
            ASSERT_EQ(tx, mx) << member << " " << a << ".." << b;
        }
    // Esc at the third question stops the build. The other threads take stretches without asking: on a busy
    // machine they may take the last one before this thread has asked three times, and the table is then
    // whole. One of a few builds must stop.
    CPrintColumnTable stopped;
    ctx.channel.offset = 0;
    stopped.Add(ChannelFromContext(ctx, 0, false));
    bool anyStopped = false;
    for (int attempt = 0; attempt < 10 && !anyStopped; ++attempt) {
        // The count and the flag still hold what the build before left. With the count back at 0,
        // abortAt = 3 means the third question of this attempt.
        poller.polls = 0;
        poller.abortAt = 3;
        ctx.aborted = 0;
        const bool built = stopped.Build(dc, 0.0, 1.0, &ctx);
        ASSERT_LE(poller.polls, 3) << "no question after the stop";
        // The flag tells only whether the third question was asked. Whether the table is whole is
        // told by the return value, which is why the comparison below depends on built.
        ASSERT_EQ(ctx.aborted, poller.polls == 3 ? 1 : 0);
        anyStopped = !built;
        for (int k = 0; built && k < 700; ++k) {
            const auto a = static_cast<std::int64_t>(std::ceil(k * perColumn));
            const auto b = static_cast<std::int64_t>(std::ceil((k + 1) * perColumn)) - 1;
            double mn = 0, mx = 0, tn = 0, tx = 0;
            plain[0](a, b, mn, mx);
            stopped.MinMax(0, a, b, tn, tx);
            ASSERT_EQ(tn, mn) << "a build that says so is whole: " << a << ".." << b;
            ASSERT_EQ(tx, mx) << "a build that says so is whole: " << a << ".." << b;
        }
    }
    EXPECT_TRUE(anyStopped) << "the other stretches stop with the polling one";
}

// Draws each trace twice, once with the plain min-max reader and once with the table's reader, and
// compares the recorded lines by their end points. Trace and value reader are the same for both,
// so a differing line points to the reduced extremes.
TEST(PrintColumnTable, ReducedTracesDrawAsWithThePlainReaderAtEveryColumnWidth)
{
    for (const FamilyCase& fc : FamilyCases()) {
        const SampleBytes bytes = RandomBytes(23);
        SampleReaderContext ctx;
        fc.setUp(ctx);
        bytes.Bind(ctx, kSamples - 1);
        for (const int width : {1, 2, 3}) {
            AnalogTrace t;
            // The value axis takes in signed words as well as unsigned ones up to 65535, so a
            // wrong extreme moves a line instead of vanishing at an edge. The x axis starts
            // between two samples and holds about 9.6 samples a pixel.
            t.area = {0, 0, 301, 200, 5.5, 2900.0, -40000.0, 70000.0};
            t.firstX = 0.0;
            t.lastX = kSamples - 1;
            t.step = 1.0;
            t.width = width;
            RecordingDevice plain, oneePass;
            CGraphDraw a, b;
            a.Attach(&plain);
            b.Attach(&oneePass);
            a.SetPageRect({0, 0, 1000, 1000});
            b.SetPageRect({0, 0, 1000, 1000});
            ASSERT_EQ(a.PlotAnalog(t, MakeValueReader(ctx, fc.family, fc.pulse), MakeMinMaxReader(ctx, fc.family, fc.pulse)), 1);
                CPrintColumnTable table;
            const int member = table.Add(ChannelFromContext(ctx, fc.family, fc.pulse));
            // Build is not called here: handing the drawing, the first x and the step to Reader is
            // enough to get the table filled during the plot.
            ASSERT_EQ(b.PlotAnalog(t, MakeValueReader(ctx, fc.family, fc.pulse), table.Reader(member, b, t.firstX, t.step, ctx)), 1);
            // Equal lines alone would also come from a reader that went back to the records; the
            // column count shows that the table was used.
            EXPECT_GT(table.ColumnCount(), 0) << fc.name;
            ASSERT_EQ(plain.lines.size(), oneePass.lines.size()) << fc.name << " width " << width;
            for (std::size_t k = 0; k < plain.lines.size(); ++k) {
                ASSERT_EQ(plain.lines[k].from, oneePass.lines[k].from) << fc.name << " width " << width << " line " << k;
                ASSERT_EQ(plain.lines[k].to, oneePass.lines[k].to) << fc.name << " width " << width << " line " << k;
            }
        }
    }
}

// Poll counts stand for the work done: a pass over the records asks the poller again and again,
// while a trace answered from the finished table hardly asks at all.
TEST(PrintColumnTable, OnePassServesEveryTraceOfTheBlockAndPollsEveryFewColumns)
{
    // Two channels of one record: the first reduced trace reduces both.
    SampleBytes bytes = RandomBytes(5);
    SampleReaderContext ctx;
    ctx.recordSizes = {4, 4, 4, 4};
    bytes.Bind(ctx, kSamples - 1);
    CountingPoller poller;
    ctx.poller = &poller;
    CPrintColumnTable table;
    ctx.channel.offset = 0;
    const int first = table.Add(ChannelFromContext(ctx, 0, false));
    ctx.channel.offset = 1;
    const int second = table.Add(ChannelFromContext(ctx, 0, false));
    EXPECT_EQ(table.MemberCount(), 2);

    RecordingDevice device;
    CGraphDraw draw;
    ctx.drawer = &draw;
    draw.Attach(&device);
    draw.SetPageRect({0, 0, 1000, 1000});
    AnalogTrace t;
    t.area = {0, 0, 200, 100, 0.0, 2999.0, -32768, 32767};
    t.lastX = 2999.0;
    ASSERT_EQ(draw.PlotAnalogMinMax(t, table.Reader(first, draw, 0.0, 1.0, ctx)), 1);
    const int polls = poller.polls;
    // 201 / 16 is 12 in integers, so the first pass must ask at least twelve times.
    EXPECT_GE(polls, table.ColumnCount() / 16) << "once every few reduced columns";
    EXPECT_EQ(table.ColumnCount(), 201);
    ASSERT_EQ(draw.PlotAnalogMinMax(t, table.Reader(second, draw, 0.0, 1.0, ctx)), 1);
    EXPECT_LE(poller.polls, polls + 3) << "the second trace reads the table, not the records";

    // An abort during the pass stops the trace; the table is read again for the next page.
    poller.abortAt = poller.polls + 5;
    // The stop is set five questions ahead, fewer than the twelve or more of a whole pass, so it
    // falls into the reduction.
    CPrintColumnTable again;
    ctx.channel.offset = 0;
    again.Add(ChannelFromContext(ctx, 0, false));
    EXPECT_EQ(draw.PlotAnalogMinMax(t, again.Reader(0, draw, 0.0, 1.0, ctx)), 0);
    EXPECT_EQ(draw.GetStatus(), CGraphDraw::StatusAborted);
    // No columns are kept from a stopped pass, so a half-filled table cannot answer for a whole
    // one.
    EXPECT_EQ(again.ColumnCount(), 0);
}

// Add returns -1 for a channel it does not take, so a caller has to check the result before using
// it as a member index. Refused here are value types 3 and 4 of family 7, a 32-bit number and a
// float, and sample set 2 of family 4, which holds floats.
TEST(PrintColumnTable, ThirtyTwoBitAndFloatChannelsKeepTheirPlainReader)
{
    SampleReaderContext ctx;
    const SampleBytes bytes = RandomBytes(1);
    ctx.recordSizes = {8, 8, 8, 8};
    bytes.Bind(ctx, 10);
    CPrintColumnTable table;
    ctx.channel.valueType = 3;
    EXPECT_EQ(table.Add(ChannelFromContext(ctx, 7, false)), -1);
    ctx.channel.valueType = 4;
    EXPECT_EQ(table.Add(ChannelFromContext(ctx, 7, false)), -1);
    ctx.channel.valueType = 0;
    ctx.channel.sampleSet = 2;
    EXPECT_EQ(table.Add(ChannelFromContext(ctx, 4, false)), -1);
}

}  // namespace
}  // namespace quon
