// What the program leaves in the temporary folder, as a separate process on the offscreen platform: what a
// killed program left there stayed for good (a join can be hundreds of megabytes); ended from outside
// (SIGTERM at logout, SIGHUP when its terminal goes, SIGINT for Ctrl+C) it died where it stood and left its
// joined files and its instance socket, where it now ends as Exit does, without asking.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace quon {
namespace {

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

}  // namespace
}  // namespace quon
