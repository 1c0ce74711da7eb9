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
#include <QPointer>
#include <QTimer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace quon {
namespace {

// Draws traces and grids into images and metafiles to compare pixels and recorded sizes, then
// checks how a page being drawn is stopped. Made-up 16-bit samples go from a byte vector through a
// reader context to value readers and a column table, and CGraphDraw turns them into strokes on a
// page device. The context only points at the bytes, so the vector has to outlive it. The poller
// tests put events in the application's queue and poll; events held back are delivered by the
// event loop after the poller is destroyed.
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
        // Starts at 1000, falls to -1000 at sample 2000 and is back at 1000 at sample 4000, where
        // it repeats.
        const int v = std::abs(i % 4000 - 2000) - 1000;
        // High byte first. The cast to an unsigned type makes the shift work on the bit pattern of
        // a negative value: -1000 is 0xFC18 and is stored as FC, 18.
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
    // Borrowed, not copied: the vector must stay alive and unchanged in size while the context or
    // a reader made from it is in use.
    ctx.data = bytes.data();
    ctx.size = bytes.size();
    // The last valid index, not the count: 800000 bytes give 399999, and an empty vector gives -1.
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
    // The order of these members matters. The painter opens on the image and the device wraps the
    // painter, so each needs the one before it; destruction runs backwards, so the painter is gone
    // before its image.
    QImage image = PageImage();
    QPainter painter{&image};
    CPainterPageDevice device{painter};
    CGraphDraw draw;
};

// Counts the key presses and close requests that arrive, so that a test can tell events held back
// from events delivered.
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
    // The graph is 1181 pixels wide, so about 339 samples share each pixel column. The drawer
    // therefore gets a reader of this table as well as the one for single values.
    CPrintColumnTable table;
    const int member = table.Add(ChannelFromContext(ctx, 0, false));
    ASSERT_EQ(draw.PlotAnalog(t, MakeValueReader(ctx, 0), table.Reader(member, draw, 0.0, 1.0, ctx)), 1);
    page.painter.end();
    // A null rectangle, which a union ignores; it grows into the bounding box of the pure red
    // pixels. If none is red it stays null and the comparisons below fail.
    QRect red;
    for (int y = 0; y < page.image.height(); ++y)
        for (int x = 0; x < page.image.width(); ++x)
            if (page.image.pixel(x, y) == qRgb(255, 0, 0))
                red |= QRect(x, y, 1, 1);
    const double px = kDpi / 2540.0;
    EXPECT_NEAR(red.left(), 2000 * px, 2);
    EXPECT_NEAR(red.right(), 12000 * px, 2);
    // The axis runs from 2000 at the top to -2000 at the bottom over 50 mm, so the value 1000 lies
    // a quarter of the way down, at 12.5 mm, and -1000 at 37.5 mm.
    EXPECT_NEAR(red.top(), (2000 + 1250) * px, 3);
    EXPECT_NEAR(red.bottom(), (2000 + 3750) * px, 3);
}

// Draws every line the page gets one by one, as the page device did before it took lines as paths.
class StrokeByStrokeDevice : public CPainterPageDevice {
public:
    using CPainterPageDevice::CPainterPageDevice;
    void Strokes(const std::vector<DeviceStroke>& strokes, int width, ColorRef color) override
    {
        // Naming the interface passes over the override in CPainterPageDevice, which draws the
        // lines as paths, and runs the default instead.
        IGraphPageDevice::Strokes(strokes, width, color);
    }
};

