// The drawing context of printed pages on a real page device: an image at printer resolution.
#include "print/core/graph_dc.h"
#include "print/painter_page_device.h"
#include "common/profile.h"
#include "print/prt_graph.h"
#include "tests/support/recording_messages.h"

#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace quon {
namespace {

constexpr int kDpi = 600;
constexpr int kA4W = 21000;  // 0.01 mm
constexpr int kA4H = 29700;

int Px(long long himetric) { return static_cast<int>(std::lround(himetric * kDpi / 2540.0)); }

// A white page image of `w` x `h` (0.01 mm) at the printer's resolution.
QImage PageImage(int w, int h)
{
    QImage image(Px(w), Px(h), QImage::Format_RGB16);
    image.setDotsPerMeterX(static_cast<int>(std::lround(kDpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(kDpi / 0.0254)));
    image.fill(Qt::white);
    return image;
}

// The smallest rectangle holding every pixel that is not white.
QRect InkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint16*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] != 0xFFFF)
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

// A 1000 x 500 box at page (2000, 3000), drawn with a hairline border, on A4 portrait paper at 600 dpi.
// Rotations 1 and 3 draw a landscape page on it. The expected pixels follow the page's mapping: the page
// point lands on the paper by the rotation, the plot corner that is the logical origin is rounded to
// device pixels, and every other point is rounded relative to it.
TEST(PainterPageDevice, BoxOnEachRotationCoversItsPixels)
{
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE(rotation);
        const bool turned = rotation % 2 == 1;
        const int pageW = turned ? kA4H : kA4W;  // the layout's own size
        const int pageH = turned ? kA4W : kA4H;
        auto paper = [&](int x, int y) -> QPoint {
            switch (rotation) {
            case 1: return {kA4W - y, x};
            case 2: return {kA4W - x, kA4H - y};
            case 3: return {y, kA4H - x};
            default: return {x, y};
            }
        };
        const QPoint corners[4] = {{0, pageH}, {pageW, pageH}, {pageW, 0}, {0, 0}};
        const QPoint origin = paper(corners[rotation].x(), corners[rotation].y());
        auto device = [&](int x, int y) {
            const QPoint p = paper(x, y);
            return QPoint(Px(origin.x()) + Px(p.x() - origin.x()), Px(origin.y()) + Px(p.y() - origin.y()));
        };
        const QPoint a = device(2000, 3000), b = device(3000, 3500);
        const QRect rect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                         QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
        // The border lies one pixel outside the rectangle (whose right and bottom pixels it includes).
        const QRect expected = rect.adjusted(-1, -1, 1, 1);

        QImage image = PageImage(kA4W, kA4H);
        {
            QPainter painter(&image);
            CPainterPageDevice page(painter);
            CGraphDC dc;
            dc.Attach(&page);
            dc.SetRotation(rotation);
            dc.SetPageRect({0, 0, kA4W, kA4H});
            dc.SetPlotArea({0, 0, pageW, pageH, 0.0, 1.0, 0.0, 1.0});
            dc.DrawBox({2000, 3000, 3000, 3500}, Rgb(255, 0, 0), 0, Rgb(255, 0, 0));
        }
        EXPECT_EQ(InkBounds(image), expected);
        const QColor red(255, 0, 0), white(255, 255, 255);
        for (const QPoint& p : {expected.topLeft(), expected.bottomRight(), expected.center()})
            EXPECT_EQ(image.pixelColor(p), red) << p.x() << "," << p.y();
        for (const QPoint& p : {expected.topLeft() - QPoint(1, 1), expected.bottomRight() + QPoint(1, 1)})
            EXPECT_EQ(image.pixelColor(p), white) << p.x() << "," << p.y();
    }
}

