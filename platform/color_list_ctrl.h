#pragma once
// The channel list of the tool windows: one row per channel with a colour swatch and a glyph of the
// channel's kind, an on/off state toggled by clicking the swatch, optional check boxes, sorting by a
// column as text, number or number with an SI prefix, and the rows as text for the clipboard.
// The parent is told about changes through signals emitted synchronously, before the call returns.
#include "common/color.h"
#include "platform/color_list_item.h"

#include <QIcon>
#include <QList>
#include <QTreeView>

#include <vector>

class QFontMetrics;
class QLineEdit;

namespace quon {

class ColorListModel;
class ColorListDelegate;

class CColorListCtrl : public QTreeView {
    Q_OBJECT
public:
    enum SortMethod { SortText = 0, SortNumber = 1, SortSiNumber = 2 };
    enum RowsToCopy { AllRows = 0, SelectedRows = 1 };
    enum Separator { TabSeparator = 0, CommaSeparator = 1 };
    static constexpr int kStateImageWidth = 16;
    static constexpr int kSmallIconSize = 16;
    // Pixels a value cell keeps beside its text (6 on either side), and a label beside its text.
    static constexpr int kValueCellReserve = 12;
    static constexpr int kLabelCellReserve = 4;

    explicit CColorListCtrl(QWidget* parent = nullptr);
    ~CColorListCtrl() override;

    // Width -1: the title's width + 20. Returns the column's index, or -1.
    int InsertColumn(const QString& title, int position, int width = -1, Qt::Alignment alignment = Qt::AlignLeft);
    bool SetColumnTitle(int column, const QString& title);
    // Removes every column; rows keep their records but lose their texts.
    void DeleteAllColumns();
    int GetColumnCount() const;

    // Returns the row's index, or -1.
    int InsertRow(int position, const QString& text, int id, ColorRef colour, int kind, int state, int image = -1);
    bool DeleteRow(int row);
    void DeleteAllRows();
    int GetRowCount() const;

    // Accessors answer safely for a row outside the list: no record, id -1, kind -1, state 0, value 0.
    CColorListItem* GetRowItem(int row) const;
    int GetRowId(int row) const;
    int GetRowKind(int row) const;
    int GetRowState(int row) const;
    int GetRowUserValue(int row) const;
    bool SetRowUserValue(int row, int value);
    bool SetRowColor(int row, ColorRef colour);
    bool SetRowState(int row, int state);
    bool SetRowId(int row, int id);
    // Takes id, state, colour and kind from another record.
    bool SetRowFromItem(int row, const CColorListItem& from);
    bool SetRowText(int row, int column, const QString& text);
    QString GetRowText(int row, int column) const;
    bool SetRowImage(int row, int image);

    // The n-th selected row in row order; the last selected one when fewer are selected; -1 when none.
    int GetSelectedRow(int n) const;
    bool IsRowSelected(int row) const;
    void DeselectRow(int row);

    // Method 0 text (first sort Z to A), 1 number, 2 number with an SI prefix (first sort ascending);
    // any other method sorts nothing. The column's direction flips in every case.
    void SortByColumn(int method, int column);
    int GetSortColumn() const { return m_sortColumn; }

    // Header line and rows, fields separated by TAB or comma, lines ended by CR LF.
    QString GetRowsAsText(int which, int separator) const;

    void SetSwatchClickMode(bool on);
    bool GetSwatchClickMode() const { return m_swatchClickMode; }
    // Check boxes in front of every row (state image 1 unchecked, 2 checked).
    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const { return m_checkBoxes; }
    bool GetRowCheck(int row) const;
    bool SetRowCheck(int row, bool checked);
    void SetSmallImages(const QList<QIcon>& images);

    void SetFullRowSel(bool on);
    bool GetFullRowSel() const { return m_fullRowSel; }
    void SetClientWidthSel(bool on);
    bool GetClientWidthSel() const { return m_clientWidthSel; }
    void SetShowSelAlways(bool on);
    bool GetShowSelAlways() const { return m_showSelAlways; }
    void SetTextColor(ColorRef colour);
    void SetTextBkColor(ColorRef colour);
    void SetBkColor(ColorRef colour);
    ColorRef GetTextColor() const { return m_textColor; }
    ColorRef GetTextBkColor() const { return m_textBkColor; }
    ColorRef GetBkColor() const { return m_bkColor; }

    // Where the parts of a row lie in viewport coordinates; empty rectangles for parts the row lacks.
    struct RowLayout {
        QRect row;
        QRect label;
        QRect checkBox;
        QRect icon;
        QRect swatch;
        QRect text;
    };
    RowLayout GetRowLayout(int row) const;
    bool IsRowHighlighted(int row) const;

    // The text cut to fit `width` with `reserve` pixels to spare, ending in "..." when cut; never splits
    // a character. When nothing fits, the first character and "...".
    static QString ShortenText(const QString& text, const QFontMetrics& metrics, int width, int reserve);
    // A value text cut in its middle, so that its sign, leading digits and exponent stay readable.
    static QString ShortenValueText(const QString& text, const QFontMetrics& metrics, int width, int reserve);

    // The column width that shows `text` whole in `column` (the first column with its check box, icon
    // and swatch). Columns widen to their widest text as texts are set; a double click on a header border
    // fits the column to its texts.
    int TextCellWidth(int column, const QString& text) const;
    int RowHeight() const;

    // In-place editing of a row's label (the text of column 0), opened by the owner over that cell with
    // `text`, at most `maxLength` characters. Enter ends it confirmed, Esc cancelled, and the edit losing the
    // focus (a click elsewhere in the list) confirmed; labelEditEnded tells the owner, which writes the cell.
    bool EditLabel(int row, const QString& text, int maxLength);
    // Ends a running label edit; nothing when none runs.
    void EndLabelEdit(bool confirmed);
    QLineEdit* LabelEdit() const { return m_labelEdit; }
    int LabelEditRow() const { return m_labelEditRow; }

    ColorListModel* Model() const { return m_model; }
    const QList<QIcon>& SmallImages() const { return m_smallImages; }

signals:
    void checkChanged(int row);
    void stateChanged(int row);
    void rowSelected(int row);
    void rowDeselected(int row);
    void columnClicked(int column);
    void labelEditEnded(int row, const QString& text, bool confirmed);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    std::vector<int> SelectedRowList() const;
    void ApplyColors();

    ColorListModel* m_model;
    ColorListDelegate* m_delegate;
    QList<QIcon> m_smallImages;
    bool m_fullRowSel = true;
    bool m_swatchClickMode = false;
    bool m_checkBoxes = false;
    bool m_clientWidthSel = false;
    bool m_showSelAlways = true;
    int m_sortColumn = -1;
    void FitColumnToText(int column, const QString& text);

    std::vector<int> m_fitWidths;
    QLineEdit* m_labelEdit = nullptr;
    int m_labelEditRow = -1;
    ColorRef m_textColor;
    ColorRef m_textBkColor;
    ColorRef m_bkColor;
};

}  // namespace quon
