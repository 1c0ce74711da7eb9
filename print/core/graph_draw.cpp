/*
 * Draws the contents of a graph on the page surface: analog, logic and XY traces, and the grid
 * with its frame, background and dots. Each plot method first sets the plot area, because the
 * segment helpers read it back for clipping. Time traces are then walked sample by sample, or
 * column by column when a sample step is narrower than a device pixel and the caller supplied a
 * function that summarises a range of samples. Lines go out in stroke batches, which close by
 * scope, while filled shapes are drawn outside them. The plot methods answer 1 when finished and 0
 * when aborted or out of pens, and the status tells these two apart.
 */
#include "print/core/graph_draw.h"

#include <algorithm>
#include <optional>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace quon {

namespace {

// The samples a trace's loop runs over for the printed stretch [x min, x max].
struct IndexRange {
    // Negative when the trace starts to the right of x min; WalkSteps then begins at sample 0.
    std::int64_t first = 0;
    std::int64_t last = 0;
    // True when sample first lies left of x min, so the first step has to be cut at the graph's
    // edge. endInexact says the same of the right edge.
    bool startInexact = false;
    bool endInexact = false;
};

// Rounds outward, so the steps crossing either edge are included. With firstX 0, step 0.5 and a
// stretch from 1.2 to 3.0, the quotients are 2.4 and 6: first is 2 and inexact, last is 6 and
// exact.
IndexRange TraceIndexes(const PlotArea& area, double firstX, double step)
{
    IndexRange r;
    const double q0 = (area.xMin - firstX) / step;
    const double q1 = (area.xMax - firstX) / step;
    r.first = static_cast<std::int64_t>(std::floor(q0));
    r.startInexact = static_cast<double>(r.first) != q0;
    r.last = static_cast<std::int64_t>(std::ceil(q1));
    r.endInexact = static_cast<double>(r.last) != q1;
    return r;
}

// The samples of column c, limited to the trace; false when the column lies left of sample 0.
struct ColumnIndexes {
    // Both ends are inclusive.
    std::int64_t i0 = 0;
    std::int64_t i1 = 0;
};

// A column holds the samples from lo up to but not including hi, except that the last column keeps
// a sample on its right boundary. With firstX 0 and step 1, a column from 2 to 4 gets samples 2
// and 3, or 2 to 4 if it is the last.
bool ColumnSamples(const CGraphDC& dc, int c, int count, double firstX, double step, ColumnIndexes& out)
{
    const WorldRange w = dc.GetColumnRange(c);
    std::int64_t i0 = static_cast<std::int64_t>(std::ceil((w.lo - firstX) / step));
    const double q1 = (w.hi - firstX) / step;
    std::int64_t i1 = static_cast<std::int64_t>(std::floor(q1));
    // A sample exactly on a column boundary belongs to the next column.
    if (static_cast<double>(i1) == q1 && c != count - 1)
        --i1;
    // A column that falls between two samples takes the one to its right, so it does not leave a
    // gap: from 2.2 to 2.8 the rounding gives i0 = 3 and i1 = 2, and i1 is raised to 3.
    i1 = std::max(i1, i0);
    if (i1 < 0)
        return false;
    out = {std::max<std::int64_t>(i0, 0), i1};
    return true;
}

// Walks the sample steps of a trace over the printed stretch: step(i, x0, x1, range) for each sample i
// from the first one at or left of x min, ending at the last one at or right of x max or at last x. A
// step answering false (an abort) ends the walk with 0.
template <class Step>
int WalkSteps(const PlotArea& area, double firstX, double lastX, double step, Step&& f)
{
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    // Nothing to draw counts as success.
    if (!(step > 0.0))
        return 1;
    const IndexRange r = TraceIndexes(area, firstX, step);
    for (std::int64_t i = std::max<std::int64_t>(r.first, 0); i < r.last; ++i) {
        // Positions are computed from the index instead of being summed up, so rounding errors do
        // not grow along a long trace.
        const double x0 = static_cast<double>(i) * step + firstX;
        const double x1 = static_cast<double>(i + 1) * step + firstX;
        // The trace ends before this step does; a step is only drawn when both of its samples
        // exist.
        if (lastX < x1)
            return 1;
        if (!f(i, x0, x1, r))
            return 0;
    }
    return 1;
}

// Walks the columns of the drawer's column band: column(c, samples) for each column holding samples,
// limited to the trace. A column answering false (an abort) ends the walk with 0.
template <class Column>
int WalkColumns(const CGraphDC& dc, double firstX, double lastX, double step, Column&& f)
{
    // The column band must have been set with SetColumnBand beforehand, since the column count and
    // ranges are taken from it.
    if (!(step > 0.0))
        return 1;
    const int n = dc.GetColumnCount();
    const auto lastIndex = static_cast<std::int64_t>(std::floor((lastX - firstX) / step));
    for (int c = 0; c < n; ++c) {
        ColumnIndexes k;
        if (!ColumnSamples(dc, c, n, firstX, step, k))
            continue;
        // This relies on columns advancing along the trace: once one starts beyond the last
        // sample, the rest do too.
        if (k.i0 > lastIndex)
            return 1;
        k.i1 = std::min(k.i1, lastIndex);
        if (!f(c, k))
            return 0;
    }
    return 1;
}

// Rounds by way of the decimal text with 12 places, so that the tiny error of a division does not
// move a result across a whole number. 3.0000000000000004 prints as 3.000000000000 and has no
// fraction left, so its ceiling is 3, where std::ceil gives 4.
int TolerantRound(double value, bool ceiling)
{
    char text[400];
    const auto res = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 12);
    const std::string_view s(text, res.ptr == text + sizeof text ? 0 : static_cast<std::size_t>(res.ptr - text));
    const std::size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    int n = 0;
    std::from_chars(whole.data() + (whole.starts_with('-') ? 1 : 0), whole.data() + whole.size(), n);
    // The sign comes from the text because the number loses it: -0.5 has the whole part -0, which
    // parses to 0, and only the minus sign lets the floor become -1.
    const bool negative = whole.starts_with('-');
    if (negative)
        n = -n;
    const bool fraction = dot != std::string_view::npos && s.find_first_not_of('0', dot + 1) != std::string_view::npos;
    // Dropping the fraction already rounds toward zero, so a correction is needed only for the
    // ceiling of positive values and the floor of negative ones.
    if (fraction && ceiling && !negative)
        ++n;
    if (fraction && !ceiling && negative)
        --n;
    return n;
}

}  // namespace

