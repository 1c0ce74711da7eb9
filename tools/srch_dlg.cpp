/*
 * Runs the searches of three pages on the active time-axis view and puts the hit there as its
 * search point. OnCreateWindow loads the settings into the pages and OnCloseWindow stores them; in
 * between, UpdateContents follows the active view and clears or rebuilds the pages. DoSearch takes
 * the DATE/TIME target directly, while the other pages go through SearchForward or SearchBackward,
 * which give a CSrchRunner one callable to make a thread and one to set it up. Three pieces of
 * state tie this together: m_searching blocks a nested search, m_cleared with m_savedTab remembers
 * the tab while no view is active, and m_sourceView tells whether the view has changed.
 */
#include "tools/srch_dlg.h"

#include "common/profile.h"
#include "common/program_end.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/color_list_ctrl.h"
#include "ports/tool_view_host.h"
#include "ports/wave_view_services.h"
#include "ports/xy_view_services.h"
#include "tools/core/srch_runner.h"
#include "tools/core/srch_thread.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quon {
namespace {

constexpr const char* kNoResults = "No search results were found.";

// The view's invert flags for the search thread; read on the worker thread while the window waits.
class WaveViewInvert final : public ISrchView {
public:
    explicit WaveViewInvert(const IWaveView& view) : m_view(view) {}
    bool GetAnalogInvert(int block, int channel) const override { return m_view.IsAnalogInverted(block, channel); }

private:
    const IWaveView& m_view;
};

// The search thread with the view adapter it reads from.
class ViewSrchThread final : public CSrchThread {
public:
    // The base class is built before m_invert, so only the address of the member is passed on; the
    // base constructor must not read through it.
    ViewSrchThread(const CQuonDoc* doc, const IWaveView& view) : CSrchThread(doc, &m_invert), m_invert(view) {}
    // The thread has to be finished before this object comes apart: m_invert is destroyed before
    // the base destructor runs, and a worker still searching would read a dead adapter.
    ~ViewSrchThread() override { Join(); }

protected:
    // On Linux setpriority with a thread id acts on that thread alone, so it has to be called
    // here, on the worker itself. Its result is ignored: if it fails, the search runs at normal
    // priority.
    void Execute() override
    {
        // Below the user-interface thread, so the window and the progress stay lively on a large file.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
        CSrchThread::Execute();
    }

private:
    WaveViewInvert m_invert;
};

}  // namespace

