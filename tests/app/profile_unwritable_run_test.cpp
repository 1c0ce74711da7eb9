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

#include <sys/stat.h>
#include <unistd.h>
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

// The configuration folder open to everyone's writes (a mistaken chmod, an account shared by a group), and
// another user's link there under the profile's name to a private file of the user's: the program wrote its
// settings over that file. It writes none there and says so once as it ends, naming the folder.
TEST(ProfileUnwritableRun, NothingIsWrittenWhereAnotherUserMayChangeTheFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("config/TAVIK Corporation"));
    const std::string folder = dir.filePath("config/TAVIK Corporation").toStdString();
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const std::string notes = dir.filePath("notes.txt").toStdString();
    const std::string link = folder + "/Quonview for 6121 English.conf";
    const bool linked = ::geteuid() == 0;
    if (linked) {
        QFile file(QString::fromStdString(notes));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("private notes");
        file.close();
        ASSERT_EQ(::symlink(notes.c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), 4242, 4242), 0);
    }

    QProcess p;
    test::RunProgramOnce(p, dir.path(), "quonview-profile-test-");
    ASSERT_FALSE(HasFatalFailure());
    const std::string out = p.readAllStandardOutput().toStdString();
    EXPECT_EQ(Count(out, "message The settings could not be saved."), 1u) << out;
    EXPECT_EQ(Count(out, "Another user may change this folder or a folder above it, so nothing is written there: " + folder), 1u)
        << out;
    if (linked) {
        QFile file(QString::fromStdString(notes));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), "private notes");
    } else {
        EXPECT_FALSE(QFile::exists(QString::fromStdString(link)));
    }
}

}  // namespace
}  // namespace quon
