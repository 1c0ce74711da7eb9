#pragma once
// The FFT window: the view's fixed picture under a toolbar whose one button (Refresh) has no handler here and
// over a one-pane status bar. Nothing is stored; closing it leaves the kind of the next window alone.
#include "ports/child_frame.h"
#include "ports/xy_view_services.h"

#include <QMdiSubWindow>

#include <memory>

class QAction;
class QMainWindow;

namespace quon {

class CFftView;
class CIconStatusBar;
class CToolBarEx;

class CFftChildFrame : public QMdiSubWindow, public IFftChildFrame {
    Q_OBJECT
public:
    explicit CFftChildFrame(std::shared_ptr<void> owner);
    ~CFftChildFrame() override;

    int GetFrameKind() const override { return FrameFft; }
    // The FFT window keeps no placement of its own.
    void SaveFramePlacement() override {}
    void Close() override { close(); }
    // It holds no recording of its own, so no waveform window is joined with it.
    CQuonDoc* GetFrameDocument() const override { return nullptr; }

    CFftView* View() const { return view_; }
    CToolBarEx* ToolBar() const { return toolBar_; }
    CIconStatusBar* StatusBar() const { return statusBar_; }
    QAction* RefreshAction() const { return refresh_; }

private:
    std::shared_ptr<void> owner_;
    QMainWindow* inner_ = nullptr;
    CFftView* view_ = nullptr;
    CToolBarEx* toolBar_ = nullptr;
    CIconStatusBar* statusBar_ = nullptr;
    QAction* refresh_ = nullptr;
};

}  // namespace quon
