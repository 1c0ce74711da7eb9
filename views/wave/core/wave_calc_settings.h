#pragma once
// The calculation settings a time-axis view keeps: taken from the recording's view state at set-up, or from a
// settings file named by the application when a document opens.
#include "common/message_sink.h"
#include "tools/core/calc_settings.h"

#include <string>

namespace quon {

struct HeadViewState;

inline constexpr const char* kCalcSetFileMissingText = "Cannot find the numeric calculation setting file.";

// The view state's item bytes and per-channel entries; the channel numbers are the entries' positions.
void TakeCalcSettingsFromHeader(const HeadViewState& view, CalcSettings& settings);

// Reads a calculation-settings file into `settings` in place. A file that cannot be opened, has another tag
// or a version above 2 is reported and gives false; the tag and version are checked before anything
// changes. A file that ends early fills the settings as far as it goes and counts as read.
bool LoadCalcSettingsFile(CalcSettings& settings, const std::string& path, IMessageSink& messages);

}  // namespace quon
