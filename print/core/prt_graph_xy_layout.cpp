// The layout record of an XYGRAPH block: the XY pairs it plots with the raw ranges of their channels, its
// grid, the X gauges below the plot and the Y gauges at its left.
#include "print/core/prt_graph_core.h"

#include "print/core/print_value_texts.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <map>

namespace quon {
namespace {

constexpr std::string_view kXyGraph = "XYGRAPH";
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kLightGrey = 0xE0E0E0;

// A packed gauge channel is kind * 65536 + channel, so 65539 is kind 1, channel 3.
int KindOf(int packed) { return packed / 65536; }
int ChannelOf(int packed) { return packed % 65536; }

// One X or Y gauge of a channel: its physical range and its colour.
GaugeEntry XyGaugeEntry(const CPrtGraphCore& core, int packed, double lo, double hi)
{
    const PrintSettings& s = core.Settings();
    GaugeEntry e;
    e.kind = KindOf(packed);
    e.channel = ChannelOf(packed);
    e.tickLength = 200;
    e.penColor = s.gaugePen;
    const bool pulse = e.kind != 0;
    // The mapping is fetched for the same lo and hi that are converted below. With a scale of 5
    // and an offset of 5, a range of -1 to 1 becomes 0 to 10.
    const ValueMapping map = pulse ? core.GetPulseValueMapping(e.channel, lo, hi)
                                   : core.GetAnalogValueMapping(e.channel, lo, hi);
    e.low = map.scale * lo + map.offset;
    e.high = map.scale * hi + map.offset;
    e.unit = pulse ? GetPulseUnit(core, e.channel) : GetAnalogUnit(core, e.channel);
    if (!s.gaugeObeyWaveColor) {
        e.color = s.gaugeFont;
    } else if (s.fixedWidthColor) {
        e.color = e.channel < kPrintAnalogChCount ? s.wave[static_cast<std::size_t>(e.channel)] : 0;
    } else {
        const auto d = pulse ? core.FindPulseDisplay(e.channel) : core.FindAnalogDisplay(e.channel);
        e.color = !d ? 0 : d->color == kWhite ? kLightGrey : d->color;
    }
    return e;
}

}  // namespace

// Two separate settings decide this: gaugeOn for one-page prints and built-in layouts,
// gaugeAddition for template files, where the value 2 alone turns the gauges off.
bool CPrtGraphCore::XyGaugesOn() const
{
    const PrintSettings& s = Settings();
    if (s.fit1Page || !s.useTemplateFile)
        return s.gaugeOn;
    return s.gaugeAddition != 2;
}

// Clears the record and sets the defaults. LayoutXyBlock does not call it, yet its gauge steps
// compute with the band size, extra and gap set here, so it has to run first.
void CPrtGraphCore::InitXyBlockInfo(XyBlockInfo& info) const
{
    const PrintSettings& s = Settings();
    info = XyBlockInfo{};
    InitGridSpec(info.grid, s.gridFlagXY);

    for (GaugeBand* band : {&info.xGauges, &info.yGauges}) {
        band->gap = 100;
        band->penWidth = s.gaugePenWidth * 10;
        band->font = s.gaugeLogFont;
        band->fontSize = s.gaugeFontSize;
        band->direction = 0;
    }
    // Bit 0x100 of a gauge flag gives each channel a gauge of its own; without it the channels
    // share one, and an X row is one font line high.
    const bool ownX = (s.xGaugeFlag & 0x100) != 0;
    info.xGauges.size = ownX ? 300 : GetFontLineHeight(s.gaugeFontSize);
    info.xGauges.extra = ownX ? 300 : 0;
    info.yGauges.size = (s.yGaugeFlag & 0x100) ? 1000 : 4600;
    info.yGauges.extra = 0;
}

// The result tells failure, `shown` tells whether there is anything to draw: an empty plot returns
// true with `shown` false. The order of the steps matters, since LayoutXyChannels sets info.plot,
// LayoutXyGrid divides that plot, and both gauge steps pass the finished grid on.
bool CPrtGraphCore::LayoutXyBlock(int n, XyBlockInfo& info, bool& shown)
{
    shown = false;
    PlotArea area;
    if (!LayoutXyFrame(n, area))
        return false;
    if (IsEmptyPlot(area))
        return true;
    if (!LayoutXyChannels(n, area, info) || !LayoutXyGrid(n, info) || !LayoutXGauge(n, &area, info) ||
        !LayoutYGauge(n, &area, info))
        return false;
    shown = true;
    return true;
}

// Fills `out` with the indices of the shown pairs whose graph the GRAPH value selects. An
// unreadable value or too small an `out` gives -1 with nothing written.
int CPrtGraphCore::GetXyGraphList(int n, std::span<int> out) const
{
    GraphSelection graphs;
    if (!graphs.Read(m_template.GetBlockValue(kXyGraph, n, "GRAPH")))
        return -1;
    const PrintSettings& s = Settings();
    // The graph a pair is in under the divide layout the built-in XY layout stands for (4 x rows +
    // columns - 5): two graphs stacked when printed upright, side by side otherwise, or two by two.
    int layout = -1;
    // By that formula two rows of one give 8 + 1 - 5 = 4, one row of two gives 4 + 2 - 5 = 1, and
    // two by two gives 8 + 2 - 5 = 5. With other layouts every pair counts as graph 1.
    if (s.prtTemplateXY == 10)
        layout = s.portrait ? 4 : 1;
    else if (s.prtTemplateXY == 11)
        layout = 5;
    // The map sorts by descending orderKey, so the pair with the highest key comes first. Keys
    // must differ between the selected pairs, as an equal key replaces the earlier pair.
    std::map<int, int, std::greater<>> ordered;
    for (int p = 0; p < kPrintXyPairCount; ++p) {
        const auto pair = GetXyPairRecord(p);
        if (!pair || !pair->shown)
            continue;
        const int graph = layout < 0 ? 1 : pair->graphByLayout[static_cast<std::size_t>(layout)] + 1;
        if (!graphs.Contains(graph))
            continue;
        ordered[pair->orderKey] = p;
    }
    if (ordered.size() > out.size())
        return -1;
    int i = 0;
    for (const auto& [key, p] : ordered)
        out[static_cast<std::size_t>(i++)] = p;
    return i;
}

// Lists each channel once for the X axis (axis 1) or the Y axis. Channels 1, 2, 1 are met from the
// back as 1, 2 and reversed at the end to 2, 1. More distinct channels than `out` holds give -1.
int CPrtGraphCore::GetXyGaugeChannels(std::span<const int> graphs, std::span<int> out, int axis) const
{
    std::vector<int> found;
    // From the last graph back, so that each channel keeps its last place in the list.
    for (auto it = graphs.rbegin(); it != graphs.rend(); ++it) {
        int kind = 0;
        int channel = 0;
        if (const auto pair = GetXyPairRecord(*it)) {
            kind = (axis == 1 ? pair->xKind : pair->yKind) != 0 ? 1 : 0;
            // Clamped to 16 bits so that a channel number cannot spill into the kind when packed.
            channel = std::clamp(axis == 1 ? pair->xChannel : pair->yChannel, 0, 65535);
        }
        const int packed = kind * 65536 + channel;
        if (std::find(found.begin(), found.end(), packed) != found.end())
            continue;
        if (found.size() >= out.size())
            return -1;
        found.push_back(packed);
    }
    std::reverse(found.begin(), found.end());
    std::copy(found.begin(), found.end(), out.begin());
    return static_cast<int>(found.size());
}

int CPrtGraphCore::GetXyBlockGaugeChannels(int n, int axis, std::span<int> out) const
{
    std::array<int, kXyGraphEntryMax> graphs{};
    const int count = GetXyGraphList(n, graphs);
    if (count < 0)
        return -1;
    return GetXyGaugeChannels(std::span<const int>(graphs.data(), static_cast<std::size_t>(count)), out, axis);
}

bool CPrtGraphCore::LayoutXyChannels(int n, const PlotArea& area, XyBlockInfo& info) const
{
    std::array<int, kXyGraphEntryMax> list{};
    const int count = GetXyGraphList(n, list);
    if (count < 0)
        return false;
    const PrintSettings& s = Settings();
    info.plot = area;
    if (const IPrintViewSource* xy = GetActiveXyView()) {
        info.rangeFirst = info.rangeStart = xy->GetDisplayFirst();
        info.rangeCount = xy->GetDisplayLast() - xy->GetDisplayFirst() + 1;
    } else {
        info.rangeFirst = info.rangeStart = info.rangeCount = 0;
    }
    info.graphs.clear();
    for (int i = 0; i < count; ++i) {
        const int p = list[static_cast<std::size_t>(i)];
        const auto pair = GetXyPairRecord(p);
        XyGraphEntry e;
        e.pair = p;
        if (pair && p < kPrintXyPairCount) {
            e.xKind = pair->xKind != 0 ? 1 : 0;
            e.xChannel = pair->xChannel;
            e.yKind = pair->yKind != 0 ? 1 : 0;
            e.yChannel = pair->yChannel;
        }
        if (e.xKind == 0)
            GetAnalogRawRange(e.xChannel, area, 0, e.xLow, e.xHigh);
        else
            GetPulseRawRange(e.xChannel, area, 0, e.xLow, e.xHigh);
        if (e.yKind == 0)
            GetAnalogRawRange(e.yChannel, area, 1, e.yLow, e.yHigh);
        else
            GetPulseRawRange(e.yChannel, area, 1, e.yLow, e.yHigh);
        // The fixed widths count from 0, so an entry of 0 gives a pen of 10 and 2 gives 30; a
        // pair's own lineWidth is just multiplied by 10.
        if (s.fixedWidthColorXY && p < kPrintXyPairCount)
            e.penWidth = (s.xyWavePenWidth[static_cast<std::size_t>(p)] + 1) * 10;
        else
            e.penWidth = pair ? pair->lineWidth * 10 : 0;
        e.color = GetXyPairColor(p);
        info.graphs.push_back(e);
    }
    return true;
}

// Turns the template's pitches into whole columns and rows and then into steps of raw value. A
// width of 10500 at a pitch of 1000 gives 10 columns; over a range of -1 to 1 the step is 0.2, so
// the columns fill the whole plot.
bool CPrtGraphCore::LayoutXyGrid(int n, XyBlockInfo& info) const
{
    GridArgs grid;
    if (!ReadXyGrid(n, grid))
        return false;
    int xPitch = grid.xPitch;
    int yPitch = grid.yPitch;
    // With 24 divisions the lines stand closer: a pitch of 1200 becomes 1000, and a width of 12000
    // holds 12 columns instead of 10.
    if (IsTwentyFourDivisions()) {
        xPitch = static_cast<int>(xPitch / 1.2);
        yPitch = static_cast<int>(yPitch / 1.2);
    }
    // Checked after the cut to int, since a pitch of 1 can become 0 above and would be divided by
    // below.
    if (xPitch <= 0 || yPitch <= 0)
        return false;
    const PlotArea& a = info.plot;
    const int cols = (a.right - a.left) / xPitch;
    const int rows = (a.bottom - a.top) / yPitch;
    if (cols <= 0 || rows <= 0)
        return false;
    GridSpec& g = info.grid;
    g.area = a;
    g.xOrigin = 0.0;
    g.xPitch = (a.xMax - a.xMin) / cols;
    g.yOrigin = 0.0;
    g.yPitch = (a.yMax - a.yMin) / rows;
    g.xSubdivisions = grid.nx;
    g.ySubdivisions = grid.ny;
    return true;
}

bool CPrtGraphCore::LayoutXGauge(int n, const PlotArea* area, XyBlockInfo& info) const
{
    XGaugeArgs args;
    if (!ParseXGaugeArgs(m_template.GetBlockValue(kXyGraph, n, "XGAUGE"), args))
        return false;
    GaugeBand& band = info.xGauges;
    double lo = -1.0;
    double hi = 1.0;
    BeginGaugeBand(band, area, info.grid, false, lo, hi);
    if (!XyGaugesOn())
        return true;
    std::array<int, kGaugeEntryMax> channels{};
    const int m = GetXyBlockGaugeChannels(n, 1, channels);
    if (m < 0)
        return false;
    const PrintSettings& s = Settings();
    const bool own = (s.xGaugeFlag & 0x100) != 0;
    const std::int64_t tick = 200;
    const std::int64_t first = 100;
    const std::int64_t rowHeight = band.size;
    std::int64_t rows = 0;
    if (args.inside && area) {
        // An own gauge takes 100 + 200 + 300 + 300 + 100 = 1000 with the defaults of
        // InitXyBlockInfo, so a plot 5500 high has room for 5. The shared form spends one tick and
        // one gap and fills the rest with text rows.
        const std::int64_t height = static_cast<std::int64_t>(area->bottom) - area->top;
        if (own)
            rows = height / (first + tick + band.extra + rowHeight + band.gap);
        else if (rowHeight > 0)
            rows = (height - tick - band.gap) / rowHeight;
    } else if (args.inside || own) {
        rows = kGaugeEntryMax;
    } else if (rowHeight > 0) {
        rows = args.distance / rowHeight;
    }
    std::int64_t c = own ? std::min<std::int64_t>({m, s.maxXYGaugeCount, args.count, rows}) : std::min<std::int64_t>(m, rows);
    c = std::clamp<std::int64_t>(c, 0, kGaugeEntryMax);
    // When not all fit, the last channels are the ones kept: 5 channels with room for 2 use
    // entries 3 and 4.
    for (int i = m - static_cast<int>(c); i < m; ++i) {
        GaugeEntry e = XyGaugeEntry(*this, channels[static_cast<std::size_t>(i)], lo, hi);
        e.index = static_cast<int>(band.entries.size());
        e.flags = s.xGaugeFlag;
        e.distance = own ? 100 + 1000 * e.index : 100;
        band.entries.push_back(std::move(e));
    }
    if (band.entries.empty())
        return true;
    const GaugeEntry& last = band.entries.back();
    // Two own gauges need 1100 + 200 + 300 + 300 + 100 = 2000 with the defaults; when inside,
    // their distances 100 and 1100 then become -1900 and -900.
    band.bandSize = own ? last.distance + last.tickLength + band.extra + band.size + band.gap
                        : static_cast<int>(std::min<std::int64_t>(c * rowHeight + tick + first + band.gap, INT_MAX / 4));
    // Inside the plot the band is moved up over the plot's bottom edge.
    if (args.inside)
        for (GaugeEntry& e : band.entries)
            e.distance -= band.bandSize;
    return true;
}

bool CPrtGraphCore::LayoutYGauge(int n, const PlotArea* area, XyBlockInfo& info) const
{
    YGaugeArgs args;
    if (!ParseYGaugeArgs(m_template.GetBlockValue(kXyGraph, n, "YGAUGE"), args))
        return false;
    const PrintSettings& s = Settings();
    GaugeBand& band = info.yGauges;
    double lo = -1.0;
    double hi = 1.0;
    BeginGaugeBand(band, area, info.grid, true, lo, hi);
    if (args.hasDistance && (s.yGaugeFlag & 0x200))
        band.size = args.distance;
    if (!XyGaugesOn())
        return true;
    std::array<int, kGaugeEntryMax> channels{};
    const int m = GetXyBlockGaugeChannels(n, 0, channels);
    if (m < 0)
        return false;
    const bool own = (s.yGaugeFlag & 0x100) != 0;
    int c = own ? std::min({m, s.maxXYGaugeCount, args.count}) : m;
    c = std::clamp(c, 0, kGaugeEntryMax);
    for (int i = m - c; i < m; ++i) {
        GaugeEntry e = XyGaugeEntry(*this, channels[static_cast<std::size_t>(i)], lo, hi);
        e.index = static_cast<int>(band.entries.size());
        e.flags = s.yGaugeFlag;
        e.distance = own ? 100 + 1400 * e.index : 100;
        band.entries.push_back(std::move(e));
    }
    if (band.entries.empty())
        return true;
    // Own gauges reach as far as the last one; shared ones all start at 100, so the first will do.
    // The sum is 64-bit and clamped because the template's distance can be any int.
    const GaugeEntry& g = own ? band.entries.back() : band.entries.front();
    const std::int64_t size = static_cast<std::int64_t>(g.distance) + g.tickLength + band.extra + band.size + band.gap;
    band.bandSize = static_cast<int>(std::clamp<std::int64_t>(size, INT_MIN / 4, INT_MAX / 4));
    return true;
}

// Converts the record in place, so it must run once, after the layout. The grid's area is a copy
// of the plot and needs its own mapping.
void CPrtGraphCore::SetXyMapping(XyBlockInfo& info) const
{
    for (PlotArea* a : {&info.plot, &info.grid.area, &info.xGauges.area, &info.yGauges.area})
        MapPlotArea(*a);
    GaugeBand& x = info.xGauges;
    // X gauges drawn inside the plot in the shared form keep their template lengths.
    const bool keep = !x.entries.empty() && x.entries.front().distance < 0 && !(Settings().xGaugeFlag & 0x100);
    // LayoutXGauge makes the distances negative when the gauges go inside, which is how that case
    // is recognised here.
    if (!keep)
        MapGaugeBand(x, false);
    MapGaugeBand(info.yGauges, true);
}

}  // namespace quon
