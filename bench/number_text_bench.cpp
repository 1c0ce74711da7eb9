// How fast the fixed-point texts of the text conversion are made, against the C library's snprintf
// writing the same "%.6f" texts. RESULT fixed_text_vs_snprintf: our time / snprintf's time (below 1 is
// faster).
#include "bench_result.h"

#include "common/number_text.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// The same 4096 doubles on each call, so both writers format identical input. x stays above 0 and
// at most 1e4, which puts the values between -5000 and 5000, with both signs and varying digit
// counts; the first is about -4999.50024.
std::vector<double> Values()
{
    std::vector<double> v(4096);
    double x = 0.123456789;
    for (double& d : v) {
        x = x * 1.6180339887 + 0.3;
        if (x > 1e4)
            x -= 9999.5;
        d = x - 5000.0;
    }
    return v;
}

// Stays 0 until SnprintfFixed has run; WriteFixedComma divides by it.
double g_snprintfNs = 0;

// Mean wall time of one `write` call, which must return the length of its text. The values are
// built before the clock starts; fetching them and stepping the index is timed alike for both
// writers.
template <typename Write>
double NanosecondsPerText(benchmark::State& state, Write write)
{
    const std::vector<double> values = Values();
    char buf[quon::kNumberTextRoom];
    std::size_t i = 0;
    std::size_t total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        total += write(buf, values[i]);
        // Wraps by mask, which needs a power-of-two count: 4095 + 1 gives 0.
        i = (i + 1) & (values.size() - 1);
        benchmark::DoNotOptimize(buf);
    }
    const auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(total);
    return ns / static_cast<double>(state.iterations());
}

void SnprintfFixed(benchmark::State& state)
{
    g_snprintfNs = NanosecondsPerText(state, [](char* buf, double v) {
        return static_cast<std::size_t>(std::snprintf(buf, quon::kNumberTextRoom, "%.6f", v));
    });
}
// Registered before WriteFixedComma because benchmarks run in order of registration and the ratio
// needs this time first.
BENCHMARK(SnprintfFixed);

void WriteFixedComma(benchmark::State& state)
{
    const double ns = NanosecondsPerText(state, [](char* buf, double v) {
        return static_cast<std::size_t>(quon::WriteFixed(buf, v, 6, false, ',') - buf);
    });
    // With SnprintfFixed filtered out there is no baseline, so no ratio is reported.
    if (g_snprintfNs > 0)
        bench::ReportResult("fixed_text_vs_snprintf", ns / g_snprintfNs,
                            {ns, "ns", "one text of 6 decimals with a decimal comma by the conversion's writer, mean over the run"},
                            {g_snprintfNs, "ns", "one snprintf \"%.6f\" text of the same values, mean over the run"},
                            bench::NoGoal("below 1 is faster"));
}
BENCHMARK(WriteFixedComma);

}  // namespace
