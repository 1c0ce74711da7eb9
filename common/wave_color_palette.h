#pragma once
// The 16 default waveform colours: channels of files that store no colours, and the colour rules of the graph
// settings dialog (which mask their index to 0-15).
#include <array>

#include "common/color.h"

namespace quon {

inline constexpr std::array<ColorRef, 16> WaveColorPalette = {
    Rgb(255, 0, 0),     Rgb(0, 255, 0),     Rgb(0, 0, 255),     Rgb(0, 255, 255),
    Rgb(255, 0, 255),   Rgb(255, 255, 0),   Rgb(166, 202, 240), Rgb(192, 220, 192),
    Rgb(255, 251, 240), Rgb(0, 0, 128),     Rgb(0, 128, 0),     Rgb(0, 128, 128),
    Rgb(128, 0, 0),     Rgb(128, 0, 128),   Rgb(128, 128, 0),   Rgb(128, 128, 128),
};

}  // namespace quon
