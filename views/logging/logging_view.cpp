/*
 * Shows a recording's samples as rows of a CLoggingListCtrl and follows a waveform window of the
 * same recording, the reference, for its record range, section and cursors. range_ maps rows to
 * samples and columns_ describes the cells; both go to reader_, from which the list reads unless
 * another row source is set. ResetItemCount renews the range and the row count, BuildColumns the
 * columns. Keys, actions and menus all end in OnCommand, which first asks IsCommandEnabled. Scroll
 * positions are exchanged with other views through the host's scroll synchroniser, as distances in
 * samples.
 */
#include "views/logging/logging_view.h"

#include "common/profile.h"
#include "platform/input_num_dlg.h"
#include "platform/system_helpers.h"
#include "platform/text_codec.h"
#include "ports/wave_view_services.h"
#include "resources/string_table.h"
#include "settings/ch_select_dlg.h"
#include "views/logging/logging_child_frame.h"
#include "views/logging/logging_list_ctrl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

namespace quon {
namespace {

constexpr const char* kLogging = "Logging";
// Rows read at a time by CopySelection, which reports progress and looks for a cancel after each
// block.
constexpr int kCopyBlockRows = 1000;

struct CommandText {
    int id;
    const char* text;
    bool checkable;
};

// CreateActions makes one QAction per entry. ContextMenu uses what Action() returns directly, so
// an id it lists must have an entry here. The ids of the reference menu and of the thinning combo
// go straight to OnCommand and need none.
constexpr CommandText kCommands[] = {
    {ID_LOGGING_COPY, "&Copy\tCtrl+C", false},
    {ID_LOGGING_SHOW_CH, "Show or hide each waveform", false},
    {ID_LOGGING_SHOW_ANALOG, "Show All &Analog", false},
    {ID_LOGGING_HIDE_ANALOG, "Hide All A&nalog", false},
    {ID_LOGGING_SHOW_PULSE, "Show all pulse waveform", false},
    {ID_LOGGING_HIDE_PULSE, "Hide all pulse waveform", false},
    {ID_LOGGING_SHOW_LOGIC, "Show All &Logic", false},
    {ID_LOGGING_HIDE_LOGIC, "Hide All L&ogic", false},
    {ID_LOGGING_TIME_DATE, "&Date", true},
    {ID_LOGGING_TIME_TRIGGER, "&Trigger Time", true},
    {ID_LOGGING_TIME_SECOND, "&Second", true},
    {ID_LOGGING_TIME_NUMBER, "Data &Number", true},
    {ID_LOGGING_THIN_1, "", true},
    {ID_LOGGING_THIN_2, "", true},
    {ID_LOGGING_THIN_3, "", true},
    {ID_LOGGING_THIN_4, "", true},
    {ID_LOGGING_THIN_5, "", true},
    {ID_LOGGING_THIN_6, "", true},
    {ID_LOGGING_THIN_SPECIFY, "&Specify...", true},
    {ID_LOGGING_THIN_LESS, "Reduce time interval", false},
    {ID_LOGGING_THIN_MORE, "Increase time interval", false},
    {ID_LOGGING_FORMAT_AUX_UNIT, "&Auxiliary Unit", true},
    {ID_LOGGING_FORMAT_EXPONENT, "&Exponential", true},
    {ID_LOGGING_FORMAT_FIXED, "&Floating-point", true},
    {ID_LOGGING_SHOW_CURSORS, "&Show Cursors", true},
    {ID_LOGGING_TRACE, "Cursor &Trace", true},
    {ID_LOGGING_MEAN, "Mean Value", true},
    {ID_SRCH_DLG, "S&earch\tCtrl+F", false},
    {ID_LOGGING_SELECT_REF, "Select reference window", false},
    {ID_LOGGING_MOVE_CURSOR_A, "Cursor &A", false},
    {ID_LOGGING_MOVE_CURSOR_B, "Cursor &B", false},
    {ID_LOGGING_MOVE_SECTION_START, "Section &Start", false},
    {ID_LOGGING_MOVE_SECTION_END, "Section &End", false},
    {ID_LOGGING_TO_CURSOR_A, "To Cursor &A", false},
    {ID_LOGGING_TO_CURSOR_B, "To Cursor &B", false},
    {ID_LOGGING_TO_SECTION_START, "To Section &Start", false},
    {ID_LOGGING_TO_SECTION_END, "To Section &End", false},
    {ID_LOGGING_TO_SEARCH_POINT, "To Search Point", false},
    {ID_LOGGING_TO_START_TRIGGER, "To Start &Trigger", false},
    {ID_LOGGING_TO_POST_TRIGGER, "To Post Trigger", false},
    {ID_COPY_CELL, "&Copy Cell", false},
    {ID_LOGGING_PRINT, "Logging &Print...\tAlt+P", false},
    {ID_LOGGING_PRINT_PREVIEW, "Logging Print Pre&view\tAlt+V", false},
    {ID_LOGGING_PRINT_SETTINGS, "Logging Print &Settings...", false},
};

// Only spaces at the end are removed; leading spaces and other white space stay.
std::string TrimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

}  // namespace

CLoggingView::CLoggingView(IFrameHost& host, IDocumentHost* docHost, CQuonDoc& doc, CLoggingChildFrame* frame)
    : host_(host), docHost_(docHost), doc_(doc), frame_(frame), reader_(doc)
{
    // These widths hold until ReadSettings replaces them.
    anaCol_.fill(100);
    pulCol_.fill(100);
    logCol_.fill(50);
    list_ = new CLoggingListCtrl(this);
    list_->SetRowSource(&reader_);
    list_->rowIcon = [this](std::int64_t row) { return RowIconOf(row); };
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    Tabs()->hide();
    connect(list_, &CLoggingListCtrl::scrolled, this, &CLoggingView::OnListScrolled);
    connect(list_, &CLoggingListCtrl::commandKey, this, [this](int id) { OnCommand(id); });
    connect(list_, &CLoggingListCtrl::selectionChanged, this, &CLoggingView::commandStateChanged);
    connect(list_, &CLoggingListCtrl::contextMenuAsked, this, [this](const QPoint& pos, bool) {
        ContextMenu(pos, QApplication::keyboardModifiers(), true);
    });
    CreateActions();
    // Registered last, when the list and the actions exist, because the document and the
    // synchroniser can call the view from then on.
    doc_.AddView(this);
    host_.GetScrollSync().AddLoggingView(this);
}

CLoggingView::~CLoggingView()
{
    if (print_)
        print_->ForgetLoggingView(this);
    host_.GetScrollSync().RemoveLoggingView(this);
    doc_.RemoveView(this);
    // Before ReadSettings has run, the members hold start values, and saving them would overwrite
    // the user's settings. The list is still alive here, as child widgets are deleted by the base
    // class destructor, so its column widths can still be read.
    if (initialized_)
        SaveSettings();
}

void CLoggingView::CreateActions()
{
    for (const CommandText& c : kCommands) {
        auto* a = new QAction(QString::fromLatin1(c.text), this);
        a->setData(c.id);
        a->setObjectName(QString::number(c.id));
        a->setCheckable(c.checkable);
        connect(a, &QAction::triggered, this, [this, id = c.id] { OnCommand(id); });
        actions_[c.id] = a;
    }
}

QAction* CLoggingView::Action(int id) const
{
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

bool CLoggingView::RunDialog(QDialog& dialog)
{
    // When runDialog is set, it replaces the modal loop and decides whether the dialog counts as
    // accepted.
    return runDialog ? runDialog(dialog) : dialog.exec() == QDialog::Accepted;
}

void CLoggingView::SetRowSource(ILoggingRowSource* source)
{
    rowSource_ = source;
    // Null goes back to the view's own reader. The list and RowSource() must agree, because
    // painting reads through the one and CopySelection through the other.
    list_->SetRowSource(source ? source : &reader_);
    list_->viewport()->update();
}

ILoggingRowSource* CLoggingView::RowSource() const
{
    return rowSource_ ? rowSource_ : const_cast<CLoggingCellReader*>(&reader_);
}

// ---- Set-up and settings

void CLoggingView::ReadSettings()
{
    const Profile& p = host_.GetProfile();
    timeAxis_ = p.GetInt(kLogging, "TimeAxis", 0);
    // -1 means that no notation is set aside.
    timeAxisBackup_ = p.GetInt(kLogging, "TimeAxisBackup", -1);
    trace_ = p.GetInt(kLogging, "Trace", 0) != 0;
    // Stored numbers are forced into the ranges the view works with: an interval up to 10000, as
    // in the interval dialog, an index that exists in the thinning list, and tab 0 or 1. Widths
    // are taken as they are, since SetColumns turns negative ones into 0.
    logging_ = std::clamp(p.GetInt(kLogging, "Logging", 0), 0, 10000);
    loggingIndex_ = std::clamp(p.GetInt(kLogging, "LoggingIndex", 0), 0, kThinOutEntries - 1);
    iconShow_ = p.GetInt(kLogging, "IconShow", 1) != 0;
    recState_ = p.GetInt(kLogging, "RecState", 0) == 1 ? 1 : 0;
    valFormat_ = p.GetInt(kLogging, "ValFormat", 0);
    timeCol_ = p.GetInt(kLogging, "TimeCol", 100);
    for (std::size_t i = 0; i < anaCol_.size(); ++i)
        anaCol_[i] = p.GetInt(kLogging, "AnaCol" + std::to_string(i), 100);
    for (std::size_t i = 0; i < pulCol_.size(); ++i)
        pulCol_[i] = p.GetInt(kLogging, "PulCol" + std::to_string(i), 100);
    for (std::size_t i = 0; i < logCol_.size(); ++i)
        logCol_[i] = p.GetInt(kLogging, "LogCol" + std::to_string(i), 50);
}

void CLoggingView::SaveSettings()
{
    // The members hold the widths of the last store, so later changes by the user must be fetched
    // from the list first.
    StoreColumnWidths();
    Profile& p = host_.GetProfile();
    p.WriteInt(kLogging, "TimeAxis", timeAxis_);
    p.WriteInt(kLogging, "TimeAxisBackup", timeAxisBackup_);
    p.WriteInt(kLogging, "Trace", trace_ ? 1 : 0);
    p.WriteInt(kLogging, "Logging", logging_);
    p.WriteInt(kLogging, "LoggingIndex", loggingIndex_);
    p.WriteInt(kLogging, "IconShow", iconShow_ ? 1 : 0);
    p.WriteInt(kLogging, "RecState", recState_);
    p.WriteInt(kLogging, "ValFormat", valFormat_);
    p.WriteInt(kLogging, "TimeCol", timeCol_);
    for (std::size_t i = 0; i < anaCol_.size(); ++i)
        p.WriteInt(kLogging, "AnaCol" + std::to_string(i), anaCol_[i]);
    for (std::size_t i = 0; i < pulCol_.size(); ++i)
        p.WriteInt(kLogging, "PulCol" + std::to_string(i), pulCol_[i]);
    for (std::size_t i = 0; i < logCol_.size(); ++i)
        p.WriteInt(kLogging, "LogCol" + std::to_string(i), logCol_[i]);
}

void CLoggingView::OnInitialUpdate(QMdiSubWindow* activeFrame)
{
    const CWaveHeadInfo& head = doc_.Header(0);
    if (doc_.HasMaxMinPairs()) {
        // Adding a tab can change the current one. The signals are held back so that no tab change
        // is handled before the settings and columns exist.
        Tabs()->blockSignals(true);
        Tabs()->addTab(QString::fromStdString(LoadString(15133)));
        Tabs()->addTab(QString::fromStdString(LoadString(15132)));
        Tabs()->blockSignals(false);
        Tabs()->show();
    }
    // The window active at opening becomes the reference only if its pane shows this same
    // recording.
    if (auto* wave = dynamic_cast<IWaveChildFrame*>(activeFrame)) {
        IWaveView* view = wave->GetActivePaneView();
        if (view && view->GetDocument() == &doc_) {
            reference_ = activeFrame;
            hasReference_ = true;
        }
    }
    ReadSettings();
    // A notation set aside earlier comes back first. If the user had 1, an externally clocked
    // recording saves backup 1 and axis 3, and the next window returns to 1. Because this runs
    // before the test below, a second such recording sets aside 1 again and not 3.
    if (timeAxisBackup_ != -1) {
        timeAxis_ = timeAxisBackup_;
        timeAxisBackup_ = -1;
    }
    // A recording sampled by an external clock has no time: it is shown by sample number, and the next
    // window of an ordinary recording starts in the user's notation again.
    if (head.IsExternalSampling()) {
        timeAxisBackup_ = timeAxis_;
        timeAxis_ = 3;
    }
    initialized_ = true;
    if (frame_) {
        frame_->SetHeaderInfo(&head, true);
        RefreshReferenceText();
    }
    divClass_ = SamplesPerDivClass(head.GetPointsPerDiv());
    if (frame_) {
        std::vector<std::string> labels;
        for (int k = 0; k < kThinOutEntries; ++k)
            labels.push_back(GetThinOutLabel(divClass_, k, false));
        frame_->SetThinningItems(labels);
        frame_->SetThinningIndex(loggingIndex_);
    }
    // The columns come before the count, because ResetItemCount passes columns_ to the reader
    // along with the new range.
    BuildColumns();
    ResetItemCount();
    list_->SetTint(iconShow_);
    if (Tabs()->count() > 1) {
        Tabs()->blockSignals(true);
        Tabs()->setCurrentIndex(recState_);
        Tabs()->blockSignals(false);
    }
    if (IWaveView* ref = GetReferenceWaveView()) {
        const ViewRecordRange r = ref->GetRecordRange();
        // Entries 0 and 1 are the two cursors, 2 and 3 the section's start and end, as distances
        // from the first sample of the range. They are row numbers only while each sample has its
        // own row, which is why code that uses them as rows tests logging_ first.
        cursorRows_ = {ref->GetTimeCursor(0) - range_.first, ref->GetTimeCursor(1) - range_.first,
                       r.sectionStart - range_.first, r.sectionEnd - range_.first};
    }
    // A view that opens in Sync Mode takes the last synchronised place.
    const CScrollSync& sync = host_.GetScrollSync();
    if (sync.IsSyncMode() && sync.LastPosition() >= 0)
        SyncScrollTo(sync.LastPosition());
    // The tab bar may have appeared since the last layout. A null event asks for the layout alone.
    resizeEvent(nullptr);
}

void CLoggingView::resizeEvent(QResizeEvent* event)
{
    // isHidden() tells whether the bar was hidden on purpose. isVisible() would also be false
    // before the window is first shown, and the bar would get no room.
    const int tabHeight = Tabs()->isHidden() ? 0 : Tabs()->sizeHint().height();
    list_->setGeometry(0, 0, width(), height() - tabHeight);
    if (tabHeight)
        Tabs()->setGeometry(0, height() - tabHeight, width(), tabHeight);
    if (event)
        QWidget::resizeEvent(event);
}

void CLoggingView::OnSelChange()
{
    const int tab = Tabs()->currentIndex();
    if (tab < 0 || tab == recState_)
        return;
    // The widths must be stored while columns_ still describes what the list shows; BuildColumns
    // replaces both.
    StoreColumnWidths();
    recState_ = tab;
    BuildColumns();
}

// ---- Reference

IWaveView* CLoggingView::GetReferenceWaveView()
{
    // The reference is checked at each call, so callers fetch the pointer anew and test it for
    // null instead of keeping it. It counts as gone when its window has closed or its active pane
    // shows another recording. The view then forgets it, changes the reference text and asks for a
    // repaint, so even a call that ignores the result has an effect.
    if (!hasReference_)
        return nullptr;
    auto* wave = dynamic_cast<IWaveChildFrame*>(reference_.data());
    IWaveView* view = wave ? wave->GetActivePaneView() : nullptr;
    if (!view || view->GetDocument() != &doc_) {
        // The reference window went: said in the status bar, never in a message box.
        reference_ = nullptr;
        // Cleared before the frame and the list are told, so that a nested call returns null at
        // once.
        hasReference_ = false;
        if (frame_)
            frame_->SetReferenceText(LoadString(15216));
        RedrawAllItems();
        return nullptr;
    }
    return view;
}

void CLoggingView::RefreshReferenceText()
{
    if (!frame_)
        return;
    frame_->SetReferenceText(GetReferenceWaveView() ? reference_->windowTitle().toStdString() : LoadString(15216));
}

std::vector<QMdiSubWindow*> CLoggingView::DocumentWaveFrames() const
{
    std::vector<QMdiSubWindow*> frames;
    QMdiArea* area = frame_ ? frame_->mdiArea() : nullptr;
    if (!area)
        return frames;
    // Creation order keeps the entries of the reference menu in the same places when windows are
    // activated.
    for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder)) {
        auto* wave = dynamic_cast<IWaveChildFrame*>(w);
        IWaveView* view = wave ? wave->GetActivePaneView() : nullptr;
        if (view && view->GetDocument() == &doc_)
            frames.push_back(w);
    }
    return frames;
}

