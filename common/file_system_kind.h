#pragma once
// What a file system keeps of its files across a mount: FAT and exFAT cards (the kernel's drivers and those
// through FUSE) number their files as they are first looked at after each mount, so a number (st_ino) that
// named one file before a card was taken out may name another after it is put back. What the program finds
// again after a crash is judged there by its name and content, not by that number.
#include <optional>

namespace quon {

// Whether the numbers of the files of the file system that holds the open file or folder `fd` last across
// mounts; true where the system cannot say (the numbers are then judged as every local disk's are).
bool InodeNumbersLast(int fd);

// For tests: what InodeNumbersLast answers for every file from now on (nothing: the system's answer); the
// setting it replaces. Safe to set while other threads ask.
std::optional<bool> SetTestInodeNumbersLast(std::optional<bool> last);

}  // namespace quon
