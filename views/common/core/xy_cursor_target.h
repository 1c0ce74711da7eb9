#pragma once
// What the time-axis view and the search ask of an XY view: its cursor mode, moving and showing its
// cursors, and the row of a pulse value in one of its graphs. Does nothing until the XY view overrides it.

namespace quon {

constexpr int kXyCursorVolt = 0;
constexpr int kXyCursorTrace = 1;
constexpr int kXyCursorHidden = 2;

class IXyCursorTarget {
public:
    virtual ~IXyCursorTarget() = default;

    virtual int GetCursorMode() const { return kXyCursorHidden; }
    // In trace mode the position is a sample index for both axes.
    virtual void SetCursorPosition(int axis, int cursor, long long position, bool redraw, int flag) {}
    virtual void ShowCursor(int axis, int cursor, bool show, bool redraw, int flag1, int flag2) {}
    // Row of a raw pulse value relative to the graph's top.
    virtual int PulseToPixelY(unsigned short raw, int channel, int graph) const { return 0; }
};

}  // namespace quon
