#include "app/set_tools_dlg.h"
#include "frame_fixture.h"
#include "platform/input_box_dlg.h"
#include "print/print_preview_wnd.h"

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QMenu>
#include <QTabBar>

namespace quon::test {
namespace {

using MainFrameTools = FrameTest;

std::vector<std::string> Calls(FakeToolDlg* dlg)
{
    std::vector<std::string> c = dlg->calls;
    dlg->calls.clear();
    return c;
}

TEST_F(MainFrameTools, CommandWithoutChildIsDisabledUnlessRestoreIsOn)
{
    ASSERT_TRUE(Start());
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->Action(32788)->isEnabled());
    QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(Fake(ToolDlgCsr)->IsCreated());

    frame->OnCommand(33641);  // "Restore Settings Dialog boxes"
    EXPECT_TRUE(frame->GetRestoreDlgState());
    QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(Fake(ToolDlgCsr)->IsCreated());
    EXPECT_TRUE(Fake(ToolDlgCsr)->isVisible());
    EXPECT_EQ(Calls(Fake(ToolDlgCsr)), (std::vector<std::string>{"UpdateContents 1"}));
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(32788)->isChecked());
    // The same key closes it again and keeps its place.
    Fake(ToolDlgCsr)->move(210, 120);
    QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(Fake(ToolDlgCsr)->IsCreated());
    EXPECT_EQ(profile.GetString("CsrDlg", "Placement", "").substr(0, 8), "210 120 ");
}

TEST_F(MainFrameTools, EnableStateFollowsTheActiveWindowKind)
{
    ASSERT_TRUE(Start());
    const struct {
        int kind;
        std::array<bool, 8> enabled;  // ToolDlgIndex order
    } cases[] = {
        {FrameWave, {true, true, true, true, true, true, true, false}},
        {FrameXy, {false, false, false, true, true, false, true, true}},
        {FrameLogging, {false, false, false, true, false, false, false, false}},
        {FrameFft, {false, false, false, true, false, false, true, false}},
    };
    for (const auto& c : cases) {
        QMdiSubWindow* child = AddChild(c.kind);
        for (int i = 0; i < kToolDlgCount; ++i)
            EXPECT_EQ(frame->Action(kToolDlgCommands[i])->isEnabled(), c.enabled[i]) << c.kind << " " << i;
        child->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // With an FFT window the waveform control item is enabled, but it opens nothing.
    AddChild(FrameFft);
    frame->OnCommand(32818);
    EXPECT_FALSE(Fake(ToolDlgChSet)->IsCreated());
}

TEST_F(MainFrameTools, ChildKindNumberingDiffersFromFrameType)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(frame->GetActiveChildKind(), -1);
    EXPECT_EQ(frame->GetActiveFrameType(), -1);
    const struct {
        int kind, childKind, frameType;
    } cases[] = {{FrameWave, 0, 0}, {FrameXy, 1, 2}, {FrameLogging, 2, 1}, {FrameFft, -1, 3}};
    for (const auto& c : cases) {
        AddChild(c.kind);
        EXPECT_EQ(frame->GetActiveChildKind(), c.childKind) << c.kind;
        EXPECT_EQ(frame->GetActiveFrameType(), c.frameType) << c.kind;
    }
}

