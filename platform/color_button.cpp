/*
 * Paints a push button entirely by itself, without the style's button drawing: first the face,
 * then the frame, then the caption or swatch, and last the focus rectangle. The setters store a
 * value and ask for a repaint, and paintEvent reads the stored values when it runs.
 */
#include "platform/color_button.h"

#include "platform/qt_color.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace quon {
namespace {

// One-pixel 3-D frame: the top and left edges in `topLeft` (the top row stops one pixel short of the
// right edge, the left column one short of the bottom), the right and bottom edges in `bottomRight`.
void Draw3dRect(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // At 10 by 10 pixels from 0,0 the top row covers x 0 to 8 and the left column y 0 to 8, so
    // both far corners belong to `bottomRight`.
    const int x = r.x(), y = r.y(), cx = r.width(), cy = r.height();
    p.fillRect(x, y, cx - 1, 1, topLeft);
    p.fillRect(x, y, 1, cy - 1, topLeft);
    p.fillRect(x + cx - 1, y, 1, cy, bottomRight);
    p.fillRect(x, y + cy - 1, cx, 1, bottomRight);
}

}  // namespace

CColorButton::CColorButton(QWidget* parent) : CColorButton(QString(), parent) {}

// Both colours are read from the palette once, here; a later palette change does not alter them.
CColorButton::CColorButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent),
      m_color(ToColorRef(palette().color(QPalette::WindowText))),
      m_faceColor(ToColorRef(palette().color(QPalette::Button)))
{
}

void CColorButton::SetMode(int mode)
{
    m_mode = mode;
    update();
}

void CColorButton::SetColor(ColorRef color)
{
    m_color = color;
    update();
}

void CColorButton::SetFaceColor(ColorRef color)
{
    m_faceColor = color;
    update();
}

void CColorButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    const QColor face = ToQColor(m_faceColor);
    p.fillRect(r, face);

    const QColor shadow = palette().color(QPalette::Shadow);
    const QColor light = palette().color(QPalette::Light);
    // Swapping light and shadow makes the pressed button look sunken.
    if (isDown())
        Draw3dRect(p, r, shadow, light);
    else
        Draw3dRect(p, r, light, shadow);

    if (m_mode == CaptionMode) {
        p.setPen(ToQColor(m_color));
        p.setFont(font());
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text());
    } else if (m_mode == SwatchMode && isEnabled()) {
        // On a 40 by 20 button the swatch is 31 by 11 pixels, from 4,4 to 34,14. A disabled button
        // in this mode shows no swatch.
        p.fillRect(r.adjusted(4, 4, -5, -5), ToQColor(m_color));
    }

    // Two pixels in, the focus rectangle clears the one-pixel frame and stays outside the swatch.
    if (hasFocus()) {
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        opt.rect = r.adjusted(2, 2, -2, -2);
        opt.backgroundColor = face;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
}

}  // namespace quon
