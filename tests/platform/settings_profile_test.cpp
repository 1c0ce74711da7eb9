#include "platform/settings_profile.h"

#include "common/profile_values.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>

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

    QTemporaryDir m_dir;
};

// Flush says whether what was written reached the file, and where and why not; a write the settings tried
// on their own before is not forgotten.
TEST_F(SettingsProfileTest, FlushSaysWhenTheFileCannotBeWritten)
{
    std::string where;
    int error = -1;
    {
        SettingsProfile p("Quonview Test");
        p.WriteInt("Main", "Kept", 1);
        EXPECT_TRUE(p.Flush(where, error));
        EXPECT_EQ(error, 0);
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
    EXPECT_EQ(error, ENOTDIR);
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
