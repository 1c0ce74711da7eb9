#include "common/worker_thread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "common/repeatable_runs.h"
#include "common/usable_cores.h"
#include "support/scoped_switch.h"

namespace quon {
namespace {

using namespace std::chrono_literals;

// Records what the owner's loop asks of its progress window; presses Cancel at the given poll.
class ScriptedProgress final : public IProgressSink {
public:
    explicit ScriptedProgress(int cancelAtPoll = -1) : m_cancelAt(cancelAtPoll) {}
    void SetStatusText(const std::string&) override {}
    void SetDetailText(const std::string&) override {}
    void SetRange(int, int) override {}
    void SetPos(int) override {}
    void StepIt() override {}
    void PumpMessages() override { ++pumps; }
    bool FetchCancel() override { return fetches++ == m_cancelAt; }

    int pumps = 0;
    int fetches = 0;

private:
    int m_cancelAt;
};

// Sums 1..n one step at a time, checking the stop flag between steps; stores the sum only when it got
// through.
class SumJob final : public CWorkerThread {
public:
    explicit SumJob(long long n, std::chrono::microseconds pause = 0us) : m_n(n), m_pause(pause) {}
    ~SumJob() override { Join(); }

    std::vector<long long> results;
    long long stepsDone = 0;

protected:
    void Execute() override
    {
        long long sum = 0;
        for (long long i = 1; i <= m_n; ++i) {
            if (StopRequested())
                return;
            sum += i;
            ++stepsDone;
            if (m_pause > 0us)
                std::this_thread::sleep_for(m_pause);
        }
        results.push_back(sum);
    }

private:
    long long m_n;
    std::chrono::microseconds m_pause;
};

TEST(WorkerThread, JobThatEndsAtOnceIsSeenAtTheFirstPoll)
{
    SumJob job(10);
    ScriptedProgress progress;
    int polls = 0;
    EXPECT_TRUE(RunWorker(job, progress, 1000ms, [&] { ++polls; }));
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(progress.fetches, 0);
    EXPECT_TRUE(job.HasEnded());
    ASSERT_EQ(job.results.size(), 1u);
    EXPECT_EQ(job.results[0], 55);
}

TEST(WorkerThread, CancelEndsALongJobAtItsNextCheckWithoutResults)
{
    // Sleeping 1 ms a step, the job would need over an hour to finish.
    SumJob job(5'000'000, 1000us);
    ScriptedProgress progress(/*cancelAtPoll=*/1);
    int polls = 0;
    EXPECT_FALSE(RunWorker(job, progress, 5ms, [&] { ++polls; }));
    EXPECT_TRUE(job.HasEnded());
    EXPECT_TRUE(job.StopRequested());
    EXPECT_TRUE(job.results.empty());
    EXPECT_LT(job.stepsDone, 5'000'000);
    EXPECT_EQ(progress.fetches, 2);  // no further questions once Cancel was seen
    EXPECT_GE(polls, 2);
    EXPECT_EQ(progress.pumps, polls);
}

TEST(WorkerThread, OwnerPollsWithoutTheHelper)
{
    SumJob job(1000);
    ASSERT_TRUE(job.Start());
    EXPECT_FALSE(job.Start());  // one thread per object
    while (!job.WaitForEnd(10ms)) {
    }
    job.Join();
    job.Join();  // joined once; a second call is harmless
    ASSERT_EQ(job.results.size(), 1u);
    EXPECT_EQ(job.results[0], 500500);
}

TEST(WorkerThread, ObjectNeverStartedIsDestroyedQuietly)
{
    SumJob job(1);
    EXPECT_FALSE(job.HasEnded());
    EXPECT_FALSE(job.WaitForEnd(0ms));
}

class ThrowingJob final : public CWorkerThread {
public:
    ~ThrowingJob() override { Join(); }

protected:
    void Execute() override { throw std::runtime_error("bad input"); }
};

TEST(WorkerThread, JobThatThrowsCountsAsFailed)
{
    ThrowingJob job;
    NullProgressSink progress;
    EXPECT_FALSE(RunWorker(job, progress, 10ms));
    EXPECT_TRUE(job.Failed());
}

// Notes the thread that ran it.
class ThreadProbeJob final : public CWorkerThread {
public:
    ~ThreadProbeJob() override { Join(); }
    std::thread::id ranOn;

protected:
    void Execute() override { ranOn = std::this_thread::get_id(); }
};

// In repeatable runs (the fuzz targets) a job is done on the calling thread before Start returns, and a
// pass split by the cores takes one part: nothing the owner sees depends on the pace of a thread.
TEST(WorkerThread, InRepeatableRunsTheJobIsDoneOnTheCallingThread)
{
    const test::ScopedSwitch<bool> repeatable(SetRepeatableRuns, true);
    ThreadProbeJob job;
    ScriptedProgress progress;
    int polls = 0;
    EXPECT_TRUE(RunWorker(job, progress, 1000ms, [&] { ++polls; }));
    EXPECT_EQ(job.ranOn, std::this_thread::get_id());
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(progress.fetches, 0);
    ThrowingJob failing;
    EXPECT_FALSE(RunWorker(failing, progress, 10ms));
    EXPECT_TRUE(failing.Failed());
    EXPECT_EQ(UsableCores(), 1u);
}

}  // namespace
}  // namespace quon
