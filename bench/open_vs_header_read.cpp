// Opening a 1 GiB recording as a document (check, mapping, header load) against opening one of the same
// header with 4 MiB of samples: the open must not grow with the size of the sample area. And the first open
// of a recording whose bytes are not in memory (a card just put in, a file not read since the machine
// started), against plain reads of the bytes such an open must read: a recording under 1 MiB is read whole
// to prove a later touch of it no change, a larger one at its two ends and at blocks spread between. Where
// the temporary folder keeps its files in memory (tmpfs) no page can leave the cache and every read is a
// read from memory: the cold rows are then not measured, and the notes say why (TMPDIR names a folder on a
// disk for them).
#include "bench_host.h"
#include "bench_result.h"
#include "document/mapped_file.h"
#include "document/quon_doc.h"
#include "support/recording_builder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace quon;
using Clock = std::chrono::steady_clock;

constexpr int kChannels = 16;
constexpr std::int64_t kDataBytes = std::int64_t{1} << 30;
constexpr std::int64_t kSmallDataBytes = std::int64_t{4} << 20;
constexpr std::int64_t kTinyDataBytes = std::int64_t{512} << 10;
constexpr int kRecordSize = 2 * kChannels;

// The sample bytes repeat every chunk; a chunk holds whole records.
std::uint8_t PatternByte(std::size_t i)
{
    return static_cast<std::uint8_t>(i * 7);
}
constexpr std::size_t kChunkBytes = std::size_t{4} << 20;

// A recording of `dataBytes` sample bytes, written once per run and removed at exit.
class BigRecording {
public:
    BigRecording(std::int64_t dataBytes, const char* name)
    {
        path_ = (std::filesystem::temp_directory_path() /
                 ("quon-open-bench-" + std::to_string(::getpid()) + "-" + name + ".MEM")).string();
        test::Recording6121 spec;
        spec.channels.clear();
        for (int ch = 0; ch < kChannels; ++ch)
            spec.channels.push_back(ch);
        spec.channelCount = kChannels;
        spec.logicUnits.clear();
        spec.dataLength = dataBytes / kRecordSize;
        const test::Bytes header = test::Make6121(spec).Build();
        headerBytes_ = header.size();
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
        std::vector<char> chunk(kChunkBytes);
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<char>(PatternByte(i));
        for (std::int64_t written = 0; written < dataBytes; written += static_cast<std::int64_t>(chunk.size()))
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        out.close();
        // On disk before it is opened, as a user's recording is: no write-back runs beside the opens.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::close(fd);
        }
    }
    ~BigRecording() { std::filesystem::remove(path_); }
    const std::string& Path() const { return path_; }
    std::size_t HeaderBytes() const { return headerBytes_; }

private:
    std::string path_;
    std::size_t headerBytes_ = 0;
};

BigRecording& Recording()
{
    static BigRecording recording(kDataBytes, "big");
    return recording;
}

BigRecording& SmallRecording()
{
    static BigRecording recording(kSmallDataBytes, "small");
    return recording;
}

BigRecording& TinyRecording()
{
    static BigRecording recording(kTinyDataBytes, "tiny");
    return recording;
}

using bench::BenchHost;

long ResidentKiB()
{
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

double g_openSeconds = 0;
double g_openSmallSeconds = 0;
double g_makeSeconds = 0;
double g_headerSeconds = 0;

// The mean time of OnOpenDocument on `path`, or a negative time when it failed.
double TimeOpens(benchmark::State& state, const std::string& path)
{
    BenchHost host;
    double total = 0;
    std::int64_t opens = 0;
    for (auto _ : state) {
        CQuonDoc doc(host);
        const auto start = Clock::now();
        const bool opened = doc.OnOpenDocument(path);
        const auto stop = Clock::now();
        if (!opened) {
            state.SkipWithError("the recording did not open");
            return -1;
        }
        benchmark::DoNotOptimize(doc.GetSampleData(0));
        const double seconds = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++opens;
        doc.OnCloseDocument();
    }
    return total / static_cast<double>(opens);
}

void OpenDocument(benchmark::State& state)
{
    g_openSeconds = TimeOpens(state, Recording().Path());
}

void OpenSmallDocument(benchmark::State& state)
{
    g_openSmallSeconds = TimeOpens(state, SmallRecording().Path());
}

// Making the document the open fills: its header model, before any file is named. Kept out of the open's
// figure (the document exists before it opens a file) but reported beside it.
void MakeDocument(benchmark::State& state)
{
    BenchHost host;
    double total = 0;
    std::int64_t made = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto doc = std::make_unique<CQuonDoc>(host);
        const auto stop = Clock::now();
        benchmark::DoNotOptimize(doc.get());
        const double seconds = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++made;
    }
    g_makeSeconds = total / static_cast<double>(made);
}

