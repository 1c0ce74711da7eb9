#pragma once
// Pieces the settings dialogs share: the up and down arrows beside a number edit and the OK, Cancel and
// Apply row under a dialog.
#include "common/color.h"

#include <array>
#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace quon {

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

}  // namespace quon
