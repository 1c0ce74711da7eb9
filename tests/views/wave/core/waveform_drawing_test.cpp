#include "views/wave/core/logic_waveform.h"
#include "views/wave/core/wave_status_bar.h"
#include "views/wave/core/waveform_renderer.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace quon {
namespace {

constexpr ColorRef kBg = Rgb(0, 0, 0);
constexpr ColorRef kInk = Rgb(255, 255, 255);

struct Canvas {
    Canvas(int w = 400, int h = 200) : pixels(static_cast<std::size_t>(w * h), CWaveRaster::ToPixel(kBg)), raster(pixels.data(), w, h, w) {}
    // Rows coloured in column x.
    std::set<int> Column(int x) const
    {
        std::set<int> rows;
        for (int y = 0; y < raster.Height(); ++y)
            if (raster.Pixel(x, y) != kBg)
                rows.insert(y);
        return rows;
    }
    std::vector<std::uint32_t> pixels;
    CWaveRaster raster;
};

std::set<int> Rows(int a, int b)
{
    std::set<int> s;
    for (int y = a; y <= b; ++y)
        s.insert(y);
    return s;
}

TEST(WaveformDrawingTest, ColumnJoinExtendsEachColumnToItsNeighbour)
{
    Canvas c;
    c.raster.SetPen(kInk, 1);
    const int pairs[][2] = {{50, 50}, {50, 50}, {40, 60}, {70, 70}, {20, 30}, {80, 90}};
    int px = 100, pa = 50, pb = 50;
    for (int i = 0; i < 6; ++i) {
        DrawColumnJoin(c.raster, 100 + i, pairs[i][0], pairs[i][1], px, pa, pb, kInk);
        px = 100 + i;
        pa = pairs[i][0];
        pb = pairs[i][1];
    }
    const std::set<int> expected[] = {{50}, {50}, Rows(40, 59), Rows(60, 70), Rows(21, 70), Rows(30, 89)};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(c.Column(100 + i), expected[i]) << "x " << 100 + i;
}

// Layout B of a 200 x 150 client: graph 22..183 x 26..137, origin 55, half-height 55, 11 pixels per division.
WaveformFrame LayoutB(const std::vector<std::uint8_t>& data, int layout, int recordSize)
{
    WaveformFrame f;
    f.area = {data.data(), data.size(), layout, layout >= 7, {recordSize, recordSize, recordSize, recordSize}};
    f.graphs[0] = Rect{22, 26, 183, 137};
    f.originY[0] = 55;
    f.halfHeight[0] = 55;
    f.voltDivisions = 10;
    f.pixelsPerVoltDiv = 11;
    f.columns.first = 0;
    return f;
}

CChDispInfo AnalogRecord(double gain)
{
    CChDispInfo r;
    r.show = 1;
    r.pixelGain = gain;
    r.pen = PenValue::MakeSolid(1, kInk);
    r.color = kInk;
    return r;
}

TEST(WaveformDrawingTest, RowsOfLayoutB)
{
    const CChDispInfo r = AnalogRecord(1.0 / (10 * 3200 / 2.0));  // divisor 3200 counts per division, zoom 1
    const RowMapping m = MakeRowMapping(r, SampleKind::Signed16, 26, 55, 55, 10, 11);
    const struct {
        double raw;
        int row;
    } cases[] = {{16000, 26}, {8000, 54}, {0, 81}, {-8000, 108}, {-16000, 136}};
    for (const auto& c : cases)
        EXPECT_EQ(m.Row(c.raw), c.row) << c.raw;
    EXPECT_EQ(RawI16ToPixelY(8000, r, 55, 55), 54 - 26);
    // Limited rows stay within two rows above the top and one below the bottom edge.
    EXPECT_EQ(m.LimitedRow(32767), 24);
    EXPECT_EQ(m.LimitedRow(-32768), 138);
    // Odd divisions and odd pixels per division move the lower limit by one.
    EXPECT_EQ(MakeRowMapping(r, SampleKind::Signed16, 26, 55, 55, 9, 11).LimitedRow(-32768), 137);
    // Rows never overflow: a huge gain is limited to the 32-bit range before truncation.
    CChDispInfo huge = AnalogRecord(1e300);
    EXPECT_EQ(RawI16ToPixelY(1, huge, 55, 55), 55 - std::numeric_limits<int>::max());
}

std::vector<std::uint8_t> BeWords(const std::vector<int>& words)
{
    std::vector<std::uint8_t> b;
    for (int w : words) {
        b.push_back(static_cast<std::uint8_t>(w >> 8));
        b.push_back(static_cast<std::uint8_t>(w));
    }
    return b;
}

struct GroupFixture {
    GroupFixture() : group(std::make_unique<WaveGroup>()) {}
    CChDispInfo& Analog(const CChDispInfo& r) { return group->analog[group->analogCount++] = r; }
    std::unique_ptr<WaveGroup> group;
};

TEST(WaveformDrawingTest, PlainFileAtOneToOneJoinsSamplesByLines)
{
    const auto data = BeWords({0, 16000, 0});
    WaveformFrame f = LayoutB(data, 0, 2);
    f.columns.last = 2;
    f.columns.denominator = 4;  // 4 pixels per sample
    GroupFixture g;
    g.Analog(AnalogRecord(1.0 / 16000));
    Canvas c;
    ASSERT_TRUE(CWaveformRenderer::DrawAll(c.raster, *g.group, *g.group, f, WavePens{}, nullptr, {}));
    // Rows 81 at x 22, 26 at x 26, 81 at x 30: a rising line between them.
    EXPECT_TRUE(c.Column(22).count(81));
    EXPECT_TRUE(c.Column(24).count(54) || c.Column(24).count(53) || c.Column(24).count(55));
    EXPECT_TRUE(c.Column(26).count(26));
    EXPECT_TRUE(c.Column(29).count(67) || c.Column(29).count(68) || c.Column(29).count(69));
}

TEST(WaveformDrawingTest, PairFileAtOneToOneDrawsEachPairAsAColumn)
{
    const auto data = BeWords({8000, -8000, 16000, 0});
    WaveformFrame f = LayoutB(data, 1, 4);
    f.pairFlag = true;
    f.columns.last = 1;
    GroupFixture g;
    g.Analog(AnalogRecord(1.0 / 16000));
    Canvas c;
    CWaveformRenderer::DrawAll(c.raster, *g.group, *g.group, f, WavePens{}, nullptr, {});
    EXPECT_EQ(c.Column(22), Rows(54, 107));  // (max 8000, min -8000): rows 54..108, end left out
    EXPECT_EQ(c.Column(23), Rows(26, 80));   // (16000, 0) overlaps the previous column: 26..81
}

TEST(WaveformDrawingTest, ShortRangeDrawsOnlyTheTailColumn)
{
    const auto data = BeWords({0, 8000, -8000});
    WaveformFrame f = LayoutB(data, 0, 2);
    f.columns.last = 2;
    f.columns.numerator = 10;  // fewer samples (3) than one step
    GroupFixture g;
    g.Analog(AnalogRecord(1.0 / 16000));
    Canvas c;
    CWaveformRenderer::DrawAll(c.raster, *g.group, *g.group, f, WavePens{}, nullptr, {});
    EXPECT_EQ(c.Column(22), Rows(54, 107));
    EXPECT_TRUE(c.Column(23).empty());
}

TEST(WaveformDrawingTest, ConstantSignalIsOneUnbrokenRow)
{
    const auto data = BeWords(std::vector<int>(400, 8000));
    WaveformFrame f = LayoutB(data, 0, 2);
    f.columns.last = 399;
    f.columns.numerator = 2;
    GroupFixture g;
    g.Analog(AnalogRecord(1.0 / 16000));
    Canvas c;
    CWaveformRenderer::DrawAll(c.raster, *g.group, *g.group, f, WavePens{}, nullptr, {});
    for (int x = 22; x < 182; ++x)
        ASSERT_EQ(c.Column(x), std::set<int>{54}) << x;
}

TEST(WaveformDrawingTest, OddRecordSetIsDrawnOnlyWhenTheRecordSetRatioIsOne)
{
    // Layout 7, three channels of record sets 0, 1 and 2 side by side in 6-byte records, all at code 0;
    // their offsets put them on rows 54, 81 and 108.
    const std::vector<std::uint8_t> data(40 * 6, 0);
    WaveformFrame f = LayoutB(data, 7, 6);
    f.columns.last = 39;
    f.columns.numerator = 2;
    GroupFixture g;
    const ColorRef colors[] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)};
    const double offsets[] = {0.5, 0.0, -0.5};
    for (int set = 0; set < 3; ++set) {
        CChDispInfo r = AnalogRecord(1e-9);
        r.recordSet = set;
        r.dataOffset = {2 * set, 0};
        r.pixelOffset = offsets[set];
        r.pen.color = r.color = colors[set];
        g.Analog(r);
    }
    const int rows[] = {54, 81, 108};
    for (const int ratio : {2, 1}) {
        SCOPED_TRACE(ratio);
        f.recordSetRatio = ratio;
        Canvas c;
        CWaveformRenderer::DrawAll(c.raster, *g.group, *g.group, f, WavePens{}, nullptr, {});
        EXPECT_EQ(c.raster.Pixel(40, rows[0]), colors[0]);
        EXPECT_EQ(c.raster.Pixel(40, rows[1]), ratio == 1 ? colors[1] : kBg);
        EXPECT_EQ(c.raster.Pixel(40, rows[2]), colors[2]);
    }
}

