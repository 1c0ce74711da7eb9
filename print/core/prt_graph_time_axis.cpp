// Where the template's blocks lie on a page, how the printed time axis is cut into DIVs of 1000 units, how
// many samples a DIV holds and how many pages a waveform print takes.
#include "print/core/prt_graph_core.h"

#include "formats/wave_head_info.h"
#include "print/core/graph_page_device.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace quon {
namespace {

constexpr std::string_view kVtGraph = "VTGRAPH";
constexpr std::string_view kXyGraph = "XYGRAPH";
// The layout counts 2540 units to the inch, so a DIV of 1000 units is one centimetre wide.
constexpr int kDivWidth = 1000;
// Without a printer to measure with, the layout assumes one of this resolution.
constexpr int kDefaultDpi = 600;

bool FitsInt(std::int64_t v) { return v >= INT_MIN && v <= INT_MAX; }

// Division in C++ rounds towards zero; this one rounds down. For -7 and 2 the quotient -3 leaves a
// remainder and the signs differ, so the result is -4.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Rounds up by way of FloorDiv: 7 and 2 give -FloorDiv(-7, 2), which is 4.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// The smallest printable step of points per DIV at or above `needed`: 1, 1, 2, 2, ... 9, then 10, 15, 20,
// ... 95, 100, 150, ...; recorders of data formats 1 and 2 start at 20.
std::int64_t SmallestStep(std::int64_t needed, bool fromTwenty)
{
    // Each round covers one power of ten in half steps. For a need of 37 the first round ends at
    // 9, and the second reaches 40 at i = 8. The bound on v keeps v * i from overflowing.
    for (std::int64_t v = fromTwenty ? 10 : 1; v <= INT64_MAX / 20; v *= 10)
        for (int i = 2; i <= 19; ++i) {
            if (fromTwenty && v == 10 && i < 4)
                continue;
            const std::int64_t step = v * i / 2;
            if (step >= needed)
                return step;
        }
    return needed;
}

}  // namespace

// Splits a comment into two lines, counting characters rather than bytes. A text of up to 20
// characters (40 if wide) stays whole. A longer one keeps one character less than the limit on its
// first line: 21 characters become 19 and 2.
std::pair<std::string, std::string> SplitComment(std::string_view text, bool wide)
{
    const std::size_t limit = wide ? 40 : 20;
    // UTF-8 continuation bytes have the top bits 10. Skipping them means the cut falls at the
    // start of a character and cannot tear one apart.
    const auto starts = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    std::size_t cut = text.size();
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!starts(text[i]))
            continue;
        if (characters == limit - 1)
            cut = i;
        if (++characters > limit)
            return {std::string(text.substr(0, cut)), std::string(text.substr(cut))};
    }
    return {std::string(text), {}};
}

// Built at the first call and kept in m_tables, since each lookup in the template would parse its
// text again. After a change of template the tables stay old until ResetLayoutCaches is called.
const CPrtGraphCore::VtBlockTables& CPrtGraphCore::Tables() const
{
    VtBlockTables& t = m_tables;
    if (t.built)
        return t;
    const int blocks = m_template.VtBlockCount();
    const auto size = static_cast<std::size_t>(std::max(blocks, 0));
    t.frames.assign(size, {});
    t.combineRef.assign(size, kNoCombine);
    t.combineRoot.assign(size, -1);
    t.frameRoot.assign(size, -1);
    for (int i = 0; i < blocks; ++i) {
        const auto k = static_cast<std::size_t>(i);
        t.frames[k] = m_template.GetBlockFrame(kVtGraph, i);
        t.frameRoot[k] = m_template.GetVtFrameRoot(i);
        const std::string value = m_template.GetBlockValue(kVtGraph, i, "COMBINE");
        if (!value.empty())
            t.combineRef[k] = m_template.ParseVtGraphRef(value);
    }
    // Follows each block's COMBINE references to the block that starts its chain. A chain that
    // runs in a circle or meets a negative reference keeps the root -1, which callers treat as a
    // failed layout.
    for (int i = 0; i < blocks; ++i) {
        int n = i;
        // A chain longer than the number of blocks has come round to a block already passed.
        for (int steps = 0; steps <= blocks && n >= 0; ++steps) {
            const int next = t.combineRef[static_cast<std::size_t>(n)];
            if (next == kNoCombine) {
                t.combineRoot[static_cast<std::size_t>(i)] = n;
                break;
            }
            n = next;
        }
    }
    t.built = true;
    return t;
}

