// Dragging a channel by its CH marker or gauge (Ctrl held): the channel follows the pointer into the graph
// under it and, unless Shift asked for the graph only, to the height of the pointer. Only the CH markers
// and gauges follow during the drag; the drop re-renders the graphs, and a drop where the drag started
// changes nothing.
#include "views/wave/wave_view_p.h"

#include "common/zoom_tables.h"

#include <algorithm>
#include <span>

namespace quon {

LogicStacking CWaveView::LogicStackingNow() const
{
    return {d_->state_.facts.CalcFormat(), std::max(1, d_->state_.volt.LogicRowsFor(d_->state_.graphCount))};
}

void CWaveView::PlaceDraggedChannel(int graph, double position)
{
    const int kind = d_->markers_.dragRecordKind;
    const auto at = static_cast<unsigned>(std::max(0, d_->markers_.dragRecordIndex));
    if (kind == kDragKindAnalog) {
        SetAnalogPositionAtPanes(at, position, true);
        SetAnalogGraphAt(at, graph);
    } else if (kind == kDragKindPulse) {
        SetPulsePositionAtPanes(at, position, true);
        SetPulseGraphAt(at, graph);
    } else if (const CChDispInfo* r = LogicRecordAt(at)) {
        const int unit = r->channel / 4;
        SetLogicPosition(r->block, unit, static_cast<int>(position));
        SetLogicGraph(r->block, unit, graph);
    }
}

void CWaveView::TrackChannelDrag(int x, int y, bool release)
{
    const int kind = d_->markers_.dragRecordKind;
    const bool logic = kind == kDragKindLogic;
    const int graphs = std::clamp(d_->layout_.graphCount, 1, kGraphCountLimit);
    ChannelDragInput in;
    in.graphs = std::span<const Rect>(d_->layout_.graph.data(), static_cast<std::size_t>(graphs));
    in.clientBottom = height() - ImageOrigin().y();
    in.kind = kind;
    in.moveMode = d_->markers_.dragValue;
    in.startGraph = d_->markers_.dragGraph;
    in.startPosition = d_->markers_.dragSavedPosition;
    in.startRow = d_->markers_.dragRow;
    in.has24Divisions = d_->state_.facts.has24Divisions;
    in.logic = LogicStackingNow();
    // Outside the window the channel goes back to where it started.
    const bool inside = x >= 0 && y >= 0 && x < width() - ImageOrigin().x() && y < in.clientBottom;
    const ChannelDragTarget start{in.startGraph, in.startPosition};
    const ChannelDragTarget target = inside ? ChannelDragTargetAt(in, y) : start;
    const unsigned overlays = logic ? kPartChMarkers : kPartGauges | kPartChMarkers;
    if (!release) {
        if (!inside)
            return;
        PlaceDraggedChannel(target.graph, target.position);
        LayoutGraphs(*this, d_->state_.MappingInput());
        DrawParts(overlays, overlays);
        return;
    }
    SetChannelDragModes(kGaugeModeNormal, kChMarkerModeNormal, -1, 0);
    d_->settings_.gauges[0].mode = d_->markers_.savedGaugeMode;
    PlaceDraggedChannel(target.graph, target.position);
    LayoutGraphs(*this, d_->state_.MappingInput());
    const bool moved = target.graph != start.graph || target.position != start.position;
    if (!moved) {
        DrawParts(overlays, overlays);
    } else if (logic) {
        DrawParts(0x606, 0x406);
    } else {
        DrawParts(0x626, 0x426);
        UpdateDerivedDisplaySettings(static_cast<unsigned>(d_->markers_.dragRecordIndex),
                                     kind == kDragKindPulse ? kKindPulse : kKindAnalog, ZoomFactorTable);
        RefreshSiblingViews(7);
    }
    if (moved && d_->doc_)
        d_->doc_->UpdateToolDlgs(0);
    d_->markers_.dragRecordKind = -1;
    d_->markers_.dragRecordIndex = 0;
}

}  // namespace quon
