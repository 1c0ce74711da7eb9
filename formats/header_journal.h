#pragma once
// The undo journal of an in-place header rewrite. Before any header block of a recording is patched, the
// original and new bytes of every block that changes are saved beside it in "<file>.hdrjournal" and
// flushed to disk with the folder entry; once the patched blocks are on disk the journal is marked done and
// deleted. A journal found later that is not marked done means the rewrite was interrupted: rolling it back
// restores the old header exactly, so a recording never keeps a header that is part old and part new.
// The journal is named from the recording's real path, so that a recording opened through a link and
// later by its own name (or the reverse) finds it, and it names the recording it belongs to, so that a
// recording whose name happens to be another's shortened journal name never takes that journal. It also
// records the file's identity (device and inode), so that a recording with another hard link in the same
// folder finds the journal a save through the other name left, and the user's journal record
// (formats/journal_record.h) lists it by that identity until it goes, so that an open by any of the file's
// names on this machine finds it.
//
// Only a journal that nobody could have written who could not write the recording itself is ever applied or
// removed: a regular file of the user's own (on a file system without owners, such as a memory card's FAT or
// exFAT, the recording's owner, as the card shows every file) that its group and others may write only where
// they may write the recording too. The program makes every journal 0600; a card shows it with the card's
// mask. Anything else under a journal's name (another user's file in a folder others may create files in,
// or one of the user's own opened to others' writes) is neither read further nor applied nor removed, and a
// save that finds its journal's name so taken journals under the next free one of "<file>.<n>.hdrjournal"
// (n from 1 to 4), which an open looks at too. Nor is a journal that records another file's identity while a
// file of that identity is still there (a stale journal of a file the name once held). A card (FAT, exFAT,
// anything through FUSE) numbers its files anew at each mount, so there no number is relied on: only the
// recording's own journal names are looked at, and the journal is judged by the name it records and by
// how the file fits it.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sys/types.h>

#include "common/file_range.h"
#include "formats/header_block_store.h"
#include "formats/journal_record.h"

