#pragma once
// The signals that end a program from outside - SIGTERM (at logout, or from a service manager), SIGHUP (its
// terminal gone) and SIGINT (Ctrl+C) - brought into the event loop, where the program ends as its Exit
// command does instead of dying where it stands with its joined files and its instance socket left behind.
// The handler only writes the signal's number into a pipe; everything else runs in the event loop. Only a
// signal's second coming is the handler's own: the end hangs, or the window thread is busy and lets no
// event through, so the handler restores the default action and raises it. The handler runs on a thread of
// its own that does nothing else, and every other thread blocks the signals (common/end_signal_mask.h): a
// window thread inside a call the system does not interrupt would hold the first signal back, and the
// second would be merged with it. A signal ignored when the program starts (nohup) stays ignored.
#include <QObject>

#include <functional>
#include <thread>

#include "common/end_signal_mask.h"

class QSocketNotifier;

namespace quon {

// The name of the thread that takes the signals.
inline constexpr char kTakerThreadName[] = "end signals";

class CEndSignals : public QObject {
    Q_OBJECT
public:
    // `end` runs in the event loop with the number of the first signal that came. The same signal sent
    // again ends the program at once, whatever the loop does; the others are ignored. The calling thread
    // blocks the signals from now on, as main does from its first line, so that a signal that came before
    // is taken now.
    explicit CEndSignals(std::function<void(int)> end, QObject* parent = nullptr);
    // The signals do again what they did before, and the calling thread blocks them as it did.
    ~CEndSignals() override;
    CEndSignals(const CEndSignals&) = delete;
    CEndSignals& operator=(const CEndSignals&) = delete;

    // The first signal that came, 0 while none did.
    int Signal() const { return m_signal; }
    // Takes the signals that came and runs the end for the first. The event loop does it by itself; a
    // start that ends without the loop calls it.
    void Poll();

private:
    EndSignalsHeld m_held;
    std::function<void(int)> m_end;
    QSocketNotifier* m_notifier = nullptr;
    int m_signal = 0;
    // The thread the handler runs on, and the pipe that ends it.
    std::thread m_taker;
    int m_stopTaker[2] = {-1, -1};
};

}  // namespace quon
