/*
 * Checks how the tree, list and tray classes keep their contents as items and columns are added.
 * The tree is built once and walked from two starting items, first to record the order and then to
 * expand and collapse. The list gets a column and a row in front of existing cells, which must
 * move along with their data.
 */
#include "platform/list_ctrl_ex.h"
#include "platform/tray_icon.h"
#include "platform/tree_ctrl_ex.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(TreeCtrlEx, WalksChildrenBeforeTheirParentThenTheFollowingSiblings)
{
    CTreeCtrlEx tree;
    QTreeWidgetItem* a = tree.AppendItem(nullptr, "A");
    QTreeWidgetItem* a1 = tree.AppendItem(a, "A1");
    tree.AppendItem(a1, "A1a");
    QTreeWidgetItem* a3 = tree.AppendItem(a, "A3");
    // The new item goes right after a1, not at the end, so A2 precedes the A3 already there. The 7
    // is read back below as its user data.
    tree.InsertItem(a, a1, "A2", {}, {}, 7);
    tree.AppendItem(a3, "A3a");
    tree.AppendItem(nullptr, "B");

    struct Case {
        QTreeWidgetItem* from;
        QStringList order;
    };
    // A walk covers the start item's subtree and its later siblings, but not its parent: from A1
    // it ends at A3 without reaching A.
    for (const Case& c : {Case{a, {"A1a", "A1", "A2", "A3a", "A3", "A", "B"}},
                          Case{a1, {"A1a", "A1", "A2", "A3a", "A3"}}}) {
        QStringList order;
        tree.ForEachItem(c.from, [&](QTreeWidgetItem* item) { order << item->text(0); });
        EXPECT_EQ(order, c.order);
    }
    EXPECT_EQ(a->child(1)->data(0, Qt::UserRole).toInt(), 7);

    tree.ForEachItem(a, CTreeCtrlEx::ExpandItem);
    EXPECT_TRUE(a->isExpanded() && a1->isExpanded() && a3->isExpanded());
    tree.ForEachItem(a1, CTreeCtrlEx::CollapseItem);
    EXPECT_TRUE(a->isExpanded());
    EXPECT_FALSE(a1->isExpanded() || a3->isExpanded());
}

TEST(ListCtrlEx, ColumnInsertedBetweenKeepsTheOtherCellsInPlace)
{
    CListCtrlEx list;
    list.InsertColumn(0, "First", Qt::AlignLeft, 50);
    list.InsertColumn(1, 26002, Qt::AlignLeft, 60);
    list.InsertItem(0, "a", 5);
    list.SetItemText(0, 1, "c");
    // Row 0 is taken by "x", which pushes "a" with its cells and its data value 5 down to row 1.
    list.InsertItem(0, "x");
    list.InsertColumn(1, "Middle", Qt::AlignHCenter, 70);
    list.SetItemText(1, 1, "b");

    EXPECT_EQ(list.headerItem()->text(1), "Middle");
    EXPECT_EQ(list.headerItem()->text(2), "Contents");
    EXPECT_EQ(list.GetItemText(1, 0), "a");
    EXPECT_EQ(list.GetItemText(1, 1), "b");
    EXPECT_EQ(list.GetItemText(1, 2), "c");
    EXPECT_EQ(list.GetItemData(1).toInt(), 5);
    EXPECT_EQ(list.topLevelItem(1)->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST(TrayIcon, KeepsItsIdAndCutsTheTipTo127Characters)
{
    CTrayIcon tray;
    tray.AddIcon(QIcon(), 42);
    EXPECT_EQ(tray.GetId(), 42);
    EXPECT_TRUE(tray.IsShown());
    tray.SetTipText(QString(200, 'x'));
    EXPECT_EQ(tray.GetTipText(), QString(127, 'x'));
    tray.DeleteIcon();
    EXPECT_FALSE(tray.IsShown());
}

}  // namespace
}  // namespace quon
