#include "platform/text_codec.h"

#include "common/code_page_1252.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(TextCodec, DecodesEveryByteToOneCharacter)
{
    struct Case {
        unsigned char byte;
        char16_t expected;
    } cases[] = {{'A', u'A'},      {0x80, u'\u20AC'}, {0x81, u'\uFFFD'}, {0x8A, u'\u0160'},
                 {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xB5, u'\u00B5'}, {0xFF, u'\u00FF'}, {0x00, u'\0'}};
    for (const Case& c : cases) {
        const QString text = DecodeText(std::string_view(reinterpret_cast<const char*>(&c.byte), 1));
        ASSERT_EQ(text.size(), 1) << int(c.byte);
        EXPECT_EQ(text[0].unicode(), c.expected) << int(c.byte);
    }
}

TEST(TextCodec, EncodesBackByteForByteAndMarksTheRest)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            all.push_back(static_cast<char>(b));
    EXPECT_EQ(EncodeText(DecodeText(all)), all);
    EXPECT_EQ(EncodeText(QString::fromUtf8("\u65E5\u00B5V\uFFFD")), "?\xB5V?");
}

// Where the recording's texts meet the program's UTF-8 ones, the core turns them into UTF-8 itself: the
// same letters as the screen decodes, byte for byte.
TEST(TextCodec, TheCoresUtf8HoldsTheLettersTheScreenShows)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(Windows1252ToUtf8(all), DecodeText(all).toStdString());
    EXPECT_EQ(Windows1252ToUtf8("\xB0" "C \xB5s \x80"), "\u00B0C \u00B5s \u20AC");
}

}  // namespace
}  // namespace quon
