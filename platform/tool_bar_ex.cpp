/*
 * Fills a toolbar from a list of command ids with actions supplied by the caller, then docks it in
 * the main window. Create appends to what the bar already holds, so it is meant to run once per
 * bar.
 */
#include "platform/tool_bar_ex.h"

#include "platform/command_icons.h"

#include <QMainWindow>

namespace quon {

CToolBarEx::CToolBarEx(QWidget* parent) : QToolBar(parent)
{
    // The frame's own menu of bars must not open over the toolbar either.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

bool CToolBarEx::Create(QMainWindow* parent, int id, std::span<const int> buttons,
                        const std::function<QAction*(int)>& actionFor, Qt::ToolBarArea area)
{
    if (!parent)
        return false;
    // QMainWindow's saveState and restoreState find a bar by its object name, so the id must
    // differ between the bars of one window.
    setObjectName(QStringLiteral("toolbar_%1").arg(id));
    for (int command : buttons) {
        if (command == 0) {
            addSeparator();
        } else if (QAction* a = actionFor ? actionFor(command) : nullptr) {
            // The icon is set on the action itself, so it appears wherever else that action is
            // shown.
            if (a->icon().isNull())
                ApplyCommandIcon(*a, command);
            addAction(a);
        }
    }
    parent->addToolBar(area, this);
    return true;
}

}  // namespace quon
