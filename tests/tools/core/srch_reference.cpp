#include "srch_reference.h"

#include <algorithm>
#include <cmath>

#include "document/quon_doc.h"
#include "formats/wave_head_info.h"

namespace quon {

void SrchReference::Set(SrchMode mode, SrchChannelId channel, std::uint32_t start, std::uint32_t end,
                        std::uint32_t filter)
{
    m_mode = mode;
    m_channel = channel;
    m_start = start;
    m_end = end;
    m_filter = filter;
}

void SrchReference::SetMaxSearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end)
{
    Set(SrchModeMax, channel, start, end, 0);
}

void SrchReference::SetMinSearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end)
{
    Set(SrchModeMin, channel, start, end, 0);
}

void SrchReference::SetPeakSearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end,
                                  std::uint32_t filterSamples)
{
    Set(SrchModePeak, channel, start, end, filterSamples);
}

void SrchReference::SetValleySearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end,
                                    std::uint32_t filterSamples)
{
    Set(SrchModeValley, channel, start, end, filterSamples);
}

void SrchReference::SetLevelSearch(std::uint32_t start, std::uint32_t end, bool andConditions)
{
    Set(SrchModeLevel, 0, start, end, 0);
    m_and = andConditions;
    for (auto& list : m_conditions)
        list.clear();
}

int SrchReference::AddAnalogCondition(SrchCondition* condition)
{
    m_conditions[AnalogList].push_back(condition);
    return static_cast<int>(m_conditions[AnalogList].size()) - 1;
}

int SrchReference::AddPulseCondition(SrchCondition* condition)
{
    m_conditions[PulseList].push_back(condition);
    return static_cast<int>(m_conditions[PulseList].size()) - 1;
}

int SrchReference::AddLogicCondition(SrchCondition* condition)
{
    m_conditions[LogicList].push_back(condition);
    return static_cast<int>(m_conditions[LogicList].size()) - 1;
}

std::uint32_t SrchReference::Search()
{
    m_found = false;
    if (!m_doc)
        return 0;
    // Indexes past the data hold no samples: a range that starts there finds nothing, one that reaches
    // there is cut at the last sample.
    const std::int64_t last = std::int64_t{m_doc->Header(0).DataLength} - 1;
    const std::int64_t from = std::min(m_start, m_end);
    const std::int64_t to = std::min<std::int64_t>(std::max(m_start, m_end), last);
    if (from > to)
        return 0;
    std::optional<std::int64_t> hit;
    switch (ModeAsSeen()) {
    case SrchModeMax: hit = Extreme(from, to, true); break;
    case SrchModeMin: hit = Extreme(from, to, false); break;
    case SrchModePeak: hit = Turn(from, to, true); break;
    case SrchModeValley: hit = Turn(from, to, false); break;
    case SrchModeLevel: hit = FirstFiring(from, to); break;
    default: break;
    }
    m_found = hit.has_value();
    return hit ? static_cast<std::uint32_t>(*hit) : 0;
}

// A channel drawn upside down, by the view's invert or by a negative user scaling ratio, has its largest
// values where the stored samples have their smallest: its maximum is searched as a minimum, its peak as a
// valley. Both together cancel.
SrchMode SrchReference::ModeAsSeen() const
{
    if (!m_view || m_mode < SrchModeMax || m_mode > SrchModeValley)
        return m_mode;
    const CWaveHeadInfo& head = m_doc->Header(0);
    const int ch = SrchChannelNumberOf(m_channel);
    bool upsideDown = false;
    double userRatio = 1.0;
    if (SrchChannelKindOf(m_channel) == SrchChannelAnalog) {
        upsideDown = m_view->GetAnalogInvert(0, ch);
        if (head.Analog(ch))
            userRatio = head.Analog(ch)->ScalingRatio;
    } else if (SrchChannelKindOf(m_channel) == SrchChannelPulse && head.Pulse(ch)) {
        userRatio = head.Pulse(ch)->ScalingRatio;
    }
    // The ratio counts as stored, whether the scaling is switched on or not.
    if (userRatio < 0.0)
        upsideDown = !upsideDown;
    // Max and Min, Peak and Valley differ in their lowest bit.
    return upsideDown ? static_cast<SrchMode>(m_mode ^ 1) : m_mode;
}

