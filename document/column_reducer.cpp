/*
 * Finds the largest and smallest sample of many channels over runs of records. 16-bit channels
 * with the same stride and byte order that lie close together form lane groups, whose records SIMD
 * kernels read whole; each channel then picks its maximum and minimum from its lanes. Samples at
 * the end that a group cannot cover, and channels outside the groups, are read channel by channel.
 * Reduce turns the keys into values for a table of columns, with the help of an envelope if one is
 * ready, and ReduceOnCores shares the columns out over threads. The lane buffers are scratch of
 * one reducer, so each thread builds its own.
 */
#include "document/column_reducer.h"

#include "document/wave_envelope.h"

#include "common/usable_cores.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
// Says only that the AVX2 kernel is compiled in; HasAvx2 decides at run time whether the processor
// can run it.
#define QUON_AVX2_BLOCKS 1
#endif

namespace quon {

namespace {

// The extremes of no samples: the maximum starts at the lowest key and the minimum at the highest,
// so the first sample replaces both. A result whose maximum is below its minimum therefore means
// that nothing was read.
constexpr std::int16_t kEmptyMax = -32768;
constexpr std::int16_t kEmptyMin = 32767;
// Widest record span one lane group covers; channels further apart form another group.
constexpr std::ptrdiff_t kMaxSpanBytes = 256;

#if defined(__SSE2__)
// Lane-wise extremes of `n` records: B blocks of 8 words each (B = 0: `blocks` given at run time).
template <int B, bool Swap, bool Transform>
void Kernel(const std::uint8_t* p, std::size_t stride, std::int64_t n, int blocks, const std::uint16_t* andMask,
            const std::uint16_t* sub, const std::uint16_t* flip, std::int16_t* maxOut, std::int16_t* minOut)
{
    // Room for 32 blocks of 16 bytes, 512 bytes in all; a group spans at most kMaxSpanBytes, which
    // is 16 blocks.
    constexpr int kMax = 32;
    // A B above 0 makes the loop bounds compile-time constants, so the compiler can unroll the
    // inner loops.
    const int nb = B > 0 ? B : blocks;
    __m128i mx[kMax], mn[kMax], am[kMax], sb[kMax], fl[kMax];
    // The extremes go on from what the outputs already hold, so the caller must fill them first,
    // as RunGroup does with the empty values.
    for (int b = 0; b < nb; ++b) {
        mx[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(maxOut + 8 * b));
        mn[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(minOut + 8 * b));
        am[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(andMask + 8 * b));
        sb[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + 8 * b));
        fl[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(flip + 8 * b));
    }
    for (std::int64_t r = 0; r < n; ++r, p += stride) {
        for (int b = 0; b < nb; ++b) {
            // Loads the whole span of the record, including bytes between the channels and perhaps
            // beyond the record itself, which is why callers stay below the group's count.
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * b));
            // Swaps the two bytes of each word: 0x1234 becomes 0x3412.
            if constexpr (Swap)
                v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
            // Computes ((word & mask) - sub) ^ flip, wrapping at 16 bits. With mask 0x0FFF, sub
            // 0x0800 and flip 0, the word 0xF801 gives 0x0801 - 0x0800 = 1.
            if constexpr (Transform)
                v = _mm_xor_si128(_mm_sub_epi16(_mm_and_si128(v, am[b]), sb[b]), fl[b]);
            // The comparison is signed, so the transform must have brought the words into signed
            // order by now.
            mx[b] = _mm_max_epi16(mx[b], v);
            mn[b] = _mm_min_epi16(mn[b], v);
        }
    }
    for (int b = 0; b < nb; ++b) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(maxOut + 8 * b), mx[b]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(minOut + 8 * b), mn[b]);
    }
}

// Turns the run-time block count into a template argument for groups of one to four blocks; wider
// ones use the general loop.
template <bool Swap, bool Transform>
void KernelBy(int blocks, const std::uint8_t* p, std::size_t stride, std::int64_t n, const std::uint16_t* a,
              const std::uint16_t* s, const std::uint16_t* f, std::int16_t* mx, std::int16_t* mn)
{
    switch (blocks) {
    case 1:
        return Kernel<1, Swap, Transform>(p, stride, n, 1, a, s, f, mx, mn);
    case 2:
        return Kernel<2, Swap, Transform>(p, stride, n, 2, a, s, f, mx, mn);
    case 3:
        return Kernel<3, Swap, Transform>(p, stride, n, 3, a, s, f, mx, mn);
    case 4:
        return Kernel<4, Swap, Transform>(p, stride, n, 4, a, s, f, mx, mn);
    default:
        return Kernel<0, Swap, Transform>(p, stride, n, blocks, a, s, f, mx, mn);
    }
}
#endif

