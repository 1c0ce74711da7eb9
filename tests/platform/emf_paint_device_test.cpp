/*
 * Paints through QPainter onto a device that writes an enhanced metafile, then parses the bytes
 * and checks the records field by field. Record does the painting, closing and parsing for most
 * tests; the closing test drives the device by hand, and the last test writes the bytes to disk.
 * Offsets added to a record's start are byte positions in the EMF layout, counted from the
 * record's type field, so the first fields after type and size are at 8. Coordinates, colours and
 * sizes in the expectations can be worked out from the drawing calls of the same test.
 */
#include "platform/emf_paint_device.h"
#include "tests/support/emf_reader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace quon {
namespace {

using test::EmfRecord;
using test::ParsedEmf;
using test::Parse;
using test::ExpectHandlesConsistent;

const EmfReference kReference{{1280, 1024}, {320, 256}, {96, 96}};  // 0.25 mm per pixel

// Runs the draw callback on a fresh device and parses the result. The inner block ends the painter
// before Close, which returns no bytes while a painter is still active.
template <class Draw>
ParsedEmf Record(QSize size, Draw draw)
{
    CEmfPaintDevice device(size, kReference, EmfFrameOf(size, kReference));
    {
        QPainter p(&device);
        draw(p);
    }
    return Parse(device.Close());
}

TEST(EmfPaintDevice, HeaderCountsAndSizesMatchWhatIsWritten)
{
    const ParsedEmf emf = Record(QSize(200, 100), [](QPainter& p) {
        p.setPen(QPen(Qt::red, 0));
        p.drawLine(10, 10, 50, 20);
        p.setPen(QPen(Qt::blue, 3));
        p.setBrush(Qt::green);
        p.drawRect(20, 30, 40, 20);
        p.setFont(QFont(QStringLiteral("Sans"), 10));
        p.drawText(QPoint(5, 90), QStringLiteral("Ch1"));
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::yellow);
        p.drawImage(QPoint(150, 50), img);
    });
    ASSERT_TRUE(emf.wellFormed);
    ASSERT_GE(emf.records.size(), 3u);
    // The header is the first record, at byte 0 of the file, so these sums are also absolute file
    // offsets.
    const std::size_t h = 0;
    EXPECT_EQ(emf.records[0].type, emr::kHeader);
    EXPECT_EQ(emf.records[0].size, 108u);
    EXPECT_EQ(emf.U32(h + 40), 0x464D4520u);  // " EMF"
    EXPECT_EQ(emf.U32(h + 44), 0x00010000u);
    EXPECT_EQ(emf.U32(h + 48), static_cast<std::uint32_t>(emf.bytes.size()));
    EXPECT_EQ(emf.U32(h + 52), emf.records.size());
    // Reference device: 1280 x 1024 pixels, 320 x 256 mm; frame 200 x 100 pixels at 0.25 mm = 5000 x 2500.
    EXPECT_EQ(emf.I32(h + 72), 1280);
    EXPECT_EQ(emf.I32(h + 76), 1024);
    EXPECT_EQ(emf.I32(h + 80), 320);
    EXPECT_EQ(emf.I32(h + 84), 256);
    EXPECT_EQ(emf.RectAt(h + 24), QRect(QPoint(0, 0), QPoint(5000, 2500)));
    // Bounds: from the line's start to the image's far corner, inclusive.
    const QRect bounds = emf.RectAt(h + 8);
    // The left, top and bottom edges may depend on the font's text extents, so they are only
    // limited; the right edge is exact, as the image covers x = 150 to 153.
    EXPECT_LE(bounds.left(), 5);
    EXPECT_LE(bounds.top(), 10);
    EXPECT_EQ(bounds.right(), 153);
    EXPECT_GE(bounds.bottom(), 90);
    EXPECT_EQ(emf.records.back().size, 20u);

    ExpectHandlesConsistent(emf);
    for (std::uint32_t t : {emr::kSetMapMode, emr::kSetWindowExtEx, emr::kSetViewportExtEx})
        EXPECT_EQ(emf.OfType(t).size(), 1u) << t;
}