// The cast leaves m_views null for a host that offers no views; the methods that use it test for
// that and then act as if no view were active.
CSrchDlg::CSrchDlg(IFloatDlgHost& host)
    : CFloatDlg(host, 189, kSrchSection, QStringLiteral("Search")), m_views(dynamic_cast<IToolViewHost*>(&host))
{
    auto* top = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    m_back = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), {}, this);
    m_back->setObjectName(QStringLiteral("srchBack"));
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setAutoDefault(false);
    m_next = new QPushButton(style()->standardIcon(QStyle::SP_ArrowForward), {}, this);
    m_next->setObjectName(QStringLiteral("srchNext"));
    m_next->setToolTip(QStringLiteral("Next"));
    m_next->setDefault(true);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    m_rangeGroup = new QGroupBox(QStringLiteral("Search range"), this);
    auto* rangeLayout = new QHBoxLayout(m_rangeGroup);
    m_all = new QRadioButton(QStringLiteral("All"), m_rangeGroup);
    m_all->setObjectName(QStringLiteral("srchAll"));
    m_selection = new QRadioButton(QStringLiteral("Selection"), m_rangeGroup);
    m_selection->setObjectName(QStringLiteral("srchSelection"));
    m_all->setChecked(true);
    rangeLayout->addWidget(m_all);
    rangeLayout->addWidget(m_selection);
    buttons->addWidget(m_rangeGroup, 1);
    m_reset = new QPushButton(QStringLiteral("&Reset"), this);
    m_reset->setObjectName(QStringLiteral("srchReset"));
    m_reset->setAutoDefault(false);
    buttons->addWidget(m_reset);
    top->addLayout(buttons);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("srchTabs"));
    // The tabs here and the pages added to the stack below must keep the order of the Tab enum, as
    // one index serves all three.
    m_tabs->addTab(QStringLiteral("DATE/TIME"));
    m_tabs->addTab(QStringLiteral("MAX/MIN"));
    m_tabs->addTab(QStringLiteral("LEVEL"));
    top->addWidget(m_tabs);
    m_stack = new QStackedWidget(this);
    m_timePage = new CSrchTimePage(*this, m_stack);
    m_maxPage = new CSrchMaxPage(*this, m_stack);
    m_levelPage = new CSrchLevelPage(*this, m_stack);
    m_stack->addWidget(m_timePage);
    m_stack->addWidget(m_maxPage);
    m_stack->addWidget(m_levelPage);
    top->addWidget(m_stack, 1);
    resize(460, 420);

    // Connected only after the pages exist: adding the first tab already makes QTabBar emit
    // currentChanged, and ShowPage would then use a stack not yet created.
    connect(m_tabs, &QTabBar::currentChanged, this, &CSrchDlg::ShowPage);
    connect(m_next, &QPushButton::clicked, this, [this] { DoSearch(false); });
    connect(m_back, &QPushButton::clicked, this, [this] { DoSearch(true); });
    // The clicked signal comes from the user, not from setChecked, so restoring the stored range
    // in OnCreateWindow does not run these handlers.
    connect(m_all, &QRadioButton::clicked, this, [this] { m_timePage->RefreshRangeLabels(); });
    connect(m_selection, &QRadioButton::clicked, this, [this] { m_timePage->RefreshRangeLabels(); });
    connect(m_reset, &QPushButton::clicked, this, &CSrchDlg::OnReset);
    // Ctrl+Tab and Ctrl+Shift+Tab walk the tabs, wrapping at either end.
    const auto step = [this](int delta) {
        // The shortcuts belong to the window and still fire while the tab bar is disabled, so the
        // cleared state has to be tested here.
        if (m_cleared)
            return;
        // The count is added before the remainder so that a step back from the first tab stays
        // positive: 0 - 1 + 3 is 2, the last tab. A step on from the last, 2 + 1 + 3, leaves 0.
        SelectTab((CurrentTab() + delta + m_tabs->count()) % m_tabs->count());
        m_tabs->setFocus(Qt::TabFocusReason);
    };
    auto* nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(nextTab, &QShortcut::activated, this, [step] { step(1); });
    auto* prevTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    connect(prevTab, &QShortcut::activated, this, [step] { step(-1); });
    // Shift+Tab normally reaches Qt as Key_Backtab; this second shortcut covers a Tab that arrives
    // with the Shift modifier instead.
    auto* prevTab2 = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this);
    connect(prevTab2, &QShortcut::activated, this, [step] { step(-1); });
}

CSrchDlg::~CSrchDlg() = default;

IWaveView* CSrchDlg::ActiveWaveView() const { return m_views ? m_views->GetActiveWaveView() : nullptr; }

bool CSrchDlg::HasActiveXyView() const { return m_views && m_views->GetActiveXyView(); }

int CSrchDlg::CurrentTab() const { return m_tabs->currentIndex(); }

// Setting the index a tab bar already has emits no signal, so in that case the page is shown
// directly; without this the page and buttons would not be refreshed. An index out of range, such
// as one from stored settings, leaves the current tab as it is.
void CSrchDlg::SelectTab(int tab)
{
    if (tab < 0 || tab >= m_tabs->count())
        return;
    if (m_tabs->currentIndex() != tab)
        m_tabs->setCurrentIndex(tab);  // shows the page
    else
        ShowPage(tab);
}

void CSrchDlg::ShowPage(int tab)
{
    // QTabBar reports -1 when it has no current tab, so the index is tested before it reaches the
    // stack.
    if (tab < 0 || tab > TabLevel)
        return;
    m_stack->setCurrentIndex(tab);
    UpdateButtons();
}

void CSrchDlg::OnCreateWindow()
{
    Profile& profile = Host().GetToolDlgProfile();
    m_settings = LoadSrchDlgSettings(profile);
    (m_settings.range == 1 ? m_selection : m_all)->setChecked(true);
    m_timePage->Init(m_settings);
    m_maxPage->Init(m_settings);
    m_levelPage->Init(profile, m_settings);
    m_tabs->setEnabled(true);
    // Comes after the pages are initialised, because showing a tab runs UpdateButtons, which asks
    // them for the search method and the enabled rows.
    SelectTab(m_settings.tab);
    m_timePage->EnableControls();
    m_maxPage->EnableControls();
    m_levelPage->EnableControls();
    // Forgetting the last view makes the next UpdateContents do a full refresh instead of taking
    // its shortcut for an unchanged view.
    m_sourceView = nullptr;
    m_cleared = false;
}

