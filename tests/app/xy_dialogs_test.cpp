// The XY window's settings dialogs and its cursor window in the running program: "XY Synthesis Range
// Settings" (Ctrl+Shift+Z, the toolbar's Range button, a double click on the range pane) with its preview,
// "XY Graph Settings" (Ctrl+G) and the "XY Cursor" window (Ctrl+Y, the main toolbar).
#include "xy_window_fixture.h"

#include "common/clock.h"
#include "common/time_text.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/color_button.h"
#include "platform/int_spin_edit.h"
#include "settings/wave_graph_set_dlg.h"
#include "settings/xy_graph_set_dlg.h"
#include "settings/xy_synth_range_dlg.h"
#include "support/modal_dialog.h"
#include "tools/core/cursor_texts.h"
#include "tools/cursor_spin.h"
#include "tools/xy_csr_dlg.h"
#include "views/common/core/wave_header_store.h"
#include "views/xy/core/xy_frame_texts.h"
#include "views/xy/core/xy_view_state.h"
#include "views/xy/xy_status_bar.h"
#include "views/xy/xy_tool_bar.h"
#include "views/xy/xy_view.h"
#include "support/double_click.h"

#include <QCoreApplication>
#include <QDir>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quon::test {
namespace {

// Stands still until a test moves it, so the 100 ms wait of the range preview and the hold times
// of the cursor spins are exact and no test sleeps. The view hands it to its dialogs through
// SetDialogClock in OpenXy, while the cursor window has its own SetClock. Tests add to `now` and
// never set it back.
class TestClock final : public IClock {
public:
    std::int64_t NowMs() const override { return now; }
    std::int64_t now = 1000;
};

// `samples` samples with the trigger at `trigger`; channel 1 rises, channel 2 falls.
Recording6121 LongSpec(int samples, long long trigger)
{
    // The values wrap at 3000 so that they fit 16 bits however long the recording is. Channel 1
    // climbs from 0 to 2999 and starts again, channel 2 is its negative: sample 3001 holds 1 and
    // -1. The two channels also differ in unit, V and A, which the unit checks rely on.
    Recording6121 spec;
    spec.countsPerDiv = 3200;
    spec.triggerPosition = trigger;
    spec.units = {"V", "A"};
    spec.ranges = {"1V", "2A"};
    for (int i = 0; i < samples; ++i) {
        spec.records.push_back({static_cast<std::int16_t>(i % 3000), static_cast<std::int16_t>(-(i % 3000))});
        spec.logic.push_back(0);
    }
    return spec;
}

// Holds the windows that OpenXy made, as plain pointers that the program's frame owns. They stay
// null in a test that opens its recording another way, so helpers working on m_view, such as
// SetMode, need OpenXy first.
class XyDialogsTest : public XyWindowTest {
protected:
    // The program with one recording in a time-axis window and an XY window of it, active.
    void OpenXy(const Recording6121& spec)
    {
        // The order matters: Ctrl+X makes the XY window from the active time-axis window, and the
        // clock has to be in the view before the first dialog opens, since the dialogs get it from
        // there.
        Start();
        m_wave = Open(Write("R0001.MEM", spec), FrameWave);
        ASSERT_TRUE(m_wave);
        m_xy = PressCtrlX();
        ASSERT_TRUE(m_xy);
        m_view = m_xy->View();
        m_view->SetDialogClock(&m_clock);
    }
    template <class Dlg>
    bool WithDialog(const std::function<void()>& open, const std::function<void(Dlg&)>& drive)
    {
        // The result says whether a dialog of type Dlg was shown while `open` ran. Tests therefore
        // use true to prove that a command reaches its dialog, and false to prove that a key does
        // nothing. The checks inside `drive` run while the dialog is modal.
        return WithModalDialog<Dlg>(open, drive);
    }
    static void Retype(QLineEdit* edit, const char* text)
    {
        // Works through key events, not setText, so the dialog sees the field emptied and then
        // each character, as when a user types. An empty `text` leaves the field empty, which the
        // refusal test uses. In-between texts such as "-" or "-1" pass through the dialog's
        // handlers too.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    // A key of the main window, which a closed modal dialog may have left inactive.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QApplication::setActiveWindow(m_frame);
        QTest::keyClick(m_frame, key, modifiers);
    }
    void CtrlShiftZ() { Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    void CtrlG() { Key(Qt::Key_G, Qt::ControlModifier); }
    CXyCsrDlg* CursorWindow() const { return dynamic_cast<CXyCsrDlg*>(m_frame->ToolDlg(ToolDlgXyCsr)); }
    CXyCsrDlg* PressCtrlY()
    {
        // Ctrl+Y toggles, so this helper opens a closed cursor window and closes an open one. It
        // returns null after a close, although the dialog object itself lives on and can still be
        // asked for its state.
        Key(Qt::Key_Y, Qt::ControlModifier);
        QCoreApplication::processEvents();
        CXyCsrDlg* dlg = CursorWindow();
        return dlg && dlg->IsCreated() ? dlg : nullptr;
    }
    void SetMode(int mode)
    {
        // Shows the first four pairs, puts both axes into the same cursor mode and switches on
        // cursors A and B of that mode. The state is written directly and nobody is told: an open
        // cursor window keeps its old contents until UpdateXyCsrDlg is called, so call this before
        // opening the window or refresh afterwards.
        for (int p = 0; p < 4; ++p)
            m_view->SetPairShown(p, true);
        m_view->State().cursorMode = {mode, mode};
        for (int axis = 0; axis < 2; ++axis)
            for (int c = 0; c < 2; ++c)
                m_view->State().cursors[axis][mode][c].shown = true;
    }
    QMenu* OpenContextMenu(CXyCsrDlg& dlg)
    {
        // sendEvent delivers the request at once, so the menu exists as a child of the dialog when
        // the call returns. value(0) gives null when the dialog made no menu.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), dlg.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&dlg, &event);
        return dlg.findChildren<QMenu*>().value(0);
    }
    void RunMenuCommand(CXyCsrDlg& dlg, int id)
    {
        QMenu* menu = OpenContextMenu(dlg);
        ASSERT_TRUE(menu);
        // The action is found by the command number in its data, not by its text. Like a user, the
        // helper may only choose an enabled entry, so a disabled one fails the test here.
        for (QAction* a : menu->actions())
            if (a->data().toInt() == id) {
                ASSERT_TRUE(a->isEnabled());
                a->trigger();
            }
        menu->close();
        // The menu is deleted right away because OpenContextMenu takes the dialog's first QMenu
        // child. A menu left behind would be found again by the next call, with the check marks
        // and enabled states of the earlier moment.
        delete menu;
    }

    TestClock m_clock;
    QMdiSubWindow* m_wave = nullptr;
    CXyChildFrame* m_xy = nullptr;
    CXyView* m_view = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// Reachability

TEST_F(XyDialogsTest, KeysButtonsAndTheRangePaneOpenTheDialogs)
{
    OpenXy(XyRecordingSpec());
    // One check for each way to the range dialog: the key, the toolbar button and the double click
    // on the status pane must lead to the same dialog, with the view as its parent. The saved
    // picture lands beside the test program and no check depends on it.
    const auto expectRange = [this](const std::function<void()>& open) {
        EXPECT_TRUE(WithDialog<CXySynthRangeDlg>(open, [this](CXySynthRangeDlg& dlg) {
            EXPECT_EQ(dlg.windowTitle(), "XY Synthesis Range Settings");
            EXPECT_EQ(dlg.parentWidget(), m_view);
            dlg.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("xy_synth_range_dlg.png")));
        }));
    };
    expectRange([this] { CtrlShiftZ(); });
    QAction* range = m_xy->Action(ID_SYNTHESIS_RANGE);
    ASSERT_TRUE(range && range->isEnabled());
    auto* rangeButton = qobject_cast<QToolButton*>(m_xy->ToolBar()->widgetForAction(range));
    ASSERT_TRUE(rangeButton);
    expectRange([rangeButton] { QTest::mouseClick(rangeButton, Qt::LeftButton); });
    CXyStatusBar* bar = m_xy->StatusBar();
    expectRange([bar] {
        // The click goes to the middle of the pane as the bar itself reports it, so the test does
        // not depend on the pane's width. The events are run inside the opener, so that anything
        // the double click has posted happens while the dialog is still being waited for.
        test::DoubleClick(bar, Qt::LeftButton, {}, bar->PaneRect(kXyStatusRangePane).center());
        QCoreApplication::processEvents();
    });
    // Settings menu items of the XY window.
    m_frame->UpdateCommandUI();
    ASSERT_TRUE(MenuItem("&Settings", 33460));
    EXPECT_TRUE(MenuItem("&Settings", 33460)->isEnabled());

