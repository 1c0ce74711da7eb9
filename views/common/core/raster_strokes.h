#pragma once
// What a raster drew, kept as strokes for a device that keeps vectors (a metafile): pen lines as polylines
// whose last point is left out, as the platform's lines are, and filled rectangles, in drawing order. A line
// that goes on where a recent stroke of its pen ended, or along it, and a pixel next to a run of its colour
// are joined to that stroke when nothing drawn since lies over them, so that a grid line drawn pixel by pixel
// or logic traces drawn column by column become a few strokes instead of thousands.
#include "common/color.h"
#include "common/draw_sink.h"
#include "common/rect.h"
#include "views/common/core/wave_raster.h"

#include <cstdint>
#include <vector>

namespace quon {

struct RasterStroke {
    bool fill = false;
    ColorRef color = 0;
    int width = 1;                  // a line's pen width in pixels
    Rect rect;                      // a fill; for a line, the pixels its pen may cover
    std::vector<DrawPoint> points;  // a line, its last point left out
};

class CRasterStrokes final : public IRasterTrace {
public:
    void Line(int x0, int y0, int x1, int y1, ColorRef color, int width, const Rect& clip) override;
    void Pixel(int x, int y, ColorRef color) override;
    void Fill(const Rect& rect, ColorRef color) override;

    const std::vector<RasterStroke>& Strokes() const { return strokes_; }
    bool IsEmpty() const { return strokes_.empty(); }
    void Clear() { strokes_.clear(); }

    // The pixels of `before` that `after` changed, as runs of one colour along each row: what a plot wrote
    // straight into the buffer. Both are 0xFFRRGGBB buffers of the raster's layout; only `area` is looked at.
    void AddChangedPixels(const std::uint32_t* before, const std::uint32_t* after, int stride, const Rect& area);

private:
    // Adds the segment a -> b (b left out), joined to a recent stroke where it goes on from it.
    void Segment(DrawPoint a, DrawPoint b, ColorRef color, int width);
    // The recent line of this pen that `joins` takes, looking back no further than a stroke that `box`
    // overlaps; null when none does.
    template <class Joins>
    RasterStroke* JoinRecent(ColorRef color, int width, const Rect& box, Joins joins);

    std::vector<RasterStroke> strokes_;
};

}  // namespace quon
