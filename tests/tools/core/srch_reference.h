#pragma once
// The search as it was first written, one sample at a time through the document's readers: the model
// the block-reading search must agree with at every index, count and flag.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/worker_thread.h"
#include "tools/core/srch_thread.h"

namespace quon {

class CQuonDoc;

class SrchReference : public CWorkerThread {
public:
    // Called on the worker thread when Execute ends: whether the search was stopped, whether it found
    // something, and the result index.
    using EndCallback = std::function<void(bool stopped, bool found, std::uint32_t result)>;

    // `view` may be null (no view: the mode is searched as set). Neither pointer is owned.
    explicit SrchReference(const CQuonDoc* doc, const ISrchView* view = nullptr, EndCallback onEnd = {});
    ~SrchReference() override;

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
    bool TestConditionsOr(std::uint32_t index);
    bool TestConditionsAnd(std::uint32_t index);

    bool TakesPart(const SrchCondition& c, int kind) const;
    bool Holds(const SrchCondition& c, int kind, std::int64_t index, bool andConditions) const;
    bool Satisfies(const SrchCondition& c, int kind, std::int64_t index) const;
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
