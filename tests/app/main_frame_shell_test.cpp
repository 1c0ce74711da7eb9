/*
 * Checks the main frame's own surface: menus, toolbar, shortcuts, slide bar, status bar, closing,
 * mouse buttons and the About box. Commands are known by their numeric ids, which the tests read
 * from each action's data or pass to Action, OnCommand and SetCommandHandler. Tests call Start
 * first and then work on the frame; the fixture's keys, messages and onDialog stand in for held
 * keys, message boxes and dialogs. What a close stores is read back from the profile, which also
 * carries state into a second Start.
 */
#include "app/about_dlg.h"
#include "frame_fixture.h"
#include "platform/status_bar_ex.h"
#include "platform/tool_bar_ex.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <numeric>

namespace quon::test {
namespace {

// Ids of a menu's items in order, 0 for a separator, -1 for a submenu.
std::vector<int> MenuIds(const QMenu* menu)
{
    std::vector<int> ids;
    // Separators are sorted out first. An action without data would also read as 0 and look like
    // one, so a missing id shows up as a mismatch in the lists below.
    for (const QAction* a : menu->actions())
        ids.push_back(a->isSeparator() ? 0 : a->menu() ? -1 : a->data().toInt());
    return ids;
}

using MainFrameShell = FrameTest;

TEST_F(MainFrameShell, MenuOfTheEmptyWindowHasItsItemsAndIds)
{
    ASSERT_TRUE(Start());
    QStringList titles;
    for (const QAction* a : frame->menuBar()->actions())
        titles.append(a->text());
    EXPECT_EQ(titles, (QStringList{"&File", "&View", "&Tool", "&Help"}));
    EXPECT_EQ(MenuIds(frame->TopMenu("&File")),
              (std::vector<int>{57601, 33789, 0, 33772, 0, 57606, 0, 57616, 0, 33773, 0, 57665}));
    // The logging window's bars are items of their own, hidden while no logging window is active.
    EXPECT_EQ(MenuIds(frame->TopMenu("&View")), (std::vector<int>{59392, 59393, 33497, 33496}));
    // A menu's action list includes hidden actions, so the ids above match whatever is visible.
    // Visibility itself is settled by this update.
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->Action(33497)->isVisible());
    EXPECT_FALSE(frame->Action(33496)->isVisible());
    EXPECT_EQ(MenuIds(frame->TopMenu("&Tool")), (std::vector<int>{33382}));
    EXPECT_EQ(MenuIds(frame->TopMenu("&Help")), (std::vector<int>{33757, 0, 57664}));
    EXPECT_EQ(frame->Action(57601)->text(), "&Open Waveform File...");
    EXPECT_EQ(frame->Action(57601)->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(frame->Action(57665)->text(), "E&xit");
    EXPECT_EQ(frame->Action(57665)->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(frame->Action(57664)->text(), "&About Quonview for 6121...");
    EXPECT_EQ(frame->windowTitle(), "TAVIK Quonview for 6121");
    // The toolbar switch is checked while the toolbar shows.
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(59392)->isChecked());
}

TEST_F(MainFrameShell, ToolbarHasItsButtonsInOrderWithTwoDropDowns)
{
    ASSERT_TRUE(Start());
    // The zeros are separators: 6 of them and 23 buttons make the 29 entries counted below.
    const std::vector<int> expected = {57601, 32951, 32952, 33306, 0,     33754, 33704, 33705, 0,     33411,
                                       33409, 0,     32775, 32776, 32777, 32778, 0,     32788, 33445, 33495,
                                       32795, 32797, 32819, 32820, 32818, 0,     33661, 0,     57665};
    std::vector<int> ids;
    for (const QAction* a : frame->ToolBar()->actions())
        ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(ids.size(), 29u);
    EXPECT_EQ(frame->Action(32788)->toolTip(), "Time-Axis Cursor");
    // Pairs a button's command id with the number of its drop-down menu. MenuButtonPopup gives the
    // menu an arrow of its own, so a click on the button's body still runs the command.
    for (const auto& [id, menu] : {std::pair{57601, 254}, std::pair{33661, 255}}) {
        auto* button = qobject_cast<QToolButton*>(frame->ToolBar()->widgetForAction(frame->Action(id)));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
        EXPECT_EQ(button->menu(), frame->DropDownMenu(menu));
    }
    auto* plain = qobject_cast<QToolButton*>(frame->ToolBar()->widgetForAction(frame->Action(32951)));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->menu(), nullptr);
}

// Setting a command's handler sets its action's state from that handler alone: setting every command's
// state again for each handler set made the start's command table cost the square of its size.
TEST_F(MainFrameShell, SettingAHandlerSetsItsOwnActionsStateOnly)
{
    ASSERT_TRUE(Start());
    int asked = 0;
    frame->SetCommandHandler(57601, [] {}, [&asked] {
        ++asked;
        return false;
    });
    // The fourth argument supplies the checked state; it is not counted in asked.
    frame->SetCommandHandler(32952, [] {}, [&asked] {
        ++asked;
        return true;
    }, [] { return true; });
    frame->SetCommandHandler(33748, [] {}, [&asked] {
        ++asked;
        return true;
    });
    // One question per handler set. Asking again for those set earlier would give 1 + 2 + 3 = 6
    // here.
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(frame->Action(57601)->isEnabled());
    EXPECT_TRUE(frame->Action(32952)->isEnabled());
    EXPECT_TRUE(frame->Action(32952)->isChecked());
    EXPECT_TRUE(frame->Action(33748)->isEnabled());
    frame->UpdateCommandUI();
    // A full update asks the three handlers once more each: 3 + 3 = 6.
    EXPECT_EQ(asked, 6);
}

TEST_F(MainFrameShell, AcceleratorsTriggerTheirCommands)
{
    ASSERT_TRUE(Start());
    std::vector<int> ran;
    // The ids stand in the order in which the keys below trigger them, so ran can be compared with
    // the same list.
    for (int id : {57601, 32952, 33748, 33473, 33487})
        frame->SetCommandHandler(id, [&ran, id] { ran.push_back(id); });
    frame->SetExternalTool(0, {"", "/bin/true", "", ""});
    std::vector<QString> started;
    // Replaces the real program start, so the tool's path is recorded and nothing is launched.
    frame->startProgram = [&](const QString& program, const QString&, const QString&) {
        started.push_back(program);
        return true;
    };
    // The two Ctrl+1 entries differ only in KeypadModifier, yet must reach different commands. Six
    // keys therefore give five entries in ran and one in started.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } keysPressed[] = {
        {Qt::Key_O, Qt::ControlModifier},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Left, Qt::AltModifier},
        {Qt::Key_1, Qt::ControlModifier},                        // main row: external tool 1
        {Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier},   // keypad: one graph
        {Qt::Key_5, Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier},
    };
    for (const auto& k : keysPressed)
        QTest::keyClick(frame, k.key, k.mods);
    EXPECT_EQ(ran, (std::vector<int>{57601, 32952, 33748, 33473, 33487}));
    EXPECT_EQ(started, (std::vector<QString>{"/bin/true"}));
    // Close All has no window to close: its key does nothing.
    QTest::keyClick(frame, Qt::Key_F4, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(ran.size(), 5u);
}

