/*
 * Builds an XY window around one view and passes commands between the two. Triggered actions go to
 * the view, and UpdateCommandUI asks the view in return which commands are enabled and checked, so
 * the frame keeps no command state of its own. Header texts and progress take the other way, from
 * the view through the frame to the status bar. When the frame closes, the view's state is written
 * to the document's view state and header, and its comment changes are handed to the other open XY
 * frames. The view must leave the document before the frame lets go of it, which fixes the order
 * in the destructor.
 */
#include "views/xy/xy_child_frame.h"

#include "common/file_path.h"
#include "common/profile_values.h"
#include "document/quon_doc.h"
#include "views/common/wave_tool_bar.h"
#include "views/xy/core/xy_frame_texts.h"
#include "views/xy/xy_status_bar.h"
#include "views/xy/xy_tool_bar.h"
#include "views/xy/xy_view.h"

#include <QAction>
#include <QProgressBar>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>

namespace quon {
namespace {

// The toolbar's commands and the frame's own: id, button text, full name.
struct CommandText {
    int id;
    const char* button;
    // Serves as the tooltip once the mnemonic ampersand is removed, so "&XY Toolbar" shows as "XY
    // Toolbar".
    const char* name;
};
// A new command needs a row here and a case in AddAction; with the row alone its action is created
// disabled and AddAction connects it to nothing.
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
    : CChildFrameBase(host, doc, std::move(owner),
                      {kXySection, FrameXy, QSize(640, 480), QSize(kMinTrackSize, kMinTrackSize), true, ID_XY_TOOL_BAR,
                       ID_XY_STATUS_BAR})
{
    QMainWindow* inner = Inner();
    // The actions must exist before the toolbar is created, because its Create finds them by id
    // through the lookup passed to it.
    for (const CommandText& c : kCommandTexts)
        AddAction(c.id, QString::fromLatin1(c.button), QString::fromLatin1(c.name).remove(QLatin1Char('&')),
                  c.id == ID_XY_TOOL_BAR || c.id == ID_XY_STATUS_BAR);
    toolBar_ = new CXyToolBar(inner);
    toolBar_->Create(inner, [this](int id) { return Action(id); });
    statusBar_ = new CXyStatusBar(inner);
    statusBar_->Create(inner);
    // No header has been read yet, so the panes start with their texts for a null header.
    statusBar_->SetHeaderTexts(nullptr);
    // A command posted by the bar, such as the range settings on a double click, leaves through
    // the frame's own signal.
    connect(statusBar_, &CXyStatusBar::commandPosted, this, &CXyChildFrame::commandPosted);

    // Made without a parent; setCentralWidget below gives it to the inner window, which then owns
    // it.
    view_ = new CXyView;
    view_->LoadSettings(&host.GetProfile());
    view_->SetViewHost(viewHost);
    view_->SetMessageSink(messages);
    view_->AttachDocument(&doc);
    inner->setCentralWidget(view_);
    setWidget(inner);
    RestoreBars(toolBar_, statusBar_, statusBar_);

    // While the user sizes the window the view keeps its layout; it lays out again once the size settles.
    TrackSizing(
        kResizeSettleMs,
        [this](bool sizing) {
            if (view_)
                view_->SetSizing(sizing);
        },
        [this] {
            // Hint 1 asks for a new layout and a full redraw. The view ignores it until its first
            // set-up is done.
            if (view_)
                view_->RefreshView(1);
        });
    OnUpdateFrameTitle();
    // Has to follow the creation of the view: AddAction leaves every action disabled, and Refresh
    // and the two settings commands are enabled here because view_ and its document are now set.
    UpdateCommandUI();
}

CXyChildFrame::~CXyChildFrame()
{
    // The view leaves the document while it still exists.
    TearDownFrame([this] { view_->AttachDocument(nullptr); });
    // Cleared only after TearDownFrame, whose callback uses view_ without testing it.
    view_ = nullptr;
}

// Creates one action, registers it under its id for Action(id) and connects it to its handler. It
// stays disabled until an update finds it usable.
void CXyChildFrame::AddAction(int id, const QString& text, const QString& tip, bool checkable)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    action->setToolTip(tip);
    action->setCheckable(checkable);
    action->setEnabled(false);
    AddFrameAction(id, action);
    addAction(action);
    switch (id) {
    case ID_XY_TOOL_BAR: connect(action, &QAction::triggered, this, &CXyChildFrame::OnToolBar); break;
    case ID_XY_STATUS_BAR: connect(action, &QAction::triggered, this, &CXyChildFrame::OnStatusBar); break;
    case ID_REFRESH:
        // The frame is the context object, so the connection ends with the frame and the captured
        // pointer is not used after it.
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
        // The constructor passes checkable only for the two bar commands, so the mode and cursor
        // commands are made checkable here.
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, id] {
            if (view_)
                view_->OnXyCommand(id);
            // A click flips the check mark of a checkable action by itself. Asking the view again
            // sets the whole group to the view's real state, for instance when the mode that is
            // already on is clicked.
            UpdateCommandUI();
        });
        break;
    default: break;
    }
}

