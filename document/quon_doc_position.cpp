// Texts of a sample position in each notation, as cursor displays, the logging table and printing show them.
#include "document/quon_doc.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "common/number_text.h"
#include "common/time_text.h"
#include "resources/string_table.h"

namespace quon {

namespace {

constexpr std::string_view kLineBreak = "\r\n";
// A time no date can show (a damaged time base puts the samples tens of millennia away).
constexpr std::string_view kNoDateText = "---";

// The position from the trigger: `index` itself, or counted from the start of the recording.
std::int64_t FromTrigger(const CWaveHeadInfo& head, std::int64_t index, bool triggerRelative)
{
    // Samples ahead of the trigger come out negative: with the trigger at 1000, index 1500 gives
    // 500 and index 900 gives -100.
    return triggerRelative ? index : index - static_cast<std::int64_t>(head.TriggerPosition);
}

// Converts samples to screen divisions: 250 samples at 100 points per division are 2.5. A header
// without a positive points value counts one sample as one division, which avoids dividing by
// zero.
double Divisions(const CWaveHeadInfo& head, std::int64_t p)
{
    const int perDiv = head.GetPointsPerDiv();
    return static_cast<double>(p) / (perDiv > 0 ? perDiv : 1);
}

std::string Stripped(double value, int decimals)
{
    return StripTrailingZeros(FormatFixed(value, decimals));
}

// "%012.9f": nine decimals, zero-padded to twelve characters.
std::string SecondsText(double seconds)
{
    std::string text = FormatFixed(seconds, 9);
    // The padding goes behind a minus sign, not in front of it. 5.25 is first "5.250000000",
    // eleven characters, and gets one zero to become "05.250000000".
    const std::size_t digitsAt = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() < 12)
        text.insert(digitsAt, 12 - text.size(), '0');
    return text;
}

// The table's date-time patterns take "%d", "%02d", "%04d" and one "%s".
std::string FillDateTime(const std::string& pattern, const int (&numbers)[5], const std::string& seconds)
{
    // Numbers are used strictly in the order given, one for each "%d" form, whatever the pattern's
    // text says about them. The seconds text does not use up a number.
    std::string out;
    int next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A percent sign at the very end has nothing to introduce and is copied as it stands.
        if (pattern[i] != '%' || i + 1 >= pattern.size()) {
            out += pattern[i];
            continue;
        }
        if (pattern[i + 1] == 's') {
            out += seconds;
            ++i;
            continue;
        }
        // The digits give the minimum width, padded with zeros: "%02d" turns 7 into "07", while
        // "%d" has width 0 and gives "7".
        int width = 0;
        std::size_t j = i + 1;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9')
            width = width * 10 + (pattern[j++] - '0');
        if (j < pattern.size() && pattern[j] == 'd' && next < 5) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%0*d", width, numbers[next++]);
            out += buffer;
            // Moves to the 'd' itself; the loop's own increment then steps past it.
            i = j;
            continue;
        }
        // An unknown form, or a "%d" after the fifth number, keeps its percent sign, and the
        // characters behind it follow as ordinary text.
        out += pattern[i];
    }
    return out;
}

}  // namespace

double CQuonDoc::GetTriggerTimeFraction() const
{
    return Header(0).GetTriggerTimeFraction();
}

// Turns the index into p samples and t seconds from the trigger, then lets the notation choose the
// text: 500 samples at 0.001 s are 0.5 s. Only the date-time form uses the fraction argument. An
// unknown notation gives an empty text.
std::string CQuonDoc::FormatPositionText(std::int64_t index, int notation, bool triggerRelative, bool lineBreak,
                                         int slot, bool fraction) const
{
    const CWaveHeadInfo& head = Header(slot);
    const std::int64_t p = FromTrigger(head, index, triggerRelative);
    const double period = head.GetSamplingPeriod();
    const double t = static_cast<double>(p) * period;
    switch (notation) {
    case PositionDateTime: {
        // An absolute time also needs the part of a second at which the trigger fell; the other
        // notations measure from the trigger and do without it.
        const double seconds = head.GetTriggerTimeFraction() + t;
        return fraction ? FormatDateTimeFraction(head.TriggerDateTime, seconds, lineBreak, 9)
                        : FormatDateTime(head.TriggerDateTime, seconds, lineBreak);
    }
    case PositionRelativeTime:
        return FormatRelativeTime(t, period, lineBreak);
    case PositionSeconds:
        // Here the break follows the unit, whereas divisions and sample numbers put it between the
        // value and the unit.
        return FormatWithSiPrefix(t, false, true, 9) + "s" + (lineBreak ? std::string(kLineBreak) : "");
    case PositionDivisions:
        return Stripped(Divisions(head, p), 3) + (lineBreak ? std::string(kLineBreak) : "") + "DIV";
    case PositionSampleNumber:
        return std::to_string(p) + (lineBreak ? std::string(kLineBreak) : "") + "point";
    case PositionPlainSeconds:
        return FormatFixed(t, 4);
    default:
        return {};
    }
}

