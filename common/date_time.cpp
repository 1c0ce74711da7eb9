/*
 * Holds a moment as whole seconds from 1899-12-30 with a validity flag, and turns it into calendar
 * fields, day counts and text. FromParts checks its fields itself, while FromDayCount leaves the
 * exact range, years 100 to 9999, to AddSeconds. Format splits the seconds once through Civil and
 * hands the locale's date and time pictures to FormatPicture. An invalid value stays invalid in
 * AddSeconds and formats as empty text; Civil and ToDayCount read the seconds without looking at
 * the flag.
 */
#include "common/date_time.h"

#include "common/locale.h"

#include <cmath>
#include <charconv>

namespace quon {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kUnixDayOfDayZero = -25569;  // 1899-12-30 counted from 1970-01-01

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    // Years are counted from March, so that a leap day comes last and does not shift the months
    // before it.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days before the month in a year starting in March: March 0, April 31, May 61.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
    return era * 146097 + doe - 719468;
}

constexpr bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr int DaysInMonth(int y, int m)
{
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

constexpr std::int64_t kFirstSecond = (DaysFromCivil(100, 1, 1) - kUnixDayOfDayZero) * kDay;
constexpr std::int64_t kLastSecond = (DaysFromCivil(9999, 12, 31) - kUnixDayOfDayZero) * kDay + kDay - 1;

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A non-negative number with leading zeros up to `width` digits.
void AppendNumber(std::string& out, long long value, int width)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    // The width is a minimum: a longer number is written whole.
    for (auto n = r.ptr - buf; n < width; ++n)
        out += '0';
    out.append(buf, r.ptr);
}

int Hour12(int hour)
{
    // Hours 0 and 12 both show as 12, and 13 as 1.
    return hour % 12 == 0 ? 12 : hour % 12;
}

}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second)
{
    // The month must be tested before the day, because DaysInMonth uses it as an array index.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return Invalid();
    const std::int64_t days = DaysFromCivil(year, month, day) - kUnixDayOfDayZero;
    return DateTime(days * kDay + hour * 3600 + minute * 60 + second, true);
}

DateTime DateTime::Invalid()
{
    return DateTime(0, false);
}

DateTime DateTime::FromDayCount(double days)
{
    // This coarse limit keeps the conversion to an integer defined; it lies just above the day
    // count of the year 9999.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return Invalid();
    const double whole = std::trunc(days);
    // The fraction counts forward from midnight even when the day is negative: -1.25 is 06:00 on
    // 1899-12-29, not 18:00 on the day before.
    const double timeOfDay = std::fabs(days - whole);
    // Rounding may give a full 86400 seconds, which simply carries into the next day.
    const auto seconds = static_cast<std::int64_t>(whole) * kDay + std::llround(timeOfDay * kDay);
    return DateTime(0, true).AddSeconds(seconds);
}

