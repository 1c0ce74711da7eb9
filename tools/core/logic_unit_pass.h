#pragma once
// The statistics pass of a logic unit's channels in one walk over the unit's bits: every channel's ON and
// OFF samples and transitions, and the first crossings of its period pass, counted on the bits a block of
// samples at a time. Formats that keep the unit's bits in a byte of each record are read in place and the
// range split over the cores; every channel gets exactly what the pass one sample at a time gives it.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "tools/core/level_states.h"

namespace quon {

class CQuonDoc;

// A channel of the unit and how the calculation takes it.
struct LogicPassChannel {
    int bit = 0;              // 0-3
    int which = 0;            // the pair member read
    std::int32_t filter = 0;  // samples
    bool period = false;      // walk the period pass's crossings too
    std::int32_t slope = 0;   // of the period pass: 0 Up, 1 Down

    bool operator==(const LogicPassChannel&) const = default;
};

// What the pass gives a channel.
struct LogicPassCounts {
    std::int64_t on = 0;
    std::int64_t off = 0;
    std::int64_t rising = 0;
    std::int64_t falling = 0;
    calc::WalkedPeriod period;  // valid when the channel asked for it
};

struct LogicPassControl {
    // The range is split over at most `workers` threads (0: one per core), in parts of at least
    // `minPartSamples` samples.
    std::int32_t workers = 0;
    std::int64_t minPartSamples = std::int64_t{1} << 20;
    // Polled before each block; the pass ends without counts once it says so.
    std::function<bool()> stopped;
    // Called before each block with its first index, by one thread at a time.
    std::function<void(std::uint32_t)> onBlock;
};

// The channels' counts over samples first .. last (first <= last) of logic unit `unit`, into `counts` (one
// per channel, in order). False when stopped.
bool RunLogicUnitPass(const CQuonDoc& doc, int unit, std::uint32_t first, std::uint32_t last,
                      const std::vector<LogicPassChannel>& channels, const LogicPassControl& control,
                      std::vector<LogicPassCounts>& counts);

// The logic channels that one calculation run takes one job after another, all over the same range: the
// first job of a unit makes the counts of every channel of that unit in one pass, and the jobs of the others
// take theirs from here. Safe to use from several jobs at once.
class CalcLogicShare {
public:
    CalcLogicShare(const CQuonDoc& doc, std::uint32_t first, std::uint32_t last);

    // A channel (unit x 4 + bit) the run calculates with the statistics pass.
    void Add(std::uint32_t channel, const LogicPassChannel& how);
    // Whether the share serves jobs over this document and range.
    bool Serves(const CQuonDoc& doc, std::uint32_t first, std::uint32_t last) const;
    // The counts of `channel` taken as `how`, once a pass has made them.
    bool Take(std::uint32_t channel, const LogicPassChannel& how, LogicPassCounts& counts) const;
    // The other channels of `channel`'s unit whose counts no pass has made yet, appended.
    void Pending(std::uint32_t channel, std::vector<std::uint32_t>& channels, std::vector<LogicPassChannel>& hows) const;
    // Counts a pass made for `channel` taken as `how`.
    void Put(std::uint32_t channel, const LogicPassChannel& how, const LogicPassCounts& counts);

private:
    struct Entry {
        std::uint32_t channel = 0;
        LogicPassChannel how;
        bool made = false;
        LogicPassCounts counts;
    };
    const CQuonDoc* doc_;
    std::uint32_t first_;
    std::uint32_t last_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace quon
