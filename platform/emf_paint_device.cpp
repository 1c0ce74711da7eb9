/*
 * Records QPainter drawing as the bytes of an enhanced metafile (EMF) and can write them to disk.
 * CEmfPaintDevice gives a painter its size and resolution and owns an EmfPaintEngine, which turns
 * each drawing call into little-endian records appended to one body buffer. State changes are
 * merely noted as they arrive; pens, brushes, fonts and clips become records when a drawing call
 * needs them, and the engine tracks what a player would have selected to avoid repeats. Painting
 * has to end before Close(), which adds the closing records, puts the header in front and yields
 * the file bytes for WriteEmfFile.
 */
#include "platform/emf_paint_device.h"

#include "common/replace_file.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace quon {
namespace {

// GDI constants the records carry.
constexpr std::uint32_t kMmAnisotropic = 8;
constexpr std::uint32_t kTransparent = 1;
constexpr std::uint32_t kTaBaseline = 24;
constexpr std::uint32_t kAlternate = 1;
constexpr std::uint32_t kWinding = 2;
constexpr std::uint32_t kRgnAnd = 1;
// The high bit marks a stock object that every player already has. Such handles come from no
// create record, take no slot in handles_ and must not reach DeleteHandle.
constexpr std::uint32_t kStock = 0x80000000u;
constexpr std::uint32_t kWhiteBrush = kStock | 0;
constexpr std::uint32_t kNullBrush = kStock | 5;
constexpr std::uint32_t kBlackPen = kStock | 7;
constexpr std::uint32_t kNullPen = kStock | 8;
constexpr std::uint32_t kSystemFont = kStock | 13;
constexpr std::uint32_t kPsSolid = 0, kPsDash = 1, kPsDot = 2, kPsDashDot = 3, kPsDashDotDot = 4;
constexpr std::uint32_t kPsUserStyle = 7;
constexpr std::uint32_t kPsGeometric = 0x10000;
constexpr std::uint32_t kPsEndcapRound = 0, kPsEndcapSquare = 0x100, kPsEndcapFlat = 0x200;
constexpr std::uint32_t kPsJoinRound = 0, kPsJoinBevel = 0x1000, kPsJoinMiter = 0x2000;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
// Has to equal the bytes that Finish() writes for the header record, type and size fields
// included, because the file length in the header is computed from it before the header is
// complete.
constexpr int kHeaderSize = 108;

// Packs red into the lowest byte, then green, then blue: (255, 128, 0) gives 0x000080FF. Alpha is
// dropped, and colours in other models are converted to RGB first.
std::uint32_t ColorRefOf(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | static_cast<std::uint32_t>(rgb.green()) << 8 |
           static_cast<std::uint32_t>(rgb.blue()) << 16;
}

// One record's bytes, little-endian; Finish() fills in type and size and pads to 4 bytes.
class Record {
public:
    // The zero holds the place of the size at byte offset 4, which Finish() overwrites once the
    // length is known.
    explicit Record(std::uint32_t type) { U32(type).U32(0); }
    Record& U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b_.append(static_cast<char>(v >> (8 * i)));
        return *this;
    }
    Record& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    Record& U16(std::uint16_t v)
    {
        b_.append(static_cast<char>(v));
        b_.append(static_cast<char>(v >> 8));
        return *this;
    }
    Record& I16(std::int16_t v) { return U16(static_cast<std::uint16_t>(v)); }
    Record& U8(std::uint8_t v)
    {
        b_.append(static_cast<char>(v));
        return *this;
    }
    // Copies the bit pattern of the float, so the value goes out as IEEE single precision and not
    // as a converted integer.
    Record& F32(float v)
    {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return U32(u);
    }
    Record& Rect(const QRect& r)  // RECTL, inclusive right and bottom
    {
        return I32(r.left()).I32(r.top()).I32(r.right()).I32(r.bottom());
    }
    Record& Bytes(const void* data, qsizetype size)
    {
        b_.append(static_cast<const char*>(data), size);
        return *this;
    }
    // Counts from the start of the record, so offsets computed elsewhere agree with it when they
    // too are rounded up to 4 from the record start.
    Record& Pad()
    {
        while (b_.size() % 4)
            b_.append('\0');
        return *this;
    }
    qsizetype Size() const { return b_.size(); }
    // Overwrites four bytes that must already have been appended; the buffer is not extended.
    void PatchU32(qsizetype at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b_[at + i] = static_cast<char>(v >> (8 * i));
    }
    QByteArray Finish()
    {
        // Padding comes before the size is patched, since the size counts the padding: 78 bytes of
        // content make a record of 80.
        Pad();
        PatchU32(4, static_cast<std::uint32_t>(b_.size()));
        return b_;
    }

private:
    QByteArray b_;
};

// Tells whether the compact 16-bit point records can hold all the points. An empty list counts as
// fitting.
bool FitsInt16(const std::vector<QPoint>& pts)
{
    return std::all_of(pts.begin(), pts.end(), [](const QPoint& p) {
        return p.x() >= SHRT_MIN && p.x() <= SHRT_MAX && p.y() >= SHRT_MIN && p.y() <= SHRT_MAX;
    });
}

// The inclusive box around the points, widened by `grow` on all sides for the pen: (10,10) and
// (20,5) with grow 1 give 9,4 to 21,11. Needs at least one point, as the starting extremes would
// otherwise go straight into the arithmetic.
QRect BoundsOf(const std::vector<QPoint>& pts, int grow)
{
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (const QPoint& p : pts) {
        l = std::min(l, p.x());
        t = std::min(t, p.y());
        r = std::max(r, p.x());
        b = std::max(b, p.y());
    }
    return QRect(QPoint(l - grow, t - grow), QPoint(r + grow, b + grow));
}