// Hairlines and their end pixels, wide lines and dashes land on exact device pixels: dashes drawn one by
// one, and dashed lines of a batch drawn with a dashed pen (as on a PDF), across and down the page.
TEST(PainterPageDevice, LinesAndDashesOnExactPixels)
{
    for (const auto pens : {CPainterPageDevice::DashedPens::Off, CPainterPageDevice::DashedPens::Pixels}) {
        SCOPED_TRACE(static_cast<int>(pens));
        QImage image(200, 100, QImage::Format_RGB32);
        image.setDotsPerMeterX(100000);  // 2540 dpi: one page unit is one pixel
        image.setDotsPerMeterY(100000);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            CPainterPageDevice page(painter);
            page.SetDashedPens(pens);
            CGraphDC dc;
            dc.Attach(&page);
            dc.SetPageRect({0, 0, 200, 100});
            dc.SetPlotArea({0, 0, 200, 100, 0.0, 1.0, 0.0, 1.0});
            dc.DrawLine(10, 10, 20, 10, dc.AddPen(0, Rgb(0, 0, 0)));
            std::optional<GraphStrokeBatch> batch;
            if (pens != CPainterPageDevice::DashedPens::Off)
                batch.emplace(dc);
            dc.DrawHDash(10, 40, 30, 5, 5, 0, Rgb(0, 0, 255));
            dc.DrawVDash(100, 50, 80, 5, 5, 0, Rgb(0, 0, 255));
            dc.DrawHDash(120, 127, 60, 3, 4, 0, Rgb(0, 0, 255));
        }
        auto ink = [&](int x, int y) { return image.pixelColor(x, y) != QColor(Qt::white); };
        for (int x = 10; x <= 20; ++x)
            EXPECT_TRUE(ink(x, 10)) << x;
        EXPECT_FALSE(ink(9, 10));
        EXPECT_FALSE(ink(21, 10));
        EXPECT_FALSE(ink(15, 9));
        EXPECT_FALSE(ink(15, 11));
        // Dashes of 5 with gaps of 5 from x 10: 10-14, 20-24, 30-34, and the last, shorter one reaches x 40.
        for (int x = 8; x <= 42; ++x) {
            const bool on = (x >= 10 && x <= 14) || (x >= 20 && x <= 24) || (x >= 30 && x <= 34) || x == 40;
            EXPECT_EQ(ink(x, 30), on) << x;
        }
        // Down the page: 50-54, 60-64, 70-74 and 80.
        for (int y = 48; y <= 82; ++y) {
            const bool on = (y >= 50 && y <= 54) || (y >= 60 && y <= 64) || (y >= 70 && y <= 74) || y == 80;
            EXPECT_EQ(ink(100, y), on) << y;
        }
        // Dashes of 3 with gaps of 4 from x 120 to 127: 120-122, and the last one is the single pixel 127.
        for (int x = 118; x <= 129; ++x) {
            const bool on = (x >= 120 && x <= 122) || x == 127;
            EXPECT_EQ(ink(x, 60), on) << x;
        }
    }
}