double DateTime::ToDayCount() const
{
    // Rounds down, so that one second before day 0 belongs to day -1.
    const std::int64_t day = seconds_ >= 0 ? seconds_ / kDay : -((-seconds_ + kDay - 1) / kDay);
    const double fraction = static_cast<double>(seconds_ - day * kDay) / kDay;
    // Subtracts the time of day on negative days, the form FromDayCount reads: -64800 seconds are
    // day -1 and 0.25, hence -1.25.
    return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

CivilTime DateTime::Civil() const
{
    // Floor division keeps times before day 0 on their own day.
    std::int64_t day = seconds_ >= 0 ? seconds_ / kDay : -((-seconds_ + kDay - 1) / kDay);
    const std::int64_t secs = seconds_ - day * kDay;
    // From here the steps of DaysFromCivil run backwards, starting with days since 0000-03-01.
    const std::int64_t z = day + kUnixDayOfDayZero + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. Day 1460, the last of the first four years,
    // becomes 1459 and stays in year 3.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverse of the month formula: day 31 gives month 1, April, and the line below makes it the
    // 1st.
    const std::int64_t mp = (5 * doy + 2) / 153;
    CivilTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the counted year before, so they get one year back.
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(secs / 3600);
    t.minute = static_cast<int>(secs / 60 % 60);
    t.second = static_cast<int>(secs % 60);
    const std::int64_t unixDay = day + kUnixDayOfDayZero;  // 1970-01-01 was a Thursday
    // The remainder can be negative, hence the added 7; the 4 puts Thursday at its place with
    // Sunday as 0. Day 0 gives 6, a Saturday.
    t.dayOfWeek = static_cast<int>(((unixDay % 7) + 7 + 4) % 7);
    return t;
}

DateTime DateTime::AddSeconds(std::int64_t seconds) const
{
    if (!valid_)
        return *this;
    // Both limits are far inside the int64 range, so a checked add cannot overflow before the compare.
    if (seconds > kLastSecond - seconds_ || seconds < kFirstSecond - seconds_)
        return Invalid();
    return DateTime(seconds_ + seconds, true);
}

std::string DateTime::Format(std::string_view format) const
{
    if (!valid_)
        return {};
    const CivilTime t = Civil();
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A percent sign at the very end has no letter after it and is copied as text.
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        switch (format[++i]) {
        case 'Y': AppendNumber(out, t.year, 4); break;
        case 'y': AppendNumber(out, t.year % 100, 2); break;
        case 'm': AppendNumber(out, t.month, 2); break;
        case 'd': AppendNumber(out, t.day, 2); break;
        case 'H': AppendNumber(out, t.hour, 2); break;
        case 'I': AppendNumber(out, Hour12(t.hour), 2); break;
        case 'M': AppendNumber(out, t.minute, 2); break;
        case 'S': AppendNumber(out, t.second, 2); break;
        case 'p': out += t.hour < 12 ? "AM" : "PM"; break;
        // The short names are the first three letters of the English ones, whatever the locale.
        case 'a': out.append(kDayNames[t.dayOfWeek], 3); break;
        case 'A': out += kDayNames[t.dayOfWeek]; break;
        case 'b': out.append(kMonthNames[t.month - 1], 3); break;
        case 'B': out += kMonthNames[t.month - 1]; break;
        case 'j':
            // Counts from 1, so 1 February gives 032.
            AppendNumber(out, DaysFromCivil(t.year, t.month, t.day) - DaysFromCivil(t.year, 1, 1) + 1, 3);
            break;
        case 'x': out += FormatPicture(t, LocaleDateFormat()); break;
        case 'X': out += FormatPicture(t, LocaleTimeFormat()); break;
        case '%': out += '%'; break;
        default:
            // An unknown letter is kept together with its percent sign.
            out += '%';
            out += format[i];
            break;
        }
    }
    return out;
}

std::string FormatPicture(const CivilTime& t, std::string_view picture)
{
    std::string out;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '\'') {  // quoted text; '' stands for one quote
            ++i;
            // Quoted text without a closing quote runs to the end of the picture.
            while (i < picture.size()) {
                if (picture[i] == '\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        out += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += picture[i++];
            }
            continue;
        }
        // The length of a run of equal letters picks the form: for 5 March 2024, "d.MM.yyyy" gives
        // 5.03.2024.
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        const int n = static_cast<int>(run);
        switch (c) {
        case 'd':
            if (n <= 2)
                AppendNumber(out, t.day, n);
            else if (n == 3)
                out.append(kDayNames[t.dayOfWeek], 3);
            else
                out += kDayNames[t.dayOfWeek];
            break;
        case 'M':
            if (n <= 2)
                AppendNumber(out, t.month, n);
            else if (n == 3)
                out.append(kMonthNames[t.month - 1], 3);
            else
                out += kMonthNames[t.month - 1];
            break;
        case 'y':
            // The year 2005 gives 5, 05 or, from three letters on, 2005.
            if (n == 1)
                AppendNumber(out, t.year % 100, 1);
            else if (n == 2)
                AppendNumber(out, t.year % 100, 2);
            else
                AppendNumber(out, t.year, 4);
            break;
        // Time fields have no names to spell out, so runs longer than two letters count as two.
        case 'H': AppendNumber(out, t.hour, n > 2 ? 2 : n); break;
        case 'h': AppendNumber(out, Hour12(t.hour), n > 2 ? 2 : n); break;
        case 'm': AppendNumber(out, t.minute, n > 2 ? 2 : n); break;
        case 's': AppendNumber(out, t.second, n > 2 ? 2 : n); break;
        case 't':
            if (n == 1)
                out += t.hour < 12 ? 'A' : 'P';
            else
                out += t.hour < 12 ? "AM" : "PM";
            break;
        case 'g': break;  // era: none in the Gregorian calendar
        // Separators and letters without a meaning are copied, the whole run at once.
        default: out.append(run, c); break;
        }
        i += run;
    }
    return out;
}

}  // namespace quon
