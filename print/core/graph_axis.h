#pragma once
// Axes beside printed graphs: the record of one axis and the text forms of its labels. Value labels are
// scaled to one SI prefix with as many decimals as the labels need, or written in exponent form; time
// labels come in seconds, days-hours-minutes-seconds, date and time, divisions or sample points, with
// sub-second parts in m, u, n or p seconds. Every text is written in the "C" form and then with the
// decimal symbol the caller passes, so a decimal comma gives the same ticks and labels as a point.
#include "common/date_time.h"
#include "common/log_font.h"
#include "print/core/graph_dc.h"

#include <cstdint>
#include <string>

namespace quon {

enum AxisFlags : std::uint32_t {
    AxisLeft = 0x1,
    AxisRight = 0x2,
    AxisTop = 0x4,
    AxisBottom = 0x8,
    AxisSides = 0xF,
    // Axis line at the plot side of the band, one tick per pitch at 0.7 of the length, no subdivisions.
    AxisPlainTicks = 0x10,
    // No axis line and no ticks; on a top or bottom axis the labels are time labels.
    AxisNoTicks = 0x40,
    // Value labels at every tick that fits, not only at the two ends.
    AxisEveryLabel = 0x100,
    AxisExponent = 0x2000,
    // The unit follows every label instead of the title.
    AxisUnitPerLabel = 0x10000,
    // The labels of a tick-less horizontal axis lie inside the graph.
    AxisLabelsInside = 0x100000,
    AxisTimeSeconds = 0x1000000,
    AxisTimeDhms = 0x2000000,
    AxisTimeDate = 0x4000000,
    AxisTimeDiv = 0x8000000,
    AxisTimePoints = 0x10000000,
};

struct AxisSpec {
    PlotArea area;
    double origin = 0.0;  // major ticks and labels at origin + k x pitch, world units
    double pitch = 1.0;
    double timeOffset = 0.0;  // added to a time before the date-and-time notation
    int subdivisions = 1;     // ticks per pitch; below 1 counts as 1
    std::uint32_t flags = 0;
    int gap = 0;         // distance of the axis from the plot edge, 1/100 mm
    int tickLength = 0;  // depth of the tick band
    int labelGap = 0;    // from the outer end of the band to the labels
    int labelSize = 0;   // width of the label column (height of the label row)
    int titleSize = 0;   // width (height) of the title beyond the labels
    int penWidth = 0;
    ColorRef color = 0;
    double multiplier = 1.0;  // physical value = world value x multiplier + offset
    double offset = 0.0;
    DateTime startTime;         // date and time of time 0
    double divTime = 1.0;       // time of one division
    double sampleInterval = 1.0;
    std::string unit;   // without prefix
    std::string title;  // may hold line feeds
    LogFont font;
    int fontSize = 100;  // 0.1 pt; the title takes 1.2 times this size
    int direction = 0;   // text direction 0-3
    ColorRef textColor = 0;
};

// Tick indexes k with origin + k x step inside [lo, hi], quotients within the twelfth decimal of an
// integer taken as it. Empty (last < first) for a step that is not positive or ranges too far apart to
// walk.
struct TickRange {
    int first = 0;
    int last = -1;
    bool Empty() const { return last < first; }
};
TickRange TolerantTickRange(double lo, double hi, double origin, double step);

// How an axis writes its value labels: the physical value times `scale` with `decimals` decimals, the
// prefix and unit in `unitText` ("[mV]"). Exponent labels have decimals -1 and scale 1.
struct AxisLabelFormat {
    double scale = 1.0;
    std::string unitText;
    int decimals = -1;
};

// The prefix table of printed scales: index 0 "a" (1e-18) to 12 "E" (1e18); 6 has no letter.
std::string_view PrintedSiPrefix(int index);
// The prefix index and scale for values up to `magnitude`: the largest value, scaled, lies from 1 to below
// 1000 (below 1 at "a", from 1000 up at "E"); a mantissa that rounds to 1000 moves to the next prefix.
struct SiScale {
    int index = 6;
    double scale = 1.0;
};
SiScale ChooseSiScale(double magnitude);
// Decimals the "%.9f" text of a value needs once its trailing zeros are cut (0-9).
int NeededDecimals(double value);
// At most 4 decimals below 10, 3 below 100 and 2 from 100 on.
int CapDecimals(int decimals, double magnitude);

// The format of the value labels of ticks firstTick..lastTick (those of every tick only count with
// AxisEveryLabel), over the axis's range: y for left and right axes, x for top and bottom ones.
AxisLabelFormat ChooseLabelFormat(const AxisSpec& axis, int firstTick, int lastTick);
// One value label of world value `value`; with AxisUnitPerLabel the unit text follows the number.
std::string FormatAxisValue(const AxisSpec& axis, double value, const AxisLabelFormat& format, char decimalChar);
// The title, then a line feed unless AxisUnitPerLabel is set, the title is empty or ends with one.
std::string BuildAxisTitle(const AxisSpec& axis);

// One time label of time `time` (seconds) in the axis's notation.
std::string FormatTimeValue(const AxisSpec& axis, double time, char decimalChar);
// FormatTimeValue in the days-hours-minutes-seconds notation, whatever the axis's flags.
std::string FormatTimeText(const AxisSpec& axis, double time, char decimalChar);
// The magnitude of `value` in whole seconds and the fraction of a second, and its sign.
void SplitSeconds(double value, std::int64_t& seconds, double& fraction, bool& negative);
// A fraction of a second (0 <= f < 1) as "250ms", "12.5us", ...; empty for none. `carry` is set when the
// fraction rounds up to a whole second.
std::string FormatSubSecond(double fraction, bool& carry, char decimalChar);

}  // namespace quon
