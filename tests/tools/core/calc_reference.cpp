#include "calc_reference.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/profile.h"
#include "document/quon_doc.h"

namespace quon {

namespace {

constexpr int kBins = 4096;

std::int32_t ToInt32(std::int64_t n)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, INT32_MIN, INT32_MAX));
}

}  // namespace

void CalcReference::RunCalc()
{
    m_average = m_rms = m_deviation = m_maximum = m_minimum = m_sum = m_sumAbs = m_duty = std::nullopt;
    m_on = m_off = m_rising = m_falling = std::nullopt;
    m_levelTime = m_pulseWidth = m_period = m_rise = m_fall = std::nullopt;
    const bool known = Kind == ChannelKindAnalog || Kind == ChannelKindPulse || Kind == ChannelKindLogic;
    if (!Doc || !Head || !known)
        return;
    m_first = std::min(RangeStart, RangeEnd);
    m_last = std::max(RangeStart, RangeEnd);
    ReadSamples();
    if (DoStatistics) {
        Statistics();
        CountStates();
    }
    if (DoPeriod)
        Period();
    if (Kind != ChannelKindLogic)
        RiseAndFall();
}

// A logic channel's state is read as the value 0 or 1, which the level 1/2 parts as the states do.
void CalcReference::ReadSamples()
{
    const bool pairs = Doc->HasMaxMinPairs();
    const int ch = static_cast<int>(Channel);
    // The crossings, and every logic read, take the pair's minimum when the slope is Down.
    const int crossingMember = pairs && Slope == 1 ? 1 : 0;
    const auto read = [&](std::int64_t i, int member) -> double {
        switch (Kind) {
        case ChannelKindAnalog: return Doc->GetAnalogValue(0, ch, i, member, 0);
        case ChannelKindPulse: return Doc->GetPulseChValue(0, ch, i, member, 0);
        default: return Doc->GetLogicBit(0, ch / 4, ch % 4, i, crossingMember, 0);
        }
    };
    m_hi.clear();
    m_lo.clear();
    m_v.clear();
    m_crossing.clear();
    m_bins.clear();
    for (std::uint64_t i = m_first; i <= m_last; ++i) {
        const auto index = static_cast<std::int64_t>(i);
        const double hi = read(index, 0);
        const double lo = pairs ? read(index, 1) : hi;
        m_hi.push_back(hi);
        m_lo.push_back(lo);
        m_v.push_back(pairs ? (hi + lo) / 2 : hi);
        m_crossing.push_back(crossingMember == 1 ? lo : hi);
        m_bins.push_back(Kind == ChannelKindLogic ? -1 : Bin(static_cast<std::uint32_t>(i)));
    }
}

// The histogram bin of a sample's code, or -1 where the channel's codes give none.
int CalcReference::Bin(std::uint32_t index) const
{
    const int ch = static_cast<int>(Channel);
    if (Kind == ChannelKindPulse) {
        const std::uint16_t count = Doc->GetPulseChRaw(0, ch, index, 0, 0);
        if (Head->Format == DataFormat14)
            return count >> 4;
        return (static_cast<std::int16_t>(count) + 32768) >> 4;
    }
    const AnalogChInfo* record = Head->Analog(ch);
    const int sampleKind = record ? record->Kind : 0;
    // As stored, and less the channel's zero code.
    const int stored = Doc->GetAnalogRaw(0, ch, index, 0, 0, true, true);
    const int fromZero = static_cast<std::int16_t>(Doc->GetAnalogRaw(0, ch, index, 0, 0, false, true));
    switch (Head->Format) {
    case DataFormat9:
        return stored >> 4;
    case DataFormat11:
        return sampleKind == 2 || sampleKind == 6 ? -1 : stored >> 4;
    case DataFormat14:
        return sampleKind == 1 ? stored >> 4 : -1;
    case DataFormat2:
        return (fromZero + 32768) >> 4;
    default:
        return std::clamp(fromZero + 2048, 0, kBins - 1);
    }
}