// A bottom-up DIB of `image`: header, then rows padded to 4 bytes. 24 bits, or 32 premultiplied for alpha.
void AppendDib(Record& rec, const QImage& image, bool alpha)
{
    const int w = image.width(), h = image.height();
    const int bpp = alpha ? 32 : 24;
    // Rounds a row up to whole 32-bit words: 5 pixels at 24 bits are 15 bytes, stored as 16. The
    // callers compute the same figure for the bit count in their records, so the two must change
    // together.
    const int stride = ((w * bpp / 8) + 3) & ~3;
    // A positive height declares the rows bottom-up, which is why the loop below starts at the
    // last one.
    rec.U32(40).I32(w).I32(h).U16(1).U16(static_cast<std::uint16_t>(bpp)).U32(0)
        .U32(static_cast<std::uint32_t>(stride * h)).I32(0).I32(0).U32(0).U32(0);
    // Both formats hold 32 bits per pixel, so one loop can read either through QRgb pointers,
    // whatever format the image came in.
    const QImage src = image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // One buffer serves all rows. The pixel loop stops short of the padding bytes, so they keep
    // the zeros set here.
    QByteArray row(stride, '\0');
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        char* out = row.data();
        for (int x = 0; x < w; ++x) {
            *out++ = static_cast<char>(qBlue(line[x]));
            *out++ = static_cast<char>(qGreen(line[x]));
            *out++ = static_cast<char>(qRed(line[x]));
            if (alpha)
                *out++ = static_cast<char>(qAlpha(line[x]));
        }
        rec.Bytes(row.constData(), row.size());
    }
}

// Looks at the pixels themselves, because an image may carry an alpha channel and still be fully
// opaque; such an image can go into the plain 24-bit record.
bool HasTranslucentPixels(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return false;
    // A common 32-bit layout lets the alpha be read the same way for any source format, palette
    // images included.
    const QImage a = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return true;
    }
    return false;
}

}  // namespace

// The engine behind CEmfPaintDevice. Its constructor writes the fixed setup records, painters then
// add drawing records between begin() and end(), and Finish() closes the recording for good.
// Several painters may draw one after another; their records follow each other in the same body.
class EmfPaintEngine final : public QPaintEngine {
public:
    // `window` is the extent of the records' logical units over the `size` pixels the painter draws on:
    // the same size for a capture (1:1), the frame in 0.01 mm for a printed page.
    EmfPaintEngine(QSize size, const EmfReference& reference, const QRect& frame, QSize window)
        : QPaintEngine(PrimitiveTransform | PixmapTransform | PainterPaths | Antialiasing | PaintOutsidePaintEvent),
          size_(size), reference_(reference), frame_(frame),
          page_(QTransform::fromScale(double(window.width()) / size.width(), double(window.height()) / size.height()))
    {
        // An explicit mapping so that players know the extent.
        Emit(Record(emr::kSetMapMode).U32(kMmAnisotropic));
        Emit(Record(emr::kSetWindowOrgEx).I32(0).I32(0));
        // The window-to-viewport ratio undoes the scaling in page_: with a window 21000 units wide
        // over 840 pixels, page_ multiplies by 25 and the player divides by 25. The mapping mode
        // has to be set first, because GDI ignores extents in its fixed modes.
        Emit(Record(emr::kSetWindowExtEx).I32(window.width()).I32(window.height()));
        Emit(Record(emr::kSetViewportOrgEx).I32(0).I32(0));
        Emit(Record(emr::kSetViewportExtEx).I32(size.width()).I32(size.height()));
        Emit(Record(emr::kSetBkMode).U32(kTransparent));
        // Makes the reference point of a text record its baseline, which is where Qt's text
        // position lies, so drawTextItem can pass the mapped point on unchanged.
        Emit(Record(emr::kSetTextAlign).U32(kTaBaseline));
        // Agrees with the initial value of fillMode_, which lets SetFillMode skip a first request
        // for the same mode.
        Emit(Record(emr::kSetPolyFillMode).U32(kAlternate));
    }

    bool begin(QPaintDevice*) override
    {
        // Once Finish() has written the end record nothing may follow it, so a later painter is
        // refused.
        if (closed_)
            return false;
        // Starts the new painter from the bare page scaling, so that the last painter's transform
        // does not carry over.
        transform_ = page_;
        setActive(true);
        return true;
    }
    bool end() override
    {
        // Closes a DC state still saved for clipping, so the next painter's records do not begin
        // inside this one's clip.
        SetClip(QRegion(), false);
        setActive(false);
        return true;
    }
    Type type() const override { return QPaintEngine::User; }

