#pragma once
// The user's record of header journals on this machine (formats/header_journal.h). A journal lies beside the
// name the recording was saved through, where an open through another of its names (a hard link in another
// folder, a name it was moved to) does not look. The record lists every journal written and not yet removed
// by the identity (device and inode) of its recording, so that an open by any name finds it, and the header
// each recording's last completed save left, so that a journal the record never heard of (written by an
// earlier version, or while the record could not be written) does not undo a later save made through
// another name. It is small (a few entries; journals are removed as their saves end), replaced whole under a
// lock, and read as empty when it is damaged. A memory card taken to another machine carries only its
// journals, which its own names still find.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quon {

// A file as the system knows it, whatever its name: its device and inode numbers.
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct PendingJournal {
    FileIdentity Identity;   // of the recording
    std::string JournalPath;
    bool operator==(const PendingJournal&) const = default;
};

// The header a save of the recording completed with: its blocks and its fingerprint (HashHeaderBytes).
struct SettledHeader {
    FileIdentity Identity;
    std::uint32_t BlockCount = 0;
    std::uint64_t Hash = 0;
    bool operator==(const SettledHeader&) const = default;
};

struct JournalRecord {
    std::vector<PendingJournal> Pending;  // oldest first
    std::vector<SettledHeader> Settled;   // oldest first, one per recording
    bool operator==(const JournalRecord&) const = default;
};

// The record's bytes, checked by the checksum that ends them; nothing when they are not a whole record.
std::optional<JournalRecord> ParseJournalRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> SerializeJournalRecord(const JournalRecord& record);

// The record's file: `$XDG_STATE_HOME/quonview/header-journals`, or under `~/.local/state`; empty where the
// user has no home.
std::string UserJournalRecordPath();
// Where the record is kept from now on (empty: nowhere, the default, so that only the program itself keeps
// the user's); the setting it replaces.
std::string SetJournalRecordPath(std::string path);

// The record is kept only in a folder of the user's own that nobody else may write, reached without
// following a link at the last step, and taken only as a regular file of the user's there; it is replaced
// by a rename, never written through whatever lies under its name. Its lock is a file of its own beside it,
// locked for writing so that it holds on NFS too; a lock another program holds for long costs the record
// step only (after about two seconds, for a save's steps together: JournalRecordWaitBound), never the open
// or the save.
//
// The record as it is; an empty one where there is none or it cannot be read.
JournalRecord ReadJournalRecord();
// Changes the record under its lock: `change` gets it as it is now, and journals whose files are gone leave
// it. True when it is on disk as changed (or nothing needed writing, or no record is kept).
bool ChangeJournalRecord(const std::function<void(JournalRecord&)>& change);
// The record's folder when the record could not be kept there (not a folder of the user's that only the
// user may write, or not reached without following a link), the first time it is asked after that was
// found; empty otherwise and ever after, until the record's path is set again. The user is to be told once.
std::string TakeJournalRecordRefusal();
// What the user is told of it: this, the folder, then kJournalRecordRefusedAdvice.
inline constexpr char kJournalRecordRefusedText[] =
    "Header saves are not recorded, because the folder for their record is not a folder of yours that only "
    "you may write:";
inline constexpr char kJournalRecordRefusedAdvice[] =
    "A header save cut short is then undone only when the file is opened again by the name it was saved "
    "under. Make the folder yours and closed to others (chmod 700), or remove it and the program makes it "
    "anew.";
// For tests: how long ChangeJournalRecord waits for the lock, in milliseconds; the setting it replaces.
int SetJournalRecordLockWait(int milliseconds);

// While one lives, every record step on this thread waits for the lock until one deadline, one wait from
// the first's making: a save takes several steps on the window thread, and a lock held elsewhere must
// cost it one wait in all, not one a step. Nested ones keep the outermost's deadline.
class JournalRecordWaitBound {
public:
    JournalRecordWaitBound();
    ~JournalRecordWaitBound();
    JournalRecordWaitBound(const JournalRecordWaitBound&) = delete;
    JournalRecordWaitBound& operator=(const JournalRecordWaitBound&) = delete;

private:
    bool outermost_ = false;
};

}  // namespace quon
