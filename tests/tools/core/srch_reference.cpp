#include "srch_reference.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "document/quon_doc.h"
#include "formats/wave_head_info.h"

namespace quon {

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

// Calls `fn` with a function that reads the channel at an index in the reader's own type; false when the
// channel has no reader.
template <typename Fn>
bool WithReader(const CQuonDoc& doc, Reader reader, int ch, int which, Fn&& fn)
{
    switch (reader) {
    case Reader::Raw16:
        fn([&doc, ch, which](Index i) -> std::uint16_t { return doc.GetAnalogRaw(0, ch, i, which, 0, true, false); });
        return true;
    case Reader::Signed16:
        fn([&doc, ch, which](Index i) -> std::int16_t {
            return static_cast<std::int16_t>(doc.GetAnalogRaw(0, ch, i, which, 0, false, false));
        });
        return true;
    case Reader::Raw32:
        fn([&doc, ch, which](Index i) -> std::uint32_t { return doc.GetAnalogRaw32(0, ch, i, which, 0); });
        return true;
    case Reader::Float:
        fn([&doc, ch, which](Index i) -> float { return static_cast<float>(doc.GetAnalogRawFloat(0, ch, i, which, 0)); });
        return true;
    case Reader::Pulse16:
        fn([&doc, ch, which](Index i) -> std::uint16_t { return doc.GetPulseChRaw(0, ch, i, which, 0); });
        return true;
    case Reader::None:
        break;
    }
    return false;
}

// The stop flag and the progress index of the running search.
struct Scan {
    const CWorkerThread& thread;
    std::atomic<std::uint32_t>& current;
    bool Stopped() const { return thread.StopRequested(); }
    void At(Index i) const { current.store(static_cast<std::uint32_t>(i), std::memory_order_relaxed); }
};

template <typename Read, typename Better>
std::optional<Index> FindExtreme(const Scan& scan, const Read& read, Index start, Index end, Better better)
{
    auto best = read(start);
    Index result = start;
    for (Index i = start; i <= end; ++i) {
        scan.At(i);
        if (scan.Stopped())
            return std::nullopt;
        const auto v = read(i);
        if (better(v, best)) {
            best = v;
            result = i;
        }
    }
    return result;
}

// The moving average over at most w + 1 samples centred on i and clipped to the search range; the
// integer readers' averages are truncated to their own type.
template <typename Read>
auto Average(const Read& read, Index i, Index start, Index end, Index w, Index length)
{
    using T = decltype(read(Index{}));
    if (w == 0)
        return i < length ? read(i) : T{};
    const Index lo = std::max(start, i - w / 2);
    const Index hi = std::min(end, i + w / 2);
    if constexpr (std::is_same_v<T, float>) {
        float sum = 0.0f;
        for (Index j = lo; j <= hi; ++j)
            sum += read(j);
        return sum / static_cast<float>(hi - lo + 1);
    } else {
        double sum = 0.0;
        for (Index j = lo; j <= hi; ++j)
            sum += static_cast<double>(read(j));
        return static_cast<T>(sum / static_cast<double>(hi - lo + 1));
    }
}

// The first peak (better = greater) or valley (better = less) of the moving average strictly inside the
// range. A plateau counts at its first sample unless it is followed by a better value.
template <typename Read, typename Better>
std::optional<Index> FindPeak(const Scan& scan, const Read& read, Index start, Index end, Index w, Index length,
                              Better better)
{
    const auto a = [&](Index i) { return Average(read, i, start, end, w, length); };
    for (Index b = start + 1; b <= end - 1; ++b) {
        if (scan.Stopped())
            return std::nullopt;
        scan.At(b);
        const auto ab = a(b);
        if (!better(ab, a(b - 1)))
            continue;
        bool peak = true;
        // The plateau after b may run far beyond the window; a stop must not wait for it.
        for (Index i = b + 1; i <= end; ++i) {
            if (scan.Stopped())
                return std::nullopt;
            const auto ai = a(i);
            if (better(ai, ab)) {
                peak = false;
                break;
            }
            if (better(ab, ai))
                break;
        }
        if (peak && w > 0) {
            const Index hi = std::min(end, b + w / 2);
            for (Index j = std::max(start, b - w / 2); j <= hi; ++j) {
                if (scan.Stopped())
                    return std::nullopt;
                if (better(a(j), ab)) {
                    peak = false;
                    break;
                }
            }
        }
        if (peak)
            return b;
    }
    return std::nullopt;
}

}  // namespace

