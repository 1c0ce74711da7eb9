#pragma once
// A double click as a mouse makes it. QTest's double click on a widget sends the double-click event alone
// and leaves its button pressed, in QTest's state and in QGuiApplication::mouseButtons(): every later test
// of the process then drags where it meant to move, and a right click there sees a left button held.
#include <QPoint>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace quon::test {

inline void DoubleClick(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {},
                        QPoint pos = {})
{
    if (pos.isNull())
        pos = widget->rect().center();
    const QPointer<QWidget> target(widget);
    QTest::mouseDClick(widget, button, modifiers, pos);
    // The release goes where the press went; a widget the double click closed takes none, and a stand-in
    // ends the press.
    if (target) {
        QTest::mouseRelease(target, button, modifiers, pos);
    } else {
        QWidget standIn;
        QTest::mouseRelease(&standIn, button, modifiers, pos);
    }
}

}  // namespace quon::test
