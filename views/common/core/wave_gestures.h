#pragma once
// The arithmetic of the time-axis view's mouse gestures: operation modes, the sample under a column and
// back, the volt-cursor height under a row, edge scrolling while a drag holds the pointer at a side, and
// the auto-scroll speeds. The widget feeds it points and applies what it returns.
#include "common/rect.h"
#include "platform/command_ids.h"
#include "views/common/core/wave_magnification.h"

#include <array>
#include <cstdint>

namespace quon {

// What the left button does in a graph (OperationMode). 8 is never set.
enum OperationMode : int {
    kModeCursorA = 0,
    kModeCursorB = 1,
    kModeSectionStart = 2,
    kModeSectionEnd = 3,
    kModeEventMarker = 4,
    kModeComment = 5,
    kModeZoom = 6,
    kModePan = 7,
    kModeFigure = 9,
    kModeNone = 16,
};
inline constexpr int kCommentModeArrow = 0x10000;
inline constexpr int kCommentModeOther = 0x20000;

struct OperationModeState {
    int mode = kModeNone;
    int commentKind = 0;
};

// The (mode, comment kind) a mode command stands for.
OperationModeState ModeOfCommand(int id);
// The mode command: the same mode again switches to none; the comment kind is replaced either way.
OperationModeState ApplyModeCommand(int id, const OperationModeState& current);
// A mode command's check mark: both its mode and its comment kind are the current ones.
bool IsModeCommandChecked(int id, const OperationModeState& current);

// The horizontal mapping of the graphs: `first` is the first sample on screen (range start + scroll),
// `rangeLast` the last sample of the displayed range, `columns` the graphs' pixel columns.
struct SampleAxis {
    std::int64_t first = 0;
    std::int64_t rangeLast = 0;
    StepRatio ratio;
    std::int64_t columns = 0;
    int left = 0;

    std::int64_t Last() const;
};
// The sample under column x, kept inside the samples on screen.
std::int64_t XToSample(const SampleAxis& axis, int x);
// The column of a sample on screen; -1 off screen.
int SampleToX(const SampleAxis& axis, std::int64_t sample);

// Volt-cursor position (hundredths of a division above the graph's centre, divided by the vertical scale
// ratio R) under row y of a graph.
int YToVoltCursor(int y, const Rect& graph, int voltDivisions, int pixelsPerVoltDiv, double scaleRatio);

// Pixels to scroll per edge tick of a drag: the pointer left of the graphs scrolls toward the start for a
// cursor drag and toward the end for a pan, and the other way round on the right; 0 between the edges.
int EdgeScrollPixels(int x, int graphLeft, int graphRight, bool pan);

// Samples (in numerator units of the step) per auto-scroll tick, by speed index 0..13.
inline constexpr std::array<int, 14> kAutoScrollSpeeds = {-500, -200, -100, -50, -20, -5, -1, 1, 5, 20, 50, 100, 200, 500};
inline constexpr int kAutoScrollStartBack = 4;
inline constexpr int kAutoScrollStartForward = 9;
// The wheel while auto-scroll runs: away from the user slows toward the start, toward the user the end.
int AutoScrollSpeedAfterWheel(int index, int delta);

// Zoom mode: one step up (fewer samples per column) or, with Shift, down, within the recording's steps.
int ZoomModeStep(const TimeMagnification& time, bool shift);

}  // namespace quon