    // Copies the changed parts of the painter's state without writing records. State that is set
    // and replaced before anything is drawn therefore costs nothing in the file.
    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags f = state.state();
        if (f & DirtyPen)
            pen_ = state.pen();
        if (f & DirtyBrush)
            brush_ = state.brush();
        if (f & DirtyFont)
            font_ = state.font();
        // Qt applies the left factor first: a point goes through the painter's transform into
        // pixels and then through page_ into record units. With a translation of 10 and a page
        // scale of 25, x = 5 becomes 15 and then 375.
        if (f & DirtyTransform)
            transform_ = state.transform() * page_;
        // The clip itself is read from the painter by ApplyClip() at the next drawing call.
        if (f & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled))
            clipDirty_ = true;
    }

    void drawLines(const QLineF* lines, int count) override
    {
        ApplyClip();
        // Comes before the points are written because the bounds calculation reads the width of
        // the pen selected here.
        if (!SelectPen())
            return;
        // Lines that go on where the last one ended are one polyline; separate ones share a record.
        std::vector<std::vector<QPoint>> runs;
        // The ends are compared after rounding to record units. Lines (0,0)-(10,0), (10,0)-(10,5)
        // and (20,20)-(30,20) make two runs, of three and two points.
        for (int i = 0; i < count; ++i) {
            const QPoint a = Map(lines[i].p1()), b = Map(lines[i].p2());
            if (runs.empty() || runs.back().back() != a)
                runs.push_back({a});
            runs.back().push_back(b);
        }
        PolyPolyline(runs);
    }

    void drawRects(const QRectF* rects, int count) override
    {
        ApplyClip();
        for (int i = 0; i < count; ++i) {
            const QRectF& r = rects[i];
            // The corners are mapped one by one, so a rotated or sheared rectangle keeps its
            // shape. The polygon built from a rectangle repeats its first corner as a fifth point;
            // the loop takes four, since a polygon record closes itself.
            const QPolygonF poly = transform_.map(QPolygonF(r));
            std::vector<QPoint> pts;
            for (int k = 0; k < 4; ++k)
                pts.push_back(poly[k].toPoint());
            SelectBrush();
            // The result can be ignored here: without a visible pen the null pen is selected, and
            // the record then fills without an outline.
            SelectPen();
            SetFillMode(kAlternate);
            Poly(pts, true);
        }
    }

    // Writes one pixel record per point. These carry their own colour, so no pen object has to be
    // selected.
    void drawPoints(const QPointF* points, int count) override
    {
        ApplyClip();
        if (pen_.style() == Qt::NoPen)
            return;
        for (int i = 0; i < count; ++i) {
            const QPoint p = Map(points[i]);
            Emit(Record(emr::kSetPixelV).I32(p.x()).I32(p.y()).U32(ColorRefOf(pen_.color())));
            AddBounds(QRect(p, QSize(1, 1)));
        }
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        ApplyClip();
        std::vector<QPoint> pts;
        pts.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            pts.push_back(Map(points[i]));
        // An open polyline has no interior, so it needs neither brush nor fill mode, and without a
        // visible pen it writes nothing.
        if (mode == PolylineMode) {
            if (SelectPen())
                Poly(pts, false);
            return;
        }
        SelectBrush();
        SelectPen();
        // Odd-even and convex polygons both use the alternate rule; a convex outline fills the
        // same under either.
        SetFillMode(mode == WindingMode ? kWinding : kAlternate);
        Poly(pts, true);
    }

    // Works in two passes. The fill puts the subpaths together in a polygon set, so that inner
    // ones can cut holes; the outline then draws each subpath as an open polyline, so that one
    // left open gets no closing edge.
    void drawPath(const QPainterPath& path) override
    {
        ApplyClip();
        // Flattens curves into line segments and maps them in one step, so the points below are in
        // record units and need rounding but no further transform.
        const QList<QPolygonF> subpaths = path.toSubpathPolygons(transform_);
        if (subpaths.isEmpty())
            return;
        if (brush_.style() != Qt::NoBrush) {
            std::vector<std::vector<QPoint>> polys;
            for (const QPolygonF& sp : subpaths) {
                std::vector<QPoint> pts;
                for (const QPointF& p : sp)
                    pts.push_back(p.toPoint());
                // Fewer than three points enclose no area; such a subpath can still show in the
                // outline pass.
                if (pts.size() >= 3)
                    polys.push_back(std::move(pts));
            }
            SelectBrush();
            // With a visible pen the polygon record would draw its outline too, including the
            // closing edge of open subpaths. SelectPen() below brings the real pen back.
            SelectObject(selectedPen_, kNullPen);
            SetFillMode(path.fillRule() == Qt::WindingFill ? kWinding : kAlternate);
            PolyPolygon(polys);
        }
        if (SelectPen()) {
            for (const QPolygonF& sp : subpaths) {
                std::vector<QPoint> pts;
                for (const QPointF& p : sp)
                    pts.push_back(p.toPoint());
                if (pts.size() >= 2)
                    Poly(pts, false);
            }
        }
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        ApplyClip();
        // Grows the source to whole pixels and then cuts it to the image, so the copy below cannot
        // reach outside it. A source wholly outside leaves nothing to draw.
        const QRect source = sr.toAlignedRect() & image.rect();
        if (source.isEmpty())
            return;
        const QImage part = source == image.rect() ? image : image.copy(source);
        const QRectF mapped = transform_.mapRect(r);
        // Edges are rounded, not sizes, so images that share an edge meet without gap or overlap.
        // The 1 is taken off because QRect includes its right and bottom: edges 10.4 and 20.6
        // round to 10 and 21, giving columns 10 to 20 and a width of 11.
        const QRect dest(QPoint(qRound(mapped.left()), qRound(mapped.top())),
                         QPoint(qRound(mapped.right()) - 1, qRound(mapped.bottom()) - 1));
        if (dest.isEmpty())
            return;
        const bool alpha = HasTranslucentPixels(part);
        const int w = part.width(), h = part.height();
        if (alpha) {
            // Premultiplied 32-bit source over what is there.
            Record rec(emr::kAlphaBlend);
            rec.Rect(dest).I32(dest.x()).I32(dest.y()).I32(dest.width()).I32(dest.height());
            rec.U32(0x01FF0000u);  // AC_SRC_OVER, constant alpha 255, AC_SRC_ALPHA
            rec.I32(0).I32(0);
            // An identity transform for the source: the image was already cropped, and the
            // destination size does the scaling.
            rec.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0);
            rec.U32(0).U32(0);  // background colour, DIB_RGB_COLORS
            // 108 is the length of everything before the bitmap header, the six fields written
            // next included. A field added or removed above the DIB has to change it. The 40 is
            // the header AppendDib writes.
            const std::uint32_t offBmi = 108, cbBmi = 40;
            // Four bytes per pixel need no row padding, so this equals the stride times the height
            // in AppendDib.
            const std::uint32_t cbBits = static_cast<std::uint32_t>(w * 4 * h);
            rec.U32(offBmi).U32(cbBmi).U32(offBmi + cbBmi).U32(cbBits).I32(w).I32(h);
            AppendDib(rec, part, true);
            Emit(rec);
        } else {
            Record rec(emr::kStretchDIBits);
            // The source origin is 0,0 because `part` holds nothing but the wanted pixels.
            rec.Rect(dest).I32(dest.x()).I32(dest.y()).I32(0).I32(0).I32(w).I32(h);
            // Again the length of the fixed fields before the DIB, shorter than in the alpha
            // record; the destination size written last is part of it.
            const std::uint32_t offBmi = 80, cbBmi = 40;
            // Repeats AppendDib's row padding: an image 5 wide and 2 high takes 16 * 2 = 32 bytes,
            // not 30.
            const std::uint32_t cbBits = static_cast<std::uint32_t>((((w * 3) + 3) & ~3) * h);
            rec.U32(offBmi).U32(cbBmi).U32(offBmi + cbBmi).U32(cbBits).U32(0).U32(kSrcCopy);
            rec.I32(dest.width()).I32(dest.height());
            AppendDib(rec, part, false);
            Emit(rec);
        }
        AddBounds(dest);
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        ApplyClip();
        const QString text = item.text();
        if (text.isEmpty())
            return;
        const QFont font = item.font();
        // The square root of the area factor gives one scale for text under any transform: scaling
        // by 2 both ways gives 2, and a pure rotation gives 1.
        const double scale = std::sqrt(std::abs(transform_.determinant()));
        // A font set in points has no pixel size and is converted at the logical resolution: 12
        // points at 96 dpi are 16 pixels, before the scale is applied.
        const double pixels = (font.pixelSize() > 0 ? font.pixelSize()
                                                    : font.pointSizeF() * reference_.logicalDpi.height() / 72.0) *
                              scale;
        const double angle = std::atan2(transform_.m12(), transform_.m11()) * 180.0 / std::numbers::pi;
        // A negative height asks GDI for the character height and not the taller cell height.
        // Escapement is in tenths of a degree counterclockwise, while Qt's angle runs clockwise on
        // a downward y axis, hence the second minus: 30 degrees becomes -300.
        SelectFont(font, -std::max(1, static_cast<int>(std::lround(pixels))), -static_cast<int>(std::lround(angle * 10)));
        const std::uint32_t color = ColorRefOf(pen_.color());
        if (color != textColor_) {
            textColor_ = color;
            Emit(Record(emr::kSetTextColor).U32(color));
        }
        // Advances as Qt lays the text out, so that players place every character where the screen does.
        const QFontMetricsF fm(font, paintDevice());
        const double fontScale = scale;
        std::vector<std::int32_t> dx;
        double x = 0;
        long placed = 0;
        // Each entry is the difference between rounded running positions, so rounding errors do
        // not add up. Three advances of 5.4 end at 5, 11 and 16 and give 5, 6, 5; rounding each
        // alone would give 15 in total.
        for (qsizetype i = 0; i < text.size(); ++i) {
            double advance;
            // A surrogate pair is one character in two UTF-16 units. It is measured as a whole;
            // the first unit takes the full advance and the second zero, because the record needs
            // one entry per unit.
            if (text[i].isHighSurrogate() && i + 1 < text.size()) {
                advance = fm.horizontalAdvance(text.mid(i, 2));
                x += advance * fontScale;
                dx.push_back(static_cast<std::int32_t>(std::lround(x) - placed));
                placed = std::lround(x);
                dx.push_back(0);
                // Steps over the low surrogate, in addition to the loop's own increment.
                ++i;
                continue;
            }
            advance = fm.horizontalAdvance(text[i]);
            x += advance * fontScale;
            dx.push_back(static_cast<std::int32_t>(std::lround(x) - placed));
            placed = std::lround(x);
        }
        const QPoint ref = Map(p);
        // Runs from ascent to descent around the baseline point. One is taken off the width for
        // the inclusive right edge, and the max keeps text without any advance from turning the
        // box inside out.
        const QRect bounds(QPoint(ref.x(), ref.y() - static_cast<int>(std::ceil(fm.ascent() * fontScale))),
                           QPoint(ref.x() + std::max<int>(0, static_cast<int>(placed) - 1),
                                  ref.y() + static_cast<int>(std::ceil(fm.descent() * fontScale))));
        const auto chars = static_cast<std::uint32_t>(text.size());
        // The length of the fixed fields ahead of the characters, offDx included.
        const std::uint32_t offString = 76;
        // The advances start on a 4-byte boundary after the text: 3 characters take 6 bytes,
        // rounded up to 8, so the offset is 84. Pad() below inserts the same two bytes because 76
        // is itself a multiple of 4.
        const std::uint32_t offDx = offString + ((chars * 2 + 3) & ~3u);
        // Hundredths of a millimetre per reference pixel: 480 mm across 1920 pixels gives 25. The
        // max avoids a division by zero when the reference has no pixels.
        const float mmPerPixelX = 100.0f * static_cast<float>(reference_.millimetres.width()) /
                                  static_cast<float>(std::max(1, reference_.pixels.width()));
        const float mmPerPixelY = 100.0f * static_cast<float>(reference_.millimetres.height()) /
                                  static_cast<float>(std::max(1, reference_.pixels.height()));
        Record rec(emr::kExtTextOutW);
        rec.Rect(bounds).U32(1).F32(mmPerPixelX).F32(mmPerPixelY);  // GM_COMPATIBLE
        rec.I32(ref.x()).I32(ref.y()).U32(chars).U32(offString).U32(0);
        rec.I32(0).I32(0).I32(-1).I32(-1);  // no clipping or opaquing rectangle
        rec.U32(offDx);
        for (QChar c : text)
            rec.U16(c.unicode());
        rec.Pad();
        for (std::int32_t d : dx)
            rec.I32(d);
        Emit(rec);
        AddBounds(bounds);
    }

    // Ends the recording; the complete file image.
    QByteArray Finish()
    {
        // Ending the clip comes first: it restores the saved DC state and deletes the objects that
        // were waiting on it. The stock objects selected next ensure that no created object is
        // still selected when it is deleted.
        SetClip(QRegion(), false);
        SelectObject(selectedPen_, kBlackPen);
        SelectObject(selectedBrush_, kWhiteBrush);
        SelectObject(selectedFont_, kSystemFont);
        for (std::uint32_t* h : {&penHandle_, &brushHandle_, &fontHandle_})
            if (*h) {
                DeleteHandle(*h);
                *h = 0;
            }
        // No palette entries, the offset where they would start, and the size of this record
        // repeated at its end: 8 + 3 * 4 = 20 bytes.
        Emit(Record(emr::kEof).U32(0).U32(16).U32(20));
        closed_ = true;

        // Built last, though it comes first in the file, since the bounds, length, record count
        // and handle count are known only now.
        Record header(emr::kHeader);
        // A recording in which nothing was drawn gets an empty rectangle, with right and bottom
        // below left and top.
        header.Rect(bounds_.isValid() ? bounds_ : QRect(QPoint(0, 0), QPoint(-1, -1)));
        // QRect's right() is the last unit inside the frame, so the 1 gives the true edge: a frame
        // 21000 wide from 0 ends at 20999 in QRect and is written as 21000.
        header.I32(frame_.left()).I32(frame_.top()).I32(frame_.right() + 1).I32(frame_.bottom() + 1);
        header.U32(0x464D4520u).U32(0x00010000u);
        // Counted in bytes over header and body; the end record is already in the body.
        header.U32(static_cast<std::uint32_t>(kHeaderSize + body_.size()));
        // The header did not pass through Emit(), so it is added to the count here.
        header.U32(static_cast<std::uint32_t>(records_ + 1));
        // The table size includes the reserved slot 0. As freed slots are reused, handles_.size()
        // is the largest number of objects alive at once, not the number ever created.
        header.U16(static_cast<std::uint16_t>(handles_.size() + 1)).U16(0);
        header.U32(0).U32(0).U32(0);  // no description, no palette
        header.I32(reference_.pixels.width()).I32(reference_.pixels.height());
        header.I32(reference_.millimetres.width()).I32(reference_.millimetres.height());
        header.U32(0).U32(0).U32(0);  // no pixel format, not OpenGL
        // The reference size again, in micrometres.
        header.I32(reference_.millimetres.width() * 1000).I32(reference_.millimetres.height() * 1000);
        QByteArray file = header.Finish();
        file.append(body_);
        body_.clear();
        return file;
    }
    bool IsClosed() const { return closed_; }

