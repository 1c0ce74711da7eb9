#pragma once
// Which of the files the program reads back after a crash beside a file of the user's (a header journal, the
// journal and copy of a write in place) it takes as its own: one rule for all, so that none of them can be
// put in place by someone who could not write the file itself.
struct stat;

namespace quon {

// Whether the file whose status is `seen` may be taken as the program's own, for the file whose status is
// `file` (null where it is not known), on a file system that keeps owners (`ownersKept`) or not: a regular
// file of the user's own, opened to writes by its group or others only where the file is too, and by its
// group only where it has the file's group. Where the file system keeps no owners (a FAT or exFAT card,
// where every file shows the mount's owner and mask) the file's owner stands for the user: nobody there
// can make a file of another owner. Where it keeps them, another user's file is never taken, also one of
// the file's owner: whoever may create files in the folder could have made it.
bool MayTrustBeside(const struct stat& seen, const struct stat* file, bool ownersKept);

}  // namespace quon
