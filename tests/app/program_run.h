#pragma once
// The program started as a process of its own and closed again at once (its test mode "quit"), on a profile
// in a folder of the test's.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>

namespace quon::test {

// Runs the program in `folder`, on the profile in `folder`/config, its instance socket named `instance`
// followed by the folder's name, and waits for it to end; it must end by itself with code 0. What it printed
// stays in `p`.
inline void RunProgramOnce(QProcess& p, const QString& folder, const QString& instance)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUON_TEST_MODE", "quit");
    env.insert("QUON_INSTANCE_NAME", instance + QFileInfo(folder).fileName());
    env.insert("XDG_CONFIG_HOME", QDir(folder).filePath("config"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(QUONVIEW_EXE, {});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

}  // namespace quon::test
