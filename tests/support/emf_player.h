/*
 * Walks the parsed records in order and keeps the state a device context would: the selected pen,
 * brush and font, the text colour, the clip and the mapping from window to viewport. Create
 * records fill a table by handle, select records copy from it into the current state, and drawing
 * records use that state through a QPainter. Plain thin lines go through a CWaveRaster that writes
 * to the same pixels, so both kinds of drawing land in record order. A file whose first record is
 * not a header gives a null image.
 */
#pragma once
// Plays a metafile back into an image, as a GDI player would, for the records our writer produces: pens,
// brushes and fonts, polylines and polygons (their last point left out of a thin line), pixels, texts,
// clip rectangles and bitmaps. Enough to look at a capture and to find where its parts landed.
#include "tests/support/emf_reader.h"
#include "views/common/core/wave_raster.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QTransform>

#include <map>
#include <vector>

namespace quon::test {

struct PlayedEmf {
    QImage image;                 // the frame's reference pixels, white where nothing was drawn
    std::vector<QRect> textRects;  // where each text record says its text lies, in device pixels
};

namespace emf_play {

// A metafile colour has red in its lowest byte, then green, then blue: 0x0000FF is pure red and
// 0xFF0000 pure blue.
inline QColor ColorOf(std::uint32_t ref)
{
    return QColor(static_cast<int>(ref & 0xFF), static_cast<int>(ref >> 8 & 0xFF), static_cast<int>(ref >> 16 & 0xFF));
}

// One slot of the handle table. The kind tells which of the members is filled in; -1 marks a slot
// that no create record has set, and selecting it changes nothing.
struct Object {
    int kind = -1;  // 0 pen, 1 brush, 2 font
    QPen pen;
    QBrush brush;
    QFont font;
    int fontHeight = 0;
    int escapement = 0;
};

}  // namespace emf_play

// `scale` enlarges the picture, to look at it closely.
inline PlayedEmf PlayEmf(const ParsedEmf& emf, int scale = 1)
{
    using namespace emf_play;
    PlayedEmf out;
    if (emf.records.empty() || emf.records[0].type != emr::kHeader)
        return out;
    // The frame in the reference device's pixels.
    const QRect frame(QPoint(emf.I32(24), emf.I32(28)), QPoint(emf.I32(32), emf.I32(36)));
    // The frame is in hundredths of a millimetre, and the header gives the device's size in pixels
    // and in millimetres. With a frame from 0 to 20999 on a device of 1920 pixels over 480 mm,
    // that is 210 mm at 4 pixels each, so 840 pixels. QRect counts both edges, hence 21000 for the
    // width; the 0.5 rounds to the nearest pixel.
    const double pxPerMmX = double(emf.I32(72)) / std::max(1, emf.I32(80));
    const double pxPerMmY = double(emf.I32(76)) / std::max(1, emf.I32(84));
    const QSize size(static_cast<int>(frame.width() / 100.0 * pxPerMmX + 0.5),
                     static_cast<int>(frame.height() / 100.0 * pxPerMmY + 0.5));
    out.image = QImage(size * scale, QImage::Format_RGB32);
    out.image.fill(Qt::white);
    QPainter p(&out.image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QSize windowExt(1, 1), viewportExt(1, 1);
    std::map<std::uint32_t, Object> objects;
    // Width 0 is Qt's cosmetic pen, one pixel wide under any transform, so thin lines stay thin
    // when `scale` enlarges the picture.
    QPen pen(Qt::black, 0);
    QBrush brush(Qt::white);
    QFont font;
    int escapement = 0;
    QColor textColor(Qt::black);
    std::vector<QRegion> savedClips;
    QRegion clip;
    bool clipped = false;
    // Run again after either extent record, as the two come separately and the factor needs both.
    // A window of 2000 on a viewport of 1000 at scale 2 gives a factor of 1; an extent of 0 in the
    // window is taken as 1 to keep the division defined.
    const auto setMapping = [&] {
        QTransform t = QTransform::fromScale(double(viewportExt.width()) / std::max(1, windowExt.width()) * scale,
                                             double(viewportExt.height()) / std::max(1, windowExt.height()) * scale);
        p.setTransform(t);
    };
    // Reads n points from byte `at` of the file: the small form is two 16-bit numbers, 4 bytes a
    // point, the other two 32-bit ones, 8 bytes a point.
    const auto points = [&](std::size_t at, std::uint32_t n, bool small) {
        QPolygon poly;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::size_t q = at + i * (small ? 4 : 8);
            poly << (small ? QPoint(emf.I16(q), emf.I16(q + 2)) : QPoint(emf.I32(q), emf.I32(q + 4)));
        }
        return poly;
    };
    // A thin GDI line leaves out its last point; a wide one is drawn whole. At the picture's own size thin
    // lines are drawn by the same steps a GDI player takes.
    CWaveRaster raster(reinterpret_cast<std::uint32_t*>(out.image.bits()), out.image.width(), out.image.height(),
                       static_cast<int>(out.image.bytesPerLine() / 4));
    const auto polyline = [&](const QPolygon& poly) {
        if (poly.size() < 2)
            return;
        // The raster knows nothing of the painter's transform or clip. It can stand in for the
        // painter when logical units equal image pixels, which equal extents and scale 1 ensure,
        // and it needs the clip handed over before each line.
        if (scale == 1 && pen.style() == Qt::SolidLine && pen.widthF() <= 1.0 && windowExt == viewportExt) {
            const QRect c = clipped ? clip.boundingRect() : out.image.rect();
            // QRect's right and bottom are the last pixels inside, so one is added to pass the
            // edges just past them: an image 100 wide gives 0 and 100.
            raster.SetClip({c.left(), c.top(), c.right() + 1, c.bottom() + 1});
            const QColor color = pen.color();
            raster.SetPen(Rgb(color.red(), color.green(), color.blue()), 1);
            raster.MoveTo(poly[0].x(), poly[0].y());
            for (qsizetype i = 1; i < poly.size(); ++i)
                raster.LineTo(poly[i].x(), poly[i].y());
            return;
        }
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (pen.style() != Qt::NoPen && pen.widthF() <= 1.0) {
            QPolygon shortened = poly;
            const QPoint last = poly.back(), before = poly[poly.size() - 2];
            // The sign of the last segment's direction in x and y. From (10,5) to (4,5) it is
            // (-1,0), so the line is cut back to end at (5,5). A slanted last segment keeps its
            // end, as one step along both axes would in general leave the line.
            const QPoint d((last.x() > before.x()) - (last.x() < before.x()), (last.y() > before.y()) - (last.y() < before.y()));
            if (last.x() == before.x() || last.y() == before.y()) {
                shortened.back() = last - d;
                // A line of one step, such as (3,3) to (4,3), shrinks to its starting point, which
                // is drawn as a single pixel.
                if (shortened.back() == before && poly.size() == 2) {
                    p.drawPoint(before);
                    return;
                }
            }
            p.drawPolyline(shortened);
            return;
        }
        p.drawPolyline(poly);
    };
    for (const EmfRecord& r : emf.records) {
        // Skips the type and size that start each record. Offsets stored inside a record, as for
        // text and bitmaps, count from the record's start instead, so those cases add them to
        // r.offset.
        const std::size_t a = r.offset + 8;
        switch (r.type) {
        case emr::kSetWindowExtEx:
            windowExt = QSize(emf.I32(a), emf.I32(a + 4));
            setMapping();
            break;
        case emr::kSetViewportExtEx:
            viewportExt = QSize(emf.I32(a), emf.I32(a + 4));
            setMapping();
            break;
        case emr::kCreatePen: {
            Object o;
            o.kind = 0;
            const std::uint32_t style = emf.U32(a + 4);
            const int width = emf.I32(a + 8);
            // Style 5 is PS_NULL, a pen that draws nothing; the other styles come out solid here.
            o.pen = style == 5 ? QPen(Qt::NoPen) : QPen(ColorOf(emf.U32(a + 16)), width <= 1 ? 0 : width);
            objects[emf.U32(a)] = o;
            break;
        }
        case emr::kExtCreatePen: {
            Object o;
            o.kind = 0;
            const int width = static_cast<int>(emf.U32(a + 24));
            o.pen = QPen(ColorOf(emf.U32(a + 32)), width <= 1 ? 0 : width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            const std::uint32_t dashes = emf.U32(a + 40);
            // Style 7 in the low four bits is PS_USERSTYLE, a list of dash and gap lengths. Qt
            // counts these in pen widths, so lengths 6 and 3 at width 3 become 2 and 1.
            if ((emf.U32(a + 20) & 0xF) == 7 && dashes >= 2) {
                QList<qreal> pattern;
                for (std::uint32_t i = 0; i < dashes; ++i)
                    pattern << emf.U32(a + 44 + 4 * i) / double(std::max(1, width));
                o.pen.setDashPattern(pattern);
            }
            objects[emf.U32(a)] = o;
            break;
        }
        case emr::kCreateBrushIndirect: {
            Object o;
            o.kind = 1;
            o.brush = emf.U32(a + 4) == 1 ? QBrush(Qt::NoBrush) : QBrush(ColorOf(emf.U32(a + 8)));
            objects[emf.U32(a)] = o;
            break;
        }
        case emr::kExtCreateFontIndirectW: {
            Object o;
            o.kind = 2;
            // A font height may be negative in a metafile; its size is used either way, and kept
            // at 1 or more because Qt refuses a pixel size of 0.
            o.fontHeight = std::abs(emf.I32(a + 4));
            o.escapement = emf.I32(a + 12);
            QString face;
            for (int i = 0; i < 32; ++i) {
                const std::uint16_t c = emf.U16(a + 32 + 2 * i);
                if (!c)
                    break;
                face += QChar(c);
            }
            o.font = QFont(face);
            o.font.setPixelSize(std::max(1, o.fontHeight));
            o.font.setWeight(static_cast<QFont::Weight>(std::clamp(emf.I32(a + 20), 1, 1000)));
            o.font.setItalic(static_cast<std::uint8_t>(emf.bytes[static_cast<qsizetype>(a + 24)]) != 0);
            objects[emf.U32(a)] = o;
            break;
        }
        case emr::kSelectObject: {
            const std::uint32_t h = emf.U32(a);
            // The top bit marks a stock object, which no create record makes, so it is resolved
            // here and must not reach the table: 0 is the white brush, 5 the null brush, 7 the
            // black pen and 8 the null pen. Other stock numbers leave the selection as it is.
            if (h & 0x80000000u) {
                const std::uint32_t stock = h & 0xFF;
                if (stock == 0)
                    brush = QBrush(Qt::white);
                else if (stock == 5)
                    brush = QBrush(Qt::NoBrush);
                else if (stock == 7)
                    pen = QPen(Qt::black, 0);
                else if (stock == 8)
                    pen = QPen(Qt::NoPen);
                break;
            }
            // The selected object is copied out, so a later create record that reuses the handle
            // does not alter what is selected.
            const Object& o = objects[h];
            if (o.kind == 0)
                pen = o.pen;
            else if (o.kind == 1)
                brush = o.brush;
            else if (o.kind == 2) {
                font = o.font;
                escapement = o.escapement;
            }
            break;
        }
        case emr::kSetTextColor: textColor = ColorOf(emf.U32(a)); break;
        // An unclipped state is saved as an empty region, which the restore below turns back into
        // no clip.
        case emr::kSaveDC: savedClips.push_back(clipped ? clip : QRegion()); break;
        case emr::kRestoreDC:
            if (!savedClips.empty()) {
                clip = savedClips.back();
                clipped = !clip.isEmpty();
                savedClips.pop_back();
                p.setClipRegion(clip, clipped ? Qt::ReplaceClip : Qt::NoClip);
                p.setClipping(clipped);
            }
            break;
        case emr::kIntersectClipRect: {
            // The record's right and bottom lie just outside the rectangle, while this QRect
            // constructor takes the last points inside: 10 to 20 becomes 10 to 19, ten wide.
            const QRect c(QPoint(emf.I32(a), emf.I32(a + 4)), QPoint(emf.I32(a + 8) - 1, emf.I32(a + 12) - 1));
            clip = clipped ? clip.intersected(c) : QRegion(c);
            clipped = true;
            p.setClipRegion(clip);
            break;
        }
        case emr::kPolyline16:
        case emr::kPolyline:
            polyline(points(a + 20, emf.U32(a + 16), r.type == emr::kPolyline16));
            break;
        case emr::kPolyPolyline16: {
            const std::uint32_t lines = emf.U32(a + 16);
            // The counts of all lines come first, then their points in one run. With two lines the
            // points start at a + 32, and if the first has 3 points the second starts 12 bytes on,
            // at a + 44.
            std::size_t at = a + 24 + 4 * lines;
            for (std::uint32_t i = 0; i < lines; ++i) {
                const std::uint32_t n = emf.U32(a + 24 + 4 * i);
                polyline(points(at, n, true));
                at += 4 * n;
            }
            break;
        }
        case emr::kPolygon16:
        case emr::kPolygon:
            p.setPen(pen);
            p.setBrush(brush);
            p.drawPolygon(points(a + 20, emf.U32(a + 16), r.type == emr::kPolygon16));
            break;
        case emr::kPolyPolygon16: {
            const std::uint32_t polys = emf.U32(a + 16);
            std::size_t at = a + 24 + 4 * polys;
            p.setPen(pen);
            p.setBrush(brush);
            for (std::uint32_t i = 0; i < polys; ++i) {
                const std::uint32_t n = emf.U32(a + 24 + 4 * i);
                p.drawPolygon(points(at, n, true));
                at += 4 * n;
            }
            break;
        }
        case emr::kSetPixelV:
            // This replaces the painter's pen but not `pen`; the line and polygon cases set the
            // painter's pen again before they draw with it.
            p.setPen(QPen(ColorOf(emf.U32(a + 8)), 0));
            p.drawPoint(emf.I32(a), emf.I32(a + 4));
            break;
        case emr::kExtTextOutW: {
            const QPoint ref(emf.I32(a + 28), emf.I32(a + 32));
            const std::uint32_t chars = emf.U32(a + 36), offString = emf.U32(a + 40);
            QString text;
            for (std::uint32_t i = 0; i < chars; ++i)
                text += QChar(emf.U16(r.offset + offString + 2 * i));
            // The rectangle is taken from the record as it stands, so `scale` does not enlarge it
            // with the image.
            out.textRects.push_back(emf.RectAt(a));
            p.save();
            p.setFont(font);
            p.setPen(textColor);
            p.translate(ref);
            // The escapement is in tenths of a degree counter-clockwise and Qt turns clockwise,
            // hence the sign: 900 gives -90, text that reads upwards. The turn is about the
            // reference point, where the baseline starts, and save and restore keep it from later
            // records.
            p.rotate(-escapement / 10.0);
            p.drawText(QPoint(0, 0), text);
            p.restore();
            break;
        }
        case emr::kStretchDIBits: {
            const QRect dest(QPoint(emf.I32(a + 16), emf.I32(a + 20)), QSize(emf.I32(a + 64), emf.I32(a + 68)));
            const std::size_t bmi = r.offset + emf.U32(a + 40), bits = r.offset + emf.U32(a + 48);
            const int w = emf.I32(bmi + 4), h = emf.I32(bmi + 8);
            // The pixels are read as 24-bit, each row padded to a multiple of 4 bytes: 5 pixels
            // take 15 bytes, stored as 16.
            const std::size_t stride = static_cast<std::size_t>((w * 3 + 3) & ~3);
            QImage img(w, h, QImage::Format_RGB32);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Rows are stored from the bottom up, so image row 0 is the last one in the
                    // file, and each pixel's bytes run blue, green, red.
                    const std::size_t q = bits + static_cast<std::size_t>(h - 1 - y) * stride + static_cast<std::size_t>(x) * 3;
                    img.setPixel(x, y, qRgb(static_cast<std::uint8_t>(emf.bytes[static_cast<qsizetype>(q + 2)]),
                                            static_cast<std::uint8_t>(emf.bytes[static_cast<qsizetype>(q + 1)]),
                                            static_cast<std::uint8_t>(emf.bytes[static_cast<qsizetype>(q)])));
                }
            p.drawImage(dest, img);
            break;
        }
        default: break;
        }
    }
    return out;
}

}  // namespace quon::test
