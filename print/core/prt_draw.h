#pragma once
// The gauges of printed graphs: value gauges at the left of a time-axis or XY graph, X gauges below an XY
// graph, and the time marks across the bottom edge of a time-axis graph. With GaugeEveryChannel each
// channel has a gauge of its own, labelled at every tick that fits; otherwise the channels share one
// column and each shows one compact line (name, value, unit) at each end of the range, stacked so that
// all of them fit.
#include "print/core/graph_draw.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quon {

class CPrtGraphCore;

enum GaugeFlags : std::uint32_t {
    GaugeValue = 0x1,  // vertical gauge left of the graph
    GaugeX = 0x8,      // horizontal gauge below the graph
    GaugeEveryChannel = 0x100,
    // The other bits (0x10, 0x40, 0x2000, 0x10000, 0x100000) mean what they mean on an axis.
};

struct GaugeSpec {
    PlotArea area;              // y range (value gauge) or x range (X gauge) in raw values
    int channelKind = 0;        // 0 analog, else pulse
    int channelNumber = 0;
    int channelCount = 1;       // channels sharing the gauge area
    int channelPosition = 0;    // this channel's place among them, from 0
    double origin = 0.0;
    double pitch = 1.0;
    int subdivisions = 1;       // 0 or less: no gauge at all
    std::uint32_t flags = 0;
    int gap = 0;                // 1/100 mm; an X gauge's may be negative (inside the graph)
    int tickLength = 0;
    int labelGap = 0;
    int labelSize = 0;
    int titleSize = 0;
    int penWidth = 0;
    ColorRef color = 0;
    double multiplier = 1.0;    // physical value = raw value x multiplier + offset
    double offset = 0.0;
    std::string unit;           // without prefix
    LogFont font;
    int fontSize = 100;         // 0.1 pt
    int direction = 0;
    ColorRef textColor = 0;
};

class CPrtDraw : public CGraphDraw {
public:
    // The engine names the channels; without one they are "CH<n>" and "P<n>".
    explicit CPrtDraw(const CPrtGraphCore* engine = nullptr) : m_engine(engine) {}
    ~CPrtDraw() override = default;
    void SetEngine(const CPrtGraphCore* engine) { m_engine = engine; }

    // GaugeValue: DrawValueGauge, else GaugeX: DrawXGauge, else nothing. 1, or 0 with status 1 when a pen
    // or font cannot be made. A gauge whose font has no line height draws nothing and gives 1.
    int DrawGauges(GaugeSpec& gauge);
    int DrawValueGauge(const GaugeSpec& gauge);
    // A compact X gauge pulled inside the graph further than the plot is high keeps only the plot's
    // height: the record's gap is changed.
    int DrawXGauge(GaugeSpec& gauge);
    // A short mark across the graph's bottom edge at every major time of the axis, with the grid's pen.
    int DrawTimeMarks(const GridSpec& grid, const AxisSpec& timeAxis);

    // One compact gauge line: "name:", the value right-aligned, " [unit]", each in a piece of fixed width;
    // flag 0x4 moves the pieces to the box's right end; the vertical alignment bits apply to each piece.
    void DrawChannelValueLine(int kind, int number, std::string_view value, std::string_view unit,
                              ColorRef textColor, const PlotRect& box, unsigned flags, int font);
    // A gauge label: the number and its prefix ("5m"), never the unit.
    std::string FormatGaugeValue(const AxisSpec& axis, double value, const AxisLabelFormat& format) const;
    std::string GetChannelName(int kind, int number) const;
    // The axis whose ticks and label formats the gauge uses; its title is the channel's printed name.
    AxisSpec CopyGaugeToAxis(const GaugeSpec& gauge) const;

private:
    int DrawValueGaugeLabels(const GaugeSpec& gauge, const AxisSpec& axis, const AxisBand& band, int lineHeight);
    int DrawXGaugeLabels(const GaugeSpec& gauge, const AxisSpec& axis, const AxisBand& band, int lineHeight);

    const CPrtGraphCore* m_engine = nullptr;
};

}  // namespace quon
