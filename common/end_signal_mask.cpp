/*
 * Blocks the end signals in the calling thread for a scope and restores the mask found there. The
 * first EndSignalsHeld also records, once per process, what was blocked before it.
 * EndSignalsToTake subtracts that record from the end signals, and StartingProgramMask unblocks
 * the remainder while a program is started.
 */
#include "common/end_signal_mask.h"

#include <pthread.h>

#include <mutex>

namespace quon {
namespace {

sigset_t EndSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&set, number);
    return set;
}

std::once_flag recordOnce;
sigset_t blockedBefore;  // the calling thread's mask before the first hold; written once

}  // namespace

EndSignalsHeld::EndSignalsHeld()
{
    const sigset_t set = EndSignals();
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
    // Must follow pthread_sigmask, which fills saved_.
    std::call_once(recordOnce, [this] { blockedBefore = saved_; });
}

EndSignalsHeld::~EndSignalsHeld()
{
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

sigset_t EndSignalsToTake()
{
    sigset_t set = EndSignals();
    // Turns false only if this call comes before any hold; the record then stays empty for good,
    // even if a hold follows.
    bool recorded = true;
    // Nothing was held yet: none was blocked before.
    std::call_once(recordOnce, [&recorded] {
        sigemptyset(&blockedBefore);
        recorded = false;
    });
    if (recorded)
        for (const int number : {SIGTERM, SIGHUP, SIGINT})
            if (sigismember(&blockedBefore, number) == 1)
                sigdelset(&set, number);
    return set;
}

StartingProgramMask::StartingProgramMask()
{
    const sigset_t set = EndSignalsToTake();
    pthread_sigmask(SIG_UNBLOCK, &set, &saved_);
}

StartingProgramMask::~StartingProgramMask()
{
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace quon