// ---- Rows and columns

bool CLoggingView::ResetItemCount()
{
    // The rows cover the reference's record range or, without one, the whole recording. The length
    // is cast before 1 is taken off, so an empty recording gives a last sample of -1.
    if (IWaveView* ref = GetReferenceWaveView()) {
        const ViewRecordRange r = ref->GetRecordRange();
        range_.first = r.first;
        range_.last = r.last;
    } else {
        range_.first = 0;
        range_.last = static_cast<std::int64_t>(doc_.Header(0).DataLength) - 1;
    }
    range_.interval = logging_;
    // The reader gets the new range before the list gets its count, so that rows painted from then
    // on are read with it.
    reader_.Setup(columns_, range_, {timeAxis_, valFormat_, mean_});
    if (!list_->SetItemCount(range_.Count())) {
        if (IMessageSink* messages = frame_ ? frame_->Messages() : nullptr)
            messages->Show(LoadString(15231), MsgIcon::Warning, MsgButtons::Ok);
        // The close is left to the event loop, because callers such as OnInitialUpdate go on using
        // the frame and the view after this returns. The QPointer covers a frame that is deleted
        // before the timer fires.
        if (frame_)
            QTimer::singleShot(0, frame_, [f = QPointer<QMdiSubWindow>(frame_)] {
                if (f)
                    f->close();
            });
        return false;
    }
    CalcSectionRows();
    return true;
}

