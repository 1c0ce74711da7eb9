#pragma once
// The frames with handles by which the time-axis view's bands are resized: the remark band, the CH-marker
// columns and the gauge band by their width, the time axis and the title by their height. A frame offers
// only the two handles of the size it edits, inside its rectangle, and keeps a minimum size. Plain
// arithmetic on rectangles in image pixels; the widget arms, draws and drags them.
#include "common/rect.h"

#include <array>

namespace quon {

// The five trackers, in the order Esc and a press test them.
enum ResizeTrackerKind : int {
    kTrackerRemark = 0,
    kTrackerChMarker = 1,
    kTrackerTimeAxis = 2,
    kTrackerGauge = 3,
    kTrackerTitle = 4,
};
inline constexpr int kResizeTrackerCount = 5;

enum ResizeTrackerHandle : int {
    kTrackerHandleNone = -1,
    kTrackerHandleLeft = 0,
    kTrackerHandleRight = 1,
    kTrackerHandleTop = 2,
    kTrackerHandleBottom = 3,
};

struct ResizeTracker {
    static constexpr int kHandleSize = 7;

    bool armed = false;
    Rect rect;
    bool horizontal = true;  // left and right handles (a width); else top and bottom (a height)
    int minWidth = 20;
    int minHeight = 20;

    // The size the frame edits: its width or its height.
    int Size() const { return horizontal ? rect.Width() : rect.Height(); }
    // The square drawn for a handle, at the middle of its edge and inside the frame.
    Rect HandleRect(int handle) const;
    // The handle whose edge strip holds the point; none elsewhere.
    int HandleAt(int x, int y) const;
    // The frame after its handle moved by (dx, dy), kept at the minimum size by the opposite edge.
    Rect Dragged(int handle, int dx, int dy) const;
};

// A disarmed tracker of a kind with its handles and minimum size.
ResizeTracker MakeResizeTracker(int kind);

using ResizeTrackers = std::array<ResizeTracker, kResizeTrackerCount>;
ResizeTrackers MakeResizeTrackers();

// The current comment's frame: a hatched border just outside the comment, eight handles inside it (corners
// and edge middles) that size it, and the inside that moves it; it keeps the comment at least 20 x 20.
enum CommentFrameHit : int {
    kCommentFrameNone = -1,
    kCommentFrameTopLeft = 0,
    kCommentFrameTopRight = 1,
    kCommentFrameBottomRight = 2,
    kCommentFrameBottomLeft = 3,
    kCommentFrameTop = 4,
    kCommentFrameRight = 5,
    kCommentFrameBottom = 6,
    kCommentFrameLeft = 7,
    kCommentFrameMiddle = 8,
};
inline constexpr int kCommentFrameHandleCount = 8;

struct CommentFrame {
    static constexpr int kHandleSize = 7;
    static constexpr int kBorder = 4;  // the hatched border's width outside the rectangle
    static constexpr int kMinSize = 20;

    Rect rect;

    // The square of a handle, inside the rectangle.
    Rect HandleRect(int handle) const;
    // The handle under the point, else the middle inside the rectangle, else none.
    int HitTest(int x, int y) const;
    // The rectangle after the handle (or the middle) moved by (dx, dy); a handle stops at the minimum size
    // against the opposite edge.
    Rect Dragged(int hit, int dx, int dy) const;
};

}  // namespace quon
