/*
 * Shows rows whose first cell can hold a check box, an icon and a colour swatch before its label,
 * and lets them be sorted, copied as text, selected and relabelled. Texts, check marks and row
 * records live in the model, while the view keeps the colours, the switches and the widths
 * measured so far. GetRowLayout places the parts of the first cell, and mouse clicks, painting and
 * the label edit all go by it. A text set through the view also goes to FitColumnToText, which can
 * widen its column. A label edit ends through EndLabelEdit, which hands its text to the receivers
 * of a signal.
 */
#include "platform/color_list_ctrl.h"

#include "common/locale.h"
#include "common/number_parse.h"
#include "platform/color_list_delegate.h"
#include "platform/column_fit.h"
#include "platform/color_list_model.h"
#include "platform/qt_color.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <numeric>
#include <string>

namespace quon {
namespace {

// What the sort needs of one row. `empty` is kept apart from `value` so that a blank cell is not
// taken for a zero.
struct SortKey {
    QString text;
    double value = 0;
    bool empty = true;
};

// The leading number times the prefix letter that follows it ("500 mV" is 0.5). Only the letter right
// after the number counts, so that a unit's own letters ("Pa", "rpm") do not scale the value.
double SiValue(const QString& text)
{
    const std::string s = text.toStdString();
    std::size_t consumed = 0;
    const double v = ParseLeadingDouble(s, LocaleDecimalChar(), &consumed);
    std::size_t i = consumed;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    // A factor of 0 means that no prefix follows, either because the text ends there or because
    // the letter is not one; the number then counts as it stands.
    const double factor = i < s.size() ? SiPrefixFactor(s[i]) : 0.0;
    return factor != 0.0 ? v * factor : v;
}

int CompareNumbers(const SortKey& a, const SortKey& b)
{
    // A blank cell ranks below any number, even a negative one, and two blanks are equal. As the
    // caller turns the sign for a downward sort, blanks come first going up and last going down.
    if (a.empty || b.empty)
        return a.empty == b.empty ? 0 : (a.empty ? -1 : 1);
    return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
}

// Changes the record of a valid row, repainting the row when asked; false for an invalid row.
template <typename Change>
bool ChangeItem(ColorListModel& model, int row, bool repaint, Change change)
{
    CColorListItem* item = model.Item(row);
    if (!item)
        return false;
    change(*item);
    if (repaint)
        model.RowChanged(row);
    return true;
}

QString TrimRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

}  // namespace

CColorListCtrl::CColorListCtrl(QWidget* parent)
    : QTreeView(parent), m_model(new ColorListModel(this)), m_delegate(new ColorListDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAllColumnsShowFocus(true);
    // The view's own editing is off; labels are edited through EditLabel.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    m_textColor = ToColorRef(palette().color(QPalette::Text));
    m_textBkColor = ToColorRef(palette().color(QPalette::Base));
    m_bkColor = m_textBkColor;

    // setModel gives the view a new selection model, so this connection has to come after it or it
    // would miss the one in use.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CColorListCtrl::OnSelectionChanged);
    connect(m_model, &ColorListModel::checkChanged, this, &CColorListCtrl::checkChanged);
    connect(header(), &QHeaderView::sectionClicked, this, &CColorListCtrl::columnClicked);
}

CColorListCtrl::~CColorListCtrl() = default;

int CColorListCtrl::InsertColumn(const QString& title, int position, int width, Qt::Alignment alignment)
{
    const int column = m_model->InsertColumn(position, title, alignment);
    if (column < 0)
        return -1;
    // A width of -1 asks for the width of the title plus 20 pixels.
    header()->resizeSection(column, width == -1 ? header()->fontMetrics().horizontalAdvance(title) + 20 : width);
    // The measured widths must stay in step with the columns. With {80, 50} measured, a column put
    // in at 1 gives {80, 0, 50}; one added at the end needs no entry here, because FitColumnToText
    // lengthens the list when a text arrives.
    if (static_cast<std::size_t>(column) < m_fitWidths.size())
        m_fitWidths.insert(m_fitWidths.begin() + column, 0);
    return column;
}

void CColorListCtrl::DeleteAllColumns()
{
    m_model->RemoveAllColumns();
    // Widths left over from the old columns would keep new ones from being widened to their texts.
    m_fitWidths.clear();
}

bool CColorListCtrl::SetColumnTitle(int column, const QString& title) { return m_model->SetColumnTitle(column, title); }

int CColorListCtrl::GetColumnCount() const { return m_model->columnCount(); }

int CColorListCtrl::InsertRow(int position, const QString& text, int id, ColorRef colour, int kind, int state,
                              int image)
{
    auto item = std::make_unique<CColorListItem>();
    item->id = id;
    item->state = state;
    item->colour = colour;
    item->kind = kind;
    // With check boxes on, a new row starts unchecked, as SetCheckBoxes leaves the rows that had
    // no box. The record is moved into the model, so `item` must not be used after this call.
    const int row = m_model->InsertRow(position, text, std::move(item), image,
                                       m_checkBoxes ? ColorListModel::Unchecked : ColorListModel::NoCheck);
    if (row >= 0)
        FitColumnToText(0, text);
    return row;
}

bool CColorListCtrl::DeleteRow(int row) { return m_model->RemoveRow(row); }

void CColorListCtrl::DeleteAllRows()
{
    m_model->Clear();
    // Nothing is measured any more; the next texts widen the columns again.
    std::fill(m_fitWidths.begin(), m_fitWidths.end(), 0);
}

int CColorListCtrl::GetRowCount() const { return m_model->rowCount(); }

CColorListItem* CColorListCtrl::GetRowItem(int row) const { return m_model->Item(row); }

int CColorListCtrl::GetRowId(int row) const
{
    const CColorListItem* item = GetRowItem(row);
    return item ? item->id : -1;
}

int CColorListCtrl::GetRowKind(int row) const
{
    const CColorListItem* item = GetRowItem(row);
    return item ? item->kind : -1;
}

int CColorListCtrl::GetRowState(int row) const
{
    const CColorListItem* item = GetRowItem(row);
    // A row without a record answers 0, just like a row whose state is 0; GetRowId and GetRowKind
    // answer -1 instead.
    return item ? item->state : 0;
}

int CColorListCtrl::GetRowUserValue(int row) const
{
    const CColorListItem* item = GetRowItem(row);
    return item ? item->userValue : 0;
}

bool CColorListCtrl::SetRowUserValue(int row, int value)
{
    return ChangeItem(*m_model, row, false, [&](CColorListItem& item) { item.userValue = value; });
}

bool CColorListCtrl::SetRowColor(int row, ColorRef colour)
{
    return ChangeItem(*m_model, row, true, [&](CColorListItem& item) { item.colour = colour; });
}

bool CColorListCtrl::SetRowState(int row, int state)
{
    return ChangeItem(*m_model, row, true, [&](CColorListItem& item) { item.state = state; });
}

bool CColorListCtrl::SetRowId(int row, int id)
{
    return ChangeItem(*m_model, row, false, [&](CColorListItem& item) { item.id = id; });
}

bool CColorListCtrl::SetRowFromItem(int row, const CColorListItem& from)
{
    if (!m_model->IsValidRow(row))
        return false;
    // The row's own record is changed in place, and four fields are copied. The user value and the
    // sort index stay as they were, so this is not a full copy of `from`.
    CColorListItem& item = m_model->EnsureItem(row);
    item.id = from.id;
    item.state = from.state;
    item.colour = from.colour;
    item.kind = from.kind;
    m_model->RowChanged(row);
    return true;
}

bool CColorListCtrl::SetRowText(int row, int column, const QString& text)
{
    // A text the model refuses must not widen the column.
    if (!m_model->SetText(row, column, text))
        return false;
    FitColumnToText(column, text);
    return true;
}

QString CColorListCtrl::GetRowText(int row, int column) const { return m_model->Text(row, column); }

bool CColorListCtrl::SetRowImage(int row, int image) { return m_model->SetImage(row, image); }

std::vector<int> CColorListCtrl::SelectedRowList() const
{
    std::vector<int> rows;
    // Qt promises no order for the selected rows, so they are sorted; GetSelectedRow and the
    // copied text count on going from top to bottom. The caller gets its own list, which stays the
    // same if the selection changes while it is being walked.
    for (const QModelIndex& i : selectionModel()->selectedRows(0))
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CColorListCtrl::GetSelectedRow(int n) const
{
    const std::vector<int> rows = SelectedRowList();
    if (rows.empty())
        return -1;
    // An `n` out of range gives the last selected row: with rows 2, 5 and 9 selected, 1 gives 5,
    // while 7 and -1 both give 9.
    return n >= 0 && n < static_cast<int>(rows.size()) ? rows[n] : rows.back();
}

bool CColorListCtrl::IsRowSelected(int row) const
{
    return m_model->IsValidRow(row) && selectionModel()->isSelected(m_model->index(row, 0));
}

void CColorListCtrl::DeselectRow(int row)
{
    if (!m_model->IsValidRow(row))
        return;
    selectionModel()->select(m_model->index(row, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // The current row carries the focus rectangle, so it is given up too. NoUpdate keeps this step
    // from touching the selection of the other rows.
    if (currentIndex().row() == row)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void CColorListCtrl::SortByColumn(int method, int column)
{
    m_sortColumn = column;
    const int rows = m_model->rowCount();
    // Each record notes the row's place before this sort, so this has to run before Reorder moves
    // the rows.
    for (int r = 0; r < rows; ++r)
        if (CColorListItem* item = GetRowItem(r))
            item->sortIndex = r;

    if (method >= SortText && method <= SortSiNumber && column >= 0 && column < GetColumnCount()) {
        // Keys are read once per sort, not once per comparison.
        std::vector<SortKey> keys(rows);
        for (int r = 0; r < rows; ++r) {
            SortKey& k = keys[r];
            k.text = m_model->Text(r, column);
            k.empty = k.text.isEmpty();
            if (method == SortNumber)
                k.value = ParseLeadingDouble(k.text.toStdString(), LocaleDecimalChar());
            else if (method == SortSiNumber)
                k.value = SiValue(k.text);
        }
        // The flag turns text and numbers in opposite senses. While it is false, text runs from Z
        // to A but numbers run upward; once it is true, text runs from A to Z and numbers run
        // downward.
        const bool flag = m_model->ColumnDirection(column);
        auto compare = [&](int a, int b) {
            if (method == SortText) {
                const int c = QString::compare(keys[a].text, keys[b].text, Qt::CaseInsensitive);
                return flag ? c : -c;  // the first sort of a column runs Z to A
            }
            const int c = CompareNumbers(keys[a], keys[b]);
            return flag ? -c : c;
        };
        std::vector<int> order(rows);
        std::iota(order.begin(), order.end(), 0);
        // `order` holds old row numbers in their new sequence. The sort is stable, so rows with
        // equal keys keep their order: sorting by name and then by kind leaves the names in order
        // within each kind.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
        m_model->Reorder(order);
    }
    // The direction is flipped after the sort has read it, so that the next sort of this column
    // runs the other way.
    m_model->FlipColumnDirection(column);
}

QString CColorListCtrl::GetRowsAsText(int which, int separator) const
{
    // Any other separator value joins the cells with nothing between them.
    const QString sep = separator == TabSeparator ? QStringLiteral("\t")
                        : separator == CommaSeparator ? QStringLiteral(",")
                                                      : QString();
    const int columns = GetColumnCount();
    QString out;
    for (int c = 0; c < columns; ++c) {
        // Titles are cut to 63 characters before trimming; the cells below are copied at full
        // length.
        out += TrimRight(m_model->ColumnTitle(c).left(63));
        if (c + 1 < columns)
            out += sep;
    }
    out += QStringLiteral("\r\n");

    std::vector<int> rows;
    // Any value other than SelectedRows takes all rows, in the order they are shown.
    if (which == SelectedRows) {
        rows = SelectedRowList();
    } else {
        rows.resize(m_model->rowCount());
        std::iota(rows.begin(), rows.end(), 0);
    }
    for (int r : rows)
        for (int c = 0; c < columns; ++c) {
            out += TrimRight(m_model->Text(r, c));
            out += c + 1 < columns ? sep : QStringLiteral("\r\n");
        }
    return out;
}

void CColorListCtrl::SetSwatchClickMode(bool on)
{
    m_swatchClickMode = on;
    viewport()->update();
}

void CColorListCtrl::SetCheckBoxes(bool on)
{
    m_checkBoxes = on;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        // Turning the boxes on touches only rows without one, so a repeated call keeps the ticks.
        // Turning them off takes the mark from each row, so the ticks are gone when the boxes come
        // back.
        const int check = m_model->Check(r);
        if (on && check == ColorListModel::NoCheck)
            m_model->SetCheck(r, ColorListModel::Unchecked);
        else if (!on)
            m_model->SetCheck(r, ColorListModel::NoCheck);
    }
    viewport()->update();
}

bool CColorListCtrl::GetRowCheck(int row) const { return m_model->Check(row) == ColorListModel::Checked; }

bool CColorListCtrl::SetRowCheck(int row, bool checked)
{
    // A row without a box cannot be ticked, so ticking a whole selection passes over such rows.
    if (m_model->Check(row) == ColorListModel::NoCheck)
        return false;
    return m_model->SetCheck(row, checked ? ColorListModel::Checked : ColorListModel::Unchecked);
}

void CColorListCtrl::SetSmallImages(const QList<QIcon>& images)
{
    m_smallImages = images;
    viewport()->update();
}

void CColorListCtrl::SetFullRowSel(bool on)
{
    if (m_fullRowSel == on)
        return;
    m_fullRowSel = on;
    viewport()->update();
}

void CColorListCtrl::SetClientWidthSel(bool on)
{
    m_clientWidthSel = on;
    viewport()->update();
}

void CColorListCtrl::SetShowSelAlways(bool on)
{
    m_showSelAlways = on;
    viewport()->update();
}

void CColorListCtrl::SetTextColor(ColorRef colour)
{
    m_textColor = colour;
    ApplyColors();
}

void CColorListCtrl::SetTextBkColor(ColorRef colour)
{
    m_textBkColor = colour;
    ApplyColors();
}

void CColorListCtrl::SetBkColor(ColorRef colour)
{
    m_bkColor = colour;
    ApplyColors();
}

void CColorListCtrl::ApplyColors()
{
    QPalette pal = palette();
    // Working on a copy of the current palette leaves its other roles as they are. Base comes from
    // m_bkColor; m_textBkColor has no part in the palette.
    pal.setColor(QPalette::Text, ToQColor(m_textColor));
    pal.setColor(QPalette::Base, ToQColor(m_bkColor));
    setPalette(pal);
    viewport()->update();
}

// Lays out the first cell from left to right, `x` marking where the next part starts. The
// rectangles are in viewport coordinates, so they hold only until the list is scrolled or a column
// is resized. For an invalid row, or without columns, they all stay empty, and a hit test on them
// fails.
CColorListCtrl::RowLayout CColorListCtrl::GetRowLayout(int row) const
{
    RowLayout l;
    if (!m_model->IsValidRow(row) || GetColumnCount() == 0)
        return l;
    const QRect cell = visualRect(m_model->index(row, 0));
    const CColorListItem* item = GetRowItem(row);
    // A quadrilateral row at an odd index shows neither check box nor swatch.
    const bool bare = item && item->kind == 3 && row % 2 == 1;

    int x = cell.left();
    if (m_checkBoxes) {
        // The place of the box is used up even when the row shows none, so that the labels of all
        // rows line up.
        if (item && !bare && m_model->Check(row) != ColorListModel::NoCheck)
            l.checkBox = QRect(x, cell.top(), kStateImageWidth, std::min(kStateImageWidth, cell.height()));
        x += kStateImageWidth;
    }
    if (!m_smallImages.isEmpty()) {
        // An icon that would reach past the column's edge is left out whole, but its place still
        // counts.
        if (x + kSmallIconSize <= cell.right() + 1)
            l.icon = QRect(x, cell.top() + (cell.height() - kSmallIconSize) / 2, kSmallIconSize, kSmallIconSize);
        x += kSmallIconSize;
    }
    l.label = QRect(x, cell.top(), cell.right() + 1 - x, cell.height());

    int textLeft = l.label.left();
    if (item) {
        // The swatch is a square with 2 pixels free above and below. In a cell 20 high with the
        // label area from 0 to 99, it takes x 2 to 17, and the text starts at 20 and is 78 wide,
        // which leaves 2 pixels free on the right.
        const int side = cell.height() - 4;
        const QRect square(l.label.left() + 2, cell.top() + 2, std::max(side, 0), std::max(side, 0));
        if (!bare && side > 0)
            l.swatch = square;
        textLeft = square.left() + square.width();
    }
    l.text = QRect(textLeft + 2, cell.top(), l.label.right() + 1 - 2 - (textLeft + 2), cell.height());

    // QRect::right() is the last pixel inside, hence the + 1 wherever an edge is meant. Hidden
    // columns are passed over in the search for the row's right end.
    int right = cell.right() + 1;
    for (int c = 1; c < GetColumnCount(); ++c)
        if (!header()->isSectionHidden(c))
            right = std::max(right, visualRect(m_model->index(row, c)).right() + 1);
    // The row area starts at the label, so the focus rectangle drawn from it leaves out the check
    // box and the icon.
    l.row = QRect(l.label.left(), cell.top(), right - l.label.left(), cell.height());
    if (m_clientWidthSel)
        l.row.setRight(std::max(l.row.right(), viewport()->width() - 1));
    return l;
}

bool CColorListCtrl::IsRowHighlighted(int row) const
{
    // Without the focus a selected row loses its highlight, unless the selection is set to show
    // always.
    return IsRowSelected(row) && (hasFocus() || m_showSelAlways);
}

QString CColorListCtrl::ShortenText(const QString& text, const QFontMetrics& metrics, int width, int reserve)
{
    if (text.isEmpty() || metrics.horizontalAdvance(text) + reserve <= width)
        return text;
    const QString dots = QStringLiteral("...");
    // What is left for letters once the reserve and the dots are taken off. With a width of 60, a
    // reserve of 10 and dots of 9, 41 pixels remain; at 8 pixels a letter that is five letters and
    // the dots.
    const int budget = width - reserve - metrics.horizontalAdvance(dots);

    // Cut only between whole characters (surrogate pairs and combining marks stay together).
    std::vector<qsizetype> bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary())
        bounds.push_back(p);
    if (bounds.empty())
        return dots;
    // A binary search for the longest beginning that fits, which measures a few candidates rather
    // than one for each character.
    qsizetype lo = 0, hi = static_cast<qsizetype>(bounds.size()) - 1, best = -1;
    while (lo <= hi) {
        const qsizetype mid = (lo + hi) / 2;
        if (metrics.horizontalAdvance(text.left(bounds[mid])) <= budget) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // When not even one character fits, the first is kept all the same, so the result can be wider
    // than `width`.
    return text.left(bounds[best >= 0 ? best : 0]) + dots;
}

QString CColorListCtrl::ShortenValueText(const QString& text, const QFontMetrics& metrics, int width, int reserve)
{
    return ElideValueText(text, metrics, width, reserve);
}

int CColorListCtrl::TextCellWidth(int column, const QString& text) const
{
    const QFontMetrics metrics(font());
    if (column != 0)
        return CellWidthFor(metrics, text, kValueCellReserve);
    // The first column holds check box, icon and swatch before its label.
    int lead = 0;
    if (m_checkBoxes)
        lead += kStateImageWidth;
    if (!m_smallImages.isEmpty())
        lead += kSmallIconSize;
    // This must agree with GetRowLayout: 2 pixels before the swatch, the swatch, then 2 before and
    // 2 after the text. A row height of 20 gives 2 + 16 + 4 = 22. Changing one without the other
    // would cut labels short or leave a gap.
    const int side = std::max(0, RowHeight() - 4);
    lead += 2 + side + 4;
    return lead + CellWidthFor(metrics, text, kLabelCellReserve) + 1;
}

int CColorListCtrl::RowHeight() const
{
    // Worked out from the font and the box size, not from a row on screen, so that a text can be
    // measured before any row is laid out.
    return std::max(QFontMetrics(font()).height() + 4, kStateImageWidth + 2);
}

void CColorListCtrl::FitColumnToText(int column, const QString& text)
{
    if (column < 0 || column >= GetColumnCount() || text.isEmpty())
        return;
    if (static_cast<std::size_t>(column) >= m_fitWidths.size())
        m_fitWidths.resize(static_cast<std::size_t>(column) + 1, 0);
    // Only a text wider than any before widens the column, so that a column the user narrowed stays so
    // until a wider value comes.
    const int width = TextCellWidth(column, text);
    int& fitted = m_fitWidths[static_cast<std::size_t>(column)];
    // With 80 measured and the column narrowed by hand to 40, a text needing 70 changes nothing,
    // while one needing 90 widens the column.
    if (width <= fitted)
        return;
    fitted = width;
    WidenSection(*header(), column, width);
}

void CColorListCtrl::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    auto rowsOf = [](const QItemSelection& s) {
        std::vector<int> rows;
        // A selection lists its cells, so a row of five columns turns up five times; sorting and
        // then dropping repeats leaves one signal for each row.
        for (const QModelIndex& i : s.indexes())
            rows.push_back(i.row());
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        return rows;
    };
    // Rows that lose their selection are reported before the rows that gain it.
    for (int row : rowsOf(deselected))
        if (!IsRowSelected(row))
            emit rowDeselected(row);
    // The selection is asked again before each signal, because a receiver of an earlier one may
    // have changed it in the meantime.
    for (int row : rowsOf(selected))
        if (IsRowSelected(row))
            emit rowSelected(row);
}

void CColorListCtrl::mousePressEvent(QMouseEvent* event)
{
    // A click anywhere in the list ends a label edit as the edit's losing the focus would.
    EndLabelEdit(true);
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton && index.isValid()) {
        const int row = index.row();
        const RowLayout layout = GetRowLayout(row);
        CColorListItem* item = GetRowItem(row);
        if (m_swatchClickMode && item && item->kind != -1 && layout.swatch.contains(pos)) {
            // The clicked row decides the new state for the whole selection. If it is on and the
            // others are off, all end up off; they are not switched one by one. A click on an
            // unselected row changes that row alone.
            const int state = item->state ? 0 : 1;
            SetRowState(row, state);
            emit stateChanged(row);
            if (IsRowSelected(row))
                for (int other : SelectedRowList())
                    if (other != row) {
                        SetRowState(other, state);
                        emit stateChanged(other);
                    }
        }
        if (m_checkBoxes && layout.checkBox.contains(pos)) {
            // As with the swatch, the selected rows take the clicked row's new mark instead of
            // each turning its own.
            const bool checked = !GetRowCheck(row);
            const bool selected = IsRowSelected(row);
            SetRowCheck(row, checked);
            if (selected)
                for (int other : SelectedRowList())
                    if (other != row)
                        SetRowCheck(other, checked);
        }
    }
    // The base class comes last because it changes the selection. Called earlier, a plain click
    // would reduce a selection of several rows to one before the others had been given the new
    // state or mark.
    QTreeView::mousePressEvent(event);
}

bool CColorListCtrl::EditLabel(int row, const QString& text, int maxLength)
{
    if (!m_model->IsValidRow(row) || GetColumnCount() == 0)
        return false;
    // There is one edit pointer, so an open edit is finished, as confirmed, before a new one is
    // made.
    EndLabelEdit(true);
    // Scrolling moves the cells, so the layout has to be read after it for the edit to land on the
    // label.
    scrollTo(m_model->index(row, 0));
    const RowLayout layout = GetRowLayout(row);
    m_labelEdit = new QLineEdit(viewport());
    m_labelEdit->setObjectName(QStringLiteral("labelEdit"));
    if (maxLength > 0)
        m_labelEdit->setMaxLength(maxLength);
    m_labelEdit->setText(text);
    m_labelEdit->selectAll();
    m_labelEdit->setGeometry(layout.text.adjusted(-2, 0, 0, 0));
    // The filter is how Return, Enter, Escape and the loss of focus reach eventFilter.
    m_labelEdit->installEventFilter(this);
    m_labelEditRow = row;
    m_labelEdit->show();
    m_labelEdit->setFocus();
    return true;
}

void CColorListCtrl::EndLabelEdit(bool confirmed)
{
    if (!m_labelEdit)
        return;
    QLineEdit* edit = m_labelEdit;
    const int row = m_labelEditRow;
    const QString text = edit->text();
    // Cleared first: ending the edit moves the focus, which must not end it twice.
    m_labelEdit = nullptr;
    m_labelEditRow = -1;
    edit->removeEventFilter(this);
    edit->hide();
    // The edit may still be in the middle of handling the event that ended it, so it is deleted
    // later, from the event loop, and not here.
    edit->deleteLater();
    // The list does not write the text into the row. The receiver does that if it wants to, and
    // `confirmed` is false after Escape.
    emit labelEditEnded(row, text, confirmed);
}

bool CColorListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_labelEdit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                EndLabelEdit(key != Qt::Key_Escape);
                // The edit is already forgotten at this point, so moving the focus to the list
                // does not end it a second time. Returning true keeps the key from being handled
                // further.
                setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            EndLabelEdit(true);
        }
    }
    return QTreeView::eventFilter(watched, event);
}

void CColorListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!m_fullRowSel) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    const int row = index.row();
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (header()->isSectionHidden(c))
            continue;
        const QModelIndex cell = m_model->index(row, c);
        QStyleOptionViewItem o = option;
        o.rect = visualRect(cell);
        if (o.rect.isEmpty())
            continue;
        // The option describes the row as a whole, so both marks are cleared and the selection is
        // asked for cell by cell. Focus is left out of the cells because one rectangle is drawn
        // around the row below.
        o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (selectionModel()->isSelected(cell))
            o.state |= QStyle::State_Selected;
        itemDelegateForIndex(cell)->paint(painter, o, cell);
    }
    const RowLayout layout = GetRowLayout(row);
    if (m_clientWidthSel && IsRowHighlighted(row)) {
        // The cells paint their own highlight; this fills the strip from the last column to the
        // edge of the viewport.
        const int right = GetColumnCount() > 0 ? visualRect(m_model->index(row, GetColumnCount() - 1)).right() + 1 : 0;
        painter->fillRect(QRect(right, layout.row.top(), viewport()->width() - right, layout.row.height()),
                          palette().color(QPalette::Highlight));
    }
    // Drawn after the cells and the highlight, which would otherwise cover it.
    if (hasFocus() && currentIndex().isValid() && currentIndex().row() == row) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = layout.row;
        focus.backgroundColor = palette().color(IsRowHighlighted(row) ? QPalette::Highlight : QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
}

void CColorListCtrl::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    // IsRowHighlighted depends on the focus, so the selected rows have to be repainted, not just
    // the current one.
    viewport()->update();
}

void CColorListCtrl::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

}  // namespace quon
