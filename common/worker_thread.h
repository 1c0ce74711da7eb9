#pragma once
// Base of the jobs that run on a thread of their own while the window that started them keeps its progress
// window alive. The derived class holds the job's inputs and results; its owner reads the results only after
// the thread has ended (Join gives that ordering), so no lock guards them. The job checks StopRequested()
// between its steps and returns early when it is set.
#include "common/progress_sink.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quon {

class CWorkerThread {
public:
    CWorkerThread() = default;
    // Stops and joins a thread the owner left running. A derived class whose job uses its own members must
    // not be destroyed while the thread runs: owners Join (or RunWorker) first.
    virtual ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Starts the thread that calls Execute (in repeatable runs, calls it and returns when it has returned).
    // False when it was started before or could not be created.
    bool Start();
    // The owner's poll: true once Execute has returned.
    bool HasEnded() const;
    // Waits at most `timeout` for the end of Execute; true once it has returned.
    bool WaitForEnd(std::chrono::milliseconds timeout);
    // Waits for the thread and joins it; later calls do nothing.
    void Join();

    // Asks the job to stop at its next check.
    void RequestStop() { m_stop.store(true, std::memory_order_relaxed); }
    bool StopRequested() const { return m_stop.load(std::memory_order_relaxed); }
    // True when Execute ended by an exception; its results are not to be used.
    bool Failed() const;

protected:
    // The job; runs on the worker thread.
    virtual void Execute() = 0;

private:
    static void WorkerThreadProc(CWorkerThread* self);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_endedCv;
    bool m_ended = false;
    bool m_failed = false;
    bool m_started = false;
};

// Runs `worker` to its end as its owner window does: starts it, then polls every `interval` until it
// ends. At each poll that finds it still running, `onPoll` runs (to move the progress bar), the progress
// window handles its pending events and a Cancel found there sets the stop flag. The thread is joined
// before returning. True when the job ran to its end: not cancelled, not failed, so its results may be read.
bool RunWorker(CWorkerThread& worker, IProgressSink& progress,
               std::chrono::milliseconds interval = std::chrono::milliseconds(100),
               const std::function<void()>& onPoll = {});

}  // namespace quon
