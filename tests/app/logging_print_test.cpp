// Printing a logging window in the running program: its File menu's print items and keys, the PDF the
// print writes, the page-by-page preview, and the "Logging Print Settings" window with its buttons.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "common/replace_file.h"
#include "frame_fixture.h"
#include "print_job_watch.h"
#include "print/core/print_settings.h"
#include "print/log_print_set_dlg.h"
#include "print/logging_print.h"
#include "print/print_preview_wnd.h"
#include "print/prt_graph.h"
#include "support/full_disk.h"
#include "views/logging/logging_child_frame.h"
#include "views/logging/logging_view.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace quon::test {
namespace {

// Fixture with the program running and a logging window open on a generated recording, its printer
// set to write dir's table.pdf instead of paper. The tests drive it by Alt keys or menu actions,
// then compare the PDF on disk with what printEngine and messages hold.
class LoggingPrint : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        frame->show();
        // Three hundred samples of a ramp: several pages of A4.
        Recording6121 spec;
        spec.channels = {0, 1};
        spec.ranges = {"1V", "1V"};
        spec.countsPerDiv = 1000;
        spec.logicDisplayCode = 1;
        // Each pass adds one record of two values and one logic byte, so both lists stay equally
        // long. The mask keeps bits 4 to 7: k = 20 (0x14) gives 0x10, and k = 300 would give 0x20,
        // so the cast to eight bits loses nothing the mask let through.
        for (int k = 0; k < 300; ++k) {
            spec.records.push_back({static_cast<std::int16_t>(k), static_cast<std::int16_t>(-k)});
            spec.logic.push_back(static_cast<std::uint8_t>(k & 0xF0));
        }
        const std::string path = dir.filePath("L0001.MEM").toStdString();
        ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
        // Set before the open so that the document comes up in a logging window; the wait below
        // holds until the menu bar has become the logging one, which the tests look their items up
        // in.
        app->Settings().FrameType = FrameLogging;
        ASSERT_TRUE(app->OpenDocumentFile(path));
        ASSERT_TRUE(QTest::qWaitFor([this] { return frame->MenuBarKind() == FrameLogging; }));
        view = View();
        ASSERT_NE(view, nullptr);
        QPrinter& printer = printEngine.Printer();
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("table.pdf"));
        // The print dialog is accepted as it comes, with the page range it offers.
        view->runDialog = [this](QDialog& dialog) {
            if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
                // Keeps the last page the dialog offers, for the tests to compare with the pages
                // printed. Returning true stands for the user's OK.
                dialogPages = print->maxPage();
                return true;
            }
            // A dialog that is not the print dialog fails the test and is answered as cancelled,
            // so the run is not held up waiting for a user.
            ADD_FAILURE() << dialog.metaObject()->className();
            return false;
        };
        modals.Start();
    }
    void TearDown() override
    {
        // Runs even when SetUp stopped at a failed ASSERT, so the watcher may be stopped here
        // without having been started.
        modals.Stop();
        AppTest::TearDown();
    }

    // Null when no subwindow is current or the current one is not a logging frame, because
    // qobject_cast passes null through; SetUp asserts on the result.
    CLoggingView* View() const
    {
        auto* f = qobject_cast<CLoggingChildFrame*>(frame->GetMdiArea()->currentSubWindow());
        return f ? f->View() : nullptr;
    }
    QAction* Item(const QString& path) const { return MenuBarItem(frame->menuBar(), path); }
    // Qt matches a shortcut only in the active window, hence the activation before the key. A
    // failed ASSERT returns from this helper alone: the calling test goes on to its own wait.
    void PressAlt(Qt::Key key)
    {
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, key, Qt::AltModifier);
    }
    CLogPrintSetDlg* SettingsWindow() { return printEngine.LoggingPrint().SettingsWindow(); }

    CLoggingView* view = nullptr;
    // Stays -1 until a print dialog has been answered, so a print that skipped the dialog cannot
    // match a page count.
    int dialogPages = -1;
    ModalWatcher modals;
    // Another name for the watcher's own handler: a test that assigns onModal changes what modals
    // calls. It must be declared after modals, since members are initialised in that order.
    std::function<void(QWidget*)>& onModal = modals.onModal;
};

