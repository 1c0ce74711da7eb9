/*
 * Checks how a filter string of text|patterns pairs, closed by "||", becomes one name filter per
 * pair, with the patterns in brackets and separated by spaces instead of semicolons. The texts
 * stay as they are, double spaces and own brackets included.
 */
#include "app/core/file_filter.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(FileFilter, TableFiltersBecomeNameFiltersWithTheirTexts)
{
    EXPECT_EQ(MakeNameFilters("Waveform files(.mem; ,rec; ,rms ,pow)|*.mem;*.rec;*.rms;*.pow|All files(*.*)|*.*||"),
              (std::vector<std::string>{"Waveform files(.mem; ,rec; ,rms ,pow) (*.mem *.rec *.rms *.pow)",
                                        "All files(*.*) (*.*)"}));
    EXPECT_EQ(MakeNameFilters("Template files(.hpt)|*.hpt|All  files|*.*||"),
              (std::vector<std::string>{"Template files(.hpt) (*.hpt)", "All  files (*.*)"}));
    EXPECT_EQ(MakeNameFilters("Enhanced-Format Metafiles(.EMF)|*.emf||"),
              (std::vector<std::string>{"Enhanced-Format Metafiles(.EMF) (*.emf)"}));
    EXPECT_TRUE(MakeNameFilters("").empty());
}

TEST(FileFilter, OneBasedIndexOutsideTheFiltersGivesTheFirst)
{
    // With two filters only 1 and 2 are valid, giving positions 0 and 1; 3, 0 and -1 fall back to
    // 0.
    const struct {
        int index;
        int position;
    } cases[] = {{1, 0}, {2, 1}, {3, 0}, {0, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FilterPosition(c.index, 2), c.position) << c.index;
}

}  // namespace
}  // namespace quon
