/*
 * Turns a recording's header and its stored view state into the XY view's working state, and
 * writes the user's changes back into them. Set-up copies the data description first, then derives
 * layout, range and pen-ups from it, refills the display record groups and finally attaches the
 * pairs to the records of their page. Later steps read what earlier ones left in the state, so the
 * order matters: the range needs the sample count, the pairs need the layout index. Each page's
 * pairs carry order keys, from which the drawing order is rebuilt or renumbered. The write-back
 * finds a pair's header record by the same page and index lookup as the set-up.
 */
#include "views/xy/core/xy_view_state.h"

#include "formats/wave_head_info.h"
#include "views/common/core/head_info_setup_source.h"
#include "views/common/core/wave_header_store.h"
#include "views/common/core/wave_view_setup.h"
#include "views/xy/core/xy_layout.h"

#include <algorithm>
#include <utility>
#include <map>
#include <tuple>

namespace quon {
namespace {

// Index of the gauge record this view uses in the view state. Reading and writing share it, so a
// stored record is the one the next set-up finds.
constexpr int kXyGaugeRecord = 1;

bool IsWideMachine(int machine)
{
    return machine == 14 || machine == 16 || machine == 17 || machine == 18;
}

// The divide count gives a first layout, which a valid stored layout code then replaces. Five
// graphs give 2 rows, 3 columns and index 4 * 2 + 3 - 5 = 6, with graphCount staying 5.
void ApplyHeaderLayout(const CWaveHeadInfo& h, const HeadViewState& v, XyViewState& state)
{
    const int n = std::clamp(h.GetWaveDivideNum(1), 1, kXyGraphMaxCount);
    if (n > 1) {
        state.rows = 2;
        // An odd count keeps a place for its last graph.
        state.columns = (n + 1) / 2;
    } else {
        state.rows = state.columns = 1;
    }
    state.graphCount = n;
    state.layoutIndex = XyViewState::LayoutIndexOf(state.rows, state.columns);
    // The code is the inverse of LayoutIndexOf: 6 gives row count 6 / 4 + 1 = 2 and column count 6
    // % 4 + 1 = 3. Here graphCount becomes the full grid, 6. A code outside 0..15 is ignored and
    // the layout from the divide count stays.
    if (v.XyLayoutValid && v.XyGraphLayout >= 0 && v.XyGraphLayout <= 15) {
        state.rows = v.XyGraphLayout / 4 + 1;
        state.columns = v.XyGraphLayout % 4 + 1;
        state.graphCount = state.rows * state.columns;
        state.layoutIndex = v.XyGraphLayout;
    }
}

// Needs state.sampleCount to be set already. An empty record gives 0..0, and -1 at either stored
// end means the whole record.
void ApplyHeaderRange(const HeadViewState& h, XyViewState& state)
{
    const std::uint32_t last = state.sampleCount ? state.sampleCount - 1 : 0;
    state.rangeFirst = 0;
    state.rangeLast = last;
    if (h.DisplayRangeFirst == -1 || h.DisplayRangeLast == -1)
        return;
    // A stored range is limited to the record and put in order.
    const auto limit = [last](std::int32_t v) { return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, last)); };
    // With 1000 samples, stored ends 1200 and 100 are limited to 999 and 100 and come out as
    // 100..999. The limiting is done in 64 bits because the last index is unsigned and may exceed
    // the stored signed type.
    const std::uint32_t a = limit(h.DisplayRangeFirst);
    const std::uint32_t b = limit(h.DisplayRangeLast);
    state.rangeFirst = std::min(a, b);
    state.rangeLast = std::max(a, b);
}

// Places beyond the count hold -1, so entries of an earlier recording do not linger. The count is
// limited to the state's array before anything is copied.
void ApplyPenUps(const HeadViewState& h, XyViewState& state)
{
    state.penUps.fill(-1);
    state.penUpCount = std::clamp(h.PenUpCount, 0, kXyPenUpMax);
    // The source index wraps at kPenUpMax, so a count above that takes entries from the start of
    // the stored list again.
    for (int i = 0; i < state.penUpCount; ++i)
        state.penUps[static_cast<std::size_t>(i)] = h.PenUpPositions[static_cast<std::size_t>(i % kPenUpMax)];
}

