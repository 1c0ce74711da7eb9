/*
 * Replays recorded strokes on a painter in their recorded order, gathering neighbouring two-point
 * strokes of one pen into a single drawLines call and flushing them before anything else is drawn.
 */
#include "views/common/raster_strokes_painter.h"

#include "platform/qt_color.h"
#include "views/common/core/raster_strokes.h"

#include <QLine>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QVector>

namespace quon {

void PaintRasterStrokes(QPainter& painter, const CRasterStrokes& strokes)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Single segments of one pen go to the painter together.
    QVector<QLine> lines;
    // Points at the stroke whose colour and width the painter's pen now has; null forces the next
    // line stroke to set the pen.
    const RasterStroke* pen = nullptr;
    const auto flush = [&] {
        if (!lines.isEmpty())
            painter.drawLines(lines);
        lines.clear();
    };
    for (const RasterStroke& s : strokes.Strokes()) {
        if (s.fill) {
            // The waiting segments come before this fill in the list, so they must reach the
            // painter first or the fill would end up beneath them.
            flush();
            pen = nullptr;
            painter.fillRect(QRect(s.rect.left, s.rect.top, s.rect.Width(), s.rect.Height()), ToQColor(s.color));
            continue;
        }
        if (!pen || pen->color != s.color || pen->width != s.width) {
            flush();
            pen = &s;
            // A wide pen is round at its ends and corners, as a raster's square pen looks from afar.
            painter.setPen(QPen(ToQColor(s.color), s.width > 1 ? s.width : 0, Qt::SolidLine, Qt::RoundCap,
                                Qt::RoundJoin));
        }
        const std::vector<DrawPoint>& points = s.points;
        if (points.size() == 2) {
            lines.push_back(QLine(points[0].x, points[0].y, points[1].x, points[1].y));
            continue;
        }
        // A longer polyline is drawn at once, so the earlier segments go out first to keep the
        // order.
        flush();
        QPolygon polyline;
        polyline.reserve(static_cast<qsizetype>(points.size()));
        for (const DrawPoint& p : points)
            polyline << QPoint(p.x, p.y);
        painter.drawPolyline(polyline);
    }
    flush();
    painter.restore();
}

}  // namespace quon