TEST(WaveformDrawingTest, DrawOrderAndUnusableGain)
{
    // Keys 3 and 5 on the same row: the key-5 channel is drawn first, the key-3 channel over it.
    const auto data = BeWords(std::vector<int>(40, 0));
    WaveformFrame f = LayoutB(data, 0, 2);
    f.columns.last = 39;
    f.columns.numerator = 2;
    GroupFixture g;
    CChDispInfo a = AnalogRecord(1.0 / 16000);
    a.drawOrderKey = 3;
    a.pen.color = Rgb(255, 0, 0);
    a.color = a.pen.color;
    CChDispInfo b = a;
    b.drawOrderKey = 5;
    b.pen.color = b.color = Rgb(0, 0, 255);
    g.Analog(a);
    g.Analog(b);
    CChDispInfo nan = AnalogRecord(std::numeric_limits<double>::infinity());
    nan.pen.color = nan.color = Rgb(0, 255, 0);
    g.Analog(nan);
    Canvas c;
    int steps = 0;
    CWaveformRenderer::DrawAll(c.raster, *g.group, *g.group, f, WavePens{}, nullptr, {{}, [&] { ++steps; }});
    EXPECT_EQ(c.raster.Pixel(30, 81), Rgb(255, 0, 0));
    EXPECT_EQ(steps, 3);
    // The channel without a usable gain draws nothing anywhere.
    for (int y = 0; y < 200; ++y)
        ASSERT_NE(c.raster.Pixel(30, y), Rgb(0, 255, 0));
}