#if defined(QUON_AVX2_BLOCKS)
// The processor is asked once. Initialisation of a local static is thread-safe, so the threads of
// ReduceOnCores may get here at the same time.
bool HasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// Per block of `len` records, the lane-wise extremes of 16 x `ymm` lanes (Y = 0: `ymm` given at run time):
// out holds per block the maximum lanes, then the minimum lanes. The byte swap is one shuffle, so a record
// of sixteen channels costs a load, a shuffle, a maximum and a minimum.
template <int Y, bool Swap, bool Transform>
__attribute__((target("avx2"))) void BlockKernelAvx2(const std::uint8_t* p, std::size_t stride, std::int64_t blocks,
                                                     std::int64_t len, int ymm, const std::uint16_t* andMask,
                                                     const std::uint16_t* sub, const std::uint16_t* flip, std::int16_t* out)
{
    constexpr int kMax = 8;  // 256 bytes of record span
    const int ny = Y > 0 ? Y : ymm;
    // A 256-bit register holds 16 words, twice the lanes of one SSE block.
    const int lanes = 16 * ny;
    __m256i am[kMax], sb[kMax], fl[kMax];
    for (int y = 0; y < ny; ++y) {
        am[y] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(andMask + 16 * y));
        sb[y] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sub + 16 * y));
        fl[y] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(flip + 16 * y));
    }
    // The AVX2 byte shuffle works within each 128-bit half separately, so the same pattern of
    // indices 0 to 15 stands here twice.
    const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14,
                                          1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    // p is not reset between blocks: they lie back to back, and the call reads blocks x len
    // consecutive records.
    for (std::int64_t b = 0; b < blocks; ++b) {
        __m256i mx[kMax], mn[kMax];
        for (int y = 0; y < ny; ++y) {
            // Each block starts empty here, whereas Kernel goes on from the values in its outputs.
            mx[y] = _mm256_set1_epi16(kEmptyMax);
            mn[y] = _mm256_set1_epi16(kEmptyMin);
        }
        for (std::int64_t r = 0; r < len; ++r, p += stride) {
            // The records are read once, far from any cache: fetch a block ahead.
            _mm_prefetch(reinterpret_cast<const char*>(p + 2048), _MM_HINT_T0);
            for (int y = 0; y < ny; ++y) {
                __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * y));
                if constexpr (Swap)
                    v = _mm256_shuffle_epi8(v, swap);
                if constexpr (Transform)
                    v = _mm256_xor_si256(_mm256_sub_epi16(_mm256_and_si256(v, am[y]), sb[y]), fl[y]);
                mx[y] = _mm256_max_epi16(mx[y], v);
                mn[y] = _mm256_min_epi16(mn[y], v);
            }
        }
        // A block takes 2 x lanes words. With 16 lanes, block 3 starts at word 96: its maxima are
        // words 96 to 111 and its minima 112 to 127.
        std::int16_t* o = out + b * 2 * lanes;
        for (int y = 0; y < ny; ++y) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 16 * y), mx[y]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + lanes + 16 * y), mn[y]);
        }
    }
}

// Groups of up to 32 lanes get a kernel with a fixed register count; wider ones pass the count at
// run time.
template <bool Swap, bool Transform>
void BlockKernelAvx2By(int ymm, const std::uint8_t* p, std::size_t stride, std::int64_t blocks, std::int64_t len,
                       const std::uint16_t* a, const std::uint16_t* s, const std::uint16_t* f, std::int16_t* out)
{
    switch (ymm) {
    case 1:
        return BlockKernelAvx2<1, Swap, Transform>(p, stride, blocks, len, 1, a, s, f, out);
    case 2:
        return BlockKernelAvx2<2, Swap, Transform>(p, stride, blocks, len, 2, a, s, f, out);
    default:
        return BlockKernelAvx2<0, Swap, Transform>(p, stride, blocks, len, ymm, a, s, f, out);
    }
}
#endif