namespace quon {

// One header block a rewrite changes: its index and its bytes before and after.
struct JournalBlock {
    std::uint32_t Index = 0;
    std::array<std::uint8_t, kHeaderBlockSize> Old{};
    std::array<std::uint8_t, kHeaderBlockSize> New{};
};

struct HeaderJournal {
    std::uint64_t FileSize = 0;
    std::uint32_t BlockCount = 0;  // header blocks of the recording
    std::uint64_t OldHash = 0;     // HashHeaderBytes of the whole header before the rewrite
    std::vector<JournalBlock> Blocks;
    bool Completed = false;        // marked done: the new header is on disk and stays
    // The name of the recording (its real name, without the folder) the journal belongs to; none in a
    // journal of the earliest layout, which did not say.
    std::optional<std::string> Owner;
    // The recording's file when the journal was written; none in the layouts before.
    std::optional<FileIdentity> Identity;
};

// 64-bit FNV-1a of the bytes; the fingerprint of a header.
std::uint64_t HashHeaderBytes(std::span<const std::uint8_t> bytes);

// "<file>.hdrjournal" beside the file the path leads to; for a name too long for the suffix, the name cut
// short and its hash before it (NamesThatFit).
std::string HeaderJournalPath(const std::string& recordingPath);

// Creates the journal (it must not exist yet, mode 0600: it holds the header's texts) under the first of
// its names the folder takes and nothing holds yet, with the recording's name as its owner and the recording's identity, writes
// it whole and flushes it and its folder, and lists it in the journal record; the name in `journalPath`.
// On failure nothing is left behind and the answer is false.
// `recorded`, when given, tells whether the journal record lists it (true too where no record is kept).
bool WriteHeaderJournal(const std::string& recordingPath, const HeaderJournal& journal,
                        std::string* journalPath = nullptr, bool* recorded = nullptr);
// The journal of that name; nothing when there is none, it is not the user's own file closed to others'
// writes, or it is
// incomplete or damaged (a journal is only relied on once it was wholly on disk, so a damaged one means no
// block was patched yet).
std::optional<HeaderJournal> ReadHeaderJournal(const std::string& journalPath);
// Deletes the journal of that name (not what someone else put under it: judged as a journal of the
// recording open as `recordingFd`, or without it, as the user's own closed to others' writes) and flushes
// the folder; true when no journal that could be taken is left. The journal record
// forgets it, and with `settled` (a save that completed) keeps that header as its recording's last.
bool RemoveHeaderJournal(const std::string& journalPath, const SettledHeader* settled = nullptr,
                         int recordingFd = -1);
// Once the patched blocks are on disk: marks the journal of that name done and flushes it (judged as by
// RemoveHeaderJournal). A journal so marked that a lost folder flush brings back after its delete is
// discarded, never rolled back.
bool MarkHeaderJournalDone(const std::string& journalPath, int recordingFd = -1);

// For tests: a file system without owners or permissions, as a memory card's FAT or exFAT mount shows it:
// every file the journals' code judges shows this owner, group and mode (a mount's uid, gid and mask);
// nothing, every file as it is. The setting it replaces. Safe to set while other threads judge journals.
struct MountWithoutPermissions {
    uid_t Owner = 0;
    gid_t Group = 0;
    mode_t Mode = 0;
};
std::optional<MountWithoutPermissions> SetTestMountWithoutPermissions(std::optional<MountWithoutPermissions> mount);

// Owns an open file descriptor and closes it when it goes.
class ScopedFd {
public:
    explicit ScopedFd(int fd) : fd_(fd) {}
    ~ScopedFd() { Close(); }
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor over, no longer closed here.
    int Release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now; false when the close reports an error (which can be a delayed write error).
    bool Close();

private:
    int fd_;
};

// Flushes the folder that holds `path`, so that a created or deleted entry is on disk.
bool SyncFolderOf(const std::string& path);

enum class JournalRecovery {
    None,        // no journal
    RolledBack,  // an interrupted rewrite was undone; the old header is back
    Discarded,   // the journal was incomplete, marked done, completed by its save or a later one, or (found by
                 // the file's identity only) belongs to other contents of the file; deleted
    Failed,      // the file could not be restored; the journal is kept for the next try
    Kept,        // a journal under the file's own names that the file does not fit: left as it is (UnusedJournal)
};

// A file under one of the recording's journal names (or the name the journal record lists for it) that the
// recovery left as it is, although it may hold the repair of a header save cut short; the user is to know.
// Its kind, owner and mode as the journals' code judges them.
struct UnusedJournal {
    enum class Why {
        NotTrusted,   // not to be taken as the recording's: another user's, open to writes the recording is
                      // not, or not a regular file
        AnotherFile,  // a journal of the user's that another file's save wrote (`Of`: that file's name, or
                      // its path where it is still there)
        DoesNotFit,   // a journal of the user's for this name that the file does not fit: the file was
                      // changed since, or the journal is another file's put beside this one
    };
    std::string Path;
    Why Reason = Why::NotTrusted;
    std::uint32_t Type = 0;   // the kind of file, as st_mode's S_IFMT bits
    std::uint32_t Owner = 0;  // user ID
    std::uint32_t Mode = 0;   // permission bits
    std::string Of;
};

// Undoes an interrupted rewrite of the recording, if a journal of its own is left: under one of its names,
// for a file with more than one hard link any journal in its folder that records its identity, and any
// journal the journal record lists for its identity that records it too. Another recording's journal, and
// any file that could have been written by someone who may not write the recording, is neither applied nor
// removed. The journal is applied only when the file has its size, every block outside
// the journal still has the old header's bytes, and every journaled block holds, byte by byte, either its
// old or its new contents; not when every journaled block holds its new contents (the save wrote them all),
// nor when the header is the one the recording's last completed save left (the journal record's). One
// under the recording's own names that the file does not fit so is kept: it may be another file's repair.
// Each journal so left alone goes into `unused`, when given (not another recording's under a name cut short
// to fit the folder, which is that recording's own, nor one in the folder of a file with other names).
JournalRecovery RecoverHeaderJournal(const std::string& recordingPath, std::vector<UnusedJournal>* unused = nullptr);
// The same on a file already open for reading and writing.
JournalRecovery RecoverHeaderJournal(const std::string& recordingPath, int fd, std::vector<UnusedJournal>* unused = nullptr);
// The files that hold the recording's journal names, each of which a save would take: when a save finds
// them all taken, these are what took them.
std::vector<std::string> TakenHeaderJournalNames(const std::string& recordingPath);

}  // namespace quon
