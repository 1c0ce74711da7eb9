#pragma once
// The graph of the XY view under its plots: background, grid lines and dots, drawn straight into the
// image's raster; and which pair each gauge row shows, with the placing of the X gauge's Detail values.
#include "common/color.h"
#include "common/rect.h"
#include "views/common/core/wave_raster.h"

#include <array>
#include <functional>
#include <span>
#include <vector>

namespace quon {

struct XyGridInput {
    Rect graph;
    int divisions = 10;
    int pixelsPerDiv = 1;
    int phase = 0;            // emphasis lines fall on divisions k with k mod 5 = phase
    int gridType = 15;        // 1 horizontal emphasis, 2 horizontal auxiliary, 4 and 8 vertical, 16 dots
    bool auxSolidH = false;
    bool auxSolidV = false;
    bool paper = false;       // printer or metafile: lines one pixel shorter, dotted lines by the pen
    ColorRef buttonFace = 0;  // around the graph on the screen
    ColorRef background = 0;
    ColorRef emphasis = 0;
    ColorRef aux = 0;
    ColorRef dot = 0;
};

// Kind of the grid line at division k: 0 none, 1 auxiliary, 2 emphasis. `emphasisBit` and `auxBit` are
// the GridType bits of that direction.
int XyGridLineKind(int gridType, int emphasisBit, int auxBit, int k, int divisions, int phase);
// Background, lines and dots of one graph, within the raster's clip.
void DrawXyGraphFrame(CWaveRaster& raster, const XyGridInput& in);

// ---- Gauge rows.
struct XyGaugeCandidate {
    bool shown = false;
    bool gauge = false;  // the pair's gauge flag of that axis
    int graph = 0;
};
// X gauge of `graph`: rows 0 .. rows - 1 get the shown pairs with their X gauge flag, in index order.
// Every entry of `table` is -1 first.
void AssignXyXGaugeRows(std::span<const XyGaugeCandidate> pairs, int graph, int rows, std::span<int> table);
// Y gauges: each shown slot has `rows` rows (a hidden slot none), in all at most `pairCount`. With both
// slots shown the left takes the 1st, 3rd, ... pair and the right the 2nd, 4th, ...
void AssignXyYGaugeRows(std::span<const XyGaugeCandidate> pairs, int graph, bool leftShown, int leftRows,
                        bool rightShown, int rightRows, int pairCount, std::span<int> left, std::span<int> right);

// A value box of the X gauge's Detail type, placed in the row.
struct XyDetailBox {
    int k = 0;  // the division, counted from the right edge
    int left = 0;
    int right = 0;
    int align = 0;  // 0 centred, 1 left, 2 right
};
// The boxes of the emphasis divisions, each (width + 1) / 2 either side of right - k x pixels per division,
// moved inside the row at its ends. When the second box overlaps the first, the odd divisions are left out.
std::vector<XyDetailBox> PlaceXyDetailValues(int rowLeft, int rowRight, int divisions, int pixelsPerDiv, int phase,
                                             const std::function<int(int k)>& textWidth);

// The height of a font (negative: character height) moved toward 0 one unit at a time while `length`
// of the texts at that height exceeds `room`, never below a magnitude of 3.
int ShrinkXyGaugeFont(int height, int room, const std::function<int(int height)>& length);

// Where the zero triangle of a gauge goes between `low` and `high` (the graph's edges): the integer part of
// (low + high) / 2 + sign x (high - low - 1) / 2 x zero; false for a zero position outside -1 .. 1.
bool XyZeroMarkPosition(int low, int high, double zero, bool upward, int* at);

}  // namespace quon