    EXPECT_TRUE(WithDialog<CXyGraphSetDlg>([this] { CtrlG(); },
                                           [](CXyGraphSetDlg& dlg) {
                                               EXPECT_EQ(dlg.windowTitle(), "XY Graph Settings");
                                               dlg.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("xy_graph_set_dlg.png")));
                                           }));
    auto* graphButton = qobject_cast<QToolButton*>(m_xy->ToolBar()->widgetForAction(m_xy->Action(ID_GRAPH_SETTINGS)));
    ASSERT_TRUE(graphButton);
    EXPECT_TRUE(WithDialog<CXyGraphSetDlg>([graphButton] { QTest::mouseClick(graphButton, Qt::LeftButton); },
                                           [](CXyGraphSetDlg&) {}));
    // With the time-axis window active, Ctrl+G is the waveform graph settings; Ctrl+Shift+Z does nothing.
    Area()->setActiveSubWindow(m_wave);
    QCoreApplication::processEvents();
    EXPECT_TRUE(WithDialog<CWaveGraphSetDlg>([this] { CtrlG(); },
                                             [](CWaveGraphSetDlg&) {}));
    // Here the helper has to return false: with the time-axis window in front the key must not
    // reach the XY window, although that window is still open.
    EXPECT_FALSE(WithDialog<CXySynthRangeDlg>([this] { CtrlShiftZ(); }, [](CXySynthRangeDlg&) {}));
}

// The cursor window serves whichever XY window is active. The test goes from the XY window to its
// time-axis window and back: the tool window stays open throughout, loses its file name, values
// and pair choices, and gets them back on return.
TEST_F(XyDialogsTest, CtrlYAndTheToolbarToggleTheCursorWindowWhichClearsForATimeAxisWindow)
{
    OpenXy(XyRecordingSpec());
    SetMode(kXyModeVolt);
    CXyCsrDlg* dlg = PressCtrlY();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->windowTitle(), "XY Cursor <R0001.MEM>");
    EXPECT_NE(dlg->FieldText(CXyCsrDlg::RowX, CXyCsrDlg::ColA), "---");
    EXPECT_TRUE(dlg->PairList(CXyCsrDlg::RowX, 0)->isEnabled());
    dlg->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("xy_csr_dlg.png")));

    // processEvents lets the change of the active window reach the tool window before its texts
    // are read.
    Area()->setActiveSubWindow(m_wave);
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->windowTitle(), "XY Cursor");
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(dlg->FieldText(r, c), "---");
            EXPECT_FALSE(dlg->Spin(r, c)->isEnabled());
        }
    EXPECT_FALSE(dlg->PairList(CXyCsrDlg::RowX, 0)->isEnabled());
    EXPECT_TRUE(dlg->ChannelLabel(CXyCsrDlg::RowX, 0)->text().isEmpty());

    Area()->setActiveSubWindow(m_xy);
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->windowTitle(), "XY Cursor <R0001.MEM>");
    QToolButton* button = MainButton(33495);
    ASSERT_TRUE(button);
    // Closing and opening again go through the same dialog object, so `dlg` stays usable and
    // IsCreated tells whether its window exists.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(dlg->IsCreated());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(dlg->IsCreated());
}

