/*
 * Finds the part of the view under a point by testing rectangles in a fixed order, where the first
 * match wins. HitTestPart shifts the client point into image coordinates, then tries comments,
 * graphs with their cursor lines, and the bands around them. Set fills the result fields and
 * returns the type, so most branches end in one statement. The rectangles come from the layout and
 * marker state passed in, so the answer is only as current as those.
 */
#include "views/common/core/wave_hit_test.h"

#include <algorithm>

namespace quon {

// Left and top belong to the rectangle, right and bottom do not: with 0 to 10, x = 9 hits and x =
// 10 misses. Rectangles sharing an edge therefore never both match, and an empty one matches
// nothing.
bool PointInRect(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

namespace {

// Leaves zone alone, so a zone set beforehand, as for the gauge, survives the call.
int Set(WaveHitRecord* hit, int type, int subKind, int index, int extra)
{
    hit->type = type;
    hit->subKind = subKind;
    hit->index = index;
    hit->extra = extra;
    return type;
}

// Limits the count to the size of the per-graph arrays; 0 graphs simply skips the loops.
int GraphCount(const WaveLayout& layout) { return std::clamp(layout.graphCount, 0, kGraphCountLimit); }

// An index outside the span counts as a miss, so draw orders and rectangle lists may differ in
// length. The sign is checked before the cast.
bool RectAt(std::span<const Rect> rects, int i, int x, int y)
{
    return i >= 0 && static_cast<std::size_t>(i) < rects.size() && PointInRect(rects[static_cast<std::size_t>(i)], x, y);
}

}  // namespace

int HitTestPart(const WaveHitInput& in, WaveHitRecord* hit)
{
    // Clears old results before the early return, so a reused record never shows an earlier hit.
    hit->type = hit->subKind = hit->index = hit->extra = hit->zone = -1;
    if (!in.layout || !in.markers)
        return kHitNone;
    const WaveLayout& l = *in.layout;
    const WaveMarkerState& m = *in.markers;
    const int x = hit->x - in.imageOriginX;
    const int y = hit->y - in.imageOriginY;
    const int graphs = GraphCount(l);

    // Comments count only in this mode and then cover everything else. Of overlapping comments the
    // first in the list wins.
    if (in.operationMode == 5) {
        for (std::size_t n = 0; n < in.comments.size(); ++n) {
            const HitComment& c = in.comments[n];
            if (c.group >= 0 && c.group != in.currentGroup)
                continue;
            if (PointInRect(c.rect, x, y))
                return Set(hit, kHitComment, 0, static_cast<int>(n), -1);
        }
    }

    for (int g = 0; g < graphs; ++g) {
        const auto gi = static_cast<std::size_t>(g);
        if (!PointInRect(l.graph[gi], x, y))
            continue;
        // Cursor 1 is tested before cursor 0 and time lines before volt lines; extra tells them
        // apart, 0 for time and 1 for volt. For a line, subKind holds the graph, whereas a plain
        // graph hit has it in index.
        if (PointInRect(m.timeLineRect[1][gi], x, y))
            return Set(hit, kHitCursorLine, g, 1, 0);
        if (PointInRect(m.timeLineRect[0][gi], x, y))
            return Set(hit, kHitCursorLine, g, 0, 0);
        if (PointInRect(m.voltLineRect[1][gi], x, y))
            return Set(hit, kHitCursorLine, g, 1, 1);
        if (PointInRect(m.voltLineRect[0][gi], x, y))
            return Set(hit, kHitCursorLine, g, 0, 1);
        // The mask keeps the index within the 16 name rectangles.
        if (in.graphNamesShown && PointInRect(in.graphNameRects[gi & 15], x, y))
            return Set(hit, kHitGraphName, g, 0, 0);
        return Set(hit, kHitGraph, 0, g, 0);
    }

    if (PointInRect(l.waveStatusBand, x, y)) {
        Set(hit, kHitWaveStatus, -1, -1, -1);
        // The loop does not stop at a match, so bar 1 wins where both bars overlap. Without a
        // match subKind stays -1.
        for (int bar = 0; bar < 2; ++bar)
            if (PointInRect(in.statusBars[static_cast<std::size_t>(bar)], x, y)) {
                hit->subKind = 1;
                hit->index = bar;
            }
        return kHitWaveStatus;
    }

    // With the markers switched off, a point in this column goes on to the later tests.
    if (in.chMarker) {
        bool inColumn = false;
        for (int g = 0; g < graphs && !inColumn; ++g)
            inColumn = PointInRect(l.chMarkerColumn[static_cast<std::size_t>(g)], x, y);
        if (inColumn) {
            // The marker drawn last lies on top, so it is found first.
            if (in.chMarkerAnalog)
                for (auto it = in.analogDrawOrder.rbegin(); it != in.analogDrawOrder.rend(); ++it)
                    if (RectAt(in.analogMarkerRects, *it, x, y))
                        return Set(hit, kHitChMarker, 0, *it, -1);
            if (in.chMarkerPulse)
                for (auto it = in.shownPulse.rbegin(); it != in.shownPulse.rend(); ++it)
                    if (RectAt(in.pulseMarkerRects, *it, x, y))
                        return Set(hit, kHitChMarker, 2, *it, -1);
            // Logic markers are searched upwards, so the lowest record wins an overlap. RectAt
            // ends the effective range at the span's size.
            if (in.chMarkerLogic)
                for (int p = 0; p < 128; ++p)
                    if (RectAt(in.logicMarkerRects, p, x, y))
                        return Set(hit, kHitChMarker, 1, p, -1);
            return kHitChMarker;
        }
    }

    if (PointInRect(l.upperMarkerBand, x, y)) {
        for (int k = 1; k >= 0; --k)
            if (PointInRect(m.timeFlagRect[static_cast<std::size_t>(k)], x, y))
                return Set(hit, kHitUpperMarker, kMarkerTimeCursor, k, 0);
        for (std::size_t i = 0; i < m.eventRect.size(); ++i)
            if (PointInRect(m.eventRect[i], x, y))
                return Set(hit, kHitUpperMarker, kMarkerEvent, static_cast<int>(i), 0);
        // The array order is the priority among overlapping markers: search first, section start
        // last. Time cursor flags and events have already been tried.
        const std::pair<const Rect*, int> singles[] = {
            {&m.searchRect, kMarkerSearch},         {&m.jumpRect, kMarkerJump},
            {&m.triggerRect, kMarkerTrigger},       {&m.secondTriggerRect, kMarkerSecondTrigger},
            {&m.sectionEndRect, kMarkerSectionEnd}, {&m.sectionStartRect, kMarkerSectionStart},
        };
        for (const auto& [rect, type] : singles)
            if (PointInRect(*rect, x, y))
                return Set(hit, kHitUpperMarker, type, 0, 0);
        return kHitUpperMarker;
    }

    for (int g = 0; g < graphs; ++g) {
        const auto gi = static_cast<std::size_t>(g);
        if (!PointInRect(l.sideMarkerBand[gi], x, y))
            continue;
        // No return here: the reference hit is a provisional result that a volt flag below may
        // overwrite. If none matches, these fields stay as set.
        if (PointInRect(m.referenceRect, x, y))
            Set(hit, kHitSideMarker, kMarkerReference, 0, g);
        // A volt cursor flag over the reference marker wins.
        for (int k = 1; k >= 0; --k)
            if (PointInRect(m.voltFlagRect[static_cast<std::size_t>(k)][gi], x, y))
                return Set(hit, kHitSideMarker, kMarkerVoltCursor, k, g);
        return kHitSideMarker;
    }

    if (PointInRect(l.timeAxisBand, x, y)) {
        const bool onText = !in.timeAxisTextRect.IsEmpty() && PointInRect(in.timeAxisTextRect, x, y);
        return Set(hit, kHitTimeAxis, onText ? 0 : 1, -1, -1);
    }

    for (int g = 0; g < graphs; ++g) {
        const Rect& band = l.gaugeBand[static_cast<std::size_t>(g)];
        if (!PointInRect(band, x, y))
            continue;
        const Rect& graph = l.graph[static_cast<std::size_t>(g)];
        const int divisions = std::max(1, l.voltDivisions);
        // With a graph from 100 to 501 and 10 divisions, one division is 401 / 10 = 40 pixels.
        // Rows 100 to 140 are zone 1, rows from 461 are zone 2, and those between stay 0.
        const int division = (graph.bottom - graph.top) / divisions;
        hit->zone = 0;
        if (graph.top <= y && y <= graph.top + division)
            hit->zone = 1;
        else if (graph.bottom - division <= y && y <= graph.bottom)
            hit->zone = 2;
        int column = 0;
        // Columns count from the right edge. In a band from 0 to 60 with three columns of 20, x =
        // 50 gives 0 and x = 10 gives 2; x = 0 would give 3 and is cut to 2.
        if (in.gaugeType == 3 && in.gaugeMultiWidth > 0)
            column = std::min(in.gaugeMultiNum - 1, (band.right - x) / in.gaugeMultiWidth);
        return Set(hit, kHitGauge, -1, g, std::max(0, column));
    }

    if (PointInRect(l.cornerBox, x, y))
        return Set(hit, kHitLogo, -1, -1, -1);

    if (in.remark && PointInRect(l.remarkBand, x, y)) {
        const Rect& band = l.remarkBand;
        const int rowHeight = std::max(1, l.remark.rowHeight);
        // Separates the leftmost part of a row, as wide as the row is high, from the rest.
        const int extra = (x - band.left > l.remark.rowHeight) ? 1 : 0;
        if (!l.remark.scrolls)
            return Set(hit, kHitRemark, 0, std::max(0, y - (band.top + 3)) / rowHeight, extra);
        // A scrolling list gives up a strip at each end for its arrows, and its rows start 10
        // pixels below the band top instead of 3. With row height 16 and band top 100, y = 140 is
        // row 1 when scrolling and row 2 otherwise. The index counts rows on screen; firstRow is
        // not added.
        if (y - band.top >= 0 && y - band.top <= 7)
            return Set(hit, kHitRemark, 1, -1, -1);
        if (band.bottom - y >= 0 && band.bottom - y <= 7)
            return Set(hit, kHitRemark, 2, -1, -1);
        return Set(hit, kHitRemark, 0, std::max(0, y - (band.top + 10)) / rowHeight, extra);
    }

    if (PointInRect(l.titleBand, x, y))
        return Set(hit, kHitTitle, -1, -1, -1);

    if (in.scrollBarVisible && PointInRect(l.timeScrollBar, x, y))
        return Set(hit, kHitScrollBar, 1, -1, -1);

    // The 10 by 10 square at the image origin, tried last. It is separate from the layout's
    // cornerBox, which reports kHitLogo.
    if (x >= 0 && x < 10 && y >= 0 && y < 10)
        return Set(hit, kHitCornerBox, -1, -1, -1);
    return kHitNone;
}

}  // namespace quon
