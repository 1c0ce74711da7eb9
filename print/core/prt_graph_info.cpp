// The information lines printed inside a graph (one per channel: name, colour, range, magnification and
// position or limits, filter, probe, comment; two per XY pair), the composite range of an XY graph, and
// the boxes that list every channel's value at the cursors and event marks of a time-axis graph.
#include "print/core/prt_graph_core.h"

#include "common/number_text.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "print/core/graph_axis.h"
#include "print/core/print_value_texts.h"
#include "resources/string_table.h"

#include <algorithm>
#include <cstdio>

namespace quon {
namespace {

constexpr int kIdsTo = 28006;
constexpr int kIdsCompositeRange = 28007;
constexpr int kIdsLogicHigh = 15041;
constexpr int kIdsLogicLow = 15042;
constexpr int kIdsNoValue = 15072;
// Both resource texts are printf formats that FormatValueBoxNumber fills with one double, so each
// must hold a single floating-point conversion and nothing else that takes an argument.
constexpr int kIdsExpFormat = 15128;
constexpr int kIdsFixedFormat = 15129;

// Column templates: a column is drawn only when the whole template still fits the line.
constexpr std::string_view kNameSwatch = "CH00 *";
constexpr std::string_view kName = "CH00 ";
constexpr std::string_view kSpace = " ";
// kRange is kFullScale, kRangeText, kMagnification and kPosition joined together. One fit test on
// it therefore covers all four columns, and a change to one of the parts must be made here too.
constexpr std::string_view kRange = "00000000000V  fs  (00000000000V x1/2.5 )  00000%";
constexpr std::string_view kFullScale = "00000000000V  fs  (";
constexpr std::string_view kRangeText = "00000000000V ";
constexpr std::string_view kMagnification = "x1/2.5 )  ";
constexpr std::string_view kPosition = "00000%";
constexpr std::string_view kLimit = "00000000000";
constexpr std::string_view kTo = "V  fs  (";
constexpr std::string_view kUnit = " [ WWWWWWW ]";
constexpr std::string_view kFilter = "00000Hz";
constexpr std::string_view kProbe = "1000:1";
constexpr std::string_view kComment = "[ WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW ]";
// The title template starts with the same characters as kXyName and kXyNameSwatch, so the name and
// swatch measured with those stay inside the title column. Its trailing blanks are the gap before
// the axis letter.
constexpr std::string_view kXyTitle = "XY00 *    ";
constexpr std::string_view kXyName = "XY00 ";
constexpr std::string_view kXyNameSwatch = "XY00 *";
constexpr std::string_view kAxisLetter = "W";
constexpr std::string_view kXyIndent = "        ";
constexpr std::string_view kBoxName = "CH00:  ";
constexpr std::string_view kBoxUnit = "[WWWWWWW]";


// Only for these machine types does an analog channel get a probe column. For the others
// FormatChInfoLine leaves no gap, so the comment column starts further left.
bool HasProbeColumn(int machineType)
{
    return machineType == 6 || machineType == 14 || machineType == 16 || machineType == 18;
}

// The result always has at least one element: an empty text gives one empty line, "a\nb" gives two
// lines, and a trailing line feed adds an empty last line. DrawCursorValues counts these elements
// to size the header of a box.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', start);
        out.push_back(text.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
        if (lf == std::string::npos)
            return out;
        start = lf + 1;
    }
}

// The comparisons are strict, so rectangles that merely share an edge do not intersect and value
// boxes may touch.
bool Intersects(const PlotRect& a, const PlotRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Information lines of a time-axis block

int CPrtGraphCore::InfoFont(const PlotArea& plot)
{
    // The plot area is set before the font is added, and callers rely on that side effect: they
    // read PlotHeight and PlotWidth straight after this call. A negative result means the font
    // could not be added.
    m_draw.SetPlotArea(plot);
    return m_draw.AddFont(Settings().chInfoLogFont, Settings().chInfoFontSize, 0);
}

// Returns 1 when the lines are drawn or there is nothing to draw, and 0 only when the font cannot
// be added. Each line is laid out here and filled by FormatChInfoLine.
int CPrtGraphCore::DrawVtChInfo(const VtBlockInfo& info, int n)
{
    const PrintSettings& s = Settings();
    if (!s.chInfo || info.channels.empty())
        return 1;
    const int font = InfoFont(info.plot);
    if (font < 0)
        return 0;
    // The factor is preset to 1 so that the magnification has a neutral value if ReadVtGrid leaves
    // it alone.
    GridArgs grid;
    grid.fy = 1.0;
    ReadVtGrid(n, grid);
    const int lineHeight = m_draw.GetFontLineHeight(s.chInfoFontSize);
    // A font too small for the device has no lines to count.
    if (lineHeight <= 0)
        return 1;
    // The strip kept free at the bottom is one line of the time gauge's font plus 20 units; the
    // lowest information line ends exactly at its top edge.
    const int margin = m_draw.GetFontLineHeight(s.tGaugeFontSize) + 20;
    const int h = m_draw.PlotHeight();
    const int w = m_draw.PlotWidth();
    const int count = static_cast<int>(info.channels.size());
    // Besides the gauge margin, 320 units of the height are held back, and a plot too low for a
    // single line gives zero or less, so the loop does not run. With h 5000, margin 320 and line
    // height 400, (5000 - 640) / 400 leaves room for 10 lines. Three channels then start at 3480,
    // 3880 and 4280, and the last line ends at 4680, which is h - margin.
    const int lines = std::min((h - margin - 320) / lineHeight, count);
    // The last channels of the list take the lines, the last of all at the top, just above the time gauge.
    for (int k = 0; k < lines; ++k) {
        const VtChannelEntry& e = info.channels[static_cast<std::size_t>(count - 1 - k)];
        const int top = h - (lines - k) * lineHeight - margin;
        const PlotRect line{0, top, w, top + lineHeight};
        FormatChInfoLine(e.kind, line, e.channel, font, e.color, info.plot.yMin, info.plot.yMax, true, grid.fy);
    }
    return 1;
}

void CPrtGraphCore::FormatAnalogChInfo(const PlotRect& line, int ch, int font, ColorRef color, double lower,
                                       double upper, bool swatch, double gridFactor)
{
    FormatChInfoLine(0, line, ch, font, color, lower, upper, swatch, gridFactor);
}

void CPrtGraphCore::FormatPulseChInfo(const PlotRect& line, int ch, int font, ColorRef color, double lower,
                                      double upper, bool swatch, double gridFactor)
{
    FormatChInfoLine(1, line, ch, font, color, lower, upper, swatch, gridFactor);
}

// Fills one line from left to right, with x as the running column start. Each group of columns is
// tested against the right edge before it is drawn, and the first that does not fit ends the line,
// so a narrow plot loses the comment first and the name last. Kind 0 is an analog channel and any
// other kind is a pulse channel.
void CPrtGraphCore::FormatChInfoLine(int kind, const PlotRect& line, int ch, int font, ColorRef color, double lower,
                                     double upper, bool swatch, double gridFactor)
{
    const PrintSettings& s = Settings();
    const ColorRef ink = s.chInfoFont;
    const bool pulse = kind != 0;
    // The lambdas capture x by reference: fits and column work from its value at the moment of the
    // call. A column must therefore be drawn before x is moved past it.
    const auto ext = [&](std::string_view t) { return m_draw.GetTextExtent(t, font).cx; };
    int x = line.left;
    const auto fits = [&](std::string_view t) { return x + ext(t) <= line.right; };
    const auto column = [&](std::string_view t) { return PlotRect{x, line.top, x + ext(t), line.bottom}; };
    const auto text = [&](const std::string& t, const PlotRect& r, unsigned align) {
        m_draw.DrawText(t, ink, r, align | kAlignMiddle, font);
    };

    // Name and colour swatch.
    if (!fits(swatch ? kNameSwatch : kName))
        return;
    text(pulse ? GetPulseChannelName(ch) : GetAnalogChannelName(ch), column(kName), kAlignLeft);
    if (swatch) {
        // The swatch fills what kNameSwatch adds to kName, inset by 30 units above and below so
        // that swatches of neighbouring lines do not touch.
        const PlotRect all = column(kNameSwatch);
        m_draw.FillRectangle({x + ext(kName), line.top + 30, all.right, line.bottom - 30}, color);
    }
    x += ext(swatch ? kNameSwatch : kName) + ext(kSpace);

    // Range: full scale, range, magnification and position, or the limits of the graph.
    if (!fits(kRange))
        return;
    // A channel may have no display entry; it then counts as not variable and the header alone
    // decides which form of the range is printed.
    const auto d = pulse ? FindPulseDisplay(ch) : FindAnalogDisplay(ch);
    const bool variable = d && d->variable;
    bool limits = false;
    // Limits replace full scale, range and position when the display is variable or the header has
    // scaling on for the channel. Analog channels have two more cases: setting mode 2 in their own
    // record, and channels from 8 up when the header's function is 7. Without a header only the
    // display counts.
    if (pulse) {
        limits = variable || (m_pHeader && m_pHeader->GetPulseScalingOn(0, ch) != 0);
    } else {
        // The channel's own record can ask for its limits too (mode 2).
        const AnalogChInfo* record = m_pHeader ? m_pHeader->Analog(ch) : nullptr;
        limits = variable || (m_pHeader && m_pHeader->GetScalingOn(0, ch) != 0) ||
                 (record && record->ChannelSettings[kSettingMode] == 2) ||
                 (m_pHeader && m_pHeader->GetFunction() == 7 && ch >= 8);
    }
    // Both forms start here and advance x by different amounts, so the start is kept to find the
    // next column.
    const int rangeStart = x;
    if (limits) {
        text(pulse ? FormatPulseLowerValue(*this, ch, lower, upper) : FormatAnalogLowerValue(*this, ch, lower, upper),
             column(kLimit), kAlignRight);
        x += ext(kLimit);
        text(LoadString(kIdsTo), column(kTo), kAlignCentre);
        x += ext(kTo);
        text(pulse ? FormatPulseUpperValue(*this, ch, lower, upper) : FormatAnalogUpperValue(*this, ch, lower, upper),
             column(kLimit), kAlignRight);
        x += ext(kLimit);
        // The unit and its closing bracket go into the same rectangle from opposite sides. The
        // bracket thus stays in one column on all lines, however long the unit is; the
        // magnification and the comment are closed in the same way.
        const PlotRect unit = column(kUnit);
        text(" [ " + (pulse ? GetPulseUnit(*this, ch) : GetAnalogUnit(*this, ch)), unit, kAlignLeft);
        text("]", unit, kAlignRight);
    } else {
        // The "fs" suffix is part of the right-aligned text, so the opening parentheses line up
        // from line to line while the numbers grow to the left.
        text((pulse ? FormatPulseFullScale(*this, ch, lower, upper) : FormatAnalogFullScale(*this, ch, lower, upper)) +
                 "  fs  (",
             column(kFullScale), kAlignRight);
        x += ext(kFullScale);
        text((pulse ? GetPulseRangeText(*this, ch) : GetAnalogRangeText(*this, ch)) + " ", column(kRangeText), kAlignRight);
        x += ext(kRangeText);
        const PlotRect zoom = column(kMagnification);
        text(pulse ? FormatPulseMagnification(*this, ch, gridFactor) : FormatAnalogMagnification(*this, ch, gridFactor),
             zoom, kAlignLeft);
        text(")  ", zoom, kAlignRight);
        x += ext(kMagnification);
        text(pulse ? FormatPulsePosition(*this, ch) : FormatAnalogPosition(*this, ch), column(kPosition), kAlignRight);
    }
    // x is set from the saved start and the full template width, not from where the range ended,
    // so filter, probe and comment line up between lines that show limits and lines that show full
    // scale.
    x = rangeStart + ext(kRange) + ext(kSpace);

    // Filter, and the probe of the recorders that have one.
    if (!fits(kFilter))
        return;
    text(pulse ? GetPulseFilterText(*this, ch) : GetAnalogFilterText(*this, ch), column(kFilter), kAlignRight);
    x += ext(kFilter) + ext(kSpace);
    if (!pulse && HasProbeColumn(MachineType())) {
        if (!fits(kProbe))
            return;
        text(GetAnalogProbeText(*this, ch), column(kProbe), kAlignRight);
        x += ext(kProbe) + ext(kSpace);
    }

    // The comment is drawn only when its whole template fits, even if the actual text is shorter,
    // so whether it appears depends on the line width and not on the channel.
    if (!fits(kComment))
        return;
    const PlotRect comment = column(kComment);
    text("[ " + (pulse ? GetPulseComment(ch) : GetAnalogComment(ch)), comment, kAlignLeft);
    text("]", comment, kAlignRight);
}

// ---------------------------------------------------------------------------------------------------------
// Information lines and the composite range of an XY block

int CPrtGraphCore::DrawXyChInfo(const XyBlockInfo& info, int n)
{
    const PrintSettings& s = Settings();
    if (!s.chInfo || info.graphs.empty())
        return 1;
    const int font = InfoFont(info.plot);
    if (font < 0)
        return 0;
    const int f = m_draw.GetFontLineHeight(s.chInfoFontSize);
    if (f <= 0)
        return 1;
    GridArgs grid;
    // Both factors are preset to 1, since the X line of a pair uses fx and the Y line uses fy.
    grid.fx = grid.fy = 1.0;
    ReadXyGrid(n, grid);
    // A negative distance on the first X gauge reserves that much height at the bottom of the
    // plot: -300 gives r = 300, while a positive distance or no gauge gives 0. Further gauges are
    // not looked at.
    const int r = !info.xGauges.entries.empty() && info.xGauges.entries.front().distance < 0
                      ? -info.xGauges.entries.front().distance
                      : 0;
    const int h = m_draw.PlotHeight();
    const int w = m_draw.PlotWidth();
    const int pitch = f + 50;
    // Pointers are sorted instead of entries, because info is constant and the entries need not be
    // copied. The stable sort keeps graphs of the same pair in their given order.
    std::vector<const XyGraphEntry*> graphs;
    for (const XyGraphEntry& g : info.graphs)
        graphs.push_back(&g);
    std::stable_sort(graphs.begin(), graphs.end(),
                     [](const XyGraphEntry* a, const XyGraphEntry* b) { return a->pair < b->pair; });
    const int shown = std::min((h - f - r) / (2 * pitch), static_cast<int>(graphs.size()));
    const int first = h - r - shown * 2 * pitch;
    for (int i = 0; i < shown; ++i) {
        const XyGraphEntry& g = *graphs[static_cast<std::size_t>(i)];
        const int top = first + i * 2 * pitch;
        FormatXyChInfo({0, top, w, top + f}, g, font, g.color, true, info.plot, grid);
        FormatXyChInfo({0, top + pitch, w, top + pitch + f}, g, font, g.color, false, info.plot, grid);
    }
    return 1;
}

// Called twice per graph: with title true for the name, the swatch and the X channel, with false
// for the Y channel under it. Returns the width of the title column, or -1 when even that does not
// fit and nothing is drawn.
int CPrtGraphCore::FormatXyChInfo(const PlotRect& line, const XyGraphEntry& g, int font, ColorRef color, bool title,
                                  const PlotArea& plot, const GridArgs& grid)
{
    const ColorRef ink = Settings().chInfoFont;
    const auto ext = [&](std::string_view t) { return m_draw.GetTextExtent(t, font).cx; };
    int x = line.left;
    const auto fits = [&](std::string_view t) { return x + ext(t) <= line.right; };
    if (!fits(kXyTitle))
        return -1;
    if (title) {
        m_draw.DrawText("XY" + std::to_string(g.pair + 1), ink, {x, line.top, x + ext(kXyName), line.bottom},
                        kAlignLeft | kAlignMiddle, font);
        m_draw.FillRectangle({x + ext(kXyName), line.top + 30, x + ext(kXyNameSwatch), line.bottom - 30}, color);
    }
    // The second line keeps the first line's columns.
    x += ext(kXyTitle);
    const int titleWidth = x - line.left;
    if (!fits(kAxisLetter))
        return titleWidth;
    m_draw.DrawText(title ? "X" : "Y", ink, {x, line.top, x + ext(kAxisLetter), line.bottom}, kAlignRight | kAlignMiddle, font);
    x += ext(kAxisLetter);
    if (!fits(kXyIndent))
        return titleWidth;
    x += ext(kXyIndent);
    // The rest of the line goes to FormatChInfoLine without a swatch, as the title line already
    // carries the colour. Each axis passes its own limits and grid factor.
    const PlotRect rest{x, line.top, line.right, line.bottom};
    if (title)
        FormatChInfoLine(g.xKind, rest, g.xChannel, font, color, plot.xMin, plot.xMax, false, grid.fx);
    else
        FormatChInfoLine(g.yKind, rest, g.yChannel, font, color, plot.yMin, plot.yMax, false, grid.fy);
    return titleWidth;
}

int CPrtGraphCore::DrawXyRangeText(const XyBlockInfo& info)
{
    // No composite range is printed without a header, without graphs, or when the header's
    // function is 3.
    if (info.graphs.empty() || !m_pHeader || m_pHeader->GetFunction() == 3)
        return 1;
    const PrintSettings& s = Settings();
    const int font = InfoFont(info.plot);
    if (font < 0)
        return 0;
    const int f = m_draw.GetFontLineHeight(s.chInfoFontSize);
    if (f <= 0)
        return 1;
    const double interval = m_pHeader->GetSamplingInterval();
    const std::int64_t trigger = m_pHeader->GetTriggerPosition();
    const std::int64_t first = info.rangeFirst;
    // The range is inclusive, and a count below 1 is taken as 1 so that last never precedes first.
    // With first 1000, count 500, trigger 1200 and interval 0.001, last is 1499 and the printed
    // times are those of -0.2 and 0.299.
    const std::int64_t last = info.rangeFirst + std::max<std::int64_t>(info.rangeCount, 1) - 1;
    const char dec = m_bDecimalComma ? ',' : '.';
    const AxisSpec axis;
    const std::string text = LoadString(kIdsCompositeRange) + " " +
                             FormatTimeText(axis, static_cast<double>(first - trigger) * interval, dec) + " " +
                             LoadString(kIdsTo) + " " +
                             FormatTimeText(axis, static_cast<double>(last - trigger) * interval, dec);
    // The text sits right-aligned in the top line of the plot, the height that DrawXyChInfo leaves
    // free of information lines.
    m_draw.DrawText(text, s.chInfoFont, {0, 0, m_draw.PlotWidth(), f}, kAlignRight | kAlignTop, font);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Value boxes at the cursors and event marks of a time-axis block

std::vector<std::int64_t> CPrtGraphCore::GetValueBoxPositions() const
{
    // The result holds print points, not samples, and only those inside the current block, in
    // ascending order without repeats. PlaceValueBox depends on that order when it looks at the
    // next position.
    std::vector<std::int64_t> out;
    const IPrintViewSource* view = GetActiveWaveView();
    const int mode = Settings().markerValue;
    if (!view || mode == 0)
        return out;
    const auto add = [&](std::int64_t sample) {
        const std::int64_t p = PrintPointOfSample(sample);
        if (IsInBlockWindow(p))
            out.push_back(p);
    };
    // Mode 1 takes the cursors only, mode 2 the event marks only, and other non-zero modes take
    // both.
    if (mode != 2)
        for (int which = 0; which < 2; ++which)
            if (view->IsCursorShown(which))
                add(view->GetTimeCursor(which));
    if (mode != 1 && m_pHeader)
        for (const EventMark& e : m_pHeader->EventMarks)
            add(e.Position);
    // A cursor standing on an event mark gives the same point twice. Since unique removes only
    // neighbouring repeats, the sort has to come first; it also makes the later cut keep the
    // earliest points.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    // Many marks in one strip would bury the graph: the earliest keep their boxes.
    if (out.size() > static_cast<std::size_t>(kValueBoxMax))
        out.resize(kValueBoxMax);
    return out;
}

std::string CPrtGraphCore::FormatValueBoxHeader(std::int64_t sample) const
{
    const IPrintViewSource* view = GetActiveWaveView();
    const CQuonDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc)
        return {};
    std::string text = doc->FormatPositionText(sample, view->GetTimeNotation(), false, false);
    // Line feeds inside the position text become blanks, so the one added below is the only one
    // and SplitLines gets two lines: position and frequency.
    std::replace(text.begin(), text.end(), '\n', ' ');
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    // The second line is the reciprocal of the time from the trigger. A sample 50 after the
    // trigger at a period of 0.001 gives t = 0.05 and 20 Hz, and samples before the trigger give a
    // negative value. At the trigger itself t is 0, so the "no value" text replaces the division.
    const double t = static_cast<double>(sample - doc->Header(0).GetTriggerPosition()) * doc->Header(0).GetSamplingPeriod();
    text += "\n[";
    text += t == 0.0 ? LoadString(kIdsNoValue) : FormatWithSiPrefix(1.0 / t, false, true, 3);
    text += "Hz]";
    return text;
}

std::string FormatValueBoxNumber(double value, int valFormat, bool frequencyInput, char decimalChar)
{
    // A frequency input reads 0 or less below its lowest frequency.
    if (frequencyInput && value <= 0.0)
        return "Under";
    std::string text;
    // Formats 0 and 1 use the printf formats from the string table, and the buffer cuts anything
    // longer than 511 characters. Every other format is written with an SI prefix.
    if (valFormat == 0 || valFormat == 1) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, LoadString(valFormat == 0 ? kIdsExpFormat : kIdsFixedFormat).c_str(), value);
        text = buffer;
    } else {
        text = FormatWithSiPrefix(value, false, false, 5);
    }
    // The replacement runs after formatting and touches every full stop in the text, including any
    // that the format text itself contains.
    if (decimalChar != '.')
        std::replace(text.begin(), text.end(), '.', decimalChar);
    return text;
}

