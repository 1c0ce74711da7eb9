/*
 * Counts the ON and OFF samples, edges and first period crossings of several channels of one logic
 * unit in a single walk. The samples are turned into planes of bits a block at a time, and each
 * channel's counter is fed from its plane. A range that can be read in place is cut into parts
 * that run on several threads; parts after the first start from a guessed state, and their
 * counters are then joined in ascending order to correct those guesses. A mutex-guarded store lets
 * jobs over the same range list the channels still without counts, put results in and take them
 * out.
 */
#include "tools/core/logic_unit_pass.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>

#include "document/sample_blocks.h"
#include "tools/core/part_lanes.h"
#include "tools/core/word_kernels.h"

namespace quon {

using calc::AddLevelBits;
using calc::kBlockSamples;
using calc::LevelBits;
using calc::PeriodWalk;
using calc::StateCounter;

namespace {

// 16384 samples make 256 words a plane, so plane p starts at word p * 256 of a block's buffer.
constexpr std::size_t kBlockWords = kBlockSamples / 64;

// The distinct bits (and pair members) the channels read, each one plane of bits per block.
class UnitPlanes {
public:
    // At most kMaxByteBits planes: four bits of two pair members.
    UnitPlanes(const CQuonDoc& doc, int unit, const std::vector<LogicPassChannel>& channels)
    {
        // Channels with the same bit and pair member share a plane: (0,0), (1,0), (0,0) give two
        // planes and the plane indices 0, 1, 0.
        for (const LogicPassChannel& c : channels) {
            std::size_t p = 0;
            while (p < keys_.size() && !(keys_[p].first == c.bit && keys_[p].second == c.which))
                ++p;
            if (p == keys_.size()) {
                keys_.emplace_back(c.bit, c.which);
                readers_.emplace_back(doc, unit, c.bit, c.which);
            }
            planeOf_.push_back(p);
        }
    }

    std::size_t Count() const { return keys_.size(); }
    std::size_t PlaneOf(std::size_t channel) const { return planeOf_[channel]; }

    // Whether every plane of samples index .. index + count - 1 is read in place.
    bool InPlace(std::uint64_t index, std::uint64_t count) const
    {
        // Stored needs somewhere to put its results; here only its yes or no counts.
        const std::uint8_t* first = nullptr;
        std::size_t stride = 0;
        int shift = 0;
        return std::all_of(readers_.begin(), readers_.end(), [&](const LogicBitBlocks& r) {
            return r.Stored(static_cast<std::int64_t>(index), static_cast<std::int64_t>(count), first, stride, shift);
        });
    }

    // The bit of one sample of plane p.
    bool At(std::size_t p, std::uint64_t index) const
    {
        std::uint8_t bit = 0;
        readers_[p].Read(static_cast<std::int64_t>(index), 1, &bit);
        return bit != 0;
    }