TEST_F(MainFrameTools, CtrlF12ClosesAndReopensTheSetFocusingTheLastActive)
{
    ASSERT_TRUE(Start());
    frame->ShowCsrDlg(true, QPoint(100, 200));
    frame->ShowInfoDlg(true, QPoint(500, 60));
    Fake(ToolDlgCsr)->move(120, 210);
    ASSERT_TRUE(Activate(Fake(ToolDlgInfo)));
    EXPECT_EQ(frame->GetLastToolDlg(), Fake(ToolDlgInfo));
    const QPoint csrAt = Fake(ToolDlgCsr)->pos();
    const QPoint infoAt = Fake(ToolDlgInfo)->pos();
    ASSERT_TRUE(Activate(frame));

    QTest::keyClick(frame, Qt::Key_F12, Qt::ControlModifier);
    for (int i = 0; i < kToolDlgCount; ++i)
        EXPECT_FALSE(Fake(i)->IsCreated()) << i;
    EXPECT_TRUE(frame->IsToolDlgsHidden());
    EXPECT_TRUE(frame->GetShowFlag(ToolDlgCsr) && frame->GetShowFlag(ToolDlgInfo));

    QTest::keyClick(frame, Qt::Key_F12, Qt::ControlModifier);
    for (int i = 0; i < kToolDlgCount; ++i)
        EXPECT_EQ(Fake(i)->IsCreated(), i == ToolDlgCsr || i == ToolDlgInfo) << i;
    EXPECT_EQ(Fake(ToolDlgCsr)->pos(), csrAt);
    EXPECT_EQ(Fake(ToolDlgInfo)->pos(), infoAt);
    EXPECT_FALSE(frame->GetRestoreDlgState());  // set only for the moment
    EXPECT_TRUE(IsActive(Fake(ToolDlgInfo)));
    EXPECT_EQ(Fake(ToolDlgInfo)->calls.back(), "RestoreFocus");
}

