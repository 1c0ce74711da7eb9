// The XY view's gauges: in each pair's colour a base line with division ticks, the channel's values at
// the graph's edges or at every emphasis line, and its label. Which pair a row shows is kept for tooltips
// and clicks.
#include "views/xy/xy_view.h"

#include "common/trim_text.h"
#include "platform/qt_color.h"
#include "platform/screen_font.h"
#include "platform/text_codec.h"
#include "views/common/core/gauge_label.h"
#include "views/common/core/wave_gauges.h"
#include "views/common/wave_doc_overlay_source.h"
#include "views/xy/core/xy_grid.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace quon {

namespace {

// The texts of one channel's gauge.
struct GaugeTexts {
    // Zero position in units of half the graph's extent, measured from its centre: with 10
    // divisions, 0.5 lies 2.5 divisions above the centre.
    double zero = 0.0;
    // Never 0 once filled in, because value positions are divided by it.
    double zoom = 1.0;
    std::string name, comment, unit, perDiv;
};

}  // namespace

bool CXyView::XGaugeShown() const
{
    const XyGaugeSlot& x = settings_.gauges[kXyGaugeX];
    return x.shown && x.type != kXyGaugeNone;
}

// One shown Y slot is enough, provided the two types are not both none.
bool CXyView::YGaugeShown() const
{
    const XyGaugeSlot& l = settings_.gauges[kXyGaugeY];
    const XyGaugeSlot& r = settings_.gauges[kXyGaugeY2];
    return (l.shown || r.shown) && !(l.type == kXyGaugeNone && r.type == kXyGaugeNone);
}

// Answers from the table filled by the last drawing of this graph and page. The result is -1 for
// an index out of range and for a row without a pair.
int CXyView::GaugeRowPair(int graph, int slot, int row) const
{
    if (graph < 0 || graph >= kXyGraphMax || slot < 0 || slot >= kXyGaugeSlots || row < 0 || row >= 16)
        return -1;
    // The mask wraps the group number to 0 to 15, so group 17 would share the entries of group 1.
    return gaugeRows_[static_cast<std::size_t>(graph)][static_cast<std::size_t>(GetWaveGroup() & 15)]
                     [static_cast<std::size_t>(slot)][static_cast<std::size_t>(row)];
}

void CXyView::DrawXGauge(QPainter& painter, int graph)
{
    const XyGaugeSlot& slot = settings_.gauges[kXyGaugeX];
    auto& table = gaugeRows_[static_cast<std::size_t>(graph)][static_cast<std::size_t>(GetWaveGroup() & 15)][kXyGaugeX];
    // Cleared before the early return, so that a hidden gauge leaves no old pairs for tooltips and
    // clicks.
    table.fill(-1);
    if (!XGaugeShown())
        return;
    const WaveGroup& page = CurrentGroup();
    std::vector<XyGaugeCandidate> pairs;
    // Candidates are added in page order without gaps, so an index in this list is also the pair's
    // index on the page.
    for (std::uint32_t p = 0; p < std::min<std::uint32_t>(page.xyPairCount, kXyPairsPerPage); ++p)
        pairs.push_back({page.xyPairs[p].show != 0, page.xyPairs[p].xGauge != 0, page.xyPairs[p].graph});
    const int rows = slot.type == kXyGaugeMultiple ? slot.multiNum : 1;
    AssignXyXGaugeRows(pairs, graph, rows, table);
    const Rect& band = layout_.graphs[static_cast<std::size_t>(graph)].xGauge;
    // Integer division leaves the remainder unused at the bottom: 50 pixels for 3 rows give 16
    // each and 2 spare. The lower bound of 1 prevents a division by zero.
    const int h = band.Height() / std::max(1, rows);
    for (int j = 0; j < rows && j < 16; ++j)
        if (table[static_cast<std::size_t>(j)] >= 0)
            DrawGaugeRow(painter, graph, kXyGaugeX, table[static_cast<std::size_t>(j)],
                         {band.left, band.top + j * h, band.right, band.top + (j + 1) * h});
}

