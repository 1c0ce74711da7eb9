/*
 * Tests the line, arrow, frame, ellipse and shape primitives without a real drawing surface. The
 * primitives draw through the IDrawSink interface, and RecordingSink stores their calls so that a
 * test can compare them with coordinates worked out by hand. The sink also answers the questions
 * the primitives ask back, about the pen and the clip box, so a test sets those fields before it
 * draws. Calls of different kinds land in separate vectors: order is kept within a kind but not
 * between kinds.
 */
#include "common/draw_primitives.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace quon {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Records what the primitives ask for, in order.
struct RecordingSink : IDrawSink {
    // The comparison covers position and color, which lets the clipping test look up a whole pixel
    // with std::find.
    struct Pixel {
        DrawPoint p;
        ColorRef color;
        friend bool operator==(const Pixel&, const Pixel&) = default;
    };
    std::vector<Pixel> pixels;
    std::vector<DrawSegment> lines;
    std::vector<std::vector<DrawPoint>> polylines;
    std::vector<std::vector<DrawPoint>> polygons;
    std::vector<std::array<int, 6>> rects;
    // These are the answers given to GetPen() and ClipBox(). Tests that leave clip at its default
    // expect nothing to be cut off, even at coordinate 1500.
    int penWidth = 1;
    ColorRef penColor = Rgb(1, 2, 3);
    bool penReadable = true;
    DrawRect clip;

    void SetPixels(std::span<const DrawPoint> pts, ColorRef color) override
    {
        for (auto p : pts)
            pixels.push_back({p, color});
    }
    void Lines(std::span<const DrawSegment> segs) override { lines.insert(lines.end(), segs.begin(), segs.end()); }
    void Polyline(std::span<const DrawPoint> pts) override { polylines.emplace_back(pts.begin(), pts.end()); }
    void Polygon(std::span<const DrawPoint> pts) override { polygons.emplace_back(pts.begin(), pts.end()); }
    // Plain rectangles are stored with a corner size of 0, 0 so that they share one vector with
    // the rounded ones.
    void Rectangle(int l, int t, int r, int b) override { rects.push_back({l, t, r, b, 0, 0}); }
    void RoundRect(int l, int t, int r, int b, int w, int h) override { rects.push_back({l, t, r, b, w, h}); }
    bool GetPen(int& width, ColorRef& color) const override
    {
        width = penWidth;
        color = penColor;
        return penReadable;
    }
    DrawRect ClipBox() const override { return clip; }

    std::vector<int> PixelCoords(bool vertical) const
    {
        std::vector<int> out;
        for (const auto& px : pixels)
            out.push_back(vertical ? px.p.y : px.p.x);
        return out;
    }
};

DrawSegment Seg(int x1, int y1, int x2, int y2) { return {{x1, y1}, {x2, y2}}; }

TEST(DotLines, PixelsFollowBitOneOfPhasePlusCoordinate)
{
    struct Case {
        int from, to, phase;
        std::vector<int> expected;
    };
    // A pixel is drawn where bit 1 of phase + coordinate is set, and the second end is included.
    // With phase 1, coordinate 1 gives 2 and is drawn, while 3 gives 4 and is not. For negative
    // coordinates the two's complement bits count: -2 and -1 have bit 1 set, -4 and -3 do not.
    const Case cases[] = {
        {0, 7, 0, {2, 3, 6, 7}},
        {0, 7, 1, {1, 2, 5, 6}},
        {0, 7, 2, {0, 1, 4, 5}},
        {-4, -1, 0, {-2, -1}},
        {7, 0, 0, {}},  // runs from the first end to the second only
    };
    for (bool vertical : {false, true}) {
        for (const Case& c : cases) {
            RecordingSink sink;
            if (vertical)
                DrawDotVLine(sink, 5, c.from, c.to, Rgb(9, 8, 7), c.phase);
            else
                DrawDotHLine(sink, c.from, c.to, 5, Rgb(9, 8, 7), c.phase);
            EXPECT_EQ(sink.PixelCoords(vertical), c.expected) << "vertical " << vertical << " phase " << c.phase;
            for (const auto& px : sink.pixels) {
                EXPECT_EQ(px.color, Rgb(9, 8, 7));
                EXPECT_EQ(vertical ? px.p.x : px.p.y, 5);
            }
        }
    }
}

