/*
 * Works out gauge columns, tick rows, values and labels as plain data, without drawing.
 * ChooseGauges picks the records and their rectangles; GaugeTicks and DetailGaugeRows then pick
 * rows in divisions from the graph's top, and GaugeScale turns such a row into a physical value.
 * Ticks and detail rows use the same emphasis test, so with equal divisions and step the values
 * fall on long ticks.
 */
#include "views/common/core/wave_gauges.h"

#include "common/number_text.h"

#include <algorithm>
#include <cmath>

namespace quon {

std::vector<GaugeColumn> ChooseGauges(const WaveGroup& group, int graph, int perBand, const Rect& band, int mode,
                                      int dragged, GaugeSlots& gaugeSlots)
{
    gaugeSlots.fill(-1);
    std::vector<GaugeColumn> gauges;
    const int n = std::clamp(perBand, 1, kGaugeSlotCount);
    // Integer division: a band 100 wide with n = 3 gives columns of 33, gauge 0 starts at offset
    // 66, and the last pixel on the right stays unused.
    const int w = band.Width() / n;
    const auto consider = [&](const CChDispInfo& r, int code, bool pulse) {
        // Since n is at most kGaugeSlotCount, stopping at n columns also keeps j inside
        // gaugeSlots.
        if (static_cast<int>(gauges.size()) >= n || !r.show || !r.gauge || r.graph != graph)
            return;
        if (mode == kGaugeModeDrag && code != dragged)
            return;
        const int j = static_cast<int>(gauges.size());
        gaugeSlots[static_cast<std::size_t>(j)] = code;
        const int left = band.left + (n - 1 - j) * w;
        // The column points at the record inside the group, so it must not be used after the
        // group's records are freed.
        gauges.push_back({code, &r, pulse, {left, band.top, left + w, band.bottom}});
    };
    const auto analog = std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords);
    for (std::uint32_t i = 0; i < analog; ++i)
        consider(group.analog[i], static_cast<int>(i), false);
    const auto pulse = std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords);
    for (std::uint32_t i = 0; i < pulse; ++i)
        consider(group.pulse[i], static_cast<int>(i) | kGaugeSlotPulse, true);
    return gauges;
}

std::vector<GaugeTick> GaugeTicks(int right, int top, int voltDivisions, int pixelsPerVoltDiv, const VoltStep& step)
{
    std::vector<GaugeTick> ticks;
    for (int k = 0; k <= voltDivisions; ++k) {
        const int y = top + k * pixelsPerVoltDiv;
        // Emphasis is tested first, so a row matching both spacings gets one long tick.
        if (step.emphasisSpacing > 0 && k % step.emphasisSpacing == step.emphasisOffset)
            ticks.push_back({y, right - 8, right - 1, true});
        else if (step.auxSpacing > 0 && k % step.auxSpacing == 0)
            ticks.push_back({y, right - 5, right - 1, false});
    }
    return ticks;
}

double GaugeScale::Factor() const { return (ratio != 0.0 ? ratio : 1.0) * (zoom != 0.0 ? zoom : 1.0); }

double GaugeScale::ValueAtRow(double k) const
{
    if (!physical)
        return 0.0;
    const double v = voltDivisions;
    // The zero line lies z divisions above the centre: with 10 divisions and position 0.5, z is
    // 2.5, so row 0 is 2.5 divisions above zero, or 1.25 after a factor of 2.
    const double z = v * position / 2.0;
    return physical((v / 2.0 - k - z) / Factor());
}

double GaugeScale::ValuePerDiv() const
{
    if (!physical)
        return 0.0;
    // Subtracting the value at zero removes any constant offset in the conversion.
    return (physical(1.0) - physical(0.0)) / Factor();
}

DetailRows DetailGaugeRows(int voltDivisions, const VoltStep& step)
{
    DetailRows d;
    // With 10 divisions, spacing 5 and offset 0 give rows 0, 5, 10 and middle 1; spacing 6 gives
    // middle 0, which leaves just the two end rows.
    d.middle = step.emphasisSpacing > 0 ? (voltDivisions / step.emphasisSpacing) / 2 : 0;
    if (d.middle == 0) {
        d.rows = {0, voltDivisions};
        return d;
    }
    for (int k = 0; k <= voltDivisions; ++k)
        if (k % step.emphasisSpacing == step.emphasisOffset)
            d.rows.push_back(k);
    d.middle = std::min(d.middle, static_cast<int>(d.rows.size()) - 1);
    return d;
}

std::string GaugeUnitText(const std::string& unit) { return "[" + unit + "]"; }

std::string GaugePerDivText(double perDiv, const std::string& unit)
{
    return "(" + FormatWithSiPrefix(perDiv, false, true, 4) + unit + "/DIV)";
}

std::string GaugeChannelName(const std::string& name, bool multiSet, int block, int channel)
{
    if (multiSet)
        return "M" + std::to_string(block + 1) + ":CH" + std::to_string(channel + 1);
    return name;
}

int ZeroPositionRow(int top, int bottom, double p)
{
    const int m = (top + bottom) / 2;
    // A position beyond the graph stays at its edge; one that is no number at all, in the middle.
    const double edge = std::isnan(p) ? 0.0 : std::clamp(p, -1.0, 1.0);
    // The -1 keeps p = -1 inside the graph: for top 0 and bottom 101, p of 1, 0.5 and -1 give rows
    // 0, 25 and 100.
    return static_cast<int>(std::trunc(m - (bottom - top - 1) / 2.0 * edge));
}

}  // namespace quon