// The stored codes as they stand, 16 or 32 bits wide; the 16-bit codes less the channel's zero code as
// signed numbers; single-precision floats; or a pulse channel's 16-bit counts (format 14 alone has them).
SrchReference::Sample SrchReference::SampleOf() const
{
    const CWaveHeadInfo& head = m_doc->Header(0);
    const int ch = SrchChannelNumberOf(m_channel);
    const int format = head.Format;
    if (SrchChannelKindOf(m_channel) == SrchChannelPulse)
        return format == DataFormat14 && head.Pulse(ch) ? Sample::Count16 : Sample::None;
    if (SrchChannelKindOf(m_channel) != SrchChannelAnalog || !head.Analog(ch))
        return Sample::None;
    const int kind = head.Analog(ch)->Kind;
    if (format == DataFormat9 || format == DataFormat13)
        return Sample::Stored16;
    if (format == DataFormat11 && kind == 2)
        return Sample::Single;
    if (format == DataFormat11 && kind == 6)
        return Sample::Stored32;
    if (format == DataFormat11)
        return Sample::Stored16;
    if (format != DataFormat14)
        return Sample::Signed16;
    const Sample byKind[] = {Sample::Signed16, Sample::Stored16, Sample::Single,
                             Sample::Stored32, Sample::Stored16, Sample::Stored32};
    return kind >= 0 && kind <= 5 ? byKind[kind] : Sample::Signed16;
}

// The samples from `from` to `to` as numbers, each held exactly by a double and ordered as in its own type.
std::vector<double> SrchReference::Samples(Sample sample, std::int64_t from, std::int64_t to, int member) const
{
    const int ch = SrchChannelNumberOf(m_channel);
    std::vector<double> out;
    for (std::int64_t i = from; i <= to; ++i) {
        double x = 0.0;
        if (sample == Sample::Stored16)
            x = m_doc->GetAnalogRaw(0, ch, i, member, 0, true, false);
        else if (sample == Sample::Signed16)
            x = static_cast<std::int16_t>(m_doc->GetAnalogRaw(0, ch, i, member, 0, false, false));
        else if (sample == Sample::Stored32)
            x = m_doc->GetAnalogRaw32(0, ch, i, member, 0);
        else if (sample == Sample::Single)
            x = static_cast<float>(m_doc->GetAnalogRawFloat(0, ch, i, member, 0));
        else if (sample == Sample::Count16)
            x = m_doc->GetPulseChRaw(0, ch, i, member, 0);
        out.push_back(x);
    }
    return out;
}

// The first index of the largest (smallest) sample; the maximum reads the pairs' maxima, the minimum their
// minima.
std::optional<std::int64_t> SrchReference::Extreme(std::int64_t from, std::int64_t to, bool largest) const
{
    const Sample sample = SampleOf();
    if (sample == Sample::None)
        return std::nullopt;
    const std::vector<double> x = Samples(sample, from, to, largest ? 0 : 1);
    std::size_t best = 0;
    for (std::size_t k = 1; k < x.size(); ++k) {
        if (largest ? x[k] > x[best] : x[k] < x[best])
            best = k;
    }
    return from + static_cast<std::int64_t>(best);
}

// The first index strictly inside the range where the moving average rises above the index before it
// (a peak; a valley falls below it), is not exceeded further along its plateau before the average falls
// again (or the range ends), and is not exceeded anywhere within half the filter width of it.
// The moving average at an index is the mean of the samples within half the filter width of it, inside
// the range: integer samples summed in doubles and the mean truncated toward zero, floats summed and
// divided in single precision.
std::optional<std::int64_t> SrchReference::Turn(std::int64_t from, std::int64_t to, bool peak) const
{
    const Sample sample = SampleOf();
    if (sample == Sample::None)
        return std::nullopt;
    const std::vector<double> x = Samples(sample, from, to, peak ? 0 : 1);
    const auto n = static_cast<std::int64_t>(x.size());
    const std::int64_t half = m_filter / 2;
    std::vector<double> mean(x.size());
    for (std::int64_t k = 0; k < n; ++k) {
        const std::int64_t lo = m_filter == 0 ? k : std::max<std::int64_t>(0, k - half);
        const std::int64_t hi = m_filter == 0 ? k : std::min(n - 1, k + half);
        if (sample == Sample::Single) {
            float sum = 0.0f;
            for (std::int64_t j = lo; j <= hi; ++j)
                sum += static_cast<float>(x[static_cast<std::size_t>(j)]);
            mean[static_cast<std::size_t>(k)] = sum / static_cast<float>(hi - lo + 1);
        } else {
            double sum = 0.0;
            for (std::int64_t j = lo; j <= hi; ++j)
                sum += x[static_cast<std::size_t>(j)];
            mean[static_cast<std::size_t>(k)] = std::trunc(sum / static_cast<double>(hi - lo + 1));
        }
    }
    const auto a = [&mean](std::int64_t k) { return mean[static_cast<std::size_t>(k)]; };
    const auto beyond = [peak](double p, double q) { return peak ? p > q : p < q; };
    for (std::int64_t b = 1; b < n - 1; ++b) {
        if (!beyond(a(b), a(b - 1)))
            continue;
        bool beaten = false;
        for (std::int64_t k = b + 1; k < n && !beaten; ++k) {
            if (beyond(a(k), a(b)))
                beaten = true;
            else if (beyond(a(b), a(k)))
                break;
        }
        const std::int64_t windowEnd = std::min(n - 1, b + half);
        for (std::int64_t k = std::max<std::int64_t>(0, b - half); k <= windowEnd && !beaten; ++k)
            beaten = beyond(a(k), a(b));
        if (!beaten)
            return from + b;
    }
    return std::nullopt;
}

