// The running instance's side of a hand-over, in one process: requests that arrive during start-up wait
// until the main window is shown, each sender is answered as soon as its request is received (the open may
// wait for a box to be answered), and a sender that goes away while its request is being handled leaves the
// program running.
#include "app/single_instance.h"

#include "platform/message_box_sink.h"
#include "support/app_fixture.h"
#include "support/recording_builder.h"
#include "views/wave/wave_child_frame.h"
#include "views/xy/xy_child_frame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace quon {
namespace {

// Sets an environment variable (or removes it) for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<QByteArray> value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

TEST(SingleInstance, ListensOnlyInAFolderNoOtherUserMayEnter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString runtime = dir.filePath("run");
    const QString open = dir.filePath("open");
    const QString tmp = dir.filePath("tmp");
    for (const QString& folder : {runtime, open, tmp})
        ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    ::chmod(QFile::encodeName(open).constData(), 0777);
    const QString own = tmp + "/quonview-run-" + QString::number(::geteuid());
    // A socket an earlier version left under the old name stands in nobody's way.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tmp + "/quonview-" + QString::number(::geteuid())).constData(), 0600), 0);
    const QString elsewhere = dir.filePath("elsewhere");

    // The runtime folder when it is private; otherwise the user's own folder in the temporary folder, made
    // private, never one that is a link.
    const struct {
        std::optional<QByteArray> runtimeDir;
        std::function<void()> prepare;
        QString folder;
    } cases[] = {
        {QFile::encodeName(runtime), {}, runtime},
        {QFile::encodeName(open), {}, own},
        {std::nullopt, {}, own},
        {QByteArray("relative/run"), [&] { ::chmod(QFile::encodeName(own).constData(), 0755); }, own},
        {std::nullopt,
         [&] {
             QDir(own).removeRecursively();
             ASSERT_TRUE(QDir().mkpath(elsewhere));
             ::chmod(QFile::encodeName(elsewhere).constData(), 0700);
             ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(own).constData()), 0);
         },
         QString()},
    };
    ScopedEnv tmpDir("TMPDIR", QFile::encodeName(tmp));
    ScopedEnv name("QUON_INSTANCE_NAME", std::nullopt);
    for (const auto& c : cases) {
        const std::string label = c.runtimeDir ? c.runtimeDir->toStdString() : "(none)";
        ScopedEnv runtimeDir("XDG_RUNTIME_DIR", c.runtimeDir);
        if (c.prepare)
            c.prepare();
        EXPECT_EQ(CSingleInstance::PrivateFolder(), c.folder) << label;
        if (c.folder.isEmpty()) {
            EXPECT_EQ(CSingleInstance::DefaultName(), QString()) << label;
            CSingleInstance alone;
            EXPECT_EQ(alone.ClaimOrHandOver({}), CSingleInstance::Result::Failed) << label;
            continue;
        }
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(c.folder).constData(), &st), 0) << label;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << label;
        EXPECT_EQ(st.st_uid, ::geteuid()) << label;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << label;
        EXPECT_EQ(CSingleInstance::DefaultName(), c.folder + "/quonview") << label;
        {
            ScopedEnv named("QUON_INSTANCE_NAME", QByteArray("quonview-ci-7"));
            EXPECT_EQ(CSingleInstance::DefaultName(), c.folder + "/quonview-ci-7") << label;
        }
        // The server's socket lies there.
        CSingleInstance running;
        ASSERT_EQ(running.ClaimOrHandOver({}), CSingleInstance::Result::Claimed) << label;
        EXPECT_EQ(running.Name(), c.folder + "/quonview") << label;
        EXPECT_EQ(::lstat(QFile::encodeName(running.Name()).constData(), &st), 0) << label;
        EXPECT_TRUE(S_ISSOCK(st.st_mode)) << label;
    }
    EXPECT_FALSE(QFileInfo::exists(elsewhere + "/quonview"));
}

