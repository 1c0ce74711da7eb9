// The comment mode's mouse gestures that every waveform view shares: selecting a comment, dragging or
// sizing the current one by its frame, and placing a new one by a rubber band; the resize frames' drag
// arithmetic; the frames drawn over the picture.
#include "views/wave/wave_base_view.h"

#include "resources/wave_cursor_images.h"
#include "views/wave/core/wave_gestures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace quon {
namespace {

// A band smaller than this in either direction places nothing.
constexpr int kMinCommentSize = 20;

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

// Each pointer is built the first time it is asked for and then kept for all views, so repeated
// calls only copy a QCursor. The image number indexes the array directly and must lie in 0 to
// kPointerImageCount - 1.
QCursor CWaveBaseView::PointerOf(int image)
{
    static std::array<std::optional<QCursor>, kPointerImageCount> cache;
    auto& slot = cache[static_cast<std::size_t>(image)];
    if (!slot) {
        const PointerImage p = GetWavePointerImage(image);
        slot = QCursor(QPixmap(p.xpm), p.hotX, p.hotY);
    }
    return *slot;
}

// Corners win over the move area, tested from the top left, so a frame too small for separate
// grips answers with the first match. With left 100 and right 200, x up to 105 counts as left and
// x from 195 as right. Points outside the frame also pass these tests, so the caller has to check
// the bounds. A side without a corner moves the frame.
int CWaveBaseView::CommentHandleAt(const Rect& r, int x, int y)
{
    constexpr int kGrip = 6;
    const bool left = x - r.left < kGrip, right = r.right - x < kGrip;
    const bool top = y - r.top < kGrip, bottom = r.bottom - y < kGrip;
    if (top && left)
        return kHandleTopLeft;
    if (top && right)
        return kHandleTopRight;
    if (bottom && right)
        return kHandleBottomRight;
    if (bottom && left)
        return kHandleBottomLeft;
    return kHandleMove;
}

// The frame follows the pointer; an arrow comment's frame moves nothing.
void CWaveBaseView::TrackCommentFrame(QPoint p, int commentKind)
{
    CWaveComment* c = currentComment_;
    if (!c || commentKind == kCommentModeArrow)
        return;
    // The offset is taken from the press point and applied to the rectangle at the press, not to
    // the last tracked one. Rounding or skipped moves therefore cannot add up, and repeating the
    // call with the same point changes nothing.
    const int dx = p.x() - commentDrag_.start.x();
    const int dy = p.y() - commentDrag_.start.y();
    Rect r = commentDrag_.rect;
    switch (commentDrag_.handle) {
    case kHandleMove: r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; break;
    case kHandleTopLeft: r.left += dx, r.top += dy; break;
    case kHandleTopRight: r.right += dx, r.top += dy; break;
    case kHandleBottomRight: r.right += dx, r.bottom += dy; break;
    case kHandleBottomLeft: r.left += dx, r.bottom += dy; break;
    default: break;
    }
    // A corner pulled past its opposite would turn the rectangle inside out. With left 100 and
    // right 200, dragging the left corner by 150 gives 250 and 200, stored as 200 to 250.
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    c->rect = r;
    commentTracker_ = ToQRect(r);
    update();
}

// One press takes one step. On empty ground it closes an open edit, else drops the selection, else
// starts a band, so with an edit open and the comment still selected afterwards it takes a third
// press to begin a new comment.
void CWaveBaseView::OnCommentPress(int commentIndex, int x, int y, int commentKind)
{
    if (CWaveComment* c = GetCommentAt(commentIndex)) {
        // While the current comment is being edited neither branch applies, and a press on it only
        // repaints.
        if (c == currentComment_ && !commentEdit_) {
            // The current comment's frame: a corner resizes it, anywhere else moves it.
            commentDrag_ = {true, CommentHandleAt(c->rect, x, y), QPoint(x, y), c->rect};
            grabMouse();
        } else if (c != currentComment_) {
            // The open edit belongs to the old current comment, so it is committed before
            // currentComment_ changes.
            if (commentEdit_) {
                CommitCommentEdit(currentComment_);
                EndCommentEdit();
            }
            currentComment_ = c;
            commentTracker_ = ToQRect(c->rect);
        }
        update();
        return;
    }
    if (commentEdit_) {
        CommitCommentEdit(currentComment_);
        EndCommentEdit();
        update();
        return;
    }
    if (currentComment_) {
        currentComment_ = nullptr;
        commentTracker_ = QRect();
        update();
        return;
    }
    // This mode can still select and deselect comments, but it places none.
    if (commentKind == kCommentModeOther)
        return;
    rubberBand_ = true;
    rubberStart_ = rubberEnd_ = QPoint(x, y);
    grabMouse();
}

// True means a gesture used the move; on false the caller is free to treat it otherwise.
bool CWaveBaseView::TrackCommentGesture(QPoint p, int commentKind)
{
    if (rubberBand_) {
        rubberEnd_ = p;
        update();
        return true;
    }
    if (commentDrag_.active) {
        TrackCommentFrame(p, commentKind);
        return true;
    }
    return false;
}

bool CWaveBaseView::EndCommentGesture(QPoint p, int commentKind)
{
    if (commentDrag_.active) {
        // The release point may differ from the last move, so it is tracked once more before the
        // drag ends.
        TrackCommentFrame(p, commentKind);
        commentDrag_.active = false;
        releaseMouse();
        return true;
    }
    if (!rubberBand_)
        return false;
    rubberBand_ = false;
    releaseMouse();
    // The band may be drawn in any direction. QRect counts both corner pixels, so a band from x =
    // 100 rightwards to 119 has width 20 and just passes the test below.
    const QRect r = QRect(rubberStart_, p).normalized();
    update();
    if (r.width() >= kMinCommentSize && r.height() >= kMinCommentSize &&
        PlaceNewComment(r.left(), r.top(), r.right(), r.bottom(), static_cast<std::uint32_t>(commentKind), 0, 0, 0, 0, 0))
        BeginCommentEdit(currentComment_);
    return true;
}

// A dragged comment keeps the rectangle it was last tracked to; the one from the press is not put
// back.
void CWaveBaseView::CancelCommentGesture()
{
    // Without this test a call outside a gesture would release a mouse grab that no comment
    // gesture took.
    if (!IsCommentGestureActive())
        return;
    commentDrag_.active = false;
    rubberBand_ = false;
    releaseMouse();
    update();
}

// False leaves the pointer's shape to the caller. Right and bottom are exclusive, and this test
// must come before CommentHandleAt, which would report corners for points outside too.
bool CWaveBaseView::SetCommentFramePointer(QPoint p)
{
    const CWaveComment* c = currentComment_;
    if (!c)
        return false;
    const Rect& r = c->rect;
    if (p.x() < r.left || p.x() >= r.right || p.y() < r.top || p.y() >= r.bottom)
        return false;
    switch (CommentHandleAt(r, p.x(), p.y())) {
    case kHandleTopLeft:
    case kHandleBottomRight: setCursor(Qt::SizeFDiagCursor); break;
    case kHandleTopRight:
    case kHandleBottomLeft: setCursor(Qt::SizeBDiagCursor); break;
    default: setCursor(Qt::SizeAllCursor); break;
    }
    return true;
}

void CWaveBaseView::DrawCommentTracker(QPainter& painter) const
{
    const QRect band = CommentRubberBand();
    const QRect frame = currentComment_ ? ToQRect(currentComment_->rect) : QRect();
    if (band.isEmpty() && frame.isEmpty())
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle, so it is
    // shrunk by one to stay inside.
    if (!band.isEmpty())
        painter.drawRect(band.adjusted(0, 0, -1, -1));
    if (!frame.isEmpty()) {
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        // White grips with a black rim show on dark graphs and light bands alike.
        constexpr int s = 5;
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        for (const QPoint corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
            painter.drawRect(QRect(corner - QPoint(s / 2, s / 2), QSize(s, s)));
    }
    painter.restore();
}

// Works on a copy that starts from the rectangle at the press, so the total pointer offset is
// applied once and the given tracker stays unchanged.
Rect CWaveBaseView::TrackerDrag::FrameAt(const ResizeTracker& tracker, QPoint p) const
{
    ResizeTracker from = tracker;
    from.rect = rect;
    return from.Dragged(handle, p.x() - start.x(), p.y() - start.y());
}

// Stops at the first armed tracker; a second armed one needs another call. False means that
// nothing was armed and nothing is repainted.
bool CWaveBaseView::DisarmFirstOf(std::span<ResizeTracker> trackers)
{
    for (ResizeTracker& t : trackers)
        if (t.armed) {
            t.armed = false;
            update();
            return true;
        }
    return false;
}

void CWaveBaseView::DrawResizeTracker(QPainter& painter, const ResizeTracker& t)
{
    if (!t.armed || t.rect.IsEmpty())
        return;
    const QRect r = ToQRect(t.rect);
    const int s = ResizeTracker::kHandleSize;
    // The path's default odd-even rule leaves the inner rectangle unfilled, so only the ring
    // between the two is hatched.
    QPainterPath border;
    border.addRect(r);
    border.addRect(r.adjusted(s / 2 + 1, s / 2 + 1, -(s / 2 + 1), -(s / 2 + 1)));
    painter.save();
    painter.fillPath(border, QBrush(Qt::black, Qt::BDiagPattern));
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    const auto handles = t.horizontal ? std::array{kTrackerHandleLeft, kTrackerHandleRight}
                                      : std::array{kTrackerHandleTop, kTrackerHandleBottom};
    for (const int h : handles)
        painter.fillRect(ToQRect(t.HandleRect(h)), Qt::black);
    painter.restore();
}

}  // namespace quon