// A preview hides the open tool windows until it closes. A second preview that showed before the first
// closed forgot what the first had hidden, and none came back: they come back when the last one closes.
TEST_F(MainFrameTools, ToolWindowsComeBackWhenTheLastOfTwoPreviewsCloses)
{
    ASSERT_TRUE(Start());
    frame->ShowCsrDlg(true, QPoint(100, 200));
    frame->ShowInfoDlg(true, QPoint(500, 60));
    ASSERT_TRUE(Fake(ToolDlgCsr)->isVisible() && Fake(ToolDlgInfo)->isVisible());
    const auto blank = [](QImage& image, int) {
        image = QImage(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        return true;
    };
    CPrintPreviewWnd first(1, blank, frame), second(1, blank, frame);
    first.show();
    EXPECT_FALSE(Fake(ToolDlgCsr)->isVisible());
    second.show();
    second.hide();
    EXPECT_FALSE(Fake(ToolDlgCsr)->isVisible()) << "the first preview still shows";
    first.hide();
    for (int index : {ToolDlgCsr, ToolDlgInfo})
        EXPECT_TRUE(Fake(index)->isVisible()) << index;
}

// F12 in a tool window was taken for the main window's F12 and gave the focus to the last tool window
// again, so the keyboard never got back to the waveform.
TEST_F(MainFrameTools, F12InAToolWindowGoesBackToTheMainWindowAndF12ThereComesBack)
{
    ASSERT_TRUE(Start());
    frame->ShowCsrDlg(true, QPoint(100, 200));
    frame->ShowInfoDlg(true, QPoint(500, 60));
    ASSERT_TRUE(Activate(Fake(ToolDlgInfo)));

    QTest::keyClick(Fake(ToolDlgInfo), Qt::Key_F12);
    EXPECT_TRUE(IsActive(frame));
    EXPECT_TRUE(Fake(ToolDlgCsr)->IsCreated() && Fake(ToolDlgInfo)->IsCreated());
    QTest::qWait(20);  // no late activation may take it away again
    EXPECT_EQ(QApplication::activeWindow(), frame);

    // The main window's F12 goes to the tool window last used.
    QTest::keyClick(frame, Qt::Key_F12);
    EXPECT_TRUE(IsActive(Fake(ToolDlgInfo)));

    // Ctrl+F12 in a tool window closes the set.
    QTest::keyClick(Fake(ToolDlgInfo), Qt::Key_F12, Qt::ControlModifier);
    EXPECT_FALSE(Fake(ToolDlgCsr)->IsCreated());
    EXPECT_FALSE(Fake(ToolDlgInfo)->IsCreated());
    EXPECT_TRUE(frame->IsToolDlgsHidden());
}

// A start made every tool window with its tables before the main window showed, though most sessions open
// few of them: each is made when first asked for, once, and closing, hiding and restoring the set or a
// document's broadcast makes none.
TEST_F(MainFrameTools, ToolWindowsAreMadeWhenFirstAskedForAndOnlyOnce)
{
    ASSERT_TRUE(Start());
    frame->UpdateCommandUI();
    // The documents' broadcasts reach only windows already made, and make none.
    IToolDlgSet* broadcasts = frame->GetToolDlgSet();
    EXPECT_EQ(broadcasts->GetCsrDlg(), nullptr);
    EXPECT_EQ(broadcasts->GetSrchDlg(), nullptr);
    EXPECT_EQ(toolDlgsMade, (std::array<int, kToolDlgCount>{}));

    frame->OnCommand(33641);  // "Restore Settings Dialog boxes": the key opens the window without a recording
    QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(frame, Qt::Key_F12, Qt::ControlModifier);
    QTest::keyClick(frame, Qt::Key_F12, Qt::ControlModifier);
    std::array<int, kToolDlgCount> once{};
    once[ToolDlgCsr] = 1;
    EXPECT_EQ(toolDlgsMade, once);
    FakeToolDlg* csr = Fake(ToolDlgCsr);
    ASSERT_TRUE(csr->IsCreated());
    // Made late, it is still the frame's own window with the picture of its button.
    EXPECT_EQ(csr->parentWidget(), frame);
    EXPECT_FALSE(csr->windowIcon().isNull());
    EXPECT_EQ(broadcasts->GetCsrDlg(), dynamic_cast<ICsrDlg*>(csr));
    EXPECT_NE(broadcasts->GetCsrDlg(), nullptr);
}

// Closing a tool window with its button, or the end of a modal dialog, made the first recording's window the
// active one instead of the window the user was working in.
TEST_F(MainFrameTools, ClosedToolWindowOrModalDialogGivesBackTheActiveChild)
{
    ASSERT_TRUE(Start());
    FakeWaveView views[2];
    int made = 0;
    const auto addFocusable = [&] {
        QMdiSubWindow* child = AddChild(FrameWave);
        static_cast<TestChild*>(child)->m_view = &views[made++];
        auto* inside = new QLineEdit;
        child->setWidget(inside);
        inside->setFocus();
        return child;
    };
    addFocusable();
    QMdiSubWindow* second = addFocusable();
    QMdiArea* area = frame->GetMdiArea();
    ASSERT_EQ(area->activeSubWindow(), second);

    frame->UpdateCommandUI();
    frame->Action(32788)->trigger();  // the time-axis cursor window's button: open
    ASSERT_TRUE(Fake(ToolDlgCsr)->IsCreated());
    ASSERT_TRUE(Activate(Fake(ToolDlgCsr)));
    frame->Action(32788)->trigger();  // and closed again
    EXPECT_FALSE(Fake(ToolDlgCsr)->IsCreated());
    EXPECT_TRUE(IsActive(frame));
    QTest::qWait(20);  // the child must stay active: time for a wrong activation to arrive
    EXPECT_EQ(area->activeSubWindow(), second);

    QTimer::singleShot(20, [] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->accept();
    });
    QDialog dialog(frame);
    dialog.exec();
    // The desktop gives the main window back its activation when the dialog closes.
    if (QApplication::activeWindow() != frame)
        frame->activateWindow();
    EXPECT_TRUE(IsActive(frame));
    QTest::qWait(20);  // as above
    EXPECT_EQ(area->activeSubWindow(), second);
}

TEST_F(MainFrameTools, F6CyclesThroughOpenWindowsAndWraps)
{
    ASSERT_TRUE(Start());
    for (int i : {ToolDlgVoltCsr, ToolDlgSrch, ToolDlgXyCsr})
        frame->ShowToolDlg(i, true);
    const struct {
        int from;
        bool forward;
        int to;
    } cases[] = {
        {ToolDlgXyCsr, true, ToolDlgVoltCsr},   // last to first
        {ToolDlgVoltCsr, true, ToolDlgSrch},
        {ToolDlgVoltCsr, false, ToolDlgXyCsr},  // first back to last
        {ToolDlgSrch, false, ToolDlgVoltCsr},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Activate(Fake(c.from)));
        Fake(c.to)->calls.clear();
        QTest::keyClick(Fake(c.from), Qt::Key_F6, c.forward ? Qt::NoModifier : Qt::ShiftModifier);
        EXPECT_TRUE(IsActive(Fake(c.to))) << c.from << " -> " << c.to;
        EXPECT_EQ(Fake(c.to)->calls, (std::vector<std::string>{"RestoreFocus"}));
    }
    // Only one window open: F6 comes back to it.
    for (int i : {ToolDlgVoltCsr, ToolDlgSrch})
        frame->ShowToolDlg(i, false);
    Fake(ToolDlgXyCsr)->calls.clear();
    frame->FocusNextToolDlg(Fake(ToolDlgXyCsr), true);
    EXPECT_EQ(Fake(ToolDlgXyCsr)->calls, (std::vector<std::string>{"RestoreFocus"}));
}

