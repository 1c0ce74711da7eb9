#include "views/wave/wave_child_frame.h"

#include "common/file_path.h"
#include "common/profile_values.h"
#include "document/quon_doc.h"
#include "ports/wave_view_host.h"
#include "views/wave/caption_strip_pane.h"
#include "views/common/core/wave_frame_texts.h"
#include "views/wave/core/wave_pane_grid.h"
#include "views/wave/wave_splitter_wnd.h"
#include "views/common/wave_status_bar.h"
#include "views/common/wave_tool_bar.h"
#include "views/wave/wave_view.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMdiArea>
#include <QTimer>

namespace quon {
namespace {

constexpr const char* kWave = "Wave";

// The toolbar's commands and the frame's own, with the button text and the full name.
struct CommandText {
    int id;
    const char* button;
    const char* name;
};
constexpr CommandText kCommandTexts[] = {
    {ID_ZOOM_OUT, "Zoom Out", "Zoom Out"},
    {ID_ZOOM_IN, "Zoom In", "Zoom In"},
    {ID_MODE_CURSOR_A, "A", "Cursor A Mode"},
    {ID_MODE_CURSOR_B, "B", "Cursor B Mode"},
    {ID_MODE_SECTION_START, "S", "Section Start Mode"},
    {ID_MODE_SECTION_END, "E", "Section End Mode"},
    {ID_MODE_COMMENT, "Cmt", "Comment Mode"},
    {ID_MODE_ARROW_COMMENT, "Arrow", "Arrow comment"},
    {ID_MODE_ZOOM, "Zoom", "Zoom Mode"},
    {ID_SHOW_CURSOR_A, "CsrA", "Show Cursor A"},
    {ID_SHOW_CURSOR_B, "CsrB", "Show Cursor B"},
    {ID_SHOW_VOLT_CURSOR_A, "VCsrA", "Show Volt Cursor A"},
    {ID_SHOW_VOLT_CURSOR_B, "VCsrB", "Show Volt Cursor B"},
    {ID_GRAPH_SETTINGS, "Graph", "Graph Settings"},
    {ID_SPLIT_WINDOW, "Split", "S&plit Window"},
    {ID_REFRESH, "Refresh", "Refresh"},
    {ID_WAVE_TOOL_BAR, "&Tool Bar", "&Tool Bar"},
    {ID_WAVE_STATUS_BAR, "&Status Bar", "&Status Bar"},
};

}  // namespace

CWaveChildFrame::CWaveChildFrame(IFrameHost& host, CQuonDoc& doc, std::shared_ptr<void> owner, IMessageSink* messages)
    : CChildFrameBase(host, doc, std::move(owner),
                      {kWave, FrameWave, QSize(640, 480), QSize(kMinTrackWidth, kMinTrackHeight), true,
                       ID_WAVE_TOOL_BAR, ID_WAVE_STATUS_BAR}),
      messages_(messages)
{
    QMainWindow* inner = Inner();
    for (const CommandText& c : kCommandTexts)
        AddAction(c.id, QString::fromLatin1(c.button), c.id == ID_WAVE_TOOL_BAR || c.id == ID_WAVE_STATUS_BAR);
    for (const CommandText& c : kCommandTexts)
        Action(c.id)->setToolTip(QString::fromLatin1(c.name).remove(QLatin1Char('&')));

    toolBar_ = new CWaveToolBar(inner);
    toolBar_->Create(inner, [this](int id) { return Action(id); });
    statusBar_ = new CWaveStatusBar(inner);
    statusBar_->Create(inner);
    connect(statusBar_, &CWaveStatusBar::commandPosted, this, &CWaveChildFrame::OnStatusBarCommand);
    // The range popup follows the active pane's rules, as the graph's context menu does.
    statusBar_->isCommandEnabled = [this](int id) {
        CWaveView* view = ActivePaneView();
        CWaveView::CommandState state;
        return view && view->OnUpdateViewCommand(id, state) && state.enabled;
    };

    splitter_ = new CWaveSplitterWnd([this](int row, int column) { return CreatePane(row, column); });
    connect(splitter_, &CWaveSplitterWnd::paneRemoved, this, &CWaveChildFrame::OnPaneRemoved);
    connect(splitter_, &CWaveSplitterWnd::panesChanged, this, &CWaveChildFrame::OnPanesChanged);
    inner->setCentralWidget(splitter_);
    setWidget(inner);
    splitter_->CreateFirstPane();
    RestoreBars(toolBar_, statusBar_, statusBar_);

    // The panes draw backgrounds and grids without waveforms until the resizes settle.
    TrackSizing(
        kResizeSettleMs,
        [this](bool sizing) {
            for (int i = 0; i < kMaxPanes; ++i)
                if (CWaveView* view = GetPaneView(i))
                    view->SetSizing(sizing);
        },
        [this] {
            for (int i = 0; i < kMaxPanes; ++i)
                if (CWaveView* view = GetPaneView(i))
                    view->RefreshView(1);
        });
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
        const bool active = now.testFlag(Qt::WindowActive);
        if (active == frameActive_)
            return;
        frameActive_ = active;
        UpdateStripStates();
    });
    OnUpdateFrameTitle();
    ConnectViewCommands();
    UpdateCommandUI();
}

