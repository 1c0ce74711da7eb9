// What the program leaves in the temporary folder, as a separate process on the offscreen platform: what a
// killed program left there stayed for good (a join can be hundreds of megabytes); ended from outside
// (SIGTERM at logout, SIGHUP when its terminal goes, SIGINT for Ctrl+C) it died where it stood and left its
// joined files and its instance socket, where it now ends as Exit does, without asking.
#include "app/end_signals.h"
#include "support/app_fixture.h"
#include "support/recording_builder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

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

// A folder for a program ended from outside: two recordings and a project that joins them, a third recording
// opened as it is, and the program's own instance socket folder, profile and temporary folder.
class SignalRunFolder {
public:
    bool Make()
    {
        if (!dir.isValid() || !QDir().mkdir(runtime) || !QDir().mkdir(tmp) ||
            !QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return false;
        for (const char* name : {"a.MEM", "b.MEM", "c.MEM"})
            if (!QFile::copy(QUON_SOURCE_DIR "/samples/demo.MEM", dir.filePath(name)))
                return false;
        QFile file(project);
        return file.open(QIODevice::WriteOnly) &&
               file.write("[TQUON_PROJECT]\r\n" + dir.filePath("a.MEM").toUtf8() + "\r\n" +
                          dir.filePath("b.MEM").toUtf8() + "\r\n") > 0;
    }
    // The program on the offscreen platform, printing what it opens, in this folder. It starts with the end
    // signals at their default actions whatever this test program inherited (a background job of a shell
    // ignores SIGINT), since a signal ignored at start stays ignored.
    static void DefaultEndSignals()
    {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        for (const int number : {SIGTERM, SIGHUP, SIGINT})
            ::sigaction(number, &action, nullptr);
    }
    void Prepare(QProcess& p) const
    {
        p.setChildProcessModifier([] { DefaultEndSignals(); });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUON_TEST_MODE", "stay");
        env.insert("QUON_INSTANCE_NAME", "signal-test");
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("TMPDIR", tmp);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.setStandardErrorFile(QProcess::nullDevice());
    }
    QStringList Arguments() const { return {project, dir.filePath("c.MEM")}; }
    QString Socket() const { return runtime + "/signal-test"; }
    // What Exit writes and nothing else does: the application's settings (a key that only the program's
    // exit writes) and the view settings of the recording it had open, beside it.
    void ExpectWhatExitWrites() const
    {
        const QString profileFolder = dir.filePath("config/TAVIK Corporation");
        const QStringList profiles = QDir(profileFolder).entryList({"*.conf"}, QDir::Files);
        ASSERT_EQ(profiles.size(), 1) << profiles.join(' ').toStdString();
        const QSettings profile(profileFolder + "/" + profiles.front(), QSettings::IniFormat);
        EXPECT_TRUE(profile.contains("Save/FileExistAction"));
        EXPECT_EQ(QDir(dir.path()).entryList({"c*.HPS"}, QDir::Files).size(), 1);
    }

    QTemporaryDir dir;
    const QString runtime = dir.filePath("run");
    const QString tmp = dir.filePath("tmp");
    const QString project = dir.filePath("join.hpj");
};

TEST(ProgramTemporaryFilesTest, EndedBySignalItEndsAsExitDoesAndLeavesNothing)
{
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(number);
        SignalRunFolder folder;
        ASSERT_TRUE(folder.Make());
        QProcess p;
        folder.Prepare(p);
        p.start(QUONVIEW_EXE, folder.Arguments());
        QByteArray out;
        QByteArray opened;
        ASSERT_TRUE(WaitForLine(p, out, "started")) << out.toStdString();
        ASSERT_TRUE(WaitForLine(p, out, "opened ", &opened)) << out.toStdString();
        const QString joined = QString::fromUtf8(opened.mid(7, opened.indexOf(" load status") - 7));
        EXPECT_TRUE(joined.endsWith("/a_LINK")) << joined.toStdString();
        EXPECT_TRUE(joined.startsWith(folder.tmp + "/quonview-join-")) << joined.toStdString();
        ASSERT_TRUE(QFileInfo::exists(joined));
        ASSERT_TRUE(QFileInfo::exists(folder.Socket()));

        ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), number), 0);
        ASSERT_TRUE(p.waitForFinished(15000));
        out += p.readAllStandardOutput();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 128 + number);
        // Nothing was asked: the quit question would have been printed.
        EXPECT_FALSE(out.contains("message ")) << out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(joined));
        EXPECT_FALSE(QFileInfo::exists(folder.Socket()));
        // The program's own folder went with it; the private folder the joins live in stays, empty.
        EXPECT_EQ(QDir(QFileInfo(joined).absolutePath()).exists(), false);
        const QFileInfo privateFolder(QFileInfo(joined).absolutePath() + "/..");
        EXPECT_TRUE(QDir(privateFolder.absoluteFilePath()).isEmpty());
        folder.ExpectWhatExitWrites();
    }
}