TEST_F(MainFrameShell, EmptyWindowShowsBarsAndClockPanes)
{
    ASSERT_TRUE(Start());
    frame->resize(1100, 600);
    // The window system may apply a resize later. The layout request is then delivered by hand, so
    // that the positions measured below belong to the new width.
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->width() == 1100; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto* label = frame->SlideBar()->findChild<QLabel*>("slideLabel");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Waveform File :");
    const auto slideButton = [this](int id) { return frame->SlideBar()->widgetForAction(frame->Action(id)); };
    // widgetForAction gives null for an action that is not in the bar, so this must hold before
    // the buttons are used.
    ASSERT_TRUE(slideButton(1085) && slideButton(1578) && slideButton(1579));
    EXPECT_EQ(qobject_cast<QToolButton*>(slideButton(1085))->text(), "<<");
    EXPECT_EQ(qobject_cast<QToolButton*>(slideButton(1578))->text(), ">>");
    EXPECT_EQ(qobject_cast<QToolButton*>(slideButton(1579))->text(), "Update");
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "---");
    EXPECT_TRUE(frame->SlidePositionEdit()->isReadOnly());

    // Left to right: the toolbar, then the slide bar with its label, "<<", the position, ">>", "Update".
    const auto x = [this](QWidget* w) { return w->mapTo(frame, QPoint(0, 0)).x(); };
    const QRect tool = frame->ToolBar()->geometry();
    const QRect slide = frame->SlideBar()->geometry();
    EXPECT_TRUE(tool.isValid() && slide.isValid());
    // QRect::right() is left + width - 1, so bars that touch still pass.
    EXPECT_GE(slide.left(), tool.right());
    EXPECT_LT(x(label), x(slideButton(1085)));
    EXPECT_LT(x(slideButton(1085)), x(frame->SlidePositionEdit()));
    EXPECT_LT(x(frame->SlidePositionEdit()), x(slideButton(1578)));
    EXPECT_LT(x(slideButton(1578)), x(slideButton(1579)));

    // The date and the time stand at the right end of the status bar, a blank either side of each.
    CStatusBarEx* bar = frame->MainStatusBar();
    ASSERT_EQ(bar->PaneCount(), 3);
    EXPECT_EQ(bar->PaneId(1), 20030);
    EXPECT_EQ(bar->PaneId(2), 20031);
    const QString date = bar->PaneText(1);
    const QString time = bar->PaneText(2);
    // The length check rejects a text made of nothing but the two blanks.
    EXPECT_TRUE(date.startsWith(' ') && date.endsWith(' ') && date.size() > 2) << date.toStdString();
    EXPECT_TRUE(time.startsWith(' ') && time.endsWith(' ')) << time.toStdString();
    EXPECT_EQ(time.count(':'), 1) << "no seconds: " << time.toStdString();
    const QRect datePane = bar->PaneRect(1);
    const QRect timePane = bar->PaneRect(2);
    EXPECT_LT(datePane.left(), timePane.left());
    // Leaves up to 40 pixels free to the right of the time.
    EXPECT_GE(timePane.right(), bar->width() - 40);
    EXPECT_GT(datePane.left(), bar->width() / 2);

    const QImage image = frame->grab().toImage();
    // Kept beside the test program for a person to look at.
    const QString png = QDir(QCoreApplication::applicationDirPath()).filePath("main_frame_empty.png");
    EXPECT_TRUE(image.save(png));
    std::printf("empty main window: %s\n", qPrintable(png));
}