void CLoggingView::CalcSectionRows()
{
    IWaveView* ref = GetReferenceWaveView();
    if (!ref) {
        list_->SetTintRows(-1, -1);
        return;
    }
    const ViewRecordRange r = ref->GetRecordRange();
    // The list draws no tint for a negative start, so -1 stands for no section rows.
    std::int64_t a = -1, b = -1;
    SectionRows(range_, r.sectionStart, r.sectionEnd, a, b);
    list_->SetTintRows(a, b);
}

void CLoggingView::TakeShowFlags()
{
    QMdiArea* area = frame_ ? frame_->mdiArea() : nullptr;
    // The reference's choice is taken first, and an active logging window of the same recording
    // then overwrites it. With neither, flags_ stays as it was.
    if (IWaveView* view = GetReferenceWaveView()) {
        const CWaveHeadInfo& head = doc_.Header(0);
        for (int ch = 0; ch < kAnalogSlotCount; ++ch)
            flags_.analog[static_cast<std::size_t>(ch)] = IsLoggingAnalogListed(head, ch) && view->GetAnalogShow(0, ch);
        for (int p = 0; p < kPulseChannelCount; ++p)
            flags_.pulse[static_cast<std::size_t>(p)] = IsLoggingPulseListed(head, p) && view->GetPulseShow(0, p);
        for (int n = 0; n < kLogicChannelCount; ++n)
            flags_.logic[static_cast<std::size_t>(n)] = IsLoggingLogicListed(head, n) && view->GetLogicShow(0, n);
    }
    // Another logging window of the recording that was active hands over its choice.
    if (area)
        if (auto* other = dynamic_cast<CLoggingChildFrame*>(area->activeSubWindow()))
            if (other != frame_ && other->View() && &other->Document() == &doc_)
                flags_ = other->View()->ShowFlags();
}

