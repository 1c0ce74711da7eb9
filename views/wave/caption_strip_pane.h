#pragma once
// A pane of a waveform window: the view under a caption strip, with a thin border on the other three sides,
// painted in the palette's active or inactive caption colours, so that the user sees which pane of a split
// window has the focus. The strip shows the view's caption text.
#include <QFont>
#include <QString>
#include <QWidget>

class QPainter;

namespace quon {

class CCaptionStripPane : public QWidget {
    Q_OBJECT
public:
    // Takes `view` as its child; the view fills the pane inside the strip and the border.
    explicit CCaptionStripPane(QWidget* view, QWidget* parent = nullptr);

    QWidget* View() const { return view_; }

    // The strip's height from the title font: its line height + 4, 15 when the font has no size.
    static int SystemCaptionHeight();
    int CaptionHeight() const { return captionHeight_; }
    int BorderWidth() const { return captionHeight_ > 0 ? border_ : 0; }
    int TextIndent() const { return indent_; }
    // 0 or less: no strip and no border.
    void SetCaptionHeight(int height);
    void SetBorderWidth(int width);
    // "ShowSubTitle": shown, the system caption height, a border of 1 and the text; hidden, a strip of
    // 1 pixel without text.
    void ShowCaptionStrip(bool show);

    bool IsActive() const { return active_; }
    void SetActive(bool active);
    bool IsTextShown() const { return showText_; }
    void SetShowText(bool show);
    const QString& CaptionText() const { return text_; }
    void SetCaptionText(const QString& text);

    QColor StripColor() const;
    QColor StripTextColor() const;

    // Paints the strip and the border in pane coordinates; derived panes may draw their own.
    virtual void DrawCaptionStrip(QPainter& painter, const QRect& windowRect);

signals:
    // A press on the strip or the border: the pane's view is to become the active one.
    void activationRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void PlaceView();

    QWidget* view_;
    int border_ = 2;
    int indent_ = 5;
    int captionHeight_ = 15;
    bool active_ = false;
    bool showText_ = true;
    QString text_;
    QFont font_;
};

}  // namespace quon