private:
    // The one way into the body, so that records_ stays in step with it. Takes a copy because
    // finishing pads and patches the record.
    void Emit(Record rec)
    {
        body_.append(rec.Finish());
        ++records_;
    }
    void AddBounds(const QRect& r) { bounds_ = bounds_.isValid() ? bounds_.united(r) : r; }
    QPoint Map(const QPointF& p) const { return transform_.map(p).toPoint(); }

    // Hands out the lowest free number, or a new one at the end: with 1, 2 and 3 taken and 2
    // deleted, the next call returns 2.
    std::uint32_t NewHandle()
    {
        for (std::size_t i = 0; i < handles_.size(); ++i)
            if (!handles_[i]) {
                handles_[i] = true;
                return static_cast<std::uint32_t>(i + 1);
            }
        handles_.push_back(true);
        return static_cast<std::uint32_t>(handles_.size());
    }
    // Takes a created handle that is still alive. The slot is free for reuse at once, so the
    // record must stand before any create record with the same number.
    void DeleteHandle(std::uint32_t h)
    {
        Emit(Record(emr::kDeleteObject).U32(h));
        handles_[h - 1] = false;
    }
    // `selected` is the engine's copy of the player's selection for one kind of object; it is
    // updated along with the record, and a repeated selection writes nothing.
    void SelectObject(std::uint32_t& selected, std::uint32_t h)
    {
        if (selected == h)
            return;
        Emit(Record(emr::kSelectObject).U32(h));
        selected = h;
    }
    // A created object is replaced: the new one is selected first, and the old one deleted unless a saved
    // DC state still holds it, in which case it goes when that state is restored.
    void Replace(std::uint32_t& handle, std::uint32_t& selected, std::uint32_t fresh)
    {
        SelectObject(selected, fresh);
        const std::uint32_t old = handle;
        handle = fresh;
        // Zero means that no object of this kind had been created yet, so there is nothing to
        // delete.
        if (!old)
            return;
        if (clipSaved_ && (old == savedPen_ || old == savedBrush_ || old == savedFont_))
            pendingDelete_.push_back(old);
        else
            DeleteHandle(old);
    }

    // The current pen selected; false when it draws nothing.
    bool SelectPen()
    {
        if (pen_.style() == Qt::NoPen || pen_.brush().style() == Qt::NoBrush) {
            SelectObject(selectedPen_, kNullPen);
            return false;
        }
        const double scale = std::sqrt(std::abs(transform_.determinant()));
        // A cosmetic pen keeps its width under any transform, while others scale with it: width 2
        // under a scale of 3 gives 6. The next line raises anything thinner to 1.
        const double w = pen_.isCosmetic() ? pen_.widthF() : pen_.widthF() * scale;
        const int width = std::max(1, static_cast<int>(std::lround(w)));
        std::uint32_t style;
        std::vector<std::uint32_t> dashes;
        switch (pen_.style()) {
        case Qt::SolidLine: style = kPsSolid; break;
        case Qt::DashLine: style = kPsDash; break;
        case Qt::DotLine: style = kPsDot; break;
        case Qt::DashDotLine: style = kPsDashDot; break;
        case Qt::DashDotDotLine: style = kPsDashDotDot; break;
        default: style = kPsUserStyle; break;
        }
        // The ready-made dash styles are used at width 1. Wider pens and custom patterns spell out
        // their lengths.
        if (style != kPsSolid && (style == kPsUserStyle || width > 1)) {
            style = kPsUserStyle;
            // Qt gives dash lengths in pen widths, so they are multiplied by the width: a pattern
            // of 4, 2 with width 3 gives 12, 6. The lower limits keep thin pens from producing
            // zero-length dashes.
            const double unit = pen_.isCosmetic() ? std::max(1.0, pen_.widthF()) : std::max(1.0, w);
            for (qreal d : pen_.dashPattern())
                dashes.push_back(static_cast<std::uint32_t>(std::max(1L, std::lround(d * unit))));
        }
        const std::uint32_t color = ColorRefOf(pen_.color());
        std::uint32_t cap = kPsEndcapSquare, join = kPsJoinMiter;
        if (pen_.capStyle() == Qt::FlatCap)
            cap = kPsEndcapFlat;
        else if (pen_.capStyle() == Qt::RoundCap)
            cap = kPsEndcapRound;
        if (pen_.joinStyle() == Qt::BevelJoin)
            join = kPsJoinBevel;
        else if (pen_.joinStyle() == Qt::RoundJoin)
            join = kPsJoinRound;
        const bool extended = width > 1 || style == kPsUserStyle;
        // Caps and joins apply to geometric pens, so they are added above width 1; a custom dash
        // at width 1 stays cosmetic.
        if (extended)
            style |= width > 1 ? kPsGeometric | cap | join : 0;
        // Compares the values that go into the record, not the QPen, so different Qt pens that
        // come out the same share one object.
        const PenKey key{style, width, color, dashes};
        if (penHandle_ && key == penKey_) {
            SelectObject(selectedPen_, penHandle_);
            return true;
        }
        // The old pen still holds its slot here, so the new one gets a different number and both
        // can exist until Replace() has switched over.
        const std::uint32_t h = NewHandle();
        if (!extended) {
            Emit(Record(emr::kCreatePen).U32(h).U32(style).I32(width).I32(0).U32(color));
        } else {
            Record rec(emr::kExtCreatePen);
            rec.U32(h).U32(0).U32(0).U32(0).U32(0);  // no brush bitmap
            rec.U32(style).U32(static_cast<std::uint32_t>(width)).U32(0).U32(color).U32(0);
            rec.U32(static_cast<std::uint32_t>(dashes.size()));
            for (std::uint32_t d : dashes)
                rec.U32(d);
            Emit(rec);
        }
        penKey_ = key;
        Replace(penHandle_, selectedPen_, h);
        return true;
    }

    void SelectBrush()
    {
        if (brush_.style() == Qt::NoBrush) {
            SelectObject(selectedBrush_, kNullBrush);
            return;
        }
        // Patterns and gradients reach here only as images (the painter emulates them); a solid brush
        // is what remains.
        const std::uint32_t color = ColorRefOf(brush_.color());
        // The handle is tested as well because brushColor_ starts at 0, which is also black; a
        // first black brush would otherwise match an object that was never created.
        if (brushHandle_ && color == brushColor_) {
            SelectObject(selectedBrush_, brushHandle_);
            return;
        }
        const std::uint32_t h = NewHandle();
        Emit(Record(emr::kCreateBrushIndirect).U32(h).U32(0).U32(color).U32(0));  // BS_SOLID
        brushColor_ = color;
        Replace(brushHandle_, selectedBrush_, h);
    }

    void SelectFont(const QFont& font, int height, int escapement)
    {
        // The name field has room for 32 UTF-16 units. Cutting at 31 leaves space for the
        // terminating zero, and the loop below fills the rest with zeros.
        const QString face = font.family().left(31);
        const FontKey key{face, height, escapement, font.weight(), font.italic(), font.underline(),
                          font.strikeOut()};
        if (fontHandle_ && key == fontKey_) {
            SelectObject(selectedFont_, fontHandle_);
            return;
        }
        const std::uint32_t h = NewHandle();
        Record rec(emr::kExtCreateFontIndirectW);
        // A zero width leaves the character proportions to the player's font mapper. The angle is
        // given twice, for the line of text and for the characters, so both turn together.
        rec.U32(h).I32(height).I32(0).I32(escapement).I32(escapement).I32(font.weight());
        rec.U8(font.italic()).U8(font.underline()).U8(font.strikeOut()).U8(1);  // DEFAULT_CHARSET
        rec.U8(0).U8(0).U8(0).U8(0);  // precisions, quality, pitch and family
        for (int i = 0; i < 32; ++i)
            rec.U16(i < face.size() ? face[i].unicode() : 0);
        Emit(rec);
        fontKey_ = key;
        Replace(fontHandle_, selectedFont_, h);
    }

    void SetFillMode(std::uint32_t mode)
    {
        if (mode == fillMode_)
            return;
        fillMode_ = mode;
        Emit(Record(emr::kSetPolyFillMode).U32(mode));
    }

    // Writes one polyline or polygon record from points already in record units. The pen must have
    // been selected beforehand, as its width goes into the bounds.
    void Poly(const std::vector<QPoint>& pts, bool closed)
    {
        if (pts.size() < 2)
            return;
        // Half the pen width, rounded up, reaches beyond the points: width 3 grows the box by 2.
        // The null pen adds nothing.
        const int grow = selectedPen_ == kNullPen ? 0 : (penKey_.width + 1) / 2;
        const QRect bounds = BoundsOf(pts, grow);
        const bool small = FitsInt16(pts);
        Record rec(closed ? (small ? emr::kPolygon16 : emr::kPolygon) : (small ? emr::kPolyline16 : emr::kPolyline));
        rec.Rect(bounds).U32(static_cast<std::uint32_t>(pts.size()));
        for (const QPoint& p : pts) {
            if (small)
                rec.I16(static_cast<std::int16_t>(p.x())).I16(static_cast<std::int16_t>(p.y()));
            else
                rec.I32(p.x()).I32(p.y());
        }
        Emit(rec);
        AddBounds(bounds);
    }

    void PolyPolyline(const std::vector<std::vector<QPoint>>& lines) { Polys(lines, false); }
    void PolyPolygon(const std::vector<std::vector<QPoint>>& polys) { Polys(polys, true); }

    // Several polylines or polygons in one record; each in its own when one point needs 32 bits.
    void Polys(const std::vector<std::vector<QPoint>>& polys, bool closed)
    {
        if (polys.empty())
            return;
        // A single shape goes into the plain record, which needs no list of counts.
        if (polys.size() == 1) {
            Poly(polys.front(), closed);
            return;
        }
        std::vector<QPoint> all;
        for (const auto& p : polys)
            all.insert(all.end(), p.begin(), p.end());
        if (!FitsInt16(all)) {
            for (const auto& p : polys)
                Poly(p, closed);
            return;
        }
        // Polygon sets come from drawPath's fill pass, which has the null pen selected, so they
        // get no margin for a pen.
        const QRect bounds = BoundsOf(all, closed ? 0 : (penKey_.width + 1) / 2);
        Record rec(closed ? emr::kPolyPolygon16 : emr::kPolyPolyline16);
        rec.Rect(bounds).U32(static_cast<std::uint32_t>(polys.size())).U32(static_cast<std::uint32_t>(all.size()));
        // The counts of all shapes come before the points, which follow as one run; a player cuts
        // that run up by the counts.
        for (const auto& p : polys)
            rec.U32(static_cast<std::uint32_t>(p.size()));
        for (const QPoint& p : all)
            rec.I16(static_cast<std::int16_t>(p.x())).I16(static_cast<std::int16_t>(p.y()));
        Emit(rec);
        AddBounds(bounds);
    }

    // The painter's clip, in device pixels, as a saved DC state narrowed by rectangles.
    void ApplyClip()
    {
        if (!clipDirty_)
            return;
        clipDirty_ = false;
        QPainter* p = painter();
        if (!p || !p->hasClipping()) {
            SetClip(QRegion(), false);
            return;
        }
        // The painter reports its clip in logical coordinates, so the region goes through the full
        // painter transform into pixels and then through page_, like the drawing itself.
        SetClip((p->combinedTransform() * page_).map(p->clipRegion()), true);
    }

    // Clip records can only narrow the current clip, so a new clip first restores the unclipped DC
    // state and then saves it again. At most one saved state is open at a time; `on` false just
    // ends the clip.
    void SetClip(const QRegion& region, bool on)
    {
        if (clipSaved_) {
            // -1 means the most recently saved state.
            Emit(Record(emr::kRestoreDC).I32(-1));
            clipSaved_ = false;
            // The restored state selects what was selected at the save; put the current objects back.
            selectedPen_ = savedPen_;
            selectedBrush_ = savedBrush_;
            selectedFont_ = savedFont_;
            const std::pair<std::uint32_t*, std::uint32_t> kinds[] = {
                {&selectedPen_, penHandle_}, {&selectedBrush_, brushHandle_}, {&selectedFont_, fontHandle_}};
            // An object replaced under the clip is selected again by the restore. Its successor
            // has to be selected before the deletions below, so that none of them hits a selected
            // object.
            for (const auto& [selected, current] : kinds)
                if (std::find(pendingDelete_.begin(), pendingDelete_.end(), *selected) != pendingDelete_.end())
                    SelectObject(*selected, current);
            for (std::uint32_t h : pendingDelete_)
                DeleteHandle(h);
            pendingDelete_.clear();
        }
        if (!on)
            return;
        Emit(Record(emr::kSaveDC));
        clipSaved_ = true;
        // Remembers what the player will select again on restore. Replace() also checks these to
        // decide whether an old object can be deleted yet.
        savedPen_ = selectedPen_;
        savedBrush_ = selectedBrush_;
        savedFont_ = selectedFont_;
        // One rectangle fits the short record. An empty region comes here too and gives a
        // rectangle of zero size, which clips everything away.
        if (region.rectCount() <= 1) {
            const QRect r = region.boundingRect();
            Emit(Record(emr::kIntersectClipRect).I32(r.left()).I32(r.top()).I32(r.left() + r.width()).I32(r.top() + r.height()));
            return;
        }
        Record rec(emr::kExtSelectClipRgn);
        const auto n = static_cast<std::uint32_t>(region.rectCount());
        // The region data is a 32-byte header plus 16 bytes per rectangle: 80 for three. It is
        // combined by intersection with the existing clip.
        rec.U32(32 + 16 * n).U32(kRgnAnd);
        const QRect b = region.boundingRect();
        rec.U32(32).U32(1).U32(n).U32(16 * n);
        // Left plus width gives the exclusive right edge that GDI expects, one more than QRect's
        // right(); the same holds for the bottom.
        rec.I32(b.left()).I32(b.top()).I32(b.left() + b.width()).I32(b.top() + b.height());
        for (const QRect& r : region)
            rec.I32(r.left()).I32(r.top()).I32(r.left() + r.width()).I32(r.top() + r.height());
        Emit(rec);
    }

    // The values that went into the current pen's create record; equal keys mean that the existing
    // object can be reused.
    struct PenKey {
        std::uint32_t style = 0;
        int width = 1;
        std::uint32_t color = 0;
        std::vector<std::uint32_t> dashes;
        bool operator==(const PenKey&) const = default;
    };
    // Height and escapement are taken after the transform, so the same QFont under another scale
    // or angle is a different object.
    struct FontKey {
        QString face;
        int height = 0;
        int escapement = 0;
        int weight = 0;
        bool italic = false, underline = false, strikeOut = false;
        bool operator==(const FontKey&) const = default;
    };

    QSize size_;
    EmfReference reference_;
    QRect frame_;
    QByteArray body_;
    // Body records so far, without the header.
    int records_ = 0;
    // The union of the drawn bounds in record units; invalid until something is drawn.
    QRect bounds_;
    bool closed_ = false;
    std::vector<bool> handles_;  // slot i holds handle i + 1; 0 is the metafile itself

    QPen pen_;
    QBrush brush_;
    QFont font_;
    QTransform page_;  // painter pixels to record units
    QTransform transform_;
    bool clipDirty_ = false;

    // The created object of each kind, 0 while there is none. It may differ from the selected one
    // when a stock object is in use.
    std::uint32_t penHandle_ = 0, brushHandle_ = 0, fontHandle_ = 0;
    // A fresh DC starts with these stock objects, so selecting one of them first writes no record.
    std::uint32_t selectedPen_ = kBlackPen, selectedBrush_ = kWhiteBrush, selectedFont_ = kSystemFont;
    PenKey penKey_;
    std::uint32_t brushColor_ = 0;
    FontKey fontKey_;
    std::uint32_t textColor_ = 0;  // black, as a fresh DC has it
    std::uint32_t fillMode_ = kAlternate;

    bool clipSaved_ = false;
    std::uint32_t savedPen_ = 0, savedBrush_ = 0, savedFont_ = 0;
    // Objects already replaced but still held by the saved DC state; SetClip() deletes them after
    // the restore.
    std::vector<std::uint32_t> pendingDelete_;
};

