#include "document/mapped_file.h"

#include "common/program_end.h"
#include "common/repeatable_runs.h"
#include "document/mapping_guard.h"
#include "formats/header_journal.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace quon {

namespace {

constexpr std::size_t kMappingAlignment = std::size_t{2} << 20;

// Maps `size` bytes of `fd` read-only. A mapping of a large page or more starts on a large-page boundary
// (file offset 0 there too), so that whatever of the file the page cache holds in 2 MiB folios is mapped
// by one page-table entry per folio rather than 512: the first pass over a large recording then costs a
// small part of its page-table work. Some file systems place such mappings so by themselves, others not.
void* MapReadOnly(int fd, std::size_t size)
{
    if (size < kMappingAlignment)
        return ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    const std::size_t room = size + kMappingAlignment;
    void* reserved = ::mmap(nullptr, room, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED)
        return ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    const auto base = reinterpret_cast<std::uintptr_t>(reserved);
    const std::uintptr_t at = (base + kMappingAlignment - 1) & ~std::uintptr_t{kMappingAlignment - 1};
    void* view = ::mmap(reinterpret_cast<void*>(at), size, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0);
    if (view == MAP_FAILED) {
        ::munmap(reserved, room);
        return MAP_FAILED;
    }
    // The reserved room on either side goes back; the mapping's last page stays whole.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t end = (at + size + page - 1) & ~(page - 1);
    if (at > base)
        ::munmap(reserved, at - base);
    if (base + room > end)
        ::munmap(reinterpret_cast<void*>(end), base + room - end);
    return view;
}

std::int64_t ModifiedNs(const struct stat& st)
{
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// A tool that restores the modification time after writing (a copy keeping times) cannot set this one.
std::int64_t ChangedNs(const struct stat& st)
{
    return static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
}

// A file up to this size is fingerprinted whole; a larger one by its first and last kEdgeBytes and
// kSpreadBlocks blocks of kBlockBytes spread evenly between.
constexpr std::uint64_t kWholeFingerprint = std::uint64_t{1} << 20;
constexpr std::uint64_t kEdgeBytes = 64 * 1024;
constexpr std::uint64_t kBlockBytes = 4096;
constexpr std::uint64_t kSpreadBlocks = 32;
static_assert(kSpreadBlocks + 2 <= 34, "the fingerprint's ranges are held in place");
constexpr std::size_t kHashChunk = 16 * 1024;  // read on the stack
// No hash of read bytes: a range that could not be read never matches.
constexpr std::uint64_t kUnreadableHash = 0;

std::uint64_t Finish64(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// A fast hash of `bytes` in four lanes of words (a guard against accidental changes, not deliberate ones).
std::uint64_t HashChunk(std::span<const std::uint8_t> bytes, std::uint64_t seed)
{
    constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    std::uint64_t lanes[4] = {seed ^ 0x243F6A8885A308D3ull, seed ^ 0x13198A2E03707344ull,
                              seed ^ 0xA4093822299F31D0ull, seed ^ 0x082EFA98EC4E6C89ull};
    std::size_t at = 0;
    for (; at + 32 <= bytes.size(); at += 32)
        for (int k = 0; k < 4; ++k) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + at + 8 * static_cast<std::size_t>(k), 8);
            lanes[k] = std::rotl((lanes[k] ^ word) * kPrime, 31);
        }
    std::uint8_t tail[32] = {};
    std::memcpy(tail, bytes.data() + at, bytes.size() - at);
    for (int k = 0; k < 4; ++k) {
        std::uint64_t word = 0;
        std::memcpy(&word, tail + 8 * k, 8);
        lanes[k] = std::rotl((lanes[k] ^ word) * kPrime, 31);
    }
    std::uint64_t h = bytes.size();
    for (const std::uint64_t lane : lanes)
        h = Finish64(h ^ lane) * kPrime;
    return Finish64(h);
}

// The hash of the file's bytes `offset` .. `offset + length`, read through the file; kUnreadableHash when
// they cannot all be read.
std::uint64_t HashRange(int fd, std::uint64_t offset, std::uint64_t length)
{
    std::uint8_t buffer[kHashChunk];
    std::uint64_t hash = 0x6A09E667F3BCC908ull;
    while (length > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(length, kHashChunk));
        const std::span<std::uint8_t> chunk(buffer, n);
        if (!ReadFileAt(fd, offset, chunk))
            return kUnreadableHash;
        hash = HashChunk(chunk, hash);
        offset += n;
        length -= n;
    }
    return hash == kUnreadableHash ? 1 : hash;
}

