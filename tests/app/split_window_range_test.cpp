// Split Window after a display range, driven as a user does it: Ctrl+Z in the main window, the frame's
// Split button, Enter to place the split bars, a click into another pane, Split again to join the panes.
#include "app/app_wave_child_frame.h"
#include "frame_fixture.h"
#include "settings/wave_disp_range_dlg.h"
#include "support/modal_dialog.h"
#include "views/common/core/wave_view_state.h"
#include "views/common/wave_status_bar.h"
#include "views/common/wave_tool_bar.h"
#include "views/wave/wave_splitter_wnd.h"
#include "views/wave/wave_view.h"

#include <QLineEdit>
#include <QToolButton>

namespace quon::test {
namespace {

class SplitWindowRange : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Recording6121 spec;
        spec.samplesPerDiv = 100;
        spec.timePerDiv = "10ms";
        spec.countsPerDiv = 3200;
        for (int i = 0; i < 2000; ++i) {
            spec.records.push_back({static_cast<std::int16_t>((i % 200) * 40 - 4000), -6000});
            spec.logic.push_back(0);
        }
        const std::string path = Path("A0001.MEM");
        ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
        ASSERT_TRUE(Start({path}));
        child = dynamic_cast<CAppWaveChildFrame*>(frame->GetMdiArea()->subWindowList().value(0));
        ASSERT_TRUE(child);
        // Room for two rows and two columns of panes.
        child->showMaximized();
        Settle();
    }
    void Settle()
    {
        QCoreApplication::processEvents();
        for (int i = 0; i < child->GetPaneCount(); ++i)
            ASSERT_TRUE(QTest::qWaitFor([&] { return child->GetPaneView(i)->IsImageValid(); })) << "pane " << i;
    }
    void ClickSplit()
    {
        auto* button = qobject_cast<QToolButton*>(child->ToolBar()->widgetForAction(child->Action(ID_SPLIT_WINDOW)));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    std::string ShownRange() const { return child->StatusBar()->PaneText(7).toStdString(); }

    CAppWaveChildFrame* child = nullptr;
};

// Only the first pane kept a range set before the split: the three new panes showed the whole recording,
// and the status bar went on showing a removed pane's range after the panes were joined from it.
TEST_F(SplitWindowRange, NewPanesKeepTheRangeAndTheStatusBarShowsTheActingPanes)
{
    CWaveView* first = child->GetPaneView(0);
    ASSERT_TRUE(WithModalDialog<CWaveDispRangeDlg>(
        [this] { QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier); },
        [](CWaveDispRangeDlg& dlg) {
            for (auto [edit, text] : {std::pair{dlg.StartEdit(), "300"}, std::pair{dlg.EndEdit(), "600"}}) {
                edit->setFocus();
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromLatin1(text));
            }
            dlg.accept();
        }));
    ASSERT_EQ(first->State().displayFirst, 300u);
    ASSERT_EQ(first->State().displayLast, 600u);
    const std::string range = first->RangeText().toStdString();
    ASSERT_EQ(ShownRange(), range);

    // The closed dialog leaves no window active on this platform.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    ClickSplit();
    ASSERT_TRUE(child->Splitter()->IsTracking());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
    ASSERT_EQ(child->GetPaneCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(child->GetPaneView(i)->State().displayFirst, 300u) << "pane " << i;
        EXPECT_EQ(child->GetPaneView(i)->State().displayLast, 600u) << "pane " << i;
    }
    EXPECT_EQ(ShownRange(), range);

    // From the last pane the panes are joined again: pane 0 remains and acts for the window.
    CWaveView* last = child->GetPaneView(3);
    QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
    ASSERT_TRUE(last->IsActivePane());
    ClickSplit();
    Settle();
    ASSERT_EQ(child->GetPaneCount(), 1);
    ASSERT_TRUE(child->GetPaneView(0)->IsActivePane());
    EXPECT_EQ(ShownRange(), child->GetPaneView(0)->RangeText().toStdString());
    EXPECT_EQ(ShownRange(), range);
}

}  // namespace
}  // namespace quon::test
