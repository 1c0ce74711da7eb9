/*
 * Holds the rules that keep a view's range, section, scroll position, magnifications and graph
 * count consistent when one of them changes. The setters store the new value first and then derive
 * the scroll frame or mapping input from the members, so that order must be kept. Changes of volt
 * step or graph count also pass through the display records, which get their vertical layout
 * before they are mapped. The free functions keep the analog drawing order, the volt cursors'
 * channels and each record's graph in line with the records.
 */
#include "views/common/core/wave_view_state.h"

#include "views/common/core/wave_view_settings.h"

#include <algorithm>
#include <vector>

namespace quon {

// Both ends belong to the range, so 10 to 19 is 10 samples.
std::uint32_t WaveViewState::SampleCount() const
{
    if (facts.dataCount == 0 || displayLast < displayFirst)
        return 0;
    return displayLast - displayFirst + 1;
}

// A snapshot built from the members at each call. Callers change the step or the divisions first
// and then ask for a new frame.
TimeScrollFrame WaveViewState::ScrollFrame() const
{
    return TimeScrollFrame{.firstSample = SampleCount() ? displayFirst : 0,
                           .sampleCount = SampleCount(),
                           .pixelsPerTimeDiv = pixelsPerTimeDiv,
                           .timeDivisions = timeDivisions,
                           .ratio = time.Current()};
}

GraphMappingInput WaveViewState::MappingInput() const
{
    return GraphMappingInput{.dataFormat = facts.dataFormat,
                             .logicSize = volt.logicSize,
                             .voltDivisions = volt.Current().divisions,
                             .scaleRatio = volt.ScaleRatioFor(graphCount),
                             .logicRows = volt.LogicRowsFor(graphCount)};
}

// Each end outside the range goes to its own edge. With a range of 100 to 200, a section 50 to 150
// becomes 100 to 150, and one of 250 to 300, wholly outside, becomes the full 100 to 200.
void WaveViewState::NormaliseSection()
{
    if (sectionStart > sectionEnd)
        std::swap(sectionStart, sectionEnd);
    if (sectionStart < displayFirst || sectionStart > displayLast)
        sectionStart = displayFirst;
    if (sectionEnd < displayFirst || sectionEnd > displayLast)
        sectionEnd = displayLast;
}

void WaveViewState::SetDisplayRange(std::uint32_t first, std::uint32_t last)
{
    if (last < first)
        std::swap(first, last);
    // A section over the whole range shown follows the range, also when it grows again: narrowing the
    // range put it there, and the save range and a new XY window must not keep the old part after a reset.
    const bool whole = sectionStart == displayFirst && sectionEnd == displayLast;
    // The test above compares the section with the old range, so the members must not change
    // before it.
    displayFirst = first;
    displayLast = last;
    if (whole) {
        sectionStart = first;
        sectionEnd = last;
    }
    // Trims a partial section: 100 to 600 in a range cut to 0 to 499 becomes 100 to 499.
    NormaliseSection();
}

// Changes the count and the volt step that goes with it, but no records. The set-up uses it before
// the records are filled; SetGraphCount adds the record work.
void WaveViewState::SelectGraphCount(int count)
{
    if (count < 1 || count > kGraphCountLimit)
        return;
    graphCount = count;
    volt.step = volt.StepFor(count);
}

WaveLayoutInput WaveViewState::LayoutInput(const WaveViewSettings& settings, const WaveClientMetrics& metrics,
                                           const WaveDisplayRecords& records, int remarkFirstRow) const
{
    WaveLayoutInput in;
    in.clientWidth = metrics.width;
    in.clientHeight = metrics.height;
    in.maxImageWidth = metrics.maxImageWidth;
    in.maxImageHeight = metrics.maxImageHeight;
    in.scrollBarHeight = metrics.scrollBarHeight;
    in.remarkTextHeight = metrics.remarkTextHeight;
    in.graphCount = graphCount;
    in.pixelsPerTimeDiv = pixelsPerTimeDiv;
    in.voltDivisions = volt.Current().divisions;
    in.timeLabelMargin = TimeLabelMargin(settings);
    in.gaugeBandShown = gaugeBandShown;
    in.gaugeBandWidth = gaugeBandWidth;
    const WaveGroup& group = records.CurrentGroup();
    in.analogCount = static_cast<int>(group.analogCount);
    in.pulseCount = static_cast<int>(group.pulseCount);
    in.logicCount = static_cast<int>(group.logicCount);
    in.shownLogicCount = static_cast<int>(group.logicShownCount);
    in.remarkFirstRow = remarkFirstRow;
    return in;
}

// The sort is stable, so records with equal keys keep their order in the group and the result is
// the same on every call.
std::vector<DrawOrderEntry> BuildDrawOrder(const WaveGroup& group)
{
    const auto count = std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords);
    std::vector<DrawOrderEntry> order(count);
    for (std::uint32_t i = 0; i < count; ++i)
        order[i] = {static_cast<int>(i), group.analog[i].drawOrderKey};
    std::stable_sort(order.begin(), order.end(), DrawOrderBefore);
    return order;
}

void RenumberDrawOrder(WaveGroup& group)
{
    const std::vector<DrawOrderEntry> order = BuildDrawOrder(group);
    const auto count = static_cast<int>(order.size());
    // The first in order gets the highest key and the last gets 0: three records end with 2, 1 and
    // 0. Gaps and duplicates in the old keys disappear.
    for (int rank = 0; rank < count; ++rank)
        group.analog[static_cast<std::size_t>(order[static_cast<std::size_t>(rank)].index)].drawOrderKey = count - 1 - rank;
}

