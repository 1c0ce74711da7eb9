#pragma once
// A channel's vertical magnification is stored as a zoom code 0-11 (recorder headers, header model, view
// display records). The codes are the recorders' own and not in ascending order, so the drop-down list goes
// through ZoomListOrder / ZoomListPosition. Every user must agree on these values bit for bit.
#include <array>
#include <cstddef>

namespace quon {

inline constexpr int kZoomCodeCount = 12;

// Factor of each zoom code.
inline constexpr std::array<double, kZoomCodeCount> ZoomFactorTable = {0.5, 1,   2,   5,    10,   20,
                                                                       50,  100, 0.1, 0.2,  0.05, 0.02};
// Denominator of the "x1/%d" text; only read for codes whose factor is below 1.
inline constexpr std::array<int, kZoomCodeCount> ZoomDivisorTable = {2, 1, 1, 1, 1, 1, 1, 1, 10, 5, 20, 50};
// Code of each zoom list item, top to bottom in ascending magnification (x1/50 ... x100).
inline constexpr std::array<int, kZoomCodeCount> ZoomListOrder = {11, 10, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7};
// List item of each code: the inverse of ZoomListOrder.
inline constexpr std::array<int, kZoomCodeCount> ZoomListPosition = {4, 5, 6, 7, 8, 9, 10, 11, 2, 3, 1, 0};

inline constexpr bool IsZoomCode(int code) { return code >= 0 && code < kZoomCodeCount; }

namespace zoom_detail {
constexpr bool ListTablesAreInverse()
{
    for (int i = 0; i < kZoomCodeCount; ++i) {
        const int code = ZoomListOrder[static_cast<std::size_t>(i)];
        if (!IsZoomCode(code) || ZoomListPosition[static_cast<std::size_t>(code)] != i)
            return false;
    }
    return true;
}
constexpr bool DivisorsMatchFactors()
{
    for (std::size_t c = 0; c < ZoomFactorTable.size(); ++c)
        if (ZoomFactorTable[c] < 1.0 && ZoomFactorTable[c] * ZoomDivisorTable[c] != 1.0)
            return false;
    return true;
}
}  // namespace zoom_detail

static_assert(zoom_detail::ListTablesAreInverse());
static_assert(zoom_detail::DivisorsMatchFactors());

}  // namespace quon
