#pragma once
// The toolbar of an XY window: the cursor and comment modes, the cursor kinds, the graph settings, the
// synthesis range and Refresh.
#include "platform/tool_bar_ex.h"

#include <array>

namespace quon {

inline constexpr int kCmdXyStatusBar = 33413;
inline constexpr int kCmdXyToolBar = 33414;

// The buttons in order; 0 is a separator.
inline constexpr std::array<int, 12> kXyToolBarButtons = {32826, 32827, 32831, 0,     33444, 33443,
                                                          33442, 0,     33579, 33460, 0,     32878};

class CXyToolBar : public CToolBarEx {
    Q_OBJECT
public:
    explicit CXyToolBar(QWidget* parent = nullptr) : CToolBarEx(parent) {}
    // Control id 82, toolbar resource 69, docked at the top of `parent`, not movable.
    bool Create(QMainWindow* parent, const std::function<QAction*(int)>& actionFor);
};

}  // namespace quon
