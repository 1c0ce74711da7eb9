#pragma once
// What the parameter calculation window does apart from its widgets: which channels a run calculates and
// which passes it needs, running them one after another behind a progress sink, turning the engine's raw
// results into the list's units and texts, the columns the list shows and its range line, and the filter
// and percentage rules of the settings dialog.
#include "common/progress_sink.h"
#include "formats/wave_head_info.h"
#include "tools/core/calc_settings.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quon {

class CCalcThread;
class CQuonDoc;
class Profile;

// ---- Results ----

// Index of the "ColWidth" entries after CH: the order the profile keeps the widths in.
int CalcResultSlot(CalcItem item);
inline constexpr int kCalcColumnWidthCount = kCalcItemCount + 1;  // CH first

// The results of one channel, by CalcItem. ON COUNT holds a whole number.
struct CalcResult {
    bool valid = false;  // calculated in the last run
    std::array<double, kCalcItemCount> value{};
    std::array<bool, kCalcItemCount> has{};
};

// The items a channel of `kind` (ChannelKind) can have a value for.
bool IsCalcItemOfKind(CalcItem item, int kind);

// Reads the getters of a finished job into a result: times of indexes counted from `trigger`, durations
// and frequencies in seconds of `samplingPeriod`. Only the items switched on in `flags` are read; ON COUNT
// counts rising transitions for slope Up (0), falling ones for Down.
CalcResult TakeCalcResults(CCalcThread& thread, const std::array<std::int32_t, kCalcItemCount>& flags, int kind,
                           int slope, double samplingPeriod, std::int64_t trigger);

// ---- Texts ----

// Value formats of the list ("Val").
enum CalcValueFormat : int { CalcFormatExponent = 0, CalcFormatFixed = 1, CalcFormatSiPrefix = 2 };

// Decimals of an item's value; ON COUNT is written as a whole number.
int CalcItemDigits(CalcItem item);
// A cell: exponent ("%.*e" with a small "e") for format 0 and any unknown format, "%.*f" for 1, the
// SI-prefix form with five decimals for 2; ON COUNT "%d" in every format.
std::string CalcValueText(double value, CalcItem item, int format);

// Whether an item's column is shown, by the Part's table: the statistics columns need analog or pulse rows,
// some columns are not offered for recordings of maximum/minimum pairs.
bool IsCalcColumnShown(CalcItem item, bool itemOn, bool analogOrPulseRows, bool pairs);

// " <title> : <start time>(<a>) to <end time>(<b>)", a and b counted from the trigger; without times for an
// externally sampled recording.
std::string CalcRangeText(const std::string& title, std::int64_t start, std::int64_t end, std::int64_t trigger,
                          double samplingPeriod, bool externalSampling);

// ---- The run ----

struct CalcPasses {
    bool statistics = false;
    bool period = false;
    bool rise = false;
    bool fall = false;
    int Count() const { return int{statistics} + int{period} + int{rise} + int{fall}; }
};
// The passes the enabled items need for a channel of `kind`.
CalcPasses GetCalcPasses(const std::array<std::int32_t, kCalcItemCount>& flags, int kind);

// One channel of a run.
struct CalcChannelJob {
    int kind = ChannelKindAnalog;  // ChannelKind
    int channel = 0;               // analog and pulse: record index; logic: unit x 4 + bit
    std::string label;
};

// The channels a run calculates, in run order: analog (shown and recorded), pulse (shown), logic (unit
// present, bit shown), each with its calculate flag on.
std::vector<CalcChannelJob> ListCalcChannels(const CWaveHeadInfo& head, const CalcSettings& settings);

// A run's inputs: taken at Calc and not looked up again, so that nothing the user does meanwhile mixes
// documents or ranges.
struct CalcRunInput {
    const CQuonDoc* doc = nullptr;
    const CWaveHeadInfo* head = nullptr;
    const Profile* profile = nullptr;
    CalcSettings settings;
    std::int64_t start = 0;  // inclusive, either order
    std::int64_t end = 0;
    double samplingPeriod = 0.0;
    std::int64_t trigger = 0;
    // Given to each job's thread (CCalcThread::OnBlock).
    std::function<void(std::uint32_t index)> onBlock;
};

// Progress units of the whole run: thousands of samples per pass, at least 1.
std::int64_t GetCalcTotalWork(const CalcRunInput& input, const std::vector<CalcChannelJob>& channels);

// Runs the channels one after another, each on a new CCalcThread polled every `interval` behind `progress`
// ("Calculating..." above, the channel's label below). A Cancel stops the running channel, discards its
// results and skips the rest. `store` receives each channel that ran to its end with its results; a
// recording without samples runs no job and stores every channel without values. Returns false when
// cancelled.
bool RunCalculation(const CalcRunInput& input, const std::vector<CalcChannelJob>& channels, IProgressSink& progress,
                    const std::function<void(const CalcChannelJob&, const CalcResult&)>& store,
                    std::chrono::milliseconds interval = std::chrono::milliseconds(100));

// ---- The settings dialog ----

// Filter choices in divisions; position 0 is "OFF".
inline constexpr std::array<double, 10> kCalcFilterTable = {0.0, 0.1, 0.2, 0.5, 1.0, 1.5, 2.0, 2.5, 5.0, 10.0};
// The combo position of a filter in samples: the highest choice not above samples / points per division
// (1 division when the points per division are unknown).
int CalcFilterPosition(std::int32_t filterSamples, int pointsPerDiv);
// The filter in samples of a combo position (0 when the points per division are unknown).
std::int32_t CalcFilterSamples(int position, int pointsPerDiv);
inline constexpr int kCalcPercentMin = 5;
inline constexpr int kCalcPercentMax = 30;
// A stored rise/fall percentage brought into 5..30.
double ClampCalcPercent(double percent);

}  // namespace quon
