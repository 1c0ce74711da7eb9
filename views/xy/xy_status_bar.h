#pragma once
// The status bar of an XY window: the recording's model, function, time/DIV and date with their icons,
// the synthesis range and a progress bar over the last pane while the pairs are plotted.
#include "views/common/wave_status_bar.h"

namespace quon {

class CXyStatusBar : public CWaveStatusBar {
    Q_OBJECT
public:
    explicit CXyStatusBar(QWidget* parent = nullptr) : CWaveStatusBar(parent) {}

    // The six panes, the icon table, the range icon and a hidden progress bar (control id 79).
    bool Create(QMainWindow* parent);
    // Icons of panes 0 to 4 from the header; pane 5 then gets a width of 100 pixels and no text.
    void SetHeaderIcons(const CWaveHeadInfo* header);
    // Texts of panes 0 to 3, each fitted; " - " in panes 0 to 4 without a header.
    void SetHeaderTexts(const CWaveHeadInfo* header);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quon
