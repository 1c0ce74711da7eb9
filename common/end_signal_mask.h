#pragma once
// The signals that end the program from outside (SIGTERM, SIGHUP, SIGINT) are taken by a thread of their own
// (app/end_signals.*) and blocked in every other thread, from the first line of main on. A signal goes to a
// thread that does not block it, and while that thread sits in a call the system does not interrupt (the
// window thread flushing a joined file to disk) the signal waits, and the same signal sent again is merged
// with it: a window thread that takes no end signal never holds one back. A thread starts with the mask of
// the thread that starts it, and so does a started program, which must get them as this program got them.
#include <signal.h>

namespace quon {

// The end signals, blocked in the calling thread while it lives (and so in every thread started meanwhile),
// then as they were. The first one in a process records which of them were blocked before it: those stay
// blocked everywhere.
class EndSignalsHeld {
public:
    EndSignalsHeld();
    ~EndSignalsHeld();
    EndSignalsHeld(const EndSignalsHeld&) = delete;
    EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// The end signals that were not blocked before the first EndSignalsHeld: those the taking thread unblocks.
sigset_t EndSignalsToTake();

// For the time a program is started from the calling thread (which it inherits the mask of), the end signals
// are as the program got them; every place that starts another program does it inside one.
class StartingProgramMask {
public:
    StartingProgramMask();
    ~StartingProgramMask();
    StartingProgramMask(const StartingProgramMask&) = delete;
    StartingProgramMask& operator=(const StartingProgramMask&) = delete;

private:
    sigset_t saved_;
};

}  // namespace quon
