/*
 * Turns the events of a tab bar child into virtual calls that a derived view overrides. The event
 * filter sees mouse and key events before the bar does, so OnSelChanging runs while the old tab is
 * still current; the bar's currentChanged signal then leads through OnSelChange to OnUpdate.
 */
#include "platform/tab_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace quon {

CTabView::CTabView(QWidget* parent) : QWidget(parent), m_tabs(new CTabCtrlEx(this))
{
    m_tabs->setObjectName("tabs");
    m_tabs->setFont(QApplication::font("QMessageBox"));
    m_tabs->setExpanding(false);
    m_tabs->setFocusPolicy(Qt::StrongFocus);
    m_tabs->installEventFilter(this);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int) { OnSelChange(); });
}

void CTabView::OnSelChange() { OnUpdate(kSelChangeHint); }

QRect CTabView::ClientRect() const
{
    // QRect's bottom() is the last row inside the bar, so a bar 24 high at 0 ends at 23 and the
    // free area starts at 24.
    QRect r = rect();
    r.setTop(m_tabs->geometry().bottom() + 1);
    return r;
}

void CTabView::resizeEvent(QResizeEvent* event)
{
    m_tabs->setGeometry(0, 0, width(), m_tabs->sizeHint().height());
    QWidget::resizeEvent(event);
}

bool CTabView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_tabs)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const int hit = m_tabs->tabAt(e->position().toPoint());
        if (e->button() == Qt::LeftButton && hit >= 0 && hit != m_tabs->currentIndex())
            OnSelChanging();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton)
            OnTabClick();
        else if (e->button() == Qt::RightButton)
            OnTabRightClick();
        break;
    }
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        OnTabKeyDown(e->key(), e->modifiers());
        // Read after OnTabKeyDown, which may itself have changed the tab. At either end an arrow
        // key has nowhere to go, so with three tabs Right on index 2 announces nothing.
        const int cur = m_tabs->currentIndex();
        if ((e->key() == Qt::Key_Left && cur > 0) || (e->key() == Qt::Key_Right && cur + 1 < m_tabs->count()))
            OnSelChanging();
        break;
    }
    default: break;
    }
    return false;  // the tab bar goes on as usual
}

}  // namespace quon
