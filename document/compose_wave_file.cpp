#include "document/compose_wave_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/file_path.h"
#include "common/repeatable_runs.h"
#include "common/replace_file.h"
#include "document/file_check.h"
#include "document/mapped_file.h"
#include "document/safe_file_writer.h"
#include "formats/header_block_store.h"
#include "formats/header_cells.h"
#include "formats/header_journal.h"
#include "formats/load_archive.h"
#include "formats/wave_head_info.h"
#include "resources/string_table.h"

namespace quon {

namespace {

constexpr std::size_t kBlock = 512;
// Bytes of output collected before each write: whole records, at least 100 of them.
constexpr std::size_t kWriteChunk = std::size_t{1} << 20;
constexpr std::size_t kFillSlice = std::size_t{16} << 10;
constexpr std::size_t kNameChars = 47;

// One source as the writer uses it: its mapping, the first block's cells and its record layout as the
// recording's own loader lays it out.
struct ReadOnlyFd {
    int fd = -1;
    ReadOnlyFd() = default;
    ReadOnlyFd(const ReadOnlyFd&) = delete;
    ReadOnlyFd& operator=(const ReadOnlyFd&) = delete;
    ~ReadOnlyFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct ComposeSource {
    CMappedFile Map;  // the header, as the loader reads it
    ReadOnlyFd File;  // the records
    std::string Model;       // cells, all 12 characters
    std::string Function;
    std::string Mode;
    std::string TimePerDiv;
    std::int64_t HeaderBlocks = 0;
    std::int64_t Samples = 0;
    std::int64_t Trigger = 0;  // trigger position + the entry's offset
    std::size_t RecordSize = 0;
    std::size_t AnalogBytes = 0;
    int LogicUnits = 0;
    int FirstNibble = 0;       // running number of its first logic unit in the joined records
    std::int64_t Shift = 0;    // source record of joined record 0
};

std::string Cell12(std::span<const std::uint8_t> block, int n)
{
    const std::size_t at = static_cast<std::size_t>(n) * kCellSize;
    if (at + kCellSize > block.size())
        return {};
    return std::string(reinterpret_cast<const char*>(block.data() + at), kCellSize);
}

std::int64_t CellInt64(std::span<const std::uint8_t> block, int n)
{
    return LeadingInt(GetCellText12(block, n));
}

void PutCell(std::span<std::uint8_t> block, int n, std::string_view text)
{
    const std::size_t at = static_cast<std::size_t>(n) * kCellSize;
    std::memcpy(block.data() + at, text.data(), std::min<std::size_t>(text.size(), kCellSize));
}

void PutCell(std::span<std::uint8_t> block, int n, std::int64_t value)
{
    PutCell(block, n, std::to_string(value));
}

// A bit per channel slot (or unit) that the use-map text marks saved, among the first `count`.
std::uint64_t MapBits(const std::string& map, int count)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < count && i < 64 && static_cast<std::size_t>(i) < map.size(); ++i)
        if (map[static_cast<std::size_t>(i)] == '1')
            bits |= std::uint64_t{1} << i;
    return bits;
}

// 0 when the joined-file loader, which gives every source a fixed number of channel and logic slots and
// reads their use maps there, finds exactly the channels and units the recording's own loader saw; else
// the message id: a channel or unit past the source's share has no slot to be read from.
int JoinedSlotsAgree(const CWaveHeadInfo& head, std::span<const std::uint8_t> first)
{
    const int channelStride = JoinedChannelStrideFor(head.Machine);
    std::uint64_t analog = 0;
    for (int ch = 0; ch < static_cast<int>(head.AnalogChannelCount); ++ch) {
        if (!head.IsAnalogChannelSaved(ch))
            continue;
        if (ch >= channelStride)
            return 20149;
        analog |= std::uint64_t{1} << ch;
    }
    std::uint64_t logic = 0;
    for (int u = 0; u < static_cast<int>(head.LogicUnitCount); ++u) {
        if (!head.IsLogicUnitSaved(u, 1))
            continue;
        if (u >= kJoinedLogicStride)
            return 20148;
        logic |= std::uint64_t{1} << u;
    }
    const bool agree = analog == MapBits(GetCellTrimmed(first, 34), channelStride) &&
                       logic == MapBits(GetCellTrimmed(first, 39), kJoinedLogicStride);
    return agree ? 0 : 20136;
}

// Maps a source read-only and reads what the writer needs. 0 on success, else the message id.
// Opens a source read-only: mapped whole (its header is read there) and a descriptor that its records are
// read through. Both are released with the source.
bool MapComposeSourceFile(const std::string& path, ComposeSource& s)
{
    if (s.Map.Map(path) != CMappedFile::Result::Mapped)
        return false;
    s.File.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    return s.File.fd >= 0;
}

int OpenSource(const ComposeFileEntry& entry, ComposeSource& s)
{
    if (!MapComposeSourceFile(entry.Path, s))
        return 20138;
    const auto bytes = s.Map.Bytes();
    if (bytes.size() < kBlock)
        return 20136;
    const auto first = bytes.first(kBlock);
    auto head = std::make_unique<CWaveHeadInfo>();
    head->Serialize(LoadArchive{bytes, entry.Path, nullptr});
    if (!head->LoadStatus || head->Joined || head->RealTime || head->Format != DataFormat1)
        return 20136;
    s.Model = Cell12(first, 2);
    s.Function = Cell12(first, 4);
    s.Mode = Cell12(first, 5);
    s.TimePerDiv = Cell12(first, 11);
    // Counted as the recording's own loader and the joined-file loader count it.
    s.HeaderBlocks = GetCellInt(first, 1);
    s.Samples = CellInt64(first, 6);
    s.Trigger = ComposeAlignmentPosition(first, entry.Offset);
    s.RecordSize = static_cast<std::size_t>(std::max(0, head->RecordSize[0]));
    s.AnalogBytes = 2 * static_cast<std::size_t>(std::max(0, head->SavedAnalogCount));
    s.LogicUnits = std::max(0, head->SavedLogicUnitCount);
    return head->Function == FunctionMem ? JoinedSlotsAgree(*head, first) : 0;
}

// Message ids of a source's own failures beside the string table's.
constexpr int kFewerSamples = -1;  // ends before the records its header states
constexpr int kUnreadable = -2;    // cannot be read

// The source must hold its header and every record it claims: nothing is ever read past the mapping.
// 0, or why not: 20136 for a header that does not add up, kFewerSamples for records missing.
int CheckHoldsItsRecords(const ComposeSource& s)
{
    const auto size = static_cast<std::uint64_t>(s.Map.Size());
    if (s.HeaderBlocks < 1 || s.Samples < 0 || s.AnalogBytes + (s.LogicUnits + 1) / 2 > s.RecordSize)
        return 20136;
    const auto header = static_cast<std::uint64_t>(s.HeaderBlocks) * kBlock;
    if (header > size)
        return kFewerSamples;
    const auto records = static_cast<std::uint64_t>(s.Samples);
    return s.RecordSize == 0 || records <= (size - header) / s.RecordSize ? 0 : kFewerSamples;
}

std::span<const std::uint8_t> AsBytes(const std::string& cell)
{
    return {reinterpret_cast<const std::uint8_t*>(cell.data()), cell.size()};
}

int CheckAgainstFirst(const ComposeSource& s, const ComposeSource& first)
{
    if (s.Model != first.Model)
        return 20139;
    if (s.TimePerDiv != first.TimePerDiv)
        return 20140;
    if (TrimText(GetCellText12(AsBytes(s.Function), 0)) != "MEM")
        return 20147;
    if (s.Function != first.Function)
        return 20141;
    if (TrimText(GetCellText12(AsBytes(s.Mode), 0)) == "CONT")
        return 20142;
    return 0;
}

void Show(IMessageSink& messages, int id, const std::string& path = {})
{
    messages.Show(path.empty() ? LoadString(id) : FormatString(id, path), MsgIcon::Warning, MsgButtons::Ok);
}

// A source that ends before the records its header states (cut short before or during the join) is told
// as the open tells it, and one that cannot be read as an open recording lost under the program is.
void ShowSourceFailure(IMessageSink& messages, int id, const std::string& path)
{
    if (id == kFewerSamples || id == kUnreadable)
        messages.Show(std::string(id == kFewerSamples ? kFewerSamplesText : kRecordingLostText) + "\n\n" + path,
                      MsgIcon::Warning, MsgButtons::Ok);
    else
        Show(messages, id, path);
}

// The two leading blocks of the joined file.
std::vector<std::uint8_t> JoinedBlocks(std::span<const ComposeFileEntry> entries, const std::vector<ComposeSource>& sources,
                                       std::int64_t headerBlocks, std::int64_t length, std::int64_t trigger,
                                       std::size_t recordSize)
{
    std::vector<std::uint8_t> bytes(2 * kBlock, 0);
    const std::span<std::uint8_t> joined(bytes.data(), kBlock);
    PutCell(joined, 0, "HPW");
    PutCell(joined, 1, "1");
    PutCell(joined, 2, "0");
    PutCell(joined, 3, headerBlocks);
    PutCell(joined, 4, "6121");
    PutCell(joined, 5, static_cast<std::int64_t>(entries.size()));
    PutCell(joined, 6, sources[0].Function);
    PutCell(joined, 7, sources[0].TimePerDiv);
    PutCell(joined, 8, length);
    PutCell(joined, 9, trigger);
    PutCell(joined, 10, static_cast<std::int64_t>(recordSize));
    const std::span<std::uint8_t> names(bytes.data() + kBlock, kBlock);
    PutCell(names, 0, "HPWFN");
    for (std::size_t j = 0; j < entries.size(); ++j) {
        std::memcpy(names.data() + 12 + 60 * j, "0", 1);
        const std::string& path = entries[j].Path;
        std::memcpy(names.data() + 24 + 60 * j, path.data(), std::min(path.size(), kNameChars));
    }
    return bytes;
}

// Copies `n` values of `size` bytes from records `stride` apart into records `step` apart.
inline void CopyColumn(std::uint8_t* dst, std::size_t step, const std::uint8_t* src, std::size_t stride,
                       std::size_t size, std::size_t n)
{
    switch (size) {  // the common widths as fixed-size copies, which compile to plain moves
    case 2:
        for (std::size_t i = 0; i < n; ++i, dst += step, src += stride)
            std::memcpy(dst, src, 2);
        return;
    case 4:
        for (std::size_t i = 0; i < n; ++i, dst += step, src += stride)
            std::memcpy(dst, src, 4);
        return;
    case 8:
        for (std::size_t i = 0; i < n; ++i, dst += step, src += stride)
            std::memcpy(dst, src, 8);
        return;
    default:
        for (std::size_t i = 0; i < n; ++i, dst += step, src += stride)
            std::memcpy(dst, src, size);
        return;
    }
}

// One source with at most one logic unit, in one pass over its records: its analog values and, for a
// unit, its high nibble set into (even running number) or added to (odd) the logic byte. `A` is the
// analog byte count when fixed, 0 for `analog`.
template <std::size_t A>
void FillSimpleSource(std::uint8_t* dst, std::uint8_t* logic, std::size_t step, const std::uint8_t* src,
                      std::size_t stride, std::size_t analog, int units, bool odd, std::size_t n)
{
    const std::size_t a = A ? A : analog;
    if (units == 0) {
        for (std::size_t i = 0; i < n; ++i, dst += step, src += stride)
            std::memcpy(dst, src, A ? A : a);
        return;
    }
    if (odd) {
        for (std::size_t i = 0; i < n; ++i, dst += step, logic += step, src += stride) {
            std::memcpy(dst, src, A ? A : a);
            *logic = static_cast<std::uint8_t>(*logic | (src[a] >> 4));
        }
        return;
    }
    for (std::size_t i = 0; i < n; ++i, dst += step, logic += step, src += stride) {
        std::memcpy(dst, src, A ? A : a);
        *logic = static_cast<std::uint8_t>(src[a] & 0xF0);
    }
}

// Fills `n` joined records into `out` from records `first` on of `rows[k]`, source k's records.
void FillRecords(std::uint8_t* out, std::size_t recordSize, std::size_t analogTotal,
                 const std::vector<ComposeSource>& sources, const std::vector<std::vector<std::uint8_t>>& rows,
                 std::size_t first, std::size_t n)
{
    // A logic byte's high nibble belongs to the lower running number, whose source comes first: writing
    // a high nibble sets the byte, writing a low nibble adds to it.
    std::size_t column = 0;
    for (std::size_t k = 0; k < sources.size(); ++k) {
        const ComposeSource& s = sources[k];
        if (s.RecordSize == 0)
            continue;  // a source that stores nothing adds no bytes (and has no rows to read)
        const std::uint8_t* src = rows[k].data() + first * s.RecordSize;
        std::uint8_t* logic = out + analogTotal + s.FirstNibble / 2;
        if (s.LogicUnits <= 1) {
            const bool odd = s.FirstNibble % 2 != 0;
            switch (s.AnalogBytes) {  // the common widths as fixed-size copies, which compile to plain moves
            case 0: FillSimpleSource<0>(out + column, logic, recordSize, src, s.RecordSize, 0, s.LogicUnits, odd, n); break;
            case 2: FillSimpleSource<2>(out + column, logic, recordSize, src, s.RecordSize, 2, s.LogicUnits, odd, n); break;
            case 4: FillSimpleSource<4>(out + column, logic, recordSize, src, s.RecordSize, 4, s.LogicUnits, odd, n); break;
            case 8: FillSimpleSource<8>(out + column, logic, recordSize, src, s.RecordSize, 8, s.LogicUnits, odd, n); break;
            default:
                FillSimpleSource<0>(out + column, logic, recordSize, src, s.RecordSize, s.AnalogBytes, s.LogicUnits, odd, n);
                break;
            }
            column += s.AnalogBytes;
            continue;
        }
        if (s.AnalogBytes != 0)
            CopyColumn(out + column, recordSize, src, s.RecordSize, s.AnalogBytes, n);
        column += s.AnalogBytes;
        src += s.AnalogBytes;
        std::uint8_t* dst = logic;
        if (s.FirstNibble % 2 == 0) {
            // The nibbles keep their places; an odd count leaves the last low nibble to the next source.
            const std::size_t whole = static_cast<std::size_t>(s.LogicUnits) / 2;
            const bool half = s.LogicUnits % 2 != 0;
            for (std::size_t i = 0; i < n; ++i, src += s.RecordSize, dst += recordSize) {
                for (std::size_t b = 0; b < whole; ++b)
                    dst[b] = src[b];
                if (half)
                    dst[whole] = static_cast<std::uint8_t>(src[whole] & 0xF0);
            }
            continue;
        }
        // Every nibble moves half a byte on: high nibbles into the low half, low ones into the next byte.
        for (std::size_t i = 0; i < n; ++i, src += s.RecordSize, dst += recordSize) {
            for (int m = 0; m < s.LogicUnits; ++m) {
                const int v = src[m / 2];
                if (m % 2 == 0)
                    dst[m / 2] |= static_cast<std::uint8_t>(v >> 4);
                else
                    dst[m / 2 + 1] = static_cast<std::uint8_t>(v << 4);
            }
        }
    }
}

// Reads `size` bytes at `offset`; false when the file ends early or (`unreadable` set) cannot be read.
bool ReadAt(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset, bool& unreadable)
{
    while (size > 0) {
        const ssize_t done = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR)
            continue;
        unreadable = done < 0;
        if (done <= 0)
            return false;
        data += done;
        size -= static_cast<std::size_t>(done);
        offset += static_cast<std::uint64_t>(done);
    }
    return true;
}

