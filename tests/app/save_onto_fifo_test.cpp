// Saving onto a name that holds no regular file, through the program's save dialogs: the dialog first
// asked whether to replace the FIFO and the write then said "Failed to open the file." without a reason.
// The dialog now says why before any such question and stays open for another name.
#include "app/app_wave_child_frame.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app_fakes.h"
#include "frame_fixture.h"
#include "save_commands.h"
#include "platform/tool_bar_ex.h"
#include "print/printer_setup_dlg.h"
#include "support/recording_builder.h"
#include "views/wave/wave_view.h"

#include <QApplication>
#include <QComboBox>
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
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

namespace quon::test {
namespace {

// Gives the save dialogs and the printer settings dialog names that cannot be written as a regular
// file, and checks that one message with the reason appears, that no question is asked and that
// the dialog stays open. A modal dialog blocks the test body, so the steps inside it run from
// callbacks: the one handed to SaveUnderName, or zero-delay timers queued before the dialog opens.
// The callbacks store what they see in locals, which the body checks after the dialog has closed.
// The message list is cleared for each case, so a comparison covers that case alone.
class SaveOntoFifoTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(StartActive());
    }
};

TEST_F(SaveOntoFifoTest, TheSaveDialogSaysItIsNoRegularFileBeforeAskingToReplaceIt)
{
    CWaveView* view = OpenForSaves(*app, *frame, Path("A0001.MEM"), dir.path().toStdString());
    ASSERT_NE(view, nullptr);
    for (const SaveCommand& c : ConversionAndTemplateSaves(frame)) {
        SCOPED_TRACE(c.command);
        const std::string name = std::string("fifo") + c.extension;
        messages.texts.clear();
        const std::string fifo = Path(name);
        // mkfifo fails on a name that exists, and the FIFOs stay in the folder between rounds, so
        // each command needs an extension of its own.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::vector<std::string> questions;
        bool stayedOpen = false;
        std::vector<std::string> shownInTheDialog;
        ASSERT_TRUE(SaveUnderName(frame, view, c, name, QMessageBox::No, questions, [&](QFileDialog& dialog) {
            stayedOpen = dialog.isVisible();
            // Copied before Cancel is pressed, so that the comparison after the dialog has closed
            // can tell a message shown on cancelling from the refusal itself.
            shownInTheDialog = messages.texts;
            auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        }));
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(questions.empty()) << questions.front();
        EXPECT_EQ(shownInTheDialog, std::vector<std::string>{"Failed to open the file.\n\n" + fifo + "\n\nNot a regular file"});
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(messages.texts, shownInTheDialog) << "nothing more once the dialog was cancelled";
        // A save that put a new file in place of the name would leave a regular file here.
        EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    }
}

