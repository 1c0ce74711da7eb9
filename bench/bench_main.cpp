/*
 * Runs the registered benchmarks, then prints the figures they recorded once all of them have
 * finished.
 */
#include "bench_result.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::PrintReport();
    return 0;
}
