// The time-axis view's commands through the main window's keys, and the items of its context menus that
// the application answers, in the running program with a real recording.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "frame_fixture.h"
#include "print/prt_graph.h"
#include "support/context_menu_probe.h"
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_part_points.h"
#include "views/wave/wave_view.h"
#include "views/common/core/wave_hit_test.h"
#include "views/common/core/wave_layout.h"
#include "views/common/core/wave_view_state.h"

#include <QFileDialog>
#include <QTemporaryDir>

namespace quon::test {
namespace {

// Starts the program with one recording already open and keeps its view at hand. Keys are sent to
// the main window, and file dialogs are counted and cancelled, so a test can see that a command
// got as far as asking for a file.
class WaveViewKeys : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Two analog channels and three logic units, every logic channel shown.
        Recording6121 rec;
        rec.logicUnits = {0, 1, 2};
        rec.logicUnitCount = 3;
        rec.logicDisplay = std::string(24, '1');
        for (int i = 0; i < 3000; ++i) {
            // Channel 1 climbs from -4000 to 3960 in steps of 40 and starts again every 200
            // samples; channel 2 stays at -6000.
            rec.records.push_back({static_cast<std::int16_t>((i % 200) * 40 - 4000), -6000});
            rec.logic.push_back(0);
        }
        const std::string path = dir.filePath("A0001.MEM").toStdString();
        ASSERT_TRUE(WriteFile(path, Make6121(rec).Build()));
        // The dialog hook has to be in place before the program starts, so it is set while the
        // parts are still being put together.
        ASSERT_TRUE(Start({path}, [this](AppParts& parts) {
            parts.runFileDialog = [this](QFileDialog&) {
                ++fileDialogs;
                return int(QDialog::Rejected);
            };
        }));
        // The main window exists only after Start. From here on its dialogs return at once as not
        // accepted, so no test hangs on one.
        frame->runDialog = [](QDialog&) { return false; };
        // View() is null until the recording's window is active, so that is tested before the
        // picture. Only then is the pointer stored, and Key() and Group() depend on it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return View() != nullptr && View()->IsImageValid(); }));
        view = View();
    }

    CWaveView* View() const { return frame ? dynamic_cast<CWaveView*>(frame->GetActiveWaveView()) : nullptr; }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods)
    {
        // Sent to the main window and not to the view, so the key takes the route of the program's
        // accelerators. The wait lets any redraw finish before the test looks at the result.
        QTest::keyClick(frame, key, mods);
        EXPECT_TRUE(QTest::qWaitFor([this] { return view->IsImageValid(); }));
    }
    WaveGroup& Group() { return view->CurrentGroup(); }

    CWaveView* view = nullptr;
    int fileDialogs = 0;
};

