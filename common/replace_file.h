#pragma once
// An output file written beside its target and given the target's name only when it is complete, so that a
// run that fails half-way never leaves a damaged file where a good one was. Where the folder can hold a file
// without a name (O_TMPFILE), the file has none until then, so that a run that is killed leaves nothing in
// the user's folder; elsewhere it has a temporary name beside the target, which the next write into that
// folder removes when its writer was killed. Writes are buffered in one large block; a caller that assembles
// text can write straight into the buffer.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "common/write_error.h"

namespace quon {

// The file that a file written onto `path` replaces, in `target`: `path` itself for a plain file or a free
// name, and for a symbolic link (or a chain of them) the name it leads to, so that the link stays and what
// it points at gets the new contents (created when missing). A link is followed only where this user or
// root made it (run as root, only root's own): anyone else's link, which could lead the write onto any file
// this user may write, is refused as WriteError::OthersLink and neither followed nor replaced, whoever owns
// the folder holding it. Each link is judged and read through one descriptor opened on it, and the walk goes
// on from the folder it lies in, so that the link followed is the link judged; the folders of `path` and of
// a link's text are followed as the system follows them. 0, or the errno that refuses the name: EISDIR for
// a folder, the system's reason for a file the user may not write (EACCES, EROFS), kTargetUnreadableError
// for one the user may write but not read, EOPNOTSUPP for a FIFO, device or socket, ELOOP for links that
// lead round in a circle.
WriteError ResolveReplaceTarget(const std::string& path, std::string& target);

// For tests: `probe` runs at each step of a replace at which another user of the folder could change a
// name, with the path in question. Null to stop.
enum class ReplaceStep {
    LinkJudged,      // a link's owner is accepted; its text is read next
    AttributesNext,  // the file replaced is open; its access list and attributes are read next
};
void SetReplaceProbe(void (*probe)(ReplaceStep step, const std::string& path));

// Resolves `path` as above, opens the target's folder (in `folder`, for InstallReplaceTemp: the write ends
// in that folder even when a folder on the way is swapped meanwhile) and makes the temporary file in it, so
// that it never has to cross file systems to take the target's name: a file without a name where the folder
// can hold one (`temp` then empty), else one named beside the target (`temp`), locked. It stays private
// (0600) until InstallReplaceTemp. What killed writers left in the folder goes first
// (SweepTemporariesBeside). The open descriptor, read and write, or -1 with errno set, `failure` saying why
// (and `folder` -1). The caller closes `folder` after InstallReplaceTemp.
int CreateReplaceTemp(const std::string& path, std::string& target, std::string& temp, int& folder,
                      WriteError& failure);

// Gives the complete file from CreateReplaceTemp, still open as `fd`, the name `target` in `folder` (the
// folder CreateReplaceTemp opened; the last steps never go by the folder's path again): onto the file of
// that name, or with `replace` false only where the name is free (EEXIST otherwise). An existing file is
// replaced by a rename, for which a file without a name first takes a temporary name beside it, and the new
// file gets the old one's owner, group, permission bits, access control list and extended attributes; where
// this process may not give it any of them (another user's file it may only write, an attribute it may not
// set) or the old file has other names, the new content is written into the old file instead, old or new
// whatever ends the write (CInPlaceWrite). A new name
// gets the permissions an ordinary new file gets. 0, or the errno of the failure; no temporary name is left
// either way and `temp` is emptied. `fd` stays open (and a named temporary stays locked while it is).
int InstallReplaceTemp(int fd, int folder, const std::string& target, std::string& temp, bool replace = true);

// Removes the temporary name `temp` from `folder` (as CreateReplaceTemp gave them, for a write that
// stops before InstallReplaceTemp) and empties it; nothing when the file has no name.
void DropReplaceTemp(int folder, std::string& temp);

// The permissions a new file gets: those the process's umask leaves of 0666. The umask is read, never
// set, not even for a moment (a file another thread created meanwhile would get no mask at all).
mode_t NewFileMode();
// The umask as `status` (a /proc status file) states it; where that cannot be read, the umask as a child
// process found it the first time. For NewFileMode and tests.
mode_t ReadUmask(const char* status);

// For tests: `probe` runs with the temporary's name just before a complete temporary file under a name is
// renamed onto its target. Null to stop.
void SetRenameProbe(void (*probe)(const std::string& temp));
// Runs that probe; for writers that rename a temporary of their own.
void RunRenameProbe(const std::string& temp);

// A file without a name in the folder of `path`, private (0600), open for reading and writing; -1 where the
// folder cannot hold one (the file system refuses O_TMPFILE) or /proc, through which it gets its name, is
// missing.
int OpenUnnamedBeside(const std::string& path);
// Gives the file without a name open as `fd` the name `name` (linkat); 0 or the errno of the refusal.
int LinkUnnamed(int fd, const std::string& name);
// The name through which another opener (a library that writes its file by name) reaches the open file `fd`.
std::string OpenFileName(int fd);
// For tests: false makes OpenUnnamedBeside refuse, as a folder that cannot hold a file without a name does.
void AllowUnnamedFiles(bool allow);

// Makes a temporary name beside `target` with `make`, which is given a candidate path and answers 0, or the
// errno that refused it: a dot, the target's name, a dot, six random characters and ".quontmp", the name cut
// short where the whole would not fit the folder's longest name (a target may use every byte the folder
// allows), and shorter after each ENAMETOOLONG. At most 100 names are tried, whatever refused them. 0 with
// the name in `temp`, or the errno of the last refusal. The folder is first told to the watcher
// (WatchTemporaryFolders), once in the process.
int MakeNameBeside(const std::string& target, std::string& temp, const std::function<int(const std::string&)>& make);

// Temporary files under a name are held locked for as long as they are written, so that what a killed
// writer left can be told from a file still being written and removed. The lock is a write lock of the open
// file (fcntl OFD lock): it holds against other opens in this process as in others, stays with a duplicate
// of the descriptor, and holds on NFS as on a local disk; it needs a descriptor open for writing.
//
// Creates the file `name` (never an existing one, never through a link) with `flags` (writing) and `mode`
// and locks it: 0 with the descriptor in `fd`, EEXIST when the name is taken or a sweep is removing the file,
// or the errno of the failure. For MakeNameBeside.
int CreateLockedTemp(const std::string& name, int flags, mode_t mode, int& fd);
// The same for the name `name` in the folder open as `folder`.
int CreateLockedTempIn(int folder, const std::string& name, int flags, mode_t mode, int& fd);
// Locks the file open as `fd` for writing (one without a name before it is given a temporary name); false
// where the lock is held elsewhere or the file system has none.
bool LockTemp(int fd);
// Whether `name` (without its folder) is of the form MakeNameBeside gives.
bool IsTemporaryName(std::string_view name);
// The same with `ending` (as long as ".quontmp") in place of ".quontmp": the names of files kept beside a
// target under a name of that form.
bool IsNameBesideEndingIn(std::string_view name, std::string_view ending);
// Opens `folder` and lists the names in it that `keep` accepts into `names`: the folder's descriptor, for
// the caller to close, or -1 where it cannot be opened or listed.
int ListFolder(const std::string& folder, const std::function<bool(std::string_view name)>& keep,
               std::vector<std::string>& names);
// Removes from `folder` what writers that were killed left under temporary names: plain files of this user's
// with a name IsTemporaryName accepts that nobody holds locked. Run as root, the same of any owner's with a
// single link: a temporary of root's own has the owner of the file it is to replace from just before it
// takes the name, and anyone who could plant such a file in the folder could remove it too. Nothing else is
// touched, nor opened (a device or a FIFO under such a name); a file system without locks keeps its
// temporaries.
void SweepTemporaries(const std::string& folder);
// The same for the folder of `target` before a write onto it, once in the process for each folder.
void SweepTemporariesBeside(const std::string& target);
// Tells `watcher` each folder in which a temporary name is about to be made, once in the process for each,
// so that a start after a kill can sweep those folders (CJoinFolder). Empty to stop.
void WatchTemporaryFolders(std::function<void(const std::string& folder)> watcher);

// What the user is told after the path of a file the program could not write: the system's reason for
// `error`, for a target that ResolveReplaceTarget refuses as no plain file that it is none, and for a
// refusal of the program's own what it refused and whose it is.
std::string WriteFailureReason(const WriteError& error);
std::string WriteFailureReason(int error);
// `message`, the path and, when `error` is not 0, its reason, each after an empty line.
std::string WriteFailureText(const std::string& message, const std::string& path, const WriteError& error);
std::string WriteFailureText(const std::string& message, const std::string& path, int error);
// The same with the reason as a text, none when it is empty.
std::string WriteFailureText(const std::string& message, const std::string& path, const std::string& reason);
// Whether a write that failed with `error` met a full disk (or a quota, or a file-size limit).
bool IsDiskFullError(int error);

class CReplaceFile {
public:
    enum class Error { None, DiskFull, Other };

