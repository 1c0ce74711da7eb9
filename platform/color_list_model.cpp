/*
 * Holds the list's columns and rows and tells the views about changed cells, titles and structure
 * through Qt's model signals. A row carries its texts, an image index, a check state and a record
 * it owns through a unique_ptr. Its texts may be fewer than the columns: Text reads missing ones
 * as empty, and SetText fills up to the column it writes. Reorder takes a finished permutation;
 * the model itself compares nothing.
 */
#include "platform/color_list_model.h"

namespace quon {

ColorListModel::ColorListModel(QObject* parent) : QAbstractTableModel(parent) {}

ColorListModel::~ColorListModel() = default;

// A valid parent is a cell, and cells have no children; a count above 0 for one would make the
// tree view show nested rows.
int ColorListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ColorListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ColorListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !IsValidRow(index.row()))
        return {};
    if (role == Qt::DisplayRole)
        return Text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(ColumnAlignment(index.column()) | Qt::AlignVCenter);
    return {};
}

QVariant ColorListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ColumnTitle(section);
    return {};
}

// Without ItemIsEditable the view opens no editor of its own; labels are edited through
// CColorListCtrl::EditLabel.
Qt::ItemFlags ColorListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// A position past the end appends: 5 with two columns becomes 2. A negative one returns -1 and
// changes nothing.
int ColorListModel::InsertColumn(int position, const QString& title, Qt::Alignment alignment)
{
    if (position < 0)
        return -1;
    const int at = std::min(position, static_cast<int>(columns_.size()));
    beginInsertColumns({}, at, at);
    columns_.insert(columns_.begin() + at, Column{title, alignment, false});
    // Texts from the new column on shift right to stay under their titles. Rows with fewer texts
    // need no change, since missing ones read as empty.
    for (Row& r : rows_)
        if (at < r.texts.size())
            r.texts.insert(at, QString());
    endInsertColumns();
    return at;
}

// Images, check states and records survive. The texts must go, or columns added later would show
// the old ones.
void ColorListModel::RemoveAllColumns()
{
    beginResetModel();
    columns_.clear();
    for (Row& r : rows_)
        r.texts.clear();
    endResetModel();
}

bool ColorListModel::SetColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return false;
    columns_[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
    return true;
}

QString ColorListModel::ColumnTitle(int column) const
{
    return column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[column].title : QString();
}

Qt::Alignment ColorListModel::ColumnAlignment(int column) const
{
    return column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[column].alignment
                                                                     : Qt::Alignment(Qt::AlignLeft);
}

bool ColorListModel::ColumnDirection(int column) const
{
    return column >= 0 && column < static_cast<int>(columns_.size()) && columns_[column].direction;
}

// Changes just the flag; no row moves and no signal is sent.
void ColorListModel::FlipColumnDirection(int column)
{
    if (column >= 0 && column < static_cast<int>(columns_.size()))
        columns_[column].direction = !columns_[column].direction;
}

// Takes over the record, which is destroyed with the parameter when a negative position is
// refused. The text goes to column 0; texts for further columns come into being through SetText.
int ColorListModel::InsertRow(int position, const QString& text, std::unique_ptr<CColorListItem> item, int image,
                              int check)
{
    if (position < 0)
        return -1;
    const int at = std::min(position, static_cast<int>(rows_.size()));
    beginInsertRows({}, at, at);
    Row row;
    row.texts.append(text);
    row.image = image;
    row.check = check;
    row.item = std::move(item);
    rows_.insert(rows_.begin() + at, std::move(row));
    endInsertRows();
    return at;
}

// The row's record is destroyed with it, so pointers to it obtained from Item become invalid.
bool ColorListModel::RemoveRow(int row)
{
    if (!IsValidRow(row))
        return false;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    return true;
}

void ColorListModel::Clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

CColorListItem* ColorListModel::Item(int row) const
{
    return IsValidRow(row) ? rows_[row].item.get() : nullptr;
}

// Fills in a missing record with default values. Where Item returns null for a row outside the
// list, at() here throws std::out_of_range.
CColorListItem& ColorListModel::EnsureItem(int row)
{
    auto& item = rows_.at(row).item;
    if (!item)
        item = std::make_unique<CColorListItem>();
    return *item;
}

QString ColorListModel::Text(int row, int column) const
{
    if (!IsValidRow(row) || column < 0)
        return {};
    const QStringList& texts = rows_[row].texts;
    return column < texts.size() ? texts[column] : QString();
}

bool ColorListModel::SetText(int row, int column, const QString& text)
{
    if (!IsValidRow(row) || column < 0 || column >= static_cast<int>(columns_.size()))
        return false;
    QStringList& texts = rows_[row].texts;
    // Writing column 3 of a row that has one text first appends three empty ones.
    while (texts.size() <= column)
        texts.append(QString());
    texts[column] = text;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
    return true;
}

int ColorListModel::Image(int row) const { return IsValidRow(row) ? rows_[row].image : -1; }

bool ColorListModel::SetImage(int row, int image)
{
    if (!IsValidRow(row))
        return false;
    rows_[row].image = image;
    RowChanged(row);
    return true;
}

int ColorListModel::Check(int row) const { return IsValidRow(row) ? rows_[row].check : NoCheck; }

bool ColorListModel::SetCheck(int row, int check)
{
    if (!IsValidRow(row))
        return false;
    const int old = rows_[row].check;
    if (old == check)
        return true;
    rows_[row].check = check;
    RowChanged(row);
    // Comes after the new value is stored, so a receiver calling Check reads it. Changes from or
    // to NoCheck refresh the row but do not emit checkChanged.
    if ((old == Unchecked && check == Checked) || (old == Checked && check == Unchecked))
        emit checkChanged(row);
    return true;
}

// With no columns there is no last cell to name, so nothing is sent.
void ColorListModel::RowChanged(int row)
{
    if (IsValidRow(row) && !columns_.empty())
        emit dataChanged(index(row, 0), index(row, static_cast<int>(columns_.size()) - 1));
}

// order[i] is the old row that moves to place i. It must name each row once, because rows are
// moved out and a second mention would find an emptied one; a list of the wrong length changes
// nothing. Records move by pointer, so their addresses stay valid.
void ColorListModel::Reorder(const std::vector<int>& order)
{
    if (order.size() != rows_.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of order: {2, 0, 1} gives {1, 2, 0}, so old row 0 becomes row 1.
    std::vector<int> newRowOf(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        newRowOf[order[i]] = static_cast<int>(i);
    // Read after layoutAboutToBeChanged, because on that signal the selection is saved as
    // persistent indexes. Mapping them to the new rows keeps the selection on the same channels.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from)
        to.append(index(newRowOf[i.row()], i.column()));
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (int old : order)
        sorted.push_back(std::move(rows_[old]));
    rows_ = std::move(sorted);
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace quon