TEST_F(LoggingPrint, FileMenuHoldsThePrintItemsWithTheirKeys)
{
    // The ampersands are part of the lookup path. The empty key states that the settings item has
    // no shortcut, as an empty key sequence turns into an empty string.
    const struct {
        const char* text;
        const char* key;
    } items[] = {{"Logging &Print...", "Alt+P"}, {"Logging Print Pre&view", "Alt+V"}, {"Logging Print &Settings...", ""}};
    for (const auto& i : items) {
        SCOPED_TRACE(i.text);
        QAction* a = Item(QString("&File/") + i.text);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText).toStdString(), i.key);
    }
    // The table's context menu offers them too.
    QMenu* menu = view->ContextMenu(QPoint(), Qt::NoModifier, false);
    QAction* print = view->Action(ID_LOGGING_PRINT);
    // Compares pointers: the menu has to hold the view's own action, not another one with the same
    // text.
    EXPECT_TRUE(menu->actions().contains(print));
    EXPECT_TRUE(view->IsCommandEnabled(ID_LOGGING_PRINT_SETTINGS));
}

TEST_F(LoggingPrint, AltPWritesThePagesOfTheTableToThePdf)
{
    PressAlt(Qt::Key_P);
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(dir.filePath("table.pdf")); }));
    const int pages = printEngine.LoggingPrint().PageCount();
    // At least two pages, so that the counts compared below are not satisfied by a print that
    // stops after its first page.
    ASSERT_GE(pages, 2);
    EXPECT_EQ(dialogPages, pages);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(PdfPageCount(dir.filePath("table.pdf")), pages);
    // Takes the text of page 1 alone ("-f 1 -l 1") to standard output ("-"). The titles, the
    // channel name, the date and the page number, such as "1/5" for five pages, must therefore all
    // stand on the first page.
    const QString out = RunTool("pdftotext", {"-f", "1", "-l", "1", dir.filePath("table.pdf"), "-"});
    const CWaveHeadInfo& head = view->GetDocument()->Header(0);
    for (const LoggingPrintColumn& c : printEngine.LoggingPrint().Layout().Columns())
        EXPECT_TRUE(out.contains(QString::fromStdString(c.title))) << c.title << "\n" << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromStdString(head.GetAnalogChannelName(0, 0, 0))));
    EXPECT_TRUE(out.contains("Date")) << out.toStdString();
    EXPECT_TRUE(out.contains(QString("1/%1").arg(pages))) << out.toStdString();
    // QDir::Hidden is needed for the dot names; without it a left ".quonprint" file would not be
    // listed and the check would pass.
    EXPECT_EQ(QDir(dir.path()).entryList({".quonprint*", "table.pdf.*"}, QDir::Files | QDir::Hidden).size(), 0);
}