// Texts by geometry and presence: an upright label runs rightward from its rectangle's top-left corner,
// a label turned to read downward hugs the rectangle's right edge, and a clipped one leaves no ink outside.
TEST(PainterPageDevice, TextsLandInTheirRectangles)
{
    struct Case {
        int direction;
        PlotRect rect;
        const char* text;
        bool wide;  // runs horizontally on the image
    };
    const Case cases[] = {
        {0, {1000, 1000, 7000, 3000}, "Channel 1", true},
        {1, {1000, 1000, 3000, 7000}, "Channel 1", false},
        {0, {1000, 5000, 1400, 5100}, "a label far too long for its box", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        QImage image = PageImage(8000, 8000);
        {
            QPainter painter(&image);
            CPainterPageDevice page(painter);
            CGraphDC dc;
            dc.Attach(&page);
            dc.SetPageRect({0, 0, 8000, 8000});
            dc.SetPlotArea({0, 0, 8000, 8000, 0.0, 1.0, 0.0, 1.0});
            LogFont lf;
            lf.SetFace("Times New Roman");
            dc.DrawText(c.text, Rgb(0, 0, 0), c.rect, 0x10001, dc.AddFont(lf, 100, c.direction));
        }
        const QRect ink = InkBounds(image);
        ASSERT_FALSE(ink.isEmpty());
        const QRect box(QPoint(Px(c.rect.left), Px(c.rect.top)), QPoint(Px(c.rect.right), Px(c.rect.bottom)));
        EXPECT_TRUE(box.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        EXPECT_EQ(ink.width() > ink.height(), c.wide);
        const int glyphTopEdge = c.wide ? ink.top() - box.top() : box.right() - ink.right();
        EXPECT_LT(glyphTopEdge, Px(100));  // 10 pt text starts within a millimetre of the edge its tops face
    }
}

// The tool's standard output; nothing when it fails.
std::optional<QString> RunTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The same page through the application's printer writing PDF: one A4 landscape page whose box lands
// where the image test puts it, at the rasteriser's resolution.
TEST(PainterPageDevice, BoxOnAPdfPageThroughTheApplicationPrinter)
{
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed (scripts/install-deps.sh)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("page.pdf");
    MemoryProfile profile;
    test::RecordingMessages messages;
    CPrtGraph engine(profile, messages);
    QPrinter& printer = engine.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(kDpi);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setFullPage(true);
    {
        QPainter painter(&printer);
        ASSERT_TRUE(painter.isActive());
        CPainterPageDevice page(painter);
        ASSERT_EQ(page.LogPixelsX(), kDpi);
        CGraphDC dc;
        dc.Attach(&page);
        dc.SetPageRect({0, 0, kA4H, kA4W});
        dc.SetPlotArea({0, 0, kA4H, kA4W, 0.0, 1.0, 0.0, 1.0});
        dc.DrawBox({2000, 3000, 3000, 3500}, Rgb(0, 0, 0), 0, Rgb(0, 0, 0));
    }
    const QString info = RunTool("pdfinfo", {pdf}).value_or(QString());
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+842 x 595 pts"))) << info.toStdString();

    ASSERT_TRUE(RunTool("pdftoppm", {"-r", "300", "-gray", "-singlefile", pdf, dir.filePath("page")}));
    QImage image(dir.filePath("page.pgm"));
    ASSERT_FALSE(image.isNull());
    EXPECT_NEAR(image.width(), 842 * 300 / 72.0, 1.0);
    EXPECT_NEAR(image.height(), 595 * 300 / 72.0, 1.0);
    image = image.convertToFormat(QImage::Format_Grayscale8);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.constScanLine(y)[x] < 128)
                ink |= QRect(x, y, 1, 1);
    // At 600 dpi the box covers x 471..710 and y 708..828 (the origin is the page's bottom-left corner,
    // 4961 pixels down; every point is rounded relative to it).
    const QRect at600(QPoint(471, 4961 - 4252 - 1), QPoint(710, 4961 - 4134 + 1));
    EXPECT_NEAR(ink.left(), at600.left() / 2.0, 1.0);
    EXPECT_NEAR(ink.top(), at600.top() / 2.0, 1.0);
    EXPECT_NEAR(ink.right(), at600.right() / 2.0, 1.0);
    EXPECT_NEAR(ink.bottom(), at600.bottom() / 2.0, 1.0);
}

// Dashed grid lines on a PDF go as lines with a dash pattern; a PDF viewer draws them on the pixels of their
// dashes drawn as lines, across and down the page. (A dash of one pixel is a line of no length, which
// viewers draw each their own way: lines of such dashes, and lines whose last dash is one pixel, are left out.)
TEST(PainterPageDevice, DashedLinesOnAPdfPageCoverThePixelsOfTheirDashes)
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed (scripts/install-deps.sh)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<DeviceStroke> strokes;
    int i = 0;
    for (int dash : {2, 3, 7, 12})
        for (int gap : {1, 3, 12})
            for (int pixels : {2, 5, 19, 20, 21, 24, 150, 377}) {
                if (pixels % (dash + gap) == 1)
                    continue;
                const int y = 20 + 10 * i, x = 700 + 12 * (i % 50), top = 20 + 400 * (i / 50);
                strokes.push_back({{20, y}, {20 + pixels - 1, y}, false, dash, gap});
                strokes.push_back({{x, top + pixels - 1}, {x, top}, false, dash, gap});
                ++i;
            }
    auto pdfPage = [&](const QString& name, CPainterPageDevice::DashedPens pens) {
        const QString pdf = dir.filePath(name + ".pdf");
        QPdfWriter writer(pdf);
        writer.setResolution(kDpi);
        writer.setPageSize(QPageSize(QSizeF(60, 90), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        {
            QPainter painter(&writer);
            CPainterPageDevice page(painter);
            page.SetDashedPens(pens);
            page.Strokes(strokes, 0, Rgb(0, 0, 0));
        }
        EXPECT_TRUE(RunTool("pdftoppm", {"-r", QString::number(kDpi), "-gray", "-singlefile", pdf, dir.filePath(name)}));
        return std::pair{QImage(dir.filePath(name + ".pgm")), QFileInfo(pdf).size()};
    };
    const auto [oneByOne, oneByOneBytes] = pdfPage("dashes", CPainterPageDevice::DashedPens::Off);
    const auto [pens, pensBytes] = pdfPage("pens", CPainterPageDevice::DashedPens::Pdf);
    ASSERT_FALSE(oneByOne.isNull());
    ASSERT_EQ(pens.size(), oneByOne.size());
    int differ = 0, ink = 0;
    for (int y = 0; y < pens.height(); ++y)
        for (int x = 0; x < pens.width(); ++x) {
            differ += pens.pixel(x, y) != oneByOne.pixel(x, y);
            ink += qGray(oneByOne.pixel(x, y)) < 128;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(ink, 5000);
    EXPECT_LT(pensBytes * 2, oneByOneBytes) << "the dashes went to the file one by one";
}

}  // namespace
}  // namespace quon