// Overwrites the gauge settings that came from the profile. Sizes out of range fall back to the
// default instead of the nearest limit: a multiNum of 20 becomes 2, not 16. Type, mode and band
// size are taken as stored.
void ApplyGaugeRecord(const HeadViewState& h, XyViewSettings& s)
{
    const GaugeRecord& rec = h.Gauges[kXyGaugeRecord];
    for (int k = 0; k < kXyGaugeSlots; ++k) {
        const GaugeItem& g = rec.Gauges[static_cast<std::size_t>(k)];
        XyGaugeSlot& slot = s.gauges[static_cast<std::size_t>(k)];
        slot.shown = g.BandShown != 0;
        slot.zeroPos = g.ZeroPosY != 0;
        slot.type = g.Type;
        slot.mode = g.Mode;
        slot.spare = g.Spare;
        slot.multiNum = g.MultiNum;
        slot.multiWidth = g.MultiWidth;
        slot.multiHeight = g.MultiHeight;
        slot.bandSize = g.BandWidth;
        slot.drawInfo = g.DrawInfo;
        if (slot.multiNum < 2 || slot.multiNum > 16)
            slot.multiNum = 2;
        if (slot.multiWidth < 5 || slot.multiWidth > 200)
            slot.multiWidth = 30;
        if (slot.multiHeight < 5 || slot.multiHeight > 200)
            slot.multiHeight = 30;
    }
    s.gageNumStyle = rec.NumberStyle;
    s.gageSpareFlag = rec.SpareFlag;
    s.gageTextColor = static_cast<ColorRef>(rec.TextColor);
    s.gageLineColor = static_cast<ColorRef>(rec.LineColor);
}

// Counterpart of ApplyGaugeRecord; a field added to one must be added to the other, or it is lost
// between write-back and set-up.
void StoreGaugeRecord(const XyViewSettings& s, HeadViewState& h)
{
    GaugeRecord& rec = h.Gauges[kXyGaugeRecord];
    for (int k = 0; k < kXyGaugeSlots; ++k) {
        GaugeItem& g = rec.Gauges[static_cast<std::size_t>(k)];
        const XyGaugeSlot& slot = s.gauges[static_cast<std::size_t>(k)];
        g.BandShown = slot.shown ? 1 : 0;
        g.ZeroPosY = slot.zeroPos ? 1 : 0;
        g.Type = slot.type;
        g.Mode = slot.mode;
        g.Spare = slot.spare;
        g.MultiNum = slot.multiNum;
        g.MultiWidth = slot.multiWidth;
        g.MultiHeight = slot.multiHeight;
        g.BandWidth = slot.bandSize;
        g.DrawInfo = slot.drawInfo;
    }
    rec.NumberStyle = s.gageNumStyle;
    rec.SpareFlag = static_cast<std::uint8_t>(s.gageSpareFlag);
    rec.TextColor = static_cast<std::int32_t>(s.gageTextColor);
    rec.LineColor = static_cast<std::int32_t>(s.gageLineColor);
    // Set-up skips a record without this mark, so it has to be set whenever the record is written.
    rec.Present = 1;
}

// What a user set of a channel in this view: its zoom and position, kept over a set-up.
using ChannelKey = std::tuple<int, int, int>;  // kind, unit, channel
using ChannelScales = std::map<ChannelKey, std::pair<double, double>>;

// Keyed by channel identity and not by record index, since a refill may put a channel at another
// index. The leading 0 or 1 keeps an analog and a pulse channel with the same numbers apart.
ChannelScales KeepScales(const WaveGroup& page)
{
    ChannelScales kept;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(page.analogCount, kMaxAnalogRecords); ++i)
        kept[{0, page.analog[i].block, page.analog[i].channel}] = {page.analog[i].zoom, page.analog[i].position};
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(page.pulseCount, kMaxPulseRecords); ++i)
        kept[{1, page.pulse[i].block, page.pulse[i].channel}] = {page.pulse[i].zoom, page.pulse[i].position};
    return kept;
}

