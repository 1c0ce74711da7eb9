#pragma once
// A date and time to the whole second, with a validity status, and a span of whole seconds. Recordings
// keep their sub-second parts in fields of their own, so whole seconds are all these need to carry.
// Times are civil (local) times of the proleptic Gregorian calendar, years 100 to 9999.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace quon {

struct CivilTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfWeek = 6;  // 0 Sunday .. 6 Saturday

    friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

class TimeSpan {
public:
    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t seconds) : seconds_(seconds) {}
    static constexpr TimeSpan FromParts(std::int64_t days, int hours, int minutes, int seconds)
    {
        return TimeSpan(((days * 24 + hours) * 60 + minutes) * 60 + seconds);
    }

    constexpr std::int64_t TotalSeconds() const { return seconds_; }
    // The parts of the span, each with the span's sign.
    constexpr std::int64_t Days() const { return seconds_ / 86400; }
    constexpr int Hours() const { return static_cast<int>(seconds_ / 3600 % 24); }
    constexpr int Minutes() const { return static_cast<int>(seconds_ / 60 % 60); }
    constexpr int Seconds() const { return static_cast<int>(seconds_ % 60); }

    friend constexpr auto operator<=>(const TimeSpan&, const TimeSpan&) = default;

private:
    std::int64_t seconds_ = 0;
};

class DateTime {
public:
    // Day 0 of the day count, 1899-12-30 00:00:00, valid.
    DateTime() = default;

    // Invalid when a part is out of range (month 1-12, day of that month, hour 0-23, minute and second
    // 0-59, year 100-9999).
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static DateTime Invalid();
    // The day count with the time of day as its fraction (before day 0 the fraction still counts
    // forward from midnight: -1.25 is 1899-12-29 06:00); rounded to the second.
    static DateTime FromDayCount(double days);
    double ToDayCount() const;

    bool IsValid() const { return valid_; }
    CivilTime Civil() const;
    int Year() const { return Civil().year; }
    int Month() const { return Civil().month; }
    int Day() const { return Civil().day; }
    int Hour() const { return Civil().hour; }
    int Minute() const { return Civil().minute; }
    int Second() const { return Civil().second; }

    // Later by `seconds` (earlier when negative); invalid when the result leaves the calendar's range.
    DateTime AddSeconds(std::int64_t seconds) const;
    DateTime operator+(TimeSpan span) const { return AddSeconds(span.TotalSeconds()); }
    DateTime operator-(TimeSpan span) const { return AddSeconds(-span.TotalSeconds()); }
    TimeSpan operator-(const DateTime& other) const { return TimeSpan(seconds_ - other.seconds_); }

    // Seconds since day 0.
    std::int64_t Seconds() const { return seconds_; }

    // strftime-like: %Y %y %m %d %H %I %M %S %p %a %A %b %B %j %%, and %x / %X for the locale's date and
    // time pictures; other characters are copied. An invalid value gives the empty text.
    std::string Format(std::string_view format) const;

    friend bool operator==(const DateTime&, const DateTime&) = default;
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.seconds_ <=> b.seconds_; }

private:
    DateTime(std::int64_t seconds, bool valid) : seconds_(seconds), valid_(valid) {}

    std::int64_t seconds_ = 0;
    bool valid_ = true;
};

// Renders a date or time picture of the locale (see Locale): "yyyy/MM/dd", "HH:mm:ss", "h:mm:ss tt".
std::string FormatPicture(const CivilTime& t, std::string_view picture);

}  // namespace quon
