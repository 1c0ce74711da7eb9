#pragma once
// The waveform search: one maximum, minimum, peak, valley or level search over a range of sample indexes
// of slot 0 of a document, run on a worker thread. The search window polls CurrentIndex for its progress
// bar, calls Stop on Cancel and reads ResultIndex and Found after the thread has been joined.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/worker_thread.h"

namespace quon {

class CQuonDoc;
struct SrchRecordPlan;

// The job of a search thread.
enum SrchMode : std::int32_t {
    SrchModeNone = -1,
    SrchModeMax = 0,     // "Max Value"
    SrchModeMin = 1,     // "Min Value"
    SrchModePeak = 2,    // "Maximal Value"
    SrchModeValley = 3,  // "Minimal Value"
    SrchModeLevel = 4,   // level conditions
};

// Channel of a maximum, minimum, peak or valley search: kind in the high 16 bits, number in the low 16.
using SrchChannelId = std::uint32_t;
enum SrchChannelKind : std::uint32_t { SrchChannelAnalog = 0, SrchChannelPulse = 1 };

constexpr SrchChannelId MakeSrchChannelId(std::uint32_t kind, std::uint32_t channel)
{
    return kind << 16 | (channel & 0xFFFFu);
}
constexpr std::uint32_t SrchChannelKindOf(SrchChannelId id) { return id >> 16; }
constexpr int SrchChannelNumberOf(SrchChannelId id) { return static_cast<int>(id & 0xFFFFu); }

// Methods of an analog or pulse level condition.
enum SrchMethod : std::int32_t {
    SrchLevelUp = 0,
    SrchLevelDown = 1,
    SrchWindowIn = 2,
    SrchWindowOut = 3,
};

// One level condition. The LEVEL page owns them (272 analog, 16 pulse, 128 logic) and the thread only
// points at them; Armed and WasTrue are the search's own state and keep their last values afterwards.
struct SrchCondition {
    std::int32_t Channel = 0;   // analog 0-271, pulse 0-15, logic unit x 4 + bit; low 16 bits count
    std::int32_t Enabled = 0;
    std::int32_t Method = 0;    // SrchMethod (analog and pulse)
    double Level = 0.0;         // Level Up and Level Down
    double Upper = 0.0;         // Window In and Window Out
    double Lower = 0.0;
    std::uint32_t Duration = 0; // samples after the tested one that must satisfy the condition too
    std::int32_t Pattern = 0;   // logic: 1 High, 0 Low
    std::int32_t Armed = 0;     // seen false during this search
    std::int32_t WasTrue = 0;   // AND: held at the previous index
};

// What the search asks of the view it was started from; the time-axis view answers. Called on the
// search's worker thread.
class ISrchView {
public:
    virtual ~ISrchView() = default;
    virtual bool GetAnalogInvert(int block, int channel) const = 0;
};

class CSrchThread : public CWorkerThread {
public:
    // Called on the worker thread when Execute ends: whether the search was stopped, whether it found
    // something, and the result index.
    using EndCallback = std::function<void(bool stopped, bool found, std::uint32_t result)>;

    // `view` may be null (no view: the mode is searched as set). Neither pointer is owned.
    explicit CSrchThread(const CQuonDoc* doc, const ISrchView* view = nullptr, EndCallback onEnd = {});
    ~CSrchThread() override;
    const CQuonDoc* Document() const { return doc_; }

    void SetMaxSearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end);
    void SetMinSearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end);
    void SetPeakSearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end, std::uint32_t filterSamples);
    void SetValleySearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end, std::uint32_t filterSamples);
    // Empties the condition lists; the window then adds every condition, enabled or not, in channel order.
    void SetLevelSearch(std::uint32_t start, std::uint32_t end, bool andConditions);
    int AddAnalogCondition(SrchCondition* condition);
    int AddPulseCondition(SrchCondition* condition);
    int AddLogicCondition(SrchCondition* condition);

    // From the user-interface thread.
    void Stop() { RequestStop(); }
    // Called on the worker thread before each block of indexes a search examines, with the block's first
    // index; set before the search starts.
    std::function<void(std::uint32_t index)> OnBlock;
    // Max and Min over a long range of words split it over at most `Workers` threads (0: one per core), in
    // parts of at least `MinPartSamples` samples; OnBlock is then called from each of them in turn.
    std::int32_t Workers = 0;
    std::int64_t MinPartSamples = std::int64_t{1} << 20;

    // Runs the search on the calling thread; the result is a hit only when Found() is true afterwards.
    std::uint32_t Search();

    std::uint32_t CurrentIndex() const { return currentIndex_.load(std::memory_order_relaxed); }
    // Read once the thread has ended.
    std::uint32_t ResultIndex() const { return resultIndex_; }
    bool Found() const { return found_ != 0; }
    SrchMode Mode() const { return mode_; }

protected:
    void Execute() override;

private:
    // Inputs are in order (start <= end) and inside the data.
    std::uint32_t SearchMax(std::uint32_t start, std::uint32_t end, int which);
    std::uint32_t SearchMin(std::uint32_t start, std::uint32_t end, int which);
    std::uint32_t SearchPeak(std::uint32_t start, std::uint32_t end, int which);
    std::uint32_t SearchValley(std::uint32_t start, std::uint32_t end, int which);
    std::uint32_t SearchLevel(std::uint32_t start, std::uint32_t end);
    // Publishes the index and lets the hook run; true when the search is to stop.
    bool EnterBlock(std::int64_t index);

    bool TakesPart(const SrchCondition& c, int kind) const;
    bool Satisfies(const SrchCondition& c, int kind, std::int64_t index) const;
    // Fills whether a condition's predicate holds at `n` indexes from `from` on, one byte a sample: for
    // logic and pulse channels and for analog values that no table of codes gives, which PredicateBits
    // leaves to it.
    std::function<void(std::int64_t from, std::int64_t n, std::uint8_t* out)> PredicateReader(const SrchCondition& c,
                                                                                             int kind) const;
    // The same as bits: bit j % 64 of out[j / 64] for index from + j. Where the bits are one range test of
    // the words in place, `plan` (when given) is told how, so that they can be made beside other conditions'.
    std::function<void(std::int64_t from, std::int64_t n, std::uint64_t* out)> PredicateBits(
        const SrchCondition& c, int kind, SrchRecordPlan* plan = nullptr) const;
    void SetCurrent(std::int64_t index) { currentIndex_.store(static_cast<std::uint32_t>(index), std::memory_order_relaxed); }

    std::atomic<std::uint32_t> currentIndex_{0};
    std::uint32_t resultIndex_ = 0;
    SrchMode mode_ = SrchModeNone;
    SrchChannelId channel_ = 0;
    std::uint32_t start_ = 0;
    std::uint32_t end_ = 0;
    std::int32_t andFlag_ = 0;
    std::uint32_t filterSamples_ = 0;
    std::int32_t found_ = 0;
    std::vector<SrchCondition*> analogConditions_;
    std::vector<SrchCondition*> pulseConditions_;
    std::vector<SrchCondition*> logicConditions_;
    EndCallback onEnd_;
    const CQuonDoc* doc_ = nullptr;
    const ISrchView* view_ = nullptr;
};

}  // namespace quon
