#pragma once
// What a time-axis view asks of the logging views that follow it when a cursor or a section end moves.
// Does nothing until a logging view overrides it.

namespace quon {

class ILoggingFollower {
public:
    virtual ~ILoggingFollower() = default;

    // Time cursor 0 (A) or 1 (B) moved: show its row and redraw the rows around the old and new place.
    virtual void UpdateCursorRow(int cursor) {}
    // Section start (0) or end (1) moved.
    virtual void UpdateSectionRows(int end) {}
};

}  // namespace quon
