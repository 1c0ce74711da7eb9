#pragma once
// A rectangle as the profile and the window placements store it: left, top, right, bottom in pixels,
// right and bottom exclusive as the platform's window rectangles are.
namespace quon {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // True when the two overlap in at least one pixel; touching edges do not count.
    bool Intersects(const Rect& o) const
    {
        return (left > o.left ? left : o.left) < (right < o.right ? right : o.right) &&
               (top > o.top ? top : o.top) < (bottom < o.bottom ? bottom : o.bottom);
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace quon
