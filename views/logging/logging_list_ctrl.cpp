/*
 * Draws and drives a table that stores no row text: it holds a row count, a scroll position and a
 * selection, and asks its row source for rows when it paints, fits columns or returns a row's
 * texts. The vertical scroll bar's value is the top row, so scrolling methods end in that bar,
 * whose signal is passed on as scrolled(). The header owns the column widths, and a section resize
 * renews the scroll bars and repaints. Key and mouse input changes the selection through
 * SelectOnly, SelectRange and ClearSelection, which repaint and announce the change.
 */
#include "views/logging/logging_list_ctrl.h"

#include "platform/color_list_ctrl.h"
#include "platform/command_ids.h"
#include "platform/column_fit.h"
#include "platform/text_codec.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionHeaderV2>

#include <algorithm>
#include <climits>

namespace quon {
namespace {

// A title too long for its column ends in an ellipsis within the room the style gives the label. The header's
// own elision showed such a title cut without one ("CH1[V]:Sine 50" for "CH1[V]:Sine 50 Hz").
class ElidingHeader final : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        QStyleOptionHeaderV2 opt;
        // The first call fills the option from the widget, the second from this section. The
        // rectangle is set after both, because the label is measured from it.
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, logicalIndex);
        opt.rect = rect;
        const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
        // The text is cut here with its ellipsis in place, and the style's own elision is then
        // turned off so that it is not cut a second time.
        opt.text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, label.width());
        opt.textElideMode = Qt::ElideNone;
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    }
};

}  // namespace

CLoggingListCtrl::CLoggingListCtrl(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("504"));
    setFocusPolicy(Qt::StrongFocus);
    columns_ = new QStandardItemModel(this);
    header_ = new ElidingHeader(Qt::Horizontal, this);
    header_->setModel(columns_);
    header_->setSectionsClickable(false);
    header_->setSortIndicatorShown(false);
    header_->setStretchLastSection(false);
    header_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A width can change through the user, SetColumns or FitColumns; the horizontal range and the
    // cells follow from this one signal.
    connect(header_, &QHeaderView::sectionResized, this, [this] {
        UpdateScrollBars();
        viewport()->update();
    });
    connect(header_, &QHeaderView::sectionHandleDoubleClicked, this, &CLoggingListCtrl::FitColumnToRowsInView);
    // At least 18 pixels leave room for the 16-pixel icon and the grid line.
    rowHeight_ = std::max(18, fontMetrics().height() + 4);
    verticalScrollBar()->setSingleStep(1);
    // The base class already calls scrollContentsBy when a bar moves. These connections add the
    // rest: telling the view, and shifting the header by the same offset as the cells.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scrolled(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) { header_->setOffset(v); });
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    PlaceHeader();
}

CLoggingListCtrl::~CLoggingListCtrl() = default;

// ---- Columns

void CLoggingListCtrl::SetColumns(const std::vector<std::string>& titles, const std::vector<int>& widths)
{
    columns_->clear();
    columns_->setColumnCount(static_cast<int>(titles.size()));
    for (std::size_t i = 0; i < titles.size(); ++i)
        columns_->setHorizontalHeaderItem(static_cast<int>(i), new QStandardItem(DecodeText(titles[i])));
    // There may be fewer widths than titles; the columns left over keep the header's default size.
    // Negative widths count as 0.
    for (std::size_t i = 0; i < titles.size() && i < widths.size(); ++i)
        header_->resizeSection(static_cast<int>(i), std::max(0, widths[i]));
    // With the records back at 0, the next paint may widen a column beyond the width just set if
    // its texts need it.
    fitted_.assign(titles.size(), 0);
    UpdateScrollBars();
    viewport()->update();
}

int CLoggingListCtrl::ColumnCount() const
{
    return columns_->columnCount();
}

int CLoggingListCtrl::ColumnWidth(int column) const
{
    return header_->sectionSize(column);
}

void CLoggingListCtrl::SetColumnTitle(int column, const std::string& title)
{
    if (QStandardItem* item = columns_->horizontalHeaderItem(column))
        item->setText(DecodeText(title));
}

std::string CLoggingListCtrl::ColumnTitle(int column) const
{
    const QStandardItem* item = columns_->horizontalHeaderItem(column);
    return item ? EncodeText(item->text()) : std::string();
}

// ---- Rows

