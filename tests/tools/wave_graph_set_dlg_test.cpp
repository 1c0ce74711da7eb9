// "Waveform Graph Settings" over a fake time-axis view of two joined files: the graph and colour rules of
// its context menu, what the lines show, Apply, OK and Cancel.
#include "ch_set_fakes.h"

#include "common/color_font.h"
#include "common/wave_color_palette.h"
#include "platform/color_button.h"
#include "platform/int_spin_edit.h"
#include "settings/wave_graph_set_dlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

namespace quon {
namespace {

using namespace test;

// Joins two fake files in one document, puts a view over them and builds the dialog on that view.
// Tests drive the dialog's real controls, then compare the rows and the view's records to see what
// each step wrote.
class WaveGraphSetDlgTest : public testing::Test {
protected:
    // Two joined files of `perFile` analog channels each (channels 0 .. 2 x perFile - 1), one logic unit
    // each, shown in `graphs` graphs.
    void Join(int perFile, int graphs)
    {
        CWaveHeadInfo& head = doc.Header(0);
        head.Joined = 1;
        head.JoinedFileCount = 2;
        // The strides are where the second file's numbering starts: with `perFile` 4, channel 5 is
        // channel 1 of file 2.
        head.Blocks.JoinedChannelStride = perFile;
        head.Blocks.JoinedLogicStride = 1;
        head.LogicChannelCount = 8;
        for (int ch = 0; ch < 2 * perFile; ++ch) {
            head.Analog(ch)->Saved = 1;
            head.Analog(ch)->Kind = 1;
            ChDisplayValues& r = view.R(0, ch);
            r.present = true;
            r.show = 1;
            r.color = Rgb(1, 2, 3);
            r.lineWidth = 1;
        }
        for (int unit = 0; unit < 2; ++unit) {
            head.Logic(unit)->Saved = 1;
            head.Logic(unit)->LogicCh[0].DisplayOn = 1;
            // Logic records are keyed by unit times four, so the first bit of unit 1 is record 4,
            // the same number its line has in the dialog.
            view.R(1, 4 * unit).present = true;
        }
        view.doc = &doc;
        view.graphCount = graphs;
        host.wave = &view;
    }
    CWaveGraphSetDlg& Dialog()
    {
        // The new dialog is built before the assignment destroys the old one, and it starts from
        // whatever the last Apply left in `view`. References from an earlier call are dead after
        // this.
        dlg = std::make_unique<CWaveGraphSetDlg>(view);
        dlg->SetMessageSink(&host.messages);
        return *dlg;
    }
    // Runs a context-menu command as the user picks it from the menu.
    static QAction* MenuItem(CWaveGraphSetDlg& d, int id)
    {
        QMenu* menu = d.BuildContextMenu();
        // Only submenus are searched. An action without data reads as 0, so a separator would
        // match an id of 0.
        for (QAction* top : menu->actions())
            if (top->menu())
                for (QAction* a : top->menu()->actions())
                    if (a->data().toInt() == id)
                        return a;
        return nullptr;
    }
    static void Pick(CWaveGraphSetDlg& d, int id)
    {
        // A failed ASSERT leaves only this helper, not the calling test. Triggering a disabled
        // action does nothing, so the enabled state is checked first.
        QAction* a = MenuItem(d, id);
        ASSERT_TRUE(a) << id;
        ASSERT_TRUE(a->isEnabled()) << id;
        a->trigger();
    }
    static std::vector<int> ShownGraphs(CWaveGraphSetDlg& d, int lines)
    {
        // Reads the combos rather than the rows, which can hold other numbers until the lines are
        // stored.
        std::vector<int> out;
        for (int j = 0; j < lines; ++j)
            out.push_back(d.GraphCombo(j)->currentIndex());
        return out;
    }

