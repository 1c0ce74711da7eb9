#include "common/time_text.h"

#include "common/locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quon {
namespace {

// Expected texts are written with "."; under the "," locale the same text with "," is expected.
class TimeTextTest : public ::testing::TestWithParam<char> {
protected:
    std::string Expect(std::string text) const
    {
        for (char& c : text)
            if (c == '.')
                c = GetParam();
        return text;
    }
    ScopedLocale locale_{MakeLocale(GetParam(), "HH:mm:ss", "yyyy/MM/dd")};
};

TEST_P(TimeTextTest, TimeSpan)
{
    struct Case {
        double seconds;
        double resolution;
        const char* expected;
    };
    const Case cases[] = {
        {3725, 1, "1h2min5s"},
        {0, 1, "0s"},
        {60, 1, "1min"},
        {-90, 1, "-1min30s"},
        {90061, 1, "1d1h1min1s"},
        {86400, 1, "1d"},
        {0.5, 1, "0s"},  // under a second, not an empty text
        {5.25, 0.1, "5.3s"},
        {0.02, 0.1, "0s"},
        {60, 0.1, "1min"},
        {61.5, 0.5, "1min1.5s"},
        {59.97, 0.1, "1min"},  // the tenths round up into the next minute
        {-0.02, 0.1, "-0s"},
        {0.0015, 0.001, "1.5ms"},
        {3725.5, 0.01, "1h2min5.5s"},
        {60, 0.01, "1min0s"},
        {2.5e-7, 1e-9, "250ns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " / " << c.resolution);
        EXPECT_EQ(FormatTimeSpan(c.seconds, c.resolution), Expect(c.expected));
    }
}

TEST_P(TimeTextTest, RelativeTime)
{
    struct Case {
        double seconds;
        double resolution;
        bool twoLines;
        const char* expected;
    };
    const Case cases[] = {
        {3725, 1, false, " 0d1h2:5"},
        {3725, 1, true, " 0d1h\r\n 2:5"},
        {-90061, 1, false, "-1d1h1:1"},
        {-75.25, 0.01, false, "-0d0h 1m15.25s"},
        {-75.25, 0.01, true, "-0d0h\r\n 1m15.25s"},
        {120, 0.001, false, " 0d0h 2m0s"},
        {5.25, 0.1, false, " 0d0h0m5.3s"},
        {5.25, 0.1, true, " 0d0h\r\n 0m5.3s"},
        {59.97, 0.1, false, " 0d0h1m0.0s"},  // the tenths round up into the next minute
        {119.9999999999, 0.01, false, " 0d0h 2m0s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatRelativeTime(c.seconds, c.resolution, c.twoLines), Expect(c.expected));
    }
}

TEST_P(TimeTextTest, DateAndTime)
{
    const DateTime base = DateTime::FromParts(2024, 2, 28, 23, 59, 58);
    EXPECT_EQ(FormatDateTime(base, 0, false), "2024/02/28 23:59:58");
    EXPECT_EQ(FormatDateTime(base, 3.5, true), "2024/02/29\r\n00:00:01");
    EXPECT_EQ(FormatDateTime(base, 1.5, false), "2024/02/28 23:59:59");
    EXPECT_EQ(FormatDateTime(base, -0.25, false), "2024/02/28 23:59:57");
    // A sum of steps a hair short of a whole second shows that second.
    EXPECT_EQ(FormatDateTime(base, 1.9999999999999, false), "2024/02/29 00:00:00");
    EXPECT_EQ(FormatDateTime(DateTime::Invalid(), 0, false), "");
    EXPECT_EQ(FormatDateTime(base, 1e300, false), "");

    struct Case {
        double seconds;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {1.25, 9, "2024/02/28 23:59:59.25"},
        {0, 9, "2024/02/28 23:59:58"},
        {1.0000000000001, 9, "2024/02/28 23:59:59"},
        {-0.5, 1, "2024/02/28 23:59:57.5"},
        {0.0004, 3, "2024/02/28 23:59:58"},  // rounds to no fraction
        {0.3, 0, "2024/02/28 23:59:58"},
        // A fraction that rounds to a whole second shows that second.
        {1.9996, 3, "2024/02/29 00:00:00"},
        {0.7, 0, "2024/02/28 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatDateTimeFraction(base, c.seconds, false, c.decimals), Expect(c.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(DecimalSymbols, TimeTextTest, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? "Point" : "Comma"; });

TEST(TimeText, DateAndTimeFollowTheLocalePictures)
{
    ScopedLocale locale(MakeLocale(',', "h:mm:ss tt", "d.M.yyyy"));
    const DateTime base = DateTime::FromParts(2024, 7, 4, 13, 2, 3);
    EXPECT_EQ(FormatDateTime(base, 0, false), "4.7.2024 1:02:03 PM");
    // Without seconds at the end of the time no fraction can follow them.
    EXPECT_FALSE(TimeFormatHasSeconds());
    EXPECT_EQ(FormatDateTimeFraction(base, 0.5, false, 3), "4.7.2024 1:02:03 PM");
}

TEST(TimeText, SplitDateTimeBorrowsAndCarriesWholeMinutes)
{
    const DateTime base = DateTime::FromParts(2024, 1, 1, 0, 0, 0);
    const struct {
        double offset, fraction;
        int decimals;
        DateTime minute;
        double seconds;
    } cases[] = {
        {-0.2, 0.0, 9, DateTime::FromParts(2023, 12, 31, 23, 59), 59.8},
        {0.2, 0.0, 9, base, 0.2},
        // A damaged header's fraction of many minutes moves the minute by as many, either way.
        {0.5, 130.0, 9, DateTime::FromParts(2024, 1, 1, 0, 2), 10.5},
        {-130.5, 0.0, 9, DateTime::FromParts(2023, 12, 31, 23, 57), 49.5},
        // A hair below the minute is the minute, as the seconds are written.
        {-1e-17, 0.0, 9, base, 0.0},
        {-4e-10, 0.0, 9, base, 0.0},
        {-6e-10, 0.0, 9, DateTime::FromParts(2023, 12, 31, 23, 59), 59.999999999},
        {-0.4, 0.0, 0, base, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " + " << c.fraction);
        const MinuteAndSeconds m = SplitDateTime(base, c.offset, c.fraction, c.decimals);
        EXPECT_EQ(m.minute, c.minute);
        EXPECT_DOUBLE_EQ(m.seconds, c.seconds);
    }
    for (const double bad : {1e13, -1e13, std::nan("")}) {
        EXPECT_FALSE(SplitDateTime(base, bad, 0.0, 9).minute.IsValid()) << bad;
        EXPECT_FALSE(SplitDateTime(base, 0.0, bad, 9).minute.IsValid()) << bad;
    }
    EXPECT_FALSE(SplitDateTime(DateTime::FromParts(100, 1, 1), -0.2, 0.0, 9).minute.IsValid());
    EXPECT_FALSE(SplitDateTime(DateTime::Invalid(), 0.0, 0.0, 9).minute.IsValid());
}

}  // namespace
}  // namespace quon
