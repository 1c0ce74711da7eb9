#pragma once
// The display record of one channel in one waveform group. Every field is zero after construction; the
// set-up fills it from the file header.
#include "common/color.h"
#include "views/common/core/pen_values.h"

#include <array>
#include <cstdint>

namespace quon {

constexpr int kGraphCountMax = 16;

struct CChDispInfo {
    std::uint8_t recorded = 0;
    std::uint8_t show = 0;
    std::uint8_t gauge = 0;
    ColorRef color = 0;
    PenValue pen;
    BrushValue brush;
    int lineWidth = 0;
    int graph = 0;
    std::array<int, kGraphCountMax> divGraph{};  // entry n-1: graph under a division into n graphs
    int drawOrderKey = 0;
    int block = 0;
    int channel = 0;
    std::array<int, 2> dataOffset{};  // first and second value of a maximum/minimum pair
    int recordSet = 0;
    int valueType = 0;
    double countsPerDiv = 0.0;
    int zeroCode = 0;
    double calcZeroCode = 0.0;
    int index = 0;
    int logicBit = 0;
    int logicPosition = 0;
    std::array<int, kGraphCountMax> logicDivPosition{};
    std::int16_t displayValue = 0;
    double zoom = 0.0;
    double position = 0.0;
    double displayScale = 0.0;
    int invert = 0;
    double pixelGain = 0.0;
    double pixelOffset = 0.0;
    double unitsPerDiv = 0.0;
    double convertOffset = 0.0;
    int variable = 0;
    // Variant 0: limits as displayed (user scaling applied); variant 1: the unscaled copy kept while the
    // user scaling is being changed.
    std::array<double, 2> upper{};
    std::array<double, 2> lower{};
    double variableZoom = 0.0;
    double variablePosition = 0.0;
    int zoomIndex = 0;
    int positionPercent = 0;
    int mask = 0;
    int shift = 0;
};

}  // namespace quon
