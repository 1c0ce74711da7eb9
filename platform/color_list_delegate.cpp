/*
 * Draws the cells of the channel list, asking the list for geometry, colours and highlight, and
 * its model for the texts. paint draws value cells itself and hands column 0 to PaintFirstColumn,
 * which places check box, icon, swatch and label by GetRowLayout and passes the swatch to
 * PaintSwatch. While drawing column 0 it also writes the check box and swatch rectangles into the
 * row's record, so the record says where these parts last appeared. With full row selection off,
 * cells go to Qt's stock painting instead.
 */
#include "platform/color_list_delegate.h"

#include "common/draw_primitives.h"
#include "platform/color_list_ctrl.h"
#include "platform/color_list_model.h"
#include "platform/painter_draw_sink.h"
#include "platform/qt_color.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace quon {

// Corners lie at integer fractions of the swatch, multiplied before dividing so that rounding does
// not add up: with w = 14, 4 * w / 5 gives 11, while 4 * (w / 5) would give 8. A 16 x 12 swatch at
// (0, 0) turns kind 0 into (0,6), (3,3), (6,3), (9,9), (12,9), (16,6). The end point x0 + w lies
// one pixel right of the swatch's last column.
std::vector<QPoint> GlyphPoints(int kind, int x0, int y0, int w, int h)
{
    switch (kind) {
    case 0:
        return {{x0, y0 + h / 2},           {x0 + w / 5, y0 + h / 4},         {x0 + 2 * w / 5, y0 + h / 4},
                {x0 + 3 * w / 5, y0 + 3 * h / 4}, {x0 + 4 * w / 5, y0 + 3 * h / 4}, {x0 + w, y0 + h / 2}};
    case 1:
        return {{x0, y0 + 3 * h / 4},           {x0 + 2 * w / 5, y0 + 3 * h / 4}, {x0 + 2 * w / 5, y0 + h / 4},
                {x0 + 4 * w / 5, y0 + h / 4},   {x0 + 4 * w / 5, y0 + 3 * h / 4}, {x0 + w, y0 + 3 * h / 4}};
    case 2:
        return {{x0, y0 + 3 * h / 4},           {x0 + w / 5, y0 + 3 * h / 4},     {x0 + w / 5, y0 + h / 4},
                {x0 + 2 * w / 5, y0 + h / 4},   {x0 + 2 * w / 5, y0 + 3 * h / 4}, {x0 + 3 * w / 5, y0 + 3 * h / 4},
                {x0 + 3 * w / 5, y0 + h / 4},   {x0 + 4 * w / 5, y0 + h / 4},     {x0 + 4 * w / 5, y0 + 3 * h / 4},
                {x0 + w, y0 + 3 * h / 4}};
    // The first point comes again at the end, because a polyline does not close itself.
    case 3:
        return {{x0 + w / 6, y0 + 5 * h / 6}, {x0 + 2 * w / 6, y0 + 2 * h / 6}, {x0 + 5 * w / 6, y0 + h / 6},
                {x0 + 4 * w / 6, y0 + 4 * h / 6}, {x0 + w / 6, y0 + 5 * h / 6}};
    // Kind -1, the push-button swatch, lands here too; PaintSwatch then draws no polyline.
    default:
        return {};
    }
}

namespace {

std::vector<DrawPoint> ToDrawPoints(const std::vector<QPoint>& pts)
{
    std::vector<DrawPoint> out;
    out.reserve(pts.size());
    for (const QPoint& p : pts)
        out.push_back({p.x(), p.y()});
    return out;
}

// A two-level 3-D edge: the outer level raised, the inner one raised or sunken (a bump).
void DrawButtonEdge(QPainter* p, const QRect& r, const QPalette& pal, bool raised)
{
    // Right and bottom sides come last, so the top right and bottom left corners take the
    // bottomRight colour. A rectangle without area is skipped, as happens to the inner level of a
    // swatch 2 pixels wide.
    auto frame = [p](const QRect& f, const QColor& topLeft, const QColor& bottomRight) {
        if (f.width() <= 0 || f.height() <= 0)
            return;
        p->fillRect(QRect(f.left(), f.top(), f.width(), 1), topLeft);
        p->fillRect(QRect(f.left(), f.top(), 1, f.height()), topLeft);
        p->fillRect(QRect(f.left(), f.bottom(), f.width(), 1), bottomRight);
        p->fillRect(QRect(f.right(), f.top(), 1, f.height()), bottomRight);
    };
    frame(r, pal.color(QPalette::Midlight), pal.color(QPalette::Shadow));
    const QRect inner = r.adjusted(1, 1, -1, -1);
    if (raised)
        frame(inner, pal.color(QPalette::Light), pal.color(QPalette::Dark));
    else
        frame(inner, pal.color(QPalette::Dark), pal.color(QPalette::Light));
}

}  // namespace

// The list is also the QObject parent and so destroys the delegate; m_list is a plain back
// pointer.
ColorListDelegate::ColorListDelegate(CColorListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

QSize ColorListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // As wide as the cell's whole text with the margins paint keeps, so that fitting a column shows it.
    return {m_list->TextCellWidth(index.column(), m_list->Model()->Text(index.row(), index.column())),
            std::max(option.fontMetrics.height() + 4, CColorListCtrl::kStateImageWidth + 2)};
}

void ColorListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The stock painting takes text and alignment from the model's data(), which offers no role
    // for swatch, check box or icon; the record's rectangles are left as they were.
    if (!m_list->GetFullRowSel()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const int row = index.row();
    const bool highlighted = m_list->IsRowHighlighted(row);
    const QPalette& pal = m_list->palette();
    // Pairs with the restore at the end: font, pen, brush and clip set for this cell must not
    // reach the next one.
    painter->save();
    painter->setFont(option.font);
    if (index.column() == 0) {
        PaintFirstColumn(painter, option, row, highlighted);
    } else {
        const QRect cell = option.rect;
        painter->setClipRect(cell);
        painter->fillRect(cell, highlighted ? pal.color(QPalette::Highlight) : ToQColor(m_list->GetTextBkColor()));
        painter->setPen(highlighted ? pal.color(QPalette::HighlightedText) : ToQColor(m_list->GetTextColor()));
        const QString text = m_list->Model()->Text(row, index.column());
        // Value cells lose their middle, never the exponent or the unit at their end.
        const QString shown = CColorListCtrl::ShortenValueText(text, option.fontMetrics, cell.width(),
                                                                CColorListCtrl::kValueCellReserve);
        // A shortened text starts at the left edge; a whole one follows its column. The mask drops
        // vertical flags, since AlignVCenter is added when drawing.
        Qt::Alignment align = Qt::AlignLeft;
        if (shown == text)
            align = m_list->Model()->ColumnAlignment(index.column()) & Qt::AlignHorizontal_Mask;
        // The 6 pixels on either side add up to kValueCellReserve, so the text gets the width it
        // was shortened for: 68 pixels in a cell of 80.
        painter->drawText(cell.adjusted(6, 0, -6, 0), align | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    painter->restore();
}

// A row without a record still gets its check box, icon and label; only the swatch is left out.
// The backgrounds are filled before the clip is set, so they reach the cell's last pixel column
// while the parts drawn later stop one short.
void ColorListDelegate::PaintFirstColumn(QPainter* painter, const QStyleOptionViewItem& option, int row,
                                         bool highlighted) const
{
    const QPalette& pal = m_list->palette();
    const CColorListCtrl::RowLayout layout = m_list->GetRowLayout(row);
    CColorListItem* item = m_list->GetRowItem(row);
    const QRect cell = option.rect;
    // The highlight starts at the label; check box and icon stand on the list's background.
    painter->fillRect(QRect(cell.left(), cell.top(), layout.label.left() - cell.left(), cell.height()),
                      ToQColor(m_list->GetBkColor()));
    // QRect::right() is left + width - 1, hence the + 1: a cell from 0 to 99 with its label at 40
    // gets 60 pixels.
    painter->fillRect(QRect(layout.label.left(), cell.top(), cell.right() + 1 - layout.label.left(), cell.height()),
                      highlighted ? pal.color(QPalette::Highlight) : ToQColor(m_list->GetTextBkColor()));
    // The rest keeps one pixel off the next column.
    painter->setClipRect(cell.adjusted(0, 0, -1, 0));

    // Emptied first, so that a row no longer showing a check box does not keep the rectangle of an
    // earlier paint. The swatch's rectangle is treated the same way below.
    if (item)
        item->checkBoxRect = QRect();
    if (!layout.checkBox.isEmpty()) {
        QStyleOptionButton box;
        box.rect = layout.checkBox;
        box.state = QStyle::State_Enabled |
                    (m_list->GetRowCheck(row) ? QStyle::State_On : QStyle::State_Off);
        box.palette = pal;
        m_list->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, m_list);
        if (item)
            item->checkBoxRect = layout.checkBox;
    }

    if (!layout.icon.isEmpty()) {
        // An index of -1 or past the end of the image list draws nothing, and the icon's space
        // stays blank.
        const int image = m_list->Model()->Image(row);
        if (image >= 0 && image < m_list->SmallImages().size())
            m_list->SmallImages()[image].paint(painter, layout.icon, Qt::AlignCenter,
                                               highlighted ? QIcon::Selected : QIcon::Normal);
    }

    if (item) {
        item->swatchRect = QRect();
        if (!layout.swatch.isEmpty()) {
            item->swatchRect = layout.swatch;
            PaintSwatch(painter, layout.swatch, item->kind, item->state, item->colour);
        }
    }

    painter->setPen(highlighted ? pal.color(QPalette::HighlightedText) : ToQColor(m_list->GetTextColor()));
    const QString shown = CColorListCtrl::ShortenText(m_list->Model()->Text(row, 0), option.fontMetrics,
                                                      layout.text.width(), CColorListCtrl::kLabelCellReserve);
    painter->drawText(layout.text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// Works from back to front: colour, glyph, then the edge, which goes over glyph ends that touch
// the border.
void ColorListDelegate::PaintSwatch(QPainter* painter, const QRect& swatch, int kind, int state,
                                    unsigned colour) const
{
    painter->fillRect(swatch, ToQColor(colour));
    // Width 0 makes a cosmetic pen, one pixel wide whatever the painter's scale.
    painter->setPen(QPen(Qt::black, 0));
    painter->setBrush(Qt::NoBrush);
    PainterDrawSink sink(*painter);
    const std::vector<DrawPoint> glyph = ToDrawPoints(GlyphPoints(kind, swatch.x(), swatch.y(), swatch.width(),
                                                                  swatch.height()));
    if (!glyph.empty())
        sink.Polyline(glyph);
    // Kind -1 looks like a button in swatch click mode: raised at state 0, pressed in at any other
    // state. Other swatches get a rectangle whose right and bottom are passed as one past the last
    // pixel.
    if (m_list->GetSwatchClickMode() && kind == -1)
        DrawButtonEdge(painter, swatch, m_list->palette(), state == 0);
    else
        DrawRectFrame(sink, swatch.left(), swatch.top(), swatch.right() + 1, swatch.bottom() + 1, false);
}

}  // namespace quon
