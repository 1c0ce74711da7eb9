/*
 * Edits two percentages held in public fields: the caller fills them before the dialog is shown
 * and reads them after it was accepted. Showing copies the fields into the edits, and accepting
 * copies them back once both pass the range check, so Cancel leaves the fields as they were.
 */
#include "platform/density_dlg.h"

#include "platform/int_spin_edit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace quon {

CDensityDlg::CDensityDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Density Settings for Dialogs"));
    m_active = new IntSpinEdit(this);
    m_inactive = new IntSpinEdit(this);
    m_active->setObjectName("active");
    m_inactive->setObjectName("inactive");
    for (IntSpinEdit* e : {m_active, m_inactive})
        e->SetRange(kMinPercent, kMaxPercent);
    auto* form = new QFormLayout;
    form->addRow(tr("Active (%):"), m_active);
    form->addRow(tr("Inactive (%):"), m_inactive);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDensityDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDensityDlg::reject);
}

void CDensityDlg::showEvent(QShowEvent* event)
{
    m_active->SetValue(static_cast<int>(activePercent));
    m_inactive->SetValue(static_cast<int>(inactivePercent));
    QDialog::showEvent(event);
}

void CDensityDlg::accept()
{
    for (IntSpinEdit* e : {m_active, m_inactive}) {
        // The first value refused ends the loop. With 50 and 5 entered, the first passes and the
        // second fails, and activePercent still keeps its old value.
        if (!e->CheckRange(e->Value(), kMinPercent, kMaxPercent, m_messages))
            return;
    }
    activePercent = static_cast<unsigned>(m_active->Value());
    inactivePercent = static_cast<unsigned>(m_inactive->Value());
    QDialog::accept();
}

}  // namespace quon
