/*
 * Paints a label as coloured text or as a line glyph. The setters store a value and request a
 * repaint; paintEvent then draws the text itself or joins the rows that GlyphRows computes for the
 * area inside a 2-pixel margin. Both colours start from the palette as it is at construction.
 */
#include "platform/wave_glyph_static.h"

#include "platform/qt_color.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace quon {

CWaveGlyphStatic::CWaveGlyphStatic(QWidget* parent)
    : QLabel(parent),
      m_color(ToColorRef(palette().color(QPalette::WindowText))),
      m_background(ToColorRef(palette().color(QPalette::Base)))
{
}

void CWaveGlyphStatic::SetMode(int mode)
{
    m_mode = mode;
    update();
}

void CWaveGlyphStatic::SetColor(ColorRef color)
{
    m_color = color;
    update();
}

void CWaveGlyphStatic::SetBackground(ColorRef color)
{
    m_background = color;
    update();
}

std::vector<int> CWaveGlyphStatic::GlyphRows(int mode, int width, int height)
{
    std::vector<int> rows;
    // Text mode, an unknown mode or an area without size gives no rows, and paintEvent then leaves
    // just the background.
    if (width <= 0 || height <= 0 || mode < SineMode || mode > TriangleMode)
        return rows;
    const double bottom = height - 1;
    const double period = width / 4.0;
    rows.reserve(width + 1);
    // Runs to `width` inclusive: joining width + 1 points gives one segment per column.
    for (int x = 0; x <= width; ++x) {
        double level = 0.0;  // 0 bottom .. 1 top; the sine runs -1 .. 1
        const double phase = std::fmod(x, period) / period;
        if (mode == SineMode) {
            level = std::sin(2.0 * std::numbers::pi * 4.0 * x / width);
            rows.push_back(static_cast<int>(std::lround(bottom / 2.0 * (1.0 - level))));
            continue;
        }
        // With width 16 and height 9 a period is 4 columns: pulses give rows 8, 0, 0, 8 for x = 0
        // to 3, triangles 8, 8, 0, 8.
        if (mode == PulseMode)
            level = (phase >= 0.25 && phase < 0.75) ? 1.0 : 0.0;
        else if (phase >= 0.25 && phase < 0.75)  // up to the middle of the period and down again
            level = 1.0 - std::fabs(phase - 0.5) * 4.0;
        rows.push_back(static_cast<int>(std::lround(bottom * (1.0 - level))));
    }
    return rows;
}

void CWaveGlyphStatic::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(m_background));
    p.setPen(QPen(ToQColor(m_color), 1));
    if (m_mode == TextMode) {
        p.setFont(font());
        p.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextWordWrap, text());
        return;
    }
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    const std::vector<int> rows = GlyphRows(m_mode, inner.width(), inner.height());
    // Written as x + 1 < size because size() - 1 would wrap around for an empty vector.
    for (std::size_t x = 0; x + 1 < rows.size(); ++x) {
        const int cx = inner.left() + static_cast<int>(x);
        p.drawLine(cx, inner.top() + rows[x], cx + 1, inner.top() + rows[x + 1]);
    }
}

}  // namespace quon
