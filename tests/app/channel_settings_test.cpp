// "C&H Settings..." (Ctrl+H) of a time-axis window: the channel settings dialog over the open recording,
// driven as a user drives it, and what its OK, Apply and Cancel leave in the header model, the views, the
// profile's history and the recording file.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "common/locale.h"
#include "document/quon_doc.h"
#include "formats/header_journal.h"
#include "formats/wave_head_info.h"
#include "frame_fixture.h"
#include "platform/color_list_ctrl.h"
#include "platform/field_refusal.h"
#include "platform/num_spin_ctrl.h"
#include "print/prt_graph.h"
#include "settings/channel_settings_dlg.h"
#include "settings/comment_edit.h"
#include "tools/ch_set_dlg.h"
#include "tools/info_dlg.h"
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_splitter_wnd.h"
#include "views/common/wave_tool_bar.h"
#include "views/wave/wave_view.h"
#include "views/xy/xy_view.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <fstream>

namespace quon::test {
namespace {

class ChannelSettingsKey : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        std::ofstream(Path("Comment.txt"), std::ios::binary) << ";Power\nvoltage\ncurrent\n;Motor\nrpm\n";
        // Channels 1, 10 and 18 of a recorder of 24: three tabs.
        Recording6121 spec;
        spec.channels = {0, 9, 17};
        spec.channelCount = 24;
        spec.records = {{100, 200, 300}, {-100, -200, -300}};
        spec.logic = {0x01, 0x02};
        recording = Path("A0001.MEM");
        const RecordingBuilder builder = Make6121(spec);
        channelBlock = builder.IndexOf("HC");  // channel 1's
        ASSERT_TRUE(WriteFile(recording, builder.Build()));
        ASSERT_TRUE(Start({recording}, [this](AppParts& parts) {
            parts.runChannelSettings = MakeChannelSettingsRunner(profile, dir.path().toStdString() + "/");
        }));
        ASSERT_TRUE(QTest::qWaitFor([this] { return frame->MenuBarKind() == FrameWave; }));
        frame->GetWidget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame->GetWidget()));
        ASSERT_NE(View(), nullptr);
        original = FileBytes();
    }

    CWaveView* View() const { return dynamic_cast<CWaveView*>(frame->GetActiveWaveView()); }
    CQuonDoc& Doc() const { return *View()->GetDocument(); }
    CWaveHeadInfo& Head() const { return Doc().Header(0); }
    QByteArray FileBytes() const
    {
        QFile f(QString::fromStdString(recording));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Presses Ctrl+H in the main window; `drive` gets the dialog once it is up and must close it.
    // False when no channel settings dialog came up.
    bool PressCtrlH(const std::function<void(CChannelSettingsDlg&)>& drive)
    {
        return RunDialog([this] { QTest::keyClick(frame->GetWidget(), Qt::Key_H, Qt::ControlModifier); }, drive);
    }

    // Runs `open`, which brings the dialog up modally, and hands the active dialog to `drive`.
    bool RunDialog(const std::function<void()>& open, const std::function<void(CChannelSettingsDlg&)>& drive)
    {
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<CChannelSettingsDlg*>(QApplication::activeModalWidget());
            if (!dlg || seen)
                return;
            seen = true;
            dlg->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
            drive(*dlg);
            if (dlg->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                dlg->reject();
            }
        });
        poll.start();
        frame->GetWidget()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame->GetWidget()));
        open();
        return seen;
    }

    // The Settings menu's "C&H Settings..." item, its menu prepared as opening it prepares it.
    QAction* ChSettingsItem() const
    {
        for (QAction* top : frame->menuBar()->actions()) {
            if (top->text() != "&Settings" || !top->menu())
                continue;
            emit top->menu()->aboutToShow();
            for (QAction* a : top->menu()->actions())
                if (a->data().toInt() == 33581)
                    return a;
        }
        return nullptr;
    }

    static void Type(QWidget* widget, const QString& text)
    {
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(widget, text);
    }

    std::string recording;
    int channelBlock = -1;
    QByteArray original;
};