CWaveChildFrame::~CWaveChildFrame()
{
    // The sub-window's own destructor still reports a state change; this frame is gone by then.
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
    TearDownFrame([this] {
        // The panes' views leave the document while it still exists.
        for (int i = 0; i < kMaxPanes; ++i)
            if (CWaveView* view = GetPaneView(i))
                view->AttachDocument(nullptr);
        // Nothing looks for panes while they go (focus moving between dying views reaches the filter).
        splitter_ = nullptr;
    });
}

void CWaveChildFrame::AddAction(int id, const QString& text, bool checkable)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    action->setCheckable(checkable || id == ID_SPLIT_WINDOW);
    action->setEnabled(false);
    AddFrameAction(id, action);
    addAction(action);
    switch (id) {
    case ID_SPLIT_WINDOW: connect(action, &QAction::triggered, this, &CWaveChildFrame::OnSplitWindow); break;
    case ID_WAVE_TOOL_BAR: connect(action, &QAction::triggered, this, &CWaveChildFrame::OnToolBar); break;
    case ID_WAVE_STATUS_BAR: connect(action, &QAction::triggered, this, &CWaveChildFrame::OnStatusBar); break;
    default: break;
    }
}

void CWaveChildFrame::UpdateCommandUI()
{
    if (QAction* split = Action(ID_SPLIT_WINDOW)) {
        split->setEnabled(splitter_ != nullptr);
        split->setChecked(GetPaneCount() > 1);
    }
    UpdateBarCommands();
    UpdateViewCommandUI();
}

void CWaveChildFrame::ActivateFrame() { ShowStored(); }

void CWaveChildFrame::OnUpdateFrameTitle()
{
    setWindowTitle(QString::fromStdString(WaveFrameTitle(GetPathFileName(Document().GetPathName()), WindowNumber())));
}

// ---------------------------------------------------------------------------------------------------------
// Panes

QWidget* CWaveChildFrame::CreatePane(int, int)
{
    auto* view = new CWaveView;
    IFrameHost& host = FrameHost();
    view->Settings().Load(host.GetProfile(), view->PaletteColors(), view->logicalDpiY());
    view->ApplySettings();
    view->SetProfile(&host.GetProfile());
    view->SetMessageSink(messages_);
    view->SetViewHost(dynamic_cast<IWaveViewHost*>(&host));
    CScrollSync& sync = host.GetScrollSync();
    view->SetScrollSync(&sync);
    sync.AddView(view);
    auto* pane = new CCaptionStripPane(view);
    pane->ShowCaptionStrip(view->Settings().showSubTitle);
    view->installEventFilter(this);
    connect(view, &CWaveView::captionChanged, pane, &CCaptionStripPane::SetCaptionText);
    connect(pane, &CCaptionStripPane::activationRequested, this, [this, view] { ActivatePane(view); });
    connect(view, &CWaveView::progressShown, this, &CWaveChildFrame::DisplayProgress);
    connect(view, &CWaveView::progressRangeSet, this, &CWaveChildFrame::SetProgressRange);
    connect(view, &CWaveView::progressStepped, this, &CWaveChildFrame::StepProgress);
    view->SetSizing(IsSizing());
    return pane;
}

