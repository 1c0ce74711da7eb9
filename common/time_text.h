#pragma once
// Text forms of times: a date and time in the locale's pictures, a duration such as "1h2min5s" and a
// signed offset from the trigger such as "-0d0h 1m15.25s". Decimal symbols follow the locale.
#include "common/date_time.h"

#include <string>

namespace quon {

// Offsets from a recording's trigger beyond this many seconds (about 30000 years) leave every calendar the
// program shows; only a damaged time base gives them, and their texts say so rather than show a date.
inline constexpr double kLargestDateOffset = 1e12;

// A moment as the date-and-time texts write it: the minute it lies in and the seconds into that minute.
struct MinuteAndSeconds {
    DateTime minute;       // second 0 of the minute; not valid beyond the calendar
    double seconds = 0.0;  // 0 to below 60, rounded to the decimals asked for
};

// The moment `offset` + `fraction` seconds after `base` (before it when negative). Seconds below 0 borrow
// a minute just as seconds of 60 and more carry one, so the hour, day, month and year follow either way;
// seconds that `decimals` digits round up to 60 are the next minute's 0. Not valid when the moment leaves
// the calendar or either part is not a number or beyond kLargestDateOffset.
MinuteAndSeconds SplitDateTime(const DateTime& base, double offset, double fraction, int decimals);

// The date of base + seconds, then CR LF (twoLines) or a blank, then its time, in the locale's pictures.
// The time shows the whole second the moment falls in. An invalid result gives the empty text.
std::string FormatDateTime(const DateTime& base, double seconds, bool twoLines);
// As FormatDateTime, followed (when the locale's time ends with seconds) by the fraction of the second
// with up to `decimals` digits, trailing zeros removed. A fraction that rounds to a whole second moves
// the time on to that second.
std::string FormatDateTimeFraction(const DateTime& base, double seconds, bool twoLines, int decimals);

// A duration: days "d", hours "h", minutes "min" where not 0, then the seconds: whole (resolution of 1
// and more), with tenths (0.1 and more) or with an SI prefix (finer).
std::string FormatTimeSpan(double seconds, double resolution);

// An offset always written with days and hours: " 0d1h2:5" (resolution of 1 and more), "-0d0h1m15.3s"
// (tenths) or "-0d0h 1m15.25s" (finer). twoLines puts CR LF and a blank after the hours.
std::string FormatRelativeTime(double seconds, double resolution, bool twoLines);

}  // namespace quon