void CLoggingView::StoreColumnWidths()
{
    // Widths are kept by position within a kind, not by channel: with analog channels 3 and 7
    // listed, their widths go to entries 0 and 1. BuildColumns counts the same way, so the two
    // must change together. When channel 3 is hidden, channel 7 therefore takes over entry 0.
    int analog = 0, pulse = 0, logic = 0;
    for (std::size_t i = 0; i < columns_.size() && static_cast<int>(i) < list_->ColumnCount(); ++i) {
        const int w = list_->ColumnWidth(static_cast<int>(i));
        switch (columns_[i].kind) {
        case LoggingTime: timeCol_ = w; break;
        case LoggingAnalog:
            if (analog < static_cast<int>(anaCol_.size()))
                anaCol_[static_cast<std::size_t>(analog++)] = w;
            break;
        case LoggingPulse:
            if (pulse < static_cast<int>(pulCol_.size()))
                pulCol_[static_cast<std::size_t>(pulse++)] = w;
            break;
        case LoggingLogic:
            if (logic < static_cast<int>(logCol_.size()))
                logCol_[static_cast<std::size_t>(logic++)] = w;
            break;
        default: break;
        }
    }
}

void CLoggingView::BuildColumns()
{
    // The flag is cleared on use, so later builds keep what the user has chosen since.
    if (takeShowFlags_) {
        takeShowFlags_ = false;
        TakeShowFlags();
    }
    columns_ = BuildLoggingColumns(doc_.Header(0), flags_, doc_.HasMaxMinPairs(), recState_, timeAxis_);
    std::vector<std::string> titles;
    std::vector<int> widths;
    int analog = 0, pulse = 0, logic = 0;
    for (const LoggingColumn& c : columns_) {
        titles.push_back(c.title);
        int w = 100;
        switch (c.kind) {
        case LoggingTime: w = timeCol_; break;
        // Columns past the stored entries get a fixed width: the 545th analog column 100, the
        // 257th logic column 50.
        case LoggingAnalog: w = analog < 544 ? anaCol_[static_cast<std::size_t>(analog)] : 100; ++analog; break;
        case LoggingPulse: w = pulse < 32 ? pulCol_[static_cast<std::size_t>(pulse)] : 100; ++pulse; break;
        case LoggingLogic: w = logic < 256 ? logCol_[static_cast<std::size_t>(logic)] : 50; ++logic; break;
        default: break;
        }
        widths.push_back(w);
    }
    list_->SetColumns(titles, widths);
    // The reader must have the same columns as the list, because the list finds a cell in the
    // texts by row times column count plus column.
    reader_.Setup(columns_, range_, {timeAxis_, valFormat_, mean_});
    list_->viewport()->update();
}

void CLoggingView::RebuildColumns()
{
    // Must come first: BuildColumns sets the stored widths, and without this step it would undo
    // what the user has dragged.
    StoreColumnWidths();
    BuildColumns();
}

void CLoggingView::ResetList()
{
    // This renews range_, which BuildColumns then hands to the reader once more.
    ResetItemCount();
    BuildColumns();
}

void CLoggingView::UpdateColumnTitles()
{
    // Only the header texts change; the widths, the columns and the reader's set-up stay.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        list_->SetColumnTitle(static_cast<int>(i), LoggingColumnTitle(doc_.Header(0), columns_[i], timeAxis_));
}

void CLoggingView::RedrawAllItems()
{
    // The cached marks must go whenever a cursor, the section or an event mark may have moved. The
    // paint itself comes later from the event loop, whereas RepaintNow paints before it returns.
    marksValid_ = false;
    list_->viewport()->update();
}

void CLoggingView::RepaintNow()
{
    marksValid_ = false;
    list_->viewport()->repaint();
}

// ---- Icons

LoggingRowMarks CLoggingView::Marks()
{
    // Collects what the icons depend on, as sample numbers. The triggers come from the header, so
    // they are set even without a reference; the cursors, section, search point and event marks
    // need one. A hidden cursor or search point is entered as -1.
    const CWaveHeadInfo& head = doc_.Header(0);
    LoggingRowMarks m;
    m.iconShow = iconShow_;
    if (head.HasStartTrigger())
        m.startTrigger = head.GetTriggerPosition();
    if (head.HasPostTrigger())
        m.postTrigger = head.GetTriggerPosition() + head.GetPostTriggerSampleOffset();
    if (IWaveView* ref = GetReferenceWaveView()) {
        m.reference = true;
        const ViewRecordRange r = ref->GetRecordRange();
        m.sectionStart = r.sectionStart;
        m.sectionEnd = r.sectionEnd;
        m.cursorA = ref->IsCursorShown(0) ? ref->GetTimeCursor(0) : -1;
        m.cursorB = ref->IsCursorShown(1) ? ref->GetTimeCursor(1) : -1;
        m.searchPoint = ref->IsSearchPointShown() ? ref->GetSearchPoint() : -1;
        for (int i = 0; i < head.GetEventMarkCount(); ++i)
            if (const EventMark* mark = head.GetEventMark(i, false))
                m.eventMarks.push_back(mark->Position);
        // The header may list the marks in any order; they are handed on sorted by position.
        std::sort(m.eventMarks.begin(), m.eventMarks.end());
    }
    return m;
}

int CLoggingView::RowIconOf(std::int64_t row)
{
    // Called for each painted row: the marks are gathered at the first row of a paint.
    if (!marksValid_ || row == list_->TopRow()) {
        // A partial paint that starts below the top row reuses the cached marks, so code that
        // changes what they show must clear marksValid_.
        marks_ = Marks();
        marksValid_ = true;
    }
    return LoggingRowIcon(marks_, range_.SampleOfRow(row));
}

// ---- Following the reference window

void CLoggingView::UpdateCursorRow(int cursor)
{
    IWaveView* ref = GetReferenceWaveView();
    if (!ref || cursor < 0 || cursor > 1)
        return;
    // A time-axis window that is active and is not the reference moves nothing here.
    QMdiArea* area = frame_ ? frame_->mdiArea() : nullptr;
    QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
    if (active && dynamic_cast<IWaveChildFrame*>(active) && active != reference_)
        return;
    // With the range starting at sample 1000, a cursor at 1250 gives row 250, so rows 248 to 252
    // and the cursor's former row are repainted. When rows are thinned, this difference is no
    // longer a row number: tracing does not scroll, and the whole list is repainted instead.
    const std::int64_t row = ref->GetTimeCursor(cursor) - range_.first;
    marksValid_ = false;
    if (trace_ && logging_ <= 1 && ref->IsCursorShown(cursor))
        list_->EnsureVisible(row);
    if (iconShow_) {
        if (logging_ > 1) {
            RedrawAllItems();
        } else {
            list_->RedrawItems(row - 2, row + 2);
            const std::int64_t old = cursorRows_[static_cast<std::size_t>(cursor)];
            list_->RedrawItems(old, old);
        }
    }
    // Stored even while the icons are off, so that the former row is right once they are shown
    // again.
    cursorRows_[static_cast<std::size_t>(cursor)] = row;
}

