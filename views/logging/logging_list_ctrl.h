#pragma once
// The logging table: an owner-drawn list of up to 2^31 - 1 rows under a header of columns. Nothing is kept
// per row: the list knows its row count, its top row and its selection as ranges of rows, and each paint
// reads only the rows it draws from its row source.
#include "views/logging/core/logging_cells.h"

#include <QAbstractScrollArea>
#include <QIcon>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QHeaderView;
class QStandardItemModel;

namespace quon {

class CLoggingListCtrl : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CLoggingListCtrl(QWidget* parent = nullptr);
    ~CLoggingListCtrl() override;

    // ---- Columns
    // Replaces the columns: titles and widths.
    void SetColumns(const std::vector<std::string>& titles, const std::vector<int>& widths);
    int ColumnCount() const;
    int ColumnWidth(int column) const;
    void SetColumnTitle(int column, const std::string& title);
    std::string ColumnTitle(int column) const;
    QHeaderView* Header() const { return header_; }

    // ---- Rows
    // False, leaving the list as it was, for more rows than the limit.
    bool SetItemCount(std::int64_t count);
    std::int64_t ItemCount() const { return count_; }
    void SetMaxItemCount(std::int64_t limit) { maxCount_ = limit; }
    void SetRowSource(ILoggingRowSource* source) { source_ = source; }
    // The image-list index of a row's icon, -1 for none.
    std::function<int(std::int64_t row)> rowIcon;
    void SetIcons(std::vector<QIcon> icons) { icons_ = std::move(icons); }
    int RowHeight() const { return rowHeight_; }
    std::int64_t TopRow() const;
    int RowsPerPage() const;
    // Scrolls so that the row is the top row (as far as the rows allow).
    void SetTopRow(std::int64_t row);
    void EnsureVisible(std::int64_t row);
    void RedrawItems(std::int64_t first, std::int64_t last);
    // Rows row .. row + count - 1 read through the source.
    std::vector<std::string> RowTexts(std::int64_t row) const;
    // The row under a viewport point; -1 below the last row.
    std::int64_t RowAt(const QPoint& viewportPoint) const;
    int ColumnAt(int viewportX) const;

    // ---- Selection: ranges of rows, sorted and apart
    void SelectOnly(std::int64_t row);
    void SelectRange(std::int64_t first, std::int64_t last);
    void ClearSelection();
    const std::vector<std::pair<std::int64_t, std::int64_t>>& Selection() const { return selection_; }
    std::int64_t SelectedCount() const;
    bool IsSelected(std::int64_t row) const;
    std::int64_t FocusRow() const { return focus_; }

    // ---- Tint of the section rows
    void SetTint(bool on) { tint_ = on; viewport()->update(); }
    void SetTintRows(std::int64_t first, std::int64_t last);
    std::int64_t TintStart() const { return tintStart_; }
    std::int64_t TintEnd() const { return tintEnd_; }
    // The tint of a background colour: 0x51010 more, or less when the value is that large already.
    static unsigned TintColorValue(unsigned background);

    // The text shown in a cell of `width` pixels and its alignment: the first column from the left; the
    // others 6 pixels in, cut with "..." and then from the left when wider than the cell less 12 pixels,
    // else from the right.
    static std::pair<QString, Qt::Alignment> CellLayout(const QString& text, const QFontMetrics& metrics, int width,
                                                        bool firstColumn);
    // The column width that shows `text` whole. Columns widen to the widest text they show; a double click
    // on a header border fits the column to the rows in view.
    static int CellWidth(const QString& text, const QFontMetrics& metrics, bool firstColumn);
    // The text room of a cell of `width` pixels.
    static int CellTextRoom(int width, bool firstColumn);

signals:
    // The list scrolled, or a key or the wheel went to it: the view passes its top row on.
    void scrolled();
    void selectionChanged();
    void contextMenuAsked(const QPoint& globalPos, bool keyboard);
    // Keys the view takes (Ctrl+C, Ctrl+F); accepted when the view used them.
    void commandKey(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UpdateScrollBars();
    void PlaceHeader();
    void MoveFocus(std::int64_t row, bool extend);
    // Widens the columns to the rows' texts (rows x columns texts, row by row).
    void FitColumns(const std::vector<std::string>& texts, int rows, bool exact, int onlyColumn = -1);
    void FitColumnToRowsInView(int column);

    QHeaderView* header_ = nullptr;
    QStandardItemModel* columns_ = nullptr;
    ILoggingRowSource* source_ = nullptr;
    std::vector<QIcon> icons_;
    // The widest cell width met per column; only a wider text widens a column the user narrowed.
    std::vector<int> fitted_;
    std::int64_t count_ = 0;
    std::int64_t maxCount_ = kMaxLoggingRows;
    int rowHeight_ = 18;
    std::vector<std::pair<std::int64_t, std::int64_t>> selection_;
    std::int64_t anchor_ = -1;
    std::int64_t focus_ = -1;
    bool tint_ = true;
    std::int64_t tintStart_ = -1;
    std::int64_t tintEnd_ = -1;
};

}  // namespace quon