bool CLoggingListCtrl::SetItemCount(std::int64_t count)
{
    // Scroll bar values are int, so INT_MAX bounds the count even if maxCount_ is higher. Testing
    // before any change is what leaves the list untouched on refusal.
    if (count < 0 || count > maxCount_ || count > INT_MAX)
        return false;
    count_ = count;
    selection_.clear();
    // When 100 rows become 40, focus 70 moves to 39 and anchor 70 is dropped. An empty list ends
    // with both at -1.
    if (focus_ >= count_)
        focus_ = count_ - 1;
    if (anchor_ >= count_)
        anchor_ = -1;
    UpdateScrollBars();
    viewport()->update();
    return true;
}

// Counts whole rows, but at least 1 for a very low viewport. At 18 pixels a row, 100 pixels hold 5
// rows and part of a sixth.
int CLoggingListCtrl::RowsPerPage() const
{
    return std::max(1, viewport()->height() / rowHeight_);
}

std::int64_t CLoggingListCtrl::TopRow() const
{
    return verticalScrollBar()->value();
}

void CLoggingListCtrl::SetTopRow(std::int64_t row)
{
    // Clamped as 64 bits before the cast, so a row beyond the int range still ends at the first or
    // last possible top row.
    const std::int64_t top = std::clamp<std::int64_t>(row, 0, verticalScrollBar()->maximum());
    verticalScrollBar()->setValue(static_cast<int>(top));
}

// Scrolls by the least that brings the row in whole. With top row 10 and 20 rows a page, row 5
// becomes the top, row 35 gives a top of 16, and row 29 moves nothing.
void CLoggingListCtrl::EnsureVisible(std::int64_t row)
{
    if (row < 0 || row >= count_)
        return;
    const std::int64_t top = TopRow();
    if (row < top)
        SetTopRow(row);
    else if (row >= top + RowsPerPage())
        SetTopRow(row - RowsPerPage() + 1);
}

void CLoggingListCtrl::RedrawItems(std::int64_t first, std::int64_t last)
{
    const std::int64_t top = TopRow();
    const std::int64_t a = std::max(first, top);
    // Both bounds are inclusive, so this reaches one past the whole rows of the page and includes
    // the row partly visible at the bottom.
    const std::int64_t b = std::min(last, top + RowsPerPage());
    if (a > b)
        return;
    viewport()->update(QRect(0, static_cast<int>(a - top) * rowHeight_, viewport()->width(),
                             static_cast<int>(b - a + 1) * rowHeight_));
}

std::vector<std::string> CLoggingListCtrl::RowTexts(std::int64_t row) const
{
    std::vector<std::string> texts;
    // A row out of range, or a list without a source, gives an empty vector; callers must check
    // the size before taking a column.
    if (source_ && row >= 0 && row < count_)
        source_->ReadRows(row, 1, texts);
    return texts;
}

std::int64_t CLoggingListCtrl::RowAt(const QPoint& p) const
{
    // Integer division rounds towards zero, so without this test a point 5 pixels above the
    // viewport would count as the top row.
    if (p.y() < 0)
        return -1;
    const std::int64_t row = TopRow() + p.y() / rowHeight_;
    return row < count_ ? row : -1;
}

int CLoggingListCtrl::ColumnAt(int viewportX) const
{
    return header_->logicalIndexAt(viewportX);
}

void CLoggingListCtrl::UpdateScrollBars()
{
    const int page = RowsPerPage();
    verticalScrollBar()->setPageStep(page);
    // The last top row leaves a full page below it: 100 rows at 20 a page end at 80.
    verticalScrollBar()->setRange(0, static_cast<int>(std::max<std::int64_t>(0, count_ - page)));
    const int width = header_->length();
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void CLoggingListCtrl::PlaceHeader()
{
    const int h = header_->sizeHint().height();
    // The margin must be set before the geometry is read: it moves the viewport down by h, and the
    // header goes into the strip above.
    setViewportMargins(0, h, 0, 0);
    const QRect vg = viewport()->geometry();
    header_->setGeometry(vg.left(), vg.top() - h, vg.width(), h);
}

void CLoggingListCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    PlaceHeader();
    UpdateScrollBars();
}

void CLoggingListCtrl::scrollContentsBy(int, int)
{
    viewport()->update();
}

// ---- Selection

void CLoggingListCtrl::ClearSelection()
{
    selection_.clear();
    viewport()->update();
    emit selectionChanged();
}

void CLoggingListCtrl::SelectOnly(std::int64_t row)
{
    selection_.clear();
    if (row >= 0 && row < count_)
        selection_.push_back({row, row});
    anchor_ = focus_ = row;
    viewport()->update();
    emit selectionChanged();
}

