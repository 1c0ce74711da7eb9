#include "document/mapping_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>

namespace quon::mapping_guard {

namespace {

// More mappings than the program ever holds at once (one per open recording, a join's sources).
constexpr std::size_t kEntries = 256;
constexpr std::size_t kNoCut = ~std::size_t{0};

struct Entry {
    std::atomic<bool> used{false};        // claimed by a registration
    std::atomic<std::uintptr_t> begin{0};  // 0 while not (or no longer) guarded
    std::atomic<std::size_t> length{0};    // whole pages
    std::atomic<int> busy{0};             // handlers at work on this entry
    std::atomic<bool> lost{false};
    std::atomic<bool> cut{false};          // zero pages stand over part of the mapping
    std::atomic<std::uint64_t> cuts{0};    // the faults met, ever
    std::atomic<std::size_t> cutAt{kNoCut};  // the first page a fault met since the last ClearCut
};
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free &&
              std::atomic<std::uint64_t>::is_always_lock_free);

std::array<Entry, kEntries> g_entries;
struct sigaction g_previous {};
std::uintptr_t g_pageSize = 4096;
int g_notice[2] = {-1, -1};
std::once_flag g_installed;

// What the signal would have done without the guard.
void PassOnBusError(int sig, siginfo_t* info, void* context)
{
    // SIG_DFL and SIG_IGN are what either member of the union holds for them.
    const auto handler = g_previous.sa_handler;
    if (handler != SIG_DFL && handler != SIG_IGN) {
        if ((g_previous.sa_flags & SA_SIGINFO) != 0)
            g_previous.sa_sigaction(sig, info, context);
        else
            handler(sig);
        return;
    }
    const bool sent = info == nullptr || info->si_code <= 0;
    // Ignored when the program started (a launcher's choice), a signal sent stays ignored. A fault cannot
    // be ignored: the system ends the program for it all the same, and so does the default action below.
    if (sent && handler == SIG_IGN)
        return;
    // The default action: a fault comes again as the read runs again and ends the program; a signal that
    // was sent is sent again, to be delivered once this handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(sig, &fallback, nullptr);
    if (sent)
        ::raise(sig);
}

// Maps zero pages over the lost part of the entry's mapping, from the faulting page to its end; false
// when the entry no longer guards that address or the system refused.
bool ReplaceLostPages(Entry& entry, std::uintptr_t begin, std::uintptr_t address)
{
    entry.busy.fetch_add(1);
    bool done = false;
    // Looked at again once counted busy: Unregister clears `begin` before it waits for busy to fall.
    if (entry.begin.load() == begin) {
        const std::uintptr_t end = begin + entry.length.load();
        const std::uintptr_t page = address & ~(g_pageSize - 1);
        // A raw system call: no interceptor or library lock between the handler and the kernel.
        const long at = ::syscall(SYS_mmap, page, end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        done = at != -1;
        if (done) {
            std::size_t first = entry.cutAt.load();
            while (page - begin < first && !entry.cutAt.compare_exchange_weak(first, page - begin)) {
            }
            entry.cuts.fetch_add(1);
            entry.cut.store(true);
            const char byte = 1;
            if (g_notice[1] >= 0)
                (void)::syscall(SYS_write, g_notice[1], &byte, 1);
        }
    }
    entry.busy.fetch_sub(1);
    return done;
}

void OnBusError(int sig, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    // Faults only: a SIGBUS sent with kill() carries no address of ours.
    if (info != nullptr && info->si_code > 0) {
        const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
        for (Entry& entry : g_entries) {
            const std::uintptr_t begin = entry.begin.load();
            if (begin == 0 || address - begin >= entry.length.load())
                continue;
            if (ReplaceLostPages(entry, begin, address)) {
                errno = savedErrno;
                return;
            }
            break;
        }
    }
    PassOnBusError(sig, info, context);
    errno = savedErrno;
}

void InstallGuard()
{
    g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (::pipe2(g_notice, O_CLOEXEC | O_NONBLOCK) != 0)
        g_notice[0] = g_notice[1] = -1;
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previous);
}

}  // namespace

int Register(const void* begin, std::size_t length)
{
    std::call_once(g_installed, InstallGuard);
    if (begin == nullptr || length == 0)
        return -1;
    const std::uintptr_t pages = (length + g_pageSize - 1) & ~(g_pageSize - 1);
    for (std::size_t i = 0; i < kEntries; ++i) {
        Entry& entry = g_entries[i];
        bool expected = false;
        if (!entry.used.compare_exchange_strong(expected, true))
            continue;
        entry.lost.store(false);
        entry.cut.store(false);
        entry.cutAt.store(kNoCut);
        entry.length.store(pages);
        entry.begin.store(reinterpret_cast<std::uintptr_t>(begin));
        return static_cast<int>(i);
    }
    return -1;
}

void Unregister(int ticket)
{
    if (ticket < 0 || static_cast<std::size_t>(ticket) >= kEntries)
        return;
    Entry& entry = g_entries[static_cast<std::size_t>(ticket)];
    entry.begin.store(0);
    while (entry.busy.load() != 0)
        std::this_thread::yield();
    entry.length.store(0);
    entry.lost.store(false);
    entry.cut.store(false);
    entry.cutAt.store(kNoCut);
    entry.used.store(false);
}

bool IsLost(int ticket)
{
    return ticket >= 0 && static_cast<std::size_t>(ticket) < kEntries &&
           g_entries[static_cast<std::size_t>(ticket)].lost.load(std::memory_order_acquire);
}

bool IsCut(int ticket)
{
    return ticket >= 0 && static_cast<std::size_t>(ticket) < kEntries &&
           g_entries[static_cast<std::size_t>(ticket)].cut.load(std::memory_order_acquire);
}

std::uint64_t Cuts(int ticket)
{
    return ticket >= 0 && static_cast<std::size_t>(ticket) < kEntries ? g_entries[static_cast<std::size_t>(ticket)].cuts.load()
                                                                      : 0;
}

std::size_t CutAt(int ticket)
{
    return ticket >= 0 && static_cast<std::size_t>(ticket) < kEntries ? g_entries[static_cast<std::size_t>(ticket)].cutAt.load()
                                                                      : kNoCut;
}

void ClearCut(int ticket)
{
    if (ticket < 0 || static_cast<std::size_t>(ticket) >= kEntries)
        return;
    g_entries[static_cast<std::size_t>(ticket)].cutAt.store(kNoCut);
    g_entries[static_cast<std::size_t>(ticket)].cut.store(false);
}

void MarkLost(int ticket)
{
    if (ticket < 0 || static_cast<std::size_t>(ticket) >= kEntries)
        return;
    if (g_entries[static_cast<std::size_t>(ticket)].lost.exchange(true))
        return;
    const char byte = 1;
    if (g_notice[1] >= 0)
        (void)::write(g_notice[1], &byte, 1);
}

int LostNoticeFd()
{
    std::call_once(g_installed, InstallGuard);
    return g_notice[0];
}

void DrainLostNotices()
{
    if (g_notice[0] < 0)
        return;
    char bytes[64];
    while (::read(g_notice[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace quon::mapping_guard