    // Members are built in this order and destroyed in reverse: `doc` needs `host`, and the dialog
    // goes first while its view still exists.
    FakeHost host;
    CQuonDoc doc{host};
    FakeChWaveView view;
    std::unique_ptr<CWaveGraphSetDlg> dlg;
};

TEST_F(WaveGraphSetDlgTest, AssignGraphRulesOverTwoJoinedFiles)
{
    Join(4, 4);
    struct Case {
        int command;
        std::vector<int> graphs;
    };
    // By file, channel 5 gets graph 1 because it lies in file 2; by channel, it gets 5 - 4 = 1.
    // The last two rows agree because each file has as many channels as there are graphs.
    const Case cases[] = {
        {ID_ASSIGN_EACH_FILE, {0, 0, 0, 0, 1, 1, 1, 1}},
        {ID_ASSIGN_EACH_CHANNEL, {0, 1, 2, 3, 0, 1, 2, 3}},
        {ID_ASSIGN_IN_ORDER, {0, 1, 2, 3, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        CWaveGraphSetDlg& d = Dialog();
        ASSERT_EQ(d.TabBar()->count(), 2);  // the analog channels and the logic units
        EXPECT_FALSE(d.ApplyButton()->isEnabled());
        Pick(d, c.command);
        EXPECT_EQ(ShownGraphs(d, 8), c.graphs) << c.command;
        // The third command finds its graphs already in the view from the second, so picking a
        // command enables Apply even when no number changes.
        EXPECT_TRUE(d.ApplyButton()->isEnabled());
        d.ApplyButton()->click();
        for (int ch = 0; ch < 8; ++ch)
            EXPECT_EQ(view.R(0, ch).graph, c.graphs[static_cast<std::size_t>(ch)]) << c.command << " " << ch;
    }
}

TEST_F(WaveGraphSetDlgTest, EachChannelPastTheGraphCountShowsAndStoresTheFirstGraph)
{
    Join(8, 4);
    CWaveGraphSetDlg& d = Dialog();
    Pick(d, ID_ASSIGN_EACH_CHANNEL);
    // The rule numbers the channels of a file 0 to 7, but the list has four entries, so 4 to 7
    // fall back to the first.
    EXPECT_EQ(ShownGraphs(d, 8), (std::vector<int>{0, 1, 2, 3, 0, 0, 0, 0}));
    // The rows keep the computed numbers until their lines are stored.
    EXPECT_EQ(d.Rows().analog[5].graph, 5);
    d.ApplyButton()->click();
    // Storing reads the combo back into the row, so the computed 5 becomes the 0 that was on
    // screen.
    EXPECT_EQ(d.Rows().analog[5].graph, 0);
    EXPECT_EQ(view.R(0, 5).graph, 0);
    // Channel 9 is channel 1 of the second file, 9 - 8 = 1, which fits the four graphs and is
    // kept.
    EXPECT_EQ(view.R(0, 9).graph, 1);
}

TEST_F(WaveGraphSetDlgTest, ColourRulesAndThePictureOfTheColourButtons)
{
    Join(4, 4);
    CWaveGraphSetDlg& d = Dialog();
    Pick(d, ID_COLOR_LIGHT_SHADE);
    for (int ch = 0; ch < 8; ++ch) {
        // The second file repeats the first file's colours, darkened: channel 5 shows palette
        // entry 1 scaled by 0.8.
        const ColorRef first = WaveColorPalette[static_cast<std::size_t>(ch % 4)];
        EXPECT_EQ(d.ColorButton(ch)->GetColor(), ch < 4 ? first : ScaleColor(first, 0.8)) << ch;
    }
    Pick(d, ID_COLOR_EACH_CHANNEL);
    // The layout has to settle before the grab, or the button centres mapped below would not match
    // the picture.
    d.resize(d.sizeHint());
    d.show();
    QCoreApplication::processEvents();
    const QImage picture = d.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // The saved picture is for a person to look at; the checks read the image in memory.
    picture.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("wave_graph_set_dlg.png")));
    for (int ch = 0; ch < 8; ++ch) {
        CColorButton* button = d.ColorButton(ch);
        const QPoint at = button->mapTo(&d, button->rect().center());
        const QColor seen = picture.pixelColor(at);
        EXPECT_EQ(Rgb(seen.red(), seen.green(), seen.blue()), WaveColorPalette[static_cast<std::size_t>(ch % 4)]) << ch;
    }
    // OK writes without an Apply before it: channel 6 takes palette entry 6 % 4 = 2.
    d.OkButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(view.R(0, 6).color, WaveColorPalette[2]);
}

TEST_F(WaveGraphSetDlgTest, OneGraphDisablesTheAssignGraphCommands)
{
    Join(4, 1);
    CWaveGraphSetDlg& d = Dialog();
    for (const int id : {ID_ASSIGN_EACH_FILE, ID_ASSIGN_EACH_CHANNEL, ID_ASSIGN_IN_ORDER})
        EXPECT_FALSE(MenuItem(d, id)->isEnabled()) << id;
    EXPECT_TRUE(MenuItem(d, ID_COLOR_RESET)->isEnabled());
    // Index 1 means two graphs. The menu follows this combo at once, although the view still has
    // one graph.
    d.GraphCountCombo()->setCurrentIndex(1);
    EXPECT_TRUE(MenuItem(d, ID_ASSIGN_EACH_FILE)->isEnabled());
}

TEST_F(WaveGraphSetDlgTest, AGraphPastTheCountShowsFirstAndApplyWritesIt)
{
    Join(4, 3);
    // Graph 5 does not exist among three graphs, so the line shows entry 0 while the record keeps
    // 5.
    view.R(0, 2).graph = 5;
    CWaveGraphSetDlg& d = Dialog();
    EXPECT_EQ(d.GraphCombo(2)->count(), 3);
    EXPECT_EQ(d.GraphCombo(2)->currentIndex(), 0);
    // An unchanged row is not written.
    d.ApplyButton()->click();
    EXPECT_EQ(view.R(0, 2).graph, 5);
    // One click on the gauge box marks the row, and a marked row is written whole: the graph on
    // screen, 0, replaces the stored 5 along with the gauge.
    d.GaugeBox(2)->click();
    EXPECT_TRUE(d.ApplyButton()->isEnabled());
    d.ApplyButton()->click();
    EXPECT_EQ(view.R(0, 2).graph, 0);
    EXPECT_EQ(view.R(0, 2).gauge, 1);
    EXPECT_FALSE(d.ApplyButton()->isEnabled());
}

TEST_F(WaveGraphSetDlgTest, GaugeNumberOutsideTwoToSixteenBlocksOk)
{
    Join(4, 4);
    CWaveGraphSetDlg& d = Dialog();
    EXPECT_FALSE(d.GaugeNumberEdit()->isEnabled());
    d.GaugeTypeCombo()->setCurrentIndex(3);
    EXPECT_EQ(d.GaugeTypeCombo()->currentText(), "Multiple");
    EXPECT_TRUE(d.GaugeNumberEdit()->isEnabled());
    // 17 is one past the upper limit. OK then shows one message, leaves the dialog open and writes
    // nothing, so the view's kind stays 1 instead of the chosen 3.
    d.GaugeNumberEdit()->SetValue(17);
    d.OkButton()->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    ASSERT_EQ(host.messages.Shown(), 1);
    EXPECT_EQ(view.gaugeKind, 1);
    // The same dialog accepts a valid number after the refusal.
    d.GaugeNumberEdit()->SetValue(6);
    d.OkButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(view.gaugeKind, 3);
    EXPECT_EQ(view.gaugeNumber, 6);
}

TEST_F(WaveGraphSetDlgTest, ApplyRefreshesAndCancelKeepsWhatApplyWrote)
{
    Join(4, 4);
    CWaveGraphSetDlg& d = Dialog();
    // Stands in for the modal colour picker, which would block the test. Returning true means a
    // colour was chosen.
    d.pickColor = [](ColorRef& c, QWidget*) {
        c = Rgb(9, 99, 199);
        return true;
    };
    d.ColorButton(1)->click();
    d.ShowBox(3)->click();
    // Widths start at 1, so index 2 is stored as line width 3.
    d.WidthCombo(0)->setCurrentIndex(2);
    // A new graph count takes the view's graphs for that count and marks every row.
    d.GraphCountCombo()->setCurrentIndex(1);
    EXPECT_EQ(ShownGraphs(d, 4), (std::vector<int>{0, 1, 0, 1}));
    d.ApplyButton()->click();
    EXPECT_EQ(view.graphCount, 2);
    // The graph count has to be the first call the view receives, ahead of the other changes.
    EXPECT_EQ(view.calls.front(), "count 2");
    EXPECT_EQ(view.R(0, 1).color, Rgb(9, 99, 199));
    EXPECT_EQ(view.R(0, 3).show, 0);
    EXPECT_EQ(view.R(0, 0).lineWidth, 3);
    EXPECT_EQ(view.R(0, 5).graph, 1);
    ASSERT_FALSE(view.refreshes.empty());
    EXPECT_EQ(view.refreshes.back(), 0);
    EXPECT_EQ(host.cursors.voltContents, 1);
    EXPECT_EQ(host.cursors.xyFromView, 1);
    // Cancel drops only what was not applied; the colour and count written by Apply stay.
    d.reject();
    EXPECT_EQ(view.R(0, 1).color, Rgb(9, 99, 199));
    EXPECT_EQ(view.graphCount, 2);

    // The logic tab shows the units' graph and position lists; the unit graph goes to the view.
    CWaveGraphSetDlg& again = Dialog();
    again.TabBar()->setCurrentIndex(1);
    // The dialog is not shown here, so `isVisible` would be false for every control; `isVisibleTo`
    // asks whether it would show with its parent.
    EXPECT_FALSE(again.GraphCombo(0)->isVisibleTo(&again));
    EXPECT_TRUE(again.UnitGraphCombo(0)->isVisibleTo(&again));
    EXPECT_EQ(again.ShowBox(4)->text().toStdString(), doc.Header(0).GetLogicChannelName(0, 1, 0, 0));
    again.UnitGraphCombo(1)->setCurrentIndex(1);
    again.UnitPositionCombo(1)->setCurrentIndex(1);
    again.ApplyButton()->click();
    EXPECT_EQ(view.unitGraph[1], 1);
    EXPECT_EQ(view.unitPosition[1], 1);
}

TEST_F(WaveGraphSetDlgTest, CtrlTabStepsThroughTheTabsAndKeepsWhatTheLinesShowed)
{
    Join(4, 4);
    CWaveGraphSetDlg& d = Dialog();
    // Focus and key handling need an active window, so the test waits for it before sending keys.
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.ShowBox(1)->click();
    d.WidthCombo(2)->setFocus();
    QTest::keyClick(d.WidthCombo(2), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d.TabBar()->currentIndex(), 1);
    EXPECT_TRUE(d.GraphCountCombo()->hasFocus());
    // Leaving a tab stores its lines in the rows, without Apply; otherwise the cleared box would
    // be lost on the way back.
    EXPECT_EQ(d.Rows().analog[1].show, 0);
    // Past the last tab it wraps to the first, which shows the line as it was left.
    QTest::keyClick(d.GraphCountCombo(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d.TabBar()->currentIndex(), 0);
    EXPECT_FALSE(d.ShowBox(1)->isChecked());
    // Shift+Tab arrives in Qt as Backtab. Stepping back from the first tab wraps to the last.
    QTest::keyClick(d.GraphCountCombo(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d.TabBar()->currentIndex(), 1);
}

}  // namespace
}  // namespace quon