// The waits of a hand-over of buffers between two threads. A side that finds nothing to do polls for a
// while before it sleeps, and a sleeper is woken once a batch of buffers is there for it, not for each
// one: waking a sleeper can put it on the waker's core ahead of the waker, and on a busy machine the two
// then take turns on one core instead of running side by side (a wake-up for each buffer cost the
// filling about a millisecond each).
class CHandOverWaits {
public:
    // Returns once `ready`, which is read without the lock while polling and under it before sleeping.
    template <class Ready>
    void Wait(int side, const Ready& ready)
    {
        const auto until = std::chrono::steady_clock::now() + kPoll;
        while (!ready()) {
            if (std::chrono::steady_clock::now() >= until) {
                std::unique_lock lock(mutex_);
                waits_[side] = true;
                changed_.wait(lock, ready);
                waits_[side] = false;
                return;
            }
            std::this_thread::yield();
        }
    }
    // Runs `change` under the lock, then wakes the other side if it sleeps and `wake` says so.
    template <class Change, class Wake>
    void Update(int side, const Change& change, const Wake& wake)
    {
        bool wakes;
        {
            std::lock_guard lock(mutex_);
            change();
            wakes = waits_[1 - side] && wake();
        }
        if (wakes)
            changed_.notify_all();
    }

private:
    static constexpr std::chrono::microseconds kPoll{1000};  // about two buffers' filling

    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<bool, 2> waits_{};
};