void CWaveChildFrame::OnPaneRemoved(QWidget* pane)
{
    // The widget is freed after the current event (the join may come from this pane's own menu); from now
    // on its view is no pane of this frame, no view of the document and takes no part in scrolling.
    auto* strip = qobject_cast<CCaptionStripPane*>(pane);
    auto* view = strip ? qobject_cast<CWaveView*>(strip->View()) : nullptr;
    if (!view)
        return;
    // The top-left pane always stays.
    if (CWaveView* keeper = GetPaneView(0); keeper && keeper != view)
        keeper->TakeOverComments(*view);
    view->removeEventFilter(this);
    disconnect(strip, nullptr, this, nullptr);
    disconnect(view, nullptr, this, nullptr);
    FrameHost().GetScrollSync().RemoveView(view);
    view->SetScrollSync(nullptr);
    view->AttachDocument(nullptr);
}

void CWaveChildFrame::OnPanesChanged()
{
    if (!splitter_)
        return;
    const int count = GetPaneCount();
    for (int i = 0; i < count; ++i) {
        CWaveView* view = GetPaneView(i);
        // A pane made by the split takes its place in the frame before its first set-up.
        if (initialized_ && view && !view->Document()) {
            view->AttachDocument(&Document());
            view->OnInitialUpdate();
        }
    }
    // The pane with the focus went: the remaining pane acts for the window.
    if (!ActivePaneView())
        if (CWaveView* first = GetPaneView(0)) {
            ActivatePane(first);
            if (isVisible())
                first->setFocus(Qt::OtherFocusReason);
        }
    // A pane set up or removed last leaves its own range in the status bar.
    if (CWaveView* acting = ActivePaneView(); acting && acting->Document())
        acting->UpdateRangeText();
    UpdateStripStates();
    UpdateCommandUI();
}

void CWaveChildFrame::InitialUpdateFrame()
{
    if (initialized_)
        return;
    initialized_ = true;
    OnPanesChanged();
    // The state the recording's first window starts from, stored as its close would store it: a loss later
    // says that what was placed could not be kept only when the user changed something since.
    if (CWaveView* view = ActivePaneView(); view && view->Document()) {
        HeadViewState& state = Document().ViewState();
        view->StoreCursorsToHeader(state);
        view->StoreViewSettingsToHeader(Document().Header(0), state);
        Document().NoteOpenedViewSettings();
    }
}

int CWaveChildFrame::GetPaneCount() const
{
    return splitter_ ? splitter_->GetRowCount() * splitter_->GetColumnCount() : 0;
}

CWaveView* CWaveChildFrame::GetPaneView(int pane) const
{
    if (!splitter_ || pane < 0 || pane >= GetPaneCount())
        return nullptr;
    const PaneCell cell = PaneCellOf(pane, splitter_->GetColumnCount());
    auto* strip = qobject_cast<CCaptionStripPane*>(splitter_->GetPane(cell.row, cell.column));
    return strip ? qobject_cast<CWaveView*>(strip->View()) : nullptr;
}

CWaveView* CWaveChildFrame::ActivePaneView() const
{
    for (int i = 0; i < kMaxPanes; ++i)
        if (CWaveView* view = GetPaneView(i); view && view->IsActivePane())
            return view;
    return nullptr;
}

