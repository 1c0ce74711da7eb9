// What lies under a point of the XY view, and the texts of its parts: tooltips, the pair and channel
// labels of the remark band and the gauges, the document's file list.
#include "views/xy/xy_view.h"

#include "common/file_path.h"
#include "common/number_text.h"
#include "common/trim_text.h"
#include "views/common/core/wave_hit_test.h"
#include "views/common/wave_doc_overlay_source.h"

#include <algorithm>
#include <cstdio>

namespace quon {
namespace {

// The format must consume exactly one int. The longest result in use, "XY2147483647", takes 12
// characters, and snprintf would cut a longer one at 31 instead of writing past the buffer.
std::string Printf(const char* format, int value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

// Takes hit.x and hit.y in widget pixels, works in image pixels, and returns the first part that
// matches, so the order of the tests is the priority where parts overlap. The return value and
// hit.part are usually equal but differ inside the upper and side bands, which callers have to
// allow for. The meaning of a, b, c and end changes with the part: a plain graph hit has its graph
// in b, a cursor line has it in a.
int CXyView::HitTestPart(XyHitInfo& hit) const
{
    const QPoint origin = ImageOrigin();
    const int x = hit.x - origin.x();
    const int y = hit.y - origin.y();
    hit.part = hit.a = hit.b = hit.c = hit.end = -1;
    const auto set = [&hit](int part, int a, int b, int c, int end) {
        hit.part = part;
        hit.a = a;
        hit.b = b;
        hit.c = c;
        hit.end = end;
        return part;
    };
    // Comments only while they are being placed and edited; one bound to a page only on its page.
    if (state_.operationMode == kXyOperationComment)
        for (int k = 0; k < static_cast<int>(Comments().size()); ++k) {
            const CWaveComment& c = *Comments()[static_cast<std::size_t>(k)];
            if (PointInRect(c.rect, x, y) && (!(c.style & kCommentGroupBound) || c.group == GetWaveGroup()))
                return set(kXyHitComment, 0, k, -1, -1);
        }
    // The count indexes fixed arrays in layout_ and hits_, so it is held within 0 to kXyGraphMax
    // before any loop uses it.
    const int graphs = std::clamp(layout_.graphCount, 0, kXyGraphMax);
    // Graphs, with their cursor lines (B before A, X before Y) and name labels first.
    for (int g = 0; g < graphs; ++g) {
        const XyGraphRects& r = layout_.graphs[static_cast<std::size_t>(g)];
        if (!PointInRect(r.graph, x, y))
            continue;
        // Axis 0 tests the X lines and axis 1 the Y lines. Cursor 1 is B, so where both lines of
        // an axis coincide the hit reports B.
        for (int axis = 0; axis < 2; ++axis)
            for (int cursor = 1; cursor >= 0; --cursor) {
                const auto& lines = axis == 0 ? hits_.xLine : hits_.yLine;
                if (PointInRect(lines[static_cast<std::size_t>(g)][static_cast<std::size_t>(cursor)], x, y))
                    return set(kXyHitCursorLine, g, cursor, axis, g);
            }
        if (settings_.graphName && PointInRect(GraphNameLabelRect(g), x, y))
            return set(kXyHitGraphName, g, 0, 0, -1);
        return set(kXyHitGraph, 0, g, 0, -1);
    }
    for (int g = 0; g < graphs; ++g) {
        if (!PointInRect(layout_.graphs[static_cast<std::size_t>(g)].upperBand, x, y))
            continue;
        const auto& marker = hits_.upperMarker[static_cast<std::size_t>(g)];
        if (PointInRect(marker[1], x, y))
            return set(kXyHitUpperBand, 1, 1, g, -1);
        if (PointInRect(marker[0], x, y))
            return set(kXyHitUpperBand, 1, 0, g, -1);
        if (state_.searchMarker && PointInRect(hits_.search, x, y))
            return set(kXyHitUpperBand, 5, 0, g, -1);
        if (state_.jumpMarker && PointInRect(hits_.jump, x, y))
            return set(kXyHitUpperBand, 4, 0, g, -1);
        // An empty stretch of the band returns its part but leaves hit.part at -1, so
        // GetPartToolTipText, which switches on hit.part, gives no text there.
        return kXyHitUpperBand;
    }
    for (int g = 0; g < graphs; ++g) {
        if (!PointInRect(layout_.graphs[static_cast<std::size_t>(g)].sideBand, x, y))
            continue;
        // The zero marker is looked for only in the side band of graph 0.
        if (state_.zeroMarker && g == 0 && PointInRect(hits_.zero, x, y))
            return set(kXyHitSideBand, 3, 0, g, -1);
        const auto& marker = hits_.sideMarker[static_cast<std::size_t>(g)];
        // A side cursor marker stores kXyHitUpperBand with a = 2 in hit while the function returns
        // kXyHitSideBand. GetPartToolTipText thus handles both kinds of cursor marker in one case,
        // and OnContextMenu tests for this same pair of values. Changing one of them breaks the
        // other two places.
        for (int cursor = 1; cursor >= 0; --cursor)
            if (PointInRect(marker[static_cast<std::size_t>(cursor)], x, y)) {
                set(kXyHitUpperBand, 2, cursor, g, -1);
                return kXyHitSideBand;
            }
        return kXyHitSideBand;
    }
    const int division = std::max(1, layout_.pixelsPerDiv);
    for (int g = 0; g < graphs; ++g) {
        const XyGraphRects& r = layout_.graphs[static_cast<std::size_t>(g)];
        for (int slot = 0; slot < 2; ++slot) {
            const Rect& band = slot == 0 ? r.yGauge : r.y2Gauge;
            if (!PointInRect(band, x, y))
                continue;
            const XyGaugeSlot& gauge = settings_.gauges[static_cast<std::size_t>(slot == 0 ? kXyGaugeY : kXyGaugeY2)];
            int row = 0;
            if (gauge.type == kXyGaugeMultiple) {
                const int width = std::max(1, gauge.multiWidth);
                // The left slot counts its columns from the right edge and the other slot from the
                // left edge. With band.right 100 and a width of 40, x = 99 gives row 0 and x = 59
                // gives row 1. Leftover pixels past the last column belong to the last row.
                row = std::min(gauge.multiNum - 1, slot == 0 ? (band.right - 1 - x) / width : (x - band.left) / width);
            }
            // end is 1 within one division of the top, 2 within one division of the bottom and 0
            // between. In a band too short for both zones the top one wins.
            const int end = y - band.top < division ? 1 : band.bottom - 1 - y < division ? 2 : 0;
            return set(kXyHitYGauge, slot, g, row, end);
        }
        if (PointInRect(r.xGauge, x, y)) {
            const XyGaugeSlot& gauge = settings_.gauges[kXyGaugeX];
            int row = 0;
            if (gauge.type == kXyGaugeMultiple)
                row = std::min(gauge.multiNum - 1, (y - r.xGauge.top) / std::max(1, gauge.multiHeight));
            // Here 1 stands for the right end and 2 for the left, again one division wide, with
            // the right end winning an overlap.
            const int end = r.xGauge.right - 1 - x < division ? 1 : x - r.xGauge.left < division ? 2 : 0;
            return set(kXyHitXGauge, 2, g, row, end);
        }
    }
    if (PointInRect(layout_.logo, x, y))
        return set(kXyHitLogo, -1, -1, -1, -1);
    if (settings_.remark && PointInRect(layout_.remark, x, y)) {
        const Rect& band = layout_.remark;
        const int h = std::max(1, remarkRows_.rowHeight);
        // When the rows scroll, the top and bottom 7 pixels are strips of their own, reported as a
        // = 1 and a = 2. Row hits have a = 0, which callers check before they read b as a row.
        if (remarkRows_.scrolls && y - band.top < 7)
            return set(kXyHitRemark, 1, 0, 0, -1);
        if (remarkRows_.scrolls && band.bottom - 1 - y < 7)
            return set(kXyHitRemark, 2, 0, 0, -1);
        // Rows start 10 pixels down when scrolling, else 3, and the margin above counts as row 0.
        // With scrolling and h = 16, a point 30 pixels down is (30 - 10) / 16 = row 1. The row has
        // no upper limit here, so callers compare it with the rows and pairs that exist. c is 1
        // once x lies more than one row height from the left edge.
        const int row = std::max(0, (y - band.top - (remarkRows_.scrolls ? 10 : 3)) / h);
        return set(kXyHitRemark, 0, row, x - band.left > h ? 1 : 0, -1);
    }
    if (settings_.title && PointInRect(layout_.title, x, y))
        return set(kXyHitTitle, -1, -1, -1, -1);
    // The 10 by 10 pixel corner of the image comes last, so it answers only where no other part
    // covers it.
    if (x >= 0 && x < 10 && y >= 0 && y < 10)
        return set(kXyHitCorner, -1, -1, -1, -1);
    return kXyHitNone;
}

// ---------------------------------------------------------------------------------------------------------
// Texts

std::string CXyView::CursorText(int axis, int cursor) const
{
    // The masks and the clamp keep all three indexes inside the cursor table whatever the caller
    // passes. The axis selects the cursor but does not appear in the text.
    const XyCursor& c = state_.cursors[static_cast<std::size_t>(axis & 1)][static_cast<std::size_t>(std::clamp(GetCursorMode(), 0, 2))]
                                      [static_cast<std::size_t>(cursor & 1)];
    std::string value = "XY" + std::to_string(c.pair + 1) + " ";
    if (GetCursorMode() == kXyModeVolt) {
        value += FormatWithSiPrefix(GetVoltCursorValue(axis, cursor), true, true, 4);
    } else if (GetCursorMode() == kXyModeTrace && doc_) {
        // The same position is written in two formats, the second in brackets. Without a document,
        // or in a mode other than volt and trace, only the pair name follows the cursor name.
        value += doc_->FormatPositionText(c.position, 2, true, false) + "(" +
                 doc_->FormatPositionText(c.position, 4, true, false) + ")";
    }
    return std::string("Cursor") + (cursor ? 'B' : 'A') + " : " + value;
}

// Expects a hit filled by HitTestPart and goes by hit.part, not by that function's return value.
// Parts without a text give an empty string.
std::string CXyView::GetPartToolTipText(const XyHitInfo& hit) const
{
    switch (hit.part) {
    case kXyHitUpperBand:
        if (hit.a == 1 || hit.a == 2)
            return CursorText(hit.a == 1 ? 0 : 1, hit.b);
        if (hit.a == 4)
            return "Jump : ";
        if (hit.a == 5)
            return "Search  : ";
        return {};
    case kXyHitXGauge:
    case kXyHitYGauge: {
        // The hit holds slot, graph and row in a, b and c, while GaugeRowPair takes the graph
        // first. A row that leads to no existing pair has no tooltip.
        const int pair = GaugeRowPair(hit.b, hit.a, hit.c);
        const WaveGroup& page = CurrentGroup();
        if (pair < 0 || pair >= GetPairCount())
            return {};
        const XyPairInfo& p = page.xyPairs[static_cast<std::size_t>(pair)];
        return hit.part == kXyHitXGauge ? GetChannelLabelText(p.xKind, p.xUnit, p.xChannel, 3)
                                        : GetChannelLabelText(p.yKind, p.yUnit, p.yChannel, 3);
    }
    case kXyHitCursorLine: return CursorText(hit.c, hit.b);
    case kXyHitRemark: {
        if (hit.a != 0)
            return {};
        const int pair = remarkRows_.firstRow + hit.b;
        if (pair >= GetPairCount() || hit.b >= remarkRows_.visibleRows)
            return {};
        // Style -1 makes the tooltip follow the remark type chosen in the settings, unlike the
        // gauge tooltips above, which ask for style 3.
        return GetPairRemarkText(pair, 0, -1);
    }
    case kXyHitTitle: return doc_ ? std::string(TrimText(doc_->Header(0).GetTitle())) : std::string();
    case kXyHitCorner: return GetFileListText(true);
    default: return {};
    }
}

// Kind 0 is analog and 1 is pulse; another kind, or no overlay, gives an empty string. Unit and
// channel count from 0 and are shown from 1: with several files, unit 0 and analog channel 2 in V
// become "(M1:CH3)[V]".
std::string CXyView::GetChannelLabelText(int kind, int unit, int channel, int style) const
{
    const DocOverlaySource* overlay = Overlay();
    if ((kind != 0 && kind != 1) || !overlay)
        return {};
    const bool pulse = kind == 1;
    const std::string unitText(TrimText(pulse ? overlay->PulseUnit(unit, channel) : overlay->AnalogUnit(unit, channel)));
    const std::string comment(TrimText(pulse ? overlay->PulseComment(unit, channel) : overlay->AnalogComment(unit, channel, true)));
    const std::string settings = pulse ? overlay->PulseSettingText(unit, channel) : overlay->AnalogSettingText(unit, channel);
    std::string label;
    if (state_.multiFile)
        label = (pulse ? "(M" + std::to_string(unit + 1) + ":P" : "(M" + std::to_string(unit + 1) + ":CH") +
                std::to_string(channel + 1) + ")[" + unitText + "]";
    else if (pulse)
        label = "(P" + std::to_string(channel + 1) + ")[" + unitText + "]";
    else
        label = "(" + overlay->AnalogName(unit, channel) + ")[" + unitText + "]";
    // A negative style falls back to the remark type in the settings. Style 0 puts the comment
    // before the label, 2 the setting text, 3 both, and other values leave the bare label.
    switch (style < 0 ? settings_.remarkType : style) {
    case 0: return comment + label;
    case 2: return settings + label;
    case 3: return settings + " " + comment + label;
    default: return label;
    }
}

// Kinds 1 to 4 pick one piece and other values join all four, as in "XY1 G1 X:... Y:...". The pair
// index counts from 0, and one outside the page's pairs gives an empty string.
std::string CXyView::GetPairRemarkText(int pair, int kind, int style) const
{
    if (pair < 0 || pair >= GetPairCount())
        return {};
    const XyPairInfo& p = CurrentGroup().xyPairs[static_cast<std::size_t>(pair)];
    const std::string x = "X:" + GetChannelLabelText(p.xKind, p.xUnit, p.xChannel, style);
    const std::string y = "Y:" + GetChannelLabelText(p.yKind, p.yUnit, p.yChannel, style);
    const std::string graph = Printf("G%d", p.graph + 1);
    const std::string name = Printf("XY%d", pair + 1);
    switch (kind) {
    case 1: return x;
    case 2: return y;
    case 3: return graph;
    case 4: return name;
    default: return name + " " + graph + " " + x + " " + y;
    }
}

std::string CXyView::GetFileListText(bool fullPaths) const
{
    if (!doc_)
        return {};
    std::array<ComposeFileEntry, 8> files{};
    // The count is limited to the 8 entries of the array, which the loop below relies on. A
    // document that is not synthesized, or lists no files, falls back to its own path without a
    // number.
    const int count = doc_->Synthesized ? std::min(8, doc_->GetComposeFiles(files)) : 0;
    if (count <= 0) {
        const std::string& path = doc_->GetPathName();
        return fullPaths ? path : GetPathFileName(path);
    }
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += "\n";
        const std::string& path = files[static_cast<std::size_t>(i)].Path;
        text += std::to_string(i + 1) + " : " + (fullPaths ? path : GetPathFileName(path));
    }
    return text;
}

// Stores the title in header 0, the one the title tooltip reads, before either redraw is
// requested. The two flags are independent, and without a document the call does nothing.
void CXyView::SetTitle(const std::string& text, bool redrawTitle, bool notifyDocument)
{
    if (!doc_)
        return;
    doc_->Header(0).SetTitle(text);
    if (redrawTitle)
        RedrawTitle();
    if (notifyDocument)
        doc_->RedrawTitleComments();
}

}  // namespace quon
