#include "tools/core/srch_thread.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "common/usable_cores.h"
#include "document/quon_doc.h"
#include "document/sample_blocks.h"
#include "formats/wave_head_info.h"
#include "tools/core/part_lanes.h"
#include "tools/core/word_kernels.h"

namespace quon {

// A condition whose bits are one range test of its channel's words where they lie in the mapping.
struct SrchRecordPlan {
    std::optional<AnalogCodeBlocks> reader;
    std::uint16_t flip = 0;
    WordRange range;
};

namespace {

// Indexes are worked in 64 bits so that start - 1, i + w / 2 and i + duration cannot wrap.
using Index = std::int64_t;

// A view that inverts a channel, or a negative scaling ratio, turns its maximum into its minimum.
constexpr SrchMode kSwappedMode[] = {SrchModeMin, SrchModeMax, SrchModeValley, SrchModePeak, SrchModeLevel};

enum class Reader { None, Raw16, Signed16, Raw32, Float, Pulse16 };

// How a channel's samples are read and compared, by data format and, for analog channels, sample kind.
Reader ChooseReader(const CWaveHeadInfo& head, SrchChannelId id)
{
    const int ch = SrchChannelNumberOf(id);
    switch (SrchChannelKindOf(id)) {
    case SrchChannelPulse:
        // Only format 14 stores pulse channels.
        return head.Pulse(ch) && head.Format == DataFormat14 ? Reader::Pulse16 : Reader::None;
    case SrchChannelAnalog:
        break;
    default:
        return Reader::None;
    }
    const AnalogChInfo* info = head.Analog(ch);
    if (!info)
        return Reader::None;
    const int kind = info->Kind;
    switch (head.Format) {
    case DataFormat9:
    case DataFormat13:
        return Reader::Raw16;
    case DataFormat11:
        return kind == 2 ? Reader::Float : kind == 6 ? Reader::Raw32 : Reader::Raw16;
    case DataFormat14:
        switch (kind) {
        case 1:
        case 4: return Reader::Raw16;
        case 3:
        case 5: return Reader::Raw32;
        case 2: return Reader::Float;
        default: return Reader::Signed16;
        }
    default:
        return Reader::Signed16;
    }
}

// Samples of a block, and of the average windows' steps, between two stop tests.
constexpr Index kBlockSamples = 16384;

// A channel's samples in the reader's own type, read a block at a time; single samples for the moving
// averages. 16-bit codes come from the block reader of the mapping, the other kinds one sample at a time.
template <typename T, typename ReadOne>
struct SampleSource {
    using Value = T;
    const AnalogCodeBlocks* codes = nullptr;
    ReadOne readOne;

