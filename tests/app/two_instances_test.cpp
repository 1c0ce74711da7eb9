// The program started twice, as separate processes on the offscreen platform.
#include "app/core/instance_request.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>

namespace quon {
namespace {

class TwoInstancesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_name = "quonview-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The runtime folder the desktop would give the user: the instances' socket lies in it.
        m_runtime = m_dir.filePath("run");
        ASSERT_TRUE(QDir().mkdir(m_runtime));
        ASSERT_TRUE(QFile::setPermissions(m_runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner));
        m_file = m_dir.filePath("rec.MEM");
        ASSERT_TRUE(QFile::copy(QUON_SOURCE_DIR "/samples/demo.MEM", m_file));
    }

    void TearDown() override
    {
        for (auto& p : m_processes) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    QProcess& Start(const QStringList& arguments)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUON_TEST_MODE", "stay");
        if (m_name.isEmpty())
            env.remove("QUON_INSTANCE_NAME");
        else
            env.insert("QUON_INSTANCE_NAME", m_name);
        env.insert("XDG_RUNTIME_DIR", m_runtime);
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(m_dir.path());
        p->start(QUONVIEW_EXE, arguments);
        m_processes.push_back(std::move(p));
        return *m_processes.back();
    }

    // Waits until the process has printed `line`; everything it printed is kept in `out`.
    static bool WaitForLine(QProcess& p, QByteArray& out, const QByteArray& line, int timeoutMs = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!out.split('\n').contains(line)) {
            if (timer.elapsed() > timeoutMs)
                return false;
            p.waitForReadyRead(100);
            out += p.readAllStandardOutput();
        }
        return true;
    }

    // A second start with `arguments`: it must hand over and end with status 0.
    void HandOver(const QStringList& arguments)
    {
        QProcess& second = Start(arguments);
        ASSERT_TRUE(second.waitForFinished(15000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        const QByteArray out = second.readAllStandardOutput();
        EXPECT_EQ(out, "handed over\n") << out.toStdString();
    }

    // Where the running instance listens.
    QString Socket() const { return m_runtime + "/" + (m_name.isEmpty() ? QStringLiteral("quonview") : m_name); }

    QTemporaryDir m_dir;
    QString m_runtime;
    QString m_name;
    QString m_file;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(TwoInstancesTest, SecondStartHandsItsFileToTheFirst)
{
    QProcess& first = Start({});
    QByteArray out;
    ASSERT_TRUE(WaitForLine(first, out, "started")) << out.toStdString();

    // A relative path is handed over as the full path: the first instance runs in its own folder.
    HandOver({"rec.MEM"});
    ASSERT_TRUE(WaitForLine(first, out, "opened " + m_file.toUtf8() + " load status 1")) << out.toStdString();

    // Without an argument, or with a file that does not exist, only the raise arrives.
    HandOver({});
    HandOver({m_dir.filePath("missing.MEM")});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            out += first.readAllStandardOutput();
            return out.count("raise\n") >= 3;
        },
        15000))
        << out.toStdString();
    EXPECT_EQ(out, "started\nraise\nopened " + m_file.toUtf8() + " load status 1\nraise\nraise\n")
        << out.toStdString();
}

TEST_F(TwoInstancesTest, TheSocketLiesInTheUsersPrivateFolderAndTheNextStartFindsItThere)
{
    // Without an instance name the program uses its own, "quonview", in the runtime folder.
    for (const QString& name : {QString(), m_name}) {
        m_name = name;
        QProcess& first = Start({});
        QByteArray out;
        ASSERT_TRUE(WaitForLine(first, out, "started")) << out.toStdString();
        const QFileInfo socket(Socket());
        EXPECT_TRUE(socket.exists()) << Socket().toStdString();
        EXPECT_EQ(socket.absolutePath(), m_runtime);
        EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath(QFileInfo(Socket()).fileName())));
        HandOver({"rec.MEM"});
        EXPECT_TRUE(WaitForLine(first, out, "opened " + m_file.toUtf8() + " load status 1")) << out.toStdString();
        first.kill();
        first.waitForFinished(5000);
    }
}

TEST_F(TwoInstancesTest, LongPathArrivesWhole)
{
    QString folder = m_dir.path();
    while (folder.size() < 240)
        folder += "/" + QString(40, 'd');
    ASSERT_TRUE(QDir().mkpath(folder));
    QString path = folder + "/" + QString(295 - folder.size(), 'f') + ".MEM";
    ASSERT_EQ(path.size(), 300);
    ASSERT_TRUE(QFile::copy(m_file, path));

    QProcess& first = Start({});
    QByteArray out;
    ASSERT_TRUE(WaitForLine(first, out, "started")) << out.toStdString();
    HandOver({path});
    EXPECT_TRUE(WaitForLine(first, out, "opened " + path.toUtf8() + " load status 1")) << out.toStdString();
}

TEST_F(TwoInstancesTest, MalformedRequestOpensNothing)
{
    QProcess& first = Start({});
    QByteArray out;
    ASSERT_TRUE(WaitForLine(first, out, "started")) << out.toStdString();

    QLocalSocket socket;
    socket.connectToServer(Socket());
    ASSERT_TRUE(socket.waitForConnected(5000));
    // An unknown command with the file's path.
    QByteArray bad("\0\0\0\0", 4);
    const QByteArray path = m_file.toUtf8();
    bad[3] = static_cast<char>(path.size() + 1);
    bad += '\x07' + path;
    socket.write(bad);
    ASSERT_TRUE(socket.waitForBytesWritten(5000));
    // The receiver drops the connection without an answer.
    EXPECT_TRUE(socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(5000));
    EXPECT_TRUE(socket.readAll().isEmpty());

    // Still serving afterwards.
    HandOver({});
    ASSERT_TRUE(WaitForLine(first, out, "raise")) << out.toStdString();
    EXPECT_EQ(out, "started\nraise\n");
}

TEST_F(TwoInstancesTest, NextStartRunsAloneAfterTheFirstWasKilled)
{
    QProcess& first = Start({});
    QByteArray out;
    ASSERT_TRUE(WaitForLine(first, out, "started")) << out.toStdString();
    first.kill();
    ASSERT_TRUE(first.waitForFinished(5000));

    QProcess& next = Start({m_file});
    QByteArray nextOut;
    EXPECT_TRUE(WaitForLine(next, nextOut, "started")) << nextOut.toStdString();
    EXPECT_EQ(nextOut, "opened " + m_file.toUtf8() + " load status 1\nstarted\n");
}

// The first program's socket was removed while it ran: the next start runs as a program of its own, listening
// at the same name. The first program's end removed that socket too, so a third start made a third program.
TEST_F(TwoInstancesTest, AnEndRemovesOnlyTheSocketItMade)
{
    QProcess& first = Start({});
    QByteArray out;
    ASSERT_TRUE(WaitForLine(first, out, "started")) << out.toStdString();
    ASSERT_TRUE(QFile::remove(Socket()));

    QProcess& second = Start({});
    QByteArray secondOut;
    ASSERT_TRUE(WaitForLine(second, secondOut, "started")) << secondOut.toStdString();
    // Ended from outside, the first program ends as Exit does.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_TRUE(QFileInfo::exists(Socket()));

    HandOver({"rec.MEM"});
    EXPECT_TRUE(WaitForLine(second, secondOut, "opened " + m_file.toUtf8() + " load status 1")) << secondOut.toStdString();
    // Its own socket goes with it.
    second.terminate();
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_FALSE(QFileInfo::exists(Socket()));
}

}  // namespace
}  // namespace quon
