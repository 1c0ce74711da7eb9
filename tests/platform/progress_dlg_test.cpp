#include "platform/progress_dlg.h"

#include "common/program_end.h"
#include "common/worker_thread.h"
#include "platform/worker_progress.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(ProgressDlg, ShowsCaptionTextsAndPercent)
{
    QWidget owner;
    owner.show();
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    EXPECT_FALSE(dlg.Create(&owner));
    EXPECT_EQ(dlg.windowTitle(), "Please wait...");
    EXPECT_EQ(dlg.PercentText(), " 0 %");
    dlg.SetStatusText("Converting A0001.MEM");
    dlg.SetDetailText("Step 1/2");
    EXPECT_EQ(dlg.StatusText(), "Converting A0001.MEM");
    EXPECT_EQ(dlg.DetailText(), "Step 1/2");

    dlg.SetRange(0, 3);
    dlg.SetPos(1);
    EXPECT_EQ(dlg.PercentText(), "33%");
    EXPECT_EQ(dlg.BarValue(), 1);
    dlg.SetPos(3);
    EXPECT_EQ(dlg.PercentText(), "100%");

    dlg.SetRange(0, 100);
    dlg.SetPos(150);
    EXPECT_EQ(dlg.PercentText(), "50%");
    EXPECT_EQ(dlg.BarValue(), 100);

    dlg.SetRange(0, 10);
    dlg.SetPos(0);
    dlg.SetStep(5);
    dlg.StepIt();
    EXPECT_EQ(dlg.PercentText(), "50%");
    EXPECT_EQ(dlg.BarValue(), 5);
    dlg.DestroyWindow();
}

// Texts set while the window is shown (a job's first report comes after the show) were cut at both ends:
// the window widens to its lines.
TEST(ProgressDlg, ATextSetWhileShownIsNotCut)
{
    QWidget owner;
    owner.show();
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    QApplication::processEvents();
    dlg.SetStatusText("Putting back the content from before a write cut short:");
    dlg.SetDetailText("/home/someone/recordings/a-rather-long-folder-name/team.csv");
    QApplication::processEvents();
    for (const char* name : {"status", "detail"}) {
        SCOPED_TRACE(name);
        const auto* label = dlg.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr);
        EXPECT_GE(label->width(), label->sizeHint().width());
    }
    dlg.DestroyWindow();
}

TEST(ProgressDlg, CancelPressedTwiceIsReportedOnce)
{
    QWidget owner;
    owner.show();
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    EXPECT_FALSE(dlg.FetchCancel());
    auto* cancel = dlg.findChild<QPushButton*>("cancel");
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->isEnabled());  // usable although its owner is disabled
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());  // Cancel leaves the stopping to the operation
    EXPECT_TRUE(dlg.FetchCancel());
    EXPECT_FALSE(dlg.FetchCancel());

    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.FetchCancel());
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.FetchCancel());
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.FetchCancel());
}

TEST(ProgressDlg, OwnerIsDisabledWhileShownAndRestoredAfter)
{
    for (bool ownerEnabled : {true, false}) {
        SCOPED_TRACE(ownerEnabled ? "owner enabled" : "owner already disabled");
        QWidget owner;
        QWidget child(&owner);
        owner.setEnabled(ownerEnabled);
        owner.show();
        CProgressDlg dlg;
        ASSERT_TRUE(dlg.Create(&child));  // the owner is the top-level window of the parent
        EXPECT_FALSE(owner.isEnabled());
        dlg.DestroyWindow();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(owner.isEnabled(), ownerEnabled);

        // The object can be shown again; the destructor restores the owner as well.
        auto again = std::make_unique<CProgressDlg>();
        ASSERT_TRUE(again->Create(&owner));
        EXPECT_FALSE(owner.isEnabled());
        again.reset();
        EXPECT_EQ(owner.isEnabled(), ownerEnabled);
    }
}

TEST(ProgressDlg, OwnerGoneBeforeTheWindow)
{
    CProgressDlg dlg;
    {
        QWidget owner;
        owner.show();
        ASSERT_TRUE(dlg.Create(&owner));
    }
    dlg.DestroyWindow();
    EXPECT_FALSE(dlg.isVisible());
}

// Runs for about two seconds unless told to stop.
class EndlessJob final : public CWorkerThread {
public:
    ~EndlessJob() override { Join(); }
    bool finished = false;

protected:
    void Execute() override
    {
        for (int i = 0; i < 2000; ++i) {
            if (StopRequested())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the job's work: time passing
        }
        finished = true;
    }
};

