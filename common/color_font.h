#pragma once
// Colour and font helpers that go with the drawing primitives.
#include "common/color.h"
#include "common/log_font.h"

namespace quon {

// Grey of the same brightness: (30 R + 59 G + 11 B) / 100.
ColorRef ColorToGray(ColorRef color);
// Each component times the factor, limited to 0..255.
ColorRef ScaleColor(ColorRef color, double factor);
// The font height that asks the font mapper for a character height of `points` at `dpi`.
int PointsToLogicalHeight(int points, int dpi);
// The starting point of every font the program builds: "Times New Roman" of the given height and weight.
void InitLogFont(LogFont& font, int height, int weight);

}  // namespace quon
