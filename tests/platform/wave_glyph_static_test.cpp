/*
 * Checks the waveform glyph in two stages: the pure row computation for each mode, then a widget
 * painted into an image. The second test relies on the pulse shape that the first one pins down,
 * shifted by the margin.
 */
#include "platform/wave_glyph_static.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace quon {
namespace {

TEST(WaveGlyphStatic, SinePulseAndTriangleRows)
{
    // 64 columns: periods of 16; 21 rows: 0 top, 10 middle, 20 bottom
    struct Case {
        int mode;
        std::vector<std::pair<int, int>> columnRow;
    };
    // The sine swings 10 rows either side of row 10, with its peak a quarter period in, at column
    // 4. The triangle climbs from row 20 at column 4 to row 0 at column 8, 5 rows a column, so
    // column 6 is at row 10.
    const Case cases[] = {
        {CWaveGlyphStatic::SineMode, {{0, 10}, {4, 0}, {8, 10}, {12, 20}, {16, 10}, {20, 0}, {64, 10}}},
        {CWaveGlyphStatic::PulseMode,
         {{0, 20}, {3, 20}, {4, 0}, {11, 0}, {12, 20}, {15, 20}, {16, 20}, {20, 0}, {59, 0}, {60, 20}, {63, 20}}},
        {CWaveGlyphStatic::TriangleMode,
         {{0, 20}, {4, 20}, {6, 10}, {8, 0}, {10, 10}, {12, 20}, {15, 20}, {24, 0}, {56, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::vector<int> rows = CWaveGlyphStatic::GlyphRows(c.mode, 64, 21);
        // One row more than there are columns: the curve includes the end point at x = 64.
        ASSERT_EQ(rows.size(), 65u);
        for (const auto& [x, y] : c.columnRow)
            EXPECT_EQ(rows[x], y) << "column " << x;
    }
    EXPECT_TRUE(CWaveGlyphStatic::GlyphRows(CWaveGlyphStatic::TextMode, 64, 21).empty());
}

TEST(WaveGlyphStatic, PaintsTheGlyphInsideTheTwoPixelMargin)
{
    CWaveGlyphStatic glyph;
    glyph.resize(68, 25);  // inner area 64 x 21 at (2, 2)
    glyph.SetMode(CWaveGlyphStatic::PulseMode);
    glyph.SetColor(Rgb(255, 0, 0));
    glyph.SetBackground(Rgb(255, 255, 255));
    const QImage img = glyph.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    // Column 8 lies in the high stretch, columns 4 to 11, so row 0 is red and row 20 stays
    // background; column 1 is the reverse.
    EXPECT_EQ(img.pixel(2 + 8, 2), red);        // high part of the first pulse
    EXPECT_EQ(img.pixel(2 + 8, 2 + 20), white);
    EXPECT_EQ(img.pixel(2 + 1, 2 + 20), red);   // low part
    EXPECT_EQ(img.pixel(2 + 1, 2), white);
    EXPECT_EQ(img.pixel(1, 12), white);         // margin
}

}  // namespace
}  // namespace quon
