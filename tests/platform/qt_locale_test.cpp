#include "platform/qt_locale.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(QtLocale, TimeFormatsBecomePictures)
{
    const struct {
        const char* qt;
        const char* picture;
    } cases[] = {
        {"HH:mm:ss", "HH:mm:ss"},
        {"h:mm:ss", "H:mm:ss"},          // no marker: Qt's h is the 24-hour hour
        {"h:mm:ss AP t", "h:mm:ss tt"},  // time zone dropped with its blank
        {"hh:mm:ss ap", "hh:mm:ss tt"},
        {"HH:mm:ss.zzz", "HH:mm:ss"},
        {"HH 'h' mm", "HH 'h' mm"},      // quoted text as it stands
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimePictureFromQt(c.qt), c.picture) << c.qt;
}

TEST(QtLocale, DecimalSymbolGivesTheListSeparator)
{
    const Locale c = LocaleFromQt(QLocale::c());
    EXPECT_EQ(c.decimalChar, '.');
    EXPECT_EQ(c.listSeparator, ',');
    EXPECT_TRUE(c.timeFormatHasSeconds);
    const Locale german = LocaleFromQt(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.decimalChar, ',');
    EXPECT_EQ(german.listSeparator, ';');
    EXPECT_EQ(german.timeFormat, "HH:mm:ss");
    EXPECT_EQ(german.dateFormat, "dd.MM.yy");
}

}  // namespace
}  // namespace quon