// ---------------------------------------------------------------------------------------------------------
// Synthesis range

TEST_F(XyDialogsTest, SynthesisRangeShowsTheLimitsClampsSwapsStepsAndRefusesEmptyText)
{
    // With the trigger at sample 100, the dialog counts from the trigger and shows -100 to 899,
    // while the view's state counts from the first sample, 0 to 999. Each number typed below is
    // therefore 100 less than the one expected in the view.
    OpenXy(LongSpec(1000, 100));
    const double dt = m_xy->Document().Header(0).GetSamplingInterval();
    ASSERT_TRUE(WithDialog<CXySynthRangeDlg>([this] { CtrlShiftZ(); }, [&](CXySynthRangeDlg& dlg) {
        EXPECT_FALSE(dlg.IsPreview());
        EXPECT_EQ(dlg.RangeLine()->text().toStdString(), "Selection range : " + FormatTimeSpan(-100 * dt, dt) +
                                                             " (-100) to " + FormatTimeSpan(899 * dt, dt) + " (899)");
        EXPECT_EQ(dlg.StartEdit()->text(), "-100");
        EXPECT_EQ(dlg.EndEdit()->text(), "899");
        EXPECT_EQ(dlg.EndTime()->text().toStdString(), " " + FormatTimeSpan(899 * dt, dt));

        Retype(dlg.StartEdit(), "-100");
        // The dialog turns the typed number into a sample index while typing goes on, before any
        // OK: -100 plus the trigger position 100 is 0.
        EXPECT_EQ(dlg.range.start, 0);
        // The up arrow lowers the number and stops at the minimum.
        Retype(dlg.StartEdit(), "-99");
        // The first argument chooses the start or the end field, the second the up or the down
        // arrow. From -99 the up arrow goes to -100, the second click finds the minimum and
        // changes nothing, and the down arrow returns to -99.
        QTest::mouseClick(dlg.StepButton(true, true), Qt::LeftButton);
        EXPECT_EQ(dlg.StartEdit()->text(), "-100");
        QTest::mouseClick(dlg.StepButton(true, true), Qt::LeftButton);
        EXPECT_EQ(dlg.StartEdit()->text(), "-100");
        QTest::mouseClick(dlg.StepButton(true, false), Qt::LeftButton);
        EXPECT_EQ(dlg.StartEdit()->text(), "-99");

        // Out of range: corrected and shown, a second OK closes.
        Retype(dlg.StartEdit(), "-100");
        Retype(dlg.EndEdit(), "5000");
        // Return acts as OK. The end 5000 lies beyond the last sample, so it becomes 899 and the
        // dialog stays open to let the user see the corrected value.
        QTest::keyClick(dlg.EndEdit(), Qt::Key_Return);
        EXPECT_EQ(dlg.EndEdit()->text(), "899");
        ASSERT_TRUE(dlg.isVisible());
        // Reversed: swapped.
        Retype(dlg.StartEdit(), "500");
        Retype(dlg.EndEdit(), "200");
        // Start 500 and end 200 are exchanged, and again the dialog stays open. Neither this nor
        // the clamping above shows a message, which the count of exactly one message below
        // confirms.
        dlg.accept();
        EXPECT_EQ(dlg.StartEdit()->text(), "200");
        EXPECT_EQ(dlg.EndEdit()->text(), "500");
        ASSERT_TRUE(dlg.isVisible());
        // Empty: refused with the message.
        Retype(dlg.EndEdit(), "");
        dlg.accept();
        ASSERT_TRUE(dlg.isVisible());
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_EQ(m_messages.texts[0], "Enter a numeric value.");
        EXPECT_EQ(m_view->State().rangeLast, 999u) << "nothing reaches the view before OK";
        Retype(dlg.EndEdit(), "500");
        dlg.accept();
        EXPECT_FALSE(dlg.isVisible());
    }));
    // The accepted 200 and 500 arrive as 300 and 600, moved by the trigger position 100.
    EXPECT_EQ(m_view->State().rangeFirst, 300u);
    EXPECT_EQ(m_view->State().rangeLast, 600u);
    EXPECT_EQ(m_xy->StatusBar()->PaneText(kXyStatusRangePane).toStdString(), ComposeXyRangeText(m_view->State()));
    // The pane must have left the text of the whole range. Comparing only with ComposeXyRangeText
    // would also pass if neither the state nor the pane had changed.
    EXPECT_NE(m_xy->StatusBar()->PaneText(kXyStatusRangePane).toStdString(),
              RangeEndText(-100, false, dt) + " to " + RangeEndText(899, false, dt) + " ");
}

// The recording is altered before it is opened and goes straight into an XY window, so OpenXy is
// not used and m_xy and m_view stay null here. The time texts are empty for such a record, and
// what remains is their separators with the sample numbers, hence the two blanks in "Selection
// range :  (-100)".
TEST_F(XyDialogsTest, AnExternallyClockedRecordShowsSampleNumbersInPlaceOfTimes)
{
    Start();
    RecordingBuilder file = Make6121(LongSpec(1000, 100));
    file.Block(0).Cell(11, "EXT");
    const std::string path = m_dir.filePath(QStringLiteral("E0001.MEM")).toStdString();
    ASSERT_TRUE(WriteFile(path, file.Build()));
    auto* xy = qobject_cast<CXyChildFrame*>(Open(path, FrameXy));
    ASSERT_TRUE(xy);
    ASSERT_TRUE(xy->Document().Header(0).IsExternalSampling());
    ASSERT_TRUE(WithDialog<CXySynthRangeDlg>([this] { CtrlShiftZ(); }, [](CXySynthRangeDlg& dlg) {
        EXPECT_EQ(dlg.RangeLine()->text(), "Selection range :  (-100) to  (899)");
        EXPECT_EQ(dlg.StartTime()->text(), " (-100)");
        EXPECT_EQ(dlg.EndTime()->text(), " (899)");
    }));
}

