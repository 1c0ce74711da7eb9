#pragma once
// Texts of the XY window: its caption and what the status bar's header panes show of a recording.
#include <array>
#include <string>

namespace quon {

class CWaveHeadInfo;

// Indicator string ids of the status bar's six panes, in pane order.
inline constexpr std::array<int, 6> kXyStatusIndicators = {20050, 20051, 20052, 20055, 20053, 20054};
inline constexpr int kXyStatusRangePane = 4;
inline constexpr int kXyStatusProgressPane = 5;

// "XY Screen <T>", or "XY Screen <T:2>" for window number 2 of the document.
std::string XyFrameTitle(const std::string& documentTitle, int windowNumber);

// Icon numbers of panes 0 to 4 in the numbering of the time-axis window's status bar (machine, function,
// time/DIV, date, range); all -1 without a header.
std::array<int, 5> XyStatusIcons(const CWaveHeadInfo* header);
// Texts of panes 0 to 3, each followed by one blank; " - " each without a header.
std::array<std::string, 4> XyStatusTexts(const CWaveHeadInfo* header);

}  // namespace quon