// The item was enabled and the key did nothing: no dialog was ever given to the program.
TEST_F(ChannelSettingsKey, CtrlHWasEnabledButOpenedNothing)
{
    const bool opened = PressCtrlH([](CChannelSettingsDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Channel settings");
        ASSERT_EQ(dlg.Tabs()->count(), 4);  // three of analog channels, one of the logic unit
        EXPECT_EQ(dlg.Tabs()->tabText(0), "CH1 - CH1");
        EXPECT_EQ(dlg.Tabs()->tabText(1), "CH10 - CH10");
        EXPECT_EQ(dlg.Label(0)->text(), "CH1");
        EXPECT_EQ(dlg.Label(1)->text(), "");
        EXPECT_FALSE(dlg.CommentEdit(1)->isEnabled());
        EXPECT_FALSE(dlg.ApplyButton()->isEnabled());
        dlg.CancelButton()->click();
    });
    EXPECT_TRUE(opened);
}

TEST_F(ChannelSettingsKey, RatioKeepsTheViewOnTheSameSignalAndLeavesTheFileAlone)
{
    View()->SetVariableUpper(0, 0, 1.0, 0);
    View()->SetVariableLower(0, 0, -1.0, 0);
    ASSERT_TRUE(PressCtrlH([this](CChannelSettingsDlg& dlg) {
        dlg.Combo(0)->setCurrentIndex(1);  // RATIO
        EXPECT_TRUE(dlg.ApplyButton()->isEnabled());
        // The recording's calibration points are equal; reset gives distinct ones.
        dlg.ResetButton(0)->click();
        EXPECT_EQ(dlg.Spin(0, CChannelSettingsDlg::SpinVoltP1)->GetEdit()->text(), "+5.0000E-01");
        EXPECT_EQ(dlg.Spin(0, CChannelSettingsDlg::SpinScaleP2)->GetEdit()->text(), "-5.0000E-01");
        EXPECT_TRUE(dlg.Spin(0, CChannelSettingsDlg::SpinRatio)->isEnabled());
        EXPECT_FALSE(dlg.Spin(0, CChannelSettingsDlg::SpinVoltP1)->isEnabled());
        Type(dlg.Spin(0, CChannelSettingsDlg::SpinRatio)->GetEdit(), "2");
        Type(dlg.Spin(0, CChannelSettingsDlg::SpinOffset)->GetEdit(), "1");
        Type(dlg.UnitEdit(0), "V");
        dlg.ApplyButton()->click();
        EXPECT_EQ(Head().Analog(0)->ScalingOn, 1);
        EXPECT_DOUBLE_EQ(Head().GetScalingRatio(0, 0), 2.0);
        EXPECT_DOUBLE_EQ(Head().GetScalingOffset(0, 0), 1.0);
        EXPECT_DOUBLE_EQ(View()->GetVariableLower(0, 0, 0), -1.0);
        EXPECT_DOUBLE_EQ(View()->GetVariableUpper(0, 0, 0), 3.0);
        EXPECT_FALSE(dlg.ApplyButton()->isEnabled());
        dlg.CancelButton()->click();  // keeps what Apply wrote
    }));
    EXPECT_EQ(Head().Analog(0)->ScalingOn, 1);
    EXPECT_EQ(Head().Analog(0)->ScalingUnit, "V");
    EXPECT_EQ(FileBytes(), original);
}

// Enter did nothing in the dialog (no default button): from any of its fields it takes OK, which closes the
// dialog as accepted and applies what was typed.
TEST_F(ChannelSettingsKey, EnterTakesOkFromAnyField)
{
    const struct {
        const char* name;
        std::function<QWidget*(CChannelSettingsDlg&)> field;
    } fields[] = {
        {"the comment", [](CChannelSettingsDlg& d) -> QWidget* { return d.CommentEdit(0); }},
        {"the ratio", [](CChannelSettingsDlg& d) -> QWidget* { return d.Spin(0, CChannelSettingsDlg::SpinRatio)->GetEdit(); }},
        {"the unit", [](CChannelSettingsDlg& d) -> QWidget* { return d.UnitEdit(0); }},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        bool closedByEnter = false;
        ASSERT_TRUE(PressCtrlH([&](CChannelSettingsDlg& dlg) {
            EXPECT_TRUE(dlg.OkButton()->isDefault());
            dlg.Combo(0)->setCurrentIndex(1);  // RATIO
            QWidget* field = f.field(dlg);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
            closedByEnter = !dlg.isVisible() && dlg.result() == QDialog::Accepted;
        }));
        EXPECT_TRUE(closedByEnter);
    }
    // What was typed is applied.
    ASSERT_TRUE(PressCtrlH([](CChannelSettingsDlg& dlg) {
        // The main window may take the activation back from this dialog as the last one closes: the letters
        // are typed once the dialog and its field have the focus, as a user's are.
        ASSERT_TRUE(QTest::qWaitFor([&dlg] {
            dlg.activateWindow();
            dlg.UnitEdit(0)->setFocus();
            return dlg.UnitEdit(0)->hasFocus();
        }, 10000));
        Type(dlg.UnitEdit(0), "mV");
        QTest::keyClick(dlg.UnitEdit(0), Qt::Key_Return);
    }));
    EXPECT_EQ(Head().Analog(0)->ScalingOn, 1);
    EXPECT_EQ(Head().Analog(0)->ScalingUnit, "mV");
    EXPECT_EQ(FileBytes(), original);
}

