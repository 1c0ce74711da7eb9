// Synthesis of eight recordings (1 GiB of samples together) into a joined file on tmpfs, against a plain
// copy of the same number of bytes in the same run, the two taking turns, by their medians. The join reads
// its sources on one thread, fills its records on another and writes them on a third, so the copy runs
// on three threads too: two read while the third writes (the one-thread copy is stated as a note).
// Also watches the anonymous resident memory while the joined file is written: no buffer may grow with
// the recordings.
#include "bench_host.h"
#include "bench_result.h"
#include "document/compose_wave_file.h"
#include "support/recording_builder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace quon;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kSources = 8;
constexpr std::int64_t kSourceBytes = std::int64_t{128} << 20;
constexpr std::int64_t kRecordSize = 5;  // two channels and one logic unit
constexpr std::size_t kChunk = std::size_t{4} << 20;

fs::path Folder()
{
    const fs::path shm = "/dev/shm";
    const fs::path base = fs::is_directory(shm) ? shm : fs::temp_directory_path();
    return base / ("quon-synthesis-bench-" + std::to_string(::getpid()));
}

class Sources {
public:
    Sources() : folder_(Folder())
    {
        fs::create_directories(folder_);
        std::vector<char> chunk(kChunk - kChunk % kRecordSize);
        for (int k = 0; k < kSources; ++k) {
            test::Recording6121 spec;
            spec.dataLength = kSourceBytes / kRecordSize;
            spec.triggerPosition = 100 * k;
            const test::Bytes header = test::Make6121(spec).Build();
            const std::string path = (folder_ / ("src" + std::to_string(k) + ".MEM")).string();
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
            for (std::size_t i = 0; i < chunk.size(); ++i)
                chunk[i] = static_cast<char>(i * 7 + static_cast<std::size_t>(k));
            for (std::int64_t left = spec.dataLength * kRecordSize; left > 0;) {
                const auto n = static_cast<std::streamsize>(std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size())));
                out.write(chunk.data(), n);
                left -= n;
            }
            entries_.push_back({path, 0});
        }
    }
    ~Sources()
    {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    const std::vector<ComposeFileEntry>& Entries() const { return entries_; }
    std::string Output(const char* name) const { return (folder_ / name).string(); }

private:
    fs::path folder_;
    std::vector<ComposeFileEntry> entries_;
};

Sources& TheSources()
{
    static Sources sources;
    return sources;
}

double g_joinedBytes = 0;
std::vector<double> g_joinTimes, g_copyTimes, g_oneThreadCopyTimes;
long g_anonGrowthKiB = 0;

// read() and write() of `bytes` bytes, from the sources in turn, flushed at the end as the joined file
// is; the seconds taken.
double PlainCopyOnce(Sources& sources, std::int64_t bytes)
{
    static std::vector<char> buffer(std::size_t{1} << 20);
    const std::string out = sources.Output("copy");
    const auto start = Clock::now();
    const int fdOut = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::int64_t left = bytes;
    for (std::size_t k = 0; left > 0 && k < sources.Entries().size(); ++k) {
        const int fdIn = ::open(sources.Entries()[k].Path.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t n;
        while (left > 0 && (n = ::read(fdIn, buffer.data(), std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size())))) > 0) {
            if (::write(fdOut, buffer.data(), static_cast<std::size_t>(n)) != n)
                break;
            left -= n;
        }
        ::close(fdIn);
    }
    ::fdatasync(fdOut);
    ::close(fdOut);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    fs::remove(out);
    return seconds;
}

