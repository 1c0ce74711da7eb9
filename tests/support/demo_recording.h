#pragma once
// The recording bundled with the program as samples/demo.MEM: a 6121 "MEM" recording of a sine and a ramp
// on two analog channels, one logic unit and a few event marks.
#include "support/recording_builder.h"

namespace quon::test {

inline constexpr int kDemoSamples = 10000;
inline constexpr int kDemoEventMarks[] = {1000, 2500, 5000, 7500};

Bytes BuildDemoRecording();

}  // namespace quon::test