// A page of grids and traces of every kind, in the page's rotation.
template <class Device>
QImage TracesPage(int rotation, const std::vector<std::uint8_t>& bytes)
{
    QImage image = PageImage();
    QPainter painter(&image);
    Device device(painter);
    CGraphDraw draw;
    draw.Attach(&device);
    draw.SetRotation(rotation);
    draw.SetPageRect({0, 0, 29700, 21000});
    GridSpec solid;
    solid.area = {1500, 1500, 14000, 9000, 0.0, 10.0, -4.0, 4.0};
    solid.xPitch = 1.0;
    solid.gridColor = Rgb(128, 128, 128);
    GridSpec dashed = solid;
    dashed.area = {15000, 1500, 28000, 9000, 0.0, 10.0, -4.0, 4.0};
    dashed.flags = GridFrameDashed | GridVertDashed | GridHorzDashed;
    dashed.frameDash = dashed.gridDash = 120;
    dashed.frameGap = dashed.gridGap = 60;
    dashed.frameWidth = 20;
    dashed.gridWidth = 10;
    EXPECT_EQ(draw.DrawGrid(solid), 1);
    EXPECT_EQ(draw.DrawGrid(dashed), 1);

    SampleReaderContext ctx = ContextOver(bytes);
    CPrintColumnTable table;
    const int member = table.Add(ChannelFromContext(ctx, 0, false));
    AnalogTrace reduced;
    reduced.area = {1500, 1500, 14000, 9000, 0.0, double(bytes.size() / 2 - 1), -1500.0, 1500.0};
    reduced.lastX = reduced.area.xMax;
    reduced.color = Rgb(255, 0, 0);
    EXPECT_EQ(draw.PlotAnalog(reduced, MakeValueReader(ctx, 0), table.Reader(member, draw, 0.0, 1.0, ctx)), 1);
    reduced.width = 25;
    reduced.color = Rgb(0, 160, 0);
    // A lower yMin lifts the wide trace, so that it does not simply cover the thin one: the value
    // -1000 moves from 1/6 of the graph's height to 4/9.
    reduced.area.yMin = -3000.0;
    EXPECT_EQ(draw.PlotAnalog(reduced, MakeValueReader(ctx, 0), table.Reader(member, draw, 0.0, 1.0, ctx)), 1);
    AnalogTrace steps;
    // Here one sample step is 3.25 mm (130 mm over 40 steps), far wider than a pixel, so the
    // traces are plotted from single values and the column reader is left empty.
    steps.area = {15000, 1500, 28000, 9000, 0.0, 40.0, -1000.0, 1000.0};
    steps.lastX = 40.0;
    steps.color = Rgb(0, 0, 255);
    // Climbs from -800 to 700 in steps of 250, then drops back at every seventh sample, which
    // gives both sloping and steep lines.
    const SampleValueAt zigzag = [](std::int64_t i) { return (i % 7) * 250.0 - 800.0; };
    EXPECT_EQ(draw.PlotAnalog(steps, zigzag, {}), 1);
    steps.width = 30;
    steps.color = Rgb(200, 0, 200);
    steps.area.yMin = -2500.0;
    EXPECT_EQ(draw.PlotAnalog(steps, zigzag, {}), 1);

    LogicTrace logic;
    logic.area = {1500, 10000, 14000, 12000, 0.0, 60.0, 0.0, 1.0};
    logic.lastX = 60.0;
    logic.low = 1500;
    logic.height = 1000;
    logic.bold = 20;
    logic.color = Rgb(0, 0, 0);
    // Three samples low, then three high: indexes 0 to 2 give 0, and 3 to 5 give 1.
    EXPECT_EQ(draw.PlotLogic(logic, [](std::int64_t i) { return int(i / 3 % 2); }, {}), 1);

    XyTrace xy;
    xy.area = {15000, 10000, 22000, 17000, 0.0, 1.0, 0.0, 1.0};
    xy.count = 3000;
    xy.color = Rgb(255, 128, 0);
    // 97 and 89 have no common factor, so the pairs repeat only after 8633 points and the 3000
    // drawn here all differ.
    EXPECT_EQ(draw.PlotXyLine(xy, [](std::int64_t i) { return (i % 97) / 97.0; }, [](std::int64_t i) { return (i % 89) / 89.0; }), 1);
    // Ended before the image is returned, as the painter refers to this local image.
    painter.end();
    return image;
}

// Lines as paths, and dashed grid lines drawn with a dashed pen, give the pixels of every line and dash
// drawn one by one.
TEST(PrintedTraces, LinesAsPathsDrawThePixelsOfLinesOneByOne)
{
    const std::vector<std::uint8_t> bytes = Triangle(400000);
    for (int rotation : {0, 1}) {
        SCOPED_TRACE(rotation);
        const QImage paths = TracesPage<CPainterPageDevice>(rotation, bytes);
        const QImage single = TracesPage<StrokeByStrokeDevice>(rotation, bytes);
        int differ = 0, drawn = 0;
        for (int y = 0; y < paths.height(); ++y)
            for (int x = 0; x < paths.width(); ++x) {
                differ += paths.pixel(x, y) != single.pixel(x, y);
                drawn += single.pixel(x, y) != qRgb(255, 255, 255);
            }
        EXPECT_EQ(differ, 0);
        // Two blank pages would also agree, so the test asks for a fair amount of drawing.
        EXPECT_GT(drawn, 5000);
    }
}

