#pragma once
// Drives a modal dialog that a command brings up: `drive` gets it once it is the active modal widget, and
// the dialog is closed afterwards unless `drive` closed it.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace quon::test {

// False when no dialog of type T came up while `open` ran.
template <class T>
bool WithModalDialog(const std::function<void()>& open, const std::function<void(T&)>& drive)
{
    bool came = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dlg || came)
            return;
        came = true;
        poll.stop();
        drive(*dlg);
        if (dlg->isVisible())
            dlg->reject();
    });
    poll.start();
    open();
    return came;
}

}  // namespace quon::test
