#pragma once
// How a print job on the window system notices that the user stopped it. The readers and the column
// reduction ask it now and then while a page is drawn; each time it lets posted events through, and the
// window system's (and timers') once a few milliseconds have passed since it last took them in:
//  - printing: Esc, or the Cancel of the job's progress window;
//  - preview: Esc; while the poller lives, clicks, keys and close requests are held back and handed on
//    once the page is drawn, so the preview window neither closes nor scrolls in the middle of a page
//    and still does what the user asked for right after it (Esc stops the page, then closes the window);
//  - metafiles: the Cancel of the progress window, or the application quitting.
#include "common/program_end.h"
#include "platform/held_deletions.h"
#include "print/core/print_sample_readers.h"

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quon {

class CPrintAbortPoller : public QObject, public IPrintAbortPoller {
public:
    enum class Job { Print, Preview, MetaFile };

    // `cancelled` answers whether the job's progress window was cancelled; it may be empty.
    explicit CPrintAbortPoller(Job job, std::function<bool()> cancelled = {});
    ~CPrintAbortPoller() override;
    CPrintAbortPoller(const CPrintAbortPoller&) = delete;
    CPrintAbortPoller& operator=(const CPrintAbortPoller&) = delete;

    bool PollAbort() override;
    Job GetJob() const { return m_job; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Job m_job;
    std::function<bool()> m_cancelled;
    static constexpr std::chrono::milliseconds kPumpInterval{5};

    bool m_escape = false;
    bool m_quit = false;
    bool m_pumped = false;
    std::chrono::steady_clock::time_point m_lastPump;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_held;
    // Deletions asked for while a page drew, done once the job is over.
    CHeldDeletions m_deletions;
    // A page being drawn lets events through: the program's end and a lost recording's report wait for it.
    LongWorkScope m_longWork;
};

}  // namespace quon
