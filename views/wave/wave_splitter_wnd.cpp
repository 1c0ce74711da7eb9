/*
 * Shows up to four panes in nested splitters and lets the user place the splits with the keyboard
 * or mouse. CreateFirstPane has to succeed before the other calls have a grid to work on; after
 * that the split methods ask the factory for widgets and the delete methods hand them to
 * RemoveLater. rowWidgets_, panes_, rows_ and columns_ describe the same grid and change together,
 * with panesChanged sent once they agree. The keyboard split lays a tracker widget over the panes,
 * steers it through eventFilter and turns its last point into ordinary splits.
 */
#include "views/wave/wave_splitter_wnd.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quon {
namespace {

// The two split bars drawn over the panes while the keyboard split runs.
class SplitTracker final : public QWidget {
public:
    explicit SplitTracker(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }
    QPoint point;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor bar = palette().color(QPalette::Dark);
        p.fillRect(point.x() - 2, 0, 4, height(), bar);
        p.fillRect(0, point.y() - 2, width(), 4, bar);
    }
};

}  // namespace

CWaveSplitterWnd::CWaveSplitterWnd(PaneFactory makePane, QWidget* parent)
    : QWidget(parent), makePane_(std::move(makePane))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rowSplitter_ = new QSplitter(Qt::Vertical, this);
    rowSplitter_->setChildrenCollapsible(false);
    layout->addWidget(rowSplitter_);
}

QSplitter* CWaveSplitterWnd::NewRow()
{
    auto* row = new QSplitter(Qt::Horizontal);
    row->setChildrenCollapsible(false);
    // The columns of both rows keep one width.
    connect(row, &QSplitter::splitterMoved, this, [this, row] {
        // A slot of rowWidgets_ is null while its row does not exist. setSizes does not emit
        // splitterMoved, so the two rows do not keep answering each other.
        for (QSplitter* other : rowWidgets_)
            if (other && other != row)
                other->setSizes(row->sizes());
    });
    return row;
}

bool CWaveSplitterWnd::CreateFirstPane()
{
    // A repeated call reports success and leaves the existing panes alone.
    if (rows_ > 0)
        return true;
    QWidget* pane = makePane_ ? makePane_(0, 0) : nullptr;
    if (!pane)
        return false;
    QSplitter* row = NewRow();
    row->addWidget(pane);
    rowSplitter_->addWidget(row);
    rowWidgets_[0] = row;
    panes_[0][0] = pane;
    rows_ = columns_ = 1;
    emit panesChanged();
    return true;
}

QWidget* CWaveSplitterWnd::GetPane(int row, int column) const
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return nullptr;
    return panes_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

bool CWaveSplitterWnd::SplitRow(int size)
{
    if (rows_ != 1)
        return false;
    QSplitter* row = NewRow();
    // The new row gets one pane for each present column, so a grid with two columns asks the
    // factory for (1, 0) and (1, 1) and stays rectangular.
    for (int c = 0; c < columns_; ++c) {
        QWidget* pane = makePane_(1, c);
        row->addWidget(pane);
        panes_[1][static_cast<std::size_t>(c)] = pane;
    }
    rowSplitter_->addWidget(row);
    rowWidgets_[1] = row;
    if (rowWidgets_[0])
        row->setSizes(rowWidgets_[0]->sizes());
    rows_ = 2;
    // The second row gets what the first row and the handle leave: with height 600, size 200 and a
    // handle of 5 the sizes are 200 and 395. The lower bounds keep the second size at 1 or more
    // when there is no room.
    const int total = std::max(2, rowSplitter_->height());
    rowSplitter_->setSizes({size, std::max(1, total - size - rowSplitter_->handleWidth())});
    emit panesChanged();
    return true;
}

bool CWaveSplitterWnd::SplitColumn(int size)
{
    if (columns_ != 1)
        return false;
    for (int r = 0; r < rows_; ++r) {
        QWidget* pane = makePane_(r, 1);
        rowWidgets_[static_cast<std::size_t>(r)]->addWidget(pane);
        panes_[static_cast<std::size_t>(r)][1] = pane;
    }
    columns_ = 2;
    // Both rows get the same split, as the handler in NewRow evens them out only when a handle is
    // dragged.
    for (int r = 0; r < rows_; ++r) {
        QSplitter* row = rowWidgets_[static_cast<std::size_t>(r)];
        const int total = std::max(2, row->width());
        row->setSizes({size, std::max(1, total - size - row->handleWidth())});
    }
    emit panesChanged();
    return true;
}