    T At(Index i) const
    {
        if (codes)
            return static_cast<T>(codes->At(i));
        return readOne(i);
    }
    void Read(Index i, Index n, T* out, std::vector<std::uint16_t>& scratch) const
    {
        if (codes) {
            scratch.resize(static_cast<std::size_t>(n));
            codes->Read(i, n, scratch.data());
            for (Index k = 0; k < n; ++k)
                out[k] = static_cast<T>(scratch[static_cast<std::size_t>(k)]);
            return;
        }
        for (Index k = 0; k < n; ++k)
            out[k] = readOne(i + k);
    }
};

template <typename T, typename ReadOne>
SampleSource<T, ReadOne> MakeSource(const AnalogCodeBlocks* codes, ReadOne readOne)
{
    return SampleSource<T, ReadOne>{codes, std::move(readOne)};
}

// Calls `fn` with the channel's sample source; false when the channel has no reader.
template <typename Fn>
bool WithReader(const CQuonDoc& doc, Reader reader, int ch, int which, Fn&& fn)
{
    switch (reader) {
    case Reader::Raw16: {
        const AnalogCodeBlocks codes(doc, ch, which, true, false);
        fn(MakeSource<std::uint16_t>(&codes, [](Index) { return std::uint16_t{0}; }));
        return true;
    }
    case Reader::Signed16: {
        const AnalogCodeBlocks codes(doc, ch, which, false, false);
        fn(MakeSource<std::int16_t>(&codes, [](Index) { return std::int16_t{0}; }));
        return true;
    }
    case Reader::Raw32:
        fn(MakeSource<std::uint32_t>(nullptr, [&doc, ch, which](Index i) { return doc.GetAnalogRaw32(0, ch, i, which, 0); }));
        return true;
    case Reader::Float:
        fn(MakeSource<float>(nullptr, [&doc, ch, which](Index i) {
            return static_cast<float>(doc.GetAnalogRawFloat(0, ch, i, which, 0));
        }));
        return true;
    case Reader::Pulse16:
        fn(MakeSource<std::uint16_t>(nullptr, [&doc, ch, which](Index i) { return doc.GetPulseChRaw(0, ch, i, which, 0); }));
        return true;
    case Reader::None:
        break;
    }
    return false;
}

// The stop flag, the progress index and the block hook of the running search.
struct Scan {
    const CWorkerThread& thread;
    std::function<bool(Index)> enter;
    std::atomic<std::uint32_t>& current;
    // The index examined last, once a block or the search is done.
    void At(Index i) const { current.store(static_cast<std::uint32_t>(i), std::memory_order_relaxed); }
    // Counts steps of work; every block of them the stop flag is polled. True when the search is to stop.
    mutable Index steps = 0;
    bool Step() const { return ++steps % kBlockSamples == 0 && thread.StopRequested(); }
    // How Max and Min split a long range over threads.
    unsigned workers = 1;
    Index minPart = Index{1} << 20;
};

// Max and Min over a long range of words that lie in place, split over the cores: a few parts a thread,
// each thread taking the next part not yet taken, so that a thread held back on a busy machine leaves its
// share to the others. Each part finds its first extreme; the parts are joined in order, so that of equal
// extremes the first counts. nullopt when there is no such split or the search was stopped.
template <typename T, typename Better>
std::optional<std::optional<Index>> FindExtremeSplit(const Scan& scan, const AnalogCodeBlocks& codes, Index start,
                                                     Index end, Better better)
{
    const Index length = end - start + 1;
    const unsigned lanes = std::min(scan.workers, 64u);
    if (lanes < 2 || length < 2 * std::max<Index>(scan.minPart, 1))
        return std::nullopt;
    StoredWords whole;
    if (!codes.Stored(start, length, whole.first, whole.stride))
        return std::nullopt;
    const auto parts = static_cast<unsigned>(
        std::clamp<Index>(length / std::max<Index>(scan.minPart, 1), 2, std::min(4 * lanes, 64u)));
    // w = code ^ flip orders as T does.
    constexpr std::uint16_t flip = std::is_signed_v<T> ? 0 : 0x8000;
    struct Part {
        std::int16_t best = 0;
        Index at = 0;
        bool stopped = false;
    };
    std::vector<Part> results(parts);
    std::atomic<Index> read{0};
    std::mutex hook;
    const auto runPart = [&](unsigned p) {
        const Index from = start + length * p / parts;
        const Index to = start + length * (p + 1) / parts - 1;
        Part& r = results[p];
        r.best = static_cast<std::int16_t>(GetBigEndianSample16(whole.first + static_cast<std::size_t>(from - start) * whole.stride) ^ flip);
        r.at = from;
        for (Index k = from; k <= to; k += kBlockSamples) {
            const Index n = std::min(kBlockSamples, to - k + 1);
            {
                // The progress counts the samples the parts have taken.
                const std::lock_guard<std::mutex> lock(hook);
                if (scan.enter(start + read.fetch_add(n, std::memory_order_relaxed))) {
                    r.stopped = true;
                    return;
                }
            }
            StoredWords words;
            words.first = whole.first + static_cast<std::size_t>(k - start) * whole.stride;
            words.stride = whole.stride;
            words.count = static_cast<std::size_t>(n);
            std::int16_t lo = INT16_MAX, hi = INT16_MIN;
            AddWordExtremes(words, flip, lo, hi);
            const std::int16_t w = better(1, 0) ? hi : lo;
            if (better(w, r.best)) {
                r.best = w;
                r.at = k + static_cast<Index>(FindWordInRange(words, 0, flip, w, w));
            }
        }
    };
    RunPartsOnLanes(parts, lanes, runPart);
    std::optional<Index> result;
    std::int16_t best = 0;
    for (const Part& r : results) {
        if (r.stopped)
            return std::optional<Index>{};
        if (!result || better(r.best, best)) {
            best = r.best;
            result = r.at;
        }
    }
    scan.At(end);
    return result;
}

template <typename Source, typename Better>
std::optional<Index> FindExtreme(const Scan& scan, const Source& source, Index start, Index end, Better better)
{
    using T = typename Source::Value;
    if constexpr (sizeof(T) == 2) {
        if (source.codes) {
            if (const auto split = FindExtremeSplit<T>(scan, *source.codes, start, end, better))
                return *split;
        }
    }
    std::vector<T> buf(static_cast<std::size_t>(kBlockSamples));
    std::vector<std::uint16_t> scratch;
    T best = source.At(start);
    Index result = start;
    for (Index k = start; k <= end; k += kBlockSamples) {
        if (scan.enter(k))
            return std::nullopt;
        const Index n = std::min(kBlockSamples, end - k + 1);
        if constexpr (sizeof(T) == 2) {
            // 16-bit codes where the recorder stored them: the block's extremes read in place, its first
            // index of the extreme looked for only when it beats the best so far.
            StoredWords words;
            words.count = static_cast<std::size_t>(n);
            if (source.codes && source.codes->Stored(k, n, words.first, words.stride)) {
                // w = code ^ flip orders as T does.
                constexpr std::uint16_t flip = std::is_signed_v<T> ? 0 : 0x8000;
                std::int16_t lo = INT16_MAX, hi = INT16_MIN;
                AddWordExtremes(words, flip, lo, hi);
                const std::int16_t w = better(1, 0) ? hi : lo;
                const T top = static_cast<T>(static_cast<std::uint16_t>(w) ^ flip);
                if (better(top, best)) {
                    best = top;
                    result = k + static_cast<Index>(FindWordInRange(words, 0, flip, w, w));
                }
                scan.At(k + n - 1);
                continue;
            }
        }
        source.Read(k, n, buf.data(), scratch);
        if constexpr (std::is_integral_v<T>) {
            // The block's extreme first; its first index only when it beats the best so far.
            T top = buf[0];
            for (Index j = 1; j < n; ++j)
                top = better(buf[static_cast<std::size_t>(j)], top) ? buf[static_cast<std::size_t>(j)] : top;
            if (better(top, best)) {
                best = top;
                result = k + (std::find(buf.begin(), buf.begin() + n, top) - buf.begin());
            }
            scan.At(k + n - 1);
        } else {
            for (Index j = 0; j < n; ++j) {
                if (better(buf[static_cast<std::size_t>(j)], best)) {
                    best = buf[static_cast<std::size_t>(j)];
                    result = k + j;
                }
            }
            scan.At(k + n - 1);
        }
    }
    return result;
}

// The moving average A(i) over the samples lo = max(start, i - w/2) .. hi = min(end, i + w/2), stepped
// one index at a time. Integer samples keep a running integer sum, which is the sum of doubles exactly as
// long as it stays below 2^53; floating samples (and 32-bit ones over very wide windows) sum the window
// again at each step, in the reader's own precision and order.
template <typename Source>
class MovingAverage {
public:
    using T = typename Source::Value;
    MovingAverage(const Source& source, Index start, Index end, Index w) : source_(&source), start_(start), end_(end), w_(w)
    {
        resum_ = std::is_same_v<T, float> || (sizeof(T) > 2 && w >= (Index{1} << 21));
    }
    void Seek(Index i)
    {
        i_ = i;
        lo_ = std::max(start_, i - w_ / 2);
        hi_ = std::min(end_, i + w_ / 2);
        sum_ = 0;
        if (w_ > 0 && !resum_)
            for (Index j = lo_; j <= hi_; ++j)
                sum_ += static_cast<std::int64_t>(source_->At(j));
    }
    void Next()
    {
        ++i_;
        const Index hi = std::min(end_, i_ + w_ / 2);
        const Index lo = std::max(start_, i_ - w_ / 2);
        if (w_ > 0 && !resum_) {
            while (hi_ < hi)
                sum_ += static_cast<std::int64_t>(source_->At(++hi_));
            while (lo_ < lo)
                sum_ -= static_cast<std::int64_t>(source_->At(lo_++));
        }
        hi_ = hi;
        lo_ = lo;
    }
    T Value() const
    {
        if (w_ == 0)
            return source_->At(i_);
        if constexpr (std::is_same_v<T, float>) {
            float sum = 0.0f;
            for (Index j = lo_; j <= hi_; ++j)
                sum += source_->At(j);
            return sum / static_cast<float>(hi_ - lo_ + 1);
        } else {
            double sum = static_cast<double>(sum_);
            if (resum_) {
                sum = 0.0;
                for (Index j = lo_; j <= hi_; ++j)
                    sum += static_cast<double>(source_->At(j));
            }
            return static_cast<T>(sum / static_cast<double>(hi_ - lo_ + 1));
        }
    }
    Index Position() const { return i_; }

private:
    const Source* source_;
    Index start_, end_, w_;
    bool resum_ = false;
    Index i_ = 0, lo_ = 0, hi_ = -1;
    std::int64_t sum_ = 0;
};

// The first peak (better = greater) or valley (better = less) of the moving average strictly inside the
// range: a candidate beats the average before it, the first different average after its run of equal ones
// is not better, and nothing within half a window of it is better. The averages are stepped forward once
// each: one cursor at the candidate, one at the front of the window, whose best value a monotone queue keeps.
template <typename Source, typename Better>
std::optional<Index> FindPeak(const Scan& scan, const Source& source, Index start, Index end, Index w, Better better)
{
    using T = typename Source::Value;
    if (end - start < 2)
        return std::nullopt;
    MovingAverage<Source> at(source, start, end, w);
    at.Seek(start);
    T previous = at.Value();
    MovingAverage<Source> front = at;
    Index pushed = start - 1;
    std::deque<std::pair<Index, T>> window;
    for (Index b = start + 1; b <= end - 1; ++b) {
        if ((b - start - 1) % kBlockSamples == 0 && scan.enter(b))
            return std::nullopt;
        at.Next();
        const T ab = at.Value();
        const bool rises = better(ab, previous);
        previous = ab;
        if (!rises)
            continue;
        // The run of equal averages after b may reach far beyond the window.
        bool peak = true;
        MovingAverage<Source> run = at;
        for (Index i = b + 1; i <= end; ++i) {
            if (scan.Step())
                return std::nullopt;
            run.Next();
            const T ai = run.Value();
            if (better(ai, ab)) {
                peak = false;
                break;
            }
            if (better(ab, ai))
                break;
        }
        if (!peak)
            continue;
        if (w > 0) {
            const Index hi = std::min(end, b + w / 2);
            while (pushed < hi) {
                if (scan.Step())
                    return std::nullopt;
                if (++pushed > front.Position())
                    front.Next();
                const T v = front.Value();
                while (!window.empty() && !better(window.back().second, v))
                    window.pop_back();
                window.emplace_back(pushed, v);
            }
            const Index lo = std::max(start, b - w / 2);
            while (window.front().first < lo)
                window.pop_front();
            if (better(window.front().second, ab))
                continue;
        }
        scan.At(b);
        return b;
    }
    scan.At(end - 1);
    return std::nullopt;
}

enum ConditionKind { KindAnalog = 0, KindPulse = 1, KindLogic = 2 };

// The 65536 codes as a bit set.
using CodeBits = std::vector<std::uint64_t>;
inline bool Bit(const CodeBits& bits, std::uint16_t c) { return (bits[c >> 6] >> (c & 63)) & 1; }

using CodeRange = WordRange;

inline CodeRange RangeOf(const CodeBits& set, std::uint16_t flip) { return RangeOfCodes(set.data(), flip); }

// Bit j of out: whether the code of word j is in the set.
void CodeSetBits(const StoredWords& words, const CodeBits& set, const CodeRange& range, std::uint16_t flip,
                 std::uint64_t* out)
{
    if (range.exact) {
        WordRangeBits(words, flip, range.lo, range.hi, range.outside, out);
        return;
    }
    for (std::size_t j = 0; j < words.count; j += 64) {
        const std::size_t n = std::min<std::size_t>(64, words.count - j);
        std::uint64_t bits = 0;
        for (std::size_t k = 0; k < n; ++k)
            bits |= std::uint64_t{Bit(set, words.At(j + k))} << k;
        out[j / 64] = bits;
    }
}

// The first index from `from` on, below `n`, whose bit is `set`; n when there is none.
Index NextBit(const std::uint64_t* bits, Index from, Index n, bool set)
{
    while (from < n) {
        const auto w = static_cast<std::size_t>(from / 64);
        std::uint64_t word = set ? bits[w] : ~bits[w];
        word &= ~std::uint64_t{0} << (from % 64);
        if (word)
            return std::min<Index>(static_cast<Index>(w * 64) + std::countr_zero(word), n);
        from = static_cast<Index>(w + 1) * 64;
    }
    return n;
}

constexpr Index kOpen = -1;

// One level condition as the search reads it, a block of predicate bits at a time and in order. The
// condition is armed at the first index where it does not hold for its duration: that is `duration` before
// the first index (from the search's start) where its predicate fails, or the start. After that it counts as
// true over each later run of indexes where the predicate holds, from the run's first index on, when the run
// is longer than the duration (or reaches the data's end); shorter runs do not count. For OR this is where it
// fires; for AND it is where it holds, a held condition needing only its current sample.
struct LevelStream {
    SrchCondition* condition = nullptr;
    Index duration = 0;
    std::function<void(Index from, Index n, std::uint64_t* out)> fill;
    // Set where the bits are a range test of the words in place.
    SrchRecordPlan plan;
    int group = -1;                   // the record group that fills its bits, or -1
    std::vector<std::uint64_t> own;   // the bits its group filled for the current block

