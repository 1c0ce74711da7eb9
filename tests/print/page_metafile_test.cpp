// A printed page saved as a metafile in page units (0.01 mm), read back by the format's own layout.
#include "platform/emf_paint_device.h"
#include "print/core/graph_dc.h"
#include "print/painter_page_device.h"
#include "tests/support/emf_reader.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>

namespace quon {
namespace {

using test::ExpectHandlesConsistent;
using test::Parse;
using test::ParsedEmf;

constexpr int kDpi = 600;
// The mapping mode in which the window and viewport extents set the scale of each axis separately.
constexpr std::uint32_t kMmAnisotropic = 8;
// One device pixel of a 600 dpi printer in 0.01 mm, as slack for coordinates that pass through pixels.
constexpr int kPixel = 2540 / kDpi + 1;

// The application printer's view of a landscape sheet of `w` x `h` mm at 600 dpi.
EmfReference PrinterReference(int w, int h)
{
    // Rounded to whole pixels: 297 mm is 7015.7, so 7016, and 210 mm is 4960.6, so 4961. The A4
    // test expects these in the header.
    const QSize px(static_cast<int>(std::lround(w * kDpi / 25.4)), static_cast<int>(std::lround(h * kDpi / 25.4)));
    return {px, {w, h}, {kDpi, kDpi}};
}

// Draws on a sheet of w x h mm through the same chain as printing, CGraphDC on CPainterPageDevice
// on QPainter, and returns the parsed metafile. One millimetre is 100 page units.
template <class Draw>
ParsedEmf Page(int w, int h, Draw draw)
{
    CEmfPaintDevice device(QRect(0, 0, w * 100, h * 100), PrinterReference(w, h));
    {
        // The inner scope ends the painter before Close takes the bytes; the context and the page
        // device, which refer to it, go first.
        QPainter painter(&device);
        CPainterPageDevice page(painter);
        CGraphDC dc;
        dc.Attach(&page);
        dc.SetPageRect({0, 0, w * 100, h * 100});
        dc.SetPlotArea({0, 0, w * 100, h * 100, 0.0, 1.0, 0.0, 1.0});
        draw(dc);
    }
    return Parse(device.Close());
}

// The points of every polyline, 16- or 32-bit, in page units.
std::vector<std::vector<QPoint>> Polylines(const ParsedEmf& emf, bool wide)
{
    std::vector<std::vector<QPoint>> out;
    for (const test::EmfRecord& r : emf.OfType(wide ? emr::kPolyline : emr::kPolyline16)) {
        // In a polyline record the point count is at byte 24, after the 8-byte head and the
        // 16-byte bounds, and the points start at 28. A point takes 8 bytes in the wide form and 4
        // in the 16-bit one.
        const std::uint32_t n = emf.U32(r.offset + 24);
        std::vector<QPoint> pts;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::size_t at = r.offset + 28 + i * (wide ? 8 : 4);
            pts.push_back(wide ? QPoint(emf.I32(at), emf.I32(at + 4)) : QPoint(emf.I16(at), emf.I16(at + 2)));
        }
        out.push_back(pts);
    }
    if (wide)
        return out;
    // Separate lines of one pen share a record.
    for (const test::EmfRecord& r : emf.OfType(emr::kPolyPolyline16)) {
        const std::uint32_t lines = emf.U32(r.offset + 24);
        // The point counts of the lines start at byte 32, 4 bytes each, and the points of all
        // lines follow in one run. So the position is set once per record and carries on from line
        // to line.
        std::size_t at = r.offset + 32 + 4 * lines;
        for (std::uint32_t l = 0; l < lines; ++l) {
            std::vector<QPoint> pts;
            for (std::uint32_t i = 0; i < emf.U32(r.offset + 32 + 4 * l); ++i, at += 4)
                pts.push_back(QPoint(emf.I16(at), emf.I16(at + 2)));
            out.push_back(pts);
        }
    }
    return out;
}

TEST(PageMetafile, A4LandscapePageInPageUnits)
{
    const ParsedEmf emf = Page(297, 210, [](CGraphDC& dc) {
        dc.DrawLine(2000, 3000, 12000, 3000, dc.AddPen(0, Rgb(0, 0, 0)));
        dc.DrawLine(2000, 5000, 12000, 9000, dc.AddPen(50, Rgb(255, 0, 0)));
        const PlotPoint triangle[] = {{0, 0}, {1000, 0}, {500, 800}};
        dc.DrawPolygon(15000, 4000, triangle, 3, Rgb(0, 255, 0), 0, Rgb(0, 0, 0));
        LogFont lf;
        lf.SetFace("Times New Roman");
        const int upright = dc.AddFont(lf, 100, 0);
        const int turned = dc.AddFont(lf, 100, 3);
        dc.DrawText("Ch1", Rgb(0, 0, 0), {2000, 12000, 8000, 14000}, 0x10001, turned);
        dc.DrawText("clipped label", Rgb(0, 0, 0), {20000, 12000, 20500, 12200}, 0x10001, upright);
    });
    ASSERT_TRUE(emf.wellFormed);
    ASSERT_FALSE(emf.records.empty());
    EXPECT_EQ(emf.records[0].type, emr::kHeader);
    EXPECT_EQ(emf.U32(40), 0x464D4520u);
    EXPECT_EQ(emf.U32(44), 0x00010000u);
    EXPECT_EQ(emf.RectAt(24), QRect(QPoint(0, 0), QPoint(29700, 21000)));
    // The size and record count in the header must match what was really written, so they can only
    // be filled in once the page is complete.
    EXPECT_EQ(emf.U32(48), static_cast<std::uint32_t>(emf.bytes.size()));
    EXPECT_EQ(emf.U32(52), emf.records.size());
    EXPECT_EQ(emf.I32(72), 7016);  // the reference device in pixels and millimetres
    EXPECT_EQ(emf.I32(76), 4961);
    EXPECT_EQ(emf.I32(80), 297);
    EXPECT_EQ(emf.I32(84), 210);
    const QRect bounds = emf.RectAt(8);
    EXPECT_LE(bounds.left(), 2000);  // the wide pen's round cap reaches a little further
    // Half of the 50 unit pen reaches to about 1975; the limit leaves some room beyond that.
    EXPECT_GE(bounds.left(), 1950);
    EXPECT_LE(bounds.right(), 29700);
    EXPECT_EQ(emf.records.back().type, emr::kEof);
    EXPECT_EQ(emf.records.back().size, 20u);
    ExpectHandlesConsistent(emf);

    const auto mapMode = emf.OfType(emr::kSetMapMode);
    ASSERT_EQ(mapMode.size(), 1u);
    EXPECT_EQ(emf.U32(mapMode[0].offset + 8), kMmAnisotropic);
    const auto window = emf.OfType(emr::kSetWindowExtEx);
    ASSERT_EQ(window.size(), 1u);
    // The window is the page in 0.01 mm and the viewport the same page in printer pixels. Together
    // they let the records hold page units: 29700 units span 7016 pixels.
    EXPECT_EQ(emf.I32(window[0].offset + 8), 29700);
    EXPECT_EQ(emf.I32(window[0].offset + 12), 21000);
    const auto viewport = emf.OfType(emr::kSetViewportExtEx);
    ASSERT_EQ(viewport.size(), 1u);
    EXPECT_EQ(emf.I32(viewport[0].offset + 8), 7016);

    // The hairline keeps its page coordinates to within the printer pixel it was drawn through.
    bool found = false;
    // The line is found by both ends lying near y 3000, which the sloped line from 5000 to 9000
    // cannot meet.
    for (const auto& pts : Polylines(emf, false))
        if (pts.size() == 2 && std::abs(pts[0].y() - 3000) <= kPixel && std::abs(pts[1].y() - 3000) <= kPixel) {
            found = true;
            EXPECT_NEAR(pts[0].x(), 2000, kPixel);
            EXPECT_NEAR(pts[1].x(), 12000, kPixel);
        }
    EXPECT_TRUE(found);

    // 10 pt is 352.8 in 0.01 mm; the font was made 83 printer pixels high.
    const auto fonts = emf.OfType(emr::kExtCreateFontIndirectW);
    ASSERT_FALSE(fonts.empty());
    bool turnedFont = false;
    for (const auto& f : fonts) {
        // The font's height is at byte 12 and may be negative, which in this format means
        // character height, so only its size is compared. 83 pixels are 351.4 units, hence a range
        // that takes both that and 352.8.
        const int height = std::abs(emf.I32(f.offset + 12));
        EXPECT_GE(height, 351);
        EXPECT_LE(height, 353);
        // The escapement is in tenths of a degree, so 900 is the quarter turn asked for with
        // direction 3.
        turnedFont |= emf.I32(f.offset + 20) == 900;
    }
    EXPECT_TRUE(turnedFont);
    // One record for each DrawText call; a text split into several would raise the count.
    EXPECT_EQ(emf.OfType(emr::kExtTextOutW).size(), 2u);
    // Either kind of clip record will do for the label that is too long for its box, and likewise
    // either width of polygon record below.
    EXPECT_FALSE(emf.OfType(emr::kIntersectClipRect).empty() && emf.OfType(emr::kExtSelectClipRgn).empty());
    EXPECT_FALSE(emf.OfType(emr::kPolygon16).empty() && emf.OfType(emr::kPolygon).empty());
}

TEST(PageMetafile, A3LandscapeFarCoordinatesUseWideRecords)
{
    // 41000 is beyond 32767, the largest signed 16-bit coordinate, so the line needs a 32-bit
    // record although its start at 30000 would fit.
    const ParsedEmf emf = Page(420, 297, [](CGraphDC& dc) { dc.DrawLine(30000, 1000, 41000, 1000, dc.AddPen(0, 0)); });
    ASSERT_TRUE(emf.wellFormed);
    EXPECT_EQ(emf.RectAt(24), QRect(QPoint(0, 0), QPoint(42000, 29700)));
    const auto wide = Polylines(emf, true);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_NEAR(wide[0].back().x(), 41000, kPixel);
    // This covers the records that join several lines too, so no line may have gone out in 16-bit
    // form.
    EXPECT_TRUE(Polylines(emf, false).empty());
}

}  // namespace
}  // namespace quon
