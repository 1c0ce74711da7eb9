#pragma once
// The signals that end a program from outside - SIGTERM (at logout, or from a service manager), SIGHUP (its
// terminal gone) and SIGINT (Ctrl+C) - brought into the event loop, where the program ends as its Exit
// command does instead of dying where it stands with its joined files and its instance socket left behind.
// The handler only writes the signal's number into a pipe; everything else runs in the event loop. Only a
// signal's second coming is the handler's own: the end hangs, or the window thread is busy and lets no
// event through, so the handler restores the default action and raises it. A signal
// ignored when the program starts (nohup) stays ignored.
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace quon {

class CEndSignals : public QObject {
    Q_OBJECT
public:
    // `end` runs in the event loop with the number of the first signal that came. The same signal sent
    // again ends the program at once, whatever the loop does; the others are ignored.
    explicit CEndSignals(std::function<void(int)> end, QObject* parent = nullptr);
    // The signals do again what they did before.
    ~CEndSignals() override;
    CEndSignals(const CEndSignals&) = delete;
    CEndSignals& operator=(const CEndSignals&) = delete;

    // The first signal that came, 0 while none did.
    int Signal() const { return m_signal; }
    // Takes the signals that came and runs the end for the first. The event loop does it by itself; a
    // start that ends without the loop calls it.
    void Poll();

private:
    std::function<void(int)> m_end;
    QSocketNotifier* m_notifier = nullptr;
    int m_signal = 0;
};

}  // namespace quon
