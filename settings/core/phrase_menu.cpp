/*
 * Turns the history and phrase lists into a menu model and maps a chosen command back to its text.
 * A command number is a fixed base plus the index in the list, so both directions must use the
 * same lists in the same order. The lookups return pointers into the caller's list, which hold
 * only until that list changes.
 */
#include "settings/core/phrase_menu.h"

#include <algorithm>

#include "settings/core/comment_manager.h"

namespace quon {
namespace {

const std::string* EntryOfCommand(int command, int first, int count, const std::vector<std::string>* list)
{
    if (!list || command < first || command >= first + count)
        return nullptr;
    const auto index = static_cast<std::size_t>(command - first);
    return index < list->size() ? &(*list)[index] : nullptr;
}

}  // namespace

PhraseMenuModel BuildPhraseMenu(const std::vector<std::string>* history, const std::vector<std::string>* groupNames,
                                const std::vector<std::string>* phrases)
{
    PhraseMenuModel menu;
    if (history) {
        const std::size_t n = std::min(history->size(), static_cast<std::size_t>(kHistoryMax));
        for (std::size_t i = 0; i < n; ++i)
            menu.history.push_back({ID_PHRASE_HISTORY_FIRST + static_cast<int>(i), (*history)[i]});
    }
    if (!phrases || phrases->empty())
        return menu;

    menu.hasFix = true;
    const std::size_t named = groupNames ? groupNames->size() : 0;
    // Without names the phrases count as one group, and names beyond the 16th are ignored. With
    // one group, phrases from index 20 on are left out.
    const std::size_t groupCount = std::clamp<std::size_t>(named, 1, kPhraseGroupMax);
    menu.fixIsSingleGroup = groupCount == 1;
    const std::size_t end = std::min(phrases->size(), groupCount * kPhrasesPerGroup);
    for (std::size_t index = 0; index < end; ++index) {
        const std::size_t group = index / kPhrasesPerGroup;
        if (group == menu.groups.size())
            menu.groups.push_back({static_cast<int>(group) + 1, group < named ? (*groupNames)[group] : std::string(), {}});
        // Empty phrases are padding and get no entry, yet they still use up their number: index 25
        // is always group 2, sixth slot.
        if (!(*phrases)[index].empty())
            menu.groups.back().items.push_back({ID_PHRASE_FIRST + static_cast<int>(index), (*phrases)[index]});
    }
    return menu;
}

const std::string* HistoryOfCommand(int command, const std::vector<std::string>* history)
{
    return EntryOfCommand(command, ID_PHRASE_HISTORY_FIRST, kHistoryMax, history);
}

const std::string* PhraseOfCommand(int command, const std::vector<std::string>* phrases)
{
    return EntryOfCommand(command, ID_PHRASE_FIRST, kPhraseGroupMax * kPhrasesPerGroup, phrases);
}

}  // namespace quon
