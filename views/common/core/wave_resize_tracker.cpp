/*
 * Works out handle squares, hit tests and drag results for two kinds of resizable frame. A hit
 * test turns a point into a handle code, and Dragged turns that code and a movement into a new
 * rectangle. Dragged leaves the stored rectangle alone, so the movement must be counted from the
 * position that `rect` holds at the time. In the hit tests the left and top edges belong to a
 * frame, the right and bottom ones do not.
 */
#include "views/common/core/wave_resize_tracker.h"

#include <algorithm>

namespace quon {

Rect ResizeTracker::HandleRect(int handle) const
{
    const int s = kHandleSize;
    // Centres the square along the edge: left 100 and width 50 give 100 + 43 / 2 = 121, so it
    // spans 121 to 128.
    const int cx = rect.left + (rect.Width() - s) / 2;
    const int cy = rect.top + (rect.Height() - s) / 2;
    // The `horizontal` setting is not consulted, so the caller must ask for the handles that the
    // tracker offers.
    switch (handle) {
    case kTrackerHandleLeft: return {rect.left, cy, rect.left + s, cy + s};
    case kTrackerHandleRight: return {rect.right - s, cy, rect.right, cy + s};
    case kTrackerHandleTop: return {cx, rect.top, cx + s, rect.top + s};
    case kTrackerHandleBottom: return {cx, rect.bottom - s, cx + s, rect.bottom};
    default: return {};
    }
}

int ResizeTracker::HandleAt(int x, int y) const
{
    if (rect.IsEmpty() || x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom)
        return kTrackerHandleNone;
    const int s = kHandleSize;
    // The whole strip along the edge reacts, not just the drawn square: with left at 100, x from
    // 100 to 106 hits at any height of the frame. Left and top are tested first, so they win where
    // the strips of a frame under 14 pixels overlap.
    if (horizontal) {
        if (x < rect.left + s)
            return kTrackerHandleLeft;
        if (x >= rect.right - s)
            return kTrackerHandleRight;
    } else {
        if (y < rect.top + s)
            return kTrackerHandleTop;
        if (y >= rect.bottom - s)
            return kTrackerHandleBottom;
    }
    return kTrackerHandleNone;
}

Rect ResizeTracker::Dragged(int handle, int dx, int dy) const
{
    Rect r = rect;
    switch (handle) {
    // The opposite edge stays put and sets the stop. For 100..150 with a minimum of 20, dx = 40
    // asks for 140 but gets 130. A frame already below the minimum grows to it even when dx is 0.
    case kTrackerHandleLeft: r.left = std::min(r.left + dx, r.right - minWidth); break;
    case kTrackerHandleRight: r.right = std::max(r.right + dx, r.left + minWidth); break;
    case kTrackerHandleTop: r.top = std::min(r.top + dy, r.bottom - minHeight); break;
    case kTrackerHandleBottom: r.bottom = std::max(r.bottom + dy, r.top + minHeight); break;
    default: break;
    }
    return r;
}

ResizeTracker MakeResizeTracker(int kind)
{
    ResizeTracker t;
    // Kinds without a case here keep the defaults: left and right handles and a minimum of 20.
    switch (kind) {
    case kTrackerRemark: t.minWidth = 50; break;
    case kTrackerTimeAxis:
    case kTrackerTitle:
        t.horizontal = false;
        t.minHeight = 5;
        break;
    default: break;
    }
    return t;
}

ResizeTrackers MakeResizeTrackers()
{
    ResizeTrackers trackers;
    // The array index is the kind, so the kind values must stay 0 to count - 1.
    for (int k = 0; k < kResizeTrackerCount; ++k)
        trackers[static_cast<std::size_t>(k)] = MakeResizeTracker(k);
    return trackers;
}

Rect CommentFrame::HandleRect(int handle) const
{
    const int s = kHandleSize;
    const int cx = rect.left + (rect.Width() - s) / 2;
    const int cy = rect.top + (rect.Height() - s) / 2;
    // Here r and b are the left and top of the squares on the far edges, already moved in by the
    // handle size.
    const int l = rect.left, t = rect.top, r = rect.right - s, b = rect.bottom - s;
    const auto at = [](int x, int y) { return Rect{x, y, x + kHandleSize, y + kHandleSize}; };
    switch (handle) {
    case kCommentFrameTopLeft: return at(l, t);
    case kCommentFrameTopRight: return at(r, t);
    case kCommentFrameBottomRight: return at(r, b);
    case kCommentFrameBottomLeft: return at(l, b);
    case kCommentFrameTop: return at(cx, t);
    case kCommentFrameRight: return at(r, cy);
    case kCommentFrameBottom: return at(cx, b);
    case kCommentFrameLeft: return at(l, cy);
    default: return {};
    }
}

int CommentFrame::HitTest(int x, int y) const
{
    if (rect.IsEmpty() || x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom)
        return kCommentFrameNone;
    // Corners first: on a small comment an edge's handle overlaps them.
    for (int h = 0; h < kCommentFrameHandleCount; ++h) {
        const Rect r = HandleRect(h);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return h;
    }
    return kCommentFrameMiddle;
}

Rect CommentFrame::Dragged(int hit, int dx, int dy) const
{
    Rect r = rect;
    // Moving keeps the size and has no limit, so the result may lie outside the image.
    if (hit == kCommentFrameMiddle)
        return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    // A corner sets one flag per axis and an edge just one; kCommentFrameNone sets none and
    // returns the rectangle unchanged.
    const bool left = hit == kCommentFrameTopLeft || hit == kCommentFrameBottomLeft || hit == kCommentFrameLeft;
    const bool right = hit == kCommentFrameTopRight || hit == kCommentFrameBottomRight || hit == kCommentFrameRight;
    const bool top = hit == kCommentFrameTopLeft || hit == kCommentFrameTopRight || hit == kCommentFrameTop;
    const bool bottom = hit == kCommentFrameBottomLeft || hit == kCommentFrameBottomRight || hit == kCommentFrameBottom;
    // Opposite edges are never both flagged, so the edge used as the stop still has its original
    // place.
    if (left)
        r.left = std::min(r.left + dx, r.right - kMinSize);
    if (right)
        r.right = std::max(r.right + dx, r.left + kMinSize);
    if (top)
        r.top = std::min(r.top + dy, r.bottom - kMinSize);
    if (bottom)
        r.bottom = std::max(r.bottom + dy, r.top + kMinSize);
    return r;
}

}  // namespace quon