// Handles both ends of the section at each call, so the argument is not used. Tracing scrolls only
// for an end that has moved. The rows between its old and new place are repainted, because that is
// where the tint changes.
void CLoggingView::UpdateSectionRows(int)
{
    IWaveView* ref = GetReferenceWaveView();
    if (!ref)
        return;
    const ViewRecordRange r = ref->GetRecordRange();
    const std::int64_t rows[2] = {r.sectionStart - range_.first, r.sectionEnd - range_.first};
    marksValid_ = false;
    CalcSectionRows();
    for (int k = 0; k < 2; ++k) {
        const std::int64_t old = cursorRows_[static_cast<std::size_t>(2 + k)];
        if (trace_ && logging_ <= 1 && rows[k] != old)
            list_->EnsureVisible(rows[k]);
        if (logging_ <= 1 && iconShow_) {
            list_->RedrawItems(std::min(old, rows[k]), std::max(old, rows[k]));
        }
        cursorRows_[static_cast<std::size_t>(2 + k)] = rows[k];
    }
    if (logging_ > 1)
        RedrawAllItems();
}

std::int64_t CLoggingView::GetSectionStart() const
{
    // GetReferenceWaveView may forget a reference that has gone and so is not const; the const
    // getters cast to call it. Without a reference they give the whole recording, from 0 to
    // DataLength - 1.
    auto* self = const_cast<CLoggingView*>(this);
    if (IWaveView* ref = self->GetReferenceWaveView())
        return ref->GetRecordRange().sectionStart;
    return 0;
}

std::int64_t CLoggingView::GetSectionEnd() const
{
    auto* self = const_cast<CLoggingView*>(this);
    if (IWaveView* ref = self->GetReferenceWaveView())
        return ref->GetRecordRange().sectionEnd;
    return static_cast<std::int64_t>(doc_.Header(0).DataLength) - 1;
}

ViewRecordRange CLoggingView::GetRecordRange() const
{
    ViewRecordRange r;
    r.first = range_.first;
    r.last = range_.last;
    r.sectionStart = GetSectionStart();
    r.sectionEnd = GetSectionEnd();
    // Read after the two getters, since either may find the reference gone and clear this flag.
    r.sectionShown = hasReference_;
    return r;
}

// ---- Scroll synchronisation: positions are samples from the first sample of the rows' range.

void CLoggingView::SyncScrollTo(std::int64_t index)
{
    // With a step of 10, position 255 falls in row 25; negative positions go to the first row.
    const std::int64_t row = index < 0 ? 0 : index / range_.Step();
    // Set before scrolling, because SetTopRow emits scrolled() while it runs: when the list lands
    // on this row, OnListScrolled finds it known already and does not send it back. Afterwards the
    // row really reached is stored, as the last rows of a list cannot become the top row.
    lastSyncTop_ = std::clamp<std::int64_t>(row, 0, std::max<std::int64_t>(0, range_.Count() - 1));
    list_->SetTopRow(row);
    lastSyncTop_ = list_->TopRow();
}

void CLoggingView::OnListScrolled()
{
    const std::int64_t top = list_->TopRow();
    // The list also emits scrolled() for keys and wheel turns that moved nothing; only a new top
    // row is passed on.
    if (top == lastSyncTop_)
        return;
    lastSyncTop_ = top;
    marksValid_ = false;
    // Sent as a distance in samples, so that a view with another interval can work out its own
    // row: row 25 at a step of 10 goes out as 250.
    host_.GetScrollSync().SyncScrollAllViews(top * range_.Step(), -1, -1);
}

// ---- Commands

void CLoggingView::ApplyThinning(int interval)
{
    // An unchanged interval returns early and so keeps the selection, which a new row count would
    // clear. Otherwise logging_ is stored first, because ResetItemCount copies it into range_.
    if (interval == logging_)
        return;
    logging_ = interval;
    ResetItemCount();
    RebuildColumns();
}

void CLoggingView::AskThinOutInterval(int k)
{
    if (k < 0 || k >= kThinOutEntries)
        return;
    // The entry stays chosen even if the dialog below is cancelled; the old interval then remains
    // in force.
    loggingIndex_ = k;
    int interval = logging_;
    if (k == kThinOutSpecify) {
        CInputNumDlg dialog(this);
        dialog.caption = QString::fromStdString(LoadString(15403));
        dialog.minimum = 1;
        dialog.maximum = 10000;
        // logging_ may be 0, which is below the dialog's minimum, so at least 1 is offered.
        dialog.value = std::max(1, logging_);
        if (frame_)
            dialog.SetMessageSink(frame_->Messages());
        if (RunDialog(dialog))
            interval = dialog.value;
    } else {
        interval = ThinOutInterval(divClass_, k);
    }
    // Keeps the frame's thinning list in step when the choice came from a menu.
    if (frame_)
        frame_->SetThinningIndex(loggingIndex_);
    ApplyThinning(interval);
    emit commandStateChanged();
}

void CLoggingView::OnShowChannels()
{
    CChSelectDlg dialog(this);
    // The dialog is given the flag arrays themselves, so nothing is copied back before the columns
    // are rebuilt from them.
    if (!dialog.SetData(&doc_, flags_.analog.data(), flags_.pulse.data(), flags_.logic.data()))
        return;
    const QRect button = toolButtonRect ? toolButtonRect(0) : QRect();
    if (button.isValid())
        dialog.SetPosition(button.left(), button.bottom() + 1);
    if (RunDialog(dialog))
        RebuildColumns();
}

