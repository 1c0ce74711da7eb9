#pragma once
// The text forms of numbers on printed pages: trimmed decimals, SI-prefixed values ("500m"), exponent
// forms ("+1.2345E+03"), channel magnifications ("x1/2.5"), zero positions ("50%"), full-scale and edge
// values, the trigger date and time, and the header texts printed as they stand. Numbers are written in
// the "C" form with the decimal symbol passed in (the user's by default).
#include "common/locale.h"

#include <string>

namespace quon {

class CPrtGraphCore;
class CQuonDoc;

// "%.9f" without trailing zeros and without a dangling decimal symbol: 2.50 "2.5", 100 "100".
std::string FormatTrimmed(double value, char decimalChar = LocaleDecimalChar());
// A mantissa of at most five significant digits and an SI prefix letter: 0.0123 "12.3m", 1234567 "1.2346M".
std::string FormatSiValue(double value, char decimalChar = LocaleDecimalChar());
// "%+.4E" with an exponent of two digits, three when it needs them: "+1.2345E+03", "+1.0000E+100".
std::string FormatExpValue(double value, char decimalChar = LocaleDecimalChar());

// The values below read the display records of the view the job prints and the job's header; a channel
// without a display record prints with the record's defaults.

// "x<zoom>" or, below 1, "x1/<1/zoom>" of the channel's zoom over `reference` (times 1.2 on a 24-division
// screen).
std::string FormatAnalogMagnification(const CPrtGraphCore& engine, int ch, double reference);
std::string FormatPulseMagnification(const CPrtGraphCore& engine, int ch, double reference);
// The zero line in percent of the graph's height from its bottom: "50%" for the middle.
std::string FormatAnalogPosition(const CPrtGraphCore& engine, int ch);
std::string FormatPulsePosition(const CPrtGraphCore& engine, int ch);
// The physical span of a graph from `lower` to `upper` divisions, SI-prefixed, followed by the unit.
std::string FormatAnalogFullScale(const CPrtGraphCore& engine, int ch, double lower, double upper);
std::string FormatPulseFullScale(const CPrtGraphCore& engine, int ch, double lower, double upper);
// The physical value at the graph's lower or upper edge: exponent form when the channel's user-scaling
// switch is 2, SI-prefixed otherwise; no unit.
std::string FormatAnalogLowerValue(const CPrtGraphCore& engine, int ch, double lower, double upper);
std::string FormatAnalogUpperValue(const CPrtGraphCore& engine, int ch, double lower, double upper);
std::string FormatPulseLowerValue(const CPrtGraphCore& engine, int ch, double lower, double upper);
std::string FormatPulseUpperValue(const CPrtGraphCore& engine, int ch, double lower, double upper);
// "2020-01-31" and "13:05:09" of the header's trigger time; empty without a header.
std::string FormatTriggerDate(const CPrtGraphCore& engine);
std::string FormatTriggerTime(const CPrtGraphCore& engine);
// "Trigger: <date> <time>[.fraction]    Interval: <interval>" of a page's header line: the fraction is
// `doc`'s sub-second part of the trigger time (none without a document), the interval the header's
// time/DIV text for XY recordings, else its sampling interval with "s".
std::string FormatTriggerIntervalText(const CPrtGraphCore& engine, const CQuonDoc* doc);
// The file title of the printed view's document; empty without a view or document.
std::string GetDocumentTitle(const CPrtGraphCore& engine);

// The header's own texts of block 0, from the recording's code page into UTF-8 as every text of a page;
// empty without a header.
std::string GetAnalogRangeText(const CPrtGraphCore& engine, int ch);
std::string GetAnalogUnit(const CPrtGraphCore& engine, int ch);
std::string GetAnalogFilterText(const CPrtGraphCore& engine, int ch);
std::string GetAnalogProbeText(const CPrtGraphCore& engine, int ch);
std::string GetPulseRangeText(const CPrtGraphCore& engine, int ch);
std::string GetPulseUnit(const CPrtGraphCore& engine, int ch);
std::string GetPulseFilterText(const CPrtGraphCore& engine, int ch);

}  // namespace quon
