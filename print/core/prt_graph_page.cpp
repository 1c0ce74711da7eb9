// One page of a detail job: the page set-up of the drawer, the header line and the drivers of the
// template's time-axis and XY blocks, which hand the layout records to the drawer and feed the traces from
// the mapped recording.
#include "print/core/prt_graph_core.h"

#include "common/code_page_1252.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "print/core/print_column_table.h"
#include "print/core/print_value_texts.h"
#include "resources/string_table.h"

#include <algorithm>
#include <cstdio>

namespace quon {
namespace {

constexpr std::string_view kHeader = "HEADER";

}  // namespace

// Without a display record the fields stay at their defaults. The first data offset serves as both
// the plain and the high offset, the second as the low one. Value type, zero code, mask and shift
// are filled for analog channels alone; logic and pulse callers pass analog as false and keep the
// defaults there.
ReaderChannelFields CPrtGraphCore::FieldsOf(const std::optional<PrintChannelDisplay>& d, bool analog, int zeroCode)
{
    ReaderChannelFields f;
    if (!d)
        return f;
    f.offset = d->dataOffset[0];
    f.highOffset = d->dataOffset[0];
    f.lowOffset = d->dataOffset[1];
    f.sampleSet = d->sampleSet;
    if (analog) {
        f.valueType = d->valueType;
        f.zeroOffset = static_cast<std::int16_t>(zeroCode);
        f.mask = d->mask;
        f.shift = d->shift;
    }
    return f;
}

// Works out colour mode, rotation, page rectangle and sheet size from plain numbers, without
// touching a device; AttachPage applies the result.
PageSetup ComputePageSetup(const PageSetupInput& in)
{
    PageSetup out;
    out.colorMode = in.colorMode == 1 || in.colorMode == 2 ? in.colorMode : 0;
    // This tests the requested mode, not the cleaned one: a request of 0 turns to grey on a
    // two-colour printer, while an out-of-range request such as 5 becomes 0 above and stays 0. A
    // metafile keeps its colours.
    if (in.colorMode == 0 && in.twoColourDevice && !in.metaFile)
        out.colorMode = 1;
    const bool turned = in.paperPortrait != in.templatePortrait;
    // Both values are odd, and the sheet size below tests just that low bit to see whether the
    // sides change places. A metafile is not rotated; its width and height are swapped instead.
    if (!in.metaFile && turned)
        out.rotation = in.paperPortrait ? 1 : 3;
    int w = in.width;
    int h = in.height;
    if (in.metaFile) {
        if (turned)
            std::swap(w, h);
        out.pageRect = {0, 0, w, h};
        out.sheetWidth = w;
        out.sheetHeight = h;
        return out;
    }
    // The rectangle starts at minus the offsets, so that its corner lies on the paper's edge:
    // width 5000 and offsetX 100 give -100 to 4900. The sheet size keeps the full 5000.
    out.pageRect = {-in.offsetX, -in.offsetY, w - in.offsetX, h - in.offsetY};
    out.sheetWidth = out.rotation & 1 ? h : w;
    out.sheetHeight = out.rotation & 1 ? w : h;
    return out;
}

// Prepares the drawer for one page and forgets what the previous page logged. The devices are
// attached first, because the settings and the font that follow belong to that attachment.
// DetachPage is the counterpart.
void CPrtGraphCore::AttachPage(IGraphPageDevice* output, IGraphPageDevice* attribute, const PageSetup& setup)
{
    m_draw.SetEngine(this);
    m_draw.Attach(output, attribute);
    if (setup.colorMode == 1)
        m_draw.SetGrayScale();
    else if (setup.colorMode == 2)
        m_draw.SetMonochrome();
    m_draw.SetRotation(setup.rotation);
    m_draw.SetPageRect(setup.pageRect);
    m_draw.SetScale(100);
    m_draw.SetOffset(0, 0);
    m_pageSetup = setup;
    SetSheetSize(setup.sheetWidth, setup.sheetHeight);
    m_zeroPosFont = m_draw.AddFont(Settings().zeroPosLogFont, Settings().zeroPosFontSize, 0);
    m_placedLabelLog.clear();
    m_labelBlocks = 0;
    m_valueBoxLog.clear();
}

// The drawing objects are released while the drawer is still attached to its devices, so the order
// of the two calls matters.
void CPrtGraphCore::DetachPage()
{
    m_draw.ReleaseObjects();
    m_draw.Detach();
}

void CPrtGraphCore::SetSamples(const std::uint8_t* data, std::size_t size)
{
    m_readers.data = data;
    m_readers.size = size;
    // The last index is taken from the header at this moment, so the header must be in place
    // before the samples are set. A DataLength of 1000 gives 999; no header gives -1, which leaves
    // no valid index.
    m_readers.lastIndex = m_pHeader ? static_cast<std::int64_t>(m_pHeader->DataLength) - 1 : -1;
}

// The first error wins: a template error noted by a block driver is not replaced by the drawer's
// status. Drawing calls in this file that fail just return false, so their cause has to be fetched
// here.
void CPrtGraphCore::SetErrorFromDrawer()
{
    if (m_nError != PrintErrorNone)
        return;
    const int status = m_draw.GetStatus();
    m_nError = status == CGraphDraw::StatusResources ? PrintErrorMemory
               : status == CGraphDraw::StatusAborted ? PrintErrorAborted
                                                     : PrintErrorNone;
}

// Functions other than 1 and 2, and a missing header, count as mode 0, which makes the block
// drivers plot single samples instead of ranges.
int CPrtGraphCore::GetPairMode() const
{
    const int function = m_pHeader ? m_pHeader->GetFunction() : 0;
    return function == 1 ? 1 : function == 2 ? 2 : 0;
}

// Draws the header, then the time-axis blocks, then the XY blocks, and stops at the first failure.
// The page number matters to the header and the time-axis blocks; XY blocks come out the same on
// every page.
bool CPrtGraphCore::DrawPage(int page)
{
    if (m_template.HasHeader() && !DrawHeaderBlock(page))
        return false;
    // Fonts and pens of a finished block are dropped before the next one starts. The zero-position
    // font goes with them, so it has to be added again and its index renewed.
    const auto nextBlock = [this] {
        m_draw.ReleaseObjects();
        m_zeroPosFont = m_draw.AddFont(Settings().zeroPosLogFont, Settings().zeroPosFontSize, 0);
    };
    for (int n = 0; n < m_template.VtBlockCount(); ++n) {
        if (!DrawVtGraphBlock(n, page))
            return false;
        nextBlock();
    }
    for (int n = 0; n < m_template.XyBlockCount(); ++n) {
        if (!DrawXyGraphBlock(n, page))
            return false;
        nextBlock();
    }
    return true;
}

// The failed flag tells a time axis that could not be laid out from a text that is merely empty.
std::string CPrtGraphCore::BuildMeasurementText(bool& failed)
{
    failed = false;
    const char dec = m_bDecimalComma ? ',' : '.';
    std::string text = FormatTriggerIntervalText(*this, GetActiveDocument());
    const double interval = m_pHeader ? m_pHeader->GetSamplingInterval() : 0.0;
    if (GetActiveWaveView()) {
        // Fitting to one page derives the points per DIV from the template, so the axis of block 0
        // must be set up before it is read below. Otherwise the axis already in m_axis is used.
        // With 100 points per DIV and an interval of 0.001 s the text states 0.1 s per DIV.
        if (Settings().fit1Page && !SetupTimeAxis(0)) {
            failed = true;
            return {};
        }
        text += " (" + FormatSiValue(interval * static_cast<double>(m_axis.pointsPerDiv), dec) + "s/DIV)";
    }
    return text;
}

// Running out of room is no failure: the header is shortened and the method still returns true. It
// returns false when the font cannot be made or the time axis cannot be laid out.
bool CPrtGraphCore::DrawHeaderBlock(int page)
{
    const PrintSettings& s = Settings();
    const TemplateRect frame = m_template.GetBlockFrame(kHeader, 0);
    Rect r{frame.left, frame.top, frame.right, frame.bottom};
    // With the 1 cm grid the template's rectangle is used as it stands; otherwise it is converted
    // to device coordinates first, after the aspect rule for this kind of view has been set.
    if (!s.oneCmGrid) {
        SetKeepAspect(GetActiveWaveView() == nullptr);
        r = PageRectToDevice(r);
    }
    PlotArea area;
    area.left = r.left;
    area.top = r.top;
    area.right = r.right;
    area.bottom = r.bottom;
    area.xMin = area.yMin = 0.0;
    area.xMax = area.yMax = 1.0;
    m_draw.SetPlotArea(area);
    const int font = m_draw.AddFont(s.headerLogFont, s.headerFontSize, 0);
    if (font < 0)
        return false;
    int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // The page number is drawn first and its width taken off, so that the text to its left cannot
    // run into it. Page 2 of 5 prints as "2/5" with a leading blank that keeps the distance.
    if (m_nPages > 1) {
        const std::string number = " " + std::to_string(page) + "/" + std::to_string(m_nPages);
        m_draw.DrawText(number, s.headerFont, {0, 0, width, height}, kAlignRight | kAlignBottom, font);
        width -= m_draw.GetTextExtent(number, font).cx;
        if (width <= 0)
            return true;
    }
    std::string text;
    // Mode 3 prints the title alone, so the measurement text is not built and its time axis cannot
    // make the header fail.
    if (s.prtHeader != 3) {
        bool failed = false;
        text = BuildMeasurementText(failed);
        if (failed) {
            m_nError = PrintErrorTemplate;
            return false;
        }
        // The measurement text already fills the line: it is drawn from the left, so that its
        // beginning stays readable, and title or file name are left out.
        if (m_draw.GetTextExtent(text, font).cx >= width) {
            m_draw.DrawText(text, s.headerFont, {0, 0, width, height}, kAlignLeft | kAlignBottom, font);
            return true;
        }
    }
    // The page's texts are UTF-8: the title comes in the recording's code page, the file's name in UTF-8.
    const std::string title = m_pHeader ? Windows1252ToUtf8(m_pHeader->GetTitle()) : std::string();
    switch (s.prtHeader) {
    case 1:
        if (!title.empty())
            text += "    [ " + title + " ]";
        break;
    case 2:
        if (const std::string name = GetDocumentTitle(*this); !name.empty())
            text += "    < " + name + " >";
        break;
    case 3: text = title; break;
    default: break;
    }
    // Text that fits is centred in what the page number left over; longer text starts at the left
    // edge so that its beginning is kept.
    const bool fits = m_draw.GetTextExtent(text, font).cx < width;
    m_draw.DrawText(text, s.headerFont, {0, 0, width, height}, (fits ? kAlignCentre : kAlignLeft) | kAlignBottom, font);
    return true;
}

// Resets the reader state shared by the traces of a block; the channel fields are set later, trace
// by trace. An XY block passes false and leaves pair mode and logic unit count as they are.
void CPrtGraphCore::SetBlockReaders(bool withLogic)
{
    SampleReaderContext& c = m_readers;
    if (withLogic)
        c.pairMode = GetPairMode();
    c.recordSizes = m_pView ? m_pView->GetRecordSizes() : std::array<std::int32_t, 4>{};
    if (withLogic) {
        c.logicUnits = 0;
        if (GetActiveWaveView() && m_pHeader)
            c.logicUnits = m_pHeader->GetLogicUnitCount();
    }
    c.hookArgument = 1;
    c.hookCounter = 0;
    c.drawer = &m_draw;
}

// Joins what a band's gauges have in common with the values of one entry. The shift moves the
// gauge further out, which makes room for the column of zero-position comments.
GaugeSpec CPrtGraphCore::GaugeSpecOf(const GaugeBand& band, const GaugeEntry& e, bool vertical, int shift) const
{
    GaugeSpec g;
    g.area = band.area;
    const double lo = vertical ? band.area.yMin : band.area.xMin;
    const double hi = vertical ? band.area.yMax : band.area.xMax;
    g.channelKind = e.kind;
    g.channelNumber = e.channel;
    g.channelCount = static_cast<int>(band.entries.size());
    g.channelPosition = e.index;
    g.origin = band.origin;
    g.pitch = band.pitch;
    g.subdivisions = band.subdivisions;
    // The direction flag is set and the opposite one cleared, whatever the entry brought along, so
    // a gauge cannot claim both directions.
    g.flags = static_cast<std::uint32_t>(e.flags) | (vertical ? GaugeValue : GaugeX);
    g.flags &= vertical ? ~static_cast<std::uint32_t>(GaugeX) : ~static_cast<std::uint32_t>(GaugeValue);
    g.gap = e.distance + shift;
    g.tickLength = e.tickLength;
    g.labelGap = band.gap;
    g.labelSize = band.size;
    g.titleSize = band.extra;
    g.penWidth = band.penWidth;
    g.color = e.penColor;
    // Linear map from plot values to gauge values. A plot from -5 to 5 with a gauge from 0 to 100
    // gives multiplier 10 and offset 50, so plot value 2 reads 70. An empty plot range takes
    // multiplier 1 to avoid a division by zero.
    g.multiplier = hi != lo ? (e.high - e.low) / (hi - lo) : 1.0;
    g.offset = e.low - lo * g.multiplier;
    g.unit = e.unit;
    g.font = band.font;
    g.fontSize = band.fontSize;
    g.direction = band.direction;
    g.textColor = e.color;
    return g;
}

// Lays out one block and draws it from back to front: grid, time marks, gauges, traces, then
// annotations. A block that is not shown on this page counts as success.
bool CPrtGraphCore::DrawVtGraphBlock(int n, int page)
{
    const PrintSettings& s = Settings();
    VtBlockInfo info;
    InitVtBlockInfo(info);
    bool shown = false;
    if (!LayoutVtBlock(n, page, info, shown)) {
        m_nError = PrintErrorTemplate;
        return false;
    }
    if (!shown)
        return true;
    if (!s.oneCmGrid)
        SetVtMapping(info);
    if (!m_draw.DrawGrid(info.grid))
        return false;
    AxisSpec marks;
    marks.area = info.timeGauge.area;
    marks.origin = info.timeGauge.origin;
    marks.pitch = info.timeGauge.pitch;
    if (!m_draw.DrawTimeMarks(info.grid, marks))
        return false;
    // With zero-position comments on and addTipGauge off, the comments replace the value gauges.
    // GetVtGaugeWidth applies the same rule and then reserves no more than the comment width, so
    // the two must change together.
    if (!(s.zeroPosComment && !s.addTipGauge)) {
        const int shift = PageWidthToDevice(GetZeroPosCommentWidth(page == 1));
        for (const GaugeEntry& e : info.gauges.entries) {
            GaugeSpec g = GaugeSpecOf(info.gauges, e, true, shift);
            if (!m_draw.DrawGauges(g))
                return false;
            ++m_drawnValueGauges;
        }
    }
    if (info.timeGauge.shown) {
        const TimeGaugePart& t = info.timeGauge;
        AxisSpec a;
        a.area = t.area;
        a.origin = t.origin;
        a.pitch = t.pitch;
        a.flags = static_cast<std::uint32_t>(t.flags) | AxisBottom;
        a.gap = t.band1;
        a.tickLength = t.band2;
        a.startTime = t.trigger;
        a.timeOffset = t.triggerFraction;
        a.divTime = t.fileDivTime;
        a.sampleInterval = t.interval;
        a.font = t.font;
        a.fontSize = t.fontSize;
        a.direction = t.direction;
        a.textColor = t.color;
        a.color = t.color;
        if (!m_draw.DrawAxes(a))
            return false;
    }

    SetBlockReaders(true);
    SampleReaderContext& c = m_readers;
    const int family = GetSampleKind();
    // In a pair mode the traces go through the range plotters and are counted under index 1;
    // otherwise sample by sample under index 0.
    const bool pairs = c.pairMode != 0;
    for (const LogicTraceEntry& e : info.logic.traces) {
        const auto d = FindLogicDisplay(e.channel);
        c.channel = FieldsOf(d, false, 0);
        c.bit = d ? d->logicBit : 0;
        LogicTrace t;
        t.area = info.logic.area;
        t.firstX = info.logic.time.first;
        t.lastX = info.logic.time.last;
        // An interval of zero or less would keep the plot from advancing, so it is replaced by one
        // sample per step.
        t.step = info.logic.time.interval > 0 ? info.logic.time.interval : 1.0;
        t.low = e.position;
        t.height = e.levelDistance;
        t.bold = e.extraWidth;
        t.width = e.penWidth;
        t.color = e.color;
        const int done = pairs ? m_draw.PlotLogicRange(t, MakeLogicStateReader(c, family))
                               : m_draw.PlotLogic(t, MakeLogicBitReader(c, family), MakeLogicStateReader(c, family));
        if (!done)
            return false;
        ++m_drawnTraces[pairs ? 1 : 0];
    }

    // Every trace of the block is reduced in one pass over the records where the channels allow it.
    CPrintColumnTable table(m_envelope);
    std::vector<int> members;
    std::vector<ReaderChannelFields> fields;
    for (const VtChannelEntry& e : info.channels) {
        const bool analog = e.kind == 0;
        const auto d = analog ? FindAnalogDisplay(e.channel) : FindPulseDisplay(e.channel);
        const int zero = analog && m_pHeader ? m_pHeader->GetZeroCode(e.channel) : 0;
        c.channel = FieldsOf(d, analog, zero);
        // The loop overwrites c.channel for each channel, so the fields are kept here for the
        // drawing loop. Both vectors run parallel to info.channels and must get one element per
        // channel.
        fields.push_back(c.channel);
        members.push_back(table.Add(ChannelFromContext(c, family, !analog)));
    }
    for (std::size_t i = 0; i < info.channels.size(); ++i) {
        const VtChannelEntry& e = info.channels[i];
        const bool pulse = e.kind != 0;
        c.channel = fields[i];
        AnalogTrace t;
        t.area = info.plot;
        t.area.yMin = e.rawLow;
        t.area.yMax = e.rawHigh;
        t.firstX = info.time.first;
        t.lastX = info.time.last;
        t.step = info.time.interval > 0 ? info.time.interval : 1.0;
        t.width = e.penWidth;
        t.color = e.color;
        // A negative member means the table did not take the channel; it then gets a reader of its
        // own.
        SampleMinMax minMax = members[i] >= 0 ? table.Reader(members[i], m_draw, t.firstX, t.step, c)
                                              : MakeMinMaxReader(c, family, pulse);
        const int done = pairs ? m_draw.PlotAnalogMinMax(t, minMax)
                               : m_draw.PlotAnalog(t, MakeValueReader(c, family, pulse), minMax);
        if (!done)
            return false;
        ++m_drawnTraces[pairs ? 1 : 0];
    }
    return DrawVtAnnotations(info, n, page);
}

// Runs after the traces, so these items lie on top of them, later ones over earlier ones. The
// chain stops at the first one that fails.
bool CPrtGraphCore::DrawVtAnnotations(const VtBlockInfo& info, int n, int page)
{
    return DrawAnalogChMarkers(info) && DrawLogicChMarkers(info) && DrawZeroPosComments(info, page == 1) &&
           DrawMarks(info, n) && DrawCursorLines(info) && DrawCursorLabels(info) && DrawVtChInfo(info, n) &&
           DrawCursorValues(info, n);
}

// Returns -1 for a connected line and 0 or more for a dot mark. Values 2 to 9 become marks 1 to 8
// from either source, but they differ outside that range: 12 gives mark 0 from the settings and a
// line from the pair record. An unknown pair is drawn as a line.
int CPrtGraphCore::XyMarkOf(int pair) const
{
    const PrintSettings& s = Settings();
    if (s.fixedWidthColorXY) {
        const int v = pair >= 0 && pair < kPrintXyPairCount ? s.xyLine[static_cast<std::size_t>(pair)] : 1;
        if (v == 1)
            return -1;
        return v >= 2 && v <= 9 ? v - 1 : 0;
    }
    const std::optional<PrintXyPair> p = pair >= 0 && pair < kPrintXyPairCount ? GetXyPairRecord(pair) : std::nullopt;
    if (!p)
        return -1;
    const int v = p->lineStyle;
    if (v == 1 || v > 9)
        return -1;
    return v == 0 ? 0 : v - 1;
}

bool CPrtGraphCore::DrawXyGraphBlock(int n, int)
{
    const PrintSettings& s = Settings();
    XyBlockInfo info;
    InitXyBlockInfo(info);
    bool shown = false;
    if (!LayoutXyBlock(n, info, shown)) {
        m_nError = PrintErrorTemplate;
        return false;
    }
    if (!shown)
        return true;
    if (!s.oneCmGrid)
        SetXyMapping(info);
    if (!m_draw.DrawGrid(info.grid))
        return false;
    for (const auto& [band, vertical] : {std::pair{&info.xGauges, false}, std::pair{&info.yGauges, true}})
        for (const GaugeEntry& e : band->entries) {
            GaugeSpec g = GaugeSpecOf(*band, e, vertical, 0);
            if (!m_draw.DrawGauges(g))
                return false;
        }
    SetBlockReaders(false);
    SampleReaderContext& c = m_readers;
    const int family = GetSampleKind();
    for (const XyGraphEntry& e : info.graphs) {
        // Kind 0 is an analog channel, anything else a pulse channel; only the analog one has a
        // zero code.
        const auto field = [this](int kind, int ch) {
            const bool analog = kind == 0;
            const auto d = analog ? FindAnalogDisplay(ch) : FindPulseDisplay(ch);
            return FieldsOf(d, analog, analog && m_pHeader ? m_pHeader->GetZeroCode(ch) : 0);
        };
        c.x = field(e.xKind, e.xChannel);
        c.y = field(e.yKind, e.yChannel);
        XyTrace t;
        t.area = info.plot;
        t.area.xMin = e.xLow;
        t.area.xMax = e.xHigh;
        t.area.yMin = e.yLow;
        t.area.yMax = e.yHigh;
        // Both readers start at the same sample, so each point pairs the x and y values of one
        // index.
        t.firstX = t.firstY = info.rangeStart;
        t.count = info.rangeCount;
        t.width = e.penWidth;
        t.color = e.color;
        const SampleValueAt x = MakeXyReader(c, family, false);
        const SampleValueAt y = MakeXyReader(c, family, true);
        const int mark = XyMarkOf(e.pair);
        m_lastXyMarks.push_back(mark);
        int done = 0;
        if (mark < 0) {
            // The search for pen-up marks is set to the start of the range for each graph, because
            // the previous graph has moved it on. Dots are not connected and need no such marks.
            SeekPenUpMark(t.firstX);
            done = m_draw.PlotXyLine(t, x, y, [this](std::int64_t i) { return IsPenUpAt(i); });
        } else {
            done = m_draw.PlotXyDots(t, mark, x, y);
        }
        if (!done)
            return false;
    }
    return DrawXyChInfo(info, n) && DrawXyRangeText(info);
}

}  // namespace quon
