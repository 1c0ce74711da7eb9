#pragma once
// The end of the program from outside (a signal): long work stops as if the user had pressed its Cancel and
// confirmed the interruption, keeping what an interrupted job keeps, and the program then ends as Exit does.
// Read from any thread; set and cleared on the user-interface thread.

#include <cstdint>

namespace quon {

// From now on every long job's cancel poll answers "cancelled and confirmed".
void RequestProgramEnd();
// The program object that asked is gone (tests run many in one process).
void ClearProgramEnd();
bool ProgramEnding();

// Work that lets events through while it runs (a job behind a progress window, a drawing pass): the end
// waits until the work has seen it and stopped, instead of closing windows under it.
void BeginLongWork();
void EndLongWork();
bool LongWorkRunning();
// Counts the moments no long work ran: two calls that answer the same with long work running each time
// lie in one stretch of work, which any job running at the first still runs in at the second.
std::uint64_t LongWorkPeriod();

class LongWorkScope {
public:
    LongWorkScope() { BeginLongWork(); }
    ~LongWorkScope() { EndLongWork(); }
    LongWorkScope(const LongWorkScope&) = delete;
    LongWorkScope& operator=(const LongWorkScope&) = delete;
};

}  // namespace quon