// The sources' rows for each buffer of joined records, read by a thread of their own a few buffers ahead
// of the filling: reading them costs about what filling them does, and the two then overlap.
class CRowReads {
public:
    // `threaded` false: each buffer's rows are read as they are taken, on the calling thread.
    CRowReads(const std::vector<ComposeSource>& sources, std::size_t group, std::int64_t length, bool threaded)
        : sources_(sources), group_(group), length_(length)
    {
        for (auto& set : sets_) {
            set.resize(sources.size());
            for (std::size_t k = 0; k < sources.size(); ++k)
                set[k].resize(group * sources[k].RecordSize);
        }
        if (threaded)
            thread_ = std::thread([this] { Loop(); });
    }
    ~CRowReads() { Stop(); }
    CRowReads(const CRowReads&) = delete;
    CRowReads& operator=(const CRowReads&) = delete;

    // The rows of the next buffer, source by source; null when a source could not be read (FailedSource).
    const std::vector<std::vector<std::uint8_t>>* Take()
    {
        if (!thread_.joinable()) {
            if (!ReadSet(sets_[0], static_cast<std::int64_t>(taken_ * group_)))
                return nullptr;
            ++read_;
            return &sets_[0];
        }
        waits_.Wait(kFiller, [this] { return failed_ >= 0 || read_ > taken_; });
        return read_ > taken_ ? &sets_[taken_ % kSets] : nullptr;
    }
    // Gives the rows Take gave back to the reads.
    void Release()
    {
        waits_.Update(kFiller, [this] { ++taken_; }, [this] { return kSets - (read_ - taken_) >= kBatch; });
    }
    int FailedSource() const { return failed_; }
    // The failed source could not be read at all, rather than ending before its records.
    bool FailedUnreadable() const { return unreadable_; }
    void Stop()
    {
        if (thread_.joinable()) {
            waits_.Update(kFiller, [this] { stop_ = true; }, [] { return true; });
            thread_.join();
        }
    }

private:
    static constexpr std::size_t kSets = 4;
    static constexpr std::size_t kBatch = kSets / 2;
    static constexpr int kFiller = 0;
    static constexpr int kReader = 1;

