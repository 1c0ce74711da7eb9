#pragma once
// One text-conversion request (or binary extract): what the conversion command or the batch loop hands to
// the document.
#include <array>
#include <cstdint>
#include <string>

#include "formats/wave_head_info.h"

namespace quon {

// One channel as the conversion dialogs list it; only `Selected` reaches the conversion.
struct CsvChannelEntry {
    std::int32_t SetIndex = 0;
    std::uint8_t Available = 0;  // the channel exists in the file and can be chosen
    std::uint8_t Selected = 0;   // the channel is to be converted
    std::string Label;
};

// Time column of the rows.
enum ConvertTimeNotationCode : std::int32_t {
    ConvertTimeSeconds = 0,
    ConvertTimeDate = 1,
    ConvertTimeFromTrigger = 2,
    ConvertTimePoint = 3,
};

struct CsvConvertInfo {
    std::string SourcePath;
    std::string OutputPath;
    std::int32_t RangeFirst = -1;  // -1 (either end): the whole recording
    std::int32_t RangeLast = -1;   // inclusive
    std::uint32_t ThinOut = 1;     // every n-th sample is kept
    std::int32_t ThinOutMethod = 0;
    std::int32_t SetIndex = 0;
    std::int32_t TimeNotation = ConvertTimeSeconds;
    std::int32_t PointCount = 0;
    std::int32_t BatchIndex = 0;   // 0-based place of this file in a batch
    std::int32_t BatchCount = 1;
    char Separator = 0;            // between the fields (the application's CSV setting); 0: the locale's list separator
    std::array<CsvChannelEntry, kAnalogSlotCount> AnalogSelection{};
    std::array<CsvChannelEntry, kPulseChannelCount> PulseSelection{};
    std::array<CsvChannelEntry, kLogicChannelCount> LogicSelection{};  // unit = index / 4, bit = index % 4
    std::array<CsvChannelEntry, 16> ExtraSelection{};
};

// Pair order of maximum/minimum files: the j-th written value of a channel is stored value
// PairOrderTable[j + 2 x swapped], swapped for inverted channels.
inline constexpr std::array<int, 4> PairOrderTable = {0, 1, 1, 0};

}  // namespace quon
