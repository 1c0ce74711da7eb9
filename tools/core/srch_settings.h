#pragma once
// What the search window keeps in profile section "SrchDlg", the filter widths of its pages and the texts
// of the level list's cells. Plain C++ so that the stored forms are tested without a window.
#include "tools/core/srch_thread.h"

#include <array>
#include <cstdint>
#include <string>

namespace quon {

class Profile;

inline constexpr const char* kSrchSection = "SrchDlg";
inline constexpr int kSrchAnalogConditions = 272;
inline constexpr int kSrchPulseConditions = 16;
inline constexpr int kSrchLogicConditions = 128;
inline constexpr int kSrchLevelColumns = 6;

// Filter widths in divisions, by combo position; 0 is "OFF".
inline constexpr std::array<double, 10> SearchFilterTable = {0.0, 0.1, 0.2, 0.5, 1.0, 1.5, 2.0, 2.5, 5.0, 10.0};

// Samples of filter entry `index` at `pointsPerDiv`; 0 for a position outside the table.
std::uint32_t SearchFilterSamples(int pointsPerDiv, int index);
// The entry a stored duration selects: the widest one it reaches (with a twentieth of a division to spare).
// `pointsPerDiv` 0 or less (no view) takes the quotient as 1.0.
int SearchFilterIndex(std::uint32_t duration, int pointsPerDiv);
// The Filter column: "OFF", or the width in divisions followed by "DIV".
std::string SearchFilterText(std::uint32_t duration, int pointsPerDiv);

// The level page's conditions, each knowing its channel.
struct SrchLevelConditions {
    SrchLevelConditions() { Reset(); }
    // Every condition back to channel = its position, all else 0.
    void Reset();
    std::array<SrchCondition, kSrchAnalogConditions> analog;
    std::array<SrchCondition, kSrchPulseConditions> pulse;
    std::array<SrchCondition, kSrchLogicConditions> logic;
};

// "enabled,method,duration,level,upper.lower": the stored line of an analog or pulse condition. The bounds
// are parted by a comma and then a full stop, as the lines have always been written.
std::string FormatSrchConditionLine(const SrchCondition& c);
// False, and `c` unchanged, unless the text yields all six values.
bool ParseSrchConditionLine(const std::string& text, SrchCondition& c);
std::string FormatSrchLogicLine(const SrchCondition& c);
bool ParseSrchLogicLine(const std::string& text, SrchCondition& c);

// Every condition from its line, or from the older per-field keys when the line is missing or short.
void LoadSrchConditions(const Profile& profile, SrchLevelConditions& conditions);
void SaveSrchConditions(Profile& profile, const SrchLevelConditions& conditions);

// The window's and its pages' plain settings.
struct SrchDlgSettings {
    int range = 0;        // "Range": 0 All, 1 Selection
    int tab = 0;          // "Tab": 0 DATE/TIME, 1 MAX/MIN, 2 LEVEL
    int maxMethod = 0;    // "MaxMethod"
    int maxCh = 0;        // "MaxCh"
    int maxFilter = 0;    // "MaxFilter"
    int levelAndOr = 0;   // "LevelAndOr": 0 OR, 1 AND
    std::array<int, kSrchLevelColumns> colWidths = {100, 100, 100, 100, 100, 100};  // "ColWidth"
    double timePos = 0.0; // "TimePos"
    int eventTrace = 0;   // "EventTrace"
    int eventTime = 1;    // "EventTime"
};
// Ranges the pages check against their lists are left to them; the range, tab and check states are
// brought into their ranges here.
SrchDlgSettings LoadSrchDlgSettings(const Profile& profile);
void SaveSrchDlgSettings(Profile& profile, const SrchDlgSettings& settings);

// Cells of a level-list row. Method names by SrchMethod; "High"/"Low" for logic.
std::string SrchMethodText(int method);
std::string SrchLevelCellText(const SrchCondition& c);   // "%.8f" for Level Up/Down, else "---"
std::string SrchUpperCellText(const SrchCondition& c);   // "%.8f" for the windows, else "---"
std::string SrchLowerCellText(const SrchCondition& c);

}  // namespace quon
