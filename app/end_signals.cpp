#include "app/end_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <system_error>

namespace quon {
namespace {

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGHUP, SIGINT};

// The pipe from the handler to the event loop: [0] is read by the loop, [1] written by the handler.
int endPipe[2] = {-1, -1};
// The signals that came, one bit each; the handler's own, so that it needs nothing of the loop.
std::atomic<unsigned> seenSignals{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "the handler uses it");

// What each signal did before the program took it, and whether it took it.
std::array<struct sigaction, kEndSignals.size()> previous{};
std::array<bool, kEndSignals.size()> taken{};

extern "C" void OnEndSignal(int number)
{
    const int saved = errno;
    const unsigned bit = 1u << number;
    const unsigned seen = seenSignals.fetch_or(bit);
    if (seen != 0) {
        // A signal once more while the end waits on something that does not end (a join in the window
        // thread, Ctrl+C pressed again): the program ends at once, and the next start removes what it
        // leaves. Another one's first coming (SIGHUP right after SIGTERM at logout) changes nothing.
        if (seen & bit) {
            struct sigaction plain {};
            plain.sa_handler = SIG_DFL;
            sigemptyset(&plain.sa_mask);
            ::sigaction(number, &plain, nullptr);
            ::raise(number);  // delivered as the handler returns, with the default action
        }
        errno = saved;
        return;
    }
    const auto byte = static_cast<unsigned char>(number);
    // A full pipe already holds a signal for the loop; nothing more is needed.
    [[maybe_unused]] const ssize_t written = ::write(endPipe[1], &byte, 1);
    errno = saved;
}

// The handler's thread: it takes the signals the others block, and waits for its end.
void TakeSignals(int stop)
{
    // Named, so that a look at the program's threads finds the one that takes them.
    pthread_setname_np(pthread_self(), kTakerThreadName);
    const sigset_t take = EndSignalsToTake();
    pthread_sigmask(SIG_UNBLOCK, &take, nullptr);
    pollfd wait{stop, POLLIN, 0};
    while (::poll(&wait, 1, -1) < 0 && errno == EINTR) {
    }
    pthread_sigmask(SIG_BLOCK, &take, nullptr);
}

}  // namespace

CEndSignals::CEndSignals(std::function<void(int)> end, QObject* parent) : QObject(parent), m_end(std::move(end))
{
    // Without a thread to take them the signals would stay blocked for good; the calling thread takes them
    // then, as it did before.
    const auto takeHere = [] {
        const sigset_t take = EndSignalsToTake();
        pthread_sigmask(SIG_UNBLOCK, &take, nullptr);
    };
    if (endPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, endPipe) != 0) {
        takeHere();
        return;
    }
    // Nothing of an earlier object's signals carries over.
    unsigned char stale[16];
    while (::read(endPipe[0], stale, sizeof stale) > 0) {
    }
    seenSignals = 0;
    m_notifier = new QSocketNotifier(endPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CEndSignals::Poll);
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
        // A signal ignored at the start stays ignored (nohup, a shell's background job): whoever started
        // the program asked for that.
        taken[i] = ::sigaction(kEndSignals[i], nullptr, &previous[i]) == 0 && previous[i].sa_handler != SIG_IGN &&
                   ::sigaction(kEndSignals[i], &action, nullptr) == 0;
    }
    if (::pipe2(m_stopTaker, O_CLOEXEC) == 0) {
        try {
            m_taker = std::thread(TakeSignals, m_stopTaker[0]);
            return;
        } catch (const std::system_error&) {
        }
    }
    takeHere();
}

CEndSignals::~CEndSignals()
{
    if (m_taker.joinable()) {
        const char stop = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_stopTaker[1], &stop, 1);
        m_taker.join();
    }
    for (const int fd : m_stopTaker)
        if (fd >= 0)
            ::close(fd);
    for (std::size_t i = 0; i < kEndSignals.size(); ++i)
        if (taken[i])
            ::sigaction(kEndSignals[i], &previous[i], nullptr);
    taken = {};
}

void CEndSignals::Poll()
{
    unsigned char bytes[16];
    ssize_t got = 0;
    while ((got = ::read(endPipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < got; ++i) {
            if (m_signal != 0)
                continue;
            m_signal = bytes[i];
            if (m_end)
                m_end(m_signal);
        }
    }
}

}  // namespace quon
