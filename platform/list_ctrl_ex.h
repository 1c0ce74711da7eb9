#pragma once
// A report-view list (rows of columns) with helpers that take texts or string-table ids.
#include <QTreeWidget>

#include <vector>

namespace quon {

class CListCtrlEx : public QTreeWidget {
    Q_OBJECT
public:
    explicit CListCtrlEx(QWidget* parent = nullptr);

    // Lines between the cells.
    void SetGridLines(bool on);

    // Inserts a column before `column` (at the end when beyond it); `align` applies to every cell in it.
    int InsertColumn(int column, const QString& title, Qt::Alignment align, int width,
                     const QIcon& icon = {});
    int InsertColumn(int column, int titleId, Qt::Alignment align, int width, const QIcon& icon = {});
    void SetColumnTitle(int column, const QString& title);
    void SetColumnImage(int column, const QIcon& icon);

    // Inserts a row before `row` (appended when beyond the end) with the text of column 0 and
    // `data` as its item data; returns the row.
    int InsertItem(int row, const QString& text, const QVariant& data = {}, const QIcon& icon = {});
    int InsertItem(int row, int textId, const QVariant& data = {}, const QIcon& icon = {});
    void SetItemText(int row, int column, const QString& text, const QIcon& icon = {});
    void SetItemText(int row, int column, int textId, const QIcon& icon = {});
    void SetItemImage(int row, const QIcon& icon);

    QString GetItemText(int row, int column) const;
    QVariant GetItemData(int row) const;
    // The first selected row, or -1.
    int GetFirstSelectedRow() const;

private:
    std::vector<Qt::Alignment> m_align;
};

}  // namespace quon