void CXyView::DrawYGauge(QPainter& painter, int graph)
{
    const XyGaugeSlot& left = settings_.gauges[kXyGaugeY];
    const XyGaugeSlot& right = settings_.gauges[kXyGaugeY2];
    auto& page16 = gaugeRows_[static_cast<std::size_t>(graph)][static_cast<std::size_t>(GetWaveGroup() & 15)];
    page16[kXyGaugeY].fill(-1);
    page16[kXyGaugeY2].fill(-1);
    if (!YGaugeShown())
        return;
    const WaveGroup& page = CurrentGroup();
    std::vector<XyGaugeCandidate> pairs;
    for (std::uint32_t p = 0; p < std::min<std::uint32_t>(page.xyPairCount, kXyPairsPerPage); ++p)
        pairs.push_back({page.xyPairs[p].show != 0, page.xyPairs[p].yGauge != 0, page.xyPairs[p].graph});
    const int nl = left.type == kXyGaugeMultiple ? left.multiNum : 1;
    const int nr = right.type == kXyGaugeMultiple ? right.multiNum : 1;
    // The shown flags go in here and are not tested again below; the drawing loop skips a row
    // solely because its entry is negative.
    AssignXyYGaugeRows(pairs, graph, left.shown, nl, right.shown, nr, static_cast<int>(pairs.size()), page16[kXyGaugeY],
                       page16[kXyGaugeY2]);
    const XyGraphRects& gr = layout_.graphs[static_cast<std::size_t>(graph)];
    for (int slot : {kXyGaugeY, kXyGaugeY2}) {
        const Rect& band = slot == kXyGaugeY ? gr.yGauge : gr.y2Gauge;
        const int n = slot == kXyGaugeY ? nl : nr;
        // A band 100 pixels wide with 3 columns gives 33 each. The spare pixel ends up at the
        // outer edge on both sides, because columns are counted from the graph.
        const int w = band.Width() / std::max(1, n);
        for (int j = 0; j < n && j < 16; ++j) {
            const int p = page16[static_cast<std::size_t>(slot)][static_cast<std::size_t>(j)];
            if (p < 0)
                continue;
            // Rows count from the graph's side.
            const Rect row = slot == kXyGaugeY2 ? Rect{band.left + j * w, band.top, band.left + (j + 1) * w, band.bottom}
                                                : Rect{band.right - (j + 1) * w, band.top, band.right - j * w, band.bottom};
            DrawGaugeRow(painter, graph, slot, p, row);
        }
    }
}

double CXyView::AxisDivToPhysical(int kind, int unit, int channel, double div) const
{
    // While Scaling() holds, div is taken as a raw value and converted by the view itself instead
    // of the overlay.
    if (Scaling())
        return RawToPhysical(unit, channel, div, kind == 1 ? kKindPulse : kKindAnalog);
    const DocOverlaySource* overlay = Overlay();
    // Without an overlay the number of divisions itself is returned, so the gauge still shows
    // figures.
    if (!overlay)
        return div;
    return kind == 1 ? overlay->PulseDivToPhysical(unit, channel, div) : overlay->AnalogDivToPhysical(unit, channel, div);
}

