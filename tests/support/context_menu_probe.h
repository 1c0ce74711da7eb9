#pragma once
// Right-clicks a widget as a user does and works the popup that opens: its name, the popup it belongs to,
// and an item chosen in it by its text.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace quon::test {

// What a right-click showed: whether a popup opened, its name, the name of the popup it belongs to, and
// whether the item asked for was there and enabled (it was then chosen).
struct ShownPopup {
    bool opened = false;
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

// Whether a click must open a popup. One that must is waited for as long as any answer a test expects (a
// view that is still drawing takes the click only when its picture is done); for one that must not, a
// short time is all a wrong popup gets to show.
enum class Popup { Expected, Unwanted };
inline constexpr int kNoPopupWaitMs = 50;

// Runs `click`; `inspect` sees the popup that opens, then `item` is chosen in it when asked, and the popup
// closes. Not `opened`: nothing opened within the bound that `expect` sets.
inline ShownPopup WorkPopup(const std::function<void()>& click, const QString& item,
                            const std::function<void(QMenu*)>& inspect, Popup expect = Popup::Expected)
{
    ShownPopup shown;
    QTimer poll;
    poll.setInterval(5);
    const auto look = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        shown.name = menu->objectName();
        if (menu->parent())
            shown.parent = menu->parent()->objectName();
        // A faulty command may free the menu with the window it belongs to: the probe then reports, and
        // touches nothing freed.
        const QPointer<QMenu> alive(menu);
        if (inspect)
            inspect(menu);
        if (alive && !item.isEmpty())
            if (QAction* a = FindMenuItem(menu, item)) {
                shown.found = true;
                shown.picked = a->isEnabled();
                a->trigger();
            }
        if (alive)
            menu->close();
    };
    QObject::connect(&poll, &QTimer::timeout, look);
    poll.start();
    click();
    // A menu run by exec() has been seen by now, and one the click popped up is open now; one that comes
    // later comes within the bound, and a click that opens nothing has only the bound to tell it.
    if (poll.isActive())
        look();
    const auto seen = [&poll] { return !poll.isActive(); };
    shown.opened = expect == Popup::Expected ? QTest::qWaitFor(seen) : QTest::qWaitFor(seen, kNoPopupWaitMs);
    poll.stop();
    return shown;
}

// Right-clicks `widget` at `p` with the keys, and works the popup as WorkPopup does.
inline ShownPopup RightClick(QWidget* widget, QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier,
                             const QString& item = {}, const std::function<void(QMenu*)>& inspect = {},
                             Popup expect = Popup::Expected)
{
    return WorkPopup([&] { QTest::mouseClick(widget, Qt::RightButton, keys, p); }, item, inspect, expect);
}

// A right-click on a widget whose menu opens from the context-menu event: QTest's click reaches the widget
// alone, so the event the window system sends after the press is sent here, passed up to the parents that
// take it, as the desktop does.
inline ShownPopup ContextClick(QWidget* widget, QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier,
                               const QString& item = {}, const std::function<void(QMenu*)>& inspect = {},
                               Popup expect = Popup::Expected)
{
    return WorkPopup(
        [&] {
            QTest::mousePress(widget, Qt::RightButton, keys, p);
            QContextMenuEvent event(QContextMenuEvent::Mouse, p, widget->mapToGlobal(p), keys);
            QApplication::sendEvent(widget, &event);
            QTest::mouseRelease(widget, Qt::RightButton, keys, p);
        },
        item, inspect, expect);
}

}  // namespace quon::test