bool CalcReference::HasValueHistogram() const
{
    const AnalogChInfo* record = Head->Analog(static_cast<int>(Channel));
    const int sampleKind = record ? record->Kind : 0;
    if (Kind != ChannelKindAnalog)
        return false;
    if (Head->Format == DataFormat11)
        return sampleKind == 2 || sampleKind == 6;
    return Head->Format == DataFormat14 && sampleKind >= 2 && sampleKind <= 5;
}

// Population figures of the sample values; the maximum is the first largest pair maximum, the minimum the
// first smallest pair minimum.
void CalcReference::Statistics()
{
    if (Kind == ChannelKindLogic)
        return;
    const std::size_t n = m_v.size();
    long double sum = 0, squares = 0, absolute = 0;
    for (const double v : m_v) {
        sum += v;
        squares += static_cast<long double>(v) * v;
        absolute += std::fabs(static_cast<long double>(v));
    }
    const long double mean = sum / n;
    long double spread = 0;
    for (const double v : m_v)
        spread += (v - mean) * (v - mean);
    m_sum = static_cast<double>(sum);
    m_sumAbs = static_cast<double>(absolute);
    m_average = static_cast<double>(mean);
    m_rms = static_cast<double>(std::sqrt(squares / n));
    m_deviation = static_cast<double>(std::sqrt(spread / n));

    std::size_t top = 0;
    std::size_t bottom = 0;
    for (std::size_t k = 1; k < n; ++k) {
        if (m_hi[k] > m_hi[top])
            top = k;
        if (m_lo[k] < m_lo[bottom])
            bottom = k;
    }
    m_maximum = m_hi[top];
    m_maximumIndex = m_first + static_cast<std::uint32_t>(top);
    m_minimum = m_lo[bottom];
    m_minimumIndex = m_first + static_cast<std::uint32_t>(bottom);
}

// Each sample is ON above the level and OFF below it; a sample on the level has the state of the one
// before it, and the first sample is ON on the level. A run of one state confirms it when it is at least
// Filter + 1 samples long; a shorter run is a glitch that leaves the state confirmed before it. Every
// sample but the first (which opens the range and is no interval of it) counts in the state confirmed at
// the end of its run, so that a confirmed change takes its whole run with it.
void CalcReference::CountStates()
{
    const double level = Kind == ChannelKindLogic ? 0.5 : Level;
    const std::size_t n = m_v.size();
    std::vector<bool> on(n);
    bool before = m_v[0] >= level;
    for (std::size_t k = 0; k < n; ++k) {
        on[k] = m_v[k] > level || (!(m_v[k] < level) && before);
        before = on[k];
    }
    const std::int64_t confirming = std::int64_t{Filter} + 1;
    bool confirmed = on[0];
    std::int64_t samplesOn = 0, samplesOff = 0, rising = 0, falling = 0;
    std::size_t runStart = 0;
    while (runStart < n) {
        std::size_t runEnd = runStart + 1;
        while (runEnd < n && on[runEnd] == on[runStart])
            ++runEnd;
        const auto length = static_cast<std::int64_t>(runEnd - runStart);
        if (length >= confirming && on[runStart] != confirmed) {
            confirmed = on[runStart];
            confirmed ? ++rising : ++falling;
        }
        (confirmed ? samplesOn : samplesOff) += runStart == 0 ? length - 1 : length;
        runStart = runEnd;
    }
    m_on = samplesOn;
    m_off = samplesOff;
    m_rising = rising;
    m_falling = falling;
}

// The first index of `hold` + 1 samples in a row, from `from` on and all before `to`, that lie above the
// level (direction 0) or below it (direction 1); no other direction is ever met.
std::optional<std::uint32_t> CalcReference::Crossing(std::uint32_t from, std::uint32_t to, int direction,
                                                     double level, std::int32_t hold) const
{
    const std::int64_t wanted = std::max<std::int64_t>(hold, 0) + 1;
    std::int64_t runFrom = from;
    for (std::int64_t i = from; i < std::int64_t{to}; ++i) {
        const double x = m_crossing[static_cast<std::size_t>(i - m_first)];
        const bool beyond = (direction == 0 && x > level) || (direction == 1 && x < level);
        if (!beyond)
            runFrom = i + 1;
        else if (i - runFrom + 1 == wanted)
            return static_cast<std::uint32_t>(runFrom);
    }
    return std::nullopt;
}

