// Plotting XY pairs into an image: the readers per sample layout, the pixel mapping, the hand-clipped
// line, the styles with their markers, pen change at pen-up marks, the graph grid and the gauge rows.
#include "views/xy/core/xy_grid.h"
#include "document/wave_envelope.h"
#include "views/xy/core/xy_plot.h"
#include "support/scoped_switch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quon::test {
namespace {

// ---------------------------------------------------------------------------------------------------------
// Readers

// Sixteen bytes whose big-endian words are 0x0102, 0x8304, 0x0506, 0x0708, 0x490A, 0x0B0C, 0x0D0E, 0x0F10.
const std::uint8_t kBytes[16] = {0x01, 0x02, 0x83, 0x04, 0x05, 0x06, 0x07, 0x08,
                                 0x49, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};

struct ReaderCase {
    const char* name;
    int layout;
    bool wide;
    bool pulse;
    int recordSize;
    int offset;  // words for the first family, bytes otherwise
    int valueType;
    std::int64_t index;
    bool reads;
    double raw;
    int zeroOffset = 0;
    int mask = 0;
    int shift = 0;
};

TEST(XyReaders, EachLayoutReadsTheValueItsRecordHolds)
{
    const ReaderCase cases[] = {
        {"layout 0 strided", 0, false, false, 4, 1, 0, 2, true, 2828},
        {"layout 1 the maximum of the pair", 1, false, false, 8, 0, 0, 1, true, 18698},
        {"layout 2 word i of the block", 2, false, false, 0, 2, 0, 3, true, 2828},
        {"layout 3 the maximum of pair i", 3, false, false, 0, 0, 0, 1, true, 1286},
        {"layout 4 twelve bits less the zero offset", 4, false, false, 4, 1, 0, 0, true, 672, 100},
        {"layout 5 the word less the zero offset, signed", 5, false, false, 0, 0, 0, 1, true, -32000, 4},
        {"layout 7 native byte order", 7, true, false, 4, 2, 0, 1, true, 2055},
        {"layout 9 unsigned 16-bit", 9, true, false, 4, 2, 0, 1, true, 1800},
        {"layout 9 32-bit", 9, true, false, 8, 0, 3, 1, true, 1225394956.0},
        {"layout 9 bit field", 9, true, false, 8, 0, 6, 1, true, 10, 0, 0x00FF0000, 16},
        {"layout 11 two words, even sample", 11, true, false, 4, 0, 3, 2, true, 1225395470.0},
        {"layout 11 two words, odd sample", 11, true, false, 4, 0, 3, 3, true, 1225395470.0},
        {"layout 9 pulse", 9, true, true, 4, 2, 0, 3, true, 3856},
        {"layout 7 pulse reads nothing", 7, true, true, 4, 2, 0, 1, false, 0},
        {"layout 8 reads nothing", 8, true, false, 4, 0, 0, 1, false, 0},
        {"layout 7 float reads nothing", 7, true, false, 4, 0, 4, 1, false, 0},
        {"layout 11 bit field reads nothing", 11, true, false, 4, 0, 6, 1, false, 0},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        SampleArea area;
        area.data = kBytes;
        area.size = sizeof kBytes;
        area.layout = c.layout;
        area.recordSizes = {c.recordSize, c.recordSize, c.recordSize, c.recordSize};
        CChDispInfo r;
        r.dataOffset[0] = c.offset;
        r.valueType = c.valueType;
        r.displayValue = static_cast<std::int16_t>(c.zeroOffset);
        r.mask = c.mask;
        r.shift = c.shift;
        const XyChannelReader reader = MakeXyChannelReader(area, r, c.pulse, c.wide);
        EXPECT_EQ(reader.reads, c.reads);
        EXPECT_EQ(ReadXyRaw(reader, c.index), c.raw);
    }
}

TEST(XyReaders, ValuesTakeTheZeroCodeByTheWayTheChannelIsRead)
{
    SampleArea area;
    area.data = kBytes;
    area.size = sizeof kBytes;
    area.recordSizes = {4, 4, 4, 4};
    CChDispInfo r;
    r.zeroCode = 100;
    r.calcZeroCode = 0.5;
    area.layout = 0;
    EXPECT_EQ(MakeXyChannelReader(area, r, false, false).ValueOf(10), 110.0);
    area.layout = 9;
    EXPECT_EQ(MakeXyChannelReader(area, r, false, true).ValueOf(1000), 899.5);
    EXPECT_EQ(MakeXyChannelReader(area, r, true, true).ValueOf(1000), 899.5);
    r.valueType = 4;
    EXPECT_EQ(MakeXyChannelReader(area, r, false, true).ValueOf(1000), 1000.0) << "a float ignores the zero code";
}

TEST(XyReaders, PixelsAreLimitedToThe32BitRange)
{
    EXPECT_EQ(XyScaledPixels(1e30, 1.0, 0.0, 150.0), INT_MAX);
    EXPECT_EQ(XyScaledPixels(-1e30, 1.0, 0.0, 150.0), INT_MIN);
    EXPECT_EQ(XyScaledPixels(-2.9, 1.0, 0.0, 1.0), -2) << "truncated toward zero";
    XyAxisMap y;
    y.gain = 1.0 / 50;
    y.perUnit = 50;
    y.centre = 50;
    y.upward = true;
    EXPECT_EQ(y.Pixel(10.0), 40);
}

// ---------------------------------------------------------------------------------------------------------
// Hand-clipped line

TEST(XyClippedLine, PiecesForTheBoxOfAGraph)
{
    const Rect box = XyClipBox({10, 10, 110, 110});
    ASSERT_EQ(box, (Rect{8, 8, 111, 111}));
    struct Case {
        DrawPoint point, previous;
        std::vector<XyPiece> pieces;
    };
    const Case cases[] = {
        {{50, 50}, {60, 60}, {{{50, 50}, {60, 60}}}},
        {{0, 50}, {60, 60}, {{{8, 50}, {8, 52}}, {{8, 52}, {60, 60}}}},
        {{-50, 60}, {200, 80}, {{{8, 60}, {8, 65}}, {{8, 65}, {111, 73}}, {{111, 73}, {111, 80}}}},
        {{0, 120}, {200, 130}, {{{8, 111}, {111, 111}}}},
        {{0, 200}, {0, 300}, {}},
        {{200, 200}, {300, 250}, {}},
        {{50, 200}, {50, 300}, {{{50, 111}, {50, 111}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " from " << c.previous.x << "," << c.previous.y);
        std::array<XyPiece, 3> out;
        const int n = ClipXySegment(box, c.point.x, c.point.y, c.previous.x, c.previous.y, out);
        EXPECT_EQ(std::vector<XyPiece>(out.begin(), out.begin() + n), c.pieces);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Plotting into an image

constexpr ColorRef kBack = Rgb(0, 0, 0);
constexpr ColorRef kPair = Rgb(255, 0, 0);

// An image with a graph (10, 10)-(111, 111) whose axes map a value straight to pixels from its centre, and a
// wide recording of 16-bit unsigned X and Y codes around 32768.
class XyPlot : public testing::Test {
protected:
    static constexpr int kSize = 140;
    XyPlot() : pixels_(kSize * kSize, CWaveRaster::ToPixel(kBack)), raster_(pixels_.data(), kSize, kSize, kSize) {}

public:
    // The samples of points given as offsets from the graph's centre, right and up, and the input that
    // plots them into the graph. With `codesAPixel` 1 the codes reach pixels far beyond 16 bits; with 2 none
    // does. The codes are big-endian, or with `little` little-endian.
    struct Recording {
        std::vector<std::uint8_t> bytes;
        CChDispInfo x, y;
        std::int64_t count = 0;
        bool little = false;
        explicit Recording(const std::vector<std::pair<int, int>>& points, int codesAPixel = 1, bool littleEndian = false)
            : count(static_cast<std::int64_t>(points.size())), little(littleEndian)
        {
            for (const auto& [px, py] : points)
                for (int v : {px, py}) {
                    const auto code = static_cast<std::uint16_t>(32768 + codesAPixel * v);
                    bytes.push_back(static_cast<std::uint8_t>(little ? code : code >> 8));
                    bytes.push_back(static_cast<std::uint8_t>(little ? code >> 8 : code));
                }
            x.zeroCode = y.zeroCode = 32768;
            x.pixelGain = y.pixelGain = 1.0 / (50 * codesAPixel);
            y.dataOffset[0] = 2;
        }
        XyPlotInput Input(int style) const
        {
            SampleArea area;
            area.data = bytes.data();
            area.size = bytes.size();
            area.layout = little ? 7 : 9;
            area.recordSizes = {4, 4, 4, 4};
            XyPlotInput in;
            in.x = MakeXyChannelReader(area, x, false, true);
            in.y = MakeXyChannelReader(area, y, false, true);
            in.mapX = MakeXyAxisMap(x, 50, false);
            in.mapY = MakeXyAxisMap(y, 50, true);
            in.graph = {10, 10, 111, 111};
            in.style = style;
            in.color = kPair;
            in.first = 0;
            in.last = count - 1;
            return in;
        }
    };

protected:
    XyPlotInput Input(const std::vector<std::pair<int, int>>& points, int style)
    {
        recording_ = std::make_unique<Recording>(points);
        return recording_->Input(style);
    }
    ColorRef At(int dx, int dy) const { return raster_.Pixel(60 + dx, 60 - dy); }
    std::set<std::pair<int, int>> Drawn() const
    {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (raster_.Pixel(x, y) != kBack)
                    out.insert({x - 60, 60 - y});
        return out;
    }

    std::vector<std::uint32_t> pixels_;
    CWaveRaster raster_;
    std::unique_ptr<Recording> recording_;
};

TEST_F(XyPlot, OneSampleRangeDrawsOnePoint)
{
    for (int style : {kXyStyleDot, kXyStyleLine}) {
        SCOPED_TRACE(style);
        std::fill(pixels_.begin(), pixels_.end(), CWaveRaster::ToPixel(kBack));
        XyPlotInput in = Input({{5, 5}, {20, 20}, {30, 30}}, style);
        in.first = in.last = 1;
        EXPECT_TRUE(PlotXyPair(raster_, in, {}));
        EXPECT_EQ(Drawn(), (std::set<std::pair<int, int>>{{20, 20}}));
    }
}

TEST_F(XyPlot, PointsOutsideTheGraphAreNotDrawnAsDotsOrMarkers)
{
    // The graph spans offsets -50 .. 50; its right and bottom edges lie outside it.
    for (int style : {kXyStyleDot, 2, 5}) {
        SCOPED_TRACE(style);
        std::fill(pixels_.begin(), pixels_.end(), CWaveRaster::ToPixel(kBack));
        EXPECT_TRUE(PlotXyPair(raster_, Input({{51, 0}, {0, -51}, {-60, 0}, {200, 200}}, style), {}));
        EXPECT_TRUE(Drawn().empty());
    }
}

TEST_F(XyPlot, CrossMarkerStrokesCoverTwoPixelsOnPaperAndThreeOnTheScreen)
{
    XyPlotInput in = Input({{0, 0}}, 2);
    EXPECT_TRUE(PlotXyPair(raster_, in, {}));
    EXPECT_EQ(Drawn(), (std::set<std::pair<int, int>>{{-1, 1}, {0, 0}, {1, -1}, {-1, -1}, {1, 1}}));
    std::fill(pixels_.begin(), pixels_.end(), CWaveRaster::ToPixel(kBack));
    in.endPixel = false;
    EXPECT_TRUE(PlotXyPair(raster_, in, {}));
    EXPECT_EQ(Drawn(), (std::set<std::pair<int, int>>{{-1, 1}, {0, 0}, {-1, -1}}));
}

TEST_F(XyPlot, PenUpSampleIsAGapInALine)
{
    XyPlotInput in = Input({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, kXyStyleLine);
    const std::vector<std::int64_t> ups = {3};
    in.penUps = ups;
    EXPECT_TRUE(PlotXyPair(raster_, in, {}));
    EXPECT_EQ(At(15, 0), kPair);
    EXPECT_EQ(At(25, 0), kBack) << "the segment into the pen-up sample is missing";
    EXPECT_EQ(At(30, 0), kPair) << "its point is set";
    EXPECT_EQ(At(35, 0), kPair);
}

TEST_F(XyPlot, PenChangeStepsThroughTheColoursAtPenUpMarks)
{
    struct Case {
        const char* name;
        bool change;
        int offset;
        std::vector<std::int64_t> ups;
        std::int64_t first;
        std::vector<int> colours;  // pen-change colour of samples first .. 7; -1 the pair's colour
    };
    const Case cases[] = {
        {"pair 3 with the offset", true, 3, {2, 5}, 0, {3, 3, 4, 4, 4, 5, 5, 5}},
        {"without the offset", true, 0, {2, 5}, 0, {0, 0, 1, 1, 1, 2, 2, 2}},
        {"a mark before the range counts", true, 3, {1, 5}, 2, {4, 4, 4, 5, 5, 5}},
        {"an empty list never changes", true, 3, {}, 0, {-1, -1, -1, -1, -1, -1, -1, -1}},
        {"pen change off", false, 3, {2, 5}, 0, {-1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(pixels_.begin(), pixels_.end(), CWaveRaster::ToPixel(kBack));
        XyPlotInput in = Input({{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 0}, {14, 0}}, kXyStyleDot);
        in.penChange = c.change;
        in.colourOffset = c.offset;
        in.penUps = c.ups;
        in.first = c.first;
        EXPECT_TRUE(PlotXyPair(raster_, in, {}));
        for (std::size_t k = 0; k < c.colours.size(); ++k) {
            const int i = static_cast<int>(c.first + static_cast<std::int64_t>(k));
            const ColorRef expected = c.colours[k] < 0 ? kPair : kXyPenChangeColors[static_cast<std::size_t>(c.colours[k])];
            EXPECT_EQ(At(2 * i, 0), expected) << "sample " << i;
        }
    }
}

TEST_F(XyPlot, EscapeIsAskedEvery1001PointsAndStopsThePlot)
{
    // The mask plot asks once a stretch; with stretches of 1001 samples it asks as the direct plot does.
    using Plot = bool (*)(CWaveRaster&, const XyPlotInput&, const XyPlotHooks&);
    const std::pair<const char*, Plot> plots[] = {{"direct", PlotXyPairDirect}, {"mask", PlotXyPairMasked}};
    for (const auto& [name, plot] : plots) {
        SCOPED_TRACE(name);
        std::vector<std::pair<int, int>> points(2500, {0, 0});
        XyPlotInput in = Input(points, kXyStyleDot);
        int asked = 0, steps = 0;
        XyPlotHooks hooks;
        hooks.stretch = 1001;
        hooks.stepProgress = [&] { ++steps; };
        hooks.checkEscape = [&] { return ++asked == 2; };
        EXPECT_FALSE(plot(raster_, in, hooks));
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(steps, 2) << "one step after the first check, one after the stop";
        asked = steps = 0;
        hooks.checkEscape = [&] { return ++asked > 5; };
        EXPECT_TRUE(plot(raster_, in, hooks));
        EXPECT_EQ(steps, static_cast<int>(XyProgressSteps(0, 2499)));
    }
}

TEST_F(XyPlot, LongMaskPlotStepsProgressAsOftenAsTheDirectOneAndShowsItsPicture)
{
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < 10000; ++i)
        points.push_back({i % 100 - 50, i / 100 - 50});
    XyPlotInput in = Input(points, kXyStyleDot);
    int steps = 0, shown = 0;
    std::vector<std::size_t> drawnAtShow;
    XyPlotHooks hooks;
    hooks.stretch = 3003;
    hooks.stepProgress = [&] { ++steps; };
    hooks.pictureDue = [] { return true; };
    hooks.showPicture = [&] {
        ++shown;
        drawnAtShow.push_back(Drawn().size());
    };
    EXPECT_TRUE(PlotXyPairMasked(raster_, in, hooks));
    EXPECT_EQ(steps, static_cast<int>(XyProgressSteps(0, 9999)));
    EXPECT_EQ(shown, 3) << "after every stretch but the last";
    ASSERT_EQ(drawnAtShow.size(), 3u);
    EXPECT_LT(drawnAtShow[0], drawnAtShow[1]) << "the picture grows";
    EXPECT_LT(drawnAtShow[2], Drawn().size());
}

// The mask plot against the direct one, pixel for pixel: dots and 1-pixel lines, inside and across the
// graph's edges, on the screen and on paper, with an image that cuts the graph, and long random plots
// split over several threads, in one go, coloured stretch by stretch and with the workers trading pixels after
// every piece, the lines' codes looked up in tables of 32-bit pixels and of 16-bit ones, with the vector loops
// and the plain ones.
TEST(XyMaskPlot, DrawsTheDirectPlotsPixels)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> points;  // offsets from the graph's centre, right and up
        std::int64_t first = 0, last = -1;          // -1: the last point
    };
    const std::vector<Case> small = {
        {"one point", {{3, 4}}},
        {"neighbours and repeats", {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 2}, {-1, 1}, {-1, 1}, {0, 0}}},
        {"slopes of every octant", {{0, 0}, {20, 7}, {13, 30}, {-5, 22}, {-30, 15}, {-22, -6}, {-9, -28}, {17, -25}, {0, 0}}},
        {"straight runs both ways", {{-10, 5}, {10, 5}, {10, -5}, {-10, -5}, {-10, 5}}},
        {"across the edges", {{0, 0}, {70, 10}, {-80, -90}, {52, 52}, {-51, 51}, {0, -200}, {200, 0}}},
        {"starting outside", {{-60, 0}, {-55, 3}, {0, 0}, {60, 60}, {60, 61}}},
        {"outside a corner", {{80, 80}, {90, 85}, {100, 120}}},
        {"a range within", {{0, 0}, {5, 5}, {-20, 10}, {30, -30}, {0, 40}}, 1, 3},
    };
    std::vector<Case> cases = small;
    // Every step of up to 31 pixels each way, from points that move across a word of the mask.
    Case steps{"every short step", {}};
    for (int dx = -31, k = 0; dx <= 31; ++dx)
        for (int dy = -31; dy <= 31; ++dy, ++k) {
            const int x = k % 31 - 15, y = (k / 31) % 31 - 15;
            steps.points.push_back({x, y});
            steps.points.push_back({x + dx, y + dy});
        }
    cases.push_back(steps);
    std::uint32_t seed = 7;
    const auto next = [&seed](int span) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(span)) - span / 2;
    };
    Case noisy{"random walk with jumps", {}};
    for (int i = 0, x = 0, y = 0; i < 400000; ++i) {
        x = std::clamp(x + next(9), -60, 60);
        y = std::clamp(y + next(9), -60, 60);
        noisy.points.push_back(i % 997 == 0 ? std::pair{next(300), next(300)} : std::pair{x, y});
    }
    cases.push_back(noisy);
    // A dense frame round a small hole fills its tiles early; then long steps between points deep inside the
    // frame cross the hole, whose pixels only they set, and short ones stay in what is full.
    Case ring{"filled frame and steps across its hole", {}};
    for (int i = 0, x = 30, y = 0; i < 300000; ++i) {
        x = std::clamp(x + next(7), -54, 54);
        y = std::clamp(y + next(7), -54, 54);
        if (std::abs(x) < 4 && std::abs(y) < 4)
            x = x < 0 ? -4 : 4;
        ring.points.push_back({x, y});
    }
    for (int k = 0; k < 400; ++k)
        ring.points.push_back({k % 2 ? 30 : -30, k % 5 - 2 + (k % 3 == 0 ? next(20) : 0)});
    cases.push_back(ring);
    // A band traced round and round: its middle fills while its rims and the space within stay as they are,
    // so that a point drawn a pixel off shows.
    Case band{"band traced over and over", {}};
    for (int i = 0; i < 300000; ++i) {
        const double angle = 6.283185307 * (i % 997) / 997.0, radius = 35 + next(7);
        band.points.push_back({static_cast<int>(std::lround(radius * std::cos(angle))), static_cast<int>(std::lround(radius * std::sin(angle)))});
    }
    cases.push_back(band);
    // The same across the graph's top left corner: long enough for the tables, and its points beyond the
    // edges (left of and above the image too) are looked up as negative pixels.
    Case corner{"band across a corner", {}};
    for (int i = 0; i < 270000; ++i) {
        const double angle = 6.283185307 * (i % 997) / 997.0, radius = 30 + next(5);
        corner.points.push_back({static_cast<int>(std::lround(radius * std::cos(angle))) - 55,
                                 static_cast<int>(std::lround(radius * std::sin(angle))) + 55});
    }
    cases.push_back(corner);
    // A block traced row by row over and over, round a single pixel it never sets; then a segment through
    // that pixel from ends deep enough in full tiles that a skip trusting a few pixels too far leaves it out.
    Case hole{"a hole in a filled block, crossed later", {}};
    while (hole.points.size() < 150000) {
        for (int y = -30; y <= 30; ++y)
            for (int k = -30; k <= 30; ++k) {
                const int x = y % 2 ? -k : k;
                hole.points.push_back(y == 0 && x == 0 ? std::pair{0, 1} : std::pair{x, y});
            }
        // Back to the start round the edge.
        hole.points.push_back({30, -30});
    }
    for (int k = 0; k < 50; ++k)
        hole.points.push_back({k % 2 ? 8 : -5, 0});
    // And segments from deep in the block out into the empty space above it, one a column: their far ends
    // are in no full tile, so that a skip trusting the deeper end alone leaves out their outer pixels. The
    // way from one to the next runs inside the block and round by the right, clear of those pixels.
    for (int x = -25; x <= 25; ++x) {
        const int from = 18 + (x + 25) % 3 * 2, to = 31 + (x + 25) / 3 % 6;
        for (std::pair<int, int> p : {std::pair{x, -20}, {x, from}, {x, to}, {x, 55}, {45, 55}, {45, -20}})
            hole.points.push_back(p);
    }
    cases.push_back(hole);
    // A block traced row by row over and over but for one pixel, then a diagonal through that pixel between
    // two points whose full squares of tiles reach to just short of it, the one's by its rows and the other's
    // by its columns: a skip that trusts the squares one pixel too far leaves it out.
    Case diagonal{"a hole in a filled block, crossed by a diagonal", {}};
    while (diagonal.points.size() < 90000) {
        for (int y = -20; y <= 20; ++y)
            for (int k = -20; k <= 20; ++k) {
                const int x = y % 2 ? -k : k;
                diagonal.points.push_back(x == 3 && y == 0 ? std::pair{3, 1} : std::pair{x, y});
            }
        diagonal.points.push_back({20, -20});
    }
    for (std::pair<int, int> p : {std::pair{-20, 20}, {-2, 5}, {8, -5}, {20, -20}})
        diagonal.points.push_back(p);
    cases.push_back(diagonal);
    // A small block traced over and over but for a point of its own either side of every multiple of 4096
    // samples and on it, where the workers' pieces of the range meet: a piece that leaves out its last
    // sample, or a line that does not start from the point before its piece, loses a point.
    Case seams{"points of their own where pieces meet", {}};
    for (int i = 0, m = 0; i < 200000; ++i) {
        const bool own = (i + 1) % 4096 <= 2;
        seams.points.push_back(own ? std::pair{m % 12 * 8 - 44, m / 12 * 7 - 44} : std::pair{i % 21 - 10, 6 + i / 21 % 6});
        m += own;
    }
    cases.push_back(seams);
    Case scattered{"scattered", {}};
    for (int i = 0; i < 300000; ++i)
        scattered.points.push_back({next(130), next(130)});
    scattered.first = 12345;
    cases.push_back(scattered);

    constexpr int kSize = 140;
    const ColorRef back = Rgb(1, 2, 3);
    struct Target {
        const char* name;
        int width, height;  // of the image; a small one cuts the graph
        bool paper;
    };
    const Target targets[] = {{"screen", kSize, kSize, false}, {"paper", kSize, kSize, true}, {"cut image", 90, 70, false}};
    const ScopedSwitch threads(SetXyPlotThreadsForTest, 4);
    // Long plots look their codes up in a table of each code's pixel, or map them eight records at a time;
    // with 2 codes a pixel the tables hold 16-bit pixels, and then the codes are read in either byte order.
    struct Codes {
        int aPixel;
        bool little;
    };
    for (const Case& c : cases)
        for (const Codes codes : c.points.size() >= 4 * 65536 ? std::vector<Codes>{{1, false}, {2, false}, {2, true}} : std::vector<Codes>{{1, false}})
            for (int style : {kXyStyleDot, kXyStyleLine})
                for (const Target& t : targets) {
                    const int codesAPixel = codes.aPixel;
                    if (codesAPixel == 2 && style == kXyStyleDot)
                        continue;  // dots take their codes to mask words by tables of their own
                    SCOPED_TRACE(std::string(c.name) + (style == kXyStyleLine ? " lines " : " dots ") + t.name +
                                 (codesAPixel == 2 ? " 16-bit table" : "") + (codes.little ? " little-endian" : ""));
                    XyPlot::Recording rec(c.points, codesAPixel, codes.little);
                    XyPlotInput in = rec.Input(style);
                    in.first = c.first;
                    if (c.last >= 0)
                        in.last = c.last;
                    in.endPixel = in.clip = !t.paper;
                    ASSERT_TRUE(XyPlotsIntoMask(in));
                    std::vector<std::uint32_t> direct(static_cast<std::size_t>(t.width * t.height), CWaveRaster::ToPixel(back));
                    std::vector<std::uint32_t> masked = direct;
                    CWaveRaster rd(direct.data(), t.width, t.height, t.width), rm(masked.data(), t.width, t.height, t.width);
                    EXPECT_TRUE(PlotXyPairDirect(rd, in, {}));
                    EXPECT_TRUE(PlotXyPairMasked(rm, in, {}));
                    // Shown while it grows: the plotting thread takes the others' pixels and colours them while
                    // they go on.
                    std::vector<std::uint32_t> grown(direct.size(), CWaveRaster::ToPixel(back));
                    CWaveRaster rg(grown.data(), t.width, t.height, t.width);
                    XyPlotHooks shown;
                    shown.stretch = 140000;
                    shown.pictureDue = [] { return true; };
                    EXPECT_TRUE(PlotXyPairMasked(rg, in, shown));
                    // Each worker trading pixels with the others after every piece it plots.
                    std::vector<std::uint32_t> traded(direct.size(), CWaveRaster::ToPixel(back));
                    CWaveRaster rt(traded.data(), t.width, t.height, t.width);
                    {
                        const ScopedSwitch everyPiece(SetXyPlotTradeEveryPieceForTest, true);
                        EXPECT_TRUE(PlotXyPairMasked(rt, in, {}));
                    }
                    // The plain loops where the processor has vector ones.
                    std::vector<std::uint32_t> plain(direct.size(), CWaveRaster::ToPixel(back));
                    CWaveRaster rp(plain.data(), t.width, t.height, t.width);
                    {
                        const ScopedSwitch scalar(SetXyPlotScalarForTest, true);
                        EXPECT_TRUE(PlotXyPairMasked(rp, in, {}));
                    }
                    int differ = 0, differGrown = 0, differTraded = 0, differPlain = 0;
                    for (std::size_t i = 0; i < direct.size(); ++i) {
                        differ += direct[i] != masked[i];
                        differGrown += direct[i] != grown[i];
                        differTraded += direct[i] != traded[i];
                        differPlain += direct[i] != plain[i];
                    }
                    EXPECT_EQ(differ, 0);
                    EXPECT_EQ(differGrown, 0);
                    EXPECT_EQ(differTraded, 0);
                    EXPECT_EQ(differPlain, 0);
                    if (c.points.size() > 1000) {
                        EXPECT_GT(std::count_if(direct.begin(), direct.end(), [&](std::uint32_t p) { return p != CWaveRaster::ToPixel(back); }), 100);
                    }
                }
}

TEST(XyMaskPlot, TakesOnlyWhatItDrawsInOneColour)
{
    XyPlotInput in;
    in.first = 0;
    in.last = 100;
    const std::int64_t ups[] = {50};
    const std::int64_t upsAfter[] = {500};
    struct Case {
        const char* name;
        int style, width;
        bool penChange;
        std::span<const std::int64_t> penUps;
        bool mask;
    };
    const Case cases[] = {
        {"dots", kXyStyleDot, 1, false, {}, true},
        {"lines", kXyStyleLine, 1, false, {}, true},
        {"wide lines", kXyStyleLine, 2, false, {}, false},
        {"markers", 2, 1, false, {}, false},
        {"a pen-up mark lifts a line", kXyStyleLine, 1, false, ups, false},
        {"a mark past the range", kXyStyleLine, 1, true, upsAfter, true},
        {"dots keep their colour without pen change", kXyStyleDot, 1, false, ups, true},
        {"dots change colour at a mark", kXyStyleDot, 1, true, ups, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in.style = c.style;
        in.width = c.width;
        in.penChange = c.penChange;
        in.penUps = c.penUps;
        EXPECT_EQ(XyPlotsIntoMask(in), c.mask);
    }
}

TEST_F(XyPlot, RangeReachingPastTheSamplesIsCutToWhatExists)
{
    XyPlotInput in = Input({{1, 1}, {2, 2}}, kXyStyleDot);
    in.last = 1000000;
    EXPECT_EQ(XyReadableLast(in), 1);
    EXPECT_TRUE(PlotXyPair(raster_, in, {}));
    EXPECT_EQ(Drawn(), (std::set<std::pair<int, int>>{{1, 1}, {2, 2}}));
}

TEST_F(XyPlot, LongPlotsDrawWhatShortOnesDraw)
{
    // Long ranges look the codes up; short ones map each sample. Halves short enough to be mapped must
    // give the same picture as the whole.
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < 300000; ++i)
        points.push_back({(i * 7) % 120 - 60, (i * 13) % 110 - 55});
    for (int style : {kXyStyleDot, kXyStyleLine}) {
        SCOPED_TRACE(style);
        std::fill(pixels_.begin(), pixels_.end(), CWaveRaster::ToPixel(kBack));
        XyPlotInput in = Input(points, style);
        EXPECT_TRUE(PlotXyPair(raster_, in, {}));
        const std::vector<std::uint32_t> whole = pixels_;
        std::fill(pixels_.begin(), pixels_.end(), CWaveRaster::ToPixel(kBack));
        in.last = 149999;
        EXPECT_TRUE(PlotXyPair(raster_, in, {}));
        in.first = 149999;
        in.last = 299999;
        EXPECT_TRUE(PlotXyPair(raster_, in, {}));
        EXPECT_TRUE(pixels_ == whole);
    }
}

// For a metafile a plot is kept as strokes that draw its pixels again: the lines themselves for a short line
// or marker plot, the runs of pixels it set for dots and for a long plot, whose strokes stay as many as the
// picture needs rather than one a sample.
TEST_F(XyPlot, StrokesOfAPlotDrawItsPixelsAgain)
{
    std::vector<std::pair<int, int>> longPoints;
    for (int i = 0; i < 300000; ++i)
        longPoints.push_back({(i * 7) % 120 - 60, (i * 13) % 110 - 55});
    const std::vector<std::pair<int, int>> shortPoints = {{-40, -30}, {0, 35}, {25, -10}, {-10, -45}, {45, 45}};
    struct Case {
        const char* name;
        const std::vector<std::pair<int, int>>* points;
        int style;
        bool asLines;  // the strokes are the plot's lines, not runs of pixels
    } cases[] = {
        {"short line plot", &shortPoints, kXyStyleLine, true},
        {"markers", &shortPoints, 5, true},
        {"dots", &shortPoints, kXyStyleDot, false},
        {"long line plot", &longPoints, kXyStyleLine, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(pixels_.begin(), pixels_.end(), CWaveRaster::ToPixel(kBack));
        XyPlotInput in = Input(*c.points, c.style);
        in.endPixel = false;
        CRasterStrokes strokes;
        EXPECT_TRUE(PlotXyPairAsStrokes(raster_, in, {}, strokes));
        EXPECT_EQ(raster_.Trace(), nullptr);
        const std::vector<std::uint32_t> plotted = pixels_;
        std::fill(pixels_.begin(), pixels_.end(), CWaveRaster::ToPixel(kBack));
        bool slanted = false;
        for (const RasterStroke& s : strokes.Strokes()) {
            ASSERT_FALSE(s.fill);
            raster_.SetPen(s.color, s.width);
            raster_.MoveTo(s.points[0].x, s.points[0].y);
            for (std::size_t i = 1; i < s.points.size(); ++i) {
                raster_.LineTo(s.points[i].x, s.points[i].y);
                slanted |= s.points[i].x != s.points[i - 1].x && s.points[i].y != s.points[i - 1].y;
            }
        }
        EXPECT_EQ(slanted, c.asLines);
        int differing = 0;
        for (std::size_t i = 0; i < pixels_.size(); ++i)
            differing += pixels_[i] != plotted[i];
        // A line's strokes are drawn each from its own start, which moves a pixel at a corner here and there.
        EXPECT_LE(differing, c.asLines ? 6 : 0);
        EXPECT_LT(strokes.Strokes().size(), static_cast<std::size_t>(kSize * kSize / 2));
    }
}

TEST_F(XyPlot, TheEnvelopeDrawsWhatTheSamplesDraw)
{
    // Plateaus of a few thousand samples (whole blocks on one pixel), a slow sweep, and a stretch that jumps
    // about at every sample; short ranges map each sample, long ones look the codes up.
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < 300000; ++i) {
        if (i >= 100000 && i < 120000)
            points.push_back({(i * 7) % 120 - 60, (i * 13) % 110 - 55});
        else
            points.push_back({(i / 3000) % 100 - 50, static_cast<int>(std::lround(45 * std::sin(i / 20000.0)))});
    }
    const std::int64_t penUps[] = {5000, 5100, 150001};
    // One input and one envelope over the samples for every case: the channels point into the samples'
    // bytes, which stay as they are from here on.
    const XyPlotInput samples = Input(points, kXyStyleDot);
    CWaveEnvelope envelope;
    envelope.Build({samples.x.channel, samples.y.channel}, nullptr, 1);
    ASSERT_TRUE(envelope.IsReady());
    for (int style : {kXyStyleDot, kXyStyleLine, kXyStyleMarkerFirst})
        for (const auto& [first, last] : {std::pair<std::int64_t, std::int64_t>{0, 299999}, {1000, 130000}, {64, 200063}})
            for (bool penChange : {false, true}) {
                SCOPED_TRACE(std::to_string(style) + " " + std::to_string(first) + ".." + std::to_string(last) +
                             (penChange ? " pen change" : ""));
                XyPlotInput in = samples;
                in.style = style;
                in.first = first;
                in.last = last;
                in.penChange = penChange;
                if (penChange)
                    in.penUps = penUps;
                std::fill(pixels_.begin(), pixels_.end(), CWaveRaster::ToPixel(kBack));
                EXPECT_TRUE(PlotXyPair(raster_, in, {}));
                const std::vector<std::uint32_t> read = pixels_;
                std::fill(pixels_.begin(), pixels_.end(), CWaveRaster::ToPixel(kBack));
                in.envelope = &envelope;
                EXPECT_TRUE(PlotXyPair(raster_, in, {}));
                EXPECT_TRUE(pixels_ == read);
            }
}

// ---------------------------------------------------------------------------------------------------------
// Grid

constexpr ColorRef kEmphasis = Rgb(255, 255, 255);
constexpr ColorRef kAux = Rgb(128, 128, 128);
constexpr ColorRef kDot = Rgb(0, 255, 0);

struct GridImage {
    static constexpr int kSize = 140;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kSize * kSize, 0);
    CWaveRaster raster{pixels.data(), kSize, kSize, kSize};

    XyGridInput Input(int divisions, int ppd, int type)
    {
        XyGridInput in;
        in.graph = {10, 10, 10 + divisions * ppd + 1, 10 + divisions * ppd + 1};
        in.divisions = divisions;
        in.pixelsPerDiv = ppd;
        in.phase = divisions % 5 / 2;
        in.gridType = type;
        in.background = kBack;
        in.emphasis = kEmphasis;
        in.aux = kAux;
        in.dot = kDot;
        return in;
    }
    // Divisions whose horizontal line holds the emphasis colour between the vertical lines.
    std::vector<int> EmphasisRows(const XyGridInput& in) const
    {
        std::vector<int> rows;
        for (int k = 0; k <= in.divisions; ++k)
            if (raster.Pixel(in.graph.left + 1, in.graph.top + k * in.pixelsPerDiv) == kEmphasis)
                rows.push_back(k);
        return rows;
    }
};

TEST(XyGrid, EmphasisLinesFallOnThePhase)
{
    GridImage img;
    XyGridInput ten = img.Input(10, 10, 15);
    DrawXyGraphFrame(img.raster, ten);
    EXPECT_EQ(img.EmphasisRows(ten), (std::vector<int>{0, 5, 10}));
    XyGridInput many = img.Input(24, 4, 15);
    DrawXyGraphFrame(img.raster, many);
    EXPECT_EQ(img.EmphasisRows(many), (std::vector<int>{0, 2, 7, 12, 17, 22, 24}));
    // The others are dotted auxiliary lines.
    int aux = 0;
    for (int x = many.graph.left; x < many.graph.right; ++x)
        aux += img.raster.Pixel(x, many.graph.top + 4) == kAux;
    EXPECT_GT(aux, 0);
    EXPECT_LT(aux, many.graph.Width() - 1);
}

TEST(XyGrid, DotsAloneFivePerDivision)
{
    GridImage img;
    const XyGridInput in = img.Input(10, 10, 16);
    DrawXyGraphFrame(img.raster, in);
    std::set<int> columns, rows;
    int dots = 0;
    for (int y = 0; y < GridImage::kSize; ++y)
        for (int x = 0; x < GridImage::kSize; ++x) {
            const ColorRef c = img.raster.Pixel(x, y);
            EXPECT_TRUE(c == kDot || c == kBack || c == 0) << x << "," << y;
            if (c == kDot) {
                ++dots;
                columns.insert(x);
                rows.insert(y);
            }
        }
    EXPECT_EQ(columns.size(), 50u);
    EXPECT_EQ(rows.size(), 49u) << "five per division, the graph's top and bottom edge left out";
    EXPECT_EQ(dots, 50 * 49);
    EXPECT_EQ(*columns.begin(), in.graph.left);
    EXPECT_EQ(*std::next(columns.begin()), in.graph.left + 2);
}

// ---------------------------------------------------------------------------------------------------------
// Gauges

std::vector<XyGaugeCandidate> Qualifying(int n)
{
    return std::vector<XyGaugeCandidate>(static_cast<std::size_t>(n), {true, true, 0});
}

TEST(XyGaugeRows, XRowsTakeTheQualifyingPairsInOrder)
{
    std::array<int, 16> table{};
    AssignXyXGaugeRows(Qualifying(2), 0, 3, table);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 1);
    EXPECT_EQ(table[2], -1);
    // A pair without its X gauge flag is never shown, even alone in its graph.
    AssignXyXGaugeRows(std::vector<XyGaugeCandidate>{{true, false, 0}}, 0, 1, table);
    EXPECT_EQ(table[0], -1);
}