int TolerantCeil(double value) { return TolerantRound(value, true); }
int TolerantFloor(double value) { return TolerantRound(value, false); }

// Consumes the abort request: the flag is cleared, the status set and the devices detached.
// Callers must therefore test it before they draw and stop at once when it answers true.
bool CGraphDraw::Aborted()
{
    if (!m_abort)
        return false;
    m_abort = false;
    m_status = StatusAborted;
    Detach();
    return true;
}

// Gives the plot methods their failure result in one statement, with the status set to tell it
// from an abort.
int CGraphDraw::PenFailed()
{
    m_status = StatusResources;
    return 0;
}

// ---- analog traces -----------------------------------------------------------------------------------

int CGraphDraw::PlotAnalog(const AnalogTrace& t, const SampleValueAt& v, const SampleMinMax& minMax)
{
    // Must come before the pixel test and the drawing, which depend on the current plot area.
    SetPlotArea(t.area);
    if (minMax && IsStepBelowPixel(t.step, 1))
        return PlotAnalogMinMax(t, minMax);
    const int pen = AddPen(t.width, t.color);
    if (pen < 0)
        return PenFailed();
    // DrawTimeSegment passes no pen index, so its lines use the pen selected here.
    SelectPen(pen);
    double y0 = 0.0;
    const GraphStrokeBatch batch(*this);
    return WalkSteps(t.area, t.firstX, t.lastX, t.step, [&](std::int64_t i, double x0, double x1, const IndexRange& r) {
        // The first step is cut at x min with an interpolated value. With step 1, x min 2.25 and
        // samples 2 and 3 holding 10 and 14, the line starts at 10 + 4 * 0.25 = 11.
        if (i == r.first && r.startInexact) {
            const double a = v(i), b = v(i + 1);
            y0 = a + (b - a) * (t.area.xMin - x0) / (x1 - x0);
            x0 = t.area.xMin;
        } else if (i == r.first || (i == 0 && r.first < 0)) {
            // The start value is read only for the first step walked, which is step 0 when the
            // trace begins inside the graph. Later steps inherit y0 from the end of the step
            // before.
            y0 = v(i);
        }
        double y1;
        if (i + 1 == r.last && r.endInexact) {
            // Interpolates from the current x0 and y0, which may already have been cut at x min,
            // so a single step spanning the whole graph still keeps its slope.
            y1 = y0 + (v(i + 1) - y0) * (t.area.xMax - x0) / (x1 - x0);
            x1 = t.area.xMax;
        } else {
            y1 = v(i + 1);
        }
        if (Aborted())
            return false;
        DrawTimeSegment(x0, y0, x1, y1);
        y0 = y1;
        return true;
    });
}

