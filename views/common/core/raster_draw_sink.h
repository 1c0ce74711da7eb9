#pragma once
// The drawing primitives' sink over an image raster: pixels and pen lines written straight into it.
#include "common/draw_sink.h"
#include "views/common/core/wave_raster.h"

namespace quon {

class RasterDrawSink : public IDrawSink {
public:
    explicit RasterDrawSink(CWaveRaster& raster) : raster_(raster) {}

    void SetPixels(std::span<const DrawPoint> points, ColorRef color) override;
    void Lines(std::span<const DrawSegment> segments) override;
    void Polyline(std::span<const DrawPoint> points) override;
    // Outlines only: nothing the views draw into a raster fills a shape.
    void Polygon(std::span<const DrawPoint> points) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void RoundRect(int left, int top, int right, int bottom, int, int) override { Rectangle(left, top, right, bottom); }
    bool GetPen(int& width, ColorRef& color) const override;
    DrawRect ClipBox() const override;

private:
    CWaveRaster& raster_;
};

}  // namespace quon
