/*
 * Draws the primitives through a QPainter owned by the caller, deciding at each call whether to
 * compute the pixels here or leave them to Qt. A thin solid pen on untransformed coordinates sends
 * lines and polylines through RasterizeSegments, which keeps to ClipBox and passes pixels on in
 * batches; other pens go to Qt with the cap adjusted. Pixels end in WritePixels, which stores them
 * in the scanlines of an image when DirectImage permits and otherwise draws points with the
 * current pen. Pen, clip and transform are read from the painter afresh, so the caller may change
 * them between calls, and a pen replaced here is put back.
 */
#include "platform/painter_draw_sink.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace quon {
namespace {

QPoint ToQPoint(DrawPoint p) { return QPoint(p.x, p.y); }

// Formats that hold a pixel as one 32-bit QRgb. An opaque colour has the same bits in all three,
// premultiplied or not, so it can be stored without conversion.
bool DirectFormat(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

PainterDrawSink::PainterDrawSink(QPainter& painter) : painter_(painter)
{
    // The hint belongs to the caller's painter and stays off after the sink is gone.
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

// Pixels go straight into an image only when nothing of the painter's state would change them.
QImage* PainterDrawSink::DirectImage() const
{
    QPaintDevice* device = painter_.device();
    // The cast below is valid only for a QImage; widgets, pixmaps and other devices leave here.
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    // With source-over at full opacity an opaque colour simply replaces the pixel, which is what a
    // plain store does. A clip, a transform or another mode needs Qt's own drawing.
    if (!DirectFormat(image->format()) || !painter_.deviceTransform().isIdentity() || painter_.hasClipping() ||
        painter_.compositionMode() != QPainter::CompositionMode_SourceOver || painter_.opacity() != 1.0)
        return nullptr;
    return image;
}

void PainterDrawSink::SetPixels(std::span<const DrawPoint> points, ColorRef color)
{
    if (points.empty())
        return;
    // Built from red, green and blue alone, so alpha is 255, as the direct store requires.
    const QColor c(RedOf(color), GreenOf(color), BlueOf(color));
    // The direct path takes its colour from the argument, so the pen need not be touched.
    if (DirectImage()) {
        WritePixels(points, c);
        return;
    }
    const QPen saved = painter_.pen();
    // Width 0 is a cosmetic pen: one device pixel whatever the transform.
    painter_.setPen(QPen(c, 0));
    WritePixels(points, c);
    painter_.setPen(saved);
}

// Into the scanlines when possible, else as points with the current pen (which has colour `color`).
void PainterDrawSink::WritePixels(std::span<const DrawPoint> points, const QColor& color)
{
    if (QImage* image = DirectImage()) {
        const QRgb rgb = color.rgb();
        const unsigned w = static_cast<unsigned>(image->width());
        const unsigned h = static_cast<unsigned>(image->height());
        uchar* bits = image->bits();
        const qsizetype stride = image->bytesPerLine();
        // The unsigned casts reject negative coordinates with the same comparison as those too
        // large: -1 becomes 4294967295, which is never below the width.
        for (const DrawPoint& p : points)
            if (static_cast<unsigned>(p.x) < w && static_cast<unsigned>(p.y) < h)
                reinterpret_cast<QRgb*>(bits + p.y * stride)[p.x] = rgb;
        return;
    }
    QVarLengthArray<QPoint, 256> pts;
    for (const DrawPoint& p : points)
        pts.append(ToQPoint(p));
    painter_.drawPoints(pts.constData(), static_cast<int>(pts.size()));
}

// A solid one-pixel pen on untransformed coordinates: the segments are rasterised here, so that each
// colours its start and not its end whatever its direction.
bool PainterDrawSink::ThinSolidPen() const
{
    const QPen& pen = painter_.pen();
    return pen.style() == Qt::SolidLine && pen.widthF() <= 1.0 && painter_.transform().isIdentity() &&
           painter_.device();
}

// Steps along the longer axis and rounds the other coordinate. From (0,0) to (4,2) there are 4
// steps, and the rounded y is (4k + 4) / 8, giving 0, 1, 1, 2: pixels (0,0), (1,1), (2,1), (3,2),
// with (4,2) left out.
void PainterDrawSink::RasterizeSegments(std::span<const DrawSegment> segments)
{
    const DrawRect clip = ClipBox();
    const QColor color = painter_.pen().color();
    std::array<DrawPoint, 256> buf;
    std::size_t n = 0;
    auto plot = [&](std::int64_t x, std::int64_t y) {
        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
            return;
        buf[n++] = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
        // Flushing as soon as the buffer is full keeps the next store within bounds.
        if (n == buf.size()) {
            WritePixels(std::span<const DrawPoint>(buf.data(), n), color);
            n = 0;
        }
    };
    for (const DrawSegment& s : segments) {
        // Widened before subtracting: the difference of two 32-bit coordinates can need 33 bits.
        const std::int64_t dx = std::int64_t{s.b.x} - s.a.x;
        const std::int64_t dy = std::int64_t{s.b.y} - s.a.y;
        const bool xMajor = std::llabs(dx) >= std::llabs(dy);
        const std::int64_t major = xMajor ? dx : dy;
        const std::int64_t minor = xMajor ? dy : dx;
        const std::int64_t steps = std::llabs(major);  // pixels a .. b, b excluded
        // Start and end coincide and the end is excluded, so nothing is coloured; this also keeps
        // the division below from dividing by zero.
        if (steps == 0)
            continue;
        const std::int64_t majorStep = major > 0 ? 1 : -1;
        const std::int64_t minorSign = minor >= 0 ? 1 : -1;
        const std::int64_t majorStart = xMajor ? s.a.x : s.a.y;
        // Only the steps whose major coordinate lies inside the clip box are visited.
        const std::int64_t lo = xMajor ? clip.left : clip.top;
        const std::int64_t hi = xMajor ? clip.right : clip.bottom;
        // Steps run from k0 up to but not including k1. Going up from -5 with 20 steps and a clip
        // of 0..10, k runs from 5 to 14 and visits 0 to 9. A segment wholly outside gives k0 >= k1
        // and no steps.
        std::int64_t k0 = 0, k1 = steps;
        if (majorStep > 0) {
            k0 = std::max<std::int64_t>(0, lo - majorStart);
            k1 = std::min<std::int64_t>(steps, hi - majorStart);
        } else {
            // Going down from 12 with the same clip, k0 is 12 - 9 = 3 and k1 is 13, which visits 9
            // down to 0.
            k0 = std::max<std::int64_t>(0, majorStart - (hi - 1));
            k1 = std::min<std::int64_t>(steps, majorStart - lo + 1);
        }
        for (std::int64_t k = k0; k < k1; ++k) {
            // Nearest minor coordinate at step k, halves rounded away from the start.
            const __int128 num = static_cast<__int128>(2 * k) * std::llabs(minor) + steps;
            // The product can pass 64 bits for far-off end points, hence __int128. The sign is
            // applied after the division, so both directions round alike.
            const std::int64_t m = static_cast<std::int64_t>(num / (2 * static_cast<__int128>(steps))) * minorSign;
            const std::int64_t c = majorStart + k * majorStep;
            if (xMajor)
                plot(c, std::int64_t{s.a.y} + m);
            else
                plot(std::int64_t{s.a.x} + m, c);
        }
    }
    if (n)
        WritePixels(std::span<const DrawPoint>(buf.data(), n), color);
}

// Other pens are drawn by Qt, whose one-pixel pens colour the end point of a line unless the cap is
// flat; the caller's pen is given back unchanged afterwards.
template <typename Draw>
void PainterDrawSink::WithEndExcluded(Draw draw)
{
    // A copy, since the setPen below changes the pen that pen() refers to.
    const QPen saved = painter_.pen();
    const bool thin = saved.widthF() <= 1.0 || saved.isCosmetic();
    if (thin && saved.capStyle() != Qt::FlatCap) {
        QPen flat = saved;
        flat.setCapStyle(Qt::FlatCap);
        painter_.setPen(flat);
        draw();
        painter_.setPen(saved);
    } else {
        // Wider pens keep the caller's cap, which is part of the shape they draw.
        draw();
    }
}

void PainterDrawSink::Lines(std::span<const DrawSegment> segments)
{
    if (ThinSolidPen()) {
        RasterizeSegments(segments);
        return;
    }
    QVarLengthArray<QLine, 256> lines;
    for (const DrawSegment& s : segments)
        lines.append(QLine(ToQPoint(s.a), ToQPoint(s.b)));
    WithEndExcluded([&] { painter_.drawLines(lines.constData(), static_cast<int>(lines.size())); });
}

void PainterDrawSink::Polyline(std::span<const DrawPoint> points)
{
    // Each inner point is coloured as the start of the segment that follows it, and the last point
    // is left out. With fewer than two points there are no segments.
    if (ThinSolidPen()) {
        QVarLengthArray<DrawSegment, 64> segs;
        for (std::size_t i = 1; i < points.size(); ++i)
            segs.append({points[i - 1], points[i]});
        RasterizeSegments(std::span<const DrawSegment>(segs.constData(), static_cast<std::size_t>(segs.size())));
        return;
    }
    QPolygon poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const DrawPoint& p : points)
        poly.append(ToQPoint(p));
    WithEndExcluded([&] { painter_.drawPolyline(poly); });
}

// Qt joins the last point to the first and fills the inside with the painter's current brush.
void PainterDrawSink::Polygon(std::span<const DrawPoint> points)
{
    QPolygon poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const DrawPoint& p : points)
        poly.append(ToQPoint(p));
    painter_.drawPolygon(poly);
}

// The right and bottom edges are exclusive: left 10 and right 20 give a QRect 9 wide, whose
// outline covers 10 to 19.
void PainterDrawSink::Rectangle(int left, int top, int right, int bottom)
{
    // QRect(x, y, w, h) outlined with a one-pixel pen covers x..x+w.
    painter_.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

// Here w and h are the full size of the corner ellipse, while Qt takes radii: w = 8 becomes a
// radius of 4.
void PainterDrawSink::RoundRect(int left, int top, int right, int bottom, int w, int h)
{
    painter_.drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), w / 2.0, h / 2.0);
}