// The test seam. Never destroyed: an ask or a closer may still run as the program ends.
struct BeforeCall {
    std::mutex mutex;
    std::shared_ptr<const std::function<void(const std::string&, CMappedFile::FileCall)>> hook;
};
BeforeCall& TheBeforeCall()
{
    static BeforeCall& seam = *new BeforeCall;
    return seam;
}

std::int64_t SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr std::int64_t kAnswerNs = std::int64_t{CMappedFile::kAnswerMs} * 1'000'000;
constexpr std::int64_t kFreshNs = std::int64_t{CMappedFile::kFreshMs} * 1'000'000;

// A file system that does not answer holds a close too (FUSE asks its daemon to flush): a descriptor of a
// recording is closed by a closer thread, never the caller. A closer held in a close leaves the next ones
// to another, so that a stuck card keeps no other file's descriptor open. Never destroyed: a closer may
// still be held when the program ends.
class CloserThreads {
public:
    void Close(int fd, const std::string& path)
    {
        if (RepeatableRuns()) {
            CMappedFile::CallBefore(path, CMappedFile::FileCall::Close);
            ::close(fd);
            return;
        }
        std::unique_lock lock(mutex_);
        queue_.push_back({fd, path});
        // A closer at work since a moment ago takes it next; one held longer may be held for good.
        if (idle_ > 0 || (busy_ > 0 && SteadyNs() - lastTaken_ < kHeldNs)) {
            lock.unlock();
            ready_.notify_one();
            return;
        }
        try {
            std::thread([this] { Work(); }).detach();
        } catch (const std::system_error&) {
            queue_.pop_back();
            lock.unlock();
            ::close(fd);  // no thread to be had: closed here rather than left open
        }
    }

private:
    void Work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            ready_.wait(lock, [this] { return !queue_.empty(); });
            --idle_;
            const auto [fd, path] = std::move(queue_.front());
            queue_.pop_front();
            ++busy_;
            lastTaken_ = SteadyNs();
            lock.unlock();
            CMappedFile::CallBefore(path, CMappedFile::FileCall::Close);
            ::close(fd);
            lock.lock();
            --busy_;
        }
    }
    static constexpr std::int64_t kHeldNs = 100'000'000;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::pair<int, std::string>> queue_;
    int idle_ = 0;
    int busy_ = 0;
    std::int64_t lastTaken_ = 0;
};

void CloseOffThread(int fd, const std::string& path)
{
    static CloserThreads& closers = *new CloserThreads;
    closers.Close(fd, path);
}

}  // namespace

// The asks of a mapping under way: how many, and since when the oldest of them (steady nanoseconds).
struct CMappedFile::FileAsk::Pending {
    std::atomic<int> count{0};
    std::atomic<std::int64_t> since{0};
    void Begin()
    {
        if (count.fetch_add(1) == 0)
            since = SteadyNs();
    }
    bool BeginAlone()
    {
        int none = 0;
        if (!count.compare_exchange_strong(none, 1))
            return false;
        since = SteadyNs();
        return true;
    }
    void End() { count.fetch_sub(1); }
    bool UnderWay() const { return count.load() > 0; }
    // The mapping that judges the answers, null once it is gone; and the answers judged, counted, and when
    // the last came back (steady nanoseconds). Under `mutex`, which no thread holds across a call into the
    // file system.
    std::mutex mutex;
    std::condition_variable answered;
    const CMappedFile* owner = nullptr;
    std::uint64_t judged = 0;
    std::uint64_t judgedSeq = 0;  // the latest ask judged, by the order they were made in
    std::atomic<std::uint64_t> made{0};
    std::atomic<std::int64_t> answeredAt{0};
    void SetOwner(const CMappedFile* mapping)
    {
        const std::lock_guard lock(mutex);
        owner = mapping;
    }
    // How long the asks have been under way; 0 for none.
    std::int64_t OutNs() const
    {
        const std::int64_t from = since.load();
        return count.load() > 0 ? std::max<std::int64_t>(SteadyNs() - from, 0) : 0;
    }
};

