#pragma once
// Arithmetic behind translucent tool windows and the largest-monitor query.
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

}  // namespace quon
