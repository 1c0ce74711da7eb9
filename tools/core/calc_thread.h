#pragma once
// Parameter calculation of one channel over one range of samples, on a worker thread. The calculation
// window fills in the job, starts the thread, polls GetCalcProgress, asks Stop on Cancel and reads the
// getters once the thread has ended. Results are raw: physical values, sample indexes and sample counts;
// the window turns them into the units of its list.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/worker_thread.h"
#include "formats/wave_head_info.h"
#include "tools/core/level_states.h"

namespace quon {

class CalcLogicShare;
class CQuonDoc;
class Profile;

class CCalcThread : public CWorkerThread {
public:
    // The profile is read by GetArea at each call; it must outlive the object.
    explicit CCalcThread(const Profile& profile);
    ~CCalcThread() override;

    // ---- The job, set before Start ----
    const CWaveHeadInfo* Head = nullptr;  // header of the document's file slot 0
    const CQuonDoc* Doc = nullptr;
    std::int32_t Kind = ChannelKindAnalog;  // ChannelKind
    // Analog: record index 0-271; pulse: 0-15; logic: unit x 4 + bit.
    std::uint32_t Channel = 0;
    // Both inclusive, in either order; the passes never write them, as the progress query reads them.
    std::uint32_t RangeStart = 0;
    std::uint32_t RangeEnd = 0;
    double Level = 0.0;             // physical units (analog, pulse)
    std::int32_t Filter = 0;        // samples
    std::int32_t Slope = 0;         // 0 Up, 1 Down
    double RiseFallPercent = 0.0;   // of the top-base span; the integer part counts
    std::int32_t DoStatistics = 1;
    std::int32_t DoPeriod = 1;
    std::int32_t DoRise = 1;
    std::int32_t DoFall = 1;
    // The statistics pass over a long range of 16-bit words splits it over at most `Workers` threads (0: one
    // per core), in parts of at least `MinPartSamples` samples.
    std::int32_t Workers = 0;
    std::int64_t MinPartSamples = std::int64_t{1} << 20;
    // Logic: the run's share of the unit's channels, whose first job counts all of them in one pass; null
    // calculates this channel alone.
    std::shared_ptr<CalcLogicShare> LogicShare;
    // Called on the worker thread when the job ends, with whether a stop had been asked.
    std::function<void(bool stopped)> OnEnd;
    // Called on the worker thread before each block of samples a pass reads, with the block's first index.
    std::function<void(std::uint32_t index)> OnBlock;

    // ---- Control ----
    void Stop() { RequestStop(); }
    // Runs the requested passes on the calling thread.
    void RunCalc();
    // Thousands of samples read so far; briefly negative between two passes.
    std::int32_t GetCalcProgress() const;
    void GetSortedRange(std::uint32_t& start, std::uint32_t& end);

    // ---- Results: true and filled only when the job finished and the item has a value ----
    bool GetAverage(double& value) const;
    bool GetRms(double& value) const;
    bool GetMaximum(double& value, std::uint32_t& index) const;
    bool GetMinimum(double& value, std::uint32_t& index) const;
    bool GetPeakToPeak(double& value) const;
    bool GetArea(double& value) const;
    bool GetStdDeviation(double& value);
    bool GetOnOffTime(std::int32_t& on, std::int32_t& off) const;
    bool GetTransitionCounts(std::int32_t& rising, std::int32_t& falling) const;
    bool GetPeriod(std::uint32_t& period) const;
    bool GetFrequency(double& frequency) const;
    bool GetLevelTime(std::uint32_t& index) const;
    bool GetPulseWidth(std::uint32_t& width) const;
    bool GetDutyRatio(double& percent) const;
    bool GetRiseTime(std::uint32_t& samples) const;
    bool GetFallTime(std::uint32_t& samples) const;

protected:
    void Execute() override;

private:
    static constexpr int kBinCount = 4096;

    std::uint32_t First() const { return RangeStart < RangeEnd ? RangeStart : RangeEnd; }
    std::uint32_t Last() const { return RangeStart < RangeEnd ? RangeEnd : RangeStart; }
    // Samples in the range, counted wide so that a range over every index does not wrap to 0.
    std::uint64_t RangeLength() const { return std::uint64_t{Last()} - First() + 1; }
    bool StatisticsReady() const { return m_finished && m_statisticsValid.load(std::memory_order_relaxed); }
    bool HasValues() const { return StatisticsReady() && Kind != ChannelKindLogic; }
    // The pair member the crossing searches and the logic reads use.
    int CrossingMember() const;
    bool HasValueHistogram() const;

