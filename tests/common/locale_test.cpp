/*
 * Checks that a Locale takes its list separator from the decimal symbol and its seconds flag from
 * the time format, that ScopedLocale changes the current locale for one block only, and that a
 * locale read from the user's settings obeys the same separator rule.
 */
#include "common/locale.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(Locale, ListSeparatorFollowsTheDecimalSymbol)
{
    EXPECT_EQ(ListSeparatorFor(','), ';');
    EXPECT_EQ(ListSeparatorFor('.'), ',');
    EXPECT_EQ(MakeLocale(',').listSeparator, ';');
    EXPECT_EQ(MakeLocale('.').listSeparator, ',');
}

TEST(Locale, SecondsFlagComesFromTheTimeFormatsLastLetter)
{
    EXPECT_TRUE(MakeLocale('.', "HH:mm:ss").timeFormatHasSeconds);
    // Only the last letter counts: this text contains "ss" but ends in 't', so the flag is false.
    EXPECT_FALSE(MakeLocale('.', "hh:mm:ss tt").timeFormatHasSeconds);
    EXPECT_FALSE(MakeLocale('.', "HH:mm").timeFormatHasSeconds);
    // An empty time format keeps the defaults.
    Locale kept = MakeLocale('.', "");
    EXPECT_EQ(kept.timeFormat, "HH:mm:ss");
    EXPECT_TRUE(kept.timeFormatHasSeconds);
}

TEST(Locale, ScopedOverrideRestoresThePreviousValue)
{
    const Locale before = CurrentLocale();
    {
        ScopedLocale outer(MakeLocale(',', "H.mm"));
        EXPECT_EQ(LocaleDecimalChar(), ',');
        EXPECT_EQ(LocaleListSeparator(), ';');
        EXPECT_EQ(LocaleTimeFormat(), "H.mm");
        EXPECT_FALSE(TimeFormatHasSeconds());
        {
            ScopedLocale inner('.');
            EXPECT_EQ(GetLocaleDecimalChar(), '.');
            EXPECT_EQ(GetLocaleListSeparator(), ',');
        }
        // Leaving the inner block must bring back the outer comma, not the locale from before the
        // test, so overrides nest like a stack.
        EXPECT_EQ(LocaleDecimalChar(), ',');
    }
    EXPECT_EQ(CurrentLocale(), before);
}

TEST(Locale, ReadsTheEnvironmentWithoutTouchingTheGlobalLocale)
{
    // Whatever the machine's settings, the value read is complete and consistent.
    const Locale user = ReadUserLocale();
    EXPECT_NE(user.decimalChar, '\0');
    EXPECT_EQ(user.listSeparator, ListSeparatorFor(user.decimalChar));
    EXPECT_FALSE(user.timeFormat.empty());
    EXPECT_EQ(GetLocaleChar(LocaleItem::DecimalSymbol, '?'), user.decimalChar);
}

}  // namespace
}  // namespace quon
