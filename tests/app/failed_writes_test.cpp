// Writes that failed on a full disk without a word: a template saved from the toolbar closed its dialog
// and left no file, and a closing window dropped its recording's view settings. The user hears that the
// file was not saved, and why. A file-size limit fails the writes as a full disk does (EFBIG).
#include "app/app_wave_child_frame.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "document/quon_doc.h"
#include "frame_fixture.h"
#include "platform/tool_bar_ex.h"
#include "support/app_fixture.h"
#include "support/full_disk.h"
#include "support/recording_builder.h"
#include "support/scratch_dir.h"
#include "views/wave/wave_view.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quon::test {
namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FailedWritesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(StartActive());
    }
    // Opens the recording in a time-axis window and waits for its picture.
    CWaveView* OpenWave(const std::string& path)
    {
        if (!app->OpenDocumentFile(path))
            return nullptr;
        auto* child = dynamic_cast<CAppWaveChildFrame*>(frame->GetMdiArea()->subWindowList().back());
        CWaveView* view = child ? child->GetPaneView(0) : nullptr;
        if (view && !QTest::qWaitFor([view] { return view->IsImageValid(); }))
            return nullptr;
        return view;
    }
    const std::string failedToSave = "Failed to save.\n\n";
    const std::string fullDiskReason = std::string("\n\n") + std::strerror(EFBIG);
};

TEST_F(FailedWritesTest, ATemplateSavedOntoAFullDiskSaysItWasNotSaved)
{
    CWaveView* view = OpenWave(WriteSmallRecording(Path("A0001.MEM")));
    ASSERT_NE(view, nullptr);
    app->Settings().WaveTmplFolder = dir.path().toStdString();
    const std::string path = Path("full.HPT");
    messages.texts.clear();
    bool typed = false;
    QTimer::singleShot(0, frame, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name && QTest::qWaitForWindowActive(dialog)) {
            name->clear();
            QTest::keyClicks(name, QStringLiteral("full.HPT"));
            QTest::keyClick(name, Qt::Key_Return);
            typed = true;
        }
        if (dialog->isVisible())
            dialog->reject();  // a failed step above leaves the command nothing to wait for
    });
    auto* button = qobject_cast<QToolButton*>(frame->ToolBar()->widgetForAction(frame->Action(ID_TEMPLATE_SAVE)));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    {
        const FullDisk full(100);
        ASSERT_TRUE(full.IsSet());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    ASSERT_TRUE(typed);
    EXPECT_EQ(messages.texts, std::vector<std::string>{failedToSave + path + fullDiskReason});
    EXPECT_EQ(EntriesOf(dir.path().toStdString()), std::vector<std::string>{"A0001.MEM"});
}

TEST_F(FailedWritesTest, ClosingAWindowWhoseSettingsCannotBeWrittenSaysSo)
{
    ASSERT_TRUE(app->Settings().AutoSaveSetting);
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "onto its settings file" : "no settings file yet");
        const std::string recording = WriteSmallRecording(Path(existing ? "A0002.MEM" : "A0001.MEM"));
        const std::string settings = CQuonDoc::MakeSettingsFileName(recording);
        if (existing)
            std::ofstream(settings, std::ios::binary) << "old";
        ASSERT_NE(OpenWave(recording), nullptr);
        const QPointer<QMdiSubWindow> window(frame->GetMdiArea()->subWindowList().back());
        messages.texts.clear();
        {
            const FullDisk full(100);
            ASSERT_TRUE(full.IsSet());
            ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), QStringLiteral("&Window/Cl&ose")));
            // The recording closes with its last window, which goes once the event that closed it has run.
            ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }));
        }
        // After what the file is and what its loss costs the user.
        EXPECT_EQ(messages.texts, std::vector<std::string>{std::string(kViewSettingNotWrittenText) + "\n\n" +
                                                           failedToSave + settings + fullDiskReason});
        EXPECT_EQ(std::filesystem::exists(settings), existing);
        if (existing) {
            EXPECT_EQ(ReadAll(settings), "old");
        }
    }
}

}  // namespace
}  // namespace quon::test
