#pragma once
// A push button that shows a colour: a swatch (mode 2) or its caption in the colour (mode 0), on a
// face colour with a 3-D frame. It only shows the colour it is given; the owner reacts to clicks.
#include "common/color.h"

#include <QPushButton>

namespace quon {

class CColorButton : public QPushButton {
    Q_OBJECT
public:
    enum Mode { CaptionMode = 0, SwatchMode = 2 };  // any other value shows face and frame only

    explicit CColorButton(QWidget* parent = nullptr);
    explicit CColorButton(const QString& caption, QWidget* parent = nullptr);

    int GetMode() const { return m_mode; }
    void SetMode(int mode);
    ColorRef GetColor() const { return m_color; }
    void SetColor(ColorRef color);
    ColorRef GetFaceColor() const { return m_faceColor; }
    void SetFaceColor(ColorRef color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_mode = SwatchMode;
    ColorRef m_color;
    ColorRef m_faceColor;
};

}  // namespace quon
