/*
 * Calculates the rectangles of the time-axis view from the settings, the client size and the
 * number of graphs. LayoutParts first reserves the margins, then derives whole pixels per division
 * from what remains, places the graphs, and hangs the bands on the graphs' edges. It reads the
 * label margin flag and the gauge band width from its input and does not call TimeLabelMargin or
 * GaugeBandWidth itself, so those values must be settled beforehand.
 */
#include "views/common/core/wave_layout.h"

#include "views/common/core/wave_view_settings.h"

#include <algorithm>

namespace quon {

bool TimeLabelMargin(const WaveViewSettings& settings)
{
    return settings.time && settings.timeType != 0 && settings.timeType != 2;
}

// Only gauge set 0 decides. Type 3 places columns side by side, so three columns of 40 pixels need
// 120; an unknown type keeps the current width.
int GaugeBandWidth(const WaveViewSettings& settings, bool timeLabelMargin, int current)
{
    const GaugeSet& g = settings.gauges[0];
    switch (g.type) {
    case 0:
        return timeLabelMargin ? 30 : 4;
    case 1:
    case 2:
        return settings.gageRegionWidth;
    case 3:
        return settings.gageMultiWidth * g.multiNum;
    default:
        return current;
    }
}

// Right and bottom edges are outside, and the gaps between graphs count as no graph.
bool WaveLayout::IsPointInGraph(int x, int y) const
{
    for (int i = 0; i < graphCount && i < kGraphCountLimit; ++i) {
        const Rect& g = graph[static_cast<std::size_t>(i)];
        if (x >= g.left && x < g.right && y >= g.top && y < g.bottom)
            return true;
    }
    return false;
}

RemarkRows LayoutRemarkRows(const Rect& band, const WaveLayoutInput& input)
{
    RemarkRows r;
    // At least 1, because the height is a divisor below.
    r.rowHeight = std::max(1, input.remarkTextHeight + 2);
    const int height = band.Height();
    r.visibleRows = std::max(0, (height - 6) / r.rowHeight);
    r.totalRows = input.logicCount + input.pulseCount + input.analogCount;
    // Only shown logic channels decide whether scrolling is needed, while totalRows counts all of
    // them. For height 200 and row height 16, 12 rows fit; 20 rows make it scroll, leaving 180 /
    // 16 = 11 visible and 9 as the highest first row.
    if (input.shownLogicCount + input.pulseCount + input.analogCount > r.visibleRows) {
        r.scrolls = true;
        r.visibleRows = std::max(0, (height - 20) / r.rowHeight);  // room for the two arrow cells
        r.highestFirstRow = std::max(0, r.totalRows - r.visibleRows);
        r.firstRow = std::clamp(input.remarkFirstRow, 0, r.highestFirstRow);
    }
    return r;
}

WaveLayout LayoutParts(const WaveViewSettings& s, const WaveLayoutInput& in)
{
    WaveLayout l;
    const int count = std::clamp(in.graphCount, 1, kGraphCountLimit);
    const int ppd = std::max(1, in.pixelsPerTimeDiv);
    const int voltDivisions = std::max(1, in.voltDivisions);
    l.graphCount = count;
    l.pixelsPerTimeDiv = ppd;
    l.voltDivisions = voltDivisions;

    const int width = std::max(0, std::min(in.maxImageWidth, in.clientWidth));
    const int height = std::max(0, std::min(in.maxImageHeight, in.clientHeight));
    // Half a label spacing, kept free on both sides so that labels centred on the outer grid lines
    // fit.
    const int m = in.timeLabelMargin ? kTimeLabelSpacing * ppd / 2 : 0;
    l.edgeMargin = m;
    const int gaugeReserve = in.gaugeBandShown ? in.gaugeBandWidth + 3 : 0;
    // Signed: without centred labels m - 11 is negative and the gauge reserve (or 0) wins.
    const int left = std::max(m - 11, gaugeReserve) + 15;

    const int chColumn = s.chMarker ? s.chMarkerRegionWidth + 2 : m;
    const int remarkWidth = s.remark ? s.remarkRegionWidth : 2;
    const int usableWidth = std::max(0, width - (remarkWidth + chColumn + 4) - left);
    const int top = (s.title ? s.titleHeight : 0) + 26;
    const int bottomReserve =
        (s.time ? s.timeHeight + 2 : 0) + (s.showTimeScrollBar ? in.scrollBarHeight + 3 : 0) + 11;

    // Five divisions are the minimum even where they do not fit, so in a narrow window the graphs
    // can run past the usable width.
    l.timeDivisions = std::max(5, usableWidth / ppd);
    // Each graph costs 6 pixels beyond its divisions, 1 for the closing grid line and 5 for the
    // gap; the last has no gap, hence + 5. A usable height of 640 with 2 graphs of 10 divisions
    // gives 32 pixels per division, a graph height of 321 and a second graph 326 below the first.
    const int usableHeight = std::max(0, height - 6 * count - bottomReserve - top + 5);
    l.pixelsPerVoltDiv = usableHeight / voltDivisions / count;
    l.graphHeight = l.pixelsPerVoltDiv * voltDivisions + 1;
    l.graphWidth = ppd * l.timeDivisions + 1;

    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        Rect& g = l.graph[k];
        g.left = left;
        g.top = top + i * (l.graphHeight + 5);
        g.right = g.left + l.graphWidth;
        g.bottom = g.top + l.graphHeight;
        // Relative to the graph's own top, not to the image: a height of 321 gives 160.
        l.originY[k] = g.Height() / 2;
        l.halfHeight[k] = g.Height() / 2;
        // Without channel markers the column is still as wide as the label margin.
        l.chMarkerColumn[k] = {g.right + 2, g.top, g.right + (s.chMarker ? s.chMarkerRegionWidth : m) + 2, g.bottom};
        l.sideMarkerBand[k] = {g.left - 11, g.top - 4, g.left - 2, g.bottom + 4};
        if (in.gaugeBandShown) {
            // The reserve in left leaves this band at least 4 pixels from the image's left edge.
            const int sideLeft = l.sideMarkerBand[k].left;
            l.gaugeBand[k] = {sideLeft - in.gaugeBandWidth - 3, g.top, sideLeft - 3, g.bottom};
        }
    }
    const Rect& first = l.graph[0];
    const Rect& last = l.graph[static_cast<std::size_t>(count - 1)];
    l.waveStatusBand = {last.left, last.bottom + 4, last.right, last.bottom + 9};

