#include "support/demo_recording.h"

#include <cmath>
#include <numbers>

namespace quon::test {

Bytes BuildDemoRecording()
{
    Recording6121 spec;
    spec.title = "Demo recording";
    spec.comments = {"Sine 50 Hz", "Ramp"};
    spec.units = {"V", "V"};
    spec.ranges = {"1V", "2V"};  // per division: the sine peaks at 3.75 V, the ramp runs from -9.375 V
    spec.colors = {"0 160 255", "255 200 0"};
    // The three bits that change are shown, each in its own colour.
    spec.logicDisplay = "1110";
    spec.logicDisplayCode = 1;
    spec.logicColors = {"0 220 0", "255 80 80", "200 120 255"};
    spec.samplesPerDiv = 100;
    spec.countsPerDiv = 3200;  // the sine swings 3.75 divisions, the ramp 4.7
    spec.timePerDiv = "10ms";  // 10 kS/s: 1 s in all
    spec.triggerPosition = 0;
    spec.records.reserve(kDemoSamples);
    spec.logic.reserve(kDemoSamples);
    for (int i = 0; i < kDemoSamples; ++i) {
        // 50 Hz at 10 kS/s: 200 samples a period. The ramp climbs over 2000 samples, then starts again.
        const double sine = 12000.0 * std::sin(2.0 * std::numbers::pi * i / 200.0);
        const int ramp = -15000 + (i % 2000) * 15;
        spec.records.push_back({static_cast<std::int16_t>(std::lround(sine)), static_cast<std::int16_t>(ramp)});
        // Unit 0 is the byte's high nibble, bit 0 its top bit: bit 0 follows the sine's sign, bit 1 the
        // ramp's second half, bit 2 a 1 ms clock.
        const int bits = (sine >= 0 ? 0x80 : 0) | ((i % 2000) >= 1000 ? 0x40 : 0) | ((i / 5) % 2 ? 0x20 : 0);
        spec.logic.push_back(static_cast<std::uint8_t>(bits));
    }
    RecordingBuilder rec = Make6121(spec);
    // Event blocks: the count in the first, up to 125 positions (from the trigger) in each further one.
    const int count = static_cast<int>(std::size(kDemoEventMarks));
    rec.Add("HPE6121_1").Be16(16, static_cast<std::uint16_t>(count));
    BlockBuilder& positions = rec.Add("HPE6121_2");
    for (int i = 0; i < count; ++i)
        positions.Be32(12 + 4 * i, static_cast<std::uint32_t>(kDemoEventMarks[i]));
    return rec.Build();
}

}  // namespace quon::test
