#pragma once
// How many channel records of each kind a recording's header model and its view state hold.

namespace quon {

inline constexpr int kAnalogSlotCount = 272;
inline constexpr int kPulseChannelCount = 16;
inline constexpr int kLogicUnitCount = 32;
inline constexpr int kLogicBitsPerUnit = 4;        // bits the loaders fill per unit
inline constexpr int kLogicChannelCount = 128;     // logic channels of the view state (32 units x 4)

}  // namespace quon
