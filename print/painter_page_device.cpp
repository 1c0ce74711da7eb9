#include "print/painter_page_device.h"

#include "platform/qt_color.h"
#include "platform/screen_font.h"
#include "print/core/prt_graph_core.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QPrinter>
#include <QString>
#include <QVector>

#include <algorithm>
#include <utility>

namespace quon {

void SetPaperFromPrinter(PageSetupInput& in, const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    in.paperPortrait = layout.orientation() == QPageLayout::Portrait;
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    in.width = qRound(full.width() * 100);
    in.height = qRound(full.height() * 100);
    if (!printer.fullPage()) {
        const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
        in.offsetX = qRound(paint.left() * 100);
        in.offsetY = qRound(paint.top() * 100);
    }
}

namespace {

QPen MakePen(int width, ColorRef color)
{
    // Width 0 is one device pixel; wider pens are round at their ends and corners.
    QPen pen(ToQColor(color), std::max(width, 0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (width <= 1)
        pen.setWidth(0);
    return pen;
}

QRect ToQRect(const DeviceRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

CPainterPageDevice::CPainterPageDevice(QPainter& painter, const QPaintDevice* attribute, bool twoColour)
    : CPaintDeviceMeasure(attribute ? attribute : painter.device(), twoColour), m_painter(painter)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    // A PDF (a file or a printer's job) takes a dashed grid line as one line with a dash pattern instead of
    // hundreds of short ones: far less to write and to compress. An image gets the same pixels either way.
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintEngine::Type type = engine ? engine->type() : QPaintEngine::User;
    m_dashedPens = type == QPaintEngine::Pdf      ? DashedPens::Pdf
                   : type == QPaintEngine::Raster ? DashedPens::Pixels
                                                  : DashedPens::Off;
}

CPainterPageDevice::~CPainterPageDevice()
{
    for (; m_clipDepth > 0; --m_clipDepth)
        m_painter.restore();
}

int CPaintDeviceMeasure::LogPixelsX() const { return m_attribute ? m_attribute->logicalDpiX() : 96; }
int CPaintDeviceMeasure::LogPixelsY() const { return m_attribute ? m_attribute->logicalDpiY() : 96; }

GraphTextMetrics CPaintDeviceMeasure::TextMetrics(const LogFont& font) const
{
    const QFontMetrics fm(FontFromLogFont(font), const_cast<QPaintDevice*>(m_attribute));
    return {fm.height(), fm.ascent(), fm.leading()};
}

int CPaintDeviceMeasure::TextWidth(const LogFont& font, std::string_view text) const
{
    const QFontMetrics fm(FontFromLogFont(font), const_cast<QPaintDevice*>(m_attribute));
    return fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

namespace {

// The line Qt draws for a device line: a straight hairline stops short of its end point, as the program's
// line primitive does; the caller sets the end pixel where it wants one. (A slanted hairline keeps it: Qt
// has no such line.) False when nothing is drawn.
bool QtLine(DevicePoint from, DevicePoint to, int width, QLine& line)
{
    if (width <= 1 && (from.x == to.x || from.y == to.y)) {
        if (from == to)
            return false;
        const int dx = (to.x > from.x) - (to.x < from.x);
        const int dy = (to.y > from.y) - (to.y < from.y);
        to = {to.x - dx, to.y - dy};
    }
    line = QLine(from.x, from.y, to.x, to.y);
    return true;
}

}  // namespace

void CPainterPageDevice::Line(DevicePoint from, DevicePoint to, int width, ColorRef color)
{
    QLine line;
    if (!QtLine(from, to, width, line))
        return;
    m_painter.setPen(MakePen(width, color));
    m_painter.drawLine(line);
}

// One dashed hairline for a dashed pen, when the device draws it so: the pen's dash and gap lengths into
// `pattern`, the line into `line`, and a last dash the pen cannot draw into `single`. False when the dashes
// are to be drawn one by one.
bool CPainterPageDevice::DashedLine(const DeviceStroke& s, std::pair<int, int>& pattern, QLine& line,
                                    std::optional<QLine>& single) const
{
    single.reset();
    if (m_dashedPens == DashedPens::Off)
        return false;
    if (m_dashedPens == DashedPens::Pixels) {
        // A pixel's hairline draws a dash of n units on n pixels, both end pixels of the line included.
        pattern = {s.dash, s.gap};
        line = QLine(s.from.x, s.from.y, s.to.x, s.to.y);
        return true;
    }
    // On a PDF a line of n units covers n + 1 pixels, as each dash drawn alone did: a dash of n pixels is
    // n - 1 units long and its gap one more. A one-pixel dash would be a dash of no length, which viewers
    // and printers draw each their own way: those stay lines of their own.
    if (s.dash < 2)
        return false;
    const bool byX = s.from.y == s.to.y;
    const int from = byX ? s.from.x : s.from.y;
    const int to = byX ? s.to.x : s.to.y;
    const int step = to >= from ? 1 : -1;
    const int pixels = (to - from) * step + 1;
    if (pixels < 2)
        return false;
    pattern = {s.dash - 1, s.gap + 1};
    int end = to;
    if (pixels % (s.dash + s.gap) == 1) {
        // The last dash is the end pixel alone.
        end = to - step;
        const QPoint at = byX ? QPoint(to, s.from.y) : QPoint(s.from.x, to);
        single = QLine(at, at);
    }
    line = byX ? QLine(from, s.from.y, end, s.from.y) : QLine(s.from.x, from, s.from.x, end);
    return true;
}

void CPainterPageDevice::Strokes(const std::vector<DeviceStroke>& strokes, int width, ColorRef color)
{
    QVector<QLine> lines;
    QVector<QRect> ends;
    // Dashed hairlines drawn with a dashed pen, one list per pattern.
    std::vector<std::pair<std::pair<int, int>, QVector<QLine>>> dashed;
    lines.reserve(static_cast<qsizetype>(strokes.size()));
    for (const DeviceStroke& s : strokes) {
        if (s.dash > 0) {
            std::pair<int, int> pattern;
            QLine line;
            std::optional<QLine> single;
            if (!DashedLine(s, pattern, line, single)) {
                ForEachDash(s, [&](DevicePoint a, DevicePoint b) {
                    QLine dash;
                    if (QtLine(a, b, width, dash))
                        lines.push_back(dash);
                });
                continue;
            }
            auto it = std::find_if(dashed.begin(), dashed.end(), [&](const auto& d) { return d.first == pattern; });
            if (it == dashed.end())
                it = dashed.insert(dashed.end(), {pattern, {}});
            it->second.push_back(line);
            if (single)
                lines.push_back(*single);
            continue;
        }
        QLine line;
        if (QtLine(s.from, s.to, width, line))
            lines.push_back(line);
        if (s.endPixel)
            ends.push_back(QRect(s.to.x, s.to.y, 1, 1));
    }
    if (!lines.isEmpty()) {
        m_painter.setPen(MakePen(width, color));
        m_painter.drawLines(lines);
    }
    for (const auto& [pattern, list] : dashed) {
        // Round caps, as every hairline here: the raster engine then sets a dash's last pixel too.
        QPen pen = MakePen(0, color);
        pen.setDashPattern({qreal(pattern.first), qreal(pattern.second)});
        m_painter.setPen(pen);
        m_painter.drawLines(list);
    }
    if (!ends.isEmpty()) {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(ToQColor(color));
        m_painter.drawRects(ends);
        m_painter.setBrush(Qt::NoBrush);
    }
}

void CPainterPageDevice::Pixel(DevicePoint at, ColorRef color)
{
    m_painter.fillRect(QRect(at.x, at.y, 1, 1), ToQColor(color));
}

void CPainterPageDevice::FillRect(const DeviceRect& rect, ColorRef color)
{
    m_painter.fillRect(ToQRect(rect), ToQColor(color));
}

void CPainterPageDevice::Box(const DeviceRect& outer, int border, ColorRef borderColor, ColorRef fill)
{
    // An inside-frame border: the frame fills the outer rectangle's edge, the rest is filled.
    const QRect r = ToQRect(outer);
    m_painter.fillRect(r, ToQColor(borderColor));
    const QRect inner = r.adjusted(border, border, -border, -border);
    if (inner.isValid())
        m_painter.fillRect(inner, ToQColor(fill));
}

void CPainterPageDevice::Polygon(const std::vector<DevicePoint>& points, ColorRef fill, int border,
                                 ColorRef borderColor)
{
    QPolygon polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const DevicePoint& p : points)
        polygon << QPoint(p.x, p.y);
    m_painter.setPen(MakePen(border, borderColor));
    m_painter.setBrush(ToQColor(fill));
    m_painter.drawPolygon(polygon, Qt::OddEvenFill);
    m_painter.setBrush(Qt::NoBrush);
}

void CPainterPageDevice::Text(DevicePoint reference, int escapement, const LogFont& font, std::string_view text,
                              ColorRef color)
{
    const QFont qfont = FontFromLogFont(font);
    const QFontMetrics fm(qfont, const_cast<QPaintDevice*>(m_attribute));
    m_painter.save();
    m_painter.translate(reference.x, reference.y);
    if (escapement != 0)
        m_painter.rotate(-escapement / 10.0);
    m_painter.setFont(qfont);
    m_painter.setPen(ToQColor(color));
    m_painter.drawText(0, fm.ascent(), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    m_painter.restore();
}

void CPainterPageDevice::SaveClip(const DeviceRect& clip)
{
    m_painter.save();
    ++m_clipDepth;
    m_painter.setClipRect(ToQRect(clip), Qt::IntersectClip);
}

void CPainterPageDevice::RestoreClip()
{
    if (m_clipDepth == 0)
        return;
    --m_clipDepth;
    m_painter.restore();
}

}  // namespace quon
