#pragma once
// The window of an XY document inside the main window: the XY view under its toolbar and above its status
// bar. It keeps its size, maximised state and bar visibility in profile section "Xy" and stores the view's
// pairs, cursors and comments into the document's header when it closes.
#include "common/message_sink.h"
#include "ports/xy_view_services.h"
#include "views/common/child_frame_base.h"

#include <memory>

namespace quon {

class CQuonDoc;
class CWaveHeadInfo;
class CXyStatusBar;
class CXyToolBar;
class CXyView;
class IWaveViewHost;

class CXyChildFrame : public CChildFrameBase, public IXyChildFrame {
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

    // The view's first set-up, then the frame shown: maximised when "CmdShow" is 3.
    void InitialUpdateFrame();
    // "XY Screen <T>" with ":n" for window number n above 0.
    void OnUpdateFrameTitle() override;

    CXyView* View() const { return view_; }
    CXyToolBar* ToolBar() const { return toolBar_; }
    CXyStatusBar* StatusBar() const { return statusBar_; }
    void UpdateCommandUI() override;

    // ---- Status bar
    // With icons first the panes' icons, then the header texts (" - " without a header).
    // The XY bar words its panes its own way, so not through the base's UpdateStatusBar.
    void SetHeaderInfo(const CWaveHeadInfo* header, bool icons);
    void SetProgressVisible(bool show) { DisplayProgress(show); }
    // The bar at `position`: the plot counts its steps and hands the count over when it lets events through.
    void SetProgressPos(int position);

    // ---- IXyChildFrame
    int GetFrameKind() const override { return FrameXy; }
    IXyView* GetXyView() const override;
    void SaveFramePlacement() override { SavePlacement(); }
    void Close() override { close(); }
    CQuonDoc* GetFrameDocument() const override { return &Document(); }

protected:
    // The view's pairs, cursors and comments go into the header.
    void OnFrameClosing() override;

private:
    void AddAction(int id, const QString& text, const QString& tip, bool checkable);

    CXyView* view_ = nullptr;
    CXyToolBar* toolBar_ = nullptr;
    CXyStatusBar* statusBar_ = nullptr;
};

}  // namespace quon