bool SrchReference::Shown(const SrchCondition& c, List list) const
{
    if (c.Enabled == 0)
        return false;
    const CWaveHeadInfo& head = m_doc->Header(0);
    const int ch = c.Channel & 0xFFFF;
    if (list == AnalogList)
        return head.Analog(ch) != nullptr && head.Analog(ch)->Saved && head.Analog(ch)->DisplayOn;
    if (list == PulseList)
        return head.Pulse(ch) != nullptr && head.Pulse(ch)->DisplayOn;
    const LogicUnitInfo* unit = head.Logic(ch / kLogicBitsPerUnit);
    return unit != nullptr && unit->Saved && unit->LogicCh[static_cast<std::size_t>(ch % kLogicBitsPerUnit)].DisplayOn;
}

// Level Up: the pair maximum above the level; Level Down: the pair minimum below it; Window In: the maximum
// above the lower bound and the minimum below the upper; Window Out: the maximum below the lower bound or the
// minimum above the upper. A logic High reads the pair maximum's bit as 1, a Low the minimum's as not 1.
bool SrchReference::Met(const SrchCondition& c, List list, std::int64_t j) const
{
    const int ch = c.Channel & 0xFFFF;
    if (list == LogicList) {
        const int member = c.Pattern != 0 ? 0 : 1;
        const int bit = m_doc->GetLogicBit(0, ch / kLogicBitsPerUnit, ch % kLogicBitsPerUnit, j, member, 0);
        return (bit == 1) == (c.Pattern != 0);
    }
    const bool analog = list == AnalogList;
    const double high = analog ? m_doc->GetAnalogValue(0, ch, j, 0, 0) : m_doc->GetPulseChValue(0, ch, j, 0, 0);
    const double low = analog ? m_doc->GetAnalogValue(0, ch, j, 1, 0) : m_doc->GetPulseChValue(0, ch, j, 1, 0);
    if (c.Method == SrchLevelUp)
        return high > c.Level;
    if (c.Method == SrchLevelDown)
        return low < c.Level;
    if (c.Method == SrchWindowIn)
        return high > c.Lower && low < c.Upper;
    if (c.Method == SrchWindowOut)
        return high < c.Lower || low > c.Upper;
    return false;
}

// A condition holds at i when it is met at i and at the Duration samples after it (cut at the data's last
// sample). It counts only once it has been seen not holding during this search (it is then armed), so
// that the condition the search starts in is not found again. OR fires at the first index where an armed
// condition holds, looking at the conditions in order and stopping at the first that fires. AND fires
// where every condition that takes part is armed and holds; one that held at the index before needs to be
// met at this index alone.
std::optional<std::int64_t> SrchReference::FirstFiring(std::int64_t from, std::int64_t to)
{
    struct Taking {
        SrchCondition* c;
        List list;
        std::vector<signed char> met;  // by index: -1 not read yet
    };
    const std::int64_t last = std::int64_t{m_doc->Header(0).DataLength} - 1;
    std::vector<Taking> taking;
    for (const List list : {AnalogList, PulseList, LogicList}) {
        for (SrchCondition* c : m_conditions[list]) {
            if (!c)
                continue;
            c->Armed = 0;
            c->WasTrue = 0;
            if (Shown(*c, list))
                taking.push_back({c, list, std::vector<signed char>(static_cast<std::size_t>(last + 1), -1)});
        }
    }
    const auto holds = [&](Taking& t, std::int64_t i, std::int64_t more) {
        for (std::int64_t j = i; j <= std::min(last, i + more); ++j) {
            signed char& met = t.met[static_cast<std::size_t>(j)];
            if (met < 0)
                met = Met(*t.c, t.list, j) ? 1 : 0;
            if (met == 0)
                return false;
        }
        return true;
    };
    for (std::int64_t i = from; i <= to; ++i) {
        bool all = true;
        for (Taking& t : taking) {
            const std::int64_t more = m_and && t.c->WasTrue ? 0 : std::int64_t{t.c->Duration};
            const bool now = holds(t, i, more);
            const bool counts = t.c->Armed && now;
            if (!now)
                t.c->Armed = 1;
            if (!m_and && counts)
                return i;
            if (m_and)
                t.c->WasTrue = counts ? 1 : 0;
            all = all && counts;
        }
        if (m_and && all)
            return i;
    }
    return std::nullopt;
}

}  // namespace quon