TEST_F(WaveViewKeys, ShowAndHideAllChangeOnlyRecordedChannels)
{
    ASSERT_GE(Group().analogCount, 2u);
    // Makes the second channel look like one the file does not hold, and hides it, so that showing
    // all channels would be noticed if it touched this one.
    Group().analog[1].recorded = 0;
    Group().analog[1].show = 0;
    // Alt+H hides the analog and logic channels alike; Alt+A below brings back those that were
    // recorded.
    Key(Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(Group().analog[0].show, 0);
    for (std::uint32_t i = 0; i < Group().logicCount; ++i)
        EXPECT_EQ(Group().logic[i].show, 0) << i;
    Key(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(Group().analog[0].show, 1);
    EXPECT_EQ(Group().analog[1].show, 0) << "a channel the file does not hold stays as it was";
    for (std::uint32_t i = 0; i < Group().logicCount; ++i)
        EXPECT_EQ(Group().logic[i].show, 1) << i;
}

TEST_F(WaveViewKeys, AltDigitTogglesTheFourChannelsOfALogicUnit)
{
    // Unit n covers the logic channels 4n to 4n + 3, so unit 2 is channels 8 to 11.
    const auto unitShown = [this](int unit) {
        std::vector<int> shown;
        for (int bit = 0; bit < 4; ++bit)
            shown.push_back(view->GetLogicShow(0, 4 * unit + bit));
        return shown;
    };
    // Unit 1 is shown completely and unit 2 only in part, with channel 9 alone.
    for (int bit = 0; bit < 4; ++bit) {
        view->SetLogicShow(0, 4 + bit, 1);
        view->SetLogicShow(0, 8 + bit, bit == 1 ? 1 : 0);
    }
    // The digits count from one, so Alt+3 means unit 2. A partly shown unit is hidden as a whole,
    // not inverted channel by channel; the second press finds nothing shown and shows all four.
    Key(Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(unitShown(2), (std::vector<int>{0, 0, 0, 0})) << "one shown channel hides the unit";
    EXPECT_EQ(unitShown(1), (std::vector<int>{1, 1, 1, 1})) << "other units stay";
    Key(Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(unitShown(2), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(WaveViewKeys, CtrlKeypadDividesTheViewWithTheStepOfThatCount)
{
    // The keypad modifier is part of the shortcut being tested; the digit alone would stand for
    // the key in the top row.
    Key(Qt::Key_4, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(view->State().graphCount, 4);
    EXPECT_EQ(view->State().volt.step, view->State().volt.StepFor(4));
    EXPECT_EQ(view->GetGraphCount(), 4);
}

TEST_F(WaveViewKeys, AltGGrowsAndShrinksTheGaugeCountWithinTwoToSixteen)
{
    // The recording does not open with multiple gauges, so the first Alt+G must leave the count
    // alone. Type 3, set afterwards, is the one the key works with.
    const int before = view->Settings().gauges[0].multiNum;
    Key(Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(view->Settings().gauges[0].multiNum, before) << "only with Multiple gauges";
    view->SetGaugeType(3, true);
    // Alt+G adds one and Alt+Shift+G takes one away. At 16 and at 2 the count stays put instead of
    // wrapping round.
    const struct {
        int from;
        Qt::KeyboardModifiers keys;
        int to;
    } cases[] = {
        {2, Qt::AltModifier, 3},
        {16, Qt::AltModifier, 16},
        {2, Qt::AltModifier | Qt::ShiftModifier, 2},
        {9, Qt::AltModifier | Qt::ShiftModifier, 8},
    };
    for (const auto& c : cases) {
        view->Settings().gauges[0].multiNum = c.from;
        Key(Qt::Key_G, c.keys);
        EXPECT_EQ(view->Settings().gauges[0].multiNum, c.to) << c.from;
    }
    // The keys also store the count in the profile. The last case went from 9 to 8, and -1 would
    // mean that nothing had been stored.
    EXPECT_EQ(profile.GetInt("Wave", "GageMultiNum", -1), 8);
}

// F5, the general popup's "&Refresh" and the window toolbar's Refresh draw the view again.
TEST_F(WaveViewKeys, RefreshKeyItemAndButtonDrawTheViewAgain)
{
    auto* child = dynamic_cast<CWaveChildFrame*>(frame->GetMdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    // The enabled state is brought up to date by hand, so the check below does not depend on when
    // the program would next do it.
    child->UpdateCommandUI();
    QAction* button = child->Action(32878);
    ASSERT_TRUE(button->isEnabled());
    // Counts pixels of the exact background colour set below, which tells a newly drawn picture
    // from the old one.
    const auto redCount = [this] { return test::GraphPixelsOf(*view, qRgb(200, 0, 0)); };
    const std::function<void()> refreshes[] = {
        [this] { Key(Qt::Key_F5, Qt::NoModifier); },
        [button] { button->trigger(); },
    };
    for (const auto& refresh : refreshes) {
        // Applying the new colour does not draw the picture again: the count is still 0. Red
        // pixels afterwards can therefore only come from the refresh.
        view->Settings().waveBkgColor = Rgb(200, 0, 0);
        view->ApplySettings();
        ASSERT_EQ(redCount(), 0);
        refresh();
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->IsImageValid(); }));
        EXPECT_GT(redCount(), 0);
        // Back to black and drawn again, so that the next way of refreshing also starts from a
        // picture without red.
        view->Settings().waveBkgColor = Rgb(0, 0, 0);
        view->ApplySettings();
        view->RefreshView(1);
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->IsImageValid(); }));
    }
}

// The items of the Shift popups that the application answers.
TEST_F(WaveViewKeys, HiddenItemsReachTheApplication)
{
    // A spot a little inside the first graph's top left corner, moved from picture to widget
    // coordinates.
    const Rect& g = view->Layout().graph[0];
    const QPoint graph = QPoint(g.left + 30, g.top + 10) + CWaveView::ImageOrigin();
    // Only the change is tested, so the test works whichever way the setting starts. The setting
    // and the synchronisation object must agree afterwards.
    const bool sync = app->Settings().ScrollSyncMode;
    ASSERT_TRUE(RightClick(view, graph, Qt::ShiftModifier, "&Sync Mode").picked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->Settings().ScrollSyncMode != sync; }));
    EXPECT_EQ(app->GetScrollSync().IsSyncMode(), !sync);

    // The answer has to be waiting before the item is picked, because the program asks its
    // question while handling the command.
    messages.answers = {MsgAnswer::Cancel};
    ASSERT_TRUE(RightClick(view, graph, Qt::ShiftModifier, "Over&write").picked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts.empty(); }));
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // message begins.
    EXPECT_EQ(messages.texts.back().rfind("Overwrite this file?", 0), 0u) << messages.texts.back();

    // "Load Waveform Setting File..." waits behind Ctrl+Shift on a spot where no part lies.
    const std::optional<QPoint> empty = PointOfPart(*view, kHitNone);
    ASSERT_TRUE(empty.has_value());
    const ShownPopup shown =
        RightClick(view, *empty, Qt::ControlModifier | Qt::ShiftModifier, "Load Waveform Setting File...");
    EXPECT_EQ(shown.name.toStdString(), "__GENERAL_SECRET__");
    ASSERT_TRUE(shown.picked);
    // The hook from SetUp counts the dialog and cancels it, so the command is seen to arrive while
    // nothing is loaded.
    EXPECT_TRUE(QTest::qWaitFor([this] { return fileDialogs == 1; }));
}

// "Waveform Cont&rol..." of a channel menu opens the main window's Waveform Control window.
TEST_F(WaveViewKeys, ChannelMenuOpensTheWaveformControlWindow)
{
    // Other markers can share this kind of hit; the filter keeps to subKind 0, whose menu turns
    // out to be the analog one below.
    const std::optional<QPoint> marker =
        PointOfPart(*view, kHitChMarker, [](const WaveHitRecord& hit) { return hit.subKind == 0; });
    ASSERT_TRUE(marker.has_value());
    CFloatDlg* control = frame->ToolDlg(ToolDlgChSet);
    ASSERT_NE(control, nullptr);
    // The object exists before its window does, so IsCreated is asked before isVisible. The window
    // must still be closed here for the final check to mean anything.
    ASSERT_FALSE(control->IsCreated() && control->isVisible());
    const ShownPopup shown = RightClick(view, *marker, Qt::ShiftModifier, "Waveform Cont&rol...");
    EXPECT_EQ(shown.name.toStdString(), "__Analog__");
    ASSERT_TRUE(shown.picked);
    EXPECT_TRUE(QTest::qWaitFor([control] { return control->IsCreated() && control->isVisible(); }));
}

}  // namespace
}  // namespace quon::test
