// Help and F1: the manual that lies beside the program opens in the desktop's browser, or in a window of
// the program's own where the desktop cannot open it; without it the program says so.
#include "app/help_window.h"
#include "frame_fixture.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace quon::test {
namespace {

// Stands in for the desktop's handler of local files and notes what it is asked to open.
class FileOpener : public QObject {
    Q_OBJECT
public:
    FileOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~FileOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    std::vector<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened.push_back(url); }
};

// The manual as the build lays it beside the program.
QString BuiltManual() { return QFileInfo(QStringLiteral(QUONVIEW_EXE)).dir().filePath(QStringLiteral("Quon6121.html")); }

class HelpTest : public FrameTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        manual = dir.filePath(QStringLiteral("Quon6121.html"));
        ASSERT_TRUE(QFile::copy(BuiltManual(), manual)) << BuiltManual().toStdString();
        programFolder = dir.path().toStdString() + "/";
        ASSERT_TRUE(Start());
    }

    // Opens the About box and presses F1 in it, as a user does; `whileOpen` looks at the program with the
    // modal dialog still open.
    void PressF1InAModalDialog(const std::function<void(QWidget* dialog)>& whileOpen)
    {
        bool pressed = false;
        onDialog = [&](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                ASSERT_EQ(modal, &dialog);
                QTest::keyClick(modal, Qt::Key_F1);
                pressed = true;
                whileOpen(modal);
                dialog.reject();
            });
            return dialog.exec() == QDialog::Accepted;
        };
        ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), QStringLiteral("&Help/&About Quonview for 6121...")));
        ASSERT_TRUE(pressed);
    }
    CHelpWindow* HelpWindow() const { return frame->findChild<CHelpWindow*>(); }

    QTemporaryDir dir;
    QString manual;
    FileOpener desktop;
};

// The manual the build places beside the program covers every part of the program a user meets.
TEST(HelpManual, LiesBesideTheBuiltProgramAndCoversTheProgram)
{
    QFile file(BuiltManual());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << BuiltManual().toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("<!DOCTYPE html>")));
    for (const char* id : {"starting", "opening", "joining", "waveform-window", "cursors", "tool-windows", "xy",
                           "logging", "printing", "conversion", "header-editing", "keys"})
        EXPECT_TRUE(text.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(id)))) << id;
}

TEST_F(HelpTest, HelpAndF1AskTheDesktopToOpenTheManual)
{
    ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), QStringLiteral("&Help/&Help")));
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(manual));

    QTest::keyClick(frame, Qt::Key_F1);
    ASSERT_EQ(desktop.opened.size(), 2u) << "F1";
    EXPECT_EQ(desktop.opened[1], QUrl::fromLocalFile(manual));
    EXPECT_TRUE(messages.texts.empty());
}

// A modal dialog shut the main window's keys off, F1 among them: it did nothing there.
TEST_F(HelpTest, F1InAModalDialogOpensTheManual)
{
    PressF1InAModalDialog([this](QWidget*) {
        ASSERT_EQ(desktop.opened.size(), 1u);
        EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(manual));
    });
    EXPECT_TRUE(messages.texts.empty());
}

// Where the desktop has no program for HTML pages, Help said "Cannot find the help file." of a manual that
// lay beside the program: it shows in the program's own window now, one window for every request.
TEST_F(HelpTest, WhereTheDesktopCannotOpenTheManualItShowsInTheProgramsOwnWindow)
{
    std::vector<std::string> asked;
    openExternal = [&asked](const std::string& target) {
        asked.push_back(target);
        return false;
    };
    frame = nullptr;
    app.reset();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), QStringLiteral("&Help/&Help")));
    EXPECT_EQ(asked, std::vector<std::string>{manual.toStdString()});
    CHelpWindow* help = HelpWindow();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Browser()->source(), QUrl::fromLocalFile(manual));
    EXPECT_TRUE(help->Browser()->toHtml().contains(QStringLiteral("tool-windows")));
    EXPECT_FALSE(help->windowTitle().isEmpty());
    EXPECT_TRUE(IsActive(help));
    EXPECT_TRUE(messages.texts.empty());

    // F1 in the main window, and in a modal dialog: the same window, and there one the dialog does not
    // block (a window the modal dialog holds as its own).
    ASSERT_TRUE(Activate(frame));
    QTest::keyClick(frame, Qt::Key_F1);
    EXPECT_TRUE(IsActive(help));
    help->close();
    PressF1InAModalDialog([&](QWidget* dialog) {
        EXPECT_TRUE(help->isVisible());
        ASSERT_TRUE(help->windowHandle());
        EXPECT_TRUE(dialog->windowHandle()->isAncestorOf(help->windowHandle(), QWindow::IncludeTransients));
    });
    EXPECT_EQ(frame->findChildren<CHelpWindow*>().size(), 1);
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(HelpTest, ARemovedManualIsReportedAndNothingOpens)
{
    ASSERT_TRUE(QFile::remove(manual));
    ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), QStringLiteral("&Help/&Help")));
    QTest::keyClick(frame, Qt::Key_F1);
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Cannot find the help file.", "Cannot find the help file."}));
    EXPECT_TRUE(desktop.opened.empty());
}

}  // namespace
}  // namespace quon::test

#include "help_test.moc"
