#pragma once
// What the time-axis, XY and logging windows share as document windows inside the main window: the
// document and its holder, the inner main window that carries the view and the bars, the size and position
// from the frame's profile section ("WindowRect", "CmdShow"), the bars' visibility ("ShowToolBar",
// "ShowStatusBar"), the closing that stores them and tells the host the frame's kind, the user's sizing and
// the window number of the title. Each frame adds its view, its bars and its own commands.
#include "ports/child_frame.h"

#include <QMdiSubWindow>
#include <QSize>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMainWindow;

namespace quon {

class CQuonDoc;
class CSizeMoveTracker;
class CWaveHeadInfo;
class CWaveStatusBar;

struct ChildFrameSpec {
    const char* section;  // the profile section: "Wave", "Xy", "Logging"
    FrameKind kind;       // told to the host when the frame closes
    QSize fallbackSize;   // without a stored "WindowRect"
    QSize minimumSize;    // empty for none
    // Without a stored "WindowRect" the frame takes most of the document area when it is first shown.
    bool fitsDocumentArea;
    int toolBarCommand;    // the commands that show and hide the bars
    int statusBarCommand;
};

class CChildFrameBase : public QMdiSubWindow {
    Q_OBJECT
public:
    ~CChildFrameBase() override;

    CQuonDoc& Document() const { return doc_; }
    IFrameHost& FrameHost() const { return host_; }
    const ChildFrameSpec& Spec() const { return spec_; }

    // The caption's ":n" suffix; the frame words the rest of it.
    void SetWindowNumber(int number);
    int WindowNumber() const { return windowNumber_; }
    virtual void OnUpdateFrameTitle() = 0;

    // "WindowRect" and "CmdShow" into the frame's section.
    void SavePlacement();

    // ---- Bars
    // The bars' visibility toggles and the check state of their commands.
    void OnToolBar();
    void OnStatusBar();
    virtual QAction* Action(int id) const;
    // Enable and check state of the frame's actions.
    virtual void UpdateCommandUI() = 0;

    // The status bar of the time-axis and XY windows: progress and displayed range; the header summary as
    // the time-axis bar words it (the XY frame words its own).
    void UpdateStatusBar(const CWaveHeadInfo* header, bool icons);
    void DisplayProgress(bool show);
    void SetProgressRange(int low, int high);
    void StepProgress();
    void SetRangeText(const QString& text);

    // ---- Sizing: frames with a view that lays out again once the user's resizes settle.
    bool IsSizing() const;
    void EndSizeMove();

    // Called when the frame has accepted its closing and is about to go.
    std::function<void()> onClosed;
    // From its closing on: the frame is freed later, and its views are the document's until then.
    bool IsClosing() const { return closing_; }

signals:
    // A command for the application (GPS position, display range).
    void commandPosted(int id);

protected:
    // `owner` is kept until the frame is gone (the document's holder). Sizes the frame from its section.
    CChildFrameBase(IFrameHost& host, CQuonDoc& doc, std::shared_ptr<void> owner, const ChildFrameSpec& spec);

    QMainWindow* Inner() const { return inner_; }
    // The bars as the profile left them; the status bar is the one UpdateStatusBar and the progress use
    // when it is a CWaveStatusBar.
    void RestoreBars(QWidget* toolBar, QWidget* statusBar, CWaveStatusBar* waveStatus = nullptr);
    void AddFrameAction(int id, QAction* action);
    const std::map<int, QAction*>& FrameActions() const { return actions_; }
    void UpdateBarCommands();
    // Shown as stored: maximised when "CmdShow" is 3.
    void ShowStored();
    // `sizing` is told when the user's sizing begins and ends, `relayout` runs when it ended with a new size.
    void TrackSizing(int settleMs, std::function<void(bool)> sizing, std::function<void()> relayout);

    // Before the bars' visibility is stored and the host told the frame's kind: the frame hands its view's
    // state to the document.
    virtual void OnFrameClosing() {}
    // The other windows of this kind on the recording that are not closing.
    std::vector<CChildFrameBase*> OtherOpenFramesOfKind() const;
    // From the derived destructor, while its members live: stops the sizing, stores the placement, lets
    // `detachViews` take the views off the document, and deletes the views with the inner window.
    void TearDownFrame(const std::function<void()>& detachViews);

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    IFrameHost& host_;
    CQuonDoc& doc_;
    std::shared_ptr<void> owner_;
    ChildFrameSpec spec_;
    QMainWindow* inner_ = nullptr;
    QWidget* toolBar_ = nullptr;
    QWidget* statusBar_ = nullptr;
    CWaveStatusBar* waveStatus_ = nullptr;
    std::map<int, QAction*> actions_;
    CSizeMoveTracker* sizeMove_ = nullptr;
    int windowNumber_ = 0;
    bool shownOnce_ = false;
    bool closing_ = false;
};

}  // namespace quon
