#pragma once
// Runs the search window's searches: one thread per run, started, polled every 100 ms behind a progress
// sink (Cancel stops the thread) and joined before its result is read. A backward search is a row of
// forward runs, each starting at the previous hit, that keeps the last hit before the search position.
#include "common/progress_sink.h"
#include "tools/core/srch_thread.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace quon {

struct SrchRunRange {
    std::uint32_t start = 0;     // first sample of the search range
    std::uint32_t end = 0;       // last sample, inclusive
    std::uint32_t position = 0;  // the search position (the view's search point, or 0)
};

// A new thread object for one run; null when none can be made.
using SrchThreadFactory = std::function<std::unique_ptr<CSrchThread>()>;
// Sets the job of one run over [start, end]; false when the job cannot be set.
using SrchJobSetup = std::function<bool(CSrchThread& thread, std::uint32_t start, std::uint32_t end)>;

class CSrchRunner {
public:
    CSrchRunner(SrchThreadFactory makeThread, SrchJobSetup setup, IProgressSink& progress);

    // Forward: the first hit from the range start, or from the position when `fromPosition` and the
    // position lies inside the range (peak, valley and level searches go on from where they stood).
    std::optional<std::uint32_t> Forward(const SrchRunRange& range, bool fromPosition);
    // Backward: the last hit before the position. A Cancel keeps the hit found before it.
    std::optional<std::uint32_t> Backward(const SrchRunRange& range);

    // How often a running search is polled.
    std::chrono::milliseconds pollInterval{100};

private:
    // One run from `start`; the hit, if any. `cancelled` is set when the user stopped it.
    std::optional<std::uint32_t> RunOnce(std::uint32_t start, std::uint32_t end, bool& cancelled);
    void BeginProgress(const SrchRunRange& range);

    SrchThreadFactory m_makeThread;
    SrchJobSetup m_setup;
    IProgressSink& m_progress;
};

}  // namespace quon
