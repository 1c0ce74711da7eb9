#include "platform/progress_dlg.h"

#include "resources/string_table.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace quon {

CProgressDlg::CProgressDlg()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    m_status = new QLabel(this);
    m_detail = new QLabel(this);
    m_percent = new QLabel(QStringLiteral(" 0 %"), this);
    m_bar = new QProgressBar(this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_status->setObjectName("status");
    m_detail->setObjectName("detail");
    m_percent->setObjectName("percent");
    m_bar->setObjectName("bar");
    m_cancel->setObjectName("cancel");
    for (QLabel* l : {m_status, m_detail, m_percent})
        l->setAlignment(Qt::AlignCenter);
    m_bar->setTextVisible(false);  // the percent is the label above it
    m_cancel->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_detail);
    layout->addWidget(m_percent);
    layout->addWidget(m_bar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(320);

    connect(m_cancel, &QPushButton::clicked, this, &CProgressDlg::reject);
}

CProgressDlg::~CProgressDlg()
{
    if (m_created)
        DestroyWindow();
}

bool CProgressDlg::Create(QWidget* parent)
{
    if (m_created)
        return false;
    // The owner is not made the Qt parent: disabling it would disable this window too, and the owner's
    // destruction must not delete a window the program keeps as a member.
    m_owner = parent ? parent->window() : nullptr;
    if (m_owner && m_owner->isEnabled()) {
        m_owner->setEnabled(false);
        m_ownerDisabled = true;
    }
    ApplyState();
    setWindowTitle(QString::fromStdString(LoadString(27000)));
    winId();  // makes the native window so that it can stay above its owner
    if (m_owner && m_owner->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(m_owner->windowHandle());
    show();
    m_created = true;
    return true;
}

void CProgressDlg::ReEnableOwner()
{
    if (m_ownerDisabled && m_owner)
        m_owner->setEnabled(true);
    m_ownerDisabled = false;
}

void CProgressDlg::DestroyWindow()
{
    ReEnableOwner();
    m_owner = nullptr;
    hide();
    m_created = false;
}

void CProgressDlg::ApplyState()
{
    m_bar->setRange(std::min(m_state.Lower(), m_state.Upper()), std::max(m_state.Lower(), m_state.Upper()));
    m_state.SetPos(m_state.Lower());
    m_bar->setValue(m_state.Pos());
}

void CProgressDlg::SetStatusText(const std::string& text) { m_status->setText(QString::fromStdString(text)); }

void CProgressDlg::SetStatusTextId(int stringId) { SetStatusText(LoadString(stringId)); }

void CProgressDlg::SetDetailText(const std::string& text) { m_detail->setText(QString::fromStdString(text)); }

void CProgressDlg::SetRange(int lower, int upper)
{
    m_state.SetRange(lower, upper);
    m_bar->setRange(std::min(lower, upper), std::max(lower, upper));
    m_bar->setValue(m_state.Pos());
}

void CProgressDlg::SetStep(int step) { m_state.SetStep(step); }

void CProgressDlg::SetPos(int position)
{
    PumpMessages();
    m_state.SetPos(position);
    m_bar->setValue(m_state.Pos());
    ShowPercent(position);
}

void CProgressDlg::OffsetPos(int delta)
{
    PumpMessages();
    const int shown = m_state.OffsetPos(delta);
    m_bar->setValue(m_state.Pos());
    ShowPercent(shown);
}

void CProgressDlg::StepIt()
{
    PumpMessages();
    const int shown = m_state.StepIt();
    m_bar->setValue(m_state.Pos());
    ShowPercent(shown);
}

void CProgressDlg::PumpMessages() { QCoreApplication::processEvents(); }

void CProgressDlg::ShowPercent(int position)
{
    const QString text = QString::fromStdString(m_state.PercentText(position));
    if (m_percent->text() != text)  // unchanged text is not redrawn
        m_percent->setText(text);
}

void CProgressDlg::reject() { m_state.Cancel(); }

void CProgressDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    m_state.Cancel();
}

QString CProgressDlg::StatusText() const { return m_status->text(); }
QString CProgressDlg::DetailText() const { return m_detail->text(); }
QString CProgressDlg::PercentText() const { return m_percent->text(); }
int CProgressDlg::BarValue() const { return m_bar->value(); }

}  // namespace quon
