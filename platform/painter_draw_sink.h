#pragma once
// Renders the drawing primitives with a QPainter: antialiasing off, the painter's own pen and brush,
// and a segment from A to B colouring A but not B as the primitives expect.
#include "common/draw_sink.h"

class QPainter;
class QColor;
class QImage;

namespace quon {

class PainterDrawSink : public IDrawSink {
public:
    explicit PainterDrawSink(QPainter& painter);

    void SetPixels(std::span<const DrawPoint> points, ColorRef color) override;
    void Lines(std::span<const DrawSegment> segments) override;
    void Polyline(std::span<const DrawPoint> points) override;
    void Polygon(std::span<const DrawPoint> points) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void RoundRect(int left, int top, int right, int bottom, int w, int h) override;
    bool GetPen(int& width, ColorRef& color) const override;
    DrawRect ClipBox() const override;

private:
    template <typename Draw>
    void WithEndExcluded(Draw draw);

    QImage* DirectImage() const;
    void WritePixels(std::span<const DrawPoint> points, const QColor& color);
    bool ThinSolidPen() const;
    void RasterizeSegments(std::span<const DrawSegment> segments);

    QPainter& painter_;
};

}  // namespace quon
