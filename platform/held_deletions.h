#pragma once
// Deletions asked for while a long job lets events through to poll for Esc: the object may be the window
// or view the job is working for, still on the stack. Hold() takes them; Release() deletes what is still
// there from a timer, not a queued call, so that a later poll, which holds timer ticks back, keeps them
// waiting as well.
#include <QPointer>

#include <vector>

class QEvent;
class QObject;

namespace quon {

class CHeldDeletions {
public:
    // True when `event` is a deletion and was taken.
    bool Hold(QObject* watched, const QEvent* event);
    void Release();

private:
    std::vector<QPointer<QObject>> doomed_;
};

}  // namespace quon