// One value of a channel on its way into a lane: where it lies in the first record and the
// transform its lane must apply.
struct Entry {
    const std::uint8_t* ptr;
    std::uint16_t andMask, sub, flip;
};

}  // namespace

// Channels and groups hold raw pointers into the sample data, so that memory must stay readable as
// long as the reducer is used.
CColumnReducer::CColumnReducer(std::vector<SampleChannel> channels) : channels_(std::move(channels))
{
    BuildGroups();
}

// Assigns channels to lane groups greedily: they are sorted so that likely partners are
// neighbours, and each one is tried against the last group before it opens its own. Afterwards it
// works out how many records each group's kernel may read.
void CColumnReducer::BuildGroups()
{
    // Channels that join no group keep this default slot; the reduce methods recognise them by a
    // group below 0.
    slots_.assign(channels_.size(), Slot{});
    std::vector<int> order;
    for (std::size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c].valid && channels_[c].Is16Bit() && !channels_[c].twoRecord)
            order.push_back(static_cast<int>(c));
    // A pair counts from whichever of its two values lies first, so that neither gets a negative
    // offset when the channel opens a group.
    const auto lowest = [this](int c) {
        const SampleChannel& ch = channels_[static_cast<std::size_t>(c)];
        return ch.pair ? std::min(ch.first, ch.second) : ch.first;
    };
    // One kernel call has a single stride and byte order, so these come first in the order; the
    // address comes last, so that the offsets from a group's start grow.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const SampleChannel& x = channels_[static_cast<std::size_t>(a)];
        const SampleChannel& y = channels_[static_cast<std::size_t>(b)];
        if (x.stride != y.stride)
            return x.stride < y.stride;
        if (x.bigEndian != y.bigEndian)
            return x.bigEndian < y.bigEndian;
        return lowest(a) < lowest(b);
    });

    // Lanes of the group being filled: the transform of each used lane.
    struct Lane {
        bool used = false;
        std::uint16_t andMask = 0, sub = 0, flip = 0;
    };
    std::vector<Lane> lanes;
    // Converts a value's offset from the group's start into a lane: offset 30 is lane 15, and 254
    // is lane 127, the last. Odd offsets, offsets before the start and values ending beyond 256
    // bytes do not fit. A lane already in use can be shared only with an equal transform, as the
    // kernel applies one per lane.
    const auto fits = [&](const LaneGroup& g, const Entry& e, int& lane) {
        const std::ptrdiff_t d = e.ptr - g.start;
        if (d < 0 || d % 2 != 0 || d + 2 > kMaxSpanBytes)
            return false;
        lane = static_cast<int>(d / 2);
        if (lane >= static_cast<int>(lanes.size()) || !lanes[static_cast<std::size_t>(lane)].used)
            return true;
        const Lane& l = lanes[static_cast<std::size_t>(lane)];
        return l.andMask == e.andMask && l.sub == e.sub && l.flip == e.flip;
    };
    const auto finish = [&](LaneGroup& g) {
        // Rounds up to whole blocks of 8 lanes, so 9 lanes make 2 blocks.
        g.blocks = static_cast<int>((lanes.size() + 7) / 8);
        const std::size_t n = static_cast<std::size_t>(g.blocks) * 8;
        // Lanes without a channel get the transform that changes nothing, so they do not by
        // themselves make the slower transforming kernel necessary.
        g.andMask.assign(n, 0xFFFF);
        g.sub.assign(n, 0);
        g.flip.assign(n, 0);
        for (std::size_t i = 0; i < lanes.size(); ++i)
            if (lanes[i].used) {
                g.andMask[i] = lanes[i].andMask;
                g.sub[i] = lanes[i].sub;
                g.flip[i] = lanes[i].flip;
            }
    };

    for (int c : order) {
        const SampleChannel& ch = channels_[static_cast<std::size_t>(c)];
        const Entry first{ch.first, ch.andMask, ch.sub, ch.flip};
        // A channel that is no pair takes both extremes from the same value, so a and b come out
        // equal.
        const Entry second{ch.pair ? ch.second : ch.first, ch.andMask, ch.sub, ch.flip};
        int a = 0, b = 0;
        bool joined = false;
        if (!groups_.empty()) {
            LaneGroup& g = groups_.back();
            joined = g.stride == ch.stride && g.swap == ch.bigEndian && fits(g, first, a) && fits(g, second, b);
        }
        if (!joined) {
            if (!groups_.empty())
                finish(groups_.back());
            LaneGroup g;
            // The channel's lowest value becomes lane 0 of the new group.
            g.start = lowest(c);
            g.stride = ch.stride;
            g.swap = ch.bigEndian;
            groups_.push_back(std::move(g));
            lanes.clear();
            if (!fits(groups_.back(), first, a) || !fits(groups_.back(), second, b)) {
                groups_.pop_back();
                continue;  // its two values lie too far apart: read one sample at a time
            }
        }
        // Lanes skipped over by the resize stay unused until a later channel claims them.
        for (const auto& [lane, e] : {std::pair{a, first}, std::pair{b, second}}) {
            if (lane >= static_cast<int>(lanes.size()))
                lanes.resize(static_cast<std::size_t>(lane) + 1);
            lanes[static_cast<std::size_t>(lane)] = {true, e.andMask, e.sub, e.flip};
        }
        groups_.back().members.push_back(c);
        slots_[static_cast<std::size_t>(c)] = {static_cast<int>(groups_.size()) - 1, a, b};
    }
    if (!groups_.empty())
        finish(groups_.back());

    std::size_t widest = 0;
    for (LaneGroup& g : groups_) {
        // Records whose whole span lies inside the area every member reads from.
        const std::size_t span = static_cast<std::size_t>(g.blocks) * 16;
        // Becomes the smallest of the members' bounds; records from there on are left to
        // ReduceKeys.
        std::int64_t count = INT64_MAX;
        for (int m : g.members) {
            const SampleChannel& ch = channels_[static_cast<std::size_t>(m)];
            // The member's own readable count bounds the group: bytes past the span's start.
            const std::size_t lead = static_cast<std::size_t>(std::min(ch.first, ch.pair ? ch.second : ch.first) - g.start);
            // The bytes of the span that follow this channel's lowest value. In a span of 32 bytes
            // with the value at offset 4, these are 32 - 4 - 2 = 26.
            const std::size_t tail = span > lead + 2 ? span - lead - 2 : 0;
            // Samples whose span end lies inside: the last readable sample's value ends `tail` bytes early.
            const std::int64_t extra = g.stride ? static_cast<std::int64_t>((tail + g.stride - 1) / g.stride) : 0;
            count = std::min(count, std::max<std::int64_t>(0, ch.count - extra));
        }
        g.count = count;
        // Half the bytes gives the lanes, which is the unit of the buffers below.
        widest = std::max(widest, span / 2);
    }
    // Sized for the widest group and reused for each group in turn. ReduceKeysAll writes here
    // although it is const, so two threads must not call it on the same reducer.
    laneMax_.assign(widest, 0);
    laneMin_.assign(widest, 0);
}

