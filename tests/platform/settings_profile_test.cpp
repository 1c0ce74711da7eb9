#include "platform/settings_profile.h"

#include "common/profile_values.h"
#include "common/replace_file.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <functional>
#include <string>

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quon {
namespace {

// Points QSettings at a fresh folder so that no test touches the user's own profile.
class SettingsProfileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }

    // Points the settings at `top` and makes their folder in it: the folder's path.
    static std::string SettingsFolderIn(const QTemporaryDir& top)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, top.path());
        const std::string folder = top.filePath("TAVIK Corporation").toStdString();
        EXPECT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        return folder;
    }

    QTemporaryDir m_dir;
};

// Flush says whether what was written reached the file, and where and why not; a write the settings tried
// on their own before is not forgotten.
TEST_F(SettingsProfileTest, FlushSaysWhenTheFileCannotBeWritten)
{
    std::string where;
    WriteError error = -1;
    {
        SettingsProfile p("Quonview Test");
        p.WriteInt("Main", "Kept", 1);
        EXPECT_TRUE(p.Flush(where, error));
        EXPECT_EQ(error.Number, 0);
    }
    QDir(m_dir.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(m_dir.path()));
    QFile blocker(m_dir.filePath("TAVIK Corporation"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsProfile p("Quonview Test");
    p.WriteInt("Main", "Lost", 1);
    p.Sync();
    p.WriteInt("Main", "Lost", 2);
    EXPECT_FALSE(p.Flush(where, error));
    EXPECT_EQ(where, p.FileName().toStdString());
    EXPECT_EQ(error.Number, ENOTDIR);
}

// Qt's settings write through any link under the file's name: where another user may change the folder that
// holds it (or a folder above it, which they could swap), that user's link led the settings over a private
// file of this user's. There the file is read but never written; what changes stays for the run, and Flush
// says why, once, only where something changed. The user's own folders, and a sticky folder open to all
// above them, are written as before; a settings folder not made yet in a folder open to all is not made,
// since another user could make it first.
TEST_F(SettingsProfileTest, NothingIsWrittenWhereAnotherUserMayChangeTheFolder)
{
    struct Case {
        const char* what;
        bool needsRoot;
        std::function<void(const std::string& top, const std::string& folder)> open;
        bool written;
        int before = 1;  // the value the run finds
    };
    const Case cases[] = {
        {"the user's own folders", false, [](const std::string&, const std::string&) {}, true},
        {"the settings' folder open to everyone's writes", false,
         [](const std::string&, const std::string& folder) { ::chmod(folder.c_str(), 0777); }, false},
        {"the folder above open to everyone's writes", false,
         [](const std::string& top, const std::string&) { ::chmod(top.c_str(), 0777); }, false},
        {"a sticky folder open to everyone above", false,
         [](const std::string& top, const std::string&) { ::chmod(top.c_str(), 01777); }, true},
        {"the settings' folder sticky and open to everyone", false,
         [](const std::string&, const std::string& folder) { ::chmod(folder.c_str(), 01777); }, false},
        {"the settings' folder not made yet, in a sticky folder open to everyone", false,
         [](const std::string& top, const std::string& folder) {
             QDir(QString::fromStdString(folder)).removeRecursively();
             ::chmod(top.c_str(), 01777);
         },
         false, 0},
        {"another user's folder above", true,
         [](const std::string& top, const std::string&) { ASSERT_EQ(::chown(top.c_str(), 4242, 4242), 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        QTemporaryDir top;
        ASSERT_TRUE(top.isValid());
        const std::string folder = SettingsFolderIn(top);
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        std::string fileName;
        {
            SettingsProfile before("Quonview Test");
            before.WriteInt("Main", "Kept", 1);
            before.Sync();
            fileName = before.FileName().toStdString();
        }
        c.open(top.path().toStdString(), folder);
        ASSERT_FALSE(HasFatalFailure());
        std::string where;
        WriteError error = -1;
        {
            SettingsProfile p("Quonview Test");
            EXPECT_EQ(p.GetInt("Main", "Kept", 0), c.before);
            EXPECT_TRUE(p.Flush(where, error)) << "nothing changed, nothing to say";
            p.WriteInt("Main", "Kept", 2);
            p.WriteString("Main", "New", "x");
            p.RemoveSection("Gone");
            EXPECT_EQ(p.GetInt("Main", "Kept", 0), 2);
            EXPECT_TRUE(p.HasEntry("Main", "New"));
            EXPECT_EQ(p.Flush(where, error), c.written);
            if (!c.written) {
                EXPECT_EQ(where, fileName);
                EXPECT_EQ(WriteFailureReason(error).substr(0, 45), "Another user may change this folder or a fold");
                EXPECT_NE(WriteFailureReason(error).find(": /"), std::string::npos);
            }
        }
        QSettings file(QString::fromStdString(fileName), QSettings::IniFormat);
        EXPECT_EQ(file.value("Main/Kept").toInt(), c.written ? 2 : c.before);
        ::chmod(top.path().toLocal8Bit().constData(), 0700);
        ::chown(top.path().toLocal8Bit().constData(), ::geteuid(), ::getegid());
    }
}

// A link under the settings file's name: Qt's settings write through it. Another user's link is never
// written through: in a folder open to others, which says so; and in a folder closed to others now (the
// link left from a time it was shared, or a tree copied with its owners), where the run told nothing and
// the settings went over the private file it leads to. The refusal names the link and its owner, as every
// other writer's does. The user's own link in a closed folder is written through.
TEST_F(SettingsProfileTest, AnotherUsersLinkUnderTheNameIsNotWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user's can be made only by root";
    const struct {
        const char* what;
        mode_t folderMode;
        uid_t linkOwner;
        bool written;
        bool othersLink;  // refused as another user's link, else as a folder others may change
    } cases[] = {
        {"another user's link in a folder open to others", 0777, 4242, false, false},
        {"another user's link in a closed folder", 0700, 4242, false, true},
        {"the user's own link in a closed folder", 0700, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir top;
        ASSERT_TRUE(top.isValid());
        const std::string folder = SettingsFolderIn(top);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const std::string notes = top.filePath("notes.txt").toStdString();
        {
            QFile file(QString::fromStdString(notes));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("private notes");
        }
        ASSERT_EQ(::chmod(notes.c_str(), 0600), 0);
        const std::string link = folder + "/Quonview Test.conf";
        ASSERT_EQ(::symlink(notes.c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        std::string where;
        WriteError error;
        {
            SettingsProfile p("Quonview Test");
            ASSERT_EQ(p.FileName().toStdString(), link);
            p.WriteInt("Main", "Lost", 1);
            p.Sync();
            EXPECT_EQ(p.Flush(where, error), c.written);
        }
        QFile file(QString::fromStdString(notes));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::string after = file.readAll().toStdString();
        if (c.written) {
            EXPECT_NE(after.find("Lost=1"), std::string::npos) << after;
            continue;
        }
        EXPECT_EQ(after, "private notes");
        EXPECT_EQ(where, link);
        EXPECT_EQ(error.IsOthersLink(), c.othersLink);
        EXPECT_EQ(error.Path, c.othersLink ? link : folder);
        if (c.othersLink) {
            EXPECT_EQ(error.Owner, 4242u);
            EXPECT_EQ(WriteFailureReason(error).substr(0, 44), "The name is a symbolic link of another user'");
        }
    }
}

// Writes the user database `passwd` over /etc/passwd in a mount namespace of a forked child (the machine's
// own file is never touched) and runs `body` there: its answer, or `skip` with the reason where the child
// could not set that up.
int WithUsers(const std::string& passwd, const std::function<int()>& body, std::string& skip)
{
    QTemporaryDir dir;
    const std::string fake = dir.filePath("passwd").toStdString();
    {
        QFile file(QString::fromStdString(fake));
        if (!file.open(QIODevice::WriteOnly) || file.write(passwd.data(), static_cast<qint64>(passwd.size())) < 0) {
            skip = "cannot write the user database";
            return -1;
        }
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            ::_exit(101);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(102);
        if (::mount(fake.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0)
            ::_exit(103);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        skip = "the child did not end by itself";
        return -1;
    }
    const int answer = WEXITSTATUS(status);
    if (answer >= 101 && answer <= 103)
        skip = std::array<const char*, 3>{"unshare(CLONE_NEWNS)", "making the mounts private",
                                          "mounting the user database"}[static_cast<std::size_t>(answer - 101)];
    return answer;
}

// A settings folder the user's own group may write: written where that group is the user's private group,
// and not where another user has it as primary group (never named in the group's list of members), since
// that user could put a link under the file's name.
TEST_F(SettingsProfileTest, AGroupThatIsAnotherUsersPrimaryGroupIsNotPrivate)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "replacing the user database in a namespace of its own needs root";
    struct passwd* self = ::getpwuid(::geteuid());
    ASSERT_TRUE(self && self->pw_name);
    const std::string name = self->pw_name;
    const gid_t group = self->pw_gid;
    struct group* entry = ::getgrgid(group);
    if (!entry || !entry->gr_name || name != entry->gr_name || (entry->gr_mem && entry->gr_mem[0]))
        GTEST_SKIP() << "the user's primary group is no private group of the user's";
    const std::string selfLine = name + ":x:" + std::to_string(::geteuid()) + ":" + std::to_string(group) + "::/:/bin/sh\n";
    const struct {
        const char* what;
        std::string passwd;
        bool written;
    } cases[] = {
        {"the user alone has the group", selfLine, true},
        {"another user has it as primary group", selfLine + "other:x:4242:" + std::to_string(group) + "::/:/bin/sh\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir top;
        ASSERT_TRUE(top.isValid());
        const std::string folder = SettingsFolderIn(top);
        ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0770), 0);
        std::string skip;
        // 0 written, 1 refused for the folder, 2 anything else.
        const int answer = WithUsers(
            c.passwd,
            [&folder] {
                SettingsProfile p("Quonview Test");
                p.WriteInt("Main", "Kept", 2);
                std::string where;
                WriteError error;
                if (p.Flush(where, error))
                    return 0;
                return error.Kind == WriteError::Refusal::OthersFolder && error.Path == folder ? 1 : 2;
            },
            skip);
        if (!skip.empty())
            GTEST_SKIP() << skip;
        EXPECT_EQ(answer, c.written ? 0 : 1);
    }
}

TEST_F(SettingsProfileTest, ValuesSurviveTheSettingsFile)
{
    LogFont font;
    font.height = -12;
    font.weight = 400;
    font.charSet = 128;
    font.SetFace("DejaVu Sans Mono");
    {
        SettingsProfile p("Quonview Test");
        EXPECT_TRUE(p.FileName().startsWith(m_dir.path() + "/TAVIK Corporation/")) << p.FileName().toStdString();
        WriteProfileColor(p, "Colors", "Back", Rgb(255, 128, 0));
        const int list[] = {10, 20, 30};
        WriteProfileIntArray(p, "Settings", "List", list);
        WriteProfileLogFont(p, "Settings", "Font", font);
        WriteProfileBool(p, "Settings", "Flag", true);
        p.WriteString("Settings", "Padded", "  two blanks  ");
        p.Sync();
        QFile file(p.FileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.contains("Back=255 128 0\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("List=\"10 20 30 \"\n")) << text.toStdString();
    }
    SettingsProfile p("Quonview Test");
    EXPECT_EQ(p.GetString("Colors", "Back", ""), "255 128 0");
    EXPECT_EQ(GetProfileColor(p, "Colors", "Back", 0), Rgb(255, 128, 0));
    EXPECT_EQ(p.GetString("Settings", "List", ""), "10 20 30 ");
    std::array<int, 5> five{};
    EXPECT_TRUE(GetProfileIntArray(p, "Settings", "List", five, 7));
    EXPECT_EQ(five, (std::array<int, 5>{10, 20, 30, 0, 0}));
    const auto bytes = p.GetBinary("Settings", "Font");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 60u);
    LogFont back;
    ASSERT_TRUE(GetProfileLogFont(p, "Settings", "Font", back));
    EXPECT_EQ(back, font);
    EXPECT_TRUE(GetProfileBool(p, "Settings", "Flag", false));
    EXPECT_EQ(p.GetString("Settings", "Padded", ""), "  two blanks  ");
}

TEST_F(SettingsProfileTest, MissingAndMalformedEntries)
{
    SettingsProfile p("Quonview Test");
    EXPECT_EQ(p.GetInt("S", "Missing", 42), 42);
    EXPECT_EQ(p.GetString("S", "Missing", "dflt"), "dflt");
    EXPECT_FALSE(p.GetBinary("S", "Missing"));
    std::array<int, 4> four{};
    EXPECT_FALSE(GetProfileIntArray(p, "S", "Missing", four, 80));
    EXPECT_EQ(four, (std::array<int, 4>{80, 80, 80, 80}));

    p.WriteString("S", "Rect", "10 20 30");
    Rect r{1, 2, 3, 4};
    EXPECT_FALSE(GetProfileRect(p, "S", "Rect", r));
    EXPECT_EQ(r, (Rect{1, 2, 3, 4}));
    p.WriteString("S", "NotANumber", "abc");
    EXPECT_EQ(p.GetInt("S", "NotANumber", 5), 5);
}

TEST_F(SettingsProfileTest, RemovingEntriesAndSections)
{
    SettingsProfile p("Quonview Test");
    p.WriteInt("A", "x", 1);
    p.WriteInt("A", "y", 2);
    p.WriteInt("B", "x", 3);
    EXPECT_TRUE(p.HasEntry("A", "x"));
    p.RemoveEntry("A", "x");
    EXPECT_FALSE(p.HasEntry("A", "x"));
    EXPECT_TRUE(p.HasEntry("A", "y"));
    p.RemoveSection("A");
    EXPECT_FALSE(p.HasEntry("A", "y"));
    EXPECT_EQ(p.GetInt("B", "x", 0), 3);
}

}  // namespace
}  // namespace quon
