/*
 * Draws the scales of a printed graph and writes their numbers, names and units. A gauge goes
 * through DrawGauges to the value or X variant, which sets the plot area, turns the gauge into an
 * axis, draws the ticks and then places the labels in the band those ticks left for them. The
 * label step either fills a whole column or row for one channel, or adds one compact line per
 * range end to a stack shared by several channels. The plot area set on the base class is shared
 * state: positions and heights are read from it, so it has to be set before anything is measured.
 */
#include "print/core/prt_draw.h"

#include "print/core/prt_graph_core.h"

#include <algorithm>

namespace quon {

namespace {

// The sample texts whose widths make the three pieces of a compact gauge line.
constexpr std::string_view kNamePiece = "CH00:";
// Its width fixes the value column of a compact line, so the values of stacked channels line up
// whatever their own lengths.
constexpr std::string_view kValuePiece = "00000000";
constexpr std::string_view kUnitPiece = " [WWWWWWW]";

// Orders the edges so that left <= right and top <= bottom; DrawChannelValueLine's width and
// cut-off arithmetic relies on that.
PlotRect Normalised(const PlotRect& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

}  // namespace

std::string CPrtDraw::GetChannelName(int kind, int number) const
{
    if (m_engine)
        return kind == 0 ? m_engine->GetAnalogChannelName(number) : m_engine->GetPulseChannelName(number);
    // Numbers count from 0 and print from 1: analog 0 is "CH1", pulse 2 is "P3".
    return (kind == 0 ? "CH" : "P") + std::to_string(number + 1);
}

// The channel's count and position are not carried over, since an axis knows nothing of stacking;
// the label methods take them from the gauge itself.
AxisSpec CPrtDraw::CopyGaugeToAxis(const GaugeSpec& g) const
{
    AxisSpec a;
    a.area = g.area;
    a.origin = g.origin;
    a.pitch = g.pitch;
    a.subdivisions = g.subdivisions;
    a.flags = g.flags;
    a.gap = g.gap;
    a.tickLength = g.tickLength;
    a.labelGap = g.labelGap;
    a.labelSize = g.labelSize;
    a.titleSize = g.titleSize;
    a.penWidth = g.penWidth;
    a.color = g.color;
    a.multiplier = g.multiplier;
    a.offset = g.offset;
    a.unit = g.unit;
    a.title = GetChannelName(g.channelKind, g.channelNumber);
    a.font = g.font;
    a.fontSize = g.fontSize;
    a.direction = g.direction;
    a.textColor = g.textColor;
    return a;
}

// Keeps only the SI prefix of the unit text. With unit "V", "[mV]" loses its brackets and then the
// "V", so "m" is left and follows the number. An empty unit removes nothing at the last step.
std::string CPrtDraw::FormatGaugeValue(const AxisSpec& axis, double value, const AxisLabelFormat& format) const
{
    AxisLabelFormat bare = format;
    // Only the copy is cleared; `prefix` still views the text in `format`, which has to stay
    // unchanged until the append.
    bare.unitText.clear();
    std::string_view prefix = format.unitText;
    if (prefix.starts_with('['))
        prefix.remove_prefix(1);
    if (prefix.ends_with(']'))
        prefix.remove_suffix(1);
    if (prefix.ends_with(axis.unit))
        prefix.remove_suffix(axis.unit.size());
    return FormatAxisValue(axis, value, bare, DecimalChar()).append(prefix);
}

// GaugeValue wins when both flags are set. The gauge is passed as changeable because DrawXGauge
// may write its gap back.
int CPrtDraw::DrawGauges(GaugeSpec& gauge)
{
    if (gauge.flags & GaugeValue)
        return DrawValueGauge(gauge);
    if (gauge.flags & GaugeX)
        return DrawXGauge(gauge);
    return 1;
}

int CPrtDraw::DrawValueGauge(const GaugeSpec& gauge)
{
    if (gauge.subdivisions <= 0)
        return 1;
    SetPlotArea(gauge.area);
    // A font too small for one device pixel has no rows to stack the labels in.
    const int h = GetFontLineHeight(gauge.fontSize);
    // Besides having nothing to draw, a height of 0 would divide by zero where the label step
    // counts the rows.
    if (h <= 0)
        return 1;
    const AxisSpec axis = CopyGaugeToAxis(gauge);
    const AxisBand band = BandOf(axis, AxisLeft);
    if (!DrawTickBand(axis, band))
        return 0;
    return DrawValueGaugeLabels(gauge, axis, band, h);
}

// For a gauge of its own, rows of height h are reserved from the bottom up for the minimum and the
// unit, and from the top down for the maximum and the name; tick labels get what lies between.
// Compact gauges draw one line at each end instead.
int CPrtDraw::DrawValueGaugeLabels(const GaugeSpec& g, const AxisSpec& axis, const AxisBand& band, int h)
{
    const int font = AddFont(g.font, g.fontSize, g.direction);
    if (font < 0)
        return ResourcesFailed();
    const PlotArea& area = CurrentPlotArea();
    const TickRange r = TolerantTickRange(area.yMin, area.yMax, axis.origin, axis.pitch);
    const AxisLabelFormat format = ChooseLabelFormat(axis, r.first, r.last);
    const int colL = std::min(band.labelFrom, band.labelTo), colR = std::max(band.labelFrom, band.labelTo);
    const int hp = PlotHeight();
    auto label = [&](double raw) { return FormatGaugeValue(axis, raw, format); };

    if (g.flags & GaugeEveryChannel) {
        DrawText(label(area.yMin), g.textColor, {colL, hp - h, colR, hp}, 0x20004, font);
        DrawText("[" + g.unit + "]", g.textColor, {colL, hp - 2 * h, colR, hp - h}, 0x10002, font);
        // Top of the last label drawn, starting at the unit's row. With h 10 and a plot 100 high
        // it is 80: a label with its top at 73 would end at 83 and is skipped, one at 65 ends at
        // 75 and is drawn, and the limit becomes 65.
        int lastTop = hp - 2 * h;
        for (int k = r.first; k <= r.last; ++k) {
            const double raw = axis.origin + k * axis.pitch;
            const int top = PlotAlong(raw, true) - h / 2;
            // Ticks are taken upwards, so once one reaches the two rows of name and maximum, the
            // later ones would too.
            if (top < 2 * h)
                break;
            if (top + h > lastTop)
                continue;
            DrawText(label(raw), g.textColor, {colL, top, colR, top + h}, 0x20004, font);
            lastTop = top;
        }
        DrawText(axis.title, g.textColor, {colL, h, colR, 2 * h}, 0x40002, font);
        DrawText(label(area.yMax), g.textColor, {colL, 0, colR, h}, 0x20004, font);
        return 1;
    }
    // Compact: the first channel's lines are the innermost pair, the last channel's the outermost.
    const int c = g.channelCount, p = g.channelPosition;
    if (p < 0 || p >= c)
        return 1;
    // Number of channels stacked outside this one, and so its row from either edge. Of three
    // channels, position 0 gets 2 and position 2 gets 0, the edge row itself.
    const int below = c - p - 1;
    // Each channel needs a row at both ends, hence the halving: a plot 100 high with lines of 12
    // has 8 rows, room for 4 channels. When there are more, the first channels are left out and
    // the last 4 stay.
    if (below >= std::min(c, hp / h / 2))
        return 1;
    DrawChannelValueLine(g.channelKind, g.channelNumber, label(area.yMin), g.unit, g.textColor,
                         {colL, hp - (below + 1) * h, colR, hp - below * h}, 0x20004, font);
    DrawChannelValueLine(g.channelKind, g.channelNumber, label(area.yMax), g.unit, g.textColor,
                         {colL, below * h, colR, (below + 1) * h}, 0x20004, font);
    return 1;
}

int CPrtDraw::DrawXGauge(GaugeSpec& gauge)
{
    if (gauge.subdivisions <= 0)
        return 1;
    SetPlotArea(gauge.area);
    const int hp = PlotHeight();
    // Has to happen before CopyGaugeToAxis, because the ticks and the label rows are laid out from
    // the gap copied there.
    if (!(gauge.flags & GaugeEveryChannel) && gauge.gap < 0)
        gauge.gap = std::max(gauge.gap, -hp);
    const int h = GetFontLineHeight(gauge.fontSize);
    if (h <= 0)
        return 1;
    const AxisSpec axis = CopyGaugeToAxis(gauge);
    const AxisBand band = BandOf(axis, AxisBottom);
    if (!DrawTickBand(axis, band))
        return 0;
    return DrawXGaugeLabels(gauge, axis, band, h);
}

// A gauge of its own prints the range ends flush with the plot's edges, tick labels between them
// and the name with the unit in the title row. Compact gauges share the rows under the ticks, one
// row per channel.
int CPrtDraw::DrawXGaugeLabels(const GaugeSpec& g, const AxisSpec& axis, const AxisBand& band, int h)
{
    const int font = AddFont(g.font, g.fontSize, g.direction);
    const int nameFont = AddFont(g.font, g.fontSize, g.direction);
    if (font < 0 || nameFont < 0)
        return ResourcesFailed();
    const PlotArea& area = CurrentPlotArea();
    const TickRange r = TolerantTickRange(area.xMin, area.xMax, axis.origin, axis.pitch);
    const AxisLabelFormat format = ChooseLabelFormat(axis, r.first, r.last);
    const int rowT = std::min(band.labelFrom, band.labelTo), rowB = std::max(band.labelFrom, band.labelTo);
    const int nameT = std::min(band.titleFrom, band.titleTo), nameB = std::max(band.titleFrom, band.titleTo);
    const int wp = PlotWidth(), hp = PlotHeight();
    auto label = [&](double raw) { return FormatGaugeValue(axis, raw, format); };

    if (g.flags & GaugeEveryChannel) {
        const std::string minText = label(area.xMin), maxText = label(area.xMax);
        DrawText(minText, g.textColor, {0, rowT, wp, rowB}, 0x10001, font);
        DrawText(maxText, g.textColor, {0, rowT, wp, rowB}, 0x10004, font);
        // Tick labels have to stay between the end of the minimum and the start of the maximum. In
        // a plot 1000 wide with texts of 60 and 80 that is 60 to 920: a label 70 wide centred on
        // 90 starts at 55 and is skipped, one centred on 200 is drawn and moves the left limit to
        // 235.
        const int maxStart = wp - GetTextExtent(maxText, font).cx;
        int lastEnd = GetTextExtent(minText, font).cx;
        for (int k = r.first; k <= r.last; ++k) {
            const double raw = axis.origin + k * axis.pitch;
            const std::string text = label(raw);
            const int width = GetTextExtent(text, font).cx;
            const int start = PlotAlong(raw, false) - width / 2;
            if (start + width > maxStart)
                break;
            if (start < lastEnd)
                continue;
            DrawText(text, g.textColor, {start, rowT, start + width, rowB}, 0x10002, font);
            lastEnd = start + width;
        }
        DrawText(axis.title + " [" + g.unit + "]", g.textColor, {0, nameT, wp, nameB}, 0x10002, nameFont);
        return 1;
    }
    const int c = g.channelCount, p = g.channelPosition;
    if (p < 0 || p >= c)
        return 1;
    int rows = c;
    // Inside the graph the rows have to fit in the plot's height less tick and label gap. A result
    // of 0 or below makes the next test drop every channel.
    if (g.gap < 0)
        rows = std::min(c, (hp - g.labelGap - g.tickLength) / h);
    if (c - p - 1 >= rows)
        return 1;
    // Dropped channels leave no empty rows. With 4 channels and 3 rows, position 0 is left out,
    // position 1 takes row 0 and position 3 takes row 2.
    const int top = rowT + (p + rows - c) * h;
    DrawChannelValueLine(g.channelKind, g.channelNumber, label(area.xMin), g.unit, g.textColor,
                         {0, top, wp / 2, top + h}, 0x20001, font);
    DrawChannelValueLine(g.channelKind, g.channelNumber, label(area.xMax), g.unit, g.textColor,
                         {wp / 2, top, wp, top + h}, 0x20004, font);
    return 1;
}

void CPrtDraw::DrawChannelValueLine(int kind, int number, std::string_view value, std::string_view unit,
                                    ColorRef textColor, const PlotRect& box, unsigned flags, int font)
{
    const PlotRect b = Normalised(box);
    const int w1 = GetTextExtent(kNamePiece, font).cx;
    const int w2 = GetTextExtent(kValuePiece, font).cx;
    const int w3 = GetTextExtent(kUnitPiece, font).cx;
    int left = b.left;
    // Moves the pieces right only when there is room to spare: pieces of 240 in a box of 300 start
    // 60 further in. In a narrower box they start at the left edge and are cut on the right.
    if ((flags & 0x4) && b.right - b.left - (w1 + w2 + w3) > 0)
        left += b.right - b.left - (w1 + w2 + w3);
    const unsigned vertical = flags & 0xF0000u;
    // Each piece is cut at the box's right edge; one that would start beyond it is left out.
    auto piece = [&](std::string_view text, int from, int to, unsigned align) {
        if (from >= b.right)
            return;
        DrawText(text, textColor, {from, b.top, std::min(to, b.right), b.bottom}, vertical | align, font);
    };
    piece(GetChannelName(kind, number) + ":", left, left + w1, 0x1);
    piece(value, left + w1, left + w1 + w2, 0x4);
    const int unitStart = left + w1 + w2;
    // When the name and value pieces already fill the box, neither the unit nor its bracket is
    // drawn.
    if (unitStart >= b.right)
        return;
    // The unit is cut before its closing bracket, which always shows.
    const int unitEnd = std::min(unitStart + w3, b.right);
    const int bracketStart = unitEnd - GetTextExtent("]", font).cx;
    if (bracketStart > unitStart)
        piece(" [" + std::string(unit), unitStart, bracketStart, 0x1);
    // In a piece narrower than the bracket, the box starts at the piece itself so that it never
    // reaches back into the value.
    DrawText("]", textColor, {std::max(bracketStart, unitStart), b.top, unitEnd, b.bottom}, vertical | 0x4, font);
}

int CPrtDraw::DrawTimeMarks(const GridSpec& grid, const AxisSpec& timeAxis)
{
    SetPlotArea(grid.area);
    const int pen = AddPen(grid.gridWidth, grid.gridColor);
    if (pen < 0)
        return ResourcesFailed();
    SelectPen(pen);
    const int hp = PlotHeight();
    // The times come from the time axis but are placed through the grid's plot area, so both have
    // to cover the same x range for the marks to sit at their times.
    const TickRange r = TolerantTickRange(timeAxis.area.xMin, timeAxis.area.xMax, timeAxis.origin, timeAxis.pitch);
    for (int k = r.first; k <= r.last; ++k) {
        const int x = PlotAlong(timeAxis.origin + k * timeAxis.pitch, false);
        // Crosses the bottom edge, 20 units to each side.
        DrawLine(x, hp - 20, x, hp + 20);
    }
    return 1;
}

}  // namespace quon
