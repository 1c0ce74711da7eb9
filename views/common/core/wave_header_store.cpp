/*
 * Copies the live view state, the settings and the channel display records into the header model
 * and its view state, and formats the displayed range as text. StoreViewSettingsToHeader bundles
 * the view block, gauge block and channel records; cursors and the save range have their own
 * calls. Channel records are looked up in the header by channel number and written in group order,
 * so if a channel occurs in several groups the last one's values remain. SetSectionRange is the
 * one function here that changes the view state rather than reading it.
 */
#include "views/common/core/wave_header_store.h"

#include "formats/wave_head_info.h"
#include "views/common/core/head_info_setup_source.h"

#include "common/time_text.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>

namespace quon {
namespace {

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647, so a far position keeps its
// sign.
std::int32_t Clamp32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Turns a graph count into the index of its layout entry: 1 gives 0. Counts outside 1 to
// kGraphCount use the nearest entry, so the result is always a valid index for a table of
// kGraphCount entries.
std::size_t GraphSlot(int graphCount)
{
    return static_cast<std::size_t>(std::clamp(graphCount, 1, kGraphCount) - 1);
}

// Analog and pulse records share these fields; the position percentage sits in the channel's settings
// table, which differs by kind.
template <typename Channel>
void StoreCommonDisplay(const CChDispInfo& r, int graphCount, Channel& c, std::int32_t& percent,
                        std::int32_t& zoomCode)
{
    c.DisplayOn = r.show;
    c.GaugeOn = r.gauge;
    c.Color = r.color;
    // zoomCode and percent refer to entries of the channel's own settings table, so these two
    // assignments write into the header as well.
    zoomCode = r.zoomIndex;
    percent = r.positionPercent;
    c.Zoom = r.zoom;
    c.Position = r.position;
    c.LimitsSet = r.variable;
    // Only the first upper and lower limit of the record are stored.
    c.UpperLimit = r.upper[0];
    c.LowerLimit = r.lower[0];
    c.LimitZoom = r.variableZoom;
    c.LimitPosition = r.variablePosition;
    // The whole table goes first, then the entry for the current graph count is replaced by the
    // graph in use. In the opposite order the copy would overwrite r.graph.
    std::copy(r.divGraph.begin(), r.divGraph.end(), c.GraphByLayout.begin());
    c.GraphByLayout[GraphSlot(graphCount)] = r.graph;
    c.LineWidth = r.lineWidth;
    // This field receives the drawing order key, not r.channel, which served only to find the
    // header record.
    c.ChannelNumber = r.drawOrderKey;
}

}  // namespace

// Each pair fills two consecutive entries from its base index. Positions are saturated to 32 bits
// because the header's fields are narrower than the view's.
void StoreCursorsToHeader(const WaveViewState& state, HeadViewState& view)
{
    for (int c = 0; c < 2; ++c) {
        const WaveCursor& t = state.timeCursors[static_cast<std::size_t>(c)];
        view.Cursors[static_cast<std::size_t>(kHeaderTimeCursorEntry + c)] = {static_cast<std::uint8_t>(t.shown),
                                                                               Clamp32(t.position), 0};
        const WaveCursor& v = state.voltCursors[static_cast<std::size_t>(c)];
        view.Cursors[static_cast<std::size_t>(kHeaderVoltCursorEntry + c)] = {static_cast<std::uint8_t>(v.shown),
                                                                               Clamp32(v.position), v.channel};
    }
    view.SectionStart = Clamp32(state.sectionStart);
    view.SectionEnd = Clamp32(state.sectionEnd);
    view.SearchPoint = Clamp32(state.searchPoint);
}

void StoreViewBlockToHeader(const WaveViewState& state, HeadViewState& view)
{
    view.WaveGraphCount = state.graphCount;
    view.WaveMagnificationStep = state.time.step;
    view.WaveScrollPosition = Clamp32(state.scrollPosition);
    view.WaveFirstSample = static_cast<std::int32_t>(state.displayFirst);
    view.WaveLastSample = static_cast<std::int32_t>(state.displayLast);
}

// Content such as type and mode comes from gauge set 0, the number style and colours from the
// general settings, and the band width from the state, so the header gets the width the view
// currently holds.
void StoreGaugeBlockToHeader(const WaveViewState& state, const WaveViewSettings& settings, HeadViewState& view)
{
    const GaugeSet& set = settings.gauges[0];
    GaugeRecord& rec = view.Gauges[0];
    GaugeItem& g = rec.Gauges[0];
    g.BandShown = set.bandShown ? 1 : 0;
    g.ZeroPosY = settings.gageZeroPosY ? 1 : 0;
    g.Type = set.type;
    g.Mode = set.mode;
    g.MultiNum = set.multiNum;
    g.MultiWidth = settings.gageMultiWidth;
    g.BandWidth = state.gaugeBandWidth;
    g.DrawInfo = set.drawInfo;
    rec.NumberStyle = settings.gageNumStyle;
    rec.TextColor = static_cast<std::int32_t>(settings.gageTextColor);
    rec.LineColor = static_cast<std::int32_t>(settings.gageLineColor);
    rec.Present = 1;
}

void StoreDisplayRecordsToHeader(const WaveDisplayRecords& records, int graphCount, CWaveHeadInfo& header)
{
    const std::size_t slot = GraphSlot(graphCount);
    for (int g = 0; g < kWaveGroupCount; ++g) {
        const WaveGroup& group = records.Group(g);
        const auto analogCount = std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords);
        for (std::uint32_t i = 0; i < analogCount; ++i) {
            const CChDispInfo& r = group.analog[i];
            // The lookup can yield null, and the record is then skipped. The two settings entries
            // are passed separately because analog and pulse channels keep them in differently
            // named tables.
            if (AnalogChInfo* c = header.Analog(r.channel))
                StoreCommonDisplay(r, graphCount, *c, c->ChannelSettings[kSettingZeroPosition],
                                   c->ChannelSettings[kSettingZoomCode]);
        }
        const auto pulseCount = std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords);
        for (std::uint32_t i = 0; i < pulseCount; ++i) {
            const CChDispInfo& r = group.pulse[i];
            if (PulseChInfo* c = header.Pulse(r.channel))
                StoreCommonDisplay(r, graphCount, *c, c->InputSettings[kSettingZeroPosition],
                                   c->InputSettings[kSettingZoomCode]);
        }
        const auto logicCount = std::min<std::uint32_t>(group.logicCount, kMaxLogicRecords);
        for (std::uint32_t i = 0; i < logicCount; ++i) {
            const CChDispInfo& r = group.logic[i];
            // Has to come before the cast: a negative channel would turn into a huge unsigned
            // code.
            if (r.channel < 0)
                continue;
            // The quotient by kLogicBitsPerUnit selects the unit and the remainder the bit within
            // it. Display flag and colour belong to the bit, while graph and row belong to the
            // unit.
            const auto code = static_cast<unsigned>(r.channel);
            LogicUnitInfo* u = header.Logic(static_cast<int>(code / kLogicBitsPerUnit));
            if (!u)
                continue;
            LogicChInfo& item = u->LogicCh[code % kLogicBitsPerUnit];
            item.DisplayOn = r.show;
            item.Color = r.color;
            // Every bit of a unit writes the unit's layout again; the last bit's values remain.
            std::copy(r.divGraph.begin(), r.divGraph.end(), u->GraphByLayout.begin());
            u->GraphByLayout[slot] = r.graph;
            // Rows follow the same pattern as the graphs: table first, then the current layout's
            // entry on top.
            std::copy(r.logicDivPosition.begin(), r.logicDivPosition.end(), u->RowByLayout.begin());
            u->RowByLayout[slot] = r.logicPosition;
        }
    }
}