    bool armed = false;
    Index armedAt = 0;
    bool inRun = false;
    Index runStart = 0;
    bool counted = false;  // the current run is long enough
    // Where the condition counts as true, in order; the last one's end is kOpen while its run goes on.
    std::deque<std::pair<Index, Index>> spans;
    // The last span that starts at or before the search's end, kept for the held flag at the end.
    Index lastStart = kOpen;
    Index lastEnd = kOpen;

    // Reads the predicate bits of indexes from .. from + n - 1 (the next ones in order).
    void Take(const std::uint64_t* bits, Index from, Index n, Index start, Index end, Index length)
    {
        Index j = 0;
        if (!armed) {
            const Index z = NextBit(bits, 0, n, false);
            if (z == n)
                return;
            armed = true;
            armedAt = std::max(start, from + z - duration);
            j = z + 1;
        }
        while (j < n) {
            if (!inRun) {
                const Index t = NextBit(bits, j, n, true);
                if (t == n)
                    return;
                inRun = true;
                runStart = from + t;
                counted = false;
                j = t;
            }
            const Index z = NextBit(bits, j, n, false);
            const Index heldTo = from + z - 1;
            if (!counted && (heldTo >= runStart + duration || heldTo >= length - 1)) {
                counted = true;
                spans.emplace_back(runStart, kOpen);
                if (runStart <= end) {
                    lastStart = runStart;
                    lastEnd = kOpen;
                }
            }
            if (z == n)
                return;
            if (counted) {
                spans.back().second = heldTo;
                if (lastStart == runStart)
                    lastEnd = heldTo;
            }
            inRun = false;
            j = z + 1;
        }
    }

