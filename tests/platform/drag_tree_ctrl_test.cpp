/*
 * Drags items of a two-branch tree with simulated mouse events and checks where they land. Each
 * case builds a fresh tree, presses on one item, moves to another and releases, then compares the
 * children of both branches. The move itself is finished when the release returns, but ItemMoved
 * is heard only after the event loop has run, so the checks come in that order.
 */
#include "platform/drag_tree_ctrl.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace quon {
namespace {

QStringList Children(const QTreeWidgetItem* item)
{
    QStringList names;
    for (int i = 0; i < item->childCount(); ++i)
        names << item->child(i)->text(0);
    return names;
}

// Searches all levels for the exact text and gives null when nothing matches; names in the test
// tree are unique, so the first match is the only one.
QTreeWidgetItem* Find(QTreeWidget& tree, const QString& text)
{
    const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

TEST(DragTreeCtrl, DraggedLeafLandsSortedUnderTheDropItemsParent)
{
    const QString z200(200, 'z');  // a long name moves whole
    struct Case {
        QString dragged;
        QString drop;
        QStringList fruits;
        QStringList veg;
        bool moved;
    };
    const std::vector<Case> cases = {
        {"cherry", "leek", {"apple"}, {"bean", "cherry", "leek", z200}, true},
        {"bean", "Fruits", {"apple", "bean", "cherry"}, {"leek", z200}, true},  // a top item takes it
        {z200, "apple", {"apple", "cherry", z200}, {"bean", "leek"}, true},
        {"Fruits", "leek", {"apple", "cherry"}, {"bean", "leek", z200}, false},  // top items stay
        {"cherry", "cherry", {"apple", "cherry"}, {"bean", "leek", z200}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragged.left(10).toStdString());
        CDragTreeCtrl tree;
        auto* fruits = new QTreeWidgetItem(&tree, {"Fruits"});
        auto* veg = new QTreeWidgetItem(&tree, {"Veg"});
        for (const char* name : {"apple", "cherry"})
            new QTreeWidgetItem(fruits, {name});
        for (const QString& name : {QString("bean"), QString("leek"), z200})
            new QTreeWidgetItem(veg, {name});
        // Items in a collapsed branch have an empty visual rectangle, so the press and release
        // points below need every branch open.
        tree.expandAll();
        tree.resize(300, 300);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
        QSignalSpy spy(&tree, &CDragTreeCtrl::ItemMoved);

        QTreeWidgetItem* from = Find(tree, c.dragged);
        QTreeWidgetItem* to = Find(tree, c.drop);
        ASSERT_TRUE(from && to);
        QWidget* vp = tree.viewport();
        const QPoint start = tree.visualItemRect(from).center();
        const QPoint end = tree.visualItemRect(to).center();
        QTest::mousePress(vp, Qt::LeftButton, {}, start);
        // The move comes in two steps because "cherry" onto "cherry" starts and ends at the same
        // point; without this step the mouse would never leave it.
        QTest::mouseMove(vp, start + QPoint(0, 12));
        QTest::mouseMove(vp, end);
        if (c.moved) {
            EXPECT_EQ(tree.DropTarget(), to);
        }
        QTest::mouseRelease(vp, Qt::LeftButton, {}, end);
        EXPECT_FALSE(tree.IsDragging());

        EXPECT_EQ(Children(fruits), c.fruits);
        EXPECT_EQ(Children(veg), c.veg);
        EXPECT_EQ(spy.count(), 0) << "posted: heard once the drag has ended";
        // Delivers the posted signal. Cases that move nothing must still count zero afterwards,
        // which the check before this line could not show.
        QCoreApplication::processEvents();
        EXPECT_EQ(spy.count(), c.moved ? 1 : 0);
        if (c.moved) {
            ASSERT_TRUE(tree.currentItem());
            EXPECT_EQ(tree.currentItem()->text(0), c.dragged);
        }
    }
}

}  // namespace
}  // namespace quon