// The header model's own part of the open: the loader on bytes already mapped.
void LoadHeaderModel(benchmark::State& state)
{
    CMappedFile mapping;
    if (mapping.Map(Recording().Path()) != CMappedFile::Result::Mapped) {
        state.SkipWithError("the recording could not be mapped");
        return;
    }
    BenchHost host;
    auto head = std::make_unique<CWaveHeadInfo>();
    for (auto _ : state) {
        host.LoadHeader(LoadArchive{mapping.Bytes(), Recording().Path(), nullptr}, *head);
        benchmark::DoNotOptimize(head->LoadStatus);
    }
}

void ReadHeaderBytes(benchmark::State& state)
{
    const std::string& path = Recording().Path();
    std::vector<std::uint8_t> buffer(Recording().HeaderBytes());
    double total = 0;
    std::int64_t reads = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
        const auto stop = Clock::now();
        if (n != static_cast<ssize_t>(buffer.size())) {
            state.SkipWithError("the header could not be read");
            return;
        }
        benchmark::DoNotOptimize(buffer.data());
        const double seconds = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++reads;
    }
    g_headerSeconds = total / static_cast<double>(reads);
}

// The share of the pages of the file open as `fd` that the page cache holds, as mincore tells it of a
// mapping of the file; negative when it cannot be told.
double CachedShare(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0)
        return -1;
    const auto size = static_cast<std::size_t>(st.st_size);
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (mapping == MAP_FAILED)
        return -1;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((size + page - 1) / page);
    const bool told = ::mincore(mapping, size, resident.data()) == 0;
    ::munmap(mapping, size);
    if (!told)
        return -1;
    std::size_t cached = 0;
    for (const unsigned char r : resident)
        cached += r & 1u;
    return static_cast<double>(cached) / static_cast<double>(resident.size());
}

// Drops the file's pages from the page cache (they are clean: the file was synced when written), so that
// the next read comes from the disk. Empty when the cache holds (almost) none of them afterwards, else why
// the next read would not come from the disk.
std::string DropFromCache(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "the file could not be opened";
    const bool asked = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    const double left = asked ? CachedShare(fd) : -1;
    struct statfs where {};
    const bool inMemory = ::fstatfs(fd, &where) == 0 && (where.f_type == TMPFS_MAGIC || where.f_type == RAMFS_MAGIC);
    ::close(fd);
    const std::string folder = " (" + std::filesystem::path(path).parent_path().string() + ")";
    if (inMemory)
        return "the temporary folder" + folder + " keeps its files in memory (tmpfs), whose pages never leave it: "
               "set TMPDIR to a folder on a disk";
    if (!asked)
        return "posix_fadvise refused to drop the file's pages";
    if (left < 0)
        return "mincore could not tell which of the file's pages are in memory";
    // A page or two may be read back at once by whatever else looks at the file.
    if (left > 0.01)
        return std::to_string(static_cast<int>(left * 100 + 0.5)) + "% of the file's pages stayed in memory after "
               "the drop" + folder;
    return {};
}

// The byte ranges a cold open reads: the whole file up to 1 MiB; beyond, its first and last 64 KiB and 32
// blocks of 4 KiB spread evenly between (the header lies within the first range).
std::vector<std::pair<std::uint64_t, std::uint64_t>> OpenReads(std::uint64_t size)
{
    constexpr std::uint64_t kWhole = std::uint64_t{1} << 20, kEdge = 64 * 1024, kBlock = 4096, kSpread = 32;
    if (size <= kWhole)
        return {{0, size}};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reads{{0, kEdge}};
    const std::uint64_t first = kEdge, last = size - kEdge - kBlock;
    for (std::uint64_t k = 0; k < kSpread; ++k)
        reads.emplace_back((first + (last - first) / (kSpread - 1) * k) & ~(kBlock - 1), kBlock);
    reads.emplace_back(size - kEdge, kEdge);
    return reads;
}

struct ColdFigures {
    double open = 0;  // median seconds of the cold opens
    double read = 0;  // median seconds of the cold plain reads of the same bytes
    std::string notMeasured;  // why, when the opens could not be made cold
};
ColdFigures g_coldTiny, g_coldBig;

