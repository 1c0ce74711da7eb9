/*
 * Colours, rectangles, integer lists, fonts and flags are written to a MemoryProfile and read
 * back. Several tests also look at the stored form itself, because text order, separators and byte
 * positions are part of what is checked. Other tests store odd or damaged values directly and
 * check whether the reader gives the default, leaves the target alone or reads a part. Each test
 * builds its own profile, so no entries carry over between tests.
 */
#include "common/profile_values.h"

#include <gtest/gtest.h>

#include <array>

namespace quon {
namespace {

const std::string kSec = "Settings";

// Reads the raw entry past the typed readers. A missing entry or one of another type yields a
// marker text that differs from the expected ones, so the comparison fails without a bad variant
// access.
std::string Stored(const MemoryProfile& p, const std::string& entry)
{
    const auto* v = p.Find(kSec, entry);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "<not a text>";
}

TEST(ProfileValues, ColourIsStoredAsRedGreenBlueText)
{
    MemoryProfile p;
    WriteProfileColor(p, kSec, "Back", Rgb(255, 128, 0));
    EXPECT_EQ(Stored(p, "Back"), "255 128 0");
    // The default of 0 differs from the stored colour, so a reader that merely returned the
    // default would fail.
    EXPECT_EQ(GetProfileColor(p, kSec, "Back", 0), Rgb(255, 128, 0));
    EXPECT_EQ(GetProfileColor(p, kSec, "Missing", Rgb(1, 2, 3)), Rgb(1, 2, 3));
}

TEST(ProfileValues, ColourReadingOfOddTexts)
{
    // 300 is 0x12C and its low byte 0x2C is 44; -1 has the low byte 255. Blanks and tabs may be
    // mixed between the numbers, and text after the third is ignored.
    const struct {
        const char* text;
        ColorRef expected;
    } cases[] = {
        {"300 0 0", Rgb(44, 0, 0)},  // low byte of each component
        {"-1 7 8", Rgb(255, 7, 8)},
        {" 1  2\t3 trailing", Rgb(1, 2, 3)},
        {"1 2", Rgb(9, 9, 9)},  // fewer than three numbers: the default
        {"", Rgb(9, 9, 9)},
        {"red green blue", Rgb(9, 9, 9)},
    };
    for (const auto& c : cases) {
        MemoryProfile p;
        p.WriteString(kSec, "C", c.text);
        EXPECT_EQ(GetProfileColor(p, kSec, "C", Rgb(9, 9, 9)), c.expected) << c.text;
    }
}

TEST(ProfileValues, RectangleRoundTripAndMalformedTexts)
{
    MemoryProfile p;
    // The numbers are stored in the order left, top, right, bottom.
    WriteProfileRect(p, kSec, "Pos", Rect{-10, 20, 630, 480});
    EXPECT_EQ(Stored(p, "Pos"), "-10 20 630 480");
    Rect r;
    ASSERT_TRUE(GetProfileRect(p, kSec, "Pos", r));
    EXPECT_EQ(r, (Rect{-10, 20, 630, 480}));

    // All four numbers must be read before the target changes: "10 20 x 40" yields two good ones,
    // yet the rectangle stays as it was.
    const Rect untouched{1, 2, 3, 4};
    for (const char* bad : {"10 20 30", "", "a b c d", "10 20 x 40"}) {
        p.WriteString(kSec, "Bad", bad);
        Rect got = untouched;
        EXPECT_FALSE(GetProfileRect(p, kSec, "Bad", got)) << bad;
        EXPECT_EQ(got, untouched) << bad;
    }
    Rect got = untouched;
    EXPECT_FALSE(GetProfileRect(p, kSec, "Missing", got));
    EXPECT_EQ(got, untouched);
}

TEST(ProfileValues, VisibleRectangleNeedsToReachInsideTheScreenMargin)
{
    // Right and bottom are the last pixels, not the size. With a margin of 15, a right edge of 15
    // is still outside and 16 is visible; at the bottom, a top edge of 1079 - 15 = 1064 is outside
    // and 1063 is visible.
    const Rect screen{0, 0, 1919, 1079};  // a 1920 x 1080 screen
    const struct {
        Rect stored;
        bool visible;
    } cases[] = {
        {{100, 100, 500, 400}, true},
        {{-600, 100, -10, 400}, false},   // entirely left of the screen
        {{-600, 100, 15, 400}, false},    // reaches only the outer 15 pixels
        {{-600, 100, 16, 400}, true},
        {{1904, 100, 2500, 400}, false},  // right edge, inside the margin only
        {{100, 1064, 500, 1500}, false},  // bottom edge, inside the margin only
        {{100, 1063, 500, 1500}, true},
    };
    for (const auto& c : cases) {
        MemoryProfile p;
        WriteProfileRect(p, kSec, "Pos", c.stored);
        Rect r;
        EXPECT_EQ(GetProfileVisibleRect(p, kSec, "Pos", r, screen), c.visible)
            << c.stored.left << " " << c.stored.top << " " << c.stored.right << " " << c.stored.bottom;
    }
    MemoryProfile empty;
    Rect r;
    // A missing entry counts as not visible.
    EXPECT_FALSE(GetProfileVisibleRect(empty, kSec, "Pos", r, screen));
}

TEST(ProfileValues, IntegerListEncoding)
{
    MemoryProfile p;
    const int values[] = {10, 20, 30};
    WriteProfileIntArray(p, kSec, "List", values);
    // A blank follows each number, the last one included.
    EXPECT_EQ(Stored(p, "List"), "10 20 30 ");

    std::array<int, 5> five{};
    five.fill(-1);
    // Elements beyond the stored list become 0; neither the default 99 nor the old -1 remains.
    EXPECT_TRUE(GetProfileIntArray(p, kSec, "List", five, 99));
    EXPECT_EQ(five, (std::array<int, 5>{10, 20, 30, 0, 0}));
}

TEST(ProfileValues, IntegerListTokens)
{
    // Each single blank ends a token, so a leading blank makes an empty first token that reads as
    // 0. Digits before other characters count, as in "12abc", and numbers beyond the array are
    // dropped.
    const struct {
        const char* text;
        std::array<int, 3> expected;
    } cases[] = {
        {"10  20", {10, 0, 20}},  // two blanks make an empty token
        {"-5 x 7", {-5, 0, 7}},   // a non-number reads as 0
        {"1 2 3 4 5", {1, 2, 3}},
        {" 4", {0, 4, 0}},
        {"12abc 3", {12, 3, 0}},
    };
    for (const auto& c : cases) {
        MemoryProfile p;
        p.WriteString(kSec, "L", c.text);
        std::array<int, 3> got{-1, -1, -1};
        // A text that is present and not empty gives true, even when some tokens are no numbers.
        EXPECT_TRUE(GetProfileIntArray(p, kSec, "L", got, 99)) << c.text;
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(ProfileValues, MissingIntegerListGivesTheDefaultAndFalse)
{
    MemoryProfile p;
    std::array<int, 4> got{};
    EXPECT_FALSE(GetProfileColumnWidths(p, kSec, "Widths", got, 80));
    EXPECT_EQ(got, (std::array<int, 4>{80, 80, 80, 80}));
    p.WriteString(kSec, "Widths", "");
    // Clearing the array makes sure that the 80s come from the second call, where the entry exists
    // but is empty.
    got.fill(0);
    EXPECT_FALSE(GetProfileColumnWidths(p, kSec, "Widths", got, 80));
    EXPECT_EQ(got, (std::array<int, 4>{80, 80, 80, 80}));
}

// The fields set here have non-zero values, so bytes stored at a wrong position show up in the
// comparisons.
LogFont SampleFont()
{
    LogFont f;
    f.height = -13;
    f.weight = 700;
    f.italic = 1;
    f.charSet = 128;
    f.pitchAndFamily = 0x31;
    f.SetFace("DejaVu Sans");
    return f;
}

TEST(ProfileValues, FontIsSixtyBytes)
{
    MemoryProfile p;
    WriteProfileLogFont(p, kSec, "Font", SampleFont());
    const auto bytes = p.GetBinary(kSec, "Font");
    // This must stop the test on a missing value, because the lines below dereference the
    // optional.
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 60u);
    // As a 32-bit number -13 is 0xFFFFFFF3, and its lowest byte comes first.
    EXPECT_EQ((*bytes)[0], 0xF3);  // height -13, little-endian
    EXPECT_EQ((*bytes)[16], 0xBC);  // weight 700 = 0x2BC
    EXPECT_EQ((*bytes)[17], 0x02);
    EXPECT_EQ((*bytes)[23], 128);  // character set
    // The face name starts at byte 28, and its terminating zero ends the string built here.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()) + 28), "DejaVu Sans");

    LogFont back;
    ASSERT_TRUE(GetProfileLogFont(p, kSec, "Font", back));
    EXPECT_EQ(back, SampleFont());
}

TEST(ProfileValues, FontFromLongShortAndMissingEntries)
{
    MemoryProfile p;
    auto raw = SampleFont().ToBytes();
    std::vector<std::uint8_t> longer(raw.begin(), raw.end());
    // The first 60 bytes stay and 20 filler bytes follow; the reader must ignore the filler.
    longer.resize(80, 0xEE);
    p.WriteBinary(kSec, "Long", longer);
    LogFont f;
    ASSERT_TRUE(GetProfileLogFont(p, kSec, "Long", f));
    EXPECT_EQ(f, SampleFont());

    // Eight bytes cover height and width only; the rest stays.
    p.WriteBinary(kSec, "Short", {0x10, 0, 0, 0, 0x20, 0, 0, 0});
    // Starting from a filled font shows which fields the four bytes each of height and width
    // replace: 0x10 is 16 and 0x20 is 32.
    LogFont g = SampleFont();
    ASSERT_TRUE(GetProfileLogFont(p, kSec, "Short", g));
    EXPECT_EQ(g.height, 16);
    EXPECT_EQ(g.width, 32);
    EXPECT_EQ(g.weight, 700);
    EXPECT_EQ(g.Face(), "DejaVu Sans");

    LogFont h = SampleFont();
    EXPECT_FALSE(GetProfileLogFont(p, kSec, "Missing", h));
    EXPECT_EQ(h, SampleFont());

    // An empty value ("TitleFont=") holds no bytes and no buffer: nothing changes (the sanitizer build
    // checks that no null pointer reaches the copy).
    p.WriteBinary(kSec, "Empty", {});
    // An empty entry still counts as found, unlike the missing one above, though neither changes
    // the font.
    ASSERT_TRUE(GetProfileLogFont(p, kSec, "Empty", h));
    EXPECT_EQ(h, SampleFont());
    // A default string_view has a null pointer and length 0; setting it clears the name.
    h.SetFace(std::string_view());
    EXPECT_EQ(h.Face(), "");
}

TEST(ProfileValues, Flags)
{
    MemoryProfile p;
    EXPECT_TRUE(GetProfileBool(p, kSec, "Flag", true));
    EXPECT_FALSE(GetProfileBool(p, kSec, "Flag", false));
    WriteProfileBool(p, kSec, "Flag", true);
    // Flags are stored as the integers 1 and 0. The default of -1 shows that an entry was really
    // written.
    EXPECT_EQ(p.GetInt(kSec, "Flag", -1), 1);
    WriteProfileBool(p, kSec, "Flag", false);
    EXPECT_EQ(p.GetInt(kSec, "Flag", -1), 0);
    EXPECT_FALSE(GetProfileBool(p, kSec, "Flag", true));
    p.WriteInt(kSec, "Flag", 5);
    // A stored 5 reads as true, so the value need not be exactly 1.
    EXPECT_TRUE(GetProfileBool(p, kSec, "Flag", false));
}

TEST(MemoryProfile, SectionsAndRemoval)
{
    MemoryProfile p;
    p.WriteInt("A", "x", 1);
    p.WriteString("A", "y", "text");
    p.WriteInt("B", "x", 2);
    EXPECT_EQ(p.GetInt("A", "y", 7), 7);  // a text that is no number
    p.WriteString("A", "n", "42");
    // GetInt converts a text entry that holds a number, and falls back to the default for one that
    // does not.
    EXPECT_EQ(p.GetInt("A", "n", 7), 42);
    p.RemoveEntry("A", "x");
    EXPECT_FALSE(p.HasEntry("A", "x"));
    // Removing a section takes its remaining entries along, while the entry of the same name in
    // "B" keeps its value.
    p.RemoveSection("A");
    EXPECT_FALSE(p.HasEntry("A", "y"));
    EXPECT_EQ(p.GetInt("B", "x", 0), 2);
}

}  // namespace
}  // namespace quon
