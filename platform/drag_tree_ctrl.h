#pragma once
// A tree whose leaf items the user moves by dragging them onto another item: the leaf goes, sorted,
// under the drop item's parent (or under the drop item when that is at the top).
#include <QPointer>
#include <QTreeWidget>

class QLabel;

namespace quon {

class CDragTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CDragTreeCtrl(QWidget* parent = nullptr);
    ~CDragTreeCtrl() override;

    // Moves `dragged` as a drop on `drop` does; returns the moved item, or null when nothing moved
    // (no drop item, the same item, or a dragged item with children).
    QTreeWidgetItem* MoveItem(QTreeWidgetItem* dragged, QTreeWidgetItem* drop);
    QTreeWidgetItem* DropTarget() const { return m_dropItem; }
    bool IsDragging() const { return m_dragItem != nullptr; }

signals:
    // Queued after an item was moved, once the drag has ended.
    void ItemMoved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BeginDrag(QTreeWidgetItem* item, const QPoint& pos);
    void UpdateDrag(const QPoint& pos, const QPoint& globalPos);
    void EndDrag();

    QTreeWidgetItem* m_pressItem = nullptr;
    QPoint m_pressPos;
    QTreeWidgetItem* m_dragItem = nullptr;
    QTreeWidgetItem* m_dropItem = nullptr;
    QPoint m_hotSpot;
    QPointer<QLabel> m_dragImage;
};

}  // namespace quon
