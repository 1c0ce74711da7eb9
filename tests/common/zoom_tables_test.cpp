/*
 * Pins the zoom tables and the wave colour palette to values written out by hand. Zoom codes do
 * not run in order of magnification, so one table leads from a code to its list item and another
 * leads back; the tests check that the two agree and that the list ascends.
 */
#include "common/wave_color_palette.h"
#include "common/zoom_tables.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

// The rows as the recorders define them, written out by hand: code, factor, divisor (below 1 only), list item.
TEST(ZoomTables, EveryCodeHasItsFactorDivisorAndListItem)
{
    struct Row {
        int code;
        double factor;
        int divisor;
        int listItem;
    } rows[] = {
        {0, 0.5, 2, 4},    {1, 1, 0, 5},      {2, 2, 0, 6},     {3, 5, 0, 7},
        {4, 10, 0, 8},     {5, 20, 0, 9},     {6, 50, 0, 10},   {7, 100, 0, 11},
        {8, 0.1, 10, 2},   {9, 0.2, 5, 3},    {10, 0.05, 20, 1}, {11, 0.02, 50, 0},
    };
    for (const Row& r : rows) {
        const auto c = static_cast<std::size_t>(r.code);
        EXPECT_EQ(ZoomFactorTable[c], r.factor) << r.code;
        // Codes with a factor of 1 or more carry 0 here, which leaves their divisor entry
        // unchecked; code 9 pairs 0.2 with 5.
        if (r.divisor != 0) {
            EXPECT_EQ(ZoomDivisorTable[c], r.divisor) << r.code;
        }
        EXPECT_EQ(ZoomListPosition[c], r.listItem) << r.code;
        EXPECT_EQ(ZoomListOrder[static_cast<std::size_t>(r.listItem)], r.code) << r.code;
    }
}

TEST(ZoomTables, ListRunsInAscendingMagnification)
{
    for (std::size_t i = 1; i < ZoomListOrder.size(); ++i)
        EXPECT_LT(ZoomFactorTable[static_cast<std::size_t>(ZoomListOrder[i - 1])],
                  ZoomFactorTable[static_cast<std::size_t>(ZoomListOrder[i])]);
}

// As the header's colour cells store them (0x00BBGGRR).
TEST(WaveColorPalette, StoredValues)
{
    // The lowest byte is red, so the first entry, 0x0000FF, is pure red and the third, 0xFF0000,
    // pure blue.
    const std::array<ColorRef, 16> expected = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF,
                                               0xF0CAA6, 0xC0DCC0, 0xF0FBFF, 0x800000, 0x008000, 0x808000,
                                               0x000080, 0x800080, 0x008080, 0x808080};
    EXPECT_EQ(WaveColorPalette, expected);
}

}  // namespace
}  // namespace quon
