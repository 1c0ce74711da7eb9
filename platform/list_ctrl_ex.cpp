/*
 * Makes a flat table out of a QTreeWidget, whose top-level items are the rows. InsertColumn shifts
 * the header and the existing rows and records the alignment in `m_align`, from which InsertItem
 * aligns the cells of later rows. The overloads that take a string-table id load the text and call
 * the ones that take a text.
 */
#include "platform/list_ctrl_ex.h"

#include "resources/string_table.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace quon {
namespace {

// Moves the texts, icons and alignments of columns `from`.. one place right.
void ShiftRight(QTreeWidgetItem* item, int from, int count)
{
    // Runs from the right so that each cell is read before it is overwritten: with `count` 4 and
    // `from` 1, 2 goes to 3, then 1 to 2, and 1 is emptied. The row's user data is not moved; it
    // stays in column 0, where GetItemData reads it.
    for (int c = count - 1; c > from; --c) {
        item->setText(c, item->text(c - 1));
        item->setIcon(c, item->icon(c - 1));
        item->setTextAlignment(c, Qt::Alignment::fromInt(item->textAlignment(c - 1)));
    }
    item->setText(from, QString());
    item->setIcon(from, QIcon());
}

// Draws each cell with a line along its right and bottom edges.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cell is painted first, so that its background does not cover the lines.
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
};

QString LoadQString(int id)
{
    return QString::fromStdString(LoadString(id));
}

}  // namespace

CListCtrlEx::CListCtrlEx(QWidget* parent) : QTreeWidget(parent)
{
    // No expanders, as rows have no children. Starting at zero columns keeps columnCount() equal
    // to the size of `m_align`, since InsertColumn adds one to both.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setColumnCount(0);
}

void CListCtrlEx::SetGridLines(bool on)
{
    QAbstractItemDelegate* old = itemDelegate();
    if (on)
        setItemDelegate(new GridDelegate(this));
    else
        setItemDelegate(new QStyledItemDelegate(this));
    // The view does not own its delegate, so the replaced one would otherwise stay until the list
    // is destroyed. One with another parent is left to that parent.
    if (old && old->parent() == this)
        old->deleteLater();
}

int CListCtrlEx::InsertColumn(int column, const QString& title, Qt::Alignment align, int width,
                              const QIcon& icon)
{
    const int count = columnCount();
    column = std::clamp(column, 0, count);
    // Grown first, so that the shift has a free last column to move into; `count + 1` is the new
    // number of columns.
    setColumnCount(count + 1);
    ShiftRight(headerItem(), column, count + 1);
    for (int r = 0; r < topLevelItemCount(); ++r) {
        ShiftRight(topLevelItem(r), column, count + 1);
        // An explicit alignment replaces the default one, vertical centring included, so that is
        // added back.
        topLevelItem(r)->setTextAlignment(column, align | Qt::AlignVCenter);
    }
    m_align.insert(m_align.begin() + column, align | Qt::AlignVCenter);

    headerItem()->setText(column, title);
    headerItem()->setIcon(column, icon);
    headerItem()->setTextAlignment(column, align | Qt::AlignVCenter);
    header()->resizeSection(column, width);
    return column;
}

int CListCtrlEx::InsertColumn(int column, int titleId, Qt::Alignment align, int width, const QIcon& icon)
{
    return InsertColumn(column, LoadQString(titleId), align, width, icon);
}

void CListCtrlEx::SetColumnTitle(int column, const QString& title)
{
    headerItem()->setText(column, title);
}

void CListCtrlEx::SetColumnImage(int column, const QIcon& icon)
{
    headerItem()->setIcon(column, icon);
}

int CListCtrlEx::InsertItem(int row, const QString& text, const QVariant& data, const QIcon& icon)
{
    // A negative row becomes 0 and one past the end is appended: with 5 rows, 99 gives 5. Callers
    // should go on with the returned row, not the one they passed.
    row = std::clamp(row, 0, topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    for (int c = 0; c < static_cast<int>(m_align.size()); ++c)
        item->setTextAlignment(c, m_align[c]);
    item->setText(0, text);
    item->setIcon(0, icon);
    item->setData(0, Qt::UserRole, data);
    insertTopLevelItem(row, item);
    return row;
}

int CListCtrlEx::InsertItem(int row, int textId, const QVariant& data, const QIcon& icon)
{
    return InsertItem(row, LoadQString(textId), data, icon);
}

void CListCtrlEx::SetItemText(int row, int column, const QString& text, const QIcon& icon)
{
    // A row out of range gives a null item and the call does nothing; the getters return an empty
    // string or an invalid QVariant.
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        item->setText(column, text);
        // A null icon means keep the present one, so changing a text does not lose its icon.
        // SetItemImage has no such test and can clear it.
        if (!icon.isNull())
            item->setIcon(column, icon);
    }
}

void CListCtrlEx::SetItemText(int row, int column, int textId, const QIcon& icon)
{
    SetItemText(row, column, LoadQString(textId), icon);
}

void CListCtrlEx::SetItemImage(int row, const QIcon& icon)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setIcon(0, icon);
}

QString CListCtrlEx::GetItemText(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

QVariant CListCtrlEx::GetItemData(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, Qt::UserRole) : QVariant();
}

int CListCtrlEx::GetFirstSelectedRow() const
{
    int first = -1;
    // The selection is not relied on to come in row order, so the smallest index is searched for:
    // rows 7, 2 and 5 give 2.
    for (const QTreeWidgetItem* item : selectedItems()) {
        const int row = indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
        if (row >= 0 && (first < 0 || row < first))
            first = row;
    }
    return first;
}

}  // namespace quon
