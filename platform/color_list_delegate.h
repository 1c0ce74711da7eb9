#pragma once
// Paints the cells of the colour list: swatch, glyph, check box and texts shortened with "...".
#include <QStyledItemDelegate>

namespace quon {

class CColorListCtrl;

class ColorListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ColorListDelegate(CColorListCtrl* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void PaintFirstColumn(QPainter* painter, const QStyleOptionViewItem& option, int row, bool highlighted) const;
    void PaintSwatch(QPainter* painter, const QRect& swatch, int kind, int state, unsigned colour) const;

    CColorListCtrl* m_list;
};

// The glyph of a kind as polyline points in a swatch at (x0, y0) of size w x h; empty for other kinds.
std::vector<QPoint> GlyphPoints(int kind, int x0, int y0, int w, int h);

}  // namespace quon
