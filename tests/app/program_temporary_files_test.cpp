// What the program leaves in the temporary folder, as a separate process on the offscreen platform: what a
// killed program left there stayed for good (a join can be hundreds of megabytes); ended from outside
// (SIGTERM at logout, SIGHUP when its terminal goes, SIGINT for Ctrl+C) it died where it stood and left its
// joined files and its instance socket, where it now ends as Exit does, without asking.
#include "support/app_fixture.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quon {
namespace {

// Waits until the process has printed a line starting with `start`; everything it printed is kept in `out`.
bool WaitForLine(QProcess& p, QByteArray& out, const QByteArray& start, QByteArray* line = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        for (const QByteArray& l : out.split('\n'))
            if (l.startsWith(start)) {
                if (line)
                    *line = l;
                return true;
            }
        if (timer.elapsed() > 15000 || p.state() == QProcess::NotRunning)
            return false;
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
    }
}

// A program killed with a joined file and one half written: the next start removes them, and not the user's
// own files of the same names in the temporary folder itself.
TEST(ProgramTemporaryFilesTest, AStartRemovesWhatAKilledProgramLeftAndNotTheUsersFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tmp = dir.filePath("tmp");
    ASSERT_TRUE(QDir().mkdir(tmp));
    const QString privateFolder = tmp + "/quonview-join-" + QString::number(::geteuid());
    const QString dead = privateFolder + "/run-Dead01";
    ASSERT_EQ(::mkdir(QFile::encodeName(privateFolder).constData(), 0700), 0);
    ASSERT_EQ(::mkdir(QFile::encodeName(dead).constData(), 0700), 0);
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    for (const char* name : {"lock", "rec_LINK", "rec_LINK_0001", "rec_LINK_0002.Ab12Cd"})
        ASSERT_TRUE(write(dead + "/" + name, QByteArray(name) == "lock" ? QByteArray() : QByteArray(1000, 'j')));
    for (const char* name : {"rec_LINK", "rec_LINK.Ab12Cd"})
        ASSERT_TRUE(write(tmp + "/" + name, "the user's"));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUON_TEST_MODE", "quit");
    env.insert("QUON_INSTANCE_NAME", "start-test");
    env.remove("XDG_RUNTIME_DIR");
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("TMPDIR", tmp);
    p.setProcessEnvironment(env);
    p.start(QUONVIEW_EXE, {});
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();

    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QDir(privateFolder).isEmpty());
    for (const char* name : {"rec_LINK", "rec_LINK.Ab12Cd"}) {
        QFile f(tmp + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(f.readAll(), "the user's");
    }
}

TEST(ProgramTemporaryFilesTest, EndedBySignalItEndsAsExitDoesAndLeavesNothing)
{
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(number);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString runtime = dir.filePath("run");
        const QString tmp = dir.filePath("tmp");
        ASSERT_TRUE(QDir().mkdir(runtime));
        ASSERT_TRUE(QDir().mkdir(tmp));
        ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        for (const char* name : {"a.MEM", "b.MEM"})
            ASSERT_TRUE(QFile::copy(QUON_SOURCE_DIR "/samples/demo.MEM", dir.filePath(name)));
        QFile project(dir.filePath("join.hpj"));
        ASSERT_TRUE(project.open(QIODevice::WriteOnly));
        project.write("[TQUON_PROJECT]\r\n" + dir.filePath("a.MEM").toUtf8() + "\r\n" + dir.filePath("b.MEM").toUtf8() + "\r\n");
        project.close();

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUON_TEST_MODE", "stay");
        env.insert("QUON_INSTANCE_NAME", "signal-test");
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("TMPDIR", tmp);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QUONVIEW_EXE, {project.fileName()});
        QByteArray out;
        QByteArray opened;
        ASSERT_TRUE(WaitForLine(p, out, "started")) << out.toStdString();
        ASSERT_TRUE(WaitForLine(p, out, "opened ", &opened)) << out.toStdString();
        const QString joined = QString::fromUtf8(opened.mid(7, opened.indexOf(" load status") - 7));
        EXPECT_TRUE(joined.endsWith("/a_LINK")) << joined.toStdString();
        EXPECT_TRUE(joined.startsWith(tmp + "/quonview-join-")) << joined.toStdString();
        ASSERT_TRUE(QFileInfo::exists(joined));
        const QString socket = runtime + "/signal-test";
        ASSERT_TRUE(QFileInfo::exists(socket));

        ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), number), 0);
        ASSERT_TRUE(p.waitForFinished(15000));
        out += p.readAllStandardOutput();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 128 + number);
        // Nothing was asked: the quit question would have been printed.
        EXPECT_FALSE(out.contains("message ")) << out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(joined));
        EXPECT_FALSE(QFileInfo::exists(socket));
        // The program's own folder went with it; the private folder the joins live in stays, empty.
        EXPECT_EQ(QDir(QFileInfo(joined).absolutePath()).exists(), false);
        const QFileInfo privateFolder(QFileInfo(joined).absolutePath() + "/..");
        EXPECT_TRUE(QDir(privateFolder.absoluteFilePath()).isEmpty());
        // Exit writes the program's own settings; so does an end from outside.
        EXPECT_TRUE(QFileInfo::exists(dir.filePath("config/TAVIK Corporation")));
    }
}

// Ended from outside while a dialog with a message box over it is open: both are cancelled as their loops
// return, and the main window closes without the quit question, whose setting stays.
class EndWithoutAskingTest : public test::AppTest {};

TEST_F(EndWithoutAskingTest, OpenDialogsAreCancelledAndNothingIsAsked)
{
    const std::string recording = Path("rec.MEM");
    ASSERT_TRUE(QFile::copy(QUON_SOURCE_DIR "/samples/demo.MEM", QString::fromStdString(recording)));
    ASSERT_TRUE(Start({recording}));
    ASSERT_EQ(frame->GetMdiArea()->subWindowList().size(), 1);
    QDialog dialog(frame);
    dialog.setModal(true);
    int boxResult = -1;
    QTimer::singleShot(0, &dialog, [&] {
        // A box whose only button accepts: its title bar's close does nothing.
        QMessageBox box(&dialog);
        box.addButton(QStringLiteral("Go on"), QMessageBox::AcceptRole);
        QTimer::singleShot(0, &box, [this] { app->EndWithoutAsking(); });
        boxResult = box.exec();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(boxResult, QDialog::Rejected);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->isVisible(); }));
    EXPECT_TRUE(frame->GetMdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
    EXPECT_EQ(profile.GetInt("Main", "ConfirmExit", -1), 1);
}

}  // namespace
}  // namespace quon
