#pragma once
// A window's placement as the profile keeps it: "WindowRect" (the normal rectangle, also while the window
// is maximised or minimised) and "CmdShow" (3 maximised, 2 minimised, 1 otherwise).
#include <string>

class QWidget;

namespace quon {

class Profile;

int ShowStateOf(const QWidget& window);
void SaveWindowPlacement(Profile& profile, const std::string& section, const QWidget& window);

}  // namespace quon
