#pragma once
// Texts and cursor arithmetic of the time-axis and volt cursor windows, apart from the widgets so that they
// are tested without a display.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quon {

// What cannot be computed.
inline constexpr std::string_view kNoValueText = "---";

// Value modes of a row of the time-axis cursor window.
enum CsrValueMode : int { CsrValueMax = 0, CsrValueMin = 1, CsrValueAverage = 2, CsrValuePlain = 3 };
// Value formats of both cursor windows.
enum CsrValueFormat : int { CsrFormatExponent = 0, CsrFormatFixed = 1, CsrFormatSiPrefix = 2 };

// "[1kHz]": the frequency of `samples` sampling periods; "[---Hz]" when there are no samples between, so
// that no division by zero takes place.
std::string CsrFrequencyLine(std::int64_t samples, double samplingPeriod);

// A value cell of the time-axis cursor window: "%6e", "%.8f" or the SI-prefix form with five decimals.
std::string CsrValueText(double value, int format);

// A value of the volt cursor window: exponent with sign and four decimals, "%.8f" (exponent from 1e12 on)
// or the SI-prefix form (exponent from 1e22 on).
std::string VoltCsrValueText(double value, int format);

// The value mode of the member-th row (0 or 1) of a channel.
int CsrRowValueMode(bool maxMinPairs, int recState, int member);
// Rows of a channel: two (MAX and MIN) for a file of pairs shown as pairs, else one.
int CsrRowsPerChannel(bool maxMinPairs, int recState);

// The "CH" cell: "name[unit]:comment" for analog and pulse rows, "name:comment" for logic ones, with
// " MAX", " MIN" or " AVERAGE" after the name in those modes.
std::string CsrRowLabel(bool logic, int mode, std::string_view name, std::string_view unit, std::string_view comment);

// A typed cursor position: the decimal number at the start of the text (sign allowed, none counts as 0)
// counted from the trigger, as an absolute sample, never below 0.
std::int64_t ParseTypedCursorPosition(std::string_view text, std::int64_t triggerPosition);

// Cursors A and B moved together by the B-A spin within [first, last]. `delta` is the spin's proposal,
// `byDistance` (Ctrl) steps by the cursor distance instead. At either end the distance is kept.
struct CursorPair {
    std::int64_t a = 0;
    std::int64_t b = 0;
    bool operator==(const CursorPair&) const = default;
};
CursorPair StepCursorPair(CursorPair cursors, int delta, bool byDistance, std::int64_t first, std::int64_t last);

// The cursor (0 A, 1 B) on the side a B-A step of `delta` moves towards (the new positions are the old
// minus the delta). It is moved first; the other follows at the old distance from where it came to rest,
// so that a view that limits the positions keeps the distance.
int LeadingCursor(std::int64_t a, std::int64_t b, int delta);

// The cursor-position block of the copy: the titles, then the fields' first lines, then their frequency
// lines without the brackets.
std::string CsrPositionBlock(const std::array<std::string, 4>& titles, const std::array<std::string, 4>& fields);

}  // namespace quon