// Returns exactly one text per channel, in the order given, because DrawValueTable pairs values
// and channels by index. Without a document the texts are empty but still counted.
std::vector<std::string> CPrtGraphCore::FormatValueLines(std::int64_t sample, const std::vector<ValueChannel>& channels) const
{
    std::vector<std::string> out;
    const IPrintViewSource* view = GetActiveWaveView();
    const CQuonDoc* doc = view ? view->GetDocument() : nullptr;
    // With pair mode off the value is read with mode 0. With it on, a recState of 0 prints the
    // readings of modes 0 and 1 side by side, as in "1.2  -  3.4", and any other recState prints
    // the single reading of mode 2.
    const bool pairs = GetPairMode() != 0;
    const bool both = pairs && m_store.CursorValues().recState == 0;
    for (const ValueChannel& c : channels) {
        if (!doc) {
            out.emplace_back();
            continue;
        }
        if (c.kind == 2) {
            const int v = doc->GetLogicValueByRecState(c.channel, sample, 0);
            out.push_back(LoadString(v ? kIdsLogicHigh : kIdsLogicLow));
            continue;
        }
        const bool fv = c.kind == 0 && doc->IsFvPulseChannel(c.channel);
        const auto value = [&](int mode) {
            const double v = c.kind == 0 ? doc->GetAnalogValueByRecState(c.channel, sample, mode)
                                         : doc->GetPulseChValueByRecState(c.channel, sample, mode);
            return FormatValueBoxNumber(v, m_store.CursorValues().valFormat, fv, m_bDecimalComma ? ',' : '.');
        };
        out.push_back(both ? value(0) + "  -  " + value(1) : value(pairs ? 2 : 0));
    }
    return out;
}

