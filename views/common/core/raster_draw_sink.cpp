/*
 * Translates point, segment and shape calls into pixel writes and pen moves on the raster, which
 * supplies the pen colour and clip.
 */
#include "views/common/core/raster_draw_sink.h"

namespace quon {

void RasterDrawSink::SetPixels(std::span<const DrawPoint> points, ColorRef color)
{
    for (const DrawPoint& p : points)
        raster_.SetPixel(p.x, p.y, color);
}

void RasterDrawSink::Lines(std::span<const DrawSegment> segments)
{
    for (const DrawSegment& s : segments) {
        raster_.MoveTo(s.a.x, s.a.y);
        raster_.LineTo(s.b.x, s.b.y);
    }
}

void RasterDrawSink::Polyline(std::span<const DrawPoint> points)
{
    if (points.empty())
        return;
    // A single point only moves the pen; no line is drawn.
    raster_.MoveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        raster_.LineTo(points[i].x, points[i].y);
}

void RasterDrawSink::Polygon(std::span<const DrawPoint> points)
{
    Polyline(points);
    // Closes the outline from where Polyline left the pen, so nothing may move it in between.
    if (points.size() > 1)
        raster_.LineTo(points[0].x, points[0].y);
}

void RasterDrawSink::Rectangle(int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive: (0, 0, 10, 5) has its far corner at (9, 4).
    const DrawPoint corners[] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
    Polygon(corners);
}

bool RasterDrawSink::GetPen(int& width, ColorRef& color) const
{
    width = 1;
    color = raster_.PenColor();
    return true;
}

DrawRect RasterDrawSink::ClipBox() const
{
    const Rect& c = raster_.Clip();
    return {c.left, c.top, c.right, c.bottom};
}

}  // namespace quon
