#include "views/xy/core/xy_plot.h"

#include "document/wave_envelope.h"

#include "common/byte_order.h"
#include "common/repeatable_runs.h"
#include "common/usable_cores.h"
#include "views/common/core/wave_sample_channel.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <vector>

namespace quon {

namespace {

// Pixel coordinates stay far from the int limits so that the clipping arithmetic cannot overflow.
constexpr double kCoordLimit = 1 << 29;
constexpr int kCheckPeriod = 1001;

// A pulse channel of the first family's layouts is read as the wide family reads its pulse counts.
SampleChannel FirstFamilyPulseChannel(const SampleArea& area, const CChDispInfo& r)
{
    SampleArea a = area;
    a.extended = true;
    a.layout = 9;
    return MakePulseChannel(a, r);
}

// The kinds' value formulas are chosen once per block, not per sample.
template <XyValueKind Kind, class Raw>
void MapLoopOf(const XyChannelReader& rd, const XyAxisMap& map, std::int64_t s, int n, int* out, Raw raw)
{
    const double sign = map.upward ? -1.0 : 1.0;
    const double base = map.centre;
    const double zero = rd.zeroCode;
    const double fraction = rd.calcZeroCode;
    const double gain = map.gain, offset = map.offset, perUnit = map.perUnit;
    for (int j = 0; j < n; ++j) {
        const double r = raw(s + j);
        const double v = Kind == XyValueKind::Signed ? r + zero : Kind == XyValueKind::Unsigned ? (r - zero) - fraction : r;
        // Limited, not wrapped (a value that is no number goes to the lower limit), then truncated.
        double u = (v * gain + offset) * perUnit;
        u = u > -2147483648.0 ? u : -2147483648.0;
        u = u < 2147483647.0 ? u : 2147483647.0;
        double p = base + sign * static_cast<double>(static_cast<std::int32_t>(u));
        p = p > -kCoordLimit ? p : -kCoordLimit;
        out[j] = static_cast<int>(p < kCoordLimit ? p : kCoordLimit);
    }
}

template <class Raw>
void MapLoop(const XyChannelReader& rd, const XyAxisMap& map, std::int64_t s, int n, int* out, Raw raw)
{
    switch (rd.value) {
    case XyValueKind::Signed: MapLoopOf<XyValueKind::Signed>(rd, map, s, n, out, raw); break;
    case XyValueKind::Unsigned: MapLoopOf<XyValueKind::Unsigned>(rd, map, s, n, out, raw); break;
    case XyValueKind::Float: MapLoopOf<XyValueKind::Float>(rd, map, s, n, out, raw); break;
    }
}

}  // namespace

int XyScaledPixels(double v, double gain, double offset, double perUnit)
{
    const double u = (v * gain + offset) * perUnit;
    if (u >= 2147483647.0)
        return INT_MAX;
    if (!(u > -2147483648.0))
        return INT_MIN;
    return static_cast<int>(u);
}

XyAxisMap MakeXyAxisMap(const CChDispInfo& r, int centre, bool yAxis)
{
    XyAxisMap m;
    m.gain = r.pixelGain;
    m.offset = r.pixelOffset;
    m.perUnit = centre;
    m.centre = centre;
    m.upward = yAxis;
    return m;
}

XyChannelReader MakeXyChannelReader(const SampleArea& area, const CChDispInfo& r, bool pulse, bool wide)
{
    XyChannelReader rd;
    rd.zeroCode = r.zeroCode;
    rd.calcZeroCode = r.calcZeroCode;
    SampleArea a = area;
    a.extended = wide;
    if (pulse) {
        rd.value = XyValueKind::Unsigned;
        rd.reads = !wide || a.layout == 9 || a.layout == 11;
        if (!wide)
            rd.channel = FirstFamilyPulseChannel(a, r);
        else if (rd.reads)
            rd.channel = MakePulseChannel(a, r);
        return rd;
    }
    if (!wide) {
        rd.value = XyValueKind::Signed;
        rd.reads = a.layout >= 0 && a.layout <= 6;
        rd.channel = MakeAnalogChannel(a, r);
        return rd;
    }
    rd.value = r.valueType == 4 ? XyValueKind::Float : XyValueKind::Unsigned;
    // Only layouts 7, 9 and 11 hold single values; layout 7 has 16-bit codes only.
    const bool layout7Wide = a.layout == 7 && (r.valueType == 3 || r.valueType == 4 || r.valueType == 6);
    rd.reads = (a.layout == 7 || a.layout == 9 || (a.layout == 11 && r.valueType != 6)) && !layout7Wide;
    if (rd.reads)
        rd.channel = MakeAnalogChannel(a, r);
    return rd;
}

double ReadXyRaw(const XyChannelReader& rd, std::int64_t i)
{
    const SampleChannel& ch = rd.channel;
    if (!ch.valid || i < 0 || i >= ch.count)
        return 0.0;
    const auto stride = static_cast<std::int64_t>(ch.stride);
    switch (ch.kind) {
    case SampleKind::Signed16:
        return ch.KeyOf(LoadBigEndian<std::uint16_t>(ch.first + i * stride));
    case SampleKind::Unsigned16:
        return ch.bigEndian ? LoadBigEndian<std::uint16_t>(ch.first + i * stride)
                            : LoadLittleEndian<std::uint16_t>(ch.first + i * stride);
    case SampleKind::Float32:
        return LoadBigEndian<float>(ch.first + i * stride);
    case SampleKind::Unsigned32:
        if (ch.twoRecord) {
            const std::int64_t even = i - (i & 1);
            const std::uint32_t hi = LoadBigEndian<std::uint16_t>(ch.first + even * stride);
            const std::uint32_t lo = LoadBigEndian<std::uint16_t>(ch.first + (even + 1) * stride);
            return double(hi << 16 | lo);
        }
        if (ch.masked) {
            const std::uint32_t v = LoadBigEndian<std::uint32_t>(ch.first + i * stride);
            return ch.shift >= 0 && ch.shift < 32 ? double((v & ch.mask) >> ch.shift) : 0.0;
        }
        return double(LoadBigEndian<std::uint32_t>(ch.first + i * stride));
    }
    return 0.0;
}

void MapXyBlock(const XyChannelReader& rd, const XyAxisMap& map, std::int64_t s, int n, int* out)
{
    const SampleChannel& ch = rd.channel;
    const std::uint8_t* p = ch.first;
    const auto stride = static_cast<std::int64_t>(ch.stride);
    if (!ch.valid) {
        MapLoop(rd, map, s, n, out, [](std::int64_t) { return 0.0; });
        return;
    }
    switch (ch.kind) {
    case SampleKind::Signed16:
        MapLoop(rd, map, s, n, out,
                [&](std::int64_t i) { return double(ch.KeyOf(LoadBigEndian<std::uint16_t>(p + i * stride))); });
        return;
    case SampleKind::Unsigned16:
        if (ch.bigEndian)
            MapLoop(rd, map, s, n, out,
                    [&](std::int64_t i) { return double(LoadBigEndian<std::uint16_t>(p + i * stride)); });
        else
            MapLoop(rd, map, s, n, out,
                    [&](std::int64_t i) { return double(LoadLittleEndian<std::uint16_t>(p + i * stride)); });
        return;
    case SampleKind::Float32:
        MapLoop(rd, map, s, n, out, [&](std::int64_t i) { return double(LoadBigEndian<float>(p + i * stride)); });
        return;
    case SampleKind::Unsigned32:
        if (ch.twoRecord || ch.masked)
            MapLoop(rd, map, s, n, out, [&](std::int64_t i) { return ReadXyRaw(rd, i); });
        else
            MapLoop(rd, map, s, n, out,
                    [&](std::int64_t i) { return double(LoadBigEndian<std::uint32_t>(p + i * stride)); });
        return;
    }
}

namespace {

// Pixels of every 16-bit code of a channel: a long plot looks each sample up instead of mapping it. Empty
// for the channels whose samples are not 16-bit codes.
std::vector<int> XyPixelTable(const XyChannelReader& rd, const XyAxisMap& map)
{
    const SampleChannel& ch = rd.channel;
    if (!ch.valid || !ch.Is16Bit())
        return {};
    std::vector<int> table(65536);
    const auto code = [](std::int64_t c) { return static_cast<std::uint16_t>(c); };
    if (ch.kind == SampleKind::Signed16)
        MapLoop(rd, map, 0, 65536, table.data(), [&](std::int64_t c) { return double(ch.KeyOf(code(c))); });
    else
        MapLoop(rd, map, 0, 65536, table.data(), [&](std::int64_t c) { return double(code(c)); });
    return table;
}

std::uint16_t Load16(const SampleChannel& ch, const std::uint8_t* at)
{
    return ch.bigEndian ? LoadBigEndian<std::uint16_t>(at) : LoadLittleEndian<std::uint16_t>(at);
}

template <class Pixel>
void LookUpXyBlock(const SampleChannel& ch, const std::vector<Pixel>& table, std::int64_t s, int n, int* out)
{
    const std::uint8_t* p = ch.first + s * static_cast<std::int64_t>(ch.stride);
    const auto stride = static_cast<std::ptrdiff_t>(ch.stride);
    for (int j = 0; j < n; ++j)
        out[j] = table[Load16(ch, p + j * stride)];
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Hand-clipped line

int ClipXySegment(const Rect& box, int x, int y, int prevX, int prevY, std::array<XyPiece, 3>& out)
{
    const std::int64_t l = box.left, t = box.top, r = box.right, b = box.bottom;
    const auto cx = [&](std::int64_t v) { return static_cast<int>(std::clamp(v, l, r)); };
    const auto cy = [&](std::int64_t v) { return static_cast<int>(std::clamp(v, t, b)); };
    if (x == prevX) {
        if ((x < l || x > r) && ((y < t && prevY < t) || (y > b && prevY > b)))
            return 0;
        out[0] = {{cx(prevX), cy(prevY)}, {cx(x), cy(y)}};
        return 1;
    }
    if (y == prevY) {
        if ((y < t || y > b) && ((x < l && prevX < l) || (x > r && prevX > r)))
            return 0;
        out[0] = {{cx(prevX), cy(prevY)}, {cx(x), cy(y)}};
        return 1;
    }
    // Point 1 the new point, point 2 the previous one.
    const std::int64_t x1 = x, y1 = y, x2 = prevX, y2 = prevY;
    const auto xAt = [&](std::int64_t yy) { return x2 + (yy - y2) * (x1 - x2) / (y1 - y2); };
    const auto yAt = [&](std::int64_t xx) { return y2 + (xx - x2) * (y1 - y2) / (x1 - x2); };
    std::int64_t ax = x1, ay = y1, bx = x2, by = y2;
    if (ax > bx) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const auto corner = [&](std::int64_t px, std::int64_t py, std::int64_t qx, std::int64_t qy) {
        const bool sameX = (px < l && qx < l) || (px > r && qx > r);
        const bool sameY = (py < t && qy < t) || (py > b && qy > b);
        return sameX && sameY;
    };
    if (corner(ax, ay, bx, by))
        return 0;
    // Where the segment comes in from beyond the left end's edge, and where it goes out toward the right end's.
    DrawPoint enter{cx(ax), cy(ay)};
    if (ax < l)
        enter = {cx(l), cy(yAt(l))};
    else if (ay < t)
        enter = {cx(xAt(t)), cy(t)};
    else if (ay > b)
        enter = {cx(xAt(b)), cy(b)};
    DrawPoint leave{cx(bx), cy(by)};
    if (bx > r)
        leave = {cx(r), cy(yAt(r))};
    else if (by < t)
        leave = {cx(xAt(t)), cy(t)};
    else if (by > b)
        leave = {cx(xAt(b)), cy(b)};
    const DrawPoint start{cx(ax), cy(ay)};
    const DrawPoint end{cx(bx), cy(by)};
    int n = 0;
    if (!(start == enter))
        out[static_cast<std::size_t>(n++)] = {start, enter};
    out[static_cast<std::size_t>(n++)] = {enter, leave};
    if (!(leave == end))
        out[static_cast<std::size_t>(n++)] = {leave, end};
    return n;
}

void DrawClippedLine(CWaveRaster& raster, const Rect& graph, int x, int y, int prevX, int prevY, ColorRef color,
                     bool endPixel)
{
    DrawClippedLineOn(raster, graph, x, y, prevX, prevY, color, endPixel);
}

void DrawXyMarker(CWaveRaster& raster, int style, int x, int y, int e)
{
    const auto seg = [&](int x0, int y0, int x1, int y1) {
        raster.MoveTo(x0, y0);
        raster.LineTo(x1, y1);
    };
    const auto poly = [&](std::initializer_list<DrawPoint> pts) {
        auto it = pts.begin();
        raster.MoveTo(it->x, it->y);
        for (++it; it != pts.end(); ++it)
            raster.LineTo(it->x, it->y);
    };
    switch (style) {
    case 2:
        seg(x - 1, y - 1, x + e + 1, y + e + 1);
        seg(x - 1, y + 1, x + e + 1, y - e - 1);
        break;
    case 3:
        seg(x - 1, y, x + e + 1, y);
        seg(x, y - 1, x, y + e + 1);
        break;
    case 4: poly({{x - 1, y - 1}, {x - 1, y + 1}, {x + 1, y + 1}, {x + 1, y - 1}, {x - 1, y - 1}, {x - 1, y + 1}}); break;
    case 5: poly({{x - 1, y}, {x, y + 1}, {x + 1, y}, {x, y - 1}, {x - 1, y}}); break;
    case 6: seg(x, y - 1, x, y + e + 1); break;
    case 7: seg(x - 1, y, x + e + 1, y); break;
    case 8: seg(x - 1, y - 1, x + e + 1, y + e + 1); break;
    case 9: seg(x - 1, y + 1, x + e + 1, y - e - 1); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// One pair

std::uint32_t XyProgressSteps(std::uint32_t first, std::uint32_t last) { return (last - first) / 1000u + 1u; }

std::int64_t XyReadableLast(const XyPlotInput& in)
{
    std::int64_t last = in.last;
    for (const XyChannelReader* rd : {&in.x, &in.y})
        if (rd->reads)
            last = std::min(last, rd->channel.valid ? rd->channel.count - 1 : -1);
    return last;
}

namespace {

// The pen-up marks from the range's start on, and the colour the plot is in.
class PenState {
public:
    PenState(const XyPlotInput& in, std::int64_t first) : in_(in)
    {
        const auto& ups = in.penUps;
        while (k_ < ups.size() && ups[k_] < first)
            ++k_;
        n_ = static_cast<int>(k_ % 16);
        active_ = in.penChange && !ups.empty();
    }
    std::int64_t Next() const
    {
        // Only marks within the first 2^32 samples ever match a sample.
        return k_ < in_.penUps.size() && in_.penUps[k_] >= 0 && in_.penUps[k_] <= 0xFFFFFFFFll
                   ? in_.penUps[k_]
                   : std::numeric_limits<std::int64_t>::max();
    }
    // A pen-up mark at the sample: on to the next mark and, with pen change, the next colour.
    void Advance()
    {
        ++k_;
        if (active_)
            n_ = (n_ + 1) % 16;
    }
    ColorRef Color() const
    {
        return active_ ? in_.penColors[static_cast<std::size_t>((in_.colourOffset + n_) % 32)] : in_.color;
    }
    int Width(int pairWidth) const { return active_ ? in_.penWidth : pairWidth; }

private:
    const XyPlotInput& in_;
    std::size_t k_ = 0;
    int n_ = 0;
    bool active_ = false;
};

}  // namespace

namespace {

// The envelope's entry of an axis whose raw values are the values its keys stand for (-1: none).
int XyEnvelopeEntry(const CWaveEnvelope* envelope, const XyChannelReader& rd)
{
    const SampleChannel& ch = rd.channel;
    if (!envelope || !envelope->IsReady() || !ch.valid || ch.pair || !ch.Is16Bit())
        return -1;
    // The plot reads a second-family code as it stands, the envelope by its key.
    if (ch.kind == SampleKind::Unsigned16 && (ch.andMask != 0xFFFF || ch.sub != 0 || ch.flip != 0x8000))
        return -1;
    return envelope->Find(ch);
}

// The one pixel all samples of an envelope block land on along an axis, or false.
bool XyBlockPixel(const CWaveEnvelope& envelope, int entry, const XyChannelReader& rd, const XyAxisMap& map,
                  std::int64_t block, int& pixel)
{
    std::int16_t hi = 0, lo = 0;
    envelope.BlockKeys(entry, block, hi, lo);
    const double values[2] = {rd.channel.KeyToValue(hi), rd.channel.KeyToValue(lo)};
    int ends[2] = {};
    MapLoop(rd, map, 0, 2, ends, [&values](std::int64_t i) { return values[i]; });
    pixel = ends[0];
    return ends[0] == ends[1];
}

}  // namespace

bool PlotXyPairDirect(CWaveRaster& raster, const XyPlotInput& in, const XyPlotHooks& hooks)
{
    const auto step = [&] {
        if (hooks.stepProgress)
            hooks.stepProgress();
    };
    const std::int64_t first = std::max<std::int64_t>(in.first, 0);
    const std::int64_t last = XyReadableLast(in);
    if (first > last) {
        step();
        return true;
    }
    const Rect saved = raster.Clip();
    const Rect& g = in.graph;
    if (in.clip)
        raster.SetClip({g.left - 2, g.top - 2, g.right + 2, g.bottom + 2});
    PenState pen(in, first);
    std::int64_t nextUp = pen.Next();
    ColorRef color = pen.Color();
    const bool line = in.style == kXyStyleLine;
    const bool marker = in.style >= kXyStyleMarkerFirst && in.style <= kXyStyleMarkerLast;
    raster.SetPen(color, pen.Width(line ? in.width : 1));
    const int e = in.endPixel ? 1 : 0;
    const auto inside = [&g](int x, int y) { return x >= g.left && x < g.right && y >= g.top && y < g.bottom; };

    // Dots inside the graph and the clip are written straight into the buffer.
    const Rect& clip = raster.Clip();
    const Rect dots{std::max(g.left, clip.left), std::max(g.top, clip.top), std::min(g.right, clip.right),
                    std::min(g.bottom, clip.bottom)};
    std::uint32_t* const bits = raster.Bits();
    const std::ptrdiff_t stride = raster.Stride();
    std::uint32_t dotPixel = CWaveRaster::ToPixel(color);
    std::array<int, kCheckPeriod> bx{}, by{};
    int prevX = 0, prevY = 0;
    bool stopped = false;
    const XyAxisMap mapX = [&] {
        XyAxisMap m = in.mapX;
        m.centre += g.left;
        return m;
    }();
    const XyAxisMap mapY = [&] {
        XyAxisMap m = in.mapY;
        m.centre += g.top;
        return m;
    }();
    // Past a few tables' worth of samples, 16-bit channels are looked up.
    const bool tables = last - first >= 4 * 65536;
    const std::vector<int> tableX = tables ? XyPixelTable(in.x, mapX) : std::vector<int>{};
    const std::vector<int> tableY = tables ? XyPixelTable(in.y, mapY) : std::vector<int>{};
    const int entryX = XyEnvelopeEntry(in.envelope, in.x);
    const int entryY = entryX < 0 ? -1 : XyEnvelopeEntry(in.envelope, in.y);
    for (std::int64_t s = first; s <= last && !stopped; s += kCheckPeriod) {
        const int n = static_cast<int>(std::min<std::int64_t>(kCheckPeriod, last - s + 1));
        const bool marks = nextUp <= s + n - 1;
        if (!marks && !line && !marker && !tableX.empty() && !tableY.empty()) {
            // Dots of two 16-bit channels, looked up and set in one go.
            const SampleChannel& cx = in.x.channel;
            const SampleChannel& cy = in.y.channel;
            const std::uint8_t* px = cx.first + s * static_cast<std::int64_t>(cx.stride);
            const std::uint8_t* py = cy.first + s * static_cast<std::int64_t>(cy.stride);
            const auto sx = static_cast<std::ptrdiff_t>(cx.stride), sy = static_cast<std::ptrdiff_t>(cy.stride);
            // Neighbouring samples often hold the same codes, and so the same dot.
            std::uint32_t lastCodes = 0xFFFFFFFFu;
            for (int j = 0; j < n; ++j) {
                const std::uint16_t codeX = Load16(cx, px + j * sx), codeY = Load16(cy, py + j * sy);
                const std::uint32_t codes = std::uint32_t{codeX} << 16 | codeY;
                if (codes == lastCodes && j > 0)
                    continue;
                lastCodes = codes;
                const int x = tableX[codeX];
                const int y = tableY[codeY];
                if (x >= dots.left && x < dots.right && y >= dots.top && y < dots.bottom)
                    bits[y * stride + x] = dotPixel;
            }
        } else {
            const auto map = [&](std::int64_t from, int count, int j) {
                if (tableX.empty())
                    MapXyBlock(in.x, mapX, from, count, bx.data() + j);
                else
                    LookUpXyBlock(in.x.channel, tableX, from, count, bx.data() + j);
                if (tableY.empty())
                    MapXyBlock(in.y, mapY, from, count, by.data() + j);
                else
                    LookUpXyBlock(in.y.channel, tableY, from, count, by.data() + j);
            };
            if (entryX < 0 || entryY < 0) {
                map(s, n, 0);
            } else {
                // Whole envelope blocks on one pixel of both axes are that pixel; the samples between such
                // blocks are read in one run each.
                constexpr std::int64_t kBlock = CWaveEnvelope::kBlock;
                int j = 0;
                int run = 0;  // the first sample not yet read or filled
                while (j < n) {
                    const std::int64_t i = s + j;
                    const std::int64_t block = i / kBlock;
                    int px = 0, py = 0;
                    if (i % kBlock == 0 && j + kBlock <= n && block < in.envelope->BlockCount() &&
                        XyBlockPixel(*in.envelope, entryX, in.x, mapX, block, px) &&
                        XyBlockPixel(*in.envelope, entryY, in.y, mapY, block, py)) {
                        if (run < j)
                            map(s + run, j - run, run);
                        std::fill_n(bx.begin() + j, kBlock, px);
                        std::fill_n(by.begin() + j, kBlock, py);
                        j += static_cast<int>(kBlock);
                        run = j;
                        continue;
                    }
                    j += static_cast<int>(std::min<std::int64_t>(n - j, (block + 1) * kBlock - i));
                }
                if (run < n)
                    map(s + run, n - run, run);
            }
        }
        if (!marks && line) {
            if (s == first) {
                prevX = bx[0];
                prevY = by[0];
            }
            for (int j = 0; j < n; ++j) {
                const int x = bx[static_cast<std::size_t>(j)], y = by[static_cast<std::size_t>(j)];
                // A segment of no length where the last one ended adds nothing: that point is set already
                // (or, on paper, such a segment draws nothing). The range's first point is drawn.
                if (x == prevX && y == prevY && (j > 0 || s != first))
                    continue;
                DrawClippedLine(raster, g, x, y, prevX, prevY, color, in.endPixel);
                prevX = x;
                prevY = y;
            }
        } else if (!marks && !line && !marker) {
            if (tableX.empty() || tableY.empty())
                for (int j = 0; j < n; ++j) {
                    const int x = bx[static_cast<std::size_t>(j)], y = by[static_cast<std::size_t>(j)];
                    if (x >= dots.left && x < dots.right && y >= dots.top && y < dots.bottom)
                        bits[y * stride + x] = dotPixel;
                }
        } else {
            for (int j = 0; j < n; ++j) {
                const std::int64_t i = s + j;
                const int x = bx[static_cast<std::size_t>(j)], y = by[static_cast<std::size_t>(j)];
                bool penUp = false;
                if (i == nextUp) {
                    pen.Advance();
                    nextUp = pen.Next();
                    color = pen.Color();
                    dotPixel = CWaveRaster::ToPixel(color);
                    raster.SetPen(color, pen.Width(line ? in.width : 1));
                    penUp = true;
                }
                if (line) {
                    if (i == first) {
                        prevX = x;
                        prevY = y;
                    }
                    if (penUp)
                        raster.SetPixel(x, y, color);
                    else
                        DrawClippedLine(raster, g, x, y, prevX, prevY, color, in.endPixel);
                    prevX = x;
                    prevY = y;
                } else if (marker) {
                    if (inside(x, y))
                        DrawXyMarker(raster, in.style, x, y, e);
                } else if (x >= dots.left && x < dots.right && y >= dots.top && y < dots.bottom) {
                    bits[y * stride + x] = dotPixel;
                }
            }
        }
        if (n == kCheckPeriod) {
            if (hooks.checkEscape && hooks.checkEscape()) {
                stopped = true;
                break;
            }
            step();
            if (hooks.pictureDue && hooks.showPicture && hooks.pictureDue())
                hooks.showPicture();
        }
    }
    step();
    raster.SetClip(saved);
    return !stopped;
}

// ---------------------------------------------------------------------------------------------------------
// One pair through a coverage mask

namespace {

// The pixels of the 1-pixel walk from (0, 0) to (dx, dy), end left out, for 0 <= dx, dy <= kShortLine, row by
// row: bit c of a row's word is column c. The walk only looks at the sizes of the steps, so one going up is
// this one mirrored. Rows past the last with pixels are left out.
constexpr int kShortLine = 31;
struct ShortLineRows {
    struct Entry {
        std::uint16_t first = 0;  // index of its first row in `rows`
        std::uint8_t count = 0;
    };
    std::array<Entry, (kShortLine + 1) * (kShortLine + 1)> entries{};  // at dx x (kShortLine + 1) + dy
    std::vector<std::uint32_t> rows;
};

const ShortLineRows& ShortLines()
{
    static const ShortLineRows table = [] {
        ShortLineRows t;
        for (int x = 0; x <= kShortLine; ++x)
            for (int y = 0; y <= kShortLine; ++y) {
                std::array<std::uint32_t, kShortLine + 1> rows{};
                int count = 0;
                const int dx = x, dy = -y;
                int err = dx + dy;
                int cx = 0, cy = 0;
                while (cx != x || cy != y) {
                    rows[static_cast<std::size_t>(cy)] |= std::uint32_t{1} << cx;
                    count = std::max(count, cy + 1);
                    const int e2 = 2 * err;
                    if (e2 >= dy) {
                        err += dy;
                        ++cx;
                    }
                    if (e2 <= dx) {
                        err += dx;
                        ++cy;
                    }
                }
                auto& entry = t.entries[static_cast<std::size_t>(x * (kShortLine + 1) + y)];
                entry.first = static_cast<std::uint16_t>(t.rows.size());
                entry.count = static_cast<std::uint8_t>(count);
                t.rows.insert(t.rows.end(), rows.begin(), rows.begin() + count);
            }
        return t;
    }();
    return table;
}

// One bit a pixel over a rectangle of the image; the lines are drawn exactly as the raster draws a 1-pixel
// pen, so that colouring the mask gives the raster's own picture.
class XyCoverage {
public:
    explicit XyCoverage(const Rect& area)
        : area_(area), width_(std::max(0, area.Width())), height_(std::max(0, area.Height())),
          words_((width_ + 63) / 64 + 1), bits_(static_cast<std::size_t>(words_) * static_cast<std::size_t>(height_ + 1)),
          shortLines_(&ShortLines()),
          tilesWide_(width_ / kTile), tilesHigh_(height_ / kTile),
          noted_(static_cast<std::size_t>(tilesHigh_) * static_cast<std::size_t>(words_)),
          full_(static_cast<std::size_t>(tilesWide_) * static_cast<std::size_t>(tilesHigh_)), across_(full_.size()),
          depth_(full_.size()),
          reach_(static_cast<std::size_t>(tilesWide_ + 1) * static_cast<std::size_t>(tilesHigh_ + 1) + kReachPad)
    {
    }

    void Set(int x, int y)
    {
        const auto cx = static_cast<unsigned>(x - area_.left), cy = static_cast<unsigned>(y - area_.top);
        if (cx < static_cast<unsigned>(width_) && cy < static_cast<unsigned>(height_))
            bits_[cy * static_cast<std::size_t>(words_) + (cx >> 6)] |= std::uint64_t{1} << (cx & 63);
    }
    const Rect& Area() const { return area_; }
    int Words() const { return words_; }
    // Where a dot that is not to be seen may be set without a branch: the word past the last of each row and
    // the row past the last, neither of which is ever coloured.
    int SinkColumn() const { return (words_ - 1) * 64; }
    int SinkRow() const { return height_; }
    std::uint64_t* Bits() { return bits_.data(); }
    bool Inside(int x, int y) const
    {
        return static_cast<unsigned>(x - area_.left) < static_cast<unsigned>(width_) &&
               static_cast<unsigned>(y - area_.top) < static_cast<unsigned>(height_);
    }
    // How far from (x, y) every pixel is known to be set, as a reach: with depth d (every tile within d - 1
    // tiles of the point's own on both axes is full), every pixel within r = kTile x (d - 1) of it on both
    // axes is set, and its reach is r + 1. The k-th pixel of a segment's walk of n steps lies within k of its
    // start and within n - k of its end on both axes, so a segment whose longer side is less than the sum of
    // its ends' reaches sets nothing new: each of its pixels lies within the set square of one end or the
    // other. 0 off the tiles or where nothing is known; a point off the tiles reads the row and column of
    // zeros kept past the last tile, without a branch.
    int ReachAt(int x, int y) const
    {
        const unsigned cx = std::min(static_cast<unsigned>(x - area_.left) / kTile, static_cast<unsigned>(tilesWide_));
        const unsigned cy = std::min(static_cast<unsigned>(y - area_.top) / kTile, static_cast<unsigned>(tilesHigh_));
        return reach_[cy * static_cast<std::size_t>(tilesWide_ + 1) + cx];
    }
    // The reach table for a pass that reads it without the class: at tile row cy and column cx, entry
    // cy x (wide + 1) + cx, followed by kReachPad bytes that a four-byte read of the last entry may take.
    struct Reaches {
        const std::uint8_t* reach;
        int left, top;
        unsigned wide, high;
    };
    Reaches ReachTable() const
    {
        return {reach_.data(), area_.left, area_.top, static_cast<unsigned>(tilesWide_), static_cast<unsigned>(tilesHigh_)};
    }
    static constexpr int kReachPad = 3;
    static constexpr int ReachOfDepth(int depth) { return depth >= 1 ? kTile * (depth - 1) + 1 : 0; }

    void SetPixel(int x, int y, ColorRef) { Set(x, y); }
    void MoveTo(int x, int y)
    {
        penX_ = x;
        penY_ = y;
    }
    // CWaveRaster::LineTo with a 1-pixel pen: the same pixels, end point left out.
    void LineTo(int x, int y)
    {
        const int x0 = penX_, y0 = penY_;
        penX_ = x;
        penY_ = y;
        if (x0 == x && y0 == y)
            return;
        if (y0 == y) {
            const int a = x > x0 ? x0 : x + 1, b = x > x0 ? x - 1 : x0;
            Span(a, b, y);
            return;
        }
        if (x0 == x) {
            const int a = y > y0 ? y0 : y + 1, b = y > y0 ? y - 1 : y0;
            for (int r = a; r <= b; ++r)
                Set(x, r);
            return;
        }
        const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
        const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
        if (!Inside(x0, y0) || !Inside(x, y)) {
            int err = dx + dy;
            int cx = x0, cy = y0;
            while (cx != x || cy != y) {
                Set(cx, cy);
                const int e2 = 2 * err;
                const bool stepX = e2 >= dy, stepY = e2 <= dx;
                err += (stepX ? dy : 0) + (stepY ? dx : 0);
                cx += stepX ? sx : 0;
                cy += stepY ? sy : 0;
            }
            return;
        }
        // Both ends inside: so is every pixel between.
        int err = dx + dy;
        int cx = x0 - area_.left;
        std::uint64_t* row = bits_.data() + static_cast<std::size_t>(y0 - area_.top) * static_cast<std::size_t>(words_);
        const std::ptrdiff_t rowStep = sy * static_cast<std::ptrdiff_t>(words_);
        for (int left = std::max(dx, -dy); left > 0; --left) {
            row[cx >> 6] |= std::uint64_t{1} << (cx & 63);
            const int e2 = 2 * err;
            const bool stepX = e2 >= dy, stepY = e2 <= dx;
            err += (stepX ? dy : 0) + (stepY ? dx : 0);
            cx += stepX ? sx : 0;
            row += stepY ? rowStep : 0;
        }
    }
    // The segment a line plot draws from the previous point to (x, y): as DrawClippedLineOn draws it, and
    // where both ends are inside and neither side is longer than kShortLine (nearly every segment of a plot),
    // straight into the words, a row of its walk at a time.
    void Segment(const Rect& graph, int x, int y, int prevX, int prevY, bool endPixel)
    {
        const int dx = std::abs(x - prevX), dy = std::abs(y - prevY);
        if (!Inside(x, y) || !Inside(prevX, prevY) || dx > kShortLine || dy > kShortLine) {
            DrawClippedLineOn(*this, graph, x, y, prevX, prevY, 0, endPixel);
            return;
        }
        // From the left end, or for an upright one from the new point, as the clipped line draws it.
        const bool forward = prevX < x;
        const int ax = forward ? prevX : x, ay = forward ? prevY : y, by = forward ? y : prevY;
        const auto& entry = shortLines_->entries[static_cast<std::size_t>(dx * (kShortLine + 1) + dy)];
        const std::uint32_t* masks = shortLines_->rows.data() + entry.first;
        const int c0 = ax - area_.left;
        std::uint64_t* row = bits_.data() + static_cast<std::ptrdiff_t>(ay - area_.top) * words_ + (c0 >> 6);
        const std::ptrdiff_t step = by < ay ? -static_cast<std::ptrdiff_t>(words_) : words_;
        const unsigned shift = static_cast<unsigned>(c0) & 63;
        if (shift + static_cast<unsigned>(dx) < 64) {
            for (int k = 0; k < entry.count; ++k, row += step)
                row[0] |= std::uint64_t{masks[k]} << shift;
        } else {
            // The walk crosses into the next word (so shift is above 32).
            for (int k = 0; k < entry.count; ++k, row += step) {
                row[0] |= std::uint64_t{masks[k]} << shift;
                row[1] |= std::uint64_t{masks[k]} >> (64 - shift);
            }
        }
        if (endPixel)
            Set(forward ? x : prevX, by);
    }
    // ORs into this mask the other masks' rows of band `part` of `parts` (masks[0] is this one).
    void OrRowsOf(const std::vector<XyCoverage>& masks, int part, int parts)
    {
        const std::size_t rows = static_cast<std::size_t>(height_) + 1, words = static_cast<std::size_t>(words_);
        const std::size_t from = rows * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts) * words;
        const std::size_t to = rows * static_cast<std::size_t>(part + 1) / static_cast<std::size_t>(parts) * words;
        for (std::size_t m = 1; m < masks.size(); ++m) {
            const std::uint64_t* other = masks[m].bits_.data();
            for (std::size_t i = from; i < to; ++i)
                bits_[i] |= other[i];
        }
    }
    // The words of a picture every worker of a plot shares: as many as a mask has, read and written only by
    // Trade while the workers run.
    std::vector<std::uint64_t> SharedPicture() const { return std::vector<std::uint64_t>(bits_.size(), 0); }
    // Adds this mask's pixels to the shared picture and takes the shared picture's into this mask, at once
    // with the other workers doing the same. Pixels are only ever added, so whatever a worker takes was drawn.
    void Trade(std::vector<std::uint64_t>& shared)
    {
        for (std::size_t i = 0; i < bits_.size(); ++i) {
            std::atomic_ref<std::uint64_t> word(shared[i]);
            const std::uint64_t theirs = word.load(std::memory_order_relaxed), mine = bits_[i];
            if (mine & ~theirs)
                word.fetch_or(mine, std::memory_order_relaxed);
            bits_[i] = mine | theirs;
        }
        // The pixels taken may fill tiles: they are looked for at the next block of lines.
        blocksSinceNote = kBlocksANote - 1;
    }
    // Notes which tiles of kTile x kTile pixels are wholly set, and each tile's depth: one more than the
    // number of rings of full tiles around it (up to kDeepest), 0 when it is not full itself. Pixels are only
    // ever added, so what is noted stays true. Only tiles newly full are looked for, and the depths are worked out again only when there are some: once
    // a plot's figure is full inside, a note costs a pass over the pixels.
    void NoteFullTiles()
    {
        static_assert(kTile == 4);
        const auto wide = static_cast<std::size_t>(tilesWide_);
        int added = 0;
        for (int tr = 0; tr < tilesHigh_; ++tr) {
            std::uint8_t* const flags = full_.data() + static_cast<std::size_t>(tr) * wide;
            const std::uint64_t* const first = bits_.data() + static_cast<std::size_t>(tr) * kTile * static_cast<std::size_t>(words_);
            for (int w = 0; w < words_; ++w) {
                std::uint64_t all = first[w];
                for (int r = 1; r < kTile && all; ++r)
                    all &= first[static_cast<std::size_t>(r) * static_cast<std::size_t>(words_) + static_cast<std::size_t>(w)];
                // One bit a tile whose four columns are all set: the lowest of its nibble.
                all &= all >> 1;
                all &= all >> 2;
                all &= 0x1111111111111111ull;
                // Only the tiles not noted before.
                std::uint64_t& noted = noted_[static_cast<std::size_t>(tr) * static_cast<std::size_t>(words_) + static_cast<std::size_t>(w)];
                for (std::uint64_t fresh = all & ~noted; fresh; fresh &= fresh - 1) {
                    const int t = w * 16 + __builtin_ctzll(fresh) / 4;
                    if (t < tilesWide_) {
                        flags[t] = 1;
                        ++added;
                    }
                }
                noted |= all;
            }
        }
        // Depths noted earlier stay true (they can only grow), so a few new tiles wait for more before the
        // depths are worked out again.
        newTiles_ += added;
        if (newTiles_ == 0 || (newTiles_ < kTilesForDepths && ++notesWaiting_ < kNotesForDepths))
            return;
        newTiles_ = 0;
        notesWaiting_ = 0;
        // Along each row: the distance to the nearest tile that is not full (the row's ends count as such),
        // up to kDeepest.
        for (int tr = 0; tr < tilesHigh_; ++tr) {
            const std::uint8_t* const f = full_.data() + static_cast<std::size_t>(tr) * wide;
            std::uint8_t* const a = across_.data() + static_cast<std::size_t>(tr) * wide;
            int run = 0;
            for (int t = 0; t < tilesWide_; ++t) {
                run = f[t] ? std::min(run + 1, kDeepest) : 0;
                a[t] = static_cast<std::uint8_t>(run);
            }
            run = 0;
            for (int t = tilesWide_ - 1; t >= 0; --t) {
                run = f[t] ? std::min(run + 1, kDeepest) : 0;
                a[t] = static_cast<std::uint8_t>(std::min<int>(a[t], run));
            }
        }
        // Then over the rows: the largest square of full tiles centred on each, in rings plus one.
        for (int tr = 0; tr < tilesHigh_; ++tr) {
            std::uint8_t* const d = depth_.data() + static_cast<std::size_t>(tr) * wide;
            for (int t = 0; t < tilesWide_; ++t) {
                int depth = across_[static_cast<std::size_t>(tr) * wide + static_cast<std::size_t>(t)];
                for (int k = 1; k < depth; ++k) {
                    if (tr - k < 0 || tr + k >= tilesHigh_) {
                        depth = k;
                        break;
                    }
                    const int lower = std::min(across_[static_cast<std::size_t>(tr - k) * wide + static_cast<std::size_t>(t)],
                                               across_[static_cast<std::size_t>(tr + k) * wide + static_cast<std::size_t>(t)]);
                    depth = std::min(depth, std::max(lower, k));
                    if (lower <= k) {
                        depth = std::min(depth, k);
                        break;
                    }
                }
                d[t] = static_cast<std::uint8_t>(depth);
                reach_[static_cast<std::size_t>(tr) * (wide + 1) + static_cast<std::size_t>(t)] =
                    static_cast<std::uint8_t>(ReachOfDepth(depth));
            }
        }
    }
    // Sets the covered pixels inside the raster's clip to `color`.
    void Paint(CWaveRaster& raster, ColorRef color) const
    {
        const Rect& clip = raster.Clip();
        const std::uint32_t pixel = CWaveRaster::ToPixel(color);
        std::uint32_t* const image = raster.Bits();
        const std::ptrdiff_t stride = raster.Stride();
        for (int r = 0; r < height_; ++r) {
            const int y = area_.top + r;
            if (y < clip.top || y >= clip.bottom)
                continue;
            const std::uint64_t* row = bits_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(words_);
            for (int w = 0; w < words_ - 1; ++w)
                for (std::uint64_t word = row[w]; word; word &= word - 1) {
                    const int x = area_.left + w * 64 + __builtin_ctzll(word);
                    if (x >= clip.left && x < clip.right && x < area_.right)
                        image[y * stride + x] = pixel;
                }
        }
    }

private:
    static constexpr int kTile = 4;

    void Span(int a, int b, int y)
    {
        for (int x = a; x <= b; ++x)
            Set(x, y);
    }

    Rect area_;
    int width_, height_, words_;
    std::vector<std::uint64_t> bits_;
    const ShortLineRows* shortLines_;
    static constexpr int kDeepest = 9;
    int tilesWide_, tilesHigh_;
    std::vector<std::uint64_t> noted_;  // per row of tiles and word of the mask: the full tiles' bits noted
    std::vector<std::uint8_t> full_;    // per tile: all its pixels set
    std::vector<std::uint8_t> across_;  // per tile: its depth along its row alone
    std::vector<std::uint8_t> depth_;   // per tile: see ReachAt
    std::vector<std::uint8_t> reach_;   // per tile and one past the last on both axes: see ReachAt
    int penX_ = 0, penY_ = 0;
    static constexpr int kTilesForDepths = 64, kNotesForDepths = 8;
    int newTiles_ = 0;      // tiles found full since the depths were last worked out
    int notesWaiting_ = 0;  // notes since then that found some

public:
    static constexpr int kBlocksANote = 16;
    int blocksSinceNote = 0;  // blocks of lines drawn since the last NoteFullTiles
};

// The dot tables hold columns in 16 bits.
constexpr int kDotTableLimit = 0xFFFF;

// The same table in 16 bits when every pixel fits (half the cache it takes), else empty.
std::vector<std::int16_t> NarrowPixelTable(const std::vector<int>& table)
{
    const auto fits = [](int p) { return p >= INT16_MIN && p <= INT16_MAX; };
    if (table.empty() || !std::all_of(table.begin(), table.end(), fits))
        return {};
    return {table.begin(), table.end()};
}

// One axis of a pair of 16-bit channels read eight records at a time: a code's value mapped as the plain loop
// maps it, in doubles, but without its limits, for the axes where that gives every code its own pixel.
struct XyLaneMap {
    bool keys = false;  // the value is the code's key (else the code as it stands)
    std::uint16_t andMask = 0xFFFF, sub = 0, flip = 0;
    double less = 0.0, fraction = 0.0;  // value = (raw - less) - fraction
    double gain = 0.0, offset = 0.0, perUnit = 0.0;
    int centre = 0;
    bool upward = false;
};
#if defined(__x86_64__)
// Pixels of n records (a multiple of 8) from p on, 4 bytes each, X's code in the first two and Y's in the others.
void MapPairLanes(const XyLaneMap& mx, const XyLaneMap& my, const std::uint8_t* p, bool big, int n, int* bx, int* by);
#endif

// What every worker of one mask plot shares.
struct MaskPlot {
    const XyPlotInput* in = nullptr;
    XyAxisMap mapX, mapY;
    std::vector<int> tableX, tableY;  // empty unless the channel holds 16-bit codes and the range is long
    std::vector<std::int16_t> narrowX, narrowY;  // the same in 16 bits, where they fit
    Rect dots;                        // where dots may land: the graph within the raster's clip
    std::int64_t first = 0;
    // For dots of two looked-up channels: per code, the mask's column (X) or the first word of its row (Y);
    // where the dot would fall outside `dots`, the mask's sink column or row.
    std::vector<std::uint16_t> dotColumns;
    std::vector<std::uint32_t> dotRows;

    void MakeDotTables(const XyCoverage& mask)
    {
        if (tableX.empty() || tableY.empty() || mask.SinkColumn() >= kDotTableLimit || mask.SinkRow() >= kDotTableLimit)
            return;
        dotColumns.resize(tableX.size());
        dotRows.resize(tableY.size());
        const Rect& area = mask.Area();
        const auto words = static_cast<std::uint32_t>(mask.Words());
        for (std::size_t c = 0; c < tableX.size(); ++c) {
            const int x = tableX[c];
            dotColumns[c] = static_cast<std::uint16_t>(x >= dots.left && x < dots.right ? x - area.left : mask.SinkColumn());
        }
        for (std::size_t c = 0; c < tableY.size(); ++c) {
            const int y = tableY[c];
            dotRows[c] = static_cast<std::uint32_t>(y >= dots.top && y < dots.bottom ? y - area.top : mask.SinkRow()) * words;
        }
    }

    // Both axes read from 4-byte records by XyLaneMap, eight at a time.
    bool lanes = false;
    XyLaneMap laneX, laneY;

    void Points(std::int64_t s, int n, int* bx, int* by) const
    {
#if defined(__x86_64__)
        if (lanes && n >= 8) {
            const int whole = n & ~7;
            MapPairLanes(laneX, laneY, in->x.channel.first + 4 * s, in->x.channel.bigEndian, whole, bx, by);
            if (whole < n)
                Points(s + whole, n - whole, bx + whole, by + whole);
            return;
        }
#endif
        if (!narrowX.empty())
            LookUpXyBlock(in->x.channel, narrowX, s, n, bx);
        else if (!tableX.empty())
            LookUpXyBlock(in->x.channel, tableX, s, n, bx);
        else
            MapXyBlock(in->x, mapX, s, n, bx);
        if (!narrowY.empty())
            LookUpXyBlock(in->y.channel, narrowY, s, n, by);
        else if (!tableY.empty())
            LookUpXyBlock(in->y.channel, tableY, s, n, by);
        else
            MapXyBlock(in->y, mapY, s, n, by);
    }
};

template <bool BigX, bool BigY>
void MaskDotsLookedUp(const MaskPlot& plot, XyCoverage& mask, std::int64_t a, std::int64_t b)
{
    const SampleChannel& cx = plot.in->x.channel;
    const SampleChannel& cy = plot.in->y.channel;
    const std::uint8_t* px = cx.first + a * static_cast<std::int64_t>(cx.stride);
    const std::uint8_t* py = cy.first + a * static_cast<std::int64_t>(cy.stride);
    const auto sx = static_cast<std::ptrdiff_t>(cx.stride), sy = static_cast<std::ptrdiff_t>(cy.stride);
    const std::uint16_t* tx = plot.dotColumns.data();
    const std::uint32_t* ty = plot.dotRows.data();
    std::uint64_t* const bits = mask.Bits();
    for (std::int64_t i = a; i <= b; ++i, px += sx, py += sy) {
        const std::uint32_t column = tx[BigX ? LoadBigEndian<std::uint16_t>(px) : LoadLittleEndian<std::uint16_t>(px)];
        const std::uint32_t row = ty[BigY ? LoadBigEndian<std::uint16_t>(py) : LoadLittleEndian<std::uint16_t>(py)];
        bits[row + (column >> 6)] |= std::uint64_t{1} << (column & 63);
    }
}

std::atomic<bool> g_xyScalarForTest{false};

// Which segments of a block of points may add pixels, as bits (point j's segment from the point before it,
// bit j % 64 of word j / 64, which must be 0 before): those of some length whose longer side is not less than the sum of its ends' reaches. The previous
// point and its reach come in and the block's last go out.
void SegmentsToDrawScalar(const XyCoverage::Reaches& t, const int* bx, const int* by, int from, int n, int& prevX,
                          int& prevY, int& prevReach, std::uint64_t* draw)
{
    for (int j = from; j < n; ++j) {
        const int x = bx[j], y = by[j];
        const unsigned cx = std::min(static_cast<unsigned>(x - t.left) / 4u, t.wide);
        const unsigned cy = std::min(static_cast<unsigned>(y - t.top) / 4u, t.high);
        const int reach = t.reach[cy * static_cast<std::size_t>(t.wide + 1) + cx];
        const int length = std::max(std::abs(x - prevX), std::abs(y - prevY));
        draw[j >> 6] |= std::uint64_t{length > std::max(reach + prevReach - 1, 0)} << (j & 63);
        prevX = x;
        prevY = y;
        prevReach = reach;
    }
}

#if defined(__x86_64__)
// Eight points at a time; returns how many it took (a multiple of 8).
__attribute__((target("avx2"))) int SegmentsToDrawAvx2(const XyCoverage::Reaches& t, const int* bx, const int* by,
                                                       int n, int& prevX, int& prevY, int& prevReach,
                                                       std::uint64_t* draw)
{
    const int whole = n & ~7;
    if (whole == 0)
        return 0;
    // Lane k of a vector rotated one lane up; lane 0 then takes lane 7 of the vector before.
    const __m256i up = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
    const __m256i left = _mm256_set1_epi32(t.left), top = _mm256_set1_epi32(t.top);
    const __m256i wide = _mm256_set1_epi32(static_cast<int>(t.wide)), high = _mm256_set1_epi32(static_cast<int>(t.high));
    const __m256i rowStep = _mm256_set1_epi32(static_cast<int>(t.wide + 1));
    const __m256i low = _mm256_set1_epi32(0xFF);
    const __m256i one = _mm256_set1_epi32(1), zero = _mm256_setzero_si256();
    __m256i lastX = _mm256_set1_epi32(prevX), lastY = _mm256_set1_epi32(prevY), lastR = _mm256_set1_epi32(prevReach);
    for (int j = 0; j < whole; j += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bx + j));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(by + j));
        // Off the tiles (below the area too, as a huge unsigned number) reads the zeros past the last tile.
        const __m256i cx = _mm256_min_epu32(_mm256_srli_epi32(_mm256_sub_epi32(x, left), 2), wide);
        const __m256i cy = _mm256_min_epu32(_mm256_srli_epi32(_mm256_sub_epi32(y, top), 2), high);
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(cy, rowStep), cx);
        const __m256i reach =
            _mm256_and_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(t.reach), at, 1), low);
        const __m256i px = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(x, up), _mm256_permutevar8x32_epi32(lastX, up), 1);
        const __m256i py = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(y, up), _mm256_permutevar8x32_epi32(lastY, up), 1);
        const __m256i pr =
            _mm256_blend_epi32(_mm256_permutevar8x32_epi32(reach, up), _mm256_permutevar8x32_epi32(lastR, up), 1);
        const __m256i length = _mm256_max_epi32(_mm256_abs_epi32(_mm256_sub_epi32(x, px)),
                                                _mm256_abs_epi32(_mm256_sub_epi32(y, py)));
        const __m256i more =
            _mm256_cmpgt_epi32(length, _mm256_max_epi32(_mm256_sub_epi32(_mm256_add_epi32(reach, pr), one), zero));
        const auto bits = static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(more)));
        draw[j >> 6] |= std::uint64_t{bits} << (j & 63);
        lastX = x;
        lastY = y;
        lastR = reach;
    }
    prevX = bx[whole - 1];
    prevY = by[whole - 1];
    prevReach = _mm256_extract_epi32(lastR, 7);
    return whole;
}

