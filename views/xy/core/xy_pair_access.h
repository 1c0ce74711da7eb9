#pragma once
// The accessors through which the Waveform Control, the graph settings and the XY cursor window read and
// change one pair of a page. A pair at or beyond the page's count is ignored by the setters and answered
// with the default; none of them redraws.
#include "common/color.h"
#include "views/common/core/wave_group.h"

namespace quon {

bool IsPairShown(const WaveGroup& page, int pair);                            // false
void SetPairShown(WaveGroup& page, int pair, bool shown);
// Bits 24-31 unit, 16-23 kind (0 analog, 1 pulse), 0-15 channel; axis 0 X, 1 Y.
int GetPairChannel(const WaveGroup& page, int pair, int axis);                // 0
// Also caches the index of the channel's display record in the page (-1 without one).
void SetPairChannel(WaveGroup& page, int pair, int axis, int unit, int channel, int kind);
ColorRef GetPairColor(const WaveGroup& page, int pair);                       // 0
void SetPairColor(WaveGroup& page, int pair, ColorRef color);
bool GetPairGaugeShown(const WaveGroup& page, int pair, int axis);            // true
void SetPairGaugeShown(WaveGroup& page, int pair, int axis, bool shown);
int GetPairGraph(const WaveGroup& page, int pair);                            // 0
// The current graph and the pair's entry of the current layout.
void SetPairGraph(WaveGroup& page, int pair, int graph, int layoutIndex);
int GetPairGraphForLayout(const WaveGroup& page, int pair, int rows, int columns);  // 0
int GetPairStyle(const WaveGroup& page, int pair);                            // 0
void SetPairStyle(WaveGroup& page, int pair, int style);                      // ignores styles above 9
int GetPairWidth(const WaveGroup& page, int pair);                            // 1
void SetPairWidth(WaveGroup& page, int pair, int width);

}  // namespace quon
