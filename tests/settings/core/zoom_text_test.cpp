/*
 * Pins the zoom texts and their order in the list, where an item must go through ZoomListOrder to
 * get its code, since codes run in another order: code 0 is "x1/2", the list's fifth item.
 */
#include "settings/core/zoom_text.h"

#include <gtest/gtest.h>

#include "common/zoom_tables.h"

namespace quon {
namespace {

TEST(ZoomText, ListReadsInAscendingMagnification)
{
    const char* const expected[] = {"x1/50", "x1/20", "x1/10", "x1/5", "x1/2", "x1",
                                    "x2",    "x5",    "x10",   "x20",  "x50",  "x100"};
    for (int item = 0; item < kZoomCodeCount; ++item)
        EXPECT_EQ(ZoomText(ZoomListOrder[static_cast<std::size_t>(item)]), expected[item]) << item;
    EXPECT_EQ(ZoomText(1), "x1");
    EXPECT_EQ(ZoomText(0), "x1/2");
}

TEST(ZoomText, CodeOutsideTheTableHasNoText)
{
    for (int code : {-1, 12, 255})
        EXPECT_EQ(ZoomText(code), "") << code;
}

}  // namespace
}  // namespace quon
