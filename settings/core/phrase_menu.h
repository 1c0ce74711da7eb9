#pragma once
// What the phrase edit's right-click menu holds: the history submenu and the "&Fix" phrases by group, with the
// command number of every entry. The widget turns this into a menu.
#include "platform/command_ids.h"

#include <string>
#include <vector>

namespace quon {

struct PhraseMenuItem {
    int command = 0;
    std::string text;
};

struct PhraseMenuGroup {
    int number = 0;    // 1-based, for "Group%d" when the name is empty
    std::string name;  // as the phrase file gives it
    std::vector<PhraseMenuItem> items;
};

struct PhraseMenuModel {
    std::vector<PhraseMenuItem> history;  // empty: no "&History" submenu
    bool hasFix = false;
    // With one group its phrases sit right under "&Fix" and its name is not shown.
    bool fixIsSingleGroup = false;
    std::vector<PhraseMenuGroup> groups;  // only groups the walk through the phrases reached
};

// Any list may be absent.
PhraseMenuModel BuildPhraseMenu(const std::vector<std::string>* history, const std::vector<std::string>* groupNames,
                                const std::vector<std::string>* phrases);

// The entry a menu command stands for, or nothing when the command is neither kind or its entry is gone.
const std::string* HistoryOfCommand(int command, const std::vector<std::string>* history);
const std::string* PhraseOfCommand(int command, const std::vector<std::string>* phrases);

}  // namespace quon
