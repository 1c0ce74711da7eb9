/*
 * Keeps a child view framed by a painted caption strip and border, and colours that frame by
 * whether the pane is active. The setters store a value and then repaint; those that change the
 * frame's size also call PlaceView, as does each resize, so the view and the painted frame work
 * from the same captionHeight_ and border_. A press on the frame gives the view the focus and
 * emits activationRequested. The active_ flag changes only through SetActive.
 */
#include "views/wave/caption_strip_pane.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace quon {

CCaptionStripPane::CCaptionStripPane(QWidget* view, QWidget* parent)
    : QWidget(parent), view_(view), font_(QFontDatabase::systemFont(QFontDatabase::TitleFont))
{
    captionHeight_ = SystemCaptionHeight();
    if (view_)
        view_->setParent(this);
    // Focus given to the pane itself goes on to the view, so keyboard input reaches the view.
    setFocusProxy(view_);
    PlaceView();
}

int CCaptionStripPane::SystemCaptionHeight()
{
    const QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    const int height = QFontMetrics(font).height();
    return height > 0 ? height + 4 : 15;
}

void CCaptionStripPane::SetCaptionHeight(int height)
{
    captionHeight_ = height;
    PlaceView();
    update();
}

void CCaptionStripPane::SetBorderWidth(int width)
{
    border_ = width;
    PlaceView();
    update();
}

void CCaptionStripPane::ShowCaptionStrip(bool show)
{
    if (show) {
        // border_ is set directly because SetCaptionHeight below places the view and repaints for
        // both changes.
        border_ = 1;
        showText_ = true;
        SetCaptionHeight(SystemCaptionHeight());
    } else {
        showText_ = false;
        // One pixel rather than 0 keeps the border and the active colour visible, since a height
        // of 0 turns both off.
        SetCaptionHeight(1);
    }
}

void CCaptionStripPane::SetActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    update();
}

void CCaptionStripPane::SetShowText(bool show)
{
    showText_ = show;
    update();
}

void CCaptionStripPane::SetCaptionText(const QString& text)
{
    if (text_ == text)
        return;
    text_ = text;
    update(0, 0, width(), std::max(0, captionHeight_));
}

QColor CCaptionStripPane::StripColor() const
{
    return active_ ? palette().color(QPalette::Active, QPalette::Highlight)
                   : palette().color(QPalette::Inactive, QPalette::Mid);
}

QColor CCaptionStripPane::StripTextColor() const
{
    return active_ ? palette().color(QPalette::Active, QPalette::HighlightedText)
                   : palette().color(QPalette::Inactive, QPalette::Light);
}

void CCaptionStripPane::PlaceView()
{
    if (!view_)
        return;
    const int b = BorderWidth();
    const int top = captionHeight_ > 0 ? captionHeight_ : 0;
    // A 200 x 100 pane with a strip of 20 and a border of 1 puts the view at (1, 20) with size 198
    // x 79. The clamps keep a pane smaller than its frame from giving a negative size.
    view_->setGeometry(b, top, std::max(0, width() - 2 * b), std::max(0, height() - top - b));
}

void CCaptionStripPane::DrawCaptionStrip(QPainter& p, const QRect& windowRect)
{
    const int w = windowRect.width();
    const int h = windowRect.height();
    const int c = captionHeight_;
    const int b = border_;
    const QColor brush = StripColor();
    p.fillRect(0, 0, w, c, brush);
    if (showText_) {
        p.setFont(font_);
        p.setPen(StripTextColor());
        p.drawText(QRect(indent_, 0, std::max(0, w - indent_), c), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   text_);
    }
    p.fillRect(0, c, b, h - c, brush);
    p.fillRect(w - b, c, b, h - c, brush);
    p.fillRect(0, h - b, w, b, brush);
}

void CCaptionStripPane::paintEvent(QPaintEvent*)
{
    // Without a strip BorderWidth() is 0 and the view covers the whole pane. DrawCaptionStrip uses
    // border_ unchecked, so it relies on this test.
    if (captionHeight_ < 1)
        return;
    QPainter p(this);
    DrawCaptionStrip(p, rect());
}

void CCaptionStripPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceView();
}

void CCaptionStripPane::mousePressEvent(QMouseEvent* event)
{
    if (view_)
        view_->setFocus(Qt::MouseFocusReason);
    emit activationRequested();
    QWidget::mousePressEvent(event);
}

}  // namespace quon
