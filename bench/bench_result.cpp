#include "bench_result.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace bench {
namespace {

struct Figure {
    double ratio = 0;
    Side measured;
    Side baseline;
    Goal goal;
};

std::map<std::string, Figure>& Figures()
{
    static std::map<std::string, Figure> figures;
    return figures;
}

std::vector<std::string>& Notes()
{
    static std::vector<std::string> notes;
    return notes;
}

// A plain decimal with about four significant digits, never in exponent form for the sizes benches
// print, so that the lines read as numbers by eye and by a script.
std::string Number(double v)
{
    char text[64];
    const double size = std::fabs(v);
    if (size >= 1000)
        std::snprintf(text, sizeof text, "%.0f", v);
    else if (size >= 100)
        std::snprintf(text, sizeof text, "%.1f", v);
    else if (size >= 0.001 || v == 0)
        std::snprintf(text, sizeof text, "%.4g", v);
    else
        std::snprintf(text, sizeof text, "%.7f", v);
    return text;
}

std::string Because(const std::string& text) { return text.empty() ? std::string() : " (" + text + ")"; }

void PrintSide(const char* kind, const std::string& name, const Side& side)
{
    std::printf("%s %s: %s %s%s\n", kind, name.c_str(), Number(side.value).c_str(), side.unit.c_str(),
                Because(side.what).c_str());
}

// A ratio the two sides do not give (either way round) is a mistake in the bench: say so, out of the way
// of the figures.
void CheckSides(const std::string& name, const Figure& f)
{
    if (f.measured.unit != f.baseline.unit || f.measured.value <= 0 || f.baseline.value <= 0 || f.ratio <= 0)
        return;
    const double forward = f.measured.value / f.baseline.value;
    const double backward = f.baseline.value / f.measured.value;
    const auto near = [&](double r) { return std::fabs(r - f.ratio) <= 0.01 * f.ratio; };
    if (!near(forward) && !near(backward))
        std::fprintf(stderr, "bench: the measured and baseline figures of %s do not give its ratio %.3f\n",
                     name.c_str(), f.ratio);
}

}  // namespace

std::string GigabytesPerSecond(double bytes, double seconds)
{
    return (seconds > 0 ? Number(bytes / seconds / 1e9) : std::string("?")) + " GB/s";
}

void ReportResult(const std::string& name, double ratio, Side measured, Side baseline, Goal goal)
{
    Figures()[name] = Figure{ratio, std::move(measured), std::move(baseline), std::move(goal)};
}

void ReportNote(const std::string& line) { Notes().push_back(line); }

void PrintReport()
{
    for (const auto& line : Notes())
        std::printf("%s\n", line.c_str());
    // The machine may be shared: how busy it was belongs beside the figures.
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        double load[3] = {};
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) == 3)
            std::printf("load average at the end of the run: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
        std::fclose(f);
    }
    for (const auto& [name, f] : Figures()) {
        CheckSides(name, f);
        PrintSide("BASELINE", name, f.baseline);
        PrintSide("MEASURED", name, f.measured);
        if (f.goal.relation.empty())
            std::printf("GOAL %s: none%s\n", name.c_str(), Because(f.goal.how).c_str());
        else if (f.goal.how.empty())
            std::printf("GOAL %s: %s %g\n", name.c_str(), f.goal.relation.c_str(), f.goal.bound);
        else  // worked out in the run: to the figure's own three decimals
            std::printf("GOAL %s: %s %.3f (%s)\n", name.c_str(), f.goal.relation.c_str(), f.goal.bound,
                        f.goal.how.c_str());
    }
    for (const auto& [name, f] : Figures())
        std::printf("RESULT %s: %.3f\n", name.c_str(), f.ratio);
    std::fflush(stdout);
}

}  // namespace bench
