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
    // The machine may be shared: how busy it was belongs beside the figures.
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        double load[3] = {};
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) == 3)
            std::printf("load average at the end of the run: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
        std::fclose(f);
    }
    for (const auto& [name, ratio] : bench::Results())
        std::printf("RESULT %s: %.3f\n", name.c_str(), ratio);
    return 0;
}