// A PDF is written as every other file the program writes: a new one follows the umask, one printed over
// an existing file keeps that file's permissions, and a link stays a link to the file it names. The PDF
// came out private (0600) in every case.
TEST_F(LoggingPrint, AltPGivesThePdfThePermissionsOfEveryWrittenFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
    const QString real = dir.filePath("other/real.pdf");
    struct Case {
        const char* what;
        QString name;  // what the printer settings name
        mode_t umask;
        std::function<void()> prepare;
        QString written;  // where the pages land
        int mode;
    };
    // A new file gets 0666 less the umask: 027 leaves 0640 and 002 leaves 0664. The last two cases
    // use 077, under which a new file would be 0600, so a result of 0644 can only come from the
    // file printed over.
    const Case cases[] = {
        {"a new file", "new.pdf", 027, [] {}, "new.pdf", 0640},
        {"a new file under another umask", "open.pdf", 002, [] {}, "open.pdf", 0664},
        {"a file of mode 0644", "table.pdf", 077, [this] { WriteOldPdf(dir, "table.pdf"); }, "table.pdf", 0644},
        {"a link to a file of mode 0644", "link.pdf", 077,
         [&] {
             WriteOldPdf(dir, "other/real.pdf");
             ASSERT_TRUE(QFile::link(real, dir.filePath("link.pdf")));
         },
         "other/real.pdf", 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        printEngine.Printer().setOutputFileName(dir.filePath(c.name));
        // The umask belongs to the whole process. It is put back before the first ASSERT that can
        // leave the test, so a failed case does not pass it on to later tests.
        const mode_t previous = ::umask(c.umask);
        PressAlt(Qt::Key_P);
        // Looks for the PDF signature in the file where the pages land, since in two of the cases
        // a file stands there before the print and its existence would say nothing.
        const bool printed = QTest::qWaitFor([&] {
            QFile pdf(dir.filePath(c.written));
            return pdf.open(QIODevice::ReadOnly) && pdf.read(4) == "%PDF";
        });
        ::umask(previous);
        ASSERT_TRUE(printed);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
        EXPECT_EQ(FileMode(dir.filePath(c.written)), c.mode);
        // Name and landing place differ in the link case alone, so this asks for a link there and
        // for a plain file in the other three.
        EXPECT_EQ(QFileInfo(dir.filePath(c.name)).isSymLink(), c.name != c.written);
        EXPECT_TRUE(QDir(dir.path()).entryList({"*.pdf.*", ".quonprint*"}, QDir::Files | QDir::Hidden).empty());
        // The link's target lies in another folder, so leftovers are looked for there too: one
        // file once the link case has made real.pdf, none before.
        EXPECT_EQ(QDir(dir.filePath("other")).entryList(QDir::Files | QDir::Hidden).size(), QFile::exists(real) ? 1 : 0);
    }
}

// A PDF printed over another user's file in a shared folder became the printer's, and its owner could no
// longer write it. It keeps its owner, group and mode, with the new pages.
TEST_F(LoggingPrint, AltPOverAnotherUsersFileKeepsItsOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the printed-over file to another user needs root";
    WriteOldPdf(dir, "table.pdf");
    const QByteArray path = QFile::encodeName(dir.filePath("table.pdf"));
    // The numeric IDs need no account on the system.
    ASSERT_EQ(::chown(path.constData(), 4242, 4243), 0);
    ASSERT_EQ(::chmod(path.constData(), 0664), 0);
    PressAlt(Qt::Key_P);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QFile pdf(dir.filePath("table.pdf"));
        return pdf.open(QIODevice::ReadOnly) && pdf.read(4) == "%PDF";
    }));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 4242u);
    EXPECT_EQ(st.st_gid, 4243u);
    // The mask drops the file type bits: a regular file's 0100664 becomes 0664.
    EXPECT_EQ(st.st_mode & 07777, 0664u);
}

TEST_F(LoggingPrint, EscInThePrintingWindowLeavesTheOldFileAndSaysSo)
{
    WriteOldPdf(dir, "table.pdf");
    QTimer watch;
    // The stop is set up before the key press because it has to act while the print is running. It
    // waits for page 2, when the job has begun its output but is not complete.
    StopPrintingAt(watch, "Printing page 2", true);
    watch.start();
    PressAlt(Qt::Key_P);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.texts.empty(); }));
    watch.stop();
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Print processing has been interrupted."}));
    ExpectOldPdfAlone(dir, "table.pdf");
}