// The preview timer is called by hand and the clock is moved by hand, so both sides of the 100 ms
// limit can be checked. What a preview has sent to the view is not taken back by Cancel.
TEST_F(XyDialogsTest, PreviewPlotsOneTickAfterTheLastKeystrokeAndCancelKeepsIt)
{
    OpenXy(LongSpec(1000, 100));
    // Without the preview the ticks send nothing.
    ASSERT_TRUE(WithDialog<CXySynthRangeDlg>([this] { CtrlShiftZ(); }, [this](CXySynthRangeDlg& dlg) {
        Retype(dlg.EndEdit(), "250");
        // A full second is far beyond the 100 ms wait, so only the switched-off preview can
        // explain that the view keeps 999.
        m_clock.now += 1000;
        dlg.OnTimer(CXySynthRangeDlg::kPreviewTimer);
        QCoreApplication::processEvents();
        EXPECT_FALSE(dlg.IsPreviewPending());
        EXPECT_EQ(m_view->State().rangeLast, 999u);
    }));
    EXPECT_EQ(m_view->State().rangeLast, 999u);

    // Shift held as the command starts.
    m_shift = true;
    ASSERT_TRUE(WithDialog<CXySynthRangeDlg>([this] { CtrlShiftZ(); }, [this](CXySynthRangeDlg& dlg) {
        // Shift counts at the moment the command starts. Releasing it here leaves the preview on,
        // as the next check shows.
        m_shift = false;
        ASSERT_TRUE(dlg.IsPreview());
        Retype(dlg.EndEdit(), "2");
        // The wait starts again with each keystroke. "2" is typed, 60 ms pass, "50" is typed and
        // 99 ms pass: that is 159 ms since the first key but 99 since the last, so nothing may be
        // plotted. One more millisecond plots 250, which is index 350 with the trigger at 100.
        m_clock.now += 60;
        QTest::keyClicks(dlg.EndEdit(), QStringLiteral("50"));
        m_clock.now += 99;
        dlg.OnTimer(CXySynthRangeDlg::kPreviewTimer);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_view->State().rangeLast, 999u) << "99 ms after the last keystroke";
        m_clock.now += 1;
        dlg.OnTimer(CXySynthRangeDlg::kPreviewTimer);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_view->State().rangeLast, 350u);
        EXPECT_EQ(m_xy->StatusBar()->PaneText(kXyStatusRangePane).toStdString(), ComposeXyRangeText(m_view->State()));
        // A step is previewed too.
        QTest::mouseClick(dlg.StepButton(false, false), Qt::LeftButton);
        m_clock.now += 100;
        dlg.OnTimer(CXySynthRangeDlg::kPreviewTimer);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_view->State().rangeLast, 351u);
        // By now the view holds 351, from the typed 350 and one step of the end arrow. Leaving
        // with Cancel must not bring back 999.
        dlg.reject();
    }));
    EXPECT_EQ(m_view->State().rangeLast, 351u) << "Cancel keeps what the preview applied";
}

// ---------------------------------------------------------------------------------------------------------
// Graph settings

