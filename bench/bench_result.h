#pragma once
// Figures a benchmark program reports once all its benchmarks have run. Each is a ratio against a
// baseline measured in the same run, printed last as "RESULT <name>: <ratio>".
#include <algorithm>
#include <string>
#include <vector>

namespace bench {

// Records (or replaces) the figure `name`.
void ReportResult(const std::string& name, double ratio);

// Records a free-form line printed before the RESULT lines (throughputs, memory).
void ReportNote(const std::string& line);

// The median of the times of a figure's runs; 0 without any.
inline double Median(std::vector<double> times)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace bench