void CSrchDlg::OnCloseWindow()
{
    Profile& profile = Host().GetToolDlgProfile();
    m_settings.range = m_selection->isChecked() ? 1 : 0;
    // While the window is cleared the bar stands on DATE/TIME only because ClearContents put it
    // there, so the tab the user had chosen is stored instead.
    m_settings.tab = m_cleared ? m_savedTab : CurrentTab();
    m_timePage->StoreTo(m_settings);
    m_maxPage->StoreTo(m_settings);
    m_levelPage->Save(profile, m_settings);
    SaveSrchDlgSettings(profile, m_settings);
}

bool CSrchDlg::event(QEvent* e)
{
    // Each page notes its focused control when the window loses activation, and RestoreFocus later
    // asks the same three pages to give it back.
    if (e->type() == QEvent::WindowDeactivate) {
        m_timePage->RememberFocus();
        m_maxPage->RememberFocus();
        m_levelPage->RememberFocus();
    }
    return CFloatDlg::event(e);
}

void CSrchDlg::RestoreFocus()
{
    m_timePage->RestoreFocus();
    m_maxPage->RestoreFocus();
    m_levelPage->RestoreFocus();
    CFloatDlg::RestoreFocus();
}

// Peaks and valleys can occur many times in a range, so they have a next and a previous hit.
// Maximum and minimum have one answer, which is why Back is offered for the former only.
bool CSrchDlg::IsPeakMethod() const
{
    const int m = m_maxPage->GetMethod();
    return m == SrchModePeak || m == SrchModeValley;
}

void CSrchDlg::UpdateButtons()
{
    const bool wave = ActiveWaveView() != nullptr;
    const bool xy = HasActiveXyView();
    const int tab = CurrentTab();
    bool next = false, back = false;
    if (wave) {
        switch (tab) {
        case TabTime: next = true; m_reset->setEnabled(false); break;
        case TabMax:
            next = true;
            back = IsPeakMethod();
            m_reset->setEnabled(back);
            break;
        case TabLevel:
            // A level search without an enabled row has no condition to look for, so both
            // directions stay disabled until there is one.
            next = back = m_levelPage->CountEnabledRows() > 0;
            m_reset->setEnabled(true);
            break;
        default: break;
        }
    } else if (xy) {
        // Only the date and time jump would act on an XY view; it is not offered here yet.
        next = false;
    } else {
        m_reset->setEnabled(false);
    }
    m_next->setEnabled(next);
    m_back->setEnabled(back);
    // The DATE/TIME jump is checked against all the records shown and never against the section,
    // so the choice of range is greyed on that page.
    const bool range = wave && (tab == TabMax || tab == TabLevel);
    m_rangeGroup->setEnabled(range);
}

void CSrchDlg::ClearContents()
{
    // UpdateContents calls this each time it finds no view, so the tab is saved on the first call
    // only; a second save would overwrite it with DATE/TIME.
    if (!m_cleared) {
        m_cleared = true;
        m_savedTab = CurrentTab();
        SelectTab(TabTime);
        m_tabs->setEnabled(false);
    }
    CFloatDlg::ClearContents();
}

void CSrchDlg::UpdateContents(bool force)
{
    if (!IsCreated())
        return;
    UpdateButtons();
    m_timePage->EnableControls();
    m_maxPage->EnableControls();
    m_levelPage->EnableControls();
    IWaveView* view = ActiveWaveView();
    if (!view && !HasActiveXyView()) {
        UpdateTitle(false);
        ClearContents();
        m_sourceView = nullptr;
        return;
    }
    UpdateTitle(true);
    m_tabs->setEnabled(true);
    if (m_cleared) {
        m_cleared = false;
        SelectTab(m_savedTab);
    }
    // m_sourceView is only compared, never dereferenced, so it does no harm if that view is
    // already gone. An active XY view leaves `view` null and never counts as the same.
    const bool same = view && view == m_sourceView;
    m_sourceView = view;
    // The level list was emptied by EnableControls without a view; it is rebuilt whenever it is empty.
    if (same && !force && m_levelPage->List()->GetRowCount() > 0)
        return;
    m_timePage->Refresh();
    m_maxPage->FillChannelList(0);
    if (view)
        m_levelPage->RebuildList(view);
    // Repeated because rebuilding the level list can change the number of enabled rows, on which
    // Next and Back depend.
    UpdateButtons();
}

