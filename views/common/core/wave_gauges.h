#pragma once
// The value gauges left of the graphs of the time-axis view: which channels get a gauge column, where its
// axis and ticks go, and the values and texts written on it. The widget measures and draws the texts.
#include "common/rect.h"
#include "views/common/core/wave_group.h"
#include "views/common/core/wave_magnification.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace quon {

// "GageType".
constexpr int kGaugeNone = 0;
constexpr int kGaugeUpperLower = 1;
constexpr int kGaugeDetail = 2;
constexpr int kGaugeMultiple = 3;

// Gauge modes: every channel with a gauge, or only the channel being dragged.
constexpr int kGaugeModeNormal = 1;
constexpr int kGaugeModeDrag = 2;

// Gauge slots: an analog record's position, a pulse record's position | kGaugeSlotPulse; -1 free.
constexpr int kGaugeSlotCount = 16;
constexpr int kGaugeSlotPulse = 0x20000;
using GaugeSlots = std::array<int, kGaugeSlotCount>;

struct GaugeColumn {
    int slot = 0;          // the slot code
    const CChDispInfo* record = nullptr;
    bool pulse = false;
    Rect rect;             // the column in the gauge band
};

// Gauge j of the graph takes slot j and column n - 1 - j of the band split into n equal columns (counted
// from the left); records are walked analog first, then pulse. In drag mode only the record whose slot
// code is `dragged` qualifies. `gaugeSlots` is reset to -1 and filled.
std::vector<GaugeColumn> ChooseGauges(const WaveGroup& group, int graph, int perBand, const Rect& band, int mode,
                                      int dragged, GaugeSlots& gaugeSlots);

// One tick: pixels left..right-1 of row y.
struct GaugeTick {
    int y = 0;
    int left = 0;
    int right = 0;
    bool major = false;
    friend bool operator==(const GaugeTick&, const GaugeTick&) = default;
};
// Long ticks (8 pixels) on the emphasis rows, short ones (5) on the other auxiliary rows, rows measured
// from `top`, ending one pixel left of the column's right edge. A spacing below 1 marks nothing.
std::vector<GaugeTick> GaugeTicks(int right, int top, int voltDivisions, int pixelsPerVoltDiv, const VoltStep& step);

// How a channel's divisions from its zero become what the gauge shows.
struct GaugeScale {
    int voltDivisions = 10;
    double position = 0.0;  // zero position, -1..1 over the graph
    double zoom = 1.0;
    double ratio = 1.0;     // vertical scale ratio of the graph count
    // Physical value `divisions` from the channel's zero.
    std::function<double(double)> physical;

    // A zoom or ratio of 0 counts as 1: an unset record shows full scale instead of dividing by zero.
    double Factor() const;
    // Value at the row k divisions below the graph's top.
    double ValueAtRow(double k) const;
    double ValuePerDiv() const;
};

// Rows (in divisions from the top) that carry a value on a Detail gauge, and the index of the middle one.
struct DetailRows {
    std::vector<int> rows;
    int middle = 0;
};
DetailRows DetailGaugeRows(int voltDivisions, const VoltStep& step);

std::string GaugeUnitText(const std::string& unit);                        // "[V]"
std::string GaugePerDivText(double perDiv, const std::string& unit);      // "(500mV/DIV)"
// The header's name, or "M<set>:CH<channel>" when the recording has more than one record set.
std::string GaugeChannelName(const std::string& name, bool multiSet, int block, int channel);

// Row of a zero position p (-1 top .. 1 bottom edge, positive upward) in a graph: the middle in integers,
// the rest in floating point, truncated. A p beyond -1 .. 1 gives the nearer edge's row, one that is not a
// number the middle's.
int ZeroPositionRow(int top, int bottom, double p);

}  // namespace quon
