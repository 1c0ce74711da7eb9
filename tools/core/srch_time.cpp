#include "tools/core/srch_time.h"

#include "common/number_text.h"
#include "common/time_text.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace quon {
namespace {

std::int64_t ClampToIndex(std::int64_t i)
{
    // The index is a signed 32-bit value; below the first sample it is the first.
    if (i < 0 || i > std::numeric_limits<std::int32_t>::max())
        return i < 0 ? 0 : std::numeric_limits<std::int32_t>::max();
    return i;
}

// a + b limited to the 64-bit range: a damaged header can hold any trigger sample.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return sum;
}

// A target kept where every conversion below stays exact in 64-bit integers; NaN counts as 0. Only a
// damaged time base gets near the limit.
double Bounded(double target)
{
    if (!(std::fabs(target) <= kLargestDateOffset))
        return std::isnan(target) ? 0.0 : std::copysign(kLargestDateOffset, target);
    return target;
}

}  // namespace

double SrchLargestDateSeconds()
{
    static const double span = static_cast<double>(DateTime::FromParts(9999, 12, 31, 23, 59, 59).Seconds() -
                                                   DateTime::FromParts(100, 1, 1).Seconds());
    return span;
}

SrchDateFields TargetToDateFields(const DateTime& trigger, double fraction, double target)
{
    // The fields name a real date with seconds in [0, 60) before the trigger as after it, as the
    // seconds field writes them ("%.9f").
    const MinuteAndSeconds m = SplitDateTime(trigger, Bounded(target), Bounded(fraction), 9);
    SrchDateFields f;
    if (!m.minute.IsValid()) {
        f.valid = false;
        return f;
    }
    const CivilTime c = m.minute.Civil();
    f.year = c.year;
    f.month = c.month;
    f.day = c.day;
    f.hour = c.hour;
    f.minute = c.minute;
    f.seconds = m.seconds;
    return f;
}

std::optional<double> DateFieldsToTarget(const DateTime& trigger, double fraction, SrchDateFields f)
{
    f.seconds = std::fabs(f.seconds);
    if (!(f.seconds <= SrchLargestDateSeconds()) || !trigger.IsValid())
        return std::nullopt;
    // A day past 31 and a month past 12 turn the month and the year, as the fields allow them to.
    std::int64_t day = f.day;
    std::int64_t month = f.month;
    std::int64_t year = f.year;
    if (day > 31) {
        day -= 31;
        ++month;
    }
    if (month > 12) {
        month -= 12;
        ++year;
    }
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const DateTime date = DateTime::FromParts(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    if (!date.IsValid() || f.hour < 0 || f.minute < 0)
        return std::nullopt;
    // Hours, minutes and the whole seconds are added as they are: each whole minute, hour and day they hold
    // carries in one step, into the real next day where a month is shorter than 31 days.
    const double c = std::trunc(f.seconds);
    const std::int64_t wholeSeconds = static_cast<std::int64_t>(c);
    const std::int64_t minutes = std::int64_t{f.minute} + wholeSeconds / 60;
    const std::int64_t hours = std::int64_t{f.hour} + minutes / 60;
    const std::int64_t days = hours / 24;
    const std::int64_t offset = ((days * 24 + hours % 24) * 60 + minutes % 60) * 60 + wholeSeconds % 60;
    const DateTime e = date.AddSeconds(offset);
    if (!e.IsValid())
        return std::nullopt;
    const auto k = static_cast<double>(e.Seconds() - trigger.Seconds());
    return k + (f.seconds - c) - fraction;
}

SrchTriggerFields TargetToTriggerFields(double target)
{
    SrchTriggerFields f;
    f.sign = target < 0.0 ? 1 : 0;
    const double a = std::fabs(Bounded(target));
    const auto u = static_cast<std::int64_t>(std::trunc(a));
    std::int64_t hours = u / 3600;
    std::int64_t minutes = (u - 3600 * hours) / 60;
    double seconds = a - 60.0 * static_cast<double>(minutes) - 3600.0 * static_cast<double>(hours);
    if (seconds >= 60.0) {
        seconds -= 60.0;
        ++minutes;
    }
    if (minutes > 59) {
        minutes -= 60;
        ++hours;
    }
    f.hours = static_cast<int>(hours);
    f.minutes = static_cast<int>(minutes);
    f.seconds = seconds;
    return f;
}

double TriggerFieldsToTarget(SrchTriggerFields f)
{
    // A full seconds or minutes field carries into the next one, which leaves the sum as it is: summed in
    // doubles, a field the window let reach the largest int carries nowhere and cannot wrap round.
    const double t =
        static_cast<double>(f.hours) * 3600.0 + static_cast<double>(f.minutes) * 60.0 + std::fabs(f.seconds);
    return f.sign == 1 ? -t : t;
}

std::int64_t SrchTriggerRelativeIndex(double target, double samplingPeriod, std::int64_t triggerSample)
{
    const double e = target > 0.0 ? 1e-7 : -1e-7;
    const double n = std::trunc(target / samplingPeriod + e);
    if (!std::isfinite(n) || std::fabs(n) > 4e18)
        return n < 0 ? 0 : std::numeric_limits<std::int32_t>::max();
    return ClampToIndex(SaturatingAdd(triggerSample, static_cast<std::int64_t>(n)));
}

std::int64_t SrchTriggerRelativePoint(std::int64_t point, std::int64_t triggerSample)
{
    return ClampToIndex(SaturatingAdd(triggerSample, point));
}

std::string SrchTriggerRelativeText(std::int64_t index, std::int64_t triggerSample, double samplingPeriod)
{
    std::int64_t offset = 0;
    const double s = (__builtin_sub_overflow(index, triggerSample, &offset)
                          ? static_cast<double>(index) - static_cast<double>(triggerSample)
                          : static_cast<double>(offset)) *
                     samplingPeriod;
    if (!(std::fabs(s) <= kLargestDateOffset))
        return "---";
    const double a = std::fabs(s);
    const auto u = static_cast<std::int64_t>(std::trunc(a));
    const std::int64_t hours = u / 3600;
    const std::int64_t minutes = (u - 3600 * hours) / 60;
    // Two digits before the locale's decimal symbol, nine after it.
    std::string seconds = FormatFixed(a - 3600.0 * static_cast<double>(hours) - 60.0 * static_cast<double>(minutes), 9);
    if (seconds.size() < 12)
        seconds.insert(0, 12 - seconds.size(), '0');
    char text[128];
    std::snprintf(text, sizeof text, "%s%02lld:%02lld:%s", s < 0 ? "-" : "", static_cast<long long>(hours),
                  static_cast<long long>(minutes), StripTrailingZeros(seconds).c_str());
    return text;
}

}  // namespace quon