void CSrchDlg::UpdateRowLabels()
{
    if (IsCreated() && ActiveWaveView())
        m_levelPage->UpdateRowLabels();
}

void CSrchDlg::UpdateLevelRowColors()
{
    if (IsCreated())
        m_levelPage->UpdateRowColors();
}

void CSrchDlg::OnReset()
{
    IWaveView* view = ActiveWaveView();
    if (!view)
        return;
    // The cast gives 4294967295, the index that stands for no search point; SearchRange treats a
    // point outside the records shown as none.
    view->SetSearchPoint(static_cast<std::uint32_t>(-1), true, true);
    if (CQuonDoc* doc = view->GetDocument())
        doc->UpdateCsrDlg();
}

std::optional<CSrchDlg::Range> CSrchDlg::SearchRange() const
{
    IWaveView* view = ActiveWaveView();
    const CQuonDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc)
        return std::nullopt;
    const ViewRecordRange r = view->GetRecordRange();
    if (doc->Header(0).DataLength == 0 || r.last < r.first)
        return std::nullopt;
    // With records 1000 to 5000 shown, a section from 200 to 3000 is searched from 1000 to 3000.
    // One wholly outside, say 6000 to 7000, collapses to 5000 at both ends, and the callers refuse
    // a range whose start is not below its end. The clamps rely on the test above that the last
    // record is not below the first.
    std::int64_t start = m_selection->isChecked() ? r.sectionStart : r.first;
    std::int64_t end = m_selection->isChecked() ? r.sectionEnd : r.last;
    // The search acts on the records the view shows: a section reaching past them (one a settings file
    // restored) is cut at their ends, and a search point outside them counts as none, as the view shows it.
    start = std::clamp<std::int64_t>(start, r.first, r.last);
    end = std::clamp<std::int64_t>(end, r.first, r.last);
    const std::int64_t point = view->GetSearchPoint();
    Range range;
    range.start = static_cast<std::uint32_t>(start);
    range.end = static_cast<std::uint32_t>(end);
    // The position is 0 when there is no usable point: with records 1000 to 5000 shown, a point at
    // 900 gives 0 and one at 1200 stays 1200.
    range.position = point >= r.first && point <= r.last ? static_cast<std::uint32_t>(point) : 0;
    return range;
}

// The bounds come from the runner and are passed on unchanged. Only peak and valley take the
// filter length; a method outside the four sets nothing up and reports false.
bool CSrchDlg::SetupMaxSearch(CSrchThread& thread, std::uint32_t start, std::uint32_t end)
{
    const SrchChannelId ch = m_maxPage->GetChannelId();
    switch (m_maxPage->GetMethod()) {
    case SrchModeMax: thread.SetMaxSearch(ch, start, end); return true;
    case SrchModeMin: thread.SetMinSearch(ch, start, end); return true;
    case SrchModePeak: thread.SetPeakSearch(ch, start, end, m_maxPage->GetFilterSamples()); return true;
    case SrchModeValley: thread.SetValleySearch(ch, start, end, m_maxPage->GetFilterSamples()); return true;
    default: return false;
    }
}

// Every condition slot is handed over, including those of rows that are not enabled; no selection
// is made here.
bool CSrchDlg::SetupLevelSearch(CSrchThread& thread, std::uint32_t start, std::uint32_t end)
{
    thread.SetLevelSearch(start, end, m_levelPage->IsAnd());
    for (int n = 0; n < kSrchAnalogConditions; ++n)
        thread.AddAnalogCondition(m_levelPage->GetAnalogCondition(n));
    for (int n = 0; n < kSrchPulseConditions; ++n)
        thread.AddPulseCondition(m_levelPage->GetPulseCondition(n));
    for (int n = 0; n < kSrchLogicConditions; ++n)
        thread.AddLogicCondition(m_levelPage->GetLogicCondition(n));
    return true;
}

