#pragma once
// A tree with helpers to insert items and to walk a part of the tree.
#include <QTreeWidget>

#include <functional>

namespace quon {

class CTreeCtrlEx : public QTreeWidget {
    Q_OBJECT
public:
    using ItemFunction = std::function<void(QTreeWidgetItem*)>;

    explicit CTreeCtrlEx(QWidget* parent = nullptr);

    // Inserts an item under `parent` (null: at the top) after `after` (null: at the end).
    QTreeWidgetItem* InsertItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, const QString& text,
                                const QIcon& image = {}, const QIcon& selectedImage = {},
                                const QVariant& data = {});
    QTreeWidgetItem* AppendItem(QTreeWidgetItem* parent, const QString& text, const QIcon& image = {},
                                const QIcon& selectedImage = {}, const QVariant& data = {});

    // Calls `fn` for `item` and everything below it, children before their parent, and then goes on
    // with the following siblings of `item` in the same way.
    void ForEachItem(QTreeWidgetItem* item, const ItemFunction& fn);
    static void ExpandItem(QTreeWidgetItem* item);
    static void CollapseItem(QTreeWidgetItem* item);

    // The sibling after `item`, or null.
    QTreeWidgetItem* NextSibling(QTreeWidgetItem* item) const;
};

}  // namespace quon
