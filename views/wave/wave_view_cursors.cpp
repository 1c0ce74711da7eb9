// The time-axis view's cursors and markers: their getters and setters, the cursor lines in the graphs and
// the marks of the upper and side marker bands, on the screen as icons and on paper as vector glyphs.
#include "views/wave/wave_view_p.h"

#include "views/common/core/wave_cursors.h"
#include "views/common/core/wave_gauges.h"

#include <QCursor>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quon {

namespace {

// Any non-zero selector, negative ones included, picks the second entry, so the result is 0 or 1
// whatever the caller passes.
std::size_t Index(int which) { return which ? 1 : 0; }

// Cyan marks the voltage cursor flags on the screen and on paper; magenta fills the jump arrow.
constexpr ColorRef kCyan = Rgb(0, 255, 255);
constexpr ColorRef kMagenta = Rgb(255, 0, 255);

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Getters

std::int64_t CWaveView::GetTimeCursor(int which) const { return d_->state_.timeCursors[Index(which)].position; }
std::int64_t CWaveView::GetVoltCursor(int which) const { return d_->state_.voltCursors[Index(which)].position; }
int CWaveView::GetVoltCursorChannel(int which) const { return d_->state_.voltCursors[Index(which)].channel; }
bool CWaveView::IsCursorShown(int which) const { return d_->state_.timeCursors[Index(which)].shown; }
bool CWaveView::IsVoltCursorShown(int which) const { return d_->state_.voltCursors[Index(which)].shown; }

// Finds the display record of the cursor's channel, turns the cursor position into divisions of
// that channel, and lets the document convert those into the physical value. A channel without a
// record gives 0.0, which a caller cannot tell from a measured zero.
double CWaveView::GetVoltCursorValue(int which) const
{
    const WaveCursor& c = d_->state_.voltCursors[Index(which)];
    // The channel word packs the block into bits 24 to 31 and the channel into the low 16 bits,
    // with a separate flag for pulse channels. 0x02000005 is block 2, channel 5. VoltCursorGraph
    // unpacks the same layout, so the two must change together.
    const int block = (c.channel >> 24) & 0xFF;
    const int channel = c.channel & 0xFFFF;
    const bool pulse = (c.channel & kVoltCursorPulseKind) != 0;
    const int index = pulse ? FindPulseIndex(block, channel) : FindAnalogIndex(block, channel);
    if (index < 0)
        return 0.0;
    const CChDispInfo* r = pulse ? PulseRecordAt(static_cast<unsigned>(index)) : AnalogRecordAt(static_cast<unsigned>(index));
    if (!r)
        return 0.0;
    // The record's own position and zoom enter here, so two channels in one graph can give
    // different values for the same cursor row.
    const double x = VoltCursorChannelDivisions(c.position, d_->state_.MappingInput().scaleRatio,
                                                d_->state_.volt.Current().divisions, r->position, r->zoom);
    // Without a document there is no physical scale, so the caller gets plain divisions.
    if (!d_->doc_)
        return x;
    return pulse ? d_->doc_->PulseChDivToPhysical(block, channel, x, 0) : d_->doc_->DivToPhysical(block, channel, x, 0);
}

// Returns the graph that shows the cursor's channel, or -1 when the channel has no record or its
// graph lies outside the current layout. The drawing code takes -1 as a reason to skip the cursor,
// and uses other results as an array index unchecked.
int CWaveView::VoltCursorGraph(int which) const
{
    const int packed = d_->state_.voltCursors[Index(which)].channel;
    const int block = (packed >> 24) & 0xFF;
    const int channel = packed & 0xFFFF;
    const bool pulse = (packed & kVoltCursorPulseKind) != 0;
    const int index = pulse ? FindPulseIndex(block, channel) : FindAnalogIndex(block, channel);
    if (index < 0)
        return -1;
    const CChDispInfo* r = pulse ? PulseRecordAt(static_cast<unsigned>(index)) : AnalogRecordAt(static_cast<unsigned>(index));
    if (!r || r->graph < 0 || r->graph >= std::clamp(d_->layout_.graphCount, 0, kGraphCountLimit))
        return -1;
    return r->graph;
}

// ---------------------------------------------------------------------------------------------------------
// Setters. The lines are drawn by inversion: the old ones are removed by drawing them once more before the
// change, then the new ones are drawn.

bool CWaveView::SetTimeCursor(int which, std::int64_t position, bool redraw, bool propagate)
{
    // This has to run while the old position is still stored. After the change the inversion would
    // hit the new column and leave the old line standing.
    if (redraw)
        DrawParts(kPartCursorLines, 0);
    d_->state_.timeCursors[Index(which)].position = position;
    // Clamping follows the store, so the position read back may differ from the one passed in.
    ClampCursors();
    if (redraw)
        DrawParts(kPartCursorLines | kPartWaveStatus | kPartUpperMarkers,
                  kPartWaveStatus | kPartUpperMarkers | kPartGraphs);
    // The siblings get the position as the caller gave it and each clamps it against its own
    // state. Passing false for propagate stops them from calling back into this pane without end.
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetTimeCursor(which, position, redraw, false);
    return true;
}

bool CWaveView::SetVoltCursor(int which, std::int64_t position, bool redraw, bool propagate)
{
    if (redraw)
        DrawParts(kPartCursorLines, 0);
    d_->state_.voltCursors[Index(which)].position = position;
    ClampCursors();
    if (redraw)
        DrawParts(kPartCursorLines | kPartSideMarkers, kPartSideMarkers | kPartGraphs);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetVoltCursor(which, position, redraw, false);
    // The sibling calls above reach this line too, so a propagated move updates the dialog once
    // for each pane that has a document.
    if (d_->doc_)
        d_->doc_->UpdateVoltCsrDlg();
    return true;
}

// Stores the packed channel word as it is: nothing is checked, redrawn or passed to the siblings
// here. The word must follow the layout that GetVoltCursorValue unpacks.
bool CWaveView::SetVoltCursorChannel(int which, int channel)
{
    d_->state_.voltCursors[Index(which)].channel = channel;
    return true;
}

void CWaveView::ShowCursor(int which, bool show, bool redraw, bool propagate, bool transfer)
{
    // An unchanged flag ends the call before the propagation as well, so the siblings are then not
    // touched either.
    WaveCursor& c = d_->state_.timeCursors[Index(which)];
    if (c.shown == show)
        return;
    if (redraw)
        DrawParts(kPartCursorLines, 0);
    c.shown = show;
    // Without transfer the second mask is 0, as in the erasing pass above.
    if (redraw)
        DrawParts(kPartCursorLines | kPartWaveStatus | kPartUpperMarkers,
                  transfer ? kPartWaveStatus | kPartUpperMarkers | kPartGraphs : 0);
    // The siblings are told to redraw and transfer even when the caller chose neither for this
    // pane.
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->ShowCursor(which, show, true, false, true);
}

void CWaveView::ShowVoltCursor(int which, bool show, bool redraw, bool propagate, bool transfer)
{
    WaveCursor& c = d_->state_.voltCursors[Index(which)];
    if (c.shown == show)
        return;
    if (redraw)
        DrawParts(kPartCursorLines, 0);
    c.shown = show;
    if (redraw)
        DrawParts(kPartCursorLines | kPartWaveStatus | kPartSideMarkers,
                  transfer ? kPartWaveStatus | kPartSideMarkers | kPartGraphs : 0);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->ShowVoltCursor(which, show, true, false, true);
    // Reached only when the flag really changed, because of the early return above.
    if (d_->doc_)
        d_->doc_->UpdateVoltCsrDlg();
}

// The index is stored even when it lies outside the displayed range; only the validity flag tells
// whether the mark can be shown. Both ends count as inside: with a display of 100 to 199, index
// 199 is valid and 200 is not.
bool CWaveView::SetSearchPoint(std::uint32_t index, bool redraw, bool propagate)
{
    d_->state_.searchPoint = index;
    d_->markers_.searchValid = d_->state_.SampleCount() > 0 && d_->state_.displayFirst <= index && index <= d_->state_.displayLast;
    if (redraw)
        DrawParts(kPartUpperMarkers, kPartUpperMarkers);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetSearchPoint(index, redraw, false);
    return true;
}

// Refuses an index beyond the data and then leaves this pane and its siblings as they were. With
// 1000 samples, 999 is accepted and 1000 is refused. Each sibling repeats the test against its own
// sample count, and its answer is not reported back.
bool CWaveView::SetJumpMarker(std::uint32_t index, bool redraw, bool propagate)
{
    // The zero test must come first: in unsigned arithmetic 0 - 1 wraps to the largest value and
    // would let every index pass.
    if (d_->state_.facts.dataCount == 0 || index > d_->state_.facts.dataCount - 1)
        return false;
    d_->markers_.jumpMarker = index;
    if (redraw)
        DrawParts(kPartUpperMarkers, kPartUpperMarkers);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetJumpMarker(index, redraw, false);
    return true;
}

// The namespace qualifier is needed: inside the class the plain name finds this member and hides
// the free function.
void CWaveView::ClampCursors() { quon::ClampCursors(d_->state_); }

bool CWaveView::ValidateVoltCursorChannels() { return quon::ValidateVoltCursorChannels(d_->state_.voltCursors, *this); }

// ---------------------------------------------------------------------------------------------------------
// Drags

void CWaveView::SetDragState(int kind, int value)
{
    // The old kind decides what has to be undone, so the mouse and the timer are released before
    // the new kind is stored.
    const int old = d_->markers_.dragKind;
    if (old != kDragNone)
        releaseMouse();
    // The range test relies on the order of the drag constants. A new kind placed between these
    // two gets the scroll timer too, here and in the matching test below.
    if ((old >= kDragTimeCursorA && old <= kDragSectionEnd) || old == kDragPan) {
        if (d_->dragTimer_)
            killTimer(d_->dragTimer_);
        // Zero means that no timer runs; the start below tests for it before asking for a new one.
        d_->dragTimer_ = 0;
    }
    d_->markers_.dragKind = kind;
    d_->markers_.dragValue = value;
    // Qt lets only a visible widget grab the mouse.
    if (kind != kDragNone && isVisible())
        grabMouse();
    if ((kind >= kDragTimeCursorA && kind <= kDragSectionEnd) || kind == kDragPan) {
        // Edge scrolling while the drag holds the mouse at a side.
        if (!d_->dragTimer_)
            d_->dragTimer_ = startTimer(100);
    }
    // This also runs for kDragNone, so ending a drag passes through here as well.
    ApplyDragPointer(kind);
}

// Records what is being dragged, finds the channel's zero row, moves the pointer onto it and
// switches the gauges and channel markers to their drag modes before the drag itself starts.
bool CWaveView::BeginChannelDrag(int kind, int index, int moveMode, int x, int y)
{
    // Move mode 1 needs at least two graphs. The refusal comes before any drag state has been
    // changed.
    if (moveMode == 1 && d_->state_.graphCount < 2)
        return false;
    d_->markers_.dragRecordKind = kind;
    d_->markers_.dragRecordIndex = index;
    double position = 0.0;
    int graph = 0;
    // Kind 0 is analog and kind 2 is pulse; any other kind is looked up among the logic records.
    if (kind == 0 || kind == 2) {
        const unsigned at = static_cast<unsigned>(index);
        position = kind == 0 ? GetAnalogPositionAt(at) : GetPulsePositionAt(at);
        graph = kind == 0 ? GetAnalogGraphAt(at) : GetPulseGraphAt(at);
    } else if (const CChDispInfo* dragged = LogicRecordAt(static_cast<unsigned>(index))) {
        // A logic channel moves with its unit, stacked where the unit's first channel is.
        const int unit = FindLogicIndex(dragged->block, dragged->channel & ~3);
        // The unit was looked up with the low two bits of the channel cleared, so channels 4 to 7
        // all lead to channel 4. If that record is missing, position and graph stay 0.
        if (const CChDispInfo* u = unit >= 0 ? LogicRecordAt(static_cast<unsigned>(unit)) : nullptr) {
            position = u->logicPosition;
            graph = u->graph;
        }
    }
    d_->markers_.dragSavedPosition = position;
    d_->markers_.dragGraph = graph;
    // The clamp keeps the index inside the array even when the record carries a negative graph.
    const Rect& r = d_->layout_.graph[static_cast<std::size_t>(std::clamp(graph, 0, kGraphCountLimit - 1))];
    d_->markers_.dragRow = ChannelZeroRow(r, kind, position, LogicStackingNow());
    // The row is in image coordinates. Adding the image origin gives widget coordinates, and
    // mapToGlobal turns those into the screen coordinates that QCursor::setPos expects.
    QCursor::setPos(mapToGlobal(QPoint(x, d_->markers_.dragRow) + ImageOrigin()));
    // Taken before the drag modes are set, so it holds the mode that was in force until now.
    d_->markers_.savedGaugeMode = d_->settings_.gauges[0].mode;
    SetChannelDragModes(kGaugeModeDrag, kChMarkerModeDrag, kind, index);
    d_->markers_.pressX = x;
    d_->markers_.pressY = y;
    // Comes last, so the record, row and press point are already filled in when the drag state
    // takes effect.
    SetDragState(kDragChannel, moveMode);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Cursor lines

void CWaveView::DrawCursorLines(CWaveRaster& raster)
{
    if (d_->state_.SampleCount() == 0)
        return;
    const int graphs = std::clamp(d_->layout_.graphCount, 0, kGraphCountLimit);
    // Time cursors cross every graph. Positions are absolute sample numbers, while the column
    // mapping counts from the first displayed sample: position 1500 with a display starting at
    // 1000 goes in as 500.
    for (int which = 0; which < 2; ++which)
        for (int g = 0; g < graphs; ++g)
            DrawTimeCursorLine(raster, d_->state_.timeCursors[Index(which)].position - d_->state_.displayFirst, which, g);
    const double r = d_->state_.MappingInput().scaleRatio;
    for (int which = 0; which < 2; ++which) {
        // A voltage cursor is drawn in one graph only, so the rectangles of all graphs are emptied
        // first. Otherwise a channel moved to another graph would leave its old line open to hits.
        d_->markers_.voltLineRect[Index(which)].fill({});
        const int g = VoltCursorGraph(which);
        if (g >= 0)
            DrawVoltCursorLine(raster, VoltCursorDivisions(d_->state_.voltCursors[Index(which)].position, r), which, g);
    }
}

void CWaveView::DrawTimeCursorLine(CWaveRaster& raster, std::int64_t sample, int which, int graph)
{
    // The hit rectangle is emptied before the tests, so a hidden cursor or one without a column
    // cannot be grabbed.
    Rect& hit = d_->markers_.timeLineRect[Index(which)][static_cast<std::size_t>(graph)];
    hit = {};
    if (!d_->state_.timeCursors[Index(which)].shown)
        return;
    // The left edge of graph 0 serves for every graph, which keeps the line in the same column all
    // the way down.
    const auto x = SampleColumn(d_->state_.ScrollFrame(), d_->state_.scrollPosition, sample, d_->layout_.graph[0].left, false);
    if (!x)
        return;
    const Rect& g = d_->layout_.graph[static_cast<std::size_t>(graph)];
    // The hit area reaches two pixels to each side of the one-column line: column 120 can be
    // grabbed from 118 to 122.
    hit = {*x - 2, g.top + 1, *x + 2, g.bottom};
    const CursorLineLook look = CursorLineLookFor(d_->settings_.timeCursor, 0, which, OnPaper());
    XorVerticalLine(raster, *x, g.top + 1, look.shortened ? g.bottom - 1 : g.bottom, look);
}

void CWaveView::DrawVoltCursorLine(CWaveRaster& raster, double divisions, int which, int graph)
{
    Rect& hit = d_->markers_.voltLineRect[Index(which)][static_cast<std::size_t>(graph)];
    hit = {};
    if (!d_->state_.voltCursors[Index(which)].shown)
        return;
    const Rect& g = d_->layout_.graph[static_cast<std::size_t>(graph)];
    // No row comes back when the cursor has no place in this graph; the hit rectangle then stays
    // empty.
    const auto y = VoltCursorRow(divisions, d_->layout_.voltDivisions, d_->layout_.pixelsPerVoltDiv, g);
    if (!y)
        return;
    hit = {g.left, *y - 2, g.right, *y + 2};
    const CursorLineLook look = CursorLineLookFor(d_->settings_.voltCursor, 1, which, OnPaper());
    XorHorizontalLine(raster, g.left, g.right, *y, look);
}

// The sample counts from the first displayed one, as in DrawTimeCursorLine, because it goes into
// the column mapping unchanged. No hit rectangle is kept, so this line cannot be picked up by the
// mouse through one.
void CWaveView::DrawReferenceLine(CWaveRaster& raster, std::int64_t sample, int graph)
{
    if (graph < 0 || graph >= std::clamp(d_->layout_.graphCount, 0, kGraphCountLimit))
        return;
    const auto x = SampleColumn(d_->state_.ScrollFrame(), d_->state_.scrollPosition, sample, d_->layout_.graph[0].left, false);
    if (!x)
        return;
    const Rect& g = d_->layout_.graph[static_cast<std::size_t>(graph)];
    CursorLineLook look;
    look.dash = {1, 1};
    XorVerticalLine(raster, *x, g.top + 1, g.bottom, look);
}

// ---------------------------------------------------------------------------------------------------------
// Marker bands


void CWaveView::DrawUpperMarkGlyph(QPainter* painter, std::int64_t index, int type, int label, int)
{
    // Painting with an inactive QPainter has no effect but warnings, so such a painter is turned
    // away here.
    if (!painter || !painter->isActive() || d_->state_.SampleCount() == 0)
        return;
    const auto x = UpperGlyphColumn(d_->state_.ScrollFrame(), d_->state_.scrollPosition, index, d_->layout_.graph[0].left);
    if (!x)
        return;
    // On paper the mark's foot stands one row above the band's bottom, not three as on the screen.
    PaintMark(*painter, type, *x, d_->layout_.upperMarkerBand.bottom - 1, label);
}

void CWaveView::DrawSideMarkGlyph(QPainter* painter, double value, int type, int label, int graph)
{
    // Only voltage cursors have a side glyph, so a reference mark sent here from DrawSideMarker
    // does not appear on paper.
    if (!painter || !painter->isActive() || d_->state_.SampleCount() == 0 || type != kMarkerVoltCursor)
        return;
    if (graph < 0 || graph >= kGraphCountLimit)
        return;
    const Rect& g = d_->layout_.graph[static_cast<std::size_t>(graph)];
    const auto row = SideGlyphRow(value, d_->layout_.voltDivisions, d_->layout_.pixelsPerVoltDiv, g);
    if (row)
        DrawCursorFlag(painter, d_->layout_.sideMarkerBand[static_cast<std::size_t>(graph)].left + 6, *row, label, kCyan);
}

// Picks the hit rectangle that belongs to the mark type, empties it, and fills it again only when
// the mark is drawn on the screen. The sample counts from the first displayed one.
void CWaveView::DrawUpperMarker(QPainter& painter, std::int64_t sample, int type, int which, int listPosition)
{
    Rect* hit = nullptr;
    switch (type) {
    case kMarkerTrigger: hit = &d_->markers_.triggerRect; break;
    case kMarkerSecondTrigger: hit = &d_->markers_.secondTriggerRect; break;
    case kMarkerSectionStart: hit = &d_->markers_.sectionStartRect; break;
    case kMarkerSectionEnd: hit = &d_->markers_.sectionEndRect; break;
    case kMarkerJump: hit = &d_->markers_.jumpRect; break;
    case kMarkerSearch: hit = &d_->markers_.searchRect; break;
    case kMarkerTimeCursor: hit = &d_->markers_.timeFlagRect[Index(which)]; break;
    case kMarkerEvent:
        // The list position must have a slot in the rectangle list; a mark beyond its end is not
        // drawn at all.
        if (listPosition < 0 || listPosition >= static_cast<int>(d_->markers_.eventRect.size()))
            return;
        hit = &d_->markers_.eventRect[static_cast<std::size_t>(listPosition)];
        break;
    default: return;
    }
    *hit = {};
    if (d_->state_.SampleCount() == 0)
        return;
    // Paper output leaves after the rectangle was emptied, so printed marks have no hit area.
    if (OnPaper()) {
        DrawUpperMarkGlyph(&painter, sample, type, which, 0);
        return;
    }
    const auto x = SampleColumn(d_->state_.ScrollFrame(), d_->state_.scrollPosition, sample, d_->layout_.graph[0].left, true);
    if (!x)
        return;
    const int bottom = d_->layout_.upperMarkerBand.bottom;
    const MarkerPlace place = PlaceUpperMarker(type, *x, bottom);
    *hit = place.hit;
    if (type == kMarkerJump) {
        // A small downward arrow over the column.
        const int top = place.iconTop + 4;
        // With an icon top of 10 the arrow's base lies at row 14, four pixels to each side of the
        // column, and its tip at row 22.
        const QPoint arrow[3] = {{*x - 4, top}, {*x + 4, top}, {*x, top + 8}};
        painter.save();
        painter.setPen(Qt::black);
        painter.setBrush(QColor(RedOf(kMagenta), GreenOf(kMagenta), BlueOf(kMagenta)));
        painter.drawPolygon(arrow, 3);
        painter.restore();
        return;
    }
    // The icon's foot stays two rows above the band's bottom: the side bands below are cleared with a
    // margin when they are drawn on their own.
    PaintMark(painter, type, *x, bottom - 3, which);
    if (type == kMarkerEvent && listPosition >= 0) {
        // The list position finds the mark in the header, but the selection is compared by Id. The
        // size test covers a header whose list is shorter than the position.
        const CWaveHeadInfo* header = d_->doc_ ? &d_->doc_->Header(0) : nullptr;
        if (header && static_cast<std::size_t>(listPosition) < header->EventMarks.size() &&
            header->EventMarks[static_cast<std::size_t>(listPosition)].Id == d_->selectedEventMark_) {
            painter.save();
            painter.setPen(QPen(Qt::red, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(place.iconLeft + 1, place.iconTop + 1, 13, 13);
            painter.restore();
        }
    }
}

void CWaveView::DrawUpperMarkerBand(QPainter& painter)
{
    // All rectangles are emptied before the sample test, so a view without samples keeps no mark
    // that answers to the mouse.
    d_->markers_.triggerRect = d_->markers_.secondTriggerRect = d_->markers_.sectionStartRect = d_->markers_.sectionEndRect = {};
    d_->markers_.jumpRect = d_->markers_.searchRect = {};
    d_->markers_.timeFlagRect = {};
    std::fill(d_->markers_.eventRect.begin(), d_->markers_.eventRect.end(), Rect{});
    if (d_->state_.SampleCount() == 0)
        return;
    const std::int64_t first = d_->state_.displayFirst;
    const WaveFileFacts& f = d_->state_.facts;
    // Later marks paint over earlier ones where they meet: the section marks lie at the bottom and
    // the time cursor flags on top. A mark before the display goes in as a negative offset, for
    // instance -100 for sample 900 when the display starts at 1000.
    if (d_->settings_.saveMarker) {
        DrawUpperMarker(painter, d_->state_.sectionStart - first, kMarkerSectionStart, 0, 0);
        DrawUpperMarker(painter, d_->state_.sectionEnd - first, kMarkerSectionEnd, 1, 0);
    }
    if (d_->settings_.trigMarker && f.hasPostTrigger)
        DrawUpperMarker(painter, static_cast<std::int64_t>(f.postTrigger) - first, kMarkerSecondTrigger, 0, 0);
    if (d_->settings_.trigMarker && f.hasStartTrigger)
        DrawUpperMarker(painter, static_cast<std::int64_t>(f.startTrigger) - first, kMarkerTrigger, 0, 0);
    // A negative jump marker means that none is set.
    if (d_->markers_.jumpShown && d_->markers_.jumpMarker >= 0)
        DrawUpperMarker(painter, d_->markers_.jumpMarker - first, kMarkerJump, 0, 0);
    // A search point taken from the header has not passed the setter; its validity is the same test.
    d_->markers_.searchValid = d_->state_.searchPoint >= first && d_->state_.searchPoint <= d_->state_.displayLast;
    if (d_->markers_.searchValid && d_->state_.searchShown)
        DrawUpperMarker(painter, d_->state_.searchPoint - first, kMarkerSearch, 0, 0);
    if (d_->settings_.eventMark && d_->doc_) {
        const auto& marks = d_->doc_->Header(0).EventMarks;
        // The index i serves both the header's list and the rectangle list, so marks must be drawn
        // by their place in the list and not by a count of visible ones.
        const int count = std::min<int>(static_cast<int>(marks.size()), kEventMarkMax);
        for (int i = 0; i < count; ++i)
            DrawUpperMarker(painter, static_cast<std::int64_t>(marks[static_cast<std::size_t>(i)].Position) - first,
                            kMarkerEvent, 0, i);
    }
    if (d_->markers_.timeFlagsDrawn)
        for (int which = 0; which < 2; ++which)
            if (d_->state_.timeCursors[Index(which)].shown)
                DrawUpperMarker(painter, d_->state_.timeCursors[Index(which)].position - first, kMarkerTimeCursor, which, 0);
}

void CWaveView::DrawSideMarker(QPainter& painter, double divisions, int type, int which, int graph)
{
    if (graph < 0 || graph >= std::clamp(d_->layout_.graphCount, 0, kGraphCountLimit))
        return;
    // The reference mark has a single rectangle, whichever graph it is drawn in, while voltage
    // flags have one for each cursor and graph.
    Rect* hit = type == kMarkerReference ? &d_->markers_.referenceRect
                                         : &d_->markers_.voltFlagRect[Index(which)][static_cast<std::size_t>(graph)];
    *hit = {};
    if (d_->state_.SampleCount() == 0)
        return;
    if (OnPaper()) {
        DrawSideMarkGlyph(&painter, divisions, type, which, graph);
        return;
    }
    const Rect& g = d_->layout_.graph[static_cast<std::size_t>(graph)];
    const int left = d_->layout_.sideMarkerBand[static_cast<std::size_t>(graph)].left;
    const auto place = PlaceSideMarker(type, divisions, d_->layout_.voltDivisions, d_->layout_.pixelsPerVoltDiv, g, left);
    if (!place)
        return;
    *hit = place->hit;
    painter.save();
    painter.setPen(Qt::black);
    if (type == kMarkerReference) {
        painter.setBrush(QColor(RedOf(d_->settings_.referLineColor), GreenOf(d_->settings_.referLineColor),
                                BlueOf(d_->settings_.referLineColor)));
        // With a row of 40 the triangle runs from 40 to 48 at the left, and its tip points right
        // at row 44.
        const QPoint tip[3] = {{left + 1, place->row}, {left + 5, place->row + 4}, {left + 1, place->row + 8}};
        painter.drawPolygon(tip, 3);
    } else {
        // A pennant pointing at the cursor's row; B hollow so the two tell apart in one graph.
        painter.setBrush(which ? QBrush(Qt::NoBrush) : QBrush(QColor(RedOf(kCyan), GreenOf(kCyan), BlueOf(kCyan))));
        if (which)
            painter.setPen(QColor(RedOf(kCyan), GreenOf(kCyan), BlueOf(kCyan)));
        // The placed row is the top of the icon, not the cursor's own row: with 40 the corners lie
        // at 42 and 54 and the tip at 48.
        const QPoint tip[3] = {{left, place->row + 2}, {left + 7, place->row + 8}, {left, place->row + 14}};
        painter.drawPolygon(tip, 3);
    }
    painter.restore();
}

void CWaveView::DrawSideMarkerBands(QPainter& painter)
{
    const double r = d_->state_.MappingInput().scaleRatio;
    if (d_->markers_.voltFlagsDrawn) {
        for (int which = 0; which < 2; ++which) {
            // Emptied for all graphs, since the flag is drawn only in the graph that now shows the
            // cursor's channel.
            d_->markers_.voltFlagRect[Index(which)].fill({});
            const WaveCursor& c = d_->state_.voltCursors[Index(which)];
            const int g = VoltCursorGraph(which);
            if (c.shown && g >= 0)
                DrawSideMarker(painter, VoltCursorDivisions(c.position, r), kMarkerVoltCursor, which, g);
        }
    }
    d_->markers_.referenceRect = {};
    // The reference mark sits at 0 divisions of the first graph.
    if (d_->markers_.referenceShown)
        DrawSideMarker(painter, 0.0, kMarkerReference, 0, 0);
}

}  // namespace quon
