// The layout record of a VTGRAPH block: which channels it prints with which raw ranges, pens and colours,
// where its logic traces lie, its grid, its value gauges and its time gauge.
#include "print/core/prt_graph_core.h"

#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "print/core/print_settings.h"
#include "print/core/print_value_texts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>

namespace quon {
namespace {

constexpr std::string_view kVtGraph = "VTGRAPH";
// Page units for one trace; four of them fill the 1000 that a full slot takes in the position sum
// of the logic layout.
constexpr int kTraceHeight = 250;
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kLightGrey = 0xE0E0E0;

// White vanishes on paper.
ColorRef PrintedColor(const std::optional<PrintChannelDisplay>& d)
{
    // A channel without a display record gets colour 0, which is black.
    if (!d)
        return 0;
    return d->color == kWhite ? kLightGrey : d->color;
}

bool Contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

// The graph a channel is in under the built-in layout's division (1-based); every channel is in graph 1
// of the layouts without a division.
int DivisionGraph(const PrintChannelDisplay& d, int prtTemplate)
{
    // Built-in layouts 1 to 4 read elements 1, 3, 7 and 15 of divGraph: for layout 3, (2 << 2) - 1
    // = 7. The stored graph number is zero-based, hence the + 1.
    if (prtTemplate < 1 || prtTemplate > 4)
        return 1;
    return d.divGraph[static_cast<std::size_t>((2 << (prtTemplate - 1)) - 1)] + 1;
}

// Times count from the trigger, so samples before it are negative. With an interval of 0.001, the
// trigger at 100 and 1000 samples, the file runs from -0.1 to 0.899. Without a header the default
// time base is returned.
FileTimeBase TimeBaseOf(const CWaveHeadInfo* header)
{
    FileTimeBase t;
    if (!header)
        return t;
    t.interval = header->GetSamplingInterval();
    const auto trigger = static_cast<double>(header->GetTriggerPosition());
    t.first = -trigger * t.interval;
    t.last = (static_cast<double>(header->DataLength) - 1.0 - trigger) * t.interval;
    return t;
}

}  // namespace

void CPrtGraphCore::InitGridSpec(GridSpec& g, int flags) const { InitGridSpecFrom(Settings(), g, flags); }

// Resets the whole record, then fills in what comes from the settings alone. It has to run before
// LayoutVtBlock, because the layout steps change only part of the gauge fields and switch single
// bits in the time gauge flags set here.
void CPrtGraphCore::InitVtBlockInfo(VtBlockInfo& info) const
{
    const PrintSettings& s = Settings();
    info = VtBlockInfo{};
    InitGridSpec(info.grid, s.gridFlag);

    GaugeBand& v = info.gauges;
    v.gap = 100;
    // Gauges of their own are narrow; a shared column holds every channel's name, value and unit.
    v.size = (s.vGaugeFlag & 0x100) ? 1000 : (s.prtTemplate >= 0 && s.prtTemplate <= 4 ? 3000 : 4600);
    v.extra = 0;
    v.penWidth = s.gaugePenWidth * 10;
    v.font = s.gaugeLogFont;
    v.fontSize = s.gaugeFontSize;
    v.direction = 0;

    TimeGaugePart& t = info.timeGauge;
    t.flags = s.tGaugeFlag;
    t.band1 = 20;
    t.band2 = 300;
    t.font = s.tGaugeLogFont;
    t.fontSize = s.tGaugeFontSize;
    t.direction = 0;
    t.color = s.tGaugeFont;
}

// False means the block could not be laid out, and info may then be half filled. True with shown
// still false means there is simply nothing to print here, so callers must look at both results.
bool CPrtGraphCore::LayoutVtBlock(int n, int page, VtBlockInfo& info, bool& shown)
{
    shown = false;
    PlotArea area;
    if (!LayoutVtFrame(n, page, area))
        return false;
    if (IsEmptyPlot(area))
        return true;
    // The order matters: the grid step sets the pitches in info.grid, which both gauge steps then
    // read. The value gauges also depend on whether this is the first page.
    if (!LayoutVtChannels(n, area, info) || !LayoutVtLogic(n, area, info) || !LayoutVtGrid(n, area, info) ||
        !LayoutVtGauges(n, page == 1, &area, info) || !LayoutVtTimeGauge(n, area, info))
        return false;
    shown = true;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Channels

int CPrtGraphCore::GetVtAnalogList(int n, std::span<int> out) const { return GetVtChannelList(n, out, false, 0); }

int CPrtGraphCore::GetVtPulseList(int n, std::span<int> out) const { return GetVtChannelList(n, out, true, 0); }

// Both lists are read before the check, so na and np are set even on failure, and either may then
// be -1.
bool CPrtGraphCore::GetVtChannelLists(int n, std::span<int> analog, std::span<int> pulse, int& na, int& np) const
{
    na = GetVtAnalogList(n, analog);
    np = GetVtPulseList(n, pulse);
    return na >= 0 && np >= 0;
}

// Returns how many channel numbers were written to out, or -1 when the block number is out of
// range, the GRAPH value cannot be read or out is too small. A block with no matching channels
// gives 0, which is not an error.
int CPrtGraphCore::GetVtChannelList(int n, std::span<int> out, bool pulse, int depth) const
{
    const int blocks = m_template.VtBlockCount();
    // A chain of continuations that never repeats has fewer steps than there are blocks, so a
    // greater depth means the references run in a circle. A reference that leads outside the block
    // range ends here too.
    if (n < 0 || n >= blocks || depth > blocks)
        return -1;
    // A continuation prints what the block it continues prints.
    const std::string combine = m_template.GetBlockValue(kVtGraph, n, "COMBINE");
    if (!combine.empty())
        return GetVtChannelList(m_template.ParseVtGraphRef(combine), out, pulse, depth + 1);
    GraphSelection graphs;
    if (!graphs.Read(m_template.GetBlockValue(kVtGraph, n, "GRAPH")))
        return -1;
    const auto selected = [&](const PrintChannelDisplay& d) {
        return graphs.Contains(DivisionGraph(d, Settings().prtTemplate));
    };
    // Printing order: analog channels by falling draw-order key (one channel per key), pulse channels by
    // falling number.
    std::map<int, int, std::greater<>> ordered;
    for (int ch = 0; ch < kVtChannelEntryMax; ++ch) {
        const auto d = pulse ? FindPulseDisplay(ch) : FindAnalogDisplay(ch);
        if (!d || !d->shown || !selected(*d))
            continue;
        // When two analog channels share a draw-order key, the later one replaces the earlier:
        // channels 2 and 5 with key 3 leave only channel 5. Pulse channels are keyed by their own
        // number and cannot collide.
        ordered[pulse ? ch : d->drawOrderKey] = ch;
    }
    // Checked before the copy, so out is left untouched when the list does not fit.
    if (ordered.size() > out.size())
        return -1;
    int i = 0;
    for (const auto& [key, ch] : ordered)
        out[static_cast<std::size_t>(i++)] = ch;
    return i;
}

// Turns the ends of the plot's value axis (y for axis 1, x otherwise) into raw sample values for
// one channel. The steps are position shift, inversion, then counts per division over zoom, then
// the zero offset.
void CPrtGraphCore::GetAnalogRawRange(int ch, const PlotArea& area, int axis, double& low, double& high) const
{
    const double lo = axis == 1 ? area.yMin : area.xMin;
    const double hi = axis == 1 ? area.yMax : area.xMax;
    const auto d = FindAnalogDisplay(ch);
    // The position is a fraction of half the axis range. On an axis from -5 to 5, position 0.2
    // gives a shift of 1, so the channel covers -6 to 4.
    const double shift = (hi - lo) / 2 * (d ? d->position : 0.0);
    double l = lo - shift;
    double h = hi - shift;
    // The ends are negated but not swapped: -6 to 4 becomes 6 to -4. Low can therefore be greater
    // than high, and that reversed order is what turns the trace over.
    if (d && d->inverted) {
        l = -l;
        h = -h;
    }
    const double c = GetCountsPerDiv(ch);
    const double k1 = GetZoomFactor(ch);
    const double k2 = GetSecondScale(ch);
    // If either factor is 0 the product is replaced by 1, which keeps the division below defined.
    const double k = k1 * k2 != 0.0 ? k1 * k2 : 1.0;
    const double zc = GetZeroCode(ch);
    const double za = GetZeroAdjust(ch);
    // The zero offset depends on the sample kind: kind 3 adds the zero adjustment, kinds 4, 6 and
    // 7 add the zero code, the others subtract it.
    const auto raw = [&](double e) {
        switch (GetSampleKind()) {
        // The offset word of the 14-type recorders' channel records is not read by any loader yet.
        case 3: return e * c / k + za;
        case 4:
        case 6:
        case 7: return e * c / k + zc;
        default: return e * c / k - zc;
        }
    };
    low = raw(l);
    high = raw(h);
}

// Same idea as the analog range, but everything comes from the display record: there is no
// inversion, the zero code is always added, and a zoom of 0 counts as 1. A channel without a
// record uses a default one.
void CPrtGraphCore::GetPulseRawRange(int ch, const PlotArea& area, int axis, double& low, double& high) const
{
    const double lo = axis == 1 ? area.yMin : area.xMin;
    const double hi = axis == 1 ? area.yMax : area.xMax;
    const PrintChannelDisplay d = FindPulseDisplay(ch).value_or(PrintChannelDisplay{});
    const double shift = (hi - lo) / 2 * d.position;
    const double k1 = d.zoom != 0.0 ? d.zoom : 1.0;
    low = (lo - shift) * d.countsPerDiv / k1 + d.zeroCode;
    high = (hi - shift) * d.countsPerDiv / k1 + d.zeroCode;
}

// If the channel lists cannot be read, info is left as it was.
bool CPrtGraphCore::LayoutVtChannels(int n, const PlotArea& area, VtBlockInfo& info) const
{
    std::array<int, kVtChannelEntryMax> analog{};
    std::array<int, kVtChannelEntryMax> pulse{};
    int na = 0;
    int np = 0;
    if (!GetVtChannelLists(n, analog, pulse, na, np))
        return false;
    const PrintSettings& s = Settings();
    info.plot = area;
    info.time = TimeBaseOf(m_pHeader);
    info.analogCount = na;
    info.pulseCount = np;
    info.channels.clear();
    // Analog and pulse entries share one limit. Analog channels are added first, so pulse channels
    // are the ones left out when the limit is reached; the two counts are stored before that.
    const auto add = [&](int kind, int ch) {
        if (static_cast<int>(info.channels.size()) >= kVtChannelEntryMax)
            return;
        VtChannelEntry e;
        e.kind = kind;
        e.channel = ch;
        const auto d = kind == 0 ? FindAnalogDisplay(ch) : FindPulseDisplay(ch);
        if (kind == 0)
            GetAnalogRawRange(ch, area, 1, e.rawLow, e.rawHigh);
        else
            GetPulseRawRange(ch, area, 1, e.rawLow, e.rawHigh);
        // The fixed pens are per channel number; a pulse channel takes the analog channel's of its number.
        if (s.fixedWidthColor) {
            // The setting counts from 0, so 0 gives a width of 10 and 2 gives 30. Widths from the
            // display record are multiplied by 10 without the added step.
            e.penWidth = (s.wavePenWidth[static_cast<std::size_t>(ch)] + 1) * 10;
            e.color = s.wave[static_cast<std::size_t>(ch)];
        } else {
            e.penWidth = d ? d->lineWidth * 10 : 0;
            e.color = PrintedColor(d);
        }
        info.channels.push_back(e);
    };
    for (int i = 0; i < na; ++i)
        add(0, analog[static_cast<std::size_t>(i)]);
    for (int i = 0; i < np; ++i)
        add(1, pulse[static_cast<std::size_t>(i)]);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Logic traces

bool CPrtGraphCore::LayoutVtLogic(int n, const PlotArea& area, VtBlockInfo& info) const
{
    // A block without a LOGIC value of its own takes that of the first block of its continuation
    // chain. If neither has one, the layout fails.
    std::string value = m_template.GetBlockValue(kVtGraph, n, "LOGIC");
    if (value.empty()) {
        const int root = GetCombineRoot(n);
        if (root < 0)
            return false;
        value = m_template.GetBlockValue(kVtGraph, root, "LOGIC");
        if (value.empty())
            return false;
    }
    std::array<int, 8> slots{};
    int lowHigh = 0;
    const int count = ParseLogicArgs(value, slots, lowHigh);
    if (count < 0)
        return false;
    const PrintSettings& s = Settings();
    // A slot holds the four channels of a unit, or two when the arguments ask for only the low or
    // high half.
    const int perSlot = lowHigh != 0 ? 2 : 4;
    const std::int64_t height = static_cast<std::int64_t>(area.bottom) - area.top;
    // The space left over is split evenly above, between and below the slots. With no slots named,
    // eight are assumed: height 17000 with four traces each gives (17000 - 8000) / 9 = 1000. Two
    // named slots give (17000 - 2000) / 3 = 5000.
    const std::int64_t gap = count == 0 ? (height - 8 * perSlot * kTraceHeight) / 9
                                        : (height - count * perSlot * kTraceHeight) / (count + 1);
    const int machine = m_pHeader ? m_pHeader->GetMachineType() : 0;
    VtLogicPart& part = info.logic;
    part.area = area;
    part.time = TimeBaseOf(m_pHeader);
    part.traces.clear();
    for (int j = 0; j < kLogicTraceEntryMax; ++j) {
        const auto d = FindLogicDisplay(j);
        if (!d || !d->shown)
            continue;
        const std::int64_t slot = GetLogicSlot(j);
        const int bit = j % 4;
        std::int64_t position = 0;
        if (machine == 16) {
            // These recorders place each unit by percent of the graph height, in the block of its graph.
            if (DivisionGraph(*d, s.prtTemplate) - 1 != n)
                continue;
            // Here the slot value is a percentage, taken off the full height. With height 10000
            // and slot 20, bit 3 lies at 8000 and bit 0 at 10000 - 750 - 2000 = 7250.
            position = height - (3 - bit) * kTraceHeight -
                       static_cast<std::int64_t>(static_cast<double>(height) * static_cast<double>(slot) / 100.0);
        } else {
            // Slots count from 1, so without a list slot 1 comes first at k = 0.
            std::int64_t k = slot - 1;
            if (count > 0) {
                k = -1;
                for (int i = 0; i < count; ++i) {
                    // A negative lowHigh keeps bits 0 and 1, a positive one bits 2 and 3, and 0
                    // keeps all four. If a slot is listed twice, its first place counts.
                    const bool half = lowHigh == 0 || (lowHigh < 0 ? bit <= 1 : bit >= 2);
                    if (slots[static_cast<std::size_t>(i)] == slot && half) {
                        k = i;
                        break;
                    }
                }
                // With a list, channels whose slot or half is not named are left out.
                if (k < 0)
                    continue;
            }
            // The + 1 puts the position at the far edge of the trace's lane. With gap 1000 and
            // four traces per slot, channel 5 is the second in its slot: at k = 1 it lies at 1000
            // + 2000 + 500 = 3500.
            position = gap + k * (gap + 1000) + (j % perSlot + 1) * kTraceHeight;
        }
        // Worked out in 64 bits and checked before narrowing; a trace that does not fit an int is
        // skipped.
        if (position < INT_MIN || position > INT_MAX)
            continue;
        LogicTraceEntry e;
        e.channel = j;
        e.position = static_cast<int>(position);
        // The fixed logic pens are one per channel of the first 32; the rest keep their own.
        if (s.fixedWidthColor && j < kPrintLogicUnitCount) {
            e.penWidth = (s.logicWavePenWidth[static_cast<std::size_t>(j)] + 1) * 10;
            e.color = s.logicWave[static_cast<std::size_t>(j)];
        } else {
            e.penWidth = d->lineWidth * 10;
            e.color = PrintedColor(d);
        }
        part.traces.push_back(e);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Grid, value gauges, time gauge

bool CPrtGraphCore::LayoutVtGrid(int n, const PlotArea& area, VtBlockInfo& info) const
{
    GridArgs grid;
    if (!ReadVtGrid(n, grid))
        return false;
    int yPitch = grid.yPitch;
    // A 24-division screen shows 1.2 times as many rows of the same value.
    if (IsTwentyFourDivisions())
        yPitch = static_cast<int>(yPitch / 1.2);
    // Tested after the division by 1.2, since a pitch of 1 truncates to 0 there and would then be
    // a divisor.
    if (yPitch <= 0)
        return false;
    // Only whole rows count, and the value range is spread over them. A height of 10000 with pitch
    // 1000 gives 10 rows; on a 24-division screen the pitch drops to 833 and gives 12.
    const int rows = (area.bottom - area.top) / yPitch;
    if (rows <= 0)
        return false;
    GridSpec& g = info.grid;
    g.area = area;
    g.xOrigin = 0.0;
    // The time one division covers; it is 0 without a header, and the time gauge's pitch then
    // becomes 0 as well.
    g.xPitch = static_cast<double>(m_axis.pointsPerDiv) * (m_pHeader ? m_pHeader->GetSamplingInterval() : 0.0);
    g.yOrigin = 0.0;
    g.yPitch = (area.yMax - area.yMin) / rows;
    g.xSubdivisions = grid.nx;
    g.ySubdivisions = grid.ny;
    return true;
}

bool CPrtGraphCore::LayoutVtGauges(int n, bool firstPage, const PlotArea* area, VtBlockInfo& info) const
{
    GaugeBand& band = info.gauges;
    double lo = -1.0;
    double hi = 1.0;
    // Needs the grid already laid out, since it copies the grid's pitch and origin, and it sets lo
    // and hi to the ends of the area's y range.
    BeginGaugeBand(band, area, info.grid, true, lo, hi);
    // A continuation carries on its strip's first block; the gauges stand at that block.
    if (!GaugesOnPage(firstPage) || !m_template.GetBlockValue(kVtGraph, n, "COMBINE").empty())
        return true;
    std::array<int, kVtChannelEntryMax> analog{};
    std::array<int, kVtChannelEntryMax> pulse{};
    int na = 0;
    int np = 0;
    if (!GetVtChannelLists(n, analog, pulse, na, np))
        return false;
    const PrintSettings& s = Settings();
    const bool ownGauges = (s.vGaugeFlag & 0x100) != 0;
    const int m = na + np;
    // Only gauges of their own are limited by the setting, and a negative setting counts as 0. A
    // shared column takes all channels up to the entry limit.
    int count = ownGauges ? std::min(m, std::max(s.maxVGaugeCount, 0)) : m;
    count = std::min(count, kGaugeEntryMax);
    // When there are too many, the last ones in printing order are kept. Four analog and two pulse
    // channels with a limit of 4 leave analog entries 2 and 3 and both pulse entries.
    for (int i = m - count; i < m; ++i) {
        const bool isPulse = i >= na;
        const int ch = isPulse ? pulse[static_cast<std::size_t>(i - na)] : analog[static_cast<std::size_t>(i)];
        GaugeEntry e;
        e.kind = isPulse ? 1 : 0;
        e.channel = ch;
        e.index = static_cast<int>(band.entries.size());
        e.flags = s.vGaugeFlag;
        // Own gauges stand side by side at 100, 1500, 2900 and so on; entries of a shared column
        // all have distance 100.
        e.distance = ownGauges ? 100 + 1400 * e.index : 100;
        e.tickLength = 200;
        e.penColor = s.gaugePen;
        const ValueMapping map = isPulse ? GetPulseValueMapping(ch, lo, hi) : GetAnalogValueMapping(ch, lo, hi);
        // The scale end labels are the axis ends put through the channel's linear mapping: scale 2
        // and offset 1 turn -5 and 5 into -9 and 11.
        e.low = map.scale * lo + map.offset;
        e.high = map.scale * hi + map.offset;
        e.unit = isPulse ? GetPulseUnit(*this, ch) : GetAnalogUnit(*this, ch);
        if (!s.gaugeObeyWaveColor)
            e.color = s.gaugeFont;
        else if (s.fixedWidthColor)
            e.color = s.wave[static_cast<std::size_t>(ch)];
        else
            e.color = PrintedColor(isPulse ? FindPulseDisplay(ch) : FindAnalogDisplay(ch));
        band.entries.push_back(std::move(e));
    }
    return true;
}

// Relies on LayoutVtGrid for the pitch. The remaining fields are filled in even when the gauge is
// not shown.
bool CPrtGraphCore::LayoutVtTimeGauge(int n, const PlotArea& area, VtBlockInfo& info) const
{
    TimeGaugePart& t = info.timeGauge;
    const IPrintViewSource* view = GetActiveWaveView();
    const std::string value = m_template.GetBlockValue(kVtGraph, n, "TGAUGE");
    if (!value.empty()) {
        // INSIDE wins if both words are present, and a value with neither word also means inside.
        // Only OUTSIDE alone clears the bit.
        if (Contains(value, "INSIDE") || !Contains(value, "OUTSIDE"))
            t.flags |= 0x100000;
        else
            t.flags &= ~0x100000;
        // Time type 0 in the active view hides the gauge; with no active view it is shown.
        t.shown = !(view && view->GetTimeType() == 0);
    } else {
        t.shown = false;
    }
    t.area = area;
    t.origin = 0.0;
    // One step of the gauge spans five grid divisions.
    t.pitch = 5.0 * info.grid.xPitch;
    t.interval = m_pHeader ? m_pHeader->GetSamplingInterval() : 0.0;
    if (m_pHeader) {
        t.trigger = m_pHeader->TriggerDateTime;
        // Sample kind 6 uses a fixed 100 points per division in place of the header's figure.
        const int fileDiv = GetSampleKind() == 6 ? 100 : m_pHeader->GetPointsPerDiv();
        t.fileDivTime = fileDiv * t.interval;
    }
    const CQuonDoc* doc = GetActiveDocument();
    t.triggerFraction = doc ? doc->GetTriggerTimeFraction() : 0.0;
    if (view && view->GetTimeType() != 0) {
        // Clears both type bits and all five notation bits first, so that exactly one of each
        // group is set below. Without an active view, or with time type 0, the bits from the
        // settings stay.
        t.flags &= ~0x1F000300;
        t.flags |= view->GetTimeType() == 2 ? 0x200 : 0x100;
        switch (view->GetTimeNotation()) {
        case 0: t.flags |= 0x4000000; break;
        case 2: t.flags |= 0x1000000; break;
        case 3: t.flags |= 0x8000000; break;
        case 4: t.flags |= 0x10000000; break;
        default: t.flags |= 0x2000000; break;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Page units

void CPrtGraphCore::MapPlotArea(PlotArea& a) const
{
    const Rect r = PageRectToDevice(Rect{a.left, a.top, a.right, a.bottom});
    a.left = r.left;
    a.top = r.top;
    a.right = r.right;
    a.bottom = r.bottom;
}

// Distances run across the band, so a vertical band is scaled by the page width and a horizontal
// one by the page height.
void CPrtGraphCore::MapGaugeBand(GaugeBand& band, bool vertical) const
{
    const auto length = [this, vertical](int& v) { v = vertical ? PageWidthToDevice(v) : PageHeightToDevice(v); };
    length(band.gap);
    length(band.size);
    length(band.extra);
    for (GaugeEntry& e : band.entries) {
        length(e.distance);
        length(e.tickLength);
    }
}

// Empties the band and copies the area and the grid's figures for its axis. Without an area the
// range is -1 to 1 and the band keeps its former area and pitch; gap, size and font are not
// touched in either case.
void CPrtGraphCore::BeginGaugeBand(GaugeBand& band, const PlotArea* area, const GridSpec& grid, bool vertical,
                                   double& lo, double& hi)
{
    band.entries.clear();
    band.bandSize = 0;
    lo = -1.0;
    hi = 1.0;
    if (!area)
        return;
    band.area = *area;
    band.origin = vertical ? grid.yOrigin : grid.xOrigin;
    band.pitch = vertical ? grid.yPitch : grid.xPitch;
    band.subdivisions = vertical ? grid.ySubdivisions : grid.xSubdivisions;
    lo = vertical ? area->yMin : area->xMin;
    hi = vertical ? area->yMax : area->xMax;
}

// Converts the finished layout from page units to device units in place, so it must run after the
// layout and only once; a second call would scale the values again. Each part holds its own copy
// of the plot area, which is why all five are mapped. Grid pitches are in axis values and are left
// alone.
void CPrtGraphCore::SetVtMapping(VtBlockInfo& info) const
{
    for (PlotArea* a : {&info.plot, &info.logic.area, &info.grid.area, &info.gauges.area, &info.timeGauge.area})
        MapPlotArea(*a);
    for (LogicTraceEntry& e : info.logic.traces) {
        e.position = PageHeightToDevice(e.position);
        e.levelDistance = PageHeightToDevice(e.levelDistance);
    }
    MapGaugeBand(info.gauges, true);
    info.timeGauge.band1 = PageHeightToDevice(info.timeGauge.band1);
    info.timeGauge.band2 = PageHeightToDevice(info.timeGauge.band2);
}

}  // namespace quon
