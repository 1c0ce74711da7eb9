#include "views/common/wave_base_view.h"

#include "views/common/wave_qt_pens.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/repeatable_runs.h"
#include "support/scoped_switch.h"

namespace quon {
namespace {

const std::vector<Rect> kTwoScreens = {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}};

class ProbeView : public CWaveBaseView {
public:
    ProbeView() : CWaveBaseView(kTwoScreens) {}

    std::vector<int> keys;
    int mousePresses = 0;
    int layouts = 0;
    int saves = 0;
    bool fillOnDraw = false;

    void UpdateLayout(bool, bool) override { ++layouts; }
    void SaveViewSettings() override { ++saves; }
    void DrawToDC(QPainter* p) override
    {
        if (fillOnDraw)
            p->fillRect(p->window(), Qt::black);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
    void mousePressEvent(QMouseEvent*) override { ++mousePresses; }
};

QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(WaveBaseView, OffscreenImageTakesTheMaximumSizeOnce)
{
    ProbeView view;
    EXPECT_EQ(view.MaxImageSize(), QSize(3840, 1080));
    EXPECT_FALSE(view.IsWaveDCCreated());
    ASSERT_TRUE(view.CreateWaveDC());
    const QImage& image = view.WaveImage();
    EXPECT_EQ(image.size(), QSize(3840, 1080));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixelColor(3839, 1079), QColor(RedOf(view.Pens().WindowBkgColor()),
                                                   GreenOf(view.Pens().WindowBkgColor()),
                                                   BlueOf(view.Pens().WindowBkgColor())));
    const qint64 key = image.cacheKey();
    view.resize(300, 200);
    EXPECT_TRUE(view.CreateWaveDC());
    EXPECT_EQ(view.WaveImage().cacheKey(), key);
    view.DeleteWaveDC();
    EXPECT_FALSE(view.IsWaveDCCreated());
    EXPECT_TRUE(view.WaveImage().isNull());
}

TEST(WaveBaseView, EscAbortsDrawingWithoutLosingOtherInput)
{
    ProbeView view;
    QCoreApplication::postEvent(&view, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QCoreApplication::postEvent(&view, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(view.CheckEscapeKey());
    EXPECT_TRUE(view.IsDrawAborted());
    // The Esc reached the view; the "a" and the click wait for the drawing to end.
    EXPECT_EQ(view.keys, std::vector<int>{Qt::Key_Escape});
    EXPECT_EQ(view.mousePresses, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.keys, (std::vector<int>{Qt::Key_Escape, Qt::Key_A}));
    EXPECT_EQ(view.mousePresses, 1);

    // Timer ticks wait as well, one per timer however long the drawing polls.
    ProbeView timed;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    EXPECT_FALSE(timed.CheckEscapeKey());
    EXPECT_EQ(ticks, 0);
    timer.stop();
    timer.start(0);
    QCoreApplication::processEvents();
    EXPECT_GE(ticks, 1);

    // Without an Esc nothing aborts and the key arrives afterwards.
    ProbeView other;
    QCoreApplication::postEvent(&other, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b"));
    EXPECT_FALSE(other.CheckEscapeKey());
    QCoreApplication::processEvents();
    EXPECT_EQ(other.keys, std::vector<int>{Qt::Key_B});
}

// In repeatable runs (the fuzz targets) a view polls for events once, however long its passes take: how
// many polls a pass made would follow its pace.
TEST(WaveBaseView, InRepeatableRunsAViewPollsOnce)
{
    const test::ScopedSwitch<bool> repeatable(SetRepeatableRuns, true);
    ProbeView view;
    EXPECT_FALSE(view.CheckEscapeKey());
    QCoreApplication::postEvent(&view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // Well past the interval after which a poll is due again.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(view.CheckEscapeKey());
    EXPECT_TRUE(view.keys.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(view.keys, std::vector<int>{Qt::Key_Escape});
}

// Fault: closing a window while one of its views drew let the Esc poll delete the window, and the view
// under it, before the pass had ended.
TEST(WaveBaseView, NothingIsDeletedUnderADrawingPass)
{
    auto* window = new QWidget;
    auto* view = new ProbeView;
    (new QVBoxLayout(window))->addWidget(view);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QPointer<QWidget> windowAlive(window);
    QPointer<ProbeView> viewAlive(view);

    // The close comes from outside any event loop, as a test's does: its deletion may run in any later
    // event loop, the poll's included.
    bool aliveAfterPoll = false;
    QTimer pass;
    pass.setSingleShot(true);
    QObject::connect(&pass, &QTimer::timeout, view, [&] {
        window->close();
        view->CheckEscapeKey();
        aliveAfterPoll = !viewAlive.isNull();
        view->CheckEscapeKey();  // a pass polls many times
        aliveAfterPoll = aliveAfterPoll && !viewAlive.isNull();
    });
    pass.start(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(aliveAfterPoll);
    // Once the pass is over the window goes as asked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowAlive.isNull(); }, 5000));
    EXPECT_TRUE(viewAlive.isNull());
}

TEST(WaveBaseView, PensBecomeCosmeticQtPens)
{
    const QPen dots = ToQPen(PenValue::MakePattern(Rgb(255, 0, 0), {2, 1, 1}));
    EXPECT_TRUE(dots.isCosmetic());
    EXPECT_EQ(dots.width(), 1);
    EXPECT_EQ(dots.color(), QColor(255, 0, 0));
    EXPECT_EQ(dots.dashPattern(), (QList<qreal>{2, 1, 1, 2, 1, 1}));
    EXPECT_EQ(ToQPen(PenValue::MakePattern(0, {2, 2})).dashPattern(), (QList<qreal>{2, 2}));
    EXPECT_EQ(ToQPen(PenValue::MakeSolid(3, 0)).style(), Qt::SolidLine);
    EXPECT_EQ(ToQPen(PenValue{}).style(), Qt::NoPen);
    EXPECT_EQ(ToQBrush(BrushValue{}).style(), Qt::NoBrush);
}

TEST(WaveBaseView, GaugeTriangleIsHalvedAtTheEnd)
{
    ProbeView view;
    // Tip (10, 10) pointing right; the upper edge runs through (8, 8) only for the full triangle.
    for (auto [low, upperHalf] : {std::pair{8, false}, std::pair{0, true}}) {
        QImage image = Canvas(20, 20);
        QPainter p(&image);
        p.setPen(QColor(Qt::red));
        p.setBrush(QColor(Qt::red));
        view.DrawGaugeTriangle(&p, 0, 10, 10, low, 100);
        p.end();
        EXPECT_EQ(image.pixelColor(8, 8) == QColor(Qt::red), upperHalf) << "low " << low;
        EXPECT_EQ(image.pixelColor(8, 11), QColor(Qt::red)) << "low " << low;
    }
}

TEST(WaveBaseView, MarkerIconsFollowTheColourMode)
{
    ProbeView view;
    struct Case {
        int mode;
        QColor fill;
    } cases[] = {{kColorModeColor, QColor(0, 0, 255)}, {kColorModeMono, QColor(Qt::white)},
                 {kColorModeGray, QColor(28, 28, 28)}};
    for (const Case& c : cases) {
        view.SetColorMode(c.mode);
        QImage image = Canvas(40, 40);
        image.fill(Qt::green);
        QPainter p(&image);
        p.setPen(QColor(Qt::red));
        view.DrawCursorFlag(&p, 20, 30, 1, Rgb(0, 0, 255));  // rectangle (15, 19)-(25, 30)
        EXPECT_EQ(p.pen().color(), QColor(Qt::red));       // the caller's pen comes back
        p.end();
        EXPECT_EQ(image.pixelColor(16, 20), c.fill) << "mode " << c.mode;
        EXPECT_EQ(image.pixelColor(15, 25), QColor(Qt::black)) << "mode " << c.mode;
        EXPECT_EQ(image.pixelColor(14, 25), QColor(Qt::green)) << "mode " << c.mode;
    }
    // The triangle icon fills black in monochrome when asked, else white.
    view.SetColorMode(kColorModeMono);
    for (auto [flag, fill] : {std::pair{1, QColor(Qt::black)}, std::pair{0, QColor(Qt::white)}}) {
        QImage image = Canvas(40, 40);
        QPainter p(&image);
        view.DrawTriangleIcon(&p, 20, 30, static_cast<std::uint8_t>(flag));
        p.end();
        EXPECT_EQ(image.pixelColor(20, 23), fill) << flag;
    }
}

TEST(WaveBaseView, ActiveMarkAndLegendFrame)
{
    ProbeView view;
    view.SetCornerBox(QRect(0, 0, 8, 8));
    QImage mark(4, 4, QImage::Format_RGB32);
    mark.fill(Qt::magenta);
    view.SetActiveMarkImages(mark, mark, mark);
    QImage image = Canvas(20, 20);
    {
        QPainter p(&image);
        view.DrawActiveMark(&p, 1);  // not the active pane: the box is cleared
    }
    const ColorRef face = view.Pens().WindowBkgColor();
    EXPECT_EQ(image.pixelColor(7, 7), QColor(RedOf(face), GreenOf(face), BlueOf(face)));
    view.SetActivePane(true);
    {
        QPainter p(&image);
        view.DrawActiveMark(&p, 1);
    }
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::magenta));
    EXPECT_NE(image.pixelColor(4, 4), QColor(Qt::magenta));

    // A scrolled legend band darkens the up arrow; at the last first row the down arrow is light.
    const SystemColors sys = view.PaletteColors();
    const QColor dark(RedOf(sys.darkShadow), GreenOf(sys.darkShadow), BlueOf(sys.darkShadow));
    const QColor light(RedOf(sys.buttonHighlight), GreenOf(sys.buttonHighlight), BlueOf(sys.buttonHighlight));
    view.SetLegendBand(QRect(0, 0, 11, 40), true, 3, 3);
    QImage band = Canvas(20, 50);
    {
        QPainter p(&band);
        view.DrawRemarkFrame(&p);
    }
    EXPECT_EQ(band.pixelColor(5, 2), dark);    // up arrow tip
    EXPECT_EQ(band.pixelColor(5, 37), light);  // down arrow tip
    EXPECT_EQ(band.pixelColor(0, 0), dark);    // sunken: dark top-left
    EXPECT_EQ(band.pixelColor(10, 39), light);

    view.SetLegendShown(false);
    QImage none = Canvas(20, 50);
    {
        QPainter p(&none);
        view.DrawRemarkFrame(&p);
    }
    EXPECT_EQ(none.pixelColor(0, 0), QColor(Qt::white));
}

TEST(WaveBaseView, PrintAreaCentresTheImageInTheMargins)
{
    // A 200 x 100 mm page at 10 pixels per mm, 10 mm margins: the 900 x 200 image is drawn at scale 2,
    // centred vertically between rows 100 and 900.
    ProbeView view;
    view.fillOnDraw = true;
    view.SetLegendShown(false);
    view.SetImageExtent(QRect(0, 0, 900, 200));
    view.SetPrintMargins(10, 10, 10, 10, true);
    QImage page = Canvas(2000, 1000);
    QPainter p(&page);
    ASSERT_TRUE(view.CalcPrintArea(&p, PrintPage{200, 100, 2000, 1000, QRect(0, 0, 2000, 1000)}));
    p.end();
    EXPECT_EQ(page.pixelColor(100, 300), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(1899, 699), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(99, 300), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(100, 299), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(1900, 699), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(100, 700), QColor(Qt::white));
}

TEST(WaveBaseView, CommandsOfTheBase)
{
    ProbeView view;
    view.SetDocumentPath("/data/rec/REC01.MEM");
    view.OnCopyFileName();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "REC01.MEM");
    view.OnCopyFilePath();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "/data/rec/REC01.MEM");

    EXPECT_TRUE(view.IsLegendShown());
    view.OnToggleLegend();
    EXPECT_FALSE(view.IsLegendShown());
    EXPECT_EQ(view.layouts, 1);
    EXPECT_EQ(view.saves, 1);
    view.OnToggleVoltageTooltip();
    EXPECT_TRUE(view.IsVoltageTooltipEnabled());
    EXPECT_EQ(view.saves, 1);

    // The records' accessors are the view's own.
    view.AppendAnalogRecord(0)->channel = 4;
    view.SetAnalogZoom(0, 4, 5.0);
    EXPECT_EQ(view.GetAnalogZoomAt(0), 5.0);
}

}  // namespace
}  // namespace quon