void CLoggingView::CopySelection()
{
    const int columns = list_->ColumnCount();
    // The titles are the recording's texts, in its code page; the rows are the program's own.
    QString titles;
    for (int c = 0; c < columns; ++c) {
        if (c)
            titles += QLatin1Char('\t');
        titles += DecodeText(TrimRight(list_->ColumnTitle(c)));
    }
    titles += QStringLiteral("\r\n");
    std::string text;
    IProgressSink* progress = docHost_ ? &docHost_->BeginProgress() : nullptr;
    const std::int64_t total = list_->SelectedCount();
    if (progress)
        progress->SetRange(0, 100);
    std::int64_t done = 0;
    std::vector<std::string> texts;
    bool cancelled = false;
    for (const auto& [a, b] : list_->Selection()) {
        // Reading in blocks lets the progress move and a cancel be noticed in between: 2500
        // selected rows are read as 1000, 1000 and 500.
        for (std::int64_t row = a; row <= b && !cancelled; row += kCopyBlockRows) {
            const int n = static_cast<int>(std::min<std::int64_t>(kCopyBlockRows, b - row + 1));
            RowSource()->ReadRows(row, n, texts);
            for (int k = 0; k < n; ++k) {
                for (int c = 0; c < columns; ++c) {
                    if (c)
                        text += '\t';
                    text += TrimRight(texts[static_cast<std::size_t>(k) * static_cast<std::size_t>(columns) + c]);
                }
                text += "\r\n";
            }
            done += n;
            if (progress) {
                // done has 64 bits, so multiplying by 100 cannot overflow for the counts the list
                // accepts.
                progress->SetPos(static_cast<int>(done * 100 / std::max<std::int64_t>(1, total)));
                progress->PumpMessages();
                cancelled = progress->FetchCancel();
            }
        }
        // Leaves the loop instead of returning, so that EndProgress is still reached. A cancelled
        // copy leaves the clipboard as it was.
        if (cancelled)
            break;
    }
    if (docHost_)
        docHost_->EndProgress();
    if (!cancelled)
        CopyTextToClipboard(titles + QString::fromStdString(text));
}

void CLoggingView::CopyCell()
{
    // ContextMenu noted the cell when it built the cell menu, with -1 in both values if the point
    // hit none. If the row has gone since, RowTexts gives nothing and nothing is copied.
    if (contextRow_ < 0 || contextColumn_ < 0)
        return;
    const std::vector<std::string> texts = list_->RowTexts(contextRow_);
    if (contextColumn_ < static_cast<int>(texts.size()))
        CopyTextToClipboard(QString::fromStdString(TrimRight(texts[static_cast<std::size_t>(contextColumn_)])));
}

void CLoggingView::OnReferenceWindow(int id)
{
    if (id == ID_LOGGING_REF_NONE) {
        reference_ = nullptr;
        hasReference_ = false;
    } else {
        // ReferenceMenu numbers the windows from ID_LOGGING_REF_NONE + 1, so ID_LOGGING_REF_NONE +
        // 3 is entry 2. An index past the list or an empty entry leaves the reference as it was.
        const std::size_t i = static_cast<std::size_t>(id - ID_LOGGING_REF_NONE - 1);
        if (i < referenceList_.size() && referenceList_[i]) {
            reference_ = referenceList_[i];
            hasReference_ = true;
        }
    }
    RefreshReferenceText();
    RedrawAllItems();
    CalcSectionRows();
    doc_.UpdateToolDlgs(DlgUpdateAll);
}

void CLoggingView::MoveCursorToRow(int id)
{
    IWaveView* ref = GetReferenceWaveView();
    if (!ref || list_->SelectedCount() != 1)
        return;
    // Exactly one row is selected here, so the start of the first range is that row.
    const std::int64_t sample = range_.SampleOfRow(list_->Selection().front().first);
    // 0 and 1 are the cursors, 2 the section's start and 3 its end, so the four ids must be
    // consecutive. A hidden cursor is shown before it is set. For the section, the end that does
    // not move is passed again with its present value.
    const int which = id - ID_LOGGING_MOVE_CURSOR_A;
    if (which < 2) {
        if (!ref->IsCursorShown(which))
            ref->ShowCursor(which, true, true, false, false);
        ref->SetTimeCursor(which, sample, true, false);
    } else {
        const ViewRecordRange r = ref->GetRecordRange();
        if (which == 2)
            ref->SetSectionCursor(static_cast<std::uint32_t>(sample), static_cast<std::uint32_t>(r.sectionEnd), true, false);
        else
            ref->SetSectionCursor(static_cast<std::uint32_t>(r.sectionStart), static_cast<std::uint32_t>(sample), true, false);
    }
    ref->JumpTo(static_cast<std::uint32_t>(sample), 0);
    marksValid_ = false;
    CalcSectionRows();
    RedrawAllItems();
    doc_.UpdateToolDlgs(DlgUpdateCursorValues);
    doc_.UpdateToolDlgs(DlgUpdateChannelsAndSections);
}

void CLoggingView::SearchCursor(int id)
{
    IWaveView* ref = GetReferenceWaveView();
    if (!ref || !iconShow_)
        return;
    // Stays -1 for a cursor or search point that is hidden, and the list then does not move.
    std::int64_t target = -1;
    const ViewRecordRange r = ref->GetRecordRange();
    switch (id - ID_LOGGING_TO_CURSOR_A) {
    case 0: target = ref->IsCursorShown(0) ? ref->GetTimeCursor(0) : -1; break;
    case 1: target = ref->IsCursorShown(1) ? ref->GetTimeCursor(1) : -1; break;
    case 2: target = r.sectionStart; break;
    case 3: target = r.sectionEnd; break;
    case 4: target = ref->IsSearchPointShown() ? ref->GetSearchPoint() : -1; break;
    default: break;
    }
    if (target < 0)
        return;
    list_->EnsureVisible(range_.RowOfSample(target));
}

// Gives -1 both when the recording has no such trigger and when it lies outside the rows: with
// samples 1000 to 1999 listed, a trigger at 500 has no row. IsCommandEnabled and ScrollToTrigger
// share this answer, so an enabled command has a row to go to.
std::int64_t CLoggingView::TriggerRow(bool post) const
{
    const CWaveHeadInfo& head = doc_.Header(0);
    if (post ? !head.HasPostTrigger() : !head.HasStartTrigger())
        return -1;
    const std::int64_t t = head.GetTriggerPosition() + (post ? head.GetPostTriggerSampleOffset() : 0);
    return t >= range_.first && t <= range_.last ? range_.RowOfSample(t) : -1;
}

void CLoggingView::ScrollToTrigger(bool post)
{
    const std::int64_t row = TriggerRow(post);
    if (row >= 0)
        list_->EnsureVisible(row);
}