TEST_F(MainFrameShell, ToolbarSwitchHidesBothBarsAtTheNextStart)
{
    ASSERT_TRUE(Start());
    // With ConfirmExit at 0 the close further down goes through without a question.
    profile.WriteInt("Main", "ConfirmExit", 0);
    frame->OnCommand(59392);
    EXPECT_TRUE(frame->ToolBar()->isHidden());
    EXPECT_TRUE(frame->SlideBar()->isHidden());
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->Action(59392)->isChecked());
    // No keys may count as held, since Ctrl+Alt during a close has an effect of its own.
    keys = {};
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(profile.GetInt("Main", "ShowToolBar", -1), 0);
    EXPECT_EQ(profile.GetInt("Main", "ShowStatusBar", -1), 1);
    // The first run is ended completely before the second Start. The profile survives, so the
    // hidden bars can come only from what the close stored there.
    app->ExitInstance();
    app.reset();
    frame = nullptr;

    ASSERT_TRUE(Start());
    EXPECT_TRUE(frame->ToolBar()->isHidden());
    EXPECT_TRUE(frame->SlideBar()->isHidden());
    EXPECT_FALSE(frame->MainStatusBar()->isHidden());
}

TEST_F(MainFrameShell, CtrlAltClosesWithoutAskingAndStoresTheSwitch)
{
    ASSERT_TRUE(Start());
    keys = Qt::ControlModifier | Qt::AltModifier;
    ASSERT_TRUE(frame->close());
    EXPECT_TRUE(messages.texts.empty());
    // The default of -1 tells a stored 0 from a missing entry.
    EXPECT_EQ(profile.GetInt("Main", "ConfirmExit", -1), 0);
    frame = nullptr;
}

