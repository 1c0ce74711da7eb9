/*
 * Turns an AxisSpec into the tick lines, value labels and time labels beside a graph. The free
 * functions compute without drawing: tick indexes, one SI prefix and decimal count for the whole
 * axis, and the label texts. The CGraphDraw members then place the results. DrawAxisSide sets the
 * plot area first, because every position and tick range is read from it; BandOf then splits the
 * space beside the plot into strips, DrawTickBand draws the line and ticks, and one of three label
 * routines writes the texts. Drawing methods return 1, or 0 with m_status set when a pen or font
 * cannot be made.
 */
#include "print/core/graph_axis.h"

#include "common/number_text.h"
#include "print/core/graph_draw.h"
#include "print/core/print_value_texts.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>

namespace quon {

namespace {

// Beyond this many ticks a band is a solid bar and its labels a smudge: nothing is walked.
constexpr double kMaxTicks = 100000.0;

std::string FixedText(double value, int decimals, char decimalChar)
{
    // WriteFixed returns the end of what it wrote, so the string is built from a pointer pair and
    // needs no terminating zero.
    char buf[kNumberTextRoom];
    return std::string(buf, WriteFixed(buf, value, decimals, false, decimalChar));
}

// Decimals the "%.<precision>f" text of a value needs once its trailing zeros are cut.
int NeededDecimalsOf(double value, int precision)
{
    char buf[kNumberTextRoom];
    const std::string_view s(buf, static_cast<std::size_t>(WriteFixed(buf, value, precision, false, '.') - buf));
    if (s.find('.') == std::string_view::npos)
        return 0;
    // With precision 9, 2.5 is written "2.500000000": the last character that is not a zero is at
    // index 2 of 11, so 8 zeros are cut and 9 - 8 = 1 decimal is needed. For "3.000000000" the
    // search stops at the point, 9 zeros are cut and the result is 0.
    const std::size_t last = s.find_last_not_of('0');
    return std::max(0, precision - static_cast<int>(s.size() - 1 - last));
}

// Callers pass i - 1, which is -1 for the smallest prefix and gives 0.001.
double Power1000(int i) { return std::pow(1000.0, i); }

bool IsVerticalSide(std::uint32_t flags) { return (flags & (AxisLeft | AxisRight)) != 0; }

constexpr std::uint32_t kTimeNotations = AxisTimeSeconds | AxisTimeDhms | AxisTimeDate | AxisTimeDiv | AxisTimePoints;

// The date and time `seconds` after (before, when negative) `start`; empty beyond a few thousand years.
std::string DateTimeText(const DateTime& start, std::int64_t seconds, bool negative)
{
    // The limit keeps the calendar arithmetic below within the years that std::chrono can
    // represent; callers must expect the empty text.
    if (seconds > 100'000'000'000LL)
        return {};
    using namespace std::chrono;
    const CivilTime c = start.Civil();
    const sys_days day0{year{c.year} / month{static_cast<unsigned>(c.month)} / day{static_cast<unsigned>(c.day)}};
    const sys_seconds t0 = day0 + hours{c.hour} + minutes{c.minute} + std::chrono::seconds{c.second};
    const sys_seconds t = negative ? t0 - std::chrono::seconds{seconds} : t0 + std::chrono::seconds{seconds};
    // floor rounds toward the past, also before 1970, so t - d lies within 0 to 86399 seconds. One
    // second before an epoch midnight becomes 23:59:59 of the previous day; a plain cast would
    // give a negative time of day.
    const sys_days d = floor<days>(t);
    const year_month_day ymd{d};
    const hh_mm_ss<std::chrono::seconds> hms{t - d};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

// What both value-label layouts start from: the label and title fonts, the line height, the ticks, the
// format, the title and the unit text the title takes.
struct ValueLabelSet {
    int labelFont = -1;
    int titleFont = -1;
    int h = 0;
    TickRange r;
    AxisLabelFormat format;
    std::string title;
    std::string unitText;
    int labelLo = 0, labelHi = 0;  // the label column (row), ordered
    int titleLo = 0, titleHi = 0;
};

// False when a font cannot be made.
bool PrepareValueLabels(CGraphDC& dc, const AxisSpec& axis, int labelFrom, int labelTo, int titleFrom, int titleTo,
                        bool vertical, ValueLabelSet& out)
{
    // Left and top bands run toward negative coordinates, where From is larger than To. Ordering
    // the pairs here lets both layouts use them directly as box edges.
    out.labelLo = std::min(labelFrom, labelTo);
    out.labelHi = std::max(labelFrom, labelTo);
    out.titleLo = std::min(titleFrom, titleTo);
    out.titleHi = std::max(titleFrom, titleTo);
    out.labelFont = dc.AddFont(axis.font, axis.fontSize, axis.direction);
    out.titleFont = dc.AddFont(axis.font, static_cast<int>(1.2 * axis.fontSize), axis.direction);
    if (out.labelFont < 0 || out.titleFont < 0)
        return false;
    out.h = dc.GetFontLineHeight(axis.fontSize);
    const PlotArea& area = dc.CurrentPlotArea();
    // The ticks come from the current plot area but ChooseLabelFormat reads axis.area, so the two
    // must hold the same range, as they do after DrawAxisSide.
    out.r = vertical ? TolerantTickRange(area.yMin, area.yMax, axis.origin, axis.pitch)
                     : TolerantTickRange(area.xMin, area.xMax, axis.origin, axis.pitch);
    out.format = ChooseLabelFormat(axis, out.r.first, out.r.last);
    out.title = BuildAxisTitle(axis);
    // The unit is written in one place only: FormatAxisValue appends it to each number, or the
    // title carries it.
    out.unitText = (axis.flags & AxisUnitPerLabel) ? std::string() : out.format.unitText;
    return true;
}

// Labels whose text runs across a horizontal axis, in boxes one line wide: the label of the left end in a
// box centred on the left edge, with `everyTick` those of the ticks that do not overlap the last one drawn
// (stopping at the first that would end beyond half a box left of the right edge), then the right end's.
template <class Label, class Along>
void DrawLabelsAcross(CGraphDC& dc, const AxisSpec& axis, const TickRange& r, bool everyTick, int rowT, int rowB,
                      int h, unsigned align, int font, Label&& label, Along&& along)
{
    const PlotArea& area = dc.CurrentPlotArea();
    const int wp = dc.PlotWidth();
    // The first box spans -h/2 to h - h/2, and no tick label may begin before its right end. With
    // h = 35 that is 18: ticks at 0 and 20 would start at -17 and 3 and are skipped, the tick at
    // 40 starts at 23 and is drawn, and the next label must start at 58 or later.
    int lastRight = h - h / 2;
    dc.DrawText(label(area.xMin), axis.textColor, {-h / 2, rowT, lastRight, rowB}, align, font);
    for (int k = r.first; everyTick && k <= r.last; ++k) {
        const double world = axis.origin + k * axis.pitch;
        const int left = along(world) - h / 2;
        // The right end's label starts at wp - h/2. Positions grow with k, so once one box reaches
        // into it all later ones would too.
        if (left + h > wp - h / 2)
            break;
        if (left < lastRight)
            continue;
        dc.DrawText(label(world), axis.textColor, {left, rowT, left + h, rowB}, align, font);
        lastRight = left + h;
    }
    dc.DrawText(label(area.xMax), axis.textColor, {wp - h / 2, rowT, wp - h / 2 + h, rowB}, align, font);
}

}  // namespace

TickRange TolerantTickRange(double lo, double hi, double origin, double step)
{
    // The comparison is negated so that NaN is rejected as well as zero and negative steps.
    if (!(step > 0.0) || !std::isfinite(step))
        return {};
    if (hi < lo)
        std::swap(lo, hi);
    const double q0 = (lo - origin) / step;
    const double q1 = (hi - origin) / step;
    // The quotients become int tick indexes, so they are limited to 1e9, well inside the int
    // range, before they are converted.
    if (!std::isfinite(q0) || !std::isfinite(q1) || std::fabs(q0) > 1e9 || std::fabs(q1) > 1e9 ||
        q1 - q0 > kMaxTicks)
        return {};
    // Rounding errors must not drop a tick on the edge: 0.3 / 0.1 comes out just below 3 in
    // binary, yet tick 3 belongs to a range ending at 0.3. For -0.25 to 0.3 the result is -2 to 3.
    return {TolerantCeil(q0), TolerantFloor(q1)};
}

std::string_view PrintedSiPrefix(int index)
{
    static constexpr std::string_view kPrefix[13] = {"a", "f", "p", "n", "u", "m", "", "k", "M", "G", "T", "P", "E"};
    return index >= 0 && index < 13 ? kPrefix[index] : std::string_view();
}

SiScale ChooseSiScale(double magnitude)
{
    // A range of nothing but zeros has no prefix to choose.
    if (magnitude == 0.0)
        return {};
    int i = 0;
    // Stops at the first prefix whose upper limit, 1000^i x 1e-15, exceeds the magnitude. For 0.25
    // the limit at i = 5 is 1, so the prefix is "m" and the scale 1 / 0.001 = 1000, which prints
    // 250.
    while (i < 12 && !(Power1000(i) * 1e-15 > magnitude))
        ++i;
    double scale = 1.0 / (Power1000(i - 1) * 1e-15);
    // The loop left a scaled value below 1000, so "1000" can only come from rounding to 9
    // decimals. 999.9999999999 would print as 1000 without prefix; it moves on to "k" and prints
    // as 1.
    if (i < 12 && FixedText(magnitude * scale, 9, '.').starts_with("1000")) {
        scale /= 1000.0;
        ++i;
    }
    return {i, scale};
}

int NeededDecimals(double value) { return NeededDecimalsOf(value, 9); }

int CapDecimals(int decimals, double magnitude)
{
    // The magnitude must not be negative, or it would count as below 10 whatever its size; the
    // callers in this code pass absolute values.
    const int cap = magnitude < 10.0 ? 4 : magnitude < 100.0 ? 3 : 2;
    return std::min(decimals, cap);
}

AxisLabelFormat ChooseLabelFormat(const AxisSpec& axis, int firstTick, int lastTick)
{
    // FormatExpValue writes the unscaled value, so a prefix in the unit would make the label wrong
    // by that factor.
    if (axis.flags & AxisExponent)
        return {1.0, "[" + axis.unit + "]", -1};
    const bool vertical = IsVerticalSide(axis.flags);
    const double lo = vertical ? axis.area.yMin : axis.area.xMin;
    const double hi = vertical ? axis.area.yMax : axis.area.xMax;
    const double c = axis.multiplier, d = axis.offset;
    // The physical value is linear in the world value, so its largest magnitude lies at one of the
    // two ends. For -0.2 to 0.05 that is 0.2, and both ends are written in the "m" prefix as -200
    // and 50.
    const double e = std::max(std::fabs(lo * c + d), std::fabs(hi * c + d));
    const SiScale si = ChooseSiScale(e);
    int need = std::max(NeededDecimals((lo * c + d) * si.scale), NeededDecimals((hi * c + d) * si.scale));
    // All labels share one decimal count, so the tick that needs most decides. NeededDecimals
    // cannot exceed 9, so the scan may end once that is reached.
    if (axis.flags & AxisEveryLabel)
        for (int k = firstTick; k <= lastTick && need < 9; ++k)
            need = std::max(need, NeededDecimals(((axis.origin + k * axis.pitch) * c + d) * si.scale));
    AxisLabelFormat f;
    f.scale = si.scale;
    f.unitText = "[" + std::string(PrintedSiPrefix(si.index)) + axis.unit + "]";
    // The cap follows the largest scaled value. An axis ending at 33.333... needs 9 decimals but
    // gets 3, as it lies between 10 and 100.
    f.decimals = CapDecimals(need, e * si.scale);
    return f;
}

std::string FormatAxisValue(const AxisSpec& axis, double value, const AxisLabelFormat& format, char decimalChar)
{
    const double x = value * axis.multiplier + axis.offset;
    // The exponent notation ignores the format's scale and decimals. A default-made format holds
    // -1 decimals, which must not reach the fixed notation as a precision.
    std::string s = (axis.flags & AxisExponent)
                        ? FormatExpValue(x, decimalChar)
                        : FixedText(x * format.scale, std::max(format.decimals, 0), decimalChar);
    if (axis.flags & AxisUnitPerLabel)
        s += format.unitText;
    return s;
}

std::string BuildAxisTitle(const AxisSpec& axis)
{
    std::string t = axis.title;
    // The line feed puts the unit text, which the caller appends, on a line of its own: "Voltage"
    // and "[mV]" become two lines.
    if (!(axis.flags & AxisUnitPerLabel) && !t.empty() && t.back() != '\n')
        t += '\n';
    return t;
}

void SplitSeconds(double value, std::int64_t& seconds, double& fraction, bool& negative)
{
    negative = value < 0.0;
    seconds = 0;
    fraction = 0.0;
    const double magnitude = std::fabs(value);
    // NaN and the infinities give zero seconds and no fraction.
    if (!std::isfinite(magnitude))
        return;
    // Far beyond any recording's length the seconds stop at what a 64-bit count holds.
    if (magnitude >= 9e18) {
        seconds = static_cast<std::int64_t>(9e18);
        return;
    }
    // Splitting the decimal text instead of subtracting keeps the fraction free of binary residue:
    // 2.3 gives 2 and 0.3, where 2.3 - 2 gives 0.2999.... Rounding to 12 decimals also carries
    // into the seconds, so 1.9999999999999 becomes 2 and 0. With 12 decimals the point is always
    // present.
    const std::string s = FixedText(magnitude, 12, '.');
    const std::size_t dot = s.find('.');
    std::from_chars(s.data(), s.data() + dot, seconds);
    const std::string f = "0" + s.substr(dot);
    std::from_chars(f.data(), f.data() + f.size(), fraction);
}

std::string FormatSubSecond(double fraction, bool& carry, char decimalChar)
{
    carry = false;
    if (!(fraction > 0.0) || !(fraction < 1.0))
        return {};
    static constexpr std::string_view kPrefix[4] = {"p", "n", "u", "m"};
    int i = 0;
    // The same walk as in ChooseSiScale, with limits starting at 1e-9 for "p". For 0.0000125 the
    // first larger limit is 0.001 at i = 2, so the unit is "u" and the scaled value 12.5.
    while (i < 3 && !(Power1000(i) * 1e-9 > fraction))
        ++i;
    const double scaled = fraction / (Power1000(i - 1) * 1e-9);
    // Six decimals of the prefix's unit: a fraction a ten-billionth short of a second is a whole second.
    std::string text = FixedText(scaled, NeededDecimalsOf(scaled, 6), '.');
    // Rounding can reach the next unit: 0.0009999999999 is 999.9999999 in "u", prints as 1000 and
    // becomes "1ms". In "m" there is no next prefix, so 0.9999999999 leaves no text and tells the
    // caller through `carry` to add a second.
    if (text == "1000") {
        if (i == 3) {
            text = "0";
            carry = true;
        } else {
            text = "1";
            ++i;
        }
    }
    // Reached after a carry and for fractions that round to nothing at six decimals of a
    // picosecond.
    if (text == "0")
        return {};
    std::replace(text.begin(), text.end(), '.', decimalChar);
    return text.append(kPrefix[i]).append("s");
}

std::string FormatTimeValue(const AxisSpec& axis, double time, char decimalChar)
{
    const std::uint32_t f = axis.flags;
    if (f & AxisTimeDate)
        time += axis.timeOffset;
    if (f & (AxisTimeSeconds | AxisTimeDhms | AxisTimeDate)) {
        std::int64_t s = 0;
        double fraction = 0.0;
        bool negative = false;
        SplitSeconds(time, s, fraction, negative);
        // When several notation bits are set, plain seconds win over days-hours-minutes-seconds,
        // and both win over the date. The time offset above is added whenever the date bit is set,
        // whichever notation is used.
        const bool date = !(f & (AxisTimeSeconds | AxisTimeDhms));
        // A date before the start borrows the second the fraction lies in; the fraction then counts
        // forward from it, so a fraction that rounds up to a whole second gives that second back.
        const bool borrowed = date && negative && fraction > 0.0;
        // A time of -2.25 splits into 2 and 0.25; it becomes 3 seconds back and 0.75 forward. With
        // a start at 12:00:00 this prints 11:59:57 750ms.
        if (borrowed) {
            ++s;
            fraction = 1.0 - fraction;
        }
        bool carry = false;
        const std::string sub = FormatSubSecond(fraction, carry, decimalChar);
        // 2.9999999999 carries up to 3 seconds. For the date of -2.0000000001 the borrowed
        // fraction 0.9999999999 rounds to a full second, which cancels the borrow: 3 goes back to
        // 2.
        if (carry)
            s += borrowed ? -1 : 1;
        if (date) {
            std::string text = DateTimeText(axis.startTime, s, negative);
            // A date out of range stays empty; a lone sub-second part would look like a full
            // label.
            if (!text.empty() && !sub.empty())
                text += " " + sub;
            return text;
        }
        std::string text;
        if (f & AxisTimeSeconds) {
            if (s != 0)
                text = std::to_string(s) + "s" + sub;
            else
                text = sub.empty() ? "0s" : sub;
        } else {
            // Once a larger unit is written, the smaller ones follow even when zero: 3600 prints
            // "1h0m0s" and 93784.5 prints "1d2h3m4s500ms". Below one second only the sub-second
            // part appears, and exactly zero prints "0s".
            const std::int64_t days = s / 86400;
            const std::int64_t hours = s / 3600 % 24, minutes = s / 60 % 60, secs = s % 60;
            if (days != 0)
                text += std::to_string(days) + "d";
            if (days != 0 || hours != 0)
                text += std::to_string(hours) + "h";
            if (days != 0 || hours != 0 || minutes != 0)
                text += std::to_string(minutes) + "m";
            if (days != 0 || hours != 0 || minutes != 0 || secs > 0 || sub.empty())
                text += std::to_string(secs) + "s";
            text += sub;
        }
        // A time that prints as zero has no sign.
        if (negative && (s != 0 || !sub.empty()))
            text.insert(0, "-");
        return text;
    }
    // Divisions win over sample points, and points are also what an axis without any notation bit
    // gets.
    const bool div = (f & AxisTimeDiv) != 0;
    const double unit = div ? axis.divTime : axis.sampleInterval;
    // Without the length of a division or a sample there is nothing to count in.
    if (!(unit != 0.0) || !std::isfinite(unit))
        return {};
    const double v = time / unit;
    return FixedText(v, CapDecimals(NeededDecimals(v), std::fabs(v)), decimalChar) + (div ? "DIV" : "point");
}

std::string FormatTimeText(const AxisSpec& axis, double time, char decimalChar)
{
    AxisSpec dhms = axis;
    // Removing the other notation bits also removes the date bit, so the time offset is not added
    // here.
    dhms.flags = (axis.flags & ~kTimeNotations) | AxisTimeDhms;
    return FormatTimeValue(dhms, time, decimalChar);
}

// ---- drawing (members of CGraphDraw) -----------------------------------------------------------------

int CGraphDraw::ResourcesFailed()
{
    // Returning the failure value lets a drawing method record the status and leave in one
    // statement.
    m_status = StatusResources;
    return 0;
}

int CGraphDraw::PlotAlong(double world, bool vertical) const
{
    const PlotArea& a = CurrentPlotArea();
    double up = vertical ? (world - a.yMin) * YFactor() : (world - a.xMin) * XFactor();
    // A graph without a range has no place for its ticks but its first edge.
    if (!std::isfinite(up))
        up = 0.0;
    // Converting a double beyond the int range is undefined, so the value is clamped first. The
    // limit of 1e8 also leaves room for the additions callers make to the result.
    const int p = static_cast<int>(std::clamp(up, -1e8, 1e8));
    // World values grow upward but plot coordinates grow downward, so a vertical position is taken
    // from the plot height.
    return vertical ? PlotHeight() - p : p;
}

CGraphDraw::AxisBand CGraphDraw::BandOf(const AxisSpec& axis, int side) const
{
    AxisBand b;
    b.side = side;
    const bool outwardNegative = side == AxisLeft || side == AxisTop;
    // Every strip is stacked outward from the plot edge with this sign. On the left, a gap of 50,
    // ticks of 200, a label gap of 100 and a label size of 800 give the axis at -50, the outer end
    // at -250 and labels from -350 to -1150, where the title begins.
    const int sign = outwardNegative ? -1 : 1;
    const int edge = side == AxisRight ? PlotWidth() : side == AxisBottom ? PlotHeight() : 0;
    b.axis = edge + sign * axis.gap;
    b.outer = b.axis + sign * axis.tickLength;
    b.labelFrom = b.outer + sign * axis.labelGap;
    const bool horizontal = side == AxisTop || side == AxisBottom;
    if (horizontal && (axis.flags & AxisNoTicks)) {
        b.labelFrom = b.axis;
        if (axis.flags & AxisLabelsInside) {
            // One line inside the graph, against its edge less the gap.
            b.labelFrom = edge - sign * axis.gap;
            b.labelTo = b.labelFrom - sign * GetFontLineHeight(axis.fontSize);
            // Only the labels turn inward; the title strip still grows outward.
            b.titleFrom = b.labelFrom;
            b.titleTo = b.titleFrom + sign * axis.titleSize;
            return b;
        }
    }
    b.labelTo = b.labelFrom + sign * axis.labelSize;
    b.titleFrom = b.labelTo;
    b.titleTo = b.titleFrom + sign * axis.titleSize;
    return b;
}

int CGraphDraw::DrawTickBand(const AxisSpec& axis, const AxisBand& band)
{
    if (axis.flags & AxisNoTicks)
        return 1;
    const int pen = AddPen(axis.penWidth, axis.color);
    if (pen < 0)
        return ResourcesFailed();
    SelectPen(pen);
    const bool vertical = band.side == AxisLeft || band.side == AxisRight;
    // Recovers the outward direction from the band, so the tick code below serves all four sides.
    const int sign = band.outer >= band.axis ? 1 : -1;
    const int len = std::abs(band.outer - band.axis);
    const int a = band.axis, o = band.outer;
    // `at` runs along the axis, `from` and `to` across the band.
    auto tick = [&](int at, int from, int to) {
        if (vertical)
            DrawLine(from, at, to, at);
        else
            DrawLine(at, from, at, to);
    };
    const int extent = vertical ? PlotHeight() : PlotWidth();
    // The ends of the range are the plot's edges.
    tick(0, o, a);
    tick(extent, o, a);
    const double lo = vertical ? CurrentPlotArea().yMin : CurrentPlotArea().xMin;
    const double hi = vertical ? CurrentPlotArea().yMax : CurrentPlotArea().xMax;
    // Shortening for ticks of lesser rank. With a band of 200, t30 is 60 and t15 is 30.
    const int t30 = static_cast<int>(0.3 * len), t15 = static_cast<int>(0.15 * len);
    if (axis.flags & AxisPlainTicks) {
        const int line = a;
        if (vertical)
            DrawLine(line, 0, line, extent);
        else
            DrawLine(0, line, extent, line);
        const TickRange r = TolerantTickRange(lo, hi, axis.origin, axis.pitch);
        for (int k = r.first; k <= r.last; ++k)
            tick(PlotAlong(axis.origin + k * axis.pitch, vertical), o - sign * t30, a);
        return 1;
    }
    // Here the axis line runs through the middle of the band and ticks are shortened equally at
    // both ends: majors keep the full depth, the middle rank about 0.7 and the rest about 0.4 of
    // it.
    const int line = a + sign * (len / 2);
    if (vertical)
        DrawLine(line, 0, line, extent);
    else
        DrawLine(0, line, extent, line);
    const int n = std::max(axis.subdivisions, 1);
    const double step = axis.pitch / n;
    const TickRange r = TolerantTickRange(lo, hi, axis.origin, step);
    // k counts subdivisions, so multiples of n are the major ticks, also for negative k. With n =
    // 4, ticks 0 and 4 are full, 2 is of middle rank, 1 and 3 are short; an odd n has no middle
    // rank.
    for (int k = r.first; k <= r.last; ++k) {
        // Each position is computed from k rather than by adding steps, so rounding errors do not
        // build up along the axis.
        const int at = PlotAlong(axis.origin + k * step, vertical);
        if (k % n == 0)
            tick(at, o, a);
        else if (n % 2 == 0 && k % 2 == 0)
            tick(at, o - sign * t15, a + sign * t15);
        else
            tick(at, o - sign * t30, a + sign * t30);
    }
    return 1;
}

int CGraphDraw::DrawAxes(const AxisSpec& axis)
{
    // Only the first side found is drawn, in the order left, right, top, bottom; flags without a
    // side count as success.
    for (const int side : {AxisLeft, AxisRight, AxisTop, AxisBottom})
        if (axis.flags & static_cast<std::uint32_t>(side))
            return DrawAxisSide(axis, side);
    return 1;
}

int CGraphDraw::DrawAxisLeft(const AxisSpec& axis) { return DrawAxisSide(axis, AxisLeft); }
int CGraphDraw::DrawAxisRight(const AxisSpec& axis) { return DrawAxisSide(axis, AxisRight); }
int CGraphDraw::DrawAxisTop(const AxisSpec& axis) { return DrawAxisSide(axis, AxisTop); }
int CGraphDraw::DrawAxisBottom(const AxisSpec& axis) { return DrawAxisSide(axis, AxisBottom); }

// `side` decides where the axis is placed, while ChooseLabelFormat takes its x or y range from the
// side bits in axis.flags.
int CGraphDraw::DrawAxisSide(const AxisSpec& axis, int side)
{
    SetPlotArea(axis.area);
    // A font too small for one device pixel has no line to place labels on.
    if (GetFontLineHeight(axis.fontSize) <= 0)
        return 1;
    const AxisBand band = BandOf(axis, side);
    if (!DrawTickBand(axis, band))
        return 0;
    if (side == AxisLeft || side == AxisRight)
        return DrawValueLabelsV(axis, band);
    return (axis.flags & AxisNoTicks) ? DrawTimeLabels(axis, band) : DrawValueLabelsH(axis, band);
}

int CGraphDraw::DrawValueLabelsV(const AxisSpec& axis, const AxisBand& band)
{
    // A vertical axis without ticks has no labels or title either; time labels exist on horizontal
    // axes only.
    if (axis.flags & AxisNoTicks)
        return 1;
    ValueLabelSet set;
    if (!PrepareValueLabels(*this, axis, band.labelFrom, band.labelTo, band.titleFrom, band.titleTo, true, set))
        return ResourcesFailed();
    if (set.h <= 0)
        return 1;
    const PlotArea& area = CurrentPlotArea();
    const int hp = PlotHeight();
    const bool right = band.side == AxisRight;
    auto label = [&](double world) { return FormatAxisValue(axis, world, set.format, DecimalChar()); };

    if (axis.direction == 1 || axis.direction == 3) {
        // Rotated text: the two ends only, against the plot's bottom and top edges.
        const bool readsUp = axis.direction == 3;
        const PlotRect column{set.labelLo, 0, set.labelHi, hp};
        // DrawText aligns along the reading direction, so the two flags swap with it: the yMin
        // label stays at the bottom edge and the yMax label at the top whichever way the text
        // reads.
        DrawText(label(area.yMin), axis.textColor, column, 0x20000u | (readsUp ? 0x1u : 0x4u), set.labelFont);
        DrawText(label(area.yMax), axis.textColor, column, 0x20000u | (readsUp ? 0x4u : 0x1u), set.labelFont);
        std::string oneLine = set.title;
        // The rotated title is one line, so "Voltage", line feed, "[mV]" becomes "Voltage [mV]".
        std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
        DrawText(oneLine + set.unitText, axis.textColor, {set.titleLo, 0, set.titleHi, hp}, 0x20002, set.titleFont);
        return 1;
    }
    const bool flipped = axis.direction == 2;
    // Upside-down text reads from right to left, which reverses the alignment flags; comparing
    // `right` with `flipped` keeps labels against the axis and the title away from them.
    const unsigned towardAxis = (right != flipped) ? 0x1u : 0x4u;
    const unsigned awayFromLabels = (right != flipped) ? 0x4u : 0x1u;
    // A box one line high across the label column, from `top`.
    auto labelAt = [&](double world, int top) {
        DrawText(label(world), axis.textColor, {set.labelLo, top, set.labelHi, top + set.h}, 0x20000u | towardAxis,
                 set.labelFont);
    };
    int lastTop = hp - set.h / 2;
    labelAt(area.yMin, lastTop);
    if (axis.flags & AxisEveryLabel) {
        // Positions move up as k grows, so `top` falls. With a height of 1000 and h = 30 the yMin
        // box starts at 985; a tick 20 above the edge gives a box from 965 to 995 and is skipped,
        // one 40 above ends at 975 and is drawn.
        for (int k = set.r.first; k <= set.r.last; ++k) {
            const double world = axis.origin + k * axis.pitch;
            const int top = PlotAlong(world, true) - set.h / 2;
            // The yMax label reaches down to about h/2, and later ticks lie higher still.
            if (top < set.h / 2)
                break;
            if (top + set.h > lastTop)
                continue;
            labelAt(world, top);
            lastTop = top;
        }
    }
    labelAt(area.yMax, -set.h / 2);
    DrawText(set.title + set.unitText, axis.textColor, {set.titleLo, 0, set.titleHi, hp}, 0x20000u | awayFromLabels,
             set.titleFont);
    return 1;
}

int CGraphDraw::DrawValueLabelsH(const AxisSpec& axis, const AxisBand& band)
{
    // Keeps the choice of time labels the same when this method is reached without DrawAxisSide.
    if (axis.flags & AxisNoTicks)
        return DrawTimeLabels(axis, band);
    ValueLabelSet set;
    if (!PrepareValueLabels(*this, axis, band.labelFrom, band.labelTo, band.titleFrom, band.titleTo, false, set))
        return ResourcesFailed();
    if (set.h <= 0)
        return 1;
    const PlotArea& area = CurrentPlotArea();
    const int wp = PlotWidth();
    const bool bottom = band.side == AxisBottom;
    auto label = [&](double world) { return FormatAxisValue(axis, world, set.format, DecimalChar()); };

    if (axis.direction == 1 || axis.direction == 3) {
        // Text across the axis, read from the axis outward.
        const unsigned align = 0x20000u | (((axis.direction == 1) == bottom) ? 0x1u : 0x4u);
        // The lambda hands over PlotAlong because the helper only knows the CGraphDC base and
        // PlotAlong belongs to CGraphDraw.
        DrawLabelsAcross(*this, axis, set.r, (axis.flags & AxisEveryLabel) != 0, set.labelLo, set.labelHi, set.h, align,
                         set.labelFont, label,
                         [this](double world) { return PlotAlong(world, false); });
    } else {
        const bool flipped = axis.direction == 2;
        const unsigned nearAxis = (bottom != flipped) ? 0x10000u : 0x40000u;
        const PlotRect row{0, set.labelLo, wp, set.labelHi};
        // Text running along the axis is labelled at the two ends only, even with AxisEveryLabel.
        // Both alignment flags swap for upside-down text, so xMin stays at the left end.
        DrawText(label(area.xMin), axis.textColor, row, nearAxis | (flipped ? 0x4u : 0x1u), set.labelFont);
        DrawText(label(area.xMax), axis.textColor, row, nearAxis | (flipped ? 0x1u : 0x4u), set.labelFont);
    }
    DrawText(set.title + set.unitText, axis.textColor, {0, set.titleLo, wp, set.titleHi}, 0x20002, set.titleFont);
    return 1;
}

int CGraphDraw::DrawTimeLabels(const AxisSpec& axis, const AxisBand& band)
{
    const int font = AddFont(axis.font, axis.fontSize, axis.direction);
    if (font < 0)
        return ResourcesFailed();
    const int h = GetFontLineHeight(axis.fontSize);
    if (h <= 0)
        return 1;
    const PlotArea& area = CurrentPlotArea();
    const TickRange r = TolerantTickRange(area.xMin, area.xMax, axis.origin, axis.pitch);
    const int rowT = std::min(band.labelFrom, band.labelTo), rowB = std::max(band.labelFrom, band.labelTo);
    const int wp = PlotWidth();
    const bool bottom = band.side == AxisBottom;
    auto label = [&](double world) { return FormatTimeValue(axis, world, DecimalChar()); };

    if (axis.direction == 1 || axis.direction == 3) {
        const unsigned align = 0x20000u | (((axis.direction == 1) == bottom) ? 0x1u : 0x4u);
        // Time labels across the axis are thinned by overlap regardless of AxisEveryLabel.
        DrawLabelsAcross(*this, axis, r, true, rowT, rowB, h, align, font, label,
                         [this](double world) { return PlotAlong(world, false); });
        return 1;
    }
    const bool flipped = axis.direction == 2;
    const unsigned align = bottom ? (flipped ? 0x40004u : 0x10001u) : (flipped ? 0x10004u : 0x40001u);
    // No label has been drawn yet, so the first one cannot count as overlapping.
    int lastEnd = INT_MIN;
    for (int k = r.first; k <= r.last; ++k) {
        const double world = axis.origin + k * axis.pitch;
        const std::string text = label(world);
        const int start = PlotAlong(world, false);
        const int width = GetTextExtent(text, font).cx;
        // A label starts at its tick and runs to the right. The first that would pass the right
        // edge ends the row, even if a later, shorter one might fit.
        if (start + width > wp)
            break;
        // Labels may touch but not overlap; a skipped label leaves lastEnd as it was.
        if (start < lastEnd)
            continue;
        DrawText(text, axis.textColor, {start, rowT, start + width, rowB}, align, font);
        lastEnd = start + width;
    }
    return 1;
}

}  // namespace quon
