#pragma once
// Recordings the text-conversion tests share, with the text their conversion gives, written out by hand.
#include "support/recording_builder.h"

#include <string>
#include <vector>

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

// A VX6122 recording (data format 14) of 46-byte records, 1 s a sample, trigger 2024-05-17 10:20:30.125.
// Record k: slot 0 ("A", 1000 + k) at 0, slot 1 ("A2", 65536 + k) at 2, the "I" logic word at 6 (logic
// channels 0 and 2 set on odd samples; channels 8-15 all set), pulse 1 (7 k) at 8, the eight items of a GPS
// record at 10 + 4 i (35.5 N, 139.25 E, 123.4 m, course 123.45, 55.56 km/h, HDOP 1.2, geoid
// 36.7 m, 8 satellites, fix 1, valid course and speed; time bit `tbits[k]`), calculation channel 1 (a
// single, 2.5 + k) at 42. One sample per entry of `tbits`.
RecordingVX6122 GpsRecordingVX6122(const std::vector<int>& tbits);
inline constexpr int kGpsRecordingVX6122Size = 46;

}  // namespace quon::test