// Lane-wise extremes of the records s to s + n - 1. The caller keeps s + n within g.count, because
// whole spans are read.
void CColumnReducer::RunGroup(const LaneGroup& g, std::int64_t s, std::int64_t n, std::int16_t* maxLanes,
                              std::int16_t* minLanes)
{
    const std::size_t lanes = static_cast<std::size_t>(g.blocks) * 8;
    // The SSE and plain loops go on from these values, and they are also the answer when n is 0 or
    // less.
    std::fill(maxLanes, maxLanes + lanes, kEmptyMax);
    std::fill(minLanes, minLanes + lanes, kEmptyMin);
    if (n <= 0)
        return;
    const std::uint8_t* p = g.start + s * static_cast<std::int64_t>(g.stride);
#if defined(QUON_AVX2_BLOCKS)
    // A column's records as one block of the AVX2 kernel: a shuffle for the byte swap, and reads fetched
    // ahead.
    if (g.blocks % 2 == 0 && HasAvx2()) {
        // 256 words are enough for the widest group: 128 maxima and 128 minima. An odd number of
        // 16-byte blocks does not come here, since the last 32-byte load would reach beyond the
        // span.
        std::int16_t out[kMaxSpanBytes];  // the maximum lanes, then the minimum lanes
        BlocksAvx2(g, p, 1, n, out);
        std::copy_n(out, lanes, maxLanes);
        std::copy_n(out + lanes, lanes, minLanes);
        return;
    }
#endif
#if defined(__SSE2__)
    // Where no lane changes its words, the kernel without the three transform instructions gives
    // the same result faster.
    bool transform = false;
    for (std::size_t i = 0; i < lanes; ++i)
        transform = transform || g.andMask[i] != 0xFFFF || g.sub[i] != 0 || g.flip[i] != 0;
    const auto* a = g.andMask.data();
    const auto* sb = g.sub.data();
    const auto* f = g.flip.data();
    if (g.swap)
        transform ? KernelBy<true, true>(g.blocks, p, g.stride, n, a, sb, f, maxLanes, minLanes)
                  : KernelBy<true, false>(g.blocks, p, g.stride, n, a, sb, f, maxLanes, minLanes);
    else
        transform ? KernelBy<false, true>(g.blocks, p, g.stride, n, a, sb, f, maxLanes, minLanes)
                  : KernelBy<false, false>(g.blocks, p, g.stride, n, a, sb, f, maxLanes, minLanes);
#else
    // The plain form of the same calculation, for builds without SSE2.
    for (std::int64_t r = 0; r < n; ++r, p += g.stride)
        for (std::size_t i = 0; i < lanes; ++i) {
            std::uint16_t w;
            // Copied rather than read through a word pointer, as a value may lie at an odd
            // address.
            std::memcpy(&w, p + 2 * i, 2);
            if (g.swap)
                w = static_cast<std::uint16_t>(w << 8 | w >> 8);
            // The arithmetic runs in int; the cast back to 16 bits wraps as the vector
            // instructions do.
            const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(((w & g.andMask[i]) - g.sub[i]) ^ g.flip[i]));
            maxLanes[i] = std::max(maxLanes[i], v);
            minLanes[i] = std::min(minLanes[i], v);
        }
