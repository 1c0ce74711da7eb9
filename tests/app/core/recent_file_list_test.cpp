/*
 * Covers the list of recently used files from reading through adding and removing to writing it
 * back to a profile, and the shortened names it shows. The first test works on one in-memory
 * profile throughout, so what is written at the end meets the entries that were there at the
 * start.
 */
#include "app/core/recent_file_list.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(RecentFileList, NewestFirstBoundedAndWrittenAsNumberedEntries)
{
    MemoryProfile p;
    p.WriteString("Recent File List", "File1", "/a");
    // File2 is left out on purpose: reading skips the gap instead of ending at it.
    p.WriteString("Recent File List", "File3", "/c");
    CRecentFileList list("Recent File List", "File%d", 3, 0);
    list.ReadList(p);
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{"/a", "/c"}));

    list.Add("/c");  // moves to the top, not twice in the list
    list.Add("/d");
    list.Add("/e");  // drops the oldest beyond three
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{"/e", "/d", "/c"}));

    list.Remove(1);
    list.WriteList(p);
    EXPECT_EQ(p.GetString("Recent File List", "File1", ""), "/e");
    EXPECT_EQ(p.GetString("Recent File List", "File2", ""), "/c");
    // File3 was in the profile from the start, so writing a shorter list has to remove it.
    EXPECT_FALSE(p.HasEntry("Recent File List", "File3"));
}

TEST(RecentFileList, DisplayNamesFitTheDisplayLength)
{
    struct Case {
        std::string path;
        std::string shown;
    };
    const Case cases[] = {
        {"/data/p.hpj", "/data/p.hpj"},
        {"/home/user/shots/2024/run_a.hpj", "/home/.../shots/2024/run_a.hpj"},
        {"/home/user/shots/2024/very_long_project_name.hpj", "very_long_project_name.hpj"},
        {"/a_project_name_longer_than_thirty.hpj", "a_project_name_longer_than_thirty.hpj"},
    };
    // At most 30 characters: the second path has 31 and its shortened form exactly 30. Where even
    // that form is too long the bare file name is shown, uncut however long it is.
    CRecentFileList list("Recent Project File List", "Project%d", 8, 30);
    for (const Case& c : cases) {
        list.Add(c.path);
        EXPECT_EQ(list.DisplayName(0), c.shown) << c.path;
    }
    // A display length of 0 means no limit.
    CRecentFileList unlimited("Recent File List", "File%d", 8, 0);
    unlimited.Add(cases[2].path);
    EXPECT_EQ(unlimited.DisplayName(0), cases[2].path);
    EXPECT_EQ(unlimited.DisplayName(1), "");
}

}  // namespace
}  // namespace quon
