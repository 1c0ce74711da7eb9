#pragma once
// The cores this process may run on (its affinity mask), which may be fewer than the machine has: the
// passes that split a recording over threads size themselves by it.
namespace quon {

int AllowedCores();

}  // namespace quon