// Draws a segment with its values limited to the y range; parts beyond a limit run along that
// limit line. With limits 0 and 10, a line from (0, -5) to (10, 15) crosses them at x = 2.5 and
// 7.5, giving a flat piece at 0, the slope between the crossings, and a flat piece at 10.
void CGraphDraw::DrawTimeSegment(double x0, double y0, double x1, double y1)
{
    if (!(x0 < x1))
        return;
    const PlotArea& a = CurrentPlotArea();
    // The limits are sorted because yMin may be the larger one, and std::clamp requires them in
    // order.
    const double lo = std::min(a.yMin, a.yMax), hi = std::max(a.yMin, a.yMax);
    // Level segments are handled apart because the crossings below divide by y1 - y0.
    if (y0 == y1) {
        const double y = std::clamp(y0, lo, hi);
        DrawLineW(x0, y, x1, y);
        return;
    }
    // xL and xU are where the endless line through both points meets the lower and upper limit.
    // They may lie outside the segment, which the comparisons below sort out.
    const double xL = x0 + (lo - y0) * (x1 - x0) / (y1 - y0);
    const double xU = x0 + (hi - y0) * (x1 - x0) / (y1 - y0);
    if (y0 < y1) {
        if (x0 < xL)
            DrawLineW(x0, lo, std::min(x1, xL), lo);
        if (x0 < xU && xL < x1)
            DrawLineW(std::max(x0, xL), std::max(y0, lo), std::min(x1, xU), std::min(y1, hi));
        if (xU < x1)
            DrawLineW(std::max(x0, xU), hi, x1, hi);
    } else {
        // A falling line meets the upper limit first, so the pieces come in the opposite order.
        if (x0 < xU)
            DrawLineW(x0, hi, std::min(x1, xU), hi);
        if (x0 < xL && xU < x1)
            DrawLineW(std::max(x0, xU), std::min(y0, hi), std::min(x1, xL), std::max(y1, lo));
        if (xL < x1)
            DrawLineW(std::max(x0, xL), lo, x1, lo);
    }
}

// Draws one vertical span per column, from the smallest to the largest sample in it, so the number
// of lines depends on the columns and not on the number of samples.
int CGraphDraw::PlotAnalogMinMax(const AnalogTrace& t, const SampleMinMax& minMax)
{
    SetPlotArea(t.area);
    SetColumnBand(t.width, t.color, 1);
    const double lo = std::min(t.area.yMin, t.area.yMax), hi = std::max(t.area.yMin, t.area.yMax);
    bool drawn = false;
    double prevMin = 0.0, prevMax = 0.0;
    // The trace's columns go to the page as one path.
    const GraphStrokeBatch batch(*this);
    return WalkColumns(*this, t.firstX, t.lastX, t.step, [&](int c, const ColumnIndexes& k) {
        double mn = 0.0, mx = 0.0;
        minMax(k.i0, k.i1, mn, mx);
        mn = std::clamp(mn, lo, hi);
        mx = std::clamp(mx, lo, hi);
        // Adjacent columns always touch.
        const double keepMin = mn, keepMax = mx;
        if (drawn) {
            if (prevMax < mn)
                mn = prevMax;
            if (mx < prevMin)
                mx = prevMin;
        }
        prevMin = keepMin;
        prevMax = keepMax;
        drawn = true;
        if (Aborted())
            return false;
        DrawColumnSpan(c, mn, mx);
        return true;
    });
}

// ---- logic traces ------------------------------------------------------------------------------------

