#pragma once
// What the layout of one template block hands to the page drivers: the plot area, the traces with their
// raw ranges, pens and colours, the grid and the gauges of a VTGRAPH or an XYGRAPH block. Lengths are in
// template units (1/100 mm) until the page-unit mapping converts them.
#include "common/color.h"
#include "common/date_time.h"
#include "common/log_font.h"
#include "print/core/graph_draw.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quon {

// Capacities of the lists of a block record.
inline constexpr int kVtChannelEntryMax = 272;
inline constexpr int kLogicTraceEntryMax = 128;
inline constexpr int kGaugeEntryMax = 64;
inline constexpr int kXyGraphEntryMax = 64;

inline bool IsEmptyPlot(const PlotArea& a) { return a.right <= a.left || a.bottom <= a.top; }

// Times of the recording's first and last sample from the trigger, and the sampling interval (seconds).
struct FileTimeBase {
    double first = 0.0;
    double last = 0.0;
    double interval = 0.0;
};

struct VtChannelEntry {
    int kind = 0;  // 0 analog, 1 pulse
    int channel = 0;
    double rawLow = 0.0;   // raw value at the plot's bottom edge
    double rawHigh = 0.0;  // at its top edge
    int penWidth = 0;
    ColorRef color = 0;
};

struct LogicTraceEntry {
    int channel = 0;        // unit x 4 + bit
    int position = 0;       // low level below the plot's top edge
    int levelDistance = 150;
    int extraWidth = 30;    // of the high level
    int penWidth = 0;
    ColorRef color = 0;
};

struct VtLogicPart {
    PlotArea area;
    FileTimeBase time;
    std::vector<LogicTraceEntry> traces;
};

struct GaugeEntry {
    int kind = 0;  // 0 analog, 1 pulse
    int channel = 0;
    int index = 0;
    int flags = 0;
    int distance = 100;  // of the gauge's axis from the plot edge
    int tickLength = 200;
    ColorRef penColor = 0;
    double low = 0.0;    // physical value at the low and the high edge of the range
    double high = 0.0;
    std::string unit;
    ColorRef color = 0;
};

// A band of gauges beside a plot: value gauges and Y gauges to its left, X gauges below it.
struct GaugeBand {
    PlotArea area;
    double origin = 0.0;
    double pitch = 1.0;
    int subdivisions = 0;
    int gap = 100;
    int size = 0;   // label width of a value or Y gauge, row height of an X gauge
    int extra = 0;  // extra space beside the labels; the axis space of X gauges
    int penWidth = 0;
    LogFont font;
    int fontSize = 0;
    int direction = 0;
    std::vector<GaugeEntry> entries;
    // Height of the X-gauge band below the plot, or width of the Y-gauge band left of it, as laid out.
    int bandSize = 0;
};

struct TimeGaugePart {
    PlotArea area;
    double origin = 0.0;
    double pitch = 0.0;  // five printed DIVs, seconds
    double triggerFraction = 0.0;
    int flags = 0;
    int band1 = 20;
    int band2 = 300;
    DateTime trigger;
    double fileDivTime = 0.0;
    double interval = 0.0;
    LogFont font;
    int fontSize = 0;
    int direction = 0;
    ColorRef color = 0;
    bool shown = false;
};

struct VtBlockInfo {
    PlotArea plot;
    FileTimeBase time;
    int analogCount = 0;
    int pulseCount = 0;
    std::vector<VtChannelEntry> channels;
    VtLogicPart logic;
    GridSpec grid;
    GaugeBand gauges;
    TimeGaugePart timeGauge;
};

// One gauge-band cache slot of a VTGRAPH block: the value gauges laid out without a plot area under the
// gauge limit in force then.
struct VtBlockCacheEntry {
    bool valid = false;
    int maxVGaugeCount = 0;
    VtBlockInfo info;
};

struct XyGraphEntry {
    int pair = 0;
    int xKind = 0;  // 0 analog, 1 pulse
    int xChannel = 0;
    int yKind = 0;
    int yChannel = 0;
    double xLow = 0.0;  // raw values at the left and right edge
    double xHigh = 0.0;
    double yLow = 0.0;  // at the bottom and top edge
    double yHigh = 0.0;
    int penWidth = 0;
    ColorRef color = 0;
};

struct XyBlockInfo {
    PlotArea plot;
    std::int64_t rangeFirst = 0;
    std::int64_t rangeStart = 0;
    std::int64_t rangeCount = 0;
    std::vector<XyGraphEntry> graphs;
    GridSpec grid;
    GaugeBand xGauges;
    GaugeBand yGauges;
};

}  // namespace quon
