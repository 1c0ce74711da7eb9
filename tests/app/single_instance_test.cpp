// The running instance's side of a hand-over, in one process: requests that arrive during start-up wait
// until the main window is shown, each sender gets its answer only after its request was handled, and a
// sender that goes away while its request is being handled leaves the program running.
#include "app/single_instance.h"

#include "platform/message_box_sink.h"
#include "support/app_fixture.h"
#include "support/recording_builder.h"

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
    QTest::qWait(200);  // nothing may be handled before SetReady: time for the requests to arrive
    EXPECT_TRUE(handled.empty());
    for (auto& s : senders)
        EXPECT_EQ(s->bytesAvailable(), 0);

    running.SetReady();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled.size() == 2; }, 5000));
    std::sort(handled.begin(), handled.end());
    EXPECT_EQ(handled, (std::vector<std::string>{"/d/a.MEM", "raise"}));
    for (auto& s : senders) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return s->bytesAvailable() > 0; }, 5000));
        EXPECT_EQ(s->readAll(), QByteArray(1, static_cast<char>(kAnswerHandled)));
    }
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

}  // namespace
}  // namespace quon
