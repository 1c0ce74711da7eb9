/*
 * Writes the texts of the cursor windows and works out where typed or stepped cursors land, with
 * results that depend on the arguments alone. CsrRowsPerChannel and CsrRowValueMode decide from
 * the same two conditions how many rows a channel has and what each shows, and CsrRowLabel turns
 * that mode into a suffix. CsrPositionBlock takes fields whose last line has the bracketed form
 * made by CsrFrequencyLine. StepCursorPair and LeadingCursor share one sign convention: a positive
 * step moves both cursors towards lower samples.
 */
#include "tools/core/cursor_texts.h"

#include "common/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace quon {

std::string CsrFrequencyLine(std::int64_t samples, double samplingPeriod)
{
    const double t = static_cast<double>(samples) * samplingPeriod;
    // A negative count passes and gives a negative frequency; the separate test of t catches a
    // sampling period of 0.
    const bool computable = samples != 0 && t != 0.0 && std::isfinite(t);
    return "[" + (computable ? FormatWithSiPrefix(1.0 / t, false, true, 3) : std::string(kNoValueText)) + "Hz]";
}

std::string CsrValueText(double value, int format)
{
    switch (format) {
    case CsrFormatExponent: {
        // The C library's "%e": a small "e".
        std::string text = FormatExponent(value, false, 6);
        std::replace(text.begin(), text.end(), 'E', 'e');
        return text;
    }
    case CsrFormatFixed: return FormatFixed(value, 8);
    default: return FormatWithSiPrefix(value, false, true, 5);
    }
}

std::string VoltCsrValueText(double value, int format)
{
    // The limits apply to the magnitude, so -2e12 in the fixed format switches to the exponent
    // form just as 2e12 does.
    const double magnitude = std::fabs(value);
    if (format == CsrFormatExponent || (format == CsrFormatFixed && magnitude >= 1e12) ||
        (format != CsrFormatFixed && magnitude >= 1e22))
        return FormatExponent(value, true, 4);
    return format == CsrFormatFixed ? FormatFixed(value, 8) : FormatWithSiPrefix(value, false, true, 5);
}

int CsrRowValueMode(bool maxMinPairs, int recState, int member)
{
    if (!maxMinPairs)
        return CsrValuePlain;
    if (recState != 0)
        return CsrValueAverage;
    return member == 0 ? CsrValueMax : CsrValueMin;
}

int CsrRowsPerChannel(bool maxMinPairs, int recState)
{
    // Must stay in step with CsrRowValueMode: two rows exactly where that returns MAX or MIN.
    return maxMinPairs && recState == 0 ? 2 : 1;
}

std::string CsrRowLabel(bool logic, int mode, std::string_view name, std::string_view unit, std::string_view comment)
{
    std::string label(name);
    switch (mode) {
    case CsrValueMax: label += " MAX"; break;
    case CsrValueMin: label += " MIN"; break;
    case CsrValueAverage: label += " AVERAGE"; break;
    default: break;
    }
    if (!logic) {
        label += '[';
        label += unit;
        label += ']';
    }
    label += ':';
    label += comment;
    return label;
}

std::int64_t ParseTypedCursorPosition(std::string_view text, std::int64_t triggerPosition)
{
    std::size_t i = 0;
    bool negative = false;
    // One sign at most is consumed. With the trigger at 100, "-30" gives 70, "-300" gives 0, and
    // "+-5" has no digits after its sign and gives 100.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t number = 0;
    // Digits past what a sample index can be stop counting instead of overflowing.
    constexpr std::int64_t kLimit = std::int64_t(1) << 52;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = std::min(kLimit, number * 10 + (text[i] - '0'));
    // A damaged header can put the trigger anywhere: the sum saturates instead of overflowing.
    std::int64_t position = 0;
    // A sum overflows only when both terms have the same sign, so the trigger's sign tells which
    // end was passed.
    if (__builtin_add_overflow(negative ? -number : number, triggerPosition, &position))
        position = triggerPosition < 0 ? 0 : std::numeric_limits<std::int64_t>::max();
    return std::max<std::int64_t>(0, position);
}

CursorPair StepCursorPair(CursorPair cursors, int delta, bool byDistance, std::int64_t first, std::int64_t last)
{
    std::int64_t step = delta;
    if (byDistance) {
        const std::int64_t distance = std::llabs(cursors.b - cursors.a);
        // A delta of 0 counts as a negative step here. Cursors 100 and 150 go to 50 and 100 for
        // delta 1, and to 150 and 200 for delta -1.
        step = delta < 1 ? -distance : distance;
    }
    CursorPair moved{cursors.a - step, cursors.b - step};
    // Signed, so that both clamps below keep the order of the cursors as well as their spacing.
    // With first 0, a pair moved to -2 and 5 becomes 0 and 7.
    const std::int64_t distance = moved.b - moved.a;
    if (std::min(moved.a, moved.b) < first) {
        if (moved.a <= moved.b)
            moved = {first, first + distance};
        else
            moved = {first - distance, first};
    }
    // Runs after the lower clamp, so the upper bound decides when the distance is larger than the
    // range.
    if (std::max(moved.a, moved.b) > last) {
        if (moved.a >= moved.b)
            moved = {last, last + distance};
        else
            moved = {last - distance, last};
    }
    return moved;
}

int LeadingCursor(std::int64_t a, std::int64_t b, int delta)
{
    // A negative delta raises the positions, so the higher cursor leads; otherwise the lower one
    // does. Equal positions choose B in both directions.
    if (delta < 0)
        return a > b ? 0 : 1;
    return a >= b ? 1 : 0;
}

namespace {

// The text before the field's last line break, inner breaks as blanks; and its last line.
void SplitField(const std::string& field, std::string& head, std::string& last)
{
    const std::size_t at = field.rfind("\r\n");
    if (at == std::string::npos) {
        head = field;
        last = std::string(kNoValueText);
        return;
    }
    head = field.substr(0, at);
    // Each break becomes a single blank, so searching on from p + 1 misses none, and the field
    // stays on one line of the block.
    for (std::size_t p = head.find("\r\n"); p != std::string::npos; p = head.find("\r\n", p + 1))
        head.replace(p, 2, " ");
    const std::string tail = field.substr(at + 2);
    // Drops the first and last characters whatever they are: "[1kHz]" becomes "1kHz". A line
    // shorter than two characters gives an empty text.
    last = tail.size() >= 2 ? tail.substr(1, tail.size() - 2) : std::string();
}

}  // namespace

std::string CsrPositionBlock(const std::array<std::string, 4>& titles, const std::array<std::string, 4>& fields)
{
    // The second and third lines start with a blank in the title column, which keeps the four
    // tabbed fields under their titles.
    std::string line1 = "Cursor Pos.", line2 = " ", line3 = " ";
    for (std::size_t i = 0; i < 4; ++i) {
        std::string head, last;
        SplitField(fields[i], head, last);
        line1 += "\t" + titles[i];
        line2 += "\t" + head;
        line3 += "\t" + last;
    }
    return line1 + "\r\n" + line2 + "\r\n" + line3 + "\r\n";
}

}  // namespace quon
