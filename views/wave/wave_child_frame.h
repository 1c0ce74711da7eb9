#pragma once
// The window of a time-axis document inside the main window: up to 2 x 2 panes, each a CWaveView of the
// same document under its caption strip, a toolbar and a status bar that summarises the header, shows the
// displayed range and the progress of the drawing. It is where the main frame and the document find the
// pane that acts for the window (GetActivePaneView), and it keeps its size, maximised state and bar
// visibility in profile section "Wave".
#include "common/message_sink.h"
#include "ports/wave_view_services.h"
#include "views/common/child_frame_base.h"

#include <memory>

namespace quon {

class CCaptionStripPane;
class CQuonDoc;
class CWaveHeadInfo;
class CWaveSplitterWnd;
class CWaveStatusBar;
class CWaveToolBar;
class CWaveView;

class CWaveChildFrame : public CChildFrameBase, public IWaveChildFrame {
    Q_OBJECT
public:
    static constexpr int kMinTrackWidth = 300;
    static constexpr int kMinTrackHeight = 360;
    // Quiet time after the last resize before the panes draw their waveforms again.
    static constexpr int kResizeSettleMs = 250;

    // The frame with its bars and pane 0; `owner` is kept until the panes are gone (the document's
    // holder). The placement comes from the profile: "WindowRect" gives the size (and, while the host
    // opens a file of its slide list, the position).
    CWaveChildFrame(IFrameHost& host, CQuonDoc& doc, std::shared_ptr<void> owner, IMessageSink* messages = nullptr);
    ~CWaveChildFrame() override;

    // The panes' first set-up from the document (until then the status bar shows its placeholders).
    void InitialUpdateFrame();
    // Shows the frame: maximised when "CmdShow" is 3, else normally.
    void ActivateFrame();
    // The caption "Waveform Screen <title>" with ":n" for window number n above 0.
    void OnUpdateFrameTitle() override;

    // ---- Panes
    int GetPaneCount() const;
    // The pane's view when the number is below the pane count, else null.
    CWaveView* GetPaneView(int pane) const;
    int GetFrameKind() const override { return FrameWave; }
    IWaveView* GetActivePaneView() const override;
    CWaveView* ActivePaneView() const;
    // With two columns the first view of row 0 that is not `view`; null with one column.
    CWaveView* GetOtherPaneView(const CWaveView* view) const;
    CCaptionStripPane* StripOf(const CWaveView* view) const;
    // The view takes the active-pane flag (the others lose it) and the active caption colours.
    void ActivatePane(CWaveView* view);

    // ---- Bars
    CWaveToolBar* ToolBar() const { return toolBar_; }
    CWaveStatusBar* StatusBar() const { return statusBar_; }
    CWaveSplitterWnd* Splitter() const { return splitter_; }

    // ---- Commands
    // Split Window: one pane stores pane 0's view settings and cursors into the header and starts the
    // keyboard split; two panes lose column 1 (side by side) or row 1; four panes row 1, then column 1.
    void OnSplitWindow();
    void UpdateCommandUI() override;

    // ---- IChildFrame
    void SaveFramePlacement() override { SavePlacement(); }
    void Close() override { close(); }
    CQuonDoc* GetFrameDocument() const override { return &Document(); }

protected:
    // The active pane's cursors, view settings and comments go into the header.
    void OnFrameClosing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreatePane(int row, int column);
    void OnPaneRemoved(QWidget* pane);
    void OnPanesChanged();
    void UpdateStripStates();
    void AddAction(int id, const QString& text, bool checkable);
    // The view's cursor and zoom commands on the frame's own actions, run by the active pane.
    void ConnectViewCommands();
    void UpdateViewCommandUI();
    // A status-bar command the active pane takes, else the application's.
    void OnStatusBarCommand(int id);

    IMessageSink* messages_;
    CWaveToolBar* toolBar_ = nullptr;
    CWaveStatusBar* statusBar_ = nullptr;
    CWaveSplitterWnd* splitter_ = nullptr;
    bool frameActive_ = false;
    bool initialized_ = false;
};

}  // namespace quon
