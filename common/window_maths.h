#pragma once
// Arithmetic behind translucent tool windows, the largest-monitor query and where a tool window opens.
#include "common/rect.h"

#include <cstddef>
#include <vector>

namespace quon {

// The constant alpha (0-255) of a window shown at `percent` opacity: percent x 255 / 100 in whole
// numbers, so 50 % gives 127. Percentages above 100 count as 100.
unsigned TranslucencyAlpha(unsigned percent);

struct MonitorSize {
    int width = 0;
    int height = 0;
};
// The monitor list holds at most this many monitors; further ones are ignored.
constexpr std::size_t kMaxMonitors = 16;
// The largest width and the largest height over the first kMaxMonitors monitors, taken independently (they
// may come from different monitors); 0 x 0 for no monitor.
MonitorSize MaxMonitorSize(const std::vector<Rect>& monitors);

// A window's frame rectangle made no larger than `area` and moved, as little as can be, to lie inside it.
Rect FitInto(const Rect& frame, const Rect& area);

// Where a tool window of `width` x `height` without a stored placement opens (its left and top): beside
// `anchor` (the active document window), right of it, else left of it; at its top or below a window already
// there, still beside the anchor; the first such place inside `screen` that covers neither the anchor nor any
// of `taken` (the tool windows open now). Where there is none, the windows cascade by `step` (the height of a
// caption at the top of each frame): from the top of `screen` over the anchor's left edge, else from one of
// `taken`, the last first, to the first place where the window covers no caption of `taken`; off the
// cascades, a place at an edge of `screen` or of `taken` that covers none; where none is left, one where it
// covers the fewest. Always inside `screen` as far as the window fits.
struct WindowPos {
    int x = 0;
    int y = 0;
    friend bool operator==(const WindowPos&, const WindowPos&) = default;
};
WindowPos PlaceToolWindow(const Rect& anchor, int width, int height, const std::vector<Rect>& taken, const Rect& screen,
                          int step);

}  // namespace quon
