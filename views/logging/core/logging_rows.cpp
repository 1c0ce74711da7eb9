/*
 * Does the arithmetic between table rows and samples under a thinning interval, and supplies the
 * interval choices with their labels. The choices depend on a class derived from the samples per
 * division; the rest works on a LoggingRowRange and keeps no state.
 */
#include "views/logging/core/logging_rows.h"

#include <algorithm>

namespace quon {
namespace {

// One line per class, one column per menu entry. In classes 1 and 2 the two largest intervals are
// one and ten whole divisions: 80 and 800 samples, or 40 and 400.
constexpr int kIntervals[3][6] = {{0, 2, 5, 10, 100, 1000}, {0, 2, 4, 8, 80, 800}, {0, 2, 4, 8, 40, 400}};

}  // namespace

int SamplesPerDivClass(int samplesPerDiv)
{
    return samplesPerDiv == 40 ? 2 : samplesPerDiv == 80 ? 1 : 0;
}

int ThinOutInterval(int divClass, int k)
{
    if (divClass < 0 || divClass > 2 || k < 0 || k > 5)
        return -1;
    return kIntervals[divClass][k];
}

std::string GetThinOutLabel(int divClass, int k, bool menuForm)
{
    // This entry has no fixed interval and must be handled first; ThinOutInterval would answer -1
    // and the label would come out empty.
    if (k == kThinOutSpecify)
        return menuForm ? "&Specify..." : "Specify";
    const int v = ThinOutInterval(divClass, k);
    if (v < 0)
        return {};
    if (v == 0)
        return menuForm ? "&OFF" : "OFF";
    const std::string digits = std::to_string(v);
    if (!menuForm)
        return "1/" + digits;
    // The access key: the digits for 2 to 10, the second digit for the hundreds, "(&L)" on the largest.
    if (k == 5)
        return "1/" + digits + "(&L)";
    // The ampersand goes before the second digit, so 100 becomes "1/1&00" and 80 becomes "1/8&0".
    if (k == 4)
        return "1/" + digits.substr(0, 1) + "&" + digits.substr(1);
    return "1/&" + digits;
}

std::int64_t LoggingRowRange::MeanSpan(std::int64_t row) const
{
    // With first 0, last 25 and interval 10, row 0 covers 10 samples and row 2, at sample 20,
    // covers 5. On the last sample itself, or with interval 0, the minimum is 0 and the span
    // becomes 1.
    const std::int64_t n = std::min<std::int64_t>(last - SampleOfRow(row), interval);
    return n <= 0 ? 1 : n;
}

bool SectionRows(const LoggingRowRange& range, std::int64_t start, std::int64_t end, std::int64_t& startRow,
                 std::int64_t& endRow)
{
    // With first 100, step 10, start 125 and end 148 the offsets are 25 and 48, giving rows 3 and
    // 4, samples 130 and 140. An end of 95 gives row -1. The rows are not limited to the table's
    // row count, which is left to the caller.
    const std::int64_t step = range.Step();
    std::int64_t a = start - range.first;
    std::int64_t b = end - range.first;
    // Ceiling and floor that hold for negative offsets as well.
    a = a >= 0 ? (a + step - 1) / step : -((-a) / step);
    b = b >= 0 ? b / step : -((-b + step - 1) / step);
    startRow = a;
    endRow = b;
    return true;
}

}  // namespace quon