// Finds a rectangle for one box beside its time position, clear of the boxes already placed. An
// empty rectangle means there is no room, and the caller then leaves the box out.
PlotRect CPrtGraphCore::PlaceValueBox(const ValueBoxText& text, const std::vector<PlotRect>& placed,
                                      const std::vector<std::int64_t>& positions, std::size_t index) const
{
    const int w = m_draw.PlotWidth();
    const int h = m_draw.PlotHeight();
    // The 100 here is the gap between the value and unit columns; the 100 added to the box width
    // on the next line is the distance between the text and the time position.
    const int tableWidth = text.valueWidth + text.nameWidth + text.unitWidth + 100;
    const int bw = std::max(text.headerWidth, tableWidth) + 100;
    const int bh = text.lineHeight * text.lines;
    if (bw <= 0 || bh <= 0)
        return {};
    const int x = PlotXOfPoint(positions[index]);
    // The last position has no neighbour, so w + 200 stands in: after the 200 is taken off below,
    // the test becomes whether the box ends before the right edge of the plot.
    const int next = index + 1 < positions.size() ? PlotXOfPoint(positions[index + 1]) : w + 200;
    const auto isFree = [&](const PlotRect& r) {
        // The bottom is deliberately not part of the test: a box may start inside the plot and run
        // below it, and DrawCursorValues cuts its rectangle at the plot height.
        if (r.left < 0 || r.right > w || r.top > h)
            return false;
        return std::none_of(placed.begin(), placed.end(), [&](const PlotRect& p) { return Intersects(r, p); });
    };
    // Down the plot from 3 mm below its top until a place is free.
    const auto down = [&](int left, PlotRect& out) {
        // Each step is a box height plus 200, so a box 1500 high is tried at 300, 2000, 3700 and
        // so on.
        for (int top = 300; top < h; top += bh + 200) {
            const PlotRect r{left, top, left + bw, top + bh};
            if (isFree(r)) {
                out = r;
                return true;
            }
        }
        return false;
    };
    PlotRect out;
    // If the box fits before the next position with 200 to spare, the right side is tried first
    // and then the left. Otherwise the left comes first, which keeps the box from covering the
    // next position when possible.
    if (x + bw < next - 200) {
        if (down(x, out) || down(x - bw, out))
            return out;
        return {};
    }
    // PlotXOfPoint gives w + 1 for the end point of a block, and a box ending there would fail the
    // right-edge test. At the last point of the print the box is therefore aligned to w.
    const int rightEdge = positions[index] == m_axis.lastPoint ? w : x;
    if (down(rightEdge - bw, out) || down(x, out))
        return out;
    return {};
}

