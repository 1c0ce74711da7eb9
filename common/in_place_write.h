#pragma once
// New content written into an existing file in place, so that the file stays the one it was (its owner, its
// group, its other names) where a rename would have put another file in its place: the file of another user
// that this user may write but not own, or a file with more than one name. Whatever ends the write, the file
// holds its old content or its new content, never part of either.
//
// Before the file is touched, its old content is copied beside it under a name of its own,
// ".<name>.XXXXXX.quonold", readable by whoever may read the file (its group and its read bits, and its owner
// through an access control list where the file system keeps them) so that the file's owner can take it back
// by hand too, and a journal of the write, ".<name>.XXXXXX.quonjnl", records the file's identity (device and
// inode), the copy's identity and a hash of its bytes, the old and new size, a hash of each 512-byte piece of
// the new content (common/in_place_judge.h) and, once the new content is whole and on disk, that the write is
// complete. The copy, the journal, the folder's names and the user's record of writes under way
// (common/in_place_write_record.h) are on disk before the first byte goes into the file, which is written in
// whole blocks, so that a kill leaves each page its old or its new bytes and a power cut each piece.
//
// A write that did not complete is put back from its copy by the next start of the program, by the next write
// into that very file, or after the next write or save into that folder (RecoverQueuedInPlaceWrites), only
// where the journal and the copy are the user's own (where the file system keeps owners), the copy is the very
// one the write made (opened without following a link, of the recorded identity and hash) and the file still
// holds what a cut of the write can leave (each piece old or new, its size between the two, JudgeInPlaceFile);
// otherwise the file and the copy are left as they are and the user is told where the copy lies. A put-back
// writes every old byte and removes the copy only once the file reads back as the old content. On a file
// system whose numbers of files do not last across mounts (FAT,
// exFAT, FUSE) the file and the copy are judged by name and content alone. A complete write is never undone.
// Neither name is a temporary one (IsTemporaryName), so no sweep removes them. The journal is held locked
// while it is written, so that only a killed writer's is put back.
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

struct stat;

namespace quon {

class IProgressSink;

// What a write in place answers besides the system's errors: the name led to another file than the one
// resolved before the write (nothing was written); the user may write the file but not read it, so its old
// content cannot be kept while the new one is written (nothing was written); the user's record of writes
// under way could not list the write, so that a power cut could leave it unfound (nothing was written).
constexpr int kTargetSwappedError = ESTALE;
constexpr int kTargetUnreadableError = ENOTRECOVERABLE;
constexpr int kWriteUnrecordedError = EBADR;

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

    // Writes the whole file open as `from` over `target` (its path, for the record and the messages), the
    // name of which in the folder open as `folder` (the folder it was resolved in: every step by name goes
    // relative to it) had the status `old` when it was resolved. 0, or the errno of the failure, after which
    // the file holds its old content: kTargetSwappedError where the name no longer leads to that file,
    // kTargetUnreadableError where it may not be read, the system's reason where the file could not be cut
    // back to its old size if the write were cut short (a file system that cannot shorten a file).
    static int Write(int from, int folder, const std::string& target, const struct stat& old);

    // For tests: runs at each step of every write in place of this process. Null to stop.
    static void SetProbe(void (*probe)(Step step));
    // For tests: runs with the descriptor each time a write in place has synced a file or a folder. Null to
    // stop.
    static void SetSyncProbe(void (*probe)(int fd));
    // For tests: runs with the folder's path on the thread that opens each folder a recovery of recorded or
    // queued writes looks into (RecoverRecordedInPlaceWrites, RecoverQueuedInPlaceWrites). Null to stop.
    static void SetFolderProbe(void (*probe)(const std::string& folder));
    // For tests: makes every cut of a file to a smaller size fail, as on a file system that cannot shorten
    // a file; the setting it replaces.
    static bool SetTestTruncateFails(bool fails);
};

// Puts back every write in place into `folder` that this user's program began and did not complete (its
// writer killed), and removes what complete ones left, here and now, without progress. A copy that is not the one its write made, a file
// changed since or gone, stays for its owner to take, and the user is told (TakeInPlaceWriteNotices); so is
// a write of another user's cut short there, which that user's program puts back.
void RecoverInPlaceWrites(const std::string& folder);

// The start's recovery: the writes the user's record lists (on a card taken out, they wait for a later
// start) and those in `folders`, each put back with its progress told to `progress` (a Cancel stops the
// put-back in hand, which the next start takes up again). A folder that does not answer within about a
// second is left, and the user told; the record keeps only what is still to do. Not for the window thread.
void RecoverRecordedInPlaceWrites(const std::vector<std::string>& folders, IProgressSink& progress);
// Whether that finds anything to look at: a listed journal, or a journal in one of `folders`; true where
// the record's or a run's folder does not answer within about a second.
bool InPlaceWritesPending(const std::vector<std::string>& folders);

// A write puts back only a write cut short into its own file; one into another file of the folder (which
// may be as long as its copy) waits for a recovery with its progress, off the writing thread. Queues
// `folder` for it where it holds a journal (as a write into it does).
void NoteInPlaceWritesIn(const std::string& folder);
// Whether a folder waits for that recovery.
bool InPlaceWritesQueued();
// Puts back the writes cut short in the queued folders, as the start's recovery does. Not for the window
// thread.
void RecoverQueuedInPlaceWrites(IProgressSink& progress);

// What the recoveries of this process put back or had to leave, and what the user must know of a write not
// recorded, oldest first, each told once: a text for a message each. Taking empties it.
std::vector<std::string> TakeInPlaceWriteNotices();

// For the fuzz target: `journal` with the checksum that ends it made right for the bytes before it, so that
// changed bytes reach the recovery's judgement rather than only its check of the checksum.
void SealInPlaceWriteJournal(std::vector<std::uint8_t>& journal);

// Whether `name` (without its folder) is the journal or the copy of a write in place.
bool IsInPlaceWriteName(std::string_view name);

}  // namespace quon