    bool ReadSet(std::vector<std::vector<std::uint8_t>>& set, std::int64_t r)
    {
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(group_), length_ - r));
        for (std::size_t k = 0; k < sources_.size(); ++k) {
            const ComposeSource& s = sources_[k];
            const std::uint64_t at = static_cast<std::uint64_t>(s.HeaderBlocks) * kBlock +
                                     static_cast<std::uint64_t>(r + s.Shift) * s.RecordSize;
            bool unreadable = false;
            if (!ReadAt(s.File.fd, set[k].data(), n * s.RecordSize, at, unreadable)) {
                unreadable_ = unreadable;
                failed_ = static_cast<int>(k);
                return false;
            }
        }
        return true;
    }

    void Loop()
    {
        for (std::int64_t r = 0; r < length_; r += static_cast<std::int64_t>(group_)) {
            waits_.Wait(kReader, [this] { return stop_ || read_ - taken_ < kSets; });
            if (stop_)
                return;
            const bool ok = ReadSet(sets_[read_ % kSets], r);
            const bool last = r + static_cast<std::int64_t>(group_) >= length_;
            waits_.Update(kReader, [this, ok] { read_ += ok ? 1 : 0; },
                          [this, ok, last] { return !ok || last || read_ - taken_ >= kBatch; });
            if (!ok)
                return;
        }
    }

    const std::vector<ComposeSource>& sources_;
    const std::size_t group_;
    const std::int64_t length_;
    std::array<std::vector<std::vector<std::uint8_t>>, kSets> sets_;
    // Changed under the waits' lock, so that a sleeper cannot miss its wake-up; read without it while polling.
    std::atomic<std::uint64_t> read_ = 0;   // sets read
    std::atomic<std::uint64_t> taken_ = 0;  // sets taken and given back
    std::atomic<bool> stop_ = false;
    std::atomic<int> failed_ = -1;          // the source that could not be read
    std::atomic<bool> unreadable_ = false;
    CHandOverWaits waits_;
    std::thread thread_;
};