    explicit CReplaceFile(std::size_t bufferSize = std::size_t{1} << 20);
    ~CReplaceFile();  // discards a file that was neither closed nor abandoned
    CReplaceFile(const CReplaceFile&) = delete;
    CReplaceFile& operator=(const CReplaceFile&) = delete;

    // Creates the temporary file beside `path` (beside the file it leads to when it is a link that may be
    // followed). False when that fails or when `path` may not be replaced (ResolveReplaceTarget, which also
    // refuses another user's link); nothing is left behind then. The rest of the write stays in the folder
    // opened here.
    bool Create(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    // From here to Close or Abandon a full buffer is written by a thread of its own while the caller fills
    // a second one (not in repeatable runs). A write error then shows at the next flush instead of the one
    // that met it.
    void WriteInBackground();

    // At least `room` free bytes of the buffer (flushing what it holds first when needed); null after a
    // write error. `room` above the buffer size grows the buffer once.
    char* Reserve(std::size_t room);
    // The caller wrote up to `end` into the space Reserve gave.
    void Commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
    bool Write(std::string_view bytes);
    bool Write(const void* data, std::size_t size) { return Write(std::string_view(static_cast<const char*>(data), size)); }
    // Writes `bytes` from where they are, without a copy into the buffer (after what the buffer holds).
    // For callers that hand over large pieces they keep until the call returns.
    bool WriteThrough(std::string_view bytes);
    // Placed writes: several threads write pieces of the file at offsets of their own (pwrite), each from
    // memory still in its own cache, instead of one thread copying what the others made. BeginPlaced
    // writes out what is buffered and gives the offset where the placed pieces begin; WriteAt may then be
    // called from any thread (it answers 0 or the errno of the failed write, with the bytes that reached
    // the file in `done`); EndPlaced makes `end` the file's length and the place of the next write, and
    // records `error` (a WriteAt's answer) as a failure.
    bool BeginPlaced(std::uint64_t& base);
    int WriteAt(std::uint64_t offset, std::string_view bytes, std::size_t& done) const;
    bool EndPlaced(std::uint64_t end, int error);
    // Bytes handed to Write or Commit so far, buffered or not.
    std::uint64_t BytesWritten() const { return flushed_ + used_; }

    // What a file that is not complete leaves under the target's name: nothing; what reached it; or what
    // reached it, where something did and no file of the name exists (a failed run never puts part of a new
    // file in place of an existing one, nor an empty file in place of none); or, for a text, the same cut
    // back to the end of its last whole line, since a failure may stop a write inside a line.
    enum class Keep { Nothing, Written, WrittenIfNew, LinesIfNew };

    // Flushes, closes and gives the file the target's name. False (with Error set) when any of it fails;
    // the temporary file is then dropped, or with `keepOnFailure` kept as Keep::WrittenIfNew keeps it.
    bool Close(bool keepOnFailure = false);
    // The same, keeping on a failure what `onFailure` says.
    bool Close(Keep onFailure);
    // Drops the buffered bytes and closes the file, keeping what `keep` says.
    void Abandon(Keep keep);
    void Abandon(bool keepWritten) { Abandon(keepWritten ? Keep::Written : Keep::Nothing); }
    // After a Close that failed or an Abandon: whether part of the file now stands under the target's name.
    bool KeptPart() const { return keptPart_; }

    Error LastError() const { return error_; }
    // The file whose place the file takes (for a link, the file it leads to).
    const std::string& TargetPath() const { return path_; }
    int LastErrno() const { return failure_.Number; }
    // Why the file could not be made or written, for the message (WriteFailureText).
    const WriteError& Failure() const { return failure_; }

private:
    bool Flush();
    // Waits until the background write in flight (if any) is done; false when it failed (Error set).
    bool AwaitWriter();
    void StopWriter();
    void WriterLoop();
    void Fail(const WriteError& failure);
    void RemoveTemp();
    // Closes the file and gives it the target's name: when `complete`, onto whatever holds the name;
    // otherwise as `keep` says. False when it was not complete or could not be named (Error set then).
    bool Finish(bool complete, Keep keep);

    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    std::uint64_t flushed_ = 0;
    int fd_ = -1;
    int folder_ = -1;  // the target's folder, opened by Create
    std::string path_;
    std::string temp_;  // empty while the file has no name
    Error error_ = Error::None;
    WriteError failure_;
    bool keptPart_ = false;

    // The background writer: it writes `spare_` (`pending_` bytes) while `busy_`.
    std::unique_ptr<char[]> spare_;
    std::size_t spareCapacity_ = 0;
    std::size_t pending_ = 0;
    bool busy_ = false;
    // busy_ as the caller may read it without the lock: cleared (with release) after writerErrno_ is set,
    // so that a caller who finds the writer idle has nothing to wait for and takes no lock.
    std::atomic<bool> busyFlag_{false};
    int writerErrno_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread writer_;
};

}  // namespace quon