    // The planes of samples k .. k + n - 1 into planes[p * kBlockWords ...]: planes that lie in one byte of
    // each record are taken from it together.
    void Read(std::uint64_t k, std::size_t n, std::uint64_t* planes, std::vector<std::uint8_t>& bytes) const
    {
        const auto index = static_cast<std::int64_t>(k);
        const auto count = static_cast<std::int64_t>(n);
        std::array<bool, kMaxByteBits> done{};
        for (std::size_t p = 0; p < readers_.size(); ++p) {
            if (done[p])
                continue;
            const std::uint8_t* first = nullptr;
            std::size_t stride = 0;
            int shift = 0;
            // A plane that is not stored in place is read as one byte a sample and then packed, so
            // both ways leave the same bit layout.
            if (!readers_[p].Stored(index, count, first, stride, shift)) {
                bytes.resize(n);
                readers_[p].Read(index, count, bytes.data());
                calc::PackHoldBytes(bytes.data(), n, planes + p * kBlockWords);
                continue;
            }
            int shifts[kMaxByteBits];
            std::uint64_t* outs[kMaxByteBits];
            std::size_t m = 0;
            // The search starts at p itself, so the group holds at least that plane. Others join
            // when they have the same first byte and stride and thus differ by their shift alone;
            // marking them done keeps the outer loop from reading them again.
            for (std::size_t q = p; q < readers_.size(); ++q) {
                const std::uint8_t* other = nullptr;
                std::size_t otherStride = 0;
                int otherShift = 0;
                if (done[q] || !readers_[q].Stored(index, count, other, otherStride, otherShift) || other != first ||
                    otherStride != stride)
                    continue;
                shifts[m] = otherShift;
                outs[m++] = planes + q * kBlockWords;
                done[q] = true;
            }
            ByteBits(first, stride, n, shifts, outs, m);
        }
    }

private:
    std::vector<std::pair<int, int>> keys_;
    std::vector<LogicBitBlocks> readers_;
    std::vector<std::size_t> planeOf_;
};

// Samples j .. n - 1 of a block into a counter whose filter confirms every change at once: the state is
// the bit, the transitions are the block's edges, counted a word at a time.
void AddFilterlessBits(const std::uint64_t* bits, std::size_t j, std::size_t n, StateCounter& states)
{
    // With n at 0 the lookup of the last bit below would wrap around to a huge index.
    if (j >= n)
        return;
    std::int64_t ones = 0;
    for (std::size_t q = j / 64; q * 64 < n; ++q) {
        // The part of word q that belongs to the range. For j = 1 and n = 70, word 0 gives bits 1
        // to 63 and word 1 gives bits 0 to 5.
        const std::size_t lo = std::max(j, q * 64) - q * 64;
        const std::size_t hi = std::min(n, q * 64 + 64) - q * 64;
        // A full word is a case of its own, since shifting a 64-bit value by 64 is undefined.
        const std::uint64_t mask = (hi == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << hi) - 1) & (~std::uint64_t{0} << lo);
        const std::uint64_t x = bits[q];
        // Each sample's predecessor: the bit before it, or before the block the counter's state.
        const std::uint64_t before = q == 0 ? std::uint64_t{states.previous} : bits[q - 1] >> 63;
        // Bit i of y is the sample before bit i of x. For four samples with x = 0110 and a clear
        // bit before them, y is 1100: x & ~y = 0010 is one rising edge, ~x & y = 1000 one falling
        // edge.
        const std::uint64_t y = x << 1 | before;
        ones += std::popcount(x & mask);
        states.rising += std::popcount(x & ~y & mask);
        states.falling += std::popcount(~x & y & mask);
    }
    states.on += ones;
    states.off += static_cast<std::int64_t>(n - j) - ones;
    // The last sample becomes the state that the next block's first sample is compared with. No
    // run is left waiting, as every change is confirmed where it happens.
    const bool last = ((bits[(n - 1) / 64] >> ((n - 1) % 64)) & 1) != 0;
    states.confirmed = states.previous = last;
    states.run = 0;
}

// Samples j .. n - 1 of a block of one channel's bits into its counter.
void AddBits(const std::uint64_t* bits, std::size_t j, std::size_t n, StateCounter& states)
{
    // A run length is not below zero, so a negative filter confirms as promptly as zero does and
    // can take the word-wise way.
    if (states.filter <= 0)
        AddFilterlessBits(bits, j, n, states);
    else
        AddLevelBits(LevelBits{bits, nullptr}, j, n, states);
}

// What one part of the range gives each channel.
struct UnitPart {
    // One counter for each channel, in the order of the channels and not of the planes.
    std::vector<StateCounter> states;
    // Each channel's counter after each block, for parts after the first (see JoinPartStates).
    std::vector<std::vector<StateCounter>> marks;
    bool stopped = false;
};

}  // namespace