bool XyHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}

struct XyLaneConstants {
    __m256i andMask, sub, flip, centre;
    __m256d less, fraction, gain, offset, perUnit;
    bool keys, upward;
};

__attribute__((target("avx2"))) XyLaneConstants LaneConstantsOf(const XyLaneMap& m)
{
    return {_mm256_set1_epi32(m.andMask), _mm256_set1_epi32(m.sub), _mm256_set1_epi32(m.flip), _mm256_set1_epi32(m.centre),
            _mm256_set1_pd(m.less), _mm256_set1_pd(m.fraction), _mm256_set1_pd(m.gain), _mm256_set1_pd(m.offset),
            _mm256_set1_pd(m.perUnit), m.keys, m.upward};
}

__attribute__((target("avx2"))) inline __m128i LaneHalf(const XyLaneConstants& k, __m128i raw)
{
    __m256d v = _mm256_cvtepi32_pd(raw);
    v = _mm256_sub_pd(_mm256_sub_pd(v, k.less), k.fraction);
    v = _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(v, k.gain), k.offset), k.perUnit);
    return _mm256_cvttpd_epi32(v);
}

// Pixels of eight codes (each in the low 16 bits of its lane, the rest zero).
__attribute__((target("avx2"))) inline __m256i LanePixels(const XyLaneConstants& k, __m256i codes)
{
    __m256i raw = codes;
    if (k.keys) {
        const __m256i key = _mm256_xor_si256(_mm256_sub_epi32(_mm256_and_si256(codes, k.andMask), k.sub), k.flip);
        raw = _mm256_srai_epi32(_mm256_slli_epi32(key, 16), 16);
    }
    const __m256i u = _mm256_set_m128i(LaneHalf(k, _mm256_extracti128_si256(raw, 1)), LaneHalf(k, _mm256_castsi256_si128(raw)));
    return k.upward ? _mm256_sub_epi32(k.centre, u) : _mm256_add_epi32(k.centre, u);
}

