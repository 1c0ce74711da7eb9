/*
 * Runs a job's Execute on its own thread, or inside Start in repeatable runs, and reports its end
 * through flags guarded by m_mutex and a condition variable. The owner starts it once, polls,
 * joins, and then reads the results. RunWorker performs that whole sequence with progress and
 * cancelling.
 */
#include "common/worker_thread.h"

#include "common/repeatable_runs.h"

#include <system_error>

namespace quon {

CWorkerThread::~CWorkerThread()
{
    RequestStop();
    Join();
}

bool CWorkerThread::Start()
{
    if (m_started)
        return false;
    if (RepeatableRuns()) {
        // The job is over when Start returns, so that no poll of the owner's depends on its pace.
        m_started = true;
        // m_thread stays empty, so a later Join has nothing to wait for, and WaitForEnd returns at
        // once.
        WorkerThreadProc(this);
        return true;
    }
    try {
        m_thread = std::thread(&CWorkerThread::WorkerThreadProc, this);
    } catch (const std::system_error&) {
        return false;
    }
    // Set after the thread exists, so a Start that could not create one may be tried again.
    m_started = true;
    return true;
}

void CWorkerThread::WorkerThreadProc(CWorkerThread* self)
{
    bool failed = false;
    try {
        self->Execute();
    } catch (...) {
        // An escaping exception would end the program; the owner sees the job as failed instead.
        failed = true;
    }
    {
        std::lock_guard lock(self->m_mutex);
        self->m_ended = true;
        self->m_failed = failed;
    }
    self->m_endedCv.notify_all();
}

bool CWorkerThread::HasEnded() const
{
    std::lock_guard lock(m_mutex);
    return m_ended;
}

bool CWorkerThread::Failed() const
{
    std::lock_guard lock(m_mutex);
    return m_failed;
}

bool CWorkerThread::WaitForEnd(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The predicate is tested before waiting, so an end that came earlier is not missed.
    return m_endedCv.wait_for(lock, timeout, [this] { return m_ended; });
}

void CWorkerThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool RunWorker(CWorkerThread& worker, IProgressSink& progress, std::chrono::milliseconds interval,
               const std::function<void()>& onPoll)
{
    if (!worker.Start())
        return false;
    bool cancelled = false;
    while (!worker.WaitForEnd(interval)) {
        if (onPoll)
            onPoll();
        progress.PumpMessages();
        if (!cancelled && progress.FetchCancel()) {
            cancelled = true;
            // Only a request: polling goes on until Execute returns.
            worker.RequestStop();
        }
    }
    worker.Join();
    return !cancelled && !worker.Failed();
}

}  // namespace quon
