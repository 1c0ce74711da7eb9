// What a program killed while it wrote left beside its targets, where the folder refuses files without a
// name (memory cards): nothing removed it. The save dialogs remove it from the folders they list, and the
// program notes its printer jobs' files and the folders where it gives files temporary names in its own
// folder, which the next start sweeps.
#include "app/file_dlg.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app/wave_file_save_dlg.h"
#include "common/replace_file.h"
#include "frame_fixture.h"
#include "print/print_job_output.h"
#include "print/printer_setup_dlg.h"
#include "support/scratch_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quon::test {
namespace {

class LeftTemporaries : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(StartActive());
        card = Path("card");
        std::filesystem::create_directories(card);
    }
    void TearDown() override
    {
        if (held >= 0)
            ::close(held);
        AppTest::TearDown();
    }
    // A temporary file a killed write left in the card's folder, and one of a write still under way.
    void LeaveTemporaries()
    {
        ASSERT_TRUE(WriteFile(card + "/.old.pdf.Ab12Cd.quontmp", Bytes(10, 1)));
        ASSERT_TRUE(WriteFile(card + "/.live.pdf.Ab12Cd.quontmp", Bytes(10, 1)));
        held = ::open((card + "/.live.pdf.Ab12Cd.quontmp").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_TRUE(LockTemp(held));
    }

    std::string card;
    int held = -1;
};

// Printer Settings, the PDF file's Browse...: the folder the dialog lists has lost what a killed write left.
TEST_F(LeftTemporaries, TheBrowseDialogOfThePdfFileSweepsTheFolderItLists)
{
    ASSERT_NO_FATAL_FAILURE(LeaveTemporaries());
    std::vector<std::string> listed;
    bool handled = false;
    QTimer::singleShot(0, frame, [&] {
        auto* dialog = qobject_cast<CPrinterSetupDlg*>(QApplication::activeModalWidget());
        [&] {
            ASSERT_NE(dialog, nullptr);
            QComboBox* printers = dialog->PrinterList();
            printers->setCurrentIndex(printers->findText(CPrinterSetupDlg::PdfEntryText()));
            ASSERT_TRUE(dialog->FileEdit()->isEnabled());
            dialog->FileEdit()->setText(QString::fromStdString(card + "/out.pdf"));
            QTimer::singleShot(0, dialog, [&] {
                auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                [&] {
                    ASSERT_NE(files, nullptr);
                    ASSERT_TRUE(QTest::qWaitForWindowActive(files));
                    listed = EntriesOf(card);
                    handled = true;
                }();
                if (files)
                    files->reject();
            });
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("browse")), Qt::LeftButton);
        }();
        if (dialog)
            dialog->reject();
    });
    ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), "&File/P&rinter Settings..."));
    ASSERT_TRUE(handled);
    EXPECT_EQ(listed, std::vector<std::string>{".live.pdf.Ab12Cd.quontmp"});
}

// The program's other save dialogs do the same for the folder they are pointed at.
TEST_F(LeftTemporaries, EverySaveDialogSweepsTheFolderItLists)
{
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QFileDialog>()>>> dialogs = {
        {"a file dialog of a save", [] { return std::make_unique<CFileDlg>(false, "csv", "", 0, "", nullptr); }},
        {"the conversion's", [this] { return std::make_unique<CWaveFileSaveDlg>(messages, nullptr); }},
    };
    for (const auto& [what, make] : dialogs) {
        SCOPED_TRACE(what);
        ASSERT_NO_FATAL_FAILURE(LeaveTemporaries());
        const std::unique_ptr<QFileDialog> dialog = make();
        dialog->setDirectory(QString::fromStdString(card));
        EXPECT_EQ(EntriesOf(card), std::vector<std::string>{".live.pdf.Ab12Cd.quontmp"});
        ::close(held);
        held = -1;
    }
    // An open dialog leaves the folder as it is.
    ASSERT_NO_FATAL_FAILURE(LeaveTemporaries());
    CFileDlg open(true, "csv", "", 0, "", nullptr);
    open.setDirectory(QString::fromStdString(card));
    EXPECT_EQ(EntriesOf(card).size(), 2u);
}

// The running program's printer jobs are written in its own folder, and each folder where it gives a file a
// temporary name is noted there for the start after a kill.
TEST_F(LeftTemporaries, TheProgramNotesItsPrinterJobsAndTemporaryFoldersInItsOwnFolder)
{
    ASSERT_TRUE(CPrintJobOutput::JobFolder());
    EXPECT_EQ(CPrintJobOutput::JobFolder()(), app->JoinFolder());

    AllowUnnamedFiles(false);
    CReplaceFile file;
    const bool created = file.Create(card + "/out.csv");
    AllowUnnamedFiles(true);
    ASSERT_TRUE(created);
    ASSERT_TRUE(file.Write("rows"));
    ASSERT_TRUE(file.Close());
    QFile record(QString::fromStdString(app->JoinFolder() + "/temporaries"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_TRUE(record.readAll().split('\0').contains(QByteArray::fromStdString(card)));
}

}  // namespace
}  // namespace quon::test