__attribute__((target("avx2"))) void MapPairLanes(const XyLaneMap& mx, const XyLaneMap& my, const std::uint8_t* p, bool big,
                                                  int n, int* bx, int* by)
{
    const XyLaneConstants kx = LaneConstantsOf(mx), ky = LaneConstantsOf(my);
    // Big-endian codes have their two bytes swapped; then each 32-bit lane holds X's code low and Y's high.
    const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2, 5, 4, 7, 6,
                                          9, 8, 11, 10, 13, 12, 15, 14);
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    for (int j = 0; j < n; j += 8) {
        __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * static_cast<std::ptrdiff_t>(j)));
        if (big)
            r = _mm256_shuffle_epi8(r, swap);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bx + j), LanePixels(kx, _mm256_and_si256(r, low)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(by + j), LanePixels(ky, _mm256_srli_epi32(r, 16)));
    }
}

// Whether the lanes give every code of the axis the pixel of its table.
__attribute__((target("avx2"))) bool LanesMatch(const XyLaneMap& m, const std::vector<int>& table)
{
    const XyLaneConstants k = LaneConstantsOf(m);
    alignas(32) int pixels[8];
    for (int c = 0; c < 65536; c += 8) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(pixels),
                           LanePixels(k, _mm256_add_epi32(_mm256_set1_epi32(c), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))));
        for (int i = 0; i < 8; ++i)
            if (pixels[i] != table[static_cast<std::size_t>(c + i)])
                return false;
    }
    return true;
}
#endif

