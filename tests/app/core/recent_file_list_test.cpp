#include "app/core/recent_file_list.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(RecentFileList, NewestFirstBoundedAndWrittenAsNumberedEntries)
{
    MemoryProfile p;
    p.WriteString("Recent File List", "File1", "/a");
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
    EXPECT_FALSE(p.HasEntry("Recent File List", "File3"));
}

}  // namespace
}  // namespace quon
