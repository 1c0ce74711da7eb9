#include "tools/core/srch_runner.h"

#include "document/quon_doc.h"

namespace quon {

CSrchRunner::CSrchRunner(SrchThreadFactory makeThread, SrchJobSetup setup, IProgressSink& progress)
    : m_makeThread(std::move(makeThread)), m_setup(std::move(setup)), m_progress(progress)
{
}

void CSrchRunner::BeginProgress(const SrchRunRange& range)
{
    m_progress.SetRange(static_cast<int>(range.start / 1000), static_cast<int>(range.end / 1000));
    m_progress.SetStatusText("searching...");
    m_progress.SetDetailText("");
}

std::optional<std::uint32_t> CSrchRunner::RunOnce(std::uint32_t start, std::uint32_t end, bool& cancelled)
{
    std::unique_ptr<CSrchThread> thread = m_makeThread ? m_makeThread() : nullptr;
    if (!thread || !m_setup(*thread, start, end))
        return std::nullopt;
    CSrchThread& t = *thread;
    const bool ended = RunWorker(t, m_progress, pollInterval, [&] {
        m_progress.SetPos(static_cast<int>(t.CurrentIndex() / 1000));
        // A recording lost under the search reads as zeros from there on: it ends as a Cancel does.
        if (const CQuonDoc* doc = t.Document(); doc && doc->RecordingLostFlag())
            t.RequestStop();
    });
    // RunWorker has joined the thread: its result may be read.
    cancelled = t.StopRequested();
    if (!ended || !t.Found())
        return std::nullopt;
    // A Cancel pressed while the search ran but seen only now still discards it: a short search may end
    // before its first poll.
    m_progress.PumpMessages();
    if (m_progress.FetchCancel()) {
        cancelled = true;
        return std::nullopt;
    }
    return t.ResultIndex();
}

std::optional<std::uint32_t> CSrchRunner::Forward(const SrchRunRange& range, bool fromPosition)
{
    if (range.start >= range.end)
        return std::nullopt;
    std::uint32_t start = range.start;
    if (fromPosition && range.start < range.position && range.position < range.end)
        start = range.position;
    BeginProgress(range);
    bool cancelled = false;
    return RunOnce(start, range.end, cancelled);
}

std::optional<std::uint32_t> CSrchRunner::Backward(const SrchRunRange& range)
{
    if (range.start >= range.end)
        return std::nullopt;
    BeginProgress(range);
    std::optional<std::uint32_t> kept;
    std::uint32_t runStart = range.start;
    for (;;) {
        bool cancelled = false;
        const std::optional<std::uint32_t> hit = RunOnce(runStart, range.end, cancelled);
        if (!hit || cancelled || *hit >= range.position)
            break;
        // A hit at the run's own start would repeat forever; runs must move on.
        if (kept && *hit <= *kept)
            break;
        kept = hit;
        runStart = *hit;
    }
    return kept;
}

}  // namespace quon