TEST(SingleInstance, RequestsDuringStartUpWaitUntilReady)
{
    CSingleInstance running("quonview-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
    ASSERT_EQ(running.ClaimOrHandOver({}), CSingleInstance::Result::Claimed);
    std::vector<std::string> handled;
    running.SetHandler([&](const InstanceRequest& r) { handled.push_back(r.path.empty() ? "raise" : r.path); });

    // Two senders, as two later starts would send while the first is still starting.
    std::vector<std::unique_ptr<QLocalSocket>> senders;
    for (const std::string path : {"/d/a.MEM", ""}) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(running.Name());
        ASSERT_TRUE(socket->waitForConnected(5000));
        const std::vector<std::uint8_t> bytes = EncodeInstanceRequest({path});
        socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        ASSERT_TRUE(socket->waitForBytesWritten(5000));
        senders.push_back(std::move(socket));
    }
    // Each sender is answered once its request is in; nothing is handled before SetReady.
    for (auto& s : senders) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return s->bytesAvailable() > 0; }, 5000));
        EXPECT_EQ(s->readAll(), QByteArray(1, static_cast<char>(kAnswerHandled)));
    }
    EXPECT_TRUE(handled.empty());

    running.SetReady();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled.size() == 2; }, 5000));
    std::sort(handled.begin(), handled.end());
    EXPECT_EQ(handled, (std::vector<std::string>{"/d/a.MEM", "raise"}));
}

// A second start hands over a recording that the program refuses (cut to its header). While the refusal's box
// is open the second start goes away (killed, or tired of waiting for its answer); OK on the box then killed
// the program, which had handled the request inside the socket's signal and returned into the socket that
// the box's loop had deleted.
class HandOverRefusal : public test::AppTest {
protected:
    // Sends `path` as a later start does; the sender stays connected, waiting for its answer.
    static std::unique_ptr<QLocalSocket> Send(const QString& name, const std::string& path)
    {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(name);
        EXPECT_TRUE(socket->waitForConnected(5000));
        const std::vector<std::uint8_t> bytes = EncodeInstanceRequest({path});
        socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        EXPECT_TRUE(socket->waitForBytesWritten(5000));
        return socket;
    }

    CSingleInstance instance{"quonview-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces)};
    MessageBoxSink boxes;
};

TEST_F(HandOverRefusal, ASenderThatGoesAwayWhileTheBoxIsOpenIsHarmless)
{
    ASSERT_TRUE(Start({}, [this](AppParts& parts) {
        parts.instance = &instance;
        parts.messages = &boxes;
    }));
    int raised = 0;
    app->onRaiseRequest = [&raised] { ++raised; };
    test::Recording6121 spec;
    spec.channels = {0};
    for (int i = 0; i < 100; ++i)
        spec.records.push_back({static_cast<std::int16_t>(i)});
    spec.logic = {0};
    const test::RecordingBuilder recording = test::Make6121(spec);
    test::Bytes bytes = recording.Build();
    bytes.resize(static_cast<std::size_t>(recording.BlockCount()) * test::kBlockSize);
    const std::string cut = Path("CUT.MEM");
    ASSERT_TRUE(test::WriteFile(cut, bytes));

    std::unique_ptr<QLocalSocket> sender = Send(instance.Name(), cut);
    // Runs in the box's loop: the sender goes; once the box's loop has seen it go (the program's end of the
    // connection is deleted there), OK closes the box.
    QString refusal;
    bool senderGone = false;
    bool closed = false;
    QElapsedTimer since;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || closed)
            return;
        if (refusal.isEmpty()) {
            refusal = box->text();
            sender.reset();
            since.start();
            return;
        }
        senderGone = instance.findChildren<QLocalSocket*>().isEmpty();
        if (!senderGone && since.elapsed() < 5000)
            return;
        closed = true;
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_TRUE(ok);
        ok->click();
    });
    poll.start();
    QTRY_VERIFY_WITH_TIMEOUT(closed && !QApplication::activeModalWidget(), 10000);
    poll.stop();
    EXPECT_TRUE(senderGone);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(refusal.contains(QStringLiteral("CUT.MEM"))) << refusal.toStdString();

    // Still serving: the next start's raise is handled and answered.
    std::unique_ptr<QLocalSocket> next = Send(instance.Name(), {});
    QTRY_VERIFY_WITH_TIMEOUT(next->bytesAvailable() > 0, 10000);
    EXPECT_EQ(next->readAll(), QByteArray(1, static_cast<char>(kAnswerHandled)));
    EXPECT_EQ(raised, 2);
}

