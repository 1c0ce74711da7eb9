#pragma once
// The command route: the steps a command id passes (frame, view, document, application) and the state of
// its menu item or button.
#include "platform/command_ids.h"

namespace quon {

// The state of a command's menu item or button, asked for before it shows.
struct CmdUI {
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
};

// A step of the command route (frame, view, document, application).
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    // True when the command is this target's; it has run then.
    virtual bool OnCommand(int id) = 0;
    // True when the command is this target's; `ui` then holds its state.
    virtual bool OnUpdateCommand(int id, CmdUI& ui) = 0;
};

}  // namespace quon
