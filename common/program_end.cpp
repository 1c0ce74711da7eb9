#include "common/program_end.h"

#include <atomic>

namespace quon {
namespace {

std::atomic<bool> g_ending{false};
std::atomic<int> g_longWork{0};

}  // namespace

void RequestProgramEnd() { g_ending = true; }
void ClearProgramEnd() { g_ending = false; }
bool ProgramEnding() { return g_ending.load(); }

void BeginLongWork() { ++g_longWork; }
void EndLongWork() { --g_longWork; }
bool LongWorkRunning() { return g_longWork.load() > 0; }

}  // namespace quon
