#include "document/column_reducer.h"

#include "document/wave_envelope.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quon {

namespace {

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
    constexpr int kMax = 32;
    const int nb = B > 0 ? B : blocks;
    __m128i mx[kMax], mn[kMax], am[kMax], sb[kMax], fl[kMax];
    for (int b = 0; b < nb; ++b) {
        mx[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(maxOut + 8 * b));
        mn[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(minOut + 8 * b));
        am[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(andMask + 8 * b));
        sb[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + 8 * b));
        fl[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(flip + 8 * b));
    }
    for (std::int64_t r = 0; r < n; ++r, p += stride) {
        for (int b = 0; b < nb; ++b) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * b));
            if constexpr (Swap)
                v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
            if constexpr (Transform)
                v = _mm_xor_si128(_mm_sub_epi16(_mm_and_si128(v, am[b]), sb[b]), fl[b]);
            mx[b] = _mm_max_epi16(mx[b], v);
            mn[b] = _mm_min_epi16(mn[b], v);
        }
    }
    for (int b = 0; b < nb; ++b) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(maxOut + 8 * b), mx[b]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(minOut + 8 * b), mn[b]);
    }
}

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

struct Entry {
    const std::uint8_t* ptr;
    std::uint16_t andMask, sub, flip;
};

}  // namespace

CColumnReducer::CColumnReducer(std::vector<SampleChannel> channels) : channels_(std::move(channels))
{
    BuildGroups();
}

void CColumnReducer::BuildGroups()
{
    slots_.assign(channels_.size(), Slot{});
    std::vector<int> order;
    for (std::size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c].valid && channels_[c].Is16Bit() && !channels_[c].twoRecord)
            order.push_back(static_cast<int>(c));
    const auto lowest = [this](int c) {
        const SampleChannel& ch = channels_[static_cast<std::size_t>(c)];
        return ch.pair ? std::min(ch.first, ch.second) : ch.first;
    };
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
        g.blocks = static_cast<int>((lanes.size() + 7) / 8);
        const std::size_t n = static_cast<std::size_t>(g.blocks) * 8;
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
        std::int64_t count = INT64_MAX;
        for (int m : g.members) {
            const SampleChannel& ch = channels_[static_cast<std::size_t>(m)];
            // The member's own readable count bounds the group: bytes past the span's start.
            const std::size_t lead = static_cast<std::size_t>(std::min(ch.first, ch.pair ? ch.second : ch.first) - g.start);
            const std::size_t tail = span > lead + 2 ? span - lead - 2 : 0;
            // Samples whose span end lies inside: the last readable sample's value ends `tail` bytes early.
            const std::int64_t extra = g.stride ? static_cast<std::int64_t>((tail + g.stride - 1) / g.stride) : 0;
            count = std::min(count, std::max<std::int64_t>(0, ch.count - extra));
        }
        g.count = count;
        widest = std::max(widest, span / 2);
    }
    laneMax_.assign(widest, 0);
    laneMin_.assign(widest, 0);
}

void CColumnReducer::RunGroup(const LaneGroup& g, std::int64_t s, std::int64_t n, std::int16_t* maxLanes,
                              std::int16_t* minLanes)
{
    const std::size_t lanes = static_cast<std::size_t>(g.blocks) * 8;
    std::fill(maxLanes, maxLanes + lanes, kEmptyMax);
    std::fill(minLanes, minLanes + lanes, kEmptyMin);
    if (n <= 0)
        return;
    const std::uint8_t* p = g.start + s * static_cast<std::int64_t>(g.stride);
#if defined(__SSE2__)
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
    for (std::int64_t r = 0; r < n; ++r, p += g.stride)
        for (std::size_t i = 0; i < lanes; ++i) {
            std::uint16_t w;
            std::memcpy(&w, p + 2 * i, 2);
            if (g.swap)
                w = static_cast<std::uint16_t>(w << 8 | w >> 8);
            const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(((w & g.andMask[i]) - g.sub[i]) ^ g.flip[i]));
            maxLanes[i] = std::max(maxLanes[i], v);
            minLanes[i] = std::min(minLanes[i], v);
        }
#endif
}

void CColumnReducer::ReduceKeysAll(std::int64_t s, std::int64_t n, std::span<std::int16_t> maxKeys,
                                   std::span<std::int16_t> minKeys) const
{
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
        entries = envelope->Entries(*this);
        scratch.resize(2 * n + 2 * static_cast<std::size_t>(envelope->EntryCount()));
    }
    for (std::size_t col = 0; col < k; ++col) {
        if (abort && abort())
            return col;
        const ColumnRun& run = runs[col];
        if (useEnvelope)
            envelope->ReduceColumn(*this, entries, run, hi, lo, scratch);
        else
            ReduceKeysAll(run.start, run.count, hi, lo);
        for (std::size_t c = 0; c < n; ++c) {
            const SampleChannel& ch = channels_[c];
            out[c * k + col] = ch.Is16Bit() ? RunExtremes{ch.KeyToValue(hi[c]), ch.KeyToValue(lo[c])}
                                            : ReadRun(ch, run.start, run.count);
        }
    }
    return k;
}

}  // namespace quon
