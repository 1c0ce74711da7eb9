#pragma once
// Pieces the settings dialogs share: the up and down arrows beside a number edit and the OK, Cancel and
// Apply row under a dialog.
#include "common/color.h"

#include <QDialog>

#include <array>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace quon {

class CColorButton;
class IMessageSink;

// The system colour dialog with the custom colours the settings dialogs share.
std::function<bool(ColorRef& colour, QWidget* parent)> SharedColorPicker();

// "Enter a numeric value." through `messages`, or a message box over `parent` without a sink.
void ShowEnterNumericValue(QWidget* parent, IMessageSink* messages);

// Up and down arrows stacked in a column: auto-repeating, never taking the focus. `arrows` gets the down
// [0] and up [1] buttons; `onStep` is called with +1 for up and -1 for down.
QVBoxLayout* NewStepArrows(QWidget* parent, std::array<QToolButton*, 2>& arrows, const std::function<void(int)>& onStep);

// OK (the default button), Cancel and "&Apply" (control id `applyId`, not a default button), right-aligned.
// OK runs the dialog's accept, Cancel its reject; the caller connects Apply.
struct OkCancelApply {
    QHBoxLayout* row = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* apply = nullptr;
};
OkCancelApply NewOkCancelApply(QDialog* dialog, int applyId);

// What the graph settings dialogs share: the colour picker, the guard that tells the dialog's own filling
// from the user's changes, the OK, Cancel and Apply row, and Apply and OK over the dialog's ApplySettings.
class CGraphSetDlgBase : public QDialog {
public:
    // The colour dialog; tests answer in its place.
    std::function<bool(ColorRef& colour, QWidget* parent)> pickColor;

    QPushButton* OkButton() const { return ok_; }
    QPushButton* ApplyButton() const { return apply_; }
    // Apply: false, with nothing written, when a value was refused.
    bool OnApply();
    void accept() override;

protected:
    CGraphSetDlgBase(const QString& title, QWidget* parent);
    // The OK, Cancel and Apply row at the foot of `top`.
    void AddButtonRow(QVBoxLayout* top, int applyId);
    // Apply is offered once the dialog is filled and the user changes something.
    void EnableApply();
    // The button's colour asked of the user; false when none was chosen.
    bool AskColor(CColorButton* button);
    // The controls shown into the dialog's rows, before they are written.
    virtual void StoreShown() {}
    virtual bool ApplySettings() = 0;

    bool disableApplyOnRefusal_ = false;
    bool initDone_ = false;
    int filling_ = 0;
    QPushButton* ok_ = nullptr;
    QPushButton* apply_ = nullptr;
};

}  // namespace quon
