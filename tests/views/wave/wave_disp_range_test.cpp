// "Set Waveform Display Range" reached from the time-axis window: the status bar's range pane, the
// frame's command, what the dialog shows and what OK does to the panes.
#include "wave_frame_fixture.h"

#include "settings/wave_disp_range_dlg.h"
#include "support/modal_dialog.h"
#include "views/common/wave_status_bar.h"
#include "support/double_click.h"
#include "views/common/core/wave_view_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace quon::test {
namespace {

class WaveDispRange : public WaveFrameTest {
protected:
    // Opens the dialog with `open` and hands it to `drive` once it is up; false when none came.
    static bool WithDialog(const std::function<void()>& open, const std::function<void(CWaveDispRangeDlg&)>& drive)
    {
        return test::WithModalDialog<CWaveDispRangeDlg>(open, drive);
    }
    void DoubleClickRangePane()
    {
        CWaveStatusBar* bar = frame->StatusBar();
        test::DoubleClick(bar, Qt::LeftButton, {}, bar->PaneRect(7).center());
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(WaveDispRange, StatusBarPaneOpensTheDialogOverTheRecordRelativeToTheTrigger)
{
    Open(1000, 100);
    frame->ActivateFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    view->SetSectionCursor(200, 700, false, false);
    frame->ActivatePane(view);
    std::string line, start, end, startTime;
    ASSERT_TRUE(WithDialog([&] { DoubleClickRangePane(); },
                           [&](CWaveDispRangeDlg& dlg) {
                               EXPECT_EQ(dlg.windowTitle(), "Set Waveform Display Range");
                               line = dlg.RangeLine()->text().toStdString();
                               start = dlg.StartEdit()->text().toStdString();
                               end = dlg.EndEdit()->text().toStdString();
                               startTime = dlg.StartTime()->text().toStdString();
                           }));
    EXPECT_EQ(line.rfind("Selection range : -", 0), 0u) << line;
    EXPECT_NE(line.find(" (-100) to "), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 6), " (899)") << line;
    EXPECT_EQ(start, "100");
    EXPECT_EQ(end, "600");
    EXPECT_EQ(startTime[0], ' ');
    EXPECT_GT(startTime.size(), 1u);
    // Cancel changes nothing.
    EXPECT_EQ(view->State().displayFirst, 0u);
    EXPECT_EQ(view->State().displayLast, 999u);
}

TEST_F(WaveDispRange, OkCorrectsFirstThenSetsTheRangeOnEveryPane)
{
    Open(1000, 100);
    Split();
    ASSERT_GE(frame->GetPaneCount(), 2);
    view = frame->GetPaneView(0);
    frame->ActivatePane(view);
    bool closedFirst = true, closedSecond = false;
    std::string shownEnd, shownStart;
    int messages = 0;
    ASSERT_TRUE(WithDialog([&] { DoubleClickRangePane(); }, [&](CWaveDispRangeDlg& dlg) {
        // Typing -100 selects index 0 at once; the text is left as typed.
        Type(dlg.StartEdit(), "-100");
        EXPECT_EQ(dlg.range.start, 0);
        // A step adds one and rewrites the edit.
        dlg.StepButton(true, true)->click();
        EXPECT_EQ(dlg.StartEdit()->text(), "-99");
        Type(dlg.StartEdit(), "-100");
        // 5000 is beyond the record: the first OK shows 899 and keeps the dialog open.
        Type(dlg.EndEdit(), "5000");
        dlg.accept();
        closedFirst = !dlg.isVisible();
        shownEnd = dlg.EndEdit()->text().toStdString();
        // A text that is no number is refused with the message.
        dlg.SetMessageSink(&host.messages);
        const auto before = host.messages.texts.size();
        Type(dlg.StartEdit(), "abc");
        dlg.accept();
        messages = static_cast<int>(host.messages.texts.size() - before);
        EXPECT_TRUE(dlg.isVisible());
        // Start 500 and end 200 are swapped on OK; the second OK closes.
        Type(dlg.StartEdit(), "500");
        Type(dlg.EndEdit(), "200");
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible());
        shownStart = dlg.StartEdit()->text().toStdString();
        EXPECT_EQ(dlg.EndEdit()->text(), "500");
        dlg.accept();
        closedSecond = !dlg.isVisible();
    }));
    EXPECT_FALSE(closedFirst);
    EXPECT_EQ(shownEnd, "899");
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(shownStart, "200");
    EXPECT_TRUE(closedSecond);
    for (int i = 0; i < frame->GetPaneCount(); ++i) {
        EXPECT_EQ(frame->GetPaneView(i)->State().displayFirst, 300u) << i;
        EXPECT_EQ(frame->GetPaneView(i)->State().displayLast, 600u) << i;
    }
}

// "12abc" was read as 12: a sample number is the whole text or it is refused with the message.
TEST_F(WaveDispRange, ResetSelectsTheWholeRecordAndTwelveAbcIsRefused)
{
    Open(1000, 100);
    view->SetSectionCursor(200, 700, false, false);
    frame->ActivatePane(view);
    std::size_t messages = 0;
    ASSERT_TRUE(WithDialog([&] { DoubleClickRangePane(); }, [&](CWaveDispRangeDlg& dlg) {
        Type(dlg.EndEdit(), "12abc");
        for (auto* b : dlg.findChildren<QPushButton*>())
            if (b->text() == "&Reset")
                b->click();
        EXPECT_EQ(dlg.StartEdit()->text(), "-100");
        EXPECT_EQ(dlg.EndEdit()->text(), "899");
        Type(dlg.StartEdit(), "0");
        Type(dlg.EndEdit(), "12abc");
        dlg.SetMessageSink(&host.messages);
        const auto before = host.messages.texts.size();
        dlg.accept();
        messages = host.messages.texts.size() - before;
        EXPECT_TRUE(dlg.isVisible());
        Type(dlg.EndEdit(), "12");
        dlg.accept();
        EXPECT_FALSE(dlg.isVisible());
    }));
    EXPECT_EQ(messages, 1u);
    EXPECT_EQ(view->State().displayFirst, 100u);
    EXPECT_EQ(view->State().displayLast, 112u);
}

}  // namespace
}  // namespace quon::test
