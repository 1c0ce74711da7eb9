#include "calc_reference.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "common/profile.h"
#include "document/quon_doc.h"

namespace quon {

namespace {

// Runs of a state shorter than filter + 1 samples are not confirmed; a confirmed change re-books the samples
// of its run, counted under the old state while unconfirmed, to the new one.
struct StateCounter {
    StateCounter(bool state, std::int32_t filter) : confirmed(state), previous(state), filter(filter) {}

    void Add(bool raw, bool counted)
    {
        run = raw == previous ? run + 1 : 0;
        previous = raw;
        if (run >= filter) {
            if (confirmed != raw) {
                if (raw) {
                    ++rising;
                    on += run;
                    off -= run;
                } else {
                    ++falling;
                    on -= run;
                    off += run;
                }
            }
            confirmed = raw;
            run = 0;
        }
        // The first sample opens the range and is no interval of it.
        if (counted)
            ++(confirmed ? on : off);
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

std::int32_t Saturate(std::int64_t v)
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool UsesTenthOfPeak(int format)
{
    return format == DataFormat9 || format == DataFormat11 || format == DataFormat14;
}

// The integer part of a percentage; a value beyond the 32-bit range (or not a number) must not reach the
// integer conversion.
std::int64_t PercentPart(double percent)
{
    if (!std::isfinite(percent))
        return 0;
    return static_cast<std::int64_t>(std::clamp(std::trunc(percent), double{std::numeric_limits<std::int32_t>::min()},
                                                double{std::numeric_limits<std::int32_t>::max()}));
}

}  // namespace

CalcReference::CalcReference(const Profile& profile) : m_profile(profile) {}

CalcReference::~CalcReference()
{
    // The job reads this object's fields: it must end before they go.
    RequestStop();
    Join();
}

void CalcReference::Execute()
{
    RunCalc();
    if (OnEnd)
        OnEnd(StopRequested());
}

void CalcReference::GetSortedRange(std::uint32_t& start, std::uint32_t& end)
{
    if (RangeStart > RangeEnd)
        std::swap(RangeStart, RangeEnd);
    start = RangeStart;
    end = RangeEnd;
}

int CalcReference::CrossingMember() const
{
    return Doc->HasMaxMinPairs() && Slope == 1 ? 1 : 0;
}

bool CalcReference::HasValueHistogram() const
{
    const AnalogChInfo* ch = Head->Analog(static_cast<int>(Channel));
    const int kind = ch ? ch->Kind : 0;
    if (Head->Format == DataFormat11)
        return kind == 2 || kind == 6;
    if (Head->Format == DataFormat14)
        return kind >= 2 && kind <= 5;
    return false;
}

void CalcReference::RunCalc()
{
    m_finished = false;
    m_statisticsValid = false;
    m_periodValid = m_levelTimeValid = m_pulseWidthValid = m_dutyRatioValid = false;
    m_riseTimeValid = m_fallTimeValid = false;
    m_periodPassDone = m_risePassDone = m_fallPassDone = false;
    m_currentSample.store(0, std::memory_order_relaxed);

    const auto pass = [this](std::int32_t on, void (CalcReference::*run)(), std::atomic<bool>* done) {
        if (!on)
            return;
        (this->*run)();
        if (done) {
            m_currentSample.store(0, std::memory_order_relaxed);
            *done = true;
        }
    };
    if (Doc && Head) {
        switch (Kind) {
        case ChannelKindAnalog:
            pass(DoStatistics, &CalcReference::CalcAnalogStatistics, nullptr);
            pass(DoPeriod, &CalcReference::CalcAnalogPeriod, &m_periodPassDone);
            pass(DoRise, &CalcReference::CalcAnalogRiseTime, &m_risePassDone);
            pass(DoFall, &CalcReference::CalcAnalogFallTime, &m_fallPassDone);
            break;
        case ChannelKindPulse:
            pass(DoStatistics, &CalcReference::CalcPulseStatistics, nullptr);
            pass(DoPeriod, &CalcReference::CalcPulsePeriod, &m_periodPassDone);
            pass(DoRise, &CalcReference::CalcPulseRiseTime, &m_risePassDone);
            pass(DoFall, &CalcReference::CalcPulseFallTime, &m_fallPassDone);
            break;
        case ChannelKindLogic:
            pass(DoStatistics, &CalcReference::CalcLogicStatistics, nullptr);
            pass(DoPeriod, &CalcReference::CalcLogicPeriod, &m_periodPassDone);
            break;
        default:
            break;
        }
    }
    m_finished = true;
}

std::int32_t CalcReference::GetCalcProgress() const
{
    const std::int64_t passes = std::int64_t{m_statisticsValid.load(std::memory_order_relaxed)} +
                                m_periodPassDone.load(std::memory_order_relaxed) +
                                m_risePassDone.load(std::memory_order_relaxed);
    const std::int64_t read = static_cast<std::int64_t>(RangeLength()) * passes +
                              m_currentSample.load(std::memory_order_relaxed) - std::int64_t{First()};
    return Saturate(read / 1000);
}

// ---- Statistics ----

template <typename ReadValue, typename ReadBin>
bool CalcReference::Statistics(ReadValue readValue, ReadBin readBin)
{
    const bool pairs = Doc->HasMaxMinPairs();
    double hi = 0.0;
    double lo = 0.0;
    const auto read = [&](std::int64_t i) {
        if (!pairs) {
            hi = lo = readValue(i, 0);
            return hi;
        }
        hi = readValue(i, 0);
        lo = readValue(i, 1);
        return (hi + lo) / 2;
    };

    const std::uint32_t first = First();
    const std::uint32_t last = Last();
    double v = read(first);
    m_maximum = hi;
    m_minimum = lo;
    m_maximumIndex = m_minimumIndex = first;
    m_histogram.fill(0);
    m_sum = m_sumSquares = m_m2 = m_sumAbs = 0.0;
    double mean = 0.0;
    double n = 0.0;
    StateCounter states(v >= Level, Filter);

    // Counted wide: a range ending at the last 32-bit index must not wrap.
    for (std::uint64_t k = first; k <= last; ++k) {
        if (StopRequested())
            return false;
        const auto i = static_cast<std::int64_t>(k);
        m_currentSample.store(static_cast<std::uint32_t>(k), std::memory_order_relaxed);
        v = read(i);
        m_sum += v;
        m_sumSquares += v * v;
        if (hi > m_maximum) {
            m_maximum = hi;
            m_maximumIndex = static_cast<std::uint32_t>(k);
        }
        if (lo < m_minimum) {
            m_minimum = lo;
            m_minimumIndex = static_cast<std::uint32_t>(k);
        }
        const double d = v - mean;
        m_m2 += n * d * d / (n + 1);
        mean += d / (n + 1);
        n += 1;
        m_sumAbs += std::fabs(v);
        // A value on the level keeps the state it had.
        const bool raw = v > Level ? true : v < Level ? false : states.previous;
        states.Add(raw, k != first);
        const int bin = readBin(i);
        if (bin >= 0)
            ++m_histogram[static_cast<std::size_t>(bin)];
    }
    m_onSamples = states.on;
    m_offSamples = states.off;
    m_risingCount = states.rising;
    m_fallingCount = states.falling;
    return true;
}

bool CalcReference::ValueHistogram()
{
    // Floating and 32-bit samples have no 16-bit code: their bins split the range the values span.
    const double span = m_maximum - m_minimum;
    const double scale = span > 0.0 ? kBinCount / span : 0.0;
    const int ch = static_cast<int>(Channel);
    for (std::uint64_t k = First(); k <= Last(); ++k) {
        if (StopRequested())
            return false;
        m_currentSample.store(static_cast<std::uint32_t>(k), std::memory_order_relaxed);
        const double v = Doc->GetAnalogValue(0, ch, static_cast<std::int64_t>(k), 0, 0);
        int bin = kBinCount - 1;
        if (span > 0.0) {
            const double t = std::trunc((v - m_minimum) * scale);
            if (t >= 0.0 && t < kBinCount)
                bin = static_cast<int>(t);
        }
        ++m_histogram[static_cast<std::size_t>(bin)];
    }
    return true;
}

void CalcReference::CalcAnalogStatistics()
{
    const int ch = static_cast<int>(Channel);
    const AnalogChInfo* record = Head->Analog(ch);
    const int kind = record ? record->Kind : 0;
    // How a sample's code gives its bin, settled once for the pass.
    enum class BinRule { None, Unsigned, SignedFull, SignedCentred };
    BinRule rule = BinRule::SignedCentred;
    switch (Head->Format) {
    case DataFormat9: rule = BinRule::Unsigned; break;
    case DataFormat11: rule = kind == 2 || kind == 6 ? BinRule::None : BinRule::Unsigned; break;
    case DataFormat14: rule = kind == 1 ? BinRule::Unsigned : BinRule::None; break;
    case DataFormat2: rule = BinRule::SignedFull; break;
    default: break;
    }
    const auto readValue = [&](std::int64_t i, int which) { return Doc->GetAnalogValue(0, ch, i, which, 0); };
    const auto readBin = [&](std::int64_t i) {
        switch (rule) {
        case BinRule::None:
            return -1;
        case BinRule::Unsigned:
            return Doc->GetAnalogRaw(0, ch, i, 0, 0, true, true) >> 4;
        case BinRule::SignedFull:
            return (static_cast<std::int16_t>(Doc->GetAnalogRaw(0, ch, i, 0, 0, false, true)) + 32768) >> 4;
        case BinRule::SignedCentred:
            break;
        }
        return std::clamp(static_cast<std::int16_t>(Doc->GetAnalogRaw(0, ch, i, 0, 0, false, true)) + 2048, 0,
                          kBinCount - 1);
    };
    if (!Statistics(readValue, readBin))
        return;
    if (HasValueHistogram() && !ValueHistogram())
        return;
    m_currentSample.store(0, std::memory_order_relaxed);
    m_statisticsValid = true;
}

void CalcReference::CalcPulseStatistics()
{
    const int ch = static_cast<int>(Channel);
    const bool unsignedCodes = Head->Format == DataFormat14;
    const auto readValue = [&](std::int64_t i, int which) { return Doc->GetPulseChValue(0, ch, i, which, 0); };
    const auto readBin = [&](std::int64_t i) {
        const std::uint16_t code = Doc->GetPulseChRaw(0, ch, i, 0, 0);
        return unsignedCodes ? code >> 4 : (static_cast<std::int16_t>(code) + 32768) >> 4;
    };
    if (!Statistics(readValue, readBin))
        return;
    m_currentSample.store(0, std::memory_order_relaxed);
    m_statisticsValid = true;
}

void CalcReference::CalcLogicStatistics()
{
    const int unit = static_cast<int>(Channel / 4);
    const int bit = static_cast<int>(Channel % 4);
    const int which = CrossingMember();
    const auto state = [&](std::uint64_t k) {
        return Doc->GetLogicBit(0, unit, bit, static_cast<std::int64_t>(k), which, 0) != 0;
    };
    const std::uint32_t first = First();
    StateCounter states(state(first), Filter);
    for (std::uint64_t k = first; k <= Last(); ++k) {
        if (StopRequested())
            return;
        states.Add(state(k), k != first);
    }
    m_onSamples = states.on;
    m_offSamples = states.off;
    m_risingCount = states.rising;
    m_fallingCount = states.falling;
    m_statisticsValid = true;
}

// ---- Crossings and the period ----

template <typename Holds>
bool CalcReference::FindCrossing(std::uint32_t from, std::uint32_t to, std::int32_t hold, Holds holds,
                               std::uint32_t& found)
{
    // A negative hold would place the run's first sample after the sample that completes it.
    const std::int64_t need = std::max<std::int32_t>(hold, 0);
    std::int64_t count = 0;
    for (std::uint64_t k = from; k < to; ++k) {
        m_currentSample.store(static_cast<std::uint32_t>(k), std::memory_order_relaxed);
        count = holds(static_cast<std::int64_t>(k)) ? count + 1 : 0;
        if (count > need) {
            found = static_cast<std::uint32_t>(static_cast<std::int64_t>(k) - need);
            return true;
        }
        if (StopRequested())
            return false;
    }
    return false;
}

bool CalcReference::FindAnalogCrossing(std::uint32_t from, std::uint32_t to, int direction, double level,
                                     std::int32_t hold, std::uint32_t& found)
{
    const int ch = static_cast<int>(Channel);
    const int which = CrossingMember();
    return FindCrossing(from, to, hold, [&](std::int64_t i) {
        const double v = Doc->GetAnalogValue(0, ch, i, which, 0);
        return direction == 0 ? v > level : direction == 1 && v < level;
    }, found);
}

bool CalcReference::FindPulseCrossing(std::uint32_t from, std::uint32_t to, int direction, double level,
                                    std::int32_t hold, std::uint32_t& found)
{
    const int ch = static_cast<int>(Channel);
    const int which = CrossingMember();
    return FindCrossing(from, to, hold, [&](std::int64_t i) {
        const double v = Doc->GetPulseChValue(0, ch, i, which, 0);
        return direction == 0 ? v > level : direction == 1 && v < level;
    }, found);
}

bool CalcReference::FindLogicCrossing(std::uint32_t from, std::uint32_t to, int direction, std::int32_t hold,
                                    std::uint32_t& found)
{
    const int unit = static_cast<int>(Channel / 4);
    const int bit = static_cast<int>(Channel % 4);
    const int which = CrossingMember();
    return FindCrossing(from, to, hold, [&](std::int64_t i) {
        const int s = Doc->GetLogicBit(0, unit, bit, i, which, 0);
        return direction == 0 ? s == 1 : direction == 1 && s == 0;
    }, found);
}

template <typename Find>
void CalcReference::CalcPeriod(Find find)
{
    m_levelTime = m_pulseWidth = m_period = 0;
    m_dutyRatio = 0.0;
    // A cycle with slope Up: below, above (level time), below (pulse width), above again (period).
    const int away = Slope == 0 ? 1 : 0;
    const std::uint32_t last = Last();
    std::uint32_t x1 = 0, x2 = 0, x3 = 0, x4 = 0;
    if (!find(First(), last, away, x1) || !find(x1 + 1, last, Slope, x2))
        return;
    m_levelTime = x2;
    m_levelTimeValid = true;
    if (!find(x2 + 1, last, away, x3))
        return;
    m_pulseWidth = x3 - x2;
    m_pulseWidthValid = true;
    if (!find(x3 + 1, last, Slope, x4))
        return;
    m_period = x4 - x2;
    m_periodValid = true;
    m_dutyRatio = static_cast<double>(m_pulseWidth) / m_period * 100.0;
    m_dutyRatioValid = true;
}

void CalcReference::CalcAnalogPeriod()
{
    CalcPeriod([this](std::uint32_t from, std::uint32_t to, int direction, std::uint32_t& found) {
        return FindAnalogCrossing(from, to, direction, Level, Filter, found);
    });
}

void CalcReference::CalcPulsePeriod()
{
    CalcPeriod([this](std::uint32_t from, std::uint32_t to, int direction, std::uint32_t& found) {
        return FindPulseCrossing(from, to, direction, Level, Filter, found);
    });
}

void CalcReference::CalcLogicPeriod()
{
    CalcPeriod([this](std::uint32_t from, std::uint32_t to, int direction, std::uint32_t& found) {
        return FindLogicCrossing(from, to, direction, Filter, found);
    });
}

// ---- Top and base levels, rise and fall ----

bool CalcReference::FindTopBaseBins(int& top, int& base) const
{
    const std::uint32_t peak = *std::max_element(m_histogram.begin(), m_histogram.end());
    // An empty histogram (a sample kind without bins) has no levels to offer.
    if (peak == 0)
        return false;
    const std::uint32_t threshold = UsesTenthOfPeak(Head->Format) ? peak / 10 : peak / 4;
    const auto count = [this](int b) { return m_histogram[static_cast<std::size_t>(b)]; };
    int high = kBinCount - 1;
    while (high > 0 && count(high) < threshold)
        --high;
    int low = 0;
    while (low < kBinCount && count(low) < threshold)
        ++low;
    // Signed bins: with everything in bin 0 the span below the middle is empty, not a wrap to the top.
    const int mid = (low + high) / 2;
    top = high;
    std::uint32_t best = 0;
    for (int b = high; b >= mid + 1; --b) {
        if (count(b) > best) {
            best = count(b);
            top = b;
        }
    }
    base = low;
    best = 0;
    for (int b = low; b <= mid - 1; ++b) {
        if (count(b) > best) {
            best = count(b);
            base = b;
        }
    }
    return true;
}

bool CalcReference::FindTopBaseLevels(std::int64_t& top, std::int64_t& base) const
{
    int topBin = 0, baseBin = 0;
    if (!m_statisticsValid || !FindTopBaseBins(topBin, baseBin))
        return false;
    const auto code = [this](std::int64_t b) -> std::int64_t {
        switch (Head->Format) {
        case DataFormat2: return (b - 2048) * 16;
        case DataFormat9:
        case DataFormat11:
        case DataFormat14: return b * 16;
        default: return b - 2048;
        }
    };
    top = code(topBin);
    base = code(baseBin);
    if ((Head->Format == DataFormat11 || Head->Format == DataFormat14) && top - base < 1600)
        return false;
    if (Head->IsInverted(0, static_cast<int>(Channel)))
        std::swap(top, base);
    return true;
}

bool CalcReference::FindPulseTopBaseLevels(std::int64_t& top, std::int64_t& base) const
{
    int topBin = 0, baseBin = 0;
    if (!m_statisticsValid || !FindTopBaseBins(topBin, baseBin))
        return false;
    const bool format14 = Head->Format == DataFormat14;
    top = format14 ? std::int64_t{topBin} * 16 : topBin - 2048;
    base = format14 ? std::int64_t{baseBin} * 16 : baseBin - 2048;
    return !(format14 && top - base < 1600);
}

double CalcReference::CodeToValue(std::int64_t code) const
{
    const auto x = static_cast<double>(code);
    const int ch = static_cast<int>(Channel);
    switch (Kind) {
    case ChannelKindAnalog:
        return ((x * Head->GetConvertRatio(0, ch) + Head->GetConvertOffset(0, ch)) * Head->GetInvertSign(0, ch)) *
                   Head->GetScalingRatio(0, ch) +
               Head->GetScalingOffset(0, ch);
    case ChannelKindPulse:
        return (x * Head->GetPulseConvertRatio(0, ch) + Head->GetPulseConvertOffset(0, ch)) *
                   Head->GetPulseScalingRatio(0, ch) +
               Head->GetPulseScalingOffset(0, ch);
    default:
        return 0.0;
    }
}

bool CalcReference::FindThresholds(bool pulse, double& low, double& high) const
{
    std::int64_t top = 0, base = 0;
    if (!(pulse ? FindPulseTopBaseLevels(top, base) : FindTopBaseLevels(top, base)))
        return false;
    const std::int64_t e = PercentPart(RiseFallPercent) * (top - base) / 100;
    const std::int64_t lowCode = base + e;
    const std::int64_t highCode = top - e;
    if (!pulse && HasValueHistogram()) {
        // The centre of the code's bin of the value histogram.
        const double span = m_maximum - m_minimum;
        const auto centre = [&](std::int64_t c) {
            return span > 0.0 ? m_minimum + (static_cast<double>(c >> 4) + 0.5) / (kBinCount / span) : m_minimum;
        };
        low = centre(lowCode);
        high = centre(highCode);
    } else {
        low = CodeToValue(lowCode);
        high = CodeToValue(highCode);
    }
    if (low > high)
        std::swap(low, high);
    return true;
}

template <typename Find>
bool CalcReference::Transition(bool rise, double low, double high, Find find, std::uint32_t& time)
{
    // Runs of 11 samples beyond a threshold, whatever the filter.
    constexpr std::int32_t kHold = 10;
    const std::uint32_t last = Last();
    std::uint32_t a = 0, b = 0, c = 0;
    const bool found = rise ? find(First(), last, 1, low, kHold, a) && find(a + 1, last, 0, low, kHold, b) &&
                                  find(b + 1, last, 0, high, kHold, c)
                            : find(First(), last, 0, high, kHold, a) && find(a + 1, last, 1, high, kHold, b) &&
                                  find(b + 1, last, 1, low, kHold, c);
    if (found)
        time = c - b;
    return found;
}

void CalcReference::CalcAnalogRiseTime()
{
    double low = 0.0, high = 0.0;
    auto find = [this](std::uint32_t from, std::uint32_t to, int direction, double level, std::int32_t hold,
                       std::uint32_t& found) { return FindAnalogCrossing(from, to, direction, level, hold, found); };
    if (FindThresholds(false, low, high) && Transition(true, low, high, find, m_riseTime))
        m_riseTimeValid = true;
}

void CalcReference::CalcPulseRiseTime()
{
    double low = 0.0, high = 0.0;
    auto find = [this](std::uint32_t from, std::uint32_t to, int direction, double level, std::int32_t hold,
                       std::uint32_t& found) { return FindPulseCrossing(from, to, direction, level, hold, found); };
    if (FindThresholds(true, low, high) && Transition(true, low, high, find, m_riseTime))
        m_riseTimeValid = true;
}

void CalcReference::CalcAnalogFallTime()
{
    double low = 0.0, high = 0.0;
    auto find = [this](std::uint32_t from, std::uint32_t to, int direction, double level, std::int32_t hold,
                       std::uint32_t& found) { return FindAnalogCrossing(from, to, direction, level, hold, found); };
    if (FindThresholds(false, low, high) && Transition(false, low, high, find, m_fallTime))
        m_fallTimeValid = true;
}

void CalcReference::CalcPulseFallTime()
{
    double low = 0.0, high = 0.0;
    auto find = [this](std::uint32_t from, std::uint32_t to, int direction, double level, std::int32_t hold,
                       std::uint32_t& found) { return FindPulseCrossing(from, to, direction, level, hold, found); };
    if (FindThresholds(true, low, high) && Transition(false, low, high, find, m_fallTime))
        m_fallTimeValid = true;
}

// ---- Results ----

bool CalcReference::GetAverage(double& value) const
{
    if (!HasValues())
        return false;
    value = m_sum / static_cast<double>(RangeLength());
    return true;
}

bool CalcReference::GetRms(double& value) const
{
    if (!HasValues())
        return false;
    value = std::sqrt(m_sumSquares / static_cast<double>(RangeLength()));
    return true;
}

bool CalcReference::GetMaximum(double& value, std::uint32_t& index) const
{
    if (!HasValues())
        return false;
    value = m_maximum;
    index = m_maximumIndex;
    return true;
}

bool CalcReference::GetMinimum(double& value, std::uint32_t& index) const
{
    if (!HasValues())
        return false;
    value = m_minimum;
    index = m_minimumIndex;
    return true;
}

bool CalcReference::GetPeakToPeak(double& value) const
{
    if (!HasValues())
        return false;
    value = m_maximum - m_minimum;
    return true;
}

bool CalcReference::GetArea(double& value) const
{
    if (!HasValues())
        return false;
    const bool signedArea = m_profile.GetInt("CalcDlg", "AreaIntegral", 0) == 1;
    value = Head->GetSamplingPeriod() * (signedArea ? m_sum : m_sumAbs);
    return true;
}

bool CalcReference::GetStdDeviation(double& value)
{
    if (!HasValues())
        return false;
    m_stdDeviation = std::sqrt(m_m2 / static_cast<double>(RangeLength()));
    value = m_stdDeviation;
    return true;
}

bool CalcReference::GetOnOffTime(std::int32_t& on, std::int32_t& off) const
{
    if (!StatisticsReady())
        return false;
    on = Saturate(m_onSamples);
    off = Saturate(m_offSamples);
    return true;
}

bool CalcReference::GetTransitionCounts(std::int32_t& rising, std::int32_t& falling) const
{
    if (!StatisticsReady())
        return false;
    rising = Saturate(m_risingCount);
    falling = Saturate(m_fallingCount);
    return true;
}

bool CalcReference::GetPeriod(std::uint32_t& period) const
{
    if (!m_finished || !m_periodValid)
        return false;
    period = m_period;
    return true;
}

bool CalcReference::GetFrequency(double& frequency) const
{
    if (!m_finished || !m_periodValid)
        return false;
    const double seconds = Head->GetSamplingPeriod() * m_period;
    if (seconds == 0.0)
        return false;
    frequency = 1.0 / seconds;
    return true;
}

bool CalcReference::GetLevelTime(std::uint32_t& index) const
{
    if (!m_finished || !m_levelTimeValid)
        return false;
    index = m_levelTime;
    return true;
}

bool CalcReference::GetPulseWidth(std::uint32_t& width) const
{
    if (!m_finished || !m_pulseWidthValid)
        return false;
    width = m_pulseWidth;
    return true;
}

bool CalcReference::GetDutyRatio(double& percent) const
{
    if (!m_finished || !m_dutyRatioValid)
        return false;
    percent = m_dutyRatio;
    return true;
}

bool CalcReference::GetRiseTime(std::uint32_t& samples) const
{
    if (!m_finished || !m_riseTimeValid)
        return false;
    samples = m_riseTime;
    return true;
}

bool CalcReference::GetFallTime(std::uint32_t& samples) const
{
    if (!m_finished || !m_fallTimeValid)
        return false;
    samples = m_fallTime;
    return true;
}

}  // namespace quon