#endif
}

// True when at least one lane has a mask, subtraction or flip that can change a word.
bool CColumnReducer::Transforms(const LaneGroup& g)
{
    for (std::size_t i = 0; i < g.andMask.size(); ++i)
        if (g.andMask[i] != 0xFFFF || g.sub[i] != 0 || g.flip[i] != 0)
            return true;
    return false;
}

#if defined(QUON_AVX2_BLOCKS)
// Picks the AVX2 kernel for the group's byte order and transform. Callers have checked that the
// processor has AVX2 and that the block count is even.
void CColumnReducer::BlocksAvx2(const LaneGroup& g, const std::uint8_t* p, std::int64_t blocks, std::int64_t len,
                                std::int16_t* out)
{
    const bool transform = Transforms(g);
    // Two 16-byte blocks fill one 32-byte register.
    const int ymm = g.blocks / 2;
    const auto* a = g.andMask.data();
    const auto* s = g.sub.data();
    const auto* f = g.flip.data();
    if (g.swap)
        transform ? BlockKernelAvx2By<true, true>(ymm, p, g.stride, blocks, len, a, s, f, out)
                  : BlockKernelAvx2By<true, false>(ymm, p, g.stride, blocks, len, a, s, f, out);
    else
        transform ? BlockKernelAvx2By<false, true>(ymm, p, g.stride, blocks, len, a, s, f, out)
                  : BlockKernelAvx2By<false, false>(ymm, p, g.stride, blocks, len, a, s, f, out);
}
#endif

// Reduces consecutive blocks of len records, writing for each its maximum lanes and then its
// minimum lanes. Blocks are counted from record 0, so b0 = 3 with len = 64 starts at record 192,
// while out starts with block b0.
void CColumnReducer::RunGroupBlocks(const LaneGroup& g, std::int64_t b0, std::int64_t blocks, std::int64_t len,
                                    std::int16_t* out)
{
    const int lanes = g.blocks * 8;
    const std::uint8_t* p = g.start + b0 * len * static_cast<std::int64_t>(g.stride);
#if defined(QUON_AVX2_BLOCKS)
    if (g.blocks % 2 == 0 && HasAvx2())
        return BlocksAvx2(g, p, blocks, len, out);
#endif
    // Without AVX2 each block is a run of its own, written in the same layout.
    for (std::int64_t b = 0; b < blocks; ++b) {
        std::int16_t* o = out + b * 2 * lanes;
        RunGroup(g, (b0 + b) * len, len, o, o + lanes);
    }
}