// Drops what was derived from the template and the settings. The gauge cache notices a changed
// maxVGaugeCount by itself; other changes that affect gauge widths need this call.
void CPrtGraphCore::ResetLayoutCaches()
{
    m_tables = {};
    for (auto& kind : m_vtCache)
        for (VtBlockCacheEntry& e : kind) {
            e.valid = false;
            e.maxVGaugeCount = Settings().maxVGaugeCount;
        }
}

// Size is in tenths of a point, the result in layout units. The height is cut to whole pixels on
// the way: size 100 at 600 dpi is 83 pixels, hence 351 units. The upper bound of a quarter of
// INT_MAX leaves room to add several such sizes.
int CPrtGraphCore::GetFontLineHeight(int size) const
{
    const int dpi = m_pMeasure && m_pMeasure->LogPixelsY() > 0 ? m_pMeasure->LogPixelsY() : kDefaultDpi;
    const auto pixels = static_cast<std::int64_t>(size / 10.0 * dpi / 72.0);
    return static_cast<int>(std::clamp<std::int64_t>(pixels * 2540 / dpi, 0, INT_MAX / 4));
}

int CPrtGraphCore::GetTextWidth(const LogFont& font, int size, std::string_view text) const
{
    // With nothing to measure with, a byte is taken as half a line height wide: eight bytes at
    // size 100 make 8 * 175 = 1400 units. Characters of several UTF-8 bytes therefore count as
    // wider.
    if (!m_pMeasure || m_pMeasure->LogPixelsX() <= 0 || m_pMeasure->LogPixelsY() <= 0)
        return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(text.size()) *
                                                           (GetFontLineHeight(size) / 2),
                                                       INT_MAX / 4));
    LogFont lf = font;
    // The width is measured along the baseline, so a rotated font is set upright first. The
    // negative height asks for a character height in pixels, as usual for a LOGFONT.
    lf.escapement = lf.orientation = 0;
    lf.height = -static_cast<int>(size / 10.0 * m_pMeasure->LogPixelsY() / 72.0);
    const std::int64_t pixels = m_pMeasure->TextWidth(lf, text);
    return static_cast<int>(std::clamp<std::int64_t>(pixels * 2540 / m_pMeasure->LogPixelsX(), 0, INT_MAX / 4));
}

bool CPrtGraphCore::IsTwentyFourDivisions() const { return m_pHeader && m_pHeader->GetDivisionCount() == 24; }

// Machine type 17 has a fixed 100 points per DIV, whatever its header says. Without a header the
// result is 0, which the axis methods reject before dividing by it.
int CPrtGraphCore::HeaderPointsPerDiv() const
{
    if (!m_pHeader)
        return 0;
    return m_pHeader->GetMachineType() == 17 ? 100 : m_pHeader->GetPointsPerDiv();
}

// When fitting to one page a single switch decides. Otherwise gaugeAddition 0 puts gauges on all
// pages, 1 on the first page alone, and other values on none.
bool CPrtGraphCore::GaugesOnPage(bool firstPage) const
{
    const PrintSettings& s = Settings();
    if (s.fit1Page)
        return s.gaugeOn;
    return s.gaugeAddition == 0 || (s.gaugeAddition == 1 && firstPage);
}

bool CPrtGraphCore::IsFiveDivMode() const
{
    const PrintSettings& s = Settings();
    if (s.fit1Page)
        return s.prtTemplate < 0 || s.prtTemplate > 4;
    return s.multiplesOf5Div;
}