void CGraphDraw::DrawLogicStep(const LogicTrace& t, double x0, double x1, int s0, int s1, int thin, int bold)
{
    // Only the x of the result is used, so the world y passed in does not matter.
    const int p0 = WorldToPlot(x0, 0.0).x;
    const int p1 = WorldToPlot(x1, 0.0).x;
    if (s0 == 0) {
        DrawLine(p0, t.low, p1, t.low, thin);
    } else {
        // Plot y grows downward. The bold pen is t.bold wider than the thin one, so its centre is
        // lowered by half of that to keep the top edges level: with width 10 and bold 20, both
        // pens reach 5 units above low - height.
        const int high = t.low - t.height + t.bold / 2;
        DrawLine(p0, high, p1, high, bold);
    }
    // The edge stands at the end of the step, where the new state begins.
    if (s1 != s0)
        DrawLine(p1, t.low, p1, t.low - t.height, thin);
}

int CGraphDraw::PlotLogic(const LogicTrace& t, const LogicBitAt& bitAt, const LogicStateOver& stateOver)
{
    SetPlotArea(t.area);
    if (stateOver && IsStepBelowPixel(t.step, 1))
        return PlotLogicRange(t, stateOver);
    const int thin = AddPen(t.width, t.color);
    // The second pen is for the high level, which is drawn thicker than the low level and the
    // edges.
    const int bold = AddPen(t.width + t.bold, t.color);
    if (thin < 0 || bold < 0)
        return PenFailed();
    int s0 = 0;
    const GraphStrokeBatch batch(*this);
    return WalkSteps(t.area, t.firstX, t.lastX, t.step, [&](std::int64_t i, double x0, double x1, const IndexRange& r) {
        if (i == r.first || (i == 0 && r.first < 0)) {
            s0 = bitAt(i);
            // No interpolation is needed here: a state holds from its sample until the next one,
            // so only the position is cut.
            if (i == r.first && r.startInexact)
                x0 = t.area.xMin;
        }
        int s1;
        if (i + 1 == r.last && r.endInexact) {
            // No edge at the graph's right end.
            x1 = t.area.xMax;
            s1 = s0;
        } else {
            s1 = bitAt(i + 1);
        }
        if (Aborted())
            return false;
        DrawLogicStep(t, x0, x1, s0, s1, thin, bold);
        s0 = s1;
        return true;
    });
}

// Draws one span per column: the whole height where the state changes, a band of thickness bold at
// the top for high, and the base line for low.
int CGraphDraw::PlotLogicRange(const LogicTrace& t, const LogicStateOver& stateOver)
{
    SetPlotArea(t.area);
    SetColumnBand(t.width, t.color, 1);
    bool drawn = false;
    int prevState = 0;
    // A pair that no real column can have, since i0 is never negative; the first column therefore
    // always asks for its state.
    ColumnIndexes prev{-1, -2};
    int state = 0;
    const GraphStrokeBatch batch(*this);
    return WalkColumns(*this, t.firstX, t.lastX, t.step, [&](int c, const ColumnIndexes& k) {
        if (k.i0 != prev.i0 || k.i1 != prev.i1) {
            state = stateOver(k.i0, k.i1);
            // Leaves three states: -1 for a column drawn at full height, 0 for low and 1 for high.
            if (state != 0 && state != -1)
                state = 1;
        }
        prev = k;
        int a, b;
        // A change that falls between two steady columns has no mixed column to show it, so the
        // later one is drawn at full height. After a mixed column the edge is already on the page.
        // States 0, 0, 1, 1 give low, low, full height, high.
        if (state == -1 || (drawn && prevState != -1 && state != prevState)) {
            a = t.low;
            b = t.low - t.height;
        } else if (state == 0) {
            a = b = t.low;
        } else {
            a = t.low - t.height + t.bold;
            b = t.low - t.height;
        }
        if (Aborted())
            return false;
        DrawColumnSpanPlot(c, a, b);
        drawn = true;
        prevState = state;
        return true;
    });
}

// ---- XY traces ---------------------------------------------------------------------------------------

DevicePoint CGraphDraw::ClampedDevicePoint(double x, double y) const
{
    // Maps a point outside the graph to the nearest point on its border, so the pixel comparisons
    // of the XY traces see what is actually drawn.
    const PlotArea& a = CurrentPlotArea();
    x = std::clamp(x, std::min(a.xMin, a.xMax), std::max(a.xMin, a.xMax));
    y = std::clamp(y, std::min(a.yMin, a.yMax), std::max(a.yMin, a.yMax));
    return WorldToDevicePoint(x, y);
}