// Writes one row per block from b0 to below b1, with a maximum and a minimum for each channel in
// channel order. The cells of channels that are not 16-bit are left as they were.
void CColumnReducer::ReduceBlocks(std::int64_t b0, std::int64_t b1, std::int64_t len, std::int16_t* out) const
{
    const std::size_t n = channels_.size();
    if (b1 <= b0 || len <= 0)
        return;
    // With 3 channels, channel 1 of the third row has its maximum at word (2 x 3 + 1) x 2 = 14 and
    // its minimum at word 15.
    const auto at = [&](std::int64_t b, std::size_t c) { return out + (static_cast<std::size_t>(b - b0) * n + c) * 2; };
    // A channel belongs to one lane group at most: its blocks the group's kernel covers are written
    // outright, the others start empty and take their samples one by one.
    const auto clear = [&](std::int64_t from, std::int64_t to, std::size_t c) {
        for (std::int64_t b = from; b < to; ++b) {
            at(b, c)[0] = kEmptyMax;
            at(b, c)[1] = kEmptyMin;
        }
    };
    const auto merge = [&](std::int64_t b, int c, std::int16_t hi, std::int16_t lo) {
        std::int16_t* o = at(b, static_cast<std::size_t>(c));
        o[0] = std::max(o[0], hi);
        o[1] = std::min(o[1], lo);
    };
    // Reads one block of one channel directly; where ReduceKeys returns false, the cell keeps the
    // empty values that clear put there.
    const auto raw = [&](std::int64_t b, int c) {
        std::int16_t hi, lo;
        if (ReduceKeys(channels_[static_cast<std::size_t>(c)], b * len, len, hi, lo))
            merge(b, c, hi, lo);
    };
    std::vector<std::int16_t> lanes;
    for (const LaneGroup& g : groups_) {
        const std::size_t width = static_cast<std::size_t>(g.blocks) * 8;
        // Blocks whose every record the group's whole span may be read from.
        const std::int64_t whole = std::clamp<std::int64_t>(g.count / len, b0, b1);
        struct Pick {
            std::size_t out, maxLane, minLane;
        };
        std::vector<Pick> picks;
        for (int m : g.members) {
            const Slot& sl = slots_[static_cast<std::size_t>(m)];
            picks.push_back({static_cast<std::size_t>(m) * 2, static_cast<std::size_t>(sl.maxLane), static_cast<std::size_t>(sl.minLane)});
        }
        // In order of output position, so that each row is written from front to back.
        std::sort(picks.begin(), picks.end(), [](const Pick& a, const Pick& b) { return a.out < b.out; });
        // Working in batches of 256 blocks bounds the lane buffer however long the range is.
        constexpr std::int64_t kChunk = 256;
        lanes.resize(static_cast<std::size_t>(kChunk) * 2 * width);
        for (std::int64_t c0 = b0; c0 < whole; c0 += kChunk) {
            const std::int64_t count = std::min(kChunk, whole - c0);
            RunGroupBlocks(g, c0, count, len, lanes.data());
            // Row by row, so that each output line is written whole before the next (the output is far
            // from any cache; column-wise writes would wait on every line many times over).
            const std::int16_t* l = lanes.data();
            for (std::int64_t k = 0; k < count; ++k, l += 2 * width) {
                std::int16_t* row = at(c0 + k, 0);
                for (const Pick& pk : picks) {
                    row[pk.out] = l[pk.maxLane];
                    // The minimum lanes follow the width maximum lanes of the same block.
                    row[pk.out + 1] = l[width + pk.minLane];
                }
            }
        }
        // The blocks beyond the kernel's reach must be emptied before raw merges into them, as out
        // may hold anything.
        for (int m : g.members)
            clear(std::max(whole, b0), b1, static_cast<std::size_t>(m));
        for (std::int64_t b = std::max(whole, b0); b < b1; ++b)
            for (int m : g.members)
                raw(b, m);
    }
    // The 16-bit channels without a group: those not valid, those flagged twoRecord and pairs too
    // far apart for one span.
    for (std::size_t c = 0; c < n; ++c)
        if (slots_[c].group < 0 && channels_[c].Is16Bit()) {
            clear(b0, b1, c);
            for (std::int64_t b = b0; b < b1; ++b)
                raw(b, static_cast<int>(c));
        }
}

