#include "print/print_abort_poller.h"

#include "common/program_end.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace quon {

namespace {

bool IsInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// What the user asked for and gets once the page is drawn; moves and wheel turns of the meantime are
// dropped.
bool IsHeldInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

}  // namespace

CPrintAbortPoller::CPrintAbortPoller(Job job, std::function<bool()> cancelled)
    : m_job(job), m_cancelled(std::move(cancelled))
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CPrintAbortPoller::~CPrintAbortPoller()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    for (auto& [receiver, event] : m_held)
        if (receiver)
            QCoreApplication::postEvent(receiver, event.release());
    m_deletions.Release();
}

bool CPrintAbortPoller::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Nothing is deleted under a page being drawn: it may be the window or view the page comes from.
    if (m_deletions.Hold(watched, event))
        return true;
    if (type == QEvent::Quit && watched == QCoreApplication::instance()) {
        m_quit = true;
        return false;
    }
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (m_job == Job::Print) {
            m_escape = true;
            return true;
        }
        if (m_job == Job::Preview)
            m_escape = true;
    }
    if (m_job != Job::Preview || !IsInputEvent(type))
        return false;
    if (IsHeldInput(type))
        m_held.emplace_back(watched, event->clone());
    return true;
}

bool CPrintAbortPoller::PollAbort()
{
    // Events posted within the program go through at every poll. Taking in the window system's (a key, a
    // click) costs a system call, and a page polls thousands of times: that is done every few milliseconds,
    // still far sooner than a user notices.
    const auto now = std::chrono::steady_clock::now();
    if (!m_pumped || now - m_lastPump >= kPumpInterval) {
        m_pumped = true;
        m_lastPump = now;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } else {
        QCoreApplication::sendPostedEvents();
    }
    bool abort = false;
    switch (m_job) {
    case Job::Print:
        abort = m_escape || (m_cancelled && m_cancelled());
        break;
    case Job::Preview:
        abort = m_escape;
        break;
    case Job::MetaFile:
        abort = m_quit || (m_cancelled && m_cancelled());
        break;
    }
    m_escape = false;
    // The program ending from outside stops every page being drawn, a preview's too.
    return abort || ProgramEnding();
}

}  // namespace quon