void CGraphDraw::DrawXySegment(double x0, double y0, double x1, double y1)
{
    // The segment's image under clamping both coordinates into the graph: cut where it crosses a limit
    // line, clamp each piece's ends; a piece inside a corner region collapses to the corner and adds
    // nothing.
    const PlotArea& a = CurrentPlotArea();
    const double xl = std::min(a.xMin, a.xMax), xu = std::max(a.xMin, a.xMax);
    const double yl = std::min(a.yMin, a.yMax), yu = std::max(a.yMin, a.yMax);
    // Room for both ends of the segment and one crossing with each of the four limit lines.
    double cuts[6] = {0.0, 1.0};
    int n = 2;
    auto cut = [&](double p0, double p1, double limit) {
        if (p0 == p1)
            return;
        // Crossings exactly at an end are left out, as 0 and 1 are already in the list.
        const double t = (limit - p0) / (p1 - p0);
        if (t > 0.0 && t < 1.0)
            cuts[n++] = t;
    };
    cut(x0, x1, xl);
    cut(x0, x1, xu);
    cut(y0, y1, yl);
    cut(y0, y1, yu);
    // Insertion sort, sufficient for at most six values. In a graph of 0 to 10 on both axes, (-10,
    // 5) to (10, 25) gets the cuts 0, 0.25, 0.5 and 1. Clamped, that is (0, 5) to (0, 10), a piece
    // collapsed into the corner, and (0, 10) to (10, 10).
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j)
            std::swap(cuts[j], cuts[j - 1]);
    auto at = [&](double t, double& x, double& y) {
        x = std::clamp(x0 + (x1 - x0) * t, xl, xu);
        y = std::clamp(y0 + (y1 - y0) * t, yl, yu);
    };
    const bool point = x0 == x1 && y0 == y1;
    for (int k = 0; k + 1 < n; ++k) {
        double ax, ay, bx, by;
        at(cuts[k], ax, ay);
        at(cuts[k + 1], bx, by);
        // Collapsed pieces are dropped, but a segment that was a single point from the start is
        // still sent on as a line of no length.
        if ((ax == bx && ay == by) && !point)
            continue;
        DrawLineW(ax, ay, bx, by);
        if (point)
            break;
    }
}

// Joins consecutive samples by lines. Here firstX and firstY are indexes into the two sample
// sources, not positions as in the time traces.
int CGraphDraw::PlotXyLine(const XyTrace& t, const SampleValueAt& x, const SampleValueAt& y,
                           const std::function<bool(std::int64_t)>& penUpAt)
{
    SetPlotArea(t.area);
    const int pen = AddPen(t.width, t.color);
    if (pen < 0)
        return PenFailed();
    SelectPen(pen);
    if (t.count < 2)
        return 1;
    double sx = x(t.firstX), sy = y(t.firstY);
    DevicePoint sp = ClampedDevicePoint(sx, sy);
    const GraphStrokeBatch batch(*this);
    for (std::int64_t k = 0; k < t.count - 1; ++k) {
        const double ex = x(t.firstX + k + 1), ey = y(t.firstY + k + 1);
        if (Aborted())
            return 0;
        const DevicePoint ep = ClampedDevicePoint(ex, ey);
        // The pen-up test comes before the pixel test, so a pen-up sample becomes the new start
        // even when it shares the pixel of the old one.
        if (penUpAt && penUpAt(t.firstX + k + 1)) {
            // A segment ending on a pen-up sample is not drawn; the next one starts from it.
        } else if (ep == sp) {
            // On the pixel drawn last: the next segment starts from the point drawn.
            continue;
        } else {
            DrawXySegment(sx, sy, ex, ey);
        }
        sx = ex;
        sy = ey;
        sp = ep;
    }
    return 1;
}

// Draws one mark per sample, leaving out a mark on the same pixel as the one drawn before it. No
// batch is opened, because style 0 fills rectangles and a batch accepts nothing but lines.
int CGraphDraw::PlotXyDots(const XyTrace& t, int style, const SampleValueAt& x, const SampleValueAt& y)
{
    SetPlotArea(t.area);
    const int pen = AddPen(t.width, t.color);
    if (pen < 0)
        return PenFailed();
    SelectPen(pen);
    bool any = false;
    DevicePoint last;
    for (std::int64_t k = 0; k < t.count; ++k) {
        const double px = x(t.firstX + k), py = y(t.firstY + k);
        if (Aborted())
            return 0;
        const DevicePoint p = ClampedDevicePoint(px, py);
        if (any && p == last)
            continue;
        DrawXyMark(px, py, style, t.width, t.color);
        any = true;
        last = p;
    }
    return 1;
}