// The 6121 keeps two-point scaling for the whole file, with both calibration points equal: a RATIO typed
// over them (no Reset) is the channel's own method and takes effect at once.
TEST_F(ChannelSettingsKey, RatioOverEqualCalibrationPointsTakesEffectWithoutReset)
{
    ASSERT_EQ(Head().ScalingMethod, 1);
    ASSERT_EQ(Head().GetScalingInput1(0, 0), Head().GetScalingInput2(0, 0));
    // Split into panes, each showing channel 1 from -1 to 1 in Variable mode.
    auto* child = dynamic_cast<CWaveChildFrame*>(frame->GetMdiArea()->currentSubWindow());
    ASSERT_NE(child, nullptr);
    child->Action(ID_SPLIT_WINDOW)->trigger();
    ASSERT_TRUE(child->Splitter()->IsTracking());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    std::vector<CWaveView*> panes;
    for (int i = 0; i < child->GetPaneCount(); ++i)
        panes.push_back(child->GetPaneView(i));
    ASSERT_GE(panes.size(), 2u);
    for (CWaveView* pane : panes) {
        pane->SetVariableUpper(0, 0, 1.0, 0);
        pane->SetVariableLower(0, 0, -1.0, 0);
    }
    const double before = Doc().GetAnalogValueByRecState(0, 0, 0);
    ASSERT_TRUE(PressCtrlH([](CChannelSettingsDlg& dlg) {
        dlg.Combo(0)->setCurrentIndex(1);  // RATIO
        Type(dlg.Spin(0, CChannelSettingsDlg::SpinRatio)->GetEdit(), "2");
        Type(dlg.Spin(0, CChannelSettingsDlg::SpinOffset)->GetEdit(), "1");
        dlg.OkButton()->click();
    }));
    EXPECT_EQ(Head().Analog(0)->TwoPoint, 0);
    EXPECT_DOUBLE_EQ(Head().GetScalingRatio(0, 0), 2.0);
    EXPECT_DOUBLE_EQ(Head().GetScalingOffset(0, 0), 1.0);
    EXPECT_DOUBLE_EQ(Doc().GetAnalogValueByRecState(0, 0, 0), 2.0 * before + 1.0);
    for (CWaveView* pane : panes) {
        EXPECT_DOUBLE_EQ(pane->GetVariableLower(0, 0, 0), -1.0);
        EXPECT_DOUBLE_EQ(pane->GetVariableUpper(0, 0, 0), 3.0);
    }
}

