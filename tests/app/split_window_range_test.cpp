// Split Window after a display range, driven as a user does it: Ctrl+Z in the main window, the frame's
// Split button, Enter to place the split bars, a click into another pane, Split again to join the panes.
#include "app/app_wave_child_frame.h"
#include "frame_fixture.h"
#include "settings/wave_disp_range_dlg.h"
#include "support/context_menu_probe.h"
#include "support/modal_dialog.h"
#include "views/common/core/wave_hit_test.h"
#include "views/common/core/wave_layout.h"
#include "views/common/core/wave_view_state.h"
#include "views/common/wave_status_bar.h"
#include "views/common/wave_tool_bar.h"
#include "views/wave/wave_splitter_wnd.h"
#include "views/wave/wave_view.h"

#include <QLineEdit>
#include <QPointer>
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
    // The frame's Split button, then Enter at the centre: four panes.
    void SplitIntoFour()
    {
        // A closed popup leaves no window active on this platform.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        ClickSplit();
        ASSERT_TRUE(child->Splitter()->IsTracking());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Settle();
        ASSERT_EQ(child->GetPaneCount(), 4);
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

    SplitIntoFour();
    ASSERT_FALSE(HasFatalFailure());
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

// Fault: "Split Window" chosen in the menu of a pane other than the first (right-click left of the time
// axis) joined the panes while that pane's menu was still running: the pane, its view and the menu were
// freed under the menu and the mouse handler that opened it, and the program died. The pane whose menu ran
// now lives until its click is over and goes once the events have run; pane 0 remains and acts.
TEST_F(SplitWindowRange, JoiningFromAnotherPanesOwnMenuFreesThatPaneAfterItsClick)
{
    for (int pane = 1; pane < 4; ++pane) {
        SCOPED_TRACE("pane " + std::to_string(pane));
        SplitIntoFour();
        CWaveView* first = child->GetPaneView(0);
        CWaveView* view = child->GetPaneView(pane);
        // Left of the time axis, under the gauge column, lies no part of the view: its general popup opens.
        const Rect& axis = view->Layout().timeAxisBand;
        const QPoint left(axis.left / 2, (axis.top + axis.bottom) / 2);
        WaveHitRecord hit;
        hit.x = left.x();
        hit.y = left.y();
        ASSERT_EQ(view->HitTestPart(&hit), kHitNone);
        const QPointer<CWaveView> alive(view);
        bool clicking = true;
        bool freedInsideItsClick = false;
        QObject watch;
        QObject::connect(view, &QObject::destroyed, &watch, [&] { freedInsideItsClick = clicking; });
        const ShownPopup shown = WorkPopup(
            [&] {
                QTest::mouseClick(view, Qt::RightButton, {}, left);
                clicking = false;
            },
            "S&plit Window", {});
        ASSERT_TRUE(shown.picked) << shown.name.toStdString();
        EXPECT_EQ(shown.name, "__GENERAL__");
        ASSERT_FALSE(freedInsideItsClick);
        // The panes are joined at once; the pane's widgets go with the next events.
        EXPECT_EQ(child->GetPaneCount(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
        ASSERT_EQ(child->GetPaneView(0), first);
        EXPECT_TRUE(first->IsActivePane());
        EXPECT_EQ(first->Document(), &child->Document());
        Settle();
        EXPECT_EQ(ShownRange(), first->RangeText().toStdString());
    }
}

}  // namespace
}  // namespace quon::test
