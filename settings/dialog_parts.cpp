/*
 * Supplies the small controls and the Apply and OK behaviour that settings dialogs are built from.
 * A dialog derived from CGraphSetDlgBase calls AddButtonRow, fills its controls, then lowers
 * filling_ and sets initDone_; until then EnableApply does nothing. Apply and OK both call
 * StoreShown before ApplySettings, and a refusal leaves the dialog open.
 */
#include "settings/dialog_parts.h"

#include "platform/color_button.h"
#include "platform/message_box_sink.h"
#include "platform/system_helpers.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quon {

std::function<bool(ColorRef& colour, QWidget* parent)> SharedColorPicker()
{
    return [](ColorRef& colour, QWidget* parent) {
        // One static array serves every copy of the lambda, so it outlasts any single dialog.
        static std::array<ColorRef, 16> custom{};
        return PickColor(colour, &custom, parent);
    };
}

void ShowEnterNumericValue(QWidget* parent, IMessageSink* messages)
{
    MessageBoxSink boxes(parent);
    (messages ? *messages : static_cast<IMessageSink&>(boxes)).Show("Enter a numeric value.", MsgIcon::Warning, MsgButtons::Ok);
}

QVBoxLayout* NewStepArrows(QWidget* parent, std::array<QToolButton*, 2>& arrows, const std::function<void(int)>& onStep)
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Counts down so that the up arrow is added first and sits on top, while keeping index 1 in
    // the array.
    for (int up = 1; up >= 0; --up) {
        auto* b = new QToolButton(parent);
        b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        b->setFixedSize(18, 11);
        b->setFocusPolicy(Qt::NoFocus);
        arrows[static_cast<std::size_t>(up)] = b;
        column->addWidget(b);
        // The callback is copied, as the reference may not outlive this call. Auto-repeat emits
        // clicked again and again while the button is held, one step each time.
        QObject::connect(b, &QToolButton::clicked, parent, [onStep, up] { onStep(up ? 1 : -1); });
    }
    return column;
}

OkCancelApply NewOkCancelApply(QDialog* dialog, int applyId)
{
    OkCancelApply parts;
    parts.row = new QHBoxLayout;
    parts.row->addStretch(1);
    parts.ok = new QPushButton(QStringLiteral("OK"), dialog);
    parts.ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    parts.apply = new QPushButton(QStringLiteral("&Apply"), dialog);
    parts.apply->setObjectName(QString::number(applyId));
    // Push buttons in a QDialog are auto-default; without this, Apply would take over the Enter
    // key whenever it had the focus.
    parts.apply->setAutoDefault(false);
    parts.row->addWidget(parts.ok);
    parts.row->addWidget(cancel);
    parts.row->addWidget(parts.apply);
    QObject::connect(parts.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return parts;
}

CGraphSetDlgBase::CGraphSetDlgBase(const QString& title, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(title);
    pickColor = SharedColorPicker();
    // A count, not a flag, so that a nested fill can raise and lower it without ending this outer
    // hold.
    ++filling_;
}

void CGraphSetDlgBase::AddButtonRow(QVBoxLayout* top, int applyId)
{
    const OkCancelApply buttons = NewOkCancelApply(this, applyId);
    ok_ = buttons.ok;
    apply_ = buttons.apply;
    top->addLayout(buttons.row);
    connect(apply_, &QPushButton::clicked, this, [this] { OnApply(); });
}

void CGraphSetDlgBase::EnableApply()
{
    if (initDone_ && !filling_)
        apply_->setEnabled(true);
}

bool CGraphSetDlgBase::AskColor(CColorButton* button)
{
    ColorRef colour = button->GetColor();
    if (!pickColor(colour, this))
        return false;
    button->SetColor(colour);
    return true;
}

bool CGraphSetDlgBase::OnApply()
{
    StoreShown();
    if (!ApplySettings()) {
        if (disableApplyOnRefusal_)
            apply_->setEnabled(false);
        return false;
    }
    // The focus moves before Apply is disabled; Qt would otherwise pass it on to the next widget
    // in the tab order.
    ok_->setFocus();
    apply_->setEnabled(false);
    return true;
}

void CGraphSetDlgBase::accept()
{
    StoreShown();
    if (ApplySettings())
        QDialog::accept();
}

}  // namespace quon
