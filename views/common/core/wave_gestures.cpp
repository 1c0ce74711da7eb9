/*
 * Turns mouse and command input into modes, samples, cursor heights and scroll steps, holding no
 * state of its own. XToSample and SampleToX are opposite mappings over one SampleAxis and share
 * its Last() as the right-hand limit. Numerators and denominators below 1 count as 1, which keeps
 * the divisions defined.
 */
#include "views/common/core/wave_gestures.h"

#include <algorithm>
#include <cmath>

namespace quon {

OperationModeState ModeOfCommand(int id)
{
    switch (id) {
    case ID_MODE_COMMENT: return {kModeComment, 0};
    case ID_MODE_ARROW_COMMENT: return {kModeComment, kCommentModeArrow};
    case ID_MODE_PLAIN_COMMENT: return {kModeComment, kCommentModeOther};
    // Relies on the remaining command ids running in the same order as OperationMode, starting at
    // cursor A.
    default: return {id - ID_MODE_CURSOR_A, 0};
    }
}

OperationModeState ApplyModeCommand(int id, const OperationModeState& current)
{
    OperationModeState next = ModeOfCommand(id);
    // Only the mode is compared: arrow comment while plain comment mode is on switches comment mode off.
    if (next.mode == current.mode)
        next.mode = kModeNone;
    return next;
}

bool IsModeCommandChecked(int id, const OperationModeState& current)
{
    const OperationModeState m = ModeOfCommand(id);
    return m.mode == current.mode && m.commentKind == current.commentKind;
}

std::int64_t SampleAxis::Last() const
{
    const std::int64_t n = std::max(1, ratio.numerator);
    const std::int64_t d = std::max(1, ratio.denominator);
    return std::min(rangeLast, first + n * (columns + 1) / d);
}

std::int64_t XToSample(const SampleAxis& axis, int x)
{
    const std::int64_t n = std::max(1, axis.ratio.numerator);
    const std::int64_t d = std::max(1, axis.ratio.denominator);
    // With first 1000, left 50 and 5 samples per pixel, x = 60 gives 1050.
    const std::int64_t s = axis.first + n * (std::int64_t{x} - axis.left) / d;
    const std::int64_t last = axis.Last();
    // An empty range puts Last() before first, and clamp needs ordered bounds.
    if (last < axis.first)
        return axis.first;
    return std::clamp(s, axis.first, last);
}

int SampleToX(const SampleAxis& axis, std::int64_t sample)
{
    if (sample < axis.first || sample > axis.Last())
        return -1;
    const std::int64_t n = std::max(1, axis.ratio.numerator);
    const std::int64_t d = std::max(1, axis.ratio.denominator);
    // Rounds down, so at 5 samples per pixel samples 1050 to 1054 share column 60.
    return static_cast<int>(axis.left + d * (sample - axis.first) / n);
}

int YToVoltCursor(int y, const Rect& graph, int voltDivisions, int pixelsPerVoltDiv, double scaleRatio)
{
    const double r = scaleRatio > 0 ? scaleRatio : 1.0;
    const double h = voltDivisions / 2.0;
    const double p = std::max(1, pixelsPerVoltDiv);
    // With 10 divisions of 20 pixels, a row 50 pixels below the top is 2.5 divisions above centre:
    // 250, or 125 at ratio 2, where the limit is 250.
    const double v = std::trunc((h - (y - graph.top) / p) * 100.0 / r);
    const double limit = std::trunc(100.0 * h / r);
    return static_cast<int>(std::clamp(v, -limit, limit));
}

int EdgeScrollPixels(int x, int graphLeft, int graphRight, bool pan)
{
    int d = 0;
    if (x < graphLeft)
        d = 1;
    else if (x > graphRight)
        d = -1;
    return d * 100 * (pan ? 1 : -1);
}

int AutoScrollSpeedAfterWheel(int index, int delta)
{
    // Stepping down from index 7 to 6 changes the speed from 1 to -1, so the wheel can reverse the
    // direction without a stop; the end speeds hold.
    return std::clamp(index + (delta > 0 ? -1 : 1), 0, static_cast<int>(kAutoScrollSpeeds.size()) - 1);
}

int ZoomModeStep(const TimeMagnification& time, bool shift)
{
    return std::clamp(time.step + (shift ? -1 : 1), time.lowest, time.highest);
}

}  // namespace quon