TEST(DotLines, LongLinesKeepTheDottingAcrossBatches)
{
    for (int phase : {0, 1, 2, 3}) {
        RecordingSink sink;
        // The range covers 1504 coordinates, about half of them drawn. The expected list comes
        // from the bit rule applied to the whole range, so a phase restarted at a batch border
        // would show up as a difference.
        DrawDotHLine(sink, -3, 1500, 0, 0, phase);
        std::vector<int> expected;
        for (int c = -3; c <= 1500; ++c)
            if ((phase + c) & 2)
                expected.push_back(c);
        EXPECT_EQ(sink.PixelCoords(false), expected) << "phase " << phase;
    }
}

TEST(DotLines, PenVariantDrawsTwoPixelSegmentsAndMissesTheLastDash)
{
    RecordingSink h, v, odd, longer;
    // Here the pattern counts from the start of the line, not from coordinate 0: two pixels of
    // gap, then two of dash. From 0 to 7 the dash 2 to 4 fits, but the next one would end at 8 and
    // is left out. Starting at 1 moves the dash to 3.
    DrawDotHLinePen(h, 0, 7, 4);
    DrawDotVLinePen(v, 4, 0, 7);
    DrawDotHLinePen(odd, 1, 7, 0);
    DrawDotHLinePen(longer, 0, 10, 0);
    EXPECT_THAT(h.lines, ElementsAre(Seg(2, 4, 4, 4)));
    EXPECT_THAT(v.lines, ElementsAre(Seg(4, 2, 4, 4)));
    EXPECT_THAT(odd.lines, ElementsAre(Seg(3, 0, 5, 0)));
    EXPECT_THAT(longer.lines, ElementsAre(Seg(2, 0, 4, 0), Seg(6, 0, 8, 0)));
}

TEST(PatternLines, DashesFollowTheOnOffPairs)
{
    const std::int32_t marks[] = {5, 5, 2, 5, 2, 5};
    const std::int32_t dashes[] = {4, 5};
    RecordingSink a, b, v;
    // The entries alternate between drawn and skipped lengths. In marks, 5 on and 5 off lead to
    // the second dash at 10, which ends at 12; the line stops at 13, inside the next gap. In
    // dashes the period is 9, and the third dash, 18 to 22, is cut at the line's end, 20.
    DrawPatternHLine(a, 0, 13, 1, marks);
    DrawPatternHLine(b, 0, 20, 1, dashes);
    DrawPatternVLine(v, 3, 0, 20, dashes);
    EXPECT_THAT(a.lines, ElementsAre(Seg(0, 1, 5, 1), Seg(10, 1, 12, 1)));
    EXPECT_THAT(b.lines, ElementsAre(Seg(0, 1, 4, 1), Seg(9, 1, 13, 1), Seg(18, 1, 20, 1)));
    EXPECT_THAT(v.lines, ElementsAre(Seg(3, 0, 3, 4), Seg(3, 9, 3, 13), Seg(3, 18, 3, 20)));
}

TEST(PatternLines, PatternsThatCannotAdvanceDrawNothing)
{
    // The patterns are empty, lack the second half of a pair, or have a total length of zero or
    // less. A loop stepping by such a total would not move forward.
    const std::vector<std::vector<std::int32_t>> patterns = {{}, {3}, {0, 0}, {2, -5}};
    for (const auto& p : patterns) {
        RecordingSink sink;
        DrawPatternHLine(sink, 0, 100, 0, p);
        EXPECT_THAT(sink.lines, IsEmpty());
    }
}

