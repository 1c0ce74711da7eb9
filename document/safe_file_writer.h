#pragma once
// Writes a file so that its name only ever shows a complete file: the bytes go to a temporary file beside
// the target (without a name where the folder allows, CreateReplaceTemp), are flushed to the disk, and the
// file takes the target's name on Commit. Anything
// short of a successful Commit (a write error, a full disk, an early return) removes the temporary file,
// and the target keeps what it held before. A target that is a link is written through (ResolveReplaceTarget).
#include <cstddef>
#include <string>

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

    // The name through which a library that writes its file by name (a PDF printer) reaches the file of an
    // open Replace writer: the file's own /proc/self/fd name while it has none, else its temporary name;
    // empty otherwise.
    std::string TemporaryPath() const;

    // For tests that stop a writer where a kill could: `named` runs once the complete file of an exclusive
    // write has its temporary name beside the target, just before it takes the target's name; `unnamed`
    // false makes every writer name its file at once (AllowUnnamedFiles), as where the folder cannot make a
    // file without a name.
    struct TestProbe {
        void (*named)() = nullptr;
        bool unnamed = true;
    };
    static void SetTestProbe(const TestProbe& probe);

    // errno of the first failure, 0 while none happened.
    int Error() const { return error_; }
    // The failure was a full disk (or a file-size limit): the disk-full message fits it.
    bool DiskFull() const;

private:
    bool Fail();

    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool claimed_ = false;
    bool unnamed_ = false;  // fd_ is a file without a name yet
    int error_ = 0;
};

}  // namespace quon
