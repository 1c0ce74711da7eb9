#pragma once
// The background grid of one graph of the time-axis view, drawn straight into the image's raster.
// Vertical lines and dots are placed by their distance from the trigger in pixels, so they move with the
// waveform when the view scrolls.
#include "common/color.h"
#include "common/rect.h"
#include "views/common/core/wave_magnification.h"
#include "views/common/core/wave_raster.h"

#include <array>
#include <cstdint>

namespace quon {

// Bits of "GridType".
constexpr int kGridHorzEmphasis = 0x1;
constexpr int kGridHorzAux = 0x2;
constexpr int kGridVertEmphasis = 0x4;
constexpr int kGridVertAux = 0x8;
constexpr int kGridDots = 0x10;

struct GridInput {
    Rect graph;
    Rect area;  // the graph within the raster's clip
    int voltDivisions = 10;
    int pixelsPerVoltDiv = 0;
    int pixelsPerTimeDiv = 20;
    VoltStep step;
    int gridType = 15;
    bool auxSolidH = false;
    bool auxSolidV = false;
    bool screen = true;   // dotted lines pixel by pixel, with the scroll phase
    bool sizing = false;  // no dots while the frame is sized or moved
    // Pixels from the trigger to the graph's left edge: ((first + scroll - trigger) / numerator) x denominator.
    std::int64_t triggerPixels = 0;
    // Pixels scrolled: ((scroll / numerator) x denominator); the phase of dotted horizontal lines.
    std::int64_t scrollPixels = 0;
    ColorRef auxColor = 0;
    ColorRef emphasisColor = 0;
    ColorRef dotColor = 0;
};

// Pixels from the trigger to the graph's left edge and pixels scrolled, for GridInput; a numerator below 1
// counts as 1.
std::int64_t TriggerPixels(std::int64_t first, std::int64_t scroll, std::int64_t trigger, int numerator, int denominator);

// Kind of the horizontal grid line at division k: 0 none, 1 auxiliary, 2 emphasis.
int HorzGridLineKind(const GridInput& in, int k);
// Kind of the vertical grid line at a column `c` pixels from the trigger: 0 none, 1 auxiliary, 2 emphasis.
int VertGridLineKind(const GridInput& in, std::int64_t c);

// Dots, then auxiliary lines, then emphasis lines, all within in.area.
void DrawGridLines(CWaveRaster& raster, const GridInput& in);

}  // namespace quon