TEST(PrintedTraces, ALongXyTraceOnOnePixelKeepsTheMetafileSmall)
{
    auto emfBytes = [](int points, bool spread) {
        EmfReference ref;
        // The reference device is a 600 dpi page: 297 mm are 7016 pixels and 210 mm are 4961.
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
        // The still trace creeps by 0.0001 of the axis over 100,000 points. On 100 mm that is 0.01
        // mm, about a quarter of a 600 dpi pixel, so the values differ while the place hardly
        // does.
        const SampleValueAt x = [&](std::int64_t i) { return spread ? (i % 97) / 97.0 : 0.5 + 1e-9 * double(i); };
        const SampleValueAt y = [&](std::int64_t i) { return spread ? (i % 89) / 89.0 : 0.5; };
        EXPECT_EQ(draw.PlotXyLine(t, x, y), 1);
        painter.end();
        return emf.Close().size();
    };
    const auto still = emfBytes(100000, false);
    const auto moving = emfBytes(2000, true);
    // An empty recording would pass the size comparison below, so it is ruled out first.
    EXPECT_GT(still, 0);
    EXPECT_LT(still, moving) << "100,000 points on one pixel record less than 2,000 points that move";
}

// A window closed while a page of it drew went before the page was done; every job holds the deletion
// back until it is over.
TEST(PrintedTraces, NothingIsDeletedUnderAPageBeingDrawn)
{
    for (const auto job : {CPrintAbortPoller::Job::Print, CPrintAbortPoller::Job::Preview, CPrintAbortPoller::Job::MetaFile}) {
        auto* window = new QWidget;
        // Closing now also schedules the window's deletion, which the event system carries out
        // later. The QPointer below turns null when that happens.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QPointer<QWidget> alive(window);
        bool aliveAfterPolls = false;
        QTimer page;
        page.setSingleShot(true);
        // The poller lives only inside this callback, so its hold ends when the callback returns.
        // The result is noted in a variable because the window may be deleted soon after.
        QObject::connect(&page, &QTimer::timeout, [&] {
            CPrintAbortPoller poller(job);
            window->close();
            poller.PollAbort();
            poller.PollAbort();
            aliveAfterPolls = !alive.isNull();
        });
        page.start(0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(aliveAfterPolls) << static_cast<int>(job);
        // The deletion is only put off: with the poller gone, it must still take place.
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000)) << static_cast<int>(job);
    }
}

// Three events are queued before the drawing starts. The drawing meets the Esc among them and
// gives up with 0 and StatusAborted, while the window must see none of them until the poller has
// been destroyed and the event loop runs.
TEST(PrintedTraces, EscDuringAPreviewPageStopsItAndReachesThePreviewWindowAfterIt)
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
        // PlotAnalog is given no poller; the context behind the value reader is the way to it. It
        // is set after the reader was made, so this relies on the reader looking at this context
        // and not at a copy.
        ctx.poller = &poller;
        // An ordinary key stands ahead of Esc, so the poller has to look past it, and has to keep
        // it for the window too.
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(&window, new QCloseEvent);
        result = draw.PlotAnalog(t, counted);
        // Cleared before the poller is destroyed at the end of the block, so that the context
        // keeps no dangling pointer.
        ctx.poller = nullptr;
        // Nothing reaches the window in the middle of the page.
        EXPECT_EQ(window.keys, 0);
        EXPECT_EQ(window.closes, 0);
        EXPECT_TRUE(window.isVisible());
    }
    page.painter.end();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(draw.GetStatus(), CGraphDraw::StatusAborted);
    // Of the 20000 samples at most 100 are read, so the stop comes early and not after the whole
    // trace.
    EXPECT_LE(calls, 100);

    // Once the page is over, the window gets the keys and the close request, in their order.
    QCoreApplication::processEvents();
    // Both keys count: the Esc that stopped the page is still passed on to the window.
    EXPECT_EQ(window.keys, 2);
    EXPECT_EQ(window.closes, 1);
}

TEST(PrintedTraces, EachJobStopsOnItsOwnSignal)
{
    bool cancelled = false;
    // Captures the flag by reference, so each poll sees its current value and the blocks below can
    // set and clear it.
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
        // One Esc answers one poll; it is used up by the time of the next.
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
        // The flag is cleared first, so only the quit event can make the next poll report a stop.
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

// A page polls thousands of times; what only the event loop delivers (the window system's input, timers)
// still gets through while it does.
TEST(PrintedTraces, TimersAndInputGetThroughWhileAPagePolls)
{
    CPrintAbortPoller poller(CPrintAbortPoller::Job::Print);
    EXPECT_FALSE(poller.PollAbort());
    bool fired = false;
    QTimer::singleShot(2, [&] { fired = true; });
    const auto start = std::chrono::steady_clock::now();
    int polls = 0;
    // Nothing in this loop runs the event loop except PollAbort itself, so the timer can fire only
    // from inside a poll. The limit of two seconds ends the loop if it never does.
    while (!fired && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        // A timer that fires during a poll must not be taken for a request to stop.
        EXPECT_FALSE(poller.PollAbort());
        ++polls;
    }
    EXPECT_TRUE(fired) << "after " << polls << " polls";
}

}  // namespace
}  // namespace quon
