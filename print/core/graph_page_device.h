#pragma once
// The page device a printed page draws on, in its two roles: the attribute device measures (resolution,
// colour capability, text) and the output device draws primitives in device pixels. A print uses the
// printer for both; the preview draws on an image but measures on the printer, so both place the same labels.
#include "common/color.h"
#include "common/log_font.h"

#include <string_view>
#include <vector>

namespace quon {

struct DevicePoint {
    int x = 0;
    int y = 0;
    bool operator==(const DevicePoint&) const = default;
};

// Device pixels; right and bottom are exclusive.
struct DeviceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const DeviceRect&) const = default;
};

// One line of a batch; with `endPixel` its end point is set as well. A stroke with a `dash` is a dashed
// hairline along one axis from `from` to `to`, both ends included: dashes of `dash` pixels and gaps of
// `gap`, the first dash at `from`, and a last, shorter dash that reaches `to`.
struct DeviceStroke {
    DevicePoint from;
    DevicePoint to;
    bool endPixel = false;
    int dash = 0;
    int gap = 0;
    bool operator==(const DeviceStroke&) const = default;
};

// The dashes of a dashed stroke, each as the line (ending short of `to`, as a line does) that draws it.
template <class Fn>
void ForEachDash(const DeviceStroke& s, Fn&& fn)
{
    const bool byX = s.from.y == s.to.y;
    const int from = byX ? s.from.x : s.from.y;
    const int to = byX ? s.to.x : s.to.y;
    const int step = to >= from ? 1 : -1;
    auto at = [&](int v) { return byX ? DevicePoint{v, s.from.y} : DevicePoint{s.from.x, v}; };
    int start = from;
    for (int left = (to - from) * step + 1; left > 0; left -= s.dash + s.gap) {
        const int end = left < s.dash ? to + step : start + step * s.dash;
        fn(at(start), at(end));
        start += step * (s.dash + s.gap);
    }
}

struct GraphTextMetrics {
    int height = 0;
    int ascent = 0;
    int externalLeading = 0;
};

class IGraphPageDevice {
public:
    virtual ~IGraphPageDevice() = default;

    // Attribute role.
    virtual int LogPixelsX() const = 0;
    virtual int LogPixelsY() const = 0;
    virtual bool IsTwoColour() const = 0;
    // Fonts are device-pixel high (the record's height); text is measured unrotated. Every text is UTF-8:
    // the engine turns the recording's own texts from its code page as it takes them from the header.
    virtual GraphTextMetrics TextMetrics(const LogFont& font) const = 0;
    virtual int TextWidth(const LogFont& font, std::string_view text) const = 0;

    // Output role. A width of 0 is one device pixel; wider pens have round caps and joins.
    virtual void Line(DevicePoint from, DevicePoint to, int width, ColorRef color) = 0;
    virtual void Pixel(DevicePoint at, ColorRef color) = 0;
    // Many lines of one pen as one path: the same pixels as Line (and Pixel at the ends asked for) one by one.
    virtual void Strokes(const std::vector<DeviceStroke>& strokes, int width, ColorRef color)
    {
        for (const DeviceStroke& s : strokes) {
            if (s.dash > 0) {
                ForEachDash(s, [&](DevicePoint a, DevicePoint b) { Line(a, b, width, color); });
                continue;
            }
            Line(s.from, s.to, width, color);
            if (s.endPixel)
                Pixel(s.to, color);
        }
    }
    virtual void FillRect(const DeviceRect& rect, ColorRef color) = 0;
    // The border lies inside `outer` (an inside-frame pen); the rest is filled.
    virtual void Box(const DeviceRect& outer, int border, ColorRef borderColor, ColorRef fill) = 0;
    // Closed polygon, alternate fill, solid border.
    virtual void Polygon(const std::vector<DevicePoint>& points, ColorRef fill, int border, ColorRef borderColor) = 0;
    // Transparent text whose cell's top-left corner is `reference`, turned by `escapement` tenths of a
    // degree counter-clockwise.
    virtual void Text(DevicePoint reference, int escapement, const LogFont& font, std::string_view text,
                      ColorRef color) = 0;
    virtual void SaveClip(const DeviceRect& clip) = 0;
    virtual void RestoreClip() = 0;
};

}  // namespace quon
