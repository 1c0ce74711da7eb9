#pragma once
// "Set Waveform Display Range": the start and end samples of the stretch a time-axis view shows, each with
// an up-down control and its time, the limits of the record and "&Reset". The caller fills `range` and
// reads it back after OK.
#include "settings/core/range_edit.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QToolButton;

namespace quon {

class IMessageSink;

class CWaveDispRangeDlg : public QDialog {
    Q_OBJECT
public:
    explicit CWaveDispRangeDlg(QWidget* parent = nullptr);

    SampleRangeEdit range;

    // Without a sink the messages are message boxes over the dialog.
    void SetMessageSink(IMessageSink* sink) { messages_ = sink; }

    QLineEdit* StartEdit() const { return startEdit_; }
    QLineEdit* EndEdit() const { return endEdit_; }
    QLabel* StartTime() const { return startTime_; }
    QLabel* EndTime() const { return endTime_; }
    QLabel* RangeLine() const { return rangeLine_; }
    // The up-down controls' up (+1) and down (-1) buttons of start and end.
    QToolButton* StepButton(bool start, bool up) const;

    // Closes only when the texts were accepted unchanged: a corrected range is shown first.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // False when a text is not numeric (with the message when asked); the edits show the corrected range.
    bool Validate(bool showMessage);
    void Fill();
    void FillOne(bool start);
    void OnStep(bool start, int delta);

    QLineEdit* startEdit_;
    QLineEdit* endEdit_;
    QLabel* startTime_;
    QLabel* endTime_;
    QLabel* rangeLine_;
    std::array<std::array<QToolButton*, 2>, 2> steps_{};
    IMessageSink* messages_ = nullptr;
};

}  // namespace quon
