#include "app/end_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace quon {
namespace {

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGHUP, SIGINT};

// The pipe from the handler to the event loop: [0] is read by the loop, [1] written by the handler.
int endPipe[2] = {-1, -1};

extern "C" void OnEndSignal(int number)
{
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    // A full pipe already holds a signal for the loop; nothing more is needed.
    [[maybe_unused]] const ssize_t written = ::write(endPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

CEndSignals::CEndSignals(std::function<void(int)> end, QObject* parent) : QObject(parent), m_end(std::move(end))
{
    if (endPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, endPipe) != 0)
        return;
    m_notifier = new QSocketNotifier(endPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CEndSignals::OnReadable);
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kEndSignals)
        ::sigaction(number, &action, nullptr);
}

CEndSignals::~CEndSignals()
{
    for (const int number : kEndSignals)
        std::signal(number, SIG_DFL);
}

void CEndSignals::OnReadable()
{
    unsigned char bytes[16];
    ssize_t got = 0;
    while ((got = ::read(endPipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < got; ++i) {
            const int number = bytes[i];
            if (m_signal == 0) {
                m_signal = number;
                if (m_end)
                    m_end(number);
            } else if (number == m_signal) {
                // The same signal once more while the end waits on something that does not close (Ctrl+C
                // pressed again): the program ends at once, and the next start removes what it leaves. A
                // different one (SIGHUP right after SIGTERM at logout) changes nothing.
                std::signal(number, SIG_DFL);
                ::raise(number);
            }
        }
    }
}

}  // namespace quon