void CPrtGraphCore::DrawValueTable(const std::vector<std::string>& values, const std::vector<ValueChannel>& channels,
                                   const PlotRect& table, const ValueBoxText& text, int font)
{
    // A row a line, each in a rectangle of its own: the rows keep the pitch the box was measured with.
    const int unitLeft = table.right - text.unitWidth;
    for (std::size_t k = 0; k < values.size() && k < channels.size(); ++k) {
        const ValueChannel& c = channels[k];
        const int top = table.top + static_cast<int>(k) * text.lineHeight;
        const int bottom = top + text.lineHeight;
        const std::string name = c.kind == 0 ? GetAnalogChannelName(c.channel)
                               : c.kind == 1 ? GetPulseChannelName(c.channel)
                                             : GetLogicChannelName(c.channel);
        m_draw.DrawText(name + ":", c.color, {table.left, top, table.right, bottom}, kAlignLeft | kAlignTop, font);
        // Logic channels have no unit, so their high or low text is aligned to the right edge of
        // the whole table.
        if (c.kind == 2) {
            m_draw.DrawText(values[k], c.color, {table.left, top, table.right, bottom}, kAlignRight | kAlignTop, font);
            continue;
        }
        m_draw.DrawText(values[k], c.color, {table.left, top, unitLeft - 100, bottom}, kAlignRight | kAlignTop, font);
        const std::string unit = c.kind == 0 ? GetAnalogUnit(*this, c.channel) : GetPulseUnit(*this, c.channel);
        m_draw.DrawText("[" + unit, c.color, {unitLeft, top, table.right, bottom}, kAlignLeft | kAlignTop, font);
        m_draw.DrawText("]", c.color, {unitLeft, top, table.right, bottom}, kAlignRight | kAlignTop, font);
    }
}

