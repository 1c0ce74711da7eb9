/*
 * Progress windows for a job that runs in the GUI thread and keeps the interface alive by handling
 * events from within its own progress calls. Create disables the owner, resets the bars through
 * ApplyState, registers the long work and shows the window; DestroyWindow undoes this. In between
 * the job moves positions, each move handling pending events first, and polls FetchCancel to learn
 * whether to stop. Positions live in a state object for each bar, from which the widgets are
 * refreshed.
 */
#include "platform/progress_dlg.h"

#include "common/program_end.h"
#include "resources/string_table.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace quon {
namespace {

// The bar shows the state's range and position; a reversed range is shown the right way round.
void ShowState(QProgressBar& bar, const ProgressState& state)
{
    // The range goes first because QProgressBar ignores a value outside its current range. Bounds
    // of 100 and 0 are shown as 0 to 100.
    bar.setRange(std::min(state.Lower(), state.Upper()), std::max(state.Lower(), state.Upper()));
    bar.setValue(state.Pos());
}

QLabel* CentredLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QProgressBar* PlainBar(const char* name, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setTextVisible(false);
    return bar;
}

}  // namespace

// CustomizeWindowHint drops the default title bar controls, leaving those named here.
ProgressWindow::ProgressWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
}

// A window destroyed while its job is still registered enables the owner again and ends the long
// work.
ProgressWindow::~ProgressWindow()
{
    if (m_created)
        DestroyWindow();
}

void ProgressWindow::AddCancelButton(QVBoxLayout& layout)
{
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("cancel");
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press this one and stop
    // the job.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &ProgressWindow::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel);
    row->addStretch();
    layout.addLayout(row);
}

// Returns false, with nothing changed, while an earlier Create has not been matched by
// DestroyWindow.
bool ProgressWindow::Create(QWidget* parent)
{
    if (m_created)
        return false;
    // The owner is not made the Qt parent: disabling it would disable this window too, and the owner's
    // destruction must not delete a window the program keeps as a member.
    m_owner = parent ? parent->window() : nullptr;
    // Only an owner found enabled is disabled and noted, so one that something else had disabled
    // stays that way afterwards.
    if (m_owner && m_owner->isEnabled()) {
        m_owner->setEnabled(false);
        m_ownerDisabled = true;
    }
    // Puts the bars back to their lower bound, so a window used again does not open with the last
    // job's progress.
    ApplyState();
    setWindowTitle(QString::fromStdString(LoadString(27000)));
    winId();  // makes the native window so that it can stay above its owner
    if (m_owner && m_owner->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(m_owner->windowHandle());
    // Counted before it shows: an end that comes in with the show must already wait for the job.
    BeginLongWork();
    // Set before the show, so that a DestroyWindow reached from there ends the work just begun.
    m_created = true;
    show();
    return true;
}

void ProgressWindow::ReEnableOwner()
{
    if (m_ownerDisabled && m_owner)
        m_owner->setEnabled(true);
    // Cleared even when there is no owner left to enable, so the next Create starts afresh.
    m_ownerDisabled = false;
}

void ProgressWindow::DestroyWindow()
{
    // Before hiding: a disabled owner could not take over the activation when this window goes.
    ReEnableOwner();
    m_owner = nullptr;
    hide();
    // Keeps EndLongWork paired with BeginLongWork: a second call finds the flag cleared and does
    // not end the work twice.
    if (m_created)
        EndLongWork();
    m_created = false;
}

bool ProgressWindow::FetchCancel()
{
    // The program ending from outside cancels every job, whichever window it shows.
    const bool cancelled = m_cancelled || ProgramEnding();
    // Reading the request uses it up, so one close is reported once; the job must act on the
    // answer it gets. The program's ending is asked for anew each time and does not depend on this
    // flag.
    m_cancelled = false;
    return cancelled;
}

// Runs repaints, clicks and close requests in the middle of the job's own call, so their handlers
// may change this window before the caller goes on.
void ProgressWindow::PumpMessages() { QCoreApplication::processEvents(); }

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    // The window stays open until the job notices the request and calls DestroyWindow itself.
    event->ignore();
    m_cancelled = true;
}

CProgressDlg::CProgressDlg()
{
    m_status = CentredLabel({}, "status", this);
    m_detail = CentredLabel({}, "detail", this);
    m_percent = CentredLabel(QStringLiteral(" 0 %"), "percent", this);
    m_bar = PlainBar("bar", this);  // the percent is the label above it

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_detail);
    layout->addWidget(m_percent);
    layout->addWidget(m_bar);
    AddCancelButton(*layout);
    setMinimumWidth(320);
}

void CProgressDlg::ApplyState()
{
    m_state.SetPos(m_state.Lower());
    ShowState(*m_bar, m_state);
}

void CProgressDlg::SetStatusText(const std::string& text)
{
    m_status->setText(QString::fromStdString(text));
    // After the text is set, since the fit measures the labels as they now are.
    FitTexts();
}

void CProgressDlg::SetStatusTextId(int stringId) { SetStatusText(LoadString(stringId)); }

void CProgressDlg::SetDetailText(const std::string& text)
{
    m_detail->setText(QString::fromStdString(text));
    FitTexts();
}