std::unique_ptr<CSrchThread> CSrchDlg::MakeThread(const CQuonDoc* doc, const IWaveView& view) const
{
    auto thread = std::make_unique<ViewSrchThread>(doc, view);
    // The hook is set before the thread is handed out, so it is in place before the runner can
    // start the thread.
    thread->OnBlock = SearchBlockHook;
    return thread;
}

std::optional<std::uint32_t> CSrchDlg::SearchForward()
{
    const std::optional<Range> range = SearchRange();
    IWaveView* view = ActiveWaveView();
    if (!range || !view || range->start >= range->end)
        return std::nullopt;
    // The tab is read once and captured by value, so switching tabs while the progress window
    // handles events cannot change the kind of search under way.
    const int tab = CurrentTab();
    const CQuonDoc* doc = view->GetDocument();
    CSrchRunner runner([this, doc, view] { return MakeThread(doc, *view); },
                       [this, tab](CSrchThread& t, std::uint32_t s, std::uint32_t e) {
                           return tab == TabMax ? SetupMaxSearch(t, s, e) : SetupLevelSearch(t, s, e);
                       },
                       m_progress);
    ProgressShown shown(m_progress, this);
    // The flag is false only for maximum and minimum, which have a single answer in the range;
    // level, peak and valley searches can go on to a further hit. `shown` lives until the return,
    // so it spans the whole search.
    return runner.Forward({range->start, range->end, range->position}, tab == TabLevel || IsPeakMethod());
}

std::optional<std::uint32_t> CSrchDlg::SearchBackward()
{
    const int tab = CurrentTab();
    // Maximum and minimum have no previous hit. UpdateButtons disables Back for them as well, and
    // this holds if the search is asked for in another way.
    if (tab == TabMax && !IsPeakMethod())
        return std::nullopt;
    const std::optional<Range> range = SearchRange();
    IWaveView* view = ActiveWaveView();
    if (!range || !view || range->start >= range->end)
        return std::nullopt;
    const CQuonDoc* doc = view->GetDocument();
    CSrchRunner runner([this, doc, view] { return MakeThread(doc, *view); },
                       [this, tab](CSrchThread& t, std::uint32_t s, std::uint32_t e) {
                           return tab == TabMax ? SetupMaxSearch(t, s, e) : SetupLevelSearch(t, s, e);
                       },
                       m_progress);
    ProgressShown shown(m_progress, this);
    return runner.Backward({range->start, range->end, range->position});
}

void CSrchDlg::DoSearch(bool backward)
{
    // A second press while the progress window pumps events must not start a second search.
    if (m_searching)
        return;
    IWaveView* view = ActiveWaveView();
    if (!view || !view->GetDocument())
        return;
    // Set only after the early returns above, and no return stands between here and its reset, so
    // the flag cannot stay set and block later searches.
    m_searching = true;
    std::optional<std::uint32_t> hit;
    const int tab = CurrentTab();
    if (!backward) {
        if (tab == TabTime) {
            const std::int64_t i = m_timePage->GetTargetIndex();
            const ViewRecordRange r = view->GetRecordRange();
            // The target needs no thread, only a place among the records shown. The strict
            // comparison means that a range of a single record gives no hit.
            if (r.first < r.last && i >= r.first && i <= r.last)
                hit = static_cast<std::uint32_t>(i);
        } else {
            hit = SearchForward();
        }
    } else if (tab == TabLevel || (tab == TabMax && IsPeakMethod())) {
        hit = SearchBackward();
    }
    m_searching = false;
    // A hit (or none) in what was lost of the recording says nothing of it.
    if (const CQuonDoc* doc = view->GetDocument(); tab != TabTime && doc->RecordingJudgedLost()) {
        doc->ReportRecordingLost();
        return;
    }
    // The view the search started from must still be the active one to take its result.
    if (hit && ActiveWaveView() == view) {
        view->SetSearchPoint(*hit, true, true);
        view->JumpTo(*hit, 1);
        // The cursor window is opened before the document's update call, so that the update finds
        // it open and can show the new search point.
        if (m_views)
            m_views->EnsureCsrDlgOpen();
        view->GetDocument()->UpdateCsrDlg();
        return;
    }
    // A search the end of the program stopped found nothing to tell anyone about.
    if (m_views && !ProgramEnding())
        m_views->GetToolDlgMessages().Show(kNoResults, MsgIcon::Warning, MsgButtons::Ok);
}

}  // namespace quon
