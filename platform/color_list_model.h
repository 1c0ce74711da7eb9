#pragma once
// Rows and columns of the colour list: each row's texts, image, check state and its record.
#include "platform/color_list_item.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace quon {

class ColorListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum CheckState { NoCheck = 0, Unchecked = 1, Checked = 2 };

    explicit ColorListModel(QObject* parent = nullptr);
    ~ColorListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int InsertColumn(int position, const QString& title, Qt::Alignment alignment);
    // Removes every column with the rows' texts; the rows stay.
    void RemoveAllColumns();
    bool SetColumnTitle(int column, const QString& title);
    QString ColumnTitle(int column) const;
    Qt::Alignment ColumnAlignment(int column) const;
    // Direction flag of a column: 0 until its first sort, flipped by every sort of it.
    bool ColumnDirection(int column) const;
    void FlipColumnDirection(int column);

    int InsertRow(int position, const QString& text, std::unique_ptr<CColorListItem> item, int image, int check);
    bool RemoveRow(int row);
    void Clear();

    bool IsValidRow(int row) const { return row >= 0 && row < static_cast<int>(rows_.size()); }
    CColorListItem* Item(int row) const;
    // Replaces the row's record, creating one when it has none.
    CColorListItem& EnsureItem(int row);
    QString Text(int row, int column) const;
    bool SetText(int row, int column, const QString& text);
    int Image(int row) const;
    bool SetImage(int row, int image);
    int Check(int row) const;
    // Emits checkChanged when the row's check goes between unchecked and checked.
    bool SetCheck(int row, int check);
    // Repaints the row.
    void RowChanged(int row);

    // Puts the rows in the order given by `order` (order[i] = old row of new row i), keeping persistent
    // indexes (selection, current row) on their rows.
    void Reorder(const std::vector<int>& order);

signals:
    void checkChanged(int row);

private:
    struct Column {
        QString title;
        Qt::Alignment alignment;
        bool direction = false;
    };
    struct Row {
        QStringList texts;
        int image = -1;
        int check = NoCheck;
        std::unique_ptr<CColorListItem> item;
    };

    std::vector<Column> columns_;
    std::vector<Row> rows_;
};

}  // namespace quon