// Cold opens of `recording` and cold plain reads (open, pread of each range, close) of the bytes they read,
// taking turns; the medians.
void TimeColdOpens(benchmark::State& state, BigRecording& recording, ColdFigures& figures)
{
    const std::string& path = recording.Path();
    const auto reads = OpenReads(std::filesystem::file_size(path));
    std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
    BenchHost host;
    std::vector<double> opens, plain;
    for (auto _ : state) {
        if (std::string why = DropFromCache(path); !why.empty()) {
            figures.notMeasured = why;
            state.SkipWithError(("the file's pages could not be dropped from the page cache: " + why).c_str());
            return;
        }
        CQuonDoc doc(host);
        auto start = Clock::now();
        const bool opened = doc.OnOpenDocument(path);
        auto stop = Clock::now();
        if (!opened) {
            state.SkipWithError("the recording did not open");
            return;
        }
        doc.OnCloseDocument();
        opens.push_back(std::chrono::duration<double>(stop - start).count());

        if (std::string why = DropFromCache(path); !why.empty()) {
            figures.notMeasured = why;
            state.SkipWithError(("the file's pages could not be dropped from the page cache: " + why).c_str());
            return;
        }
        start = Clock::now();
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        bool whole = fd >= 0;
        for (const auto& [offset, length] : reads)
            whole = whole && ::pread(fd, buffer.data(), length, static_cast<off_t>(offset)) == static_cast<ssize_t>(length);
        ::close(fd);
        stop = Clock::now();
        if (!whole) {
            state.SkipWithError("the file could not be read");
            return;
        }
        benchmark::DoNotOptimize(buffer.data());
        plain.push_back(std::chrono::duration<double>(stop - start).count());
        state.SetIterationTime(opens.back());
    }
    figures = {bench::Median(opens), bench::Median(plain), {}};
}

void ColdOpenTiny(benchmark::State& state)
{
    TimeColdOpens(state, TinyRecording(), g_coldTiny);
}

void ColdOpenBig(benchmark::State& state)
{
    TimeColdOpens(state, Recording(), g_coldBig);
}

void ReportCold(const char* name, const ColdFigures& figures, const std::string& recording)
{
    if (!figures.notMeasured.empty())
        bench::ReportNote(std::string(name) + ": not measured, the reads would not come from the disk: " +
                          figures.notMeasured);
    if (figures.open <= 0 || figures.read <= 0)
        return;
    bench::ReportResult(name, figures.open / figures.read,
                        bench::Microseconds(figures.open, "first open of " + recording + " from the disk, median"),
                        bench::Microseconds(figures.read, "plain reads from the disk of the bytes that open reads, median"),
                        bench::AtMost(2));
}

void Report(benchmark::State& state)
{
    for (auto _ : state) {
    }
    // Memory: what an open document keeps resident beyond its header models.
    BenchHost host;
    CQuonDoc doc(host);
    const long before = ResidentKiB();
    doc.OnOpenDocument(Recording().Path());
    const long after = ResidentKiB();
    // A value from the far end of the recording still reads.
    const auto last = static_cast<std::uint16_t>(PatternByte(kChunkBytes - 2) << 8 | PatternByte(kChunkBytes - 1));
    if (doc.GetAnalogRaw(0, kChannels - 1, doc.Header(0).DataLength - 1, 0, 0, false, true) != last)
        bench::ReportNote("the last sample did not read as written");
    doc.OnCloseDocument();
    bench::ReportNote("open-resident-growth: " + std::to_string(after - before) + " KiB for a " +
                      std::to_string(kDataBytes >> 20) + " MiB recording");
    if (g_makeSeconds > 0 && g_headerSeconds > 0)
        bench::ReportNote("document-construction-vs-header-read: " + std::to_string(g_makeSeconds / g_headerSeconds) +
                          " (making the document before the open)");
    // The open reads the header only: it takes tens of microseconds, so a ratio against a read of the
    // header's few kilobytes is noise. What counts is that it does not grow with the samples.
    if (g_headerSeconds > 0)
        bench::ReportNote("open: " + std::to_string(g_openSeconds * 1e6) + " us, header read: " +
                          std::to_string(g_headerSeconds * 1e6) + " us");
    if (g_openSmallSeconds > 0)
        bench::ReportResult("open-1GiB-vs-4MiB", g_openSeconds / g_openSmallSeconds,
                            bench::Microseconds(g_openSeconds, "open of the 1 GiB recording, mean of the opens"),
                            bench::Microseconds(g_openSmallSeconds,
                                                "open of a recording of the same header with 4 MiB of samples, mean of the opens"),
                            bench::AtMost(1.2));
    ReportCold("open-cold-512KiB-vs-read", g_coldTiny, "a recording of 512 KiB (read whole)");
    ReportCold("open-cold-1GiB-vs-read", g_coldBig, "the 1 GiB recording (its ends and 32 blocks)");
}

BENCHMARK(OpenDocument)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenSmallDocument)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(MakeDocument)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadHeaderModel)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadHeaderBytes)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ColdOpenTiny)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(ColdOpenBig)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(Report)->Iterations(1);

}  // namespace
