// Printed gauges on a real page device: an image at printer resolution.
#include "print/core/prt_draw.h"
#include "print/painter_page_device.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace quon {
namespace {

constexpr int kDpi = 600;
constexpr int kPage = 6000;  // 60 mm square
// The plot: 20 mm square, 30 mm from the left and 10 mm from the top.
constexpr int kLeft = 3000, kTop = 1000, kSize = 2000;

int Px(long long himetric) { return static_cast<int>(std::lround(himetric * kDpi / 2540.0)); }

// The device pixel of a plot point (0.01 mm, y down from the plot's top-left corner): the plot's
// bottom-left corner is the origin, rounded to a pixel, and every point is rounded relative to it.
QPoint Device(int x, int y) { return {Px(kLeft) + Px(x), Px(kTop + kSize) - Px(kSize - y)}; }

class PrintedGaugesOnAnImage : public ::testing::Test {
protected:
    PrintedGaugesOnAnImage() : image(Px(kPage), Px(kPage), QImage::Format_RGB32)
    {
        image.setDotsPerMeterX(static_cast<int>(std::lround(kDpi / 0.0254)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(kDpi / 0.0254)));
        image.fill(Qt::white);
    }
    GaugeSpec Gauge(std::uint32_t flags) const
    {
        GaugeSpec g;
        g.area = {kLeft, kTop, kLeft + kSize, kTop + kSize, -1.0, 1.0, -1.0, 1.0};
        g.pitch = 1.0;
        g.subdivisions = 1;
        g.flags = flags;
        g.gap = 100;
        g.tickLength = 200;
        g.labelGap = 100;
        g.labelSize = 1000;
        g.titleSize = 300;
        g.unit = "V";
        g.fontSize = 80;
        return g;
    }
    void Draw(GaugeSpec g)
    {
        QPainter painter(&image);
        CPainterPageDevice page(painter);
        CPrtDraw draw;
        draw.Attach(&page);
        draw.SetPageRect({0, 0, kPage, kPage});
        ASSERT_EQ(draw.DrawGauges(g), 1);
    }
    bool Ink(QPoint p) const { return image.pixelColor(p) != QColor(Qt::white); }

    QImage image;
};

TEST_F(PrintedGaugesOnAnImage, ValueGaugeAxisAndEndTicks)
{
    Draw(Gauge(GaugeValue));
    // Axis at 1 mm left of the plot, band 2 mm outward: end ticks from -3 mm to -1 mm, the axis line in
    // the band's middle at -2 mm.
    const int lineX = Device(-200, 0).x();
    for (const int y : {100, 500, 1500, 1900})
        EXPECT_TRUE(Ink({lineX, Device(0, y).y()})) << y;
    for (const int y : {0, kSize}) {
        const int row = Device(0, y).y();
        for (const int x : {-300, -250, -150, -100})
            EXPECT_TRUE(Ink({Device(x, 0).x(), row})) << x << "," << y;
        EXPECT_FALSE(Ink({Device(-300, 0).x() - 1, row})) << y;
        EXPECT_FALSE(Ink({Device(-100, 0).x() + 1, row})) << y;
    }
    // Nothing in the gap between the axis band and the plot.
    for (int x = Device(-100, 0).x() + 1; x < Device(0, 0).x(); ++x)
        EXPECT_FALSE(Ink({x, Device(0, 600).y()})) << x;
}

TEST_F(PrintedGaugesOnAnImage, XGaugeAxisAndEndTicks)
{
    Draw(Gauge(GaugeX));
    // Axis 1 mm below the plot, band 2 mm further down; the axis line in its middle.
    const int lineY = Device(0, kSize + 200).y();
    for (const int x : {100, 700, 1300, 1900})
        EXPECT_TRUE(Ink({Device(x, 0).x(), lineY})) << x;
    for (const int x : {0, kSize}) {
        const int col = Device(x, 0).x();
        for (const int y : {kSize + 100, kSize + 150, kSize + 250, kSize + 300})
            EXPECT_TRUE(Ink({col, Device(0, y).y()})) << x << "," << y;
        EXPECT_FALSE(Ink({col, Device(0, kSize + 100).y() - 1})) << x;
        EXPECT_FALSE(Ink({col, Device(0, kSize + 300).y() + 1})) << x;
    }
    for (int y = Device(0, kSize).y() + 1; y < Device(0, kSize + 100).y(); ++y)
        EXPECT_FALSE(Ink({Device(600, 0).x(), y})) << y;
}

}  // namespace
}  // namespace quon
