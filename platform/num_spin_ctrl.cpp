#include "platform/num_spin_ctrl.h"

#include <QFocusEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>

namespace quon {

std::string CNumSpinCtrl::Edit::GetText() const
{
    return m_owner.lineEdit()->text().toStdString();
}

void CNumSpinCtrl::Edit::SetText(const std::string& text)
{
    m_owner.lineEdit()->setText(QString::fromStdString(text));
}

void CNumSpinCtrl::Edit::GetSel(int& start, int& end) const
{
    const QLineEdit* edit = m_owner.lineEdit();
    if (edit->hasSelectedText()) {
        start = edit->selectionStart();
        end = edit->selectionEnd();
    } else {
        start = end = edit->cursorPosition();
    }
}

void CNumSpinCtrl::Edit::SetSel(int start, int end)
{
    QLineEdit* edit = m_owner.lineEdit();
    if (start == end)
        edit->setCursorPosition(start);  // also scrolls it into view
    else
        edit->setSelection(start, end - start);
}

CNumSpinCtrl::CNumSpinCtrl(QWidget* parent) : QAbstractSpinBox(parent), m_edit(*this), m_model(m_edit)
{
    lineEdit()->installEventFilter(this);
    // The spin box is as wide as the value it shows.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { updateGeometry(); });
    m_model.SetValue(0.0);
}

CNumSpinCtrl::~CNumSpinCtrl()
{
    disconnect(m_lowerLink);
    disconnect(m_upperLink);
}

void CNumSpinCtrl::LinkPartner(CNumSpinCtrl* partner, QMetaObject::Connection& link, bool lower)
{
    disconnect(link);
    NumSpinModel* model = partner ? &partner->m_model : nullptr;
    if (lower)
        m_model.SetLowerPartner(model);
    else
        m_model.SetUpperPartner(model);
    if (partner) {
        link = connect(partner, &QObject::destroyed, this, [this, lower] {
            if (lower)
                m_model.UnlinkLowerPartner();
            else
                m_model.UnlinkUpperPartner();
        });
    }
}

void CNumSpinCtrl::SetLowerPartner(CNumSpinCtrl* partner)
{
    LinkPartner(partner, m_lowerLink, true);
}

void CNumSpinCtrl::SetUpperPartner(CNumSpinCtrl* partner)
{
    LinkPartner(partner, m_upperLink, false);
}

void CNumSpinCtrl::stepBy(int steps)
{
    if (m_model.Spin(steps) && m_notifyMessage != 0)
        emit ValueSpun();
}

QSize CNumSpinCtrl::sizeHint() const
{
    ensurePolished();
    double min = 0, max = 0;
    m_model.GetRange(min, max);
    const QFontMetrics fm = fontMetrics();
    // The value shown counts too: its exponent may have more digits than the bounds' have.
    int width = fm.horizontalAdvance(lineEdit()->text() + QLatin1Char(' '));
    for (double bound : {min, max}) {
        const QString text = QString::fromStdString(m_model.FormatValue(bound)) + QLatin1Char(' ');
        width = std::max(width, fm.horizontalAdvance(text));
    }
    width += 2;  // room for the caret
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    const QSize content(width, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &opt, content, this);
}

QSize CNumSpinCtrl::minimumSizeHint() const
{
    return sizeHint();
}

QAbstractSpinBox::StepEnabled CNumSpinCtrl::stepEnabled() const
{
    // The range is checked by the step itself, which leaves the value alone at a bound.
    if (isReadOnly())
        return StepNone;
    return StepUpEnabled | StepDownEnabled;
}

void CNumSpinCtrl::focusInEvent(QFocusEvent* event)
{
    m_focusFromPress = event->reason() == Qt::MouseFocusReason;
    QAbstractSpinBox::focusInEvent(event);
}

void CNumSpinCtrl::mousePressEvent(QMouseEvent* event)
{
    // A click on the arrows of a spin edit the user was not typing in spins the digit that spun last,
    // not wherever the caret happens to be.
    if (m_focusFromPress || !hasFocus())
        m_edit.SetSel(m_model.SpinningCaret(), m_model.SpinningCaret());
    m_focusFromPress = false;
    QAbstractSpinBox::mousePressEvent(event);
}

bool CNumSpinCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress)
        m_focusFromPress = false;  // the user is placing the caret
    return QAbstractSpinBox::eventFilter(watched, event);
}

}  // namespace quon
