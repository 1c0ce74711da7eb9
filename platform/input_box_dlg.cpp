/*
 * Passes one line of text through public fields: the caller sets them before the dialog is shown,
 * showEvent copies them into the widgets, and accept copies the edit back. Cancel leaves `text` as
 * it was.
 */
#include "platform/input_box_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quon {

CInputBoxDlg::CInputBoxDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Input Box"));
    m_prompt = new QLabel(tr("&Name"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName("text");
    m_prompt->setBuddy(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CInputBoxDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CInputBoxDlg::reject);
}

void CInputBoxDlg::showEvent(QShowEvent* event)
{
    // Replaces the constructor's label even when `prompt` is empty, whereas an empty `caption`
    // keeps the default title.
    m_prompt->setText(prompt);
    m_edit->setText(text);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    m_edit->setFocus();
    m_edit->selectAll();
    QDialog::showEvent(event);
}

void CInputBoxDlg::accept()
{
    text = m_edit->text();
    QDialog::accept();
}

}  // namespace quon