// Leaves anchor_ and focus_ alone, so that Shift selections keep growing and shrinking from the
// same anchor. The ends may come in either order and are cut to the list: 30 to -5 in a list of 20
// rows selects 0 to 19.
void CLoggingListCtrl::SelectRange(std::int64_t first, std::int64_t last)
{
    if (first > last)
        std::swap(first, last);
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, count_ - 1);
    selection_.clear();
    if (first <= last)
        selection_.push_back({first, last});
    viewport()->update();
    emit selectionChanged();
}

std::int64_t CLoggingListCtrl::SelectedCount() const
{
    std::int64_t n = 0;
    for (const auto& [a, b] : selection_)
        n += b - a + 1;
    return n;
}

bool CLoggingListCtrl::IsSelected(std::int64_t row) const
{
    // Finds the first range starting after the row; only the one before it can hold the row. With
    // ranges 2-5 and 9-9, row 4 falls in 2-5, row 7 is past its end, and row 1 has no range before
    // it. The ranges must be sorted for this.
    const auto it = std::upper_bound(selection_.begin(), selection_.end(), row,
                                     [](std::int64_t r, const auto& range) { return r < range.first; });
    return it != selection_.begin() && std::prev(it)->second >= row;
}

void CLoggingListCtrl::SetTintRows(std::int64_t first, std::int64_t last)
{
    if (first == tintStart_ && last == tintEnd_)
        return;
    tintStart_ = first;
    tintEnd_ = last;
    viewport()->update();
}

// Works on one number with red in the low byte and blue in the high one, as paintEvent packs it.
// White, 0xFFFFFF, gives 0xFAEFEF: red and green 0xEF, blue 0xFA. Black gives 0x051010.
unsigned CLoggingListCtrl::TintColorValue(unsigned background)
{
    return background >= 0x51010u ? background - 0x51010u : background + 0x51010u;
}

// Callers may overshoot, since the row is clamped here. Extending without an anchor selects the
// row alone.
void CLoggingListCtrl::MoveFocus(std::int64_t row, bool extend)
{
    if (count_ == 0)
        return;
    row = std::clamp<std::int64_t>(row, 0, count_ - 1);
    if (extend && anchor_ >= 0) {
        focus_ = row;
        SelectRange(anchor_, row);
    } else {
        SelectOnly(row);
    }
    EnsureVisible(row);
}

// ---- Drawing