TEST(LineClipping, HugeRangesOnlyVisitTheClipBox)
{
    RecordingSink dots, pen, dashes, outside;
    for (RecordingSink* s : {&dots, &pen, &dashes, &outside})
        s->clip = {0, 0, 8, 8};
    // Walking these ranges pixel by pixel would take about four billion steps, so the drawing has
    // to start near the clip box and still keep the phase counted from the far end.
    DrawDotHLine(dots, INT_MIN, INT_MAX, 0, 0, INT_MAX);
    DrawDotHLinePen(pen, INT_MIN, INT_MAX, 0);
    const std::int32_t pattern[] = {4, 5};
    DrawPatternHLine(dashes, INT_MIN + 1, INT_MAX, 0, pattern);
    DrawDotVLine(outside, 20, INT_MIN, INT_MAX, 0, 0);

    // INT_MAX + c wraps in the phase sum: bit 1 of (c - 1) mod 2^32.
    EXPECT_EQ(dots.PixelCoords(false), (std::vector<int>{0, 3, 4, 7}));
    // INT_MIN is a multiple of 4, so dashes start at coordinates 2 above a multiple of 4. The one
    // from -2 to 0 is kept because its end touches the clip edge.
    EXPECT_THAT(pen.lines, ElementsAre(Seg(-2, 0, 0, 0), Seg(2, 0, 4, 0), Seg(6, 0, 8, 0)));
    ASSERT_FALSE(dashes.lines.empty());
    // Within eight pixels a period of 9 leaves room for few dashes, so a small upper bound is
    // enough to show that the range was not walked.
    EXPECT_LT(dashes.lines.size(), 4u);
    EXPECT_THAT(outside.pixels, IsEmpty());
}

TEST(Arrows, HeadsFollowModeAndStyle)
{
    RecordingSink sink;
    // The line runs at half height, 25. The head goes back 12 * cos 30 = 10.39, cut to 10, which
    // puts its ends at x = 90 and y = 25 - 5 and 25 + 5.
    DrawArrowInRect(sink, 0, 0, 100, 50, 1, 1, 0, 12, 30);
    // 12 x sin 30 degrees with this pi lies just below 6: the head is 10 back and 5 aside.
    EXPECT_THAT(sink.lines, ElementsAre(Seg(0, 25, 100, 25), Seg(100, 25, 90, 20), Seg(100, 25, 90, 30)));

    RecordingSink both;
    // Mode 2 puts a head on both ends, the one at the second end first. Mode 1 uses the second end
    // alone and mode 0 the first, as the filled case below shows.
    DrawArrow(both, 0, 25, 100, 25, 2, 0, 12, 30);
    EXPECT_THAT(both.lines, ElementsAre(Seg(0, 25, 100, 25), Seg(100, 25, 90, 20), Seg(100, 25, 90, 30),
                                        Seg(0, 25, 10, 20), Seg(0, 25, 10, 30)));

    RecordingSink filled;
    DrawArrow(filled, 0, 25, 100, 25, 0, 1, 12, 30);
    EXPECT_THAT(filled.lines, ElementsAre(Seg(0, 25, 100, 25)));
    EXPECT_THAT(filled.polygons, ElementsAre(ElementsAre(DrawPoint{0, 25}, DrawPoint{10, 20}, DrawPoint{10, 30})));

    // A mode or style outside the handled values drops the heads but still draws the line.
    for (auto [mode, style] : {std::pair{3, 0}, std::pair{1, 2}}) {
        RecordingSink none;
        DrawArrow(none, 0, 25, 100, 25, mode, style, 12, 30);
        EXPECT_THAT(none.lines, ElementsAre(Seg(0, 25, 100, 25)));
        EXPECT_THAT(none.polygons, IsEmpty());
    }
}

TEST(Arrows, ZeroLengthArrowDrawsTheLineWithoutHeads)
{
    RecordingSink sink;
    // Both ends coincide, so there is no direction to turn a head to, even though mode 2 asks for
    // two filled ones.
    DrawArrow(sink, 7, 7, 7, 7, 2, 1, 12, 30);
    EXPECT_THAT(sink.lines, ElementsAre(Seg(7, 7, 7, 7)));
    EXPECT_THAT(sink.polygons, IsEmpty());
}

