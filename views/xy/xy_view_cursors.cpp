// The operations through which the XY cursor window, the graph settings and the synthesis range dialogs
// change the view: cursors, gauges, the divide layout and the plotted range.
#include "views/xy/xy_view.h"

#include "views/xy/core/xy_cursor_ops.h"

#include <algorithm>

namespace quon {

// Applies changes made in the dialogs to state_ and settings_ and then brings the picture up to
// date. Cursor setters hand the change to the core cursor functions and redraw through
// RedrawCursorParts, or just the affected parts when a valid picture exists. Gauge setters write
// settings_, lay out the view again or merely recompute the gauge sizes, and then save the
// settings. Painting waits for ready_; a value set earlier is still stored.
void CXyView::RedrawCursorParts()
{
    if (ready_)
        UpdateLayout(false, true);
}

// ---------------------------------------------------------------------------------------------------------
// Cursors

int CXyView::GetCursorMode() const { return XyCursorModeOf(state_); }

bool CXyView::IsCursorShown(int axis, int cursor) const { return XyCurrentCursor(state_, axis, cursor).shown; }

int CXyView::GetCursorPosition(int axis, int cursor) const { return XyCurrentCursor(state_, axis, cursor).position; }

int CXyView::GetCursorPair(int axis, int cursor) const { return XyCurrentCursor(state_, axis, cursor).pair; }

bool CXyView::SetCursorPosition(int axis, int cursor, int value, bool redraw)
{
    // With a valid picture only the cursor lines and markers are drawn again: the inverted lines are taken
    // out, moved and put back, so that dragging a cursor never plots the pairs again.
    const bool parts = redraw && ready_ && imageValid_;
    // This must run while state_ still holds the old position, because an inverted line vanishes
    // only when it is drawn again at the same place.
    if (parts)
        DrawParts(kXyPartCursorLines, 0);
    SetXyCursorPosition(state_, axis, cursor, value);
    if (parts) {
        // In trace mode a move on either axis refreshes both marker sets. In other modes axis 0
        // touches the upper markers and axis 1 the side markers.
        const unsigned markers = GetCursorMode() == kXyModeTrace ? kXyPartUpperMarkers | kXyPartSideMarkers
                                 : axis == 0                     ? kXyPartUpperMarkers
                                                                 : kXyPartSideMarkers;
        DrawParts(kXyPartCursorLines | markers, kXyPartGraphs | markers);
    } else if (redraw) {
        RedrawCursorParts();
    }
    // The result does not tell whether the cursor moved.
    return true;
}

void CXyView::ShowCursor(int axis, int cursor, bool shown, bool redraw, bool)
{
    // When the core function returns false, both the redraw and the dialog refresh are skipped.
    if (!ShowXyCursor(state_, axis, cursor, shown))
        return;
    if (redraw)
        RedrawCursorParts();
    if (doc_)
        doc_->UpdateXyCsrDlg();
}

void CXyView::SetCursorPair(int axis, int cursor, int pair, bool redraw)
{
    // The setter stands first in the condition so that the pair is stored even when redraw is
    // false.
    if (SetXyCursorPair(state_, axis, cursor, pair) && redraw)
        RedrawCursorParts();
}

// Turns the cursor position into divisions with the channel's display record, then into a physical
// value. Failures return 0.0, which a caller cannot tell from a measured zero.
double CXyView::GetVoltCursorValue(int axis, int cursor) const
{
    if (!doc_ || GetCursorMode() != kXyModeVolt || axis < 0 || axis > 1)
        return 0.0;
    const XyCursor& c = XyCurrentCursor(state_, axis, cursor);
    const WaveGroup& page = CurrentGroup();
    // With three pairs on the page, 0 to 2 are accepted. The cap keeps the index inside the page's
    // table.
    if (c.pair < 0 || c.pair >= static_cast<int>(std::min<std::uint32_t>(page.xyPairCount, kXyPairsPerPage)))
        return 0.0;
    const XyPairInfo& pair = page.xyPairs[static_cast<std::size_t>(c.pair)];
    const int kind = axis == 0 ? pair.xKind : pair.yKind;
    const int unit = axis == 0 ? pair.xUnit : pair.yUnit;
    const int channel = axis == 0 ? pair.xChannel : pair.yChannel;
    const int record = FindPageRecord(page, kind, unit, channel);
    if (record < 0)
        return 0.0;
    const CChDispInfo& r = kind == 1 ? page.pulse[static_cast<std::size_t>(record)] : page.analog[static_cast<std::size_t>(record)];
    const double divisions = XyVoltCursorDivisions(state_, c.position, r);
    return kind == 1 ? doc_->PulseChDivToPhysical(unit, channel, divisions, 0)
                     : doc_->DivToPhysical(unit, channel, divisions, 0);
}

void CXyView::ClampCursorPositions() { ClampXyCursorPositions(state_); }

// ---------------------------------------------------------------------------------------------------------
// Gauges

int CXyView::GetGaugeType(bool y) const { return settings_.gauges[y ? kXyGaugeY : kXyGaugeX].type; }

void CXyView::SetGaugeType(bool y, int type, bool redraw)
{
    if (type == GetGaugeType(y))
        return;
    // Both Y slots get the same type, since GetGaugeType reads just kXyGaugeY for the Y axis.
    if (y) {
        settings_.gauges[kXyGaugeY].type = type;
        settings_.gauges[kXyGaugeY2].type = type;
    } else {
        settings_.gauges[kXyGaugeX].type = type;
    }
    if (redraw && ready_)
        UpdateLayout(true, true);
    else
        ComputeXyGaugeSizes(settings_);
    SaveViewSettings();
}

bool CXyView::IsDualYGauge() const { return settings_.gauges[kXyGaugeY2].shown; }

void CXyView::SetDualYGauge(bool shown, bool relayout)
{
    settings_.gauges[kXyGaugeY2].shown = shown;
    if (relayout && ready_)
        UpdateLayout(true, true);
    else
        ComputeXyGaugeSizes(settings_);
    SaveViewSettings();
}

int CXyView::GetGaugeMultiNum(bool y) const { return settings_.gauges[y ? kXyGaugeY : kXyGaugeX].multiNum; }

void CXyView::SetGaugeMultiNum(bool y, int count, bool relayout)
{
    if (y) {
        settings_.gauges[kXyGaugeY].multiNum = count;
        settings_.gauges[kXyGaugeY2].multiNum = count;
    } else {
        settings_.gauges[kXyGaugeX].multiNum = count;
    }
    if (relayout && ready_)
        UpdateLayout(true, true);
    else
        ComputeXyGaugeSizes(settings_);
    SaveViewSettings();
}

// ---------------------------------------------------------------------------------------------------------
// Divide layout and range

void CXyView::SetDivideGraph(int rows, int columns, bool move)
{
    // The qualifier is needed because the member of the same name hides the free function. That
    // function runs even when move is false; then the layout and the dialog list are left alone.
    if (!quon::SetDivideGraph(state_, *this, rows, columns, move) || !move)
        return;
    UpdateLayout(true, true);
    if (doc_)
        doc_->RebuildChSetDlgList();
}

void CXyView::OnSetSynthRange(std::int32_t first, std::int32_t last)
{
    // Negative values must be refused before the casts: -1 would become 4294967295.
    if (first < 0 || last < 0)
        return;
    const auto a = static_cast<std::uint32_t>(first);
    const auto b = static_cast<std::uint32_t>(last);
    if (a == state_.rangeFirst && b == state_.rangeLast)
        return;
    state_.rangeFirst = a;
    state_.rangeLast = b;
    RedrawCursorParts();
    UpdateRangeText();
}

}  // namespace quon
