#pragma once
// The FFT window's view: a waveform base view whose whole content is one fixed picture (an
// outlined title, the digits 0 to 9 in seven segments and an empty log-log grid). No spectrum is shown.
#include "views/common/wave_base_view.h"

class QPainter;

namespace quon {

class CFftView final : public CWaveBaseView {
    Q_OBJECT
public:
    explicit CFftView(QWidget* parent = nullptr);

    // The picture into `client` (device pixels).
    static void OnDraw(QPainter& painter, const QRect& client);
    // The title's outline as drawn into `client`; tests check that it is stroked, not filled.
    static QPainterPath TitlePath(const QRect& client);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quon
