/*
 * Paints one fixed picture in three layers: a title outline centred in the client rectangle, the
 * digits in seven-segment shapes, then a log grid with its labels. paintEvent opens a painter on
 * the widget and hands it to OnDraw with the widget's rectangle. The title comes from TitlePath
 * and the other shapes from the core helpers in fft_picture.h. The drawing functions are static
 * and keep no view state, so the same painting works on another paint device.
 */
#include "views/fft/fft_view.h"

#include "views/fft/core/fft_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace quon {
namespace {

const QString& TitleText()
{
    // The bytes are UTF-8 and are decoded once, at the first call. The static storage is what
    // makes returning a reference valid.
    static const QString text = QString::fromUtf8("\xE3\x81\x88\xE3\x81\xB5\xE3\x81\x88\xE3\x81\xB5\xE3\x81\xA1\xE3\x81\x83\xEF\xBD\x9E");
    return text;
}

QFont TitleFont()
{
    // A heavy serif face of 120 pixels; whatever face the machine has stands in for it.
    QFont font(QStringLiteral("Times New Roman"));
    // The title is turned into a QPainterPath, which needs glyph outlines, so an outline face is
    // asked for.
    font.setStyleHint(QFont::Serif, QFont::ForceOutline);
    font.setPixelSize(120);
    font.setWeight(QFont::ExtraBold);
    return font;
}

QPoint ToQt(const FftPoint& p)
{
    return {p.x, p.y};
}

}  // namespace

CFftView::CFftView(QWidget* parent) : CWaveBaseView(parent)
{
    setObjectName(QStringLiteral("CFftView"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

QPainterPath CFftView::TitlePath(const QRect& client)
{
    QPainterPath path;
    const QFont font = TitleFont();
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(TitleText());
    // addText takes the left end of the baseline, not a top corner, hence the added ascent. With a
    // client 400 high at top 0, a font height of 140 and an ascent of 110, the baseline lies at
    // 130 + 110 = 240. A client narrower than the text gives a negative offset, and the title then
    // runs over both sides equally.
    const QPointF origin(client.left() + (client.width() - width) / 2.0,
                         client.top() + (client.height() - metrics.height()) / 2.0 + metrics.ascent());
    path.addText(origin, font, TitleText());
    return path;
}

void CFftView::OnDraw(QPainter& p, const QRect& client)
{
    p.save();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.strokePath(TitlePath(client), p.pen());

    // The digits with the current pen and a solid black brush.
    p.setBrush(Qt::black);
    for (int d = 0; d <= 9; ++d) {
        // The cell depends on the digit alone, so the digits keep their place when the client
        // changes size, unlike the title.
        const Rect cell = SegmentDigitCell(d);
        for (const FftSegment& seg : SegmentDigitPolygons(d, cell)) {
            QPolygon poly;
            for (const FftPoint& pt : seg)
                poly << ToQt(pt);
            p.drawPolygon(poly);
        }
    }

    // QRect::right() and bottom() name the last pixel inside, while the grid works with exclusive
    // edges. A client 640 wide at left 0 has right() 639 and is passed on as 640.
    const FftLogGrid grid = MakeFftLogGrid({client.left(), client.top(), client.right() + 1, client.bottom() + 1});
    p.setBrush(Qt::NoBrush);
    const QRect frame(grid.frame.left, grid.frame.top, grid.frame.Width(), grid.frame.Height());
    p.setPen(QPen(Qt::black, 0));
    // drawRect with a thin pen covers one pixel more than the rectangle's size in both directions;
    // the adjustment keeps the border inside the frame.
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    const QPen major(Qt::black, 0, Qt::SolidLine);
    const QPen minor(Qt::black, 0, Qt::DotLine);
    QFont small = p.font();
    small.setPixelSize(11);
    p.setFont(small);
    for (const FftGridLine& l : grid.x) {
        p.setPen(l.solid ? major : minor);
        // drawLine paints its end point too, so the exclusive end is pulled back by one pixel.
        p.drawLine(l.from.x, l.from.y, l.to.x, l.to.y - 1);
        if (l.solid)
            p.drawText(QPoint(l.to.x, l.to.y + 12), QStringLiteral("ddd"));
    }
    for (const FftGridLine& l : grid.y) {
        p.setPen(l.solid ? major : minor);
        p.drawLine(l.from.x, l.from.y, l.to.x - 1, l.to.y);
        if (l.solid)
            p.drawText(QPoint(l.to.x + 2, l.to.y + 4), QStringLiteral("ppp"));
    }
    p.restore();
}

void CFftView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    OnDraw(p, rect());
}

}  // namespace quon
