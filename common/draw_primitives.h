#pragma once
// Dotted and dashed lines, arrows, pixel-exact frames and the shape marks of the waveform and XY views.
// None of them touches the sink's pen or brush; the pixel variants take their colour as an argument.
#include "common/draw_sink.h"

#include <cstdint>
#include <span>

namespace quon {

// Pixels at every c of x1..x2 (inclusive) whose bit 1 of (phase + c) is set: 2 on, 2 off.
void DrawDotHLine(IDrawSink& dc, int x1, int x2, int y, ColorRef color, int phase);
void DrawDotVLine(IDrawSink& dc, int x, int y1, int y2, ColorRef color, int phase);

// The same dotting with the pen: segments c..c+2 for c = first, first+2, ... while c <= second - 2.
void DrawDotHLinePen(IDrawSink& dc, int x1, int x2, int y);
void DrawDotVLinePen(IDrawSink& dc, int x, int y1, int y2);

// Dashes with the pen from a pattern of (on, off) pairs in pixels.
void DrawPatternHLine(IDrawSink& dc, int x1, int x2, int y, std::span<const std::int32_t> pattern);
void DrawPatternVLine(IDrawSink& dc, int x, int y1, int y2, std::span<const std::int32_t> pattern);

// Head mode: 0 at the start, 1 at the end, 2 both, other none. Head style: 0 two lines, 1 filled
// triangle, other none.
void DrawArrow(IDrawSink& dc, int x1, int y1, int x2, int y2, int headMode, int headStyle, int headLength,
               int headAngle);
// Direction: 0 up, 1 right, 2 up-right, 3 up-left, 4 down-right, other down-left.
void DrawArrowInRect(IDrawSink& dc, int left, int top, int right, int bottom, int direction, int headMode,
                     int headStyle, int headLength, int headAngle);

void DrawRectFrame(IDrawSink& dc, int left, int top, int right, int bottom, bool filled);
void DrawRoundRectFrame(IDrawSink& dc, int left, int top, int right, int bottom, bool filled, int w, int h);
void DrawHexagon(IDrawSink& dc, int left, int top, int right, int bottom, int angle);
// n points (1..65535; anything else draws nothing), inner radius = ratio x outer radius.
void DrawStar(IDrawSink& dc, int left, int top, int right, int bottom, int n, double ratio, int angle,
              bool filled);
void DrawXMark(IDrawSink& dc, int left, int top, int right, int bottom, int sizePercent);

// Octant flags of DrawEllipseOutline, each walked from the end of an axis toward the diagonal.
enum EllipseOctant : unsigned {
    kOctantRightUp = 0x01,
    kOctantTopRight = 0x02,
    kOctantTopLeft = 0x04,
    kOctantLeftUp = 0x08,
    kOctantLeftDown = 0x10,
    kOctantBottomLeft = 0x20,
    kOctantBottomRight = 0x40,
    kOctantRightDown = 0x80,
};
// Arcs of the ellipse inscribed in the rectangle; pixels in `color`, or one polyline per octant with the pen.
void DrawEllipseOutline(IDrawSink& dc, int left, int top, int right, int bottom, unsigned octants,
                        ColorRef color, bool usePen);

}  // namespace quon