void CXyChildFrame::UpdateCommandUI()
{
    for (const int id : {ID_MODE_CURSOR_A, ID_MODE_CURSOR_B, ID_MODE_COMMENT, ID_XY_VOLT_CURSORS, ID_XY_TRACE_CURSORS,
                         ID_XY_HIDE_CURSORS})
        if (QAction* a = Action(id)) {
            // Both flags start false, so without a view the command is greyed out and unchecked.
            CommandState s{false, false};
            if (view_)
                view_->OnUpdateXyCommand(id, s);
            a->setEnabled(s.enabled);
            a->setChecked(s.checked);
        }
    if (QAction* a = Action(ID_REFRESH))
        a->setEnabled(view_ != nullptr);
    // These two also need a document, while Refresh needs just the view.
    for (const int id : {ID_GRAPH_SETTINGS, ID_SYNTHESIS_RANGE})
        if (QAction* a = Action(id))
            a->setEnabled(view_ && view_->GetDocument());
    UpdateBarCommands();
}

// Call this once the frame is built and before it closes, since view_ is used untested. A resize
// that reaches the view during ShowStored starts no layout, because the view is not ready until
// OnInitialUpdate, which then lays it out.
void CXyChildFrame::InitialUpdateFrame()
{
    ShowStored();
    view_->OnInitialUpdate();
}

void CXyChildFrame::OnUpdateFrameTitle()
{
    setWindowTitle(QString::fromStdString(XyFrameTitle(GetPathFileName(Document().GetPathName()), WindowNumber())));
}

IXyView* CXyChildFrame::GetXyView() const { return view_; }

// ---------------------------------------------------------------------------------------------------------
// Bars

void CXyChildFrame::SetHeaderInfo(const CWaveHeadInfo* header, bool icons)
{
    if (!statusBar_)
        return;
    // The icons go first because SetHeaderTexts checks each pane for an icon when it fits the
    // text.
    if (icons)
        statusBar_->SetHeaderIcons(header);
    statusBar_->SetHeaderTexts(header);
}

void CXyChildFrame::SetProgressPos(int position)
{
    if (statusBar_ && statusBar_->Progress())
        statusBar_->Progress()->setValue(position);
}

// ---------------------------------------------------------------------------------------------------------
// Closing

void CXyChildFrame::OnFrameClosing()
{
    if (view_) {
        // What was typed into an open edit (a comment's, the title, a gauge limit) is taken before the
        // view's state goes to the header, as when comment mode ends or the window is resized.
        view_->CommitOpenEdits();
        HeadViewState& state = Document().ViewState();
        view_->StoreGraphSettingsToHeader(Document().Header(0), state);
        view_->StoreCursorSettingsToHeader(state);
        // Worked out against the base before the next call commits the comments to the view state.
        const CommentChanges changes = view_->CommentChangesSinceBase();
        view_->FeedbackWaveCommentInfoToHead(state);
        // The other XY frames receive just the differences from this view's base, not its whole
        // comment list.
        for (CChildFrameBase* frame : OtherOpenFramesOfKind())
            if (auto* other = qobject_cast<CXyChildFrame*>(frame); other && other->View())
                other->View()->TakeHandedOverComments(changes);
        // Puts the view in the state it has while the user sizes the window, so a resize during
        // closing starts no new layout.
        view_->SetSizing(true);
    }
}

}  // namespace quon
