/*
 * Keeps the end request and the count of running jobs in process-wide atomics.
 */
#include "common/program_end.h"

#include <atomic>
#include <cstdint>

namespace quon {
namespace {

std::atomic<bool> g_ending{false};
std::atomic<int> g_longWork{0};
std::atomic<std::uint64_t> g_idleTimes{0};

}  // namespace

void RequestProgramEnd() { g_ending = true; }
void ClearProgramEnd() { g_ending = false; }
bool ProgramEnding() { return g_ending.load(); }

void BeginLongWork() { ++g_longWork; }
void EndLongWork()
{
    // fetch_sub returns the count before the call, so 1 means the last job ended; going from 2 to
    // 1 starts no new period.
    if (g_longWork.fetch_sub(1) == 1)
        ++g_idleTimes;
}
std::uint64_t LongWorkPeriod() { return g_idleTimes.load(); }
bool LongWorkRunning() { return g_longWork.load() > 0; }

}  // namespace quon
