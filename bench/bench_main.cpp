#include "bench_result.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace bench {
namespace {
std::map<std::string, double>& Results()
{
    static std::map<std::string, double> r;
    return r;
}
std::vector<std::string>& Notes()
{
    static std::vector<std::string> n;
    return n;
}
}  // namespace

void ReportResult(const std::string& name, double ratio) { Results()[name] = ratio; }
void ReportNote(const std::string& line) { Notes().push_back(line); }

}  // namespace bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& line : bench::Notes())
        std::printf("%s\n", line.c_str());
    for (const auto& [name, ratio] : bench::Results())
        std::printf("RESULT %s: %.3f\n", name.c_str(), ratio);
    return 0;
}
