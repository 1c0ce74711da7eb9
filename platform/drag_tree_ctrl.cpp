/*
 * Runs a drag of tree items by hand from the mouse events instead of Qt's drag and drop. A press
 * remembers the item, a move past the start distance begins the drag, further moves carry a
 * floating picture and mark the drop target, and the release ends the drag and then moves the
 * item. While m_dragItem is set, moves and the release no longer reach the base class.
 */
#include "platform/drag_tree_ctrl.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace quon {

CDragTreeCtrl::CDragTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
}

CDragTreeCtrl::~CDragTreeCtrl()
{
    delete m_dragImage;
}

void CDragTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->position().toPoint();
        m_pressItem = itemAt(m_pressPos);
    }
}

void CDragTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!m_dragItem && m_pressItem &&
        (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // BeginDrag may decline, so m_dragItem is tested again below. The press position is passed
        // so that the picture hangs from where the item was grabbed.
        BeginDrag(m_pressItem, m_pressPos);
    }
    if (m_dragItem)
        UpdateDrag(pos, event->globalPosition().toPoint());
    else
        QTreeWidget::mouseMoveEvent(event);
}

void CDragTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressItem = nullptr;
    if (!m_dragItem) {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    QTreeWidgetItem* dragged = m_dragItem;
    QTreeWidgetItem* drop = itemAt(event->position().toPoint());
    // EndDrag clears m_dragItem, so the item was copied out first. The marks and the mouse grab
    // are gone before the tree changes.
    EndDrag();
    MoveItem(dragged, drop);
}

void CDragTreeCtrl::BeginDrag(QTreeWidgetItem* item, const QPoint& pos)
{
    if (!item->parent())  // top-level items stay where they are
        return;
    m_dragItem = item;
    const QRect rect = visualItemRect(item);
    // Pressed at (30, 45) on a row starting at (20, 40), the hot spot is (26, 5), so the picture's
    // corner lies 26 pixels left of the pointer and 5 above it.
    m_hotSpot = pos - rect.topLeft() + QPoint(16, 0);
    m_dragImage = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dragImage->setPixmap(viewport()->grab(rect));
    m_dragImage->resize(rect.size());
    // With the grab, moves outside the viewport still arrive, and UpdateDrag turns their positions
    // into scrolling.
    viewport()->grabMouse();
}

void CDragTreeCtrl::UpdateDrag(const QPoint& pos, const QPoint& globalPos)
{
    if (m_dragImage) {
        m_dragImage->move(globalPos - m_hotSpot);
        m_dragImage->show();
    }
    // Above or below the tree: scroll one item.
    if (pos.y() < 0) {
        if (QTreeWidgetItem* top = itemAt(QPoint(0, 0)); top && itemAbove(top))
            scrollToItem(itemAbove(top));
    } else if (pos.y() >= viewport()->height()) {
        QTreeWidgetItem* bottom = itemAt(QPoint(0, viewport()->height() - 1));
        if (bottom && itemBelow(bottom))
            scrollToItem(itemBelow(bottom));
    }
    QTreeWidgetItem* target = itemAt(pos);
    if (target != m_dropItem) {
        m_dropItem = target;
        viewport()->update();
    }
}

void CDragTreeCtrl::EndDrag()
{
    viewport()->releaseMouse();
    // The QPointer becomes null by itself, so the destructor's delete finds nothing left to free.
    delete m_dragImage;
    m_dragItem = nullptr;
    m_dropItem = nullptr;
    viewport()->update();
}

// Inserts a clone and deletes the original, so pointers to `dragged` are invalid afterwards and
// callers go on with the returned item. The scan stops at the first sibling with a greater text,
// which presumes sorted siblings. Equal texts go after: "Beta" dropped among "alpha" and "beta"
// gets index 2.
QTreeWidgetItem* CDragTreeCtrl::MoveItem(QTreeWidgetItem* dragged, QTreeWidgetItem* drop)
{
    if (!dragged || !drop || dragged == drop || dragged->childCount() > 0)
        return nullptr;
    QTreeWidgetItem* parent = drop->parent() ? drop->parent() : drop;
    QTreeWidgetItem* copy = dragged->clone();
    const QString text = copy->text(0);
    int index = 0;
    while (index < parent->childCount() &&
           QString::compare(parent->child(index)->text(0), text, Qt::CaseInsensitive) <= 0)
        ++index;
    parent->insertChild(index, copy);
    delete dragged;
    setCurrentItem(copy);
    QMetaObject::invokeMethod(this, &CDragTreeCtrl::ItemMoved, Qt::QueuedConnection);
    return copy;
}

void CDragTreeCtrl::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    if (m_dropItem) {
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::Highlight));
        p.drawRect(visualItemRect(m_dropItem).adjusted(0, 0, -1, -1));
    }
}

}  // namespace quon