// A recording at 1:1, with record units equal to pixels. The size is raised to at least 1 by 1
// because the engine divides by it. The engine is built from size_, so size_ has to be declared
// ahead of engine_.
CEmfPaintDevice::CEmfPaintDevice(QSize size, const EmfReference& reference, const QRect& frame)
    : size_(size.expandedTo(QSize(1, 1))), reference_(reference), frame_(frame),
      engine_(std::make_unique<EmfPaintEngine>(size_, reference, frame, size_))
{
}

// A page recording: `pageFrame` is in 0.01 mm and its size becomes the window, so coordinates are
// stored finer than the pixels the painter works in.
CEmfPaintDevice::CEmfPaintDevice(const QRect& pageFrame, const EmfReference& reference)
    : size_(EmfPagePixels(pageFrame.size(), reference)), reference_(reference), frame_(pageFrame),
      engine_(std::make_unique<EmfPaintEngine>(size_, reference, pageFrame, pageFrame.size().expandedTo(QSize(1, 1))))
{
}

// Converts 0.01 mm to reference pixels: with 1920 by 1080 pixels over 480 by 270 mm, a page of
// 21000 by 29700 becomes 840 by 1188. Zero sizes are raised to 1 on the way in and out, so there
// is no division by zero and no empty device.
QSize EmfPagePixels(QSize himetric, const EmfReference& reference)
{
    const QSize px = reference.pixels.expandedTo(QSize(1, 1));
    const QSize mm = reference.millimetres.expandedTo(QSize(1, 1));
    return QSize(static_cast<int>(std::lround(himetric.width() * double(px.width()) / (mm.width() * 100.0))),
                 static_cast<int>(std::lround(himetric.height() * double(px.height()) / (mm.height() * 100.0))))
        .expandedTo(QSize(1, 1));
}