void CProgressDlg::FitTexts()
{
    // The window's own minimum width keeps the layout from widening it: a text set while it is shown would
    // be cut at both ends. It grows to its lines, never past the screen.
    if (!layout())
        return;
    int wanted = layout()->sizeHint().width();
    if (const QScreen* shown = screen())
        wanted = std::min(wanted, shown->availableGeometry().width());
    // It only grows: a shorter text leaves the width alone, so the window does not jump as texts
    // change.
    if (width() < wanted)
        resize(wanted, height());
}

void CProgressDlg::SetRange(int lower, int upper)
{
    m_state.SetRange(lower, upper);
    ShowState(*m_bar, m_state);
}

// Nothing on screen changes until the next StepIt.
void CProgressDlg::SetStep(int step) { m_state.SetStep(step); }

// Events are handled before the position is stored, so if a handler moves the bar, the position
// given here still wins. The bar follows the state, the percent label the position passed in.
void CProgressDlg::SetPos(int position)
{
    PumpMessages();
    m_state.SetPos(position);
    m_bar->setValue(m_state.Pos());
    ShowPercent(position);
}

void CProgressDlg::OffsetPos(int delta)
{
    // Events come first, so the delta applies to whatever position their handlers left.
    PumpMessages();
    // The returned position goes to the percent label, while the bar takes the one the state now
    // holds.
    const int shown = m_state.OffsetPos(delta);
    m_bar->setValue(m_state.Pos());
    ShowPercent(shown);
}

void CProgressDlg::StepIt()
{
    PumpMessages();
    const int shown = m_state.StepIt();
    m_bar->setValue(m_state.Pos());
    ShowPercent(shown);
}

void CProgressDlg::ShowPercent(int position)
{
    const QString text = QString::fromStdString(m_state.PercentText(position));
    if (m_percent->text() != text)  // unchanged text is not redrawn
        m_percent->setText(text);
}

QString CProgressDlg::StatusText() const { return m_status->text(); }
QString CProgressDlg::DetailText() const { return m_detail->text(); }
QString CProgressDlg::PercentText() const { return m_percent->text(); }
int CProgressDlg::BarValue() const { return m_bar->value(); }

CDualProgressDlg::CDualProgressDlg()
{
    auto* list = new QListWidget(this);
    list->setObjectName("list");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    // One name for each bar: a larger kBars needs more names, as the entries without one would be
    // null pointers.
    const char* textNames[kBars] = {"text0", "text1"};
    const char* barNames[kBars] = {"bar0", "bar1"};
    // Each text is added just before its bar and so stands above it.
    for (int i = 0; i < kBars; ++i) {
        Bar& b = m_bars[static_cast<std::size_t>(i)];
        b.text = CentredLabel(QStringLiteral("state"), textNames[i], this);
        b.bar = PlainBar(barNames[i], this);
        layout->addWidget(b.text);
        layout->addWidget(b.bar);
    }
    AddCancelButton(*layout);
    setMinimumWidth(400);
}

// Null for an index outside 0 to kBars - 1. The setters then do nothing; the const getters below
// repeat the same test and return an empty string or 0.
CDualProgressDlg::Bar* CDualProgressDlg::BarAt(int bar)
{
    return bar >= 0 && bar < kBars ? &m_bars[static_cast<std::size_t>(bar)] : nullptr;
}

void CDualProgressDlg::ShowBar(Bar& b) { ShowState(*b.bar, b.state); }

void CDualProgressDlg::ApplyState()
{
    for (Bar& b : m_bars) {
        b.state.SetPos(b.state.Lower());
        ShowBar(b);
    }
}

void CDualProgressDlg::SetText(int bar, const std::string& text)
{
    if (Bar* b = BarAt(bar))
        b->text->setText(QString::fromStdString(text));
}

void CDualProgressDlg::SetTextId(int bar, int stringId) { SetText(bar, LoadString(stringId)); }

void CDualProgressDlg::SetRange(int bar, int lower, int upper)
{
    if (Bar* b = BarAt(bar)) {
        b->state.SetRange(lower, upper);
        ShowBar(*b);
    }
}

void CDualProgressDlg::SetStep(int bar, int step)
{
    if (Bar* b = BarAt(bar))
        b->state.SetStep(step);
}

void CDualProgressDlg::SetPos(int bar, int position)
{
    // Events are handled even when the index is out of range; only the move itself is skipped.
    PumpMessages();
    if (Bar* b = BarAt(bar)) {
        b->state.SetPos(position);
        ShowBar(*b);
    }
}

void CDualProgressDlg::OffsetPos(int bar, int delta)
{
    PumpMessages();
    if (Bar* b = BarAt(bar)) {
        b->state.OffsetPos(delta);
        // Unlike the single window, this refreshes range and value together from the state and has
        // no percent label to update.
        ShowBar(*b);
    }
}

void CDualProgressDlg::StepIt(int bar)
{
    PumpMessages();
    if (Bar* b = BarAt(bar)) {
        b->state.StepIt();
        ShowBar(*b);
    }
}

QString CDualProgressDlg::Text(int bar) const
{
    return bar >= 0 && bar < kBars ? m_bars[static_cast<std::size_t>(bar)].text->text() : QString();
}

int CDualProgressDlg::BarValue(int bar) const
{
    return bar >= 0 && bar < kBars ? m_bars[static_cast<std::size_t>(bar)].bar->value() : 0;
}

}  // namespace quon
