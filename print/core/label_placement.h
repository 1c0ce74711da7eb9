#pragma once
// Where a channel's label goes beside its trace on a printed graph: centred over the trace point, 10 mm
// above or below it (towards the middle of the graph), moved into the nearest gap between the labels
// placed before it so that no two labels of a block overlap where a gap exists. Plot units, y downwards.
#include "print/core/graph_dc.h"

#include <vector>

namespace quon {

enum LabelAlign { LabelCentred = 0, LabelLeft = 1 };

// The obstacles a label of the column [left, right) must keep clear of: the labels placed so far that
// reach into the column, the band 200 above and below the trace point at `pointY`, and a one-unit
// sentinel above and below the plot; sorted by top.
std::vector<PlotRect> CollectLabelObstacles(const std::vector<PlotRect>& placed, int left, int right,
                                            const PlotRect& plot, int pointY);
// Moves `r` into a gap between the obstacles, searching upwards or downwards from where it is. False
// when no gap of its height lies that way.
bool FindLabelGap(PlotRect& r, const std::vector<PlotRect>& obstacles, bool upward);
// The label of size w x h for the trace point (x, y), appended to `placed`; false (nothing appended) when
// it fits neither above nor below the point.
bool PlaceLabels(PlotRect& out, std::vector<PlotRect>& placed, const PlotRect& plot, PlotPoint point, PlotSize size,
                 LabelAlign& align);

}  // namespace quon
