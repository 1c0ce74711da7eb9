#include "views/xy/xy_child_frame.h"

#include "common/file_path.h"
#include "common/profile_values.h"
#include "document/quon_doc.h"
#include "platform/frame_sizing.h"
#include "platform/window_placement.h"
#include "views/common/wave_tool_bar.h"
#include "views/xy/core/xy_frame_texts.h"
#include "views/xy/xy_status_bar.h"
#include "views/xy/xy_tool_bar.h"
#include "views/xy/xy_view.h"

#include <QAction>
#include <QProgressBar>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QResizeEvent>

namespace quon {
namespace {

// The toolbar's commands and the frame's own: id, button text, full name.
struct CommandText {
    int id;
    const char* button;
    const char* name;
};
constexpr CommandText kCommandTexts[] = {
    {ID_MODE_CURSOR_A, "A", "Cursor A Mode"},
    {ID_MODE_CURSOR_B, "B", "Cursor B Mode"},
    {ID_MODE_COMMENT, "Cmt", "Comment Mode"},
    {ID_XY_VOLT_CURSORS, "Volt", "Volt Cursors"},
    {ID_XY_TRACE_CURSORS, "Trace", "Trace Cursors"},
    {ID_XY_HIDE_CURSORS, "Hide", "Hide All Cursors"},
    {ID_GRAPH_SETTINGS, "Graph", "Graph Settings"},
    {ID_SYNTHESIS_RANGE, "Range", "Synthesis Range"},
    {ID_REFRESH, "Refresh", "Refresh"},
    {ID_XY_TOOL_BAR, "&XY Toolbar", "&XY Toolbar"},
    {ID_XY_STATUS_BAR, "&XY Status Bar", "&XY Status Bar"},
};

}  // namespace

CXyChildFrame::CXyChildFrame(IFrameHost& host, IWaveViewHost* viewHost, CQuonDoc& doc, std::shared_ptr<void> owner,
                             IMessageSink* messages)
    : host_(host), doc_(doc), owner_(std::move(owner))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(kMinTrackSize, kMinTrackSize);

    // The stored size of the last frame; its position only for the files of the slide list.
    ApplyStoredFrameSize(host_.GetProfile(), kXySection, *this, host_.IsSlideOpening(), QSize(640, 480),
                         QSize(kMinTrackSize, kMinTrackSize));

    inner_ = new QMainWindow;
    inner_->setWindowFlags(Qt::Widget);
    for (const CommandText& c : kCommandTexts)
        AddAction(c.id, QString::fromLatin1(c.button), QString::fromLatin1(c.name).remove(QLatin1Char('&')),
                  c.id == ID_XY_TOOL_BAR || c.id == ID_XY_STATUS_BAR);
    toolBar_ = new CXyToolBar(inner_);
    toolBar_->Create(inner_, [this](int id) { return Action(id); });
    statusBar_ = new CXyStatusBar(inner_);
    statusBar_->Create(inner_);
    statusBar_->SetHeaderTexts(nullptr);
    connect(statusBar_, &CXyStatusBar::commandPosted, this, &CXyChildFrame::commandPosted);

    view_ = new CXyView;
    view_->LoadSettings(&host_.GetProfile());
    view_->SetViewHost(viewHost);
    view_->SetMessageSink(messages);
    view_->AttachDocument(&doc_);
    inner_->setCentralWidget(view_);
    setWidget(inner_);

    const Profile& profile = host_.GetProfile();
    toolBar_->setVisible(profile.GetInt(kXySection, "ShowToolBar", 1) != 0);
    statusBar_->setVisible(profile.GetInt(kXySection, "ShowStatusBar", 1) != 0);

    // While the user sizes the window the view keeps its layout; it lays out again once the size settles.
    sizeMove_ = new CSizeMoveTracker(
        *this, kResizeSettleMs,
        [this](bool sizing) {
            if (view_)
                view_->SetSizing(sizing);
        },
        [this] {
            if (view_)
                view_->RefreshView(1);
        });
    LeaveKeysToProgram(*this);
    OnUpdateFrameTitle();
    UpdateCommandUI();
}

CXyChildFrame::~CXyChildFrame()
{
    sizeMove_->Stop();
    SaveFramePlacement();
    // The view leaves the document while it still exists.
    view_->AttachDocument(nullptr);
    delete inner_;
    inner_ = nullptr;
    view_ = nullptr;
}

void CXyChildFrame::AddAction(int id, const QString& text, const QString& tip, bool checkable)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    action->setToolTip(tip);
    action->setCheckable(checkable);
    action->setEnabled(false);
    actions_[id] = action;
    addAction(action);
    switch (id) {
    case ID_XY_TOOL_BAR: connect(action, &QAction::triggered, this, &CXyChildFrame::OnToolBar); break;
    case ID_XY_STATUS_BAR: connect(action, &QAction::triggered, this, &CXyChildFrame::OnStatusBar); break;
    case ID_REFRESH:
        connect(action, &QAction::triggered, this, [this] {
            if (view_)
                view_->UpdateLayout(true, true);
        });
        break;
    case ID_GRAPH_SETTINGS:
        connect(action, &QAction::triggered, this, [this] {
            if (view_)
                view_->OnGraphSettings();
        });
        break;
    case ID_SYNTHESIS_RANGE:
        connect(action, &QAction::triggered, this, [this] {
            if (view_)
                view_->OnSynthRangeSettings();
        });
        break;
    case ID_MODE_CURSOR_A:
    case ID_MODE_CURSOR_B:
    case ID_MODE_COMMENT:
    case ID_XY_VOLT_CURSORS:
    case ID_XY_TRACE_CURSORS:
    case ID_XY_HIDE_CURSORS:
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, id] {
            if (view_)
                view_->OnXyCommand(id);
            UpdateCommandUI();
        });
        break;
    default: break;
    }
}

