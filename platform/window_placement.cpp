/*
 * Writes a window's normal rectangle and show state to the profile. An invalid rectangle is
 * skipped, leaving the stored one, while the show state is written regardless.
 */
#include "platform/window_placement.h"

#include "common/profile_values.h"

#include <QWidget>

namespace quon {

int ShowStateOf(const QWidget& window)
{
    if (window.isMaximized())
        return 3;
    if (window.isMinimized())
        return 2;
    return 1;
}

void SaveWindowPlacement(Profile& profile, const std::string& section, const QWidget& window)
{
    const QRect normal = window.isMaximized() || window.isMinimized() ? window.normalGeometry() : window.geometry();
    // Right and bottom are stored one past the last pixel: a 640 x 480 window at (100, 50) gives
    // 100, 50, 740, 530.
    if (normal.isValid())
        WriteProfileRect(profile, section, "WindowRect",
                         Rect{normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()});
    profile.WriteInt(section, "CmdShow", ShowStateOf(window));
}

}  // namespace quon
