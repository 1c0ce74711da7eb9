/*
 * Draws a group's waveforms into a raster: logic channels first, then pulse and analog channels
 * over them. DrawAll plans the pixel columns once, and every channel uses that plan. Pulse and
 * analog samples are reduced together into a table of extremes per run, which DrawReduced or
 * DrawExpanded then turns into lines. Reduced mode draws the range of values in each column, while
 * expanded mode joins points several pixels apart. The line helpers use the raster's current pen,
 * position and clip, so these are set for each channel before it is drawn. An escape during the
 * work makes DrawAll return false.
 */
#include "views/wave/core/waveform_renderer.h"

#include "views/wave/core/logic_waveform.h"
#include "document/wave_envelope.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace quon {

namespace {

// The negated test also counts a NaN extreme as empty, which max < min would not.
bool IsEmpty(const RunExtremes& e) { return !(e.max >= e.min); }

// Rectangles that do not overlap give a result whose left exceeds its right or whose top exceeds
// its bottom; it is not normalised.
Rect Intersect(const Rect& a, const Rect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Restricts drawing to a graph extended by 2 pixels up and down; the caller's clip is back afterwards.
class GraphClip {
public:
    GraphClip(CWaveRaster& raster, const Rect& graph) : raster_(raster), saved_(raster.Clip())
    {
        raster.SetClip(Intersect(saved_, {graph.left, graph.top - 2, graph.right, graph.bottom + 2}));
    }
    // Restoring here covers early returns too, such as the one DrawAll makes after an abort while
    // a clip is active.
    ~GraphClip() { raster_.SetClip(saved_); }

private:
    CWaveRaster& raster_;
    Rect saved_;
};

// Sets its own start point, so it does not depend on where the last line ended, unlike
// DrawClippedSegment.
void Line(CWaveRaster& r, int x1, int y1, int x2, int y2)
{
    r.MoveTo(x1, y1);
    r.LineTo(x2, y2);
}

// A channel ready to draw. The record pointer refers into the caller's group, and the item's index
// is also that of its channel in the reducer and of its block in the results.
struct AnalogItem {
    const CChDispInfo* record = nullptr;
    int graph = 0;
    RowMapping rows;
};

// Draws one vertical stroke per column, joined to the column before. results[0] only supplies the
// rows to join from; the first stroke comes from results[1]. With G 50 and startColumn 10,
// results[1] is drawn at x 60 and results[2] at 61.
void DrawReduced(CWaveRaster& raster, const ColumnPlan& plan, const RunExtremes* results, std::size_t done, int G,
                 const RowMapping& m, ColorRef pixelColor)
{
    if (done == 0 || IsEmpty(results[0]))
        return;
    int pa = m.LimitedRow(results[0].max), pb = m.LimitedRow(results[0].min);
    int px = G + static_cast<int>(plan.startColumn);
    const auto join = [&](int x, const RunExtremes& e) {
        // An empty column leaves the remembered rows and x alone, so the next column with samples
        // joins across the gap.
        if (IsEmpty(e))
            return;
        const int a = m.LimitedRow(e.max), b = m.LimitedRow(e.min);
        DrawColumnJoin(raster, x, a, b, px, pa, pb, pixelColor);
        pa = a;
        pb = b;
        px = x;
    };
    // After an abort only the first `done` results are filled, and one of them is the starting
    // run.
    const std::size_t loops = std::min(plan.loopRuns, done - 1);
    for (std::size_t k = 1; k <= loops; ++k)
        join(G + static_cast<int>(plan.startColumn) + static_cast<int>(k) - 1, results[k]);
    // The tail is the last run of the plan, so it is drawn only when every run was reduced.
    if (plan.hasTail && done == plan.runs.size())
        join(G + static_cast<int>(plan.tailColumn), results[plan.runs.size() - 1]);
}

// Joins the runs' max values with straight lines, `step` pixels apart: with startColumn 0 and step
// 20 the points lie at G, G + 20, G + 40. An empty run ends the trace, whereas DrawReduced skips
// over it.
void DrawExpanded(CWaveRaster& raster, const ColumnPlan& plan, const RunExtremes* results, std::size_t done, int G,
                  const Rect& graph, const RowMapping& m)
{
    if (done == 0 || IsEmpty(results[0]))
        return;
    int px = G + static_cast<int>(plan.startColumn);
    raster.MoveTo(px, m.LimitedRow(results[0].max));
    // The unlimited row is kept for the slope; a limited one would shift the point where the line
    // leaves the graph.
    int py = m.Row(results[0].max);
    const std::size_t points = std::min(plan.loopRuns, done);
    for (std::size_t i = 0; i < points; ++i) {
        if (IsEmpty(results[i]))
            break;
        const int x = G + static_cast<int>(plan.startColumn + static_cast<std::int64_t>(i) * plan.step);
        const int y = m.Row(results[i].max);
        DrawClippedSegment(raster, x, y, px, py, graph.top - 2, graph.bottom + 1);
        px = x;
        py = y;
    }
}

// Graph 0 gives the horizontal extent for all graphs, so there must be at least one; DrawAll
// checks this first.
ColumnPlan PlanFor(const CWaveRaster& raster, const WaveformFrame& frame)
{
    ColumnPlanInput in = frame.columns;
    in.pairFlag = frame.pairFlag;
    in.graphLeft = frame.graphs[0].left;
    in.graphRight = frame.graphs[0].right;
    in.clipLeft = raster.Clip().left;
    in.clipRight = raster.Clip().right;
    return PlanColumns(in);
}

// The record's offset must lie between -1 and 1 - firstGain, with a tolerance of 0.01: a gain of
// 0.25 allows -1.01 to 0.76. Extended data also requires that the channel was recorded.
bool LogicDrawn(const CChDispInfo& r, double firstGain, const WaveformFrame& frame)
{
    return r.pixelOffset >= -1.01 && r.pixelOffset <= (1.0 - firstGain) + 0.01 && r.graph >= 0 &&
           r.graph < frame.graphCount && r.show && (!frame.area.extended || r.recorded);
}

}  // namespace

// Draws a column's row range and stretches it to meet the previous column's range, so the trace
// has no vertical gap. Rows grow downward: after rows 10 to 20, a column of 30 to 40 is drawn from
// 20 to 40, and overlapping ranges need no stretching. The order within each pair of rows does not
// matter.
void DrawColumnJoin(CWaveRaster& raster, int x, int rowA, int rowB, int px, int pa, int pb, ColorRef color)
{
    const int top = std::min(rowA, rowB), bottom = std::max(rowA, rowB);
    const int ptop = std::min(pa, pb), pbottom = std::max(pa, pb);
    if (top == bottom) {
        if (ptop > bottom)
            Line(raster, x, ptop, x, top);
        else if (top > pbottom)
            Line(raster, x, pbottom, x, top);
        else
            Line(raster, px, top, x, top);
        // `color` is used only for this pixel, which marks a one-row column; the lines use the
        // current pen.
        raster.SetPixel(x, top, color);
        return;
    }
    if (ptop >= bottom)
        Line(raster, x, ptop, x, top);
    else if (pbottom <= top)
        Line(raster, x, pbottom, x, bottom);
    else
        Line(raster, x, top, x, bottom);
}

// Continues from the raster's current position, which must already be (x1, y1) limited to rows b1
// to b2, and ends at x2 with y2 limited likewise, ready for the next segment. Parts outside the
// band run along its edge. For a band of 0 to 100, a segment from (0, 50) to (10, 150) goes to (5,
// 100) and then to (10, 100).
void DrawClippedSegment(CWaveRaster& raster, int x2, int y2, int x1, int y1, int b1, int b2)
{
    const auto zone = [&](int y) { return y < b1 ? -1 : (y > b2 ? 1 : 0); };
    const int z1 = zone(y1), z2 = zone(y2);
    const std::int64_t dx = x2 - x1;
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(y2) - y1);
    const auto xAt = [&](int b) {
        return static_cast<int>(x1 + dx * std::llabs(static_cast<std::int64_t>(b) - y1) / (dy ? dy : 1));
    };
    const auto edge = [&](int z) { return z < 0 ? b1 : b2; };
    if (z1 == z2) {
        raster.LineTo(x2, z1 == 0 ? y2 : edge(z1));
        return;
    }
    // The segment crosses the whole band, so it enters at one edge and leaves at the other.
    if (z1 != 0 && z2 != 0) {
        raster.LineTo(xAt(edge(z1)), edge(z1));
        raster.LineTo(xAt(edge(z2)), edge(z2));
        raster.LineTo(x2, edge(z2));
        return;
    }
    if (z1 != 0) {
        raster.LineTo(xAt(edge(z1)), edge(z1));
        raster.LineTo(x2, y2);
        return;
    }
    raster.LineTo(xAt(edge(z2)), edge(z2));
    raster.LineTo(x2, edge(z2));
}