bool CLoggingView::IsCommandEnabled(int id) const
{
    auto* self = const_cast<CLoggingView*>(this);
    const bool external = doc_.Header(0).IsExternalSampling();
    // An externally clocked recording has no time, so these notations are off, while the data
    // number stays available.
    if (id >= ID_LOGGING_TIME_DATE && id <= ID_LOGGING_TIME_SECOND)
        return !external;
    if (id >= ID_LOGGING_MOVE_CURSOR_A && id <= ID_LOGGING_MOVE_SECTION_END)
        return self->GetReferenceWaveView() && list_->SelectedCount() == 1;
    if (id >= ID_LOGGING_TO_CURSOR_A && id <= ID_LOGGING_TO_SEARCH_POINT) {
        IWaveView* ref = self->GetReferenceWaveView();
        if (!ref || logging_ > 1 || !iconShow_)
            return false;
        if (id == ID_LOGGING_TO_CURSOR_A || id == ID_LOGGING_TO_CURSOR_B)
            return ref->IsCursorShown(id - ID_LOGGING_TO_CURSOR_A);
        return true;
    }
    switch (id) {
    case ID_LOGGING_TO_START_TRIGGER: return TriggerRow(false) >= 0;
    case ID_LOGGING_TO_POST_TRIGGER: return TriggerRow(true) >= 0;
    // Stepping stops at the ends: a shorter interval needs one above 1, a longer one needs less
    // than 1000, although the dialog accepts up to 10000.
    case ID_LOGGING_THIN_LESS: return logging_ > 1;
    case ID_LOGGING_THIN_MORE: return logging_ < 1000;
    case ID_LOGGING_COPY: return list_->SelectedCount() > 0;
    case ID_COPY_CELL: return contextRow_ >= 0 && contextColumn_ >= 0;
    case ID_LOGGING_PRINT:
    case ID_LOGGING_PRINT_PREVIEW:
    // OnCommand uses print_ without another test, so this condition is what keeps the print
    // commands from a null pointer.
    case ID_LOGGING_PRINT_SETTINGS: return print_ != nullptr;
    default: return true;
    }
}

bool CLoggingView::IsCommandChecked(int id) const
{
    // Each of these groups works like radio buttons: the distance from the group's first id is the
    // stored value. The ids of a group must therefore stay consecutive and in the order of the
    // values.
    if (id >= ID_LOGGING_TIME_DATE && id <= ID_LOGGING_TIME_NUMBER)
        return timeAxis_ == id - ID_LOGGING_TIME_DATE;
    if (id >= ID_LOGGING_THIN_1 && id <= ID_LOGGING_THIN_SPECIFY)
        return loggingIndex_ == id - ID_LOGGING_THIN_1;
    if (id >= ID_LOGGING_FORMAT_AUX_UNIT && id <= ID_LOGGING_FORMAT_FIXED)
        return valFormat_ == id - ID_LOGGING_FORMAT_AUX_UNIT;
    switch (id) {
    case ID_LOGGING_SHOW_CURSORS: return iconShow_;
    case ID_LOGGING_TRACE: return trace_;
    case ID_LOGGING_MEAN: return mean_;
    default: return false;
    }
}

void CLoggingView::OnCommand(int id)
{
    // Keys and the combo arrive without a menu having disabled anything, so the test is made at
    // this entry for all callers.
    if (!IsCommandEnabled(id))
        return;
    const auto setAll = [this](auto& flags, std::uint8_t v) {
        std::fill(flags.begin(), flags.end(), v);
        RebuildColumns();
    };
    if (id >= ID_LOGGING_TIME_DATE && id <= ID_LOGGING_TIME_NUMBER) {
        timeAxis_ = id - ID_LOGGING_TIME_DATE;
        RebuildColumns();
    } else if (id >= ID_LOGGING_THIN_1 && id <= ID_LOGGING_THIN_SPECIFY) {
        AskThinOutInterval(id - ID_LOGGING_THIN_1);
    } else if (id >= ID_LOGGING_FORMAT_AUX_UNIT && id <= ID_LOGGING_FORMAT_FIXED) {
        valFormat_ = id - ID_LOGGING_FORMAT_AUX_UNIT;
        RebuildColumns();
    } else if (id > ID_LOGGING_REF_NONE - 1 && id <= ID_LOGGING_REF_NONE + 10) {
        // The id range covers the entry for no reference and ten windows, the most that
        // ReferenceMenu lists.
        OnReferenceWindow(id);
    } else if (id >= ID_LOGGING_MOVE_CURSOR_A && id <= ID_LOGGING_MOVE_SECTION_END) {
        MoveCursorToRow(id);
    } else if (id >= ID_LOGGING_TO_CURSOR_A && id <= ID_LOGGING_TO_SEARCH_POINT) {
        SearchCursor(id);
    } else {
        switch (id) {
        case ID_LOGGING_COPY: CopySelection(); break;
        case ID_LOGGING_SHOW_CH: OnShowChannels(); break;
        case ID_LOGGING_SHOW_ANALOG: setAll(flags_.analog, 1); break;
        case ID_LOGGING_HIDE_ANALOG: setAll(flags_.analog, 0); break;
        case ID_LOGGING_SHOW_PULSE: setAll(flags_.pulse, 1); break;
        case ID_LOGGING_HIDE_PULSE: setAll(flags_.pulse, 0); break;
        case ID_LOGGING_SHOW_LOGIC: setAll(flags_.logic, 1); break;
        case ID_LOGGING_HIDE_LOGIC: setAll(flags_.logic, 0); break;
        // These two step through the thinning entries, not the interval itself. The shorter step
        // goes from entry 3 to 2 and from 6 to 5, and stays at 0; the longer one goes from 4 to 5
        // and no further.
        case ID_LOGGING_THIN_LESS: AskThinOutInterval(std::max(0, std::min(loggingIndex_, 6) - 1)); break;
        case ID_LOGGING_THIN_MORE: AskThinOutInterval(std::min(5, loggingIndex_ + 1)); break;
        case ID_LOGGING_SHOW_CURSORS:
            // One switch governs both the row icons and the tint of the section.
            iconShow_ = !iconShow_;
            list_->SetTint(iconShow_);
            RebuildColumns();
            break;
        case ID_LOGGING_TRACE: trace_ = !trace_; break;
        case ID_LOGGING_MEAN:
            // The mean changes what the cells show but not which columns exist, so the reader is
            // set up again and the columns stay.
            mean_ = !mean_;
            reader_.Setup(columns_, range_, {timeAxis_, valFormat_, mean_});
            list_->viewport()->update();
            break;
        case ID_SRCH_DLG: RedrawAllItems(); break;
        case ID_LOGGING_SELECT_REF: ReferenceMenu(true); break;
        case ID_LOGGING_TO_START_TRIGGER: ScrollToTrigger(false); break;
        case ID_LOGGING_TO_POST_TRIGGER: ScrollToTrigger(true); break;
        case ID_COPY_CELL: CopyCell(); break;
        case ID_LOGGING_PRINT:
            print_->CloseLoggingPrintSettings();
            FilePrint();
            break;
        case ID_LOGGING_PRINT_PREVIEW: FilePrintPreview(); break;
        case ID_LOGGING_PRINT_SETTINGS: OnPrintSettings(); break;
        case ID_LOGGING_THIN_COMBO: {
            // Without a frame or combo this is -1, which AskThinOutInterval ignores.
            const int k = frame_ && frame_->ThinningCombo() ? frame_->ThinningCombo()->currentIndex() : -1;
            AskThinOutInterval(k);
            // No top row is ever -1, so OnListScrolled now sends the position even if the row
            // number is unchanged. This is needed because the same row stands for another sample
            // under a new interval.
            lastSyncTop_ = -1;
            OnListScrolled();
            break;
        }
        default: break;
        }
    }
    emit commandStateChanged();
}

