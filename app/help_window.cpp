#include "app/help_window.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace quon {

CHelpWindow::CHelpWindow(QWidget* owner) : QWidget(owner, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // Links into the web go to the desktop; the manual's own links stay here.
    m_browser->setOpenExternalLinks(true);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
    });
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // About forty lines of text of the manual's width; the screen may make it smaller.
    const int line = fontMetrics().height();
    resize(line * 40, line * 36);
}

void CHelpWindow::ShowManual(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    if (m_browser->source() != url)
        m_browser->setSource(url);
    // A modal dialog blocks every window but its own: the manual opened from the dialog's F1 belongs to
    // the dialog while it is open, else to the main window.
    show();
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* owner = modal && modal != this ? modal : parentWidget() ? parentWidget()->window() : nullptr;
    if (owner && owner->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(owner->windowHandle());
    raise();
    activateWindow();
}

}  // namespace quon