// A channel that was not on the page before starts with zoom 1 and position 0. The kind must be
// the one KeepScales used for the same record list.
void RestoreScale(const ChannelScales& kept, int kind, CChDispInfo& r)
{
    const auto it = kept.find({kind, r.block, r.channel});
    r.zoom = it != kept.end() ? it->second.first : 1.0;
    r.position = it != kept.end() ? it->second.second : 0.0;
}

// Runs after the page's display records are filled, because the record indexes are looked up in
// them, and after the layout is known, because the graph is chosen by it.
void FillPairs(const CWaveHeadInfo& h, XyViewState& state, WaveGroup& page, int p)
{
    const int count = std::clamp(h.CountGraphXyPairs(p), 0, kXyPairsPerPage);
    page.xyPairCount = static_cast<std::uint32_t>(count);
    for (int i = 0; i < count; ++i) {
        // The key packs two indexes, the first in the upper 16 bits and the second in the lower:
        // 0x00020003 is XyPairs[2][3]. The masks hold both within 0..15. A negative key leaves the
        // pair as it was, yet it still counts in xyPairCount.
        const int key = h.FindGraphXyPair(p, i);
        if (key < 0)
            continue;
        const XyGraphPair& src = h.XyPairs[static_cast<std::size_t>((key >> 16) & 15)][static_cast<std::size_t>(key & 15)];
        XyPairInfo& pair = page.xyPairs[static_cast<std::size_t>(i)];
        pair.index = i;
        pair.xKind = src.XKind;
        pair.yKind = src.YKind;
        pair.xUnit = src.XSet;
        pair.yUnit = src.YSet;
        pair.xChannel = src.XChannel;
        pair.yChannel = src.YChannel;
        // This is -1 when the page has no record of the channel, so check it before using it as an
        // index.
        pair.xRecord = FindPageRecord(page, pair.xKind, pair.xUnit, pair.xChannel);
        pair.yRecord = FindPageRecord(page, pair.yKind, pair.yUnit, pair.yChannel);
        pair.show = src.Show;
        pair.orderKey = src.PairIndex;
        pair.width = src.LineWidth;
        pair.color = src.Color;
        pair.style = src.DrawSetting;
        std::copy(src.GraphByLayout.begin(), src.GraphByLayout.end(), pair.graphByLayout.begin());
        pair.graph = pair.graphByLayout[static_cast<std::size_t>(state.layoutIndex & 15)];
        pair.xGauge = 1;
        pair.yGauge = 1;
    }
    // The keys are taken as stored; only BringPairToTop and SortPairOrder renumber them.
    BuildPairOrder(state, page, p);
}

void ApplyHeaderCursors(const HeadViewState& h, XyViewState& state)
{
    // A mode outside 0..2 leaves the cursor and operation modes alone. A valid one is given to
    // both axes, and operation modes 0 and 1 are dropped to none.
    if (h.XyCursorMode >= 0 && h.XyCursorMode <= 2) {
        state.cursorMode = {h.XyCursorMode, h.XyCursorMode};
        if (state.operationMode == 0 || state.operationMode == 1)
            state.operationMode = kXyOperationNone;
    }
    const auto entry = [&h](int e) {
        const CursorEntry& c = h.Cursors[static_cast<std::size_t>(e)];
        return XyCursor{c.Shown != 0, c.Position, c.ChannelOrPair};
    };
    for (int letter = 0; letter < 2; ++letter) {
        const auto l = static_cast<std::size_t>(letter);
        state.cursors[0][kXyModeVolt][l] = entry(kXyHeaderCursorX + letter);
        state.cursors[0][kXyModeTrace][l] = entry(kXyHeaderCursorX + 2 + letter);
        state.cursors[1][kXyModeTrace][l] = entry(kXyHeaderCursorX + 2 + letter);
        state.cursors[1][kXyModeVolt][l] = entry(kXyHeaderCursorY + letter);
    }
}

