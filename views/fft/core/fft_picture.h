#pragma once
// The FFT window's fixed picture as geometry: seven-segment digits and an empty log-log grid. The window
// draws what these give; no spectrum is computed anywhere.
#include "common/rect.h"

#include <array>
#include <vector>

namespace quon {

struct FftPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const FftPoint&, const FftPoint&) = default;
};

using FftSegment = std::array<FftPoint, 6>;

// The lit segments of digit 0-9 placed in `cell` (none for other digits), in the order top, upper left,
// upper right, middle, lower left, lower right, bottom.
std::vector<FftSegment> SegmentDigitPolygons(int digit, const Rect& cell);
// The cell of digit d: (45 d, 0) - (45 d + 42, 72).
Rect SegmentDigitCell(int digit);

struct FftGridLine {
    FftPoint from;
    FftPoint to;
    bool solid = false;
};

struct FftLogGrid {
    Rect frame;                    // the client shrunk by 20 on every side
    std::vector<FftGridLine> x;    // vertical lines, 10 to 50000
    std::vector<FftGridLine> y;    // horizontal lines, 10 to 5000
};

FftLogGrid MakeFftLogGrid(const Rect& client);

}  // namespace quon
