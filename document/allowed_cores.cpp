/*
 * Counts the cores the affinity mask allows, falling back to the machine's count, with 1 as the
 * least.
 */
#include "document/allowed_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace quon {

int AllowedCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace quon
