#pragma once
// A label that shows its text in a colour, or a small waveform glyph: a sine, pulses or triangles.
#include "common/color.h"

#include <QLabel>

#include <vector>

namespace quon {

class CWaveGlyphStatic : public QLabel {
    Q_OBJECT
public:
    enum Mode { TextMode = 0, SineMode = 1, PulseMode = 2, TriangleMode = 3 };

    explicit CWaveGlyphStatic(QWidget* parent = nullptr);

    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    void SetColor(ColorRef color);
    void SetBackground(ColorRef color);

    // The glyph's row, from 0 (top) to height - 1 (bottom), at each column 0..width of the inner area:
    // four periods across the width; pulses and triangles leave the first and last quarter of each
    // period at the bottom.
    static std::vector<int> GlyphRows(int mode, int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_mode = TextMode;
    ColorRef m_color;
    ColorRef m_background;
};

}  // namespace quon