// The program held inside its start, in the window thread, where no event is handled: its standard output
// is a pipe that is full, so that its first line (the joined project opened) waits. Reading the pipe lets
// it go on.
class HeldStart {
public:
    ~HeldStart()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(15000);
        }
        for (const int fd : pipe)
            if (fd >= 0)
                ::close(fd);
    }
    // Starts the program and waits until it is held.
    bool Start(const SignalRunFolder& folder)
    {
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return false;
        ::fcntl(pipe[1], F_SETPIPE_SZ, 4096);
        const int flags = ::fcntl(pipe[1], F_GETFL);
        ::fcntl(pipe[1], F_SETFL, flags | O_NONBLOCK);
        const QByteArray fill(4096, '.');
        while (::write(pipe[1], fill.constData(), fill.size()) > 0 || errno == EINTR) {
        }
        ::fcntl(pipe[1], F_SETFL, flags);
        ::fcntl(pipe[0], F_SETFL, ::fcntl(pipe[0], F_GETFL) | O_NONBLOCK);
        folder.Prepare(process);
        const int out = pipe[1];
        process.setChildProcessModifier([out] {
            SignalRunFolder::DefaultEndSignals();
            ::dup2(out, STDOUT_FILENO);
        });
        process.start(QUONVIEW_EXE, folder.Arguments());
        if (!process.waitForStarted(15000))
            return false;
        return WaitFor([this] { return Held(); });
    }
    // Whether the program waits to write its line.
    bool Held() const
    {
        QFile wchan(QStringLiteral("/proc/%1/wchan").arg(Pid()));
        return wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("pipe_write");
    }
    pid_t Pid() const { return static_cast<pid_t>(process.processId()); }
    // Reads what the program writes until it ends; false when it did not end.
    bool ReleaseUntilEnd()
    {
        const auto take = [this] {
            char bytes[4096];
            ssize_t got = 0;
            while ((got = ::read(pipe[0], bytes, sizeof bytes)) > 0)
                out.append(bytes, got);
        };
        const bool ended = WaitFor([&] {
            take();
            return process.waitForFinished(20);
        });
        take();
        return ended;
    }
    static bool WaitFor(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > 15000)
                return false;
            QThread::msleep(10);
        }
        return true;
    }

    QProcess process;
    int pipe[2] = {-1, -1};
    QByteArray out;
};

// What a process does with each signal, one bit each (signal n is bit n - 1), as the system reports it.
struct SignalActions {
    unsigned long long ignored = 0;
    unsigned long long caught = 0;
    unsigned long long pending = 0;
};

SignalActions SignalActionsOf(pid_t pid)
{
    SignalActions actions;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return actions;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const unsigned long long bits = line.mid(line.indexOf(':') + 1).trimmed().toULongLong(nullptr, 16);
        if (line.startsWith("SigIgn:"))
            actions.ignored = bits;
        else if (line.startsWith("SigCgt:"))
            actions.caught = bits;
        else if (line.startsWith("SigPnd:") || line.startsWith("ShdPnd:"))
            actions.pending |= bits;
    }
    return actions;
}

// A signal while the start joins the project on the command line: it used to kill the program where it
// stood; now the start goes on, and the program then ends as Exit does.
TEST(ProgramTemporaryFilesTest, ASignalDuringTheStartEndsTheProgramAsExitDoesOnceStarted)
{
    SignalRunFolder folder;
    ASSERT_TRUE(folder.Make());
    HeldStart held;
    ASSERT_TRUE(held.Start(folder));
    ASSERT_EQ(::kill(held.Pid(), SIGTERM), 0);
    ASSERT_TRUE(held.ReleaseUntilEnd()) << held.out.toStdString();
    EXPECT_EQ(held.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(held.process.exitCode(), 128 + SIGTERM);
    EXPECT_TRUE(held.out.contains("\nstarted\n")) << held.out.toStdString();
    EXPECT_FALSE(held.out.contains("message ")) << held.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.Socket()));
    folder.ExpectWhatExitWrites();
}

