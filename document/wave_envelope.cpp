/*
 * Keeps block maxima and minima of the distinct 16-bit channels at several scales, so that a long
 * run is reduced from a few stored rows. Build fills the base level from the records, merges kFan
 * rows into one for each coarser level and sets ready_ last. StartBuild runs it on a thread or
 * leaves it to Wait. Entries maps a reducer's channels to stored ones for ReduceColumn, which
 * joins raw ends with the rows QueryBlocks merges. Queries take no lock, so they must not overlap
 * a build.
 */
#include "document/wave_envelope.h"

#include <algorithm>

#include "common/repeatable_runs.h"

namespace quon {

// A match means equal 16-bit keys at every sample. An invalid channel matches nothing, not even
// itself, and `second` counts only for a pair, since it is not read otherwise.
bool CWaveEnvelope::SameReading(const SampleChannel& a, const SampleChannel& b)
{
    return a.valid && b.valid && a.kind == b.kind && a.pair == b.pair && a.bigEndian == b.bigEndian &&
           a.first == b.first && (!a.pair || a.second == b.second) && a.stride == b.stride &&
           a.andMask == b.andMask && a.sub == b.sub && a.flip == b.flip && a.count == b.count;
}

// The build thread uses this object, and a std::thread destroyed while joinable ends the program.
CWaveEnvelope::~CWaveEnvelope() { Stop(); }

int CWaveEnvelope::BuildThreads(std::int64_t bytes)
{
    // Below a few hundred megabytes one thread is done before more would pay; beyond, a few threads,
    // leaving most of the machine to the window and the rest of the system.
    constexpr std::int64_t kBytesPerThread = std::int64_t{256} << 20;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // 1 GiB gives 4 threads on 8 cores and 2 on 4 cores; anything under 512 MiB gives 1.
    return static_cast<int>(std::clamp<std::int64_t>(bytes / kBytesPerThread, 1, std::clamp(cores / 2, 1, 4)));
}

void CWaveEnvelope::Build(std::vector<SampleChannel> channels, const std::atomic<bool>* stop, int threads)
{
    ready_.store(false, std::memory_order_release);
    channels_.clear();
    for (SampleChannel& ch : channels)
        if (ch.valid && ch.Is16Bit() && std::none_of(channels_.begin(), channels_.end(),
                                                     [&](const SampleChannel& c) { return SameReading(c, ch); }))
            channels_.push_back(ch);
    levels_.clear();
    blockCount_ = 0;
    if (channels_.empty())
        return;
    // The shortest channel sets the number of blocks, so each row has real samples for every
    // entry; what lies past it is read raw.
    std::int64_t samples = INT64_MAX;
    for (const SampleChannel& ch : channels_)
        samples = std::min(samples, ch.count);
    const std::int64_t blocks = samples / kBlock;
    const std::size_t n = channels_.size();
    CColumnReducer reducer(channels_);
    CPrefaultedKeys base(static_cast<std::size_t>(blocks) * n * 2, false);
    if (base.size() != static_cast<std::size_t>(blocks) * n * 2)
        return;  // no memory for it: callers go on reading raw
    // A very large recording is read by a few threads taking chunks of blocks in turn, so that a thread
    // slowed by other work on the machine holds up no stretch of its own; the chunks' results go to
    // disjoint parts of the base level. Each thread first makes its share of the level's pages present.
    const int parts = threads > 0 ? threads : BuildThreads(blocks * kBlock * static_cast<std::int64_t>(channels_.front().stride));
    // Blocks per chunk: a few megabytes of records between the looks at the stop flag.
    constexpr std::int64_t kChunk = 1024;
    // Relaxed order is enough: fetch_add hands each chunk out once, and the joins below make the
    // results visible.
    std::atomic<std::int64_t> next{0};
    std::atomic<bool> stopped{false};
    const auto run = [&](int part) {
        // Shares for the page preparation only; they meet without gaps: 10 blocks over 4 parts
        // split at 2, 5 and 7.
        const std::int64_t from = blocks * part / parts, to = blocks * (part + 1) / parts;
        base.Prefault(static_cast<std::size_t>(from) * n * 2, static_cast<std::size_t>(to - from) * n * 2);
        for (;;) {
            const std::int64_t b = next.fetch_add(kChunk, std::memory_order_relaxed);
            if (b >= blocks)
                return;
            if (stop && stop->load(std::memory_order_relaxed)) {
                stopped.store(true, std::memory_order_relaxed);
                return;
            }
            reducer.ReduceBlocks(b, std::min(blocks, b + kChunk), kBlock, base.data() + static_cast<std::size_t>(b) * n * 2);
        }
    };
    std::vector<std::thread> helpers;
    for (int k = 1; k < parts; ++k)
        helpers.emplace_back(run, k);
    run(0);
    for (std::thread& t : helpers)
        t.join();
    if (stopped.load(std::memory_order_relaxed))
        return;
    levels_.push_back(std::move(base));
    // Only full groups of kFan rows get a coarser row; rows left over stay reachable in the finer
    // level.
    for (std::int64_t count = blocks / kFan; count > 0; count /= kFan) {
        // Valid only until the push_back below, which may move the levels.
        const CPrefaultedKeys& below = levels_.back();
        CPrefaultedKeys level(static_cast<std::size_t>(count) * n * 2);
        // blockCount_ is still 0 here, so ReduceColumn reads everything raw even though finer
        // levels are stored.
        if (level.size() != static_cast<std::size_t>(count) * n * 2)
            return;
        // Whole rows at a time, maxima and minima both taken over every key and then the right one kept,
        // so that the loops run in vector registers.
        std::vector<std::int16_t> mx(2 * n), mn(2 * n);
        for (std::int64_t j = 0; j < count; ++j) {
            std::fill(mx.begin(), mx.end(), std::int16_t{-32768});
            std::fill(mn.begin(), mn.end(), std::int16_t{32767});
            for (std::int64_t i = j * kFan; i < (j + 1) * kFan; ++i) {
                const std::int16_t* row = below.data() + static_cast<std::size_t>(i) * n * 2;
                for (std::size_t k = 0; k < 2 * n; ++k) {
                    mx[k] = std::max(mx[k], row[k]);
                    mn[k] = std::min(mn[k], row[k]);
                }
            }
            std::int16_t* out = level.data() + static_cast<std::size_t>(j) * n * 2;
            for (std::size_t e = 0; e < n; ++e) {
                out[2 * e] = mx[2 * e];
                out[2 * e + 1] = mn[2 * e + 1];
            }
        }
        levels_.push_back(std::move(level));
    }
    // Set before the release store, so a reader that sees ready_ through an acquire load sees the
    // count and the levels too.
    blockCount_ = blocks;
    ready_.store(true, std::memory_order_release);
}

void CWaveEnvelope::StartBuild(std::vector<SampleChannel> channels)
{
    // The old build must be joined before the flag is cleared, or it could miss its stop, and
    // before thread_ is assigned again.
    Stop();
    stop_.store(false);
    if (RepeatableRuns()) {
        ready_.store(false, std::memory_order_release);
        waiting_ = std::move(channels);
        buildWaits_ = true;
        return;
    }
    thread_ = std::thread([this, channels = std::move(channels)]() mutable { Build(std::move(channels), &stop_); });
}

// Runs a postponed build on the calling thread, or joins the one under way; after a Stop there is
// neither.
void CWaveEnvelope::Wait()
{
    if (buildWaits_) {
        buildWaits_ = false;
        Build(std::move(waiting_), &stop_);
        waiting_.clear();
    }
    if (thread_.joinable())
        thread_.join();
}

// Drops a postponed build and joins a running one, which looks at the flag only between chunks of
// the base level. Finished levels stay, and stop_ stays set until the next StartBuild.
void CWaveEnvelope::Stop()
{
    stop_.store(true);
    buildWaits_ = false;
    waiting_.clear();
    if (thread_.joinable())
        thread_.join();
}

std::size_t CWaveEnvelope::MemoryBytes() const
{
    std::size_t bytes = 0;
    for (const auto& level : levels_)
        bytes += level.MemoryBytes();
    return bytes;
}

int CWaveEnvelope::Find(const SampleChannel& channel) const
{
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (SameReading(channels_[i], channel))
            return static_cast<int>(i);
    return -1;
}

// One index per reducer channel, in its order, -1 where ReduceColumn must read raw. A new Build
// makes the indices stale.
std::vector<int> CWaveEnvelope::Entries(const CColumnReducer& reducer) const
{
    std::vector<int> entries;
    for (const SampleChannel& ch : reducer.Channels())
        entries.push_back(ch.Is16Bit() ? Find(ch) : -1);
    return entries;
}

// Merges rows b0 up to but not including b1, which must lie within blockCount_. Were kFan 4,
// blocks 3 to 12 would take rows 3 and 12 of the base, then rows 1 and 2 of the next level: 4 rows
// instead of 10.
void CWaveEnvelope::QueryBlocks(std::int64_t b0, std::int64_t b1, std::int16_t* keys) const
{
    const std::size_t n = channels_.size();
    for (std::size_t e = 0; e < n; ++e) {
        keys[2 * e] = -32768;
        keys[2 * e + 1] = 32767;
    }
    // Every block row holds all entries side by side, so one walk serves every channel.
    const auto take = [&](std::size_t level, std::int64_t i) {
        const std::int16_t* row = levels_[level].data() + static_cast<std::size_t>(i) * n * 2;
        for (std::size_t k = 0; k < 2 * n; k += 2) {
            keys[k] = std::max(keys[k], row[k]);
            keys[k + 1] = std::min(keys[k + 1], row[k + 1]);
        }
    };
    std::size_t level = 0;
    while (b0 < b1) {
        if (level + 1 < levels_.size() && b1 - b0 >= kFan) {
            // Walk to the coarser level's boundaries, then go up.
            while (b0 < b1 && b0 % kFan != 0)
                take(level, b0++);
            while (b0 < b1 && b1 % kFan != 0)
                take(level, --b1);
            // Both ends are now multiples of kFan, or equal, so the coarser rows cover the rest
            // exactly and exist, being made from full groups.
            b0 /= kFan;
            b1 /= kFan;
            ++level;
        } else {
            while (b0 < b1)
                take(level, b0++);
        }
    }
}

// `entries` must come from Entries for this reducer; `scratch` needs two keys per reducer channel
// and two per stored channel.
void CWaveEnvelope::ReduceColumn(const CColumnReducer& reducer, std::span<const int> entries, const ColumnRun& run,
                                 std::span<std::int16_t> hi, std::span<std::int16_t> lo,
                                 std::span<std::int16_t> scratch) const
{
    const std::int64_t s = std::max<std::int64_t>(run.start, 0);
    const std::int64_t e = run.start + std::max<std::int64_t>(run.count, 0);
    // Rounded inwards to whole blocks: were kBlock 64, samples 100 to 399 would give blocks 2 to
    // 5, with 100 to 127 and 384 to 399 read raw. Blocks past the built ones fall to the raw tail.
    const std::int64_t b0 = (s + kBlock - 1) / kBlock;
    const std::int64_t b1 = std::min(e / kBlock, blockCount_);
    if (b0 >= b1) {
        reducer.ReduceKeysAll(run.start, run.count, hi, lo);
        return;
    }
    const auto& chans = reducer.Channels();
    const std::size_t n = chans.size();
    const std::span<std::int16_t> hi2 = scratch.subspan(0, n), lo2 = scratch.subspan(n, n);
    std::int16_t* blockKeys = scratch.data() + 2 * n;
    reducer.ReduceKeysAll(s, b0 * kBlock - s, hi, lo);
    reducer.ReduceKeysAll(b1 * kBlock, e - b1 * kBlock, hi2, lo2);
    QueryBlocks(b0, b1, blockKeys);
    for (std::size_t c = 0; c < n; ++c) {
        if (!chans[c].Is16Bit())
            continue;
        std::int16_t h = std::max(hi[c], hi2[c]);
        std::int16_t l = std::min(lo[c], lo2[c]);
        const int entry = entries[c];
        if (entry >= 0) {
            h = std::max(h, blockKeys[2 * entry]);
            l = std::min(l, blockKeys[2 * entry + 1]);
        } else {
            std::int16_t mh, ml;
            if (ReduceKeys(chans[c], b0 * kBlock, (b1 - b0) * kBlock, mh, ml)) {
                h = std::max(h, mh);
                l = std::min(l, ml);
            }
        }
        hi[c] = h;
        lo[c] = l;
    }
}

}  // namespace quon
