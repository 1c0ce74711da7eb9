#pragma once
// The toolbar of a time-axis window: zoom, the cursor, section, comment, arrow comment and zoom modes,
// cursor display, graph settings, Split Window and Refresh.
#include "platform/tool_bar_ex.h"

#include <array>

namespace quon {

inline constexpr int kCmdZoomOut = 33108;
inline constexpr int kCmdZoomIn = 33107;
inline constexpr int kCmdSplitWindow = 32823;
inline constexpr int kCmdWaveToolBar = 33112;
inline constexpr int kCmdWaveStatusBar = 33113;
inline constexpr int kCmdFrameUnused = 32953;
inline constexpr int kCmdRefresh = 32878;

// The buttons in order; 0 is a separator.
inline constexpr std::array<int, 21> kWaveToolBarButtons = {33108, 33107, 0,     32826, 32827, 32828, 32829,
                                                            32831, 32834, 32832, 0,     32962, 32963, 33436,
                                                            33437, 0,     33579, 0,     32823, 0,     32878};

class CWaveToolBar : public CToolBarEx {
    Q_OBJECT
public:
    explicit CWaveToolBar(QWidget* parent = nullptr) : CToolBarEx(parent) {}
    // Control id 81, toolbar resource 70, docked at the top of `parent`, not movable.
    bool Create(QMainWindow* parent, const std::function<QAction*(int)>& actionFor);
};

}  // namespace quon
