/*
 * Checks how the 12-byte text cells of a header block are read as text, numbers and colours. The
 * first tests write cells into a block and call the free GetCell functions on it, including empty,
 * malformed and overlong text. The later ones store blocks in a CWaveHeadInfo by group and slot
 * and read them through its members, whose results also depend on its Format and DecimalSymbol.
 */
#include "formats/header_cells.h"

#include "formats/wave_head_info.h"

#include <gtest/gtest.h>

#include "support/recording_builder.h"

namespace quon {
namespace {

using test::BlockBuilder;

TEST(HeaderCells, TextRunsUpToTheFirstNul)
{
    BlockBuilder b("HW");
    b.Cell(2, "6121").Cell(3, "exactly12chr").Cell(4, "MEM");
    EXPECT_EQ(GetCellText(b, 0), "HW");
    EXPECT_EQ(GetCellText(b, 2), "6121");
    // A full cell runs on into the next one; the 12-character form does not.
    EXPECT_EQ(GetCellText(b, 3), "exactly12chrMEM");
    EXPECT_EQ(GetCellText12(b, 3), "exactly12chr");
    EXPECT_EQ(GetCellText(b, 5), "");
}

TEST(HeaderCells, ReadsNeverLeaveTheBlock)
{
    BlockBuilder b;
    // Cell 41 starts at 41 * 12 = 492, so the 20 letters end exactly at byte 512. Cell 42 starts
    // at 504 with 8 bytes left, and cell 43 would start at 516, past the end.
    b.Text(492, "ABCDEFGHIJKLMNOPQRST");  // runs to the block's last byte with no NUL
    EXPECT_EQ(GetCellText(b, 41), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(GetCellText(b, 42), "MNOPQRST");
    EXPECT_EQ(GetCellText(b, 43), "");
    EXPECT_EQ(GetCellText(b, -1), "");
    EXPECT_EQ(GetCellInt(BlockBytes{}, 2), 0);
    EXPECT_EQ(GetCellText(BlockBytes{}, 0), "");
}

TEST(HeaderCells, TrimmedText)
{
    BlockBuilder b;
    b.Cell(29, "  title \t");
    EXPECT_EQ(GetCellTrimmed(b, 29), "title");
}

struct IntCase {
    const char* text;
    std::int32_t expected;
};

TEST(HeaderCells, IntegerValue)
{
    // A leading zero does not mean octal (0399 is 399), and a value too large for 32 bits stops at
    // the maximum instead of wrapping.
    const IntCase cases[] = {
        {"  42", 42}, {"ABC", 0}, {"", 0}, {"123ms", 123}, {"-7", -7}, {"+8", 8}, {"0399", 399},
        {"99999999999", 2147483647},
    };
    for (const auto& c : cases) {
        BlockBuilder b;
        b.Cell(10, c.text);
        EXPECT_EQ(GetCellInt(b, 10), c.expected) << c.text;
    }
}

struct DoubleCase {
    const char* text;
    char decimal;
    double expected;
};

TEST(HeaderCells, DoubleValue)
{
    // A point is accepted under either symbol, a comma only when it is the symbol: "1,5" read with
    // '.' stops at the comma and gives 1.0. An overflowing 1e999 is held to the largest finite
    // double.
    const DoubleCase cases[] = {
        {"1.5", '.', 1.5},  {"1.5", ',', 1.5},    {"1,5", ',', 1.5},  {"1,5", '.', 1.0},
        {"1.5E-3", '.', 0.0015}, {" -2.25", '.', -2.25}, {"+3", '.', 3.0}, {"abc", '.', 0.0},
        {"", '.', 0.0},     {"inf", '.', 0.0},    {"nan", '.', 0.0},   {"1e999", '.', 1.7976931348623157e308},
    };
    for (const auto& c : cases) {
        BlockBuilder b;
        b.Cell(33, c.text);
        EXPECT_EQ(GetCellDouble(b, 33, c.decimal), c.expected) << c.text << " with " << c.decimal;
    }
}

TEST(HeaderCells, DoubleReadsOnlyTwelveCharacters)
{
    BlockBuilder b;
    // Cell 5 has no NUL, so a read running on into cell 6 would give 15.
    b.Cell(5, "000000000001").Cell(6, "5");
    EXPECT_EQ(GetCellDouble(b, 5), 1.0);
}

struct ColorCase {
    const char* text;
    ColorRef expected;
};

TEST(HeaderCells, ColourValue)
{
    // Red is the lowest byte: 0 128 255 is 128 * 256 + 255 * 65536 = 16744448. Fewer than three
    // numbers give 255, plain red, and a 256 becomes 0 without spilling into green.
    const ColorCase cases[] = {
        {"0 128 255", 16744448u}, {"255 0 0", 255u}, {"0 128", 255u}, {"", 255u},
        {"1 2 3", Rgb(1, 2, 3)}, {"256 0 0", 0u},
    };
    for (const auto& c : cases) {
        BlockBuilder b;
        b.Cell(8, c.text);
        EXPECT_EQ(GetCellColor(b, 8), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace quon

namespace quon {
namespace {

TEST(HeaderCellMembers, RangeAndLogicCellsOfTheModel)
{
    CWaveHeadInfo h;
    h.Blocks.Store(BlockGroup::Channel, 4, test::BlockBuilder("HC").Cell(39, " ON ").span());
    h.Blocks.Store(BlockGroup::Logic, 2, test::BlockBuilder("HL").Cell(11, " 5V ").span());
    EXPECT_EQ(h.GetChannelRangeCellText(4), "ON");
    EXPECT_EQ(h.GetChannelRangeCellText(999), "");
    for (int format : {1, 10, 11, 13}) {
        h.Format = format;
        EXPECT_EQ(h.GetLogicUnitCell11Text(2), "5V") << format;
    }
    for (int format : {0, 2, 9, 14}) {
        h.Format = format;
        EXPECT_EQ(h.GetLogicUnitCell11Text(2), "-") << format;
    }
    // Format is still 14 here, left by the loop above.
    EXPECT_FALSE(h.IsDataFormat0());
    h.Format = 0;
    EXPECT_TRUE(h.IsDataFormat0());
    // Needs more than 32 bits, so a narrowing on the way would show.
    h.TriggerPosition = 1234567890123ull;
    EXPECT_EQ(h.GetStoredTriggerPosition(), 1234567890123ull);
    h.SetTitle("engine test");
    EXPECT_EQ(h.GetTitle(), "engine test");
}

TEST(HeaderCellMembers, NumbersFollowTheHeadersDecimalSymbol)
{
    CWaveHeadInfo h;
    test::BlockBuilder b;
    b.Cell(26, "1.5").Cell(27, "2,5");
    h.DecimalSymbol = ',';
    EXPECT_EQ(h.CellDouble(b, 26), 1.5);
    EXPECT_EQ(h.CellDouble(b, 27), 2.5);
    h.DecimalSymbol = '.';
    EXPECT_EQ(h.CellDouble(b, 27), 2.0);
}

}  // namespace
}  // namespace quon