    // The earliest index at which a span of this condition can begin, with everything before `next` read.
    Index Earliest(Index next) const
    {
        if (!spans.empty())
            return spans.front().first;
        return inRun && !counted ? runStart : next;
    }
};

// Conditions whose words lie within 32 bytes of each other in every record, their bits made together a
// record at a time.
struct RecordGroup {
    std::vector<std::size_t> members;
    std::vector<RecordTest> tests;  // in the members' order, offsets from the first member's word
    bool filled = false;            // for the current block

    // False where a member's words of the block do not all lie in place as they did at the start.
    bool Fill(std::vector<LevelStream>& streams, Index from, Index n)
    {
        const std::uint8_t* base = nullptr;
        std::size_t stride = 0;
        for (std::size_t k = 0; k < members.size(); ++k) {
            const std::uint8_t* at = nullptr;
            std::size_t s = 0;
            if (!streams[members[k]].plan.reader->Stored(from, n, at, s))
                return false;
            if (k == 0) {
                base = at;
                stride = s;
            } else if (s != stride || at != base + tests[k].offset) {
                return false;
            }
        }
        RecordRangeBits(base, stride, static_cast<std::size_t>(n), tests.data(), tests.size());
        return true;
    }
};

// With two or more such conditions, each run of them whose words lie together in the records becomes a group.
std::vector<RecordGroup> GroupByRecords(std::vector<LevelStream>& streams, Index first)
{
    std::vector<RecordGroup> groups;
    if (streams.size() < 2)
        return groups;
    struct Placed {
        const std::uint8_t* at;
        std::size_t stride;
        std::size_t stream;
    };
    std::vector<Placed> placed;
    for (std::size_t s = 0; s < streams.size(); ++s) {
        const SrchRecordPlan& plan = streams[s].plan;
        const std::uint8_t* at = nullptr;
        std::size_t stride = 0;
        if (plan.reader && plan.reader->Stored(first, 1, at, stride))
            placed.push_back({at, stride, s});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.stride != b.stride ? a.stride < b.stride : a.at < b.at;
    });
    for (std::size_t i = 0; i < placed.size();) {
        std::size_t k = i + 1;
        while (k < placed.size() && placed[k].stride == placed[i].stride && placed[k].at - placed[i].at < 32 &&
               (placed[k].at - placed[i].at) % 2 == 0 && placed[k].at != placed[k - 1].at)
            ++k;
        if (k - i >= 2) {
            RecordGroup& g = groups.emplace_back();
            for (std::size_t m = i; m < k; ++m) {
                LevelStream& st = streams[placed[m].stream];
                st.group = static_cast<int>(groups.size() - 1);
                st.own.assign(static_cast<std::size_t>(kBlockSamples / 64), 0);
                RecordTest test;
                test.offset = static_cast<std::size_t>(placed[m].at - placed[i].at);
                test.flip = st.plan.flip;
                test.lo = st.plan.range.lo;
                test.hi = st.plan.range.hi;
                test.outside = st.plan.range.outside;
                test.out = st.own.data();
                g.members.push_back(placed[m].stream);
                g.tests.push_back(test);
            }
        }
        i = k;
    }
    return groups;
}

}  // namespace

