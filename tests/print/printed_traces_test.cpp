// Printed traces on real page devices, and stopping them from the keyboard and the progress windows.
#include "platform/emf_paint_device.h"
#include "print/core/graph_draw.h"
#include "print/core/print_column_table.h"
#include "print/painter_page_device.h"
#include "print/print_abort_poller.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quon {
namespace {

constexpr int kDpi = 300;

QImage PageImage()
{
    QImage image(2480, 1754, QImage::Format_RGB32);  // A4 landscape at 300 dpi
    image.setDotsPerMeterX(static_cast<int>(std::lround(kDpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(kDpi / 0.0254)));
    image.fill(Qt::white);
    return image;
}

// A recording of one big-endian 16-bit channel: a slow triangle between -1000 and 1000.
std::vector<std::uint8_t> Triangle(int samples)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(samples) * 2);
    for (int i = 0; i < samples; ++i) {
        const int v = std::abs(i % 4000 - 2000) - 1000;
        bytes[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
        bytes[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(v);
    }
    return bytes;
}

// The reader context of that channel.
SampleReaderContext ContextOver(const std::vector<std::uint8_t>& bytes)
{
    SampleReaderContext ctx;
    ctx.recordSizes = {2, 2, 2, 2};
    ctx.data = bytes.data();
    ctx.size = bytes.size();
    ctx.lastIndex = static_cast<std::int64_t>(bytes.size() / 2) - 1;
    return ctx;
}

// An A4 landscape preview image with the drawer attached to it.
struct PreviewPage {
    PreviewPage()
    {
        draw.Attach(&device);
        draw.SetPageRect({0, 0, 29700, 21000});
    }
    QImage image = PageImage();
    QPainter painter{&image};
    CPainterPageDevice device{painter};
    CGraphDraw draw;
};

class PreviewWindow : public QWidget {
public:
    int keys = 0;
    int closes = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void closeEvent(QCloseEvent* e) override
    {
        ++closes;
        QWidget::closeEvent(e);
    }
};

TEST(PrintedTraces, AReducedTraceOnAPreviewImageCoversItsValueRange)
{
    const std::vector<std::uint8_t> bytes = Triangle(400000);
    SampleReaderContext ctx = ContextOver(bytes);
    PreviewPage page;
    CGraphDraw& draw = page.draw;
    AnalogTrace t;
    // 100 mm x 50 mm at (20 mm, 20 mm); the values span the middle half of the graph.
    t.area = {2000, 2000, 12000, 7000, 0.0, 399999.0, -2000.0, 2000.0};
    t.lastX = 399999.0;
    t.color = Rgb(255, 0, 0);
    CPrintColumnTable table;
    const int member = table.Add(ChannelFromContext(ctx, 0, false));
    ASSERT_EQ(draw.PlotAnalog(t, MakeValueReader(ctx, 0), table.Reader(member, draw, 0.0, 1.0, ctx)), 1);
    page.painter.end();
    QRect red;
    for (int y = 0; y < page.image.height(); ++y)
        for (int x = 0; x < page.image.width(); ++x)
            if (page.image.pixel(x, y) == qRgb(255, 0, 0))
                red |= QRect(x, y, 1, 1);
    const double px = kDpi / 2540.0;
    EXPECT_NEAR(red.left(), 2000 * px, 2);
    EXPECT_NEAR(red.right(), 12000 * px, 2);
    EXPECT_NEAR(red.top(), (2000 + 1250) * px, 3);
    EXPECT_NEAR(red.bottom(), (2000 + 3750) * px, 3);
}

TEST(PrintedTraces, ALongXyTraceOnOnePixelKeepsTheMetafileSmall)
{
    auto emfBytes = [](int points, bool spread) {
        EmfReference ref;
        ref.logicalDpi = QSize(600, 600);
        ref.pixels = QSize(7016, 4961);
        ref.millimetres = QSize(297, 210);
        CEmfPaintDevice emf(QRect(0, 0, 29700, 21000), ref);
        QPainter painter(&emf);
        CPainterPageDevice device(painter);
        CGraphDraw draw;
        draw.Attach(&device);
        draw.SetPageRect({0, 0, 29700, 21000});
        XyTrace t;
        t.area = {1000, 1000, 11000, 11000, 0.0, 1.0, 0.0, 1.0};
        t.count = points;
        const SampleValueAt x = [&](std::int64_t i) { return spread ? (i % 97) / 97.0 : 0.5 + 1e-9 * double(i); };
        const SampleValueAt y = [&](std::int64_t i) { return spread ? (i % 89) / 89.0 : 0.5; };
        EXPECT_EQ(draw.PlotXyLine(t, x, y), 1);
        painter.end();
        return emf.Close().size();
    };
    const auto still = emfBytes(100000, false);
    const auto moving = emfBytes(2000, true);
    EXPECT_GT(still, 0);
    EXPECT_LT(still, moving) << "100,000 points on one pixel record less than 2,000 points that move";
}

TEST(PrintedTraces, EscDuringAPreviewPageStopsItAndNeverReachesThePreviewWindow)
{
    PreviewWindow window;
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    window.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const std::vector<std::uint8_t> bytes = Triangle(20000);
    SampleReaderContext ctx = ContextOver(bytes);
    PreviewPage page;
    CGraphDraw& draw = page.draw;
    ctx.drawer = &draw;
    int calls = 0;
    const SampleValueAt read = MakeValueReader(ctx, 0);
    const SampleValueAt counted = [&](std::int64_t i) {
        ++calls;
        return read(i);
    };
    AnalogTrace t;
    // Samples wider than a device pixel: one reader call per sample.
    t.area = {0, 0, 27000, 19000, 0.0, 19999.0, -2000.0, 2000.0};
    t.lastX = 19999.0;
    int result = -1;
    {
        CPrintAbortPoller poller(CPrintAbortPoller::Job::Preview);
        ctx.poller = &poller;
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(&window, new QCloseEvent);
        result = draw.PlotAnalog(t, counted);
        ctx.poller = nullptr;
    }
    page.painter.end();
    QCoreApplication::processEvents();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(draw.GetStatus(), CGraphDraw::StatusAborted);
    EXPECT_LE(calls, 100);
    EXPECT_EQ(window.keys, 0) << "the queued key was swallowed";
    EXPECT_EQ(window.closes, 0);
    EXPECT_TRUE(window.isVisible());

    // Without a poller the keys reach the window again.
    QTest::keyClick(&window, Qt::Key_B);
    EXPECT_EQ(window.keys, 1);
}

TEST(PrintedTraces, EachJobStopsOnItsOwnSignal)
{
    bool cancelled = false;
    const auto cancel = [&] { return cancelled; };
    QWidget target;
    auto postEsc = [&] {
        QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    };
    {
        CPrintAbortPoller print(CPrintAbortPoller::Job::Print, cancel);
        EXPECT_FALSE(print.PollAbort());
        postEsc();
        EXPECT_TRUE(print.PollAbort()) << "Esc stops a printout";
        EXPECT_FALSE(print.PollAbort());
        cancelled = true;
        EXPECT_TRUE(print.PollAbort()) << "and so does its progress window's Cancel";
        cancelled = false;
    }
    {
        CPrintAbortPoller meta(CPrintAbortPoller::Job::MetaFile, cancel);
        postEsc();
        EXPECT_FALSE(meta.PollAbort()) << "saving metafiles listens to its progress window only";
        cancelled = true;
        EXPECT_TRUE(meta.PollAbort());
        cancelled = false;
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        EXPECT_TRUE(meta.PollAbort()) << "quitting the application cancels";
    }
    {
        CPrintAbortPoller preview(CPrintAbortPoller::Job::Preview, cancel);
        cancelled = true;
        EXPECT_FALSE(preview.PollAbort()) << "a preview has no progress window";
        postEsc();
        EXPECT_TRUE(preview.PollAbort());
    }
}

}  // namespace
}  // namespace quon