bool RunLogicUnitPass(const CQuonDoc& doc, int unit, std::uint32_t first, std::uint32_t last,
                      const std::vector<LogicPassChannel>& channels, const LogicPassControl& control,
                      std::vector<LogicPassCounts>& counts)
{
    const UnitPlanes planes(doc, unit, channels);
    const std::size_t nc = channels.size();
    // Widened before the subtraction, so that a range over all 32-bit indices does not wrap to a
    // length of 0.
    const std::uint64_t length = std::uint64_t{last} - first + 1;
    // The whole range must be stored in place for a split; otherwise one part runs on the calling
    // thread.
    const calc::PassSplit split = planes.InPlace(first, length)
                                      ? calc::SplitPass(length, control.workers, control.minPartSamples)
                                      : calc::PassSplit{};
    const unsigned parts = split.parts;
    std::vector<std::uint64_t> starts;
    // One more start than parts, the last being the sample after the range. For first = 100,
    // length 10 and three parts the starts are 100, 103, 106 and 110, so the parts meet without
    // gap or overlap.
    for (unsigned p = 0; p <= parts; ++p)
        starts.push_back(first + length * p / parts);

    // Each part after the first starts from the state its previous sample suggests.
    std::vector<UnitPart> slices(parts);
    for (unsigned p = 0; p < parts; ++p) {
        // The guess takes the sample just before the part as an already confirmed state. It can
        // differ from the true state while a filter is still holding back a change, which the join
        // below settles.
        const std::uint64_t from = p == 0 ? first : starts[p] - 1;
        for (std::size_t c = 0; c < nc; ++c)
            slices[p].states.emplace_back(planes.At(planes.PlaneOf(c), from), channels[c].filter);
        // Part 0 starts from the real beginning and needs no marks; the empty vector also makes
        // the loop that stores the first marks skip it.
        slices[p].marks.resize(p == 0 ? 0 : nc);
    }
    // The period pass's searches go along with the part that starts the range.
    std::vector<PeriodWalk> walks(nc);
    for (std::size_t c = 0; c < nc; ++c)
        walks[c].Start(channels[c].slope, channels[c].filter, first);

    std::mutex hook;
    const auto runSlice = [&](unsigned p) {
        UnitPart& part = slices[p];
        // Buffers belong to the call, so parts running at the same time do not write over each
        // other's bits.
        std::vector<std::uint64_t> bits(planes.Count() * kBlockWords);
        std::vector<std::uint8_t> bytes;
        const std::uint64_t to = starts[p + 1] - 1;
        for (std::size_t c = 0; c < part.marks.size(); ++c)
            part.marks[c].push_back(part.states[c]);
        // k has 64 bits: near the top of the 32-bit index range the step past `to` would otherwise
        // wrap and the loop would go on.
        for (std::uint64_t k = starts[p]; k <= to; k += kBlockSamples) {
            if (control.stopped && control.stopped()) {
                part.stopped = true;
                return;
            }
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSamples, to - k + 1));
            // Parts run side by side, so the indices reported need not ascend.
            if (control.onBlock) {
                const std::lock_guard<std::mutex> lock(hook);
                control.onBlock(static_cast<std::uint32_t>(k));
            }
            planes.Read(k, n, bits.data(), bytes);
            for (std::size_t c = 0; c < nc; ++c) {
                const std::uint64_t* plane = bits.data() + planes.PlaneOf(c) * kBlockWords;
                StateCounter& states = part.states[c];
                std::size_t j = 0;
                if (k == first) {
                    // The range's first sample opens it and is no interval of it.
                    states.Add((plane[0] & 1) != 0, false);
                    // With the opening sample left out, ON and OFF together come to length - 1.
                    j = 1;
                }
                AddBits(plane, j, n, states);
                // The limit `last` is exclusive in Walk, so the range's last sample is not
                // searched. If part 0 ends before four crossings are found, the stored resume
                // index tells where the search goes on.
                if (p == 0 && channels[c].period)
                    walks[c].Walk(k, n, last, plane, nullptr);
                if (p > 0)
                    part.marks[c].push_back(states);
            }
        }
    };
    // All threads are joined on return, so the slices can be read below without a lock.
    RunPartsOnLanes(parts, split.lanes, runSlice);
    for (const UnitPart& part : slices)
        if (part.stopped)
            return false;

    // Part 0 holds exact counts. Parts are joined in ascending order because the total up to a
    // part is the true state at its start.
    std::vector<StateCounter> total = slices[0].states;
    std::vector<std::uint64_t> bits(planes.Count() * kBlockWords);
    std::vector<std::uint8_t> bytes;
    const auto stopped = [&control] { return control.stopped && control.stopped(); };
    for (unsigned p = 1; p < parts; ++p) {
        const std::uint64_t to = starts[p + 1] - 1;
        for (std::size_t c = 0; c < nc; ++c) {
            // The true state walks the part's blocks until it goes on as the part's guess did.
            const auto walkBlock = [&](std::size_t m, StateCounter& states) {
                // Block m of the part has the same bounds as in runSlice; the comparison with the
                // marks depends on that.
                const std::uint64_t k = starts[p] + m * kBlockSamples;
                const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSamples, to - k + 1));
                planes.Read(k, n, bits.data(), bytes);
                AddBits(bits.data() + planes.PlaneOf(c) * kBlockWords, 0, n, states);
            };
            // With filter 0 both sides agree at the first mark and no block is read again. With
            // filter 5, a change two samples before the boundary is still unconfirmed in the total
            // but taken as confirmed by the guess, so blocks are walked again until the two agree.
            if (!calc::JoinPartStates(total[c], slices[p].marks[c], slices[p].states[c], walkBlock, stopped))
                return false;
        }
    }
    // Reached only when nothing stopped the pass; until here the caller's vector is untouched.
    counts.assign(nc, {});
    for (std::size_t c = 0; c < nc; ++c) {
        counts[c].on = total[c].on;
        counts[c].off = total[c].off;
        counts[c].rising = total[c].rising;
        counts[c].falling = total[c].falling;
        if (channels[c].period)
            counts[c].period.Take(walks[c]);
    }
    return true;
}

