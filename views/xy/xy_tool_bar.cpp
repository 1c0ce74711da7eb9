/*
 * Fixes the bar in place, then has the base class build it from the button table.
 */
#include "views/xy/xy_tool_bar.h"

#include <QMainWindow>

namespace quon {

bool CXyToolBar::Create(QMainWindow* parent, const std::function<QAction*(int)>& actionFor)
{
    setMovable(false);
    setFloatable(false);
    return CToolBarEx::Create(parent, 82, kXyToolBarButtons, actionFor, Qt::TopToolBarArea);
}

}  // namespace quon
