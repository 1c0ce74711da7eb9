// The print sample readers over arbitrary sample bytes and reader contexts: the first 64 bytes set the
// context (family, pair mode, record sizes, offsets, value type, sample set, logic units, bit, zero code,
// mask and shift, logic unit offsets, last index), the rest are the samples, held in a buffer of exactly
// their size. Every reader is called at both ends and beyond them and over runs; a 16-bit channel's
// one-pass column table must answer its runs as the family's own minimum/maximum reader does.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

#include "fuzz_support.h"
#include "print/core/graph_dc.h"
#include "print/core/print_column_table.h"
#include "print/core/print_sample_readers.h"

namespace {

using namespace quon;

class NullDevice final : public IGraphPageDevice {
public:
    int LogPixelsX() const override { return 300; }
    int LogPixelsY() const override { return 300; }
    bool IsTwoColour() const override { return false; }
    GraphTextMetrics TextMetrics(const LogFont&) const override { return {10, 8, 2}; }
    int TextWidth(const LogFont&, std::string_view) const override { return 0; }
    void Line(DevicePoint, DevicePoint, int, ColorRef) override {}
    void Pixel(DevicePoint, ColorRef) override {}
    void FillRect(const DeviceRect&, ColorRef) override {}
    void Box(const DeviceRect&, int, ColorRef, ColorRef) override {}
    void Polygon(const std::vector<DevicePoint>&, ColorRef, int, ColorRef) override {}
    void Text(DevicePoint, int, const LogFont&, std::string_view, ColorRef) override {}
    void SaveClip(const DeviceRect&) override {}
    void RestoreClip() override {}
};

class Config {
public:
    explicit Config(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint8_t U8() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
    std::int16_t S16() { return static_cast<std::int16_t>(U8() << 8 | U8()); }
    std::int32_t S32() { return static_cast<std::int32_t>(std::uint32_t(U8()) << 24 | std::uint32_t(U8()) << 16 | std::uint32_t(U8()) << 8 | U8()); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

constexpr std::size_t kConfigBytes = 64;
constexpr std::int64_t kLongestRun = 4096;

void Fields(Config& c, ReaderChannelFields& f)
{
    f.offset = c.S16();
    f.highOffset = c.S16();
    f.lowOffset = c.S16();
    f.valueType = c.U8() % 8;
    f.sampleSet = c.U8() % 5;
    f.zeroOffset = c.S16();
    f.mask = static_cast<std::uint32_t>(c.S32());
    f.shift = c.U8() % 40;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kConfigBytes)
        return 0;
    Config c({data, kConfigBytes});
    const int family = c.U8() % 8;
    const bool pulse = c.U8() & 1;
    SampleReaderContext ctx;
    ctx.pairMode = c.U8() % 3;
    for (auto& r : ctx.recordSizes)
        r = c.S16();
    Fields(c, ctx.channel);
    ctx.logicUnits = c.U8() % 40;
    ctx.bit = c.U8() % 40;
    for (auto& o : ctx.logicUnitOffsets)
        o = c.S16() % 64;
    const std::int64_t last = c.S32() % 100000;

    const std::size_t n = size - kConfigBytes;
    auto samples = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(n, 1));
    std::memcpy(samples.get(), data + kConfigBytes, n);
    ctx.data = samples.get();
    ctx.size = n;
    ctx.lastIndex = last;
    ctx.x = ctx.channel;
    ctx.y = ctx.channel;
    ctx.y.offset += 1;

    const SampleValueAt value = MakeValueReader(ctx, family, pulse);
    const SampleMinMax minMax = MakeMinMaxReader(ctx, family, pulse);
    const LogicBitAt bit = MakeLogicBitReader(ctx, family);
    const LogicStateOver state = MakeLogicStateReader(ctx, family);
    const SampleValueAt x = MakeXyReader(ctx, family, false);
    const SampleValueAt y = MakeXyReader(ctx, family, true);
    const std::int64_t indexes[] = {-1, 0, 1, last / 2, last - 1, last, last + 1};
    for (const std::int64_t i : indexes) {
        value(i);
        bit(i);
        x(i);
        y(i);
        double mn = 0, mx = 0;
        const std::int64_t to = std::min(last, i + kLongestRun);
        minMax(i, to, mn, mx);
        // One value a sample: the smallest never lies above the largest (pairs may hold any two words).
        if (ctx.pairMode == 0)
            QUON_FUZZ_CHECK(mn <= mx || mn != mn || mx != mx);
        state(i, to);
    }

    // The one-pass table against the family's reader.
    const ContextChannel channel = ChannelFromContext(ctx, family, pulse);
    if (!channel.channel.valid || last < 0)
        return 0;
    CPrintColumnTable table;
    const int member = table.Add(channel);
    if (member < 0)
        return 0;
    NullDevice device;
    CGraphDC dc;
    dc.Attach(&device);
    dc.SetPageRect({0, 0, 1000, 1000});
    const double span = static_cast<double>(std::min(last, channel.channel.count - 1));
    dc.SetPlotArea({0, 0, 300, 100, 0.0, std::max(span, 1.0), 0.0, 1.0});
    if (!table.Build(dc, 0.0, 1.0, nullptr))
        return 0;
    const std::int64_t top = std::min(last, channel.channel.count - 1);
    // The last run reaches past the samples whose bytes all exist when the index range does.
    const std::int64_t runs[][2] = {{0, top}, {top / 3, top / 2}, {1, top - 1}, {top, top}, {top / 2, last}};
    for (const auto& r : runs) {
        if (r[0] < 0 || r[0] > r[1] || r[1] - r[0] > 50 * kLongestRun)
            continue;
        double a = 0, b = 0, ta = 0, tb = 0;
        minMax(r[0], r[1], a, b);
        table.MinMax(member, r[0], r[1], ta, tb);
        if (!(a == ta && b == tb))
            std::fprintf(stderr, "family %d pulse %d pair mode %d, run %lld..%lld: reader %g %g, table %g %g\n", family,
                         int(pulse), ctx.pairMode, static_cast<long long>(r[0]), static_cast<long long>(r[1]), a, b, ta, tb);
        QUON_FUZZ_CHECK(a == ta && b == tb);
    }
    return 0;
}
