/*
 * Arithmetic on colour components and font heights that keeps its results in range, and the
 * default font record.
 */
#include "common/color_font.h"

#include <algorithm>
#include <cmath>

namespace quon {

ColorRef ColorToGray(ColorRef color)
{
    // The weights add up to 100, so white stays 255 and no component can overflow; pure red gives
    // 76.
    const int g = (30 * RedOf(color) + 59 * GreenOf(color) + 11 * BlueOf(color)) / 100;
    return Rgb(g, g, g);
}

ColorRef ScaleColor(ColorRef color, double factor)
{
    auto scale = [factor](int c) {
        const double v = c * factor;
        // A NaN would pass through clamp, and converting it to int is undefined.
        return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, 0.0, 255.0));
    };
    return Rgb(scale(RedOf(color)), scale(GreenOf(color)), scale(BlueOf(color)));
}

int PointsToLogicalHeight(int points, int dpi)
{
    // 12 points at 96 dpi give 16.5, cut to 16 and returned as -16.
    const double h = std::trunc(static_cast<double>(points) * dpi / 72.0 + 0.5);
    return -static_cast<int>(std::clamp(h, -2147483647.0, 2147483647.0));
}

void InitLogFont(LogFont& font, int height, int weight)
{
    font = LogFont{};
    font.height = height;
    font.weight = weight;
    font.charSet = 1;        // default character set
    font.outPrecision = 3;   // stroke precision
    font.clipPrecision = 2;  // stroke clipping
    font.quality = 1;        // draft
    font.pitchAndFamily = 0x32;  // variable pitch, modern family
    font.SetFace("Times New Roman");
}

}  // namespace quon