void CWaveSplitterWnd::DeleteRow(int row)
{
    if (rows_ < 2 || row != 1)
        return;
    // Announced while the panes are still in the grid and alive, so a receiver can still use the
    // pointer it is given.
    for (int c = 0; c < columns_; ++c)
        emit paneRemoved(panes_[1][static_cast<std::size_t>(c)]);
    // The row splitter is the parent of its panes, so removing it takes them along.
    RemoveLater(std::exchange(rowWidgets_[1], nullptr));
    panes_[1] = {};
    rows_ = 1;
    emit panesChanged();
}

void CWaveSplitterWnd::DeleteColumn(int column)
{
    if (columns_ < 2 || column != 1)
        return;
    for (int r = 0; r < rows_; ++r) {
        QWidget* pane = std::exchange(panes_[static_cast<std::size_t>(r)][1], nullptr);
        emit paneRemoved(pane);
        RemoveLater(pane);
    }
    columns_ = 1;
    emit panesChanged();
}

void CWaveSplitterWnd::RemoveLater(QWidget* widget)
{
    if (!widget)
        return;
    // Out of the grid and the splitters' layout now; freed only once the event being handled is over,
    // since the command may come from the removed pane's own menu or keys.
    widget->hide();
    widget->setParent(this);
    widget->deleteLater();
}

void CWaveSplitterWnd::DoKeyboardSplit()
{
    if (tracker_ || rows_ == 0)
        return;
    auto* tracker = new SplitTracker(this);
    // Set before MoveTracker runs, because that method reaches the widget through tracker_.
    tracker_ = tracker;
    tracker->setGeometry(rect());
    // The tracker's own key and mouse events are handled in eventFilter of this window, not in the
    // tracker class.
    tracker->installEventFilter(this);
    MoveTracker(QPoint(width() / 2, height() / 2));
    tracker->show();
    tracker->raise();
    tracker->setFocus(Qt::OtherFocusReason);
    tracker->grabMouse();
}

void CWaveSplitterWnd::MoveTracker(QPoint to)
{
    // Keeps the point inside the window: at width 800, x stays within 0 to 799. The inner max
    // keeps the upper bound from falling below 0, which std::clamp does not allow.
    track_ = QPoint(std::clamp(to.x(), 0, std::max(0, width() - 1)), std::clamp(to.y(), 0, std::max(0, height() - 1)));
    if (auto* tracker = static_cast<SplitTracker*>(tracker_)) {
        tracker->point = track_;
        tracker->update();
    }
}

void CWaveSplitterWnd::EndTracking(bool apply)
{
    if (!tracker_)
        return;
    QWidget* tracker = tracker_;
    // Cleared first, so IsTracking is already false and a nested call returns at once. The widget
    // is freed later because this usually runs inside one of its own events.
    tracker_ = nullptr;
    tracker->releaseMouse();
    tracker->hide();
    tracker->deleteLater();
    if (!apply)
        return;
    // At width 1000 a bar from 280 to 720 splits. Columns come first, so SplitRow then fills the
    // second row for both of them; a direction that is already split is refused by its own method.
    if (track_.x() >= kMinPaneWidth && track_.x() <= width() - kMinPaneWidth)
        SplitColumn(track_.x());
    if (track_.y() >= kMinPaneHeight && track_.y() <= height() - kMinPaneHeight)
        SplitRow(track_.y());
}

bool CWaveSplitterWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != tracker_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Left: MoveTracker(track_ - QPoint(kTrackStep, 0)); break;
        case Qt::Key_Right: MoveTracker(track_ + QPoint(kTrackStep, 0)); break;
        case Qt::Key_Up: MoveTracker(track_ - QPoint(0, kTrackStep)); break;
        case Qt::Key_Down: MoveTracker(track_ + QPoint(0, kTrackStep)); break;
        case Qt::Key_Return:
        case Qt::Key_Enter: EndTracking(true); break;
        case Qt::Key_Escape: EndTracking(false); break;
        default: break;
        }
        // Keys without a meaning here are swallowed too, so nothing else reacts to them during the
        // split.
        return true;
    }
    case QEvent::MouseMove:
        MoveTracker(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonPress:
        MoveTracker(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The bars jump to the pressed point first, so a left click splits exactly there; another
        // button cancels.
        EndTracking(static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton);
        return true;
    default:
        return false;
    }
}

}  // namespace quon
