/*
 * Reads and changes the XY cursors held in XyViewState. Each operation first rejects an invalid
 * axis or cursor, then picks the table entry through the current mode. In trace mode both axes
 * stand for one sample, so writes go to the X and Y entries together; otherwise only the named
 * axis changes. Position changes end in ClampXyCursorPositions, which also has to run after the
 * divisions or the range change.
 */
#include "views/xy/core/xy_cursor_ops.h"

#include "views/common/core/ch_disp_info.h"

#include <algorithm>

namespace quon {
namespace {

bool ValidAxisCursor(int axis, int cursor) { return axis >= 0 && axis < 2 && cursor >= 0 && cursor < 2; }

// Clamped because the result is used as an array index.
int ModeIndex(const XyViewState& state) { return std::clamp(XyCursorModeOf(state), kXyModeVolt, kXyModeHidden); }

XyCursor& Cursor(XyViewState& state, int axis, int mode, int cursor)
{
    return state.cursors[static_cast<std::size_t>(axis)][static_cast<std::size_t>(mode)][static_cast<std::size_t>(cursor)];
}

}  // namespace

const XyCursor& XyCurrentCursor(const XyViewState& state, int axis, int cursor)
{
    // Shared stand-by for invalid arguments, so the returned reference is valid in that case too.
    static const XyCursor none;
    if (!ValidAxisCursor(axis, cursor))
        return none;
    return state.cursors[static_cast<std::size_t>(axis)][static_cast<std::size_t>(ModeIndex(state))]
                        [static_cast<std::size_t>(cursor)];
}

void ClampXyCursorPositions(XyViewState& state)
{
    // With 10 divisions the limit is 500, which allows -500 to 500.
    const int limit = state.divisions * 100 / 2;
    const std::int64_t first = state.rangeFirst;
    // std::clamp needs a lower bound no greater than the upper one, so a reversed range shrinks to
    // its first sample.
    const std::int64_t last = std::max<std::int64_t>(first, state.rangeLast);
    for (int c = 0; c < 2; ++c) {
        for (int axis = 0; axis < 2; ++axis) {
            XyCursor& volt = Cursor(state, axis, kXyModeVolt, c);
            volt.position = std::clamp(volt.position, -limit, limit);
        }
        XyCursor& x = Cursor(state, 0, kXyModeTrace, c);
        x.position = static_cast<int>(std::clamp<std::int64_t>(x.position, first, last));
        Cursor(state, 1, kXyModeTrace, c).position = x.position;
    }
}

void SetXyCursorPosition(XyViewState& state, int axis, int cursor, int value)
{
    if (!ValidAxisCursor(axis, cursor))
        return;
    const int mode = ModeIndex(state);
    if (mode == kXyModeTrace) {
        Cursor(state, 0, mode, cursor).position = value;
        Cursor(state, 1, mode, cursor).position = value;
    } else {
        Cursor(state, axis, mode, cursor).position = value;
    }
    ClampXyCursorPositions(state);
}

bool ShowXyCursor(XyViewState& state, int axis, int cursor, bool shown)
{
    if (!ValidAxisCursor(axis, cursor))
        return false;
    const int mode = ModeIndex(state);
    // Only the flag of the given axis is compared, which is enough in trace mode as long as both
    // axes are written together.
    if (mode == kXyModeHidden || Cursor(state, axis, mode, cursor).shown == shown)
        return false;
    if (mode == kXyModeTrace) {
        Cursor(state, 0, mode, cursor).shown = shown;
        Cursor(state, 1, mode, cursor).shown = shown;
    } else {
        Cursor(state, axis, mode, cursor).shown = shown;
    }
    return true;
}

bool SetXyCursorPair(XyViewState& state, int axis, int cursor, int pair)
{
    if (!ValidAxisCursor(axis, cursor))
        return false;
    const int mode = ModeIndex(state);
    if (mode == kXyModeHidden)
        return false;
    if (mode == kXyModeTrace) {
        Cursor(state, 0, mode, cursor).pair = pair;
        Cursor(state, 1, mode, cursor).pair = pair;
    } else {
        Cursor(state, axis, mode, cursor).pair = pair;
    }
    return true;
}

double XyVoltCursorDivisions(const XyViewState& state, int position, const CChDispInfo& record)
{
    // A zoom of 0 counts as 1 to avoid dividing by zero.
    const double zoom = record.zoom != 0.0 ? record.zoom : 1.0;
    // Example with 10 divisions, channel position 0.2 and zoom 2: cursor 300 gives (3 - 1) / 2 = 1
    // division.
    return (position / 100.0 - state.divisions * record.position / 2.0) / zoom;
}

}  // namespace quon