XyLaneMap LaneMapOf(const XyChannelReader& rd, const XyAxisMap& map)
{
    XyLaneMap m;
    const SampleChannel& ch = rd.channel;
    m.keys = ch.kind == SampleKind::Signed16;
    m.andMask = ch.andMask;
    m.sub = ch.sub;
    m.flip = ch.flip;
    // raw + zero is raw - (-zero) in doubles, and less nothing leaves it as it is.
    switch (rd.value) {
    case XyValueKind::Signed: m.less = -static_cast<double>(rd.zeroCode); break;
    case XyValueKind::Unsigned:
        m.less = rd.zeroCode;
        m.fraction = rd.calcZeroCode;
        break;
    case XyValueKind::Float: break;
    }
    m.gain = map.gain;
    m.offset = map.offset;
    m.perUnit = map.perUnit;
    m.centre = map.centre;
    m.upward = map.upward;
    return m;
}

// Both axes mapped eight records at a time where the processor can, the records hold the two codes side by
// side, X first, in the same byte order, and that maps every code as its table does.
void ChooseLanes(MaskPlot& plot)
{
    plot.lanes = false;
#if defined(__x86_64__)
    const SampleChannel& cx = plot.in->x.channel;
    const SampleChannel& cy = plot.in->y.channel;
    if (!XyHasAvx2() || g_xyScalarForTest.load(std::memory_order_relaxed) || plot.tableX.empty() || plot.tableY.empty() ||
        cx.stride != 4 || cy.stride != 4 || cy.first != cx.first + 2 || cx.bigEndian != cy.bigEndian)
        return;
    plot.laneX = LaneMapOf(plot.in->x, plot.mapX);
    plot.laneY = LaneMapOf(plot.in->y, plot.mapY);
    plot.lanes = LanesMatch(plot.laneX, plot.tableX) && LanesMatch(plot.laneY, plot.tableY);
#endif
}

