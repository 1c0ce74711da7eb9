/*
 * Pins the toolbar in place and builds its fixed button row, with actionFor supplying each
 * button's action.
 */
#include "views/common/wave_tool_bar.h"

#include <QMainWindow>

namespace quon {

bool CWaveToolBar::Create(QMainWindow* parent, const std::function<QAction*(int)>& actionFor)
{
    setMovable(false);
    setFloatable(false);
    return CToolBarEx::Create(parent, 81, kWaveToolBarButtons, actionFor, Qt::TopToolBarArea);
}

}  // namespace quon