void StoreViewSettingsToHeader(const WaveViewState& state, const WaveViewSettings& settings,
                               const WaveDisplayRecords& records, CWaveHeadInfo& header, HeadViewState& view)
{
    StoreViewBlockToHeader(state, view);
    StoreGaugeBlockToHeader(state, settings, view);
    StoreDisplayRecordsToHeader(records, state.graphCount, header);
    // The logic size is kept in the header itself, unlike the view and gauge blocks, which go into
    // the view state.
    header.ScreenMode = state.volt.logicSize;
}

void StoreSaveRangeToHeader(const WaveViewState& state, bool sectionShown, std::uint32_t dataLength,
                            HeadViewState& view)
{
    // The casts need section ends that are not negative and fit 32 bits. SetSectionRange stores
    // such values, since it takes unsigned 32-bit arguments.
    if (sectionShown)
        view.SetDisplayRange(dataLength, static_cast<std::uint32_t>(state.sectionStart),
                             static_cast<std::uint32_t>(state.sectionEnd));
    else
        view.SetDisplayRange(dataLength, state.displayFirst, state.displayLast);
}

// Swaps reversed ends, then replaces an end outside the displayed range by that range's matching
// edge. With 100 to 200 displayed, (250, 150) becomes 150 to 200. This is not a clamp: (10, 20)
// lies wholly outside and becomes the full 100 to 200, not an empty section at 100.
void SetSectionRange(WaveViewState& state, std::uint32_t start, std::uint32_t end)
{
    if (start > end)
        std::swap(start, end);
    state.sectionStart = start;
    state.sectionEnd = end;
    if (start < state.displayFirst || start > state.displayLast)
        state.sectionStart = state.displayFirst;
    if (end < state.displayFirst || end > state.displayLast)
        state.sectionEnd = state.displayLast;
}

std::string RangeEndText(std::int64_t offset, bool external, double samplingInterval)
{
    if (external) {
        // The longest 64-bit number has 20 characters with its sign, so 32 bytes hold it with
        // brackets and terminator.
        char text[32];
        std::snprintf(text, sizeof text, "(%" PRId64 ")", offset);
        return text;
    }
    return FormatTimeSpan(static_cast<double>(offset) * samplingInterval, samplingInterval);
}

std::string ComposeRangeText(const WaveViewState& state, double samplingInterval)
{
    // Widened to signed 64 bits before the subtraction, because samples before the trigger give
    // negative offsets. With external sampling, trigger 400 and range 100 to 900 the text is
    // "(-300) to (500) ".
    const auto trigger = static_cast<std::int64_t>(state.facts.startTrigger);
    const bool external = state.facts.externalSampling;
    return RangeEndText(static_cast<std::int64_t>(state.displayFirst) - trigger, external, samplingInterval) +
           " to " +
           RangeEndText(static_cast<std::int64_t>(state.displayLast) - trigger, external, samplingInterval) + " ";
}

}  // namespace quon
