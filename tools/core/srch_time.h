#pragma once
// The date and time search's arithmetic: one target time, seconds after the trigger, shown as an absolute
// date and time and as a signed trigger-relative time, and turned into a sample index.
#include "common/date_time.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quon {

struct SrchDateFields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    double seconds = 0.0;
    bool valid = true;  // false for a time the calendar (years 100 to 9999) does not reach
};

// The most seconds the date's seconds field takes: the span of the calendar, years 100 to 9999.
double SrchLargestDateSeconds();

struct SrchTriggerFields {
    int sign = 0;  // 0 "+", 1 "-"
    int hours = 0;
    int minutes = 0;
    double seconds = 0.0;
};

// The date and time of `target` seconds after the trigger at `trigger` + `fraction` seconds; not valid
// when that lies outside the calendar (or the trigger has no date).
SrchDateFields TargetToDateFields(const DateTime& trigger, double fraction, double target);
// The target of an entered date and time. A negative seconds value counts as positive; the whole minutes,
// hours and days it holds are carried in one step each, as real minutes, hours and days, and a day past 31
// or a month past 12 as the next month or year. Nothing for a date the calendar does not have, or seconds
// beyond SrchLargestDateSeconds (or not a number).
std::optional<double> DateFieldsToTarget(const DateTime& trigger, double fraction, SrchDateFields fields);

SrchTriggerFields TargetToTriggerFields(double target);
double TriggerFieldsToTarget(SrchTriggerFields fields);

// The sample of `target` for a recording whose trigger is at sample `triggerSample`; 0 below the first.
std::int64_t SrchTriggerRelativeIndex(double target, double samplingPeriod, std::int64_t triggerSample);
// The sample `point` samples after the trigger (external sampling); 0 below the first.
std::int64_t SrchTriggerRelativePoint(std::int64_t point, std::int64_t triggerSample);

// "[-]hh:mm:ss.fff" of sample `index`, the seconds without trailing zeros; "---" for a time that a damaged
// time base puts beyond any clock.
std::string SrchTriggerRelativeText(std::int64_t index, std::int64_t triggerSample, double samplingPeriod);

}  // namespace quon