void CMappedFile::SetBeforeCall(std::function<void(const std::string&, FileCall)> hook)
{
    auto next = hook ? std::make_shared<const std::function<void(const std::string&, FileCall)>>(std::move(hook)) : nullptr;
    BeforeCall& seam = TheBeforeCall();
    const std::lock_guard lock(seam.mutex);
    seam.hook = std::move(next);
}

void CMappedFile::SetBeforeStat(std::function<void(const std::string&)> hook)
{
    if (!hook) {
        SetBeforeCall({});
        return;
    }
    SetBeforeCall([hook = std::move(hook)](const std::string& path, FileCall call) {
        if (call == FileCall::Stat || call == FileCall::Watch)
            hook(path);
    });
}

void CMappedFile::CallBefore(const std::string& path, FileCall call)
{
    std::shared_ptr<const std::function<void(const std::string&, FileCall)>> hook;
    {
        BeforeCall& seam = TheBeforeCall();
        const std::lock_guard lock(seam.mutex);
        hook = seam.hook;
    }
    if (hook)
        (*hook)(path, call);
}

CMappedFile::~CMappedFile()
{
    Unmap();
}

CMappedFile::CMappedFile(CMappedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      guard_(std::exchange(other.guard_, -1)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      path_(std::move(other.path_)),
      device_(other.device_),
      inode_(other.inode_),
      modified_(other.modified_.load()),
      changed_(other.changed_.load()),
      generation_(other.generation_.load()),
      unsettled_(other.unsettled_.exchange(false)),
      restoredInWork_(other.restoredInWork_.exchange(kNoWork)),
      unsettledState_(other.unsettledState_),
      unsettledSince_(other.unsettledSince_),
      changingSince_(other.changingSince_),
      pending_(std::move(other.pending_)),
      byOpenFile_(other.byOpenFile_.exchange(false)),
      fingerprint_(std::move(other.fingerprint_))
{
    nameFound_ = other.nameFound_.load();
    other.path_.clear();
    other.fingerprint_.clear();
    if (pending_)
        pending_->SetOwner(this);
}

CMappedFile& CMappedFile::operator=(CMappedFile&& other) noexcept
{
    if (this != &other) {
        Unmap();
        fd_ = std::exchange(other.fd_, -1);
        guard_ = std::exchange(other.guard_, -1);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        path_ = std::move(other.path_);
        other.path_.clear();
        device_ = other.device_;
        inode_ = other.inode_;
        modified_ = other.modified_.load();
        changed_ = other.changed_.load();
        generation_ = other.generation_.load();
        unsettled_ = other.unsettled_.exchange(false);
        restoredInWork_ = other.restoredInWork_.exchange(kNoWork);
        unsettledState_ = other.unsettledState_;
        unsettledSince_ = other.unsettledSince_;
        changingSince_ = other.changingSince_;
        pending_ = std::move(other.pending_);
        byOpenFile_ = other.byOpenFile_.exchange(false);
        fingerprint_ = std::move(other.fingerprint_);
        other.fingerprint_.clear();
        nameFound_ = other.nameFound_.load();
        if (pending_)
            pending_->SetOwner(this);
    }
    return *this;
}

void CMappedFile::Reset()
{
    fd_ = -1;
    guard_ = -1;
    data_ = nullptr;
    size_ = 0;
    path_.clear();
    device_ = 0;
    inode_ = 0;
    modified_ = 0;
    changed_ = 0;
    ++generation_;
    unsettled_ = false;
    restoredInWork_ = kNoWork;
    unsettledState_ = {};
    nameFound_ = true;
    if (pending_)
        pending_->SetOwner(nullptr);
    pending_.reset();
    byOpenFile_ = false;
    fingerprint_.clear();
}

CMappedFile::Result CMappedFile::Map(const std::string& path)
{
    Unmap();
    return Map(path, ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

CMappedFile::Result CMappedFile::Map(const std::string& path, int fd)
{
    Unmap();
    if (fd < 0)
        return Result::OpenFailed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return Result::OpenFailed;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    void* view = MapReadOnly(fd, size);
    if (view == MAP_FAILED) {
        ::close(fd);
        return Result::MapFailed;
    }
    fd_ = fd;
    data_ = static_cast<const std::uint8_t*>(view);
    size_ = size;
    path_ = path;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    modified_ = ModifiedNs(st);
    changed_ = ChangedNs(st);
    guard_ = mapping_guard::Register(data_, size_);
    pending_ = std::make_shared<FileAsk::Pending>();
    pending_->SetOwner(this);
    // The fingerprint belongs to the times known: one written meanwhile is taken again with its new times.
    for (int tries = 0; tries < 3; ++tries) {
        TakeFingerprint();
        struct stat now {};
        if (::fstat(fd_, &now) != 0 || (ModifiedNs(now) == modified_.load() && ChangedNs(now) == changed_.load()))
            break;
        modified_ = ModifiedNs(now);
        changed_ = ChangedNs(now);
    }
    return Result::Mapped;
}

void CMappedFile::TakeFingerprint()
{
    FingerprintRanges ranges;
    if (size_ <= kWholeFingerprint) {
        ranges.push_back({0, size_, 0});
    } else {
        ranges.push_back({0, kEdgeBytes, 0});
        const std::uint64_t first = kEdgeBytes;
        const std::uint64_t last = size_ - kEdgeBytes - kBlockBytes;
        for (std::uint64_t k = 0; k < kSpreadBlocks; ++k) {
            const std::uint64_t at = first + (last - first) / (kSpreadBlocks - 1) * k;
            ranges.push_back({at & ~(kBlockBytes - 1), kBlockBytes, 0});
        }
        ranges.push_back({size_ - kEdgeBytes, kEdgeBytes, 0});
    }
    // A leading range asked for beyond the first stays in the fingerprint.
    for (const FingerprintRange& kept : fingerprint_)
        if (kept.Offset == 0 && kept.Length > ranges.front().Length && kept.Length <= size_)
            ranges.front().Length = kept.Length;
    for (FingerprintRange& range : ranges)
        range.Hash = HashRange(fd_, range.Offset, range.Length);
    fingerprint_ = std::move(ranges);
    ++generation_;
}

void CMappedFile::FingerprintLeading(std::uint64_t bytes)
{
    const std::lock_guard lock(fingerprintMutex_);
    if (fd_ < 0 || fingerprint_.empty() || bytes > size_ || bytes <= fingerprint_.front().Length)
        return;
    fingerprint_.front().Length = bytes;
    fingerprint_.front().Hash = HashRange(fd_, 0, bytes);
    ++generation_;
}

bool CMappedFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    return fd_ >= 0 && ReadFileAt(fd_, offset, out);
}

bool CMappedFile::Lost() const
{
    return mapping_guard::IsLost(guard_);
}

bool CMappedFile::StatMapped(std::int64_t& modified, std::int64_t& changed) const
{
    CallBefore(path_, FileCall::Stat);
    struct stat st {};
    if ((byOpenFile_.load() ? ::fstat(fd_, &st) : ::stat(path_.c_str(), &st)) != 0 || st.st_dev != device_ || st.st_ino != inode_ || st.st_size < 0 ||
        static_cast<std::uint64_t>(st.st_size) != size_)
        return false;
    modified = ModifiedNs(st);
    changed = ChangedNs(st);
    return true;
}

bool CMappedFile::NameLeadsToOtherFile(const std::string& path) const
{
    struct stat st {};
    return data_ != nullptr && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_dev != device_ || st.st_ino != inode_);
}

bool CMappedFile::CheckLost() const
{
    return data_ != nullptr && (Check() != Judged::Intact || NotAnswering());
}

bool CMappedFile::Fresh() const
{
    const std::int64_t at = pending_ ? pending_->answeredAt.load() : 0;
    // Where no time may pass, an answer stays fresh.
    return at != 0 && (RepeatableRuns() || SteadyNs() - at < kFreshNs);
}

bool CMappedFile::AskAndWait(int ms, bool own) const
{
    if (!pending_)
        return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::uint64_t before = 0;
    {
        const std::lock_guard lock(pending_->mutex);
        before = pending_->judged;
    }
    std::uint64_t mine = 0;
    for (;;) {
        if (mine == 0) {
            bool made = false;
            FileAsk ask = MakeAsk(true, made);
            if (made) {
                mine = ask.seq_;
                if (RepeatableRuns()) {
                    ask.RunAndJudge();
                    continue;
                }
                try {
                    std::thread([ask = std::move(ask)] { ask.RunAndJudge(); }).detach();
                } catch (const std::system_error&) {
                    return false;  // no thread to be had now: asked another time
                }
            }
        }
        std::unique_lock lock(pending_->mutex);
        const auto answered = [&] { return own ? mine != 0 && pending_->judgedSeq >= mine : pending_->judged != before; };
        // Another's ask out: looked at again now and then, to make one's own once it is back.
        if (pending_->answered.wait_until(lock, std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(5)),
                                          answered))
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
    }
}

CMappedFile::Judged CMappedFile::Check() const
{
    if (data_ == nullptr)
        return Judged::Intact;
    if (Lost())
        return Judged::Lost;
    // Asked, not back: nothing of it may be shown until it is. A read that met a cut has it asked anew,
    // whatever the last answer said.
    const bool cut = Cut();
    if ((cut || !Fresh()) && (NotAnswering() || !AskAndWait(kQuickMs, cut)))
        return Judged::Unsettled;
    if (Lost())
        return Judged::Lost;
    return unsettled_.load() || Cut() ? Judged::Unsettled : Judged::Intact;
}

CMappedFile::Known CMappedFile::Judgement() const
{
    // An answer from before the call may come from before the file system stopped: asked anew.
    if (data_ != nullptr && !Lost() && !AskAndWait(kAnswerMs, true))
        return Known::NotAnswering;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kChangingMs + 2 * kSettleMs);
    for (;;) {
        if (data_ == nullptr)
            return Known::Whole;
        const Judged judged = Check();
        if (judged == Judged::Lost)
            return Known::Lost;
        if (NotAnswering())
            return Known::NotAnswering;
        if (judged == Judged::Intact)
            return Known::Whole;
        // Still changing past its time though asked (the asks themselves judge that): judged as it stands.
        if (std::chrono::steady_clock::now() >= until) {
            if (!unsettled_.load())
                return Known::NotAnswering;
            mapping_guard::MarkLost(guard_);
            return Known::Lost;
        }
        if (Fresh())
            std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs / 4));
    }
}