// The logging table's variant, always on slot 0. Seconds, divisions and sample numbers are written
// without a unit, and a requested break goes at the end of the text.
std::string CQuonDoc::FormatLoggingPosition(std::int64_t index, int notation, bool triggerRelative,
                                            bool lineBreak) const
{
    const CWaveHeadInfo& head = Header(0);
    const std::int64_t p = FromTrigger(head, index, triggerRelative);
    const double t = static_cast<double>(p) * head.GetSamplingPeriod();
    const std::string end = lineBreak ? std::string(kLineBreak) : std::string();
    switch (notation) {
    case PositionDateTime:
        return FormatDateTime(head.TriggerDateTime, t, lineBreak);
    case PositionSeconds:
        return Stripped(t, 9) + end;
    case PositionDivisions:
        return Stripped(Divisions(head, p), 3) + end;
    case PositionSampleNumber:
        return std::to_string(p) + end;
    case PositionRelativeTime:
    case PositionPlainSeconds:
        // The original index is passed on, not p, because FormatPositionText subtracts the trigger
        // itself; passing p would subtract it twice when the index counts from the start.
        return FormatPositionText(index, notation, triggerRelative, lineBreak, 0, false);
    default:
        return {};
    }
}

std::string CQuonDoc::FormatLoggingDateTime(std::uint32_t index) const
{
    const CWaveHeadInfo& head = Header(0);
    // Widening the unsigned index before subtracting lets samples ahead of the trigger go negative
    // instead of wrapping round.
    const std::int64_t p = static_cast<std::int64_t>(index) - static_cast<std::int64_t>(head.TriggerPosition);
    const double t = static_cast<double>(p) * head.GetSamplingPeriod() + head.GetTriggerTimeFraction();
    const MinuteAndSeconds m = SplitDateTime(head.TriggerDateTime, t, 0.0, 9);
    // The minute has to be checked before its calendar fields are taken.
    if (!m.minute.IsValid())
        return std::string(kNoDateText);
    const CivilTime c = m.minute.Civil();
    // Hour and minute are not padded but the seconds are: five past nine and 7.25 seconds reads
    // 9:5:07.25 after the date.
    return StripTrailingZeros(m.minute.Format("%x") + " " + std::to_string(c.hour) + ":" + std::to_string(c.minute) +
                              ":" + SecondsText(m.seconds));
}

// Builds the date and time from one of three patterns in the string table, chosen by style;
// another style gives an empty text. The index counts from the start of the recording.
std::string CQuonDoc::FormatDateTimeText(std::uint32_t index, int style) const
{
    static constexpr int kStyleIds[] = {15161, 15250, 15251};
    if (style < 0 || style > 2)
        return {};
    const CWaveHeadInfo& head = Header(0);
    const std::int64_t p = static_cast<std::int64_t>(index) - static_cast<std::int64_t>(head.TriggerPosition);
    const double t = static_cast<double>(p) * head.GetSamplingPeriod();
    const MinuteAndSeconds m = SplitDateTime(head.TriggerDateTime, t, head.GetTriggerTimeFraction(), 9);
    if (!m.minute.IsValid())
        return std::string(kNoDateText);
    const CivilTime c = m.minute.Civil();
    // FillDateTime assigns these by position, so each pattern must ask for year, month, day, hour
    // and minute in this order.
    const int numbers[5] = {c.year, c.month, c.day, c.hour, c.minute};
    return FillDateTime(LoadString(kStyleIds[style]), numbers, StripTrailingZeros(SecondsText(m.seconds)));
}

}  // namespace quon