std::pair<QString, Qt::Alignment> CLoggingListCtrl::CellLayout(const QString& text, const QFontMetrics& metrics,
                                                                int width, bool firstColumn)
{
    if (firstColumn)
        return {CColorListCtrl::ShortenText(text, metrics, width, 0), Qt::AlignLeft | Qt::AlignVCenter};
    // A value loses its middle, never its sign, exponent or unit.
    const QString shown = ElideValueText(text, metrics, width - 12, 0);
    return {shown, (shown == text ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter};
}

int CLoggingListCtrl::CellTextRoom(int width, bool firstColumn)
{
    // The first column draws its text after 2 pixels and a 16-pixel icon with 2 to spare; values keep 6
    // pixels on either side.
    return firstColumn ? width - 20 : width - 12;
}

// Uses the same 20 and 12 pixels that CellTextRoom takes off and paintEvent leaves free, so the
// three must change together.
int CLoggingListCtrl::CellWidth(const QString& text, const QFontMetrics& metrics, bool firstColumn)
{
    return CellWidthFor(metrics, text, firstColumn ? 20 : 12);
}

// With exact, a column gets the width of its widest text or title, even if that is narrower.
// Otherwise it only grows: if 80 is recorded and the user has narrowed it to 50, a text needing 70
// changes nothing, while one needing 90 widens it. A negative onlyColumn means all columns.
void CLoggingListCtrl::FitColumns(const std::vector<std::string>& texts, int rows, bool exact, int onlyColumn)
{
    const int columns = ColumnCount();
    if (fitted_.size() < static_cast<std::size_t>(columns))
        fitted_.resize(static_cast<std::size_t>(columns), 0);
    const QFontMetrics metrics = fontMetrics();
    for (int c = 0; c < columns; ++c) {
        if (onlyColumn >= 0 && c != onlyColumn)
            continue;
        int widest = 0;
        for (int k = 0; k < rows; ++k) {
            const std::size_t index = static_cast<std::size_t>(k) * static_cast<std::size_t>(columns) + c;
            // Texts lie row by row: with 4 columns, row 2, column 1 is index 9. Texts that the
            // source did not deliver count as empty cells.
            if (index < texts.size() && !texts[index].empty())
                widest = std::max(widest, CellWidth(QString::fromStdString(texts[index]), metrics, c == 0));
        }
        int& fitted = fitted_[static_cast<std::size_t>(c)];
        if (exact) {
            const int width = std::max(widest, header_->sectionSizeHint(c));
            fitted = widest;
            header_->resizeSection(c, width);
        } else if (widest > fitted) {
            fitted = widest;
            WidenSection(*header_, c, widest);
        }
    }
}

void CLoggingListCtrl::FitColumnToRowsInView(int column)
{
    if (!source_ || count_ == 0)
        return;
    const std::int64_t top = TopRow();
    // One row more than a page takes in the partly visible one; near the end only the remaining
    // rows are read.
    const int rows = static_cast<int>(std::min<std::int64_t>(RowsPerPage() + 1, count_ - top));
    std::vector<std::string> texts;
    source_->ReadRows(top, rows, texts);
    FitColumns(texts, rows, true, column);
}

void CLoggingListCtrl::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QPalette& pal = palette();
    const QColor base = pal.color(QPalette::Base);
    const unsigned baseValue = static_cast<unsigned>(base.red()) | (static_cast<unsigned>(base.green()) << 8) |
                               (static_cast<unsigned>(base.blue()) << 16);
    const unsigned tv = TintColorValue(baseValue);
    const QColor tint(tv & 0xFF, (tv >> 8) & 0xFF, (tv >> 16) & 0xFF);
    const bool focused = hasFocus();
    const std::int64_t top = TopRow();
    const QRect dirty = event->rect();
    // Only rows touched by the dirty rectangle are read. With top row 100 and 18-pixel rows, y 36
    // to 71 means rows 102 and 103.
    const std::int64_t firstRow = top + std::max(0, dirty.top()) / rowHeight_;
    const std::int64_t lastRow = std::min(count_ - 1, top + dirty.bottom() / rowHeight_);
    if (firstRow > lastRow || !source_)
        return;
    const int rows = static_cast<int>(lastRow - firstRow + 1);
    std::vector<std::string> texts;
    source_->ReadRows(firstRow, rows, texts);
    // The columns grow to what they are about to show.
    FitColumns(texts, rows, false);
    // Widths are read after FitColumns, so this paint uses the new ones. The resize asks for one
    // more paint, which finds the same texts already recorded.
    const int columns = ColumnCount();
    const int offset = horizontalScrollBar()->value();
    const QFontMetrics metrics = fontMetrics();
    const QColor gridColor = pal.color(QPalette::Midlight);
    for (int k = 0; k < rows; ++k) {
        const std::int64_t row = firstRow + k;
        const QRect rowRect(0, static_cast<int>(row - top) * rowHeight_, viewport()->width(), rowHeight_);
        const bool selected = IsSelected(row);
        QColor fill = base;
        QColor text = pal.color(QPalette::Text);
        // Selection wins over tint, and tint over the base colour.
        if (selected) {
            fill = pal.color(focused ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
            text = pal.color(focused ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText);
        } else if (tint_ && tintStart_ >= 0 && row >= tintStart_ && row <= tintEnd_) {
            fill = tint;
        }
        p.fillRect(rowRect, fill);
        p.setPen(gridColor);
        p.drawLine(rowRect.bottomLeft(), rowRect.bottomRight());
        p.setPen(text);
        int x = -offset;
        for (int c = 0; c < columns; ++c) {
            const int w = header_->sectionSize(c);
            const QRect cell(x, rowRect.top(), w, rowHeight_ - 1);
            x += w;
            // x has already moved on, so skipping a column out of view does not shift the ones
            // after it.
            if (cell.right() < 0 || cell.left() > viewport()->width())
                continue;
            p.setPen(gridColor);
            p.drawLine(cell.topRight(), cell.bottomRight());
            p.setPen(text);
            const std::size_t index = static_cast<std::size_t>(k) * static_cast<std::size_t>(columns) + c;
            const QString s = index < texts.size() ? QString::fromStdString(texts[index]) : QString();
            QRect area = cell;
            if (c == 0) {
                // Without a valid icon index the text still starts 20 pixels in, so the rows stay
                // aligned.
                const int icon = rowIcon ? rowIcon(row) : -1;
                area.setLeft(cell.left() + 2);
                if (icon >= 0 && icon < static_cast<int>(icons_.size()))
                    icons_[static_cast<std::size_t>(icon)].paint(&p, QRect(area.left(), area.top() + (area.height() - 16) / 2, 16, 16),
                                                                 Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);
                area.setLeft(area.left() + 18);
                const auto [shown, align] = CellLayout(s, metrics, area.width(), true);
                p.drawText(area, int(align) | Qt::TextSingleLine, shown);
            } else {
                area.adjust(6, 0, -6, 0);
                // CellLayout takes the 12 pixels off itself, so it gets the full cell width here,
                // but in the first column only the room after the icon.
                const auto [shown, align] = CellLayout(s, metrics, cell.width(), false);
                p.drawText(area, int(align) | Qt::TextSingleLine, shown);
            }
        }
        if (row == focus_ && focused) {
            p.setPen(QPen(text, 1, Qt::DotLine));
            p.drawRect(rowRect.adjusted(0, 0, -1, -1));
        }
    }
}

// ---- Input

void CLoggingListCtrl::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const std::int64_t row = RowAt(event->position().toPoint());
    // A right press on a selected row keeps the selection, so that the menu acts on all of it.
    // Below the last row, only a left press clears the selection.
    if (event->button() == Qt::LeftButton || (event->button() == Qt::RightButton && !IsSelected(row))) {
        if (row < 0) {
            if (event->button() == Qt::LeftButton)
                ClearSelection();
            return;
        }
        if ((event->modifiers() & Qt::ShiftModifier) && anchor_ >= 0) {
            focus_ = row;
            SelectRange(anchor_, row);
        } else {
            SelectOnly(row);
        }
    }
}

