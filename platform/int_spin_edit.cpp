/*
 * Treats the line edit's text as the only store of the value: Value and HasNumber parse it on each
 * call, SetValue writes it. The range limits the arrows alone; typed text is judged when a dialog
 * calls CheckRange.
 */
#include "platform/int_spin_edit.h"

#include "common/number_parse.h"
#include "platform/message_box_sink.h"
#include "resources/string_table.h"

#include <QLineEdit>

#include <algorithm>

namespace quon {

IntSpinEdit::IntSpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    lineEdit()->setText(QStringLiteral("0"));
}

void IntSpinEdit::SetRange(int minimum, int maximum)
{
    m_min = minimum;
    m_max = maximum;
}

int IntSpinEdit::Value() const
{
    std::int32_t v = 0;
    return HasNumber(&v) ? v : 0;
}

bool IntSpinEdit::HasNumber(std::int32_t* value) const
{
    std::int32_t v = 0;
    if (!StrictParseInt(lineEdit()->text().trimmed().toStdString(), v))
        return false;
    if (value)
        *value = v;
    return true;
}

void IntSpinEdit::SetValue(int value) { lineEdit()->setText(QString::number(value)); }

void IntSpinEdit::stepBy(int steps)
{
    // Computed in 64 bits, so a step up from 2147483647 cannot overflow before the clamp. With
    // 0..100, a typed 500 stepped up gives 501 and then 100. Ordering the two limits keeps clamp
    // valid for a reversed range.
    const long long v = static_cast<long long>(Value()) + steps;
    SetValue(static_cast<int>(std::clamp<long long>(v, std::min(m_min, m_max), std::max(m_min, m_max))));
    selectAll();
}

// The limits are the caller's, not those of SetRange, and are not reordered: a reversed pair
// accepts no value.
bool IntSpinEdit::CheckRange(int value, int minimum, int maximum, IMessageSink* messages)
{
    // A text that is no whole number ("1.5", "12abc") is refused as a number out of range is, not read
    // as the 0 that Value gives for it.
    if (HasNumber() && value >= minimum && value <= maximum)
        return true;
    MessageBoxSink boxes(window());
    (messages ? *messages : boxes).Show(FormatString(20108, minimum, maximum), MsgIcon::None, MsgButtons::Ok);
    setFocus();
    selectAll();
    return false;
}

// Every text is acceptable, so Qt neither blocks typing nor corrects the text.
QValidator::State IntSpinEdit::validate(QString&, int&) const { return QValidator::Acceptable; }

QAbstractSpinBox::StepEnabled IntSpinEdit::stepEnabled() const
{
    StepEnabled e = StepNone;
    // Text that is no number counts as 0 here, so with 0..100 only the up arrow is enabled.
    const int v = Value();
    if (v < std::max(m_min, m_max))
        e |= StepUpEnabled;
    if (v > std::min(m_min, m_max))
        e |= StepDownEnabled;
    return e;
}

}  // namespace quon
