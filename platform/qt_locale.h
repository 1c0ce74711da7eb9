#pragma once
// The program-wide locale value filled from Qt's view of the user's regional settings.
#include "common/locale.h"

class QLocale;

namespace quon {

// Decimal symbol (one byte, else '.'), the matching list separator, the long time format and the short
// date format, as picture texts of the number and time helpers.
Locale LocaleFromQt(const QLocale& locale);

// A Qt time format as a picture text: "h" without an AM/PM marker is the 24-hour hour, "AP"/"ap" become
// "tt", time zones and milliseconds are dropped.
std::string TimePictureFromQt(const std::string& qtFormat);

}  // namespace quon