// The same copy on as many threads as the join: as the join reads its sources on one thread, fills its
// records on another and writes them on a third, two threads read the buffers in turn (each the next
// but one) while a third writes them in order as they fill; the seconds taken.
double PipedCopyOnce(Sources& sources, std::int64_t bytes)
{
    constexpr std::size_t kBuffers = 4;
    constexpr std::size_t kReaders = 2;
    constexpr std::size_t kSize = std::size_t{1} << 20;
    static std::vector<std::vector<char>> buffers(kBuffers, std::vector<char>(kSize));
    std::array<std::uint64_t, kBuffers> ready{};  // for each buffer, 1 + the number of the part read into it
    std::uint64_t written = 0;
    bool failed = false;
    std::mutex mutex;
    std::condition_variable changed;
    const std::string out = sources.Output("copy");
    const std::uint64_t parts = (static_cast<std::uint64_t>(bytes) + kSize - 1) / kSize;
    const auto start = Clock::now();
    std::vector<int> fds;
    std::vector<std::int64_t> sizes;
    for (const ComposeFileEntry& e : sources.Entries()) {
        fds.push_back(::open(e.Path.c_str(), O_RDONLY | O_CLOEXEC));
        sizes.push_back(static_cast<std::int64_t>(fs::file_size(e.Path)));
    }
    const int fdOut = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The sources one after another, as the one-thread copy reads them.
    const auto readPart = [&](std::uint64_t part, char* to) {
        std::int64_t at = static_cast<std::int64_t>(part * kSize);
        std::int64_t left = std::min<std::int64_t>(static_cast<std::int64_t>(kSize), bytes - at);
        for (std::size_t k = 0; left > 0 && k < fds.size(); at -= sizes[k], ++k) {
            if (at >= sizes[k])
                continue;
            const std::int64_t n = std::min(left, sizes[k] - at);
            if (::pread(fds[k], to, static_cast<std::size_t>(n), at) != n)
                return false;
            to += n;
            left -= n;
            at += n;
        }
        return true;
    };
    // Each side polls for a while before it sleeps, as the join's do: a wake-up can put the sleeper on
    // the waker's core ahead of it.
    const auto waitFor = [&](std::unique_lock<std::mutex>& lock, const auto& ready) {
        const auto until = Clock::now() + std::chrono::microseconds(1000);
        while (!ready() && Clock::now() < until) {
            lock.unlock();
            std::this_thread::yield();
            lock.lock();
        }
        changed.wait(lock, ready);
    };
    std::vector<std::thread> readers;
    for (std::size_t j = 0; j < kReaders; ++j)
        readers.emplace_back([&, j] {
            for (std::uint64_t part = j; part < parts; part += kReaders) {
                {
                    std::unique_lock lock(mutex);
                    waitFor(lock, [&] { return failed || part - written < kBuffers; });
                    if (failed)
                        return;
                }
                const bool ok = readPart(part, buffers[part % kBuffers].data());
                std::lock_guard lock(mutex);
                failed = failed || !ok;
                ready[part % kBuffers] = part + 1;
                changed.notify_all();
            }
        });
    for (std::uint64_t part = 0; part < parts; ++part) {
        {
            std::unique_lock lock(mutex);
            waitFor(lock, [&] { return failed || ready[part % kBuffers] == part + 1; });
            if (failed)
                break;
        }
        const auto n = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(kSize), bytes - static_cast<std::int64_t>(part * kSize)));
        const bool ok = ::write(fdOut, buffers[part % kBuffers].data(), n) == static_cast<ssize_t>(n);
        std::lock_guard lock(mutex);
        failed = failed || !ok;
        ++written;
        changed.notify_all();
    }
    {
        std::lock_guard lock(mutex);
        failed = true;  // the readers stop, if the writes ended early
    }
    changed.notify_all();
    for (std::thread& t : readers)
        t.join();
    for (const int fd : fds)
        ::close(fd);
    ::fdatasync(fdOut);
    ::close(fdOut);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    fs::remove(out);
    return seconds;
}

// Each join takes turns with plain copies of as many bytes, so that all meet the same load on a shared
// machine; the figure compares the medians of the joins and the three-thread copies.
void Synthesis(benchmark::State& state)
{
    Sources& sources = TheSources();
    NullMessageSink messages;
    for (auto _ : state) {
        const std::string out = sources.Output("src0_LINK");
        fs::remove(out);
        const long before = bench::RssAnonKiB();
        std::atomic<bool> done{false};
        std::atomic<long> peak{before};
        std::thread watch([&] {
            while (!done) {
                peak = std::max(peak.load(), bench::RssAnonKiB());
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const auto start = Clock::now();
        const bool ok = ComposeWaveFiles(out, sources.Entries(), messages);
        const auto stop = Clock::now();
        done = true;
        watch.join();
        if (!ok) {
            state.SkipWithError("synthesis failed");
            return;
        }
        const double seconds = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(seconds);
        g_joinTimes.push_back(seconds);
        g_joinedBytes = static_cast<double>(fs::file_size(out));
        g_anonGrowthKiB = std::max(g_anonGrowthKiB, peak.load() - before);
        fs::remove(out);
        g_copyTimes.push_back(PipedCopyOnce(sources, static_cast<std::int64_t>(g_joinedBytes)));
        g_oneThreadCopyTimes.push_back(PlainCopyOnce(sources, static_cast<std::int64_t>(g_joinedBytes)));
    }
}

void Report(benchmark::State& state)
{
    for (auto _ : state) {
    }
    const double mb = g_joinedBytes / 1e6;
    const double joinRate = mb / bench::Median(g_joinTimes);
    const double copyRate = mb / bench::Median(g_copyTimes);
    const double oneThreadRate = mb / bench::Median(g_oneThreadCopyTimes);
    char line[256];
    std::snprintf(line, sizeof line,
                  "synthesis: %.0f MB joined from %d sources of %.0f MB at %.0f MB/s; plain copy on three threads %.0f "
                  "MB/s, on one %.0f MB/s (join against it %.3f)",
                  mb, kSources, static_cast<double>(kSourceBytes) / 1e6, joinRate, copyRate, oneThreadRate,
                  joinRate / oneThreadRate);
    bench::ReportNote(line);
    std::snprintf(line, sizeof line, "synthesis: anonymous resident memory grew by at most %ld KiB while writing", g_anonGrowthKiB);
    bench::ReportNote(line);
    bench::ReportResult("synthesis-vs-copy", joinRate / copyRate,
                        {joinRate, "MB/s", "join of 8 recordings into one file of " + std::to_string(std::lround(mb)) +
                                               " MB beside them, median of 5"},
                        {copyRate, "MB/s", "plain copy of as many bytes from the sources to a file beside them on three "
                                           "threads (two read, one writes), median of 5"},
                        bench::AtLeast(0.8));
}

BENCHMARK(Synthesis)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Report)->Iterations(1);

}  // namespace