// Without a pen it returns false and leaves both outputs untouched. A cosmetic width of 0 is
// reported as 1, the width it draws.
bool PainterDrawSink::GetPen(int& width, ColorRef& color) const
{
    const QPen& pen = painter_.pen();
    if (pen.style() == Qt::NoPen)
        return false;
    width = pen.width() < 1 ? 1 : pen.width();
    const QColor c = pen.color();
    color = Rgb(c.red(), c.green(), c.blue());
    return true;
}

DrawRect PainterDrawSink::ClipBox() const
{
    // With a transform the logical coordinates differ from the device's: let everything through.
    if (!painter_.device() || !painter_.transform().isIdentity())
        return {};
    QRect box(0, 0, painter_.device()->width(), painter_.device()->height());
    // Rounded outwards, so partly covered pixels stay in. For a clip that is not a rectangle this
    // is only its bounding box; the exact shape still holds, because DirectImage refuses a clipped
    // painter and Qt then draws the points.
    if (painter_.hasClipping())
        box &= painter_.clipBoundingRect().toAlignedRect();
    if (box.isEmpty())
        return {0, 0, 0, 0};
    // QRect::right() is the last column inside, so a box 100 wide from 0 gives 99 + 1 = 100, an
    // exclusive bound.
    return {box.left(), box.top(), box.right() + 1, box.bottom() + 1};
}

}  // namespace quon