TEST(XyGaugeRows, YRowsAlternateBetweenTheSlots)
{
    struct Case {
        const char* name;
        int pairs, leftRows, rightRows;
        std::vector<int> left, right;
    };
    const Case cases[] = {
        {"upper/lower both sides, three pairs", 3, 1, 1, {0}, {1}},
        {"multiple of 3 beside upper/lower, four pairs", 4, 3, 1, {0, 2, -1}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<int, 16> left{}, right{};
        AssignXyYGaugeRows(Qualifying(c.pairs), 0, true, c.leftRows, true, c.rightRows, c.pairs, left, right);
        EXPECT_EQ(std::vector<int>(left.begin(), left.begin() + c.leftRows), c.left);
        EXPECT_EQ(std::vector<int>(right.begin(), right.begin() + c.rightRows), c.right);
    }
}

TEST(XyGaugeRows, DetailValueOverlappingTheFirstLeavesOutTheOddDivisions)
{
    const auto ks = [](int width) {
        std::vector<int> out;
        for (const XyDetailBox& b : PlaceXyDetailValues(0, 100, 10, 10, 0, [width](int) { return width; }))
            out.push_back(b.k);
        return out;
    };
    EXPECT_EQ(ks(20), (std::vector<int>{0, 5, 10}));
    EXPECT_EQ(ks(60), (std::vector<int>{0, 10}));
    const auto boxes = PlaceXyDetailValues(0, 100, 10, 10, 0, [](int) { return 20; });
    EXPECT_EQ(boxes.front().right, 100) << "moved inside the row";
    EXPECT_EQ(boxes.front().align, 2);
    EXPECT_EQ(boxes.back().left, 0);
    EXPECT_EQ(boxes.back().align, 1);
}

TEST(XyGaugeRows, MultipleFontShrinksButNeverBelowThree)
{
    const auto length = [](int h) { return 5 * std::abs(h); };
    EXPECT_EQ(ShrinkXyGaugeFont(-20, 60, length), -12);
    EXPECT_EQ(ShrinkXyGaugeFont(-20, 1, length), -3);
    EXPECT_EQ(ShrinkXyGaugeFont(20, 1, length), 3);
}

TEST(XyGaugeRows, ZeroMarkOnlyWithinTheGraph)
{
    int at = 0;
    EXPECT_FALSE(XyZeroMarkPosition(0, 101, 1.5, true, &at));
    ASSERT_TRUE(XyZeroMarkPosition(0, 101, 0.0, false, &at));
    EXPECT_EQ(at, 50);
    ASSERT_TRUE(XyZeroMarkPosition(0, 101, 1.0, false, &at));
    EXPECT_EQ(at, 100);
    ASSERT_TRUE(XyZeroMarkPosition(0, 101, 1.0, true, &at));
    EXPECT_EQ(at, 0);
}

}  // namespace
}  // namespace quon::test