void SegmentsToDraw(const XyCoverage::Reaches& t, const int* bx, const int* by, int n, int& prevX, int& prevY,
                    int& prevReach, std::uint64_t* draw)
{
    int from = 0;
#if defined(__x86_64__)
    if (XyHasAvx2() && !g_xyScalarForTest.load(std::memory_order_relaxed))
        from = SegmentsToDrawAvx2(t, bx, by, n, prevX, prevY, prevReach, draw);
#endif
    SegmentsToDrawScalar(t, bx, by, from, n, prevX, prevY, prevReach, draw);
}

// Samples a .. b into the mask. A line starts from the point before a, as the whole plot would.
void MaskRange(const MaskPlot& plot, XyCoverage& mask, std::int64_t a, std::int64_t b)
{
    const XyPlotInput& in = *plot.in;
    if (in.style != kXyStyleLine && !plot.dotColumns.empty()) {
        const bool bigX = plot.in->x.channel.bigEndian, bigY = plot.in->y.channel.bigEndian;
        if (bigX && bigY)
            MaskDotsLookedUp<true, true>(plot, mask, a, b);
        else if (bigX)
            MaskDotsLookedUp<true, false>(plot, mask, a, b);
        else if (bigY)
            MaskDotsLookedUp<false, true>(plot, mask, a, b);
        else
            MaskDotsLookedUp<false, false>(plot, mask, a, b);
        return;
    }
    constexpr int kBlock = 4096;
    std::array<int, kBlock> bx{}, by{};
    int prevX = 0, prevY = 0;
    if (in.style == kXyStyleLine) {
        const std::int64_t from = a > plot.first ? a - 1 : a;
        plot.Points(from, 1, &prevX, &prevY);
    }
    const Rect& g = in.graph;
    const Rect& d = plot.dots;
    int prevReach = mask.ReachAt(prevX, prevY);
    int startX = prevX, startY = prevY;  // the point before the block
    for (std::int64_t s = a; s <= b; s += kBlock) {
        const int n = static_cast<int>(std::min<std::int64_t>(kBlock, b - s + 1));
        plot.Points(s, n, bx.data(), by.data());
        if (in.style != kXyStyleLine) {
            for (int j = 0; j < n; ++j) {
                const int x = bx[static_cast<std::size_t>(j)], y = by[static_cast<std::size_t>(j)];
                if (x >= d.left && x < d.right && y >= d.top && y < d.bottom)
                    mask.Set(x, y);
            }
            continue;
        }
        if (++mask.blocksSinceNote >= XyCoverage::kBlocksANote) {
            mask.blocksSinceNote = 0;
            mask.NoteFullTiles();
            prevReach = mask.ReachAt(prevX, prevY);
        }
        // The range's first point is drawn on its own; after it, every segment runs from the point before.
        if (s == plot.first)
            DrawClippedLineOn(mask, g, bx[0], by[0], bx[0], by[0], in.color, in.endPixel);
        // First, without a branch, which segments of the block may add pixels: not one of no length where
        // the last one ended, nor (a long plot soon fills the middle of its figure) one short enough for the
        // depth of its two points in what is already full, so that only the figure's rim is still drawn.
        std::array<std::uint64_t, kBlock / 64> draw{};
        SegmentsToDraw(mask.ReachTable(), bx.data(), by.data(), n, prevX, prevY, prevReach, draw.data());
        // Then those segments, each from the point before it.
        const int lastX = prevX, lastY = prevY;
        for (std::size_t w = 0; w < draw.size(); ++w)
            for (std::uint64_t bitsLeft = draw[w]; bitsLeft; bitsLeft &= bitsLeft - 1) {
                const int j = static_cast<int>(w * 64) + __builtin_ctzll(bitsLeft);
                const int x0 = j > 0 ? bx[static_cast<std::size_t>(j - 1)] : startX;
                const int y0 = j > 0 ? by[static_cast<std::size_t>(j - 1)] : startY;
                mask.Segment(g, bx[static_cast<std::size_t>(j)], by[static_cast<std::size_t>(j)], x0, y0, in.endPixel);
            }
        startX = lastX;
        startY = lastY;
    }
}