// The PDF file of File > Printer Settings...: a FIFO typed into the field was taken, and the print then
// failed without a reason; one chosen through Browse... was first offered to be replaced.
TEST_F(SaveOntoFifoTest, PrinterSettingsRefuseAPdfFileThatIsNoRegularFileAndStayOpen)
{
    const std::string fifo = Path("fifo.pdf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string loop = Path("loop.pdf");
    // The two links name each other, so following either one ends in ELOOP. A link may be made
    // before its target exists, and a relative target is looked up in the link's own folder.
    ASSERT_EQ(::symlink("loop2.pdf", loop.c_str()), 0);
    ASSERT_EQ(::symlink("loop.pdf", Path("loop2.pdf").c_str()), 0);
    const std::string readOnly = Path("read-only.pdf");
    ASSERT_TRUE(WriteFile(readOnly, {}));
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const QString other = QString::fromStdString(Path("other.pdf"));
    // Types `target` into the file field and presses OK; true when the dialog stayed open.
    const auto typeIn = [](CPrinterSetupDlg& dialog, const std::string& target) {
        QLineEdit* field = dialog.FileEdit();
        field->setFocus();
        // With the old text selected, the first key typed replaces it.
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdString(target));
        // The focus leaves the field before OK, so finding it there afterwards shows that the
        // refusal put it back.
        dialog.PaperList()->setFocus();
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        const bool open = dialog.isVisible();
        // Applies only while the dialog is open; a dialog that closed is reported through the
        // return value instead.
        EXPECT_TRUE(!open || (field->hasFocus() && field->selectedText() == field->text()))
            << "the field is selected for another name";
        return open;
    };
    // Chooses `target` (in the folder of the field's file) through Browse...; true when the file dialog
    // stayed open.
    const auto browse = [](CPrinterSetupDlg& dialog, const std::string& target) {
        bool open = false;
        bool answered = false;
        // The click on Browse below returns only once the file dialog has closed, so this is
        // queued first and runs inside that dialog's loop.
        QTimer::singleShot(0, &dialog, [&] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // A failed ASSERT returns from the innermost function. This inner lambda confines
            // that, so the reject below still runs and the file dialog cannot stay open and block
            // the test.
            [&] {
                ASSERT_NE(files, nullptr);
                ASSERT_TRUE(QTest::qWaitForWindowActive(files));
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->clear();
                QTest::keyClicks(name, QFileInfo(QString::fromStdString(target)).fileName());
                QTest::keyClick(name, Qt::Key_Return);
                open = files->isVisible();
                auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                ASSERT_NE(buttons, nullptr);
                QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                answered = true;
            }();
            if (files && files->isVisible())
                files->reject();
        });
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("browse")), Qt::LeftButton);
        EXPECT_TRUE(answered);
        return open;
    };
    struct Case {
        const char* how;
        std::string target;
        std::string reason;
        std::function<bool(CPrinterSetupDlg&, const std::string&)> give;
        QString field;  // what the file field shows after
    };
    // A refused name that was typed stays in the field. The Browse case ends by cancelling the
    // file dialog, so the field keeps the name it had before, other.pdf. The texts for ELOOP and
    // EACCES come from strerror, so they match the system's own wording.
    const Case cases[] = {
        {"a FIFO typed into the field", fifo, "Not a regular file", typeIn, QString::fromStdString(fifo)},
        {"a device typed into the field", "/dev/null", "Not a regular file", typeIn, "/dev/null"},
        {"links in a circle typed into the field", loop, std::strerror(ELOOP), typeIn, QString::fromStdString(loop)},
        {"a read-only file typed into the field", readOnly, std::strerror(EACCES), typeIn,
         QString::fromStdString(readOnly)},
        {"a FIFO chosen through Browse...", fifo, "Not a regular file", browse, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.target == readOnly && ::geteuid() == 0)
            continue;  // the superuser may write it
        messages.texts.clear();
        std::vector<std::string> questions;
        QTimer answer;
        // Any question would be recorded and answered with No, so an unexpected one fails the
        // check below instead of holding up the test.
        AnswerQuestions(answer, questions, QMessageBox::No);
        answer.start();
        bool handled = false;
        bool stayedOpen = false;
        bool setupStillOpen = false;
        QString field;
        // Queued before the menu item is picked, because the pick returns only after the settings
        // dialog has closed.
        QTimer::singleShot(0, frame, [&] {
            auto* dialog = qobject_cast<CPrinterSetupDlg*>(QApplication::activeModalWidget());
            [&] {
                ASSERT_NE(dialog, nullptr);
                // Where the focus goes is seen once the dialog is the active window.
                dialog->activateWindow();
                ASSERT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }));
                QComboBox* printers = dialog->PrinterList();
                printers->setCurrentIndex(printers->findText(CPrinterSetupDlg::PdfEntryText()));
                ASSERT_TRUE(dialog->FileEdit()->isEnabled());
                // Every case starts from the same name. The Browse case relies on it twice: for
                // the folder the file dialog opens in and for the text expected afterwards.
                dialog->FileEdit()->setText(other);
                stayedOpen = c.give(*dialog, c.target);
                // For typed names this looks at the same dialog as stayedOpen; for Browse,
                // stayedOpen is about the file dialog and this is about the settings dialog
                // beneath it.
                setupStillOpen = dialog->isVisible();
                field = dialog->FileEdit()->text();
                handled = true;
            }();
            // Also reached after a failed ASSERT above, so the dialog closes and the menu pick can
            // return.
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
        ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), "&File/P&rinter Settings..."));
        answer.stop();
        ASSERT_TRUE(handled);
        EXPECT_TRUE(questions.empty()) << questions.front();
        // The whole list is compared, so a second message fails too. For the device the text is
        // the fixed first line, /dev/null and "Not a regular file", with blank lines between them.
        EXPECT_EQ(messages.texts,
                  std::vector<std::string>{"Failed to open the file.\n\n" + c.target + "\n\n" + c.reason});
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(setupStillOpen);
        EXPECT_EQ(field, c.field);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace
}  // namespace quon::test
