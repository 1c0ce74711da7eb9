#include "memory_scan.h"

#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace bench {
namespace {

void ScanPart(const std::uint8_t* bytes, std::size_t from, std::size_t to)
{
    __m128i mx0 = _mm_set1_epi16(-32768), mx1 = mx0, mx2 = mx0, mx3 = mx0;
    __m128i mn0 = _mm_set1_epi16(32767), mn1 = mn0, mn2 = mn0, mn3 = mn0;
    // Each cache line asked for 4 KiB ahead: on one thread the processor's own prefetch alone keeps too few
    // lines coming for the scan to read at the memory's speed. (A prefetch never faults; its address is
    // reckoned as a number, not as a pointer past the bytes.)
    const auto base = reinterpret_cast<std::uintptr_t>(bytes);
    for (std::size_t i = from; i < to; i += 64) {
        _mm_prefetch(reinterpret_cast<const char*>(base + i + 4096), _MM_HINT_T0);
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 48));
        mx0 = _mm_max_epi16(mx0, a);
        mn0 = _mm_min_epi16(mn0, a);
        mx1 = _mm_max_epi16(mx1, b);
        mn1 = _mm_min_epi16(mn1, b);
        mx2 = _mm_max_epi16(mx2, c);
        mn2 = _mm_min_epi16(mn2, c);
        mx3 = _mm_max_epi16(mx3, d);
        mn3 = _mm_min_epi16(mn3, d);
    }
    __m128i mx = _mm_max_epi16(_mm_max_epi16(mx0, mx1), _mm_max_epi16(mx2, mx3));
    __m128i mn = _mm_min_epi16(_mm_min_epi16(mn0, mn1), _mm_min_epi16(mn2, mn3));
    benchmark::DoNotOptimize(mx);
    benchmark::DoNotOptimize(mn);
}

}  // namespace

double MemoryScanSeconds(const std::uint8_t* bytes, std::size_t size, unsigned threads)
{
    const std::size_t groups = size / 64;
    threads = std::max(1u, threads);
    // A few parts a thread, each thread taking the next part not yet taken, as the split passes do: a
    // thread held back on a busy machine leaves its share to the others.
    const std::size_t parts = threads == 1 ? 1 : 4 * std::size_t{threads};
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t p; (p = next.fetch_add(1, std::memory_order_relaxed)) < parts;)
            ScanPart(bytes, groups * p / parts * 64, groups * (p + 1) / parts * 64);
    };
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& h : helpers)
        h.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
