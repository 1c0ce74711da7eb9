#pragma once
// The settings of one XY pair. The base view only keeps the records (16 per page, one page per waveform
// group); the XY view fills and uses them.
#include "common/color.h"
#include "views/common/core/ch_disp_info.h"
#include "views/common/core/pen_values.h"

#include <array>
#include <cstdint>

namespace quon {

constexpr int kXyPairsPerPage = 16;

struct XyPairInfo {
    int index = 0;   // position in its page when loaded
    int xKind = 0;   // 0 analog, 1 pulse
    int yKind = 0;
    int xUnit = 0;
    int yUnit = 0;
    int xChannel = 0;
    int yChannel = 0;
    int xRecord = -1;  // the channel's display record among the page's records of its kind; -1 none
    int yRecord = -1;
    std::uint8_t show = 0;
    std::uint8_t xGauge = 0;
    std::uint8_t yGauge = 0;
    int graph = 0;  // under the current divide layout
    std::array<int, kGraphCountMax> graphByLayout{};
    int orderKey = 0;  // higher keys are drawn first
    ColorRef color = 0;
    PenValue pen;
    BrushValue brush;
    int width = 1;  // 1-5
    int style = 0;  // 0 dot, 1 line, 2-9 marker 1-8
};

}  // namespace quon