// Workers that live for the whole of one plot: Run hands each a part of a job (the calling thread takes
// part 0) and returns when every part is done.
class MaskCrew {
public:
    using Job = std::function<void(int part, int parts)>;
    explicit MaskCrew(int parts) : parts_(std::max(1, parts)) {}
    MaskCrew(const MaskCrew&) = delete;
    MaskCrew& operator=(const MaskCrew&) = delete;
    ~MaskCrew()
    {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        go_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    void Run(const Job& job)
    {
        if (parts_ == 1) {
            job(0, 1);
            return;
        }
        // The helpers start with the first job that needs them.
        if (threads_.empty())
            for (int t = 1; t < parts_; ++t)
                threads_.emplace_back([this, t] { Serve(t); });
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            busy_ = parts_ - 1;
            ++round_;
        }
        go_.notify_all();
        job(0, parts_);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
        job_ = nullptr;
    }

private:
    void Serve(int part)
    {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            go_.wait(lock, [&] { return quit_ || round_ != seen; });
            if (quit_)
                return;
            seen = round_;
            const Job* job = job_;
            lock.unlock();
            (*job)(part, parts_);
            lock.lock();
            if (--busy_ == 0)
                done_.notify_one();
        }
    }

    const int parts_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable go_, done_;
    const Job* job_ = nullptr;
    std::uint64_t round_ = 0;
    int busy_ = 0;
    bool quit_ = false;
};