// The same signal twice while the window thread is busy (a long join): the second ends the program at once,
// though no event is handled; a different second signal changes nothing.
TEST(ProgramTemporaryFilesTest, TheSameSignalAgainEndsTheProgramAtOnce)
{
    SignalRunFolder folder;
    ASSERT_TRUE(folder.Make());
    HeldStart held;
    ASSERT_TRUE(held.Start(folder));
    const pid_t pid = held.Pid();
    // Each signal is taken before the next is sent: two of one kind that wait together are one.
    for (const int number : {SIGTERM, SIGHUP}) {
        ASSERT_EQ(::kill(pid, number), 0);
        ASSERT_TRUE(HeldStart::WaitFor([&] { return !(SignalActionsOf(pid).pending & (1ull << (number - 1))); }));
    }
    // Held where it was again once the handlers have run: the first signal waits for the loop, and the
    // other changed nothing.
    ASSERT_TRUE(HeldStart::WaitFor([&] { return held.Held(); }));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(held.process.waitForFinished(15000));
    EXPECT_EQ(held.process.exitStatus(), QProcess::CrashExit);
}

// A signal while Qt starts, before the program's handler is in place: it killed the program where it stood.
// The start is held where the offscreen platform opens its screen configuration, a FIFO here; the signal
// now waits, and the program ends as Exit does once started.
TEST(ProgramTemporaryFilesTest, ASignalAtTheVeryStartEndsTheProgramAsExitDoesOnceStarted)
{
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(number);
        SignalRunFolder folder;
        ASSERT_TRUE(folder.Make());
        const QString screens = folder.dir.filePath("screens.json");
        ASSERT_EQ(::mkfifo(QFile::encodeName(screens).constData(), 0600), 0);
        QProcess p;
        folder.Prepare(p);
        QProcessEnvironment env = p.processEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screens);
        p.setProcessEnvironment(env);
        p.start(QUONVIEW_EXE, folder.Arguments());
        ASSERT_TRUE(p.waitForStarted(15000));
        const pid_t pid = static_cast<pid_t>(p.processId());
        ASSERT_TRUE(HeldStart::WaitFor([pid] {
            QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
            return wchan.open(QIODevice::ReadOnly) && wchan.readAll() == "wait_for_partner";
        }));
        ASSERT_EQ(::kill(pid, number), 0);
        // Refused when the program is gone: no one reads the other end.
        const int fifo = ::open(QFile::encodeName(screens).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fifo, 0) << "the program did not wait: " << std::strerror(errno);
        const QByteArray json = R"({"screens": [{"name": "S", "x": 0, "y": 0, "width": 1600, "height": 1000}]})";
        EXPECT_EQ(::write(fifo, json.constData(), static_cast<std::size_t>(json.size())), json.size());
        ::close(fifo);
        QByteArray out;
        ASSERT_TRUE(WaitForLine(p, out, "started")) << out.toStdString();
        ASSERT_TRUE(p.waitForFinished(15000));
        out += p.readAllStandardOutput();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 128 + number);
        EXPECT_FALSE(out.contains("message ")) << out.toStdString();
        folder.ExpectWhatExitWrites();
    }
}

// A recording of `records` zero records whose samples are a hole in the file: cheap to make and to read,
// while a join of it writes every byte.
bool WriteLongRecording(const QString& path, long long records)
{
    test::Recording6121 spec;
    spec.channels = {0};
    spec.records = {{0}};
    spec.logic = {0};
    spec.dataLength = records;
    const test::RecordingBuilder recording = test::Make6121(spec);
    const test::Bytes head = recording.Build();
    const qint64 headerSize = qint64{recording.BlockCount()} * 512;
    const qint64 recordSize = static_cast<qint64>(head.size()) - headerSize;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(head.data()), headerSize) == headerSize &&
           file.resize(headerSize + records * recordSize);
}