QAction* CXyChildFrame::Action(int id) const
{
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void CXyChildFrame::UpdateCommandUI()
{
    for (const int id : {ID_MODE_CURSOR_A, ID_MODE_CURSOR_B, ID_MODE_COMMENT, ID_XY_VOLT_CURSORS, ID_XY_TRACE_CURSORS,
                         ID_XY_HIDE_CURSORS})
        if (QAction* a = Action(id)) {
            CommandState s{false, false};
            if (view_)
                view_->OnUpdateXyCommand(id, s);
            a->setEnabled(s.enabled);
            a->setChecked(s.checked);
        }
    if (QAction* a = Action(ID_REFRESH))
        a->setEnabled(view_ != nullptr);
    for (const int id : {ID_GRAPH_SETTINGS, ID_SYNTHESIS_RANGE})
        if (QAction* a = Action(id))
            a->setEnabled(view_ && view_->GetDocument());
    if (QAction* a = Action(ID_XY_TOOL_BAR)) {
        a->setEnabled(true);
        a->setChecked(toolBar_ && !toolBar_->isHidden());
    }
    if (QAction* a = Action(ID_XY_STATUS_BAR)) {
        a->setEnabled(true);
        a->setChecked(statusBar_ && !statusBar_->isHidden());
    }
}

void CXyChildFrame::InitialUpdateFrame()
{
    FitFrameWithoutStoredSize(host_.GetProfile(), kXySection, *this, QSize(kMinTrackSize, kMinTrackSize));
    if (host_.GetProfile().GetInt(kXySection, "CmdShow", 1) == 3)
        showMaximized();
    else
        show();
    view_->OnInitialUpdate();
}

void CXyChildFrame::SetWindowNumber(int number)
{
    windowNumber_ = number;
    OnUpdateFrameTitle();
}

void CXyChildFrame::OnUpdateFrameTitle()
{
    setWindowTitle(QString::fromStdString(XyFrameTitle(GetPathFileName(doc_.GetPathName()), windowNumber_)));
}

IXyView* CXyChildFrame::GetXyView() const { return view_; }

// ---------------------------------------------------------------------------------------------------------
// Bars

void CXyChildFrame::SetHeaderInfo(const CWaveHeadInfo* header, bool icons)
{
    if (!statusBar_)
        return;
    if (icons)
        statusBar_->SetHeaderIcons(header);
    statusBar_->SetHeaderTexts(header);
}

void CXyChildFrame::SetProgressVisible(bool show)
{
    if (statusBar_)
        statusBar_->DisplayProgress(show);
}

void CXyChildFrame::SetProgressRange(int low, int high)
{
    if (statusBar_)
        statusBar_->SetProgressRange(low, high);
}

void CXyChildFrame::StepProgress()
{
    if (statusBar_)
        statusBar_->StepProgress();
}

void CXyChildFrame::SetProgressPos(int position)
{
    if (statusBar_ && statusBar_->Progress())
        statusBar_->Progress()->setValue(position);
}

void CXyChildFrame::SetRangeText(const QString& text)
{
    if (statusBar_)
        statusBar_->SetRangeText(text);
}

void CXyChildFrame::OnToolBar()
{
    toolBar_->setVisible(toolBar_->isHidden());
    UpdateCommandUI();
}

void CXyChildFrame::OnStatusBar()
{
    statusBar_->setVisible(statusBar_->isHidden());
    UpdateCommandUI();
}

// ---------------------------------------------------------------------------------------------------------
// Closing, placement and sizing

void CXyChildFrame::closeEvent(QCloseEvent* event)
{
    if (view_) {
        HeadViewState& state = doc_.ViewState();
        view_->StoreGraphSettingsToHeader(doc_.Header(0), state);
        view_->StoreCursorSettingsToHeader(state);
        view_->FeedbackWaveCommentInfoToHead(state);
        view_->SetSizing(true);
    }
    Profile& profile = host_.GetProfile();
    profile.WriteInt(kXySection, "ShowToolBar", toolBar_->isHidden() ? 0 : 1);
    profile.WriteInt(kXySection, "ShowStatusBar", statusBar_->isHidden() ? 0 : 1);
    host_.SetFrameType(FrameXy);
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted() && onClosed)
        onClosed();
}

void CXyChildFrame::SaveFramePlacement()
{
    SaveWindowPlacement(host_.GetProfile(), kXySection, *this);
}

void CXyChildFrame::showEvent(QShowEvent* event)
{
    QMdiSubWindow::showEvent(event);
    sizeMove_->OnShown();
}

void CXyChildFrame::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    sizeMove_->OnResized(*event);
}

bool CXyChildFrame::IsSizing() const { return sizeMove_->IsSizing(); }

void CXyChildFrame::EndSizeMove() { sizeMove_->EndSizeMove(); }

}  // namespace quon
