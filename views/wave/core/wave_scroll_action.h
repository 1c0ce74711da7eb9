#pragma once
// Where the time scroll bar's actions move the view: line steps of 100 pixel columns, pages, the ends
// and the thumb, snapped to whole pixel columns while a column holds several samples.
#include "views/common/core/wave_magnification.h"

#include <cstdint>

namespace quon {

enum TimeScrollCode : int {
    kScrollLineLeft = 0,
    kScrollLineRight = 1,
    kScrollPageLeft = 2,
    kScrollPageRight = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollLeft = 6,
    kScrollRight = 7,
    kScrollEnd = 8,
};

// Pixel columns one line step moves.
inline constexpr int kScrollLineColumns = 100;

// The bar as it stands: its range (the maximum counts the page in), page, position and track position.
struct TimeScrollBarInput {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
    int trackPosition = 0;
    std::int64_t dataCount = 0;
    StepRatio ratio;  // samples per pixel column
};

// The new position for `code`; equal to the position when nothing is to move.
std::int64_t TimeScrollTarget(int code, const TimeScrollBarInput& bar);

}  // namespace quon
