/*
 * Holds one process-wide flag; relaxed order suffices as long as it publishes no other data.
 */
#include "common/repeatable_runs.h"

#include <atomic>

namespace quon {
namespace {

std::atomic<bool> g_repeatable{false};

}  // namespace

bool SetRepeatableRuns(bool on) { return g_repeatable.exchange(on, std::memory_order_relaxed); }
bool RepeatableRuns() { return g_repeatable.load(std::memory_order_relaxed); }

}  // namespace quon
