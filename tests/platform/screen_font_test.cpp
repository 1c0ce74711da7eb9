/*
 * Checks which font family a LogFont record ends up with when its face is empty, not installed or
 * installed. The expected families are asked of Qt at run time, so the tests do not depend on one
 * machine's fonts.
 */
#include "platform/screen_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace quon {
namespace {

LogFont Record(const char* face, std::uint8_t pitchAndFamily)
{
    LogFont lf;
    lf.height = -12;
    lf.pitchAndFamily = pitchAndFamily;
    lf.SetFace(face);
    return lf;
}

// A machine with many families (a desktop's usual set) must not change which family a text takes: an
// empty face once took whatever family the font configuration ranked first.
TEST(ScreenFont, EmptyFaceGivesTheApplicationsDefaultFamily)
{
    const QString appFamily = QGuiApplication::font().family();
    for (std::uint8_t hint : {0x00, 0x10, 0x22, 0x31}) {
        SCOPED_TRACE(hint);
        const QFont font = FontFromLogFont(Record("", hint));
        EXPECT_EQ(font.family(), appFamily);
        // family() only repeats the name asked for; QFontInfo tells which family the system really
        // matched to it.
        EXPECT_EQ(QFontInfo(font).family(), QFontInfo(QGuiApplication::font()).family());
    }
}

TEST(ScreenFont, MissingFaceFallsBackByItsPitchAndFamilyHint)
{
    const char* missing = "No Such Face On Any Machine";
    ASSERT_FALSE(QFontDatabase::hasFamily(QString::fromLatin1(missing)));
    EXPECT_EQ(FontFromLogFont(Record(missing, 0x22)).family(), QGuiApplication::font().family());
    EXPECT_EQ(FontFromLogFont(Record(missing, 0x00)).family(), QGuiApplication::font().family());
    const QString fixedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    EXPECT_EQ(FontFromLogFont(Record(missing, 0x31)).family(), fixedFamily);
    // 0x01 has no high bits set, so the low bit it shares with 0x31 is enough to give the fixed
    // family.
    EXPECT_EQ(FontFromLogFont(Record(missing, 0x01)).family(), fixedFamily);
    // Which family comes back depends on the machine, so only an empty name and the missing face
    // itself are ruled out.
    const QFont serif = FontFromLogFont(Record(missing, 0x12));
    EXPECT_FALSE(serif.family().isEmpty());
    EXPECT_NE(serif.family(), QString::fromLatin1(missing));
}

TEST(ScreenFont, InstalledFaceIsKept)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    const QByteArray face = families.front().toLocal8Bit();
    // Counted in bytes of the local encoding, where a letter outside ASCII can take more than one.
    if (face.size() >= static_cast<int>(LogFont::kFaceSize))
        GTEST_SKIP() << "the first family's name does not fit the record";
    EXPECT_EQ(FontFromLogFont(Record(face.constData(), 0x22)).family(), families.front());
}

}  // namespace
}  // namespace quon