// A second start hands over a recording while a box of the program is up: it had no answer, and so did not
// end, until the user answered the box. It is answered once its file is received; the file opens after the
// box, in the program's own loop.
TEST_F(HandOverRefusal, AHandOverWhileABoxIsUpIsAnsweredAtOnceAndOpensAfterTheBox)
{
    ASSERT_TRUE(Start({}, [this](AppParts& parts) {
        parts.instance = &instance;
        parts.messages = &boxes;
    }));
    test::Recording6121 spec;
    spec.channels = {0};
    for (int i = 0; i < 100; ++i)
        spec.records.push_back({static_cast<std::int16_t>(i)});
    spec.logic = {0};
    const std::string path = Path("REC.MEM");
    ASSERT_TRUE(test::WriteFile(path, test::Make6121(spec).Build()));

    std::unique_ptr<QLocalSocket> sender;
    bool answered = false;
    int windowsUnderTheBox = -1;
    bool closed = false;
    QElapsedTimer since;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || closed)
            return;
        if (!sender) {
            sender = Send(instance.Name(), path);
            since.start();
            return;
        }
        answered = sender->bytesAvailable() > 0;
        if (!answered && since.elapsed() < 5000)
            return;
        windowsUnderTheBox = static_cast<int>(frame->GetMdiArea()->subWindowList().size());
        closed = true;
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_TRUE(ok);
        ok->click();
    });
    poll.start();
    QTimer::singleShot(0, [this] { boxes.Show("A box of the program's own.", MsgIcon::Warning, MsgButtons::Ok); });
    QTRY_VERIFY_WITH_TIMEOUT(closed && !QApplication::activeModalWidget(), 15000);
    poll.stop();
    EXPECT_TRUE(answered) << "the sender waited for the box";
    EXPECT_EQ(sender->readAll(), QByteArray(1, static_cast<char>(kAnswerHandled)));
    EXPECT_EQ(windowsUnderTheBox, 0) << "the file opened inside the box's loop";
    QTRY_COMPARE_WITH_TIMEOUT(frame->GetMdiArea()->subWindowList().size(), 1, 10000);
}

// A file handed over opens as every open does: in the kind of window closed last, a time-axis window when
// none was.
TEST_F(HandOverRefusal, AHandedOverFileOpensInTheKindOfWindowClosedLast)
{
    ASSERT_TRUE(Start({}, [this](AppParts& parts) {
        parts.instance = &instance;
        parts.messages = &boxes;
    }));
    test::Recording6121 spec;
    spec.channels = {0, 1};
    for (int i = 0; i < 100; ++i)
        spec.records.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(-i)});
    spec.logic = {0};
    const std::string path = Path("REC.MEM");
    ASSERT_TRUE(test::WriteFile(path, test::Make6121(spec).Build()));
    QMdiArea* area = frame->GetMdiArea();
    const auto handOver = [&] {
        std::unique_ptr<QLocalSocket> sender = Send(instance.Name(), path);
        EXPECT_TRUE(QTest::qWaitFor([&] { return sender->bytesAvailable() > 0; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return area->subWindowList().size() == 1; }, 5000));
        return area->currentSubWindow();
    };
    const auto closeAll = [&] {
        area->closeAllSubWindows();
        EXPECT_TRUE(QTest::qWaitFor([&] { return area->subWindowList().isEmpty(); }, 5000));
    };

    QMdiSubWindow* first = handOver();
    ASSERT_TRUE(qobject_cast<CWaveChildFrame*>(first)) << "no window closed yet";
    // An XY window of it, closed last.
    QTest::keyClick(frame, Qt::Key_X, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->subWindowList().size() == 2; }, 5000));
    ASSERT_TRUE(qobject_cast<CXyChildFrame*>(area->currentSubWindow()));
    first->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->subWindowList().size() == 1; }, 5000));
    closeAll();

    EXPECT_TRUE(qobject_cast<CXyChildFrame*>(handOver())) << "the XY window was closed last";
    closeAll();
}

}  // namespace
}  // namespace quon
