#pragma once
// Figures a benchmark program reports once all its benchmarks have run. Each is a ratio against a
// baseline measured in the same run. Before the figures, every one of them prints the two numbers it was
// worked out from and the bound it was held to, so that a reader can see what a ratio owes to its
// baseline (a slow read makes a good ratio):
//   BASELINE <name>: <value> <unit> (<what the baseline is>)
//   MEASURED <name>: <value> <unit> (<what was measured>)
//   GOAL <name>: <relation> <bound> (<where the bound comes from>)   or   GOAL <name>: none (<why>)
// and last the figures themselves, one a line:
//   RESULT <name>: <ratio>
// <value> and <bound> are plain decimal numbers; the parenthesised text is left out when empty. A ratio
// of two times is the measured one over the baseline's, except where the goal is "at least", where it is
// the baseline's over the measured; a ratio of two rates or sizes is the measured one over the baseline's.
// A figure that is an absolute number has a fixed unit as its baseline (such as 1 ms). A bound worked out
// in the run prints to the figure's own three decimals.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// One side of a figure: the number the ratio was worked out from, its unit, and what it is.
struct Side {
    double value = 0;
    std::string unit;
    std::string what;
};

inline Side Milliseconds(double seconds, std::string what) { return {seconds * 1e3, "ms", std::move(what)}; }
inline Side Microseconds(double seconds, std::string what) { return {seconds * 1e6, "us", std::move(what)}; }

// "<rate> GB/s" of `bytes` read in `seconds`: the speed of a baseline that reads, beside its time.
std::string GigabytesPerSecond(double bytes, double seconds);

// The bound a figure is held to; an empty relation is no goal.
struct Goal {
    std::string relation;
    double bound = 0;
    std::string how;
};

inline Goal AtMost(double bound) { return {"<=", bound, {}}; }
inline Goal AtLeast(double bound, std::string how = {}) { return {">=", bound, std::move(how)}; }
inline Goal Below(double bound) { return {"<", bound, {}}; }
inline Goal NoGoal(std::string why = {}) { return {{}, 0, std::move(why)}; }

// Records (or replaces) the figure `name`: its ratio, the measured side and the baseline it came from, and
// its goal.
void ReportResult(const std::string& name, double ratio, Side measured, Side baseline, Goal goal);

// Records a free-form line printed before the figures (throughputs, memory).
void ReportNote(const std::string& line);

// Prints the notes, the machine's load, each figure's BASELINE, MEASURED and GOAL lines, and last the
// RESULT lines.
void PrintReport();

// The median of the times of a figure's runs; 0 without any.
inline double Median(std::vector<double> times)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace bench
