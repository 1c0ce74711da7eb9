#pragma once
// The program's icons, in one table keyed by command id: a usual action takes the desktop theme's icon by
// its freedesktop name and falls back to our own drawing of it; the program's own tools have only ours.
// Our drawings are line icons whose ink follows the palette's text colour, so they read on light and dark
// themes alike, at any size and scale.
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

// Our own drawing of `file`, never the theme's.
QIcon LineIcon(const char* file);

// The icon of a resource id (the window icon 90 and the About box's 436, the status bars' pane pictures,
// the value table's row marks); null for an id without one.
QIcon ResourceIcon(int resourceId);

// The program's window icon, from its picture at the sizes a desktop asks for.
QIcon AppIcon();

}  // namespace quon