// The joined records' buffers, written to the file by a thread of their own while the caller fills the
// next ones: a join then costs about what its slowest part costs, as a copy through a pipe would. The
// caller takes a free buffer, fills it and hands it over; the writes keep the order.
class CJoinWriter {
public:
    // `threaded` false: each buffer is written as it is handed over, on the calling thread; for a join
    // that fits one buffer a thread would only cost its start.
    CJoinWriter(CSafeFileWriter& out, std::size_t bufferSize, bool threaded) : out_(out)
    {
        for (auto& b : buffers_)
            b.resize(bufferSize);
        if (threaded)
            thread_ = std::thread([this] { Loop(); });
    }
    ~CJoinWriter() { Finish(); }
    CJoinWriter(const CJoinWriter&) = delete;
    CJoinWriter& operator=(const CJoinWriter&) = delete;

    // The next buffer to fill, once the writes have freed it; null after a failed write.
    std::uint8_t* Next()
    {
        waits_.Wait(kFiller, [this] { return failed_ || filled_ - written_ < kBuffers; });
        return failed_ ? nullptr : buffers_[filled_ % kBuffers].data();
    }
    // Hands the buffer Next gave, holding `size` bytes, to the writes.
    void Hand(std::size_t size)
    {
        if (!thread_.joinable()) {
            failed_ = failed_ || !out_.Write(buffers_[filled_ % kBuffers].data(), size);
            ++filled_;
            ++written_;
            return;
        }
        waits_.Update(kFiller, [this, size] {
            sizes_[filled_ % kBuffers] = size;
            ++filled_;
        }, [this] { return filled_ - written_ >= kBatch; });
    }
    // Waits for every handed buffer to be written and ends the thread; false when a write failed.
    bool Finish()
    {
        if (thread_.joinable()) {
            waits_.Update(kFiller, [this] { stop_ = true; }, [] { return true; });
            thread_.join();
        }
        return !failed_;
    }

private:
    static constexpr std::size_t kBuffers = 4;
    static constexpr std::size_t kBatch = kBuffers / 2;
    static constexpr int kFiller = 0;
    static constexpr int kWriter = 1;

