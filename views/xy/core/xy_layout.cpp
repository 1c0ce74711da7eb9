/*
 * Turns the client size and gauge settings into pixel rectangles for a grid of equal square
 * graphs. ComputeXyGaugeSizes yields the band sizes that CalcXyLayout takes as input; CalcXyLayout
 * subtracts the margins, fits whole pixels per division into what is left, then places each graph
 * with its bands and gauges. The margins subtracted while sizing and the offsets used while
 * placing describe the same gaps, so the two must change together.
 */
#include "views/xy/core/xy_layout.h"

#include <algorithm>

namespace quon {
namespace {

int GaugeWidth(const XyGaugeSlot& slot, int regionSize, int multipleSize, int noneSize)
{
    switch (slot.type) {
    case kXyGaugeNone: return noneSize;
    case kXyGaugeMultiple: return multipleSize * slot.multiNum;
    default: return regionSize;
    }
}

}  // namespace

XyGaugeSizes ComputeXyGaugeSizes(XyViewSettings& s)
{
    XyGaugeSlot& y = s.gauges[kXyGaugeY];
    XyGaugeSlot& y2 = s.gauges[kXyGaugeY2];
    XyGaugeSlot& x = s.gauges[kXyGaugeX];
    XyGaugeSizes sizes;
    sizes.yWidth = y.bandSize = GaugeWidth(y, s.gageRegionWidth, y.multiWidth, 4);
    sizes.y2Width = y2.bandSize = GaugeWidth(y2, s.gageRegionWidth, y2.multiWidth, 4);
    sizes.xHeight = x.bandSize = GaugeWidth(x, s.gageRegionHeight, x.multiHeight, 8);
    return sizes;
}

XyLayout CalcXyLayout(const XyLayoutInput& in)
{
    XyLayout out;
    const int rows = std::max(1, in.rows);
    const int columns = std::max(1, in.columns);
    const int divisions = std::max(1, in.divisions);
    out.graphCount = std::min(in.graphs > 0 ? std::min(in.graphs, rows * columns) : rows * columns, kXyGraphMax);

    const int w = std::min(in.imageWidth, in.clientWidth - 2);
    const int h = std::min(in.imageHeight, in.clientHeight - 2);
    // Left of a graph lie 12 pixels for the marker band, then a gap of 3 and the gauge, which
    // therefore ends at left - 15.
    const int yl = (in.yGauge ? in.gauges.yWidth + 3 : 0) + 12;
    const int y2l = in.dual ? in.gauges.y2Width + 3 : 4;
    const int rm = (in.remark ? in.remarkWidth + (in.dual ? 5 : 10) + 2 : 0) + 6;
    const int tl = (in.title ? in.titleHeight + 1 : 0) + 3;
    const int xl = in.xGauge ? in.gauges.xHeight + 3 : 8;
    // A column costs yl + y2l + 2 beside its graph and a row xl + 21, the same steps that `left`
    // and `top` advance by below.
    const int cellW = std::max(0, (w - columns * (yl + y2l + 2) - rm - 2) / columns);
    const int cellH = std::max(0, (h - rows * (xl + 21) - tl - 4) / rows);
    const int side = std::min(cellW, cellH);

    if (in.logo)
        out.logo = in.title ? Rect{7, 5, 57, 25} : Rect{5, 3, 55, 23};
    out.pixelsPerDiv = std::max(1, side / divisions);
    // One pixel more than the divisions, so that both outer grid lines fit: a side of 445 with 10
    // divisions gives 44 pixels each and b = 441. Without room, the minimum of 1 still gives
    // divisions + 1 pixels, which may run past the image.
    const int b = out.pixelsPerDiv * divisions + 1;

    for (int g = 0; g < out.graphCount; ++g) {
        const int r = g / columns;
        const int c = g % columns;
        XyGraphRects& x = out.graphs[static_cast<std::size_t>(g)];
        const int left = 4 + (c + 1) * yl + c * (b + y2l + 2);
        const int top = 19 * (r + 1) + r * (b + xl + 2) + tl;
        x.graph = {left, top, left + b, top + b};
        x.centreX = b / 2;
        x.centreY = b / 2;
        x.upperBand = {left - 8, top - 19, left + b + 8, top - 3};
        x.sideBand = {left - 12, top - 4, left - 3, top + b + 4};
        if (in.yGauge)
            x.yGauge = {left - in.gauges.yWidth - 15, top, left - 15, top + b};
        if (in.dual)
            x.y2Gauge = {left + b + 3, top, left + b + 3 + in.gauges.y2Width, top + b};
        if (in.xGauge)
            x.xGauge = {left, top + b + 3, left + b, top + b + 3 + in.gauges.xHeight};
    }

    const XyGraphRects& first = out.graphs[0];
    const XyGraphRects& rowEnd = out.graphs[static_cast<std::size_t>(std::min(columns, out.graphCount) - 1)];
    // Integer division finds the row: 5 graphs in 3 columns give 4 / 3 * 3 = 3, the first graph of
    // the second row.
    const XyGraphRects& lastRowFirst = out.graphs[static_cast<std::size_t>((out.graphCount - 1) / columns * columns)];
    const XyGraphRects& last = out.graphs[static_cast<std::size_t>(out.graphCount - 1)];
    if (in.title)
        out.title = {first.graph.left, 3, rowEnd.graph.right, in.titleHeight + 3};
    if (in.remark) {
        const int edge = in.dual ? rowEnd.y2Gauge.right : rowEnd.graph.right;
        const int left = edge + (in.dual ? 5 : 10);
        // Shrinks to what the client area leaves beside the first row, down to no width.
        const int width = std::max(0, std::min(in.remarkWidth, in.clientWidth - edge - 10));
        out.remark = {left, first.graph.top, left + width, lastRowFirst.graph.bottom};
    }
    // A gauge that is off keeps an empty rectangle, so the edge then comes from the graph.
    const int x1 = in.dual ? last.y2Gauge.right : last.graph.right + 3;
    const int y1 = in.xGauge ? last.xGauge.bottom : last.graph.bottom + 3;
    out.extent = {0, 0, x1, y1 + 6};
    return out;
}

}  // namespace quon
