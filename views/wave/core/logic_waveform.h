#pragma once
// Logic words of a run of samples: which bits were 1 at least once (OR) and which were 1 throughout (AND).
// Words are 128 bits wide with bit position p stored at p + kLogicBitBias, so that recordings with more
// than eight logic units keep every unit's bits (positions below 0 in the stored numbering) instead of
// shifting by a negative amount.
#include "views/common/core/wave_sample_channel.h"
#include "views/common/core/wave_group.h"

#include <array>
#include <cstdint>

namespace quon {

using LogicWord = unsigned __int128;
constexpr int kLogicBitBias = 96;

struct LogicRun {
    LogicWord orWord = 0;
    LogicWord andWord = ~LogicWord(0);
    // The bit at `position` (the records' bit numbering): hi set at least once, lo set throughout.
    void Levels(int position, int& hi, int& lo) const
    {
        const int p = position + kLogicBitBias;
        if (p < 0 || p > 127) {
            hi = lo = 0;
            return;
        }
        hi = static_cast<int>((orWord >> p) & 1);
        lo = static_cast<int>((andWord >> p) & 1);
    }
};

// The shared words of the first family (layouts 0-6), read once per sample for all logic records.
struct LogicSource {
    bool valid = false;
    int layout = 0;
    const std::uint8_t* base = nullptr;  // B
    std::size_t stride = 0;
    int units = 0;
    std::array<int, 32> unitBytes{};  // layout 4: the byte of unit i within the record, from B
    std::int64_t count = 0;           // samples that can be read
};

// B = data + 2 x the first logic record's offset; layout 4 takes the unit bytes from group 0's records.
LogicSource MakeLogicSource(const SampleArea& area, const WaveGroup& group, const WaveGroup& group0, int logicUnits);
LogicRun ReadLogicRun(const LogicSource& source, std::int64_t s, std::int64_t n);
// Second family: the little-endian words of one logic record (the second offset's words for the AND of
// pair layouts 8, 10 and 12).
LogicRun ReadLogicRunWide(const SampleArea& area, const CChDispInfo& record, std::int64_t s, std::int64_t n);

}  // namespace quon
