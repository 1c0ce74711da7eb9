#pragma once
// The contents of one graph of a printed page: background, frame, grid lines and dots, analog, logic and
// XY traces. Samples come only through the reader functions the caller passes, so every data format
// prints the same way. A trace whose samples are narrower than a device pixel is drawn as one stroke per
// column of device pixels. Every drawing loop looks at the abort flag the readers' poller raises.
#include "common/locale.h"
#include "print/core/graph_axis.h"
#include "print/core/graph_dc.h"
#include "print/core/print_sample_readers.h"

#include <cstdint>
#include <functional>

namespace quon {

struct AnalogTrace {
    PlotArea area;
    double firstX = 0.0;  // world x of sample 0
    double lastX = 0.0;   // world x of the last sample that may be drawn
    double step = 1.0;
    int width = 0;        // also the column width of a reduced trace
    ColorRef color = 0;
};

struct LogicTrace {
    PlotArea area;
    double firstX = 0.0;
    double lastX = 0.0;
    double step = 1.0;
    int low = 0;          // low level below the plot's top edge
    int height = 0;       // from the low level up to the high level
    int bold = 0;         // extra thickness of the high level
    int width = 0;
    ColorRef color = 0;
};

struct XyTrace {
    PlotArea area;
    std::int64_t firstX = 0;  // sample index of the first X value
    std::int64_t firstY = 0;
    std::int64_t count = 0;
    int width = 0;
    ColorRef color = 0;
};

enum GridFlags : std::uint32_t {
    GridFrameDashed = 0x2,
    GridVertDashed = 0x20,
    GridNoVert = 0x40,
    GridHorzDashed = 0x200,
    GridNoHorz = 0x400,
    GridDots = 0x10000,
};

struct GridSpec {
    PlotArea area;
    double xOrigin = 0.0, xPitch = 1.0;
    double yOrigin = 0.0, yPitch = 1.0;
    std::uint32_t flags = 0;
    ColorRef background = 0xFFFFFF;
    int frameWidth = 0, frameDash = 0, frameGap = 0;
    ColorRef frameColor = 0;
    int gridWidth = 0, gridDash = 0, gridGap = 0;
    ColorRef gridColor = 0;
    int xSubdivisions = 0, ySubdivisions = 0;
    ColorRef dotColor = 0;
};

// Integer part of a quotient, with quotients within the twelfth decimal of an integer taken as it.
int TolerantCeil(double value);
int TolerantFloor(double value);

class CGraphDraw : public CGraphDC, public IPrintAbortTarget {
public:
    enum Status { StatusNone = 0, StatusResources = 1, StatusAborted = 2 };

    CGraphDraw() = default;
    ~CGraphDraw() override = default;

    // Each returns 1 when done and 0 when it failed, leaving the status. A reduced analog trace reads only
    // the minimum/maximum reader; `minMax` may be empty for a trace that is never reduced.
    int PlotAnalog(const AnalogTrace& trace, const SampleValueAt& valueAt, const SampleMinMax& minMax = {});
    int PlotAnalogMinMax(const AnalogTrace& trace, const SampleMinMax& minMax);
    int PlotLogic(const LogicTrace& trace, const LogicBitAt& bitAt, const LogicStateOver& stateOver = {});
    int PlotLogicRange(const LogicTrace& trace, const LogicStateOver& stateOver);
    // `penUpAt` says whether the line breaks at a sample index (the caller has positioned it at the first
    // X index); consecutive points on one device pixel are drawn once.
    int PlotXyLine(const XyTrace& trace, const SampleValueAt& x, const SampleValueAt& y,
                   const std::function<bool(std::int64_t)>& penUpAt = {});
    int PlotXyDots(const XyTrace& trace, int style, const SampleValueAt& x, const SampleValueAt& y);
    int DrawGrid(const GridSpec& grid);
    // One mark (styles 0-8) at a world point, moved onto the nearest edge when outside the graph.
    void DrawXyMark(double x, double y, int style, int width, ColorRef color);

    // One axis beside the graph, on the side of the first side flag (none: nothing, result 1); 1, or 0
    // with the status set when a pen or font cannot be made (graph_axis.cpp).
    int DrawAxes(const AxisSpec& axis);
    int DrawAxisLeft(const AxisSpec& axis);
    int DrawAxisRight(const AxisSpec& axis);
    int DrawAxisTop(const AxisSpec& axis);
    int DrawAxisBottom(const AxisSpec& axis);

    // The decimal symbol of printed numbers: the user's as it is when a label is written, unless set.
    char DecimalChar() const { return m_decimalChar ? m_decimalChar : LocaleDecimalChar(); }
    void SetDecimalChar(char c) { m_decimalChar = c; }

    int GetStatus() const { return m_status; }
    void Abort() override { m_abort = true; }

protected:
    // The distances of an axis band from the plot, across the plot edge of its side, in plot units.
    struct AxisBand {
        int side = AxisLeft;
        int axis = 0;        // the axis position a
        int outer = 0;       // the band's outer end o
        int labelFrom = 0;   // the label column (row), from its plot side outward
        int labelTo = 0;
        int titleFrom = 0;   // the title column (row)
        int titleTo = 0;
    };
    // The band of a side without the labels' own placement (the gauges place theirs).
    AxisBand BandOf(const AxisSpec& axis, int side) const;
    // End ticks, axis line and ticks of the band (nothing with AxisNoTicks); 0 when the pen fails.
    int DrawTickBand(const AxisSpec& axis, const AxisBand& band);
    int DrawValueLabelsV(const AxisSpec& axis, const AxisBand& band);
    int DrawValueLabelsH(const AxisSpec& axis, const AxisBand& band);
    int DrawTimeLabels(const AxisSpec& axis, const AxisBand& band);
    // Plot position of a world value along the axis of a side (y for left and right, x otherwise).
    int PlotAlong(double world, bool vertical) const;
    // Records status 1 and gives the result 0.
    int ResourcesFailed();

private:
    // Finding the flag clears it, records the abort and lets the page's objects go.
    bool Aborted();
    int PenFailed();
    int DrawAxisSide(const AxisSpec& axis, int side);
    void DrawTimeSegment(double x0, double y0, double x1, double y1);
    void DrawXySegment(double x0, double y0, double x1, double y1);
    void DrawLogicStep(const LogicTrace& trace, double x0, double x1, int state0, int state1, int thin, int bold);
    DevicePoint ClampedDevicePoint(double x, double y) const;

    bool m_abort = false;
    int m_status = StatusNone;
    char m_decimalChar = 0;
};

}  // namespace quon
