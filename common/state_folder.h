#pragma once
// The program's own folder for what must outlive a run and a power cut (the records of header journals and
// of writes in place): `$XDG_STATE_HOME/quonview`, else `~/.local/state/quonview`. It is used only while it
// is a folder of the user's own that nobody else may write, reached without following a link at its last
// step; a file in it is taken only as a regular file of the user's that nobody else may write, and replaced
// by a rename, synced, never written through whatever lies under its name.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sys/types.h>

namespace quon {

// The state folder's path; empty where the user has no home.
std::string UserStateFolder();

// Whether the open file is of `type` (S_IFREG, S_IFDIR), the user's own, and nobody else may write it.
bool OwnedUnwritableByOthers(int fd, mode_t type);

// The folder `folder` (made 0700 with `make` where missing, with what is missing above it), opened without
// following a link at its last step: its descriptor, or -1 (errno set) unless it is a folder of the user's
// own that nobody else may write.
int OpenStateFolder(const std::string& folder, bool make);

// The bytes of `name` in the folder open as `folder`, when it is a regular file of the user's that nobody
// else may write and holds at most `largest` bytes; nothing otherwise (a FIFO under the name is not waited
// on).
std::optional<std::vector<std::uint8_t>> ReadStateFile(int folder, const std::string& name, std::size_t largest);

// The lock `name` in `folder`: a file of its own, locked for writing so that it holds on NFS too, waited
// for until `until`. Its descriptor, to close when done, or -1.
int TakeStateLock(int folder, const std::string& name, std::chrono::steady_clock::time_point until);

// Gives `name` in `folder` the content `bytes`: written whole and synced under "<name>.new" (which only the
// lock's holder uses) and renamed onto the name, the folder synced. True when it is on disk.
bool ReplaceStateFile(int folder, const std::string& name, std::span<const std::uint8_t> bytes);

// For tests: runs with the descriptor each time ReplaceStateFile has synced a file or its folder. Null to stop.
void SetStateSyncProbe(void (*probe)(int fd));

}  // namespace quon
