#pragma once
// The bars of the wave-status band: which columns a stretch of samples covers on the screen.
#include "common/rect.h"

#include <cstdint>

namespace quon {

struct StatusBarInput {
    Rect band;                 // the wave-status band
    std::uint32_t first = 0;   // displayed range F..E
    std::uint32_t last = 0;
    std::int64_t scroll = 0;   // P
    int numerator = 1;         // A
    int denominator = 1;       // D
    int pixelsPerTimeDiv = 20;
    int timeDivisions = 5;
};

// The bar of `row` from sample `start` to `end` (absolute indexes); empty when the stretch lies outside
// the screen or the range is empty.
Rect StatusBarRect(const StatusBarInput& in, std::int64_t start, std::int64_t end, int row);

// The stretch of the time-cursor bar: A to the range's end, the range's start to B, or A..B in order.
// False when neither cursor is shown.
bool CursorBarStretch(bool aShown, std::int64_t a, bool bShown, std::int64_t b, std::uint32_t first,
                      std::uint32_t last, std::int64_t& start, std::int64_t& end);

}  // namespace quon