SrchReference::SrchReference(const CQuonDoc* doc, const ISrchView* view, EndCallback onEnd)
    : onEnd_(std::move(onEnd)), doc_(doc), view_(view)
{
}

SrchReference::~SrchReference()
{
    // The search reads this object's members: it must have ended before they go.
    Stop();
    Join();
}

void SrchReference::SetMaxSearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end)
{
    mode_ = SrchModeMax;
    channel_ = channel;
    start_ = start;
    end_ = end;
}

void SrchReference::SetMinSearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end)
{
    SetMaxSearch(channel, start, end);
    mode_ = SrchModeMin;
}

void SrchReference::SetPeakSearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end,
                                std::uint32_t filterSamples)
{
    SetMaxSearch(channel, start, end);
    mode_ = SrchModePeak;
    filterSamples_ = filterSamples;
}

void SrchReference::SetValleySearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end,
                                  std::uint32_t filterSamples)
{
    SetPeakSearch(channel, start, end, filterSamples);
    mode_ = SrchModeValley;
}

void SrchReference::SetLevelSearch(std::uint32_t start, std::uint32_t end, bool andConditions)
{
    mode_ = SrchModeLevel;
    start_ = start;
    end_ = end;
    andFlag_ = andConditions ? 1 : 0;
    analogConditions_.clear();
    pulseConditions_.clear();
    logicConditions_.clear();
}

int SrchReference::AddAnalogCondition(SrchCondition* condition)
{
    analogConditions_.push_back(condition);
    return static_cast<int>(analogConditions_.size()) - 1;
}

int SrchReference::AddPulseCondition(SrchCondition* condition)
{
    pulseConditions_.push_back(condition);
    return static_cast<int>(pulseConditions_.size()) - 1;
}

int SrchReference::AddLogicCondition(SrchCondition* condition)
{
    logicConditions_.push_back(condition);
    return static_cast<int>(logicConditions_.size()) - 1;
}

void SrchReference::Execute()
{
    resultIndex_ = Search();
    if (onEnd_)
        onEnd_(StopRequested(), found_ != 0, resultIndex_);
}

std::uint32_t SrchReference::Search()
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

std::uint32_t SrchReference::SearchMax(std::uint32_t start, std::uint32_t end, int which)
{
    const Scan scan{*this, currentIndex_};
    std::optional<Index> hit;
    WithReader(*doc_, ChooseReader(doc_->Header(0), channel_), SrchChannelNumberOf(channel_), which,
               [&](const auto& read) { hit = FindExtreme(scan, read, start, end, std::greater<>{}); });
    found_ = hit ? 1 : 0;
    return hit ? static_cast<std::uint32_t>(*hit) : 0;
}

std::uint32_t SrchReference::SearchMin(std::uint32_t start, std::uint32_t end, int which)
{
    const Scan scan{*this, currentIndex_};
    std::optional<Index> hit;
    WithReader(*doc_, ChooseReader(doc_->Header(0), channel_), SrchChannelNumberOf(channel_), which,
               [&](const auto& read) { hit = FindExtreme(scan, read, start, end, std::less<>{}); });
    found_ = hit ? 1 : 0;
    return hit ? static_cast<std::uint32_t>(*hit) : 0;
}

