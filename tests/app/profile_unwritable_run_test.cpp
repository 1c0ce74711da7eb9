// The program run on a profile that cannot be written and closed: the changed settings are lost, and the
// user hears it once, naming the file and the reason.
#include "program_run.h"

#include <QDir>
#include <QFile>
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
    test::RunProgramOnce(p, dir.path(), "quonview-profile-test-");
    ASSERT_FALSE(HasFatalFailure());
    const std::string out = p.readAllStandardOutput().toStdString();
    EXPECT_EQ(Count(out, "message The settings could not be saved."), 1u) << out;
    EXPECT_NE(out.find(dir.filePath("config/TAVIK Corporation/").toStdString()), std::string::npos) << out;
    EXPECT_NE(out.find(std::strerror(ENOTDIR)), std::string::npos) << out;
}

}  // namespace
}  // namespace quon
