// The Selection group of the detail print dialog: the lists the shown cursors give, the range a choice
// stores, and the start kept before the end.
#include "print/core/detail_print_selection.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

std::vector<std::string> Texts(const std::vector<int>& points)
{
    std::vector<std::string> out;
    for (const int p : points)
        out.emplace_back(SelectionPointText(p));
    return out;
}

SelectionCursors Wave(bool a, bool b, long long aAt = 10, long long bAt = 20)
{
    return {false, a, b, aAt, bAt};
}

TEST(DetailPrintSelection, ListsFollowTheShownCursorsInTheirOrder)
{
    const struct {
        SelectionCursors cursors;
        std::vector<std::string> start;
        std::vector<std::string> end;
    } rows[] = {
        {Wave(false, true), {"Head", "Cursor B"}, {"Cursor B", "Tail"}},
        {Wave(true, true, 30, 20), {"Head", "Cursor B", "Cursor A"}, {"Cursor B", "Cursor A", "Tail"}},
        {Wave(false, false), {"Head"}, {"Tail"}},
    };
    for (const auto& r : rows) {
        CDetailPrintSelection sel;
        sel.Load(PrintSettings{}, r.cursors);
        EXPECT_EQ(Texts(sel.StartPoints()), r.start);
        EXPECT_EQ(Texts(sel.EndPoints()), r.end);
    }
}

TEST(DetailPrintSelection, ChosenPointsStoreTheirRange)
{
    const struct {
        SelectionCursors cursors;
        int start;  // list positions
        int end;
        int section;
        int range;
    } rows[] = {
        {Wave(false, true), 0, 0, 2, 3},          // Head to Cursor B
        {Wave(true, true, 30, 20), 1, 1, 2, 1},   // Cursor B (left of A) to Cursor A
        {Wave(true, true), 0, 2, 2, 0},           // Head to Tail
        {Wave(true, true), 1, 2, 2, 4},           // Cursor A to Tail
        {Wave(true, true), 2, 2, 2, 5},           // Cursor B to Tail
        {Wave(true, true), 0, 0, 2, 2},           // Head to Cursor A
    };
    for (const auto& r : rows) {
        CDetailPrintSelection sel;
        PrintSettings s;
        sel.Load(s, r.cursors);
        sel.SelectSection(r.section);
        sel.SelectEnd(r.end);
        sel.SelectStart(r.start);
        sel.Store(s);
        EXPECT_EQ(s.prtSection, r.section);
        EXPECT_EQ(s.prtRange, r.range) << r.start << " " << r.end;
    }
}

TEST(DetailPrintSelection, AStartAtTheEndMovesTheEndOnAndBack)
{
    CDetailPrintSelection sel;
    PrintSettings s;
    s.prtSection = 2;
    s.prtRange = 2;  // Head to Cursor A
    sel.Load(s, Wave(true, true));
    ASSERT_EQ(sel.End(), 0);
    sel.SelectStart(1);  // Cursor A while the end is Cursor A
    EXPECT_EQ(sel.EndPoints()[static_cast<std::size_t>(sel.End())], PointCursorB);
    sel.SelectStart(2);  // Cursor B: the end goes to Tail
    EXPECT_EQ(sel.EndPoints()[static_cast<std::size_t>(sel.End())], PointTail);
    sel.SelectEnd(0);  // Cursor A as the end: the start goes back to Head
    EXPECT_EQ(sel.StartPoints()[static_cast<std::size_t>(sel.Start())], PointHead);
}

TEST(DetailPrintSelection, LoadPicksTheStoredItemsAndTheEnabling)
{
    // The range of hidden cursors falls back to Head and Tail.
    CDetailPrintSelection sel;
    PrintSettings s;
    s.prtSection = 2;
    s.prtRange = 4;  // Cursor A to Tail, with A hidden
    sel.Load(s, Wave(false, true));
    EXPECT_EQ(sel.Section(), 2);
    EXPECT_EQ(sel.StartPoints()[static_cast<std::size_t>(sel.Start())], PointHead);
    EXPECT_EQ(sel.EndPoints()[static_cast<std::size_t>(sel.End())], PointTail);
    EXPECT_TRUE(sel.RangeEnabled());
    sel.SelectSection(1);
    EXPECT_FALSE(sel.RangeEnabled());

    // An XY print without a template file offers "Section" but nothing can be changed.
    CDetailPrintSelection xy;
    xy.Load(PrintSettings{}, SelectionCursors{});
    EXPECT_EQ(xy.SectionCount(), 3);
    EXPECT_FALSE(xy.SectionEnabled());
    EXPECT_FALSE(xy.RangeEnabled());
    s.useTemplateFile = true;
    xy.Load(s, SelectionCursors{});
    EXPECT_TRUE(xy.SectionEnabled());
}

}  // namespace
}  // namespace quon