    void Loop()
    {
        for (;;) {
            waits_.Wait(kWriter, [this] { return stop_ || written_ < filled_; });
            if (written_ == filled_)
                return;  // stopped with nothing left
            const std::uint8_t* data = buffers_[written_ % kBuffers].data();
            const std::size_t size = sizes_[written_ % kBuffers];
            const bool ok = out_.Write(data, size);
            waits_.Update(kWriter, [this, ok] {
                ++written_;
                failed_ = !ok;
            }, [this] { return failed_ || kBuffers - (filled_ - written_) >= kBatch; });
            if (!ok)
                return;
        }
    }

    CSafeFileWriter& out_;
    std::array<std::vector<std::uint8_t>, kBuffers> buffers_;
    std::array<std::size_t, kBuffers> sizes_{};
    // Changed under the waits' lock, so that a sleeper cannot miss its wake-up; read without it while polling.
    std::atomic<std::uint64_t> filled_ = 0;   // buffers handed over
    std::atomic<std::uint64_t> written_ = 0;  // buffers written (or given up)
    std::atomic<bool> stop_ = false;
    std::atomic<bool> failed_ = false;
    CHandOverWaits waits_;
    std::thread thread_;
};

// Removes the claim of `path`: the empty plain file of this user's own that holds the name. Anything else
// there is not the join's.
void DropClaim(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size == 0 &&
        st.st_nlink == 1)
        ::unlink(path.c_str());
}

}  // namespace

