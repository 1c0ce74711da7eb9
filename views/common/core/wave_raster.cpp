/*
 * Draws lines, pixels and filled rectangles into a buffer the caller owns. Fills, horizontal lines
 * and sloping lines end in Span, which clips one row at a time, while vertical lines, single
 * pixels and inversion check the clip themselves. Since SetClip keeps the clip within the image,
 * clipping is also what keeps writes within the buffer. SetPen and MoveTo set the state that
 * LineTo uses, and LineTo leaves the pen at its target so that calls chain into a polyline.
 */
#include "views/common/core/wave_raster.h"

#include <algorithm>
#include <cstdlib>

namespace quon {

// A null buffer gets size 0 x 0, which leaves the clip empty, so the drawing calls write nothing
// and need no null test of their own.
CWaveRaster::CWaveRaster(std::uint32_t* bits, int width, int height, int stride)
    : bits_(bits), width_(bits ? width : 0), height_(bits ? height : 0), stride_(stride)
{
    ResetClip();
}

void CWaveRaster::SetClip(const Rect& c)
{
    // The edges are clamped one by one, so a reversed rectangle does not get turned round; it lets
    // nothing through.
    clip_ = {std::clamp(c.left, 0, width_), std::clamp(c.top, 0, height_), std::clamp(c.right, 0, width_),
             std::clamp(c.bottom, 0, height_)};
}

void CWaveRaster::SetPen(ColorRef color, int width)
{
    penColor_ = color;
    penPixel_ = ToPixel(color);
    penWidth_ = std::max(1, width);
}

void CWaveRaster::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void CWaveRaster::Span(int x1, int x2, int y, std::uint32_t pixel)
{
    if (y < clip_.top || y >= clip_.bottom)
        return;
    x1 = std::max(x1, clip_.left);
    x2 = std::min(x2, clip_.right - 1);
    if (x1 > x2)
        return;
    // The row is widened before the multiplication so that the offset is not computed in int; x2
    // is inclusive, hence the + 1 for the end of the fill.
    std::fill(bits_ + static_cast<std::ptrdiff_t>(y) * stride_ + x1, bits_ + static_cast<std::ptrdiff_t>(y) * stride_ + x2 + 1,
              pixel);
}

void CWaveRaster::Plot(int x, int y)
{
    // A wide pen covers a square around the point.
    const int lo = (penWidth_ - 1) / 2;
    // An even pen width has its extra pixel to the right and below: width 3 covers x - 1 to x + 1,
    // width 4 covers x - 1 to x + 2.
    for (int dy = -lo; dy < penWidth_ - lo; ++dy)
        Span(x - lo, x - lo + penWidth_ - 1, y + dy, penPixel_);
}

void CWaveRaster::LineTo(int x, int y)
{
    const int x0 = penX_, y0 = penY_;
    // The pen moves before the early returns below, so a line that is clipped away still sets the
    // start of the next one.
    penX_ = x;
    penY_ = y;
    if (x0 == x && y0 == y)
        return;
    // The trace gets the unclipped line along with the clip, even when no pixel of it ends up in
    // the buffer.
    if (trace_)
        trace_->Line(x0, y0, x, y, penColor_, penWidth_, clip_);
    const int lo = (penWidth_ - 1) / 2;
    if (y0 == y) {
        // The end point is dropped on whichever side it lies: 10 to 14 gives 10..13, and 14 to 10
        // gives 11..14.
        const int a = x > x0 ? x0 : x + 1, b = x > x0 ? x - 1 : x0;
        for (int dy = -lo; dy < penWidth_ - lo; ++dy)
            Span(a - lo, b - lo + penWidth_ - 1, y + dy, penPixel_);
        return;
    }
    if (x0 == x) {
        const int a = y > y0 ? y0 : y + 1, b = y > y0 ? y - 1 : y0;
        // These bounds are inclusive, so the clip's exclusive bottom and right are reduced by one.
        const int top = std::max(a - lo, clip_.top), bottom = std::min(b - lo + penWidth_ - 1, clip_.bottom - 1);
        const int left = std::max(x - lo, clip_.left), right = std::min(x - lo + penWidth_ - 1, clip_.right - 1);
        if (left > right || top > bottom)
            return;
        // Clipped once for the whole line: the widest pictures are mostly long columns of these.
        std::uint32_t* p = bits_ + static_cast<std::ptrdiff_t>(top) * stride_ + left;
        const std::uint32_t pixel = penPixel_;
        if (left == right)
            for (int r = top; r <= bottom; ++r, p += stride_)
                *p = pixel;
        else
            for (int r = top; r <= bottom; ++r, p += stride_)
                std::fill(p, p + (right - left + 1), pixel);
        return;
    }
    // Bresenham, end point left out.
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    // The error decides which axis steps. From (0,0) to (3,1), dx = 3 and dy = -1 give err = 2,
    // and the points drawn are (0,0), (1,0) and (2,1).
    int err = dx + dy;
    int cx = x0, cy = y0;
    while (cx != x || cy != y) {
        Plot(cx, cy);
        // Taken once for both tests, because a diagonal step needs them to judge the same error.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cx += sx;
        }
        if (e2 <= dx) {
            err += dx;
            cy += sy;
        }
    }
}

void CWaveRaster::SetPixel(int x, int y, ColorRef color)
{
    if (x >= clip_.left && x < clip_.right && y >= clip_.top && y < clip_.bottom) {
        bits_[static_cast<std::ptrdiff_t>(y) * stride_ + x] = ToPixel(color);
        if (trace_)
            trace_->Pixel(x, y, color);
    }
}

void CWaveRaster::FillRect(const Rect& r, ColorRef color)
{
    const std::uint32_t p = ToPixel(color);
    for (int y = r.top; y < r.bottom; ++y)
        Span(r.left, r.right - 1, y, p);
    if (trace_) {
        // The trace gets the part Span could write, so the recorded fill matches the buffer.
        const Rect cut{std::max(r.left, clip_.left), std::max(r.top, clip_.top), std::min(r.right, clip_.right),
                       std::min(r.bottom, clip_.bottom)};
        if (!cut.IsEmpty())
            trace_->Fill(cut, color);
    }
}

void CWaveRaster::InvertRect(const Rect& r)
{
    const int top = std::max(r.top, clip_.top), bottom = std::min(r.bottom, clip_.bottom);
    const int left = std::max(r.left, clip_.left), right = std::min(r.right, clip_.right);
    // The mask leaves the top byte alone, so the alpha stays as it was.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            bits_[static_cast<std::ptrdiff_t>(y) * stride_ + x] ^= 0x00FFFFFFu;
}

ColorRef CWaveRaster::Pixel(int x, int y) const
{
    // Checked against the image and not the clip, so pixels outside the clip can still be read.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const std::uint32_t p = bits_[static_cast<std::ptrdiff_t>(y) * stride_ + x];
    return Rgb(static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF));
}

}  // namespace quon