TEST_F(MainFrameShell, CancelledQuitWritesNothing)
{
    ASSERT_TRUE(Start());
    // Taken after Start, so entries that the start itself wrote do not count as written by the
    // cancelled close. The loop compares whether entries exist, not their values.
    MemoryProfile before = profile;
    messages.answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Quit Quonview for 6121?"}));
    EXPECT_TRUE(frame->isVisible());
    for (const char* key : {"WindowRect", "CmdShow", "ShowToolBar", "ConfirmExit", "RecentTool", "ShowCsrDlg"})
        EXPECT_EQ(profile.HasEntry("Main", key), before.HasEntry("Main", key)) << key;
}

TEST_F(MainFrameShell, ClosingMaximisedStoresShowStateAndNormalRectangle)
{
    profile.WriteString("Main", "WindowRect", "40 30 640 530");
    ASSERT_TRUE(Start());
    // The stored numbers are left, top, right and bottom: 640 - 40 gives the width 600 and 530 -
    // 30 the height 500.
    EXPECT_EQ(frame->geometry(), QRect(40, 30, 600, 500));
    frame->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->isMaximized(); }));
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(profile.GetInt("Main", "CmdShow", -1), 3);
    // The rectangle is that of the normal window, unchanged from the start, although the frame was
    // maximised when it closed.
    EXPECT_EQ(profile.GetString("Main", "WindowRect", ""), "40 30 640 530");
    frame = nullptr;
}

TEST_F(MainFrameShell, ClosingClosesTheActiveChildFirstAndRemembersItsKind)
{
    ASSERT_TRUE(Start());
    AddChild(FrameWave);
    AddChild(FrameXy);
    // Set to the other kind, so that FrameXy afterwards must come from closing the child added
    // last, which is the active one.
    app->Settings().FrameType = FrameWave;
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(app->Settings().FrameType, FrameXy);
    EXPECT_TRUE(frame->GetMdiArea()->subWindowList().isEmpty());
    frame = nullptr;
}

TEST_F(MainFrameShell, MouseBackAndForwardStepThroughTheSlideListUnlessADialogIsUp)
{
    ASSERT_TRUE(Start());
    std::vector<int> ran;
    for (int id : {1085, 1578})
        frame->SetCommandHandler(id, [&ran, id] { ran.push_back(id); });
    // The clicks go to the MDI area's viewport rather than the frame, so the frame has to pick
    // them up from a widget inside it.
    QWidget* area = frame->GetMdiArea()->viewport();
    QTest::mouseClick(area, Qt::BackButton);
    QTest::mouseClick(area, Qt::ForwardButton);
    EXPECT_TRUE(QTest::qWaitFor([&ran] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<int>{1085, 1578}));
    QDialog modal(frame);
    modal.setModal(true);
    modal.show();
    QTest::mouseClick(area, Qt::BackButton);
    QTest::qWait(10);  // nothing may run: time for a wrongly passed click to arrive
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(MainFrameShell, AboutBoxShowsItsTextsAndStepsThroughItsIcons)
{
    ASSERT_TRUE(Start());
    bool shown = false;
    onDialog = [&shown](QDialog& dialog) {
        auto* about = dynamic_cast<CAboutDlg*>(&dialog);
        if (!about)
            return false;
        about->show();
        // The expectations in this handler count for nothing if it never runs; shown proves that
        // the command reached it.
        shown = true;
        EXPECT_EQ(about->windowTitle(), "About TAVIK Quonview for 6121");
        EXPECT_EQ(about->VersionLabel()->text(), "Quonview for 6121 Version 1.04");
        EXPECT_EQ(about->IconCount(), 1);
        EXPECT_EQ(about->TimerPeriod(), 1000);
        EXPECT_FALSE(about->IconLabel()->pixmap().isNull());
        return true;
    };
    frame->OnCommand(57664);
    EXPECT_TRUE(shown);

    CAboutDlg about;
    // Twenty ids, 400 to 419, of which the dialog keeps 16. Fifteen steps from icon 0 reach the
    // last, 15, and the sixteenth wraps to 0.
    std::vector<int> ids(20);
    std::iota(ids.begin(), ids.end(), 400);
    about.SetIcons(ids);
    EXPECT_EQ(about.IconCount(), 16);
    for (int tick = 0; tick < 15; ++tick)
        about.NextIcon();
    EXPECT_EQ(about.CurrentIcon(), 15);
    about.NextIcon();
    EXPECT_EQ(about.CurrentIcon(), 0);
}

}  // namespace
}  // namespace quon::test
