#pragma once
// The program's own pictures: line drawings of its commands, the status bars' panes and the window icon.
// Our drawings are line icons whose ink follows the palette's text colour, so they read on light and dark
// themes alike, at any size and scale.
#include <QIcon>

namespace quon {

// Our own drawing of `file`, never the theme's.
QIcon LineIcon(const char* file);

// The icon of a resource id (the window icon 90 and the About box's 436, the status bars' pane pictures,
// the value table's row marks); null for an id without one.
QIcon ResourceIcon(int resourceId);

// The program's window icon, from its picture at the sizes a desktop asks for.
QIcon AppIcon();

}  // namespace quon