// A print onto a full disk: Qt's PDF engine never said that a write failed, so the print emptied the file
// it replaced and left a cut PDF under a new name, without a word. The file it replaces stays byte for byte,
// a new name gets nothing, nothing is left beside it, and "Failed to save." names the file and the reason.
TEST_F(LoggingPrint, AltPOntoAFullDiskLeavesTheOldFileAndSaysWhy)
{
    // Bytes a file may take while the disk counts as full. The trial print below proves that the
    // whole PDF is larger; a smaller one would fit and the failure would not occur. The trial file
    // is then removed, as the listings further down expect table.pdf or nothing.
    constexpr rlim_t kRoom = 4096;
    printEngine.Printer().setOutputFileName(dir.filePath("whole.pdf"));
    PressAlt(Qt::Key_P);
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFileInfo(dir.filePath("whole.pdf")).size() > 0; }));
    ASSERT_GT(QFileInfo(dir.filePath("whole.pdf")).size(), static_cast<qint64>(kRoom));
    ASSERT_TRUE(QFile::remove(dir.filePath("whole.pdf")));

    const QByteArray old = "%PDF-1.4 old\n";
    for (const bool existing : {true, false}) {
        // Both ways of writing are tried, through a file without a name and through a temporary
        // name, because each has its own leftovers to clear up on failure.
        for (const bool unnamed : {true, false}) {
            SCOPED_TRACE(std::string(existing ? "onto a file" : "a new name") + (unnamed ? "" : ", no unnamed files"));
            const QString pdf = dir.filePath("table.pdf");
            QFile::remove(pdf);
            if (existing) {
                QFile f(pdf);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(old);
            }
            messages.texts.clear();
            printEngine.Printer().setOutputFileName(pdf);
            AllowUnnamedFiles(unnamed);
            {
                // The limit lasts only for this block, so it is gone before the result is read and
                // before the next round writes its old file. It shows itself as EFBIG, the error
                // for a file grown past its size limit, which is why the expected message carries
                // that text.
                const FullDisk full(kRoom);
                ASSERT_TRUE(full.IsSet());
                PressAlt(Qt::Key_P);
                ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.texts.empty(); }));
            }
            AllowUnnamedFiles(true);
            EXPECT_EQ(messages.texts, std::vector<std::string>{"Failed to save.\n\n" + pdf.toStdString() + "\n\n" +
                                                                std::strerror(EFBIG)});
            EXPECT_EQ(QDir(dir.path()).entryList({"*.pdf*", ".*"}, QDir::Files | QDir::Hidden),
                      existing ? QStringList{"table.pdf"} : QStringList{});
            if (existing) {
                QFile f(pdf);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_EQ(f.readAll(), old);
            }
        }
    }
}

