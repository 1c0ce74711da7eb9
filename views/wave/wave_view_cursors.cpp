// The time-axis view's cursors and markers: their getters and setters, the cursor lines in the graphs and
// the marks of the upper and side marker bands, on the screen as icons and on paper as vector glyphs.
#include "views/wave/wave_view.h"

#include "views/common/core/wave_cursors.h"
#include "views/common/core/wave_gauges.h"

#include <QCursor>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quon {

namespace {

std::size_t Index(int which) { return which ? 1 : 0; }

constexpr ColorRef kCyan = Rgb(0, 255, 255);
constexpr ColorRef kMagenta = Rgb(255, 0, 255);

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Getters

std::int64_t CWaveView::GetTimeCursor(int which) const { return state_.timeCursors[Index(which)].position; }
std::int64_t CWaveView::GetVoltCursor(int which) const { return state_.voltCursors[Index(which)].position; }
int CWaveView::GetVoltCursorChannel(int which) const { return state_.voltCursors[Index(which)].channel; }
bool CWaveView::IsCursorShown(int which) const { return state_.timeCursors[Index(which)].shown; }
bool CWaveView::IsVoltCursorShown(int which) const { return state_.voltCursors[Index(which)].shown; }

double CWaveView::GetVoltCursorValue(int which) const
{
    const WaveCursor& c = state_.voltCursors[Index(which)];
    const int block = (c.channel >> 24) & 0xFF;
    const int channel = c.channel & 0xFFFF;
    const bool pulse = (c.channel & kVoltCursorPulseKind) != 0;
    const int index = pulse ? FindPulseIndex(block, channel) : FindAnalogIndex(block, channel);
    if (index < 0)
        return 0.0;
    const CChDispInfo* r = pulse ? PulseRecordAt(static_cast<unsigned>(index)) : AnalogRecordAt(static_cast<unsigned>(index));
    if (!r)
        return 0.0;
    const double x = VoltCursorChannelDivisions(c.position, state_.MappingInput().scaleRatio,
                                                state_.volt.Current().divisions, r->position, r->zoom);
    if (!doc_)
        return x;
    return pulse ? doc_->PulseChDivToPhysical(block, channel, x, 0) : doc_->DivToPhysical(block, channel, x, 0);
}

int CWaveView::VoltCursorGraph(int which) const
{
    const int packed = state_.voltCursors[Index(which)].channel;
    const int block = (packed >> 24) & 0xFF;
    const int channel = packed & 0xFFFF;
    const bool pulse = (packed & kVoltCursorPulseKind) != 0;
    const int index = pulse ? FindPulseIndex(block, channel) : FindAnalogIndex(block, channel);
    if (index < 0)
        return -1;
    const CChDispInfo* r = pulse ? PulseRecordAt(static_cast<unsigned>(index)) : AnalogRecordAt(static_cast<unsigned>(index));
    if (!r || r->graph < 0 || r->graph >= std::clamp(layout_.graphCount, 0, kGraphCountLimit))
        return -1;
    return r->graph;
}

// ---------------------------------------------------------------------------------------------------------
// Setters. The lines are drawn by inversion: the old ones are removed by drawing them once more before the
// change, then the new ones are drawn.

bool CWaveView::SetTimeCursor(int which, std::int64_t position, bool redraw, bool propagate)
{
    if (redraw)
        DrawParts(kPartCursorLines, 0);
    state_.timeCursors[Index(which)].position = position;
    ClampCursors();
    if (redraw)
        DrawParts(kPartCursorLines | kPartWaveStatus | kPartUpperMarkers,
                  kPartWaveStatus | kPartUpperMarkers | kPartGraphs);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetTimeCursor(which, position, redraw, false);
    return true;
}

bool CWaveView::SetVoltCursor(int which, std::int64_t position, bool redraw, bool propagate)
{
    if (redraw)
        DrawParts(kPartCursorLines, 0);
    state_.voltCursors[Index(which)].position = position;
    ClampCursors();
    if (redraw)
        DrawParts(kPartCursorLines | kPartSideMarkers, kPartSideMarkers | kPartGraphs);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetVoltCursor(which, position, redraw, false);
    if (doc_)
        doc_->UpdateVoltCsrDlg();
    return true;
}

bool CWaveView::SetVoltCursorChannel(int which, int channel)
{
    state_.voltCursors[Index(which)].channel = channel;
    return true;
}

void CWaveView::ShowCursor(int which, bool show, bool redraw, bool propagate, bool transfer)
{
    WaveCursor& c = state_.timeCursors[Index(which)];
    if (c.shown == show)
        return;
    if (redraw)
        DrawParts(kPartCursorLines, 0);
    c.shown = show;
    if (redraw)
        DrawParts(kPartCursorLines | kPartWaveStatus | kPartUpperMarkers,
                  transfer ? kPartWaveStatus | kPartUpperMarkers | kPartGraphs : 0);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->ShowCursor(which, show, true, false, true);
}

void CWaveView::ShowVoltCursor(int which, bool show, bool redraw, bool propagate, bool transfer)
{
    WaveCursor& c = state_.voltCursors[Index(which)];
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
    if (doc_)
        doc_->UpdateVoltCsrDlg();
}

bool CWaveView::SetSearchPoint(std::uint32_t index, bool redraw, bool propagate)
{
    state_.searchPoint = index;
    markers_.searchValid = state_.SampleCount() > 0 && state_.displayFirst <= index && index <= state_.displayLast;
    if (redraw)
        DrawParts(kPartUpperMarkers, kPartUpperMarkers);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetSearchPoint(index, redraw, false);
    return true;
}

bool CWaveView::SetJumpMarker(std::uint32_t index, bool redraw, bool propagate)
{
    if (state_.facts.dataCount == 0 || index > state_.facts.dataCount - 1)
        return false;
    markers_.jumpMarker = index;
    if (redraw)
        DrawParts(kPartUpperMarkers, kPartUpperMarkers);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetJumpMarker(index, redraw, false);
    return true;
}

void CWaveView::ClampCursors() { quon::ClampCursors(state_); }

bool CWaveView::ValidateVoltCursorChannels() { return quon::ValidateVoltCursorChannels(state_.voltCursors, *this); }

// ---------------------------------------------------------------------------------------------------------
// Drags

void CWaveView::SetDragState(int kind, int value)
{
    const int old = markers_.dragKind;
    if (old != kDragNone)
        releaseMouse();
    if ((old >= kDragTimeCursorA && old <= kDragSectionEnd) || old == kDragPan) {
        if (dragTimer_)
            killTimer(dragTimer_);
        dragTimer_ = 0;
    }
    markers_.dragKind = kind;
    markers_.dragValue = value;
    if (kind != kDragNone && isVisible())
        grabMouse();
    if ((kind >= kDragTimeCursorA && kind <= kDragSectionEnd) || kind == kDragPan) {
        // Edge scrolling while the drag holds the mouse at a side.
        if (!dragTimer_)
            dragTimer_ = startTimer(100);
    }
    ApplyDragPointer(kind);
}

bool CWaveView::BeginChannelDrag(int kind, int index, int moveMode, int x, int y)
{
    if (moveMode == 1 && state_.graphCount < 2)
        return false;
    markers_.dragRecordKind = kind;
    markers_.dragRecordIndex = index;
    double position = 0.0;
    int graph = 0;
    if (kind == 0 || kind == 2) {
        const unsigned at = static_cast<unsigned>(index);
        position = kind == 0 ? GetAnalogPositionAt(at) : GetPulsePositionAt(at);
        graph = kind == 0 ? GetAnalogGraphAt(at) : GetPulseGraphAt(at);
    } else if (const CChDispInfo* dragged = LogicRecordAt(static_cast<unsigned>(index))) {
        // A logic channel moves with its unit, stacked where the unit's first channel is.
        const int unit = FindLogicIndex(dragged->block, dragged->channel & ~3);
        if (const CChDispInfo* u = unit >= 0 ? LogicRecordAt(static_cast<unsigned>(unit)) : nullptr) {
            position = u->logicPosition;
            graph = u->graph;
        }
    }
    markers_.dragSavedPosition = position;
    markers_.dragGraph = graph;
    const Rect& r = layout_.graph[static_cast<std::size_t>(std::clamp(graph, 0, kGraphCountLimit - 1))];
    markers_.dragRow = ChannelZeroRow(r, kind, position, LogicStackingNow());
    QCursor::setPos(mapToGlobal(QPoint(x, markers_.dragRow) + ImageOrigin()));
    markers_.savedGaugeMode = settings_.gauges[0].mode;
    SetChannelDragModes(kGaugeModeDrag, kChMarkerModeDrag, kind, index);
    markers_.pressX = x;
    markers_.pressY = y;
    SetDragState(kDragChannel, moveMode);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Cursor lines

void CWaveView::DrawCursorLines(CWaveRaster& raster)
{
    if (state_.SampleCount() == 0)
        return;
    const int graphs = std::clamp(layout_.graphCount, 0, kGraphCountLimit);
    for (int which = 0; which < 2; ++which)
        for (int g = 0; g < graphs; ++g)
            DrawTimeCursorLine(raster, state_.timeCursors[Index(which)].position - state_.displayFirst, which, g);
    const double r = state_.MappingInput().scaleRatio;
    for (int which = 0; which < 2; ++which) {
        markers_.voltLineRect[Index(which)].fill({});
        const int g = VoltCursorGraph(which);
        if (g >= 0)
            DrawVoltCursorLine(raster, VoltCursorDivisions(state_.voltCursors[Index(which)].position, r), which, g);
    }
}

void CWaveView::DrawTimeCursorLine(CWaveRaster& raster, std::int64_t sample, int which, int graph)
{
    Rect& hit = markers_.timeLineRect[Index(which)][static_cast<std::size_t>(graph)];
    hit = {};
    if (!state_.timeCursors[Index(which)].shown)
        return;
    const auto x = SampleColumn(state_.ScrollFrame(), state_.scrollPosition, sample, layout_.graph[0].left, false);
    if (!x)
        return;
    const Rect& g = layout_.graph[static_cast<std::size_t>(graph)];
    hit = {*x - 2, g.top + 1, *x + 2, g.bottom};
    const CursorLineLook look = CursorLineLookFor(settings_.timeCursor, 0, which, OnPaper());
    XorVerticalLine(raster, *x, g.top + 1, look.shortened ? g.bottom - 1 : g.bottom, look);
}

void CWaveView::DrawVoltCursorLine(CWaveRaster& raster, double divisions, int which, int graph)
{
    Rect& hit = markers_.voltLineRect[Index(which)][static_cast<std::size_t>(graph)];
    hit = {};
    if (!state_.voltCursors[Index(which)].shown)
        return;
    const Rect& g = layout_.graph[static_cast<std::size_t>(graph)];
    const auto y = VoltCursorRow(divisions, layout_.voltDivisions, layout_.pixelsPerVoltDiv, g);
    if (!y)
        return;
    hit = {g.left, *y - 2, g.right, *y + 2};
    const CursorLineLook look = CursorLineLookFor(settings_.voltCursor, 1, which, OnPaper());
    XorHorizontalLine(raster, g.left, g.right, *y, look);
}

void CWaveView::DrawReferenceLine(CWaveRaster& raster, std::int64_t sample, int graph)
{
    if (graph < 0 || graph >= std::clamp(layout_.graphCount, 0, kGraphCountLimit))
        return;
    const auto x = SampleColumn(state_.ScrollFrame(), state_.scrollPosition, sample, layout_.graph[0].left, false);
    if (!x)
        return;
    const Rect& g = layout_.graph[static_cast<std::size_t>(graph)];
    CursorLineLook look;
    look.dash = {1, 1};
    XorVerticalLine(raster, *x, g.top + 1, g.bottom, look);
}

// ---------------------------------------------------------------------------------------------------------
// Marker bands


void CWaveView::DrawUpperMarkGlyph(QPainter* painter, std::int64_t index, int type, int label, int)
{
    if (!painter || !painter->isActive() || state_.SampleCount() == 0)
        return;
    const auto x = UpperGlyphColumn(state_.ScrollFrame(), state_.scrollPosition, index, layout_.graph[0].left);
    if (!x)
        return;
    PaintMark(*painter, type, *x, layout_.upperMarkerBand.bottom - 1, label);
}

void CWaveView::DrawSideMarkGlyph(QPainter* painter, double value, int type, int label, int graph)
{
    if (!painter || !painter->isActive() || state_.SampleCount() == 0 || type != kMarkerVoltCursor)
        return;
    if (graph < 0 || graph >= kGraphCountLimit)
        return;
    const Rect& g = layout_.graph[static_cast<std::size_t>(graph)];
    const auto row = SideGlyphRow(value, layout_.voltDivisions, layout_.pixelsPerVoltDiv, g);
    if (row)
        DrawCursorFlag(painter, layout_.sideMarkerBand[static_cast<std::size_t>(graph)].left + 6, *row, label, kCyan);
}

void CWaveView::DrawUpperMarker(QPainter& painter, std::int64_t sample, int type, int which, int listPosition)
{
    Rect* hit = nullptr;
    switch (type) {
    case kMarkerTrigger: hit = &markers_.triggerRect; break;
    case kMarkerSecondTrigger: hit = &markers_.secondTriggerRect; break;
    case kMarkerSectionStart: hit = &markers_.sectionStartRect; break;
    case kMarkerSectionEnd: hit = &markers_.sectionEndRect; break;
    case kMarkerJump: hit = &markers_.jumpRect; break;
    case kMarkerSearch: hit = &markers_.searchRect; break;
    case kMarkerTimeCursor: hit = &markers_.timeFlagRect[Index(which)]; break;
    case kMarkerEvent:
        if (listPosition < 0 || listPosition >= static_cast<int>(markers_.eventRect.size()))
            return;
        hit = &markers_.eventRect[static_cast<std::size_t>(listPosition)];
        break;
    default: return;
    }
    *hit = {};
    if (state_.SampleCount() == 0)
        return;
    if (OnPaper()) {
        DrawUpperMarkGlyph(&painter, sample, type, which, 0);
        return;
    }
    const auto x = SampleColumn(state_.ScrollFrame(), state_.scrollPosition, sample, layout_.graph[0].left, true);
    if (!x)
        return;
    const int bottom = layout_.upperMarkerBand.bottom;
    const MarkerPlace place = PlaceUpperMarker(type, *x, bottom);
    *hit = place.hit;
    if (type == kMarkerJump) {
        // A small downward arrow over the column.
        const int top = place.iconTop + 4;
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
        const CWaveHeadInfo* header = doc_ ? &doc_->Header(0) : nullptr;
        if (header && static_cast<std::size_t>(listPosition) < header->EventMarks.size() &&
            header->EventMarks[static_cast<std::size_t>(listPosition)].Id == selectedEventMark_) {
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
    markers_.triggerRect = markers_.secondTriggerRect = markers_.sectionStartRect = markers_.sectionEndRect = {};
    markers_.jumpRect = markers_.searchRect = {};
    markers_.timeFlagRect = {};
    std::fill(markers_.eventRect.begin(), markers_.eventRect.end(), Rect{});
    if (state_.SampleCount() == 0)
        return;
    const std::int64_t first = state_.displayFirst;
    const WaveFileFacts& f = state_.facts;
    if (settings_.saveMarker) {
        DrawUpperMarker(painter, state_.sectionStart - first, kMarkerSectionStart, 0, 0);
        DrawUpperMarker(painter, state_.sectionEnd - first, kMarkerSectionEnd, 1, 0);
    }
    if (settings_.trigMarker && f.hasPostTrigger)
        DrawUpperMarker(painter, static_cast<std::int64_t>(f.postTrigger) - first, kMarkerSecondTrigger, 0, 0);
    if (settings_.trigMarker && f.hasStartTrigger)
        DrawUpperMarker(painter, static_cast<std::int64_t>(f.startTrigger) - first, kMarkerTrigger, 0, 0);
    if (markers_.jumpShown && markers_.jumpMarker >= 0)
        DrawUpperMarker(painter, markers_.jumpMarker - first, kMarkerJump, 0, 0);
    // A search point taken from the header has not passed the setter; its validity is the same test.
    markers_.searchValid = state_.searchPoint >= first && state_.searchPoint <= state_.displayLast;
    if (markers_.searchValid && state_.searchShown)
        DrawUpperMarker(painter, state_.searchPoint - first, kMarkerSearch, 0, 0);
    if (settings_.eventMark && doc_) {
        const auto& marks = doc_->Header(0).EventMarks;
        const int count = std::min<int>(static_cast<int>(marks.size()), kEventMarkMax);
        for (int i = 0; i < count; ++i)
            DrawUpperMarker(painter, static_cast<std::int64_t>(marks[static_cast<std::size_t>(i)].Position) - first,
                            kMarkerEvent, 0, i);
    }
    if (markers_.timeFlagsDrawn)
        for (int which = 0; which < 2; ++which)
            if (state_.timeCursors[Index(which)].shown)
                DrawUpperMarker(painter, state_.timeCursors[Index(which)].position - first, kMarkerTimeCursor, which, 0);
}

void CWaveView::DrawSideMarker(QPainter& painter, double divisions, int type, int which, int graph)
{
    if (graph < 0 || graph >= std::clamp(layout_.graphCount, 0, kGraphCountLimit))
        return;
    Rect* hit = type == kMarkerReference ? &markers_.referenceRect
                                         : &markers_.voltFlagRect[Index(which)][static_cast<std::size_t>(graph)];
    *hit = {};
    if (state_.SampleCount() == 0)
        return;
    if (OnPaper()) {
        DrawSideMarkGlyph(&painter, divisions, type, which, graph);
        return;
    }
    const Rect& g = layout_.graph[static_cast<std::size_t>(graph)];
    const int left = layout_.sideMarkerBand[static_cast<std::size_t>(graph)].left;
    const auto place = PlaceSideMarker(type, divisions, layout_.voltDivisions, layout_.pixelsPerVoltDiv, g, left);
    if (!place)
        return;
    *hit = place->hit;
    painter.save();
    painter.setPen(Qt::black);
    if (type == kMarkerReference) {
        painter.setBrush(QColor(RedOf(settings_.referLineColor), GreenOf(settings_.referLineColor),
                                BlueOf(settings_.referLineColor)));
        const QPoint tip[3] = {{left + 1, place->row}, {left + 5, place->row + 4}, {left + 1, place->row + 8}};
        painter.drawPolygon(tip, 3);
    } else {
        // A pennant pointing at the cursor's row; B hollow so the two tell apart in one graph.
        painter.setBrush(which ? QBrush(Qt::NoBrush) : QBrush(QColor(RedOf(kCyan), GreenOf(kCyan), BlueOf(kCyan))));
        if (which)
            painter.setPen(QColor(RedOf(kCyan), GreenOf(kCyan), BlueOf(kCyan)));
        const QPoint tip[3] = {{left, place->row + 2}, {left + 7, place->row + 8}, {left, place->row + 14}};
        painter.drawPolygon(tip, 3);
    }
    painter.restore();
}

void CWaveView::DrawSideMarkerBands(QPainter& painter)
{
    const double r = state_.MappingInput().scaleRatio;
    if (markers_.voltFlagsDrawn) {
        for (int which = 0; which < 2; ++which) {
            markers_.voltFlagRect[Index(which)].fill({});
            const WaveCursor& c = state_.voltCursors[Index(which)];
            const int g = VoltCursorGraph(which);
            if (c.shown && g >= 0)
                DrawSideMarker(painter, VoltCursorDivisions(c.position, r), kMarkerVoltCursor, which, g);
        }
    }
    markers_.referenceRect = {};
    if (markers_.referenceShown)
        DrawSideMarker(painter, 0.0, kMarkerReference, 0, 0);
}

}  // namespace quon
