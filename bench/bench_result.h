#pragma once
// Figures a benchmark program reports once all its benchmarks have run. Each is a ratio against a
// baseline measured in the same run, printed last as "RESULT <name>: <ratio>".
#include <string>

namespace bench {

// Records (or replaces) the figure `name`.
void ReportResult(const std::string& name, double ratio);

// Records a free-form line printed before the RESULT lines (throughputs, memory).
void ReportNote(const std::string& line);

}  // namespace bench
