#pragma once
// "XY Synthesis Range Settings": the first and last sample an XY view plots, each in an edit with up and
// down arrows and its time, under the limits of the recording. Numbers are shown relative to the trigger.
// With the preview on, every accepted change reaches the owner view 100 ms after the last keystroke, so
// that the plot follows the typing; Cancel then keeps what the preview applied.
#include "settings/core/range_edit.h"

#include <QDialog>

#include <array>
#include <QPointer>
#include <QTimer>

class QLabel;
class QLineEdit;
class QToolButton;

namespace quon {

class IClock;
class IMessageSink;
class IXyView;

class CXySynthRangeDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId : int {
        IDC_START = 1081,
        IDC_END = 1082,
        IDC_START_SPIN = 1125,
        IDC_END_SPIN = 1126,
        IDC_START_TIME = 1262,
        IDC_END_TIME = 1263,
        IDC_RANGE_LINE = 1264,
    };
    static constexpr int kPreviewTimer = 1;
    static constexpr int kPreviewDelayMs = 100;

    explicit CXySynthRangeDlg(QWidget* parent = nullptr);
    ~CXySynthRangeDlg() override;

    // Filled by the caller before the dialog runs; start and end are read back after OK.
    SampleRangeEdit range;

    // The view that receives the preview; `receiver` is the object the queued call is bound to (the view's
    // widget), so that a call still pending when the view goes is dropped.
    void SetOwnerView(IXyView* view, QObject* receiver);
    void SetPreview(bool on) { preview_ = on; }
    bool IsPreview() const { return preview_; }
    void SetClock(const IClock* clock);
    // Without a sink the message is a message box over the dialog.
    void SetMessageSink(IMessageSink* sink) { messages_ = sink; }

    // False when either text is not numeric (with "Enter a numeric value." when asked) or a value had to
    // be clamped or the two swapped; the edits and times then show the corrected range. The range line
    // is left alone.
    bool ValidateRange(bool showMessage, bool exchangeData);
    // The preview timer's tick: once the delay since the last change has passed on the clock, the range is
    // validated quietly and handed to the owner view; the timer stops in any case.
    void OnTimer(int id);
    bool IsPreviewPending() const { return timerOn_; }

    QLineEdit* StartEdit() const { return edits_[0]; }
    QLineEdit* EndEdit() const { return edits_[1]; }
    QLabel* StartTime() const { return times_[0]; }
    QLabel* EndTime() const { return times_[1]; }
    QLabel* RangeLine() const { return rangeLine_; }
    // The up-down arrows of the start or end.
    QToolButton* StepButton(bool start, bool up) const { return steps_[start ? 0 : 1][up ? 1 : 0]; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WriteEdit(int which);
    void OnEdited(int which);
    // An up-down step subtracts its delta: the up arrow (delta +1) lowers the index.
    void OnStep(int which, int delta);
    void StartPreviewTimer();

    QLineEdit* edits_[2] = {};
    QLabel* times_[2] = {};
    std::array<std::array<QToolButton*, 2>, 2> steps_{};
    QLabel* rangeLine_ = nullptr;
    QTimer timer_;
    IXyView* owner_ = nullptr;
    QPointer<QObject> receiver_;
    const IClock* clock_;
    IMessageSink* messages_ = nullptr;
    std::int64_t dueMs_ = 0;
    bool preview_ = false;
    bool timerOn_ = false;
    bool ready_ = false;
    int writing_ = 0;
};

}  // namespace quon