// Style 0 is a filled square; the others are line figures three times as large, drawn with the pen
// the caller has selected. With width 10, h is 5: the square spans 10 units and the figures 30. An
// unknown style draws nothing.
void CGraphDraw::DrawXyMark(double x, double y, int style, int width, ColorRef color)
{
    const PlotArea& a = CurrentPlotArea();
    x = std::clamp(x, std::min(a.xMin, a.xMax), std::max(a.xMin, a.xMax));
    y = std::clamp(y, std::min(a.yMin, a.yMax), std::max(a.yMin, a.yMax));
    const PlotPoint c = WorldToPlot(x, y);
    const int h = width / 2;
    if (style == 0) {
        FillRectangle({c.x - h, c.y - h, c.x + h, c.y + h}, color);
        return;
    }
    const int s = 3 * h;
    const int l = c.x - s, r = c.x + s, t = c.y - s, b = c.y + s;
    switch (style) {
    case 1:
        DrawLine(l, t, r, b);
        DrawLine(r, t, l, b);
        break;
    case 2:
        DrawLine(c.x, t, c.x, b);
        DrawLine(l, c.y, r, c.y);
        break;
    case 3:
        DrawLine(l, t, r, t);
        DrawLine(r, t, r, b);
        DrawLine(r, b, l, b);
        DrawLine(l, b, l, t);
        break;
    case 4:
        DrawLine(c.x, t, r, c.y);
        DrawLine(r, c.y, c.x, b);
        DrawLine(c.x, b, l, c.y);
        DrawLine(l, c.y, c.x, t);
        break;
    case 5: DrawLine(c.x, t, c.x, b); break;
    case 6: DrawLine(l, c.y, r, c.y); break;
    case 7: DrawLine(l, t, r, b); break;
    case 8: DrawLine(r, t, l, b); break;
    default: break;
    }
}

// ---- grid --------------------------------------------------------------------------------------------

