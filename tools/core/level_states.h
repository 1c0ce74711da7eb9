#pragma once
// The level states of the calculation's statistics pass and the crossings of its period pass, counted on
// bits a sample each (bit j % 64 of word j / 64) a block at a time, and the pieces that split such a count
// over the cores and join the parts again. Shared by the analog and the logic passes.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/usable_cores.h"

// In a namespace of their own: the test programs keep a model of the pass with names of its own.
namespace quon::calc {

// Samples read per block: small enough to stay in the first cache levels, large enough that the stop test
// and the progress store cost nothing.
constexpr std::int64_t kBlockSamples = 16384;

// Runs of a state shorter than filter + 1 samples are not confirmed; a confirmed change re-books the samples
// of its run, counted under the old state while unconfirmed, to the new one.
struct StateCounter {
    StateCounter(bool state, std::int32_t filter) : confirmed(state), previous(state), filter(filter) {}

    void Add(bool raw, bool counted)
    {
        run = raw == previous ? run + 1 : 0;
        previous = raw;
        if (run >= filter)
            Confirm(raw);
        // The first sample opens the range and is no interval of it.
        if (counted)
            ++(confirmed ? on : off);
    }

    // The run has reached the filter: a change of state is counted, and its run re-booked to the new state.
    void Confirm(bool raw)
    {
        if (confirmed != raw) {
            ++(raw ? rising : falling);
            on += raw ? run : -run;
            off -= raw ? run : -run;
        }
        confirmed = raw;
        run = 0;
    }

    // Add(previous, true) `length` times, without walking the samples.
    void Same(std::int64_t length)
    {
        if (length <= 0)
            return;
        const bool raw = previous;
        if (confirmed != raw) {
            // The step at which the run reaches the filter confirms the change.
            const std::int64_t k = std::max<std::int64_t>(1, std::int64_t{filter} - run);
            if (k > length) {
                run += length;
                (confirmed ? on : off) += length;
                return;
            }
            (confirmed ? on : off) += k - 1;
            run += k;
            Confirm(raw);
            ++(confirmed ? on : off);
            length -= k;
        }
        (confirmed ? on : off) += length;
        run = filter > 0 ? (run + length) % filter : 0;
    }

    bool confirmed;
    bool previous;
    std::int32_t filter;
    std::int64_t run = 0;
    std::int64_t on = 0;
    std::int64_t off = 0;
    std::int64_t rising = 0;
    std::int64_t falling = 0;
};

// Whether two counters go on alike over the same samples: the run length only matters while a change of
// state waits for its confirmation.
inline bool SameCourse(const StateCounter& a, const StateCounter& b)
{
    return a.confirmed == b.confirmed && a.previous == b.previous && (a.confirmed == a.previous || a.run == b.run);
}

// The first index from `j` on, below `n`, whose bit is `set`; n when there is none.
inline std::size_t NextHoldBit(const std::uint64_t* bits, std::size_t j, std::size_t n, bool set)
{
    while (j < n) {
        std::uint64_t word = set ? bits[j / 64] : ~bits[j / 64];
        word &= ~std::uint64_t{0} << (j % 64);
        if (word)
            return std::min<std::size_t>(j / 64 * 64 + static_cast<std::size_t>(std::countr_zero(word)), n);
        j = (j / 64 + 1) * 64;
    }
    return n;
}

// Packs predicate bytes into bits, bit j % 64 of out[j / 64] for byte j.
inline void PackHoldBytes(const std::uint8_t* bytes, std::size_t n, std::uint64_t* out)
{
    for (std::size_t j = 0; j < n; j += 64) {
        const std::size_t m = std::min<std::size_t>(64, n - j);
        std::uint64_t word = 0;
        for (std::size_t k = 0; k < m; ++k)
            word |= std::uint64_t{bytes[j + k] != 0} << k;
        out[j / 64] = word;
    }
}

// The samples of a block above and below the level: `off` null means every sample not above is below (a
// logic bit). A sample in neither keeps the state it had.
struct LevelBits {
    const std::uint64_t* on = nullptr;
    const std::uint64_t* off = nullptr;
};

// Samples j .. n - 1 of a block into the counter. Runs of one state are booked whole; only the samples
// where the state changes are walked.
inline void AddLevelBits(const LevelBits& bits, std::size_t j, std::size_t n, StateCounter& states)
{
    while (j < n) {
        const bool on = states.previous;
        const std::size_t p = bits.off ? NextHoldBit(on ? bits.off : bits.on, j, n, true) : NextHoldBit(bits.on, j, n, !on);
        states.Same(static_cast<std::int64_t>(p - j));
        if (p == n)
            break;
        states.Add(!on, true);
        j = p + 1;
    }
}

// The period pass's four crossing searches made on the level bits of the blocks the statistics pass reads,
// in order from the range's first sample: direction 0 holds above the level, 1 below it, any other never.
// A search needs need + 1 holding samples in a row; the next one starts after the first of them, and as
// the directions of two searches in turn differ, the rest of that run holds no sample for it.
struct PeriodWalk {
    std::uint64_t need = 0;
    int directions[4] = {};
    int found = 0;
    std::uint32_t at[4] = {};
    std::uint64_t next = 0;   // the sample the running search looks at next
    std::uint64_t count = 0;  // holding samples in a row just before `next`