// Must run again whenever zoom, position, inversion or the division count changes, as the results
// are stored in the records. Pages without a held group are passed over.
void RecomputeScales(XyViewState& state, WaveDisplayRecords& records)
{
    const double half = state.divisions / 2.0;
    for (int p = 0; p < kXyPages; ++p) {
        WaveGroup* held = records.HeldGroup(p);
        if (!held)
            continue;
        WaveGroup& page = *held;
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(page.analogCount, kMaxAnalogRecords); ++i) {
            CChDispInfo& r = page.analog[i];
            // Counts in half the divisions. With 10 divisions, 25 counts per division, display
            // scale 1 and zoom 2, the span is 5 * 25 = 125 and the gain 2 / 125 = 0.016, negated
            // for an inverted channel. A zero span gives gain 0 instead of a division by zero.
            const double span = half * r.countsPerDiv;
            r.pixelGain = span != 0.0 ? (r.invert ? -1.0 : 1.0) * r.displayScale * r.zoom / span : 0.0;
            r.pixelOffset = r.position;
        }
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(page.pulseCount, kMaxPulseRecords); ++i) {
            CChDispInfo& r = page.pulse[i];
            const double span = half * r.countsPerDiv;
            // Pulse records take neither inversion nor display scale into account.
            r.pixelGain = span != 0.0 ? r.zoom / span : 0.0;
            r.pixelOffset = r.position;
        }
    }
}

}  // namespace

// The volt cursors of both axes start at 400 and -400, so that A and B do not lie on each other
// before a header supplies positions.
XyViewState::XyViewState()
{
    penUps.fill(-1);
    for (auto& axis : cursors) {
        axis[kXyModeVolt][0].position = 400;
        axis[kXyModeVolt][1].position = -400;
    }
}

// The first match wins. Any kind other than 1 searches the analog records.
int FindPageRecord(const WaveGroup& page, int kind, int unit, int channel)
{
    const auto find = [unit, channel](const auto& records, std::uint32_t count) {
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(count, static_cast<std::uint32_t>(records.size())); ++i)
            if (records[i].block == unit && records[i].channel == channel)
                return static_cast<int>(i);
        return -1;
    };
    return kind == 1 ? find(page.pulse, page.pulseCount) : find(page.analog, page.analogCount);
}

void BuildPairOrder(XyViewState& state, const WaveGroup& page, int p)
{
    auto& order = state.order[static_cast<std::size_t>(p & 15)];
    const int count = std::min<int>(static_cast<int>(page.xyPairCount), kXyPairsPerPage);
    // Places past the page's count get key -1 and stay outside the sorted part, so the list can be
    // walked up to the count.
    for (int i = 0; i < kXyPairsPerPage; ++i)
        order[static_cast<std::size_t>(i)] = {i, i < count ? page.xyPairs[static_cast<std::size_t>(i)].orderKey : -1};
    // The sort is stable, so pairs with equal keys keep their index order and the drawing order
    // does not change between rebuilds.
    std::stable_sort(order.begin(), order.begin() + count, DrawOrderBefore);
}

void SortPairOrder(XyViewState& state, WaveGroup& page, int p)
{
    BuildPairOrder(state, page, p);
    auto& order = state.order[static_cast<std::size_t>(p & 15)];
    const int count = std::min<int>(static_cast<int>(page.xyPairCount), kXyPairsPerPage);
    // Keys 5, 5, 2 of pairs 0, 1, 2 become 2, 1, 0. They are written to both the list and the
    // pairs, so a later rebuild gives the same order.
    for (int k = 0; k < count; ++k) {
        DrawOrderEntry& e = order[static_cast<std::size_t>(k)];
        e.key = count - 1 - k;
        page.xyPairs[static_cast<std::size_t>(e.index)].orderKey = e.key;
    }
}