// The same signal twice while the window thread flushes a joined file of a gigabyte to disk, a call the
// system does not interrupt: the first waited there, the second was merged with it, and the program ended
// only once the join was over, as Exit does. Now the second ends it by the signal, before the start goes on.
TEST(ProgramTemporaryFilesTest, TheSameSignalTwiceDuringALongJoinEndsTheProgramAtOnce)
{
    SignalRunFolder folder;
    ASSERT_TRUE(folder.Make());
    for (const char* name : {"a.MEM", "b.MEM"})
        ASSERT_TRUE(WriteLongRecording(folder.dir.filePath(name), 170000000));
    QProcess p;
    folder.Prepare(p);
    p.start(QUONVIEW_EXE, folder.Arguments());
    ASSERT_TRUE(p.waitForStarted(15000));
    const pid_t pid = static_cast<pid_t>(p.processId());
    const auto flushing = [pid] {
        QFile call(QStringLiteral("/proc/%1/task/%1/syscall").arg(pid));
        return call.open(QIODevice::ReadOnly) && call.readAll().split(' ').front() == QByteArray::number(SYS_fdatasync);
    };
    QElapsedTimer timer;
    timer.start();
    while (!flushing()) {
        ASSERT_TRUE(timer.elapsed() < 120000 && p.state() == QProcess::Running) << "the join's flush was not seen";
        QThread::usleep(200);
    }
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    // Two that wait together are one: the second goes once the first is taken, or the first is held.
    timer.restart();
    while ((SignalActionsOf(pid).pending & (1ull << (SIGTERM - 1))) && timer.elapsed() < 100)
        QThread::usleep(200);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(p.waitForFinished(60000));
    const QByteArray out = p.readAllStandardOutput();
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(out.contains("started")) << out.toStdString();
}

// Started with a signal ignored (nohup, a background job of a script): the signal stays ignored. It was
// taken as an end, which nohup is there to prevent.
TEST(ProgramTemporaryFilesTest, ASignalIgnoredAtTheStartStaysIgnored)
{
    for (const int ignored : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(ignored);
        SignalRunFolder folder;
        ASSERT_TRUE(folder.Make());
        QProcess p;
        folder.Prepare(p);
        p.setChildProcessModifier([ignored] {
            SignalRunFolder::DefaultEndSignals();
            ::signal(ignored, SIG_IGN);
        });
        p.start(QUONVIEW_EXE, folder.Arguments());
        QByteArray out;
        ASSERT_TRUE(WaitForLine(p, out, "started")) << out.toStdString();
        const SignalActions actions = SignalActionsOf(static_cast<pid_t>(p.processId()));
        EXPECT_TRUE(actions.ignored & (1ull << (ignored - 1)));
        EXPECT_FALSE(actions.caught & (1ull << (ignored - 1)));
        EXPECT_TRUE(actions.caught & (1ull << (SIGTERM - 1)));
        // It comes to nothing; the end is SIGTERM's.
        ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), ignored), 0);
        ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
        ASSERT_TRUE(p.waitForFinished(15000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 128 + SIGTERM);
    }
}

void TheTestsOwnHandler(int) {}

// In one process the signals do what they did before the program took them, once it is done with them.
TEST(EndSignalsTest, WhatTheSignalsDidBeforeTheyDoAgainAfterAndAnIgnoredOneStaysIgnored)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction own {};
    own.sa_handler = TheTestsOwnHandler;
    struct sigaction savedHup {};
    struct sigaction savedTerm {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &savedHup), 0);
    ASSERT_EQ(::sigaction(SIGTERM, &own, &savedTerm), 0);
    const auto handler = [](int number) {
        struct sigaction now {};
        ::sigaction(number, nullptr, &now);
        return now.sa_handler;
    };
    {
        const CEndSignals taken([](int) {});
        EXPECT_EQ(handler(SIGHUP), SIG_IGN);
        EXPECT_NE(handler(SIGTERM), &TheTestsOwnHandler);
    }
    EXPECT_EQ(handler(SIGHUP), SIG_IGN);
    EXPECT_EQ(handler(SIGTERM), &TheTestsOwnHandler);
    ::sigaction(SIGHUP, &savedHup, nullptr);
    ::sigaction(SIGTERM, &savedTerm, nullptr);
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
    // An end that leaves them open would wait for ever: after a while the test ends them itself, and fails.
    constexpr int kLeftOpen = 77;
    QTimer guard;
    guard.setInterval(10000);
    QObject::connect(&guard, &QTimer::timeout, [&guard] {
        guard.setInterval(100);
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            open->done(kLeftOpen);
    });
    guard.start();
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
    guard.stop();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->isVisible(); }));
    EXPECT_TRUE(frame->GetMdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
    EXPECT_EQ(profile.GetInt("Main", "ConfirmExit", -1), 1);
}

}  // namespace
}  // namespace quon
