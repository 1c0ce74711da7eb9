/*
 * Sizes and places document windows within a QMdiArea, and follows the resizing of a shown window.
 * A stored "WindowRect" has precedence: the two WithoutStoredSize functions do nothing once the
 * section holds one. They and PlaceNewFrame measure the area through AreaRoom, so they also work
 * before the main window is visible. CSizeMoveTracker turns a run of resize events into one begin,
 * one end and one relayout.
 */
#include "platform/frame_sizing.h"

#include "common/profile_values.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace quon {

void ApplyStoredFrameSize(const Profile& profile, const std::string& section, QWidget& frame, bool withPosition,
                          QSize fallback, QSize minimum)
{
    Rect r;
    QSize size = fallback;
    // An empty stored rectangle counts as none: the fallback size is used and the frame is not
    // moved.
    if (GetProfileRect(profile, section, "WindowRect", r) && r.Width() > 0 && r.Height() > 0) {
        size = QSize(r.Width(), r.Height());
        if (withPosition)
            frame.move(r.left, r.top);
    }
    frame.resize(size.expandedTo(minimum));
}

namespace {

// The room of the area's viewport; before the main window is first shown, an estimate from its size.
QSize AreaRoom(const QMdiArea& area)
{
    if (area.isVisible())
        return area.viewport()->size();
    return area.window()->size() - QSize(0, 120);
}

// The frame's document area, unless the section holds a stored size for its windows.
QMdiArea* AreaWithoutStoredSize(const Profile& profile, const std::string& section, const QMdiSubWindow& frame)
{
    Rect stored;
    return GetProfileRect(profile, section, "WindowRect", stored) ? nullptr : frame.mdiArea();
}

}  // namespace

void FitFrameWithoutStoredSize(const Profile& profile, const std::string& section, QMdiSubWindow& frame,
                               QSize minimum)
{
    const QMdiArea* area = AreaWithoutStoredSize(profile, section, frame);
    if (!area)
        return;
    const QSize room = AreaRoom(*area);
    // A room of 1000 x 600 gives 750 x 450; `minimum` wins in each direction, even over the room.
    frame.resize(QSize(room.width() * 3 / 4, room.height() * 3 / 4).expandedTo(minimum));
}

void WidenFrameWithoutStoredSize(const Profile& profile, const std::string& section, QMdiSubWindow& frame, int width)
{
    const QMdiArea* area = AreaWithoutStoredSize(profile, section, frame);
    if (!area || frame.isMaximized() || frame.width() >= width)
        return;
    const int room = AreaRoom(*area).width();
    // The inner max keeps a frame already wider than the room from shrinking: for `width` 900 and
    // a frame of 600, a room of 800 gives 800, a room of 500 leaves 600.
    frame.resize(std::min(width, std::max(frame.width(), room)), frame.height());
    if (frame.x() + frame.width() > room)
        frame.move(std::max(0, room - frame.width()), frame.y());
}

void PlaceNewFrame(QMdiSubWindow& frame, bool keepPosition)
{
    QMdiArea* area = frame.mdiArea();
    if (!area || frame.isMaximized() || frame.isMinimized())
        return;
    const QSize room = AreaRoom(*area);
    if (room.width() <= 0 || room.height() <= 0)
        return;
    QPoint at = frame.pos();
    if (!keepPosition) {
        at = QPoint(0, 0);
        const QList<QMdiSubWindow*> history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
        // Backwards from the most recently activated window. The first other one that is not
        // hidden decides; if it is maximised or minimised, its position is no base for a cascade
        // and the corner stays.
        for (auto it = history.rbegin(); it != history.rend(); ++it) {
            QMdiSubWindow* other = *it;
            if (other == &frame || other->isHidden())
                continue;
            if (!other->isMaximized() && !other->isMinimized()) {
                const int step = frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &frame);
                at = other->pos() + QPoint(step, step);
            }
            break;
        }
        // Tested with the size before shrinking: in a room 800 wide, a frame of 600 at x = 224
        // would end at 824, so it goes to the corner.
        if (at.x() + frame.width() > room.width() || at.y() + frame.height() > room.height())
            at = QPoint(0, 0);
    }
    const QSize size = frame.size().boundedTo(room).expandedTo(frame.minimumSize());
    if (size != frame.size())
        frame.resize(size);
    // The minimum size may leave the frame larger than the room, making the upper limit negative;
    // the outer max then puts it at 0, so its top left corner stays visible.
    at.setX(std::max(0, std::min(at.x(), room.width() - size.width())));
    at.setY(std::max(0, std::min(at.y(), room.height() - size.height())));
    frame.move(at);
}

void LeaveKeysToProgram(QMdiSubWindow& frame)
{
    QMenu* menu = frame.systemMenu();
    if (!menu)
        return;
    for (QAction* a : menu->actions()) {
        QList<QKeySequence> keys = a->shortcuts();
        // Only this one key is taken out; the action's other shortcuts are set again as they were.
        if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W)) > 0)
            a->setShortcuts(keys);
    }
}

CSizeMoveTracker::CSizeMoveTracker(QWidget& window, int settleMs, std::function<void(bool)> sizing,
                                   std::function<void()> relayout)
    : QObject(&window), window_(window), setSizing_(std::move(sizing)), relayout_(std::move(relayout))
{
    settleTimer_ = new QTimer(this);
    settleTimer_->setSingleShot(true);
    settleTimer_->setInterval(settleMs);
    connect(settleTimer_, &QTimer::timeout, this, &CSizeMoveTracker::EndSizeMove);
}

// The zero timer fires from the event loop, after the resizes sent during the show itself;
// OnResized ignores those while `shown_` is false.
void CSizeMoveTracker::OnShown()
{
    // Sizes before the first shown frame are no sizing by the user.
    if (!shown_)
        QTimer::singleShot(0, this, [this] { shown_ = true; });
}

void CSizeMoveTracker::OnResized(const QResizeEvent& event)
{
    if (!shown_ || event.size() == event.oldSize())
        return;
    if (!sizing_) {
        // The geometry has already changed when a resize event arrives, so this is the first new
        // size, not the old one; `resized_` makes a sizing of a single step count as a change.
        startRect_ = window_.geometry();
        resized_ = false;
        sizing_ = true;
        setSizing_(true);
    }
    resized_ = true;
    settleTimer_->start();
}

// Cancels only the pending end. A sizing under way stays open until EndSizeMove is called or
// another resize starts the timer again.
void CSizeMoveTracker::Stop() { settleTimer_->stop(); }

void CSizeMoveTracker::EndSizeMove()
{
    if (!sizing_)
        return;
    settleTimer_->stop();
    const bool changed = window_.geometry().size() != startRect_.size() || resized_;
    // Cleared before the callbacks run, so that a resize caused by one of them begins a new
    // sizing. `relayout_` comes last, when the sizing has been reported as over.
    sizing_ = false;
    resized_ = false;
    setSizing_(false);
    if (changed)
        relayout_();
}

}  // namespace quon
