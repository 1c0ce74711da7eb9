/*
 * Pins down the rounding and clamping of the color helpers, the conversion from points to font
 * height, and the values that InitLogFont() sets.
 */
#include "common/color_font.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(ColorMath, GrayAndScale)
{
    // A plain average would give 85 for both pure red and pure blue; 76 and 28 show that the
    // channels are weighted.
    EXPECT_EQ(ColorToGray(Rgb(255, 0, 0)), Rgb(76, 76, 76));
    EXPECT_EQ(ColorToGray(Rgb(255, 255, 255)), Rgb(255, 255, 255));
    EXPECT_EQ(ColorToGray(Rgb(0, 0, 255)), Rgb(28, 28, 28));
    EXPECT_EQ(ScaleColor(Rgb(200, 100, 0), 0.8), Rgb(160, 80, 0));
    EXPECT_EQ(ScaleColor(Rgb(200, 100, 0), 2.0), Rgb(255, 200, 0));
    EXPECT_EQ(ScaleColor(Rgb(200, 100, 1), -1.0), Rgb(0, 0, 0));
}

TEST(Fonts, PointsToLogicalHeight)
{
    // 10 points at 96 dpi are 10 * 96 / 72 = 13.33, which becomes 13 and is returned negative.
    EXPECT_EQ(PointsToLogicalHeight(10, 96), -13);
    EXPECT_EQ(PointsToLogicalHeight(9, 96), -12);
    EXPECT_EQ(PointsToLogicalHeight(12, 72), -12);
}

TEST(Fonts, InitLogFontClearsEverythingElse)
{
    // The fields are dirtied first, so a value that InitLogFont() left alone would show.
    LogFont f;
    f.width = 7;
    f.italic = 1;
    f.SetFace("Something Else Entirely");
    InitLogFont(f, -13, 700);
    EXPECT_EQ(f.height, -13);
    EXPECT_EQ(f.weight, 700);
    EXPECT_EQ(f.width, 0);
    EXPECT_EQ(f.escapement, 0);
    EXPECT_EQ(f.orientation, 0);
    EXPECT_EQ(f.italic, 0);
    EXPECT_EQ(f.underline, 0);
    EXPECT_EQ(f.strikeOut, 0);
    EXPECT_EQ(f.charSet, 1);
    EXPECT_EQ(f.outPrecision, 3);
    EXPECT_EQ(f.clipPrecision, 2);
    EXPECT_EQ(f.quality, 1);
    EXPECT_EQ(f.pitchAndFamily, 0x32);
    EXPECT_EQ(f.Face(), "Times New Roman");
    // No trace of the longer old name after the terminator.
    EXPECT_EQ(f.faceName[15], 0);
    EXPECT_EQ(f.faceName[20], 0);
}

}  // namespace
}  // namespace quon
