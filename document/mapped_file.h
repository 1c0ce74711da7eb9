#pragma once
// A whole file mapped read-only into memory. The mapping's size bounds every read made through it; the
// file stays open with others free to read and write it, so an in-place header edit shows at once. The
// mapping is guarded (document/mapping_guard.h): a part cut from under it reads as zeros and marks it cut,
// and the file is judged (Cut).
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace quon {

class CMappedFile {
public:
    enum class Result {
        Mapped,
        OpenFailed,    // missing, unreadable, not a regular file, or empty
        MapFailed,     // no address space for the mapping
    };
    enum class Judged {
        Intact,
        Unsettled,  // changed, and not the same on two asks yet: asked again before it is judged
        Lost,       // marked lost
    };
    // What is known of the file without asking it.
    enum class Known { Whole, Changing, NotAnswering, Lost };

    CMappedFile() = default;
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;
    CMappedFile(CMappedFile&& other) noexcept;
    CMappedFile& operator=(CMappedFile&& other) noexcept;

    // Releases any earlier mapping first. An empty file is refused before mapping (a zero-length mapping
    // cannot exist).
    Result Map(const std::string& path);
    // The same with the file `path` already opened read-only as `fd`, which the mapping then owns (and
    // closes when it is refused); -1 answers OpenFailed.
    Result Map(const std::string& path, int fd);
    // Unmaps and closes; false (and nothing released) when the system refuses.
    bool Unmap();

    // Reads `out.size()` bytes from `offset` through the open file rather than the mapping, which leaves
    // the mapping's pages untouched; false for a read error or a file that ends before them.
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const;

    // Whether part of the file was lost under the mapping (it shrank or could no longer be read), as far as
    // a read has met it, or the file was found changed: an atomic flag, cheap enough for every block of a
    // long job.
    bool Lost() const;
    // Whether nothing read from the file may be shown now: part of it was lost, it is no longer the one
    // mapped (its name leads to another file or none, its size changed, or its modification time changed
    // and its bytes with it), it is being changed, it was asked and has not answered yet, or its file system
    // does not answer. The bytes past a shortened file's end on its last page read as zeros without a fault,
    // and a file written over in place shows its new bytes under the old header, so nothing read from it
    // may be used once this says so. Never calls into the file system on the calling thread (Check).
    // A new time alone (a touch, a backup tool restoring times, the same bytes copied over it) is no loss
    // when the fingerprint taken at the mapping still matches; the new time is the one known from then on.
    bool CheckLost() const;
    // After the program itself wrote into the file in place (the header save, also another document's on
    // the same file): its new modification time and bytes are taken as the mapping's, so that the write is
    // no change. False (and marked lost) when the file is no longer the one mapped.
    bool TakeOwnWrite();
    // The file as one stat finds it.
    struct FileState {
        bool Found = false;
        std::uint64_t Device = 0;
        std::uint64_t Inode = 0;
        std::int64_t Size = 0;
        std::int64_t Modified = 0;  // nanoseconds
        std::int64_t Changed = 0;   // the change time (ctime), nanoseconds
        bool operator==(const FileState&) const = default;
    };
    // What an ask found of the file.
    struct FileAnswer {
        FileState State;
        bool SameFile = false;   // the name (or the open file) still leads to the mapped file at its size
        bool SameBytes = false;  // and its bytes give the fingerprint, when its times were not the known ones
        std::uint64_t Generation = 0;
        std::uint64_t Cuts = 0;  // the reads that had met a cut when the ask was made
    };
    // An ask of the file that shares nothing with the mapping: copies of what it compares and a descriptor
    // of its own. Made on the thread that owns the mapping, run on any thread (it may wait as long as the
    // file system does not answer, and outlive the mapping), its answer taken back by Judge.
    class FileAsk {
    public:
        FileAsk() = default;
        ~FileAsk();
        FileAsk(FileAsk&& other) noexcept;
        FileAsk& operator=(FileAsk&& other) noexcept;
        FileAsk(const FileAsk&) = delete;
        FileAsk& operator=(const FileAsk&) = delete;
        // The ask's descriptor is closed before it counts as answered: a close may wait on the file
        // system as well.
        FileAnswer Run() const;
        // Runs the ask and has the mapping judge the answer, when the mapping still exists; Intact when it
        // does not. The ask stays under way until the answer is judged.
        Judged RunAndJudge() const;
        const std::string& Path() const { return path_; }

    private:
        friend class CMappedFile;
        struct Pending;
        // The ask's calls into the file system; its descriptor closed.
        FileAnswer Ask() const;
        // The ask is no longer under way.
        void Done() const;
        std::string path_;
        std::shared_ptr<Pending> pending_;  // shared with the mapping, which the ask may outlive
        mutable bool counted_ = false;
        std::uint64_t seq_ = 0;  // the order it was made in
        mutable int fd_ = -1;
        bool byOpenFile_ = false;
        std::uint64_t device_ = 0;
        std::uint64_t inode_ = 0;
        std::uint64_t size_ = 0;
        std::int64_t modified_ = 0;
        std::int64_t changed_ = 0;
        std::uint64_t generation_ = 0;
        std::uint64_t cuts_ = 0;
        std::uint64_t cutAt_ = ~std::uint64_t{0};  // the page a read faulted on, to be read again
        std::vector<std::array<std::uint64_t, 3>> ranges_;  // offset, length, hash
    };
    // Without a system call but dup: an ask of the mapped file as it is known now; one that asks nothing
    // (its answer judged intact) when nothing is mapped. The ask is under way (AskUnderWay) from here
    // until it has run or is destroyed unrun.
    FileAsk PrepareAsk() const;
    // Two asks at least this far apart that find the file in the same state have it settled.
    static constexpr int kSettleMs = 200;
    // A file still changing this long after a change was first found is judged as it then stands.
    static constexpr int kChangingMs = 2000;
    // An ask not back after this long: the file system does not answer.
    static constexpr int kAnswerMs = 1000;
    // Takes an ask's answer, on any thread: a file the same, or only its times new over the same bytes,
    // is intact; a change is judged lost once asks at least kSettleMs apart find the file in the same
    // state (a copy over it first cuts it to nothing, then writes it again), or kChangingMs after it was
    // first found whatever the file does (a logger appending to it). Until then the mapping is unsettled,
    // which CheckLost answers as lost without marking it. An answer to an ask made before the program's
    // own write is asked again.
    Judged Judge(const FileAnswer& answer) const;
    // What is known of the file, asking it only on a thread of its own: the last answer when it came back
    // less than kFreshMs ago; otherwise an ask is started on a thread (unless one is under way) and waited
    // for at most kQuickMs. An ask not back by then is answered Unsettled (nothing of it may be shown yet);
    // its own thread judges it when it comes back.
    Judged Check() const;
    // For a job before it hands on what it read: Check, and while the file is unsettled, asked again until
    // it is judged (at most about kChangingMs). Lost is marked. A file whose file system does not answer is
    // taken as it was last known. A job that may have read over a cut is lost too, though its bytes were
    // found the same and mapped back: a cut standing as it ends, or mapped back while long work ran
    // (common/program_end.h) without a moment of none since, or with one, that stretch's end, and none since.
    Judged Settle() const;
    // For a close: asks the file anew and waits (at most about kChangingMs, asking only on threads) until
    // it is judged: Whole, Lost (marked) or NotAnswering once an ask has been out kAnswerMs.
    Known Judgement() const;
    // Whether the file's name led to a file at the last answer, asked anew on a thread and waited for (at
    // most kAnswerMs) when that answer is not fresh; false when no answer comes.
    bool NameLeadsToFile() const;
    // An answer this recent is taken as the file's state without asking again.
    static constexpr int kFreshMs = 100;
    // How long Check waits for the ask it started.
    static constexpr int kQuickMs = 50;
    // Whether an ask found the file changed and no later one has judged it yet.
    bool Unsettled() const { return unsettled_.load(); }
    // Whether a read met the file cut short (or unreadable) under the mapping: it read zeros there, and so
    // does every read of that part until the file is judged. Nothing of it may be shown meanwhile. Judged
    // the same bytes again (a copy of them over it cuts it for a moment), they are mapped back and the
    // mapping is whole; other bytes, or none, mark it lost.
    bool Cut() const;
    // Whether an ask of the file has not come back yet, and whether one has been out kAnswerMs or more.
    bool AskUnderWay() const;
    bool NotAnswering() const;
    // Waits until no ask of the file is under way, but not past the moment one has been out kAnswerMs;
    // whether none is under way then.
    bool WaitAnswered() const;
    // What is known of the file without asking it.
    Known State() const;
    // The calls into the file system that an ask of the file (or the watch of it) makes, any of which a
    // file system that stops answering may hold.
    enum class FileCall {
        Stat,   // the ask's stat of the name (or of the open file)
        Read,   // the fingerprint's reads, where the times differ
        Close,  // the close of a descriptor of the file: the ask's own, or the mapping's
        Watch,  // the watch's lookup of the name as it is set
    };
    // Tests: `hook` is called with the path and the call before each such call, on whichever thread makes
    // it; empty for none. Safe to set while asks run.
    static void SetBeforeCall(std::function<void(const std::string& path, FileCall call)> hook);
    static void CallBefore(const std::string& path, FileCall call);
    // The same for the lookups of the name only (Stat and Watch).
    static void SetBeforeStat(std::function<void(const std::string& path)> hook);
    // The program's own file (a joined recording in its folder) is judged by the open file rather than by
    // its name: a temporary-folder cleaner may remove the name while the mapping stays whole.
    void JudgeByOpenFile() { byOpenFile_.store(true); }
    // Whether both map the same file.
    bool SameFile(const CMappedFile& other) const
    {
        return data_ != nullptr && other.data_ != nullptr && device_ == other.device_ && inode_ == other.inode_;
    }
    // Whether `path` leads to a regular file other than the mapped one.
    bool NameLeadsToOtherFile(const std::string& path) const;
    // The leading `bytes` of the file (the header a loader read) are part of the fingerprint too.
    void FingerprintLeading(std::uint64_t bytes);

    bool IsMapped() const { return data_ != nullptr; }
    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }
    const std::string& Path() const { return path_; }

private:
    // What proves the file's bytes unchanged without reading a large recording whole: the hash of each of
    // a few ranges, the whole file when it is small, else its start, its end and blocks spread between.
    struct FingerprintRange {
        std::uint64_t Offset = 0;
        std::uint64_t Length = 0;
        std::uint64_t Hash = 0;
    };
    // The start, the blocks between and the end at most: held in place, so that a mapping allocates nothing.
    class FingerprintRanges {
    public:
        void push_back(const FingerprintRange& range) { items_[count_++] = range; }
        void clear() { count_ = 0; }
        bool empty() const { return count_ == 0; }
        FingerprintRange& front() { return items_[0]; }
        const FingerprintRange& front() const { return items_[0]; }
        FingerprintRange* begin() { return items_.data(); }
        FingerprintRange* end() { return items_.data() + count_; }
        const FingerprintRange* begin() const { return items_.data(); }
        const FingerprintRange* end() const { return items_.data() + count_; }

    private:
        std::array<FingerprintRange, 34> items_{};
        std::size_t count_ = 0;
    };
    void Reset();
    // Whether `path_` (or the open file, for the program's own) still leads to the mapped file at its
    // mapped size; its modification and change times then.
    bool StatMapped(std::int64_t& modified, std::int64_t& changed) const;
    // The fingerprint of the file's bytes now; a range that cannot be read gets a hash no read gives.
    void TakeFingerprint();
    // An ask of the file as PrepareAsk makes it; with `alone`, none when another is under way.
    FileAsk MakeAsk(bool alone, bool& made) const;
    // Starts an ask on a thread of its own unless one is under way (then once it is back), and waits at
    // most `ms` for an answer judged after the call began, with `own` one of the ask it made; whether one was.
    bool AskAndWait(int ms, bool own) const;
    // Whether the last answer came back less than kFreshMs ago.
    bool Fresh() const;
    // Maps the file's bytes back over the zero pages of a cut; false when the system refuses.
    bool Restore() const;
    // Whether a cut was mapped back within the stretch of long work running now, or the one that has just
    // ended: a job of it may have read the zeros.
    bool RestoredDuringWork() const;
    static constexpr std::uint64_t kNoWork = ~std::uint64_t{0};
    static constexpr std::int64_t kNoTime = INT64_MIN;

    int fd_ = -1;
    int guard_ = -1;  // the mapping's ticket with the guard
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::string path_;
    // The file as it was mapped.
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    // Nanoseconds; a header save on the interface thread and a time-only change found by any thread set it anew.
    mutable std::atomic<std::int64_t> modified_{0};
    mutable std::atomic<std::int64_t> changed_{0};
    // Counts the fingerprints taken and the times made known: an ask made before one is out of date.
    mutable std::atomic<std::uint64_t> generation_{0};
    mutable std::atomic<bool> unsettled_{false};
    mutable std::atomic<std::uint64_t> restoredInWork_{kNoWork};  // see RestoredDuringWork
    // Whether the name led to a file at the last answer.
    mutable std::atomic<bool> nameFound_{true};
    // While unsettled (under fingerprintMutex_): what the last ask found and since when, and when the
    // change was first found.
    mutable FileState unsettledState_;
    mutable std::chrono::steady_clock::time_point unsettledSince_;
    mutable std::chrono::steady_clock::time_point changingSince_;
    // The asks under way; made with the mapping.
    std::shared_ptr<FileAsk::Pending> pending_;
    std::atomic<bool> byOpenFile_{false};  // set on the interface thread, read by any
    FingerprintRanges fingerprint_;
    // One thread at a time takes the fingerprint, makes an ask or judges an answer.
    mutable std::mutex fingerprintMutex_;
};

}  // namespace quon