CSrchThread::CSrchThread(const CQuonDoc* doc, const ISrchView* view, EndCallback onEnd)
    : onEnd_(std::move(onEnd)), doc_(doc), view_(view)
{
}

CSrchThread::~CSrchThread()
{
    // The search reads this object's members: it must have ended before they go.
    Stop();
    Join();
}

void CSrchThread::SetMaxSearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end)
{
    mode_ = SrchModeMax;
    channel_ = channel;
    start_ = start;
    end_ = end;
}

void CSrchThread::SetMinSearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end)
{
    SetMaxSearch(channel, start, end);
    mode_ = SrchModeMin;
}

void CSrchThread::SetPeakSearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end,
                                std::uint32_t filterSamples)
{
    SetMaxSearch(channel, start, end);
    mode_ = SrchModePeak;
    filterSamples_ = filterSamples;
}

void CSrchThread::SetValleySearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end,
                                  std::uint32_t filterSamples)
{
    SetPeakSearch(channel, start, end, filterSamples);
    mode_ = SrchModeValley;
}

void CSrchThread::SetLevelSearch(std::uint32_t start, std::uint32_t end, bool andConditions)
{
    mode_ = SrchModeLevel;
    start_ = start;
    end_ = end;
    andFlag_ = andConditions ? 1 : 0;
    analogConditions_.clear();
    pulseConditions_.clear();
    logicConditions_.clear();
}

int CSrchThread::AddAnalogCondition(SrchCondition* condition)
{
    analogConditions_.push_back(condition);
    return static_cast<int>(analogConditions_.size()) - 1;
}

int CSrchThread::AddPulseCondition(SrchCondition* condition)
{
    pulseConditions_.push_back(condition);
    return static_cast<int>(pulseConditions_.size()) - 1;
}

int CSrchThread::AddLogicCondition(SrchCondition* condition)
{
    logicConditions_.push_back(condition);
    return static_cast<int>(logicConditions_.size()) - 1;
}

void CSrchThread::Execute()
{
    resultIndex_ = Search();
    if (onEnd_)
        onEnd_(StopRequested(), found_ != 0, resultIndex_);
}

std::uint32_t CSrchThread::Search()
{
    // A second run on the same object must not report the first run's hit.
    found_ = 0;
    if (start_ > end_)
        std::swap(start_, end_);
    if (!doc_ || mode_ < SrchModeMax || mode_ > SrchModeLevel)
        return 0;
    const CWaveHeadInfo& head = doc_->Header(0);
    SrchMode mode = mode_;
    if (view_ && mode != SrchModeLevel) {
        const int ch = SrchChannelNumberOf(channel_);
        double ratio = 1.0;
        if (SrchChannelKindOf(channel_) == SrchChannelAnalog) {
            if (view_->GetAnalogInvert(0, ch))
                mode = kSwappedMode[mode];
            if (const AnalogChInfo* info = head.Analog(ch))
                ratio = info->ScalingRatio;
        } else if (const PulseChInfo* info = head.Pulse(ch); info && SrchChannelKindOf(channel_) == SrchChannelPulse) {
            ratio = info->ScalingRatio;
        }
        // Read as stored, whether scaling is on or not.
        if (ratio < 0.0)
            mode = kSwappedMode[mode];
    }

    // Samples past the data read as 0 and would be found as extremes or level crossings of their own.
    if (head.DataLength == 0 || start_ >= head.DataLength)
        return 0;
    const std::uint32_t start = start_;
    const std::uint32_t end = std::min(end_, head.DataLength - 1);
    switch (mode) {
    case SrchModeMax: return SearchMax(start, end, 0);
    case SrchModeMin: return SearchMin(start, end, 1);
    case SrchModePeak: return SearchPeak(start, end, 0);
    case SrchModeValley: return SearchValley(start, end, 1);
    case SrchModeLevel: return SearchLevel(start, end);
    default: return 0;
    }
}