// Defined here because destroying engine_ needs the complete EmfPaintEngine, which this source
// file defines.
CEmfPaintDevice::~CEmfPaintDevice() = default;

QPaintEngine* CEmfPaintDevice::paintEngine() const
{
    return engine_.get();
}

// Gives the file bytes once. A second call, or one while a painter is still active, returns an
// empty array, which WriteEmfFile refuses; after the early call, Close() can be tried again when
// the painter has ended.
QByteArray CEmfPaintDevice::Close()
{
    if (closed_ || engine_->isActive())
        return {};
    closed_ = true;
    return engine_->Finish();
}

int CEmfPaintDevice::metric(PaintDeviceMetric m) const
{
    const QSize px = reference_.pixels.expandedTo(QSize(1, 1));
    const QSize mm = reference_.millimetres.expandedTo(QSize(1, 1));
    switch (m) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    // The inverse of the page calculation: 840 pixels at 480 mm per 1920 pixels are 210 mm.
    case PdmWidthMM: return static_cast<int>(std::lround(size_.width() * double(mm.width()) / px.width()));
    case PdmHeightMM: return static_cast<int>(std::lround(size_.height() * double(mm.height()) / px.height()));
    // A 32-bit depth has more colours than an int can count, so the largest int stands in.
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX: return reference_.logicalDpi.width();
    case PdmDpiY: return reference_.logicalDpi.height();
    // Real dots per inch from the reference size: 1920 pixels over 480 mm give 101.6, rounded to
    // 102. Font sizes go by the logical values above, which may differ.
    case PdmPhysicalDpiX: return static_cast<int>(std::lround(px.width() * 25.4 / mm.width()));
    case PdmPhysicalDpiY: return static_cast<int>(std::lround(px.height() * 25.4 / mm.height()));
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: return QPaintDevice::metric(m);
    }
}

