/*
 * Small application-modal windows that name the page a job is working on and let the user cancel
 * it. The job calls SetPage as it moves on, which updates the text and pumps messages; the derived
 * windows supply the title and the text's format.
 */
#include "print/print_progress_dlg.h"

#include "resources/string_table.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace quon {
namespace {

constexpr int kIdsSavingPage = 28049;

}  // namespace

CPageProgressDlg::CPageProgressDlg(const QString& title, const QString& format) : m_title(title), m_format(format)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName("page");
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_text);
    AddCancelButton(*layout);
    setMinimumWidth(280);
    // Nothing may close the document or start another job while pages are drawn.
    setWindowModality(Qt::ApplicationModal);
}

void CPageProgressDlg::SetPage(int page)
{
    // The replacement works on a copy, so the %d is still there for the next page: 3 gives
    // "Printing page 3".
    m_text->setText(QString(m_format).replace(QStringLiteral("%d"), QString::number(page)));
    PumpMessages();
}

void CPageProgressDlg::showEvent(QShowEvent* event)
{
    setWindowTitle(m_title);
    ProgressWindow::showEvent(event);
}

QString CPageProgressDlg::Text() const { return m_text->text(); }

CPrintProgressDlg::CPrintProgressDlg() : CPageProgressDlg(tr("Printing"), tr("Printing page %d")) {}

CEmfProgressDlg::CEmfProgressDlg()
    : CPageProgressDlg(tr("Enhanced-Format Metafile"), QString::fromStdString(LoadString(kIdsSavingPage)))
{
}

}  // namespace quon

namespace quon {

void CEmfProgressDlg::keyPressEvent(QKeyEvent* event)
{
    // Qt reports the main key as Return and the keypad's as Enter; both cancel here, before the
    // base class sees them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        reject();
        return;
    }
    CPageProgressDlg::keyPressEvent(event);
}

}  // namespace quon