bool CSrchThread::EnterBlock(std::int64_t index)
{
    SetCurrent(index);
    if (OnBlock)
        OnBlock(static_cast<std::uint32_t>(index));
    return StopRequested();
}

namespace {

template <typename Search>
std::uint32_t RunChannelSearch(const CWorkerThread& thread, std::function<bool(Index)> enter,
                               std::atomic<std::uint32_t>& current, const CQuonDoc& doc, SrchChannelId channel,
                               int which, std::int32_t& found, Search search)
{
    const Scan scan{thread, std::move(enter), current};
    std::optional<Index> hit;
    WithReader(doc, ChooseReader(doc.Header(0), channel), SrchChannelNumberOf(channel), which,
               [&](const auto& source) { hit = search(scan, source); });
    found = hit ? 1 : 0;
    return hit ? static_cast<std::uint32_t>(*hit) : 0;
}

}  // namespace

std::uint32_t CSrchThread::SearchMax(std::uint32_t start, std::uint32_t end, int which)
{
    return RunChannelSearch(*this, [this](Index i) { return EnterBlock(i); }, currentIndex_, *doc_, channel_, which, found_, [&](const Scan& scan, const auto& source) {
        Scan split = scan;
        split.workers = Workers > 0 ? static_cast<unsigned>(Workers) : UsableCores();
        split.minPart = MinPartSamples;
        return FindExtreme(split, source, start, end, std::greater<>{});
    });
}

std::uint32_t CSrchThread::SearchMin(std::uint32_t start, std::uint32_t end, int which)
{
    return RunChannelSearch(*this, [this](Index i) { return EnterBlock(i); }, currentIndex_, *doc_, channel_, which, found_, [&](const Scan& scan, const auto& source) {
        Scan split = scan;
        split.workers = Workers > 0 ? static_cast<unsigned>(Workers) : UsableCores();
        split.minPart = MinPartSamples;
        return FindExtreme(split, source, start, end, std::less<>{});
    });
}

std::uint32_t CSrchThread::SearchPeak(std::uint32_t start, std::uint32_t end, int which)
{
    return RunChannelSearch(*this, [this](Index i) { return EnterBlock(i); }, currentIndex_, *doc_, channel_, which, found_, [&](const Scan& scan, const auto& source) {
        return FindPeak(scan, source, start, end, filterSamples_, std::greater<>{});
    });
}

std::uint32_t CSrchThread::SearchValley(std::uint32_t start, std::uint32_t end, int which)
{
    return RunChannelSearch(*this, [this](Index i) { return EnterBlock(i); }, currentIndex_, *doc_, channel_, which, found_, [&](const Scan& scan, const auto& source) {
        return FindPeak(scan, source, start, end, filterSamples_, std::less<>{});
    });
}