TEST(Arrows, DirectionChoosesTheLineOfTheRectangle)
{
    struct Case {
        int direction;
        DrawSegment line;
    };
    // The middle lines use (10 + 110) / 2 = 60 and (20 + 71) / 2 = 45, with the half dropped.
    // Direction -1 gives the same diagonal as 5.
    const Case cases[] = {
        {0, Seg(60, 71, 60, 20)}, {1, Seg(10, 45, 110, 45)}, {2, Seg(10, 71, 110, 20)},
        {3, Seg(110, 71, 10, 20)}, {4, Seg(10, 20, 110, 71)}, {5, Seg(110, 20, 10, 71)},
        {-1, Seg(110, 20, 10, 71)},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        // Mode 3 draws no heads, which leaves just the line to compare.
        DrawArrowInRect(sink, 10, 20, 110, 71, c.direction, 3, 0, 12, 30);
        EXPECT_THAT(sink.lines, ElementsAre(c.line)) << "direction " << c.direction;
    }
}

TEST(Frames, OutlineStaysInsideRightAndBottom)
{
    RecordingSink outline, filled;
    DrawRectFrame(outline, 10, 10, 20, 20, false);
    DrawRectFrame(filled, 10, 10, 20, 20, true);
    // Right and bottom are exclusive, so the far corner is 19, 19. The first point is repeated at
    // the end to close the outline. The filled form hands the rectangle on unchanged.
    EXPECT_THAT(outline.polylines, ElementsAre(ElementsAre(DrawPoint{10, 10}, DrawPoint{10, 19}, DrawPoint{19, 19},
                                                           DrawPoint{19, 10}, DrawPoint{10, 10})));
    EXPECT_THAT(filled.rects, ElementsAre(std::array<int, 6>{10, 10, 20, 20, 0, 0}));
}

TEST(Frames, RoundedOutlineJoinsEdgesToCornerPixels)
{
    RecordingSink sink;
    DrawRoundRectFrame(sink, 0, 0, 20, 10, false, 3, 2);
    // The last column is 19 and the last row 9. A corner of 3 by 2 makes the top edge run from 3
    // to 19 - 3 = 16 and the left edge from 2 to 9 - 2 = 7.
    EXPECT_THAT(sink.lines,
                ElementsAre(Seg(3, 0, 16, 0), Seg(0, 2, 0, 7), Seg(3, 9, 16, 9), Seg(19, 2, 19, 7)));
    EXPECT_THAT(sink.polylines, IsEmpty());
    auto has = [&](int x, int y) {
        for (const auto& px : sink.pixels)
            if (px.p == DrawPoint{x, y})
                return true;
        return false;
    };
    // Each corner arc starts where its two edges start.
    EXPECT_TRUE(has(3, 0) && has(0, 2));
    EXPECT_TRUE(has(0, 7) && has(3, 9));
    EXPECT_TRUE(has(16, 0) && has(19, 2));
    EXPECT_TRUE(has(19, 7) && has(16, 9));
    for (const auto& px : sink.pixels)
        EXPECT_EQ(px.color, sink.penColor);

    RecordingSink unreadable;
    // When the pen can't be read, the corner pixels fall back to white.
    unreadable.penReadable = false;
    DrawRoundRectFrame(unreadable, 0, 0, 20, 10, false, 3, 2);
    ASSERT_FALSE(unreadable.pixels.empty());
    EXPECT_EQ(unreadable.pixels.front().color, Rgb(255, 255, 255));

    RecordingSink wide, filled;
    // A pen wider than one pixel can't be matched by single pixels, so the corners come out as
    // eight polylines instead.
    wide.penWidth = 2;
    DrawRoundRectFrame(wide, 0, 0, 20, 10, false, 3, 2);
    EXPECT_THAT(wide.pixels, IsEmpty());
    EXPECT_EQ(wide.polylines.size(), 8u);
    DrawRoundRectFrame(filled, 0, 0, 20, 10, true, 3, 2);
    EXPECT_THAT(filled.rects, ElementsAre(std::array<int, 6>{0, 0, 20, 10, 3, 2}));
}