// The extreme keys of each 16-bit channel over one run. The kernel takes the records below the
// group's count, ReduceKeys takes the rest, and both parts are merged; the entries of other
// channels are not touched.
void CColumnReducer::ReduceKeysAll(std::int64_t s, std::int64_t n, std::span<std::int16_t> maxKeys,
                                   std::span<std::int16_t> minKeys) const
{
    // The part of a run before record 0 is dropped, not shifted: s = -10 with n = 30 gives records
    // 0 to 19, since the end is counted from the unclipped start.
    const std::int64_t a = std::max<std::int64_t>(s, 0);
    const std::int64_t e = s + std::max<std::int64_t>(n, 0);
    for (std::size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c].Is16Bit()) {
            maxKeys[c] = kEmptyMax;
            minKeys[c] = kEmptyMin;
        }
    const auto merge = [&](int c, std::int16_t hi, std::int16_t lo) {
        const auto i = static_cast<std::size_t>(c);
        maxKeys[i] = std::max(maxKeys[i], hi);
        minKeys[i] = std::min(minKeys[i], lo);
    };
    for (const LaneGroup& g : groups_) {
        const std::int64_t kernelEnd = std::min(e, g.count);
        if (a < kernelEnd) {
            RunGroup(g, a, kernelEnd - a, laneMax_.data(), laneMin_.data());
            for (int m : g.members) {
                const Slot& sl = slots_[static_cast<std::size_t>(m)];
                merge(m, laneMax_[static_cast<std::size_t>(sl.maxLane)], laneMin_[static_cast<std::size_t>(sl.minLane)]);
            }
        }
        // For a run that starts beyond the group's count, kernelEnd lies before a, and reading
        // must still begin at a.
        const std::int64_t rest = std::max(a, kernelEnd);
        if (rest < e)
            for (int m : g.members) {
                std::int16_t hi, lo;
                if (ReduceKeys(channels_[static_cast<std::size_t>(m)], rest, e - rest, hi, lo))
                    merge(m, hi, lo);
            }
    }
    for (std::size_t c = 0; c < channels_.size(); ++c)
        if (slots_[c].group < 0 && channels_[c].Is16Bit()) {
            std::int16_t hi, lo;
            if (ReduceKeys(channels_[c], a, e - a, hi, lo))
                merge(static_cast<int>(c), hi, lo);
        }
}

// Fills out channel by channel, so column col of channel c is at c * runs.size() + col, and
// returns how many columns are complete. Smaller than runs.size() means that abort ended it.
std::size_t CColumnReducer::Reduce(std::span<const ColumnRun> runs, const CWaveEnvelope* envelope,
                                   std::span<RunExtremes> out, const std::function<bool()>& abort) const
{
    const std::size_t n = channels_.size();
    const std::size_t k = runs.size();
    std::vector<std::int16_t> hi(n), lo(n);
    const bool useEnvelope = envelope && envelope->IsReady();
    std::vector<int> entries;
    std::vector<std::int16_t> scratch;
    if (useEnvelope) {
        // The channels' places in the envelope are the same for each column, so they are looked up
        // once.
        entries = envelope->Entries(*this);
        scratch.resize(2 * n + 2 * static_cast<std::size_t>(envelope->EntryCount()));
    }
    for (std::size_t col = 0; col < k; ++col) {
        // Asked between columns, so the columns before the returned number are complete for all
        // channels.
        if (abort && abort())
            return col;
        const ColumnRun& run = runs[col];
        if (useEnvelope)
            envelope->ReduceColumn(*this, entries, run, hi, lo, scratch);
        else
            ReduceKeysAll(run.start, run.count, hi, lo);
        for (std::size_t c = 0; c < n; ++c) {
            const SampleChannel& ch = channels_[c];
            // 16-bit channels have their keys turned into values here; the others have no keys and
            // are read from their samples.
            out[c * k + col] = ch.Is16Bit() ? RunExtremes{ch.KeyToValue(hi[c]), ch.KeyToValue(lo[c])}
                                            : ReadRun(ch, run.start, run.count);
        }
    }
    return k;
}