// Apply tells the views (scaling hint 10) and the tool windows (hint 0): the information window shows the
// channel's new unit, the Waveform Control its rows in it.
TEST_F(ChannelSettingsKey, ApplyTellsTheViewsAndTheToolWindows)
{
    struct HintLog final : IDocView {
        std::vector<int> hints;
        int GetDocViewKind() const override { return DocViewWave; }
        const void* GetParentFrame() const override { return nullptr; }
        bool IsActivePane() const override { return false; }
        void RefreshView(int hint) override { hints.push_back(hint); }
    } log;
    QTest::keyClick(frame->GetWidget(), Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(frame->GetWidget(), Qt::Key_N, Qt::ControlModifier);
    auto* info = dynamic_cast<CInfoDlg*>(frame->ToolDlg(ToolDlgInfo));
    auto* control = dynamic_cast<CChSetDlg*>(frame->ToolDlg(ToolDlgChSet));
    ASSERT_TRUE(info && info->IsCreated() && control && control->IsCreated());
    const CColorListCtrl& infoRows = *info->List(CInfoDlg::TabAnalog);
    const CColorListCtrl& controlRows = *control->ChannelList();
    ASSERT_GE(controlRows.GetRowCount(), 1);
    const auto rowText = [](const CColorListCtrl& list) {
        QString text;
        for (int c = 0; c < list.GetColumnCount(); ++c)
            text += list.GetRowText(0, c) + "|";
        return text;
    };
    EXPECT_FALSE(rowText(controlRows).contains("kV"));
    Doc().AddView(&log);
    ASSERT_TRUE(PressCtrlH([&](CChannelSettingsDlg& dlg) {
        dlg.Combo(0)->setCurrentIndex(1);  // RATIO
        Type(dlg.Spin(0, CChannelSettingsDlg::SpinRatio)->GetEdit(), "2");
        Type(dlg.UnitEdit(0), "kV");
        dlg.ApplyButton()->click();
        EXPECT_EQ(log.hints, std::vector<int>{kRefreshScaling});
        EXPECT_EQ(infoRows.GetRowText(0, 0).toStdString(), Head().GetAnalogChannelName(0, 0, 0) + "[kV]");
        EXPECT_TRUE(rowText(controlRows).contains("kV")) << rowText(controlRows).toStdString();
        dlg.CancelButton()->click();
    }));
    Doc().RemoveView(&log);
}

// An XY window on the same recording is kept on the same signal too.

// An XY window on the same recording is kept on the same signal too.
TEST_F(ChannelSettingsKey, RatioKeepsAnXyWindowOnTheSameSignal)
{
    QTest::keyClick(frame->GetWidget(), Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->GetActiveXyView() != nullptr; }));
    auto* xy = dynamic_cast<CXyView*>(frame->GetActiveXyView());
    ASSERT_NE(xy, nullptr);
    xy->SetVariableUpper(0, 0, 1.0, 0);
    xy->SetVariableLower(0, 0, -1.0, 0);
    ASSERT_DOUBLE_EQ(xy->GetVariableUpper(0, 0, 0), 1.0) << "the XY view holds channel 0's record";
    ASSERT_TRUE(PressCtrlH([](CChannelSettingsDlg& dlg) {
        dlg.Combo(0)->setCurrentIndex(1);  // RATIO
        dlg.ResetButton(0)->click();
        Type(dlg.Spin(0, CChannelSettingsDlg::SpinRatio)->GetEdit(), "2");
        Type(dlg.Spin(0, CChannelSettingsDlg::SpinOffset)->GetEdit(), "1");
        dlg.OkButton()->click();
    }));
    EXPECT_DOUBLE_EQ(xy->GetVariableLower(0, 0, 0), -1.0);
    EXPECT_DOUBLE_EQ(xy->GetVariableUpper(0, 0, 0), 3.0);
}