CMappedFile::Judged CMappedFile::Settle() const
{
    // Zero pages over a cut, read by the job or not: what it made may hold them, even once the file's
    // bytes are found the same and mapped back.
    const bool cut = Cut();
    switch (Judgement()) {
    case Known::Whole:
        if (!cut && !RestoredDuringWork())
            return Judged::Intact;
        mapping_guard::MarkLost(guard_);
        return Judged::Lost;
    case Known::Lost: return Judged::Lost;
    case Known::NotAnswering: break;
    case Known::Changing: break;
    }
    // What it read came back from it: whole as it was last known; a change found before is judged as it
    // stands.
    if (!unsettled_.load() && !cut && !Cut())
        return Judged::Intact;
    mapping_guard::MarkLost(guard_);
    return Judged::Lost;
}

bool CMappedFile::NameLeadsToFile() const
{
    if (data_ == nullptr)
        return false;
    if (!Fresh() && (NotAnswering() || !AskAndWait(kAnswerMs, false)))
        return false;
    return nameFound_.load();
}

bool CMappedFile::AskUnderWay() const
{
    return pending_ && pending_->UnderWay();
}

bool CMappedFile::NotAnswering() const
{
    return pending_ && pending_->OutNs() >= kAnswerNs;
}

bool CMappedFile::WaitAnswered() const
{
    while (AskUnderWay()) {
        if (NotAnswering())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

CMappedFile::Known CMappedFile::State() const
{
    if (data_ == nullptr)
        return Known::Whole;
    if (Lost())
        return Known::Lost;
    if (NotAnswering())
        return Known::NotAnswering;
    return unsettled_.load() || Cut() ? Known::Changing : Known::Whole;
}

bool CMappedFile::Cut() const
{
    return mapping_guard::IsCut(guard_);
}

bool CMappedFile::RestoredDuringWork() const
{
    const std::uint64_t period = restoredInWork_.load();
    if (period == kNoWork)
        return false;
    // Within that stretch of work still, or just after it: a job that settles once its progress window
    // has gone.
    return LongWorkPeriod() == (LongWorkRunning() ? period : period + 1);
}

bool CMappedFile::Restore() const
{
    // A read that faults from here on marks it cut anew and has it judged again.
    mapping_guard::ClearCut(guard_);
    void* at = ::mmap(const_cast<std::uint8_t*>(data_), size_, PROT_READ, MAP_SHARED | MAP_FIXED, fd_, 0);
    if (at == MAP_FAILED)
        return false;
    // A job at work now may have read the zeros: its end finds that (Settle).
    restoredInWork_ = LongWorkRunning() ? LongWorkPeriod() : kNoWork;
    return true;
}

bool CMappedFile::TakeOwnWrite()
{
    if (data_ == nullptr || Lost())
        return false;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    if (StatMapped(modified, changed)) {
        const std::lock_guard lock(fingerprintMutex_);
        modified_ = modified;
        changed_ = changed;
        TakeFingerprint();
        return true;
    }
    mapping_guard::MarkLost(guard_);
    return false;
}

CMappedFile::FileAsk::~FileAsk()
{
    Done();
    if (fd_ >= 0)
        CloseOffThread(fd_, path_);
}

void CMappedFile::FileAsk::Done() const
{
    if (counted_ && pending_)
        pending_->End();
    counted_ = false;
}

CMappedFile::FileAsk::FileAsk(FileAsk&& other) noexcept
    : path_(std::move(other.path_)),
      pending_(std::move(other.pending_)),
      counted_(std::exchange(other.counted_, false)),
      seq_(other.seq_),
      fd_(std::exchange(other.fd_, -1)),
      byOpenFile_(other.byOpenFile_),
      device_(other.device_),
      inode_(other.inode_),
      size_(other.size_),
      modified_(other.modified_),
      changed_(other.changed_),
      generation_(other.generation_),
      cuts_(other.cuts_),
      cutAt_(other.cutAt_),
      ranges_(std::move(other.ranges_))
{
}

CMappedFile::FileAsk& CMappedFile::FileAsk::operator=(FileAsk&& other) noexcept
{
    if (this != &other) {
        Done();
        if (fd_ >= 0)
            CloseOffThread(fd_, path_);
        path_ = std::move(other.path_);
        pending_ = std::move(other.pending_);
        counted_ = std::exchange(other.counted_, false);
        seq_ = other.seq_;
        fd_ = std::exchange(other.fd_, -1);
        byOpenFile_ = other.byOpenFile_;
        device_ = other.device_;
        inode_ = other.inode_;
        size_ = other.size_;
        modified_ = other.modified_;
        changed_ = other.changed_;
        generation_ = other.generation_;
        cuts_ = other.cuts_;
        cutAt_ = other.cutAt_;
        ranges_ = std::move(other.ranges_);
    }
    return *this;
}

CMappedFile::FileAnswer CMappedFile::FileAsk::Ask() const
{
    FileAnswer answer;
    answer.Generation = generation_;
    answer.Cuts = cuts_;
    if (fd_ < 0) {
        answer.SameFile = answer.SameBytes = true;
        return answer;
    }
    CallBefore(path_, FileCall::Stat);
    struct stat st {};
    if ((byOpenFile_ ? ::fstat(fd_, &st) : ::stat(path_.c_str(), &st)) == 0)
        answer.State = {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                        static_cast<std::int64_t>(st.st_size), ModifiedNs(st), ChangedNs(st)};
    const FileState& now = answer.State;
    answer.SameFile = now.Found && now.Device == device_ && now.Inode == inode_ && now.Size >= 0 &&
                      static_cast<std::uint64_t>(now.Size) == size_;
    const bool sameTimes = now.Modified == modified_ && now.Changed == changed_;
    if (answer.SameFile && !sameTimes)
        CallBefore(path_, FileCall::Read);
    answer.SameBytes = answer.SameFile &&
                       (sameTimes || std::all_of(ranges_.begin(), ranges_.end(), [this](const auto& range) {
                            return range[2] != kUnreadableHash && HashRange(fd_, range[0], range[1]) == range[2];
                        }));
    // The page a read faulted on must read now too: a card's bad block outside the fingerprint would
    // fault again at every draw.
    if (answer.SameBytes && cutAt_ < size_) {
        std::uint8_t page[4096];
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof page, size_ - cutAt_));
        answer.SameBytes = ReadFileAt(fd_, cutAt_, std::span<std::uint8_t>(page, n));
    }
    CallBefore(path_, FileCall::Close);
    ::close(std::exchange(fd_, -1));
    return answer;
}

