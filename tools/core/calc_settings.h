#pragma once
// The calculation settings of a time-axis view, and the files that keep them under a name in the "CalcSet"
// folder beside the program. The settings dialogs call these functions with the program folder and their
// message sink; the view's own loader shares the file image functions.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "common/message_sink.h"

namespace quon {

// Index of an item in the flag array and in the files. The screen shows the items in another order
// (kCalcItemScreenOrder).
enum CalcItem : int {
    CalcItemAverage = 0,
    CalcItemRms = 1,
    CalcItemPeakToPeak = 2,
    CalcItemMaximum = 3,
    CalcItemMaxTime = 4,
    CalcItemMinimum = 5,
    CalcItemMinTime = 6,
    CalcItemRiseTime = 7,
    CalcItemFallTime = 8,
    CalcItemStdDeviation = 9,
    CalcItemArea = 10,
    CalcItemOnCount = 11,
    CalcItemOnTime = 12,
    CalcItemOffTime = 13,
    CalcItemPeriod = 14,
    CalcItemFrequency = 15,
    CalcItemLevelTime = 16,
    CalcItemPulseWidth = 17,
    CalcItemDutyRatio = 18,
};

inline constexpr int kCalcItemCount = 19;
inline constexpr int kCalcAnalogChannelCount = 272;
inline constexpr int kCalcPulseChannelCount = 16;
inline constexpr int kCalcLogicChannelCount = 128;  // unit × 4 + bit

// The item columns and check boxes, left to right or top to bottom.
inline constexpr std::array<CalcItem, kCalcItemCount> kCalcItemScreenOrder = {
    CalcItemAverage,   CalcItemRms,      CalcItemPeakToPeak,  CalcItemMaximum,   CalcItemMaxTime,
    CalcItemMinimum,   CalcItemMinTime,  CalcItemStdDeviation, CalcItemLevelTime, CalcItemArea,
    CalcItemRiseTime,  CalcItemFallTime, CalcItemPeriod,      CalcItemFrequency, CalcItemPulseWidth,
    CalcItemDutyRatio, CalcItemOnCount,  CalcItemOnTime,      CalcItemOffTime,
};

// The item's column heading. `inPoints` gives the sample-count form of the time headings, used when the
// recording was sampled externally; the other headings are the same either way.
const char* CalcItemHeading(CalcItem item, bool inPoints = false);

// One analog or pulse channel.
struct CalcChannelSetting {
    std::int32_t Channel = 0;      // the record's own index
    std::int32_t Reserved1 = 0;    // kept as stored
    double Level = 0.0;            // in the channel's physical unit
    std::int32_t Slope = 0;        // 0 Up, 1 Down
    std::int32_t Filter = 0;       // in samples
    double RiseFallPercent = 10.0;
    std::int32_t Calculate = 1;
    std::int32_t Reserved2 = 0;    // kept as stored

    bool operator==(const CalcChannelSetting&) const = default;
};

// One logic channel.
struct CalcLogicSetting {
    std::int32_t Channel = 0;  // unit × 4 + bit
    std::int32_t Slope = 0;
    std::int32_t Filter = 0;
    std::int32_t Calculate = 1;

    bool operator==(const CalcLogicSetting&) const = default;
};

// The whole block. It is copied as one value between the view, the calculation window and the dialog.
struct CalcSettings {
    CalcSettings() { Reset(); }

    // The values of the dialog's Reset button: every item and channel on, levels 0, slopes Up, no filter,
    // 10 % rise/fall, channel numbers = record index. The reserved words keep what they hold.
    void Reset();

    std::array<std::int32_t, kCalcItemCount> ItemFlags{};  // by CalcItem; 0 off, 1 on
    std::array<CalcChannelSetting, kCalcAnalogChannelCount> Analog{};
    std::array<CalcChannelSetting, kCalcPulseChannelCount> Pulse{};
    std::array<CalcLogicSetting, kCalcLogicChannelCount> Logic{};

    bool operator==(const CalcSettings&) const = default;
};
static_assert(std::is_trivially_copyable_v<CalcSettings>);

// ---- The file ----
// "QVCALCSET" (no terminating zero), an int32 version, the item flags, the analog records, the logic
// records and, from version 2, the pulse records; little-endian, no padding. Versions 0 and 1 hold fewer
// records; what a version lacks keeps its value on reading.
inline constexpr char kCalcSetMagic[] = "QVCALCSET";
inline constexpr std::size_t kCalcSetMagicSize = 9;
inline constexpr std::int32_t kCalcSetFileVersion = 2;
inline constexpr std::size_t kCalcChannelRecordSize = 40;
inline constexpr std::size_t kCalcLogicRecordSize = 16;
// The full length of a file of version 0, 1 and 2.
inline constexpr std::array<std::size_t, 3> kCalcSetFileSize = {1881, 11993, 13657};

inline constexpr const char* kCalcSetFolderName = "CalcSet";

// Message texts.
inline constexpr int IDS_CALCSET_LOAD_FAILED = 15126;  // "Failed to load calculation settings file."
inline constexpr const char* kCalcSetSaveFailedText = "Failed to save settings.";
inline constexpr const char* kCalcSetSameNameText = " Settings with the same name exists. Change the name and resave.";
inline constexpr const char* kCalcSetNameInvalidText = "Settings name is invalid.";

// The image of a version-2 file.
std::vector<std::uint8_t> BuildCalcSetImage(const CalcSettings& settings);

enum class CalcSetImageResult { Applied, WrongMagic, WrongVersion };
// Applies a file image to `settings`. A wrong or cut magic, a version other than 0-2 and an image that
// ends inside the version change nothing. An image that ends early is applied as far as it holds whole
// values: whole item flags, whole records.
CalcSetImageResult ApplyCalcSetImage(CalcSettings& settings, std::span<const std::uint8_t> image);

// ---- What the settings dialogs do with the files ----
// The settings folder: `programFolder` + "CalcSet/".
std::string GetCalcSetFolder(const std::string& programFolder);

// Writes `settings` as a version-2 file at `path`. The file is put in place only when complete, so a
// failed save (reported as "Failed to save settings.") leaves what the path held before.
bool SaveCalcSettings(const CalcSettings& settings, const std::string& path, IMessageSink& messages);

// Reads the file at `path` into `settings`; false (with the load-failure message and `settings`
// unchanged) when it cannot be read or is not a settings file. A missing file is not created.
bool LoadCalcSettings(CalcSettings& settings, const std::string& path, IMessageSink& messages);

// What CheckCalcSetName answers.
enum CalcSetNameCheck : int {
    CalcSetNameUsable = 0,      // `name` now holds the full path, claimed by an empty file
    CalcSetNameRejected = 1,    // ask for another name
    CalcSetNameImpossible = 2,  // the folder cannot be made: saving cannot work
};
// Checks a new settings name, creating the settings folder when needed, and claims the name with an
// empty file that the save then replaces.
int CheckCalcSetName(std::string& name, const std::string& programFolder, IMessageSink& messages);

// The entries of the settings folder in name order; empty when the folder is missing.
std::vector<std::string> ListCalcSetNames(const std::string& programFolder);

}  // namespace quon
