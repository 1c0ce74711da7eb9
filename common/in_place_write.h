#pragma once
// New content written into an existing file in place, so that the file stays the one it was (its owner, its
// group, its other names) where a rename would have put another file in its place: the file of another user
// that this user may write but not own, or a file with more than one name. Whatever ends the write, the file
// holds its old content or its new content, never part of either.
//
// Before the file is touched, its old content is copied beside it under a name of its own,
// ".<name>.XXXXXX.quonold", readable by whoever may read the file (its group and its read bits) so that the
// file's owner can take it back by hand too, and a journal of the write, ".<name>.XXXXXX.quonjnl", records
// the file's identity (device and inode), its old size and, once the new content is whole and on disk, that
// the write is complete. A write that did not complete is put back from the copy by the next in-place write
// or save into that folder, or by the next start of the program (the folder is one it notes for its start);
// a complete one is never undone. Neither name is a temporary one (IsTemporaryName), so no sweep removes
// them. The journal is held locked while it is written, so that only a killed writer's is put back.
#include <cerrno>
#include <string>
#include <string_view>

#include <sys/types.h>

struct stat;

namespace quon {

// What a write in place answers besides the system's errors: the name led to another file than the one
// resolved before the write (nothing was written); the user may write the file but not read it, so its old
// content cannot be kept while the new one is written (nothing was written).
constexpr int kTargetSwappedError = ESTALE;
constexpr int kTargetUnreadableError = ENOTRECOVERABLE;

class CInPlaceWrite {
public:
    // Where the write stands when the test probe runs.
    enum class Step {
        Opening,         // the file resolved before the write is about to be opened
        CopyMade,        // the journal and the copy of the old content are on disk; the file is untouched
        PartWritten,     // part of the new content went into the file
        NewWritten,      // the new content is whole and on disk; the journal does not say so yet
        Completed,       // the journal says the write is complete; the copy is still there
    };

    // Writes the whole file open as `from` over `target`, whose status was `old` when it was resolved. 0,
    // or the errno of the failure, after which the file holds its old content: kTargetSwappedError where
    // the name no longer leads to that file, kTargetUnreadableError where it may not be read.
    static int Write(int from, const std::string& target, const struct stat& old);

    // For tests: runs at each step of every write in place of this process. Null to stop.
    static void SetProbe(void (*probe)(Step step));
};

// Puts back every write in place into `folder` that this user's program began and did not complete (its
// writer killed), and removes what complete ones left. A copy whose file is gone, or whose name now leads
// to another file, stays for its owner to take.
void RecoverInPlaceWrites(const std::string& folder);

// Whether `name` (without its folder) is the journal or the copy of a write in place.
bool IsInPlaceWriteName(std::string_view name);

}  // namespace quon
