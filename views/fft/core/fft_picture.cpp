/*
 * Computes the shapes of the FFT window as plain geometry. Digits are built by picking lit
 * segments from a bit mask and scaling their design polygons into a cell. The grid is built by one
 * generator that walks the decades and hands each line's logarithmic position to a placing
 * function, once for x and once for y.
 */
#include "views/fft/core/fft_picture.h"

#include <cmath>

namespace quon {
namespace {

// On the 42 x 72 design grid.
constexpr FftPoint kSegments[7][6] = {
    {{7, 6}, {11, 2}, {31, 2}, {35, 6}, {31, 10}, {11, 10}},
    {{6, 7}, {10, 11}, {10, 31}, {6, 35}, {2, 31}, {2, 11}},
    {{36, 7}, {40, 11}, {40, 31}, {36, 35}, {32, 31}, {32, 11}},
    {{7, 36}, {11, 32}, {31, 32}, {35, 36}, {31, 40}, {11, 40}},
    {{6, 37}, {10, 41}, {10, 61}, {6, 65}, {2, 61}, {2, 41}},
    {{36, 37}, {40, 41}, {40, 61}, {36, 65}, {32, 61}, {32, 41}},
    {{7, 66}, {11, 62}, {31, 62}, {35, 66}, {31, 70}, {11, 70}},
};

// Bit s set: segment s lit.
constexpr unsigned kDigitSegments[10] = {0x77, 0x24, 0x5D, 0x6D, 0x2E, 0x6B, 0x7B, 0x25, 0x7F, 0x6F};

}  // namespace

Rect SegmentDigitCell(int digit)
{
    // Cells are 42 wide at a pitch of 45, leaving a gap of 3: digit 2 spans 90 to 132.
    return {45 * digit, 0, 45 * digit + 42, 72};
}

std::vector<FftSegment> SegmentDigitPolygons(int digit, const Rect& cell)
{
    std::vector<FftSegment> out;
    if (digit < 0 || digit > 9)
        return out;
    const int w = cell.Width();
    const int h = cell.Height();
    for (int s = 0; s < 7; ++s) {
        // Digit 1 is 0x24, bits 2 and 5, so only the two right-hand segments are lit.
        if (!(kDigitSegments[digit] & (1u << s)))
            continue;
        FftSegment seg;
        // Multiplies before dividing, as integer division first would lose the fraction. In an 84
        // x 144 cell at the origin, point (7, 6) becomes (14, 12).
        for (int i = 0; i < 6; ++i)
            seg[static_cast<std::size_t>(i)] = {cell.left + kSegments[s][i].x * w / 42, cell.top + kSegments[s][i].y * h / 72};
        out.push_back(seg);
    }
    return out;
}

FftLogGrid MakeFftLogGrid(const Rect& client)
{
    FftLogGrid g;
    g.frame = {client.left + 20, client.top + 20, client.right - 20, client.bottom - 20};
    const int w = g.frame.Width();
    const int h = g.frame.Height();
    const auto lines = [](double high, auto place) {
        // For 50000 the logarithm is about 4.7, rounded up to 5, less 1 for starting at 10: 4
        // decades. For 5000 it is 3.
        const int decades = static_cast<int>(std::ceil(std::log10(high)) - std::log10(10.0));
        for (int d = 0; d < decades; ++d) {
            for (int m = 10; m <= 90; m += 10) {
                const double v = std::pow(10.0, d) * m;
                // The upper limit itself gets no line: in the last x decade the lines stop at
                // 40000.
                if (v >= high)
                    break;
                place(std::log10(v / 10.0), m == 10);
            }
        }
    };
    lines(50000.0, [&](double l, bool solid) {
        // Dividing by log10(5000), which is 50000 over the starting 10, spreads the range over the
        // full width. With w = 600, the line for 100 lies 162 pixels from the left.
        const int x = g.frame.left + static_cast<int>(l * w / std::log10(5000.0));
        g.x.push_back({{x, g.frame.top}, {x, g.frame.top + h}, solid});
    });
    lines(5000.0, [&](double l, bool solid) {
        // Counted upwards from the last row inside the frame, so the line for 10 is not drawn on
        // the excluded bottom edge.
        const int y = g.frame.bottom - 1 - static_cast<int>(l * h / std::log10(500.0));
        g.y.push_back({{g.frame.left, y}, {g.frame.left + w, y}, solid});
    });
    return g;
}

}  // namespace quon
