#include "app/app_wave_child_frame.h"
#include "frame_fixture.h"
#include "views/wave/wave_capture_dlg.h"
#include "views/wave/wave_view.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QMimeData>
#include <QRadioButton>
#include <QTemporaryDir>

namespace quon::test {
namespace {

using CaptureCommands = FrameTest;

TEST_F(CaptureCommands, SettingsDialogStartsFromTheApplicationAndStoresOnOk)
{
    ASSERT_TRUE(Start());
    AppSettings& s = app->Settings();
    s.CaptureDevice = 1;
    s.CaptureMethod = 0;
    s.CaptureMetaColor = 2;
    bool accept = false;
    std::vector<int> shown;
    onDialog = [&](QDialog& dialog) {
        auto* dlg = dynamic_cast<CWaveCaptureDlg*>(&dialog);
        if (!dlg)
            return false;
        shown = {dlg->m_output, dlg->m_format, dlg->m_color};
        dlg->show();
        dlg->ClipboardButton()->setChecked(true);
        dlg->BitmapButton()->setChecked(true);
        if (accept)
            dlg->accept();
        else
            dlg->reject();
        return accept;
    };
    frame->OnCommand(ID_CAPTURE_SETTINGS);
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(std::vector<int>({s.CaptureDevice, s.CaptureMethod, s.CaptureMetaColor}), (std::vector<int>{1, 0, 2}));

    accept = true;
    frame->OnCommand(ID_CAPTURE_SETTINGS);
    EXPECT_EQ(std::vector<int>({s.CaptureDevice, s.CaptureMethod, s.CaptureMetaColor}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(dialogs, (std::vector<std::string>{"quon::CWaveCaptureDlg", "quon::CWaveCaptureDlg"}));
}

TEST_F(CaptureCommands, CaptureNeedsAnActiveTimeAxisView)
{
    ASSERT_TRUE(Start());
    frame->UpdateCommandUI();
    ASSERT_NE(frame->Action(32959), nullptr);
    EXPECT_FALSE(frame->Action(32959)->isEnabled());
    AddChild(FrameXy);
    EXPECT_FALSE(frame->Action(32959)->isEnabled());
}

// Ctrl+C in an opened recording's window: the active pane goes to the clipboard in the chosen format.
TEST(CaptureCommand, CapturesTheActivePaneToTheClipboard)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("demo.MEM").toStdString();
    ASSERT_TRUE(QFile::copy(QUON_SOURCE_DIR "/samples/demo.MEM", QString::fromStdString(path)));
    MemoryProfile profile;
    Log log;
    FakeMessages messages{log};
    FakePrtGraph print{log};
    AppParts parts = ProgramParts(profile, messages, print);
    CQuonApp app(std::move(parts));
    ASSERT_EQ(app.InitInstance({path}), CQuonApp::StartResult::Started);
    auto* frame = static_cast<CMainFrame*>(app.GetMainFrame());
    auto* child = dynamic_cast<CAppWaveChildFrame*>(frame->GetMdiArea()->subWindowList().value(0));
    ASSERT_TRUE(child);
    CWaveView* view = child->GetPaneView(0);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(32959)->isEnabled());

    QClipboard* clipboard = QGuiApplication::clipboard();
    app.Settings().CaptureDevice = 0;
    app.Settings().CaptureMethod = 1;
    clipboard->clear();
    frame->OnCommand(32959);
    EXPECT_EQ(clipboard->image().size(), view->size());

    app.Settings().CaptureMethod = 0;
    app.Settings().CaptureMetaColor = 1;
    clipboard->clear();
    frame->OnCommand(32959);
    ASSERT_NE(clipboard->mimeData(), nullptr);
    EXPECT_TRUE(clipboard->mimeData()->data(QStringLiteral("image/emf")).startsWith(QByteArray("\x01\0\0\0", 4)));
    EXPECT_EQ(view->GetColorMode(), 0);
    EXPECT_EQ(log, Log{"print Initialize"});  // no message
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}

}  // namespace
}  // namespace quon::test
