/*
 * Carries an integer through public fields: showEvent loads the range and value into the edit,
 * accept reads the value back and closes the dialog only if CheckRange agrees.
 */
#include "platform/input_num_dlg.h"

#include "platform/int_spin_edit.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quon {

CInputNumDlg::CInputNumDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Input Number"));
    m_edit = new IntSpinEdit(this);
    m_edit->setObjectName("value");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CInputNumDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CInputNumDlg::reject);
}

CInputNumDlg::~CInputNumDlg() = default;

void CInputNumDlg::showEvent(QShowEvent* event)
{
    // SetRange does not clamp, so a starting value outside the range is shown as it is.
    m_edit->SetRange(minimum, maximum);
    m_edit->SetValue(value);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    m_edit->setFocus();
    m_edit->selectAll();
    QDialog::showEvent(event);
}

void CInputNumDlg::accept()
{
    value = m_edit->Value();
    // On refusal the dialog stays open, with the edit focused for another try.
    if (m_edit->CheckRange(value, minimum, maximum, m_messages))
        QDialog::accept();
}

}  // namespace quon