TEST_F(XyDialogsTest, GraphSettingsLayoutGaugesAndAll)
{
    OpenXy(XyRecordingSpec());
    const int type = m_view->GetGaugeType(false);
    // The refused Apply below tries to set type 3 and must leave the old one. If the view began
    // with 3, that check could not tell a refusal from a write.
    ASSERT_NE(type, 3);
    ASSERT_TRUE(WithDialog<CXyGraphSetDlg>([this] { CtrlG(); },
                                           [&](CXyGraphSetDlg& dlg) {
        EXPECT_FALSE(dlg.ApplyButton()->isEnabled());
        // Two columns, one row.
        const int item = dlg.LayoutCombo()->findText(QStringLiteral("2 x 1"));
        ASSERT_GE(item, 0);
        dlg.LayoutCombo()->setCurrentIndex(item);
        // The graph lists follow the layout chosen in the dialog at once, before Apply: two
        // columns by one row make two graphs, G1 and G2. The new layout also marks rows as
        // changed, checked on the last one, index 15.
        ASSERT_EQ(dlg.GraphCombo(0)->count(), 2);
        EXPECT_EQ(dlg.GraphCombo(0)->itemText(1), "G2");
        EXPECT_TRUE(dlg.IsRowChanged(15));

        // A count of 17 with Multiple is refused and nothing is written.
        dlg.TypeCombo(false)->setCurrentIndex(3);
        EXPECT_TRUE(dlg.CountEdit(false)->isEnabled());
        // 17 is one above the limit of 16. The refusal covers the whole dialog: the layout chosen
        // earlier is not written either, so the view still has one column and its old gauge type.
        dlg.CountEdit(false)->SetValue(17);
        QTest::mouseClick(dlg.ApplyButton(), Qt::LeftButton);
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_EQ(m_messages.texts[0], "Enter a numeric value from 2 to 16.");
        EXPECT_FALSE(dlg.ApplyButton()->isEnabled());
        EXPECT_EQ(m_view->GetGaugeType(false), type);
        EXPECT_EQ(m_view->GetDivideColumns(), 1);
        // A type other than Multiple locks the count field. The count is put back into its range
        // as well, so that 17 is not left behind for the OK at the end.
        dlg.TypeCombo(false)->setCurrentIndex(1);
        EXPECT_FALSE(dlg.CountEdit(false)->isEnabled());
        dlg.CountEdit(false)->SetValue(4);

        // Dual only with a Y gauge.
        dlg.TypeCombo(true)->setCurrentIndex(0);
        EXPECT_FALSE(dlg.DualBox()->isEnabled());
        dlg.TypeCombo(true)->setCurrentIndex(2);
        EXPECT_TRUE(dlg.DualBox()->isEnabled());

        // "All" follows the sixteen show checks and sets them.
        QTest::mouseClick(dlg.AllBox(), Qt::LeftButton);
        for (int r = 0; r < CXyGraphSetDlg::kRows; ++r)
            EXPECT_EQ(dlg.ShowBox(r)->isChecked(), dlg.AllBox()->isChecked());
        if (!dlg.AllBox()->isChecked())
            QTest::mouseClick(dlg.AllBox(), Qt::LeftButton);
        QTest::mouseClick(dlg.ShowBox(7), Qt::LeftButton);
        EXPECT_FALSE(dlg.AllBox()->isChecked());
        QTest::mouseClick(dlg.ShowBox(7), Qt::LeftButton);
        EXPECT_TRUE(dlg.AllBox()->isChecked());
        // List entry 1 is G2, and the view counts graphs from 0 as well, so GetPairGraph(3) must
        // be 1 after OK.
        dlg.GraphCombo(3)->setCurrentIndex(1);
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        EXPECT_FALSE(dlg.isVisible());
    }));
    EXPECT_EQ(m_view->GetDivideRows(), 1);
    EXPECT_EQ(m_view->GetDivideColumns(), 2);
    ASSERT_EQ(m_view->Layout().graphCount, 2);
    EXPECT_EQ(m_view->Layout().graphs[0].graph.top, m_view->Layout().graphs[1].graph.top) << "one row of two";
    EXPECT_LT(m_view->Layout().graphs[0].graph.left, m_view->Layout().graphs[1].graph.left);
    EXPECT_EQ(m_view->GetPairGraph(3), 1);
    EXPECT_EQ(m_view->GetGaugeType(false), 1);
    EXPECT_EQ(m_view->GetGaugeType(true), 2);
    for (int r = 0; r < 16; ++r)
        EXPECT_TRUE(m_view->IsPairShown(r));
}

// Covers what Apply does while the dialog stays open: it writes the rows, lays the view out again
// and refreshes the tool windows. The cursor window is opened first because the refresh is read
// from it.
TEST_F(XyDialogsTest, GraphSettingsApplyKeepsAnUnofferedChannelRefreshesAndSurvivesCancel)
{
    OpenXy(XyRecordingSpec());
    SetMode(kXyModeVolt);
    // Channel 7 is not in the recording: the row shows no selection and keeps it.
    m_view->SetPairChannel(5, 0, 0, 7, 0);
    CXyCsrDlg* cursors = PressCtrlY();
    ASSERT_TRUE(cursors);
    Area()->setActiveSubWindow(m_xy);
    QCoreApplication::processEvents();
    const int layouts = m_view->LayoutCount();
    ASSERT_TRUE(WithDialog<CXyGraphSetDlg>([this] { CtrlG(); },
                                           [&](CXyGraphSetDlg& dlg) {
        // Selection -1 stands for a channel that the list cannot offer. Only the X side of row 5
        // is affected; its Y list still has a selection.
        EXPECT_EQ(dlg.ChannelCombo(5, 0)->currentIndex(), -1);
        EXPECT_GE(dlg.ChannelCombo(5, 1)->currentIndex(), 0);
        ASSERT_EQ(dlg.ChannelCombo(0, 0)->count(), 2);
        EXPECT_EQ(dlg.ChannelCombo(0, 0)->itemText(1).toStdString(),
                  m_xy->Document().Header(0).GetAnalogChannelName(0, 1, 0));
        // Changing the style gives row 5 something to write. Apply then has to write the new style
        // without replacing channel 7 by the empty selection, which the checks after the dialog
        // confirm.
        dlg.StyleCombo(5)->setCurrentIndex(3);
        // Pair 0's X channel becomes the second channel.
        dlg.ChannelCombo(0, 0)->setCurrentIndex(1);
        // Takes the place of the colour dialog, which would otherwise wait for a user. Returning
        // true means that a colour was chosen.
        dlg.pickColor = [](ColorRef& c, QWidget*) {
            c = Rgb(1, 2, 3);
            return true;
        };
        QTest::mouseClick(dlg.ColorButton(2), Qt::LeftButton);
        EXPECT_EQ(dlg.ColorButton(2)->GetColor(), Rgb(1, 2, 3));
        QTest::mouseClick(dlg.ApplyButton(), Qt::LeftButton);
        EXPECT_FALSE(dlg.ApplyButton()->isEnabled());
        EXPECT_GT(m_view->LayoutCount(), layouts) << "hint 1 lays the view out again";
        EXPECT_EQ(cursors->ChannelLabel(CXyCsrDlg::RowX, 0)->text().toStdString(),
                  "[" + m_xy->Document().Header(0).GetAnalogChannelName(0, 1, 0) + "]")
            << "the tool windows were refreshed";
        dlg.reject();
    }));
    EXPECT_EQ(m_view->GetPairChannel(5, 0), 7);
    EXPECT_EQ(m_view->GetPairStyle(5), 3);
    EXPECT_EQ(m_view->GetPairChannel(0, 0), 1);
    EXPECT_EQ(m_view->GetPairColor(2), Rgb(1, 2, 3)) << "Cancel after Apply keeps the applied changes";
}