std::int64_t ComposeAlignmentPosition(std::span<const std::uint8_t> firstBlock, std::int32_t offset)
{
    constexpr std::int64_t kFar = std::int64_t{1} << 53;
    return std::clamp(CellInt64(firstBlock, 17), -kFar, kFar) + offset;
}

bool ComposeWaveFiles(const std::string& outputPath, std::span<const ComposeFileEntry> entries, IMessageSink& messages)
{
    // The claim is this function's from here: every failure removes it, before its message shows.
    const auto refuse = [&outputPath, &messages](int id, const std::string& path = {}) {
        DropClaim(outputPath);
        if (id != 0)
            ShowSourceFailure(messages, id, path);
        return false;
    };
    if (entries.empty())
        return refuse(0);
    if (entries.size() > static_cast<std::size_t>(kComposeFileMax)) {
        return refuse(20144);
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (std::size_t j = i + 1; j < entries.size(); ++j)
            if (entries[i].Path == entries[j].Path) {
                return refuse(20134);
            }
    for (const ComposeFileEntry& e : entries)
        if (!FileExists(e.Path)) {
            return refuse(20135, e.Path);
        }
    // A source whose header save was cut short is joined as opening it alone shows it: rolled back first,
    // or the journal left unused named.
    for (const ComposeFileEntry& e : entries) {
        std::vector<UnusedJournal> unused;
        RecoverHeaderJournal(e.Path, &unused);
        TellUnusedJournals(e.Path, unused, messages);
    }
    NullMessageSink quiet;
    for (const ComposeFileEntry& e : entries)
        if (CheckFile(e.Path, false, quiet) != WaveFileRecording) {
            return refuse(20136, e.Path);
        }

    std::vector<ComposeSource> sources(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k)
        if (const int id = OpenSource(entries[k], sources[k])) {
            return refuse(id, id == 20138 ? std::string() : entries[k].Path);
        }
    for (const ComposeSource& s : sources)
        if (const int id = CheckAgainstFirst(s, sources[0])) {
            return refuse(id);
        }
    for (std::size_t k = 0; k < sources.size(); ++k)
        if (const int id = CheckHoldsItsRecords(sources[k])) {
            return refuse(id, entries[k].Path);
        }

    // Every source's trigger lands on joined record `trigger`.
    std::int64_t trigger = std::numeric_limits<std::int64_t>::max();
    std::int64_t after = std::numeric_limits<std::int64_t>::max();
    std::int64_t headerBlocks = 2;
    std::size_t analogTotal = 0;
    int units = 0;
    for (ComposeSource& s : sources) {
        trigger = std::min(trigger, s.Trigger);
        after = std::min(after, s.Samples - s.Trigger);
        headerBlocks += s.HeaderBlocks;
        analogTotal += s.AnalogBytes;
        s.FirstNibble = units;
        units += s.LogicUnits;
    }
    const std::int64_t length = trigger + after;
    const std::size_t logicBytes = static_cast<std::size_t>(units + 1) / 2;
    const std::size_t recordSize = analogTotal + logicBytes;
    if (length <= 0 || recordSize == 0) {
        return refuse(20143);
    }
    for (ComposeSource& s : sources)
        s.Shift = s.Trigger - trigger;

    CSafeFileWriter out;
    // The joined file's folder and why it could not take the file: the user may free room there or give
    // the program another temporary folder.
    const auto refuseFolder = [&] {
        DropClaim(outputPath);
        const bool full = out.DiskFull();
        messages.Show(WriteFailureText(LoadString(full ? 20118 : 20137), FolderHolding(outputPath), full ? 0 : out.Error()),
                      MsgIcon::Warning, MsgButtons::Ok);
        return false;
    };
    if (!out.Open(outputPath, CSafeFileWriter::Target::Exclusive))
        return refuseFolder();
    const auto fail = [&] {
        out.Discard();
        return refuseFolder();
    };
    const std::vector<std::uint8_t> head = JoinedBlocks(entries, sources, headerBlocks, length, trigger, recordSize);
    if (!out.Write(head.data(), head.size()))
        return fail();
    for (const ComposeSource& s : sources)
        if (!out.Write(s.Map.Data(), static_cast<std::size_t>(s.HeaderBlocks) * kBlock))
            return fail();

    // The records are read with plain reads of the read-only descriptors into buffers of a fixed size:
    // faulting in a fresh mapping page by page costs several times more than the copy itself.
    const std::size_t group = std::max<std::size_t>(100, kWriteChunk / recordSize);
    const std::size_t slice = std::max<std::size_t>(1, kFillSlice / recordSize);
    const bool threaded = length > static_cast<std::int64_t>(group) && !RepeatableRuns();
    CRowReads reads(sources, group, length, threaded);
    CJoinWriter writes(out, group * recordSize, threaded);
    for (std::int64_t r = 0; r < length;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(group), length - r));
        const std::vector<std::vector<std::uint8_t>>* rows = reads.Take();
        if (!rows) {
            writes.Finish();
            out.Discard();
            return refuse(reads.FailedUnreadable() ? kUnreadable : kFewerSamples,
                          entries[static_cast<std::size_t>(reads.FailedSource())].Path);
        }
        std::uint8_t* buffer = writes.Next();
        if (!buffer)
            break;
        // In slices that stay in the cache while every source's column goes in.
        for (std::size_t i = 0; i < n; i += slice)
            FillRecords(buffer + i * recordSize, recordSize, analogTotal, sources, *rows, i, std::min(slice, n - i));
        reads.Release();
        writes.Hand(n * recordSize);
        r += static_cast<std::int64_t>(n);
    }
    reads.Stop();
    if (!writes.Finish())
        return fail();
    if (!out.Commit())
        return fail();
    return true;
}

