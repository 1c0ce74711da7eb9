/*
 * Builds the logging window around its view and connects the toolbar, the thinning combo and the
 * status bar to it. Commands travel from the bars to the view, which owns the actions behind the
 * tool buttons; the view's commandStateChanged signal comes back and refreshes what is enabled.
 * The setters for header, reference text and thinning entries put given data into the bars. The
 * constructor assembles everything, and InitialUpdateFrame must follow to initialise the view and
 * show the window.
 */
#include "views/logging/logging_child_frame.h"

#include "common/file_path.h"
#include "document/quon_doc.h"
#include "platform/status_bar_ex.h"
#include "platform/system_helpers.h"
#include "platform/text_codec.h"
#include "platform/tool_bar_ex.h"
#include "resources/string_table.h"
#include "views/logging/logging_list_ctrl.h"
#include "views/logging/logging_view.h"
#include "views/common/core/wave_frame_texts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QToolButton>

namespace quon {
namespace {

constexpr const char* kLogging = "Logging";
// One indicator per pane: panes 0 to 5 are filled by SetHeaderInfo, pane 6 by SetReferenceText.
constexpr int kStatusIndicators[7] = {20070, 20073, 20071, 20072, 20074, 20075, 20076};
constexpr int kReferenceIconResource = 283;

// The toolbar: Show CH, the thinning combo, the reference window, the search buttons.
constexpr int kToolButtons[] = {ID_LOGGING_SHOW_CH,          0, ID_LOGGING_THIN_COMBO,      0, ID_LOGGING_SELECT_REF, 0,
                                ID_LOGGING_TO_CURSOR_A,      ID_LOGGING_TO_CURSOR_B,       ID_LOGGING_TO_SECTION_START,
                                ID_LOGGING_TO_SECTION_END,   ID_LOGGING_TO_SEARCH_POINT};

struct ButtonText {
    int id;
    const char* tip;
};
constexpr ButtonText kButtonTexts[] = {
    {ID_LOGGING_SHOW_CH, "Show CH"},
    {ID_LOGGING_SELECT_REF, "Select reference window"},
    {ID_LOGGING_TO_CURSOR_A, "To Cursor A"},
    {ID_LOGGING_TO_CURSOR_B, "To Cursor B"},
    {ID_LOGGING_TO_SECTION_START, "To Section Start"},
    {ID_LOGGING_TO_SECTION_END, "To Section End"},
    {ID_LOGGING_TO_SEARCH_POINT, "To Search Point"},
};

// Icon numbers run through three groups with gaps between them: 12 is icon 2 of the group of 19,
// and 31 is single icon 1. Numbers in a gap, such as 8 or 29, and negative ones give an empty
// icon.
QIcon IconOf(const CIconStatusBar& bar, int number)
{
    if (number >= 0 && number <= 7)
        return bar.Group8Icon(number);
    if (number >= 10 && number <= 28)
        return bar.Group19Icon(number - 10);
    if (number >= 30 && number <= 34)
        return bar.SingleIcon(number - 30);
    return {};
}

// The status bar: a double click on the trigger date pane asks for the GPS position.
class CLoggingStatusBar final : public CIconStatusBar {
public:
    explicit CLoggingStatusBar(CLoggingChildFrame* frame) : CIconStatusBar(nullptr), frame_(frame) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // The event position is relative to the bar, as the hit test expects. Double clicks on
        // other panes keep the base class's handling.
        if (HitTestPane(event->position().toPoint()) == 4)
            emit frame_->commandPosted(ID_SHOW_GPS_POSITION);
        else
            CIconStatusBar::mouseDoubleClickEvent(event);
    }

private:
    CLoggingChildFrame* frame_;
};

}  // namespace