// Counts whole DIVs: a width of 17300 holds 17, or 15 when they must come in fives. In that mode a
// width below 5000 holds none, which CombineDivRange takes as too narrow.
int CPrtGraphCore::DivsInWidth(std::int64_t width) const
{
    if (width <= 0)
        return 0;
    const std::int64_t divs = IsFiveDivMode() ? 5 * (width / (5 * kDivWidth)) : width / kDivWidth;
    return static_cast<int>(divs);
}

// ---------------------------------------------------------------------------------------------------------
// COMBINE chains and their DIVs

int CPrtGraphCore::GetCombineRoot(int n) const
{
    const VtBlockTables& t = Tables();
    if (n < 0 || n >= static_cast<int>(t.combineRoot.size()))
        return -1;
    return t.combineRoot[static_cast<std::size_t>(n)];
}

// Returns the highest-numbered block with the same root. Its last DIV gives the length of the
// whole chain, which is what page counts and offsets are built on.
int CPrtGraphCore::GetChainLastBlock(int n) const
{
    const int root = GetCombineRoot(n);
    if (root < 0)
        return -1;
    const VtBlockTables& t = Tables();
    int last = root;
    for (std::size_t i = 0; i < t.combineRoot.size(); ++i)
        if (t.combineRoot[i] == root)
            last = static_cast<int>(i);
    return last;
}

bool CPrtGraphCore::GetCombineDivRange(int n, bool firstPage, int& first, int& last)
{
    return CombineDivRange(n, firstPage, first, last, 0);
}

// Finds the DIVs a block covers within its chain, counted from 0. The first block loses width to
// the gauges, a combined one continues after the block it refers to. A first frame of 10000 with
// 2000 for gauges covers 0 to 7; a combined frame of 10000 then covers 8 to 17. The depth limit
// ends circular references.
bool CPrtGraphCore::CombineDivRange(int n, bool firstPage, int& first, int& last, int depth)
{
    const VtBlockTables& t = Tables();
    const int blocks = static_cast<int>(t.frames.size());
    if (n < 0 || n >= blocks || depth > blocks)
        return false;
    const auto k = static_cast<std::size_t>(n);
    const TemplateRect frame = t.frames[k];
    const std::int64_t width = static_cast<std::int64_t>(frame.right) - frame.left;
    if (t.combineRef[k] != kNoCombine) {
        int prevFirst = 0;
        int prevLast = 0;
        if (!CombineDivRange(t.combineRef[k], firstPage, prevFirst, prevLast, depth + 1))
            return false;
        const int divs = DivsInWidth(width);
        // A block without room for a DIV breaks the chain, and the second test keeps the sum below
        // from overflowing.
        if (divs == 0 || prevLast >= INT_MAX - divs)
            return false;
        first = prevLast + 1;
        last = prevLast + divs;
        return true;
    }
    const int root = t.frameRoot[k];
    if (root < 0)
        return false;
    PrintSettings& s = Settings();
    for (;;) {
        int gauge = 0;
        // Blocks that share a frame all give way to the widest gauge column among them, so that
        // their DIVs stay in line.
        for (int i = 0; i < blocks; ++i) {
            if (t.frameRoot[static_cast<std::size_t>(i)] != root)
                continue;
            const int w = GetVtGaugeWidth(i, firstPage);
            if (w < 0)
                return false;
            gauge = std::max(gauge, w);
        }
        const int divs = DivsInWidth(width - gauge);
        if (divs >= 1) {
            first = 0;
            last = divs - 1;
            return true;
        }
        // There is no gauge column to give up, so the frame itself is too narrow and another round
        // would change nothing.
        if (gauge == 0)
            return false;
        // Too narrow for one DIV beside its gauges: give up gauges one at a time.
        if (s.maxVGaugeCount <= 0) {
            // Even without gauges no DIV fits. The setting is put back to one, so that later
            // layouts do not inherit a count of zero.
            s.maxVGaugeCount = 1;
            return false;
        }
        // This changes the print settings themselves, so later blocks are laid out with the lower
        // count too. The next round measures anew, because the cached gauge widths remember the
        // count they were made with.
        --s.maxVGaugeCount;
    }
}

