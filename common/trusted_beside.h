#pragma once
// Which of the files the program reads back after a crash beside a file of the user's (a header journal, the
// journal and copy of a write in place) it takes as its own: one rule for all, so that none of them can be
// put in place by someone who could not write the file itself.
struct stat;

namespace quon {

// Whether the file whose status is `seen` may be taken as the program's own, for the file whose status is
// `file` (null where it is not known): a regular file of the user's own or of the file's owner (on a file
// system without owners, a FAT or exFAT card, every file shows the mount's owner and mask), opened to
// writes by its group or others only where the file is too, and by its group only where it has the
// file's group.
bool MayTrustBeside(const struct stat& seen, const struct stat* file);

}  // namespace quon