CMappedFile::FileAnswer CMappedFile::FileAsk::Run() const
{
    FileAnswer answer = Ask();
    Done();
    return answer;
}

CMappedFile::Judged CMappedFile::FileAsk::RunAndJudge() const
{
    const FileAnswer answer = Ask();
    Judged judged = Judged::Intact;
    if (pending_) {
        {
            const std::lock_guard lock(pending_->mutex);
            if (pending_->owner)
                judged = pending_->owner->Judge(answer);
            ++pending_->judged;
            pending_->judgedSeq = std::max(pending_->judgedSeq, seq_);
        }
        pending_->answered.notify_all();
    }
    Done();
    return judged;
}

CMappedFile::FileAsk CMappedFile::PrepareAsk() const
{
    bool made = false;
    return MakeAsk(false, made);
}

CMappedFile::FileAsk CMappedFile::MakeAsk(bool alone, bool& made) const
{
    FileAsk ask;
    made = false;
    if (data_ == nullptr || fd_ < 0 || !pending_)
        return ask;
    const std::lock_guard lock(fingerprintMutex_);
    if (!alone)
        pending_->Begin();
    else if (!pending_->BeginAlone())
        return ask;
    ask.pending_ = pending_;
    ask.counted_ = true;
    ask.seq_ = ++pending_->made;
    ask.fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (ask.fd_ < 0)
        return ask;  // no descriptor to spare: asked another time
    made = true;
    ask.path_ = path_;
    ask.byOpenFile_ = byOpenFile_.load();
    ask.device_ = device_;
    ask.inode_ = inode_;
    ask.size_ = size_;
    ask.modified_ = modified_.load();
    ask.changed_ = changed_.load();
    ask.cuts_ = mapping_guard::Cuts(guard_);
    ask.cutAt_ = mapping_guard::CutAt(guard_);
    // A cut file's bytes are read whatever its times: a card's pages that cannot be read keep them.
    if (mapping_guard::IsCut(guard_))
        ask.modified_ = ask.changed_ = kNoTime;
    ask.generation_ = generation_.load();
    ask.ranges_.reserve(static_cast<std::size_t>(fingerprint_.end() - fingerprint_.begin()));
    for (const FingerprintRange& range : fingerprint_)
        ask.ranges_.push_back({range.Offset, range.Length, range.Hash});
    return ask;
}

