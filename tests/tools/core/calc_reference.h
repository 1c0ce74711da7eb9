#pragma once
// The parameter calculation written out from its definitions, as the judge of the engine: the job's
// samples are read one at a time through the document's readers into plain arrays, and each item is then
// one loop over them, with no block reads, value tables, shortcuts or threads. It runs on the calling thread.
// The hand-worked fixtures check it, and the model comparisons check the engine against it.
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/wave_head_info.h"

namespace quon {

class CQuonDoc;
class Profile;

class CalcReference {
public:
    // The profile is read by GetArea at each call; it must outlive the object.
    explicit CalcReference(const Profile& profile) : m_profile(profile) {}

    // The job, named as the engine names it so that a test fills both alike.
    const CWaveHeadInfo* Head = nullptr;
    const CQuonDoc* Doc = nullptr;
    std::int32_t Kind = ChannelKindAnalog;
    std::uint32_t Channel = 0;       // analog record, pulse channel, or logic unit x 4 + bit
    std::uint32_t RangeStart = 0;    // both inclusive, in either order
    std::uint32_t RangeEnd = 0;
    double Level = 0.0;
    std::int32_t Filter = 0;
    std::int32_t Slope = 0;          // 0 Up, 1 Down
    double RiseFallPercent = 0.0;
    std::int32_t DoStatistics = 1;
    std::int32_t DoPeriod = 1;
    std::int32_t DoRise = 1;
    std::int32_t DoFall = 1;

    void RunCalc();

    // Each is true and fills its arguments only when the item has a value.
    bool GetAverage(double& value) const { return Give(m_average, value); }
    bool GetRms(double& value) const { return Give(m_rms, value); }
    bool GetMaximum(double& value, std::uint32_t& index) const;
    bool GetMinimum(double& value, std::uint32_t& index) const;
    bool GetPeakToPeak(double& value) const;
    bool GetArea(double& value) const;
    bool GetStdDeviation(double& value) const { return Give(m_deviation, value); }
    bool GetOnOffTime(std::int32_t& on, std::int32_t& off) const;
    bool GetTransitionCounts(std::int32_t& rising, std::int32_t& falling) const;
    bool GetPeriod(std::uint32_t& samples) const { return Give(m_period, samples); }
    bool GetFrequency(double& frequency) const;
    bool GetLevelTime(std::uint32_t& index) const { return Give(m_levelTime, index); }
    bool GetPulseWidth(std::uint32_t& samples) const { return Give(m_pulseWidth, samples); }
    bool GetDutyRatio(double& percent) const { return Give(m_duty, percent); }
    bool GetRiseTime(std::uint32_t& samples) const { return Give(m_rise, samples); }
    bool GetFallTime(std::uint32_t& samples) const { return Give(m_fall, samples); }

private:
    template <typename T>
    static bool Give(const std::optional<T>& item, T& out)
    {
        if (item)
            out = *item;
        return item.has_value();
    }

    void ReadSamples();
    void Statistics();
    void CountStates();
    void Period();
    void RiseAndFall();
    std::optional<std::uint32_t> Crossing(std::uint32_t from, std::uint32_t to, int direction, double level,
                                          std::int32_t hold) const;
    int Bin(std::uint32_t index) const;
    bool HasValueHistogram() const;
    std::optional<double> Threshold(std::int64_t code) const;

    const Profile& m_profile;

    // The range in order, and its samples: the pair's maximum and minimum (both the value without pairs),
    // the value the statistics use, the value the crossings read, and the histogram bin (-1 for none).
    std::uint32_t m_first = 0;
    std::uint32_t m_last = 0;
    std::vector<double> m_hi, m_lo, m_v, m_crossing;
    std::vector<int> m_bins;

    std::optional<double> m_average, m_rms, m_deviation, m_maximum, m_minimum, m_sum, m_sumAbs;
    std::uint32_t m_maximumIndex = 0;
    std::uint32_t m_minimumIndex = 0;
    std::optional<std::int64_t> m_on, m_off, m_rising, m_falling;
    std::optional<std::uint32_t> m_levelTime, m_pulseWidth, m_period, m_rise, m_fall;
    std::optional<double> m_duty;
};

}  // namespace quon