// ---------------------------------------------------------------------------------------------------------
// XY cursor window

TEST_F(XyDialogsTest, CursorWindowEnablesByModeAndFollowsTheChosenPair)
{
    // Goes through the cursor modes in turn: with hidden cursors everything is blank and locked,
    // in volt mode the X and Y rows work and the time row is locked, in trace mode the time row
    // takes over and the X row only shows values.
    OpenXy(XyRecordingSpec());
    m_view->State().cursorMode = {kXyModeHidden, kXyModeHidden};
    CXyCsrDlg* dlg = PressCtrlY();
    ASSERT_TRUE(dlg);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(dlg->FieldText(r, c), "---");
            EXPECT_FALSE(dlg->Spin(r, c)->isEnabled());
        }
        EXPECT_FALSE(dlg->PairList(r, 0)->isEnabled());
        EXPECT_FALSE(dlg->PairList(r, 1)->isEnabled());
    }
    EXPECT_FALSE(dlg->RowLabel(CXyCsrDlg::RowTime)->isEnabled());

    SetMode(kXyModeVolt);
    m_view->GetDocument()->UpdateXyCsrDlg();
    EXPECT_FALSE(dlg->RowLabel(CXyCsrDlg::RowTime)->isEnabled());
    EXPECT_FALSE(dlg->Field(CXyCsrDlg::RowTime, 0)->isEnabled());
    EXPECT_FALSE(dlg->PairList(CXyCsrDlg::RowTime, 0)->isEnabled());
    EXPECT_EQ(dlg->PairList(CXyCsrDlg::RowTime, 0)->currentIndex(), -1);
    EXPECT_TRUE(dlg->Spin(CXyCsrDlg::RowY, CXyCsrDlg::ColBA)->isEnabled());
    EXPECT_EQ(dlg->FieldText(CXyCsrDlg::RowX, 0), VoltCsrValueText(m_view->GetVoltCursorValue(0, 0), 0));

    QComboBox* list = dlg->PairList(CXyCsrDlg::RowX, 0);
    ASSERT_TRUE(list->isEnabled());
    list->setFocus();
    // Home selects the first entry whatever was selected before, and two steps down reach the
    // third, "XY3", which is pair index 2. Only cursor A of the X axis may change its pair.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentText(), "XY3");
    EXPECT_EQ(m_view->GetCursorPair(0, 0), 2);
    EXPECT_EQ(m_view->GetCursorPair(1, 0), m_view->State().cursors[1][kXyModeVolt][0].pair) << "the Y cursor stays";

    // The X spins move the volt cursor: the upper arrow forward; B-A keeps the distance.
    const int a = m_view->GetCursorPosition(0, 0);
    const int b = m_view->GetCursorPosition(0, 1);
    // A moves from a to a + 1. The B-A spin then moves both cursors down by one, A back to a and B
    // to b - 1, so their distance b - a - 1 stays as it was before that click.
    QTest::mouseClick(dlg->Spin(CXyCsrDlg::RowX, 0)->findChild<QToolButton*>(QStringLiteral("up")), Qt::LeftButton);
    EXPECT_EQ(m_view->GetCursorPosition(0, 0), a + 1);
    QTest::mouseClick(dlg->Spin(CXyCsrDlg::RowX, 2)->findChild<QToolButton*>(QStringLiteral("down")), Qt::LeftButton);
    EXPECT_EQ(m_view->GetCursorPosition(0, 0), a);
    EXPECT_EQ(m_view->GetCursorPosition(0, 1), b - 1);
    EXPECT_EQ(dlg->FieldText(CXyCsrDlg::RowX, 0), VoltCsrValueText(m_view->GetVoltCursorValue(0, 0), 0));

    SetMode(kXyModeTrace);
    m_view->GetDocument()->UpdateXyCsrDlg();
    EXPECT_TRUE(dlg->Field(CXyCsrDlg::RowTime, 0)->isEnabled());
    EXPECT_TRUE(dlg->Spin(CXyCsrDlg::RowTime, 0)->isEnabled());
    EXPECT_FALSE(dlg->PairList(CXyCsrDlg::RowX, 0)->isEnabled());
    EXPECT_FALSE(dlg->Spin(CXyCsrDlg::RowX, 0)->isEnabled());
    EXPECT_NE(dlg->FieldText(CXyCsrDlg::RowTime, 0), "---");
}