int CPrtGraphCore::DrawCursorValues(const VtBlockInfo& info, int)
{
    const PrintSettings& s = Settings();
    if (s.markerValue == 0 || !GetActiveWaveView())
        return 1;
    m_draw.SetPlotArea(info.plot);
    const int font = m_draw.AddFont(s.csrValueLogFont, s.csrValueFontSize, 0);
    if (font < 0)
        return 0;
    // A font too small for the device has no rows to lay out.
    if (m_draw.GetFontLineHeight(s.csrValueFontSize) <= 0 || m_draw.GetTextExtent("W", font).cy <= 0)
        return 1;
    // Rows are analog channels first, then pulse channels, then logic traces. The first two groups
    // are read backwards, the same direction in which DrawVtChInfo lists channels.
    std::vector<ValueChannel> channels;
    for (auto it = info.channels.rbegin(); it != info.channels.rend(); ++it)
        if (it->kind == 0)
            channels.push_back({0, it->channel, it->color});
    for (auto it = info.channels.rbegin(); it != info.channels.rend(); ++it)
        if (it->kind != 0)
            channels.push_back({1, it->channel, it->color});
    for (const LogicTraceEntry& e : info.logic.traces)
        channels.push_back({2, e.channel, e.color});

    const std::vector<std::int64_t> positions = GetValueBoxPositions();
    const std::int64_t trigger = m_pHeader ? m_pHeader->GetTriggerPosition() : 0;
    const int h = m_draw.PlotHeight();
    const int lineHeight = m_draw.GetTextExtent("W", font).cy;
    const int nameWidth = m_draw.GetTextExtent(kBoxName, font).cx;
    const int unitWidth = m_draw.GetTextExtent(kBoxUnit, font).cx;
    const auto widest = [&](const std::vector<std::string>& lines) {
        int width = 0;
        for (const std::string& t : lines)
            width = std::max(width, m_draw.GetTextExtent(t, font).cx);
        return width;
    };
    std::vector<PlotRect> placed;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // This undoes PrintPointOfSample: with trigger 1000 and origin 200, sample 1500 became
        // point 700, and 1000 + 700 - 200 gives 1500 back. The document is read by sample, while
        // placement works with points.
        const std::int64_t sample = trigger + positions[i] - m_axis.originPoint;
        const std::string headerText = FormatValueBoxHeader(sample);
        const std::vector<std::string> header = SplitLines(headerText);
        const std::vector<std::string> values = FormatValueLines(sample, channels);
        // The fields are set by position: line height, header width, value width, name width, unit
        // width and line count. Two swapped widths would still compile.
        ValueBoxText text{lineHeight, widest(header), widest(values), nameWidth, unitWidth,
                          static_cast<int>(header.size() + values.size())};
        PlotRect box = PlaceValueBox(text, placed, positions, i);
        if (box.right <= box.left)
            continue;
        // The box is cut at the plot's bottom before it is recorded, so later boxes are tested
        // against the visible part.
        box.bottom = std::min(box.bottom, h);
        placed.push_back(box);
        m_valueBoxLog.push_back(box);

        const int headerHeight = lineHeight * static_cast<int>(header.size());
        PlotRect head{box.left, box.top, box.left + text.headerWidth, box.top + headerHeight};
        PlotRect table{box.left, head.bottom, box.left + text.valueWidth + nameWidth + unitWidth + 100,
                       head.bottom + lineHeight * static_cast<int>(values.size()) + 200};
        const int x = PlotXOfPoint(positions[i]);
        // Right of the time position the text moves 100 away from the line. On the left it already
        // ends 100 before the box's right edge, so there the narrower of header and table is
        // pushed right until both end at the same x, next to the line.
        if (box.left >= x) {
            head.left += 100;
            head.right += 100;
            table.left += 100;
            table.right += 100;
        } else {
            PlotRect& narrow = head.right - head.left < table.right - table.left ? head : table;
            const int right = std::max(head.right, table.right);
            narrow.left += right - narrow.right;
            narrow.right = right;
        }
        if (!header.empty())
            m_draw.DrawText(header[0], 0, {head.left, head.top, head.right, head.top + lineHeight}, kAlignLeft | kAlignTop, font);
        if (header.size() > 1)
            m_draw.DrawText(header[1], 0, {head.left, head.top + lineHeight, head.right, head.top + 2 * lineHeight},
                            kAlignRight | kAlignTop, font);
        DrawValueTable(values, channels, table, text, font);
    }
    return 1;
}

}  // namespace quon