std::uint32_t CSrchThread::SearchLevel(std::uint32_t start, std::uint32_t end)
{
    const CQuonDoc& doc = *doc_;
    const Index length = doc.Header(0).DataLength;
    const bool andConditions = andFlag_ != 0;
    // The conditions that take part, in the order they are walked, each with the reader of its predicate.
    std::vector<LevelStream> streams;
    const std::vector<SrchCondition*>* lists[] = {&analogConditions_, &pulseConditions_, &logicConditions_};
    Index longest = 0;
    for (int kind = KindAnalog; kind <= KindLogic; ++kind) {
        for (SrchCondition* c : *lists[kind]) {
            if (!c)
                continue;
            c->Armed = 0;
            c->WasTrue = 0;
            if (!TakesPart(*c, kind))
                continue;
            LevelStream& stream = streams.emplace_back();
            stream.condition = c;
            stream.duration = c->Duration;
            stream.fill = PredicateBits(*c, kind, &stream.plan);
            longest = std::max(longest, stream.duration);
        }
    }
    const Index first = start;
    const Index last = end;
    std::vector<RecordGroup> groups = GroupByRecords(streams, first);
    if (streams.empty()) {
        // Nothing to test: an AND of no conditions holds at once, an OR never.
        for (Index i = first; i <= last; i += kBlockSamples) {
            if (EnterBlock(i))
                return 0;
            if (andConditions) {
                found_ = 1;
                SetCurrent(i);
                return start;
            }
        }
        SetCurrent(last);
        return 0;
    }

    // Whether a condition holds for its duration at the last tested index is known once the indexes up to
    // that many after it have been read.
    const Index readEnd = std::min(length - 1, last + longest);
    std::vector<std::uint64_t> bits(static_cast<std::size_t>(kBlockSamples / 64));
    Index hit = kOpen;
    std::size_t firer = 0;  // OR: the condition that fires at the hit
    Index next = first;
    // After a hit, OR reads on only as far as the conditions not yet armed need to tell whether they arm by it.
    const auto armingKnown = [&](Index at) {
        for (const LevelStream& st : streams)
            if (!st.armed && next <= std::min(length - 1, at + st.duration))
                return false;
        return true;
    };
    while (next <= readEnd) {
        if (hit != kOpen && armingKnown(hit))
            break;
        if (EnterBlock(next))
            return 0;
        const Index n = std::min(kBlockSamples, readEnd - next + 1);
        const auto wanted = [&](const LevelStream& st) {
            // OR needs only a condition's first span.
            return !(hit != kOpen && st.armed) && (andConditions || st.spans.empty());
        };
        for (RecordGroup& g : groups) {
            g.filled = false;
            if (std::any_of(g.members.begin(), g.members.end(), [&](std::size_t m) { return wanted(streams[m]); }))
                g.filled = g.Fill(streams, next, n);
        }
        for (LevelStream& st : streams) {
            if (!wanted(st))
                continue;
            if (st.group >= 0 && groups[static_cast<std::size_t>(st.group)].filled) {
                st.Take(st.own.data(), next, n, first, last, length);
                continue;
            }
            st.fill(next, n, bits.data());
            st.Take(bits.data(), next, n, first, last, length);
        }
        next += n;
        if (hit != kOpen)
            continue;
        if (!andConditions) {
            // The earliest first span, once no condition can still begin one as early.
            Index best = kOpen;
            for (std::size_t c = 0; c < streams.size(); ++c) {
                if (!streams[c].spans.empty() && (best == kOpen || streams[c].spans.front().first < best)) {
                    best = streams[c].spans.front().first;
                    firer = c;
                }
            }
            if (best == kOpen || best > last)
                continue;
            bool known = true;
            for (std::size_t c = 0; c < streams.size() && known; ++c) {
                const Index e = streams[c].Earliest(next);
                known = e > best || (e == best && c >= firer);
            }
            if (known)
                hit = best;
            continue;
        }
        // AND: the first index inside a span of every condition.
        for (;;) {
            Index at = first;
            for (const LevelStream& st : streams)
                at = std::max(at, st.Earliest(next));
            if (at > last)
                break;
            bool dropped = false;
            for (LevelStream& st : streams) {
                while (!st.spans.empty() && st.spans.front().second != kOpen && st.spans.front().second < at) {
                    st.spans.pop_front();
                    dropped = true;
                }
            }
            if (dropped)
                continue;
            bool all = true;
            for (const LevelStream& st : streams)
                all = all && !st.spans.empty() && st.spans.front().first <= at;
            if (all)
                hit = at;
            break;
        }
        if (hit != kOpen)
            break;
    }

    if (hit != kOpen) {
        for (std::size_t c = 0; c < streams.size(); ++c) {
            const LevelStream& st = streams[c];
            if (andConditions) {
                st.condition->Armed = 1;
                st.condition->WasTrue = 1;
            } else {
                // The conditions before the firer were tested at the hit too.
                st.condition->Armed = st.armed && (st.armedAt < hit || (st.armedAt == hit && c < firer)) ? 1 : 0;
            }
        }
        found_ = 1;
        SetCurrent(hit);
        return static_cast<std::uint32_t>(hit);
    }
    for (const LevelStream& st : streams) {
        st.condition->Armed = st.armed && st.armedAt <= last ? 1 : 0;
        if (andConditions)
            st.condition->WasTrue = st.lastStart != kOpen && (st.lastEnd == kOpen || st.lastEnd >= last) ? 1 : 0;
    }
    SetCurrent(last);
    return 0;
}

std::function<void(std::int64_t, std::int64_t, std::uint64_t*)> CSrchThread::PredicateBits(const SrchCondition& c,
                                                                                             int kind,
                                                                                             SrchRecordPlan* plan) const
{
    const CQuonDoc& doc = *doc_;
    const int ch = c.Channel & 0xFFFF;
    AnalogValueCodes codes;
    if (kind != KindAnalog || !DescribeAnalogValueCodes(doc, ch, codes)) {
        // One byte a sample, packed.
        auto bytes = std::make_shared<std::vector<std::uint8_t>>();
        auto read = PredicateReader(c, kind);
        return [bytes, read](Index from, Index n, std::uint64_t* out) {
            bytes->resize(static_cast<std::size_t>(n));
            read(from, n, bytes->data());
            for (Index j = 0; j < n; j += 64) {
                const Index m = std::min<Index>(64, n - j);
                std::uint64_t word = 0;
                for (Index k = 0; k < m; ++k)
                    word |= std::uint64_t{(*bytes)[static_cast<std::size_t>(j + k)] != 0} << k;
                out[j / 64] = word;
            }
        };
    }
    // The predicate on each pair member's code, from the value of every code; joined by AND or OR. Without
    // pairs both members are the one code, and the two sets join into one.
    CodeBits maxBits(1024, 0), minBits(1024, 0);
    const auto set = [](CodeBits& bits, std::uint16_t code, bool on) {
        if (on)
            bits[code >> 6] |= std::uint64_t{1} << (code & 63);
    };
    for (std::uint32_t k = 0; k < 65536; ++k) {
        const auto code = static_cast<std::uint16_t>(k);
        const double v = AnalogCodeValue(doc, ch, codes, code);
        switch (c.Method) {
        case SrchLevelUp: set(maxBits, code, v > c.Level); set(minBits, code, true); break;
        case SrchLevelDown: set(maxBits, code, true); set(minBits, code, v < c.Level); break;
        case SrchWindowIn: set(maxBits, code, v > c.Lower); set(minBits, code, v < c.Upper); break;
        case SrchWindowOut: set(maxBits, code, v < c.Lower); set(minBits, code, v > c.Upper); break;
        default: break;
        }
    }
    const bool either = c.Method == SrchWindowOut;
    const bool pairs = doc.HasMaxMinPairs();
    if (!pairs) {
        for (std::size_t w = 0; w < maxBits.size(); ++w)
            maxBits[w] = either ? maxBits[w] | minBits[w] : maxBits[w] & minBits[w];
    }
    const std::uint16_t flip = codes.Signed ? 0 : 0x8000;
    struct Member {
        CodeBits set;
        CodeRange range;
        AnalogCodeBlocks reader;
        std::vector<std::uint16_t> codes;
        std::vector<std::uint8_t> stored;
        StoredWords Words(Index from, Index n)
        {
            StoredWords words;
            words.count = static_cast<std::size_t>(n);
            if (reader.Stored(from, n, words.first, words.stride))
                return words;
            // Read through the document, then laid out as stored.
            codes.resize(words.count);
            stored.resize(2 * words.count);
            reader.Read(from, n, codes.data());
            for (std::size_t j = 0; j < words.count; ++j) {
                stored[2 * j] = static_cast<std::uint8_t>(codes[j] >> 8);
                stored[2 * j + 1] = static_cast<std::uint8_t>(codes[j]);
            }
            words.first = stored.data();
            words.stride = 2;
            return words;
        }
    };
    const bool known = c.Method >= SrchLevelUp && c.Method <= SrchWindowOut;
    auto hi = std::make_shared<Member>(Member{maxBits, RangeOf(maxBits, flip), AnalogCodeBlocks(doc, ch, 0, codes.Raw, true), {}, {}});
    std::shared_ptr<Member> lo;
    if (pairs)
        lo = std::make_shared<Member>(Member{minBits, RangeOf(minBits, flip), AnalogCodeBlocks(doc, ch, 1, codes.Raw, true), {}, {}});
    if (plan && known && !lo && hi->range.exact) {
        plan->reader.emplace(doc, ch, 0, codes.Raw, true);
        plan->flip = flip;
        plan->range = hi->range;
    }
    auto other = std::make_shared<std::vector<std::uint64_t>>();
    return [=](Index from, Index n, std::uint64_t* out) {
        const auto words = static_cast<std::size_t>((n + 63) / 64);
        if (!known) {
            std::fill(out, out + words, std::uint64_t{0});
            return;
        }
        CodeSetBits(hi->Words(from, n), hi->set, hi->range, flip, out);
        if (!lo)
            return;
        other->resize(words);
        CodeSetBits(lo->Words(from, n), lo->set, lo->range, flip, other->data());
        for (std::size_t w = 0; w < words; ++w)
            out[w] = either ? out[w] | (*other)[w] : out[w] & (*other)[w];
    };
}

