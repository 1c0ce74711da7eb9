#pragma once
// Texts the main frame builds: working-status slots, the clock panes of its status bar and the labels of
// the external tools in its menus.
#include "common/date_time.h"

#include <array>
#include <optional>
#include <string>

namespace quon {

struct ToolDlgPosition {
    int left = 0;
    int top = 0;
    friend bool operator==(const ToolDlgPosition&, const ToolDlgPosition&) = default;
};

// A working-status slot: the name, then "#index:left,top" for every tool window given a position, in index
// order.
std::string BuildDlgStateText(const std::string& name, const std::array<std::optional<ToolDlgPosition>, 8>& windows);
// The position of tool window `index` in a working-status text; nothing when the text has no readable
// group for it.
std::optional<ToolDlgPosition> ParseDlgStatePosition(const std::string& text, int index);
// The slot's name: the text before the first "#", the whole text without one.
std::string DlgStateName(const std::string& text);

// A time picture without its seconds ("HH:mm:ss" gives "HH:mm", "h:mm:ss tt" gives "h:mm tt").
std::string PictureWithoutSeconds(const std::string& picture);
// The status bar's date and time panes: one blank either side of the text.
std::string StatusDateText(const CivilTime& now, const std::string& datePicture);
std::string StatusTimeText(const CivilTime& now, const std::string& timePicture);

// The menu label of external tool `slot` (0-4): "&n. " and its name, or the file title of its program when
// it has no name.
std::string ExternalToolLabel(int slot, const std::string& name, const std::string& path);

}  // namespace quon