// With slope Up a cycle is: below the level, above it (the level time), below (the end of the pulse),
// above again (the end of the period); with slope Down the two sides change places. Each side is reached
// by Filter + 1 samples, and each search starts after the sample the one before it found.
void CalcReference::Period()
{
    const double level = Kind == ChannelKindLogic ? 0.5 : Level;
    const int toward = Slope;
    const int away = Slope == 0 ? 1 : 0;
    const auto next = [&](std::optional<std::uint32_t> after, int direction) -> std::optional<std::uint32_t> {
        if (!after)
            return std::nullopt;
        return Crossing(*after + 1, m_last, direction, level, Filter);
    };
    const auto start = Crossing(m_first, m_last, away, level, Filter);
    const auto edge = next(start, toward);
    const auto back = next(edge, away);
    const auto again = next(back, toward);
    m_levelTime = edge;
    if (back)
        m_pulseWidth = *back - *edge;
    if (again) {
        m_period = *again - *edge;
        m_duty = static_cast<double>(*m_pulseWidth) / *m_period * 100.0;
    }
}

// A code of the histogram's scale in physical units: through the channel's conversion and scaling, or,
// for a histogram of values, the middle of the code's bin between the minimum and the maximum.
std::optional<double> CalcReference::Threshold(std::int64_t code) const
{
    const auto x = static_cast<double>(code);
    const int ch = static_cast<int>(Channel);
    if (HasValueHistogram())
        return *m_minimum + (static_cast<double>(code >> 4) + 0.5) / (kBins / (*m_maximum - *m_minimum));
    if (Kind == ChannelKindPulse) {
        const double counted = x * Head->GetPulseConvertRatio(0, ch) + Head->GetPulseConvertOffset(0, ch);
        return counted * Head->GetPulseScalingRatio(0, ch) + Head->GetPulseScalingOffset(0, ch);
    }
    const double converted = (x * Head->GetConvertRatio(0, ch) + Head->GetConvertOffset(0, ch)) * Head->GetInvertSign(0, ch);
    return converted * Head->GetScalingRatio(0, ch) + Head->GetScalingOffset(0, ch);
}

