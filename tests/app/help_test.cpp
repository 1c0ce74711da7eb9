// Help and F1: the manual that lies beside the program opens in the desktop's browser; without it the
// program says so.
#include "frame_fixture.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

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
