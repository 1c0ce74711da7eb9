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

}  // namespace quon
