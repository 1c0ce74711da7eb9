#pragma once
// The pixels the waveform drawing writes: a 32-bit image buffer (0xFFRRGGBB, the layout of an RGB32
// image) with a clip rectangle and a pen. Lines leave out their end point as the platform's line drawing
// does; axis-aligned spans are written straight into the buffer.
#include "common/color.h"
#include "common/rect.h"

#include <cstdint>

namespace quon {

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
    // Inverts every pixel of the rectangle (drawing it twice restores the image).
    void InvertRect(const Rect& rect);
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
};

}  // namespace quon