TEST_F(LoggingPrint, AltVOpensThePreviewAtItsFirstPage)
{
    QString text;
    int count = 0;
    std::vector<int> drawn;
    // Runs while the preview is open. The page text is read before "next" is clicked, and "close"
    // comes last to end the preview. The count doubles as the sign that the handler got through
    // its cast.
    onModal = [&](QWidget* modal) {
        auto* preview = qobject_cast<CPrintPreviewWnd*>(modal);
        ASSERT_TRUE(preview) << modal->metaObject()->className();
        text = preview->PageText();
        count = preview->PageCount();
        preview->findChild<QPushButton*>("next")->click();
        drawn = preview->DrawnPages();
        preview->findChild<QPushButton*>("close")->click();
    };
    PressAlt(Qt::Key_V);
    ASSERT_TRUE(QTest::qWaitFor([&count] { return count > 0; }));
    EXPECT_EQ(count, printEngine.LoggingPrint().PageCount());
    EXPECT_EQ(text, QString("Page 1 / %1").arg(count));
    // One click on "next" and two pages drawn: pages are drawn as they are shown, not all when the
    // preview opens.
    EXPECT_EQ(drawn, (std::vector<int>{1, 2}));
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(LoggingPrint, SettingsWindowEditsTheSettingsThatReachTheProfile)
{
    QAction* item = Item("&File/Logging Print &Settings...");
    ASSERT_NE(item, nullptr);
    item->trigger();
    CLogPrintSetDlg* window = SettingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Logging Print Settings");
    // The window behaves as modal by disabling the main window, while trigger() returns at once
    // and lets the test go on working with it.
    EXPECT_FALSE(frame->isEnabled());
    EXPECT_TRUE(window->PortraitButton()->isChecked());

    // Opening it again while it is open changes nothing.
    window->MarginBox(0)->setValue(7);
    // The 7 typed above is not the stored margin yet, so it would be lost if this second call
    // built or filled the window anew.
    EXPECT_FALSE(window->Create(frame));
    EXPECT_EQ(window->MarginBox(0)->value(), 7);
    EXPECT_FALSE(frame->isEnabled());

    // Cancel in the font dialog keeps the font and its size; OK takes both.
    const LogFont before = window->WorkingFont();
    // Changes the font in the dialog and then answers Cancel, so an unchanged working font shows
    // that the choice was dropped and not merely that none was made.
    window->runFontDialog = [](QFontDialog& dialog) {
        QFont f = dialog.currentFont();
        f.setPointSize(14);
        dialog.setCurrentFont(f);
        return false;
    };
    window->findChild<QPushButton*>("1903")->click();
    EXPECT_EQ(window->WorkingFont(), before);
    EXPECT_EQ(window->WorkingFontSize(), 60);
    window->runFontDialog = [](QFontDialog& dialog) {
        QFont f = dialog.currentFont();
        f.setPointSize(9);
        dialog.setCurrentFont(f);
        return true;
    };
    window->findChild<QPushButton*>("1903")->click();
    // Sizes are held in tenths of a point: 9 points become 90, and the 60 before was 6 points.
    EXPECT_EQ(window->WorkingFontSize(), 90);

    window->LandscapeButton()->setChecked(true);
    window->MarginBox(3)->setValue(12);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(frame->isEnabled());
    // A reference to the engine's own settings, which is why they are copied to expected before
    // the program exits.
    const LoggingPrintSettings& s = printEngine.LoggingPrint().GetLoggingPrintSettings();
    EXPECT_FALSE(s.loggingPortrait);
    EXPECT_EQ(s.loggingFontSize, 90);
    // The 7 and the 12 are the boxes 0 and 3 set above; the two 20s are the margins left alone.
    EXPECT_EQ(s.loggingMargin, (Rect{7, 20, 20, 12}));

    // After exit they are in the profile.
    const LoggingPrintSettings expected = s;
    frame->GetMdiArea()->closeAllSubWindows();
    app->ExitInstance();
    // Fresh objects filled from the profile, so the comparison sees what was stored and not what
    // the engine still holds. The load fills all three, but only the logging settings are
    // compared.
    PrintSettings print;
    LoggingPrintSettings logging;
    CursorValueMirror mirror;
    LoadPrintSettings(profile, print, logging, mirror);
    EXPECT_EQ(logging, expected);
}

TEST_F(LoggingPrint, PreviewFromTheSettingsWindowFreesTheMainWindowAndItsPrintPrints)
{
    view->OnCommand(ID_LOGGING_PRINT_SETTINGS);
    CLogPrintSetDlg* window = SettingsWindow();
    ASSERT_NE(window, nullptr);
    window->MarginBox(0)->setValue(30);
    ASSERT_FALSE(frame->isEnabled());
    bool enabledDuringPreview = false;
    onModal = [&](QWidget* modal) {
        auto* preview = qobject_cast<CPrintPreviewWnd*>(modal);
        ASSERT_TRUE(preview) << modal->metaObject()->className();
        // Read while the preview is open, since the main window is disabled again by the time the
        // click below returns.
        enabledDuringPreview = frame->isEnabled();
        preview->findChild<QPushButton*>("close")->click();
    };
    window->findChild<QPushButton*>("1209")->click();
    EXPECT_TRUE(enabledDuringPreview);
    // The window comes back after the preview, and the preview printed with the margin it showed.
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(frame->isEnabled());
    EXPECT_EQ(window->MarginBox(0)->value(), 30);
    // The margin has reached the engine although the settings window is still open and OK was not
    // pressed.
    EXPECT_EQ(printEngine.LoggingPrint().GetLoggingPrintSettings().loggingMargin.left, 30);

    // The preview's "&Print..." closes the preview and the settings window, then prints.
    onModal = [&](QWidget* modal) {
        auto* preview = qobject_cast<CPrintPreviewWnd*>(modal);
        ASSERT_TRUE(preview) << modal->metaObject()->className();
        preview->findChild<QPushButton*>("print")->click();
    };
    window->findChild<QPushButton*>("1209")->click();
    // The first preview was only closed, so table.pdf can come only from the print started in the
    // second one.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(dir.filePath("table.pdf")); }));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_EQ(PdfPageCount(dir.filePath("table.pdf")), dialogPages);
}

TEST_F(LoggingPrint, SettingsWindowThatCannotBeMadeIsReported)
{
    // Puts a factory that yields no window in place of the real one, to reach the failure path.
    printEngine.LoggingPrint().createSettingsWindow = [] { return std::unique_ptr<CLogPrintSetDlg>(); };
    QAction* item = Item("&File/Logging Print &Settings...");
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Failed to create a dialog."}));
    // A main window left disabled here would lock the user out, with no settings window to close
    // and so enable it again.
    EXPECT_TRUE(frame->isEnabled());
}

}  // namespace
}  // namespace quon::test
