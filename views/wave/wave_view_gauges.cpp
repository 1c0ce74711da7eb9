// The overlays around and under the waveforms: graph grid, value gauges, time-axis labels, CH markers and
// the remark band. The arithmetic is in core/; this file measures texts and draws.
#include "views/wave/wave_view_p.h"

#include "common/trim_text.h"
#include "views/common/core/wave_sample_channel.h"
#include "views/wave/core/wave_columns.h"
#include "views/wave/core/wave_grid.h"
#include "views/wave/core/wave_time_axis.h"
#include "views/common/wave_doc_overlay_source.h"

#include "platform/qt_color.h"
#include "platform/screen_font.h"
#include "platform/text_codec.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace quon {

namespace {

// QRect is built from left, top and size, so its right() and bottom() name the last pixel inside,
// one less than the right and bottom of the Rect. Code below that mixes both kinds adds or
// subtracts one for this.
QRect ToQ(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The recording's texts (comments, units and the labels made of them) in its code page. Recorder texts end
// lines with CR LF; the painter breaks at LF only.
QString ToText(const std::string& text)
{
    QString s = DecodeText(text);
    s.remove(QLatin1Char('\r'));
    return s;
}

// A position in time is the program's own text, in the letters of the locale's date and time pictures.
QString PositionToText(const std::string& text)
{
    // QString::fromStdString reads UTF-8, unlike ToText, which decodes the recording's code page.
    // Sending one kind of text through the other function would garble letters outside ASCII.
    QString s = QString::fromStdString(text);
    s.remove(QLatin1Char('\r'));
    return s;
}

// The result is a string of its own, so a temporary returned by an overlay source can be passed in
// and the trimmed text outlives it.
std::string Trimmed(const std::string& text) { return std::string(TrimText(text)); }

}  // namespace

// Finds where the names, units, comments and position texts come from. A source set in overlay_
// wins; otherwise an adapter around the current document is built on first use and kept. The
// result is null when there is neither, so callers have to test it. The adapter belongs to the
// view and is replaced by a call made after the document pointer changed, so the pointer should
// not be stored beyond one drawing step.
const IWaveOverlaySource* CWaveView::OverlaySource()
{
    if (d_->overlay_)
        return d_->overlay_;
    if (!d_->doc_)
        return nullptr;
    // docOverlayFor_ remembers which document the adapter was made for. The two members must
    // change together, or texts of the previous document would be shown.
    if (d_->docOverlayFor_ != d_->doc_) {
        d_->docOverlay_ = std::make_unique<DocOverlaySource>(*d_->doc_);
        d_->docOverlayFor_ = d_->doc_;
    }
    return d_->docOverlay_.get();
}

// Derives the marker size from the marker font and the configured region width. The sample text
// has brackets, a capital and letters with descenders, so its bounding box covers tall and deep
// glyphs alike. DrawChMarkerAt places markers with the stored result, so this has to run again
// after either setting changes.
void CWaveView::CalcChMarkerMetrics()
{
    const QFont font = FontFromLogFont(d_->settings_.chMarkerFont);
    // The quon:: prefix is needed: inside the class the plain name finds this member function,
    // which takes no arguments, and hides the free function.
    d_->chMarkerMetrics_ = quon::CalcChMarkerMetrics(QFontMetrics(font).boundingRect(QStringLiteral("[gyW]")).height(),
                                                 d_->settings_.chMarkerRegionWidth);
}

// Changes the type in the first gauge set, the one DrawGauges reads. An unchanged type returns
// early, without a new layout or a save. With recalc false the setting is still saved, but the
// gauge width stays as it was.
void CWaveView::SetGaugeType(int type, bool recalc)
{
    if (d_->settings_.gauges[0].type == type)
        return;
    d_->settings_.gauges[0].type = type;
    if (recalc)
        RecalcGaugeWidth(true);
    SaveViewSettings();
}

// Stores the drag state that later paints read and does not repaint by itself. As DrawGauges and
// DrawChMarkers read it, kind 0 is an analog channel, 1 a logic channel and 2 a pulse channel, and
// position is the index of the record within its group.
void CWaveView::SetChannelDragModes(int gaugeMode, int chMarkerMode, int kind, int position)
{
    d_->settings_.gauges[0].mode = gaugeMode;
    d_->chMarkerMode_ = chMarkerMode;
    d_->dragKind_ = kind;
    d_->dragPosition_ = position;
}

// Clamps both indexes, so a group or graph out of range yields the nearest existing entry instead
// of failing. DrawGauges clamps the group in the same way and hands the same entry to
// ChooseGauges.
const GaugeSlots& CWaveView::GetGaugeSlots(int graph) const
{
    const auto g = static_cast<std::size_t>(std::clamp(GetWaveGroup(), 0, kWaveGroupCount - 1));
    return d_->gaugeSlots_[g][static_cast<std::size_t>(std::clamp(graph, 0, kGraphCountLimit - 1))];
}

// Returns the rectangle that the last DrawChMarkers pass stored for this record. A position
// outside the table, or a marker that was not drawn in that pass, gives a default Rect.
Rect CWaveView::AnalogChMarkerRect(int position) const
{
    return position >= 0 && position < kMaxAnalogRecords ? d_->analogMarkerRects_[static_cast<std::size_t>(position)] : Rect{};
}

Rect CWaveView::PulseChMarkerRect(int position) const
{
    // Works like the analog lookup, on the table that DrawPulseChMarker fills.
    return position >= 0 && position < kMaxPulseRecords ? d_->pulseMarkerRects_[static_cast<std::size_t>(position)] : Rect{};
}

Rect CWaveView::LogicChMarkerRect(int position) const
{
    // The index is that of the logic record, not the channel number; DrawChMarkers finds it with
    // FindLogicIndex when it starts from a channel.
    return position >= 0 && position < kMaxLogicRecords ? d_->logicMarkerRects_[static_cast<std::size_t>(position)] : Rect{};
}

// ---------------------------------------------------------------------------------------------------------
// Grid

void CWaveView::DrawGraphGrid(CWaveRaster& raster, int graph, bool screen)
{
    // The graph index is used unchecked here, so the caller must pass one that the layout holds.
    const Rect& g = d_->layout_.graph[static_cast<std::size_t>(graph)];
    const Rect& clip = raster.Clip();
    GridInput in;
    in.graph = g;
    // The grid is limited to the overlap of graph and clip: a graph from x 100 to 500 with a clip
    // from 200 to 800 gives 200 to 500. The full graph is passed as well, in in.graph.
    in.area = {std::max(g.left, clip.left), std::max(g.top, clip.top), std::min(g.right, clip.right),
               std::min(g.bottom, clip.bottom)};
    in.voltDivisions = d_->layout_.voltDivisions;
    in.pixelsPerVoltDiv = d_->layout_.pixelsPerVoltDiv;
    in.pixelsPerTimeDiv = d_->layout_.pixelsPerTimeDiv;
    in.step = d_->state_.volt.Current();
    in.gridType = d_->settings_.gridType;
    in.auxSolidH = d_->settings_.gridAuxLineTypeH != 0;
    in.auxSolidV = d_->settings_.gridAuxLineTypeV != 0;
    in.screen = screen;
    in.sizing = IsSizing();
    const StepRatio r = d_->state_.time.Current();
    // Without samples the first displayed index counts as 0, and without a source the trigger does
    // too, so the grid can be drawn before a recording is loaded.
    const std::int64_t first = d_->state_.SampleCount() ? d_->state_.displayFirst : 0;
    const IWaveOverlaySource* source = OverlaySource();
    const std::int64_t trigger = source ? source->TriggerSample() : 0;
    in.triggerPixels = TriggerPixels(first, d_->state_.scrollPosition, trigger, r.numerator, r.denominator);
    // The same conversion with first sample and trigger at 0 leaves just the scroll position,
    // expressed in pixels at the current time step.
    in.scrollPixels = TriggerPixels(0, d_->state_.scrollPosition, 0, r.numerator, r.denominator);
    in.auxColor = Pens().MapColorOrBlack(d_->settings_.gridAuxLineColor);
    in.emphasisColor = Pens().MapColorOrBlack(d_->settings_.gridEmpLineColor);
    in.dotColor = Pens().MapColorOrBlack(d_->settings_.gridDotColor);
    DrawGridLines(raster, in);
}

// ---------------------------------------------------------------------------------------------------------
// Gauges

GaugeScale CWaveView::GaugeScaleOf(const GaugeColumn& gauge)
{
    // Collects what is needed to turn a row of the gauge into a value. The conversion to physical
    // units is chosen here: the view's own scaling when that is on, otherwise the overlay source.
    // With neither, scale.physical stays unset.
    GaugeScale scale;
    const CChDispInfo& r = *gauge.record;
    scale.voltDivisions = d_->layout_.voltDivisions;
    scale.position = r.position;
    scale.zoom = r.zoom;
    scale.ratio = d_->state_.MappingInput().scaleRatio;
    const int kind = gauge.pulse ? kKindPulse : kKindAnalog;
    const int block = r.block, channel = r.channel;
    if (Scaling()) {
        // Block, channel and kind are captured by value, so the function does not depend on the
        // record. It does hold this, and the other branch holds the source pointer, so the scale
        // must not outlive them; DrawOneGauge uses it within one call.
        scale.physical = [this, block, channel, kind](double d) { return RawToPhysical(block, channel, d, kind); };
    } else if (const IWaveOverlaySource* source = OverlaySource()) {
        scale.physical = [source, block, channel, pulse = gauge.pulse](double d) {
            return pulse ? source->PulseDivToPhysical(block, channel, d) : source->AnalogDivToPhysical(block, channel, d);
        };
    }
    return scale;
}

void CWaveView::DrawGauges(QPainter& painter, int graph)
{
    GaugeSet& set = d_->settings_.gauges[0];
    // The graph index is checked before it is used on the layout and slot arrays below. Nothing is
    // painted for a graph beyond the current count.
    if (!GaugesShown() || set.type == kGaugeNone || graph < 0 || graph >= std::clamp(d_->layout_.graphCount, 0, kGraphCountLimit))
        return;
    // Number style and label bits have to be set before the loop: DrawOneGauge calls
    // FormatGaugeValue and ComposeGaugeLabel without passing either of them.
    SetGaugeNumStyle(d_->settings_.gageNumStyle);
    SetGaugeLabelBits(0, set.drawInfo);
    // The configured number of gauges counts for the multiple type alone; the other types ask for
    // one.
    const int n = set.type == kGaugeMultiple ? set.multiNum : 1;
    // Analog positions are passed as they are and pulse positions carry kGaugeSlotPulse, so analog
    // 3 and pulse 3 stay distinct. A logic drag, or no known kind, becomes -2, because gauges show
    // analog and pulse records.
    const int dragged = d_->dragKind_ == 0 ? d_->dragPosition_ : d_->dragKind_ == 2 ? (d_->dragPosition_ | kGaugeSlotPulse) : -2;
    GaugeSlots& gaugeSlots = d_->gaugeSlots_[static_cast<std::size_t>(std::clamp(GetWaveGroup(), 0, kWaveGroupCount - 1))]
                                   [static_cast<std::size_t>(graph)];
    const std::vector<GaugeColumn> gauges =
        ChooseGauges(CurrentGroup(), graph, n, d_->layout_.gaugeBand[static_cast<std::size_t>(graph)], set.mode, dragged, gaugeSlots);
    painter.save();
    // Axis and ticks are one pixel thick and would blur with antialiasing, so it is off for shapes
    // and on for text.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBackgroundMode(Qt::TransparentMode);
    for (const GaugeColumn& gauge : gauges)
        DrawOneGauge(painter, gauge, graph);
    painter.restore();
}

// Paints one gauge in its column: the axis with its ticks along the right edge, then the texts in
// the arrangement of the gauge type, and last the zero mark. The column's right and bottom are
// treated as the first pixel outside it, while QRect::bottom() is the last one inside, hence the
// many corrections by one.
void CWaveView::DrawOneGauge(QPainter& p, const GaugeColumn& gauge, int graph)
{
    const CChDispInfo& r = *gauge.record;
    const Rect& col = gauge.rect;
    const Rect& g = d_->layout_.graph[static_cast<std::size_t>(graph)];
    const int top = col.top, bottom = col.bottom, left = col.left, right = col.right;
    const int vd = d_->layout_.voltDivisions;
    const int ppv = d_->layout_.pixelsPerVoltDiv;
    const VoltStep step = d_->state_.volt.Current();
    const QColor lineColor = ToQColor(Pens().MapColorOrBlack(r.color));
    const QColor textColor = ToQColor(Pens().MapColorOrBlack(d_->settings_.gageTextColor));

    // Axis and ticks.
    const int axisBottom = IsDrawingMetafile() ? bottom - 1 : bottom;
    // The axis is the last pixel column inside the gauge. It ends one pixel earlier in a metafile.
    // The height is kept from going negative for a column without height.
    p.fillRect(QRect(right - 1, top, 1, std::max(0, axisBottom - top)), lineColor);
    for (const GaugeTick& t : GaugeTicks(right, top, vd, ppv, step))
        p.fillRect(QRect(t.left, t.y, t.right - t.left, 1), lineColor);

    // Texts.
    const IWaveOverlaySource* source = OverlaySource();
    std::string unit, comment, name;
    // Without a source the unit, comment and name stay empty, and the gauge still gets its axis,
    // ticks and values.
    if (source) {
        unit = Trimmed(gauge.pulse ? source->PulseUnit(r.block, r.channel) : source->AnalogUnit(r.block, r.channel));
        comment = Trimmed(gauge.pulse ? source->PulseComment(r.block, r.channel)
                                      : source->AnalogComment(r.block, r.channel, true));
        name = gauge.pulse ? source->PulseName(r.block, r.channel) : source->AnalogName(r.block, r.channel);
    }
    // The source's name is replaced by what GaugeChannelName makes of it, which also receives
    // whether several sets are shown, the block and the channel.
    name = GaugeChannelName(name, d_->state_.facts.MultiSet(), r.block, r.channel);
    const GaugeScale scale = GaugeScaleOf(gauge);
    const std::string unitText = GaugeUnitText(unit);
    const std::string perDiv = GaugePerDivText(scale.ValuePerDiv(), unit);
    const int bits = d_->settings_.gauges[0].drawInfo;
    // Rows are counted in volt divisions from the top, so valueText(0) is the value at the upper
    // edge and valueText(vd) the one at the lower edge.
    const auto valueText = [&](double k) { return ToText(FormatGaugeValue(scale.ValueAtRow(k))); };
    p.setPen(textColor);

    const QFont valueFont = FontFromLogFont(d_->settings_.gageFont);
    const QFontMetrics vfm(valueFont);
    const int th = vfm.height();
    const int type = d_->settings_.gauges[0].type;

    if (type == kGaugeUpperLower) {
        p.setFont(valueFont);
        // Texts end 8 pixels left of the column's right edge, which keeps them clear of the axis
        // and leaves room for ticks.
        QRect topRect(left, top + 1, (right - 8) - left, th);
        p.drawText(topRect, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, valueText(0));
        // freeTop and, further down, freeBottom bound the height left for the upright texts. The
        // unit line, when shown, pushes freeTop down.
        int freeTop = topRect.bottom() + 1;
        if (bits & kGaugeLabelUnit) {
            const QRect unitRect = topRect.translated(0, th + 2);
            p.drawText(unitRect, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, ToText(unitText));
            freeTop = unitRect.bottom() + 1;
        }
        const QRect bottomRect(left, bottom - 1 - th, (right - 8) - left, th);
        p.drawText(bottomRect, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, valueText(vd));
        const int freeBottom = bottomRect.top();
        const QFont vertFont = FontFromLogFont(d_->settings_.gageVertFont);
        const QFontMetrics hfm(vertFont);
        const int vh = hfm.height();
        p.setFont(vertFont);
        // When the values already fill the column, freeBottom can lie above freeTop; the height is
        // then 0 and not negative.
        const QRect freeArea(left, freeTop, right - left, std::max(0, freeBottom - freeTop));
        const auto upward = [&](const std::string& text, int x) {
            const QString s = ToText(text);
            const int len = hfm.horizontalAdvance(s);
            // The text runs upward from start and is centred in the free height. With freeTop 40,
            // freeBottom 240 and a length of 100 it starts at 140 + 50 = 190 and ends at 90. A
            // length of 300 would start at 290, so it is held at 240 and the excess is at the
            // upper end.
            const int start = std::min(freeBottom, (freeTop + freeBottom) / 2 + len / 2);
            DrawUpwardText(p, s, x, start, len + 1, vh, freeArea);
        };
        // Two upright lines lie side by side, this label to the left of the comment. With right
        // 100 and a text height of 12 they are at x 64 and 78: one text height plus a gap of 2.
        // The label keeps its place when the comment is switched off.
        upward(ComposeGaugeLabel(0, name, "", "", perDiv), right - 8 - 2 * vh - 4);
        if (bits & kGaugeLabelComment)
            upward(comment, right - 8 - vh - 2);
    } else if (type == kGaugeDetail) {
        p.setFont(valueFont);
        const DetailRows rows = DetailGaugeRows(vd, step);
        // The height in pixels between emphasised rows, used below to judge how many text lines
        // fit between two values. A spacing of 0 counts as one division.
        const int s = ppv * std::max(1, step.emphasisSpacing);
        const int textRight = right - 5;
        const auto lineRect = [&](int y) {
            // Centred on its row, moved inside the column at its ends.
            QRect rc(left, y - th / 2 - 1, textRight - left, th + 2);
            if (rc.top() < top)
                rc.moveTop(top);
            // bottom is the first row below the column and rc.bottom() the last row inside the
            // rectangle, so equality already means one row too many. For th 14 and y 100 the
            // rectangle covers rows 92 to 107.
            if (rc.bottom() >= bottom)
                rc.moveBottom(bottom - 1);
            return rc;
        };
        // Values and the unit first; a label line that would cover one of them is left out.
        std::vector<QRect> taken;
        // Draws one line if it has text and lies wholly within the column, and records its
        // rectangle. Values and unit pass label as false and are not tested for overlap; labels
        // give way to what was drawn earlier. The result tells the label loops whether the line
        // was used up.
        const auto put = [&](const QRect& rc, const std::string& text, bool label) {
            const QString t = ToText(text);
            if (t.isEmpty() || rc.top() < top || rc.bottom() >= bottom)
                return false;
            // Line rectangles share their one-pixel margins with their neighbours.
            const QRect inner = rc.adjusted(0, 1, 0, -1);
            // With th 14 rectangles are 16 rows high but 15 apart, so rows 0 to 15 and 15 to 30
            // share row 15. Reduced to 1 to 14 and 16 to 29 they no longer meet, and adjacent
            // lines are accepted.
            if (label && std::any_of(taken.begin(), taken.end(), [&](const QRect& o) {
                    return o.adjusted(0, 1, 0, -1).intersects(inner);
                }))
                return false;
            // A label too wide for the line is aligned left, so its beginning stays readable and
            // its end is cut by the rectangle. This local right hides the column edge of the same
            // name inside the lambda.
            const bool right = !label || vfm.horizontalAdvance(t) <= rc.width();
            p.drawText(rc, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine, t);
            taken.push_back(rc);
            return true;
        };
        QRect middleRect;
        for (std::size_t i = 0; i < rows.rows.size(); ++i) {
            const int k = rows.rows[i];
            const QRect rc = lineRect(top + k * ppv);
            put(rc, FormatGaugeValue(scale.ValueAtRow(k)), false);
            // The unit goes under the first value if two lines take less than the distance s. With
            // th 14 they take 30 pixels: s of 40 shows the unit, s of 30 does not.
            if (i == 0 && (bits & kGaugeLabelUnit) && 2 * (th + 1) < s)
                put(rc.translated(0, th + 1), unitText, false);
            if (static_cast<int>(i) == rows.middle)
                middleRect = rc;
        }
        // The rectangle stays null when rows.middle matches no listed row, and the labels are then
        // left out.
        if (!middleRect.isNull()) {
            const std::string nameText = (bits & kGaugeLabelNumber) ? name : std::string();
            const std::string commentText = (bits & kGaugeLabelComment) ? comment : std::string();
            const std::string perDivText = (bits & kGaugeLabelPerDiv) ? perDiv : std::string();
            if (rows.middle == 0) {
                // Below the top value, while the column holds the lines needed.
                const std::array<std::pair<const std::string*, int>, 3> below{
                    {{&commentText, 3}, {&nameText, 4}, {&perDivText, 5}}};
                int line = 1;
                for (const auto& [text, needed] : below) {
                    if (text->empty())
                        continue;
                    // The number beside each text is the count of lines the column must hold for
                    // it. With th 14 and a column of 70 pixels, 3 lines take 45 and 4 take 60, so
                    // comment and name may be drawn; 5 would take 75, which ends the loop before
                    // the value per division.
                    if (needed * (th + 1) > bottom - top)
                        break;
                    if (put(middleRect.translated(0, line * (th + 1)), *text, true))
                        ++line;
                }
            } else {
                // Lines that fit between the middle row and the value above it: with s 60 and th
                // 14 that is 4. If the row above is the first one, where the unit may stand
                // beneath the value, one line less is allowed.
                const int room = s / (th + 1) - (rows.middle == 1 ? 1 : 0);
                const std::array<const std::string*, 3> above{&perDivText, &nameText, &commentText};
                int line = 1;
                // Lines are stacked upward from the middle value, so the value per division stands
                // closest to it and the comment highest. Empty texts take up no line.
                for (const std::string* text : above) {
                    if (text->empty())
                        continue;
                    if (line > room)
                        break;
                    if (put(middleRect.translated(0, -line * (th + 1)), *text, true))
                        ++line;
                }
            }
        }
    } else if (type == kGaugeMultiple) {
        QFont vertFont = FontFromLogFont(d_->settings_.gageVertFont);
        const QRect area(left, top + 1, (right - 8) - left, (bottom - 1) - (top + 1));
        const QString topText = valueText(0);
        const QString bottomText = valueText(vd);
        // A smaller font, one step at a time, until the wider value fits the column's height.
        int px = vertFont.pixelSize() > 0 ? vertFont.pixelSize() : QFontMetrics(vertFont).height();
        // QFont::pixelSize() is -1 for a font set by point size, and the font's height then serves
        // as the starting size. The loop stops at 3 pixels even if the text is still too long,
        // which keeps the size positive.
        while (px > 3 && std::max(QFontMetrics(vertFont).horizontalAdvance(topText),
                                  QFontMetrics(vertFont).horizontalAdvance(bottomText)) > area.height()) {
            vertFont.setPixelSize(--px);
        }
        const QFontMetrics mfm(vertFont);
        const int vh = mfm.height();
        p.setFont(vertFont);
        const QRect column(left, top, right - left, bottom - top);
        int freeTop = area.top();
        // QRect::bottom() is inclusive; adding one makes freeBottom the first row below the area,
        // so freeBottom minus freeTop is the free height.
        int freeBottom = area.bottom() + 1;
        // Two upright columns are available: x1 next to the axis and x2 to its left. With right 60
        // and a text height of 12 they are 40 and 29.
        const int x1 = right - 8 - vh;
        const int x2 = right - 8 - 2 * vh + 1;
        bool secondTaken = false;
        const int topLen = mfm.horizontalAdvance(topText);
        // The top value takes its place first and moves freeTop down by its length plus one pixel,
        // so what follows cannot touch it. If it is too long even at the smallest font, it is left
        // out.
        if (topLen <= freeBottom - freeTop) {
            // Written upward from the top: its end is at the top.
            DrawUpwardText(p, topText, x1, freeTop + topLen, topLen + 1, vh, column);
            freeTop += topLen + 1;
        }
        const int bottomLen = mfm.horizontalAdvance(bottomText);
        if (bottomLen <= freeBottom - freeTop) {
            DrawUpwardText(p, bottomText, x1, freeBottom, bottomLen + 1, vh, column);
            freeBottom -= bottomLen + 1;
        } else {
            // No room is left beside the top value, so the bottom value moves to the second
            // column. secondTaken then keeps the label from being written over it.
            DrawUpwardText(p, bottomText, x2, area.bottom() + 1, bottomLen + 1, vh, column);
            secondTaken = true;
        }
        const QString label = ToText(ComposeGaugeLabel(0, name, comment, unitText, ""));
        const int labelLen = mfm.horizontalAdvance(label);
        const int space = freeBottom - freeTop;
        // The label is centred between the two values in the first column if it fits there.
        // Otherwise it takes the second column, and if the bottom value is already there it is not
        // drawn.
        if (labelLen <= space) {
            const int start = (freeTop + freeBottom) / 2 + labelLen / 2;
            DrawUpwardText(p, label, x1, start, labelLen + 1, vh, QRect(left, freeTop, right - left, space));
        } else if (!secondTaken) {
            // In the second column; what does not fit is cut at the column's top.
            DrawUpwardText(p, label, x2, area.bottom() + 1, labelLen + 1, vh, column);
        }
    }

    if (d_->settings_.gageZeroPosY) {
        const double zp = r.position;
        // The mark is drawn for positions from -1 to 1, both included. Its row is computed from
        // the graph's edges and not the gauge column's, so that it lines up with the waveform.
        if (zp >= -1.0 && zp <= 1.0) {
            p.setPen(lineColor);
            p.setBrush(lineColor);
            DrawGaugeTriangle(&p, 0, right - 2, ZeroPositionRow(g.top, g.bottom, zp), g.top, g.bottom - 1);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Time axis

void CWaveView::DrawTimeAxis(QPainter& painter)
{
    // Cleared before the early returns, so the rectangle of an earlier paint does not remain when
    // the middle text is no longer shown. It is set again only when type 2 draws that text.
    d_->timeAxisTextRect_ = {};
    if (d_->state_.SampleCount() == 0 || !d_->settings_.time || d_->settings_.timeType == 0)
        return;
    const IWaveOverlaySource* source = OverlaySource();
    if (!source)
        return;
    // The axis takes its left and right from the lowest graph. The count is held at 1 or more, so
    // that the index below stays valid with a count of 0.
    const int graphs = std::clamp(d_->layout_.graphCount, 1, kGraphCountLimit);
    const Rect& g = d_->layout_.graph[static_cast<std::size_t>(graphs - 1)];
    const StepRatio r = d_->state_.time.Current();
    TimeAxisInput in;
    in.graphLeft = g.left;
    in.graphRight = g.right;
    in.top = d_->layout_.timeAxisBand.top;
    in.height = d_->settings_.timeHeight;
    in.pixelsPerTimeDiv = d_->layout_.pixelsPerTimeDiv;
    in.timeDivisions = d_->layout_.timeDivisions;
    in.numerator = r.numerator;
    in.denominator = r.denominator;
    in.first = d_->state_.displayFirst;
    in.scroll = d_->state_.scrollPosition;
    in.trigger = source->TriggerSample();

    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(FontFromLogFont(d_->settings_.timeFont));
    painter.setPen(ToQColor(Pens().MapColorOrBlack(d_->settings_.timeTextColor)));
    const int notation = d_->settings_.timeNotation;
    const bool ms = d_->settings_.timeMilliSec;
    // Type 2 writes the positions at both ends and a text between them. Type 0 has already
    // returned, and other types get a label for each entry of GridTimeLabels.
    if (d_->settings_.timeType == 2) {
        const TimeAxisEnds ends = EndTimeLabels(in);
        painter.drawText(ToQ(ends.left.rect), Qt::AlignLeft | Qt::AlignTop,
                         PositionToText(source->PositionText(ends.left.index, notation, false, true, ms)));
        painter.drawText(ToQ(ends.right.rect), Qt::AlignRight | Qt::AlignTop,
                         PositionToText(source->PositionText(ends.right.index, notation, false, true, ms)));
        if (!ends.middle.IsEmpty()) {
            // The step is clamped because it indexes the label table.
            const auto stepIndex = static_cast<std::size_t>(std::clamp(d_->state_.time.step, 0, kTimeStepMax - 1));
            const std::string text = TimeAxisMiddleText(source->InPlaceEditText(), d_->state_.time.label[stepIndex]);
            // The middle text goes through ToText, not PositionToText, because it can contain text
            // of the recording's code page.
            painter.drawText(ToQ(ends.middle), Qt::AlignHCenter | Qt::AlignTop, ToText(text));
            d_->timeAxisTextRect_ = ends.middle;
        }
    } else {
        for (const TimeAxisLabel& label : GridTimeLabels(in))
            painter.drawText(ToQ(label.rect), Qt::AlignHCenter | Qt::AlignTop,
                             PositionToText(source->PositionText(label.index, notation, true, true, ms)));
    }
    painter.restore();
}

// ---------------------------------------------------------------------------------------------------------
// CH markers

void CWaveView::DrawChMarkers(QPainter& painter)
{
    // The marker rectangles are emptied before the early return, and DrawChMarkerAt sets those of
    // markers it draws. A hidden or switched-off marker thus leaves no old rectangle for the
    // lookups to return.
    d_->logicMarkerRects_.fill({});
    d_->pulseMarkerRects_.fill({});
    d_->analogMarkerRects_.fill({});
    if (d_->state_.SampleCount() == 0 || !d_->settings_.chMarker)
        return;
    const WaveGroup& group = CurrentGroup();
    // During a marker drag just the dragged channel is drawn, or its unit in the case of logic.
    // Logic comes first, then pulse, then analog, so later kinds cover earlier ones where markers
    // overlap.
    const bool dragging = (d_->chMarkerMode_ & kChMarkerModeDragBit) != 0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(FontFromLogFont(d_->settings_.chMarkerFont));
    const auto graphOf = [](const CChDispInfo& r) { return r.graph; };
    if (d_->settings_.chMarkerLogic) {
        // The count is limited to the size of the record tables, which also bounds the index into
        // the marker rectangles.
        const int count = static_cast<int>(std::min<std::uint32_t>(group.logicCount, kMaxLogicRecords));
        if (!dragging) {
            // Counting down paints the lowest index last, so it ends up on top where markers
            // overlap.
            for (int i = count - 1; i >= 0; --i)
                DrawLogicChMarker(painter, i, graphOf(group.logic[static_cast<std::size_t>(i)]));
        } else if (d_->dragKind_ == 1 && d_->dragPosition_ >= 0 && d_->dragPosition_ < count) {
            // The whole unit of the dragged channel, highest bit first.
            const CChDispInfo& d = group.logic[static_cast<std::size_t>(d_->dragPosition_)];
            const int unit = d.channel / 4;
            // A unit is 4 channels; in data format 14, units from 4 on move in blocks of 16
            // channels. Channel 37 is in unit 9: there the block is 32 to 47, in other formats the
            // unit is 36 to 39.
            const bool fourUnits = d_->state_.facts.dataFormat == 14 && unit >= 4;
            const int firstChannel = fourUnits ? (unit / 4) * 16 : unit * 4;
            const int channels = fourUnits ? 16 : 4;
            for (int c = firstChannel + channels - 1; c >= firstChannel; --c) {
                const int i = FindLogicIndex(d.block, c);
                // A channel of the unit without a record in the group has a negative index and is
                // skipped.
                if (i >= 0)
                    DrawLogicChMarker(painter, i, graphOf(group.logic[static_cast<std::size_t>(i)]));
            }
        }
    }
    if (d_->settings_.chMarkerPulse) {
        const int count = static_cast<int>(std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords));
        for (int i = 0; i < count; ++i)
            if (!dragging || (d_->dragKind_ == 2 && d_->dragPosition_ == i))
                DrawPulseChMarker(painter, i, graphOf(group.pulse[static_cast<std::size_t>(i)]));
    }
    if (d_->settings_.chMarkerAnalog) {
        // Analog markers follow BuildDrawOrder instead of the record index, so e.index, not the
        // place in the loop, selects record and rectangle.
        for (const DrawOrderEntry& e : BuildDrawOrder(group))
            if (!dragging || (d_->dragKind_ == 0 && d_->dragPosition_ == e.index))
                DrawAnalogChMarker(painter, e.index, graphOf(group.analog[static_cast<std::size_t>(e.index)]));
    }
    painter.restore();
}

// Finds the row at which the marker of an analog or pulse channel points. Normally this is the
// value of the last sample on screen. The zero position is used instead when the marker mode asks
// for it, when data is absent or lost, or when the channel or its row mapping cannot be used.
int CWaveView::ChMarkerValueRow(const CChDispInfo& r, bool pulse, int graph) const
{
    const auto gi = static_cast<std::size_t>(graph);
    const Rect& g = d_->layout_.graph[gi];
    if (ChMarkerAtZeroPosition(d_->chMarkerMode_))
        return ZeroPositionRow(g.top, g.bottom, r.position);
    const std::uint8_t* data = d_->source_ ? d_->source_->GetSampleData(0) : nullptr;
    // Non-null data implies that source_ is set, so the second test may follow the pointer. The
    // order of the two tests matters.
    if (!data || d_->source_->Lost(0))
        return ZeroPositionRow(g.top, g.bottom, r.position);
    const WaveformFrame frame = MakeFrame(data, d_->source_->GetSampleDataSize(0), 1);
    const SampleChannel ch = pulse ? MakePulseChannel(frame.area, r) : MakeAnalogChannel(frame.area, r);
    const RowMapping rows =
        MakeRowMapping(r, ch.kind, g.top, d_->layout_.originY[gi], d_->layout_.halfHeight[gi], d_->layout_.voltDivisions,
                       d_->layout_.pixelsPerVoltDiv);
    if (!ch.valid || !rows.Usable())
        return ZeroPositionRow(g.top, g.bottom, r.position);
    const StepRatio ratio = d_->state_.time.Current();
    const std::int64_t columns = std::int64_t{d_->layout_.graphWidth} + 1;
    // Samples covered by the graph's columns, rounded up. A width of 500 gives 501 columns; at a
    // ratio of 1/4 that is (501 + 3) / 4 = 126 samples, at 2/1 it is 1002. The denominator is held
    // at 1 or more to avoid division by zero.
    const std::int64_t onScreen =
        (columns * ratio.numerator + std::max(1, ratio.denominator) - 1) / std::max(1, ratio.denominator);
    // With first 1000, scroll 200 and 126 samples on screen the last index is 1325, or displayLast
    // if that is smaller. The sum is done in 64 bits so that large positions do not overflow.
    const std::int64_t last = std::min<std::int64_t>(d_->state_.displayLast,
                                                     std::int64_t{d_->state_.displayFirst} + d_->state_.scrollPosition + onScreen - 1);
    // The run has a length of one sample, so its maximum is the value itself.
    const RunExtremes v = ReadRun(ch, last, 1);
    return rows.LimitedRow(v.max);
}

// Shared by the three marker kinds: places the marker at the row, draws its outline and fill, then
// the label. hitRect is written just when the marker is drawn, and relies on DrawChMarkers having
// emptied it before.
void CWaveView::DrawChMarkerAt(QPainter& p, const CChDispInfo& r, int graph, int row, const std::string& label,
                               Rect& hitRect)
{
    const ChMarkerPlacement m =
        PlaceChMarker(d_->chMarkerMetrics_, d_->layout_.chMarkerColumn[static_cast<std::size_t>(graph)], row);
    if (!m.drawn)
        return;
    QPolygon polygon;
    for (const ChMarkerPoint& pt : m.points)
        polygon << QPoint(pt.x, pt.y);
    p.setPen(QPen(ToQColor(Pens().MapColorOrBlack(d_->settings_.chMarkerBorderColor)), 1));
    p.setBrush(ToQColor(Pens().MapColor(r.color, 1, kWhite)));
    p.drawPolygon(polygon);
    hitRect = m.rect;
    const Rect& lr = m.labelRect;
    // Without a label, or without room for one, the marker shape is still drawn and keeps its
    // rectangle.
    if (!label.empty() && !lr.IsEmpty()) {
        p.setPen(ToQColor(Pens().MapColorOrBlack(d_->settings_.chMarkerTextColor)));
        p.drawText(ToQ(lr), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ToText(label));
    }
}

// Resolves the record and its texts, then leaves the drawing to DrawChMarkerAt. Records that are
// missing, hidden or assigned to a graph outside the layout get no marker. With several sets the
// name is made from block and channel; otherwise it is the source's, or empty without one.
void CWaveView::DrawAnalogChMarker(QPainter& p, int position, int graph)
{
    const CChDispInfo* r = AnalogRecordAt(static_cast<unsigned>(position));
    if (!r || !r->show || graph < 0 || graph >= std::clamp(d_->layout_.graphCount, 0, kGraphCountLimit))
        return;
    const IWaveOverlaySource* source = OverlaySource();
    const std::string name = d_->state_.facts.MultiSet() ? ChMarkerChannelName(r->block, r->channel)
                             : source                 ? source->AnalogName(r->block, r->channel)
                                                      : std::string();
    const std::string comment = source ? Trimmed(source->AnalogComment(r->block, r->channel, true)) : std::string();
    DrawChMarkerAt(p, *r, graph, ChMarkerValueRow(*r, false, graph), ChMarkerLabel(d_->settings_.chMarkerType, name, comment),
                   d_->analogMarkerRects_[static_cast<std::size_t>(position)]);
}

// Follows the same steps as the analog marker; passing true to ChMarkerValueRow makes it read the
// pulse channel's data.
void CWaveView::DrawPulseChMarker(QPainter& p, int position, int graph)
{
    const CChDispInfo* r = PulseRecordAt(static_cast<unsigned>(position));
    if (!r || !r->show || graph < 0 || graph >= std::clamp(d_->layout_.graphCount, 0, kGraphCountLimit))
        return;
    const IWaveOverlaySource* source = OverlaySource();
    const std::string name = d_->state_.facts.MultiSet() ? ChMarkerChannelName(r->block, r->channel)
                             : source                 ? source->PulseName(r->block, r->channel)
                                                      : std::string();
    const std::string comment = source ? Trimmed(source->PulseComment(r->block, r->channel)) : std::string();
    DrawChMarkerAt(p, *r, graph, ChMarkerValueRow(*r, true, graph), ChMarkerLabel(d_->settings_.chMarkerType, name, comment),
                   d_->pulseMarkerRects_[static_cast<std::size_t>(position)]);
}

// Unlike the other two kinds, a logic marker does not follow the sample value. Its row comes from
// the record's offset within the graph.
void CWaveView::DrawLogicChMarker(QPainter& p, int position, int graph)
{
    const CChDispInfo* r = LogicRecordAt(static_cast<unsigned>(position));
    if (!r || !r->show || graph < 0 || graph >= std::clamp(d_->layout_.graphCount, 0, kGraphCountLimit))
        return;
    const auto gi = static_cast<std::size_t>(graph);
    // Logic texts are addressed by unit and bit: channel 9 is unit 2, bit 1.
    const int unit = r->channel / 4, bit = r->channel % 4;
    const IWaveOverlaySource* source = OverlaySource();
    const std::string name = d_->state_.facts.MultiSet() ? ChMarkerLogicName(r->block, unit, bit)
                             : source                 ? source->LogicName(r->block, unit, bit)
                                                      : std::string();
    const std::string comment = source ? Trimmed(source->LogicComment(r->block, unit, bit)) : std::string();
    const int half = d_->layout_.halfHeight[gi];
    // The offset is a fraction of half the graph's height, measured upward from the middle. With
    // top 100, half 200 and an offset of 0.5 the row is 100 + 200 - 100 = 200.
    const int row = d_->layout_.graph[gi].top + half - TruncateHeight(r->pixelOffset * half);
    DrawChMarkerAt(p, *r, graph, row, ChMarkerLabel(d_->settings_.chMarkerType, name, comment),
                   d_->logicMarkerRects_[static_cast<std::size_t>(position)]);
}

// ---------------------------------------------------------------------------------------------------------
// Remark band

void CWaveView::DrawRemark(QPainter& painter)
{
    // Both lists describe the band as last painted, so they are emptied before the checks that may
    // end the paint early.
    d_->remarkRows_.clear();
    d_->remarkTexts_.clear();
    if (!d_->settings_.remark)
        return;
    const Rect& band = d_->layout_.remarkBand;
    const RemarkRows& rows = d_->layout_.remark;
    if (band.IsEmpty() || rows.rowHeight <= 0)
        return;
    // firstRow is used only while the band scrolls; otherwise the rows start at 0. The codes are
    // kept in the order in which they are painted.
    d_->remarkRows_ = RemarkRowCodes(CurrentGroup(), rows.scrolls ? rows.firstRow : 0, rows.visibleRows);
    const IWaveOverlaySource* source = OverlaySource();
    const WaveGroup& group = CurrentGroup();
    // The limited counts of analog and pulse records serve below as offsets for the row numbers of
    // later kinds.
    const std::uint32_t analog = std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords);
    const std::uint32_t pulse = std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords);
    ChannelRowLabelInput labelInput;
    labelInput.graphCount = d_->layout_.graphCount;
    labelInput.multiSet = d_->state_.facts.MultiSet();
    labelInput.remarkType = d_->settings_.remarkType;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(FontFromLogFont(d_->settings_.remarkFont));
    const QColor figureColor = ToQColor(Pens().MapColorOrBlack(PaletteColors().windowText));
    const QColor textColor = ToQColor(Pens().MapColorOrBlack(d_->settings_.remarkTextColor));
    const int h = rows.rowHeight;
    // The swatch is 3 pixels smaller than the row and starts 3 pixels into the band, so it ends
    // where the text begins: for a row of 18 it covers offsets 3 to 17 and the text starts at 18.
    const int side = h - 3;
    // A scrolling band begins its rows 10 pixels down instead of 3.
    int y = band.top + (rows.scrolls ? 10 : 3);
    const int x = band.left + 3;
    for (const int code : d_->remarkRows_) {
        const bool isLogic = (code & kRemarkRowLogic) != 0;
        const bool isPulse = (code & kRemarkRowPulse) != 0;
        // The low 16 bits hold the record's index and the flags tested above lie outside them. A
        // code with neither flag is an analog record.
        const int index = code & 0xFFFF;
        const CChDispInfo& r = isLogic ? group.logic[static_cast<std::size_t>(index)]
                               : isPulse ? group.pulse[static_cast<std::size_t>(index)]
                                         : group.analog[static_cast<std::size_t>(index)];
        const QRect swatch(x, y + 1, side, side);
        if (r.show) {
            painter.fillRect(swatch, ToQColor(Pens().MapColor(r.color, 1, kWhite)));
            const double sw = side, sh = side;
            QPolygon figure;
            if (isLogic) {
                // Points are fractions of the swatch with y growing downward, so 0.75 is the low
                // level and 0.25 the high one: a single pulse. For a side of 15 they fall on rows
                // 11 and 3.
                for (const auto& [fx, fy] : std::array<std::pair<double, double>, 6>{
                         {{0, 0.75}, {1.0 / 3, 0.75}, {1.0 / 3, 0.25}, {2.0 / 3, 0.25}, {2.0 / 3, 0.75}, {1, 0.75}}})
                    figure << QPoint(swatch.left() + static_cast<int>(fx * sw), swatch.top() + static_cast<int>(fy * sh));
            } else {
                // Analog and pulse records share this figure, one wave starting and ending at half
                // height.
                for (const auto& [fx, fy] : std::array<std::pair<double, double>, 6>{
                         {{0, 0.5}, {0.2, 0.25}, {0.4, 0.25}, {0.6, 0.75}, {0.8, 0.75}, {1, 0.5}}})
                    figure << QPoint(swatch.left() + static_cast<int>(fx * sw), swatch.top() + static_cast<int>(fy * sh));
            }
            painter.setPen(QPen(figureColor, 1));
            painter.drawPolyline(figure);
        } else {
            // A hidden channel: an empty framed swatch crossed by both diagonals.
            painter.setPen(QPen(figureColor, 1));
            painter.setBrush(Qt::NoBrush);
            // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
            // height, so it is reduced by one to stay inside the swatch.
            painter.drawRect(swatch.adjusted(0, 0, -1, -1));
            painter.drawLine(swatch.topLeft(), swatch.bottomRight());
            painter.drawLine(swatch.bottomLeft(), swatch.topRight());
        }
        if (source) {
            // GetChannelRowLabel is given one running number: analog records first, then pulse,
            // then logic. With 8 analog and 2 pulse records, logic index 3 becomes row 13.
            const int row = isLogic ? static_cast<int>(analog + pulse) + index
                            : isPulse ? static_cast<int>(analog) + index
                                      : index;
            const QRect textRect(band.left + h, y, band.right - (band.left + h), h - 1);
            painter.setPen(textColor);
            // A label longer than the band loses its middle, so that the graph and the unit at its ends stay.
            const QString label = painter.fontMetrics().elidedText(
                ToText(GetChannelRowLabel(*source, group, labelInput, row, -1)), Qt::ElideMiddle, textRect.width());
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
            // Stores the text as painted, shortened where it was too long. Without a source no
            // texts are stored, although remarkRows_ is filled.
            d_->remarkTexts_.push_back(label);
        }
        // The position advances for hidden channels and without a source too, so row n of
        // remarkRows_ lies n row heights below the first.
        y += h;
    }
    painter.restore();
}

}  // namespace quon
