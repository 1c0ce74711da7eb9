// Jobs on a worker thread behind the progress window: their reports reach the window, their questions are
// asked on the user-interface thread, and the other windows stay live meanwhile.
#include "platform/progress_dlg.h"
#include "platform/worker_progress.h"

#include <QApplication>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace quon {
namespace {

// Records where each question was asked and answers from a list.
class UiMessages final : public IMessageSink {
public:
    MsgAnswer Show(const std::string& text, MsgIcon, MsgButtons) override
    {
        texts.push_back(text);
        onUiThread.push_back(QThread::currentThread() == qApp->thread());
        const MsgAnswer a = answers.empty() ? MsgAnswer::Ok : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return a;
    }
    std::vector<std::string> texts;
    std::vector<bool> onUiThread;
    std::vector<MsgAnswer> answers;
};

// A job shaped like a conversion: `steps` progress steps, Cancel looked at each one and confirmed by the
// question; the steps done are counted.
struct StepJob {
    IProgressSink& progress;
    IMessageSink& messages;
    int steps = 40;
    // The step at which the job waits (at most 10 s) for the Cancel the test clicks, so that a loaded
    // machine cannot let the job run to its end before the click arrives.
    int holdForCancelAt = -1;
    std::atomic<int> done{0};
    bool operator()()
    {
        progress.SetStatusText("Converting...(2/3)");
        progress.SetRange(0, steps);
        for (; done < steps; ++done) {
            // Each step takes a little time, as a real conversion's block does, so the window can show it.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            progress.StepIt();
            bool cancel = progress.FetchCancel();
            for (int waits = 0; !cancel && done == holdForCancelAt && waits < 2000; ++waits) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                cancel = progress.FetchCancel();
            }
            if (cancel && messages.Show("Interrupt processing?", MsgIcon::Question, MsgButtons::OkCancel) ==
                              MsgAnswer::Ok)
                return true;
        }
        progress.SetPos(steps);
        return true;
    }
};

class WorkerProgressTest : public ::testing::Test {
protected:
    void SetUp() override { owner_.show(); }
    // Clicks Cancel in the window once the job has made `afterSteps` steps.
    void CancelAfter(int afterSteps, const StepJob& job)
    {
        auto* timer = new QTimer(&owner_);
        QObject::connect(timer, &QTimer::timeout, [this, timer, afterSteps, &job] {
            if (job.done < afterSteps)
                return;
            dialog_.findChild<QPushButton*>("cancel")->click();
            timer->stop();
        });
        timer->start(2);
    }

    QWidget owner_;
    CProgressDlg dialog_;
    UiMessages shown_;
    CUiThreadMessages messages_{shown_};
    CWorkerProgress runner_{dialog_};
};

TEST_F(WorkerProgressTest, ReportsReachTheWindowAndOtherWindowsStayLive)
{
    int ticks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
    other.start(10);
    StepJob job{runner_.Sink(), messages_};
    runner_.Begin(&owner_);
    EXPECT_TRUE(dialog_.isVisible());
    EXPECT_EQ(dialog_.windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(owner_.isEnabled());
    EXPECT_TRUE(runner_.Run([&] { return job(); }));
    EXPECT_EQ(dialog_.StatusText(), "Converting...(2/3)");
    EXPECT_EQ(dialog_.BarValue(), 40);
    EXPECT_GT(ticks, 3);  // the job takes 200 ms; the timer ran meanwhile
    runner_.End();
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_TRUE(owner_.isEnabled());
    EXPECT_TRUE(shown_.texts.empty());
}

TEST_F(WorkerProgressTest, CancelAskedOnTheInterfaceThreadAndOkStopsTheJob)
{
    StepJob job{runner_.Sink(), messages_};
    job.holdForCancelAt = 5;
    runner_.Begin(&owner_);
    CancelAfter(5, job);
    EXPECT_TRUE(runner_.Run([&] { return job(); }));
    runner_.End();
    ASSERT_EQ(shown_.texts, std::vector<std::string>{"Interrupt processing?"});
    EXPECT_TRUE(shown_.onUiThread[0]);
    EXPECT_GE(job.done, 5);
    EXPECT_LT(job.done, 40);
}

TEST_F(WorkerProgressTest, CancelAnsweredWithCancelLetsTheJobFinish)
{
    shown_.answers = {MsgAnswer::Cancel};
    StepJob job{runner_.Sink(), messages_};
    job.holdForCancelAt = 5;
    runner_.Begin(&owner_);
    CancelAfter(5, job);
    EXPECT_TRUE(runner_.Run([&] { return job(); }));
    runner_.End();
    EXPECT_EQ(shown_.texts.size(), 1u);
    EXPECT_EQ(job.done, 40);
}

TEST_F(WorkerProgressTest, JobThatThrowsEndsAsFailed)
{
    runner_.Begin(&owner_);
    EXPECT_FALSE(runner_.Run([]() -> bool { throw std::runtime_error("disk"); }));
    EXPECT_TRUE(runner_.Run([] { return true; }));  // the next job of a batch runs
    runner_.End();
}

}  // namespace
}  // namespace quon
