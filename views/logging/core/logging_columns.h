#pragma once
// The columns of the logging table: the time column, then one column per shown analog, pulse and logic
// channel (two per channel on a recording of maximum/minimum pairs while the MAX/MIN tab is chosen), with
// their titles.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quon {

class CWaveHeadInfo;

enum LoggingColumnKind : int { LoggingTime = 0, LoggingAnalog = 1, LoggingLogic = 2, LoggingPulse = 3 };
enum LoggingSubKind : int { LoggingMax = 0, LoggingMin = 1, LoggingAverage = 2, LoggingSingle = 3 };

struct LoggingColumn {
    int channel = 0;  // analog or pulse channel, logic channel (unit x 4 + bit)
    int kind = LoggingTime;
    int sub = LoggingSingle;
    std::string title;
};

// The channels the table may show, 1 = shown.
struct LoggingShowFlags {
    std::array<std::uint8_t, 272> analog{};
    std::array<std::uint8_t, 16> pulse{};
    std::array<std::uint8_t, 128> logic{};
    LoggingShowFlags() { SetAll(1); }
    void SetAll(std::uint8_t v)
    {
        analog.fill(v);
        pulse.fill(v);
        logic.fill(v);
    }
};

// Whether the recording stores the channel so that the table can list it.
bool IsLoggingAnalogListed(const CWaveHeadInfo& head, int channel);
bool IsLoggingPulseListed(const CWaveHeadInfo& head, int channel);
bool IsLoggingLogicListed(const CWaveHeadInfo& head, int logicChannel);

// "Date", "Trigger Time", "Second", "Point" by notation; "---" otherwise.
std::string GetTimeColumnTitle(int timeAxis);

// The columns for the flags; `recState` 0 MAX/MIN, 1 AVERAGE (used only with pairs).
std::vector<LoggingColumn> BuildLoggingColumns(const CWaveHeadInfo& head, const LoggingShowFlags& flags, bool pairs,
                                               int recState, int timeAxis);
// The title of a column from the current names, units and comments.
std::string LoggingColumnTitle(const CWaveHeadInfo& head, const LoggingColumn& column, int timeAxis);

}  // namespace quon