TEST(EmfPaintDevice, PolylineKeepsItsPointsAndPenAsVectors)
{
    const std::vector<QPoint> points = {{3, 4}, {40, 12}, {41, 90}, {120, 7}};
    const ParsedEmf emf = Record(QSize(200, 100), [&](QPainter& p) {
        p.setPen(QPen(QColor(10, 20, 30), 0));
        p.drawPolyline(points.data(), static_cast<int>(points.size()));
    });
    ASSERT_TRUE(emf.wellFormed);
    const auto lines = emf.OfType(emr::kPolyline16);
    ASSERT_EQ(lines.size(), 1u);
    const std::size_t at = lines[0].offset;
    // The points span 3 to 120 across and 4 to 90 down; one pixel more on each side gives (2, 3)
    // to (121, 91).
    EXPECT_EQ(emf.RectAt(at + 8), QRect(QPoint(2, 3), QPoint(121, 91)));  // grown by the pen's half width
    ASSERT_EQ(emf.U32(at + 24), points.size());
    // A short point takes four bytes, x then y as signed 16-bit values, and the array starts right
    // after the count at 24.
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(emf.I16(at + 28 + 4 * i), points[i].x());
        EXPECT_EQ(emf.I16(at + 30 + 4 * i), points[i].y());
    }
    const auto pens = emf.OfType(emr::kCreatePen);
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_EQ(emf.U32(pens[0].offset + 12), 0u);  // PS_SOLID
    // A Qt pen of width 0 is cosmetic and draws one pixel wide, and it is recorded with width 1.
    EXPECT_EQ(emf.I32(pens[0].offset + 16), 1);
    // A Windows colour value holds red in the lowest byte, then green, then blue, the reverse of
    // QRgb's order.
    EXPECT_EQ(emf.U32(pens[0].offset + 24), 10u | 20u << 8 | 30u << 16);
}

// Separate lines of one pen, as a trace's pixel columns are, share one record; lines that go on where the
// last ended stay one polyline within it.
TEST(EmfPaintDevice, SeparateLinesShareOnePolyPolylineRecord)
{
    // The second line starts at (5, 20), where the first ends, so the two join into three points;
    // the other two start elsewhere and keep two points each. That makes 3 polylines and 3 + 2 + 2
    // = 7 points.
    const QLine lines[] = {{5, 10, 5, 20}, {5, 20, 9, 20}, {6, 30, 6, 12}, {70, 1, 80, 2}};
    const ParsedEmf emf = Record(QSize(200, 100), [&](QPainter& p) {
        p.setPen(QPen(QColor(10, 20, 30), 0));
        p.drawLines(lines, 4);
    });
    ASSERT_TRUE(emf.wellFormed);
    EXPECT_TRUE(emf.OfType(emr::kPolyline16).empty());
    const auto records = emf.OfType(emr::kPolyPolyline16);
    ASSERT_EQ(records.size(), 1u);
    const std::size_t at = records[0].offset;
    EXPECT_EQ(emf.RectAt(at + 8), QRect(QPoint(4, 0), QPoint(81, 31)));
    ASSERT_EQ(emf.U32(at + 24), 3u);  // polylines
    ASSERT_EQ(emf.U32(at + 28), 7u);  // points
    EXPECT_EQ(emf.U32(at + 32), 3u);
    EXPECT_EQ(emf.U32(at + 36), 2u);
    EXPECT_EQ(emf.U32(at + 40), 2u);
    const std::vector<QPoint> expected = {{5, 10}, {5, 20}, {9, 20}, {6, 30}, {6, 12}, {70, 1}, {80, 2}};
    // The three point counts fill bytes 32 to 43, so the shared point array starts at 32 + 3 * 4 =
    // 44.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(QPoint(emf.I16(at + 44 + 4 * i), emf.I16(at + 46 + 4 * i)), expected[i]) << i;
    EXPECT_EQ(emf.RectAt(8), QRect(QPoint(4, 0), QPoint(81, 31)));  // the header's bounds take it in
}

