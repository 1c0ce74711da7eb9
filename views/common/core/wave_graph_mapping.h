#pragma once
// The vertical mapping of every channel of every waveform group: the renderer puts a raw value at row
// halfHeight - ((raw + zeroCode) x pixelGain + pixelOffset) x halfHeight of its graph, so gain and offset
// are in graph half-heights.
#include "views/common/core/wave_display_records.h"

namespace quon {

struct GraphMappingInput {
    int dataFormat = 0;
    int logicSize = 1;        // 0, 1 or 2
    int voltDivisions = 10;   // of the current volt step
    double scaleRatio = 1.0;  // vertical scale ratio of the current graph count
    int logicRows = 8;        // logic rows of a graph at the current graph count and logic size
};

// Fills pixelGain and pixelOffset of every analog, pulse and logic record of all 16 groups.
void LayoutGraphs(WaveDisplayRecords& records, const GraphMappingInput& input);

}  // namespace quon
