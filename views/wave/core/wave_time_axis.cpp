/*
 * Places time-axis labels in one of two layouts: grid labels that move with the scroll position
 * and count from the trigger, or fixed labels at both ends of the graph with a text area between
 * them.
 */
#include "views/wave/core/wave_time_axis.h"

#include <algorithm>

namespace quon {

std::vector<TimeAxisLabel> GridTimeLabels(const TimeAxisInput& in)
{
    std::vector<TimeAxisLabel> labels;
    const std::int64_t a = std::int64_t{5} * in.pixelsPerTimeDiv;
    if (a <= 0 || in.numerator <= 0 || in.denominator <= 0)
        return labels;
    const std::int64_t rel = in.first + in.scroll - in.trigger;
    const std::int64_t step = std::int64_t{in.numerator} * a / in.denominator;
    if (step <= 0)
        return labels;
    // With 100 pixels and 1000 samples between labels, rel 2500 gives phase 50 and base 2000, so k
    // = 0 falls left of the graph and k = 1 puts 3000 at pixel 50. Both values truncate toward
    // zero, so a view before the trigger works too: -2500 puts -2000 at pixel 50.
    const std::int64_t phase = ((rel / in.numerator) * in.denominator) % a;
    const std::int64_t base = (rel / step) * step;
    const std::int64_t half = (a - 2) / 2;
    for (int k = 0; k < 20; ++k) {
        const std::int64_t x = in.graphLeft + k * a - phase;
        if (x < in.graphLeft || x > in.graphRight)
            continue;
        labels.push_back({base + k * step,
                          {static_cast<int>(x - half), in.top, static_cast<int>(x + half), in.top + in.height}});
    }
    return labels;
}

TimeAxisEnds EndTimeLabels(const TimeAxisInput& in)
{
    TimeAxisEnds e;
    const int a = 5 * in.pixelsPerTimeDiv;
    const std::int64_t start = in.first + in.scroll;
    e.left = {start, {in.graphLeft, in.top, in.graphLeft + a - 2, in.top + in.height}};
    const std::int64_t span = std::int64_t{in.timeDivisions} * in.pixelsPerTimeDiv * in.numerator /
                              std::max(1, in.denominator);
    e.right = {start + span, {in.graphRight - (a - 2), in.top, in.graphRight, in.top + in.height}};
    if (e.right.rect.left - e.left.rect.right > 10)
        e.middle = {e.left.rect.right, in.top, e.right.rect.left, in.top + in.height};
    return e;
}

std::string TimeAxisMiddleText(const std::string& editText, const std::string& stepName)
{
    return editText + " (" + stepName + "/DIV)";
}

}  // namespace quon
