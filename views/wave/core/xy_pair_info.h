#pragma once
// The settings of one XY pair. The base view only keeps the records (16 per page, one page per waveform
// group); the XY view fills and uses them.
#include "common/color.h"
#include "views/wave/core/ch_disp_info.h"
#include "views/wave/core/pen_spec.h"

#include <array>

namespace quon {

constexpr int kXyPairsPerPage = 16;

struct XyPairInfo {
    int xBlock = 0;
    int xChannel = 0;
    int xKind = 0;
    int yBlock = 0;
    int yChannel = 0;
    int yKind = 0;
    std::uint8_t show = 0;
    std::uint8_t xGauge = 0;
    std::uint8_t yGauge = 0;
    std::array<int, kGraphCountMax> graphByLayout{};
    ColorRef color = 0;
    int lineWidth = 0;
    int lineStyle = 0;
    PenSpec pen;
    BrushSpec brush;
};

}  // namespace quon