IWaveView* CWaveChildFrame::GetActivePaneView() const { return ActivePaneView(); }

CWaveView* CWaveChildFrame::GetOtherPaneView(const CWaveView* view) const
{
    if (!splitter_ || splitter_->GetColumnCount() < 2)
        return nullptr;
    for (int c = 0; c < splitter_->GetColumnCount(); ++c) {
        auto* strip = qobject_cast<CCaptionStripPane*>(splitter_->GetPane(0, c));
        auto* other = strip ? qobject_cast<CWaveView*>(strip->View()) : nullptr;
        if (other && other != view)
            return other;
    }
    return nullptr;
}

CCaptionStripPane* CWaveChildFrame::StripOf(const CWaveView* view) const
{
    return view ? qobject_cast<CCaptionStripPane*>(view->parentWidget()) : nullptr;
}

void CWaveChildFrame::ActivatePane(CWaveView* view)
{
    for (int i = 0; i < kMaxPanes; ++i)
        if (CWaveView* pane = GetPaneView(i))
            pane->SetActivePane(pane == view);
    // The status bar shows the range of the pane that acts for the window.
    if (view && view->Document())
        view->UpdateRangeText();
    UpdateStripStates();
    UpdateViewCommandUI();
}

void CWaveChildFrame::UpdateStripStates()
{
    for (int i = 0; i < kMaxPanes; ++i)
        if (CWaveView* view = GetPaneView(i))
            if (CCaptionStripPane* strip = StripOf(view))
                strip->SetActive(frameActive_ && view->IsActivePane());
}

bool CWaveChildFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
        if (auto* view = qobject_cast<CWaveView*>(watched); view && !view->IsActivePane())
            ActivatePane(view);
    return QMdiSubWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------------
// Split Window

void CWaveChildFrame::OnSplitWindow()
{
    if (!splitter_)
        return;
    const int rows = splitter_->GetRowCount();
    const int columns = splitter_->GetColumnCount();
    if (rows * columns == 1) {
        if (CWaveView* first = GetPaneView(0)) {
            ActivatePane(first);
            first->StoreViewSettingsToHeader(Document().Header(0), Document().ViewState());
            first->StoreCursorsToHeader(Document().ViewState());
        }
        splitter_->DoKeyboardSplit();
        UpdateCommandUI();
        return;
    }
    const PaneRemoval removal = SplitWindowRemoval(rows, columns);
    if (removal.row1)
        splitter_->DeleteRow(1);
    if (removal.column1)
        splitter_->DeleteColumn(1);
}

// ---------------------------------------------------------------------------------------------------------
// Closing

void CWaveChildFrame::OnFrameClosing()
{
    // What was typed into an open edit (a comment's, the title, a gauge limit, the time caption) is taken
    // before the view's state goes to the header, as when comment mode ends or the window is resized.
    for (int pane = 0; pane < GetPaneCount(); ++pane)
        if (CWaveView* view = GetPaneView(pane))
            view->CommitOpenEdits();
    if (CWaveView* view = ActivePaneView()) {
        for (int pane = 0; pane < GetPaneCount(); ++pane)
            if (CWaveView* other = GetPaneView(pane); other && other != view)
                view->TakeOverComments(*other);
        HeadViewState& state = Document().ViewState();
        view->StoreCursorsToHeader(state);
        view->StoreViewSettingsToHeader(Document().Header(0), state);
        const CommentChanges changes = view->CommentChangesSinceBase();
        view->FeedbackWaveCommentInfoToHead(state);
        for (CChildFrameBase* frame : OtherOpenFramesOfKind())
            if (auto* other = qobject_cast<CWaveChildFrame*>(frame))
                for (int pane = 0; pane < other->GetPaneCount(); ++pane)
                    if (CWaveView* staying = other->GetPaneView(pane))
                        staying->TakeHandedOverComments(changes);
        view->SetSizing(true);
    }
}

}  // namespace quon
