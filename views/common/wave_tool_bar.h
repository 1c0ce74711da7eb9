#pragma once
// The toolbar of a time-axis window: zoom, the cursor, section, comment, arrow comment and zoom modes,
// cursor display, graph settings, Split Window and Refresh.
#include "platform/command_ids.h"
#include "platform/tool_bar_ex.h"

#include <array>

namespace quon {

// The buttons in order; 0 is a separator.
inline constexpr std::array<int, 21> kWaveToolBarButtons = {
    ID_ZOOM_OUT,           ID_ZOOM_IN,       0,
    ID_MODE_CURSOR_A,      ID_MODE_CURSOR_B, ID_MODE_SECTION_START, ID_MODE_SECTION_END, ID_MODE_COMMENT,
    ID_MODE_ARROW_COMMENT, ID_MODE_ZOOM,     0,
    ID_SHOW_CURSOR_A,      ID_SHOW_CURSOR_B, ID_SHOW_VOLT_CURSOR_A, ID_SHOW_VOLT_CURSOR_B, 0,
    ID_GRAPH_SETTINGS,     0,                ID_SPLIT_WINDOW,       0,                   ID_REFRESH};

class CWaveToolBar : public CToolBarEx {
    Q_OBJECT
public:
    explicit CWaveToolBar(QWidget* parent = nullptr) : CToolBarEx(parent) {}
    // Control id 81, toolbar resource 70, docked at the top of `parent`, not movable.
    bool Create(QMainWindow* parent, const std::function<QAction*(int)>& actionFor);
};

}  // namespace quon