TEST_F(ChannelSettingsKey, CommentSurvivesTabSwitchesAndOkWritesItAndTheHistory)
{
    ASSERT_TRUE(PressCtrlH([](CChannelSettingsDlg& dlg) {
        dlg.Tabs()->setCurrentIndex(1);
        EXPECT_EQ(dlg.Label(1)->text(), "CH10");
        Type(dlg.CommentEdit(1), "probe");
        dlg.Tabs()->setCurrentIndex(2);
        EXPECT_EQ(dlg.CommentEdit(1)->text(), "");
        QTest::keyClick(dlg.OkButton(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(dlg.Tabs()->currentIndex(), 1);
        for (int i = 0; i < 3; ++i)  // past the fourth tab, round to the first
            QTest::keyClick(dlg.OkButton(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(dlg.Tabs()->currentIndex(), 0);
        dlg.Tabs()->setCurrentIndex(1);
        EXPECT_EQ(dlg.CommentEdit(1)->text(), "probe");
        dlg.OkButton()->click();
    }));
    EXPECT_EQ(Head().GetChannelComment(0, 9, false), "probe");
    EXPECT_EQ(profile.GetString("History", "Comment01", ""), "probe");
    EXPECT_EQ(FileBytes(), original);
    // The next dialog offers it in its history.
    ASSERT_TRUE(PressCtrlH([](CChannelSettingsDlg& dlg) {
        EXPECT_EQ(dlg.Comments().History(), std::vector<std::string>{"probe"});
        dlg.CancelButton()->click();
    }));
}

// Text dragged from another program onto the comment field leaves the focus where it was (elsewhere in the
// dialog, or in the other program while the dialog is not the active window): OK applies it all the same.
TEST_F(ChannelSettingsKey, ACommentDroppedOntoTheFieldIsAppliedByOk)
{
    ASSERT_TRUE(PressCtrlH([](CChannelSettingsDlg& dlg) {
        dlg.OkButton()->setFocus();
        CCommentEdit* edit = dlg.CommentEdit(0);
        QMimeData text;
        text.setText(QStringLiteral("dropped"));
        const QPoint at = edit->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        ASSERT_EQ(edit->text(), "dropped");
        ASSERT_FALSE(edit->hasFocus());
        dlg.OkButton()->click();
    }));
    EXPECT_EQ(Head().GetChannelComment(0, 0, false), "dropped");
}

TEST_F(ChannelSettingsKey, ALetterTheRecordingCannotHoldIsRefusedAsItIsTypedWithAWord)
{
    ASSERT_TRUE(PressCtrlH([](CChannelSettingsDlg& dlg) {
        for (CCommentEdit* edit : {dlg.CommentEdit(0), dlg.UnitEdit(0)}) {
            edit->clear();
            Type(edit, "mV");
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("漢"), Qt::NoModifier);
            EXPECT_EQ(edit->text(), "mV");
            EXPECT_TRUE(FieldRefusalShown(edit).contains(QStringLiteral("漢")));
        }
        dlg.OkButton()->click();
    }));
    EXPECT_EQ(Head().GetChannelComment(0, 0, false), "mV");
}

TEST_F(ChannelSettingsKey, CancelWritesNothing)
{
    ASSERT_TRUE(PressCtrlH([](CChannelSettingsDlg& dlg) {
        Type(dlg.CommentEdit(0), "gone");
        dlg.OkButton()->setFocus();
        dlg.Combo(0)->setCurrentIndex(2);
        dlg.CancelButton()->click();
    }));
    EXPECT_EQ(Head().GetChannelComment(0, 0, false), "");
    EXPECT_EQ(Head().Analog(0)->ScalingOn, 0);
    EXPECT_EQ(profile.GetString("History", "Comment01", ""), "");
}

TEST_F(ChannelSettingsKey, PhrasesComeFromTheFileBesideTheProgram)
{
    ASSERT_TRUE(PressCtrlH([](CChannelSettingsDlg& dlg) {
        EXPECT_EQ(dlg.Comments().GroupNames(), (std::vector<std::string>{"Power", "Motor"}));
        dlg.Combo(0)->setCurrentIndex(1);
        CCommentEdit* unit = dlg.UnitEdit(0);
        Type(unit, "xyz");
        unit->setCursorPosition(1);
        unit->OnPhraseCommand(35201, false);  // built-in units: "V" replaces the whole text
        EXPECT_EQ(unit->text(), "V");
        CCommentEdit* comment = dlg.CommentEdit(0);
        Type(comment, "ab");
        comment->setCursorPosition(1);
        // A right click shows the file's groups under "&Fix"; Motor's "rpm" goes in at the caret.
        QStringList groups;
        QTimer::singleShot(0, comment, [&groups] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                if (a->text() == "&Fix" && a->menu())
                    for (QAction* group : a->menu()->actions()) {
                        groups << group->text();
                        if (group->text() == "Motor" && group->menu() && !group->menu()->actions().isEmpty())
                            group->menu()->actions().front()->trigger();
                    }
            menu->close();
        });
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, comment->mapToGlobal(at));
        QApplication::sendEvent(comment, &event);
        EXPECT_EQ(groups, QStringList({"Power", "Motor"}));
        EXPECT_EQ(comment->text(), "arpmb");
        dlg.CancelButton()->click();
    }));
}

TEST_F(ChannelSettingsKey, TinyRatioKeepsItsMagnitude)
{
    ASSERT_TRUE(PressCtrlH([this](CChannelSettingsDlg& dlg) {
        dlg.Combo(0)->setCurrentIndex(1);
        Type(dlg.Spin(0, CChannelSettingsDlg::SpinRatio)->GetEdit(), "1.5e-12");
        dlg.OkButton()->setFocus();
        EXPECT_EQ(dlg.Spin(0, CChannelSettingsDlg::SpinRatio)->GetEdit()->text(), "+1.5000E-12");
        dlg.OkButton()->click();
        EXPECT_DOUBLE_EQ(Head().Analog(0)->ScalingRatio, 1.5e-12);
    }));
}

// Under a decimal comma "1.5" typed into EU/V became 1 with no sign of it: Apply takes the field's whole
// text as a number of the user's locale, or refuses it with "Enter a numeric value." and applies nothing.
class ChannelSettingsLocale : public ChannelSettingsKey, public testing::WithParamInterface<char> {};

TEST_P(ChannelSettingsLocale, EuPerVoltTakesAWholeNumberOfTheLocaleOrRefusesIt)
{
    const char dp = GetParam();
    const char other = dp == '.' ? ',' : '.';
    ScopedLocale locale(dp);
    const struct {
        std::string text;
        bool taken;
        double value;
    } cases[] = {
        {std::string("1") + dp + "5", true, 1.5},
        {std::string("2") + other + "5", false, 0},
        {std::string("2") + dp + "5x", false, 0},
        {"", false, 0},
        {std::string("2") + dp + "5m", true, 0.0025},
    };
    ASSERT_TRUE(PressCtrlH([&](CChannelSettingsDlg& dlg) {
        dlg.Combo(0)->setCurrentIndex(1);  // RATIO
        dlg.ResetButton(0)->click();
        CNumSpinCtrl* ratio = dlg.Spin(0, CChannelSettingsDlg::SpinRatio);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            const double before = Head().GetScalingRatio(0, 0);
            const auto shown = messages.texts.size();
            Type(ratio->GetEdit(), QString::fromStdString(c.text));
            if (c.text.empty())
                QTest::keyClick(ratio->GetEdit(), Qt::Key_Backspace);
            dlg.ApplyButton()->click();
            if (c.taken) {
                EXPECT_DOUBLE_EQ(Head().GetScalingRatio(0, 0), c.value);
                EXPECT_EQ(messages.texts.size(), shown);
            } else {
                EXPECT_DOUBLE_EQ(Head().GetScalingRatio(0, 0), before);
                ASSERT_EQ(messages.texts.size(), shown + 1);
                EXPECT_EQ(messages.texts.back(), "Enter a numeric value.");
                EXPECT_EQ(ratio->GetEdit()->text().toStdString(), c.text) << "left to be corrected";
                EXPECT_TRUE(dlg.ApplyButton()->isEnabled());
            }
        }
        // OK refuses such a text too and keeps the dialog open.
        Type(ratio->GetEdit(), QString::fromStdString(std::string("3") + other + "5"));
        dlg.OkButton()->click();
        EXPECT_TRUE(dlg.isVisible());
        dlg.CancelButton()->click();
    }));
    EXPECT_DOUBLE_EQ(Head().GetScalingRatio(0, 0), 0.0025);
}