CLoggingChildFrame::CLoggingChildFrame(IFrameHost& host, IDocumentHost* docHost, CQuonDoc& doc,
                                       std::shared_ptr<void> owner, IMessageSink* messages)
    : CChildFrameBase(host, doc, std::move(owner),
                      {kLogging, FrameLogging, QSize(640, 400), QSize(), false, ID_LOGGING_TOOL_BAR,
                       ID_LOGGING_STATUS_BAR}),
      messages_(messages)
{
    QMainWindow* inner = Inner();
    // The view has to exist before the tooltips and the toolbar are set up, since both fetch their
    // actions from it.
    view_ = new CLoggingView(host, docHost, doc, this);
    inner->setCentralWidget(view_);

    for (const ButtonText& b : kButtonTexts) {
        QAction* a = view_->Action(b.id);
        a->setToolTip(QString::fromLatin1(b.tip));
    }
    // The two actions that show or hide the bars belong to the frame, not the view, and are
    // registered under their command ids so that Action finds them.
    for (int id : {ID_LOGGING_TOOL_BAR, ID_LOGGING_STATUS_BAR}) {
        auto* a = new QAction(QString::fromLatin1(id == ID_LOGGING_TOOL_BAR ? "&Logging Toolbar" : "&Logging Status Bar"), this);
        a->setObjectName(QString::number(id));
        a->setCheckable(true);
        AddFrameAction(id, a);
    }
    toolBar_ = new CToolBarEx(inner);
    toolBar_->setMovable(true);
    combo_ = new QComboBox(toolBar_);
    combo_->setObjectName(QString::number(ID_LOGGING_THIN_COMBO));
    combo_->setToolTip(QStringLiteral("Set a time interval"));
    combo_->setFixedWidth(120);
    combo_->setMaxVisibleItems(kThinOutEntries);
    std::vector<int> buttons;
    // The combo is a widget without an action, so its id is replaced by -1 and the lookup passed
    // to Create returns null for it, as it does for separators.
    for (int id : kToolButtons)
        buttons.push_back(id == ID_LOGGING_THIN_COMBO ? -1 : id);
    toolBar_->Create(inner, 71, buttons, [this](int id) -> QAction* { return id > 0 ? view_->Action(id) : nullptr; });
    // The combo takes the place of the toolbar's third item.
    const QList<QAction*> items = toolBar_->actions();
    // insertWidget places the combo before the present third item, which makes it item 2 itself. A
    // toolbar with fewer items gets it at the end.
    if (items.size() > 2)
        toolBar_->insertWidget(items[2], combo_);
    else
        toolBar_->addWidget(combo_);
    // QComboBox::activated is emitted for a choice by the user and not for changes made in code,
    // so SetThinningIndex does not send the command back to the view.
    connect(combo_, &QComboBox::activated, this, [this] { view_->OnCommand(ID_LOGGING_THIN_COMBO); });

    auto* status = new CLoggingStatusBar(this);
    statusBar_ = status;
    statusBar_->Create(inner, 0, kStatusIndicators);
    statusBar_->LoadIcons();
    statusBar_->SetPaneIcon(6, LoadSmallIcon(kReferenceIconResource));
    // Without a header the panes get their neutral texts until the real header arrives.
    SetHeaderInfo(nullptr, false);
    setWidget(inner);
    RestoreBars(toolBar_, statusBar_);
    connect(Action(ID_LOGGING_TOOL_BAR), &QAction::triggered, this, &CLoggingChildFrame::OnToolBar);
    connect(Action(ID_LOGGING_STATUS_BAR), &QAction::triggered, this, &CLoggingChildFrame::OnStatusBar);
    // The view asks for a button's screen rectangle through this callback and so needs no
    // knowledge of the toolbar.
    view_->toolButtonRect = [this](int index) { return ToolButtonRect(index); };
    connect(view_, &CLoggingView::commandStateChanged, this, &CLoggingChildFrame::UpdateCommandUI);
    // Called from the constructor, this runs the version in this class even if a derived class
    // overrides it.
    OnUpdateFrameTitle();
}

CLoggingChildFrame::~CLoggingChildFrame()
{
    TearDownFrame(nullptr);
    // From here on Action and UpdateCommandUI take their null branch instead of reaching into the
    // view.
    view_ = nullptr;
}