TEST_F(MainFrameTools, IdleRefreshEmptiesVisibleWindowsAndClearsTheCalculation)
{
    ASSERT_TRUE(Start());
    for (int i : {ToolDlgCsr, ToolDlgCalc, ToolDlgChSet})
        frame->ShowToolDlg(i, true);
    for (int i = 0; i < kToolDlgCount; ++i)
        Fake(i)->calls.clear();
    app->OnIdle();
    EXPECT_EQ(Calls(Fake(ToolDlgCsr)), (std::vector<std::string>{"UpdateContents 1"}));
    EXPECT_EQ(Calls(Fake(ToolDlgCalc)), (std::vector<std::string>{"ClearContents"}));
    EXPECT_EQ(Calls(Fake(ToolDlgChSet)), (std::vector<std::string>{"UpdateChannelList 1"}));
    EXPECT_TRUE(Calls(Fake(ToolDlgInfo)).empty());
    // The waveform control window opens at a channel's row.
    frame->ShowChSetDlg(true, ChSetRowLogic, 5);
    EXPECT_EQ(Calls(Fake(ToolDlgChSet)), (std::vector<std::string>{"SelectLogicRow 5"}));
}

TEST_F(MainFrameTools, TranslucencyIsNotOfferedWithoutACompositor)
{
    ASSERT_TRUE(Start());
    frame->ShowCsrDlg(true);
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->Action(33701)->isEnabled());
    EXPECT_FALSE(frame->Action(33702)->isEnabled());
    frame->OnCommand(33701);
    EXPECT_FALSE(frame->IsLayered());
    EXPECT_DOUBLE_EQ(Fake(ToolDlgCsr)->windowOpacity(), 1.0);
}

TEST_F(MainFrameTools, ToolWindowsMoveAlongWhileShiftOrCtrlIsHeld)
{
    ASSERT_TRUE(Start());
    frame->move(100, 100);
    frame->ShowCsrDlg(true);
    Fake(ToolDlgCsr)->move(300, 300);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Fake(ToolDlgCsr)->pos() == QPoint(300, 300); }));
    QCoreApplication::processEvents();
    keys = Qt::ShiftModifier;
    frame->move(130, 90);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Fake(ToolDlgCsr)->pos() == QPoint(330, 290); }));
    EXPECT_EQ(Fake(ToolDlgCsr)->pos(), QPoint(330, 290));
    keys = {};
    frame->move(100, 100);
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->pos() == QPoint(100, 100); }));
    QTest::qWait(10);  // the tool window must stay: time for a wrong move to arrive
    EXPECT_EQ(Fake(ToolDlgCsr)->pos(), QPoint(330, 290));
}

