#pragma once

namespace quon {

// The cores this process may run on: its affinity, which a container, a taskset or a shared machine may
// hold below the cores the machine has. At least 1; 1 in repeatable runs. What a pass split over threads
// sizes itself by.
unsigned UsableCores();

}  // namespace quon
