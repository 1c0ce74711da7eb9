/*
 * Converts between channel positions and pixel rows while a channel is dragged. The target
 * function begins with the start graph and position, lets the pointer's band replace the graph if
 * the mode allows it, then works out the position inside that graph. It needs the zero-row
 * function when an analog or pulse channel enters another graph, since the recorded start row
 * holds for the start graph alone.
 */
#include "views/wave/core/wave_channel_drag.h"

#include <algorithm>
#include <cmath>

namespace quon {

int ChannelZeroRow(const Rect& graph, int kind, double position, const LogicStacking& logic)
{
    const int span = graph.bottom - graph.top - 1;
    if (kind != kDragKindLogic) {
        const int middle = (graph.top + graph.bottom) / 2;
        return static_cast<int>(middle - span / 2.0 * std::clamp(position, -1.0, 1.0));
    }
    if (logic.percent)
        return static_cast<int>(graph.bottom - span * position / 100.0);
    // The result is the middle of the stacking row: with a span of 100 and 4 rows, position 1
    // gives 25 + 12.5, so 37 pixels below the top.
    const double row = span / static_cast<double>(std::max(1, logic.rows));
    return static_cast<int>(position * row + row / 2 + graph.top);
}

ChannelDragTarget ChannelDragTargetAt(const ChannelDragInput& in, int y)
{
    ChannelDragTarget target{in.startGraph, in.startPosition};
    const int graphs = static_cast<int>(in.graphs.size());
    if (graphs == 0)
        return target;
    if (in.moveMode & kChannelMoveGraph) {
        // Graph g's band runs from the bottom of graph g - 1 to its own bottom; the first starts at the top
        // of the client area and the last ends at its bottom.
        for (int g = 0; g < graphs; ++g) {
            const int top = g == 0 ? 0 : in.graphs[static_cast<std::size_t>(g - 1)].bottom;
            const int bottom = g == graphs - 1 ? in.clientBottom : in.graphs[static_cast<std::size_t>(g)].bottom;
            if (y >= top && y < bottom) {
                target.graph = g;
                break;
            }
        }
    }
    if (!(in.moveMode & 2))
        return target;
    // The start graph may lie outside the list, so the index is limited for this lookup while
    // target.graph keeps its value.
    const Rect& r = in.graphs[static_cast<std::size_t>(std::clamp(target.graph, 0, graphs - 1))];
    const int height = r.bottom - r.top;
    if (in.kind == kDragKindLogic) {
        if (height <= 0)
            return target;
        if (in.logic.percent) {
            target.position = std::clamp((r.bottom - y) * 100 / height, 0, 95);
        } else {
            const int rows = std::max(1, in.logic.rows);
            const int row = static_cast<int>(std::trunc((y - r.top) / (height / static_cast<double>(rows))));
            target.position = std::clamp(row, 0, rows - 1);
        }
        return target;
    }
    const double half = height / 2.0;
    const int clamped = std::clamp(y, r.top - 1, r.bottom + 1);
    const int reference = target.graph == in.startGraph
                              ? in.startRow
                              : ChannelZeroRow(r, in.kind, in.startPosition, in.logic);
    const double grain = in.has24Divisions ? 60.0 : 50.0;
    // The pointer's travel is scaled by the half height and cut toward zero to the grain: 37
    // pixels up from position 0 with a half of 100 gives 18.5 at grain 50, so 18 / 50 = 0.36.
    target.position = std::trunc(((reference - clamped) / std::max(1.0, half) + in.startPosition) * grain) / grain;
    return target;
}

}  // namespace quon
