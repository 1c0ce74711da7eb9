#pragma once
// Texts of the time-axis window: the frame's caption, the caption strip of a pane, and what the status bar's
// header panes show of a recording.
#include "views/common/core/wave_magnification.h"

#include <array>
#include <string>

namespace quon {

class CWaveHeadInfo;

// Indicator string ids of the status bar's nine panes, in pane order.
inline constexpr std::array<int, 9> kWaveStatusIndicators = {20020, 20023, 20021, 20022, 20024,
                                                             20025, 20028, 20026, 20027};
inline constexpr int kWaveStatusRangePane = 7;
inline constexpr int kWaveStatusProgressPane = 8;

// Icon numbers of the status bar's icon table: 0-7 by function code, 10-28 by machine type, 30-38 the
// single icons; kStatusRangeIcon is the bar's own range icon.
inline constexpr int kStatusNoIcon = -1;
inline constexpr int kStatusRangeIcon = 100;

// "Waveform Screen <T>", or "Waveform Screen <T:2>" for window number 2 of the document.
std::string WaveFrameTitle(const std::string& documentTitle, int windowNumber);

// "<T> label/DIV (pixels:samples)"; "No Title" stands for an empty title; a joined document of n sources
// (n > 0) appends " [Total n files]".
std::string WaveViewCaption(const std::string& title, const std::string& timeDivLabel, StepRatio ratio,
                            int composeCount);

// Icons of panes 0 to 7 for a header; null: nothing is taken from a header (every entry kStatusNoIcon,
// the bar then leaves its icons as they are).
std::array<int, 8> WaveStatusIcons(const CWaveHeadInfo* header);
// Texts of panes 0 to 6, each followed by one blank; " - " each with a null header.
std::array<std::string, 7> WaveStatusTexts(const CWaveHeadInfo* header);

}  // namespace quon
