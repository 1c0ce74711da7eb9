#pragma once
// The swatches of the views' "Change the color" menu: commands 33519-33538 in this order, then the
// "etc..." command 33539 that opens the full colour dialog.
#include "common/color.h"

#include <array>

namespace quon {
inline constexpr int kColorMenuCount = 20;

inline constexpr std::array<ColorRef, kColorMenuCount> ColorMenuColors = {
    Rgb(0, 255, 0),     Rgb(255, 255, 0),   Rgb(255, 0, 0),     Rgb(0, 255, 255),   Rgb(255, 0, 255),
    Rgb(0, 0, 255),     Rgb(255, 136, 0),   Rgb(0, 255, 136),   Rgb(0, 136, 255),   Rgb(255, 0, 136),
    Rgb(136, 0, 255),   Rgb(255, 170, 85),  Rgb(192, 220, 192), Rgb(192, 192, 192), Rgb(255, 251, 240),
    Rgb(0, 0, 128),     Rgb(0, 128, 0),     Rgb(0, 128, 128),   Rgb(128, 0, 0),     Rgb(128, 0, 128),
};

}  // namespace quon