std::function<void(std::int64_t, std::int64_t, std::uint8_t*)> CSrchThread::PredicateReader(const SrchCondition& c,
                                                                                              int kind) const
{
    const CQuonDoc& doc = *doc_;
    const int ch = c.Channel & 0xFFFF;
    if (kind == KindLogic) {
        const bool high = c.Pattern != 0;
        auto bits = std::make_shared<LogicBitBlocks>(doc, ch / kLogicBitsPerUnit, ch % kLogicBitsPerUnit, high ? 0 : 1);
        return [bits, high](Index from, Index n, std::uint8_t* out) {
            bits->Read(from, n, out);
            for (Index k = 0; k < n; ++k)
                out[k] = high ? out[k] == 1 : out[k] != 1;
        };
    }
    // Pulse channels, and analog channels whose values no table of codes gives (PredicateBits tests the
    // others by their codes): each sample's value, tested as it is read.
    const SrchCondition copy = c;
    return [this, copy, kind](Index from, Index n, std::uint8_t* out) {
        for (Index k = 0; k < n; ++k)
            out[k] = Satisfies(copy, kind, from + k);
    };
}

bool CSrchThread::TakesPart(const SrchCondition& c, int kind) const
{
    if (!c.Enabled)
        return false;
    const CWaveHeadInfo& head = doc_->Header(0);
    const int ch = c.Channel & 0xFFFF;
    switch (kind) {
    case KindAnalog: {
        const AnalogChInfo* info = head.Analog(ch);
        return info && info->DisplayOn && info->Saved;
    }
    case KindPulse: {
        const PulseChInfo* info = head.Pulse(ch);
        return info && info->DisplayOn;
    }
    default: {
        const LogicUnitInfo* unit = head.Logic(ch / kLogicBitsPerUnit);
        return unit && unit->Saved && unit->LogicCh[static_cast<std::size_t>(ch % kLogicBitsPerUnit)].DisplayOn;
    }
    }
}

bool CSrchThread::Satisfies(const SrchCondition& c, int kind, Index j) const
{
    const int ch = c.Channel & 0xFFFF;
    if (kind == KindLogic) {
        const int unit = ch / kLogicBitsPerUnit;
        const int bit = ch % kLogicBitsPerUnit;
        if (c.Pattern != 0)
            return doc_->GetLogicBit(0, unit, bit, j, 0, 0) == 1;
        return doc_->GetLogicBit(0, unit, bit, j, 1, 0) != 1;
    }
    const auto value = [&](int which) {
        return kind == KindAnalog ? doc_->GetAnalogValue(0, ch, j, which, 0) : doc_->GetPulseChValue(0, ch, j, which, 0);
    };
    switch (c.Method) {
    case SrchLevelUp: return value(0) > c.Level;
    case SrchLevelDown: return value(1) < c.Level;
    case SrchWindowIn: return value(0) > c.Lower && value(1) < c.Upper;
    case SrchWindowOut: return value(0) < c.Lower || value(1) > c.Upper;
    default: return false;
    }
}

}  // namespace quon