// Checks where the value notations change to an exponent and how units are shown. The recorded
// value stays the same throughout; the channel's scaling is altered so that the cursor shows the
// wanted size.
TEST_F(XyDialogsTest, CursorValueFormsAndUnits)
{
    OpenXy(LongSpec(1000, 0));
    SetMode(kXyModeTrace);
    // In trace mode both axes mark the same sample. The state is written directly here, so X and Y
    // have to be set to 500 each.
    m_view->State().cursors[0][kXyModeTrace][0].position = 500;
    m_view->State().cursors[1][kXyModeTrace][0].position = 500;
    // Pair 1 follows the second channel on X, so that A and B differ in unit.
    m_view->SetPairChannel(1, 0, 0, 1, 0);
    m_view->SetCursorPair(0, 1, 1, false);
    CQuonDoc& doc = m_xy->Document();
    AnalogChInfo* ch = doc.Header(0).Analog(m_view->GetPairChannel(0, 0) & 0xFFFF);
    ASSERT_TRUE(ch);
    const int channel = m_view->GetPairChannel(0, 0) & 0xFFFF;
    const double plain = doc.GetAnalogValueByRecState(channel, 500, 0);
    ASSERT_NE(plain, 0.0);
    // With the offset 0 the shown value is the recorded one times the ratio, so a ratio of target
    // / plain yields the target. This is why `plain` must not be 0 and is read before scaling is
    // switched on.
    ch->ScalingOn = 1;
    ch->TwoPoint = 0;
    ch->ScalingOffset = 0.0;
    ch->ScalingUnit = "Pa";
    CXyCsrDlg* dlg = PressCtrlY();
    ASSERT_TRUE(dlg);

    struct Case {
        double target;
        int command;
        bool exponent;
    };
    // One value on each side of the limit for each notation: fixed writes 1.5e11 in full and
    // 1.5e12 with an exponent, SI still has a form for 1.5e21 but not for 1.5e22.
    const Case cases[] = {
        {1.5e12, ID_XY_FIXED, true},
        {1.5e11, ID_XY_FIXED, false},
        {1.5e21, ID_XY_SI, false},
        {1.5e22, ID_XY_SI, true},
    };
    for (const Case& c : cases) {
        ch->ScalingRatio = c.target / plain;
        // The command also has to rewrite the field when its notation is already chosen, as in the
        // second and fourth case. The ratio is therefore set first. The notation number is the
        // distance of the command from ID_XY_EXPONENT, so these command numbers must stay in
        // sequence.
        RunMenuCommand(*dlg, c.command);
        const double value = doc.GetAnalogValueByRecState(channel, 500, 0);
        const std::string text = dlg->FieldText(CXyCsrDlg::RowX, 0);
        EXPECT_EQ(text, VoltCsrValueText(value, c.command - ID_XY_EXPONENT)) << c.target;
        EXPECT_EQ(text.find("E+") != std::string::npos, c.exponent) << text;
    }

    // Show Unit: each value its unit; B-A of two units none.
    RunMenuCommand(*dlg, ID_XY_SHOW_UNIT);
    ASSERT_TRUE(dlg->GetShowUnit());
    const CWaveHeadInfo& head = doc.Header(0);
    const std::string unitA = head.GetChannelUnit(0, channel);
    const std::string unitB = head.GetChannelUnit(0, 1);
    ASSERT_NE(unitA, unitB);
    EXPECT_NE(dlg->FieldText(CXyCsrDlg::RowX, 0).find("\r\n" + unitA), std::string::npos);
    EXPECT_NE(dlg->FieldText(CXyCsrDlg::RowX, 1).find("\r\n" + unitB), std::string::npos);
    // A difference between values of two units has no unit of its own, so the field carries a
    // number without a second line. The last check makes sure that it is a number and not the
    // blank "---".
    EXPECT_EQ(dlg->FieldText(CXyCsrDlg::RowX, 2).find("\r\n"), std::string::npos);
    EXPECT_NE(dlg->FieldText(CXyCsrDlg::RowX, 2), "---");
}

TEST_F(XyDialogsTest, TimeSpinsAccelerateAndStayInTheRange)
{
    OpenXy(LongSpec(30000, 0));
    SetMode(kXyModeTrace);
    CXyCsrDlg* dlg = PressCtrlY();
    ASSERT_TRUE(dlg);
    dlg->SetClock(&m_clock);
    // Presses an arrow, lets the test clock run for `ms` and releases it. The step grows with the
    // time held: 1 at 0 ms, 5 at 2.5 s and 10000 at 12 s.
    const auto hold = [this, dlg](int column, const char* arrow, int ms) {
        QToolButton* button = dlg->Spin(CXyCsrDlg::RowTime, column)->findChild<QToolButton*>(QString::fromLatin1(arrow));
        QTest::mousePress(button, Qt::LeftButton);
        m_clock.now += ms;
        QTest::mouseRelease(button, Qt::LeftButton);
    };
    m_view->SetCursorPosition(0, 0, 100, false);
    hold(0, "up", 12000);
    EXPECT_EQ(m_view->GetCursorPosition(0, 0), 10100) << "12 s held: steps of 10000";
    // The time row moves the cursor of both axes, since a trace cursor is one sample with an X and
    // a Y value.
    EXPECT_EQ(m_view->GetCursorPosition(1, 0), 10100);
    hold(0, "up", 0);
    EXPECT_EQ(m_view->GetCursorPosition(0, 0), 10101);
    hold(0, "down", 2500);
    EXPECT_EQ(m_view->GetCursorPosition(0, 0), 10096);
    m_view->SetCursorPosition(0, 0, 25000, false);
    // 25000 plus a step of 10000 would be 35000; the cursor stops at 29999, the last of the 30000
    // samples.
    hold(0, "up", 12000);
    EXPECT_EQ(m_view->GetCursorPosition(0, 0), 29999) << "never past the range";
    // At 10000 a hold, three are needed to come down from 29999: 19999, 9999 and then the stop at
    // 0.
    hold(0, "down", 13000);
    hold(0, "down", 13000);
    hold(0, "down", 13000);
    EXPECT_EQ(m_view->GetCursorPosition(0, 0), 0);

    // B-A at the end of the range moves neither past it and keeps the distance.
    m_view->SetCursorPosition(0, 0, 29994, false);
    m_view->SetCursorPosition(0, 1, 29999, false);
    // B already stands on the last sample, so A may not move alone: that would shrink the distance
    // of 5. Downwards both have room and move by one.
    hold(2, "up", 0);
    EXPECT_EQ(m_view->GetCursorPosition(0, 0), 29994);
    EXPECT_EQ(m_view->GetCursorPosition(0, 1), 29999);
    hold(2, "down", 0);
    EXPECT_EQ(m_view->GetCursorPosition(0, 0), 29993);
    EXPECT_EQ(m_view->GetCursorPosition(0, 1), 29998);
    EXPECT_EQ(dlg->FieldText(CXyCsrDlg::RowTime, 2),
              m_xy->Document().FormatPositionText(5, PositionDateTime + 1, true, true, 0));
}

