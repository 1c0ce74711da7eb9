#pragma once
// The rows of the logging table: which sample a row stands for under a thinning interval, how many rows a
// sample range gives, the thinning choices per samples-per-division class and their labels.
#include <cstdint>
#include <string>

namespace quon {

// The table holds at most this many rows; a longer range is refused.
inline constexpr std::int64_t kMaxLoggingRows = 2147483647;
inline constexpr int kThinOutEntries = 7;  // six fixed intervals and "Specify"
inline constexpr int kThinOutSpecify = 6;

// 2 for 40 samples per DIV, 1 for 80, 0 for any other count.
int SamplesPerDivClass(int samplesPerDiv);
// The interval of fixed entry k (0-5) of a class; 0 = every sample. -1 for other entries.
int ThinOutInterval(int divClass, int k);
// The entry's label: the toolbar form ("OFF", "1/2", ..., "Specify") or the menu form ("&OFF", ...,
// "&Specify...").
std::string GetThinOutLabel(int divClass, int k, bool menuForm);

// Rows first .. last sample (inclusive) every `interval` samples (0 or 1 = every sample).
struct LoggingRowRange {
    std::int64_t first = 0;
    std::int64_t last = -1;
    int interval = 0;

    std::int64_t Step() const { return interval > 1 ? interval : 1; }
    // (last - first) / step + 1; 0 for an empty range.
    std::int64_t Count() const { return last < first ? 0 : (last - first) / Step() + 1; }
    std::int64_t SampleOfRow(std::int64_t row) const { return first + row * Step(); }
    // The row at or before the sample; 0 before the first sample.
    std::int64_t RowOfSample(std::int64_t sample) const { return sample <= first ? 0 : (sample - first) / Step(); }
    // The samples a row's mean covers: min(last - c, interval), at least 1.
    std::int64_t MeanSpan(std::int64_t row) const;
};

// The rows tinted for a section: the first kept row at or after `start` to the last kept row at or before
// `end` (an end row below the start row tints nothing).
bool SectionRows(const LoggingRowRange& range, std::int64_t start, std::int64_t end, std::int64_t& startRow,
                 std::int64_t& endRow);

}  // namespace quon
