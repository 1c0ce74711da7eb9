/*
 * Draws lines, patterns, arrows, frames and ellipse arcs through a PainterDrawSink into small
 * white images and checks the pixels. Render sets up the image, painter and pen for one picture,
 * and SetPixels turns the result into coordinates; where whole sets are compared, an extra pixel
 * fails the test as surely as a missing one. Two further tests check that the painter keeps its
 * pen and brush and that a font record becomes the expected QFont.
 */
#include "platform/painter_draw_sink.h"

#include "common/color_font.h"
#include "common/draw_primitives.h"
#include "platform/screen_font.h"

#include <QImage>
#include <QPainter>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace quon {
namespace {

// The alpha byte is FF because QImage::pixel reports the pixels of an RGB32 image as opaque.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

QImage Blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Draws with a black one-pixel pen (Qt's default square cap) and returns the image.
QImage Render(int w, int h, const std::function<void(IDrawSink&)>& draw, bool clipped = false)
{
    QImage img = Blank(w, h);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 0));
    // The clip equals the image, so it must not change a pixel; it only puts the painter into its
    // clipped state.
    if (clipped)
        p.setClipRect(0, 0, w, h);
    PainterDrawSink sink(p);
    draw(sink);
    return img;
}

std::set<std::pair<int, int>> SetPixels(const QImage& img)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != kWhite)
                out.insert({x, y});
    return out;
}

TEST(PainterDrawSink, LinePixelTables)
{
    // Lengths alternate between drawn and skipped pixels: 5 drawn (0 to 4), 5 skipped, 2 drawn (10
    // and 11), then a gap that runs past the end at 13.
    static const std::int32_t kMarks[] = {5, 5, 2, 5, 2, 5};
    // 4 drawn and 5 skipped give runs at 0, 9 and 18; the last is cut to 18 and 19, as the end at
    // 20 is not drawn.
    static const std::int32_t kDashes[] = {4, 5};
    using Line = std::function<void(IDrawSink&, bool vertical, int from, int to)>;
    struct Case {
        const char* name;
        Line draw;
        int from, to;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"dots phase 0",
         [](IDrawSink& s, bool v, int a, int b) { v ? DrawDotVLine(s, 5, a, b, 0, 0) : DrawDotHLine(s, a, b, 5, 0, 0); },
         0, 7, {2, 3, 6, 7}},
        {"dots phase 1",
         [](IDrawSink& s, bool v, int a, int b) { v ? DrawDotVLine(s, 5, a, b, 0, 1) : DrawDotHLine(s, a, b, 5, 0, 1); },
         0, 7, {1, 2, 5, 6}},
        {"pen dots",
         [](IDrawSink& s, bool v, int a, int b) { v ? DrawDotVLinePen(s, 5, a, b) : DrawDotHLinePen(s, a, b, 5); },
         0, 7, {2, 3}},
        {"marks",
         [](IDrawSink& s, bool v, int a, int b) {
             v ? DrawPatternVLine(s, 5, a, b, kMarks) : DrawPatternHLine(s, a, b, 5, kMarks);
         },
         0, 13, {0, 1, 2, 3, 4, 10, 11}},
        {"dashes",
         [](IDrawSink& s, bool v, int a, int b) {
             v ? DrawPatternVLine(s, 5, a, b, kDashes) : DrawPatternHLine(s, a, b, 5, kDashes);
         },
         0, 20, {0, 1, 2, 3, 9, 10, 11, 12, 18, 19}},
    };
    for (const Case& c : cases) {
        for (bool vertical : {false, true}) {
            for (bool clipped : {false, true}) {
                const QImage img = Render(32, 32, [&](IDrawSink& s) { c.draw(s, vertical, c.from, c.to); }, clipped);
                std::set<std::pair<int, int>> expected;
                // The same offsets serve both directions: column 5 for a vertical line, row 5 for
                // a horizontal one.
                for (int v : c.expected)
                    expected.insert(vertical ? std::pair{5, v} : std::pair{v, 5});
                EXPECT_EQ(SetPixels(img), expected) << c.name << (vertical ? " vertical" : " horizontal")
                                                    << (clipped ? " clipped" : "");
            }
        }
    }
}

TEST(PainterDrawSink, PixelsTakeTheirOwnColourAndStayInside)
{
    const QImage img = Render(8, 8, [](IDrawSink& s) {
        DrawDotHLine(s, -100, 100, 1, Rgb(255, 0, 0), 0);
        DrawDotVLine(s, 100, -5, 5, Rgb(255, 0, 0), 0);
    });
    EXPECT_EQ(img.pixel(2, 1), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(0, 1), kWhite);
    // Row 1 gets 2, 3, 6 and 7 of the long line, and the line at x = 100 adds nothing, which
    // leaves four.
    EXPECT_EQ(SetPixels(img).size(), 4u);
}

