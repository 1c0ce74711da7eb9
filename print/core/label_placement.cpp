/*
 * Finds a free vertical place for a channel label near its trace point. PlaceLabels fixes the
 * column first, then a starting height from the room above and below the point, then gathers what
 * stands in that column and lets FindLabelGap shift the label up or down. The result joins
 * `placed`, so later calls with the same list avoid it, and the order of calls decides which label
 * moves.
 */
#include "print/core/label_placement.h"

#include <algorithm>

namespace quon {

std::vector<PlotRect> CollectLabelObstacles(const std::vector<PlotRect>& placed, int left, int right,
                                            const PlotRect& plot, int pointY)
{
    std::vector<PlotRect> out;
    out.reserve(placed.size() + 3);
    // The comparisons are strict, so a label that only touches the column or the plot at an edge
    // is no obstacle.
    for (const PlotRect& r : placed)
        if (r.left < right && left < r.right && r.top < plot.bottom && plot.top < r.bottom)
            out.push_back(r);
    out.push_back({left, pointY - 200, right, pointY + 200});
    out.push_back({left, plot.top - 1, right, plot.top});
    out.push_back({left, plot.bottom, right, plot.bottom + 1});
    std::stable_sort(out.begin(), out.end(), [](const PlotRect& a, const PlotRect& b) { return a.top < b.top; });
    return out;
}

bool FindLabelGap(PlotRect& r, const std::vector<PlotRect>& o, bool upward)
{
    const int count = static_cast<int>(o.size());
    const int h = r.bottom - r.top;
    const auto at = [&o](int i) -> const PlotRect& { return o[static_cast<std::size_t>(i)]; };
    if (count < 2)
        return false;
    if (upward) {
        // Looks for the last obstacle that ends at or above the label's top; starting at count - 2
        // keeps at(i + 1) valid.
        int i = count - 2;
        while (i >= 0 && r.top < at(i).bottom)
            --i;
        if (i < 0)
            return false;
        if (at(i + 1).top >= r.bottom)
            return true;
        // With obstacles -1..0, 1500..1900, 2800..3200 and 10000..10001, a label at 1600..2000
        // stops at i = 0, collides with the second obstacle and moves to 1100..1500, flush against
        // it.
        for (int j = i + 1; j >= 1; --j)
            if (at(j).top - at(j - 1).bottom >= h) {
                r.bottom = at(j).top;
                r.top = r.bottom - h;
                return true;
            }
        return false;
    }
    int i = 1;
    while (i < count && at(i).top < r.bottom)
        ++i;
    if (i >= count)
        return false;
    if (r.top >= at(i - 1).bottom)
        return true;
    for (int j = i; j < count; ++j)
        if (at(j).top - at(j - 1).bottom >= h) {
            r.top = at(j - 1).bottom;
            r.bottom = r.top + h;
            return true;
        }
    return false;
}

bool PlaceLabels(PlotRect& out, std::vector<PlotRect>& placed, const PlotRect& plot, PlotPoint point, PlotSize size,
                 LabelAlign& align)
{
    const int w = size.cx;
    const int h = size.cy;
    const int a = point.x;
    const int b = point.y;
    const int T = plot.top;
    const int B = plot.bottom;
    // Adding w back after halving keeps the full width for odd sizes: w = 5 spans a - 2 to a + 3.
    PlotRect r{a - w / 2, 0, a - w / 2 + w, 0};
    align = LabelCentred;
    if (r.left < plot.left) {
        r = {plot.left, 0, plot.left + w, 0};
        if (r.right > plot.right) {
            r.right = plot.right;
            align = LabelLeft;
        }
    } else if (r.right > plot.right) {
        r = {plot.right - w, 0, plot.right, 0};
        if (r.left < plot.left) {
            r.left = plot.left;
            align = LabelLeft;
        }
    }

    // Labels stand towards the middle of the graph, 10 mm from their point; next to an edge they may come
    // closer.
    const int mid = T + (B - T) / 2;
    const bool above = b - h - 1000 >= T;
    const bool below = b + h + 1000 <= B;
    // The 200 equals the band kept round the point, so a label put at the plot's edge still clears
    // that band.
    const bool atTop = b - h - 200 >= T;
    const bool atBottom = b + h + 200 <= B;
    int top = 0;
    if (b <= mid) {
        if (above)
            top = b - h - 1000;
        else if (below)
            top = b + 1000;
        else if (atTop)
            top = T;
        else if (atBottom)
            top = B - h;
        else
            return false;
    } else {
        if (below)
            top = b + 1000;
        else if (above)
            top = b - h - 1000;
        else if (atBottom)
            top = B - h;
        else if (atTop)
            top = T;
        else
            return false;
    }
    r.top = top;
    r.bottom = top + h;

    const std::vector<PlotRect> obstacles = CollectLabelObstacles(placed, r.left, r.right, plot, b);
    const bool isAbove = r.bottom <= b;
    PlotRect moved = r;
    if (FindLabelGap(moved, obstacles, isAbove)) {
        r = moved;
    } else {
        // The second search starts again from the first choice, in the other direction. If it
        // fails too, the label keeps that place, even over another one, and is still recorded.
        moved = r;
        if (FindLabelGap(moved, obstacles, !isAbove))
            r = moved;
    }
    out = {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
           std::max(r.top, r.bottom)};
    placed.push_back(out);
    return true;
}

}  // namespace quon
