/*
 * Lets the user type or step the two ends of a sample range, with the indexes held in range and
 * the widgets showing them. Typing updates range but leaves the text alone; a step, Reset, leaving
 * an edit or OK writes the resulting numbers back. The caller sets range before showing the
 * dialog, because showEvent fills the widgets from it.
 */
#include "settings/wave_disp_range_dlg.h"

#include "settings/dialog_parts.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quon {

CWaveDispRangeDlg::CWaveDispRangeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Set Waveform Display Range"));
    auto* grid = new QGridLayout;
    startEdit_ = new QLineEdit(this);
    endEdit_ = new QLineEdit(this);
    startTime_ = new QLabel(this);
    endTime_ = new QLabel(this);
    rangeLine_ = new QLabel(this);
    QLineEdit* edits[2] = {startEdit_, endEdit_};
    QLabel* times[2] = {startTime_, endTime_};
    const char* names[2] = {"&Start :", "&End :"};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromLatin1(names[i]), this);
        label->setBuddy(edits[i]);
        // The arrow keys and the loss of focus reach the dialog through eventFilter.
        edits[i]->installEventFilter(this);
        times[i]->setMinimumWidth(140);
        QVBoxLayout* column = NewStepArrows(this, steps_[i], [this, i](int delta) { OnStep(i == 0, delta); });
        grid->addWidget(label, i, 0);
        grid->addWidget(edits[i], i, 1);
        grid->addLayout(column, i, 2);
        grid->addWidget(times[i], i, 3);
        // textEdited comes from the user's typing and not from setText, so filling the edits
        // doesn't feed back into range.
        connect(edits[i], &QLineEdit::textEdited, this,
                [this, i](const QString& text) { range.SetFromText(i == 0, text.toStdString()); });
    }
    auto* reset = new QPushButton(QStringLiteral("&Reset"), this);
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, [this] {
        range.Reset();
        Fill();
    });
    grid->addWidget(reset, 0, 4);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWaveDispRangeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWaveDispRangeDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rangeLine_);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

QToolButton* CWaveDispRangeDlg::StepButton(bool start, bool up) const
{
    // The first index is 0 for start and 1 for end, the second 0 for down and 1 for up, as
    // NewStepArrows stores them.
    return steps_[start ? 0 : 1][up ? 1 : 0];
}

void CWaveDispRangeDlg::showEvent(QShowEvent* event)
{
    Fill();
    QDialog::showEvent(event);
}

void CWaveDispRangeDlg::Fill()
{
    FillOne(true);
    FillOne(false);
    rangeLine_->setText(QString::fromStdString(range.RangeLine()));
}

void CWaveDispRangeDlg::FillOne(bool start)
{
    const std::int32_t index = start ? range.start : range.end;
    (start ? startEdit_ : endEdit_)->setText(QString::fromStdString(range.IndexText(index)));
    (start ? startTime_ : endTime_)->setText(QString::fromStdString(range.TimeText(index)));
}

void CWaveDispRangeDlg::OnStep(bool start, int delta)
{
    range.Step(start, delta);
    FillOne(start);
}

bool CWaveDispRangeDlg::Validate(bool showMessage)
{
    const auto check = range.Validate(startEdit_->text().toStdString(), endEdit_->text().toStdString());
    if (check == SampleRangeEdit::Check::NotNumeric) {
        if (showMessage)
            ShowEnterNumericValue(this, messages_);
        return false;
    }
    // Done for accepted numbers too: it rewrites "007" as "7" and brings the time labels up to
    // date with the typing.
    Fill();
    return check == SampleRangeEdit::Check::Accepted;
}

void CWaveDispRangeDlg::accept()
{
    // With base 0 and a record ending at 999, OK on a typed 5000 puts 999 in the edit and stays
    // open; a second OK then closes the dialog.
    if (Validate(true))
        QDialog::accept();
}

bool CWaveDispRangeDlg::eventFilter(QObject* watched, QEvent* event)
{
    const bool start = watched == startEdit_;
    if (start || watched == endEdit_) {
        if (event->type() == QEvent::FocusOut) {
            // Stored on its own first, because Validate changes neither index while the other text
            // is not numeric.
            range.SetFromText(start, (start ? startEdit_ : endEdit_)->text().toStdString());
            Validate(false);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                // The step starts from the stored index, so text that isn't numeric is replaced.
                // Returning true keeps the key from the edit.
                OnStep(start, key == Qt::Key_Up ? 1 : -1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quon