int CGraphDraw::DrawGrid(const GridSpec& g)
{
    SetPlotArea(g.area);
    const int w = PlotWidth(), h = PlotHeight();
    const PlotRect frame{0, 0, w, h};
    // White needs no fill on paper, and monochrome output leaves the background out. The fill has
    // to precede the lines, which it would otherwise cover.
    if (ColorMode() != kMonochrome && (g.background & 0xFFFFFF) != 0xFFFFFF)
        FillRectangle(frame, g.background);
    // The frame and the grid lines go to the page as one path per pen.
    std::optional<GraphStrokeBatch> batch(std::in_place, *this);
    if (g.flags & GridFrameDashed) {
        // The sides are drawn head to tail, top, right, bottom, left, each starting where the last
        // one ended.
        DrawHDash(0, w, 0, g.frameDash, g.frameGap, g.frameWidth, g.frameColor);
        DrawVDash(w, 0, h, g.frameDash, g.frameGap, g.frameWidth, g.frameColor);
        DrawHDash(w, 0, h, g.frameDash, g.frameGap, g.frameWidth, g.frameColor);
        DrawVDash(0, h, 0, g.frameDash, g.frameGap, g.frameWidth, g.frameColor);
    } else {
        const int pen = AddPen(g.frameWidth, g.frameColor);
        if (pen < 0)
            return PenFailed();
        DrawLine(0, 0, w, 0, pen);
        DrawLine(w, 0, w, h, pen);
        DrawLine(w, h, 0, h, pen);
        DrawLine(0, h, 0, 0, pen);
    }
    const bool solidV = !(g.flags & (GridVertDashed | GridNoVert));
    const bool solidH = !(g.flags & (GridHorzDashed | GridNoHorz));
    // A grid pen is added only if at least one direction has solid lines; dashed lines pass their
    // own width and colour.
    if (solidV || solidH) {
        const int pen = AddPen(g.gridWidth, g.gridColor);
        if (pen < 0)
            return PenFailed();
        SelectPen(pen);
    }
    const PlotArea& a = g.area;
    // Device coordinates of the frame edges, across the lines they bound.
    const bool turned = Rotation() == 1 || Rotation() == 3;
    // Picks the device coordinate that tells parallel lines apart: x for vertical lines on an
    // unturned page, y once a quarter turn has laid them on their side, and the reverse for
    // horizontal lines.
    auto along = [&](DevicePoint p, bool vertical) { return vertical != turned ? p.x : p.y; };
    const int left = along(WorldToDevicePoint(a.xMin, a.yMin), true);
    const int right = along(WorldToDevicePoint(a.xMax, a.yMin), true);
    const int bottom = along(WorldToDevicePoint(a.xMin, a.yMin), false);
    const int top = along(WorldToDevicePoint(a.xMin, a.yMax), false);

    if (!(g.flags & GridNoVert) && g.xPitch > 0.0) {
        // Lines are counted from the origin, which may lie outside the graph. The tolerant
        // rounding keeps a line whose quotient misses a whole number by a rounding error.
        for (int k = TolerantCeil((a.xMin - g.xOrigin) / g.xPitch), e = TolerantFloor((a.xMax - g.xOrigin) / g.xPitch);
             k <= e; ++k) {
            const double x = k * g.xPitch + g.xOrigin;
            const int d = along(WorldToDevicePoint(x, a.yMin), true);
            // A line on the same device pixel as a frame side is left out, so it does not paint
            // over the frame.
            if (d == left || d == right)
                continue;
            if (g.flags & GridVertDashed)
                DrawVDashW(x, a.yMin, a.yMax, g.gridDash, g.gridGap, g.gridWidth, g.gridColor);
            else
                DrawLineW(x, a.yMin, x, a.yMax);
        }
    }
    if (!(g.flags & GridNoHorz) && g.yPitch > 0.0) {
        for (int k = TolerantCeil((a.yMin - g.yOrigin) / g.yPitch), e = TolerantFloor((a.yMax - g.yOrigin) / g.yPitch);
             k <= e; ++k) {
            const double y = k * g.yPitch + g.yOrigin;
            const int d = along(WorldToDevicePoint(a.xMin, y), false);
            if (d == bottom || d == top)
                continue;
            if (g.flags & GridHorzDashed)
                DrawHDashW(a.xMin, a.xMax, y, g.gridDash, g.gridGap, g.gridWidth, g.gridColor);
            else
                DrawLineW(a.xMin, y, a.xMax, y);
        }
    }
    // Ends the batch here, as the dots below are not lines.
    batch.reset();
    if ((g.flags & GridDots) && g.xSubdivisions > 0 && g.ySubdivisions > 0 && g.xPitch > 0.0 && g.yPitch > 0.0) {
        const double sx = g.xPitch / g.xSubdivisions, sy = g.yPitch / g.ySubdivisions;
        // Without a grid width the dots are 10 units across, which is 0.1 mm.
        const int half = g.gridWidth > 0 ? g.gridWidth / 2 : 5;
        std::vector<double> xs, ys;
        for (int i = TolerantCeil((a.xMin - g.xOrigin) / sx), e = TolerantFloor((a.xMax - g.xOrigin) / sx); i <= e; ++i) {
            // These positions are on a main grid line and need a dot only when those lines are
            // switched off. With pitch 10 and 5 subdivisions, i = 5 is the line at 10 and is
            // skipped, while i = 6 gives a dot column at 12. Negative indexes work too, as -5 % 5
            // is 0.
            if (!(g.flags & GridNoVert) && i % g.xSubdivisions == 0)
                continue;
            const double x = i * sx + g.xOrigin;
            const int d = along(WorldToDevicePoint(x, a.yMin), true);
            if (d != left && d != right)
                xs.push_back(x);
        }
        for (int j = TolerantCeil((a.yMin - g.yOrigin) / sy), e = TolerantFloor((a.yMax - g.yOrigin) / sy); j <= e; ++j) {
            if (!(g.flags & GridNoHorz) && j % g.ySubdivisions == 0)
                continue;
            const double y = j * sy + g.yOrigin;
            const int d = along(WorldToDevicePoint(a.xMin, y), false);
            if (d != bottom && d != top)
                ys.push_back(y);
        }
        // The positions were filtered per axis beforehand, so a dot goes on each remaining
        // combination without further tests.
        for (const double x : xs)
            for (const double y : ys) {
                const PlotPoint p = WorldToPlot(x, y);
                FillRectangle({p.x - half, p.y - half, p.x + half, p.y + half}, g.dotColor);
            }
    }
    return 1;
}

}  // namespace quon