// The ends may come in either order. The document is kept as an address for Serves to compare and
// is not read through it.
CalcLogicShare::CalcLogicShare(const CQuonDoc& doc, std::uint32_t first, std::uint32_t last)
    : doc_(&doc), first_(std::min(first, last)), last_(std::max(first, last))
{
}

void CalcLogicShare::Add(std::uint32_t channel, const LogicPassChannel& how)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // Nothing is merged: a channel added twice has two entries, and Put fills both if they are
    // taken alike.
    entries_.push_back({channel, how, false, {}});
}

bool CalcLogicShare::Serves(const CQuonDoc& doc, std::uint32_t first, std::uint32_t last) const
{
    // No lock is needed, as these members do not change after construction. The ends are not
    // reordered here, so the lower one must come first.
    return &doc == doc_ && first == first_ && last == last_;
}

bool CalcLogicShare::Take(std::uint32_t channel, const LogicPassChannel& how, LogicPassCounts& counts) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const Entry& e : entries_) {
        // The whole setting must match: counts made with another filter or slope do not serve, and
        // `counts` then stays as it was.
        if (e.made && e.channel == channel && e.how == how) {
            counts = e.counts;
            return true;
        }
    }
    return false;
}

void CalcLogicShare::Pending(std::uint32_t channel, std::vector<std::uint32_t>& channels,
                             std::vector<LogicPassChannel>& hows) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const Entry& e : entries_) {
        // Four channels make a unit: for channel 5 the candidates are 4, 6 and 7. Listing an entry
        // does not reserve it, so two jobs asking before a Put can get the same ones.
        if (!e.made && e.channel != channel && e.channel / 4 == channel / 4) {
            channels.push_back(e.channel);
            hows.push_back(e.how);
        }
    }
}

void CalcLogicShare::Put(std::uint32_t channel, const LogicPassChannel& how, const LogicPassCounts& counts)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // Goes through all entries without stopping at a match. Counts for a channel and setting that
    // were not added before are dropped.
    for (Entry& e : entries_) {
        if (e.channel == channel && e.how == how) {
            e.made = true;
            e.counts = counts;
        }
    }
}

}  // namespace quon