// Draws one pair's gauge into row: first the texts and measures are prepared, then the X part
// draws and returns early, or the Y part follows. The slot selects the axis and the side, and the
// slot's type selects the text layout.
void CXyView::DrawGaugeRow(QPainter& p, int graph, int slot, int pairIndex, const Rect& row)
{
    const XyPairInfo& pair = CurrentGroup().xyPairs[static_cast<std::size_t>(pairIndex & 15)];
    const int axis = slot == kXyGaugeX ? 0 : 1;
    const CChDispInfo* r = AxisRecord(pair, axis);
    if (!r)
        return;
    const int kind = axis ? pair.yKind : pair.xKind;
    const int unit = axis ? pair.yUnit : pair.xUnit;
    const int channel = axis ? pair.yChannel : pair.xChannel;
    const XyGaugeSlot& s = settings_.gauges[static_cast<std::size_t>(slot)];
    // The label bits come from the first Y slot for X and Y gauges alike, as does zeroPos further
    // down.
    const int bits = settings_.gauges[kXyGaugeY].drawInfo;
    const int d = state_.divisions;
    const int ppd = layout_.pixelsPerDiv;
    const int phase = state_.emphasisPhase;
    const bool screen = !OnPaper();

    const DocOverlaySource* overlay = Overlay();
    const auto physical = [&](double div) { return AxisDivToPhysical(kind, unit, channel, div); };
    GaugeTexts t;
    t.zero = r->position;
    t.zoom = r->zoom != 0.0 ? r->zoom : 1.0;
    if (overlay) {
        t.name = GaugeChannelName(kind == 1 ? overlay->PulseName(unit, channel) : overlay->AnalogName(unit, channel),
                                  state_.multiFile, unit, channel);
        t.comment = std::string(TrimText(kind == 1 ? overlay->PulseComment(unit, channel)
                                                   : overlay->AnalogComment(unit, channel, false)));
        t.unit = std::string(TrimText(kind == 1 ? overlay->PulseUnit(unit, channel) : overlay->AnalogUnit(unit, channel)));
    }
    // Subtracting the value at 0 removes a constant offset. If one division spans 2 units, a zoom
    // of 2 gives 1 unit per division.
    t.perDiv = GaugePerDivText((physical(1.0) - physical(0.0)) / t.zoom, t.unit);
    const std::string unitText = GaugeUnitText(t.unit);
    // FormatGaugeValue is given no style, so the style has to be set before value is first called.
    SetGaugeNumStyle(settings_.gageNumStyle);
    // k counts divisions from the graph's centre. With d = 10, zero = 0.5 and zoom = 2, the upper
    // edge k = 5 gives (5 - 2.5) / 2 = 1.25 divisions, and k = 2.5 gives 0.
    const auto value = [&](double k) { return DecodeText(FormatGaugeValue(physical((k - d * t.zero / 2.0) / t.zoom))); };
    const QString upper = value(d / 2.0);
    const QString lower = value(-(d / 2.0));
    // The mask can only remove parts from the chosen label bits, never add one.
    const auto label = [&](int mask) {
        return DecodeText(quon::ComposeGaugeLabel(bits & mask, t.name, t.comment, unitText, t.perDiv));
    };

    const QColor line = ToQColor(Pens().MapColorOrBlack(pair.color));
    const QColor text = ToQColor(Pens().MapColorOrBlack(settings_.gageTextColor));
    const QFont font = FontFromLogFont(settings_.gageFont);
    const QFontMetrics fm(font);
    const int th = fm.height();
    p.save();
    p.setBackgroundMode(Qt::TransparentMode);
    // Lines are one-pixel fills whose end coordinate is excluded. Reversed ends give an empty
    // rectangle instead of a line running backwards.
    const auto hline = [&](int x0, int x1, int y) { p.fillRect(QRect(x0, y, std::max(0, x1 - x0), 1), line); };
    const auto vline = [&](int x, int y0, int y1) { p.fillRect(QRect(x, y0, 1, std::max(0, y1 - y0)), line); };

    if (axis == 0) {
        // Base line, ticks, then the texts below them.
        hline(row.left, screen ? row.right + 1 : row.right, row.top + 1);
        // d divisions need d + 1 ticks. With 10 divisions and phase 0, ticks 0, 5 and 10 are 7
        // pixels long and the others 4.
        for (int k = 0; k <= d; ++k)
            vline(row.left + k * ppd, row.top + 1, row.top + (k % 5 == phase ? 8 : 5));
        p.setPen(text);
        p.setFont(font);
        // The longest tick ends at row.top + 7, so the text stays clear of it.
        const int textTop = row.top + 9;
        if (s.type == kXyGaugeDetail) {
            // Widths are measured with the same expression that is drawn below, so the boxes fit
            // their texts. Here k = 0 stands for the upper value, which the other types place at
            // the right end.
            const auto boxes = PlaceXyDetailValues(row.left, row.right, d, ppd, phase, [&](int k) {
                return fm.horizontalAdvance(value(d / 2.0 - k));
            });
            for (const XyDetailBox& b : boxes) {
                const int align = b.align == 1 ? Qt::AlignLeft : b.align == 2 ? Qt::AlignRight : Qt::AlignHCenter;
                p.drawText(QRect(b.left, textTop, b.right - b.left, th), align | Qt::TextSingleLine | Qt::TextDontClip,
                           value(d / 2.0 - b.k));
            }
            p.drawText(QRect(row.left + 1, textTop + th + 1, row.Width() - 2, std::max(0, row.bottom - 1 - (textTop + th + 1))),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, label(15));
        } else {
            // The upper value claims its room first, then the lower value, and the label gets the
            // rest. In a row of 100 pixels with texts of 60 and 50, the upper is drawn, the lower
            // is dropped, and the label has 40 pixels.
            int roomLeft = row.left, roomRight = row.right;
            const int uw = fm.horizontalAdvance(upper), lw = fm.horizontalAdvance(lower);
            if (uw <= roomRight - roomLeft) {
                p.drawText(QRect(roomRight - uw, textTop, uw, th), Qt::AlignRight | Qt::TextSingleLine, upper);
                roomRight -= uw;
            }
            if (lw <= roomRight - roomLeft) {
                p.drawText(QRect(roomLeft, textTop, lw, th), Qt::AlignLeft | Qt::TextSingleLine, lower);
                roomLeft += lw;
            }
            if (roomRight - roomLeft > 10) {
                const QRect room(roomLeft, textTop, roomRight - roomLeft, th);
                p.drawText(room, Qt::AlignHCenter | Qt::TextSingleLine,
                           fm.elidedText(label(s.type == kXyGaugeMultiple ? 15 : 9), Qt::ElideRight, room.width()));
            }
            // Mask 6 supplies the label bits that mask 9 left out of the line above.
            if (s.type == kXyGaugeUpperLower && row.Width() > 10)
                p.drawText(QRect(row.left, textTop + th, row.Width(), th), Qt::AlignHCenter | Qt::TextSingleLine, label(6));
        }
        int x = 0;
        if (settings_.gauges[kXyGaugeY].zeroPos) {
            const Rect& g = layout_.graphs[static_cast<std::size_t>(graph)].graph;
            // x is used only when the function reports a position for the mark.
            if (XyZeroMarkPosition(g.left, g.right, t.zero, false, &x)) {
                p.setPen(line);
                p.setBrush(line);
                DrawGaugeTriangle(&p, 2, x, row.top + 2, row.left, row.right - 1);
            }
        }
        // The early return needs its own restore to balance the save above.
        p.restore();
        return;
    }

    // Y gauges: the base line one pixel inside the graph's side, ticks away from the graph.
    const bool rightSide = slot == kXyGaugeY2;
    const int base = rightSide ? row.left + 1 : row.right - 1;
    vline(base, row.top, screen ? row.bottom : row.bottom - 1);
    for (int k = 0; k <= d; ++k) {
        const int y = row.top + k * ppd;
        const int len = k % 5 == phase ? 7 : 4;
        if (rightSide)
            hline(row.left + 1, row.left + 1 + len, y);
        else
            hline(row.right - 1 - len, row.right - 1, y);
    }
    // The text area leaves out the strip next to the graph that holds the ticks, which are up to 7
    // pixels long.
    const Rect area = rightSide ? Rect{row.left + 9, row.top, row.right - 1, row.bottom} : Rect{row.left, row.top, row.right - 8, row.bottom};
    const Qt::Alignment toward = rightSide ? Qt::AlignLeft : Qt::AlignRight;
    p.setPen(text);
    if (s.type == kXyGaugeUpperLower) {
        p.setFont(font);
        QRect top(area.left, area.top + 1, area.Width(), th);
        p.drawText(top, toward | Qt::AlignTop | Qt::TextSingleLine, upper);
        // QRect::bottom() is the last row inside the rectangle, so adding 2 leaves one empty row.
        int freeTop = top.bottom() + 2;
        if (bits & kGaugeLabelUnit) {
            const QRect u = top.translated(0, th + 2);
            p.drawText(u, toward | Qt::AlignTop | Qt::TextSingleLine, DecodeText(unitText));
            freeTop = u.bottom() + 2;
        }
        const QRect bottom(area.left, area.bottom - 1 - th, area.Width(), th);
        p.drawText(bottom, toward | Qt::AlignBottom | Qt::TextSingleLine, lower);
        const int freeBottom = bottom.top() - 1;
        const QFont vert = FontFromLogFont(settings_.gageVertFont);
        const QFontMetrics vfm(vert);
        const int vh = vfm.height();
        p.setFont(vert);
        // The upright texts are confined to the space between the end values; the height becomes 0
        // when those leave none.
        const QRect clip(area.left, freeTop, area.Width(), std::max(0, freeBottom - freeTop));
        const auto column = [&](const QString& s2, int x) {
            const int len = vfm.horizontalAdvance(s2);
            // The text runs upward from y. In a row of 200 pixels a text of 80 starts 60 above the
            // bottom and is centred. A text longer than the row starts at the last row pixel, so
            // its end is what gets cut.
            const int y = std::min(row.bottom - 1, row.bottom - (row.Height() - len) / 2);
            DrawUpwardText(p, s2, x, y, len + 1, vh, clip);
        };
        const QString idLabel = label(9);
        // The label column lies to the left of the comment column on both sides, so in the left
        // gauge the comment is the one nearer the graph.
        column(idLabel, rightSide ? area.left : area.right - 2 * vh - 4);
        if ((bits & kGaugeLabelComment) && !t.comment.empty())
            column(DecodeText(t.comment), rightSide ? area.left + vh + 2 : area.right - vh - 2);
    } else if (s.type == kXyGaugeDetail) {
        p.setFont(font);
        const int lineH = th + 1;
        // Emphasis ticks are five divisions apart, which is the height available between two
        // values.
        const int room = 5 * ppd;
        int index = 0;
        // Index of the value that carries the label lines: with 10 divisions and phase 0 the
        // values stand at 0, 5 and 10, and index 1 is the centre.
        const int middle = (d / 5) / 2;
        for (int k = 0; k <= d; ++k) {
            if (k % 5 != phase)
                continue;
            QRect box(area.left, row.top + k * ppd - (th + 2) / 2, area.Width(), th + 2);
            // Values at the ends are shifted inward so that their boxes stay inside the row.
            if (box.top() < row.top)
                box.moveTop(row.top);
            if (box.bottom() >= row.bottom)
                box.moveBottom(row.bottom - 1);
            p.drawText(box, toward | Qt::AlignVCenter | Qt::TextSingleLine, value(d / 2.0 - k));
            // The unit goes under the first value if two lines fit before the next one: with lineH
            // 15 and room 40, 30 is less than 40 and it is drawn.
            if (index == 0 && (bits & kGaugeLabelUnit) && 2 * lineH < room)
                p.drawText(box.translated(0, lineH), toward | Qt::AlignVCenter | Qt::TextSingleLine, DecodeText(unitText));
            if (index == middle) {
                // When the middle value directly follows the first, the unit line under the first
                // takes space from this stack, so one more line is required.
                const int extra = middle == 1 ? 1 : 0;
                int above = 1;
                const std::pair<int, std::string> stack[] = {
                    {kGaugeLabelPerDiv, t.perDiv}, {kGaugeLabelNumber, t.name}, {kGaugeLabelComment, t.comment}};
                int factor = 4;
                for (const auto& [bit, s2] : stack) {
                    // The required lines fall from 4 to 2, so the per-division text is the first
                    // to go and the comment the last. With lineH 15, extra 1 and room 70, the
                    // limits are 75, 60 and 45, and only the name and the comment are drawn. A
                    // skipped text leaves no gap, because above advances only after drawing.
                    if ((bits & bit) && !s2.empty() && lineH * (factor + extra) < room) {
                        const QString q = DecodeText(s2);
                        // A text too wide for the area is aligned left so that its beginning stays
                        // readable.
                        const bool wide = fm.horizontalAdvance(q) > area.Width();
                        p.drawText(box.translated(0, -above * lineH), (wide ? Qt::AlignLeft : toward) | Qt::AlignVCenter | Qt::TextSingleLine, q);
                        ++above;
                    }
                    --factor;
                }
            }
            ++index;
        }
    } else if (s.type == kXyGaugeMultiple) {
        LogFont lf = settings_.gageVertFont;
        const int roomHeight = std::max(0, row.Height() - 2);
        // Shrinks a copy of the font until the longer end value fits the row's height; settings_
        // keeps the chosen size.
        lf.height = ShrinkXyGaugeFont(lf.height, roomHeight, [&](int height) {
            LogFont f = lf;
            f.height = height;
            const QFontMetrics m(FontFromLogFont(f));
            return std::max(m.horizontalAdvance(upper), m.horizontalAdvance(lower));
        });
        lastMultipleFontHeight_ = lf.height;
        const QFont vert = FontFromLogFont(lf);
        const QFontMetrics vfm(vert);
        const int vh = vfm.height();
        p.setFont(vert);
        const int top = row.top + 1, bottom = row.bottom - 1;
        // Column 1 is the one next to the graph, and column 2 lies one text height further out.
        const int col1 = rightSide ? area.left + 1 : area.right - vh;
        const int col2 = rightSide ? area.left + 1 + vh : area.right - 2 * vh;
        const QRect textArea(area.left, top, area.Width(), bottom - top);
        int roomTop = top, roomBottom = bottom;
        const int ul = vfm.horizontalAdvance(upper), ll = vfm.horizontalAdvance(lower);
        // The upper value takes its share of column 1 first. With 100 pixels and an upper text of
        // 60, 39 remain, so a lower text of 50 moves to column 2.
        if (ul <= roomBottom - roomTop) {
            DrawUpwardText(p, upper, col1, top + 1 + ul, ul + 1, vh, QRect(area.left, roomTop, area.Width(), roomBottom - roomTop));
            roomTop += ul + 1;
        }
        bool lowerInColumn1 = false;
        if (ll <= roomBottom - roomTop) {
            DrawUpwardText(p, lower, col1, bottom, ll + 1, vh, QRect(area.left, roomTop, area.Width(), roomBottom - roomTop));
            roomBottom -= ll + 1;
            lowerInColumn1 = true;
        } else {
            DrawUpwardText(p, lower, col2, bottom, ll + 1, vh, textArea);
        }
        const QString l = label(7);
        const int len = vfm.horizontalAdvance(l);
        const int y = row.bottom - std::max(0, (row.Height() - len) / 2);
        const QRect room(area.left, roomTop, area.Width(), std::max(0, roomBottom - roomTop));
        // The label goes between the values if it fits, otherwise into column 2 if the lower value
        // has left that free. Failing both, it is drawn cut off in column 1 when at least 30
        // pixels remain, and left out below that.
        if (len <= room.height())
            DrawUpwardText(p, l, col1, y, len + 1, vh, room);
        else if (lowerInColumn1)
            DrawUpwardText(p, l, col2, y, len + 1, vh, textArea);
        else if (room.height() >= 30)
            DrawUpwardText(p, l, col1, y, len + 1, vh, room);
    }
    int y = 0;
    if (settings_.gauges[kXyGaugeY].zeroPos) {
        const Rect& g = layout_.graphs[static_cast<std::size_t>(graph)].graph;
        // Same mark as for the X gauge, but measured along the graph's height and placed beside
        // the base line.
        if (XyZeroMarkPosition(g.top, g.bottom, t.zero, true, &y)) {
            p.setPen(line);
            p.setBrush(line);
            DrawGaugeTriangle(&p, rightSide ? 1 : 0, rightSide ? base + 1 : base - 1, y, row.top, row.bottom - 1);
        }
    }
    p.restore();
}

}  // namespace quon
