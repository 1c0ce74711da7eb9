// "Waveform Graph Settings" in the running program: Ctrl+G, the time-axis window's Graph button and the
// Settings menu open it for the active pane, and OK changes that pane.
#include "program_fixture.h"

#include "platform/qt_color.h"
#include "settings/wave_graph_set_dlg.h"
#include "support/modal_dialog.h"
#include "views/common/wave_tool_bar.h"
#include "views/common/core/wave_layout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace quon {
namespace {

// Runs the program on a built two-channel recording, opens the modal settings dialog through the
// key, the toolbar button or the menu item, and reads the effect back from the view. SetUp starts
// the program before the test body, so the tests can use the frame, child window and view at once.
// WithDialog takes the opening action and the work on the dialog as two functions; its result
// tells the test whether that exchange took place, which is why callers check it.
class GraphSetProgramTest : public test::ProgramFixture {
protected:
    void SetUp() override
    {
        test::Recording6121 spec;
        spec.countsPerDiv = 3200;
        // The two values of a record mirror each other and stay below one division: the last
        // record holds 199 * 16 = 3184 and -3184, against 3200 counts per division. Logic gets one
        // word per record.
        for (int i = 0; i < 200; ++i) {
            spec.records.push_back({static_cast<std::int16_t>(i * 16), static_cast<std::int16_t>(-i * 16)});
            spec.logic.push_back(0);
        }
        StartProgram(test::Make6121(spec).Build());
    }
    static bool WithDialog(const std::function<void()>& open, const std::function<void(CWaveGraphSetDlg&)>& drive)
    {
        return test::WithModalDialog<CWaveGraphSetDlg>(open, drive);
    }
};

TEST_F(GraphSetProgramTest, CtrlGOpensTheDialogOfTheActivePaneAndOkChangesIt)
{
    // Starting from one graph is what makes the count of two at the end evidence that OK applied
    // the choice.
    ASSERT_EQ(m_view->GetGraphCount(), 1);
    ASSERT_TRUE(WithDialog([this] { QTest::keyClick(m_frame, Qt::Key_G, Qt::ControlModifier); },
                           [this](CWaveGraphSetDlg& dlg) {
                               EXPECT_EQ(dlg.windowTitle(), "Waveform Graph Settings");
                               EXPECT_EQ(dlg.parentWidget(), m_view);
                               // The combo index is one less than the number of graphs, so index 1
                               // gives the two graphs expected below.
                               dlg.GraphCountCombo()->setCurrentIndex(1);
                               dlg.OkButton()->click();
                           }));
    EXPECT_EQ(m_view->GetGraphCount(), 2);
}

// Regression: the dialog showed every gauge box clear and the line widths empty, so OK with two graphs took
// every channel's gauge away and neither graph drew one.
TEST_F(GraphSetProgramTest, TwoGraphsEachDrawTheGaugeOfTheirChannel)
{
    // Set before the dialog opens, because the dialog must pick up the width from the group, show
    // it as "3" and leave it unchanged on OK.
    m_view->CurrentGroup().analog[1].lineWidth = 3;
    ASSERT_TRUE(WithDialog([this] { QTest::keyClick(m_frame, Qt::Key_G, Qt::ControlModifier); },
                           [](CWaveGraphSetDlg& dlg) {
                               EXPECT_TRUE(dlg.GaugeBox(0)->isChecked());
                               EXPECT_TRUE(dlg.GaugeBox(1)->isChecked());
                               EXPECT_EQ(dlg.WidthCombo(1)->currentText(), "3");
                               dlg.GraphCountCombo()->setCurrentIndex(1);
                               // Moves the second graph to channel 1. Graph g then shows channel
                               // g, and the loop below uses g for both.
                               dlg.GraphCombo(1)->setCurrentIndex(1);
                               dlg.OkButton()->click();
                           }));
    ASSERT_EQ(m_view->GetGraphCount(), 2);
    // The picture must be redrawn with two graphs before it is copied, or the pixel count could
    // read an outdated image.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_view->IsImageValid(); }));
    EXPECT_EQ(m_view->CurrentGroup().analog[1].lineWidth, 3);
    const QImage picture = m_view->WaveImage();
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        const CChDispInfo& record = m_view->CurrentGroup().analog[static_cast<std::size_t>(g)];
        EXPECT_EQ(record.gauge, 1);
        EXPECT_EQ(m_view->GetGaugeSlots(g)[0], g);
        // The gauge's axis: the band's rightmost column in the channel's colour from its top to its bottom.
        const Rect& band = m_view->Layout().gaugeBand[static_cast<std::size_t>(g)];
        // Guards the count below: for an empty band the required number would be -1, and no drawn
        // pixel at all would pass.
        ASSERT_GT(band.bottom - band.top, 20);
        const QColor colour = ToQColor(m_view->Pens().MapColorOrBlack(record.color));
        int axis = 0;
        for (int y = band.top; y < band.bottom; ++y)
            axis += picture.pixelColor(band.right - 1, y) == colour ? 1 : 0;
        // One row may differ in colour. A band from 10 to 110 has 100 rows, since bottom is
        // exclusive, and needs 99 matches.
        EXPECT_GE(axis, band.bottom - band.top - 1);
    }
}

TEST_F(GraphSetProgramTest, GraphButtonAndSettingsMenuOpenTheDialog)
{
    m_child->UpdateCommandUI();
    QAction* action = m_child->Action(33579);
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->isEnabled());
    // The cast gives null both when the action has no widget on the bar and when that widget is no
    // tool button, so one assertion covers both.
    auto* button = qobject_cast<QToolButton*>(m_child->ToolBar()->widgetForAction(action));
    ASSERT_TRUE(button);
    EXPECT_TRUE(WithDialog([button] { QTest::mouseClick(button, Qt::LeftButton); }, [](CWaveGraphSetDlg&) {}));

    QMenu* settings = m_frame->TopMenu(QStringLiteral("&Settings"));
    ASSERT_TRUE(settings);
    QAction* item = m_frame->Action(33579);
    ASSERT_TRUE(item && settings->actions().contains(item));
    m_frame->UpdateCommandUI();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    // A disabled QAction ignores trigger(), so this relies on the command update and the enabled
    // check above.
    EXPECT_TRUE(WithDialog([item] { item->trigger(); }, [](CWaveGraphSetDlg&) {}));
}

}  // namespace
}  // namespace quon
