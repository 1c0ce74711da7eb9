/*
 * Checks how the phrase menu is built from a history list, group names and a flat phrase list, and
 * how a chosen command is turned back into its text. Command numbers carry the link between the
 * two: history entries count from 35100 and phrases from 35200, each plus the index in its list.
 * Building and looking up therefore have to use the same unchanged lists.
 */
#include "settings/core/phrase_menu.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

using Strings = std::vector<std::string>;

std::vector<int> Commands(const std::vector<PhraseMenuItem>& items)
{
    std::vector<int> out;
    for (const auto& item : items)
        out.push_back(item.command);
    return out;
}

TEST(PhraseMenu, OneGroupSitsRightUnderFix)
{
    Strings phrases(25);
    for (std::size_t i = 0; i < phrases.size(); ++i)
        phrases[i] = "p" + std::to_string(i);
    const Strings noNames;
    const Strings oneName{"Named"};
    // The cast gives the three entries one common type; a bare nullptr would keep the loop's list
    // from compiling.
    for (const Strings* names : {static_cast<const Strings*>(nullptr), &noNames, &oneName}) {
        const PhraseMenuModel menu = BuildPhraseMenu(nullptr, names, &phrases);
        EXPECT_TRUE(menu.hasFix);
        EXPECT_TRUE(menu.fixIsSingleGroup);
        ASSERT_EQ(menu.groups.size(), 1u);  // a second group's entries are not walked
        EXPECT_EQ(menu.groups[0].items.size(), 20u);
        // The last entry of a full group of twenty is 35200 + 19; phrases 20 to 24 get no command
        // here.
        EXPECT_EQ(menu.groups[0].items.back().command, 35219);
    }
}

TEST(PhraseMenu, GroupsBegunOnlyWherePhraseEntriesReach)
{
    // ";A", ";B" without phrases: A is filled up, B never reached.
    const Strings names{"A", "B"};
    // Twenty blanks are what reading two empty groups leaves behind: enough entries to begin A,
    // none at index 20 to begin B.
    const Strings filled(20);
    PhraseMenuModel menu = BuildPhraseMenu(nullptr, &names, &filled);
    EXPECT_FALSE(menu.fixIsSingleGroup);
    ASSERT_EQ(menu.groups.size(), 1u);
    EXPECT_EQ(menu.groups[0].name, "A");
    EXPECT_TRUE(menu.groups[0].items.empty());

    // Empty entries are skipped and keep their command numbers free.
    Strings phrases(20);
    phrases[0] = "x";
    phrases[3] = "y";
    phrases.push_back("z");
    const Strings names2{"A", ""};
    menu = BuildPhraseMenu(nullptr, &names2, &phrases);
    ASSERT_EQ(menu.groups.size(), 2u);
    // The blanks at 1 and 2 are not shown, yet y keeps 35200 + 3, so a command still leads
    // straight to its index.
    EXPECT_EQ(Commands(menu.groups[0].items), (std::vector<int>{35200, 35203}));
    EXPECT_EQ(menu.groups[1].number, 2);
    EXPECT_EQ(menu.groups[1].name, "");
    EXPECT_EQ(Commands(menu.groups[1].items), std::vector<int>{35220});
    EXPECT_EQ(menu.groups[1].items[0].text, "z");
}

TEST(PhraseMenu, HistoryListsEveryEntryNewestFirst)
{
    const Strings history{"new", "", "old"};
    const PhraseMenuModel menu = BuildPhraseMenu(&history, nullptr, nullptr);
    EXPECT_EQ(Commands(menu.history), (std::vector<int>{35100, 35101, 35102}));
    // Unlike phrases, blank history entries do get a menu item.
    EXPECT_EQ(menu.history[1].text, "");
    EXPECT_FALSE(menu.hasFix);

    const Strings none;
    EXPECT_TRUE(BuildPhraseMenu(&none, nullptr, &none).history.empty());
    EXPECT_FALSE(BuildPhraseMenu(&none, nullptr, &none).hasFix);
}

TEST(PhraseMenu, CommandsOutsideTheirListsFindNothing)
{
    const Strings history{"h0", "h1"};
    const Strings phrases{"p0", "", "p2"};
    EXPECT_EQ(*HistoryOfCommand(35101, &history), "h1");
    EXPECT_EQ(*PhraseOfCommand(35202, &phrases), "p2");
    // 35102 is one past the two history entries, and 35200 already belongs to the phrases.
    for (int command : {35099, 35102, 35120, 35200})
        EXPECT_EQ(HistoryOfCommand(command, &history), nullptr) << command;
    // The lowest phrase command is 35200 and three phrases end at 35202, so 35199 and 35203 test
    // both edges.
    for (int command : {35100, 35199, 35203, 35520})
        EXPECT_EQ(PhraseOfCommand(command, &phrases), nullptr) << command;
    EXPECT_EQ(PhraseOfCommand(35200, nullptr), nullptr);
}

}  // namespace
}  // namespace quon