bool BringPairToTop(XyViewState& state, WaveGroup& page, int p, int pair)
{
    if (pair < 0 || pair >= static_cast<int>(page.xyPairCount) || pair >= kXyPairsPerPage)
        return false;
    // Renumbered keys are 0 or more, so -1 sorts behind them. From keys 2, 1, 0, raising pair 0
    // gives the order 1, 2, 0, and pair 0 ends with key 0.
    page.xyPairs[static_cast<std::size_t>(pair)].orderKey = -1;
    SortPairOrder(state, page, p);
    return true;
}

// A refused call changes nothing. Without move, the pairs keep their graph numbers even though the
// grid is different.
bool SetDivideGraph(XyViewState& state, WaveDisplayRecords& records, int rows, int columns, bool move)
{
    if (rows < 1 || rows > 4 || columns < 1 || columns > 4 || (rows == state.rows && columns == state.columns))
        return false;
    state.rows = rows;
    state.columns = columns;
    state.layoutIndex = XyViewState::LayoutIndexOf(rows, columns);
    state.graphCount = rows * columns;
    if (move)
        for (int p = 0; p < kXyPages; ++p) {
            WaveGroup* page = records.HeldGroup(p);
            if (!page)
                continue;
            // The limits checked above keep the layout index within 0..15, so it can index
            // graphByLayout directly.
            for (std::uint32_t i = 0; i < std::min<std::uint32_t>(page->xyPairCount, kXyPairsPerPage); ++i)
                page->xyPairs[i].graph = page->xyPairs[i].graphByLayout[static_cast<std::size_t>(state.layoutIndex)];
        }
    return true;
}

void SetupXyViewFromHeader(const CWaveHeadInfo& h, const HeadViewState& v, const XySetupOptions& options,
                           XyViewState& state, XyViewSettings& settings, WaveDisplayRecords& records)
{
    state.sampleCount = h.DataLength;
    state.sampleLayout = h.GetSampleLayout();
    state.origin = h.GetTriggerPosition();
    state.multiFile = options.fileCount > 1;
    state.externalSampling = h.IsExternalSampling();
    state.samplingInterval = h.GetSamplingInterval();
    state.wideSamples = IsWideMachine(h.Machine);
    state.recordSizes = h.RecordSize;
    // At least one division, so that the half span in RecomputeScales cannot become zero through
    // the division count.
    state.divisions = std::max(1, h.GetDivisionCount());
    // Half the remainder by 5, rounded down: 10 divisions give 0, 12 give 1 and 14 give 2.
    state.emphasisPhase = state.divisions % 5 / 2;
    ApplyHeaderLayout(h, v, state);
    ApplyHeaderRange(v, state);
    ApplyPenUps(v, state);
    // Without a stored record or with the option off, the gauges keep the settings passed in. The
    // band sizes are computed again because the record may have changed what they depend on.
    if (v.Gauges[kXyGaugeRecord].Present && options.restoreGauges) {
        ApplyGaugeRecord(v, settings);
        ComputeXyGaugeSizes(settings);
    }

    const HeadInfoSetupSource source(h, v);
    WaveSetupOptions fill;
    fill.scaling = options.scaling;
    const int graphCount = std::clamp(h.GetWaveDivideNum(0), 1, kXyGraphMaxCount);
    records.SetGraphCount(graphCount);
    for (int p = 0; p < kXyPages; ++p) {
        const WaveGroup& old = std::as_const(records).Group(p);
        // Zooms and pairs are copied out before FillWaveGroup refills the page; read afterwards,
        // the user's values could already be gone.
        const ChannelScales kept = KeepScales(old);
        // A pair the header no longer finds keeps what it held.
        const auto pairs = old.xyPairs;
        FillWaveGroup(source, fill, p, graphCount, records);
        WaveGroup& page = records.Group(p);
        page.xyPairs = pairs;
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(page.analogCount, kMaxAnalogRecords); ++i)
            RestoreScale(kept, 0, page.analog[i]);
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(page.pulseCount, kMaxPulseRecords); ++i)
            RestoreScale(kept, 1, page.pulse[i]);
        FillPairs(h, state, page, p);
    }
    ApplyHeaderCursors(v, state);
    // Comes last, since it needs the division count and the restored zooms and positions.
    RecomputeScales(state, records);
}