INSTANTIATE_TEST_SUITE_P(DecimalSymbols, ChannelSettingsLocale, testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? "Point" : "Comma"; });

// The menu item opens the same dialog; its edits reach the file only through the document's Overwrite.
TEST_F(ChannelSettingsKey, MenuItemEditsReachTheFileOnlyByOverwrite)
{
    QAction* item = ChSettingsItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "C&H Settings...");
    EXPECT_TRUE(item->isEnabled());
    ASSERT_TRUE(RunDialog([item] { item->trigger(); }, [](CChannelSettingsDlg& dlg) {
        dlg.Combo(0)->setCurrentIndex(1);
        dlg.ResetButton(0)->click();
        Type(dlg.Spin(0, CChannelSettingsDlg::SpinRatio)->GetEdit(), "2");
        Type(dlg.Spin(0, CChannelSettingsDlg::SpinOffset)->GetEdit(), "1");
        Type(dlg.CommentEdit(0), "c");
        Type(dlg.UnitEdit(0), "V");
        dlg.OkButton()->click();
    }));
    EXPECT_EQ(Head().GetChannelComment(0, 0, false), "c");
    EXPECT_EQ(FileBytes(), original);
    ASSERT_TRUE(Doc().RewriteHeader());
    const QByteArray written = FileBytes();
    EXPECT_NE(written, original);
    // The cells of channel 1's "HC" block.
    const auto cell = [&written, this](int n) {
        return written.mid(channelBlock * 512 + 12 * n, 12).replace('\0', ' ').trimmed().toStdString();
    };
    EXPECT_EQ(cell(17), "c");
    EXPECT_EQ(cell(22), "V");
    EXPECT_EQ(cell(23), "2.0000E+00");
    EXPECT_EQ(cell(24), "1.0000E+00");
    EXPECT_FALSE(std::filesystem::exists(HeaderJournalPath(recording)));
}

TEST_F(ChannelSettingsKey, OverwriteAfterCancelWritesNoEdit)
{
    ASSERT_TRUE(PressCtrlH([](CChannelSettingsDlg& dlg) {
        dlg.Combo(0)->setCurrentIndex(1);
        dlg.ResetButton(0)->click();
        Type(dlg.Spin(0, CChannelSettingsDlg::SpinRatio)->GetEdit(), "2");
        dlg.CancelButton()->click();
    }));
    Doc().RewriteHeader();
    EXPECT_FALSE(FileBytes().contains("2.0000E+00"));
}

}  // namespace
}  // namespace quon::test
