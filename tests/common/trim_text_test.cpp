/*
 * Checks that white space is stripped from both ends of a text but kept inside it, and that
 * cutting a text to a byte limit leaves no half of a two-byte character.
 */
#include "common/trim_text.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(TrimText, RemovesWhiteSpaceAtBothEnds)
{
    EXPECT_EQ(TrimText(" \t\r\n\v\fab c \r\n"), "ab c");
    EXPECT_EQ(TrimText("   "), "");
    EXPECT_EQ(TrimText(""), "");
    EXPECT_EQ(TrimText("x"), "x");
    EXPECT_EQ(TrimView("  6121  "), "6121");
}

TEST(TruncateMbcsText, NeverSplitsATwoByteCharacter)
{
    const std::string twoWide = "\x82\xA0\x82\xA2";  // two two-byte characters
    struct Case {
        std::string text;
        int maxBytes;
        std::string expected;
    };
    // With 0xE0 0x40 as one character, a limit of 2 would fall between its bytes, so only "A"
    // stays, while a limit of 3 takes both.
    const Case cases[] = {
        {twoWide, 3, "\x82\xA0"},
        {twoWide, 4, twoWide},
        {twoWide, 1, ""},
        {"A\xE0\x40" "B", 2, "A"},
        {"A\xE0\x40" "B", 3, "A\xE0\x40"},
        {"abc", 0, ""},
        {"abc", -5, ""},
        {"abc", 10, "abc"},
        // 0xA0-0xDF are one-byte characters.
        {"\xA1\xA2\xA3", 2, "\xA1\xA2"},
        // A lead byte with nothing after it is one byte.
        {"A\x81", 2, "A\x81"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncateMbcsText(c.text, c.maxBytes), c.expected) << c.text << " " << c.maxBytes;
}

}  // namespace
}  // namespace quon