// One thread per 2097152 records, but no more than there are full stretches of columns or cores:
// 10 million records allow 4. A positive threads replaces the core limit, which is otherwise at
// most 8; it does not force that many threads.
int CColumnReducer::ThreadsFor(std::int64_t records, std::size_t columns, int threads)
{
    // Below a few million records one thread is done before others would have started.
    constexpr std::int64_t kLeastRecords = std::int64_t{1} << 21;
    const int cores = threads > 0 ? threads : static_cast<int>(std::clamp(UsableCores(), 1u, 8u));
    return static_cast<int>(std::clamp<std::int64_t>(
        std::min<std::int64_t>(records / kLeastRecords, static_cast<std::int64_t>(columns / kStretchColumns)), 1, cores));
}

// Does the work of Reduce with the columns cut into stretches that the threads take as they become
// free. The caller's thread works too and returns after the helpers have ended. The result counts
// complete columns from the first one on.
std::size_t CColumnReducer::ReduceOnCores(std::span<const ColumnRun> runs, const CWaveEnvelope* envelope,
                                          std::span<RunExtremes> out, const std::function<bool()>& abort,
                                          int threads) const
{
    const std::size_t k = runs.size();
    // Records read raw: with a ready envelope only the partial blocks at the ends of each run are.
    const bool useEnvelope = envelope && envelope->IsReady();
    std::int64_t records = 0;
    if (!useEnvelope)
        for (const ColumnRun& run : runs)
            records += run.count;
    constexpr std::size_t kStretch = kStretchColumns;
    // With a ready envelope records is still 0, so the work stays on the calling thread.
    const int parts = ThreadsFor(records, k, threads);
    if (parts == 1)
        return Reduce(runs, envelope, out, abort);

    const std::size_t n = channels_.size();
    // Rounded up, as the last stretch may be shorter.
    const std::size_t stretches = (k + kStretch - 1) / kStretch;
    std::vector<std::atomic<bool>> done(stretches);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    const auto work = [&](bool caller) {
        // Each thread its own reducer: the lane buffers are a reducer's scratch.
        const CColumnReducer reducer(channels_);
        std::vector<RunExtremes> part(n * kStretch);
        for (;;) {
            // Only the calling thread asks abort, so the callback need not cope with other
            // threads; the helpers learn of it through stop.
            if (caller && abort && abort())
                stop.store(true, std::memory_order_relaxed);
            if (stop.load(std::memory_order_relaxed))
                return;
            // The atomic step hands each stretch to exactly one thread. Relaxed order is enough,
            // because the number carries no other data with it.
            const std::size_t s = next.fetch_add(1, std::memory_order_relaxed);
            if (s >= stretches)
                return;
            const std::size_t a = s * kStretch, b = std::min(k, a + kStretch);
            // Reduce spaces the channels by its own column count, here b - a, so the stretch goes
            // into a table of its own and is then copied to its columns in out.
            const std::span<RunExtremes> table(part.data(), n * (b - a));
            // No abort is passed on: a stretch once begun is finished, so done means all its
            // columns.
            reducer.Reduce(runs.subspan(a, b - a), envelope, table);
            for (std::size_t c = 0; c < n; ++c)
                std::copy_n(part.begin() + static_cast<std::ptrdiff_t>(c * (b - a)), b - a,
                            out.begin() + static_cast<std::ptrdiff_t>(c * k + a));
            done[s].store(true, std::memory_order_release);
        }
    };
    std::vector<std::thread> helpers;
    // Starts at 1 because the caller is one of the parts.
    for (int t = 1; t < parts; ++t)
        helpers.emplace_back(work, false);
    work(true);
    for (std::thread& t : helpers)
        t.join();
    // Counts stretches up to the first gap: with 0, 1 and 3 done the answer is two stretches,
    // although the columns of stretch 3 are in out as well.
    std::size_t s = 0;
    while (s < stretches && done[s].load(std::memory_order_acquire))
        ++s;
    // A short last stretch would otherwise count columns that do not exist.
    return std::min(k, s * kStretch);
}

}  // namespace quon
