/*
 * Maps a stretch of samples to a thin bar on the screen, and picks that stretch from whichever
 * time cursors are shown.
 */
#include "views/wave/core/wave_status_bar.h"

#include <algorithm>

namespace quon {

Rect StatusBarRect(const StatusBarInput& in, std::int64_t start, std::int64_t end, int row)
{
    if (in.last == 0xFFFFFFFFu || in.last < in.first || in.numerator <= 0 || in.denominator <= 0)
        return {};
    const std::int64_t A = in.numerator, D = in.denominator, P = in.scroll;
    const std::int64_t W = static_cast<std::int64_t>(in.pixelsPerTimeDiv) * in.timeDivisions + 1;
    const std::int64_t S = W * A / D;
    const std::int64_t s = start - in.first, e = end - in.first;
    if (s > P + S || e < P)
        return {};
    // Dividing before multiplying keeps the bar on whole steps of A samples: with P 0 and A/D
    // 10/1, samples 25 to 47 of the range give columns 2 to 4, a bar 3 pixels wide.
    const std::int64_t x1 = s >= P ? (s - P) / A * D : 0;
    const std::int64_t x2 = (P <= e && e <= P + S) ? (e - P) / A * D : W;
    Rect r;
    r.left = in.band.left + static_cast<int>(x1);
    r.right = r.left + static_cast<int>(std::min(W, x2 - x1 + 1));
    // Rows sit 3 pixels apart and are 2 high, which leaves a gap of one.
    r.top = in.band.top + 3 * row;
    r.bottom = r.top + 2;
    return r;
}

bool CursorBarStretch(bool aShown, std::int64_t a, bool bShown, std::int64_t b, std::uint32_t first,
                      std::uint32_t last, std::int64_t& start, std::int64_t& end)
{
    if (!aShown && !bShown)
        return false;
    if (aShown && bShown) {
        start = std::min(a, b);
        end = std::max(a, b);
    } else if (aShown) {
        start = a;
        end = last;
    } else {
        start = first;
        end = b;
    }
    return true;
}

}  // namespace quon