TEST(EmfPaintDevice, CoordinatesBeyondSixteenBitsUseTheWideRecords)
{
    const ParsedEmf emf = Record(QSize(200, 100), [](QPainter& p) {
        p.setPen(QPen(Qt::black, 0));
        // Both x values lie outside -32768 to 32767, so 16-bit points would cut them off.
        p.drawLine(QPoint(-40000, 5), QPoint(50000, 6));
    });
    ASSERT_TRUE(emf.wellFormed);
    EXPECT_TRUE(emf.OfType(emr::kPolyline16).empty());
    const auto lines = emf.OfType(emr::kPolyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(emf.I32(lines[0].offset + 28), -40000);
    // Wide points take eight bytes each, so the second x is at 28 + 8 = 36.
    EXPECT_EQ(emf.I32(lines[0].offset + 36), 50000);
}

TEST(EmfPaintDevice, RectanglesAreFilledAndStrokedPolygons)
{
    const ParsedEmf emf = Record(QSize(200, 100), [](QPainter& p) {
        p.fillRect(QRect(10, 20, 30, 40), QColor(1, 2, 3));
    });
    ASSERT_TRUE(emf.wellFormed);
    const auto polys = emf.OfType(emr::kPolygon16);
    ASSERT_EQ(polys.size(), 1u);
    const std::size_t at = polys[0].offset;
    ASSERT_EQ(emf.U32(at + 24), 4u);
    EXPECT_EQ(QPoint(emf.I16(at + 28), emf.I16(at + 30)), QPoint(10, 20));
    // The third point, at 28 + 2 * 4 = 36, is the corner opposite the first: 10 + 30 = 40 and 20 +
    // 40 = 60.
    EXPECT_EQ(QPoint(emf.I16(at + 36), emf.I16(at + 38)), QPoint(40, 60));  // right and bottom edges excluded
    const auto brushes = emf.OfType(emr::kCreateBrushIndirect);
    ASSERT_EQ(brushes.size(), 1u);
    EXPECT_EQ(emf.U32(brushes[0].offset + 12), 0u);  // BS_SOLID
    EXPECT_EQ(emf.U32(brushes[0].offset + 16), 1u | 2u << 8 | 3u << 16);
    // No pen outlines a filled rectangle.
    bool nullPen = false;
    // Stock objects are selected by a handle with the top bit set, and 0x80000008 is the null pen.
    // It only counts if selected before the polygon, as a later selection would not affect it.
    for (const auto& r : emf.OfType(emr::kSelectObject))
        nullPen |= emf.U32(r.offset + 8) == 0x80000008u && r.offset < at;
    EXPECT_TRUE(nullPen);
}

TEST(EmfPaintDevice, TextIsUtf16WithItsFontAndAdvances)
{
    // The text has letters outside ASCII, yet each is a single UTF-16 unit, so the character count
    // equals the string's size.
    const QString text = QStringLiteral("Vä 1\u00B5s");
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    font.setBold(true);
    const ParsedEmf emf = Record(QSize(300, 100), [&](QPainter& p) {
        p.setFont(font);
        p.setPen(QColor(0, 128, 255));
        p.drawText(QPoint(25, 60), text);
    });
    ASSERT_TRUE(emf.wellFormed);
    const auto texts = emf.OfType(emr::kExtTextOutW);
    ASSERT_EQ(texts.size(), 1u);
    const std::size_t at = texts[0].offset;
    EXPECT_EQ(QPoint(emf.I32(at + 36), emf.I32(at + 40)), QPoint(25, 60));
    const std::uint32_t chars = emf.U32(at + 44);
    ASSERT_EQ(chars, static_cast<std::uint32_t>(text.size()));
    const std::uint32_t offString = emf.U32(at + 48);
    QString read;
    for (std::uint32_t i = 0; i < chars; ++i)
        read.append(QChar(emf.U16(at + offString + 2 * i)));
    EXPECT_EQ(read, text);
    const std::uint32_t offDx = emf.U32(at + 72);
    // The advances must start after the string's two bytes per character and, with four bytes
    // each, end inside the record.
    ASSERT_GE(offDx, offString + 2 * chars);
    ASSERT_LE(offDx + 4 * chars, texts[0].size);
    int total = 0;
    for (std::uint32_t i = 0; i < chars; ++i)
        total += emf.I32(at + offDx + 4 * i);
    // The advances are stored as whole pixels while Qt measures in fractions, so the sum may
    // differ by rounding.
    EXPECT_NEAR(total, QFontMetricsF(font).horizontalAdvance(text), 2.0);

    const auto fonts = emf.OfType(emr::kExtCreateFontIndirectW);
    ASSERT_EQ(fonts.size(), 1u);
    const std::size_t f = fonts[0].offset;
    EXPECT_EQ(emf.I32(f + 12), -14);  // character height in pixels
    EXPECT_EQ(emf.I32(f + 28), 700);  // bold
    QString face;
    // The face name is a fixed field of 32 UTF-16 units, read up to its first zero or to the end
    // of the field.
    for (int i = 0; i < 32 && emf.U16(f + 40 + 2 * i); ++i)
        face.append(QChar(emf.U16(f + 40 + 2 * i)));
    EXPECT_EQ(face, QStringLiteral("DejaVu Sans"));
    const auto colours = emf.OfType(emr::kSetTextColor);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(emf.U32(colours[0].offset + 8), 0u | 128u << 8 | 255u << 16);
}

TEST(EmfPaintDevice, ImagesBecomeBottomUpDibs)
{
    // The eighteen channel values are all different, so a swapped channel, row or column shows up
    // as a wrong number.
    QImage img(3, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(1, 2, 3));
    img.setPixel(1, 0, qRgb(4, 5, 6));
    img.setPixel(2, 0, qRgb(7, 8, 9));
    img.setPixel(0, 1, qRgb(10, 11, 12));
    img.setPixel(1, 1, qRgb(13, 14, 15));
    img.setPixel(2, 1, qRgb(16, 17, 18));
    const ParsedEmf emf = Record(QSize(100, 100), [&](QPainter& p) { p.drawImage(QRect(20, 30, 6, 4), img); });
    ASSERT_TRUE(emf.wellFormed);
    const auto dibs = emf.OfType(emr::kStretchDIBits);
    ASSERT_EQ(dibs.size(), 1u);
    const std::size_t at = dibs[0].offset;
    EXPECT_EQ(QPoint(emf.I32(at + 24), emf.I32(at + 28)), QPoint(20, 30));   // destination
    EXPECT_EQ(QSize(emf.I32(at + 40), emf.I32(at + 44)), QSize(3, 2));       // source size
    EXPECT_EQ(QSize(emf.I32(at + 72), emf.I32(at + 76)), QSize(6, 4));       // destination size
    EXPECT_EQ(emf.U32(at + 68), 0x00CC0020u);                                // SRCCOPY
    // The offsets of the bitmap header and of the pixels count from the start of this record, not
    // of the file.
    const std::uint32_t offBmi = emf.U32(at + 48), offBits = emf.U32(at + 56), cbBits = emf.U32(at + 60);
    EXPECT_EQ(emf.U32(at + offBmi), 40u);
    EXPECT_EQ(emf.I32(at + offBmi + 4), 3);
    EXPECT_EQ(emf.I32(at + offBmi + 8), 2);  // positive: bottom-up
    EXPECT_EQ(emf.U16(at + offBmi + 14), 24);
    ASSERT_EQ(cbBits, 24u);                   // two rows of 9 bytes padded to 12
    const auto byte = [&](std::size_t i) { return static_cast<int>(static_cast<std::uint8_t>(emf.bytes[static_cast<qsizetype>(at + offBits + i)])); };
    // First row stored is the bottom one, blue-green-red.
    EXPECT_EQ(byte(0), 12);
    EXPECT_EQ(byte(1), 11);
    EXPECT_EQ(byte(2), 10);
    EXPECT_EQ(byte(9), 0);  // padding
    // The second stored row starts at byte 12 and is the image's top row. Byte 12 is the blue of
    // pixel (0, 0), and byte 12 + 2 * 3 + 2 = 20 is the red of pixel (2, 0).
    EXPECT_EQ(byte(12), 3);
    EXPECT_EQ(byte(20), 7);
}

TEST(EmfPaintDevice, TranslucentImagesBlendOverTheDrawing)
{
    QImage img(2, 2, QImage::Format_ARGB32);
    img.fill(qRgba(255, 0, 0, 128));
    const ParsedEmf emf = Record(QSize(50, 50), [&](QPainter& p) { p.drawImage(QPoint(1, 1), img); });
    ASSERT_TRUE(emf.wellFormed);
    EXPECT_TRUE(emf.OfType(emr::kStretchDIBits).empty());
    const auto blends = emf.OfType(emr::kAlphaBlend);
    ASSERT_EQ(blends.size(), 1u);
    const std::size_t at = blends[0].offset;
    // Read as little-endian bytes this is 0, 0, 255, 1: source-over, no flags, full constant
    // alpha, and alpha taken from each pixel.
    EXPECT_EQ(emf.U32(at + 40), 0x01FF0000u);
    const std::uint32_t offBits = emf.U32(at + 92);
    // Pixels are stored blue, green, red, alpha, with colours scaled by alpha: 255 * 128 / 255 =
    // 128. The cast matters because a signed char would read this byte as -128.
    EXPECT_EQ(static_cast<std::uint8_t>(emf.bytes[static_cast<qsizetype>(at + offBits + 2)]), 128);  // red, premultiplied
    EXPECT_EQ(static_cast<std::uint8_t>(emf.bytes[static_cast<qsizetype>(at + offBits + 3)]), 128);  // alpha
}

TEST(EmfPaintDevice, ClipsAreSavedStatesAndObjectsOutliveThem)
{
    const ParsedEmf emf = Record(QSize(200, 100), [](QPainter& p) {
        p.setPen(QPen(Qt::red, 0));
        p.drawLine(0, 0, 10, 10);
        p.setClipRect(QRect(5, 6, 50, 40));
        p.setPen(QPen(Qt::blue, 0));  // replaces the pen the saved state holds
        p.drawLine(0, 0, 20, 20);
        p.setClipping(false);
        p.drawLine(0, 0, 30, 30);
        p.setClipRegion(QRegion(0, 0, 10, 10) + QRegion(20, 20, 10, 10));
        p.drawLine(0, 0, 40, 40);
    });
    ASSERT_TRUE(emf.wellFormed);
    int depth = 0;
    std::uint32_t firstPen = 0;
    bool clipped = false;
    // Replays the records in order, with depth counting the saved states still open, so each check
    // sees the state a player would have at that point.
    for (const EmfRecord& r : emf.records) {
        // Handle 0 stands for the metafile itself and is never given to a created object, so zero
        // can mean that no pen has been seen yet.
        if (r.type == emr::kCreatePen && !firstPen)
            firstPen = emf.U32(r.offset + 8);
        if (r.type == emr::kSaveDC)
            ++depth;
        if (r.type == emr::kRestoreDC) {
            // -1 restores the most recently saved state, so each restore undoes exactly one save.
            EXPECT_EQ(emf.I32(r.offset + 8), -1);
            --depth;
        }
        if (r.type == emr::kIntersectClipRect) {
            EXPECT_EQ(depth, 1);
            EXPECT_EQ(emf.RectAt(r.offset + 8), QRect(QPoint(5, 6), QPoint(55, 46)));  // right, bottom exclusive
            clipped = true;
        }
        // The red pen is selected in the saved state: it must not be deleted before that state is restored.
        if (r.type == emr::kDeleteObject && emf.U32(r.offset + 8) == firstPen) {
            EXPECT_EQ(depth, 0);
        }
        EXPECT_GE(depth, 0);
    }
    // Without this flag the checks on the clip rectangle would also pass if no such record had
    // been written.
    EXPECT_TRUE(clipped);
    // The region clip is still set when painting ends, so its saved state has to be restored by
    // the time the file is closed.
    EXPECT_EQ(depth, 0);
    const auto regions = emf.OfType(emr::kExtSelectClipRgn);
    ASSERT_EQ(regions.size(), 1u);
    // The region data is a 32-byte header followed by 16 bytes for each of the two rectangles, 64
    // in all.
    EXPECT_EQ(emf.U32(regions[0].offset + 8), 32u + 2 * 16u);
    EXPECT_EQ(emf.U32(regions[0].offset + 12), 1u);  // RGN_AND
    EXPECT_EQ(emf.U32(regions[0].offset + 24), 2u);  // rectangles
}

TEST(EmfPaintDevice, DashedAndWidePensAreExtendedPens)
{
    const ParsedEmf emf = Record(QSize(100, 100), [](QPainter& p) {
        QPen dashed(Qt::black, 0);
        dashed.setDashPattern({3, 2});
        p.setPen(dashed);
        p.drawLine(0, 0, 50, 0);
        QPen wide(Qt::black, 4);
        wide.setCapStyle(Qt::FlatCap);
        p.setPen(wide);
        p.drawLine(0, 10, 50, 10);
    });
    ASSERT_TRUE(emf.wellFormed);
    const auto pens = emf.OfType(emr::kExtCreatePen);
    ASSERT_EQ(pens.size(), 2u);
    // A width of 0 keeps the dashed pen cosmetic, so its pattern of 3 and 2 is written as it
    // stands, in pixels.
    EXPECT_EQ(emf.U32(pens[0].offset + 28), 7u);  // PS_COSMETIC | PS_USERSTYLE
    ASSERT_EQ(emf.U32(pens[0].offset + 48), 2u);
    EXPECT_EQ(emf.U32(pens[0].offset + 52), 3u);
    EXPECT_EQ(emf.U32(pens[0].offset + 56), 2u);
    // The bevel join is QPen's default; the flat cap is set above, since the default would be
    // square.
    EXPECT_EQ(emf.U32(pens[1].offset + 28), 0x10000u | 0x200u | 0x1000u);  // geometric, solid, flat cap, bevel join
    EXPECT_EQ(emf.U32(pens[1].offset + 32), 4u);
}

TEST(EmfPaintDevice, CloseOnlyOnceAndNotWhilePainting)
{
    CEmfPaintDevice device(QSize(10, 10), kReference, EmfFrameOf(QSize(10, 10), kReference));
    {
        QPainter p(&device);
        // A refused Close must leave the device usable: the call after this block still has to
        // return a complete file.
        EXPECT_TRUE(device.Close().isEmpty());
    }
    const QByteArray bytes = device.Close();
    EXPECT_TRUE(Parse(bytes).wellFormed);
    EXPECT_TRUE(device.Close().isEmpty());
    QPainter late;
    // A closed device takes no new painter, so nothing can be drawn after the bytes have been
    // handed over.
    EXPECT_FALSE(late.begin(&device));
    // An empty picture has empty bounds.
    const ParsedEmf emf = Parse(bytes);
    // With nothing drawn, the right and bottom bounds are -1, below the left and top of 0, which
    // tells an empty picture from one that covers the pixel (0, 0).
    EXPECT_EQ(emf.RectAt(8), QRect(QPoint(0, 0), QPoint(-1, -1)));
    EXPECT_EQ(emf.U32(52), emf.records.size());
}

TEST(EmfPaintDevice, FileIsWrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QByteArray bytes = Record(QSize(10, 10), [](QPainter& p) { p.drawLine(0, 0, 5, 5); }).bytes;
    const QString path = dir.filePath(QStringLiteral("a.emf"));
    ASSERT_TRUE(WriteEmfFile(path.toStdString(), bytes));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    // A directory in the way: false, and no temporary file stays behind.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.emf")));
    EXPECT_FALSE(WriteEmfFile(dir.filePath(QStringLiteral("taken.emf")).toStdString(), bytes));
    // The parent folder does not exist; the write fails and must not create it.
    EXPECT_FALSE(WriteEmfFile(dir.filePath(QStringLiteral("missing/b.emf")).toStdString(), bytes));
    // The two entries are a.emf and the directory taken.emf, so a leftover from either failed
    // write would raise the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
}

}  // namespace
}  // namespace quon