CMappedFile::Judged CMappedFile::Judge(const FileAnswer& answer) const
{
    if (data_ == nullptr)
        return Judged::Intact;
    const std::lock_guard lock(fingerprintMutex_);
    if (answer.Generation != generation_.load())
        return Lost() ? Judged::Lost : unsettled_.load() ? Judged::Unsettled : Judged::Intact;  // asked again anyway
    nameFound_ = answer.State.Found;
    pending_->answeredAt = SteadyNs();
    if (Lost())
        return Judged::Lost;
    if (answer.SameFile && answer.SameBytes) {
        if (mapping_guard::IsCut(guard_)) {
            // A read met a cut since the ask was made: the answer may be from before it.
            if (answer.Cuts != mapping_guard::Cuts(guard_))
                return Judged::Unsettled;
            // The same bytes again (a copy of them over it): they are mapped back over the zeros.
            if (!Restore()) {
                mapping_guard::MarkLost(guard_);
                return Judged::Lost;
            }
        }
        modified_ = answer.State.Modified;
        changed_ = answer.State.Changed;
        unsettled_ = false;
        return Judged::Intact;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!unsettled_.load()) {
        unsettledState_ = answer.State;
        unsettledSince_ = changingSince_ = now;
        unsettled_ = true;
        return Judged::Unsettled;
    }
    const bool settled = answer.State == unsettledState_ && now - unsettledSince_ >= std::chrono::milliseconds(kSettleMs);
    if (settled || now - changingSince_ >= std::chrono::milliseconds(kChangingMs)) {
        mapping_guard::MarkLost(guard_);
        return Judged::Lost;
    }
    if (answer.State != unsettledState_) {
        unsettledState_ = answer.State;
        unsettledSince_ = now;
    }
    return Judged::Unsettled;
}

bool CMappedFile::Unmap()
{
    if (data_ == nullptr && fd_ < 0)
        return true;
    // An ask still out judges nothing of this mapping any more.
    if (pending_)
        pending_->SetOwner(nullptr);
    if (data_ != nullptr) {
        mapping_guard::Unregister(guard_);
        guard_ = -1;
        if (::munmap(const_cast<std::uint8_t*>(data_), size_) != 0) {
            if (pending_)
                pending_->SetOwner(this);
            return false;
        }
        data_ = nullptr;
    }
    if (fd_ >= 0)
        CloseOffThread(fd_, path_);
    Reset();
    return true;
}

}  // namespace quon
