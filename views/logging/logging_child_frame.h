#pragma once
// The logging window: the logging view under a toolbar (channel choice, thinning combo, reference window,
// search buttons) and over a status bar that summarises the recording's header and names the reference
// window. It keeps its size, maximised state and bar visibility in profile section "Logging".
#include "common/message_sink.h"
#include "platform/command_ids.h"
#include "ports/xy_view_services.h"
#include "views/common/child_frame_base.h"

#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;

namespace quon {

class CIconStatusBar;
class CLoggingView;
class CQuonDoc;
class CToolBarEx;
class CWaveHeadInfo;
class IDocumentHost;

class CLoggingChildFrame : public CChildFrameBase, public ILoggingChildFrame {
    Q_OBJECT
public:
    // `owner` is kept while the frame lives (the document's holder).
    CLoggingChildFrame(IFrameHost& host, IDocumentHost* docHost, CQuonDoc& doc, std::shared_ptr<void> owner,
                       IMessageSink* messages);
    ~CLoggingChildFrame() override;

    // The view's first set-up (`activeFrame`: the window active before this one), then shown: maximised
    // when "CmdShow" is 3.
    void InitialUpdateFrame(QMdiSubWindow* activeFrame);
    // "Logging Screen <T>", with ":n" for window number n above 1 of the document.
    void OnUpdateFrameTitle() override;
    IMessageSink* Messages() const { return messages_; }

    // ---- ILoggingChildFrame
    int GetFrameKind() const override { return FrameLogging; }
    ILoggingView* GetLoggingView() const override;
    void SaveFramePlacement() override { SavePlacement(); }
    void Close() override { close(); }
    CQuonDoc* GetFrameDocument() const override { return &Document(); }

    CLoggingView* View() const { return view_; }
    CToolBarEx* ToolBar() const { return toolBar_; }
    CIconStatusBar* StatusBar() const { return statusBar_; }
    QComboBox* ThinningCombo() const { return combo_; }
    // The frame's own actions, then the view's.
    QAction* Action(int id) const override;

    // With icons first the panes' icons, then the texts of panes 0-5 from the header (" - " without one).
    void SetHeaderInfo(const CWaveHeadInfo* header, bool icons);
    void SetReferenceText(const std::string& text);
    // The toolbar button's rectangle in screen coordinates (index counts buttons and separators).
    QRect ToolButtonRect(int index) const;
    void SetThinningItems(const std::vector<std::string>& texts);
    void SetThinningIndex(int index);
    void UpdateCommandUI() override;

protected:
    // The placement is stored at closing as well.
    void OnFrameClosing() override { SavePlacement(); }

private:
    IMessageSink* messages_;
    CLoggingView* view_ = nullptr;
    CToolBarEx* toolBar_ = nullptr;
    CIconStatusBar* statusBar_ = nullptr;
    QComboBox* combo_ = nullptr;
};

}  // namespace quon