// Samples of one piece of a mask plot, which its threads take in turn; a plot gives each of its threads at
// least one, so that short plots stay on the calling thread.
constexpr std::int64_t kMaskPiece = 1 << 16;

std::atomic<int> g_maskThreads{0};
std::atomic<bool> g_tradeEveryPiece{false};

int MaskThreads()
{
    const int set = g_maskThreads.load(std::memory_order_relaxed);
    if (set > 0)
        return set;
    return static_cast<int>(std::clamp(UsableCores(), 1u, 16u));
}

}  // namespace

int SetXyPlotThreadsForTest(int threads) { return g_maskThreads.exchange(threads, std::memory_order_relaxed); }
bool SetXyPlotScalarForTest(bool scalar) { return g_xyScalarForTest.exchange(scalar, std::memory_order_relaxed); }
bool SetXyPlotTradeEveryPieceForTest(bool every) { return g_tradeEveryPiece.exchange(every, std::memory_order_relaxed); }

int XyPlotMaskThreads(std::int64_t samples)
{
    return static_cast<int>(std::clamp<std::int64_t>(samples / kMaskPiece, 1, MaskThreads()));
}

bool XyPlotsIntoMask(const XyPlotInput& in)
{
    if (in.style == kXyStyleLine) {
        if (in.width > 1)
            return false;
        // A pen-up mark in the range lifts the pen there.
        const std::int64_t first = std::max<std::int64_t>(in.first, 0);
        return PenState(in, first).Next() > in.last;
    }
    if (in.style != kXyStyleDot)
        return false;
    // Dots change colour only with pen change at a mark in the range.
    return !in.penChange || in.penUps.empty() || PenState(in, std::max<std::int64_t>(in.first, 0)).Next() > in.last;
}

