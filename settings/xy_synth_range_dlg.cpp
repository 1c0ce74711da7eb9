/*
 * Lets the user edit the start and end of a sample range as text, with the matching times shown
 * alongside. Typed text is parsed into range, while steps change range first and are then written
 * back to the edit. With the preview on, both restart one delay timer, and when it is due the
 * range is checked and posted to the owner view. The range must be set before the first show,
 * because that is when the texts are filled from it. OK closes the dialog only when both texts are
 * accepted unchanged.
 */
#include "settings/xy_synth_range_dlg.h"

#include "common/clock.h"
#include "ports/xy_view_services.h"
#include "settings/dialog_parts.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace quon {

CXySynthRangeDlg::CXySynthRangeDlg(QWidget* parent) : QDialog(parent), clock_(&SteadyClock::Instance())
{
    setWindowTitle(QStringLiteral("XY Synthesis Range Settings"));
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    auto* limitIcon = new QLabel(group);
    limitIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    rangeLine_ = new QLabel(QStringLiteral("Limit"), group);
    rangeLine_->setObjectName(QString::number(IDC_RANGE_LINE));
    rangeLine_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    rangeLine_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(limitIcon, 0, 0);
    grid->addWidget(rangeLine_, 0, 1, 1, 4);
    const char* names[2] = {"&Start", "&End"};
    const int editIds[2] = {IDC_START, IDC_END};
    const int spinIds[2] = {IDC_START_SPIN, IDC_END_SPIN};
    const int timeIds[2] = {IDC_START_TIME, IDC_END_TIME};
    const char* timeTexts[2] = {"Start Time", "End Time"};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromLatin1(names[i]), group);
        edits_[i] = new QLineEdit(group);
        edits_[i]->setObjectName(QString::number(editIds[i]));
        edits_[i]->setAlignment(Qt::AlignRight);
        // The filter lets the dialog see focus loss, Up, Down and Enter before the line edit does.
        edits_[i]->installEventFilter(this);
        label->setBuddy(edits_[i]);
        auto* spin = new QWidget(group);
        spin->setObjectName(QString::number(spinIds[i]));
        spin->setLayout(NewStepArrows(spin, steps_[i], [this, i](int delta) { OnStep(i, delta); }));
        times_[i] = new QLabel(QString::fromLatin1(timeTexts[i]), group);
        times_[i]->setObjectName(QString::number(timeIds[i]));
        times_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        times_[i]->setMinimumWidth(150);
        grid->addWidget(label, i + 1, 1);
        grid->addWidget(edits_[i], i + 1, 2);
        grid->addWidget(spin, i + 1, 3);
        grid->addWidget(times_[i], i + 1, 4);
        connect(edits_[i], &QLineEdit::textChanged, this, [this, i] { OnEdited(i); });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CXySynthRangeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CXySynthRangeDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(kPreviewTimer); });
}

CXySynthRangeDlg::~CXySynthRangeDlg() = default;

// A preview needs both pointers: the view gets the range, and the receiver supplies the event loop
// in which the call runs.
void CXySynthRangeDlg::SetOwnerView(IXyView* view, QObject* receiver)
{
    owner_ = view;
    receiver_ = receiver;
}

// Null brings back the steady clock, so clock_ can be used without a check.
void CXySynthRangeDlg::SetClock(const IClock* clock) { clock_ = clock ? clock : &SteadyClock::Instance(); }

void CXySynthRangeDlg::showEvent(QShowEvent* event)
{
    // Runs on the first show only, so a later show keeps the texts as they are. ready_ is set
    // last, which makes OnEdited ignore the texts written here.
    if (!ready_) {
        WriteEdit(0);
        WriteEdit(1);
        ValidateRange(false, false);
        rangeLine_->setText(QString::fromStdString(range.RangeLine()));
        ready_ = true;
    }
    QDialog::showEvent(event);
}

