/*
 * Collects the targets of deferred-delete events and deletes the survivors later, each from its
 * own timer.
 */
#include "platform/held_deletions.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace quon {

bool CHeldDeletions::Hold(QObject* watched, const QEvent* event)
{
    if (event->type() != QEvent::DeferredDelete)
        return false;
    doomed_.emplace_back(watched);
    return true;
}

void CHeldDeletions::Release()
{
    // A QPointer becomes null when its object dies elsewhere, before this loop or before the tick;
    // deleting null does nothing.
    for (const QPointer<QObject>& object : doomed_)
        if (object)
            QTimer::singleShot(1, QCoreApplication::instance(), [object] { delete object.data(); });
    doomed_.clear();
}

}  // namespace quon
