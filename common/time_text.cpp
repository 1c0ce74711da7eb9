/*
 * Turns times in seconds into text, in two families. Dates add an offset to a base DateTime and
 * are written in the locale's date and time patterns, with SplitDateTime doing the rounding where
 * a fraction is shown. Spans are cut into days, hours, minutes and seconds, and `resolution`
 * chooses between whole seconds, tenths and finer digits. Wherever rounding can reach a full
 * second or minute, the carry is made before the larger units are worked out, so that no "60"
 * seconds appear. A date that cannot be formed gives an empty string.
 */
#include "common/time_text.h"

#include "common/locale.h"
#include "common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quon {
namespace {

// A time a hair below a whole second (steps added up in floating point) counts as that second.
constexpr double kSecondTolerance = 1e-9;

// Whole seconds of a non-negative value; NaN counts as 0, values past the int64 range saturate.
std::int64_t WholeSeconds(double a)
{
    // Written as a negation because every comparison with NaN is false, so that NaN ends here too.
    if (!(a >= 0.0))
        return 0;
    // Casting a double beyond the int64 range is undefined, so large values and infinity stop
    // here. One below the maximum leaves room for a caller that adds a second for rounded-up
    // tenths.
    if (a >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max() - 1;
    return static_cast<std::int64_t>(a);
}

// The tenths digit of the fraction, rounded: 10 when the fraction is 0.95 or more.
int Tenths(double a)
{
    // Infinity minus itself is NaN, which must not reach the cast.
    if (!std::isfinite(a))
        return 0;
    return static_cast<int>((a - std::trunc(a)) * 10.0 + 0.5);
}

// A span cut into units: `days` is unbounded, `hours` is below 24, `minutes` and `seconds` are
// below 60.
struct Parts {
    std::int64_t days;
    std::int64_t hours;
    std::int64_t minutes;
    std::int64_t seconds;
};

Parts Split(std::int64_t whole)
{
    // 93784 gives 1 day, 26 % 24 = 2 hours, 1563 % 60 = 3 minutes and 4 seconds.
    return {whole / 86400, whole / 3600 % 24, whole / 60 % 60, whole % 60};
}

void AppendInt(std::string& out, std::int64_t v)
{
    // The longest int64 takes 20 characters with its sign, so to_chars cannot run out of room and
    // its error code needs no test.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void AppendInt(std::string& out, std::int64_t v, const char* suffix)
{
    AppendInt(out, v);
    out += suffix;
}

void AppendDaysHoursMinutes(std::string& out, const Parts& p)
{
    if (p.days > 0)
        AppendInt(out, p.days, "d");
    if (p.hours > 0)
        AppendInt(out, p.hours, "h");
    if (p.minutes > 0)
        AppendInt(out, p.minutes, "min");
}

}  // namespace

MinuteAndSeconds SplitDateTime(const DateTime& base, double offset, double fraction, int decimals)
{
    MinuteAndSeconds out;
    out.minute = DateTime::Invalid();
    // The negated comparisons also refuse NaN. The caller learns of a refusal only from the
    // invalid `minute`.
    if (!(std::fabs(offset) <= kLargestDateOffset) || !(std::fabs(fraction) <= kLargestDateOffset))
        return out;
    // The whole part is added as an integer and the fraction kept apart, so that a large offset
    // does not swallow the small digits.
    const double whole = std::trunc(offset);
    const DateTime at = base.AddSeconds(static_cast<std::int64_t>(whole));
    if (!at.IsValid())
        return out;
    // The second `at` lies in is counted in the seconds, so that only its minute moves.
    double seconds = at.Second() + fraction + (offset - whole);
    // floor, not truncation, so that times before the minute borrow from it: a base of 12:00:00
    // with offset -0.25 has seconds -0.25 and minutes -1, which becomes 11:59 and 59.75 seconds.
    double minutes = std::floor(seconds / 60.0);
    seconds -= 60.0 * minutes;
    // A hair below 0 borrowed up to exactly 60, or a quotient rounded up past the seconds.
    if (seconds >= 60.0) {
        seconds -= 60.0;
        minutes += 1.0;
    } else if (seconds < 0.0) {
        seconds += 60.0;
        minutes -= 1.0;
    }
    // The seconds as they will be written, so that 59.9999999999 is the next minute's 0 and not "60".
    const double scale = std::pow(10.0, std::clamp(decimals, 0, 15));
    // With 3 decimals, 59.9996 becomes 60000 / 1000 = 60, which the test below carries into the
    // minute.
    seconds = std::round(seconds * scale) / scale;
    if (seconds >= 60.0) {
        seconds = 0.0;
        minutes += 1.0;
    }
    // Taking off the second of `at` lands on the start of its minute, since that second is already
    // counted in `seconds`.
    out.minute = at.AddSeconds(static_cast<std::int64_t>(minutes) * 60 - at.Second());
    out.seconds = seconds;
    return out;
}

std::string FormatDateTime(const DateTime& base, double seconds, bool twoLines)
{
    // Tested before the cast below, which is undefined for NaN and for values out of range.
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLargestDateOffset)
        return {};
    // 4.9999999995 plus the tolerance passes 5 and is shown as second 5, not 4.
    const DateTime t = base.AddSeconds(static_cast<std::int64_t>(std::floor(seconds + kSecondTolerance)));
    if (!t.IsValid())
        return {};
    const CivilTime c = t.Civil();
    std::string out = FormatPicture(c, LocaleDateFormat());
    out += twoLines ? "\r\n" : " ";
    out += FormatPicture(c, LocaleTimeFormat());
    return out;
}

std::string FormatDateTimeFraction(const DateTime& base, double seconds, bool twoLines, int decimals)
{
    if (!std::isfinite(seconds))
        return {};
    if (!TimeFormatHasSeconds())
        return FormatDateTime(base, std::floor(seconds), twoLines);
    const MinuteAndSeconds m = SplitDateTime(base, seconds, 0.0, decimals);
    if (!m.minute.IsValid())
        return {};
    // The whole second and the fraction both come from the value already rounded to `decimals`, so
    // the fraction cannot round up to 1 and lose that digit when the leading character is dropped.
    const double whole = std::floor(m.seconds);
    std::string out = FormatDateTime(m.minute, whole, twoLines);
    if (!out.empty() && m.seconds > whole) {
        char buf[kNumberTextRoom];
        const char decimalChar = LocaleDecimalChar();
        char* end = WriteFixed(buf, m.seconds - whole, decimals, false, decimalChar);
        const std::size_t n = StrippedLength(std::string_view(buf, static_cast<std::size_t>(end - buf)), decimalChar);
        out.append(buf + 1, buf + n);  // without the leading "0"
    }
    return out;
}

// Parts that are zero are left out: at a resolution of 1, 3600 gives "1h" and 93784 gives
// "1d2h3min4s". The fraction is cut off there, not rounded, so 59.9 gives "59s".
std::string FormatTimeSpan(double seconds, double resolution)
{
    std::string out;
    if (seconds < 0)
        out += '-';
    const double a = std::fabs(seconds);
    std::int64_t whole = WholeSeconds(a);
    if (resolution >= 1.0) {
        const Parts p = Split(whole);
        AppendDaysHoursMinutes(out, p);
        // Under a second shows "0s" rather than nothing.
        if (p.seconds > 0 || whole < 60)
            AppendInt(out, p.seconds, "s");
    } else if (resolution >= 0.1) {
        // Rounded before the split so that the carry reaches the larger units: 59.97 has 10
        // tenths, `whole` becomes 60 and the text is "1min".
        int tenths = Tenths(a);
        if (tenths >= 10) {  // 0.95 and more rounds up to the next whole second
            ++whole;
            tenths = 0;
        }
        const Parts p = Split(whole);
        AppendDaysHoursMinutes(out, p);
        // With tenths to show, the seconds are written even when 0: 60.5 gives "1min0.5s".
        if (tenths > 0) {
            AppendInt(out, p.seconds);
            out += LocaleDecimalChar();
            AppendInt(out, tenths, "s");
        } else if (p.seconds > 0 || whole < 60) {
            AppendInt(out, p.seconds, "s");
        }
    } else {
        const Parts p = Split(whole);
        AppendDaysHoursMinutes(out, p);
        // Taken from `a` and not from `whole`, to keep the fraction: 90.25 leaves 30.25 after its
        // minute.
        const double rest = a - (86400.0 * static_cast<double>(p.days) + 3600.0 * static_cast<double>(p.hours) +
                                 60.0 * static_cast<double>(p.minutes));
        AppendWithSiPrefix(out, rest, false, true, 9);
        out += 's';
    }
    return out;
}

// Unlike FormatTimeSpan, writes days, hours and minutes even when they are zero, and keeps the
// first column for the sign: 93784 at a resolution of 1 gives " 1d2h3:4". With `twoLines` the
// space after the break stands under that column.
std::string FormatRelativeTime(double seconds, double resolution, bool twoLines)
{
    std::string out(1, seconds < 0 ? '-' : ' ');
    const double a = std::fabs(seconds);
    std::int64_t whole = WholeSeconds(a);
    auto appendDaysHours = [&out](const Parts& p, const char* separator) {
        AppendInt(out, p.days, "d");
        AppendInt(out, p.hours, "h");
        out += separator;
    };
    if (resolution >= 1.0) {
        const Parts p = Split(whole);
        appendDaysHours(p, twoLines ? "\r\n " : "");
        AppendInt(out, p.minutes, ":");
        AppendInt(out, p.seconds);
    } else if (resolution >= 0.1) {
        int tenths = Tenths(a);
        if (tenths >= 10) {
            ++whole;
            tenths = 0;
        }
        const Parts p = Split(whole);
        appendDaysHours(p, twoLines ? "\r\n " : "");
        AppendInt(out, p.minutes, "m");
        AppendInt(out, p.seconds);
        out += LocaleDecimalChar();
        AppendInt(out, tenths, "s");
    } else {
        std::int64_t minutes = whole / 60;
        // An infinite or NaN time shows 0 seconds here, as the subtraction would have no finite
        // result.
        const double inMinute = std::isfinite(a) ? a - 60.0 * static_cast<double>(minutes) : 0.0;
        std::string secondsText = StripTrailingZeros(FormatFixed(inMinute, 9));
        // The carry is found in the text because only the rounding to 9 decimals shows it:
        // 59.9999999999 is below 60 as a number but is written as 60.
        if (secondsText.starts_with("60")) {  // rounded up to the next minute
            ++minutes;
            secondsText = "0";
        }
        // Split again after the carry so that it reaches hours and days: 3599.9999999999 goes from
        // 59 to 60 minutes and reads " 0d1h 0m0s".
        const Parts p = Split(minutes * 60);
        appendDaysHours(p, twoLines ? "\r\n " : " ");
        AppendInt(out, p.minutes, "m");
        out += secondsText;
        out += 's';
    }
    return out;
}

}  // namespace quon
