#pragma once
// The horizontal scroll state of the time-axis view: which samples the graphs show, the clamping of the
// scroll position and the time scroll bar's range. Positions are sample offsets from the first sample of
// the displayed range; products are 64-bit so long records do not overflow.
#include "views/common/core/wave_magnification.h"

#include <cstdint>

namespace quon {

// The displayed part of the record and the graphs' width.
struct TimeScrollFrame {
    std::uint32_t firstSample = 0;  // first sample of the displayed range
    std::uint32_t sampleCount = 0;  // samples in the displayed range
    int pixelsPerTimeDiv = 20;
    int timeDivisions = 5;
    StepRatio ratio;                // samples per pixel column of the current step

    // Pixel columns of the graphs: pixels per division x divisions.
    std::int64_t Columns() const;
    // Samples across the graphs: (columns + 1) x numerator / denominator.
    std::int64_t SamplesPerScreen() const;
};

// bToEnd puts the last sample at the right edge; otherwise a position outside 0..end moves to the last
// whole step before the end. Never negative.
std::int64_t ClampScrollPosition(const TimeScrollFrame& frame, std::int64_t position, bool toEnd);

// Position that centres `centreSample` with the frame's step, limited to the record; -1 when the sample
// lies outside the record (the caller keeps its position).
std::int64_t CentredScrollPosition(const TimeScrollFrame& frame, std::int64_t centreSample);

std::uint32_t DisplayStartIndex(const TimeScrollFrame& frame, std::int64_t position);
// Last sample on screen, never past the record's last sample.
std::uint32_t DisplayEndIndex(const TimeScrollFrame& frame, std::int64_t position);
// The index is relative to the first sample of the displayed range.
bool IsIndexOnScreen(const TimeScrollFrame& frame, std::int64_t position, std::uint32_t index);

// The time scroll bar: the platform's bar holds int, so a range above its limit is divided by `factor`
// and converted back with BarToPosition.
struct TimeScrollBarState {
    bool active = false;   // the data is wider than the graphs
    bool visible = false;  // active and "ShowTimeScrollBar" on
    int minimum = 0;
    int maximum = 0;  // last sample offset of the whole range, the page included
    int page = 0;
    int value = 0;
    std::int64_t factor = 1;

    // Highest value the thumb can take (the maximum of a bar whose range excludes the page).
    int LastValue() const { return maximum - page + 1 > minimum ? maximum - page + 1 : minimum; }
    int PositionToBar(std::int64_t position) const;
    std::int64_t BarToPosition(int value) const;
};

TimeScrollBarState TimeScrollBarFor(const TimeScrollFrame& frame, std::int64_t position, bool showBar);

}  // namespace quon
