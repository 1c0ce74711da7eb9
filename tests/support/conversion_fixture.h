#pragma once
// Recordings the text-conversion tests share, with the text their conversion gives, written out by hand.
#include "support/recording_builder.h"

#include <string>

namespace quon::test {

// Channels 0 and 1 (codes x 0.0001 + 0.5 and x 0.0001), logic unit 0, 1 ms a sample, trigger at sample
// 2, event marks one sample after and one before the trigger. Record k holds 12345 + 1000 (k - 1) and
// -200 + 3k (each followed by the code less 7 and less 1 in a pair file) and the logic byte 0xA5 or 0x5A.
Bytes Fixture6121(const std::string& function);
// The CSV text of the "MEM" fixture stored at `path` with every channel and seconds notation, comma list
// separator and point decimal symbol.
std::string ConversionFixtureMemText(const std::string& path);

// The whole content of a file; empty when it cannot be read.
std::string ReadText(const std::string& path);

// `count` records of channels 0 and 1 holding k and -k, no logic, trigger at 0, 1 ms a sample.
Bytes Counting6121(int count, long long dataLength = -1);

}  // namespace quon::test
