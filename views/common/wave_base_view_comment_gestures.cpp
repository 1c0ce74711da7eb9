// The comment mode's mouse gestures that every waveform view shares: selecting a comment, dragging or
// sizing the current one by its frame, and placing a new one by a rubber band; the resize frames' drag
// arithmetic; the frames drawn over the picture.
#include "views/common/wave_base_view.h"

#include "resources/wave_cursor_images.h"
#include "views/common/core/wave_gestures.h"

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

// A Rect's right and bottom lie one past the last pixel, so it goes over by width and height: left
// 10 and right 30 become a QRect of width 20 whose right() is 29.
QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

// Each image becomes a cursor on its first request and is copied from the cache afterwards. The
// index is not checked, so it must lie in 0 to kPointerImageCount - 1.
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

// The frame follows the pointer; an arrow comment's frame moves nothing.
void CWaveBaseView::TrackCommentFrame(QPoint p, int commentKind)
{
    CWaveComment* c = currentComment_;
    if (!c || commentKind == kCommentModeArrow)
        return;
    // The offset is measured from the press and applied to the rectangle saved there, so moves do
    // not add up. Pressed at x 100, a move to 130 shifts by 30 and the next to 140 by 40 in total.
    const Rect r = CommentFrame{commentDrag_.rect}.Dragged(commentDrag_.handle, p.x() - commentDrag_.start.x(),
                                                            p.y() - commentDrag_.start.y());
    c->rect = r;
    commentTracker_ = ToQRect(r);
    update();
}

