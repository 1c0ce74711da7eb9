#include "app/main_frame.h"

#include "app/quon_app.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace quon {

CMainFrame::CMainFrame(CQuonApp& app) : m_app(app) {}

bool CMainFrame::LoadFrame()
{
    setWindowTitle(QStringLiteral("Quonview"));
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdiArea);
    setAcceptDrops(true);
    resize(1024, 720);
    return true;
}

void CMainFrame::ShowWindow(int cmdShow)
{
    if (cmdShow == 3)
        showMaximized();
    else
        showNormal();
}

void CMainFrame::BringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

bool CMainFrame::HasActiveChild() const
{
    return m_mdiArea && m_mdiArea->activeSubWindow();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The active window closes first, so that the window kind closed last is the one the user saw.
    if (QMdiSubWindow* active = m_mdiArea->activeSubWindow())
        active->close();
    m_mdiArea->closeAllSubWindows();
    if (!m_mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace quon
