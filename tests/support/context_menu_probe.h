#pragma once
// Right-clicks a widget as a user does and works the popup that opens: its name, the popup it belongs to,
// and an item chosen in it by its text.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace quon::test {

// What a right-click showed: the popup's name, the name of the popup it belongs to, and whether the item
// asked for was there and enabled (it was then chosen).
struct ShownPopup {
    QString name;
    QString parent;
    bool found = false;
    bool picked = false;
};

// The item whose text (before any key text) is `path`, in the menu; "Sub > Item" looks in that submenu.
inline QAction* FindMenuItem(QMenu* menu, const QString& path)
{
    const QStringList parts = path.split(QStringLiteral(" > "));
    for (int i = 0; i < parts.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().section(QLatin1Char('\t'), 0, 0) == parts[i])
                found = a;
        if (!found)
            return nullptr;
        if (i + 1 == parts.size())
            return found;
        if (!found->menu())
            return nullptr;
        menu = found->menu();
    }
    return nullptr;
}

// Right-clicks `widget` at `p` with the keys; `inspect` sees the popup that opens, then `item` is chosen
// in it when asked, and the popup closes. An empty name: nothing opened.
inline ShownPopup RightClick(QWidget* widget, QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier,
                             const QString& item = {}, const std::function<void(QMenu*)>& inspect = {})
{
    ShownPopup shown;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        shown.name = menu->objectName();
        if (menu->parent())
            shown.parent = menu->parent()->objectName();
        if (inspect)
            inspect(menu);
        if (!item.isEmpty())
            if (QAction* a = FindMenuItem(menu, item)) {
                shown.found = true;
                shown.picked = a->isEnabled();
                a->trigger();
            }
        menu->close();
    });
    poll.start();
    QTest::mouseClick(widget, Qt::RightButton, keys, p);
    // A menu run by exec() has been seen by now; a popup shown without it comes within this bound, and
    // a click that opens nothing has only the bound to tell it.
    QTest::qWaitFor([&poll] { return !poll.isActive(); }, 20);
    poll.stop();
    return shown;
}

}  // namespace quon::test
