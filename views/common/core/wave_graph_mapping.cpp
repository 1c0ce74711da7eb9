/*
 * Computes the gain and offset that place raw values vertically in their graph, and stores them in
 * the records themselves. LayoutGraphs walks the groups it can get; analog and pulse records take
 * their gain from AnalogGain, logic records go through LogicMapping, which picks a formula by data
 * format. The logic formulas work in divisions measured from the graph's centre and divide by h,
 * half the graph height in divisions, at the end. An offset of 1 is therefore the top edge and -1
 * the bottom edge.
 */
#include "views/common/core/wave_graph_mapping.h"

#include <algorithm>

namespace quon {

namespace {

struct Mapping {
    double gain = 0.0;
    double offset = 0.0;
};

// Gain that turns raw counts into half-heights; 0 (a flat line at the zero position) when the record or the
// step gives no divisor.
double AnalogGain(double factor, const GraphMappingInput& in, double countsPerDiv)
{
    // Counts in half a graph: 10 divisions of 1000 counts give 5000, so with factor 1 a raw value
    // of 5000 reaches the top edge.
    const double divisor = in.voltDivisions * countsPerDiv / 2.0;
    return divisor != 0.0 ? factor / divisor : 0.0;
}

// Needs b above 0; callers pass at least 1. C++ keeps the sign of a in the remainder, so -1 with 8
// rows gives -1 and becomes row 7.
int NonNegativeMod(int a, int b)
{
    const int r = a % b;
    return r < 0 ? r + b : r;
}

// Row heights, gaps and corrections of one logic size, in divisions.
struct LogicSizeValues {
    double a, bh, c1, c2, e;
};
constexpr LogicSizeValues kStackedValues[3] = {
    {1.0, 0.16, 0.075, 0.075, 0.07}, {2.5, 0.375, 0.1, 0.6, 0.1}, {4.0, 0.8, 0.1, 0.1, 0.2}};

Mapping LogicFormat11(const CChDispInfo& r, int size, double h)
{
    constexpr double x[3] = {0.08, 0.12, 0.16};
    constexpr double y[3] = {0.15, 0.36, 0.68};
    const int bit = r.channel & 3;
    // The position acts as a percentage shifted by 5: 45 gives the centre, 95 the top edge. Each
    // further bit lies one trace height plus one gap lower; at size 1 and h = 5 that is 0.48 / 5 =
    // 0.096.
    return {y[size] / h, (r.logicPosition + 5) / 50.0 - 1.0 - y[size] / h - bit * (x[size] + y[size]) / h};
}

// Format 14 has values for sizes 0 and 1 only; size 2 draws as size 1.
Mapping LogicFormat14(const CChDispInfo& r, int size, double h, int rows)
{
    const int s = std::min(size, 1);
    const int bit = r.channel & 3;
    const int unitBits = (r.channel >> 2) & 3;
    constexpr double f[2] = {0.15, 0.3};
    constexpr double j[2] = {0.35, 0.7};
    if (unitBits < 2) {
        constexpr int d[2] = {1, 2};
        constexpr double step[2] = {2.0, 4.0};
        constexpr double c1[2] = {0.16, 0.5};
        constexpr double c2[2] = {2.16, 2.5};
        // A graph of one row at size 1 still has that row.
        const int rowCount = std::max(1, rows / d[s]);
        // The first half of the rows counts down from the top edge, the rest from the centre. With
        // 8 rows at size 1, position 5 becomes row 2 of 4, which is index 0 of the lower half.
        const int half = rowCount > 1 ? rowCount / 2 : 1;
        const int row = NonNegativeMod(r.logicPosition / d[s], rowCount);
        const bool fromTop = row < half;
        const double base = fromTop ? h : 0.0;
        const int index = fromTop ? row : row - half;
        const double correction = fromTop ? c1[s] : c2[s];
        return {f[s] / h, (base - index * step[s] - correction - (bit + 1) * f[s] - bit * j[s]) / h};
    }
    // Here b runs from 8 to 15, so these units continue the bit numbering down one tall column.
    // Row 0 starts at the top edge, any other row at the centre.
    const int b = bit + 4 * unitBits;
    const int row = NonNegativeMod(r.logicPosition, std::max(1, rows));
    const double base = row == 0 ? h : 0.0;
    return {f[s] / h, (base - 1.16 - (b + 1) * f[s] - b * j[s]) / h};
}

Mapping LogicStacked(const CChDispInfo& r, int size, double h, int rows, int voltDivisions)
{
    const LogicSizeValues& v = kStackedValues[size];
    const int bit = r.channel & 3;
    const int k = std::max(1, rows);
    const int half = k > 1 ? k / 2 : 1;
    const int row = NonNegativeMod(r.logicPosition, k);
    const bool fromTop = row < half;
    // Anchors the lower half to the bottom edge. For 8 rows of 1.0 in 10 divisions the base is -1,
    // so row 7 (index 3) covers -4 to -5.
    const double base = fromTop ? h : (k * v.a - voltDivisions) / 2.0;
    const int index = fromTop ? row : row - half;
    const double correction = fromTop ? v.c1 : v.c2;
    return {v.bh / h, (base - index * v.a - correction - (bit + 1) * v.bh - bit * v.e) / h};
}

Mapping LogicMapping(const CChDispInfo& r, const GraphMappingInput& in)
{
    // Without divisions h would be 0 or negative and the formulas would divide by it; the zero
    // mapping draws flat instead.
    if (in.voltDivisions <= 0)
        return {};
    const double h = in.voltDivisions / 2.0;
    // The size indexes three-entry tables, so it has to be limited first.
    const int size = std::clamp(in.logicSize, 0, 2);
    switch (in.dataFormat) {
    case 11:
        return LogicFormat11(r, size, h);
    case 14:
        return LogicFormat14(r, size, h, in.logicRows);
    default:
        return LogicStacked(r, size, h, in.logicRows, in.voltDivisions);
    }
}

}  // namespace

void LayoutGraphs(WaveDisplayRecords& records, const GraphMappingInput& in)
{
    for (int g = 0; g < kWaveGroupCount; ++g) {
        WaveGroup* held = records.HeldGroup(g);
        if (!held)
            continue;
        WaveGroup& group = *held;
        // The stored count is not relied on as an index limit: it is cut to the array's size, here
        // and for the other kinds.
        const auto analogCount = std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords);
        for (std::uint32_t i = 0; i < analogCount; ++i) {
            CChDispInfo& r = group.analog[i];
            // Inversion and displayScale enter the gain of analog records only; the position is
            // used unchanged as an offset in half-heights.
            const double sign = r.invert ? -1.0 : 1.0;
            r.pixelGain = AnalogGain(in.scaleRatio * sign * r.displayScale * r.zoom, in, r.countsPerDiv);
            r.pixelOffset = r.position;
        }
        const auto pulseCount = std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords);
        for (std::uint32_t i = 0; i < pulseCount; ++i) {
            CChDispInfo& r = group.pulse[i];
            r.pixelGain = AnalogGain(in.scaleRatio * r.zoom, in, r.countsPerDiv);
            r.pixelOffset = r.position;
        }
        const auto logicCount = std::min<std::uint32_t>(group.logicCount, kMaxLogicRecords);
        for (std::uint32_t i = 0; i < logicCount; ++i) {
            CChDispInfo& r = group.logic[i];
            const Mapping m = LogicMapping(r, in);
            r.pixelGain = m.gain;
            r.pixelOffset = m.offset;
        }
    }
}

}  // namespace quon