void RecomputeXyChannelScales(XyViewState& state, WaveDisplayRecords& records)
{
    RecomputeScales(state, records);
}

// Expects the header the records were set up from, because pairs are found again by page and
// index. Pairs without a header record are skipped.
void StoreXyGraphSettingsToHeader(const XyViewState& state, const XyViewSettings& settings,
                                  const WaveDisplayRecords& records, CWaveHeadInfo& h, HeadViewState& v)
{
    v.XyGraphLayout = state.layoutIndex;
    v.DisplayRangeFirst = static_cast<std::int32_t>(state.rangeFirst);
    v.DisplayRangeLast = static_cast<std::int32_t>(state.rangeLast);
    StoreGaugeRecord(settings, v);
    StoreDisplayRecordsToHeader(records, std::clamp(h.GetWaveDivideNum(0), 1, kXyGraphMaxCount), h);
    for (int p = 0; p < kXyPages; ++p) {
        const WaveGroup& page = records.Group(p);
        for (int i = 0; i < std::min<int>(static_cast<int>(page.xyPairCount), kXyPairsPerPage); ++i) {
            const int key = h.FindGraphXyPair(p, i);
            if (key < 0)
                continue;
            const XyPairInfo& pair = page.xyPairs[static_cast<std::size_t>(i)];
            XyGraphPair& dst = h.XyPairs[static_cast<std::size_t>((key >> 16) & 15)][static_cast<std::size_t>(key & 15)];
            dst.Show = pair.show;
            dst.XGauge = pair.xGauge;
            dst.YGauge = pair.yGauge;
            dst.XKind = pair.xKind;
            dst.YKind = pair.yKind;
            dst.XSet = pair.xUnit;
            dst.YSet = pair.yUnit;
            dst.XChannel = pair.xChannel;
            dst.YChannel = pair.yChannel;
            dst.Color = pair.color;
            dst.DrawSetting = pair.style;
            dst.LineWidth = pair.width;
            dst.PairIndex = pair.orderKey;
            std::copy(pair.graphByLayout.begin(), pair.graphByLayout.end(), dst.GraphByLayout.begin());
            // Has to follow the copy. The pair's present graph may differ from its table entry for
            // this layout, and the copy would otherwise overwrite it with the old number.
            dst.GraphByLayout[static_cast<std::size_t>(state.layoutIndex & 15)] = pair.graph;
        }
    }
}

// Both axes hold the same mode, so the X axis's value stands for the two.
void StoreXyCursorSettingsToHeader(const XyViewState& state, HeadViewState& h)
{
    h.XyCursorMode = state.cursorMode[0];
    const auto put = [&h](int e, const XyCursor& c) {
        h.Cursors[static_cast<std::size_t>(e)] = {static_cast<std::uint8_t>(c.shown ? 1 : 0), c.position, c.pair};
    };
    for (int letter = 0; letter < 2; ++letter) {
        const auto l = static_cast<std::size_t>(letter);
        put(kXyHeaderCursorX + letter, state.cursors[0][kXyModeVolt][l]);
        put(kXyHeaderCursorX + 2 + letter, state.cursors[0][kXyModeTrace][l]);
        put(kXyHeaderCursorY + 2 + letter, state.cursors[1][kXyModeTrace][l]);
        put(kXyHeaderCursorY + letter, state.cursors[1][kXyModeVolt][l]);
    }
}

std::string ComposeXyRangeText(const XyViewState& state)
{
    // Signed 64-bit differences, so a range that starts before the origin gives a negative number:
    // first sample 100 with origin 500 gives -400.
    const std::int64_t first = static_cast<std::int64_t>(state.rangeFirst) - state.origin;
    const std::int64_t last = static_cast<std::int64_t>(state.rangeLast) - state.origin;
    return RangeEndText(first, state.externalSampling, state.samplingInterval) + " to " +
           RangeEndText(last, state.externalSampling, state.samplingInterval) + " ";
}

}  // namespace quon