    // The searches of a cycle with `slope` (0 Up, 1 Down) and hold count `hold`, from sample `from`.
    void Start(std::int32_t slope, std::int32_t hold, std::uint64_t from)
    {
        const int away = slope == 0 ? 1 : 0;
        need = static_cast<std::uint64_t>(std::max<std::int32_t>(hold, 0));
        directions[0] = directions[2] = away;
        directions[1] = directions[3] = slope;
        next = from;
    }

    // The block of samples k .. k + n - 1 (k = next), of which those before `to` are searched. `below`
    // null: every sample not above is below.
    void Walk(std::uint64_t k, std::size_t n, std::uint64_t to, const std::uint64_t* above, const std::uint64_t* below)
    {
        if (found == 4 || k >= to)
            return;
        const auto end = static_cast<std::size_t>(std::min<std::uint64_t>(n, to - k));
        std::size_t j = 0;
        while (found < 4 && j < end) {
            const int d = directions[found];
            if (d != 0 && d != 1) {
                j = end;
                break;
            }
            // Where the samples that hold for this search are set (or, with `set` false, clear).
            const std::uint64_t* bits = d == 0 ? above : below ? below : above;
            const bool set = d == 0 || below;
            if (count == 0) {
                j = NextHoldBit(bits, j, end, set);
                if (j == end)
                    break;
            }
            const std::size_t z = NextHoldBit(bits, j, end, !set);
            if (count + (z - j) > need) {
                // The sample that makes the run need + 1 long.
                const std::size_t last = j + static_cast<std::size_t>(need - count);
                at[found++] = static_cast<std::uint32_t>(k + last - need);
                count = 0;
                j = last + 1;
                continue;
            }
            count += z - j;
            j = z;
            if (z == end)
                break;
            count = 0;
            ++j;
        }
        next = k + j;
    }
};

// The crossings of the period pass found while the statistics pass read the samples: how many, where,
// and the sample from which the search for the next one goes on.
struct WalkedPeriod {
    bool valid = false;
    int found = 0;
    std::uint32_t at[4] = {};
    std::uint32_t resume = 0;

    void Take(const PeriodWalk& walk)
    {
        valid = true;
        found = walk.found;
        std::copy(std::begin(walk.at), std::end(walk.at), std::begin(at));
        resume = static_cast<std::uint32_t>(walk.next - walk.count);
    }
};

// How a pass over `length` samples is split: into `parts` parts run on `lanes` threads. There are a few
// parts a thread, each thread taking the next part not yet taken, so that a thread held back on a busy
// machine leaves its share to the others. `workers` 0 takes the cores this process may use.
struct PassSplit {
    unsigned parts = 1;
    unsigned lanes = 1;
};
inline PassSplit SplitPass(std::uint64_t length, std::int32_t workers, std::int64_t minPartSamples)
{
    PassSplit s;
    const unsigned cores = workers > 0 ? static_cast<unsigned>(workers) : UsableCores();
    const auto least = static_cast<std::uint64_t>(std::max<std::int64_t>(minPartSamples, 1));
    s.lanes = std::min(cores, 64u);
    s.parts = static_cast<unsigned>(std::clamp<std::uint64_t>(length / least, 1, s.lanes == 1 ? 1 : std::min(4 * s.lanes, 64u)));
    s.lanes = std::min(s.lanes, s.parts);
    return s;
}

// A part after the first starts from a guessed state and keeps its counter after each block in `marks`
// (marks[0] before its first block). The true counter at the part's start walks the part's blocks
// (walkBlock(m, states) walks block m) until it goes on as the guess did, and then takes the counts the
// part made after that point. False when `stopped()` said so on the way.
template <typename WalkBlock, typename Stopped>
bool JoinPartStates(StateCounter& states, const std::vector<StateCounter>& marks, const StateCounter& end,
                    WalkBlock walkBlock, Stopped stopped)
{
    const StateCounter* met = SameCourse(states, marks[0]) ? &marks[0] : nullptr;
    for (std::size_t m = 1; !met && m < marks.size(); ++m) {
        if (stopped())
            return false;
        walkBlock(m - 1, states);
        if (SameCourse(states, marks[m]))
            met = &marks[m];
    }
    if (met) {
        states.on += end.on - met->on;
        states.off += end.off - met->off;
        states.rising += end.rising - met->rising;
        states.falling += end.falling - met->falling;
        states.confirmed = end.confirmed;
        states.previous = end.previous;
        states.run = end.run;
    }
    return true;
}

}  // namespace quon::calc
