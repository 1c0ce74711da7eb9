#include "views/common/core/raster_strokes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quon {

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

DrawPoint Direction(DrawPoint from, DrawPoint to) { return {Sign(to.x - from.x), Sign(to.y - from.y)}; }

bool AxisAligned(DrawPoint a, DrawPoint b) { return a.x == b.x || a.y == b.y; }

// The pixels p .. q (q left out) of an axis-aligned run hold (x, y).
bool Covers(DrawPoint p, DrawPoint q, int x, int y)
{
    if (p.y == q.y && y == p.y)
        return q.x > p.x ? x >= p.x && x < q.x : x <= p.x && x > q.x;
    if (p.x == q.x && x == p.x)
        return q.y > p.y ? y >= p.y && y < q.y : y <= p.y && y > q.y;
    return false;
}

ColorRef ColorOfPixel(std::uint32_t p)
{
    return Rgb(static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF));
}

// How many strokes back a line or pixel may join one of its pen: enough for the channels a view draws
// column by column, few enough that a long drawing stays quick.
constexpr std::size_t kLookBack = 32;

// The pixels a segment's pen may cover, its end included.
Rect BoxOf(DrawPoint a, DrawPoint b, int width)
{
    const int grow = width / 2;
    return {std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow, std::max(a.x, b.x) + 1 + grow,
            std::max(a.y, b.y) + 1 + grow};
}

Rect United(const Rect& a, const Rect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Joins a -> b to the polyline `points` when it goes on from its end or along its single run.
bool JoinSegment(std::vector<DrawPoint>& points, DrawPoint a, DrawPoint b)
{
    DrawPoint& q = points.back();
    const DrawPoint p = points[points.size() - 2];
    const DrawPoint d = Direction(p, q);
    const bool straight = AxisAligned(p, q) && AxisAligned(a, b) && Direction(a, b) == d;
    if (q == a) {
        // Straight on along an axis moves the end; any other turn is a corner of the polyline.
        if (straight)
            q = b;
        else
            points.push_back(b);
        return true;
    }
    // A line along a single run that starts on it lengthens it.
    if (points.size() != 2 || !straight || !Covers(p, q, a.x, a.y))
        return false;
    if (d.x > 0)
        q.x = std::max(q.x, b.x);
    else if (d.x < 0)
        q.x = std::min(q.x, b.x);
    else if (d.y > 0)
        q.y = std::max(q.y, b.y);
    else
        q.y = std::min(q.y, b.y);
    return true;
}

// Joins the pixel (x, y) to a thin polyline that ends on it, covers it or is a single pixel beside it.
bool JoinPixel(std::vector<DrawPoint>& points, int x, int y)
{
    DrawPoint& q = points.back();
    const DrawPoint p = points[points.size() - 2];
    if (!AxisAligned(p, q))
        return false;
    const DrawPoint d = Direction(p, q);
    if (q == DrawPoint{x, y}) {
        // The pixel where the run stops: the run takes it.
        q = {q.x + d.x, q.y + d.y};
        return true;
    }
    if (points.size() != 2)
        return false;
    if (Covers(p, q, x, y))
        return true;
    if (q == DrawPoint{p.x + d.x, p.y + d.y} && std::abs(x - p.x) + std::abs(y - p.y) == 1) {
        // A single pixel and one beside it: a run of two in that direction.
        q = {x + (x - p.x), y + (y - p.y)};
        return true;
    }
    return false;
}

}  // namespace

template <class Joins>
RasterStroke* CRasterStrokes::JoinRecent(ColorRef color, int width, const Rect& box, Joins joins)
{
    const std::size_t n = strokes_.size();
    for (std::size_t k = n; k > 0 && n - k < kLookBack; --k) {
        RasterStroke& s = strokes_[k - 1];
        if (!s.fill && s.color == color && s.width == width && joins(s.points))
            return &s;
        // Joined to a stroke beneath this one, the new part would be drawn under it.
        if (s.rect.Intersects(box))
            return nullptr;
    }
    return nullptr;
}

void CRasterStrokes::Segment(DrawPoint a, DrawPoint b, ColorRef color, int width)
{
    if (a == b)
        return;
    const Rect box = BoxOf(a, b, width);
    if (RasterStroke* s = JoinRecent(color, width, box, [&](std::vector<DrawPoint>& pts) { return JoinSegment(pts, a, b); })) {
        s->rect = United(s->rect, box);
        return;
    }
    RasterStroke s;
    s.color = color;
    s.width = width;
    s.rect = box;
    s.points = {a, b};
    strokes_.push_back(std::move(s));
}

