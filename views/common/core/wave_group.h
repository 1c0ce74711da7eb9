#pragma once
// One waveform group: the display records of its analog, pulse and logic channels and its XY pairs.
// Only the first count records of a kind are valid.
#include "views/common/core/ch_disp_info.h"
#include "views/common/core/xy_pair_info.h"

#include <array>
#include <cstdint>

namespace quon {

constexpr int kWaveGroupCount = 16;
constexpr int kMaxAnalogRecords = 144;
constexpr int kMaxPulseRecords = 16;
constexpr int kMaxLogicRecords = 128;

struct WaveGroup {
    std::uint32_t analogCount = 0;
    std::uint32_t pulseCount = 0;
    std::uint32_t logicCount = 0;
    std::uint32_t logicShownCount = 0;  // logic channels with their show flag set; the legend band reads it
    std::array<CChDispInfo, kMaxAnalogRecords> analog{};
    std::array<CChDispInfo, kMaxPulseRecords> pulse{};
    std::array<CChDispInfo, kMaxLogicRecords> logic{};
    std::uint32_t xyPairCount = 0;
    std::array<XyPairInfo, kXyPairsPerPage> xyPairs{};
};

}  // namespace quon
