/*
 * Turns a scroll-bar action into a sample position: the action picks a raw target, which is
 * rounded to a whole pixel column when a column holds several samples and then clamped to the
 * bar's range.
 */
#include "views/wave/core/wave_scroll_action.h"

namespace quon {

std::int64_t TimeScrollTarget(int code, const TimeScrollBarInput& bar)
{
    const std::int64_t n = bar.ratio.numerator > 0 ? bar.ratio.numerator : 1;
    const std::int64_t d = bar.ratio.denominator > 0 ? bar.ratio.denominator : 1;
    const std::int64_t line = kScrollLineColumns * n / d;
    std::int64_t p = bar.position;
    switch (code) {
    case kScrollLineLeft: p -= line; break;
    case kScrollLineRight: p += line; break;
    case kScrollPageLeft: p -= bar.page; break;
    case kScrollPageRight: p += bar.page; break;
    case kScrollThumbPosition: p = bar.position; break;
    case kScrollThumbTrack: p = bar.trackPosition; break;
    case kScrollLeft: p = bar.minimum; break;
    case kScrollRight: p = bar.dataCount - 1; break;
    default: break;
    }
    std::int64_t highest = 0;
    if (n > 1) {
        // Truncation toward zero, as for every other pixel column of the view.
        p = p / n * n;
        // With maximum 999, page 100 and 10 samples per column, the last position is 990 - 100 =
        // 890.
        highest = std::int64_t{bar.maximum} / n * n - bar.page;
    } else {
        highest = std::int64_t{bar.maximum} - bar.page + 1;
    }
    if (p > highest)
        p = highest;
    // Checked last, so a page larger than the range ends at the minimum.
    if (p < bar.minimum)
        p = bar.minimum;
    return p;
}

}  // namespace quon
