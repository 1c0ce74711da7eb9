#pragma once
// The toolbar of an XY window: the cursor and comment modes, the cursor kinds, the graph settings, the
// synthesis range and Refresh.
#include "platform/command_ids.h"
#include "platform/tool_bar_ex.h"

#include <array>

namespace quon {

// The buttons in order; 0 is a separator.
inline constexpr std::array<int, 12> kXyToolBarButtons = {
    ID_MODE_CURSOR_A,   ID_MODE_CURSOR_B,    ID_MODE_COMMENT,    0,
    ID_XY_VOLT_CURSORS, ID_XY_TRACE_CURSORS, ID_XY_HIDE_CURSORS, 0,
    ID_GRAPH_SETTINGS,  ID_SYNTHESIS_RANGE,  0,                  ID_REFRESH};

class CXyToolBar : public CToolBarEx {
    Q_OBJECT
public:
    explicit CXyToolBar(QWidget* parent = nullptr) : CToolBarEx(parent) {}
    // Control id 82, toolbar resource 69, docked at the top of `parent`, not movable.
    bool Create(QMainWindow* parent, const std::function<QAction*(int)>& actionFor);
};

}  // namespace quon
