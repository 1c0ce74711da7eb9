#pragma once
// The XY view's cursors as other windows move them: one mode for both axes (volt, trace or hidden), and
// per axis, mode and letter a shown flag, a position and the pair the cursor follows. Volt positions are
// hundredths of a division from the graph centre; a trace position is a sample index, the same on both
// axes. Axis 0 X, 1 Y; cursor 0 A, 1 B.
#include "views/xy/core/xy_view_state.h"

namespace quon {

struct CChDispInfo;

inline int XyCursorModeOf(const XyViewState& state) { return state.cursorMode[0]; }
// The cursor of the current mode.
const XyCursor& XyCurrentCursor(const XyViewState& state, int axis, int cursor);

// Volt positions within +-(divisions x 100 / 2), the X trace positions within the display range and the
// Y trace positions equal to them.
void ClampXyCursorPositions(XyViewState& state);
// In trace mode the sample of that letter on both axes, otherwise the position of the axis; then clamped.
void SetXyCursorPosition(XyViewState& state, int axis, int cursor, int value);
// False, with nothing changed, when the flag already holds `shown` or the cursors are hidden. Trace mode
// sets the flag of both axes.
bool ShowXyCursor(XyViewState& state, int axis, int cursor, bool shown);
// False in hidden mode. Trace mode sets the pair of that letter on both axes.
bool SetXyCursorPair(XyViewState& state, int axis, int cursor, int pair);
// The division (from the channel's zero line, in its zoom) a volt position marks on a channel.
double XyVoltCursorDivisions(const XyViewState& state, int position, const CChDispInfo& record);

}  // namespace quon