// Turns a block's DIVs within its chain into DIVs of the whole print. The first page may hold
// fewer than the others because of its gauges: with 8 on the first and 10 on later pages, page 3
// starts at 8 + 10 = 18, and a block covering 0 to 9 there shows 18 to 27.
bool CPrtGraphCore::GetBlockDivRange(int n, int page, std::int64_t& first, std::int64_t& last)
{
    const int chainLast = GetChainLastBlock(n);
    if (chainLast < 0 || page < 1)
        return false;
    int f0 = 0;
    int f1 = 0;
    int l0 = 0;
    int l1 = 0;
    if (!GetCombineDivRange(chainLast, true, f0, f1) || !GetCombineDivRange(chainLast, false, l0, l1))
        return false;
    if (f1 >= INT_MAX || l1 >= INT_MAX)
        return false;
    const std::int64_t f = static_cast<std::int64_t>(f1) + 1;
    const std::int64_t l = static_cast<std::int64_t>(l1) + 1;
    const std::int64_t offset = page == 1 ? 0 : f + l * (page - 2);
    int own0 = 0;
    int own1 = 0;
    if (!GetCombineDivRange(n, page == 1, own0, own1))
        return false;
    first = own0 + offset;
    last = own1 + offset;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Gauge bands

int CPrtGraphCore::GetZeroPosCommentWidth(bool firstPage) const
{
    if (!GaugesOnPage(firstPage))
        return 0;
    const PrintSettings& s = Settings();
    const int family = GetSampleKind();
    int widest = 0;
    const auto measure = [&](const std::string& comment) {
        const auto [line1, line2] = SplitComment(comment, family == 3);
        widest = std::max(widest, GetTextWidth(s.zeroPosLogFont, s.zeroPosFontSize, line1));
        widest = std::max(widest, GetTextWidth(s.zeroPosLogFont, s.zeroPosFontSize, line2));
    };
    // Measures the comments of the shown channels of the whole recording, not those of one block,
    // so that every block reserves the same width.
    for (int ch = 0; ch < kPrintAnalogChCount; ++ch) {
        if (const auto d = FindAnalogDisplay(ch); d && d->shown)
            measure(GetAnalogComment(ch));
        if (const auto d = FindPulseDisplay(ch); d && d->shown)
            measure(GetPulseComment(ch));
    }
    for (int ch = 0; ch < kLogicTraceEntryMax; ++ch)
        if (const auto d = FindLogicDisplay(ch); d && d->shown)
            measure(GetLogicComment(ch));
    return widest;
}

// Returns the width to keep free left of the plot: gauges plus comments, comments alone if they
// replace the gauges, or -1 if the layout fails.
int CPrtGraphCore::GetVtGaugeWidth(int n, bool firstPage)
{
    const PrintSettings& s = Settings();
    int z = 0;
    if (s.zeroPosComment) {
        z = GetZeroPosCommentWidth(firstPage);
        if (!s.addTipGauge)
            return z;
    }
    if (n < 0 || n >= kVtBlockMax || n >= m_template.VtBlockCount())
        return -1;
    VtBlockCacheEntry& entry = m_vtCache[firstPage ? 0 : 1][static_cast<std::size_t>(n)];
    // Gauges are cached separately for the first page and later ones. An entry holds for one
    // maxVGaugeCount, which CombineDivRange may lower between calls. It is marked invalid before
    // the layout, so a failed attempt is not reused.
    if (!entry.valid || entry.maxVGaugeCount != s.maxVGaugeCount) {
        entry.valid = false;
        entry.maxVGaugeCount = s.maxVGaugeCount;
        InitVtBlockInfo(entry.info);
        if (!LayoutVtGauges(n, firstPage, nullptr, entry.info))
            return -1;
        entry.valid = true;
    }
    const GaugeBand& band = entry.info.gauges;
    if (band.entries.empty())
        return z;
    // Gauges of their own stand side by side; otherwise they share the first one's column.
    const GaugeEntry& g = (s.vGaugeFlag & 0x100) ? band.entries.back() : band.entries.front();
    // The chosen entry's distance already covers the gauges nearer to the plot. Distance 300, tick
    // 100, gap 50, size 400, extra 0 and comments of 500 add up to 1350.
    return g.distance + g.tickLength + band.gap + band.size + band.extra + z;
}

// ---------------------------------------------------------------------------------------------------------
// Points per DIV and the alignment of DIVs

bool CPrtGraphCore::GetChainDivCount(int n, double& factor, bool& noFiveDivs)
{
    noFiveDivs = false;
    const int chainLast = GetChainLastBlock(n);
    int first = 0;
    int last = 0;
    if (chainLast < 0 || !GetCombineDivRange(chainLast, true, first, last) || last >= INT_MAX)
        return false;
    const std::int64_t hppd = HeaderPointsPerDiv();
    if (hppd <= 0)
        return false;
    std::int64_t divs = static_cast<std::int64_t>(last) + 1;
    // The axis spans the gaps between samples, one fewer than the samples: 1001 points over 15
    // DIVs need 67 per DIV, which rounds up to a step of 70.
    const std::int64_t intervals = GetPrintPointCount() - 1;
    const std::int64_t start = GetPrintStartPoint();
    const bool fromTwenty = m_pHeader && (m_pHeader->GetDataFormat() == 1 || m_pHeader->GetDataFormat() == 2);
    const auto stepFor = [&](std::int64_t count) { return SmallestStep(CeilDiv(intervals, count), fromTwenty); };
    std::int64_t step = stepFor(divs);
    if (start % step != 0) {
        // Give the trigger its DIV boundary by spreading the samples over fewer DIVs.
        const PrintSettings& s = Settings();
        // SetupTimeAxis later moves the samples to bring the trigger onto a boundary, which can
        // cost nearly one alignment unit of width. Templates that align to five DIVs keep five
        // free; with five or fewer they keep one free and switch to single DIVs through
        // noFiveDivs.
        if ((s.prtTemplate < 0 || s.prtTemplate > 4) && divs > 5) {
            divs -= 5;
        } else {
            if (s.prtTemplate < 0 || s.prtTemplate > 4)
                noFiveDivs = true;
            --divs;
        }
        if (divs > 0)
            step = stepFor(divs);
    }
    // The step is handed on as a ratio to the header's points per DIV; SetupTimeAxis divides by it
    // and gets the step back. For 100 points and step 70 the factor is about 1.43.
    factor = static_cast<double>(hppd) / static_cast<double>(step);
    return true;
}

// Fills m_axis with the scale and position of the samples. A negative n takes the scale from the
// zoom of the active view, other values fit the chain of block n to its width. A failure leaves
// the previous axis in place.
bool CPrtGraphCore::SetupTimeAxis(int n)
{
    const std::int64_t hppd = HeaderPointsPerDiv();
    if (hppd <= 0)
        return false;
    double factor = 1.0;
    bool noFiveDivs = false;
    if (n < 0) {
        if (const IPrintViewSource* view = GetActiveWaveView()) {
            int numerator = 1;
            int denominator = 1;
            view->GetTimeZoom(numerator, denominator);
            if (numerator > 0 && denominator > 0)
                factor = 5.0 * numerator / denominator;
        }
    } else if (!GetChainDivCount(n, factor, noFiveDivs)) {
        return false;
    }
    double q = static_cast<double>(hppd) / factor;
    // A factor made from a whole step gives that step back, not one less for the last bit of rounding.
    if (const double r = std::round(q); std::fabs(q - r) <= 1e-9 * std::max(1.0, r))
        q = r;
    q = std::trunc(q);
    // Kept between 1 and INT_MAX, so that the divisions by the points per DIV further on cannot
    // meet a zero.
    const std::int64_t ppd = q >= 1.0 && q < INT_MAX ? static_cast<std::int64_t>(q) : (q >= INT_MAX ? INT_MAX : 1);
    const PrintSettings& s = Settings();
    const bool fiveDivs = (s.prtTemplate < 0 || s.prtTemplate > 4) && !noFiveDivs && (s.fit1Page || s.multiplesOf5Div);
    const std::int64_t unit = fiveDivs ? 5 * ppd : ppd;
    const std::int64_t start = GetPrintStartPoint();
    // No recording holds 2^62 samples; a header that puts its trigger further away cannot be laid out.
    constexpr std::int64_t kFar = std::int64_t{1} << 62;
    if (start > kFar || start < -kFar)
        return false;
    std::int64_t first = 0;
    // Moves the first sample into its DIV so that the trigger falls on a boundary. With a unit of
    // 100, a start of 130 gives first 70 and origin 200; a start of -130 gives first 30 and origin
    // -100.
    if (start > 0)
        first = start % unit != 0 ? unit - start % unit : 0;
    else if (start < 0)
        first = (-start) % unit;
    TimeAxis& a = m_axis;
    a.pointsPerDiv = ppd;
    a.firstPoint = first;
    a.lastPoint = GetPrintPointCount() + first - 1;
    a.originPoint = start + first;
    // Rounded up, so that a DIV begun counts in full: 1001 points moved by 70 end at 1070, which
    // takes 11 DIVs of 100.
    a.totalDivs = a.lastPoint > 0 ? (a.lastPoint + ppd - 1) / ppd : 0;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Pages

int CPrtGraphCore::CountPages()
{
    // Returns 0 without a template, -1 if the layout fails, and at least 1 otherwise.
    if (!HasTemplate())
        return 0;
    const PrintSettings& s = Settings();
    const int blocks = m_template.VtBlockCount();
    if (s.fit1Page || (!GetActiveWaveView() && !s.useTemplateFile) || blocks == 0)
        return 1;
    // The axis set here is needed beyond the page count: when the print is not fitted to one page,
    // LayoutVtFrame does not set one up but uses what it finds in m_axis.
    if (!SetupTimeAxis(-1))
        return -1;
    const std::int64_t total = m_axis.totalDivs;
    std::int64_t pages = 1;
    bool allFit = true;
    for (int i = 0; i < blocks; ++i) {
        const int chainLast = GetChainLastBlock(i);
        int f0 = 0;
        int f1 = 0;
        int l0 = 0;
        int l1 = 0;
        if (chainLast < 0 || !GetCombineDivRange(chainLast, true, f0, f1) ||
            !GetCombineDivRange(chainLast, false, l0, l1))
            return -1;
        const std::int64_t f = static_cast<std::int64_t>(f1) + 1;
        const std::int64_t l = static_cast<std::int64_t>(l1) + 1;
        if (f <= 0 || l <= 0)
            return -1;
        if (f >= total)
            continue;
        allFit = false;
        // The block that needs the most pages decides. With 40 DIVs in total, 8 on the first page
        // and 10 on later ones, that is 1 + 4 = 5 pages.
        pages = std::max(pages, 1 + CeilDiv(total - f, l));
    }
    if (allFit)
        return 1;
    return static_cast<int>(std::min<std::int64_t>(pages, INT_MAX));
}

// ---------------------------------------------------------------------------------------------------------
// Plot areas

bool CPrtGraphCore::ReadVtGrid(int n, GridArgs& grid) const
{
    const std::string value = m_template.GetBlockValue(kVtGraph, n, "GRID");
    return !value.empty() && ParseGridArgs(value, m_bDecimalComma ? ',' : '.', false, IsTwentyFourDivisions(), grid);
}

bool CPrtGraphCore::ReadXyGrid(int n, GridArgs& grid) const
{
    const std::string value = m_template.GetBlockValue(kXyGraph, n, "GRID");
    return !value.empty() && ParseGridArgs(value, m_bDecimalComma ? ',' : '.', true, IsTwentyFourDivisions(), grid);
}

// Finds the plot rectangle of a block and the times and values at its edges. The area is written
// on success alone.
bool CPrtGraphCore::LayoutVtFrame(int n, int page, PlotArea& area)
{
    const VtBlockTables& tables = Tables();
    if (n < 0 || n >= static_cast<int>(tables.frames.size()))
        return false;
    const TemplateRect frame = tables.frames[static_cast<std::size_t>(n)];
    GridArgs grid;
    if (frame.IsEmpty() || !ReadVtGrid(n, grid))
        return false;
    const std::int64_t h = static_cast<std::int64_t>(frame.bottom) - frame.top;
    // Plot sizes are ints; a frame beyond them is no page.
    if (h > INT_MAX || static_cast<std::int64_t>(frame.right) - frame.left > INT_MAX)
        return false;
    const std::int64_t rows = h / grid.yPitch;
    if (rows <= 0)
        return false;
    PlotArea a;
    // Only whole rows are used and the rest is split above and below: height 8300 with pitch 1000
    // gives 8 rows, starting 150 lower. The value range is symmetrical, here from -4 to 4 times
    // fy.
    a.top = frame.top + static_cast<int>((h % grid.yPitch) / 2);
    a.bottom = static_cast<int>(a.top + rows * grid.yPitch);
    a.yMin = -(rows / 2.0) * grid.fy;
    a.yMax = rows / 2.0 * grid.fy;
    // In a print fitted to one page each chain has its own scale, so the axis must be set before
    // the DIV range and the points per DIV are used below.
    if (Settings().fit1Page && !SetupTimeAxis(n))
        return false;
    std::int64_t d0 = 0;
    std::int64_t d1 = 0;
    if (!GetBlockDivRange(n, page, d0, d1))
        return false;
    const TimeAxis& t = m_axis;
    const std::int64_t ppd = t.pointsPerDiv;
    // Guards the products d0 * ppd and (d1 + 1) * ppd against overflow.
    if (d0 > INT64_MAX / ppd - 1 || d1 > INT64_MAX / ppd - 1)
        return false;
    std::int64_t v = d0 * ppd;
    if (v >= t.lastPoint) {
        // Nothing of the print reaches this block on this page.
        a.left = a.right = frame.right;
        // Equal left and right edges mark an empty plot. It is reported as success, and the block
        // limits in m_axis are not updated.
        area = a;
        return true;
    }
    // The first DIV may start before the first sample, because the axis was moved to align the
    // trigger; the plot starts at the sample.
    v = std::max(v, t.firstPoint);
    const std::int64_t A = (d1 + 1) * ppd;
    const std::int64_t end = std::min(A, t.lastPoint);
    const auto w = static_cast<std::int64_t>(static_cast<double>(end - v) * kDivWidth / static_cast<double>(ppd));
    std::int64_t left = 0;
    std::int64_t right = 0;
    // The DIV columns end at the frame's right edge, with the gauges to their left. If the print
    // ends inside the block, the plot starts at the first column and leaves the right side free.
    // Otherwise it ends at the right edge: with DIVs 0 to 7 of 100 points and a first sample at 70
    // it is 7300 wide, and the gap lies on the left.
    if (t.lastPoint < A) {
        left = frame.right - (d1 - d0 + 1) * kDivWidth;
        right = left + w;
    } else {
        right = frame.right;
        left = right - w;
    }
    if (!FitsInt(left) || !FitsInt(right))
        return false;
    a.left = static_cast<int>(left);
    a.right = static_cast<int>(right);
    const double interval = m_pHeader ? m_pHeader->GetSamplingInterval() : 0.0;
    // Times count from the trigger: sample 70 with origin 200 and an interval of 0.001 s lies at
    // -0.13 s.
    a.xMin = static_cast<double>(v - t.originPoint) * interval;
    a.xMax = static_cast<double>(end - t.originPoint) * interval;
    // Kept in the shared axis as the sample limits of this block; the next block laid out
    // overwrites them.
    m_axis.blockFirst = v;
    m_axis.blockLast = end;
    area = a;
    return true;
}

// Measures the gauge before there is a plot area, since LayoutXyFrame needs this height to find
// that area. Returns -1 if the layout fails and 0 if there is no gauge.
int CPrtGraphCore::GetXGaugeHeight(int n)
{
    XyBlockInfo info;
    InitXyBlockInfo(info);
    if (!LayoutXGauge(n, nullptr, info))
        return -1;
    return info.xGauges.entries.empty() ? 0 : std::max(info.xGauges.bandSize, 0);
}

int CPrtGraphCore::GetYGaugeWidth(int n)
{
    XyBlockInfo info;
    InitXyBlockInfo(info);
    if (!LayoutYGauge(n, nullptr, info))
        return -1;
    return info.yGauges.entries.empty() ? 0 : std::max(info.yGauges.bandSize, 0);
}

// Takes the gauge strips off the frame and centres a grid of whole tens of squares in the rest.
bool CPrtGraphCore::LayoutXyFrame(int n, PlotArea& area)
{
    const TemplateRect frame = m_template.GetBlockFrame(kXyGraph, n);
    GridArgs grid;
    if (frame.IsEmpty() || !ReadXyGrid(n, grid))
        return false;
    const int blocks = m_template.XyBlockCount();
    std::int64_t gx = 0;
    XGaugeArgs xArgs;
    if (!ParseXGaugeArgs(m_template.GetBlockValue(kXyGraph, n, "XGAUGE"), xArgs))
        return false;
    // A gauge inside the plot needs no strip of its own. Otherwise blocks that share the frame
    // reserve the tallest gauge among them, so that their plots coincide.
    if (!xArgs.inside) {
        const int root = m_template.GetXyFrameRoot(n, 0);
        if (root < 0)
            return false;
        for (int i = 0; i < blocks; ++i) {
            if (m_template.GetXyFrameRoot(i, 0) != root)
                continue;
            const int h = GetXGaugeHeight(i);
            if (h < 0)
                return false;
            gx = std::max<std::int64_t>(gx, h);
        }
    }
    std::int64_t gy = 0;
    const int root = m_template.GetXyFrameRoot(n, 1);
    if (root < 0)
        return false;
    for (int i = 0; i < blocks; ++i) {
        if (m_template.GetXyFrameRoot(i, 1) != root)
            continue;
        const int w = GetYGaugeWidth(i);
        if (w < 0)
            return false;
        gy = std::max<std::int64_t>(gy, w);
    }
    const std::int64_t fw = static_cast<std::int64_t>(frame.right) - frame.left;
    const std::int64_t fh = static_cast<std::int64_t>(frame.bottom) - frame.top;
    if (fw > INT_MAX || fh > INT_MAX)
        return false;
    // The difference may be negative if the gauges outgrow the frame, hence FloorDiv. Height 12300
    // less a gauge of 800 at pitch 1000 gives 10 rows; where ten do not fit, a single row remains.
    const std::int64_t rows = std::max<std::int64_t>(1, 10 * FloorDiv(fh - gx, 10LL * grid.yPitch));
    const std::int64_t cols = std::max<std::int64_t>(1, 10 * FloorDiv(fw - gy, 10LL * grid.xPitch));
    const std::int64_t plotH = rows * grid.yPitch;
    const std::int64_t plotW = cols * grid.xPitch;
    // The space left over is halved. In the same example (12300 - 10000 - 800) / 2 moves the plot
    // down by 750, with the X gauge strip below it. The Y gauge strip lies to the left, so its
    // width is added to the left edge.
    const std::int64_t top = frame.top + (fh - plotH - gx) / 2;
    const std::int64_t left = frame.left + gy + (fw - gy - plotW) / 2;
    if (!FitsInt(top) || !FitsInt(left) || !FitsInt(top + plotH) || !FitsInt(left + plotW))
        return false;
    PlotArea a;
    a.left = static_cast<int>(left);
    a.top = static_cast<int>(top);
    a.right = static_cast<int>(left + plotW);
    a.bottom = static_cast<int>(top + plotH);
    // Zero lies in the middle of the plot: ten columns with fx 0.5 run from -2.5 to 2.5.
    a.xMin = -(cols / 2.0) * grid.fx;
    a.xMax = cols / 2.0 * grid.fx;
    a.yMin = -(rows / 2.0) * grid.fy;
    a.yMax = rows / 2.0 * grid.fy;
    area = a;
    return true;
}

}  // namespace quon