bool BringChannelToFront(WaveGroup& group, std::uint32_t position)
{
    if (position >= std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords))
        return false;
    // After a renumbering no key is below 0, so -1 cannot tie with another record. Keys 2, 1, 0
    // with position 0 become -1, 1, 0, and the renumbering brings them back to the range 0 to 2.
    group.analog[position].drawOrderKey = -1;
    RenumberDrawOrder(group);
    return true;
}

bool ValidateVoltCursorChannels(std::array<WaveCursor, 2>& cursors, const WaveDisplayRecords& records)
{
    bool changed = false;
    for (WaveCursor& c : cursors) {
        // The code holds the block from bit 24 up, the kind in bits 16 to 23 and the channel in
        // the low 16 bits: 0x01000003 is block 1, analog, channel 3. Any kind other than 0 is
        // looked up as pulse.
        const int block = c.channel >> 24;
        const int kind = (c.channel >> 16) & 0xFF;
        const int channel = c.channel & 0xFFFF;
        const bool present = kind == 0 ? records.FindAnalogIndex(block, channel) >= 0
                                       : records.FindPulseIndex(block, channel) >= 0;
        if (present)
            continue;
        // Falls back to analog record 0, then to pulse record 0. With neither, the cursor keeps
        // its code and does not count as changed.
        int attached = c.channel;
        if (const CChDispInfo* a = records.AnalogRecordAt(0))
            attached = a->block << 24 | a->channel;
        else if (const CChDispInfo* p = records.PulseRecordAt(0))
            attached = p->block << 24 | kVoltCursorPulseKind | p->channel;
        if (attached != c.channel) {
            c.channel = attached;
            changed = true;
        }
    }
    return changed;
}


// The old width is passed in as well, and the result tells whether the new one differs from it.
bool WaveViewState::RecalcGaugeWidth(const WaveViewSettings& settings)
{
    const int width = GaugeBandWidth(settings, TimeLabelMargin(settings), gaugeBandWidth);
    const bool changed = width != gaugeBandWidth;
    gaugeBandWidth = width;
    return changed;
}

WaveLayoutResult WaveViewState::UpdateLayout(const WaveViewSettings& settings, const WaveLayoutInput& input)
{
    WaveLayoutResult r;
    r.layout = LayoutParts(settings, input);
    // Stored before the first ScrollFrame call, which needs it for the graphs' width. At 20 pixels
    // per division, going from 5 to 10 divisions takes the graphs from 100 to 200 columns.
    timeDivisions = r.layout.timeDivisions;
    r.scrollBar = TimeScrollBarFor(ScrollFrame(), scrollPosition, settings.showTimeScrollBar);
    scrollPosition = ClampScrollPosition(ScrollFrame(), scrollPosition, false);
    // The bar was built with the position before clamping, so its value is set again from the
    // clamped one.
    r.scrollBar.value = r.scrollBar.PositionToBar(scrollPosition);
    return r;
}

bool WaveViewState::SetTimeMagnification(int step, std::int64_t centreSample)
{
    if (step == time.step || step < 0 || step >= kTimeStepMax)
        return false;
    // The frame takes its samples per column from the current step, so the step changes before the
    // centring.
    time.step = step;
    const std::int64_t centred = CentredScrollPosition(ScrollFrame(), centreSample);
    if (centred >= 0)
        scrollPosition = centred;
    // Needed even when the centre sample lies outside the record and the old position stays,
    // because the new step moves the end of the scroll range.
    scrollPosition = ClampScrollPosition(ScrollFrame(), scrollPosition, false);
    return true;
}

bool WaveViewState::SetVoltMagnification(int step, WaveDisplayRecords& records)
{
    if (step == volt.step || step < 0 || step >= kVoltStepCount)
        return false;
    // MappingInput reads the current step, so it has to be set first.
    volt.step = step;
    const GraphMappingInput mapping = MappingInput();
    records.SetVerticalLayout(mapping.voltDivisions, mapping.scaleRatio);
    LayoutGraphs(records, mapping);
    return true;
}

bool WaveViewState::SetGraphCount(int count, WaveDisplayRecords& records)
{
    if (count < 1 || count > kGraphCountLimit || count == graphCount)
        return false;
    // This may change the volt step too, so the mapping input is taken after it. The records then
    // move to their graphs for the new count before they are mapped.
    SelectGraphCount(count);
    records.SetGraphCount(count);
    ApplyGraphCountAssignments(records, count);
    const GraphMappingInput mapping = MappingInput();
    records.SetVerticalLayout(mapping.voltDivisions, mapping.scaleRatio);
    LayoutGraphs(records, mapping);
    return true;
}

void ApplyGraphCountAssignments(WaveDisplayRecords& records, int graphCount)
{
    // The entry for a graph count sits at count - 1, so 4 graphs use entry 3; the clamp keeps the
    // index valid for 0 or less.
    const auto n = static_cast<std::size_t>(std::clamp(graphCount, 1, kGraphCountLimit) - 1);
    for (int g = 0; g < kWaveGroupCount; ++g) {
        WaveGroup* held = records.HeldGroup(g);
        if (!held)
            continue;
        WaveGroup& group = *held;
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords); ++i)
            group.analog[i].graph = group.analog[i].divGraph[n];
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords); ++i)
            group.pulse[i].graph = group.pulse[i].divGraph[n];
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(group.logicCount, kMaxLogicRecords); ++i) {
            group.logic[i].graph = group.logic[i].divGraph[n];
            // Logic records also store their position per graph count, so it changes together with
            // the graph.
            group.logic[i].logicPosition = group.logic[i].logicDivPosition[n];
        }
    }
}

}  // namespace quon