TEST(Ellipses, OctantWalksFromTheAxisEndToTheDiagonal)
{
    RecordingSink circle;
    DrawEllipseOutline(circle, 0, 0, 20, 20, kOctantRightUp, Rgb(5, 5, 5), false);
    // Offsets from the centre 10, 10, in drawing order. The walk begins on the axis and stops just
    // before the two offsets would meet, so the last pixel is 10 + 8, 10 - 7.
    const int offsets[][2] = {{10, 0}, {10, 1}, {10, 2}, {10, 3}, {10, 4}, {9, 5}, {9, 6}, {8, 7}};
    std::vector<DrawPoint> expected;
    for (auto [dx, dy] : offsets)
        expected.push_back({10 + dx, 10 - dy});
    ASSERT_EQ(circle.pixels.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(circle.pixels[i].p, expected[i]) << i;

    // The top octant swaps the offsets; with the pen it is one polyline.
    RecordingSink top;
    DrawEllipseOutline(top, 0, 0, 20, 20, kOctantTopRight, 0, true);
    ASSERT_EQ(top.polylines.size(), 1u);
    EXPECT_EQ(top.polylines[0].front(), (DrawPoint{10, 0}));
    // The last offsets 8, 7 are swapped here: 10 + 7 = 17 and 10 - 8 = 2.
    EXPECT_EQ(top.polylines[0].back(), (DrawPoint{17, 2}));

    // A wide ellipse scales the vertical offsets: radius 2 walk, half height 1.
    RecordingSink wide;
    DrawEllipseOutline(wide, 0, 0, 4, 2, kOctantRightUp, 0, false);
    // The vertical offsets 0, 1 and 2 are halved to 0, 0 and 1, which gives y = 1, 1, 0 from the
    // centre row 1.
    EXPECT_EQ(wide.PixelCoords(true), (std::vector<int>{1, 1, 0}));

    RecordingSink dot;
    // A box one pixel wide has a half size of 0, so nothing is drawn even with every octant asked
    // for.
    DrawEllipseOutline(dot, 5, 5, 6, 6, 0xFF, 0, false);
    EXPECT_THAT(dot.pixels, IsEmpty());
}

TEST(Ellipses, LargeArcsGoOutInJoinedPiecesAndOctantsOutsideTheClipAreSkipped)
{
    // A radius of 100000 walks about 70000 points per octant: the pen's pieces join end to start and
    // together hold exactly the points of the pixel walk.
    RecordingSink pixels, pen;
    DrawEllipseOutline(pixels, 0, 0, 200000, 100000, kOctantTopLeft, 0, false);
    DrawEllipseOutline(pen, 0, 0, 200000, 100000, kOctantTopLeft, 0, true);
    ASSERT_GT(pen.polylines.size(), 2u);
    std::vector<DrawPoint> joined = pen.polylines[0];
    for (std::size_t i = 1; i < pen.polylines.size(); ++i) {
        const auto& piece = pen.polylines[i];
        ASSERT_GE(piece.size(), 2u);
        ASSERT_EQ(piece.front(), joined.back()) << i;  // no gap where one piece ends
        // The first point of a piece repeats the last one of the piece before, so it is skipped to
        // keep the joined list free of duplicates.
        joined.insert(joined.end(), piece.begin() + 1, piece.end());
    }
    std::vector<DrawPoint> walked;
    for (const auto& px : pixels.pixels)
        walked.push_back(px.p);
    EXPECT_EQ(joined, walked);

    // Clipped to a corner of the circle, nothing visible is lost and far octants are not drawn.
    RecordingSink whole, corner;
    corner.clip = {185, 60, 205, 100};
    DrawEllipseOutline(whole, 0, 0, 200, 200, 0xFF, 0, false);
    DrawEllipseOutline(corner, 0, 0, 200, 200, 0xFF, 0, false);
    auto inside = [&](DrawPoint p) { return p.x >= 185 && p.x < 205 && p.y >= 60 && p.y < 100; };
    // The check goes one way: visible pixels of the full circle must appear in the clipped one,
    // but an octant that reaches the clip may also draw outside it.
    for (const auto& px : whole.pixels) {
        if (inside(px.p)) {
            EXPECT_NE(std::find(corner.pixels.begin(), corner.pixels.end(), px), corner.pixels.end());
        }
    }
    EXPECT_EQ(std::count_if(corner.pixels.begin(), corner.pixels.end(), [](const auto& px) { return px.p.x < 100; }),
              0);

    // An ellipse of the size of the whole coordinate range whose arcs miss the visible area draws nothing
    // (and never lists its billions of points).
    for (bool usePen : {false, true}) {
        RecordingSink huge;
        huge.clip = {0, 0, 32, 32};
        // The box is 4000000000 wide, more than a 32-bit int holds. Its centre is 0, 0, so the
        // clip box lies deep inside the circle, far from the arcs.
        DrawEllipseOutline(huge, -2000000000, -2000000000, 2000000000, 2000000000, 0xFF, 0, usePen);
        EXPECT_THAT(huge.pixels, IsEmpty());
        EXPECT_THAT(huge.polylines, IsEmpty());
    }
}

TEST(Shapes, HexagonStartsAtTheAngleAndCloses)
{
    RecordingSink sink;
    DrawHexagon(sink, 0, 0, 100, 60, 0);
    ASSERT_EQ(sink.polylines.size(), 1u);
    const auto& pts = sink.polylines[0];
    ASSERT_EQ(pts.size(), 7u);
    // The radius is half the shorter side, 30, around the centre 50, 30. Angle 0 gives 50 + 30 =
    // 80; the next corner, at 60 degrees, is 50 + 15 = 65 and 30 + 25.98, cut to 55.
    EXPECT_EQ(pts.front(), (DrawPoint{80, 30}));
    EXPECT_EQ(pts.back(), pts.front());
    EXPECT_EQ(pts[1], (DrawPoint{65, 55}));
}

TEST(Shapes, StarStartsBelowTheCentre)
{
    RecordingSink outline, filled;
    DrawStar(outline, 0, 0, 100, 100, 5, 0.5, 0, false);
    DrawStar(filled, 0, 0, 100, 100, 5, 0.5, 0, true);
    ASSERT_EQ(outline.polylines.size(), 1u);
    const auto& pts = outline.polylines[0];
    // Five points make ten corners, inner and outer in turn and 36 degrees apart, plus the closing
    // point. The first is an inner one at 90 degrees with radius 50 * 0.5 = 25, so y = 50 + 25 =
    // 75.
    ASSERT_EQ(pts.size(), 11u);
    EXPECT_EQ(pts[0], (DrawPoint{50, 75}));
    EXPECT_EQ(pts[1], (DrawPoint{20, 90}));  // outer point at 126 degrees
    EXPECT_EQ(pts[10], pts[0]);
    EXPECT_EQ(filled.polygons.size(), 1u);
}

TEST(Shapes, StarWithPointCountOutOfRangeDrawsNothing)
{
    // Zero, negative and very large counts are refused in both the filled and the outline form,
    // 65536 being the smallest of the large ones tried.
    for (int n : {0, -1, 65536, 1000000000, INT_MAX}) {
        RecordingSink sink;
        DrawStar(sink, 0, 0, 100, 100, n, 0.5, 0, true);
        DrawStar(sink, 0, 0, 100, 100, n, 0.5, 0, false);
        EXPECT_THAT(sink.polylines, IsEmpty()) << n;
        EXPECT_THAT(sink.polygons, IsEmpty()) << n;
    }
}

TEST(Shapes, XMarkShrinksTheRectangle)
{
    RecordingSink sink;
    DrawXMark(sink, 0, 0, 100, 50, 80);
    // At 80 percent, a tenth of the width and of the height is left free on either side: 10 to 90
    // across and 5 to 45 down.
    EXPECT_THAT(sink.lines, ElementsAre(Seg(10, 5, 90, 45), Seg(10, 45, 90, 5)));
}

}  // namespace
}  // namespace quon