// A press on another comment only selects it; dragging takes a second press. Off all comments, one
// press does one thing: it ends a running edit, else drops the selection, else starts the band.
void CWaveBaseView::OnCommentPress(int commentIndex, int x, int y, int commentKind)
{
    if (CWaveComment* c = GetCommentAt(commentIndex)) {
        if (c == currentComment_ && !commentEdit_) {
            // The current comment's frame: a handle sizes it, anywhere else moves it.
            const int hit = CommentFrame{c->rect}.HitTest(x, y);
            // The rectangle is saved with the press point because TrackCommentFrame overwrites the
            // comment's own one on each move.
            commentDrag_ = {true, hit == kCommentFrameNone ? kCommentFrameMiddle : hit, QPoint(x, y), c->rect};
            grabMouse();
        } else if (c != currentComment_) {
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
    // GetCommentAt gave null, so the press hit no comment. Each of the next two steps returns,
    // which keeps a click that closes an edit from also deselecting or starting a band.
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
    if (commentKind == kCommentModeOther)
        return;
    rubberBand_ = true;
    rubberStart_ = rubberEnd_ = QPoint(x, y);
    grabMouse();
}

// Returns true when a gesture took the move; on false the caller is free to treat it as a plain
// move.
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

// Finishes whichever gesture runs and returns false when there was none. The release point counts
// as a last move, so the frame ends where the button went up.
bool CWaveBaseView::EndCommentGesture(QPoint p, int commentKind)
{
    if (commentDrag_.active) {
        TrackCommentFrame(p, commentKind);
        commentDrag_.active = false;
        releaseMouse();
        return true;
    }
    if (!rubberBand_)
        return false;
    rubberBand_ = false;
    releaseMouse();
    // The band may be drawn in any direction; normalizing puts left before right and top before
    // bottom ahead of the size test.
    const QRect r = QRect(rubberStart_, p).normalized();
    update();
    // PlaceNewComment makes the new comment the current one, which is why the edit can open on
    // currentComment_ right after it. A band 20 wide but 19 high places nothing.
    if (r.width() >= kMinCommentSize && r.height() >= kMinCommentSize &&
        PlaceNewComment(r.left(), r.top(), r.right(), r.bottom(), static_cast<std::uint32_t>(commentKind), 0, 0, 0, 0, 0))
        BeginCommentEdit(currentComment_);
    return true;
}

// Places nothing, and a dragged comment keeps the rectangle its last move gave it.
void CWaveBaseView::CancelCommentGesture()
{
    if (!IsCommentGestureActive())
        return;
    commentDrag_.active = false;
    rubberBand_ = false;
    releaseMouse();
    update();
}

// Returns false when there is no current comment or the pointer is off its frame, and leaves the
// cursor alone then.
bool CWaveBaseView::SetCommentFramePointer(QPoint p)
{
    const CWaveComment* c = currentComment_;
    if (!c)
        return false;
    switch (CommentFrame{c->rect}.HitTest(p.x(), p.y())) {
    case kCommentFrameNone: return false;
    case kCommentFrameTopLeft:
    case kCommentFrameBottomRight: setCursor(Qt::SizeFDiagCursor); break;
    case kCommentFrameTopRight:
    case kCommentFrameBottomLeft: setCursor(Qt::SizeBDiagCursor); break;
    case kCommentFrameTop:
    case kCommentFrameBottom: setCursor(Qt::SizeVerCursor); break;
    case kCommentFrameLeft:
    case kCommentFrameRight: setCursor(Qt::SizeHorCursor); break;
    default: setCursor(Qt::SizeAllCursor); break;
    }
    return true;
}

void CWaveBaseView::DrawCommentTracker(QPainter& painter) const
{
    const QRect band = CommentRubberBand();
    const CommentFrame frame{currentComment_ ? currentComment_->rect : Rect{}};
    if (band.isEmpty() && frame.rect.IsEmpty())
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // A one-pixel outline covers one pixel more than its rectangle to the right and below, so it
    // is shrunk by one to stay inside the band.
    if (!band.isEmpty())
        painter.drawRect(band.adjusted(0, 0, -1, -1));
    if (!frame.rect.IsEmpty()) {
        // Black hatching on white, and black handles rimmed in white, show on dark graphs and light bands.
        const QRect r = ToQRect(frame.rect);
        constexpr int b = CommentFrame::kBorder;
        // Two nested rectangles in one path fill by the odd-even rule, so only the ring between
        // them is painted and the comment inside stays visible. The ring lies outside the
        // comment's rectangle.
        QPainterPath border;
        border.addRect(r.adjusted(-b, -b, b, b));
        border.addRect(r);
        painter.fillPath(border, Qt::white);
        painter.fillPath(border, QBrush(Qt::black, Qt::BDiagPattern));
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::black);
        for (int h = 0; h < kCommentFrameHandleCount; ++h)
            painter.drawRect(ToQRect(frame.HandleRect(h)).adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

Rect CWaveBaseView::TrackerDrag::FrameAt(const ResizeTracker& tracker, QPoint p) const
{
    // Works on a copy whose rectangle is the one saved in this drag, so the result depends on the
    // whole way from the start and the given tracker stays unchanged.
    ResizeTracker from = tracker;
    from.rect = rect;
    return from.Dragged(handle, p.x() - start.x(), p.y() - start.y());
}

// Disarms one tracker per call, in the order of the span, and returns false once none is armed.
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
    QPainterPath border;
    border.addRect(r);
    // The inner rectangle leaves a hatched rim of s / 2 + 1 pixels inside the frame: a handle size
    // of 4 would give 3.
    border.addRect(r.adjusted(s / 2 + 1, s / 2 + 1, -(s / 2 + 1), -(s / 2 + 1)));
    painter.save();
    painter.fillPath(border, QBrush(Qt::black, Qt::BDiagPattern));
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    // A tracker sizes along one axis only, so just the two handles of that axis are drawn.
    const auto handles = t.horizontal ? std::array{kTrackerHandleLeft, kTrackerHandleRight}
                                      : std::array{kTrackerHandleTop, kTrackerHandleBottom};
    for (const int h : handles)
        painter.fillRect(ToQRect(t.HandleRect(h)), Qt::black);
    painter.restore();
}

}  // namespace quon
