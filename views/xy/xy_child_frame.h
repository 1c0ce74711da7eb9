#pragma once
// The window of an XY document inside the main window: the XY view under its toolbar and above its status
// bar. It keeps its size, maximised state and bar visibility in profile section "Xy" and stores the view's
// pairs, cursors and comments into the document's header when it closes.
#include "common/message_sink.h"
#include "views/core/child_frame.h"
#include "views/core/xy_view_services.h"

#include <QMdiSubWindow>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QMainWindow;

namespace quon {

class CQuonDoc;
class CSizeMoveTracker;
class CWaveHeadInfo;
class CXyStatusBar;
class CXyToolBar;
class CXyView;
class IWaveViewHost;

class CXyChildFrame : public QMdiSubWindow, public IXyChildFrame {
    Q_OBJECT
public:
    static constexpr int kMinTrackSize = 360;
    // Quiet time after the last resize before the view lays itself out again.
    static constexpr int kResizeSettleMs = 250;

    // The frame with its bars and view; `owner` is kept while the frame lives (the document's holder).
    // "WindowRect" gives the size (and, while the host opens a file of its slide list, the position).
    CXyChildFrame(IFrameHost& host, IWaveViewHost* viewHost, CQuonDoc& doc, std::shared_ptr<void> owner,
                  IMessageSink* messages = nullptr);
    ~CXyChildFrame() override;

    CQuonDoc& Document() const { return doc_; }
    IFrameHost& FrameHost() const { return host_; }
    // The view's first set-up, then the frame shown: maximised when "CmdShow" is 3.
    void InitialUpdateFrame();
    // "XY Screen <T>" with ":n" for window number n above 0.
    void SetWindowNumber(int number);
    int WindowNumber() const { return windowNumber_; }
    void OnUpdateFrameTitle();

    CXyView* View() const { return view_; }
    CXyToolBar* ToolBar() const { return toolBar_; }
    CXyStatusBar* StatusBar() const { return statusBar_; }
    QAction* Action(int id) const;
    void UpdateCommandUI();

    // ---- Status bar
    // With icons first the panes' icons, then the header texts (" - " without a header).
    void SetHeaderInfo(const CWaveHeadInfo* header, bool icons);
    void SetProgressVisible(bool show);
    void SetProgressRange(int low, int high);
    void StepProgress();
    // The bar at `position`: the plot counts its steps and hands the count over when it lets events through.
    void SetProgressPos(int position);
    void SetRangeText(const QString& text);

    void OnToolBar();
    void OnStatusBar();

    // ---- IXyChildFrame
    IXyView* GetXyView() const override;
    void SaveFramePlacement() override;
    void Close() override { close(); }
    CQuonDoc* GetFrameDocument() const override { return &doc_; }

    bool IsSizing() const;
    void EndSizeMove();

    // Called when the frame has accepted its closing and is about to go.
    std::function<void()> onClosed;

signals:
    // A command for the application (the status bar's range pane).
    void commandPosted(int id);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void AddAction(int id, const QString& text, const QString& tip, bool checkable);

    IFrameHost& host_;
    CQuonDoc& doc_;
    std::shared_ptr<void> owner_;
    QMainWindow* inner_ = nullptr;
    CXyView* view_ = nullptr;
    CXyToolBar* toolBar_ = nullptr;
    CXyStatusBar* statusBar_ = nullptr;
    std::map<int, QAction*> actions_;
    int windowNumber_ = 0;
    CSizeMoveTracker* sizeMove_ = nullptr;
};

}  // namespace quon