    void CalcAnalogStatistics();
    void CalcPulseStatistics();
    void CalcLogicStatistics();
    template <typename ReadValue, typename ReadBin>
    bool Statistics(ReadValue readValue, ReadBin readBin);
    bool ValueHistogram();
    // The statistics pass over 16-bit codes read in blocks; false when stopped.
    bool CodeStatistics(int binRule);
    // The block's samples were read: publishes the index and lets the hook run.
    void EnterBlock(std::uint64_t index);
    // The values of the 65536 codes of the channel's value readers, made when first needed.
    const std::vector<double>* ValueTable();
    // A crossing search over predicate bits (bit j % 64 of word j / 64) filled a block at a time by `fill`.
    template <typename Fill>
    bool FindCrossingBlocks(std::uint32_t from, std::uint32_t to, std::int32_t hold, Fill fill, std::uint32_t& found);
    int AnalogBin(std::int64_t index) const;
    int PulseBin(std::int64_t index) const;

    bool FindAnalogCrossing(std::uint32_t from, std::uint32_t to, int direction, double level, std::int32_t hold,
                            std::uint32_t& found);
    bool FindPulseCrossing(std::uint32_t from, std::uint32_t to, int direction, double level, std::int32_t hold,
                           std::uint32_t& found);
    bool FindLogicCrossing(std::uint32_t from, std::uint32_t to, int direction, std::int32_t hold,
                           std::uint32_t& found);
    template <typename Holds>
    bool FindCrossing(std::uint32_t from, std::uint32_t to, std::int32_t hold, Holds holds, std::uint32_t& found);

    template <typename Find>
    void CalcPeriod(Find find, const calc::WalkedPeriod* walked = nullptr);
    void CalcAnalogPeriod();
    void CalcPulsePeriod();
    void CalcLogicPeriod();

    bool FindTopBaseLevels(std::int64_t& top, std::int64_t& base) const;
    bool FindPulseTopBaseLevels(std::int64_t& top, std::int64_t& base) const;
    // Top and base bins of the histogram; false when it holds no sample.
    bool FindTopBaseBins(int& top, int& base) const;
    double CodeToValue(std::int64_t code) const;
    // Low and high thresholds in physical units, low below high; false without a top and base.
    bool FindThresholds(bool pulse, double& low, double& high) const;
    void CalcAnalogRiseTime();
    void CalcPulseRiseTime();
    void CalcAnalogFallTime();
    void CalcPulseFallTime();
    template <typename Find>
    bool Transition(bool rise, double low, double high, Find find, std::uint32_t& time);

    const Profile& m_profile;

    double m_maximum = 0.0;
    double m_minimum = 0.0;
    std::uint32_t m_maximumIndex = 0;
    std::uint32_t m_minimumIndex = 0;
    // Wide, so that a range of more than 2^31 samples cannot overflow them; the getters saturate.
    std::int64_t m_onSamples = 0;
    std::int64_t m_offSamples = 0;
    std::int64_t m_risingCount = 0;
    std::int64_t m_fallingCount = 0;
    double m_stdDeviation = 0.0;
    double m_sumAbs = 0.0;
    double m_sum = 0.0;
    double m_m2 = 0.0;
    double m_sumSquares = 0.0;
    std::uint32_t m_levelTime = 0;
    std::uint32_t m_pulseWidth = 0;
    std::uint32_t m_period = 0;
    double m_dutyRatio = 0.0;
    std::uint32_t m_riseTime = 0;
    std::uint32_t m_fallTime = 0;
    std::array<std::uint32_t, kBinCount> m_histogram{};
    // Set when the statistics pass summed integer codes: AVERAGE, RMS and STD. DEVIATION are then the exact
    // values of their formulas, kept here.
    bool m_exactSums = false;
    long double m_exactAverage = 0.0L;
    long double m_exactRms = 0.0L;
    long double m_exactDeviation = 0.0L;
    calc::WalkedPeriod m_walkedPeriod;
    std::vector<double> m_valueTable;
    int m_valueTableState = 0;  // 0 not made, 1 made, -1 the channel has no 16-bit codes

    bool m_finished = false;
    bool m_periodValid = false;
    bool m_levelTimeValid = false;
    bool m_pulseWidthValid = false;
    bool m_dutyRatioValid = false;
    bool m_riseTimeValid = false;
    bool m_fallTimeValid = false;
    // Read by the progress query on the user-interface thread while the passes run.
    std::atomic<bool> m_statisticsValid{false};
    std::atomic<bool> m_periodPassDone{false};
    std::atomic<bool> m_risePassDone{false};
    std::atomic<bool> m_fallPassDone{false};
    std::atomic<std::uint32_t> m_currentSample{0};
};

}  // namespace quon