QAction* CLoggingChildFrame::Action(int id) const
{
    // The frame's own actions come first, so an id known to both resolves to the frame's.
    if (QAction* own = CChildFrameBase::Action(id))
        return own;
    return view_ ? view_->Action(id) : nullptr;
}

ILoggingView* CLoggingChildFrame::GetLoggingView() const
{
    return view_;
}

// The view is initialised and the commands updated before the window appears, so it is shown in
// its final state. The focus goes to the list last, once the window is shown.
void CLoggingChildFrame::InitialUpdateFrame(QMdiSubWindow* activeFrame)
{
    view_->OnInitialUpdate(activeFrame);
    UpdateCommandUI();
    ShowStored();
    view_->List()->setFocus();
}

void CLoggingChildFrame::OnUpdateFrameTitle()
{
    // The first window of a document gets no number; the second one gets ":2".
    std::string number = WindowNumber() > 1 ? ":" + std::to_string(WindowNumber()) : std::string();
    const std::string& format = LoadString(20062);
    std::string title;
    int arg = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            // The first field takes the file name and any later one the window number, which may
            // be empty.
            title += arg++ == 0 ? GetPathFileName(Document().GetPathName()) : number;
            ++i;
        } else {
            title += format[i];
        }
    }
    setWindowTitle(QString::fromStdString(title));
}

void CLoggingChildFrame::SetHeaderInfo(const CWaveHeadInfo* header, bool icons)
{
    if (!statusBar_)
        return;
    const std::array<int, 8> iconNumbers = WaveStatusIcons(header);
    const std::array<std::string, 7> texts = WaveStatusTexts(header);
    for (int pane = 0; pane < 6; ++pane) {
        // The icons change only when both icons and a header are given; a call with icons false
        // updates the texts and leaves the icons as they were.
        if (icons && header)
            statusBar_->SetPaneIcon(pane, IconOf(*statusBar_, iconNumbers[static_cast<std::size_t>(pane)]));
        const QString text = DecodeText(texts[static_cast<std::size_t>(pane)]);
        // The last argument tells whether the pane shows an icon beside its text, which is so only
        // for a number of 0 or more.
        if (header)
            statusBar_->SetPaneTextFit(pane, text, icons && iconNumbers[static_cast<std::size_t>(pane)] >= 0);
        else
            statusBar_->SetPaneText(pane, text);
    }
}

void CLoggingChildFrame::SetReferenceText(const std::string& text)
{
    if (statusBar_)
        statusBar_->SetPaneTextFit(6, QString::fromStdString(text + " "), true);
}

QRect CLoggingChildFrame::ToolButtonRect(int index) const
{
    // The index refers to the toolbar's action list, in which separators and the combo count too:
    // the combo is index 2. An index outside the list, or an item without a widget, gives an empty
    // rectangle.
    const QList<QAction*> items = toolBar_->actions();
    if (index < 0 || index >= items.size())
        return {};
    QWidget* w = toolBar_->widgetForAction(items[index]);
    if (!w)
        return {};
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

void CLoggingChildFrame::SetThinningItems(const std::vector<std::string>& texts)
{
    combo_->clear();
    for (const std::string& t : texts)
        combo_->addItem(QString::fromStdString(t));
}

void CLoggingChildFrame::SetThinningIndex(int index)
{
    // The combo follows the choice unless the user has its list open.
    if (combo_->view() && combo_->view()->isVisible())
        return;
    combo_->setCurrentIndex(index);
}

void CLoggingChildFrame::UpdateCommandUI()
{
    if (!view_)
        return;
    // Separators, and ids for which the view has no action, are skipped.
    for (int id : kToolButtons)
        if (QAction* a = id > 0 ? view_->Action(id) : nullptr)
            a->setEnabled(view_->IsCommandEnabled(id));
    UpdateBarCommands();
}

}  // namespace quon