TEST(WaveformDrawingTest, EscStopsWithinTheColumnAndSkipsTheOtherChannels)
{
    const auto data = BeWords(std::vector<int>(4000, 0));
    WaveformFrame f = LayoutB(data, 0, 2);
    f.columns.last = 3999;
    f.columns.numerator = 20;
    GroupFixture g;
    CChDispInfo a = AnalogRecord(1.0 / 16000);
    a.drawOrderKey = 1;
    g.Analog(a);
    CChDispInfo b = AnalogRecord(1.0 / 16000);
    b.pixelOffset = 0.5;
    g.Analog(b);
    Canvas c;
    int asked = 0;
    EXPECT_FALSE(CWaveformRenderer::DrawAll(c.raster, *g.group, *g.group, f, WavePens{}, nullptr,
                                            {[&] { return ++asked >= 10; }, {}}));
    EXPECT_EQ(asked, 10);
    EXPECT_FALSE(c.Column(22 + 7).empty());  // nine runs read: the first joins, eight columns drawn
    EXPECT_TRUE(c.Column(22 + 8).empty());
    EXPECT_TRUE(c.Column(22 + 20).empty());
    EXPECT_TRUE(c.Column(22 + 2).count(81));
    EXPECT_FALSE(c.Column(22 + 2).count(81 - 27));  // the second channel (offset 0.5) was skipped
}