// Counts one step per shown analog or pulse record and a single one for all logic records, which
// DrawLogic draws in one pass: 3 analog, 2 pulse and 8 logic records give 6.
int CWaveformRenderer::ProgressSteps(const WaveGroup& group, const WaveformFrame& frame)
{
    int n = 0;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords); ++i)
        n += group.analog[i].show ? 1 : 0;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords); ++i)
        n += group.pulse[i].show ? 1 : 0;
    bool logic = false;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(group.logicCount, kMaxLogicRecords); ++i)
        logic = logic || group.logic[i].show;
    return n + (logic ? 1 : 0);
}

// Returns false only when drawing was cut short; no sample data, no graphs or an invalid plan
// count as finished.
bool CWaveformRenderer::DrawAll(CWaveRaster& raster, const WaveGroup& group, const WaveGroup& group0,
                                const WaveformFrame& frame, const WavePens& pens, const CWaveEnvelope* envelope,
                                const WaveformCallbacks& cb)
{
    if (!frame.area.data || frame.graphCount <= 0)
        return true;
    const ColumnPlan plan = PlanFor(raster, frame);
    if (!plan.valid)
        return true;
    if (!DrawLogic(raster, group, group0, frame, plan, cb))
        return false;

    // Pulse records in record order (second family only), then analog records in draw order.
    std::vector<AnalogItem> items;
    std::vector<SampleChannel> channels;
    int unusable = 0;  // shown records that draw nothing still step the progress
    const auto add = [&](const CChDispInfo& r, bool pulse) {
        if (!r.show)
            return;
        const SampleChannel ch = pulse ? MakePulseChannel(frame.area, r) : MakeAnalogChannel(frame.area, r);
        // In extended data, records of an odd record set are left out when the set ratio is not 1;
        // DrawLogic applies the same rule.
        const bool oddSet = frame.area.extended && r.recordSet % 2 != 0 && frame.recordSetRatio != 1;
        // The graph index has to be checked here, before it indexes the frame's arrays below.
        if (r.graph < 0 || r.graph >= frame.graphCount || !ch.valid || oddSet) {
            ++unusable;
            return;
        }
        const auto g = static_cast<std::size_t>(r.graph);
        AnalogItem item{&r, r.graph,
                        MakeRowMapping(r, ch.kind, frame.graphs[g].top, frame.originY[g], frame.halfHeight[g],
                                       frame.voltDivisions, frame.pixelsPerVoltDiv)};
        // A gain that is not finite (no divisor) would put every sample on an arbitrary row.
        if (!item.rows.Usable()) {
            ++unusable;
            return;
        }
        // Both lists grow together, so index i means the same channel in each.
        items.push_back(item);
        channels.push_back(ch);
    };
    if (frame.area.extended)
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords); ++i)
            add(group.pulse[i], true);
    std::vector<std::uint32_t> order(std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords));
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The largest key is drawn first and the smallest ends up on top: keys 0, 2, 1 give the order
    // 1, 2, 0. Equal keys keep their record order.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return group.analog[a].drawOrderKey > group.analog[b].drawOrderKey;
    });
    for (std::uint32_t i : order)
        add(group.analog[i], false);

    const CColumnReducer reducer(std::move(channels));
    const std::size_t k = plan.runs.size();
    // Each item owns k consecutive results: with 800 runs, run 5 of item 2 is at 1605.
    std::vector<RunExtremes> results(items.size() * k);
    std::size_t done = k;
    // An escape is polled only in reduced mode; expanded mode passes an empty function.
    if (!items.empty())
        done = reducer.ReduceOnCores(plan.runs, envelope, results,
                                     plan.reduction ? cb.checkEscape : std::function<bool()>{});
    const bool aborted = done < k;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CChDispInfo& r = *items[i].record;
        const Rect& graph = frame.graphs[static_cast<std::size_t>(items[i].graph)];
        GraphClip clip(raster, graph);
        raster.SetPen(r.pen.color, r.pen.width);
        if (plan.reduction)
            DrawReduced(raster, plan, &results[i * k], done, graph.left, items[i].rows, pens.MapColorOrBlack(r.color));
        else
            DrawExpanded(raster, plan, &results[i * k], done, graph.left, graph, items[i].rows);
        if (cb.stepProgress)
            cb.stepProgress();
        // The first item has been drawn with the runs that were finished; the others are dropped.
        if (aborted)
            return false;
    }
    for (int i = 0; i < unusable && cb.stepProgress; ++i)
        cb.stepProgress();
    return true;
}