TEST_F(MainFrameTools, WorkingStatusRegistersAndRestoresPositions)
{
    ASSERT_TRUE(Start());
    frame->ShowCsrDlg(true);
    Fake(ToolDlgCsr)->move(100, 200);
    frame->ShowInfoDlg(true);
    Fake(ToolDlgInfo)->move(500, 60);
    const QSize infoSize = Fake(ToolDlgInfo)->size();
    onDialog = [](QDialog& dialog) {
        auto* box = dynamic_cast<CInputBoxDlg*>(&dialog);
        if (box)
            box->text = QStringLiteral("Name");
        return box != nullptr;
    };
    frame->OnCommand(28069 + 2);
    EXPECT_EQ(profile.GetString("Main", "DlgState3", ""), "Name#0:100,200#3:500,60");
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Registered : Name"}));

    // Restoring closes the others and opens those two there, keeping their sizes.
    frame->ShowSrchDlg(true);
    Fake(ToolDlgCsr)->move(10, 10);
    frame->ShowInfoDlg(false);
    frame->OnCommand(28064 + 2);
    for (int i = 0; i < kToolDlgCount; ++i)
        EXPECT_EQ(Fake(i)->IsCreated(), i == ToolDlgCsr || i == ToolDlgInfo) << i;
    EXPECT_EQ(Fake(ToolDlgCsr)->pos(), QPoint(100, 200));
    EXPECT_EQ(Fake(ToolDlgInfo)->pos(), QPoint(500, 60));
    EXPECT_EQ(Fake(ToolDlgInfo)->size(), infoSize);

    // Registering over a slot asks first; Cancel leaves it.
    messages.answers = {MsgAnswer::Cancel};
    frame->OnCommand(28069 + 2);
    EXPECT_EQ(messages.texts.back(), "Overwrite the file?");
    EXPECT_EQ(profile.GetString("Main", "DlgState3", ""), "Name#0:100,200#3:500,60");
}

TEST_F(MainFrameTools, WorkingStatusMenusListTheSlots)
{
    ASSERT_TRUE(Start());
    const auto texts = [](QMenu* menu) {
        emit menu->aboutToShow();
        std::vector<std::pair<std::string, bool>> items;
        for (QAction* a : menu->actions())
            items.emplace_back(a->text().toStdString(), a->isEnabled());
        return items;
    };
    using Items = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(texts(frame->RestoreStatusMenu()), (Items{{"Not registered.", false}}));
    EXPECT_EQ(texts(frame->RegisterStatusMenu()),
              (Items{{"&1: (Empty)", true}, {"&2: (Empty)", true}, {"&3: (Empty)", true}, {"&4: (Empty)", true},
                     {"&5: (Empty)", true}}));
    profile.WriteString("Main", "DlgState2", "Left#0:1,2");
    profile.WriteString("Main", "DlgState5", "Plain");
    EXPECT_EQ(texts(frame->RestoreStatusMenu()), (Items{{"&1: Left", true}, {"&2: Plain", true}}));
    EXPECT_EQ(texts(frame->RegisterStatusMenu())[1], (std::pair<std::string, bool>{"&2: Left", true}));
    EXPECT_EQ(frame->RestoreStatusMenu()->actions()[1]->data().toInt(), 28068);
    // The Ctrl context menu holds both submenus.
    keys = Qt::ControlModifier;
    QMenu* ctrlMenu = frame->OnContextMenu(QPoint(-1, -1), false);
    EXPECT_EQ(ctrlMenu, frame->ContextMenu(1));
    EXPECT_TRUE(ctrlMenu->actions().contains(frame->RestoreStatusMenu()->menuAction()));
    keys = Qt::ControlModifier | Qt::ShiftModifier;
    EXPECT_EQ(frame->OnContextMenu(QPoint(-1, -1), false), frame->ContextMenu(2));
}