std::string CreateComposeWaveTempFileName(int firstNumber, const std::string& name, const std::string& folder,
                                          const std::string& tempFolder, IMessageSink& messages)
{
    std::string base = folder;
    struct stat st {};
    if (base.empty()) {
        base = tempFolder;
        if (base.empty() || base.size() > 4000 || ::stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            messages.Show(base.empty() ? LoadString(20127) : LoadString(20127) + "\n\n" + base, MsgIcon::Warning,
                          MsgButtons::Ok);
            return {};
        }
    } else if (::stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Show(messages, 20128);
        return {};
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    // A source named as long as its folder allows leaves no room for the numbered suffix: its name is cut
    // so that every candidate fits the temporary folder.
    constexpr std::size_t kSuffixRoom = sizeof "_LINK_9999" - 1;
    const std::size_t longest = LongestFileName(base);
    std::string title = CutFileName(name, longest > kSuffixRoom ? longest - kSuffixRoom : 0);
    const std::string folderPart = base == "/" ? base : base + "/";
    for (int n = firstNumber >= 10000 || firstNumber < 0 ? 0 : firstNumber; n <= 9999;) {
        char number[16];
        std::snprintf(number, sizeof number, "_%04d", n);
        const std::string candidate = folderPart + title + "_LINK" + (n == 0 ? "" : number);
        // The name is claimed as it is chosen: in a folder other users write too, a name that was only
        // found free could hold their link by the time the joined file is written. Anything at all of the
        // name, a link included, makes it taken.
        const int claim = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (claim >= 0) {
            ::close(claim);
            return candidate;
        }
        // A folder that takes shorter names than it states (vfat and exFAT state 1530 bytes and take 255
        // characters): the same number with a shorter title.
        if (errno == ENAMETOOLONG && !title.empty()) {
            title = CutFileName(title, title.size() / 2);
            continue;
        }
        if (errno != EEXIST)
            break;
        ++n;
    }
    Show(messages, 20129);
    return {};
}

}  // namespace quon
