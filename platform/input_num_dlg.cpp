#include "platform/input_num_dlg.h"

#include "platform/int_spin_edit.h"
#include "platform/message_box_sink.h"
#include "resources/string_table.h"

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
    if (value < minimum || value > maximum) {
        MessageBoxSink boxes(this);
        IMessageSink& sink = m_messages ? *m_messages : boxes;
        sink.Show(FormatString(20108, minimum, maximum), MsgIcon::None, MsgButtons::Ok);
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    QDialog::accept();
}

}  // namespace quon
