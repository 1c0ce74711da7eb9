#include "common/window_maths.h"

#include <algorithm>

namespace quon {

unsigned TranslucencyAlpha(unsigned percent) { return std::min(percent, 100u) * 255u / 100u; }

MonitorSize MaxMonitorSize(const std::vector<Rect>& monitors)
{
    MonitorSize size;
    const std::size_t count = std::min(monitors.size(), kMaxMonitors);
    for (std::size_t i = 0; i < count; ++i) {
        const Rect& m = monitors[i];
        size.width = std::max(size.width, m.Width());
        size.height = std::max(size.height, m.Height());
    }
    return size;
}

}  // namespace quon
