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

// A target kept where every conversion below stays exact in 64-bit integers; NaN counts as 0. Only a
// damaged time base gets near the limit.
double Bounded(double target)
{
    if (!(std::fabs(target) <= kLargestDateOffset))
        return std::isnan(target) ? 0.0 : std::copysign(kLargestDateOffset, target);
    return target;
}

}  // namespace

SrchDateFields TargetToDateFields(const DateTime& trigger, double fraction, double target)
{
    target = Bounded(target);
    fraction = Bounded(fraction);
    const double whole = std::trunc(target);
    // Whole seconds of the fractions move the date itself, so the fields always name a real date and the
    // seconds stay in [0, 60), also before the trigger.
    const double rest = (target - whole) + fraction;
    const double carry = std::floor(rest);
    const DateTime d = trigger.AddSeconds(static_cast<std::int64_t>(whole + carry));
    const CivilTime c = d.Civil();
    SrchDateFields f;
    f.year = c.year;
    f.month = c.month;
    f.day = c.day;
    f.hour = c.hour;
    f.minute = c.minute;
    f.seconds = c.second + (rest - carry);
    return f;
}

std::optional<double> DateFieldsToTarget(const DateTime& trigger, double fraction, SrchDateFields f)
{
    f.seconds = std::fabs(f.seconds);
    while (f.seconds >= 60.0) {
        f.seconds -= 60.0;
        ++f.minute;
    }
    if (f.minute > 59) {
        f.minute -= 60;
        ++f.hour;
    }
    if (f.hour > 23) {
        f.hour -= 24;
        ++f.day;
    }
    if (f.day > 31) {
        f.day -= 31;
        ++f.month;
    }
    if (f.month > 12) {
        f.month -= 12;
        ++f.year;
    }
    const double c = std::trunc(f.seconds);
    const DateTime e = DateTime::FromParts(f.year, f.month, f.day, f.hour, f.minute, static_cast<int>(c));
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
    f.seconds = std::fabs(f.seconds);
    if (f.seconds >= 60.0) {
        f.seconds -= 60.0;
        ++f.minutes;
    }
    if (f.minutes > 59) {
        f.minutes -= 60;
        ++f.hours;
    }
    const double t = f.hours * 3600.0 + f.minutes * 60.0 + f.seconds;
    return f.sign == 1 ? -t : t;
}

std::int64_t SrchTriggerRelativeIndex(double target, double samplingPeriod, std::int64_t triggerSample)
{
    const double e = target > 0.0 ? 1e-7 : -1e-7;
    const double n = std::trunc(target / samplingPeriod + e);
    if (!std::isfinite(n) || std::fabs(n) > 4e18)
        return n < 0 ? 0 : std::numeric_limits<std::int32_t>::max();
    return ClampToIndex(triggerSample + static_cast<std::int64_t>(n));
}

std::int64_t SrchTriggerRelativePoint(std::int64_t point, std::int64_t triggerSample)
{
    return ClampToIndex(triggerSample + point);
}

std::string SrchTriggerRelativeText(std::int64_t index, std::int64_t triggerSample, double samplingPeriod)
{
    const double s = static_cast<double>(index - triggerSample) * samplingPeriod;
    if (!(std::fabs(s) <= kLargestDateOffset))
        return "---";
    const double a = std::fabs(s);
    const auto u = static_cast<std::int64_t>(std::trunc(a));
    const std::int64_t hours = u / 3600;
    const std::int64_t minutes = (u - 3600 * hours) / 60;
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%012.9f", a - 3600.0 * static_cast<double>(hours) - 60.0 * static_cast<double>(minutes));
    char text[128];
    std::snprintf(text, sizeof text, "%s%02lld:%02lld:%s", s < 0 ? "-" : "", static_cast<long long>(hours),
                  static_cast<long long>(minutes), StripTrailingZeros(seconds).c_str());
    return text;
}

}  // namespace quon
