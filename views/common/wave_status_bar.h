#pragma once
// The status bar of a time-axis window: a summary of the recording's header in seven panes with icons,
// the displayed range, and a progress bar over the last pane while the waveforms are drawn.
#include "platform/command_ids.h"
#include "platform/status_bar_ex.h"

#include <functional>
#include <span>

class QMainWindow;
class QProgressBar;

namespace quon {

class CWaveHeadInfo;

class CWaveStatusBar : public CIconStatusBar {
    Q_OBJECT
public:
    explicit CWaveStatusBar(QWidget* parent = nullptr);

    // Becomes `parent`'s status bar with the nine panes, the icon table, the range icon and a hidden
    // progress bar (control id 78).
    bool Create(QMainWindow* parent);

    // Icons of panes 0 to 7 from the header; pane 8 then gets a width of 100 pixels and no text. With a
    // null header only pane 8 is set.
    void SetHeaderIcons(const CWaveHeadInfo* header);
    // Texts of panes 0 to 6, each fitted; " - " each with a null header.
    void SetHeaderTexts(const CWaveHeadInfo* header);
    void SetRangeText(const QString& text);
    // The progress bar over pane 8 from position 0, or hidden.
    void DisplayProgress(bool show);
    void SetProgressRange(int low, int high);
    void StepProgress();
    QProgressBar* Progress() const { return progress_; }

    // The icon of an icon number of the table (0-7 functions, 10-28 machine types, 30-38 single icons,
    // kStatusRangeIcon); a null icon for any other number.
    QIcon IconOf(int number) const;
    int PaneIconNumber(int pane) const;

    // Whether a command of the range popup would do anything now; without it every item is enabled.
    std::function<bool(int id)> isCommandEnabled;

signals:
    void commandPosted(int id);

protected:
    // Becomes `parent`'s status bar with `indicators`, the icon table, the range icon and a hidden progress
    // bar (control `progressId`) kept over `progressPane`.
    bool CreateBar(QMainWindow* parent, std::span<const int> indicators, int rangePane, int progressPane,
                   int progressId);
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void SetPaneIconNumber(int pane, int number);

private:
    QProgressBar* progress_ = nullptr;
    QIcon rangeIcon_;
    int paneIcons_[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int rangePane_ = 0;
    int progressPane_ = 0;
};

}  // namespace quon