// Top and base are the fullest histogram bins above and below the middle of the bins that hold at least a
// tenth (formats 9, 11, 14) or a quarter of the fullest bin's count; the thresholds lie the percentage of
// their span inside them. The rise is the time from leaving the low threshold upward, after 11 samples
// below it, to 11 samples above the high one; the fall the mirror image.
void CalcReference::RiseAndFall()
{
    if (!m_maximum || !(DoRise || DoFall))
        return;
    std::vector<std::uint32_t> counts(kBins);
    const double span = *m_maximum - *m_minimum;
    for (std::size_t k = 0; k < m_v.size(); ++k) {
        int bin = m_bins[k];
        if (HasValueHistogram()) {
            const double t = std::trunc((m_hi[k] - *m_minimum) * (kBins / span));
            bin = t >= 0 && t < kBins ? static_cast<int>(t) : kBins - 1;
        }
        if (bin >= 0)
            ++counts[static_cast<std::size_t>(bin)];
    }
    const std::uint32_t fullest = *std::max_element(counts.begin(), counts.end());
    if (fullest == 0)
        return;
    const int format = Head->Format;
    const bool tenth = format == DataFormat9 || format == DataFormat11 || format == DataFormat14;
    const std::uint32_t enough = tenth ? fullest / 10 : fullest / 4;
    int high = 0;  // bin 0 is not looked at from above
    for (int b = kBins - 1; b > 0 && !high; --b)
        if (counts[b] >= enough)
            high = b;
    int low = 0;
    while (counts[low] < enough)
        ++low;
    const int middle = (low + high) / 2;
    // The fullest in [from, to] going by `step`, the first of equals; `from` when all are empty.
    const auto fullestOf = [&](int from, int to, int step) {
        int best = from;
        std::uint32_t most = 0;
        for (int b = from; step > 0 ? b <= to : b >= to; b += step) {
            if (counts[b] > most) {
                most = counts[b];
                best = b;
            }
        }
        return best;
    };
    const int topBin = fullestOf(high, middle + 1, -1);
    const int baseBin = fullestOf(low, middle - 1, +1);

    const bool pulse = Kind == ChannelKindPulse;
    const auto codeOf = [&](std::int64_t b) -> std::int64_t {
        if (format == DataFormat14 || (!pulse && (format == DataFormat9 || format == DataFormat11)))
            return b * 16;
        if (!pulse && format == DataFormat2)
            return (b - 2048) * 16;
        return b - 2048;
    };
    std::int64_t top = codeOf(topBin);
    std::int64_t base = codeOf(baseBin);
    const bool narrow = top - base < 1600;
    if (narrow && (format == DataFormat14 || (!pulse && format == DataFormat11)))
        return;
    if (!pulse && Head->IsInverted(0, static_cast<int>(Channel)))
        std::swap(top, base);
    const std::int64_t inset = static_cast<std::int64_t>(std::trunc(RiseFallPercent)) * (top - base) / 100;
    double lowLevel = *Threshold(base + inset);
    double highLevel = *Threshold(top - inset);
    if (lowLevel > highLevel)
        std::swap(lowLevel, highLevel);

    constexpr std::int32_t kHold = 10;
    const auto edge = [&](double from, int away, double to, int toward) -> std::optional<std::uint32_t> {
        const auto before = Crossing(m_first, m_last, away, from, kHold);
        const auto leaves = before ? Crossing(*before + 1, m_last, toward, from, kHold) : std::nullopt;
        const auto arrives = leaves ? Crossing(*leaves + 1, m_last, toward, to, kHold) : std::nullopt;
        if (!arrives)
            return std::nullopt;
        return *arrives - *leaves;
    };
    if (DoRise)
        m_rise = edge(lowLevel, 1, highLevel, 0);
    if (DoFall)
        m_fall = edge(highLevel, 0, lowLevel, 1);
}

bool CalcReference::GetMaximum(double& value, std::uint32_t& index) const
{
    if (m_maximum)
        index = m_maximumIndex;
    return Give(m_maximum, value);
}

bool CalcReference::GetMinimum(double& value, std::uint32_t& index) const
{
    if (m_minimum)
        index = m_minimumIndex;
    return Give(m_minimum, value);
}

bool CalcReference::GetPeakToPeak(double& value) const
{
    if (m_maximum)
        value = *m_maximum - *m_minimum;
    return m_maximum.has_value();
}

bool CalcReference::GetArea(double& value) const
{
    const bool signedArea = m_profile.GetInt("CalcDlg", "AreaIntegral", 0) == 1;
    if (m_sum)
        value = Head->GetSamplingPeriod() * (signedArea ? *m_sum : *m_sumAbs);
    return m_sum.has_value();
}

bool CalcReference::GetOnOffTime(std::int32_t& on, std::int32_t& off) const
{
    if (m_on) {
        on = ToInt32(*m_on);
        off = ToInt32(*m_off);
    }
    return m_on.has_value();
}

bool CalcReference::GetTransitionCounts(std::int32_t& rising, std::int32_t& falling) const
{
    if (m_rising) {
        rising = ToInt32(*m_rising);
        falling = ToInt32(*m_falling);
    }
    return m_rising.has_value();
}

bool CalcReference::GetFrequency(double& frequency) const
{
    const double seconds = m_period ? Head->GetSamplingPeriod() * *m_period : 0.0;
    if (seconds != 0.0)
        frequency = 1.0 / seconds;
    return seconds != 0.0;
}

}  // namespace quon