std::uint32_t SrchReference::SearchPeak(std::uint32_t start, std::uint32_t end, int which)
{
    const Scan scan{*this, currentIndex_};
    const Index length = doc_->Header(0).DataLength;
    std::optional<Index> hit;
    WithReader(*doc_, ChooseReader(doc_->Header(0), channel_), SrchChannelNumberOf(channel_), which,
               [&](const auto& read) { hit = FindPeak(scan, read, start, end, filterSamples_, length, std::greater<>{}); });
    found_ = hit ? 1 : 0;
    return hit ? static_cast<std::uint32_t>(*hit) : 0;
}

std::uint32_t SrchReference::SearchValley(std::uint32_t start, std::uint32_t end, int which)
{
    const Scan scan{*this, currentIndex_};
    const Index length = doc_->Header(0).DataLength;
    std::optional<Index> hit;
    WithReader(*doc_, ChooseReader(doc_->Header(0), channel_), SrchChannelNumberOf(channel_), which,
               [&](const auto& read) { hit = FindPeak(scan, read, start, end, filterSamples_, length, std::less<>{}); });
    found_ = hit ? 1 : 0;
    return hit ? static_cast<std::uint32_t>(*hit) : 0;
}

std::uint32_t SrchReference::SearchLevel(std::uint32_t start, std::uint32_t end)
{
    for (auto* list : {&analogConditions_, &pulseConditions_, &logicConditions_}) {
        for (SrchCondition* c : *list) {
            if (c) {
                c->Armed = 0;
                c->WasTrue = 0;
            }
        }
    }
    for (Index i = start; i <= static_cast<Index>(end); ++i) {
        if (StopRequested())
            return 0;
        SetCurrent(i);
        const auto index = static_cast<std::uint32_t>(i);
        if (andFlag_ == 0 ? TestConditionsOr(index) : TestConditionsAnd(index)) {
            found_ = 1;
            return index;
        }
    }
    return 0;
}

namespace {
enum ConditionKind { KindAnalog = 0, KindPulse = 1, KindLogic = 2 };
}  // namespace

bool SrchReference::TestConditionsOr(std::uint32_t index)
{
    const std::vector<SrchCondition*>* lists[] = {&analogConditions_, &pulseConditions_, &logicConditions_};
    for (int kind = KindAnalog; kind <= KindLogic; ++kind) {
        for (SrchCondition* c : *lists[kind]) {
            if (!c || !TakesPart(*c, kind))
                continue;
            const bool h = Holds(*c, kind, index, false);
            if (c->Armed && h)
                return true;
            if (!c->Armed && !h)
                c->Armed = 1;
        }
    }
    return false;
}

bool SrchReference::TestConditionsAnd(std::uint32_t index)
{
    const std::vector<SrchCondition*>* lists[] = {&analogConditions_, &pulseConditions_, &logicConditions_};
    bool result = true;
    for (int kind = KindAnalog; kind <= KindLogic; ++kind) {
        for (SrchCondition* c : *lists[kind]) {
            if (!c || !TakesPart(*c, kind))
                continue;
            bool h = Holds(*c, kind, index, true);
            if (!c->Armed) {
                // A condition that already held when the search began does not count until it has been false.
                if (!h)
                    c->Armed = 1;
                h = false;
            }
            c->WasTrue = h ? 1 : 0;
            result = result && h;
        }
    }
    return result;
}

bool SrchReference::TakesPart(const SrchCondition& c, int kind) const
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

bool SrchReference::Holds(const SrchCondition& c, int kind, Index index, bool andConditions) const
{
    // A condition that held at the previous index of an AND needs only the current sample.
    const Index duration = andConditions && c.WasTrue ? 0 : static_cast<Index>(c.Duration);
    const Index last = std::min(static_cast<Index>(doc_->Header(0).DataLength) - 1, index + duration);
    if (index > last)
        return false;
    for (Index j = index; j <= last; ++j) {
        // A long duration is read at every index; a stop must not wait for it.
        if (StopRequested() || !Satisfies(c, kind, j))
            return false;
    }
    return true;
}

bool SrchReference::Satisfies(const SrchCondition& c, int kind, Index j) const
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
