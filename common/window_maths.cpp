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

namespace {

// The window moved, as little as can be, to lie inside the screen; its left and top win when it is larger.
Rect Inside(Rect r, const Rect& screen)
{
    const int w = r.Width(), h = r.Height();
    r.left = std::max(screen.left, std::min(r.left, screen.right - w));
    r.top = std::max(screen.top, std::min(r.top, screen.bottom - h));
    return {r.left, r.top, r.left + w, r.top + h};
}

}  // namespace

Rect FitInto(const Rect& frame, const Rect& area)
{
    const int w = std::min(frame.Width(), area.Width()), h = std::min(frame.Height(), area.Height());
    return Inside({frame.left, frame.top, frame.left + w, frame.top + h}, area);
}

WindowPos PlaceToolWindow(const Rect& anchor, int width, int height, const std::vector<Rect>& taken, const Rect& screen,
                          int step)
{
    std::vector<int> xs = {anchor.right, anchor.left - width};
    std::vector<int> ys = {anchor.top};
    for (const Rect& t : taken) {
        xs.push_back(t.right);
        ys.push_back(t.bottom);
    }
    std::sort(ys.begin(), ys.end());
    const auto covers = [&](const Rect& r) {
        return std::any_of(taken.begin(), taken.end(), [&](const Rect& t) { return t.Intersects(r); });
    };
    for (int x : xs)
        for (int y : ys) {
            if (y < anchor.top)
                continue;
            // Beside the anchor, not below it: that room is the cascade's.
            const Rect r = Inside({x, y, x + width, y + height}, screen);
            if (r.top < anchor.bottom && !covers(r) && !r.Intersects(anchor))
                return {r.left, r.top};
        }
    // No room beside the anchor: a cascade, each window a caption's height right of and below the last, from
    // the screen's top over the anchor's left edge. It starts that high so that the windows that follow fit
    // under the captions above them; windows placed over the anchor's edge, in columns down the screen, had
    // left captions across its middle that a tall window could not keep clear of. Then the cascade from one
    // of the open windows, the last opened first; the first place where the window covers the caption of
    // none, failing that, of as few as can be.
    const auto captionsCovered = [&](const Rect& r) {
        return std::count_if(taken.begin(), taken.end(),
                             [&](const Rect& t) { return Rect{t.left, t.top, t.right, t.top + step}.Intersects(r); });
    };
    std::vector<Rect> starts = {{anchor.left, screen.top, anchor.left + width, screen.top + height}};
    starts.insert(starts.end(), taken.rbegin(), taken.rend());
    Rect best = Inside(starts.front(), screen);
    auto fewest = captionsCovered(best);
    for (std::size_t s = 0; s < starts.size() && fewest > 0; ++s)
        for (int k = s == 0 ? 0 : 1; k < 64; ++k) {
            const int x = starts[s].left + k * step, y = starts[s].top + k * step;
            const Rect r = Inside({x, y, x + width, y + height}, screen);
            const auto covered = captionsCovered(r);
            if (covered < fewest) {
                best = r;
                fewest = covered;
                if (covered == 0)
                    break;
            }
        }
    // Off the cascades, any place clear of the captions: at the screen's edges or an open window's, and
    // under a caption or a window.
    std::vector<int> gx = {screen.left, screen.right - width, anchor.left};
    std::vector<int> gy = {screen.top, anchor.top};
    for (const Rect& t : taken) {
        gx.insert(gx.end(), {t.left, t.right, t.left - width, t.right - width});
        gy.insert(gy.end(), {t.top + step, t.bottom});
    }
    std::sort(gy.begin(), gy.end());
    for (int y : gy)
        for (int x : gx) {
            if (fewest == 0)
                return {best.left, best.top};
            const Rect r = Inside({x, y, x + width, y + height}, screen);
            if (const auto covered = captionsCovered(r); covered < fewest) {
                best = r;
                fewest = covered;
            }
        }
    return {best.left, best.top};
}

}  // namespace quon