// Draws all logic channels column by column, so an escape stops them at the same column. Returns
// false only after an escape; having nothing to draw returns true.
bool CWaveformRenderer::DrawLogic(CWaveRaster& raster, const WaveGroup& group, const WaveGroup& group0,
                                  const WaveformFrame& frame, const ColumnPlan& plan, const WaveformCallbacks& cb)
{
    const std::uint32_t count = std::min<std::uint32_t>(group.logicCount, kMaxLogicRecords);
    if (count == 0)
        return true;
    const double firstGain = group.logic[0].pixelGain;
    std::vector<const CChDispInfo*> drawn;
    for (std::uint32_t i = 0; i < count; ++i)
        if (LogicDrawn(group.logic[i], firstGain, frame))
            drawn.push_back(&group.logic[i]);
    if (drawn.empty())
        return true;
    const bool wide = frame.area.extended;
    if (wide && group.logic[0].recordSet % 2 != 0 && frame.recordSetRatio != 1)
        return true;
    LogicSource source;
    if (!wide) {
        source = MakeLogicSource(frame.area, group, group0, frame.logicUnits);
        if (!source.valid)
            return true;
    }
    const int ep = frame.extraPixel;
    const int G = frame.graphs[0].left;
    struct State {
        int hi = 0, lo = 0, row = 0;
    };
    std::vector<State> prev(drawn.size());
    const auto levels = [&](std::size_t i, const LogicRun& shared, const ColumnRun& run, int& hi, int& lo) {
        // Extended data is read per channel; otherwise one read per run holds the bits of all
        // channels, and each picks its own.
        const LogicRun own = wide ? ReadLogicRunWide(frame.area, *drawn[i], run.start, run.count) : shared;
        own.Levels(drawn[i]->logicBit, hi, lo);
    };
    const auto rowOf = [&](const CChDispInfo& r, int v) {
        const auto g = static_cast<std::size_t>(r.graph);
        return frame.graphs[g].top + LogicToPixelY(v, r, frame.originY[g], frame.halfHeight[g]);
    };
    const auto sharedRun = [&](const ColumnRun& run) {
        return wide ? LogicRun{} : ReadLogicRun(source, run.start, run.count);
    };
    // Clip and pen are set anew for every channel in every column, because the channels take turns
    // within a column.
    const auto withGraph = [&](const CChDispInfo& r, auto draw) {
        GraphClip clip(raster, frame.graphs[static_cast<std::size_t>(r.graph)]);
        raster.SetPen(r.pen.color, r.pen.width);
        draw();
    };

    {
        // The first run gives each channel a previous state, so the first column drawn has
        // something to compare with.
        const LogicRun first = sharedRun(plan.runs[0]);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            levels(i, first, plan.runs[0], prev[i].hi, prev[i].lo);
            prev[i].row = rowOf(*drawn[i], prev[i].hi);
        }
    }
    bool aborted = false;
    if (plan.reduction) {
        int px = G + static_cast<int>(plan.startColumn);
        const auto column = [&](int x, const ColumnRun& run) {
            const LogicRun shared = sharedRun(run);
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                const CChDispInfo& r = *drawn[i];
                int hi, lo;
                levels(i, shared, run, hi, lo);
                State& p = prev[i];
                withGraph(r, [&] {
                    const int row1 = rowOf(r, 1), row0 = rowOf(r, 0);
                    // Equal levels mean the signal did not change within the column. If it differs
                    // from a steady previous column, only the vertical edge is drawn; otherwise
                    // the level runs on from px, two rows thick when high.
                    if (hi == lo) {
                        const int row = hi ? row1 : row0;
                        if (p.hi == p.lo && p.hi != hi) {
                            if (hi == 0)
                                Line(raster, x, row1, x, row0 + ep);  // falling edge
                            else
                                Line(raster, x, row1, x, row0 + ep);  // rising edge
                        } else {
                            Line(raster, px, row, x + 1, row);
                            if (hi)
                                Line(raster, px, row + 1, x + ep, row + 1);
                        }
                    } else {
                        // Both levels occur in this column, so it becomes a vertical stroke
                        // between the two rows.
                        Line(raster, x, row0, x, row1 - ep);
                    }
                });
                p.hi = hi;
                p.lo = lo;
            }
            px = x;
        };
        // Starts at 1 because run 0 was used up as the previous state.
        for (std::size_t k = 1; k <= plan.loopRuns && !aborted; ++k) {
            column(G + static_cast<int>(plan.startColumn) + static_cast<int>(k) - 1, plan.runs[k]);
            aborted = cb.checkEscape && cb.checkEscape();
        }
        if (!aborted && plan.hasTail)
            column(G + static_cast<int>(plan.tailColumn), plan.runs.back());
    } else {
        int px = G + static_cast<int>(plan.startColumn);
        // Starts at 0, unlike reduced mode: the first point lies at px itself and only sets the
        // start.
        for (std::size_t k = 0; k < plan.loopRuns && !aborted; ++k) {
            const int x = G + static_cast<int>(plan.startColumn + static_cast<std::int64_t>(k) * plan.step);
            const LogicRun shared = sharedRun(plan.runs[k]);
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                const CChDispInfo& r = *drawn[i];
                int v, lo;
                levels(i, shared, plan.runs[k], v, lo);
                const int row = rowOf(r, v);
                State& p = prev[i];
                withGraph(r, [&] {
                    if (row == p.row) {
                        Line(raster, px, row, x, row);
                        if (v == 1)
                            Line(raster, px, row + 1, x, row + 1);
                    } else {
                        // The old level is held up to x and the jump is drawn there. A new level
                        // of 0 means the held one was high, so that stretch gets its second row.
                        raster.MoveTo(px, p.row);
                        raster.LineTo(x, p.row);
                        raster.LineTo(x, row);
                        if (v == 0)
                            Line(raster, px, p.row + 1, x, p.row + 1);
                    }
                });
                p.row = row;
            }
            px = x;
            aborted = cb.checkEscape && cb.checkEscape();
        }
    }
    // One step for all channels together, made after an escape as well.
    if (cb.stepProgress)
        cb.stepProgress();
    return !aborted;
}

}  // namespace quon