bool PlotXyPairMasked(CWaveRaster& raster, const XyPlotInput& in, const XyPlotHooks& hooks)
{
    const auto step = [&] {
        if (hooks.stepProgress)
            hooks.stepProgress();
    };
    const std::int64_t first = std::max<std::int64_t>(in.first, 0);
    const std::int64_t last = XyReadableLast(in);
    if (first > last) {
        step();
        return true;
    }
    const Rect saved = raster.Clip();
    const Rect& g = in.graph;
    if (in.clip)
        raster.SetClip({g.left - 2, g.top - 2, g.right + 2, g.bottom + 2});
    const Rect& clip = raster.Clip();
    MaskPlot plot;
    plot.in = &in;
    plot.first = first;
    plot.dots = {std::max(g.left, clip.left), std::max(g.top, clip.top), std::min(g.right, clip.right),
                 std::min(g.bottom, clip.bottom)};
    plot.mapX = in.mapX;
    plot.mapX.centre += g.left;
    plot.mapY = in.mapY;
    plot.mapY.centre += g.top;
    const std::int64_t count = last - first + 1;
    if (count >= 4 * 65536) {
        plot.tableX = XyPixelTable(in.x, plot.mapX);
        plot.tableY = XyPixelTable(in.y, plot.mapY);
        plot.narrowX = NarrowPixelTable(plot.tableX);
        plot.narrowY = NarrowPixelTable(plot.tableY);
        ChooseLanes(plot);
    }
    const ColorRef color = PenState(in, first).Color();
    // Every pixel a line may set lies in the clipping box of the graph.
    const Rect area = [&] {
        const Rect box = XyClipBox(g);
        return Rect{box.left, box.top, box.right + 1, box.bottom + 1};
    }();
    const int threads = XyPlotMaskThreads(count);
    std::vector<XyCoverage> masks(static_cast<std::size_t>(threads), XyCoverage(area));
    if (in.style != kXyStyleLine)
        plot.MakeDotTables(masks[0]);
    MaskCrew crew(threads);
    const auto colour = [&] {
        if (masks.size() > 1)
            crew.Run([&masks](int t, int parts) { masks[0].OrRowsOf(masks, t, parts); });
        masks[0].Paint(raster, color);
    };
    bool stopped = false;
    if (threads == 1) {
        // Esc, progress and the picture are served between stretches; progress steps as the plot point by
        // point would, once per 1001 samples and once at the end. The stretches start short, so that Esc is
        // seen at once, and double while one takes no more than a few thousandths of a second.
        constexpr std::int64_t kLong = std::int64_t{kCheckPeriod} * 4096;
        constexpr double kStretchSeconds = 0.005;
        std::int64_t stretch = hooks.stretch > 0 ? hooks.stretch : kCheckPeriod;
        for (std::int64_t s = first; s <= last && !stopped;) {
            const std::int64_t e = std::min(last, s + stretch - 1);
            const auto started = std::chrono::steady_clock::now();
            MaskRange(plot, masks[0], s, e);
            // In repeatable runs no time passes: the stretches grow as on the fastest machine.
            if (hooks.stretch <= 0 &&
                (stretch < kLong || RepeatableRuns() ||
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() < kStretchSeconds))
                stretch = std::min<std::int64_t>(stretch * 2, std::int64_t{1} << 40);
            // Steps for the whole blocks of 1001 samples this stretch completed.
            const std::int64_t before = (s - first) / kCheckPeriod, after = (e - first + 1) / kCheckPeriod;
            s = e + 1;
            if (after > before) {
                if (hooks.checkEscape && hooks.checkEscape()) {
                    stopped = true;
                    break;
                }
                for (std::int64_t k = before; k < after; ++k)
                    step();
            }
            if (s <= last && hooks.pictureDue && hooks.pictureDue()) {
                colour();
                if (hooks.showPicture)
                    hooks.showPicture();
            }
        }
    } else {
        // Every thread takes pieces of the range in turn, each into its own mask, until none are left, so that
        // one held back by a busy machine leaves its share to the others; nobody waits for anybody before the
        // end. Now and then each trades pixels with a picture they share: for lines, so that each finds more
        // of its segments drawn already (the more of the figure a mask holds, the more of its segments are
        // found to add nothing); for a picture shown while the plot runs, so that it holds every thread's
        // pixels. This thread serves Esc, progress and the picture between its pieces while the others go on.
        using Clock = std::chrono::steady_clock;
        constexpr auto kTradeEvery = std::chrono::milliseconds(2);
        const bool trades = in.style == kXyStyleLine || static_cast<bool>(hooks.pictureDue);
        const bool everyPiece = g_tradeEveryPiece.load(std::memory_order_relaxed);
        std::vector<std::uint64_t> shared = trades ? masks[0].SharedPicture() : std::vector<std::uint64_t>{};
        std::atomic<std::int64_t> next{first}, done{0};
        std::atomic<bool> halt{false};
        std::int64_t served = 0, stepped = 0;
        // Progress steps once per 1001 samples done, wherever they lie, and once at the end.
        const auto serve = [&](XyCoverage& mask) {
            const std::int64_t d = done.load(std::memory_order_relaxed);
            if (hooks.stretch > 0 && d - served < hooks.stretch)
                return true;
            served = d;
            if (d / kCheckPeriod > stepped) {
                if (hooks.checkEscape && hooks.checkEscape())
                    return false;
                for (; stepped < d / kCheckPeriod; ++stepped)
                    step();
            }
            if (d < count && hooks.pictureDue && hooks.pictureDue()) {
                mask.Trade(shared);
                mask.Paint(raster, color);
                if (hooks.showPicture)
                    hooks.showPicture();
            }
            return true;
        };
        crew.Run([&](int t, int) {
            XyCoverage& mask = masks[static_cast<std::size_t>(t)];
            auto traded = Clock::now();
            while (!halt.load(std::memory_order_relaxed)) {
                const std::int64_t a = next.fetch_add(kMaskPiece, std::memory_order_relaxed);
                if (a > last)
                    return;
                const std::int64_t b = std::min(last, a + kMaskPiece - 1);
                MaskRange(plot, mask, a, b);
                done.fetch_add(b - a + 1, std::memory_order_relaxed);
                if (trades) {
                    const auto now = Clock::now();
                    if (everyPiece || now - traded >= kTradeEvery) {
                        mask.Trade(shared);
                        traded = now;
                    }
                }
                if (t == 0 && !serve(mask)) {
                    stopped = true;
                    halt.store(true, std::memory_order_relaxed);
                }
            }
        });
        // The others may have taken the last pieces, or all of them while this thread was held up: Esc is
        // still looked for once the samples are done, as after the last stretch of one thread, and progress
        // steps for them.
        if (!stopped && count / kCheckPeriod > stepped) {
            if (hooks.checkEscape && hooks.checkEscape())
                stopped = true;
            else
                for (; stepped < count / kCheckPeriod; ++stepped)
                    step();
        }
    }
    step();
    colour();
    raster.SetClip(saved);
    return !stopped;
}

bool PlotXyPairAsStrokes(CWaveRaster& raster, const XyPlotInput& in, const XyPlotHooks& hooks, CRasterStrokes& strokes)
{
    IRasterTrace* const trace = raster.Trace();
    const bool lines = in.style == kXyStyleLine || (in.style >= kXyStyleMarkerFirst && in.style <= kXyStyleMarkerLast);
    const std::int64_t points = XyReadableLast(in) - std::max<std::int64_t>(in.first, 0) + 1;
    if (lines && points <= kXyStrokedPoints) {
        // Point by point through the raster's pen, which tells the strokes every line.
        raster.SetTrace(&strokes);
        const bool done = PlotXyPairDirect(raster, in, hooks);
        raster.SetTrace(trace);
        return done;
    }
    const std::size_t size = static_cast<std::size_t>(raster.Stride()) * static_cast<std::size_t>(raster.Height());
    const std::vector<std::uint32_t> before(raster.Bits(), raster.Bits() + size);
    raster.SetTrace(nullptr);
    const bool done = PlotXyPair(raster, in, hooks);
    raster.SetTrace(trace);
    strokes.AddChangedPixels(before.data(), raster.Bits(), raster.Stride(), {0, 0, raster.Width(), raster.Height()});
    return done;
}

bool PlotXyPair(CWaveRaster& raster, const XyPlotInput& in, const XyPlotHooks& hooks)
{
    if (XyPlotsIntoMask(in))
        return PlotXyPairMasked(raster, in, hooks);
    return PlotXyPairDirect(raster, in, hooks);
}

}  // namespace quon
