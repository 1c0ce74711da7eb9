/*
 * Computes the points of small marks and two sizes: where a screen image lands on a printer page,
 * and how large the off-screen image may become. The mark functions add fixed pixel offsets to an
 * anchor point or band edge, with y growing downward, so the flags and icons stand above their
 * anchor. Every function depends on its arguments alone, so they can be called in any order.
 */
#include "views/common/core/wave_marks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quon {

std::array<MarkPoint, 3> GaugeTrianglePoints(int direction, int x, int y, int low, int high)
{
    // Offsets per direction (0 right, 1 left, 2 up) and variant (0 near low, 1 inside, 2 near high).
    static constexpr MarkPoint kOffsets[3][3][3] = {
        {{{0, 0}, {-3, 0}, {-3, 3}}, {{0, 0}, {-3, -3}, {-3, 3}}, {{0, 0}, {-3, -3}, {-3, 0}}},
        {{{0, 0}, {3, 0}, {3, 3}}, {{0, 0}, {3, -3}, {3, 3}}, {{0, 0}, {3, -3}, {3, 0}}},
        {{{0, 0}, {0, 3}, {3, 3}}, {{0, 0}, {3, 3}, {-3, 3}}, {{0, 0}, {-3, 3}, {0, 3}}},
    };
    const int d = direction >= 0 && direction <= 2 ? direction : 0;
    const long long v = d == 2 ? x : y;
    // The low end is tested first, so it wins on a gauge too short for both. With low 100, a value
    // of 102 is below 103 and takes variant 0. The comparison is in long long so that low + 3 and
    // high - 3 cannot overflow.
    const int f = v < static_cast<long long>(low) + 3 ? 0 : v > static_cast<long long>(high) - 3 ? 2 : 1;
    std::array<MarkPoint, 3> p;
    for (int i = 0; i < 3; ++i)
        p[i] = {x + kOffsets[d][f][i].x, y + kOffsets[d][f][i].y};
    return p;
}

std::array<MarkPoint, 4> LetterFlagPolygon(int x, int y)
{
    return {{{x - 5, y}, {x + 5, y}, {x + 5, y - 11}, {x - 5, y - 11}}};
}

MarkRect LetterFlagTextRect(int x, int y)
{
    // One pixel inside LetterFlagPolygon on every side; change both together.
    return {x - 5 + 1, y - 11 + 1, x + 5 - 1, y - 1};
}

std::array<MarkPoint, 3> TriangleIconPolygon(int x, int y)
{
    return {{{x, y}, {x + 6, y - 10}, {x - 6, y - 10}}};
}

std::array<MarkPoint, 6> CheckeredFlagPolygon(int x, int y)
{
    return {{{x, y}, {x + 1, y - 2}, {x + 1, y - 4}, {x + 10, y - 4}, {x + 10, y - 10}, {x, y - 10}}};
}

std::array<MarkLine, 7> CheckeredFlagLines(int x, int y)
{
    // Lines two pixels apart cut the flag's body, y - 10 to y - 4, into three rows of five cells.
    return {{{{x, y - 8}, {x + 10, y - 8}},
             {{x, y - 6}, {x + 10, y - 6}},
             {{x, y - 4}, {x + 10, y - 4}},
             {{x + 2, y - 10}, {x + 2, y - 4}},
             {{x + 4, y - 10}, {x + 4, y - 4}},
             {{x + 6, y - 10}, {x + 6, y - 4}},
             {{x + 8, y - 10}, {x + 8, y - 4}}}};
}

std::array<MarkPoint, 5> TFlagOuterPolygon(int x, int y)
{
    return {{{x, y}, {x + 2, y - 2}, {x + 10, y - 2}, {x + 10, y - 13}, {x, y - 13}}};
}

std::array<MarkPoint, 8> TFlagInnerPolygon(int x, int y)
{
    // The outline of the letter T, kept two pixels inside the body of TFlagOuterPolygon.
    return {{{x + 4, y - 4},
             {x + 6, y - 4},
             {x + 6, y - 9},
             {x + 8, y - 9},
             {x + 8, y - 11},
             {x + 2, y - 11},
             {x + 2, y - 9},
             {x + 4, y - 9}}};
}

std::array<MarkPoint, 9> LegendUpArrow(int left, int right, int top)
{
    // Halving the width instead of left + right avoids overflow; rows of 1, 3 and 5 pixels follow
    // downward.
    const int cx = left + (right - left) / 2;
    return {{{cx, top + 2},
             {cx - 1, top + 3}, {cx, top + 3}, {cx + 1, top + 3},
             {cx - 2, top + 4}, {cx - 1, top + 4}, {cx, top + 4}, {cx + 1, top + 4}, {cx + 2, top + 4}}};
}

