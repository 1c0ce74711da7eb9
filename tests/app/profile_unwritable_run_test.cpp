// The program run on a profile that cannot be written and closed: the changed settings are lost, and the
// user hears it once, naming the file and the reason.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace quon {
namespace {

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A file where the profile's folder should be: no folder can be made there, whoever runs the program (a
// read-only folder would not stop the superuser).
TEST(ProfileUnwritableRun, ExitSaysOnceThatTheSettingsWereNotSaved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("config"));
    QFile blocker(dir.filePath("config/TAVIK Corporation"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUON_TEST_MODE", "quit");
    env.insert("QUON_INSTANCE_NAME", "quonview-profile-test-" + QFileInfo(dir.path()).fileName());
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(QUONVIEW_EXE, {});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    const std::string out = p.readAllStandardOutput().toStdString();
    EXPECT_EQ(Count(out, "message The settings could not be saved."), 1u) << out;
    EXPECT_NE(out.find(dir.filePath("config/TAVIK Corporation/").toStdString()), std::string::npos) << out;
    EXPECT_NE(out.find(std::strerror(ENOTDIR)), std::string::npos) << out;
}

}  // namespace
}  // namespace quon
