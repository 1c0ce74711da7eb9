#pragma once
// Reduces the shown channels to one (maximum, minimum) per pixel column in one pass over the interleaved
// sample records: the 16-bit channels that share a record size are read together, a whole span of the
// record per load, with each layout's transform applied lane by lane so that comparisons stay exact.
// Results equal ReadRun's channel by channel.
#include "document/sample_channel.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace quon {

class CWaveEnvelope;

// The samples [start, start + count) of one pixel column.
struct ColumnRun {
    std::int64_t start = 0;
    std::int64_t count = 0;
};

class CColumnReducer {
public:
    explicit CColumnReducer(std::vector<SampleChannel> channels);

    const std::vector<SampleChannel>& Channels() const { return channels_; }

    // Keys of every 16-bit channel over [s, s + n) (other channels' entries are left alone); a channel with
    // nothing to read there gets the empty keys (maximum -32768, minimum 32767).
    void ReduceKeysAll(std::int64_t s, std::int64_t n, std::span<std::int16_t> maxKeys,
                       std::span<std::int16_t> minKeys) const;

    // Keys of every 16-bit channel for each block of `len` samples from block b0 to b1 (exclusive), in one
    // pass over the records: out[((b - b0) x channels + c) x 2 + {0 maximum, 1 minimum}].
    void ReduceBlocks(std::int64_t b0, std::int64_t b1, std::int64_t len, std::int16_t* out) const;

    // Extremes of every channel for every run, channel-major: out[c x runs.size() + k]. The envelope, when
    // given and ready, answers its whole blocks. Stops when `abort` answers true, asked once per column;
    // returns the number of columns done.
    std::size_t Reduce(std::span<const ColumnRun> runs, const CWaveEnvelope* envelope, std::span<RunExtremes> out,
                       const std::function<bool()>& abort = {}) const;

    // The same, with runs that read many records raw shared among up to `threads` threads (0: the cores,
    // at most 8) that take stretches of kStretchColumns columns in turn. `abort` is asked on the calling
    // thread only, between its stretches; the others stop with it. Returns the columns done from the first on.
    std::size_t ReduceOnCores(std::span<const ColumnRun> runs, const CWaveEnvelope* envelope,
                              std::span<RunExtremes> out, const std::function<bool()>& abort = {},
                              int threads = 0) const;
    static constexpr std::size_t kStretchColumns = 8;
    // The threads ReduceOnCores takes for `columns` runs that read `records` records raw.
    static int ThreadsFor(std::int64_t records, std::size_t columns, int threads = 0);

private:
    struct LaneGroup {
        const std::uint8_t* start = nullptr;
        std::size_t stride = 0;
        bool swap = false;
        int blocks = 0;                       // 8 lanes each
        std::int64_t count = 0;               // records whose whole span can be read
        std::vector<std::uint16_t> andMask, sub, flip;
        std::vector<int> members;             // channels read by this group
    };
    struct Slot {
        int group = -1;  // -1: read one sample at a time
        int maxLane = 0;
        int minLane = 0;
    };

    void BuildGroups();
    static bool Transforms(const LaneGroup& g);
    // Lane extremes of `blocks` blocks of `len` records from block b0: per block the maximum lanes, then
    // the minimum lanes.
    static void RunGroupBlocks(const LaneGroup& g, std::int64_t b0, std::int64_t blocks, std::int64_t len, std::int16_t* out);
    // The same with the AVX2 kernel from the record at `p` (the group's lanes a whole number of ymm words).
    static void BlocksAvx2(const LaneGroup& g, const std::uint8_t* p, std::int64_t blocks, std::int64_t len,
                           std::int16_t* out);
    static void RunGroup(const LaneGroup& g, std::int64_t s, std::int64_t n, std::int16_t* maxLanes,
                         std::int16_t* minLanes);

    std::vector<SampleChannel> channels_;
    std::vector<LaneGroup> groups_;
    std::vector<Slot> slots_;
    mutable std::vector<std::int16_t> laneMax_, laneMin_;
};

}  // namespace quon
