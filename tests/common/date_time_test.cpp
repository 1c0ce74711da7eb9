/*
 * Checks date values from construction through arithmetic to text. Parts, day counts and spans are
 * turned into DateTime values and compared with values built from known parts; impossible input
 * has to give an invalid value, which stays invalid in later arithmetic. The formatting test sets
 * a locale first, since %x and %X take their pictures from it.
 */
#include "common/date_time.h"

#include "common/locale.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(DateTime, PartsOutOfRangeGiveAnInvalidValue)
{
    struct Case {
        int y, mo, d, h, mi, s;
        bool valid;
    };
    // The accepted years run from 100 to 9999. 2000 is a leap year because 400 divides it, while
    // 1900 is not. Hour 24 and second 60 are refused rather than carried over.
    const Case cases[] = {
        {2024, 2, 29, 0, 0, 0, true},    {2023, 2, 29, 0, 0, 0, false}, {2000, 2, 29, 0, 0, 0, true},
        {1900, 2, 29, 0, 0, 0, false},   {2024, 12, 31, 23, 59, 59, true}, {2024, 13, 1, 0, 0, 0, false},
        {2024, 0, 1, 0, 0, 0, false},    {2024, 4, 31, 0, 0, 0, false}, {2024, 1, 1, 24, 0, 0, false},
        {2024, 1, 1, 0, 60, 0, false},   {2024, 1, 1, 0, 0, 60, false}, {99, 1, 1, 0, 0, 0, false},
        {100, 1, 1, 0, 0, 0, true},      {9999, 12, 31, 23, 59, 59, true}, {10000, 1, 1, 0, 0, 0, false},
        {2024, 1, 0, 0, 0, 0, false},    {2024, 1, 1, -1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s);
        const DateTime t = DateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.IsValid(), c.valid);
        if (c.valid) {
            // The weekday is taken from the value under test, so this comparison says nothing
            // about it; the day count test checks weekdays.
            EXPECT_EQ(t.Civil(), (CivilTime{c.y, c.mo, c.d, c.h, c.mi, c.s, t.Civil().dayOfWeek}));
        }
    }
}

TEST(DateTime, ArithmeticCarriesAcrossDaysMonthsAndYears)
{
    const DateTime t = DateTime::FromParts(2023, 12, 31, 23, 59, 59);
    EXPECT_EQ(t.AddSeconds(1), DateTime::FromParts(2024, 1, 1, 0, 0, 0));
    // One second reaches 1 January 2024, and the 60 days are then January's 31 and February's 29.
    EXPECT_EQ(t + TimeSpan::FromParts(60, 0, 0, 1), DateTime::FromParts(2024, 3, 1, 0, 0, 0));  // leap year
    EXPECT_EQ(t - TimeSpan(86400), DateTime::FromParts(2023, 12, 30, 23, 59, 59));
    EXPECT_EQ((DateTime::FromParts(2024, 3, 1) - DateTime::FromParts(2024, 2, 1)).TotalSeconds(), 29 * 86400);
    EXPECT_FALSE(DateTime::FromParts(9999, 12, 31, 23, 59, 59).AddSeconds(1).IsValid());
    EXPECT_FALSE(DateTime::Invalid().AddSeconds(1).IsValid());
    EXPECT_FALSE(t.AddSeconds(INT64_MIN).IsValid());

    const TimeSpan span = TimeSpan::FromParts(2, 3, 4, 5);
    EXPECT_EQ(span.Days(), 2);
    EXPECT_EQ(span.Hours(), 3);
    EXPECT_EQ(span.Minutes(), 4);
    EXPECT_EQ(span.Seconds(), 5);
}

TEST(DateTime, DayCountStartsAt18991230)
{
    EXPECT_EQ(DateTime(), DateTime::FromParts(1899, 12, 30));
    EXPECT_EQ(DateTime().Civil().dayOfWeek, 6);  // a Saturday
    EXPECT_EQ(DateTime::FromDayCount(45000.5), DateTime::FromParts(2023, 3, 15, 12, 0, 0));
    EXPECT_EQ(DateTime::FromParts(2023, 3, 15, 12, 0, 0).Civil().dayOfWeek, 3);
    // Before day 0 the fraction still counts forward from midnight.
    EXPECT_EQ(DateTime::FromDayCount(-1.25), DateTime::FromParts(1899, 12, 29, 6, 0, 0));
    EXPECT_DOUBLE_EQ(DateTime::FromParts(1899, 12, 29, 6, 0, 0).ToDayCount(), -1.25);
    EXPECT_DOUBLE_EQ(DateTime::FromParts(2023, 3, 15, 18, 0, 0).ToDayCount(), 45000.75);
    EXPECT_FALSE(DateTime::FromDayCount(1e300).IsValid());
}

TEST(DateTime, FormatAndPictures)
{
    ScopedLocale locale(MakeLocale('.', "HH:mm:ss", "yyyy/MM/dd"));
    const DateTime t = DateTime::FromParts(2024, 2, 28, 21, 5, 9);
    EXPECT_EQ(t.Format("%y-%m-%d"), "24-02-28");
    EXPECT_EQ(t.Format("%H:%M:%S"), "21:05:09");
    EXPECT_EQ(t.Format("%x %X"), "2024/02/28 21:05:09");
    // 28 February is day 31 + 28 = 59, padded to three digits, and hour 21 becomes 09PM.
    EXPECT_EQ(t.Format("%a %b %j %I%p 100%%"), "Wed Feb 059 09PM 100%");
    EXPECT_EQ(DateTime::Invalid().Format("%x"), "");

    const CivilTime c = t.Civil();
    // The number of repeated letters picks the form. Quoted text is copied as it is, and a doubled
    // quote inside it stands for one apostrophe.
    const char* pictures[][2] = {
        {"d.M.yyyy", "28.2.2024"},
        {"dd/MM/yy", "28/02/24"},
        {"dddd, MMMM d, yyyy", "Wednesday, February 28, 2024"},
        {"ddd MMM", "Wed Feb"},
        {"h:mm:ss tt", "9:05:09 PM"},
        {"hh:mm t", "09:05 P"},
        {"H.m.s", "21.5.9"},
        {"HH'h'mm 'o''clock'", "21h05 o'clock"},
    };
    for (const auto& p : pictures)
        EXPECT_EQ(FormatPicture(c, p[0]), p[1]) << p[0];
    // Hour 0 shows as 12 on the twelve-hour clock.
    EXPECT_EQ(FormatPicture(DateTime::FromParts(2024, 1, 1, 0, 30, 0).Civil(), "h:mm tt"), "12:30 AM");
}

}  // namespace
}  // namespace quon