// One logic unit of layout 2 (a contiguous big-endian word per sample), bit position `bit`.
struct LogicFixture {
    LogicFixture(const std::vector<int>& words, int bit, int numerator)
        : data(BeWords(words)), frame(LayoutB(data, 2, 2))
    {
        frame.columns.last = static_cast<std::uint32_t>(words.size() - 1);
        frame.columns.numerator = numerator;
        CChDispInfo& r = g.group->logic[g.group->logicCount++];
        r.show = 1;
        r.logicBit = bit;
        r.pixelGain = 0.2;  // level 1 is 11 rows above level 0
        r.pixelOffset = 0.0;
        r.pen = PenValue::MakeSolid(1, kInk);
    }
    std::vector<std::uint8_t> data;
    WaveformFrame frame;
    GroupFixture g;
    Canvas c;
    bool Draw() { return CWaveformRenderer::DrawAll(c.raster, *g.group, *g.group, frame, WavePens{}, nullptr, {}); }
};

TEST(WaveformDrawingTest, LogicLevelOneIsTwoPixelsThick)
{
    LogicFixture l(std::vector<int>(200, 0x0004), 2, 2);
    l.Draw();
    // Level 1 row: 26 + 55 - trunc(0.2 x 55) = 70.
    for (int x = 23; x < 100; ++x)
        ASSERT_EQ(l.c.Column(x), (std::set<int>{70, 71})) << x;
    // On paper the extra pixel is 0: the second line stops one column earlier.
    LogicFixture paper(std::vector<int>(200, 0x0004), 2, 2);
    paper.frame.extraPixel = 0;
    paper.Draw();
    EXPECT_EQ(paper.c.Column(50), (std::set<int>{70, 71}));
}

TEST(WaveformDrawingTest, LogicBitTogglingInEveryColumnDrawsABarInEveryColumn)
{
    std::vector<int> words;
    for (int i = 0; i < 400; ++i)
        words.push_back(i % 2 ? 0x0001 : 0);
    LogicFixture l(words, 0, 4);
    l.Draw();
    for (int x = 22; x < 22 + 99; ++x)
        ASSERT_EQ(l.c.Column(x), Rows(70, 81)) << x;
}

TEST(WaveformDrawingTest, LogicWordsOfMoreThanEightUnitsKeepEveryBit)
{
    // Layout 1: one byte per unit, high nibble maximum, low nibble minimum; unit 9 sits at bit 28 - 36.
    std::vector<std::uint8_t> rec(10, 0);
    rec[9] = 0x80;  // unit 9, bit at position 31 of its nibble: 28 - 36 + 3 = -5
    SampleArea area{rec.data(), rec.size(), 1, false, {10, 10, 10, 10}};
    auto group = std::make_unique<WaveGroup>();
    group->logicCount = 1;
    const LogicSource src = MakeLogicSource(area, *group, *group, 10);
    ASSERT_TRUE(src.valid);
    int hi = 0, lo = 0;
    ReadLogicRun(src, 0, 1).Levels(-5, hi, lo);
    EXPECT_EQ(hi, 1);
    EXPECT_EQ(lo, 0);
    ReadLogicRun(src, 0, 1).Levels(27, hi, lo);  // unit 0 untouched
    EXPECT_EQ(hi, 0);
}

TEST(WaveformDrawingTest, StatusBars)
{
    // Worked layout A: band from x 86, 16 pixels x 46 divisions; cursors A 100 and B 200 at 1 : 1.
    StatusBarInput in{Rect{86, 635, 823, 640}, 0, 9999, 0, 1, 1, 16, 46};
    std::int64_t s = 0, e = 0;
    ASSERT_TRUE(CursorBarStretch(true, 100, true, 200, in.first, in.last, s, e));
    EXPECT_EQ(StatusBarRect(in, s, e, 0), (Rect{186, 635, 287, 637}));
    // Only B: from the range's start to B.
    ASSERT_TRUE(CursorBarStretch(false, 0, true, 50, in.first, in.last, s, e));
    EXPECT_EQ(s, 0);
    EXPECT_FALSE(CursorBarStretch(false, 0, false, 0, in.first, in.last, s, e));
    // A section ending left of the screen draws nothing; one starting before it starts at the left edge.
    in.scroll = 1000;
    EXPECT_TRUE(StatusBarRect(in, 10, 900, 1).IsEmpty());
    EXPECT_EQ(StatusBarRect(in, 10, 1100, 1), (Rect{86, 638, 187, 640}));
}

}  // namespace
}  // namespace quon