// ---- Menus

QMenu* CLoggingView::ContextMenu(const QPoint& globalPos, Qt::KeyboardModifiers keys, bool exec)
{
    // Both menu methods share this one slot: a menu belongs to the view and lives until the next
    // is built, so a returned pointer must not be kept beyond that.
    delete lastMenu_;
    auto* menu = new QMenu(this);
    lastMenu_ = menu;
    const bool ctrlOnly = (keys & Qt::ControlModifier) && !(keys & Qt::ShiftModifier);
    const auto add = [this](QMenu* m, std::initializer_list<int> ids) {
        for (int id : ids) {
            // An id of 0 stands for a separator. Enabled and checked states are worked out as the
            // menu is built and do not follow later changes while it is open.
            if (!id) {
                m->addSeparator();
                continue;
            }
            QAction* a = Action(id);
            a->setEnabled(IsCommandEnabled(id));
            if (a->isCheckable())
                a->setChecked(IsCommandChecked(id));
            m->addAction(a);
        }
    };
    if (ctrlOnly) {
        menu->setObjectName(QStringLiteral("_INFO_CELL_COPY"));
        const QPoint local = list_->viewport()->mapFromGlobal(globalPos);
        // Must be noted before the entry is added, because IsCommandEnabled looks at the cell. Row
        // and column end up both valid or both -1.
        contextRow_ = list_->RowAt(local);
        contextColumn_ = contextRow_ >= 0 ? list_->ColumnAt(local.x()) : -1;
        if (contextColumn_ < 0)
            contextRow_ = -1;
        add(menu, {ID_COPY_CELL});
    } else {
        menu->setObjectName(QStringLiteral("_LOGGING_"));
        add(menu, {ID_LOGGING_COPY, 0, ID_LOGGING_SHOW_ANALOG, ID_LOGGING_HIDE_ANALOG, ID_LOGGING_SHOW_PULSE,
                   ID_LOGGING_HIDE_PULSE, ID_LOGGING_SHOW_LOGIC, ID_LOGGING_HIDE_LOGIC, 0});
        QMenu* time = menu->addMenu(QStringLiteral("&Time Axis"));
        add(time, {ID_LOGGING_TIME_DATE, ID_LOGGING_TIME_TRIGGER, ID_LOGGING_TIME_SECOND, ID_LOGGING_TIME_NUMBER});
        QMenu* thin = menu->addMenu(QStringLiteral("&Logging"));
        // The labels depend on the recording's divClass_, so the texts are set each time this menu
        // is built. The loop needs an action for each of the consecutive thinning ids.
        for (int k = 0; k < kThinOutEntries; ++k)
            Action(ID_LOGGING_THIN_1 + k)->setText(QString::fromStdString(GetThinOutLabel(divClass_, k, true)));
        add(thin, {ID_LOGGING_THIN_1, ID_LOGGING_THIN_2, ID_LOGGING_THIN_3, ID_LOGGING_THIN_4, ID_LOGGING_THIN_5,
                   ID_LOGGING_THIN_6, ID_LOGGING_THIN_SPECIFY});
        QMenu* form = menu->addMenu(QStringLiteral("&Value Format"));
        add(form, {ID_LOGGING_FORMAT_AUX_UNIT, ID_LOGGING_FORMAT_EXPONENT, ID_LOGGING_FORMAT_FIXED});
        add(menu, {0, ID_LOGGING_TRACE, ID_LOGGING_MEAN, ID_SRCH_DLG, 0});
        QMenu* move = menu->addMenu(QStringLiteral("&Move Cursor"));
        add(move, {ID_LOGGING_MOVE_CURSOR_A, ID_LOGGING_MOVE_CURSOR_B, ID_LOGGING_MOVE_SECTION_START,
                   ID_LOGGING_MOVE_SECTION_END});
        move->setEnabled(GetReferenceWaveView() && list_->SelectedCount() <= 1);
        QMenu* search = menu->addMenu(QStringLiteral("Search C&ursor"));
        add(search, {ID_LOGGING_TO_CURSOR_A, ID_LOGGING_TO_CURSOR_B, ID_LOGGING_TO_SECTION_START,
                     ID_LOGGING_TO_SECTION_END, ID_LOGGING_TO_SEARCH_POINT, 0, ID_LOGGING_TO_START_TRIGGER,
                     ID_LOGGING_TO_POST_TRIGGER});
        add(menu, {0, ID_LOGGING_PRINT, ID_LOGGING_PRINT_PREVIEW, ID_LOGGING_PRINT_SETTINGS});
    }
    if (exec)
        menu->exec(globalPos);
    return menu;
}

QMenu* CLoggingView::ReferenceMenu(bool exec)
{
    delete lastMenu_;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("_LOGGING_REF_VIEW"));
    lastMenu_ = menu;
    referenceList_.clear();
    QAction* none = menu->addAction(QString::fromStdString(LoadString(ID_LOGGING_REF_NONE)));
    none->setCheckable(true);
    none->setChecked(!GetReferenceWaveView());
    connect(none, &QAction::triggered, this, [this] { OnCommand(ID_LOGGING_REF_NONE); });
    for (QMdiSubWindow* w : DocumentWaveFrames()) {
        if (referenceList_.size() >= 10)
            break;
        // The id is the window's place in referenceList_ counted from 1, so it must be taken
        // before the window is added. OnReferenceWindow turns it back into the place.
        const int id = ID_LOGGING_REF_NONE + 1 + static_cast<int>(referenceList_.size());
        referenceList_.push_back(w);
        QAction* a = menu->addAction(w->windowTitle());
        a->setCheckable(true);
        a->setChecked(w == reference_);
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    if (exec) {
        // Without a valid tool button rectangle, the menu opens at the mouse pointer.
        const QRect button = toolButtonRect ? toolButtonRect(4) : QRect();
        menu->exec(button.isValid() ? button.bottomLeft() : QCursor::pos());
    }
    return menu;
}

bool CLoggingView::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is filtered too, so the test for list_ limits this to the table's own focus.
    // The event is only observed, and the base class still gets it.
    if (event->type() == QEvent::FocusIn && watched == list_) {
        // The reference window may have gone while another window had the focus.
        GetReferenceWaveView();
        doc_.UpdateToolDlgs(DlgUpdateAll);
    }
    return CTabView::eventFilter(watched, event);
}

}  // namespace quon
