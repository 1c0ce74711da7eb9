// What a time-axis block shows on top of its traces: the channel labels with their arrows, the logic
// channel names, the zero-position comments left of the plot, the A, B, E and T mark flags, and the lines
// and flags of the cursors. Sizes here are fixed page units; they do not scale with the template.
#include "print/core/prt_graph_core.h"

#include "formats/wave_head_info.h"
#include "print/core/label_placement.h"
#include "print/core/print_settings.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace quon {
namespace {

constexpr std::string_view kVtGraph = "VTGRAPH";

constexpr ColorRef kCursorGreen = Rgb(0, 255, 0);
constexpr ColorRef kMarkYellow = Rgb(255, 255, 0);
constexpr ColorRef kVoltCyan = Rgb(0, 255, 255);
constexpr ColorRef kWhite = Rgb(255, 255, 255);

// A mark flag: a 180 x 202 box whose point reaches down to the mark's time.
constexpr PlotPoint kMarkFlag[] = {{0, 0}, {180, 0}, {180, 202}, {36, 202}, {0, 270}};
// A volt-cursor flag: the box with a point reaching right along its top edge.
constexpr PlotPoint kVoltFlag[] = {{0, 0}, {240, 0}, {180, 40}, {180, 202}, {0, 202}};
constexpr int kFlagWidth = 180;
constexpr int kFlagHeight = 202;

LogFont MarkLogFont()
{
    LogFont f = DefaultPrintFont(-8);
    f.weight = 700;
    return f;
}
constexpr int kMarkFontSize = 60;

// Plot y of a value in the plot's own value range; the middle for a range of no height.
int PlotYOf(const PlotArea& area, double value)
{
    const int h = area.bottom - area.top;
    if (!(area.yMax != area.yMin) || !std::isfinite(value))
        return h / 2;
    const double up = (value - area.yMin) * (h + 1) / (area.yMax - area.yMin);
    // The clamp keeps the conversion to int within its range when a value lies far outside the
    // plot.
    return h - static_cast<int>(std::clamp(up, -1e9, 1e9));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Print points of the block laid out last

std::int64_t CPrtGraphCore::PrintPointOfSample(std::int64_t sample) const
{
    // Print points count from the trigger, which lies at originPoint: with trigger 1000 and origin
    // 200, sample 1500 is point 700. Without a header the trigger is taken as 0, as
    // DrawCursorValues does when it converts back.
    const std::int64_t trigger = m_pHeader ? m_pHeader->GetTriggerPosition() : 0;
    return sample - trigger + m_axis.originPoint;
}

bool CPrtGraphCore::IsInBlockWindow(std::int64_t p) const
{
    // A point on the boundary of two strips belongs to the strip it starts, unless the print ends there.
    return (p >= m_axis.blockFirst && p < m_axis.blockLast) || (p == m_axis.blockLast && p == m_axis.lastPoint);
}

// Maps the block's points over w + 1 units: with w 999 and a block from 0 to 1000, point 500 is at
// 500 and point 1000 at 1000, one past the width. Points outside the block are not refused, so
// callers check with IsInBlockWindow first. An empty block gives 0.
int CPrtGraphCore::PlotXOfPoint(std::int64_t p) const
{
    const std::int64_t span = m_axis.blockLast - m_axis.blockFirst;
    const int w = m_draw.PlotWidth();
    if (span <= 0)
        return 0;
    const double x = static_cast<double>(p - m_axis.blockFirst) * (w + 1) / static_cast<double>(span);
    return static_cast<int>(std::clamp(x, -1e9, 1e9));
}

// ---------------------------------------------------------------------------------------------------------
// Channel markers

int CPrtGraphCore::DrawAnalogChMarkers(const VtBlockInfo& info)
{
    const PrintSettings& s = Settings();
    if (s.analogChMarker == 0 || info.channels.empty())
        return 1;
    m_draw.SetPlotArea(info.plot);
    const int pen = m_draw.AddPen(0, 0);
    const int font = m_draw.AddFont(s.chMarkerLogFont, s.chMarkerFontSize, 0);
    if (pen < 0 || font < 0)
        return 0;

    // Ascending channel number, analog before pulse of the same number: both get a label.
    std::vector<const VtChannelEntry*> entries;
    for (const VtChannelEntry& e : info.channels)
        entries.push_back(&e);
    std::stable_sort(entries.begin(), entries.end(), [](const VtChannelEntry* a, const VtChannelEntry* b) {
        return std::pair(a->channel, a->kind) < std::pair(b->channel, b->kind);
    });

    const int w = m_draw.PlotWidth();
    const int h = m_draw.PlotHeight();
    const PlotRect plot{0, 0, w, h};
    // At most one label per 500 units of plot width, so a plot narrower than 500 gets none.
    const int m = std::min(w / 500, static_cast<int>(entries.size()));
    // All labels of this call are logged under one block number, which keeps them apart from those
    // of other calls.
    const int block = m_labelBlocks++;
    std::vector<PlotRect> placed;
    SampleReaderContext& c = m_readers;
    SetBlockReaders(false);
    c.hookArgument = 0;
    // The flag is cleared before the first read, because it is tested after each one and a value
    // left over from earlier would end the labels at once.
    c.aborted = 0;
    const int family = GetSampleKind();
    const std::int64_t trigger = m_pHeader ? m_pHeader->GetTriggerPosition() : 0;
    const std::int64_t span = m_axis.blockLast - m_axis.blockFirst + 1;
    for (const VtChannelEntry* e : entries) {
        // k counts labels placed, not channels tried. The loop itself never adds to placed and
        // relies on PlaceLabels for that; when a label finds no place, the next channel tries the
        // same slot.
        const int k = static_cast<int>(placed.size());
        if (k >= m)
            break;
        const bool pulse = e->kind != 0;
        std::string text = pulse ? GetPulseChannelName(e->channel) : GetAnalogChannelName(e->channel);
        if (s.analogChMarker == 2) {
            std::string comment = pulse ? GetPulseComment(e->channel) : GetAnalogComment(e->channel);
            if (!comment.empty())
                text = std::move(comment);
        }
        // The slots divide the block evenly and leave both ends free: for 1000 points from 0 and m
        // = 4 they are 200, 400, 600 and 800.
        const std::int64_t p =
            m_axis.blockFirst + static_cast<std::int64_t>(static_cast<double>(span) / (m + 1) * (k + 1));
        const auto d = pulse ? FindPulseDisplay(e->channel) : FindAnalogDisplay(e->channel);
        // The channel fields go into the shared context before the reader is made from it. Only
        // analog channels have a zero code; pulse channels, or a print without a header, use 0.
        c.channel = FieldsOf(d, !pulse, !pulse && m_pHeader ? m_pHeader->GetZeroCode(e->channel) : 0);
        double value = MakeValueReader(c, family, pulse)(trigger + p - m_axis.originPoint);
        if (c.aborted) {
            m_nError = PrintErrorAborted;
            return 0;
        }
        // rawLow may be greater than rawHigh, and std::clamp needs its bounds in order, hence the
        // sorted pair. A NaN reading is drawn at the lower bound, and the arrow thus stays within
        // the channel's range.
        const double lo = std::min(e->rawLow, e->rawHigh);
        const double hi = std::max(e->rawLow, e->rawHigh);
        value = std::isnan(value) ? lo : std::clamp(value, lo, hi);
        // The reading is in the channel's raw units, so the arrow is placed with a copy of the
        // plot area whose y range is rawLow to rawHigh. The block's own area is set again after
        // the loop.
        PlotArea area = info.plot;
        area.yMin = e->rawLow;
        area.yMax = e->rawHigh;
        m_draw.SetPlotArea(area);
        const PlotPoint at{PlotXOfPoint(p), PlotYOf(area, value)};

        const PlotSize size = m_draw.GetTextExtent(text, font);
        PlotRect label;
        LabelAlign align = LabelCentred;
        if (!PlaceLabels(label, placed, plot, at, size, align))
            continue;
        // The arrow runs from the trace point to the nearer edge of the label, and its head opens
        // towards the label. For a point at 2000 with the label ending at 1500 above it, the shaft
        // goes from 2000 to 1500 and the head strokes end at 1900.
        const bool above = label.bottom <= at.y;
        const int edge = above ? label.bottom : label.top;
        const int tip = above ? -100 : 100;
        m_draw.DrawLine(at.x, at.y, at.x, edge, pen);
        m_draw.DrawLine(at.x, at.y, at.x - 37, at.y + tip, pen);
        m_draw.DrawLine(at.x, at.y, at.x + 37, at.y + tip, pen);
        m_draw.DrawText(text, e->color, label, (align == LabelLeft ? kAlignLeft : kAlignCentre) | kAlignMiddle, font);
        m_placedLabelLog.push_back({label, {w, h}, block});
    }
    m_draw.SetPlotArea(info.plot);
    return 1;
}

int CPrtGraphCore::DrawLogicChMarkers(const VtBlockInfo& info)
{
    const PrintSettings& s = Settings();
    if (s.logicChMarker == 0 || info.logic.traces.empty())
        return 1;
    // The trace positions belong to the logic area, so that area is active while the names are
    // drawn, and the block's own is set again at the end for the steps that follow.
    m_draw.SetPlotArea(info.logic.area);
    const int font = m_draw.AddFont(s.chMarkerLogFont, s.chMarkerFontSize, 0);
    if (font < 0)
        return 0;
    const int w = m_draw.PlotWidth();
    for (const LogicTraceEntry& e : info.logic.traces) {
        std::string text = GetLogicChannelName(e.channel);
        // Setting 2 asks for the comment in place of the name, but a channel with an empty comment
        // keeps its name.
        if (s.logicChMarker == 2) {
            std::string comment = GetLogicComment(e.channel);
            if (!comment.empty())
                text = std::move(comment);
        }
        m_draw.DrawText(text, e.color, {0, e.position - 250, w, e.position}, kAlignRight | kAlignMiddle, font);
    }
    m_draw.SetPlotArea(info.plot);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Zero-position comments

int CPrtGraphCore::DrawZeroPosComments(const VtBlockInfo& info, bool firstPage)
{
    const PrintSettings& s = Settings();
    if (!s.zeroPosComment || !GaugesOnPage(firstPage))
        return 1;
    const int width = PageWidthToDevice(GetZeroPosCommentWidth(firstPage));
    if (width <= 0)
        return 1;
    m_draw.SetPlotArea(info.plot);
    const int font = m_draw.AddFont(s.zeroPosLogFont, s.zeroPosFontSize, 0);
    if (font < 0)
        return 0;
    const int fontHeight = m_draw.GetFontLineHeight(s.zeroPosFontSize);
    const int h = m_draw.PlotHeight();
    // The column has negative x because it lies left of the plot, ending at the plot's edge.
    const PlotRect column{-width, 0, 0, h};
    for (const VtChannelEntry& e : info.channels) {
        const auto d = e.kind == 0 ? FindAnalogDisplay(e.channel) : FindPulseDisplay(e.channel);
        // The display position is a fraction of yMax: 0.5 in a range of -5 to 5 gives 2.5, which
        // for h 999 is y = 249. A channel without a display entry uses 0, and the clamp keeps the
        // comment beside the plot when the zero line is off it.
        const double zero = (d ? d->position : 0.0) * info.plot.yMax;
        const int y = std::clamp(PlotYOf(info.plot, zero), 0, h);
        const std::string text = e.kind == 0 ? GetAnalogComment(e.channel) : GetPulseComment(e.channel);
        DrawZeroPosComment(text, e.color, column, y, fontHeight, font);
    }
    // The 125 is half of the 250-unit height that DrawLogicChMarkers gives to a channel name.
    for (const LogicTraceEntry& e : info.logic.traces)
        DrawZeroPosComment(GetLogicComment(e.channel), e.color, column, e.position - 125, fontHeight, font);
    return 1;
}

void CPrtGraphCore::DrawZeroPosComment(std::string_view text, ColorRef color, const PlotRect& column, int y,
                                       int fontHeight, int font)
{
    if (text.empty())
        return;
    const bool wide = GetSampleKind() == 3 && MachineType() == 14;
    const auto [first, second] = SplitComment(text, wide);
    // One line is centred on y and right-aligned against the plot; two lines are centred as a pair
    // and left-aligned. With y 1000 and font height 300 they cover 850 to 1150 and 700 to 1300.
    if (second.empty()) {
        const int top = y - fontHeight / 2;
        m_draw.DrawText(first, color, {column.left, top, column.right, top + fontHeight}, kAlignRight | kAlignMiddle, font);
        return;
    }
    const int top = y - fontHeight;
    m_draw.DrawText(first + "\n" + second, color, {column.left, top, column.right, top + 2 * fontHeight},
                    kAlignLeft | kAlignMiddle, font);
}

// ---------------------------------------------------------------------------------------------------------
// Marks and cursors

int CPrtGraphCore::DrawMarks(const VtBlockInfo& info, int n)
{
    // The template's MARK value both switches the flags on and says whether they stand inside or
    // outside the plot; a blank value means no flags.
    const std::string value(TrimBlanksTabs(m_template.GetBlockValue(kVtGraph, n, "MARK")));
    if (value.empty())
        return 1;
    const bool inside = ParseInsideOutside(value);
    m_draw.SetPlotArea(info.plot);
    const int font = m_draw.AddFont(MarkLogFont(), kMarkFontSize, 0);
    if (font < 0)
        return 0;
    // Marks outside this block are skipped here, so a mark on the boundary of two strips is drawn
    // once. Flags drawn later cover earlier ones: cursors first, then event marks, then the
    // trigger.
    const auto mark = [&](std::int64_t p, std::string_view letter, ColorRef fill) {
        if (IsInBlockWindow(p))
            DrawMark(p, font, letter, fill, inside);
    };
    if (const IPrintViewSource* view = GetActiveWaveView())
        for (int which = 0; which < 2; ++which)
            if (view->IsCursorShown(which))
                mark(PrintPointOfSample(view->GetTimeCursor(which)), which == 0 ? "A" : "B", kCursorGreen);
    if (m_pHeader)
        for (const EventMark& e : m_pHeader->EventMarks)
            mark(PrintPointOfSample(e.Position), "E", kMarkYellow);
    // The trigger needs no conversion, since PrintPointOfSample maps its sample to originPoint.
    mark(m_axis.originPoint, "T", kMarkYellow);
    return 1;
}

void CPrtGraphCore::DrawMark(std::int64_t point, int font, std::string_view letter, ColorRef fill, bool inside)
{
    const int x = PlotXOfPoint(point);
    // Outside, the box stands above the plot with its point touching the top edge at y 0; inside,
    // the point reaches down to 300.
    const int y = inside ? 30 : -270;
    const ColorRef paint = m_draw.ColorMode() == CGraphDC::kMonochrome ? kWhite : fill;
    m_draw.DrawPolygon(x, y, kMarkFlag, static_cast<int>(std::size(kMarkFlag)), paint, 0, 0);
    m_draw.DrawText(letter, 0, {x, y, x + kFlagWidth, y + kFlagHeight}, kAlignCentre | kAlignMiddle, font);
}

int CPrtGraphCore::DrawCursorLines(const VtBlockInfo& info)
{
    const IPrintViewSource* view = GetActiveWaveView();
    if (!view)
        return 1;
    m_draw.SetPlotArea(info.plot);
    const int pen = m_draw.AddPen(0, kCursorGreen);
    if (pen < 0)
        return 0;
    const int h = m_draw.PlotHeight();
    for (int which = 0; which < 2; ++which) {
        if (!view->IsCursorShown(which))
            continue;
        const std::int64_t p = PrintPointOfSample(view->GetTimeCursor(which));
        if (!IsInBlockWindow(p))
            continue;
        const int x = PlotXOfPoint(p);
        m_draw.DrawLine(x, 0, x, h, pen);
    }
    return 1;
}

// Draws the two volt cursors with flag and line. They are horizontal and independent of time, so
// every block shows them and IsInBlockWindow is not asked.
int CPrtGraphCore::DrawCursorLabels(const VtBlockInfo& info)
{
    const IPrintViewSource* view = GetActiveWaveView();
    if (!view)
        return 1;
    m_draw.SetPlotArea(info.plot);
    const int font = m_draw.AddFont(MarkLogFont(), kMarkFontSize, 0);
    const int pen = m_draw.AddPen(0, kVoltCyan);
    if (font < 0 || pen < 0)
        return 0;
    const int w = m_draw.PlotWidth();
    const ColorRef fill = m_draw.ColorMode() == CGraphDC::kMonochrome ? kWhite : kVoltCyan;
    for (int which = 0; which < 2; ++which) {
        if (!view->IsVoltCursorShown(which))
            continue;
        // The cursor is stored in hundredths of the plot's y unit: 250 stands for 2.5.
        const double v = static_cast<double>(view->GetVoltCursor(which)) / 100.0;
        const int y = PlotYOf(info.plot, v);
        // The flag's top edge and its point lie on the cursor's y, so the box hangs below the line
        // that is drawn across the plot afterwards.
        m_draw.DrawPolygon(30, y, kVoltFlag, static_cast<int>(std::size(kVoltFlag)), fill, 0, 0);
        m_draw.DrawText(which == 0 ? "A" : "B", 0, {30, y, 30 + kFlagWidth, y + kFlagHeight}, kAlignCentre | kAlignMiddle,
                        font);
        m_draw.DrawLine(0, y, w, y, pen);
    }
    return 1;
}

}  // namespace quon
