#pragma once
// The pixels the waveform drawing writes: a 32-bit image buffer (0xFFRRGGBB, the layout of an RGB32
// image) with a clip rectangle and a pen. Lines leave out their end point as the platform's line drawing
// does; axis-aligned spans are written straight into the buffer.
#include "common/color.h"
#include "common/rect.h"

#include <cstdint>

namespace quon {

// Told what a raster draws, as pen lines, pixels and filled rectangles, for a device that keeps the drawing
// as vectors (a metafile). Pixels written straight into the buffer pass it by.
class IRasterTrace {
public:
    virtual ~IRasterTrace() = default;
    // A pen line as LineTo draws it: (x0, y0) to (x1, y1) without the end point, to be kept inside `clip`.
    virtual void Line(int x0, int y0, int x1, int y1, ColorRef color, int width, const Rect& clip) = 0;
    // A pixel inside the clip.
    virtual void Pixel(int x, int y, ColorRef color) = 0;
    // A filled rectangle, cut at the clip already; never empty.
    virtual void Fill(const Rect& rect, ColorRef color) = 0;
};

class CWaveRaster {
public:
    // `stride` in pixels from one row to the next.
    CWaveRaster(std::uint32_t* bits, int width, int height, int stride);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The clip is always inside the image.
    void SetClip(const Rect& clip);
    void ResetClip() { clip_ = {0, 0, width_, height_}; }
    const Rect& Clip() const { return clip_; }

    void SetPen(ColorRef color, int width);
    ColorRef PenColor() const { return penColor_; }
    int PenWidth() const { return penWidth_; }
    void MoveTo(int x, int y);
    // From the pen position to (x, y), without the end point; the pen moves there.
    void LineTo(int x, int y);
    int PenX() const { return penX_; }
    int PenY() const { return penY_; }

    void SetPixel(int x, int y, ColorRef color);
    void FillRect(const Rect& rect, ColorRef color);
    // Inverts every pixel of the rectangle (drawing it twice restores the image). A trace is not told.
    void InvertRect(const Rect& rect);

    // Lines, pixels and fills drawn from now on are told to `trace` as well (null: to none).
    void SetTrace(IRasterTrace* trace) { trace_ = trace; }
    IRasterTrace* Trace() const { return trace_; }
    // The colour at (x, y) as a ColorRef; 0 outside the image.
    ColorRef Pixel(int x, int y) const;
    // The buffer itself, for loops that check their own bounds against the clip.
    std::uint32_t* Bits() const { return bits_; }
    int Stride() const { return stride_; }

    static std::uint32_t ToPixel(ColorRef c)
    {
        return 0xFF000000u | static_cast<std::uint32_t>(RedOf(c)) << 16 | static_cast<std::uint32_t>(GreenOf(c)) << 8 |
               static_cast<std::uint32_t>(BlueOf(c));
    }

private:
    void Plot(int x, int y);
    void Span(int x1, int x2, int y, std::uint32_t pixel);  // inclusive, clipped

    std::uint32_t* bits_;
    int width_, height_, stride_;
    Rect clip_;
    ColorRef penColor_ = 0;
    std::uint32_t penPixel_ = 0xFF000000u;
    int penWidth_ = 1;
    int penX_ = 0, penY_ = 0;
    IRasterTrace* trace_ = nullptr;
};

}  // namespace quon
