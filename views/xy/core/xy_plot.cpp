#include "views/xy/core/xy_plot.h"

#include "document/wave_envelope.h"

#include "common/byte_order.h"
#include "views/wave/core/wave_sample_channel.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <limits>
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

void LookUpXyBlock(const SampleChannel& ch, const std::vector<int>& table, std::int64_t s, int n, int* out)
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
    const Rect box = XyClipBox(graph);
    // Most segments of a plot lie inside: drawn from the left end, as the clipped path would be.
    if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom && prevX >= box.left &&
        prevX <= box.right && prevY >= box.top && prevY <= box.bottom) {
        const bool forward = prevX < x;
        const int ax = forward ? prevX : x, ay = forward ? prevY : y, bx = forward ? x : prevX, by = forward ? y : prevY;
        raster.MoveTo(ax, ay);
        raster.LineTo(bx, by);
        if (endPixel)
            raster.SetPixel(bx, by, color);
        return;
    }
    std::array<XyPiece, 3> pieces;
    const int n = ClipXySegment(box, x, y, prevX, prevY, pieces);
    for (int k = 0; k < n; ++k) {
        const XyPiece& p = pieces[static_cast<std::size_t>(k)];
        raster.MoveTo(p.a.x, p.a.y);
        raster.LineTo(p.b.x, p.b.y);
        if (endPixel)
            raster.SetPixel(p.b.x, p.b.y, color);
    }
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

bool PlotXyPair(CWaveRaster& raster, const XyPlotInput& in, const XyPlotHooks& hooks)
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
        }
    }
    step();
    raster.SetClip(saved);
    return !stopped;
}

}  // namespace quon