TEST(ProgressDlg, CancelClickedWhileAWorkerRunsStopsIt)
{
    QWidget owner;
    owner.show();
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    auto* cancel = dlg.findChild<QPushButton*>("cancel");
    // The click arrives while the owner waits for the worker: only the window's event pumping lets it in.
    QTimer::singleShot(50, cancel, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
    EndlessJob job;
    EXPECT_FALSE(RunWorker(job, dlg, std::chrono::milliseconds(10)));
    EXPECT_FALSE(job.finished);
    dlg.DestroyWindow();
    EXPECT_TRUE(owner.isEnabled());
}

// The program ended from outside: every progress window (a conversion's, a calculation's, a search's, a
// print's) and a worker job's bridge answer each poll with Cancel, and a shown window is long work that the
// end waits for before it closes the windows.
TEST(ProgressDlg, TheEndOfTheProgramCancelsAtEveryPollAndWaitsForTheShownWindow)
{
    struct Ending {
        Ending() { RequestProgramEnd(); }
        ~Ending() { ClearProgramEnd(); }
    };
    QWidget owner;
    owner.show();
    CProgressDlg dlg;
    CDualProgressDlg dual;
    CWorkerProgress worker(dlg);
    EXPECT_FALSE(LongWorkRunning());
    ASSERT_TRUE(dual.Create(&owner));
    worker.Begin(&owner);
    EXPECT_TRUE(LongWorkRunning());
    EXPECT_FALSE(dlg.FetchCancel());
    EXPECT_FALSE(worker.Sink().FetchCancel());
    {
        const Ending ending;
        for (int poll = 0; poll < 2; ++poll) {
            EXPECT_TRUE(dlg.FetchCancel());
            EXPECT_TRUE(dual.FetchCancel());
            EXPECT_TRUE(worker.Sink().FetchCancel());
        }
        // A job on a worker thread stops at its next check.
        EndlessJob job;
        EXPECT_FALSE(RunWorker(job, dlg, std::chrono::milliseconds(10)));
        EXPECT_FALSE(job.finished);
    }
    worker.End();
    EXPECT_TRUE(LongWorkRunning());
    dual.DestroyWindow();
    dual.DestroyWindow();  // once more: counts nothing
    EXPECT_FALSE(LongWorkRunning());
    EXPECT_TRUE(owner.isEnabled());
}

TEST(DualProgressDlg, TwoBarsMoveApartAndShareCancelAndOwner)
{
    QWidget owner;
    owner.show();
    CDualProgressDlg dlg;
    EXPECT_EQ(dlg.Text(0), "state");
    EXPECT_EQ(dlg.Text(1), "state");
    ASSERT_TRUE(dlg.Create(&owner));
    EXPECT_EQ(dlg.windowTitle(), "Please wait...");
    EXPECT_FALSE(owner.isEnabled());

    dlg.SetText(0, "Files");
    dlg.SetTextId(1, 27000);
    EXPECT_EQ(dlg.Text(0), "Files");
    EXPECT_EQ(dlg.Text(1), "Please wait...");
    dlg.SetRange(0, 0, 4);
    dlg.SetRange(1, 10, 20);
    dlg.SetStep(1, 3);
    dlg.StepIt(0);
    dlg.StepIt(1);
    dlg.StepIt(1);
    EXPECT_EQ(dlg.BarValue(0), 1);
    EXPECT_EQ(dlg.BarValue(1), 16);
    dlg.OffsetPos(0, 2);
    dlg.SetPos(1, 11);
    EXPECT_EQ(dlg.BarValue(0), 3);
    EXPECT_EQ(dlg.BarValue(1), 11);

    // An index that names no bar changes nothing.
    dlg.SetText(2, "x");
    dlg.SetRange(-1, 0, 1);
    dlg.StepIt(2);
    EXPECT_EQ(dlg.Text(2), "");
    EXPECT_EQ(dlg.BarValue(0), 3);
    EXPECT_EQ(dlg.BarValue(1), 11);

    auto* cancel = dlg.findChild<QPushButton*>("cancel");
    ASSERT_TRUE(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.FetchCancel());
    EXPECT_FALSE(dlg.FetchCancel());

    dlg.DestroyWindow();
    EXPECT_TRUE(owner.isEnabled());
    // Shown again, each bar starts at its lower bound.
    ASSERT_TRUE(dlg.Create(&owner));
    EXPECT_EQ(dlg.BarValue(0), 0);
    EXPECT_EQ(dlg.BarValue(1), 10);
}

}  // namespace
}  // namespace quon
