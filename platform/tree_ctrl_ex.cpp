/*
 * Adds insertion by neighbour and a children-first walk to a tree widget. Both treat top-level
 * items apart, since these have no parent item and are indexed by the widget itself.
 */
#include "platform/tree_ctrl_ex.h"

namespace quon {

CTreeCtrlEx::CTreeCtrlEx(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
}

QTreeWidgetItem* CTreeCtrlEx::InsertItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, const QString& text,
                                         const QIcon& image, const QIcon& selectedImage, const QVariant& data)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    QIcon icon = image;
    // An empty selectedImage has no sizes, so the normal image then serves selected items too.
    for (const QSize& size : selectedImage.availableSizes())
        icon.addPixmap(selectedImage.pixmap(size), QIcon::Selected);
    item->setIcon(0, icon);
    item->setData(0, Qt::UserRole, data);

    const int count = parent ? parent->childCount() : topLevelItemCount();
    int index = count;
    if (after) {
        const int at = parent ? parent->indexOfChild(after) : indexOfTopLevelItem(after);
        // An `after` that is not a child of `parent` gives -1 and the item goes to the end; one
        // found at index 0 puts the item at index 1.
        if (at >= 0)
            index = at + 1;
    }
    if (parent)
        parent->insertChild(index, item);
    else
        insertTopLevelItem(index, item);
    return item;
}

QTreeWidgetItem* CTreeCtrlEx::AppendItem(QTreeWidgetItem* parent, const QString& text, const QIcon& image,
                                         const QIcon& selectedImage, const QVariant& data)
{
    return InsertItem(parent, nullptr, text, image, selectedImage, data);
}

QTreeWidgetItem* CTreeCtrlEx::NextSibling(QTreeWidgetItem* item) const
{
    // Past the last sibling, child() and topLevelItem() get an index out of range and return null,
    // which ends the walk in ForEachItem.
    if (QTreeWidgetItem* parent = item->parent())
        return parent->child(parent->indexOfChild(item) + 1);
    return topLevelItem(indexOfTopLevelItem(item) + 1);
}

void CTreeCtrlEx::ForEachItem(QTreeWidgetItem* item, const ItemFunction& fn)
{
    while (item) {
        // Fetched before `fn` runs, so `fn` may delete the item it is given. For A with children B
        // and C, followed by D, the order is B, C, A, D.
        QTreeWidgetItem* next = NextSibling(item);
        if (item->childCount() > 0)
            ForEachItem(item->child(0), fn);
        fn(item);
        item = next;
    }
}

void CTreeCtrlEx::ExpandItem(QTreeWidgetItem* item)
{
    item->setExpanded(true);
}

void CTreeCtrlEx::CollapseItem(QTreeWidgetItem* item)
{
    item->setExpanded(false);
}

}  // namespace quon