TEST_F(XyDialogsTest, CopyAllRowsInVoltAndTraceMode)
{
    OpenXy(XyRecordingSpec());
    SetMode(kXyModeVolt);
    CXyCsrDlg* dlg = PressCtrlY();
    ASSERT_TRUE(dlg);
    // Joins cells with tabs and ends the line. Testing for an empty string alone would lose the
    // tab after an empty first cell, so the address of the cell is compared too: "", "A cursor",
    // "B cursor", "B-A" must give a line that begins with a tab.
    const auto line = [](std::initializer_list<std::string> cells) {
        std::string s;
        for (const std::string& c : cells)
            s += (s.empty() && &c == cells.begin() ? "" : "\t") + c;
        return s + "\r\n";
    };
    // A value with its unit takes two lines in the window but has to stay in one cell of the
    // copied table, so the line break becomes a blank. The loop ends because the replacement
    // contains no line break.
    const auto flat = [](std::string s) {
        for (std::size_t p; (p = s.find("\r\n")) != std::string::npos;)
            s.replace(p, 2, " ");
        return s;
    };
    const auto values = [&](const char* title, int row) {
        return line({title, flat(dlg->FieldText(row, 0)), flat(dlg->FieldText(row, 1)), flat(dlg->FieldText(row, 2))});
    };
    // The pair line has cells for A and B only, each the pair's name followed by its channel
    // label, as in "XY1[". There is no cell for B-A, because a difference has no pair of its own.
    const auto pairs = [&](int row) {
        return line({"Graph[CH]", dlg->PairList(row, 0)->currentText().toStdString() + dlg->ChannelLabel(row, 0)->text().toStdString(),
                     dlg->PairList(row, 1)->currentText().toStdString() + dlg->ChannelLabel(row, 1)->text().toStdString()});
    };
    const std::string captions = line({"", "A cursor", "B cursor", "B-A"});
    // Units are switched on before copying so that the fields really contain line breaks; without
    // them the flattening would not be tested.
    RunMenuCommand(*dlg, ID_XY_SHOW_UNIT);
    RunMenuCommand(*dlg, ID_XY_COPY_ALL);
    ASSERT_NE(dlg->FieldText(CXyCsrDlg::RowX, 0).find("\r\n"), std::string::npos) << "values with their units";
    const std::string volt =
        captions + values("X-axis", CXyCsrDlg::RowX) + pairs(CXyCsrDlg::RowX) + values("Y-axis", CXyCsrDlg::RowY) + pairs(CXyCsrDlg::RowY);
    EXPECT_EQ(dlg->LastCopiedText().toStdString(), volt);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), volt);
    EXPECT_EQ(volt.find("Time"), std::string::npos);
    EXPECT_NE(volt.find("\tXY1["), std::string::npos);

    SetMode(kXyModeTrace);
    m_view->GetDocument()->UpdateXyCsrDlg();
    RunMenuCommand(*dlg, ID_XY_COPY_ALL);
    // Trace mode puts the time row in front of the X row. It has no pair line after it, unlike the
    // X and Y rows.
    EXPECT_EQ(dlg->LastCopiedText().toStdString(),
              captions + values("Time", CXyCsrDlg::RowTime) + values("X-axis", CXyCsrDlg::RowX) + pairs(CXyCsrDlg::RowX) +
                  values("Y-axis", CXyCsrDlg::RowY) + pairs(CXyCsrDlg::RowY));
}

// Closing the cursor window stores its notations and its place, and opening it reads them again.
// The stored numbers checked here are 3 for sample numbers, 2 for the SI form and 1 for units
// shown; changing the numbering would change the meaning of settings already saved.
TEST_F(XyDialogsTest, CursorWindowSettingsGoToTheProfileAndComeBack)
{
    OpenXy(XyRecordingSpec());
    SetMode(kXyModeTrace);
    CXyCsrDlg* dlg = PressCtrlY();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->FieldText(CXyCsrDlg::RowTime, 0), m_xy->Document().FormatDateTimeText(0, 0));
    RunMenuCommand(*dlg, ID_XY_NUMBER);
    EXPECT_EQ(dlg->FieldText(CXyCsrDlg::RowTime, 0),
              m_xy->Document().FormatPositionText(0, PositionSampleNumber, false, true, 0));
    RunMenuCommand(*dlg, ID_XY_SI);
    RunMenuCommand(*dlg, ID_XY_SHOW_UNIT);
    // This press closes the window, and only then are the settings in the profile. The helper
    // returns null here, but `dlg` is still valid.
    PressCtrlY();
    ASSERT_FALSE(dlg->IsCreated());
    EXPECT_EQ(m_profile.GetInt("XyCsrDlg", "TimeNotation", -1), 3);
    EXPECT_EQ(m_profile.GetInt("XyCsrDlg", "ValFormat", -1), 2);
    EXPECT_EQ(m_profile.GetInt("XyCsrDlg", "ShowUnit", -1), 1);
    EXPECT_TRUE(m_profile.HasEntry("XyCsrDlg", "Placement"));
    // The same dialog object is opened again and still had notation 3 when it closed. Writing 2 in
    // between proves that opening reads the profile and does not just keep the old members.
    m_profile.WriteInt("XyCsrDlg", "TimeNotation", 2);
    ASSERT_TRUE(PressCtrlY());
    EXPECT_EQ(dlg->GetTimeNotation(), 2);
    EXPECT_EQ(dlg->GetValueFormat(), 2);
    EXPECT_TRUE(dlg->GetShowUnit());
    EXPECT_EQ(dlg->FieldText(CXyCsrDlg::RowTime, 0), m_xy->Document().FormatPositionText(0, PositionSeconds, false, true, 0));
}

}  // namespace
}  // namespace quon::test
