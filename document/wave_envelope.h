#pragma once
// A per-channel minimum/maximum envelope of a whole recording: the keys (values after each layout's
// transform, see SampleChannel) of every block of 64 samples, and coarser levels of 16 blocks each, built
// once in one pass over the interleaved records. A column then costs a few block look-ups per level plus
// the partial blocks at its ends, read raw, whatever the number of samples in it; the result is the same
// as reading every sample.
#include "document/column_reducer.h"
#include "document/prefaulted_buffer.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

namespace quon {

class CWaveEnvelope {
public:
    static constexpr std::int64_t kBlock = 64;
    static constexpr std::int64_t kFan = 16;

    CWaveEnvelope() = default;
    ~CWaveEnvelope();
    CWaveEnvelope(const CWaveEnvelope&) = delete;
    CWaveEnvelope& operator=(const CWaveEnvelope&) = delete;

    // Builds for the 16-bit channels among `channels` on `threads` threads (0: as the size suits); `stop`
    // ends it early, leaving it not ready.
    void Build(std::vector<SampleChannel> channels, const std::atomic<bool>* stop = nullptr, int threads = 0);
    // Threads a build over `bytes` of records uses.
    static int BuildThreads(std::int64_t bytes);
    // The same on a thread of its own; until it is ready, callers read raw. In repeatable runs the build
    // waits for Wait, which makes it on the calling thread, so that no reader's path depends on its pace.
    void StartBuild(std::vector<SampleChannel> channels);
    // Stops and joins a running build (one that waits is dropped).
    void Stop();
    // Waits for a running build to end, on the thread that started it.
    void Wait();

    bool IsReady() const { return ready_.load(std::memory_order_acquire); }
    std::size_t MemoryBytes() const;
    std::int64_t BlockCount() const { return blockCount_; }
    std::size_t EntryCount() const { return channels_.size(); }

    // Two channels whose samples are read the same way share an entry.
    static bool SameReading(const SampleChannel& a, const SampleChannel& b);

    // The envelope's entry for a channel read the same way, or -1.
    int Find(const SampleChannel& channel) const;

    // Maximum and minimum keys of block b (samples [b x kBlock, (b + 1) x kBlock)) of an entry.
    void BlockKeys(int entry, std::int64_t block, std::int16_t& maxKey, std::int16_t& minKey) const
    {
        const std::int16_t* at = levels_[0].data() + (static_cast<std::size_t>(block) * channels_.size() + static_cast<std::size_t>(entry)) * 2;
        maxKey = at[0];
        minKey = at[1];
    }

    // The envelope entry of each of the reducer's channels (-1: not held), looked up once per redraw.
    std::vector<int> Entries(const CColumnReducer& reducer) const;

    // Keys of every 16-bit channel of `reducer` for one run: whole blocks from the envelope, partial ends
    // raw. `entries` comes from Entries; `scratch` holds at least 2 x (channels + entries) keys.
    void ReduceColumn(const CColumnReducer& reducer, std::span<const int> entries, const ColumnRun& run,
                      std::span<std::int16_t> hi, std::span<std::int16_t> lo, std::span<std::int16_t> scratch) const;

private:
    // Maximum and minimum keys of blocks [b0, b1) of every entry at once: (entry x 2 + {0 max, 1 min}).
    void QueryBlocks(std::int64_t b0, std::int64_t b1, std::int16_t* keys) const;

    std::vector<SampleChannel> channels_;
    std::int64_t blockCount_ = 0;
    // levels_[k]: blocks of 64 x 16^k samples, block-major: (block x entries + entry) x 2 + {0 max, 1 min}.
    std::vector<CPrefaultedKeys> levels_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<SampleChannel> waiting_;  // a build that waits for Wait (repeatable runs)
    bool buildWaits_ = false;
};

}  // namespace quon
