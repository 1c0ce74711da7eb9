// Saving onto a name that holds no regular file, through the program's save dialogs: the dialog first
// asked whether to replace the FIFO and the write then said "Failed to open the file." without a reason.
// The dialog now says why before any such question and stays open for another name.
#include "app/app_wave_child_frame.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app_fakes.h"
#include "frame_fixture.h"
#include "platform/tool_bar_ex.h"
#include "support/recording_builder.h"
#include "views/wave/wave_view.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace quon::test {
namespace {

class SaveOntoFifoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_frame = StartApp(m_app, ProgramParts(m_profile, m_messages, m_print), {});
        ASSERT_TRUE(m_frame);
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    }
    void TearDown() override
    {
        m_profile.WriteInt("Main", "ConfirmExit", 0);
        if (m_frame)
            m_frame->GetMdiArea()->closeAllSubWindows();
        m_app.reset();
    }
    std::string Path(const std::string& name) const { return m_dir.filePath(QString::fromStdString(name)).toStdString(); }

    QTemporaryDir m_dir;
    MemoryProfile m_profile;
    ScriptedMessages m_messages;
    Log m_log;
    FakePrtGraph m_print{m_log};
    std::unique_ptr<CQuonApp> m_app;
    CMainFrame* m_frame = nullptr;
};

TEST_F(SaveOntoFifoTest, TheSaveDialogSaysItIsNoRegularFileBeforeAskingToReplaceIt)
{
    ASSERT_TRUE(m_app->OpenDocumentFile(WriteSmallRecording(Path("A0001.MEM"))));
    auto* child = dynamic_cast<CAppWaveChildFrame*>(m_frame->GetMdiArea()->subWindowList().back());
    ASSERT_NE(child, nullptr);
    CWaveView* view = child->GetPaneView(0);
    ASSERT_NE(view, nullptr);
    AppSettings& settings = m_app->Settings();
    settings.CsvSaveFolder = m_dir.path().toStdString();
    settings.CsvSaveFormat = 0;
    settings.WaveTmplFolder = m_dir.path().toStdString();
    struct Case {
        const char* command;
        const char* name;
        std::function<void()> run;  // the command as the user gives it
    };
    const Case cases[] = {
        {"Convert All from its key", "fifo.csv", [this] { QTest::keyClick(m_frame, Qt::Key_S, Qt::ControlModifier); }},
        {"Save Template File from its toolbar button", "fifo.HPT",
         [this] {
             auto* button = qobject_cast<QToolButton*>(m_frame->ToolBar()->widgetForAction(m_frame->Action(ID_TEMPLATE_SAVE)));
             ASSERT_NE(button, nullptr);
             ASSERT_TRUE(button->isEnabled());
             QTest::mouseClick(button, Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Input that comes while the picture is drawn waits for the drawing: the keys below would arrive late.
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
        m_messages.texts.clear();
        const std::string fifo = Path(c.name);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // A question the dialog asks runs a loop of its own: it is noted and answered No.
        std::vector<std::string> questions;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&questions] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    questions.push_back(box->text().toStdString());
                    if (QAbstractButton* no = box->button(QMessageBox::No))
                        no->click();
                    else
                        box->reject();
                }
        });
        answer.start();
        bool answered = false;
        bool stayedOpen = false;
        std::vector<std::string> shownInTheDialog;
        QTimer::singleShot(0, m_frame, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            [&] {
                ASSERT_NE(dialog, nullptr);
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                // Keys reach the dialog once it is the active window.
                ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
                name->clear();
                QTest::keyClicks(name, QString::fromStdString(c.name));
                QTest::keyClick(name, Qt::Key_Return);
                stayedOpen = dialog->isVisible();
                shownInTheDialog = m_messages.texts;
                auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                ASSERT_NE(buttons, nullptr);
                QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                answered = true;
            }();
            if (dialog && dialog->isVisible())
                dialog->reject();  // a failed step above leaves the command nothing to wait for
        });
        c.run();
        answer.stop();
        ASSERT_TRUE(answered);
        EXPECT_TRUE(questions.empty()) << questions.front();
        EXPECT_EQ(shownInTheDialog, std::vector<std::string>{"Failed to open the file.\n\n" + fifo + "\n\nNot a regular file"});
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(m_messages.texts, shownInTheDialog) << "nothing more once the dialog was cancelled";
        EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    }
}

}  // namespace
}  // namespace quon::test
