/*
 * Draws a graph's grid pixel by pixel, clipped to the drawing area. DrawGridLines sets the dots
 * first, then makes two passes over the horizontal and vertical lines, asking the two line-kind
 * functions which pass a line belongs to. Columns are judged by triggerPixels plus their offset in
 * the graph, so the caller has to fill that field, as TriggerPixels computes it, before drawing.
 */
#include "views/wave/core/wave_grid.h"

#include <algorithm>

namespace quon {

namespace {

// A modulus that never divides by zero: a spacing below 1 matches nothing.
bool Multiple(std::int64_t value, std::int64_t spacing, std::int64_t offset = 0)
{
    // The remainder takes the sign of value, so with offset 0 columns left of the trigger match
    // too: -40 % 20 is 0.
    return spacing > 0 && value % spacing == offset;
}

// Screen dots: two pixels on, two off.
bool DotOn(std::int64_t n) { return ((n % 4) + 4) % 4 < 2; }

}  // namespace

std::int64_t TriggerPixels(std::int64_t first, std::int64_t scroll, std::int64_t trigger, int numerator, int denominator)
{
    // Dividing first keeps whole steps: 25 samples at 10 samples per 3 pixels give 6 pixels, not
    // 7.
    return ((first + scroll - trigger) / std::max(1, numerator)) * denominator;
}

int HorzGridLineKind(const GridInput& in, int k)
{
    const VoltStep& s = in.step;
    if ((in.gridType & kGridHorzEmphasis) &&
        (Multiple(k, s.emphasisSpacing, s.emphasisOffset) || k == 0 || k == in.voltDivisions))
        return 2;
    if ((in.gridType & kGridHorzAux) && Multiple(k, s.auxSpacing))
        return 1;
    return 0;
}

int VertGridLineKind(const GridInput& in, std::int64_t c)
{
    // Tested before the auxiliary kind because a fifth division is also a plain one: with both
    // bits set and 20 pixels per division, column 100 is emphasis and column 120 auxiliary.
    if ((in.gridType & kGridVertEmphasis) && Multiple(c, std::int64_t{5} * in.pixelsPerTimeDiv))
        return 2;
    if ((in.gridType & kGridVertAux) && Multiple(c, in.pixelsPerTimeDiv))
        return 1;
    return 0;
}

void DrawGridLines(CWaveRaster& raster, const GridInput& in)
{
    const Rect& g = in.graph;
    const Rect& a = in.area;
    if (a.IsEmpty() || in.voltDivisions <= 0)
        return;
    const auto inArea = [&](int x, int y) { return x >= a.left && x < a.right && y >= a.top && y < a.bottom; };
    const auto column = [&](int x) { return in.triggerPixels - g.left + x; };
    const int lineRight = std::min(g.right - 1, a.right);

    if ((in.gridType & kGridDots) && !in.sizing && in.pixelsPerTimeDiv / 5 > 0) {
        const int r = in.pixelsPerVoltDiv <= 30 ? 5 : 10;
        const int rows = in.voltDivisions * r;
        const int height = in.voltDivisions * in.pixelsPerVoltDiv;
        for (int x = a.left; x < a.right; ++x) {
            const std::int64_t c = column(x);
            if (!Multiple(c, in.pixelsPerTimeDiv / 5) || VertGridLineKind(in, c) != 0)
                continue;
            for (int j = 1; j < rows; ++j) {
                if (((in.gridType & kGridHorzAux) && j % r == 0) ||
                    ((in.gridType & kGridHorzEmphasis) && Multiple(j, std::int64_t{in.step.emphasisSpacing} * r)))
                    continue;
                // Scaling from the whole height keeps rounding from adding up: 10 divisions of 32
                // pixels make 100 steps over 320 pixels, and j = 3 lands 9 pixels down.
                const int y = g.top + static_cast<int>(std::int64_t{height} * j / rows);
                if (inArea(x, y))
                    raster.SetPixel(x, y, in.dotColor);
            }
        }
    }

    // Emphasis lines come second so that their colour wins where they cross auxiliary ones.
    for (int pass = 1; pass <= 2; ++pass) {
        const ColorRef color = pass == 2 ? in.emphasisColor : in.auxColor;
        for (int k = 0; k <= in.voltDivisions; ++k) {
            if (HorzGridLineKind(in, k) != pass)
                continue;
            const int y = g.top + k * in.pixelsPerVoltDiv;
            if (y < a.top || y >= a.bottom)
                continue;
            for (int x = a.left; x < lineRight; ++x)
                if (pass == 2 || in.auxSolidH || (in.screen ? DotOn(x - g.left + in.scrollPixels) : DotOn(x - g.left)))
                    raster.SetPixel(x, y, color);
        }
        for (int x = a.left; x < a.right; ++x) {
            if (VertGridLineKind(in, column(x)) != pass)
                continue;
            const bool solid = pass == 2 || in.auxSolidV;
            const int bottom = std::min(a.bottom, solid ? g.bottom : g.bottom - 2);
            for (int y = std::max(a.top, g.top); y < bottom; ++y)
                if (solid || DotOn(y - g.top))
                    raster.SetPixel(x, y, color);
        }
    }
}

}  // namespace quon
