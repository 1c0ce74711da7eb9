/*
 * Draws lines, dashes, boxes, polygons, text and column bands on a page device, from world or plot
 * coordinates. World values become plot units through the factors set by SetPlotArea, are turned
 * by the page rotation and scaled, and end as device pixels; m_out receives the drawing and Attr()
 * supplies resolution and text sizes. Rotation, page, scale and offset must be in place before
 * SetPlotArea, which folds them into m_origin. Pens and fonts are kept in lists and named by
 * index. Line strokes go out at once or collect in a batch between BeginStrokes and EndStrokes.
 */
#include "print/core/graph_dc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quon {

namespace {

// Logical units are hundredths of a millimetre, 2540 to the inch.
constexpr double kHimetricPerInch = 2540.0;

// The device direction of the plot's x and y axes under each page rotation.
constexpr DevicePoint kStepX[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
// The y steps point the way world values grow: up the page, which is negative device y, when the
// page is not rotated.
constexpr DevicePoint kStepY[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

int Sign(int v) { return (v > 0) - (v < 0); }

DevicePoint operator+(DevicePoint a, DevicePoint b) { return {a.x + b.x, a.y + b.y}; }
DevicePoint Times(DevicePoint a, int k) { return {a.x * k, a.y * k}; }

// Page rotation can exchange the corners of a rectangle, so they are put in order after
// conversion.
DeviceRect Normalised(DevicePoint a, DevicePoint b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

CGraphDC::~CGraphDC() { Detach(); }

// The devices are borrowed, not owned: nothing here deletes them. The output must live until
// Detach, which still flushes strokes to it.
void CGraphDC::Attach(IGraphPageDevice* output, IGraphPageDevice* attribute)
{
    m_out = output;
    m_attr = attribute;
}

void CGraphDC::Detach()
{
    // Flushing comes before m_out is cleared, since FlushStrokes discards the batch when there is
    // no output device.
    EndStrokes();
    ReleaseObjects();
    m_out = nullptr;
    m_attr = nullptr;
    m_colorMode = kColor;
    m_rotation = 0;
    m_page = {0, 0, 100, 100};
    m_scale = 1.0;
    m_offset = {};
    m_plot = PlotArea{};
    m_xFactor = m_yFactor = 1.01;
    m_origin = {};
    m_colWidth = m_colThickness = 1;
    m_colRemainder = m_colCount = 0;
    m_colColor = 0;
    m_colDirection = 1;
    m_worldPerColumn = 0.0;
    m_colStep = {1, 0};
}

ColorRef CGraphDC::ConvertColor(ColorRef color) const
{
    switch (m_colorMode) {
    case kGrayScale: {
        const double g = 0.11 * BlueOf(color) + 0.59 * GreenOf(color) + 0.30 * RedOf(color);
        // The sum is truncated, not rounded: pure red, 0.30 x 255 = 76.5, becomes grey 76.
        const int v = static_cast<int>(g);
        return Rgb(v, v, v);
    }
    // Only full white stays white, every other colour prints black. The mask ignores the top byte
    // of the colour value.
    case kMonochrome: return (color & 0xFFFFFF) == 0xFFFFFF ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
    default: return color;
    }
}

// At least 1, because the pixel conversions divide by the resolution; without a device it is 1
// too.
int CGraphDC::DpiX() const { return Attr() ? std::max(1, Attr()->LogPixelsX()) : 1; }
int CGraphDC::DpiY() const { return Attr() ? std::max(1, Attr()->LogPixelsY()) : 1; }

int CGraphDC::LogicalToPixelsX(double logical) const
{
    // At 600 dpi, 100 units (1 mm) are 23.6 pixels and round to 24.
    return static_cast<int>(std::lround(logical * DpiX() / kHimetricPerInch));
}
int CGraphDC::LogicalToPixelsY(double logical) const
{
    return static_cast<int>(std::lround(logical * DpiY() / kHimetricPerInch));
}
int CGraphDC::PixelsToLogicalX(int pixels) const
{
    // Not an exact inverse: at 600 dpi 24 pixels give 102 units, although 100 units gave the 24
    // pixels.
    return static_cast<int>(std::lround(pixels * kHimetricPerInch / DpiX()));
}
int CGraphDC::PixelsToLogicalY(int pixels) const
{
    return static_cast<int>(std::lround(pixels * kHimetricPerInch / DpiY()));
}

DevicePoint CGraphDC::LogicalToDevice(double lx, double ly) const
{
    // Logical y grows upward from the origin and device y grows downward.
    return {m_origin.x + LogicalToPixelsX(lx), m_origin.y - LogicalToPixelsY(ly)};
}

int CGraphDC::RotationOffset() const
{
    static constexpr int kOffset[4] = {0, 2700, 1800, 900};
    // Tenths of a degree, as in a font's escapement. m_rotation must be 0 to 3, here and in the
    // step tables.
    return kOffset[m_rotation];
}

// Every later conversion uses the origin and factors computed here, so a change of page, scale,
// rotation or offset takes effect only with the next call.
void CGraphDC::SetPlotArea(const PlotArea& area)
{
    m_plot = area;
    // The plot corner that becomes the logical origin, then its place on the paper.
    int cx = area.left, cy = area.bottom;
    // The corner chosen is the one that lies at the lower left on the paper after rotation. Under
    // rotation 1 plot x runs down the page and plot y to the right, so it is the right end of the
    // bottom edge.
    switch (m_rotation) {
    case 1: cx = area.right; cy = area.bottom; break;
    case 2: cx = area.right; cy = area.top; break;
    case 3: cx = area.left; cy = area.top; break;
    default: break;
    }
    const int w = m_page.right - m_page.left;
    const int h = m_page.bottom - m_page.top;
    int px = cx, py = cy;
    switch (m_rotation) {
    case 1: px = w - cy; py = cx; break;
    case 2: px = w - cx; py = h - cy; break;
    case 3: px = cy; py = h - cx; break;
    default: break;
    }
    // Truncated to whole logical units before the change to pixels, as PlotUpToDevice does with
    // its coordinates.
    const auto lx = static_cast<double>(static_cast<long long>((px + m_page.left) * m_scale));
    const auto ly = static_cast<double>(static_cast<long long>((py + m_page.top) * m_scale));
    m_origin = {LogicalToPixelsX(lx) - m_offset.x, LogicalToPixelsY(ly) - m_offset.y};
    // The + 1 counts both edges, so edges at 0 and 100 spread the range over 101 units. A range of
    // zero width makes the factor infinite.
    m_xFactor = (area.right - area.left + 1) / (area.xMax - area.xMin);
    m_yFactor = (area.bottom - area.top + 1) / (area.yMax - area.yMin);
}

DevicePoint CGraphDC::PlotUpToDevice(int x, int y) const
{
    const int wp = PlotWidth(), hp = PlotHeight();
    // 64-bit values keep the subtractions below from overflowing for points far outside the plot.
    long long lx = x, ly = y;
    switch (m_rotation) {
    case 1: lx = y; ly = static_cast<long long>(wp) - x; break;
    case 2: lx = static_cast<long long>(wp) - x; ly = static_cast<long long>(hp) - y; break;
    case 3: lx = static_cast<long long>(hp) - y; ly = x; break;
    default: break;
    }
    return LogicalToDevice(std::trunc(lx * m_scale), std::trunc(ly * m_scale));
}

PlotPoint CGraphDC::WorldToPlotUp(double x, double y) const
{
    // The casts cut toward zero, so a value less than one unit below the minimum still lands on 0.
    return {static_cast<int>((x - m_plot.xMin) * m_xFactor), static_cast<int>((y - m_plot.yMin) * m_yFactor)};
}

PlotPoint CGraphDC::WorldToPlot(double x, double y) const
{
    const PlotPoint up = WorldToPlotUp(x, y);
    // Plot coordinates count y from the top edge; the "up" form counts it from the bottom.
    return {up.x, PlotHeight() - up.y};
}

DevicePoint CGraphDC::WorldToDevicePoint(double x, double y) const
{
    const PlotPoint up = WorldToPlotUp(x, y);
    return PlotUpToDevice(up.x, up.y);
}

int CGraphDC::PlotLengthToPixels(double length, bool alongPlotX) const
{
    const double logical = std::trunc(length * m_scale);
    // On a quarter-turned page plot x lies along device y, so the length takes the vertical
    // resolution. This matters on devices whose two resolutions differ.
    const bool deviceX = alongPlotX == (m_rotation == 0 || m_rotation == 2);
    return std::abs(deviceX ? LogicalToPixelsX(logical) : LogicalToPixelsY(logical));
}

int CGraphDC::PlotPixelsAlong(bool xAxis) const
{
    const DevicePoint a = PlotUpToDevice(0, 0);
    const DevicePoint b = xAxis ? PlotUpToDevice(PlotWidth(), 0) : PlotUpToDevice(0, PlotHeight());
    const bool deviceX = xAxis == (m_rotation == 0 || m_rotation == 2);
    // Counts both end pixels, so the result is at least 1 and can be used as a divisor by
    // IsStepBelowPixel and SetColumnBand.
    return std::abs(deviceX ? b.x - a.x : b.y - a.y) + 1;
}

bool CGraphDC::IsStepBelowPixel(double step, int xAxis) const
{
    const bool x = xAxis != 0;
    const double range = x ? m_plot.xMax - m_plot.xMin : m_plot.yMax - m_plot.yMin;
    // A range of 10 over 1000 pixels is 0.01 per pixel, so a step of 0.005 is below a pixel and a
    // step of 0.02 is not.
    return step < range / PlotPixelsAlong(x);
}

// ---- pens and fonts ----------------------------------------------------------------------------------

int CGraphDC::AddPen(int width, ColorRef color)
{
    // Width and colour are stored already scaled and converted, so a later change of scale or
    // colour mode does not reach existing pens. The returned index is valid until ReleaseObjects.
    m_pens.push_back({static_cast<int>(width * m_scale), ConvertColor(color)});
    return static_cast<int>(m_pens.size()) - 1;
}

int CGraphDC::AddFont(const LogFont& font, int size, int direction)
{
    LogFont lf = font;
    static constexpr int kDirection[4] = {0, 2700, 1800, 900};
    // A direction outside 0 to 3 keeps the angle the font came with.
    if (direction >= 0 && direction <= 3)
        lf.escapement = kDirection[direction];
    // The page rotation is added and the sum brought into 0 to 3599, also when it was negative:
    // 2700 + 2700 becomes 1800.
    lf.escapement = ((lf.escapement + RotationOffset()) % 3600 + 3600) % 3600;
    lf.orientation = lf.escapement;
    int h = size;
    // The size is in tenths of a point, and a negative height asks for character height without
    // internal leading: size 100 at 600 dpi gives -83. Glyphs of upright text stand along device y
    // and those of quarter-turned text along device x, hence the two resolutions.
    if (lf.escapement == 0 || lf.escapement == 1800)
        h = static_cast<int>(size / -10.0 * DpiY() / 72.0);
    else if (lf.escapement == 900 || lf.escapement == 2700)
        h = static_cast<int>(size / -10.0 * DpiX() / 72.0);
    lf.height = static_cast<int>(h * m_scale);
    m_fonts.push_back({lf});
    return static_cast<int>(m_fonts.size()) - 1;
}

void CGraphDC::SelectPen(int index)
{
    // A negative or unknown index leaves the current pen selected, so drawing calls can pass -1 to
    // keep it.
    if (index < 0 || index == m_curPen || index >= static_cast<int>(m_pens.size()))
        return;
    m_curPen = index;
    m_curPenColor = m_pens[static_cast<std::size_t>(index)].color;
}

int CGraphDC::SelectFont(int index)
{
    // A negative index means the font already selected. The result is the font's angle on the
    // page, or 0 when there is no such font.
    if (index < 0) {
        if (m_curFont < 0)
            return 0;
        index = m_curFont;
    }
    if (index >= static_cast<int>(m_fonts.size()))
        return 0;
    m_curFont = index;
    return m_fonts[static_cast<std::size_t>(index)].logFont.escapement;
}

const LogFont* CGraphDC::Font(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_fonts.size()))
        return nullptr;
    // Points into m_fonts, so it must not be kept beyond ReleaseObjects.
    return &m_fonts[static_cast<std::size_t>(index)].logFont;
}

// All pen and font indexes given out before become invalid; resetting the current ones to -1 keeps
// them from naming entries added later.
void CGraphDC::ReleaseObjects()
{
    m_pens.clear();
    m_fonts.clear();
    m_curPen = -1;
    m_curFont = -1;
    m_curPenColor = 0;
}

int CGraphDC::GetFontLineHeight(int size) const
{
    // Cut to whole pixels first: size 100 at 600 dpi is 83 pixels, or 351 logical units. A font
    // below one pixel gives 0, which the axis code tests before it places labels.
    const int pixels = static_cast<int>(size / 10.0 * DpiY() / 72.0);
    return PixelsToLogicalY(pixels);
}

PlotSize CGraphDC::GetTextExtent(std::string_view text, int font) const
{
    const IGraphPageDevice* attr = Attr();
    if (!attr)
        return {};
    // A negative index measures with the current font, an unknown one with a default LogFont.
    const int index = font < 0 ? m_curFont : font;
    const LogFont* lf = Font(index);
    const LogFont plain;
    const LogFont& f = lf ? *lf : plain;
    return {PixelsToLogicalX(attr->TextWidth(f, text)), PixelsToLogicalY(attr->TextMetrics(f).height)};
}

// ---- primitives --------------------------------------------------------------------------------------

void CGraphDC::DrawLine(int x1, int y1, int x2, int y2, int pen)
{
    DrawLineUp(x1, PlotHeight() - y1, x2, PlotHeight() - y2, pen);
}

void CGraphDC::DrawLineUp(int x1, int y1, int x2, int y2, int pen)
{
    if (!m_out)
        return;
    SelectPen(pen);
    // Without a pen of its own the line uses the stock black pen.
    const int width = m_curPen >= 0 ? m_pens[static_cast<std::size_t>(m_curPen)].width : 0;
    const ColorRef color = m_curPen >= 0 ? m_curPenColor : ConvertColor(0);
    const DevicePoint a = PlotUpToDevice(x1, y1);
    const DevicePoint b = PlotUpToDevice(x2, y2);
    // The pen width was scaled in AddPen and only needs converting to pixels; the horizontal
    // resolution is used for lines of either direction.
    Stroke(a, b, LogicalToPixelsX(width), color, true);
}

void CGraphDC::Stroke(DevicePoint a, DevicePoint b, int width, ColorRef color, bool endPixel)
{
    // m_out is used without a test here, so callers check it first.
    if (!m_batching) {
        m_out->Line(a, b, width, color);
        // A device line leaves out its end point, so that pixel is set separately for lines that
        // include both ends.
        if (endPixel)
            m_out->Pixel(b, color);
        return;
    }
    // A batch carries one width and one colour. A stroke that differs sends the collected ones out
    // first, which also keeps the strokes in drawing order.
    if (!m_batch.empty() && (width != m_batchWidth || color != m_batchColor))
        FlushStrokes();
    m_batchWidth = width;
    m_batchColor = color;
    m_batch.push_back({a, b, endPixel});
}

void CGraphDC::FlushStrokes()
{
    if (m_out && !m_batch.empty())
        m_out->Strokes(m_batch, m_batchWidth, m_batchColor);
    m_batch.clear();
}

void CGraphDC::BeginStrokes()
{
    // Strokes left from an earlier batch go out first. Fills, boxes, polygons and text go straight
    // to the device, so strokes still waiting are drawn after them; end the batch where that order
    // matters.
    FlushStrokes();
    m_batching = true;
}

void CGraphDC::EndStrokes()
{
    FlushStrokes();
    m_batching = false;
}

void CGraphDC::DrawLineW(double x1, double y1, double x2, double y2, int pen)
{
    const PlotPoint a = WorldToPlotUp(x1, y1);
    const PlotPoint b = WorldToPlotUp(x2, y2);
    DrawLineUp(a.x, a.y, b.x, b.y, pen);
}

void CGraphDC::Dashes(DevicePoint a, DevicePoint b, bool byX, int dash, int gap, int width, ColorRef color)
{
    if (!m_out)
        return;
    const int na = byX ? a.x : a.y;
    const int nb = byX ? b.x : b.y;
    // The pattern starts at the lower device coordinate whichever way the ends were given, so the
    // same line always gets the same dashes.
    const DevicePoint nearPt = na <= nb ? a : b;
    const int nearC = std::min(na, nb), farC = std::max(na, nb);
    // At least one pixel each, so that the loop below always advances and dashes stay apart at low
    // resolution.
    dash = std::max(dash, 1);
    gap = std::max(gap, 1);
    const ColorRef c = ConvertColor(color);
    auto at = [&](int v) { return byX ? DevicePoint{v, nearPt.y} : DevicePoint{nearPt.x, v}; };
    if (m_batching && width <= 1) {
        // A hairline's dashes go to the batch as one dashed line, which a device may draw with a dashed pen.
        if (!m_batch.empty() && (width != m_batchWidth || c != m_batchColor))
            FlushStrokes();
        m_batchWidth = width;
        m_batchColor = c;
        m_batch.push_back({at(nearC), at(farC), false, dash, gap});
        return;
    }
    int start = nearC;
    // A line stops short of its end point; the last, shorter dash still covers the far end.
    for (int left = farC - nearC + 1; left > 0; left -= dash + gap) {
        // From 0 to 8 with dash 4 and gap 2, the first dash runs 0 to 4; at 6 only 3 pixels are
        // left, so the second runs to 9 and covers 6, 7 and 8.
        const int end = left < dash ? farC + 1 : start + dash;
        Stroke(at(start), at(end), width, c, false);
        start += dash + gap;
    }
}

void CGraphDC::DrawVDash(int x, int y1, int y2, int dash, int gap, int width, ColorRef color)
{
    // On a quarter-turned page a vertical plot line runs along device x. Dash and gap are measured
    // along the line and the width across it, each with its own resolution.
    const bool quarter = m_rotation == 1 || m_rotation == 3;
    Dashes(PlotToDevice(x, y1), PlotToDevice(x, y2), quarter, PlotLengthToPixels(dash, false),
           PlotLengthToPixels(gap, false), PlotLengthToPixels(width, true), color);
}

void CGraphDC::DrawHDash(int x1, int x2, int y, int dash, int gap, int width, ColorRef color)
{
    const bool quarter = m_rotation == 1 || m_rotation == 3;
    Dashes(PlotToDevice(x1, y), PlotToDevice(x2, y), !quarter, PlotLengthToPixels(dash, true),
           PlotLengthToPixels(gap, true), PlotLengthToPixels(width, false), color);
}

void CGraphDC::DrawVDashW(double x, double y1, double y2, int dash, int gap, int width, ColorRef color)
{
    // Only the end points are world values; dash, gap and width stay plot lengths.
    const PlotPoint a = WorldToPlot(x, y1);
    const PlotPoint b = WorldToPlot(x, y2);
    DrawVDash(a.x, a.y, b.y, dash, gap, width, color);
}

void CGraphDC::DrawHDashW(double x1, double x2, double y, int dash, int gap, int width, ColorRef color)
{
    const PlotPoint a = WorldToPlot(x1, y);
    const PlotPoint b = WorldToPlot(x2, y);
    DrawHDash(a.x, b.x, a.y, dash, gap, width, color);
}

void CGraphDC::FillRectangle(const PlotRect& rect, ColorRef color)
{
    if (!m_out)
        return;
    DeviceRect r = Normalised(PlotToDevice(rect.left, rect.top), PlotToDevice(rect.right, rect.bottom));
    // The extra pixel is added after the corners are ordered; added earlier, it would widen the
    // wrong side on a rotated page.
    ++r.right;
    ++r.bottom;
    m_out->FillRect(r, ConvertColor(color));
}

void CGraphDC::DrawBox(const PlotRect& rect, ColorRef fill, int width, ColorRef border)
{
    if (!m_out)
        return;
    DeviceRect r = Normalised(PlotToDevice(rect.left, rect.top), PlotToDevice(rect.right, rect.bottom));
    ++r.right;
    ++r.bottom;
    const int logicalWidth = static_cast<int>(width * m_scale);
    // The box grows outward by its border width, so the border does not cover the given rectangle.
    // A width of 0 still gives one pixel.
    const int grow = logicalWidth > 0 ? std::max(1, LogicalToPixelsX(logicalWidth)) : 1;
    r = {r.left - grow, r.top - grow, r.right + grow, r.bottom + grow};
    m_out->Box(r, grow, ConvertColor(border), ConvertColor(fill));
}

void CGraphDC::DrawPolygon(int x, int y, const PlotPoint* points, int count, ColorRef fill, int width,
                           ColorRef border)
{
    if (!m_out || !points || count <= 0)
        return;
    std::vector<DevicePoint> device;
    device.reserve(static_cast<std::size_t>(count));
    // The points are offsets from (x, y) in plot coordinates.
    for (int i = 0; i < count; ++i)
        device.push_back(PlotToDevice(x + points[i].x, y + points[i].y));
    m_out->Polygon(device, ConvertColor(fill), LogicalToPixelsX(static_cast<int>(width * m_scale)),
                   ConvertColor(border));
}

void CGraphDC::DrawText(std::string_view text, ColorRef color, const PlotRect& rect, unsigned flags, int font)
{
    if (!m_out)
        return;
    std::vector<std::string_view> lines;
    // Empty lines are kept: a blank line, or one after a final line feed, takes up height in the
    // block although nothing is drawn for it.
    for (std::size_t start = 0;;) {
        const std::size_t lf = text.find('\n', start);
        lines.push_back(text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
        if (lf == std::string_view::npos)
            break;
        start = lf + 1;
    }
    const int n = static_cast<int>(lines.size());

    DeviceRect clip = Normalised(PlotToDevice(rect.left, rect.top), PlotToDevice(rect.right, rect.bottom));
    ++clip.right;
    ++clip.bottom;

    int escapement = 0;
    LogFont lf;
    if (const int index = font < 0 ? m_curFont : font; index >= 0 && index < static_cast<int>(m_fonts.size())) {
        // The font used here becomes the current one for later calls that pass a negative index.
        // Without a valid font the text is laid out upright with a default LogFont.
        escapement = SelectFont(index);
        lf = m_fonts[static_cast<std::size_t>(index)].logFont;
    }
    const IGraphPageDevice* attr = Attr();
    const GraphTextMetrics tm = attr->TextMetrics(lf);
    // Font heights already contain m_scale, while the layout works in unscaled plot units that
    // PlotToDevice scales again; dividing here keeps the scale from counting twice.
    const int pixelHeight = static_cast<int>((tm.height + tm.externalLeading) / m_scale);
    const bool upright = escapement == 0 || escapement == 1800;
    const int lineHeight = upright ? PixelsToLogicalY(pixelHeight) : PixelsToLogicalX(pixelHeight);
    // Takes the page rotation out again, leaving the direction relative to the plot: 1800 on the
    // page under rotation 1 (2700) is 2700 in the plot.
    const int direction = (escapement - RotationOffset() + 3600) % 3600;

    const PlotRect r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                     std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    const bool vertical = direction == 900 || direction == 2700;
    // For text running up or down the plot, the rectangle's height is the room along a line and
    // its width the room for the block of lines.
    const int along = vertical ? r.bottom - r.top : r.right - r.left;
    const int across = vertical ? r.right - r.left : r.bottom - r.top;

    // Across the reading direction, from the edge the glyph tops face.
    const int block = n * lineHeight;
    // Top, middle and bottom are counted from the side the glyph tops face, not from the top of
    // the page, so callers choose flags by text direction. Without a vertical flag the block
    // starts at that side.
    int v0 = 0;
    if (flags & kAlignTop)
        v0 = 0;
    else if (flags & kAlignMiddle)
        v0 = (across - block + 1) / 2;
    else if (flags & kAlignBottom)
        v0 = across - block;

    // (u along the reading direction, v across from the glyph-top edge) to plot coordinates.
    auto toPlot = [&](int u, int v) -> PlotPoint {
        // For 900 the text reads upward, so u runs from the bottom edge and v from the left; 2700
        // is the mirror case. An angle that is not a quarter turn is laid out as upright.
        switch (direction) {
        case 900: return {r.left + v, r.bottom - u};
        case 1800: return {r.right - u, r.bottom - v};
        case 2700: return {r.right - v, r.top + u};
        default: return {r.left + u, r.top + v};
        }
    };

    const ColorRef c = ConvertColor(color);
    // Saved once and restored after the loop; the loop has no early return, so the pair stays
    // balanced.
    m_out->SaveClip(clip);
    for (int k = 0; k < n; ++k) {
        if (lines[static_cast<std::size_t>(k)].empty())
            continue;
        const std::string_view line = lines[static_cast<std::size_t>(k)];
        const int width = PixelsToLogicalX(static_cast<int>(attr->TextWidth(lf, line) / m_scale));
        // Negative when the line is wider than the rectangle. Right-aligned text then begins
        // before the rectangle and centred text overhangs both ends, and the clip limits what
        // shows.
        const int free = along - width;
        int u = 0;
        if (flags & kAlignLeft)
            u = 0;
        else if (flags & kAlignCentre)
            u = (free + 1) / 2;
        else if (flags & kAlignRight)
            u = free;
        const PlotPoint p = toPlot(u, v0 + k * lineHeight);
        m_out->Text(PlotToDevice(p.x, p.y), escapement, lf, line, c);
    }
    m_out->RestoreClip();
}

// ---- column band -------------------------------------------------------------------------------------

void CGraphDC::SetColumnBand(int width, ColorRef color, int direction)
{
    // Any value but 0 lays the columns along x, with their values along y. The plot area must be
    // set first, since the pixel count and range come from it.
    m_colDirection = direction ? 1 : 0;
    const bool alongX = m_colDirection == 1;
    m_colWidth = std::max(1, PlotLengthToPixels(width, alongX));
    m_colThickness = std::max(1, PlotLengthToPixels(width, !alongX));
    m_colColor = ConvertColor(color);
    const int p = PlotPixelsAlong(alongX);
    const double range = alongX ? m_plot.xMax - m_plot.xMin : m_plot.yMax - m_plot.yMin;
    // With 1000 pixels and columns of 3, the last column has 1 pixel, the count rounds up to 334
    // and each column spans 3/1000 of the range.
    m_colRemainder = p % m_colWidth;
    m_worldPerColumn = m_colWidth * range / p;
    m_colCount = (m_colWidth + p - 1) / m_colWidth;
    m_colStep = alongX ? kStepX[m_rotation] : kStepY[m_rotation];
}

WorldRange CGraphDC::GetColumnRange(int column) const
{
    const double lo = m_colDirection ? m_plot.xMin : m_plot.yMin;
    const double hi = m_colDirection ? m_plot.xMax : m_plot.yMax;
    // Both ends are held at the upper limit, because the last column may be only partly filled.
    return {std::min(lo + column * m_worldPerColumn, hi), std::min(lo + (column + 1) * m_worldPerColumn, hi)};
}

void CGraphDC::DrawColumnSpan(int column, double a, double b)
{
    if (!m_out)
        return;
    // The span is placed in the first column and then moved by whole columns in pixels, so
    // neighbouring columns meet without rounding gaps.
    DevicePoint pa = m_colDirection ? WorldToDevicePoint(m_plot.xMin, a) : WorldToDevicePoint(a, m_plot.yMin);
    DevicePoint pb = m_colDirection ? WorldToDevicePoint(m_plot.xMin, b) : WorldToDevicePoint(b, m_plot.yMin);
    // The device direction from a to b; a flat stretch takes the value axis's own direction.
    DevicePoint u{Sign(pb.x - pa.x), Sign(pb.y - pa.y)};
    if (u.x == 0 && u.y == 0)
        u = m_colDirection ? kStepY[m_rotation] : kStepX[m_rotation];
    // Lengthens the span by the line thickness along its own direction; the end is exclusive. A
    // flat span of thickness 3 runs from 1 pixel before to 2 after and covers exactly 3 pixels,
    // one of thickness 4 covers 4.
    pa = pa + Times(u, -(m_colThickness - 1) / 2);
    pb = pb + Times(u, m_colThickness / 2 + 1);
    const DevicePoint shift = Times(m_colStep, column * m_colWidth);
    pa = pa + shift;
    pb = pb + shift;
    // The last column draws only the pixels left over, so the band does not run past the plot
    // edge.
    const int lines = (column == m_colCount - 1 && m_colRemainder != 0) ? m_colRemainder : m_colWidth;
    for (int k = 0; k < lines; ++k)
        Stroke(pa + Times(m_colStep, k), pb + Times(m_colStep, k), 0, m_colColor, false);
}

void CGraphDC::DrawColumnSpanPlot(int column, int offsetA, int offsetB)
{
    // Offsets count down from the top edge for columns along x and rightward from the left edge
    // otherwise; dividing by the factor turns them into world values for DrawColumnSpan.
    if (m_colDirection)
        DrawColumnSpan(column, m_plot.yMax - offsetA / m_yFactor, m_plot.yMax - offsetB / m_yFactor);
    else
        DrawColumnSpan(column, m_plot.xMin + offsetA / m_xFactor, m_plot.xMin + offsetB / m_xFactor);
}

}  // namespace quon
