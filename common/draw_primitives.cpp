/*
 * Turns requests for lines, arrows, frames and shape marks into whole-pixel points, segments and
 * outlines and hands them to an IDrawSink, which renders them. The horizontal and vertical dotted
 * and dashed lines share templates that work along one axis: they ask the sink for its clip box,
 * move the start close to it without shifting the pattern, and send what is left in batches.
 * Arrows in a rectangle reduce to DrawArrow, and unfilled round frames to four edges plus arcs
 * from DrawEllipseOutline. No state is kept between calls.
 */
#include "common/draw_primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace quon {
namespace {

constexpr double kDegToRad = 0.017453292519444445;  // 3.1415926535 / 180
// Many results are truncated to whole pixels, so other digits here can move a vertex: a coordinate
// that comes out just below 50 is drawn at 49.
constexpr double kPi = 3.1415926535;
constexpr double kHalfPi = 1.57079632675;
constexpr double kThirdPi = 1.0471975511666667;
constexpr double kTwoPi = 6.283185307;

int ClampToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// Truncation toward zero that stays defined for values outside the int range and for NaN.
int TruncToInt(double v)
{
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// Truncates the delta alone and then adds it, so the result leans toward the base on both sides:
// Offset(10, -0.7) is 10, where truncating 9.3 would give 9. The sum saturates at the int limits.
int Offset(int base, double delta) { return ClampToInt(std::int64_t{base} + TruncToInt(delta)); }

// Collects points or segments and hands them to the sink in batches.
template <typename T, typename Sender>
class Batch {
public:
    explicit Batch(Sender send) : send_(send) {}
    // The last, partly filled batch goes out here, so the line functions may return from the
    // middle of a loop without losing segments. What the sender refers to must therefore outlive
    // the batch.
    ~Batch() { Flush(); }
    void Add(const T& v)
    {
        buf_[n_++] = v;
        if (n_ == buf_.size())
            Flush();
    }
    void Flush()
    {
        if (n_)
            send_(std::span<const T>(buf_.data(), n_));
        n_ = 0;
    }

private:
    Sender send_;
    std::array<T, 256> buf_;
    std::size_t n_ = 0;
};

// Points along one axis: `along` is x for horizontal lines, y for vertical ones.
template <bool Vertical>
DrawPoint At(std::int64_t along, int across)
{
    return Vertical ? DrawPoint{across, static_cast<std::int32_t>(along)}
                    : DrawPoint{static_cast<std::int32_t>(along), across};
}

// The clip box seen along the line: [lo, hi) along it, and whether `across` is inside.
template <bool Vertical>
bool AxisClip(const IDrawSink& dc, int across, std::int64_t& lo, std::int64_t& hi)
{
    const DrawRect clip = dc.ClipBox();
    const int acrossLo = Vertical ? clip.left : clip.top;
    const int acrossHi = Vertical ? clip.right : clip.bottom;
    lo = Vertical ? clip.top : clip.left;
    hi = Vertical ? clip.bottom : clip.right;
    return across >= acrossLo && across < acrossHi;
}

// A pixel's state depends on its absolute coordinate plus the phase, not on where the line starts,
// so trimming to the clip box leaves the dots in place. With phase 0 the set coordinates are 2, 3,
// 6, 7 and so on.
template <bool Vertical>
void DotLine(IDrawSink& dc, int c1, int c2, int across, ColorRef color, int phase)
{
    std::int64_t lo, hi;
    if (!AxisClip<Vertical>(dc, across, lo, hi))
        return;
    const std::int64_t first = std::max<std::int64_t>(c1, lo);
    // c2 is inclusive while hi is exclusive, hence the - 1.
    const std::int64_t last = std::min<std::int64_t>(c2, hi - 1);
    // Chunks of 512 coordinates hold at most 256 set pixels; only the set positions are visited.
    std::array<DrawPoint, 256> buf;
    for (std::int64_t chunk = first; chunk <= last; chunk += 512) {
        const std::int64_t chunkLast = std::min(last, chunk + 511);
        std::size_t n = 0;
        std::int64_t c = chunk;
        while (c <= chunkLast) {
            // Unsigned arithmetic keeps the cycle of four intact below zero: with phase 0,
            // coordinate -1 gives 3 and is set.
            const auto bits = (static_cast<std::uint64_t>(phase) + static_cast<std::uint64_t>(c)) & 3u;
            if (bits < 2) {
                // Jumps straight to the next set pixel: two ahead from 0, one ahead from 1.
                c += 2 - static_cast<std::int64_t>(bits);
                continue;
            }
            buf[n++] = At<Vertical>(c, across);
            // A pair may straddle two chunks. Its second pixel is then left to the next chunk,
            // which starts at bits == 3.
            if (bits == 2 && c < chunkLast)
                buf[n++] = At<Vertical>(c + 1, across);
            // Both steps land on bits == 2, the start of the next pair.
            c += bits == 2 ? 4 : 3;
        }
        if (n)
            dc.SetPixels(std::span<const DrawPoint>(buf.data(), n), color);
    }
}

template <bool Vertical>
void DotLinePen(IDrawSink& dc, int c1, int c2, int across)
{
    std::int64_t lo, hi;
    if (!AxisClip<Vertical>(dc, across, lo, hi))
        return;
    std::int64_t c = c1;
    // Example: c = 5 and lo = 100 give 5 + 93 / 2 * 2 = 97. A segment is drawn where bit 1 of c is
    // set, so an even skip changes neither the parity nor which segments are on.
    if (c < lo - 2)
        c += (lo - 2 - c) / 2 * 2;  // skip whole steps, keeping the parity of the start
    const std::int64_t last = std::min<std::int64_t>(std::int64_t{c2} - 2, hi);
    auto flush = [&](std::span<const DrawSegment> segs) { dc.Lines(segs); };
    Batch<DrawSegment, decltype(flush)> batch(flush);
    for (; c <= last; c += 2)
        if (static_cast<std::uint64_t>(c) & 2u)
            batch.Add({At<Vertical>(c, across), At<Vertical>(c + 2, across)});
}

template <bool Vertical>
void PatternLine(IDrawSink& dc, int c1, int c2, int across, std::span<const std::int32_t> pattern)
{
    std::int64_t lo, hi;
    if (!AxisClip<Vertical>(dc, across, lo, hi))
        return;
    // An unpaired last value draws no dash but still counts in the period, so it lengthens the gap
    // before the pattern repeats.
    const std::size_t pairs = pattern.size() / 2;
    std::int64_t period = 0;
    bool allPositive = true;
    for (std::int32_t v : pattern) {
        period += v;
        allPositive = allPositive && v >= 0;
    }
    // A pattern that does not advance would never end the line.
    if (pairs == 0 || period <= 0)
        return;
    const std::int64_t end = std::min<std::int64_t>(c2, hi);
    std::int64_t s = c1;
    // Skips whole periods but stops at least one short of the clip box: s = 0, lo = 100 and a
    // period of 8 start at 88. With a negative entry a dash may lie outside its own period, so
    // nothing is skipped then.
    if (allPositive && lo - s > period)
        s += (lo - s) / period * period - period;

    auto flush = [&](std::span<const DrawSegment> segs) { dc.Lines(segs); };
    Batch<DrawSegment, decltype(flush)> batch(flush);
    while (s < end) {
        std::int64_t e = s;
        for (std::size_t i = 0; i < pairs; ++i) {
            const std::int64_t on = pattern[2 * i];
            const std::int64_t off = pattern[2 * i + 1];
            if (e >= end)
                return;
            // The dash that reaches the end is cut there. Pattern {4, 2} from 0 to 15 gives 0-4,
            // 6-10 and 12-15.
            if (e + on >= end) {
                batch.Add({At<Vertical>(e, across), At<Vertical>(end, across)});
                return;
            }
            batch.Add({At<Vertical>(e, across), At<Vertical>(e + on, across)});
            e += on + off;
        }
        s += period;
    }
}

void Line(IDrawSink& dc, DrawPoint a, DrawPoint b)
{
    const DrawSegment seg{a, b};
    dc.Lines(std::span<const DrawSegment>(&seg, 1));
}

}  // namespace

void DrawDotHLine(IDrawSink& dc, int x1, int x2, int y, ColorRef color, int phase)
{
    DotLine<false>(dc, x1, x2, y, color, phase);
}

void DrawDotVLine(IDrawSink& dc, int x, int y1, int y2, ColorRef color, int phase)
{
    DotLine<true>(dc, y1, y2, x, color, phase);
}

void DrawDotHLinePen(IDrawSink& dc, int x1, int x2, int y) { DotLinePen<false>(dc, x1, x2, y); }

void DrawDotVLinePen(IDrawSink& dc, int x, int y1, int y2) { DotLinePen<true>(dc, y1, y2, x); }

void DrawPatternHLine(IDrawSink& dc, int x1, int x2, int y, std::span<const std::int32_t> pattern)
{
    PatternLine<false>(dc, x1, x2, y, pattern);
}

void DrawPatternVLine(IDrawSink& dc, int x, int y1, int y2, std::span<const std::int32_t> pattern)
{
    PatternLine<true>(dc, y1, y2, x, pattern);
}

void DrawArrow(IDrawSink& dc, int x1, int y1, int x2, int y2, int headMode, int headStyle, int headLength,
               int headAngle)
{
    const double a = headAngle * kDegToRad;
    // The head's extent along the shaft and to each side of it, cut to whole pixels before being
    // turned into the arrow's direction. Length 10 at 20 degrees gives 9 and 3.
    const double lc = TruncToInt(headLength * std::cos(a));
    const double ls = TruncToInt(headLength * std::sin(a));
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    const double len = std::sqrt(dx * dx + dy * dy);

    Line(dc, {x1, y1}, {x2, y2});
    // A zero-length arrow has no direction for its heads.
    if (len == 0.0)
        return;
    const double ux = dx / len;
    const double uy = dy / len;

    auto head = [&](const std::array<DrawPoint, 3>& p) {
        if (headStyle == 0) {
            // Both strokes start at the tip because a segment does not colour its end point.
            const DrawSegment segs[2] = {{p[0], p[1]}, {p[0], p[2]}};
            dc.Lines(segs);
        } else if (headStyle == 1) {
            dc.Polygon(p);
        }
    };
    // Each head is the tip plus two points lc back along the shaft and ls to either side. For an
    // arrow from (0, 0) to (100, 0) with lc = 9 and ls = 3, these are (91, -3) and (91, 3); the
    // start head mirrors them at (9, -3) and (9, 3).
    if (headMode == 1 || headMode == 2)
        head({DrawPoint{x2, y2},
              DrawPoint{Offset(x2, ls * uy - lc * ux), Offset(y2, -lc * uy - ls * ux)},
              DrawPoint{Offset(x2, -(lc * ux + ls * uy)), Offset(y2, ls * ux - lc * uy)}});
    if (headMode == 0 || headMode == 2)
        head({DrawPoint{x1, y1},
              DrawPoint{Offset(x1, lc * ux + ls * uy), Offset(y1, lc * uy - ls * ux)},
              DrawPoint{Offset(x1, lc * ux - ls * uy), Offset(y1, lc * uy + ls * ux)}});
}

void DrawArrowInRect(IDrawSink& dc, int left, int top, int right, int bottom, int direction, int headMode,
                     int headStyle, int headLength, int headAngle)
{
    // Summed in 64 bits, as left + right can exceed the int range.
    const int cx = static_cast<int>((std::int64_t{left} + right) / 2);
    const int cy = static_cast<int>((std::int64_t{top} + bottom) / 2);
    DrawPoint from, to;
    switch (direction) {
    case 0: from = {cx, bottom}; to = {cx, top}; break;
    case 1: from = {left, cy}; to = {right, cy}; break;
    case 2: from = {left, bottom}; to = {right, top}; break;
    case 3: from = {right, bottom}; to = {left, top}; break;
    case 4: from = {left, top}; to = {right, bottom}; break;
    default: from = {right, top}; to = {left, bottom}; break;
    }
    DrawArrow(dc, from.x, from.y, to.x, to.y, headMode, headStyle, headLength, headAngle);
}

void DrawRectFrame(IDrawSink& dc, int left, int top, int right, int bottom, bool filled)
{
    if (filled) {
        dc.Rectangle(left, top, right, bottom);
        return;
    }
    // Right and bottom are exclusive, hence the - 1. The first corner is repeated to close the
    // outline, and since a polyline leaves its last point uncoloured, that corner is not drawn
    // twice.
    const DrawPoint pts[5] = {{left, top}, {left, bottom - 1}, {right - 1, bottom - 1}, {right - 1, top}, {left, top}};
    dc.Polyline(pts);
}

void DrawRoundRectFrame(IDrawSink& dc, int left, int top, int right, int bottom, bool filled, int w, int h)
{
    if (filled) {
        dc.RoundRect(left, top, right, bottom, w, h);
        return;
    }
    int penWidth = 1;
    ColorRef penColor = 0xFFFFFF;
    // Without a readable pen the frame falls back to one-pixel white, which also selects the pixel
    // arcs below.
    if (!dc.GetPen(penWidth, penColor)) {
        penWidth = 1;
        penColor = 0xFFFFFF;
    }
    // Each edge stops where an arc begins. With right = 100 and w = 10 the top edge ends before x
    // = 89, and the top right arc starts at 89.
    const DrawSegment edges[4] = {
        {{left + w, top}, {right - w - 1, top}},
        {{left, top + h}, {left, bottom - h - 1}},
        {{left + w, bottom - 1}, {right - w - 1, bottom - 1}},
        {{right - 1, top + h}, {right - 1, bottom - h - 1}},
    };
    dc.Lines(edges);
    // A one-pixel pen gets exact pixels in its colour; wider pens draw the arcs themselves.
    const bool usePen = penWidth != 1;
    DrawEllipseOutline(dc, left, top, left + 2 * w, top + 2 * h, kOctantTopLeft | kOctantLeftUp, penColor, usePen);
    DrawEllipseOutline(dc, left, bottom - 1, left + 2 * w, bottom - 2 * h - 1, kOctantLeftDown | kOctantBottomLeft,
                       penColor, usePen);
    // The right and bottom boxes run backwards from the last pixel inside the frame.
    // DrawEllipseOutline accepts either order, since it takes midpoints and absolute sizes.
    DrawEllipseOutline(dc, right - 1, top, right - 2 * w - 1, top + 2 * h, kOctantRightUp | kOctantTopRight,
                       penColor, usePen);
    DrawEllipseOutline(dc, right - 1, bottom - 1, right - 2 * w - 1, bottom - 2 * h - 1,
                       kOctantBottomRight | kOctantRightDown, penColor, usePen);
}

void DrawHexagon(IDrawSink& dc, int left, int top, int right, int bottom, int angle)
{
    // The shorter side sets the radius, so the hexagon stays regular. A 100 by 60 box at the
    // origin with angle 0 has its centre at (50, 30) and its first vertex at (80, 30).
    const std::int64_t size = std::min(std::int64_t{right} - left, std::int64_t{bottom} - top);
    const double radius = static_cast<double>(size) / 2.0;
    const int cx = static_cast<int>((std::int64_t{left} + right) / 2);
    const int cy = static_cast<int>((std::int64_t{top} + bottom) / 2);
    const double a = angle * kDegToRad;
    auto vertex = [&](double t) { return DrawPoint{Offset(cx, radius * std::cos(t)), Offset(cy, radius * std::sin(t))}; };

    std::vector<DrawPoint> pts{vertex(a)};
    // The first step returns to the starting vertex; the accumulated steps close the outline.
    for (double step = 0.0; step <= kTwoPi; step += kThirdPi)
        if (step > 0.0)
            pts.push_back(vertex(a + step));
    dc.Polyline(pts);
}

void DrawStar(IDrawSink& dc, int left, int top, int right, int bottom, int n, double ratio, int angle, bool filled)
{
    // n comes from mark settings stored in files: keep the vertex array to a 16-bit count.
    if (n < 1 || n > 65535)
        return;
    const double cx = static_cast<double>((std::int64_t{left} + right) / 2);
    const double cy = static_cast<double>((std::int64_t{top} + bottom) / 2);
    // Separate radii stretch the star to the box, unlike the hexagon.
    const double rx = static_cast<double>((std::int64_t{right} - left) / 2);
    const double ry = static_cast<double>((std::int64_t{bottom} - top) / 2);
    const double a = angle * kDegToRad;

    std::vector<DrawPoint> pts;
    pts.reserve(2 * static_cast<std::size_t>(n) + 1);
    for (int j = 0; j <= 2 * n; ++j) {
        // Vertices lie half a point apart, starting straight below the centre with an inner one;
        // odd j are the tips. With an odd n and angle 0, j = n falls straight above the centre, so
        // a tip points up. The last j completes the turn and closes the polyline.
        const double t = j * kPi / n + kHalfPi + a;
        const double scale = (j % 2) ? 1.0 : ratio;
        pts.push_back({TruncToInt(std::cos(t) * rx * scale + cx), TruncToInt(std::sin(t) * ry * scale + cy)});
    }
    if (filled)
        dc.Polygon(pts);
    else
        dc.Polyline(pts);
}

void DrawXMark(IDrawSink& dc, int left, int top, int right, int bottom, int sizePercent)
{
    const std::int64_t width = std::int64_t{right} - left;
    const std::int64_t height = std::int64_t{bottom} - top;
    const std::int64_t shrink = 100 - std::int64_t{sizePercent};
    // Half of the removed share goes to each side: width 100 at 60 percent gives 100 * 40 / 100 /
    // 2 = 20. Above 100 percent the value is negative and the mark grows past the box.
    const std::int64_t sx = width * shrink / 100 / 2;
    const std::int64_t sy = height * shrink / 100 / 2;
    const int l = ClampToInt(left + sx), r = ClampToInt(right - sx);
    const int t = ClampToInt(top + sy), b = ClampToInt(bottom - sy);
    const DrawSegment segs[2] = {{{l, t}, {r, b}}, {{l, b}, {r, t}}};
    dc.Lines(segs);
}

void DrawEllipseOutline(IDrawSink& dc, int left, int top, int right, int bottom, unsigned octants,
                        ColorRef color, bool usePen)
{
    const std::int64_t cx = (std::int64_t{left} + right) / 2;
    const std::int64_t cy = (std::int64_t{top} + bottom) / 2;
    const std::int64_t rx = std::llabs(std::int64_t{right} - left) / 2;
    const std::int64_t ry = std::llabs(std::int64_t{bottom} - top) / 2;
    // Past this check longR is at least 1, so scaled() can divide by it. An ellipse flat in one
    // direction only is still drawn, as a line.
    if (rx == 0 && ry == 0)
        return;
    const bool scaleY = rx > ry;
    const std::int64_t longR = scaleY ? rx : ry;
    const std::int64_t shortR = scaleY ? ry : rx;

    struct Octant {
        unsigned flag;
        bool horizontalEnd;  // walked from an end of the horizontal axis: X is the horizontal offset
        int sx, sy;          // signs of the horizontal and vertical offsets
    };
    static constexpr Octant kOctants[8] = {
        {0x01, true, 1, -1},  {0x02, false, 1, -1}, {0x04, false, -1, -1}, {0x08, true, -1, -1},
        {0x10, true, -1, 1},  {0x20, false, -1, 1}, {0x40, false, 1, 1},   {0x80, true, 1, 1},
    };

    // Octants that cannot reach the clip box (widened by the pen) are not walked at all; the others are
    // handed over in batches, so that a huge ellipse never needs a list of all its points.
    DrawRect clip = dc.ClipBox();
    int penWidth = 1;
    ColorRef penColor = 0;
    const std::int64_t margin = usePen && dc.GetPen(penWidth, penColor) ? std::max(penWidth, 1) : 1;
    // Along the walk the major offset X runs from L down to about L / sqrt 2 and the minor offset Y from 0
    // up to about as much; two pixels of slack cover the rounding of the walk.
    const std::int64_t majorLo = std::max<std::int64_t>(0, static_cast<std::int64_t>(longR * 0.70710678) - 2);
    const std::int64_t minorHi = std::min<std::int64_t>(longR, static_cast<std::int64_t>(longR * 0.70710679) + 2);
    // The walk follows a circle of radius longR, and the offset on the shorter axis is scaled down
    // afterwards. Radii 10 and 5 turn an offset of 7 into 3.
    auto scaled = [&](std::int64_t k) { return k * shortR / longR; };
    auto reaches = [&](const Octant& o) {
        std::int64_t hLo = o.horizontalEnd ? majorLo : 0, hHi = o.horizontalEnd ? longR : minorHi;
        std::int64_t vLo = o.horizontalEnd ? 0 : majorLo, vHi = o.horizontalEnd ? minorHi : longR;
        if (scaleY) {
            vLo = scaled(vLo);
            vHi = scaled(vHi);
        } else {
            hLo = scaled(hLo);
            hHi = scaled(hHi);
        }
        // A negative sign swaps the ends of a range, so the test below takes the min and max
        // again.
        const std::int64_t x1 = cx + o.sx * hLo, x2 = cx + o.sx * hHi;
        const std::int64_t y1 = cy + o.sy * vLo, y2 = cy + o.sy * vHi;
        return std::max(x1, x2) + margin >= clip.left && std::min(x1, x2) - margin < clip.right &&
               std::max(y1, y2) + margin >= clip.top && std::min(y1, y2) - margin < clip.bottom;
    };

    constexpr std::size_t kBatch = 1024;
    std::vector<DrawPoint> pts;
    pts.reserve(std::min<std::size_t>(kBatch, static_cast<std::size_t>(longR) + 2));
    auto send = [&] {
        if (usePen)
            dc.Polyline(pts);
        else
            dc.SetPixels(pts, color);
    };
    for (const Octant& o : kOctants) {
        if (!(octants & o.flag) || !reaches(o))
            continue;
        pts.clear();
        // d falls by a growing amount as y rises; once it is negative, x steps in by one and d
        // gets 2x - 2 back. Radius 10 yields (10, 0) to (10, 4), (9, 5), (9, 6) and (8, 7), and
        // stops at x = 7, y = 8, past the diagonal.
        std::int64_t x = longR, y = 0, d = longR;
        do {
            std::int64_t hx = o.horizontalEnd ? x : y;
            std::int64_t vy = o.horizontalEnd ? y : x;
            if (scaleY)
                vy = scaled(vy);
            else
                hx = scaled(hx);
            pts.push_back({ClampToInt(cx + o.sx * hx), ClampToInt(cy + o.sy * vy)});
            if (pts.size() == kBatch) {
                send();
                // A polyline goes on from the last point it reached.
                const DrawPoint last = pts.back();
                pts.clear();
                if (usePen)
                    pts.push_back(last);
            }
            d += 1 - 2 * y;
            ++y;
            if (d < 0) {
                d += 2 * x - 2;
                --x;
            }
        } while (x >= y);
        // With the pen, a single point left here is just the one carried over from the batch
        // already sent, and there is nothing more to connect.
        if (pts.size() > (usePen ? 1u : 0u))
            send();
    }
}

}  // namespace quon