    if (s.remark) {
        const Rect& col0 = l.chMarkerColumn[0];
        const int remarkLeft = col0.right + 4;
        l.remarkBand = {remarkLeft, col0.top, std::min(in.clientWidth - 10, remarkLeft + s.remarkRegionWidth),
                        l.chMarkerColumn[static_cast<std::size_t>(count - 1)].bottom};
        l.remark = LayoutRemarkRows(l.remarkBand, in);
    }

    l.upperMarkerBand = {first.left - 10, first.top - 19, first.right + 10, first.top - 3};
    // With a title height of 20 the graphs start at 46, the marker band covers 27 to 43 and the
    // title 6 to 26.
    if (s.title)
        l.titleBand = {first.left, l.upperMarkerBand.top - s.titleHeight - 1, first.right, l.upperMarkerBand.top - 1};
    if (s.time)
        l.timeAxisBand = {last.left - m, l.waveStatusBand.bottom + 2, last.right + m,
                          l.waveStatusBand.bottom + s.timeHeight + 2};

    // The scroll bar moves up under the status band when the time axis is off.
    const int barTop = (s.time ? l.timeAxisBand.bottom : l.waveStatusBand.bottom) + 3;
    l.timeScrollBar = {first.left, barTop, first.left + l.graphWidth, barTop + in.scrollBarHeight};

    // Neither the remark band nor the scroll bar counts towards the extent.
    l.imageExtent = {0, 0, std::max(last.right + m, l.chMarkerColumn[0].right),
                     l.waveStatusBand.bottom + (s.time ? s.timeHeight + 2 : 0)};
    return l;
}

}  // namespace quon
