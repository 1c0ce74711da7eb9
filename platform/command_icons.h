#pragma once
// The commands' icons, in one table keyed by command id: a usual action takes the desktop theme's icon by
// its freedesktop name and falls back to our own drawing of it; the program's own tools have only ours.
#include <QIcon>

#include <span>

class QAction;

namespace quon {

struct CommandIconEntry {
    int id;                 // the command id
    const char* themeName;  // freedesktop icon name, or null for a tool of the program's own
    const char* file;       // our drawing, ":/icons/<file>.svg"
};

// Every command that has an icon.
std::span<const CommandIconEntry> CommandIconTable();

// The icon of a command; null when the command has none.
QIcon CommandIcon(int commandId);

// Gives `action` the icon of `commandId`, shown in menus too; an action without one is left as it is.
void ApplyCommandIcon(QAction& action, int commandId);

}  // namespace quon
