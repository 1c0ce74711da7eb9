#pragma once
// What a file system keeps of its files across a mount: FAT and exFAT cards (the kernel's drivers and those
// through FUSE) number their files as they are first looked at after each mount, so a number (st_ino) that
// named one file before a card was taken out may name another after it is put back. What the program finds
// again after a crash is judged there by its name and content, not by that number.
#include <optional>
#include <string>

namespace quon {

// Whether the numbers of the files of the file system that holds the open file or folder `fd` last across
// mounts; true where the system cannot say (the numbers are then judged as every local disk's are).
bool InodeNumbersLast(int fd);

// Whether that file system keeps each file's owner and permissions: false on FAT and exFAT cards (also
// through FUSE, like every FUSE file system, where a mount's owner and mask may stand for every file), true
// elsewhere and where the system cannot say. A test's card (SetTestInodeNumbersLast false) keeps none.
bool KeepsOwners(int fd);
// The same for the file system that holds the path `path` (followed).
bool KeepsOwnersAt(const std::string& path);

// For tests: what InodeNumbersLast answers for every file from now on (nothing: the system's answer); the
// setting it replaces. Safe to set while other threads ask.
std::optional<bool> SetTestInodeNumbersLast(std::optional<bool> last);

}  // namespace quon
