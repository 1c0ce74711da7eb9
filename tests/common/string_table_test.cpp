/*
 * Pins down text lookup by numeric id.
 */
#include "resources/string_table.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(StringTable, KnownAndUnknownIds)
{
    EXPECT_EQ(LoadString(27000), "Please wait...");
    // An id without an entry yields empty text.
    EXPECT_EQ(LoadString(1), "");
}

}  // namespace
}  // namespace quon