// The frame in 0.01 mm for a given pixel size, fractions cut off. The 1 is taken off for QRect's
// inclusive corner and added back in the header: 840 pixels at 0.25 mm each end at 20999.
QRect EmfFrameOf(QSize pixels, const EmfReference& reference)
{
    const double kx = double(reference.millimetres.width()) / std::max(1, reference.pixels.width());
    const double ky = double(reference.millimetres.height()) / std::max(1, reference.pixels.height());
    return QRect(QPoint(0, 0), QPoint(static_cast<int>(pixels.width() * kx * 100) - 1,
                                      static_cast<int>(pixels.height() * ky * 100) - 1));
}

bool WriteEmfFile(const std::string& path, const QByteArray& bytes, WriteError* error)
{
    // Refuses the empty result of a failed Close() before any file is touched; `error` stays as it
    // was in this case.
    if (bytes.isEmpty())
        return false;
    CReplaceFile file(static_cast<std::size_t>(bytes.size()));
    // The chain stops at the first step that fails, and closing counts as one of the steps, so a
    // failure there is reported like a failed write.
    const bool written = file.Create(path) && file.Write(bytes.constData(), static_cast<std::size_t>(bytes.size())) &&
                         file.Close();
    if (!written) {
        file.Abandon(false);
        if (error)
            *error = file.Failure();
    }
    return written;
}

}  // namespace quon