void CLoggingListCtrl::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const std::int64_t page = RowsPerPage();
    // Without a focus row, movement starts from the top row, and Down selects that row itself.
    const std::int64_t at = focus_ < 0 ? TopRow() : focus_;
    switch (event->key()) {
    case Qt::Key_Up: MoveFocus(at - 1, shift); break;
    case Qt::Key_Down: MoveFocus(focus_ < 0 ? at : at + 1, shift); break;
    // Paging keeps one row in common: from row 50 with 20 rows a page, Page Up goes to 31 and Page
    // Down to 69.
    case Qt::Key_PageUp: MoveFocus(at - page + 1, shift); break;
    case Qt::Key_PageDown: MoveFocus(at + page - 1, shift); break;
    case Qt::Key_Home: MoveFocus(0, shift); break;
    case Qt::Key_End: MoveFocus(count_ - 1, shift); break;
    case Qt::Key_A:
        if (event->modifiers() & Qt::ControlModifier) {
            SelectRange(0, count_ - 1);
            break;
        }
        [[fallthrough]];
    default:
        if (event->matches(QKeySequence::Copy)) {
            emit commandKey(ID_LOGGING_COPY);
            break;
        }
        if (event->key() == Qt::Key_F && event->modifiers() == Qt::ControlModifier) {
            emit commandKey(ID_SRCH_DLG);
            break;
        }
        QAbstractScrollArea::keyPressEvent(event);
        break;
    }
    // Sent even when the key scrolled nothing; the receiver compares TopRow() to find out.
    emit scrolled();
}

void CLoggingListCtrl::keyReleaseEvent(QKeyEvent* event)
{
    QAbstractScrollArea::keyReleaseEvent(event);
    emit scrolled();
}

void CLoggingListCtrl::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch is 120 and moves 3 rows; positive values lower the top row.
    const int steps = event->angleDelta().y() / 40;
    SetTopRow(TopRow() - steps);
    event->accept();
    emit scrolled();
}

void CLoggingListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // The mouse pointer may be elsewhere when a key asks for the menu, so a fixed point in the
    // list is used.
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    emit contextMenuAsked(keyboard ? viewport()->mapToGlobal(QPoint(5, 5)) : event->globalPos(), keyboard);
}

bool CLoggingListCtrl::event(QEvent* event)
{
    // Ctrl+C and Ctrl+F belong to the table while it has the focus, ahead of the main window's keys.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier)) {
            // Once accepted, the key arrives as an ordinary key press, and keyPressEvent emits
            // commandKey instead of a shortcut firing.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CLoggingListCtrl::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Selection colours and the focus frame depend on hasFocus(), so a change of focus needs a
    // repaint.
    viewport()->update();
}

void CLoggingListCtrl::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

}  // namespace quon