std::array<MarkPoint, 9> LegendDownArrow(int left, int right, int bottom)
{
    const int cx = left + (right - left) / 2;
    return {{{cx - 2, bottom - 5}, {cx - 1, bottom - 5}, {cx, bottom - 5}, {cx + 1, bottom - 5}, {cx + 2, bottom - 5},
             {cx - 1, bottom - 4}, {cx, bottom - 4}, {cx + 1, bottom - 4},
             {cx, bottom - 3}}};
}

namespace {

// Truncation toward zero, limited to the int range.
int TruncToInt(double v)
{
    // Converting a NaN, an infinity or an out-of-range double to int is undefined, so these cases
    // are settled before the cast.
    if (!std::isfinite(v))
        return 0;
    v = std::trunc(v);
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

PrintFit ComputePrintFit(const PrintFitInput& in)
{
    PrintFit fit;
    // A page that reports no size, or an empty image, has nothing to map; the caller prints nothing.
    if (in.horzSizeMm <= 0 || in.vertSizeMm <= 0 || in.horzRes <= 0 || in.vertRes <= 0 || in.imageWidth <= 0 ||
        in.imageHeight <= 0)
        return fit;
    const double kx = static_cast<double>(in.horzSizeMm) / in.horzRes;  // millimetres per device pixel
    const double ky = static_cast<double>(in.vertSizeMm) / in.vertRes;
    // Margins become device pixels: 250 mm over 4000 pixels is 0.0625 mm each, so 10 mm is 160
    // pixels.
    const int ml = TruncToInt(in.marginLeft / kx);
    const int mt = TruncToInt(in.marginTop / ky);
    const int mr = TruncToInt(in.marginRight / kx);
    const int mb = TruncToInt(in.marginBottom / ky);
    fit.drawRect = {in.printable.left + ml, in.printable.top + mt, in.printable.right - mr,
                    in.printable.bottom - mb};
    const int w = in.imageWidth;
    const int h = in.imageHeight;
    int offsetX = 0;
    int offsetY = 0;
    if (in.keepAspect) {
        const long long dx = TruncToInt((fit.drawRect.right - fit.drawRect.left) / kx);
        const long long dy = TruncToInt((fit.drawRect.bottom - fit.drawRect.top) / ky);
        // The axis with the larger whole-number scale has room to spare, and half of that room
        // becomes the offset. At 0.0625 mm per pixel, a 400 x 300 image in a 3200 x 4800 rectangle
        // gives sx 128 and sy 256, so offsetY is 0.0625 * (76800 - 38400) / 2 = 1200.
        const long long sx = dx / w;
        const long long sy = dy / h;
        if (sx > sy)
            offsetX = TruncToInt(kx * static_cast<double>(dx - sy * w) / 2);
        else
            offsetY = TruncToInt(ky * static_cast<double>(dy - sx * h) / 2);
    }
    fit.viewportX = ml + offsetX;
    fit.viewportY = mt + offsetY;
    // Equal scales on both axes: the longer side of the viewport shrinks to the image's aspect.
    const int vw = fit.drawRect.right - fit.drawRect.left;
    const int vh = fit.drawRect.bottom - fit.drawRect.top;
    // Margins that use up the page leave `valid` false, although drawRect and the viewport origin
    // are already filled in.
    if (vw <= 0 || vh <= 0)
        return fit;
    const double scale = std::min(static_cast<double>(vw) / w, static_cast<double>(vh) / h);
    fit.viewportWidth = TruncToInt(w * scale + 0.5);
    fit.viewportHeight = TruncToInt(h * scale + 0.5);
    fit.valid = true;
    return fit;
}

MonitorSize ComputeMaxImageSize(const std::vector<Rect>& screens)
{
    if (screens.empty())
        return {};
    const MonitorSize largest = MaxMonitorSize(screens);
    // Starting from a real monitor keeps the point (0, 0) out of the union unless a monitor covers
    // it.
    Rect virt = screens[0];
    for (const Rect& s : screens) {
        virt.left = std::min(virt.left, s.left);
        virt.top = std::min(virt.top, s.top);
        virt.right = std::max(virt.right, s.right);
        virt.bottom = std::max(virt.bottom, s.bottom);
    }
    // Three 1920 x 1080 monitors side by side span 5760 pixels, but the width stops at 2 * 1920 =
    // 3840; the height stays 1080.
    return {std::max(screens[0].Width(), std::min(2 * largest.width, virt.Width())),
            std::max(screens[0].Height(), std::min(2 * largest.height, virt.Height()))};
}

}  // namespace quon