TEST(PainterDrawSink, ArrowAndFrameEndsFollowTheStartNotEndRule)
{
    const QImage arrow = Render(110, 60, [](IDrawSink& s) { DrawArrowInRect(s, 0, 0, 100, 50, 1, 1, 0, 12, 30); });
    EXPECT_EQ(arrow.pixel(0, 25), kBlack);
    EXPECT_EQ(arrow.pixel(99, 25), kBlack);
    EXPECT_EQ(arrow.pixel(100, 25), kBlack);  // start of both head lines
    EXPECT_EQ(arrow.pixel(101, 25), kWhite);
    EXPECT_EQ(arrow.pixel(90, 20), kWhite);
    EXPECT_EQ(arrow.pixel(90, 30), kWhite);
    EXPECT_EQ(arrow.pixel(96, 23), kBlack);
    EXPECT_EQ(arrow.pixel(96, 27), kBlack);

    const QImage frame = Render(30, 30, [](IDrawSink& s) { DrawRectFrame(s, 10, 10, 20, 20, false); });
    std::set<std::pair<int, int>> expected;
    // The far edges are 19, not 20. The corners come up twice, and the set keeps one of each.
    for (int i = 10; i < 20; ++i)
        expected.insert({{10, i}, {19, i}, {i, 10}, {i, 19}});
    EXPECT_EQ(SetPixels(frame), expected);
}

TEST(PainterDrawSink, EllipseOctantPixels)
{
    const QImage img = Render(24, 24, [](IDrawSink& s) {
        DrawEllipseOutline(s, 0, 0, 20, 20, kOctantRightUp, Rgb(0, 0, 255), false);
    });
    // Offsets from the centre (10, 10), right and up; the rows of an image grow downwards, hence
    // 10 - dy. For example {9, 5} is the pixel (19, 5).
    const int offsets[][2] = {{10, 0}, {10, 1}, {10, 2}, {10, 3}, {10, 4}, {9, 5}, {9, 6}, {8, 7}};
    std::set<std::pair<int, int>> expected;
    for (auto [dx, dy] : offsets) {
        expected.insert({10 + dx, 10 - dy});
        EXPECT_EQ(img.pixel(10 + dx, 10 - dy), qRgb(0, 0, 255));
    }
    // Equality also shows that the other seven octants stayed empty.
    EXPECT_EQ(SetPixels(img), expected);
}

TEST(PainterDrawSink, PenAndBrushAreGivenBack)
{
    QImage img = Blank(40, 40);
    QPainter p(&img);
    QPen pen(QColor(10, 20, 30), 0, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(QColor(1, 2, 3));
    PainterDrawSink sink(p);
    DrawDotHLine(sink, 0, 10, 0, Rgb(255, 0, 0), 0);
    DrawArrow(sink, 0, 20, 30, 20, 2, 1, 12, 30);
    DrawStar(sink, 0, 0, 40, 40, 5, 0.5, 0, true);
    DrawRoundRectFrame(sink, 0, 0, 40, 40, false, 4, 4);
    EXPECT_EQ(p.pen(), pen);
    EXPECT_EQ(p.brush().color(), QColor(1, 2, 3));
    int width = 0;
    ColorRef color = 0;
    ASSERT_TRUE(sink.GetPen(width, color));
    // The pen was set with width 0, which the sink reports as 1.
    EXPECT_EQ(width, 1);
    EXPECT_EQ(color, Rgb(10, 20, 30));
    p.setPen(Qt::NoPen);
    EXPECT_FALSE(sink.GetPen(width, color));
}

TEST(ScreenAndFonts, DpiAndFontFromTheDefaultRecord)
{
    EXPECT_GT(GetScreenDpi(), 1);
    LogFont lf;
    InitLogFont(lf, PointsToLogicalHeight(10, 96), 700);
    const QFont font = FontFromLogFont(lf);
    // Kept where the machine has the face or a substitute for it; otherwise the family its hint names
    // (variable pitch: the application's own).
    const QString face = QStringLiteral("Times New Roman");
    // An unknown face yields the fallback family. If Times New Roman resolves to anything else,
    // the machine has a substitute for it.
    const bool served = QFontDatabase::hasFamily(face) ||
                        QFontInfo(QFont(face)).family() != QFontInfo(QFont(QStringLiteral("No Such Face At All"))).family();
    EXPECT_EQ(font.family(), served ? face : QGuiApplication::font().family());
    // 10 points at 96 dpi are 10 * 96 / 72 = 13.3 pixels, kept as 13.
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_FALSE(font.italic());
}

}  // namespace
}  // namespace quon