void CXySynthRangeDlg::WriteEdit(int which)
{
    const std::int32_t index = which == 0 ? range.start : range.end;
    // setText emits textChanged before it returns, so the counter has to surround it. Without it
    // OnEdited would take the dialog's own text for typing. The time label needs no such guard.
    ++writing_;
    edits_[which]->setText(QString::fromStdString(range.IndexText(index)));
    --writing_;
    times_[which]->setText(QString::fromStdString(range.TimeText(index)));
}

// Each call moves the due time and restarts the timer, so a run of quick changes leads to one
// preview, kPreviewDelayMs after the last of them.
void CXySynthRangeDlg::StartPreviewTimer()
{
    dueMs_ = clock_->NowMs() + kPreviewDelayMs;
    timerOn_ = true;
    timer_.start(kPreviewDelayMs);
}

void CXySynthRangeDlg::OnEdited(int which)
{
    // The dialog's own rewrites and its set-up are not the user's typing.
    if (writing_ || !ready_)
        return;
    // The text is parsed even with the preview off, and only a successful parse starts the timer.
    // The edit is not rewritten here, which would disturb the user's typing.
    if (range.SetFromText(which == 0, edits_[which]->text().toStdString()) && preview_)
        StartPreviewTimer();
}

// Up arrives as delta 1 and reaches Step as -1. WriteEdit hides its text change from OnEdited, so
// the preview has to be started here.
void CXySynthRangeDlg::OnStep(int which, int delta)
{
    range.Step(which == 0, -delta);
    WriteEdit(which);
    if (preview_)
        StartPreviewTimer();
}

void CXySynthRangeDlg::OnTimer(int id)
{
    if (id != kPreviewTimer || !timerOn_)
        return;
    const std::int64_t now = clock_->NowMs();
    // The due time is judged by clock_, not by the timer. If the timer fires at 1480 for a due
    // time of 1500, it is started again for the remaining 20 ms.
    if (now < dueMs_) {
        timer_.start(static_cast<int>(dueMs_ - now));
        return;
    }
    timer_.stop();
    timerOn_ = false;
    if (!owner_)
        return;
    // This may rewrite the edits but shows no message, as the user may still be typing. The result
    // is not used, and the range as it then stands is posted.
    ValidateRange(false, true);
    if (!receiver_)
        return;
    // The bounds are copied, so edits made before the queued call runs do not alter it. The view
    // is captured as a plain pointer and must still exist when the receiver handles the call.
    IXyView* view = owner_;
    const std::int32_t first = range.start;
    const std::int32_t last = range.end;
    QMetaObject::invokeMethod(receiver_, [view, first, last] { view->OnSetSynthRange(first, last); },
                              Qt::QueuedConnection);
}

// Text that is not numeric stays in the edits for the user to mend. Any other outcome rewrites
// both edits from range, but only Accepted returns true, so a corrected range counts as a failure.
bool CXySynthRangeDlg::ValidateRange(bool showMessage, bool)
{
    const auto check = range.Validate(edits_[0]->text().toStdString(), edits_[1]->text().toStdString());
    if (check == SampleRangeEdit::Check::NotNumeric) {
        if (showMessage)
            ShowEnterNumericValue(this, messages_);
        return false;
    }
    WriteEdit(0);
    WriteEdit(1);
    return check == SampleRangeEdit::Check::Accepted;
}

// After a correction the dialog stays open with the new values, and a second OK can then accept
// them.
void CXySynthRangeDlg::accept()
{
    if (ValidateRange(true, true))
        QDialog::accept();
}

bool CXySynthRangeDlg::eventFilter(QObject* watched, QEvent* event)
{
    const int which = watched == edits_[0] ? 0 : watched == edits_[1] ? 1 : -1;
    if (which >= 0 && ready_) {
        // Leaving an edit takes over its text and tidies both edits without a message. The event
        // is then passed on, so the line edit still handles its own focus loss.
        if (event->type() == QEvent::FocusOut) {
            range.SetFromText(which == 0, edits_[which]->text().toStdString());
            ValidateRange(false, false);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Returning true consumes the key, so the line edit does not act on it as well.
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                OnStep(which, key == Qt::Key_Up ? 1 : -1);
                return true;
            }
            // Enter checks the texts first: a corrected range is shown and the dialog stays.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !ValidateRange(true, true))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quon
