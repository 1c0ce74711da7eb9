#include "views/wave/core/wave_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quon {
namespace {

constexpr ColorRef kBg = Rgb(0, 0, 0);
constexpr ColorRef kAux = Rgb(0, 255, 0);
constexpr ColorRef kEmp = Rgb(255, 0, 0);
constexpr ColorRef kDot = Rgb(0, 0, 255);

struct Canvas {
    explicit Canvas(int w = 80, int h = 60)
        : pixels(static_cast<std::size_t>(w * h), CWaveRaster::ToPixel(kBg)), raster(pixels.data(), w, h, w)
    {
    }
    std::vector<std::uint32_t> pixels;
    CWaveRaster raster;
};

// A graph of 10 divisions of 4 pixels and 5 time divisions of 8 pixels at (5, 5).
GridInput SmallGrid(int gridType)
{
    GridInput in;
    in.graph = {5, 5, 5 + 41, 5 + 41};
    in.area = in.graph;
    in.voltDivisions = 10;
    in.pixelsPerVoltDiv = 4;
    in.pixelsPerTimeDiv = 8;
    in.step = {10, 5, 0, 1};
    in.gridType = gridType;
    in.auxColor = kAux;
    in.emphasisColor = kEmp;
    in.dotColor = kDot;
    return in;
}

// One row of the canvas as letters: . background, a auxiliary, E emphasis, d dot.
std::string Row(const Canvas& c, int y, int x0, int x1)
{
    std::string s;
    for (int x = x0; x < x1; ++x) {
        const ColorRef p = c.raster.Pixel(x, y);
        s += p == kAux ? 'a' : p == kEmp ? 'E' : p == kDot ? 'd' : '.';
    }
    return s;
}

std::string Column(const Canvas& c, int x, int y0, int y1)
{
    std::string s;
    for (int y = y0; y < y1; ++y) {
        const ColorRef p = c.raster.Pixel(x, y);
        s += p == kAux ? 'a' : p == kEmp ? 'E' : p == kDot ? 'd' : '.';
    }
    return s;
}

TEST(WaveGrid, HorizontalLineKindsByDivision)
{
    struct Case {
        int gridType;
        int k;
        int kind;
    } cases[] = {
        {kGridHorzEmphasis | kGridHorzAux, 0, 2},  {kGridHorzEmphasis | kGridHorzAux, 5, 2},
        {kGridHorzEmphasis | kGridHorzAux, 10, 2}, {kGridHorzEmphasis | kGridHorzAux, 3, 1},
        {kGridHorzAux, 0, 1},                      {kGridHorzEmphasis, 3, 0},
        {0, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HorzGridLineKind(SmallGrid(c.gridType), c.k), c.kind) << c.gridType << " k " << c.k;
}

TEST(WaveGrid, HorizontalLinesSolidEmphasisAndDottedAuxiliaryWithTheScrollPhase)
{
    Canvas c;
    GridInput in = SmallGrid(kGridHorzEmphasis | kGridHorzAux);
    in.scrollPixels = 1;
    DrawGridLines(c.raster, in);
    // Lines run from the graph's left to one pixel short of its last column.
    EXPECT_EQ(Row(c, 5, 4, 47), "." + std::string(40, 'E') + "..");
    EXPECT_EQ(Row(c, 5 + 5 * 4, 4, 47), "." + std::string(40, 'E') + "..");
    // Two on, two off; shifted by the scrolled pixels so that the dots move with the waveform.
    EXPECT_EQ(Row(c, 9, 4, 14), ".a..aa..aa");
    in.scrollPixels = 3;
    Canvas d;
    DrawGridLines(d.raster, in);
    EXPECT_EQ(Row(d, 9, 4, 14), "..aa..aa..");
    in.auxSolidH = true;
    Canvas e;
    DrawGridLines(e.raster, in);
    EXPECT_EQ(Row(e, 9, 4, 14), ".aaaaaaaaa");
}

TEST(WaveGrid, VerticalLinesCountFromTheTriggerEvenBeforeIt)
{
    Canvas c;
    GridInput in = SmallGrid(kGridVertEmphasis | kGridVertAux);
    // The trigger lies 3 pixels right of the graph's left edge: c = x - 8.
    in.triggerPixels = -3;
    DrawGridLines(c.raster, in);
    EXPECT_EQ(Row(c, 5, 5, 46), "...E.......a.......a.......a.......a.....");
    // Emphasis solid down to the last row, auxiliary dotted and 2 rows short.
    EXPECT_EQ(Column(c, 8, 4, 47), "." + std::string(41, 'E') + ".");
    EXPECT_EQ(Column(c, 16, 4, 47), ".aa..aa..aa..aa..aa..aa..aa..aa..aa..aa....");
}

TEST(WaveGrid, EmphasisOverAuxiliaryAndLinesOverDots)
{
    Canvas c;
    GridInput in = SmallGrid(kGridHorzEmphasis | kGridHorzAux | kGridVertEmphasis | kGridVertAux | kGridDots);
    in.auxSolidH = in.auxSolidV = true;
    DrawGridLines(c.raster, in);
    // Column 5 is at the trigger: emphasis over the auxiliary rows it crosses.
    EXPECT_EQ(c.raster.Pixel(5, 9), kEmp);
    EXPECT_EQ(c.raster.Pixel(13, 5), kEmp);  // horizontal emphasis over a vertical auxiliary line
    EXPECT_EQ(c.raster.Pixel(13, 9), kAux);
    // Dots on every column (8 / 5 = 1) that carries no line, on rows a fifth of a division apart; lines
    // cover the dots they cross.
    EXPECT_EQ(Column(c, 6, 5, 14), "Edddaddda");
    in.pixelsPerVoltDiv = 10;
    in.graph.bottom = in.area.bottom = 5 + 101;
    Canvas d(80, 120);
    DrawGridLines(d.raster, in);
    EXPECT_EQ(Column(d, 6, 5, 16), "E.d.d.d.d.a");
    in.sizing = true;
    Canvas e(80, 120);
    DrawGridLines(e.raster, in);
    EXPECT_EQ(Column(e, 6, 5, 16), "E.........a");
}

TEST(WaveGrid, ZeroSpacingsAndNarrowDivisionsDrawWithoutDividingByZero)
{
    Canvas c;
    GridInput in = SmallGrid(0x1F);
    in.step = {10, 0, 0, 0};
    in.pixelsPerTimeDiv = 4;  // dots every 4 / 5 = 0 columns: no dots at all
    in.graph = in.area = {5, 5, 5 + 21, 5 + 41};
    DrawGridLines(c.raster, in);
    EXPECT_EQ(c.raster.Pixel(6, 5), kEmp);   // first and last divisions keep their emphasis
    EXPECT_EQ(c.raster.Pixel(6, 9), kBg);    // no auxiliary rows
    EXPECT_EQ(c.raster.Pixel(7, 7), kBg);
    in.pixelsPerTimeDiv = 0;
    Canvas d;
    DrawGridLines(d.raster, in);
    EXPECT_EQ(d.raster.Pixel(5, 7), kBg);
}

TEST(WaveGrid, OnlyTheAreaIsDrawn)
{
    Canvas c;
    GridInput in = SmallGrid(0x1F);
    in.area = {20, 5, 30, 46};
    DrawGridLines(c.raster, in);
    EXPECT_EQ(Row(c, 5, 18, 32), "..EEEEEEEEEE..");
}

}  // namespace
}  // namespace quon