TEST_F(MainFrameTools, ExternalToolsInTheToolMenuAndTheirKeys)
{
    ASSERT_TRUE(Start());
    frame->SetExternalTool(1, {"Editor", "/usr/bin/editor", "-n file.txt", "/tmp"});
    frame->SetExternalTool(3, {"", "/opt/tools/plotter.bin", "", ""});
    QMenu* tool = frame->TopMenu("&Tool");
    emit tool->aboutToShow();
    std::vector<std::string> items;
    for (QAction* a : tool->actions())
        items.push_back(a->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"&2. Editor", "&4. plotter", "&Set Tools..."}));
    EXPECT_EQ(tool->actions()[0]->data().toInt(), 33378);
    EXPECT_FALSE(frame->Action(33377)->isEnabled());

    std::vector<std::string> started;
    frame->startProgram = [&](const QString& program, const QString& params, const QString& folder) {
        started.push_back((program + "|" + params + "|" + folder).toStdString());
        return true;
    };
    QTest::keyClick(frame, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(started, (std::vector<std::string>{"/usr/bin/editor|-n file.txt|/tmp"}));
    EXPECT_EQ(frame->GetRecentTool(), 1);
    frame->OnCommand(33661);  // the toolbar button runs the recent one
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(MainFrameTools, ToolThatCannotStartReportsAndOpensItsSlot)
{
    ASSERT_TRUE(Start());
    frame->SetExternalTool(2, {"Broken", "/nonexistent/program", "", ""});
    frame->startProgram = [](const QString&, const QString&, const QString&) { return false; };
    int shownTab = -1;
    onDialog = [&](QDialog& dialog) {
        if (auto* d = dynamic_cast<CSetToolsDlg*>(&dialog))
            shownTab = d->currentTab;
        return false;
    };
    frame->RunTool(2);
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Unable to execute."}));
    EXPECT_EQ(messages.icons, (std::vector<MsgIcon>{MsgIcon::Error}));
    EXPECT_EQ(shownTab, 2);
    EXPECT_EQ(frame->GetRecentTool(), 2);

    // An empty slot opens the dialog at that slot; a damaged recent index opens it at the first.
    frame->RunTool(4);
    EXPECT_EQ(shownTab, 4);
    frame->SetRecentTool(7);
    frame->RunTool(2);
    EXPECT_EQ(shownTab, 0);
    EXPECT_EQ(messages.texts.size(), 1u);
}

TEST_F(MainFrameTools, SetToolsDialogTabsKeepEachToolsEdits)
{
    CSetToolsDlg dlg;
    for (int n = 0; n < 5; ++n)
        dlg.names[n] = QStringLiteral("tool %1").arg(n + 1);
    dlg.currentTab = 1;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.Tabs()->count(), 5);
    EXPECT_EQ(dlg.Tabs()->tabText(0), "Tool1 ");
    EXPECT_EQ(dlg.NameEdit()->text(), "tool 2");
    dlg.NameEdit()->setText("edited");
    dlg.CommandLineEdit()->setText("/bin/prog");
    QTest::keyClick(dlg.NameEdit(), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(dlg.NameEdit(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dlg.Tabs()->currentIndex(), 3);
    EXPECT_EQ(dlg.NameEdit()->text(), "tool 4");
    QTest::keyClick(dlg.NameEdit(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(dlg.NameEdit(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dlg.NameEdit()->text(), "edited");
    EXPECT_EQ(dlg.CommandLineEdit()->text(), "/bin/prog");
    // Back from the first tab to the fifth.
    dlg.Tabs()->setCurrentIndex(0);
    QTest::keyClick(dlg.NameEdit(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dlg.Tabs()->currentIndex(), 4);
    EXPECT_EQ(dlg.NameEdit()->text(), "tool 5");
    // The picker cancelled leaves the command line; an empty one starts the picker without file or folder.
    QString initialFile = "x", initialFolder = "x";
    dlg.pickProgram = [&](const QString&, const QString&, const QString& file, const QString& folder) {
        initialFile = file;
        initialFolder = folder;
        return QString();
    };
    dlg.OnBrowse();
    EXPECT_EQ(initialFile, "");
    EXPECT_EQ(initialFolder, "");
    dlg.accept();
    EXPECT_EQ(dlg.names[1], "edited");
    EXPECT_EQ(dlg.commandLines[1], "/bin/prog");
    EXPECT_EQ(dlg.commandLines[4], "");
}

TEST_F(MainFrameTools, SetToolsDialogResultIsTakenOnOk)
{
    ASSERT_TRUE(Start());
    onDialog = [](QDialog& dialog) {
        auto* d = dynamic_cast<CSetToolsDlg*>(&dialog);
        d->names[0] = "One";
        d->commandLines[0] = "/bin/one";
        return true;
    };
    frame->OnCommand(33382);
    EXPECT_EQ(frame->GetExternalTool(0).name, "One");
    EXPECT_EQ(frame->GetExternalTool(0).path, "/bin/one");
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(profile.GetString("Main", "ToolPath1", ""), "/bin/one");
    EXPECT_EQ(profile.GetString("Main", "ToolName2", "missing"), "");
    frame = nullptr;
}

}  // namespace
}  // namespace quon::test
