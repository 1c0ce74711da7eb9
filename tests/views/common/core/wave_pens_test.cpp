/*
 * Checks which colours WavePens gives to waves, the graph background and the cursor lines in
 * colour, gray and monochrome mode. The mode and background colour are set first, and the Create
 * calls then build pen and brush values from them, so a later change of mode takes effect only
 * after another Create call. Channel pens are stored in the group's records, while the background
 * brush and cursor pens are held by WavePens itself.
 */
#include "views/common/core/wave_pens.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(WavePens, MapColorByMode)
{
    WavePens pens;
    const ColorRef red = Rgb(255, 0, 0);
    const ColorRef m = Rgb(10, 20, 30);
    // useMono matters in monochrome mode alone, where it chooses the given mono colour over white.
    // In gray mode pure red becomes 76, whereas pure blue in the background test becomes 28, so
    // the channels are weighted differently.
    struct Case {
        int mode;
        std::uint8_t useMono;
        ColorRef expected;
    } cases[] = {
        {kColorModeColor, 1, red},
        {kColorModeGray, 0, Rgb(76, 76, 76)},
        {kColorModeMono, 0, kWhite},
        {kColorModeMono, 1, m},
    };
    for (const Case& c : cases) {
        pens.SetColorMode(c.mode);
        EXPECT_EQ(pens.MapColor(red, c.useMono, m), c.expected) << "mode " << c.mode << " mono " << int(c.useMono);
    }
}

TEST(WavePens, ChannelPensFollowTheColourMode)
{
    WaveGroup group;
    group.analogCount = 1;
    group.analog[0].color = Rgb(0, 128, 255);
    group.analog[0].lineWidth = 3;
    group.logicCount = 1;
    group.logic[0].color = Rgb(255, 0, 0);
    group.logic[0].lineWidth = 1;

    WavePens pens;
    pens.CreateChannelPens(group);
    EXPECT_EQ(group.analog[0].pen, PenValue::MakeSolid(3, Rgb(0, 128, 255)));
    EXPECT_EQ(group.analog[0].brush, BrushValue::MakeSolid(Rgb(0, 128, 255)));
    EXPECT_FALSE(group.analog[1].pen.created);  // past the count

    pens.SetColorMode(kColorModeGray);
    // Pens are created again over the old ones, with no delete in between.
    pens.CreateChannelPens(group);
    EXPECT_EQ(group.logic[0].pen.color, Rgb(76, 76, 76));

    pens.SetColorMode(kColorModeMono);  // waveforms black on white
    pens.CreateChannelPens(group);
    EXPECT_EQ(group.analog[0].pen, PenValue::MakeSolid(3, kBlack));
    EXPECT_EQ(group.logic[0].brush, BrushValue::MakeSolid(kBlack));

    // Creation stops at the channel count but deletion does not, so a pen left over from a time
    // with more channels is cleared too.
    group.pulse[5].pen = PenValue::MakeSolid(1, 1);  // beyond the count, still cleared
    WavePens::DeleteChannelPens(group);
    EXPECT_FALSE(group.analog[0].pen.created);
    EXPECT_FALSE(group.pulse[5].pen.created);
}

TEST(WavePens, GraphBackground)
{
    WavePens pens;
    pens.SetWaveBkgColor(Rgb(0, 0, 255));
    const std::pair<int, ColorRef> cases[] = {
        {kColorModeColor, Rgb(0, 0, 255)}, {kColorModeGray, Rgb(28, 28, 28)}, {kColorModeMono, kWhite}};
    for (auto [mode, expected] : cases) {
        pens.SetColorMode(mode);
        pens.CreateBkgBrush();
        EXPECT_EQ(pens.BkgBrush(), BrushValue::MakeSolid(expected)) << "mode " << mode;
    }
}

TEST(WavePens, CursorPens)
{
    const ColorRef yellow = Rgb(255, 255, 0);
    const ColorRef bkg = Rgb(0, 0, 64);
    // Yellow XOR the background is (255, 255, 0) ^ (0, 0, 64) = (255, 255, 64); a second XOR with
    // the background brings yellow back. The dotted pens keep the plain colour, and monochrome
    // uses black without any XOR.
    struct Case {
        const char* name;
        int mode, style, width;
        PenValue solid;
        ColorRef dotColor;
    } cases[] = {
        {"style 0 is 1 pixel whatever the width", kColorModeColor, 0, 5, PenValue::MakeSolid(1, yellow), yellow},
        {"other styles XOR with the background", kColorModeColor, 1, 3, PenValue::MakeSolid(3, Rgb(255, 255, 64)),
         yellow},
        {"monochrome draws black", kColorModeMono, 1, 2, PenValue::MakeSolid(2, kBlack), kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavePens pens;
        pens.SetWaveBkgColor(bkg);
        pens.SetColorMode(c.mode);
        pens.CursorSettings(0) = {1, c.style, c.width, yellow};
        pens.CreateCursorAndGridPens();
        // Both cursors take their pens from the one settings entry 0.
        for (int cursor = 0; cursor < 2; ++cursor) {
            EXPECT_EQ(pens.CursorPen(cursor), c.solid);
            EXPECT_EQ(pens.CursorDotPen(cursor, 0), PenValue::MakePattern(c.dotColor, {2, 2}));
            EXPECT_EQ(pens.CursorDotPen(cursor, 1), PenValue::MakePattern(c.dotColor, {2, 1, 1}));
        }
        pens.DeleteCursorAndGridPens();
        EXPECT_FALSE(pens.CursorPen(1).created);
    }
}

}  // namespace
}  // namespace quon
