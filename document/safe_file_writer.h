#pragma once
// Writes a file so that its name only ever shows a complete file: the bytes go to a temporary file beside
// the target (without a name where the folder allows, CreateReplaceTemp), are flushed to the disk, and the
// file takes the target's name on Commit. Anything
// short of a successful Commit (a write error, a full disk, an early return) removes the temporary file,
// and the target keeps what it held before. A target that is a link of this user's or of root's is written
// through; anyone else's is refused (ResolveReplaceTarget).
// A temporary file under a name is locked while it is written, and swept by a later write into its folder
// when its writer was killed (SweepTemporariesBeside).
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

#include "common/write_error.h"

namespace quon {

class CSafeFileWriter {
public:
    enum class Target {
        Replace,    // an existing file of the name is replaced on Commit
        // A name the program made for itself, in a folder others may write too: it must be free, or hold the
        // empty file of this user's own that claimed it, and is never followed as a link. The claim stays
        // empty while the bytes go to a file beside it, which has no name until Commit renames it onto the
        // claim (where the file system cannot make a file without a name, a temporary name), so that a
        // writer that is killed leaves nothing partial under the name; the claim goes again on failure.
        Exclusive,
    };

    CSafeFileWriter() = default;
    ~CSafeFileWriter() { Discard(); }
    CSafeFileWriter(const CSafeFileWriter&) = delete;
    CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;

    // False (with Error() set) when the target name cannot be claimed or no temporary file can be made.
    bool Open(const std::string& path, Target target = Target::Replace);
    bool Write(const void* data, std::size_t size);
    // Flushes, closes and renames into place; false (and everything removed) when any step fails.
    bool Commit();
    // Removes the temporary file and an exclusive claim; nothing when already committed or discarded.
    void Discard();

    // The name through which a library that opens its file by name and never says that a write failed
    // (Qt's PDF engine) writes the file: a pipe (its /proc/self/fd name), whose bytes a thread of the
    // writer's own writes to the file, so that a failed write fails Commit. The library must have closed
    // what it opened by the name before Commit or Discard. Write is not called while the pipe is open.
    // Empty (with Error() set) when no pipe can be made.
    std::string OpenPipe();

    // For tests that stop a writer where a kill could: `named` runs once the complete file of an exclusive
    // write has its temporary name beside the target, just before it takes the target's name; `unnamed`
    // false makes every writer name its file at once (AllowUnnamedFiles), as where the folder cannot make a
    // file without a name.
    struct TestProbe {
        void (*named)() = nullptr;
        bool unnamed = true;
    };
    static void SetTestProbe(const TestProbe& probe);

    // errno of the write that failed in the pipe's thread, from the moment it failed; 0 while none did.
    int PipeError() const { return pipeError_.load(); }

    // errno of the first failure, 0 while none happened.
    int Error() const { return error_.Number; }
    // The first failure, for the message (WriteFailureText).
    const WriteError& Failure() const { return error_; }
    // The failure was a full disk (or a file-size limit): the disk-full message fits it.
    bool DiskFull() const;

private:
    bool Fail();
    // Closes the pipe's end and waits until its thread has written what came through; false (errno set)
    // when a write failed.
    bool ClosePipe();

    std::string path_;
    std::string temp_;
    int fd_ = -1;
    int folder_ = -1;  // the target's folder (Target::Replace), where the write ends
    bool claimed_ = false;
    bool unnamed_ = false;  // fd_ is a file without a name yet
    WriteError error_;
    int pipe_ = -1;  // the pipe's end the library's name leads to
    std::thread pipeThread_;
    std::atomic<int> pipeError_{0};  // the pipe thread's first failed write
};

}  // namespace quon