void CRasterStrokes::Line(int x0, int y0, int x1, int y1, ColorRef color, int width, const Rect& clip)
{
    if (clip.IsEmpty() || (x0 == x1 && y0 == y1))
        return;
    // Straight lines are cut to the pixels the raster draws of them; a wide pen is placed by its middle.
    if (y0 == y1 || x0 == x1) {
        const bool across = y0 == y1;
        const int at = across ? y0 : x0;
        if (across ? at < clip.top || at >= clip.bottom : at < clip.left || at >= clip.right)
            return;
        const int from = across ? x0 : y0, to = across ? x1 : y1;
        const bool forward = to > from;
        int lo = forward ? from : to + 1, hi = forward ? to - 1 : from;
        lo = std::max(lo, across ? clip.left : clip.top);
        hi = std::min(hi, (across ? clip.right : clip.bottom) - 1);
        if (lo > hi)
            return;
        const int start = forward ? lo : hi, end = forward ? hi + 1 : lo - 1;
        if (across)
            Segment({start, at}, {end, at}, color, width);
        else
            Segment({at, start}, {at, end}, color, width);
        return;
    }
    // A slanted line is cut at the clip's outermost pixel centres (Liang-Barsky).
    const double dx = x1 - x0, dy = y1 - y0;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - double(clip.left), double(clip.right - 1) - x0, y0 - double(clip.top),
                         double(clip.bottom - 1) - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return;
    }
    const DrawPoint a{static_cast<int>(std::lround(x0 + t0 * dx)), static_cast<int>(std::lround(y0 + t0 * dy))};
    DrawPoint b{x1, y1};
    if (t1 < 1.0) {
        // The last pixel inside is drawn: the end, left out, lies a step beyond it.
        b = {static_cast<int>(std::lround(x0 + t1 * dx)), static_cast<int>(std::lround(y0 + t1 * dy))};
        if (std::abs(dx) >= std::abs(dy))
            b.x += Sign(x1 - x0);
        else
            b.y += Sign(y1 - y0);
    }
    Segment(a, b, color, width);
}

void CRasterStrokes::Pixel(int x, int y, ColorRef color)
{
    const Rect box{x, y, x + 1, y + 1};
    if (RasterStroke* s = JoinRecent(color, 1, box, [&](std::vector<DrawPoint>& pts) { return JoinPixel(pts, x, y); })) {
        s->rect = United(s->rect, BoxOf(s->points[s->points.size() - 2], s->points.back(), 1));
        return;
    }
    Segment({x, y}, {x + 1, y}, color, 1);
}

void CRasterStrokes::Fill(const Rect& rect, ColorRef color)
{
    if (rect.IsEmpty())
        return;
    if (!strokes_.empty() && strokes_.back().fill && strokes_.back().color == color) {
        Rect& last = strokes_.back().rect;
        if (last == rect)
            return;
        if (last.left == rect.left && last.right == rect.right && rect.top == last.bottom) {
            last.bottom = rect.bottom;
            return;
        }
        if (last.top == rect.top && last.bottom == rect.bottom && rect.left == last.right) {
            last.right = rect.right;
            return;
        }
    }
    RasterStroke s;
    s.fill = true;
    s.color = color;
    s.rect = rect;
    strokes_.push_back(s);
}

void CRasterStrokes::AddChangedPixels(const std::uint32_t* before, const std::uint32_t* after, int stride,
                                      const Rect& area)
{
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* was = before + static_cast<std::ptrdiff_t>(y) * stride;
        const std::uint32_t* now = after + static_cast<std::ptrdiff_t>(y) * stride;
        int x = area.left;
        while (x < area.right) {
            if (now[x] == was[x]) {
                ++x;
                continue;
            }
            // A run of the new colour up to its last changed pixel; pixels of that colour already are
            // taken along, as they look the same either way.
            const std::uint32_t pixel = now[x];
            int last = x;
            for (int e = x + 1; e < area.right && now[e] == pixel; ++e)
                if (was[e] != pixel)
                    last = e;
            Segment({x, y}, {last + 1, y}, ColorOfPixel(pixel), 1);
            x = last + 1;
        }
    }
}

}  // namespace quon
