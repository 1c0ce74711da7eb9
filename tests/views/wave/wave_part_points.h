#pragma once
// Where on a time-axis view a part lies, found as the user finds it: by pointing, through the view's own
// hit test; and what its picture shows there.
#include "views/wave/wave_view.h"
#include "views/common/core/wave_hit_test.h"

#include <functional>
#include <optional>

namespace quon::test {

// The first point (in rows from the top) where the hit test finds `part` and the record passes `accept`.
inline std::optional<QPoint> PointOfPart(const CWaveView& view, int part,
                                         const std::function<bool(const WaveHitRecord&)>& accept = {})
{
    for (int y = 1; y < view.height(); y += 2)
        for (int x = 1; x < view.width(); x += 2) {
            WaveHitRecord hit;
            hit.x = x;
            hit.y = y;
            if (view.HitTestPart(&hit) == part && (!accept || accept(hit)))
                return QPoint(x, y);
        }
    return std::nullopt;
}

// Pixels of `colour` in every third row and column of the first graph of the view's picture.
inline int GraphPixelsOf(const CWaveView& view, QRgb colour)
{
    const Rect& g = view.Layout().graph[0];
    int n = 0;
    for (int y = g.top; y < g.bottom; y += 3)
        for (int x = g.left; x < g.right; x += 3)
            n += view.WaveImage().pixel(x, y) == colour;
    return n;
}

}  // namespace quon::test
