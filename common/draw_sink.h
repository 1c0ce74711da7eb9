#pragma once
// What the drawing primitives draw into. The primitives compute exact pixels, segments and polygons;
// a sink renders them with its own pen and brush (a painter adapter, or a recorder in tests).
#include "common/color.h"

#include <climits>
#include <cstdint>
#include <span>

namespace quon {

struct DrawPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const DrawPoint&, const DrawPoint&) = default;
};

// A segment from a to b colours a but not b.
struct DrawSegment {
    DrawPoint a;
    DrawPoint b;
    friend bool operator==(const DrawSegment&, const DrawSegment&) = default;
};

// Right and bottom are exclusive.
struct DrawRect {
    std::int32_t left = INT_MIN;
    std::int32_t top = INT_MIN;
    std::int32_t right = INT_MAX;
    std::int32_t bottom = INT_MAX;
};

class IDrawSink {
public:
    virtual ~IDrawSink() = default;

    // Single pixels in `color`, whatever pen is current.
    virtual void SetPixels(std::span<const DrawPoint> points, ColorRef color) = 0;
    // Separate segments with the current pen.
    virtual void Lines(std::span<const DrawSegment> segments) = 0;
    // Connected segments with the current pen; the last point is not coloured.
    virtual void Polyline(std::span<const DrawPoint> points) = 0;
    // Closed polygon: outline with the pen, inside with the brush.
    virtual void Polygon(std::span<const DrawPoint> points) = 0;
    // Rectangle covering left..right-1 and top..bottom-1 with the pen, inside with the brush.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    // As Rectangle, with corners of an ellipse w wide and h high.
    virtual void RoundRect(int left, int top, int right, int bottom, int w, int h) = 0;
    // Width and colour of the current pen; false when they cannot be read.
    virtual bool GetPen(int& width, ColorRef& color) const = 0;
    // The area that can show anything; pixel loops skip what lies outside it.
    virtual DrawRect ClipBox() const { return {}; }
};

}  // namespace quon
