// The time-axis window's resize frames over a real recording: dragging a handle stores the band's size in
// "Wave" and lays the view out, a drag back to the old size or a press elsewhere decides otherwise, and
// Esc or a resize takes a frame down.
#include "wave_frame_fixture.h"

#include "views/wave/core/wave_resize_tracker.h"
#include "views/wave/wave_view.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace quon {
namespace {

class WaveTrackerTest : public test::WaveFrameTest {
protected:
    static QPoint At(int x, int y) { return QPoint(x, y) + CWaveView::ImageOrigin(); }
    static QPoint Middle(const Rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // The middle of a handle of the armed frame, in image pixels.
    QPoint HandleOf(int which, int handle) const { return Middle(view->GetResizeTracker(which).HandleRect(handle)); }
    void Arm(int which, QPoint near = {})
    {
        view->ArmResizeTracker(which, view->ResizeTrackerRect(which, At(near.x(), near.y())));
        ASSERT_TRUE(view->GetResizeTracker(which).armed) << which;
    }
    void Drag(QPoint from, QPoint by)
    {
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(from.x(), from.y()));
        QTest::mouseMove(view, At(from.x() + by.x() / 2, from.y() + by.y() / 2));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(from.x() + by.x(), from.y() + by.y()));
    }
};

struct TrackerCase {
    const char* name;
    int which;
    int gaugeType;
    int handle;
    QPoint by;
    const char* key;
    std::function<int&(WaveViewSettings&)> setting;
    std::function<int(const WaveLayout&)> shown;  // the band's size as laid out
    int grows;
};

TEST_F(WaveTrackerTest, DraggingAHandleStoresTheBandSizeAndLaysTheViewOut)
{
    const TrackerCase cases[] = {
        {"remark", kTrackerRemark, 1, kTrackerHandleRight, {20, 0}, "RemarkRegionWidth",
         [](WaveViewSettings& s) -> int& { return s.remarkRegionWidth; },
         [](const WaveLayout& l) { return l.remarkBand.Width(); }, 20},
        {"CH marker", kTrackerChMarker, 1, kTrackerHandleLeft, {-15, 0}, "ChMarkerRegionWidth",
         [](WaveViewSettings& s) -> int& { return s.chMarkerRegionWidth; },
         [](const WaveLayout& l) { return l.chMarkerColumn[0].Width(); }, 15},
        {"time axis", kTrackerTimeAxis, 1, kTrackerHandleBottom, {0, 10}, "TimeHeight",
         [](WaveViewSettings& s) -> int& { return s.timeHeight; },
         [](const WaveLayout& l) { return l.timeAxisBand.Height(); }, 10},
        {"gauge", kTrackerGauge, 1, kTrackerHandleLeft, {-12, 0}, "GageRegionWidth",
         [](WaveViewSettings& s) -> int& { return s.gageRegionWidth; },
         [](const WaveLayout& l) { return l.gaugeBand[0].Width(); }, 12},
        {"multiple gauge", kTrackerGauge, 3, kTrackerHandleLeft, {-6, 0}, "GageMultiWidth",
         [](WaveViewSettings& s) -> int& { return s.gageMultiWidth; },
         [](const WaveLayout& l) { return l.gaugeBand[0].Width() / 2; }, 6},
        {"title", kTrackerTitle, 1, kTrackerHandleTop, {0, -8}, "TitleHeight",
         [](WaveViewSettings& s) -> int& { return s.titleHeight; },
         [](const WaveLayout& l) { return l.titleBand.Height(); }, 8},
    };
    Open(3000);
    for (const TrackerCase& c : cases) {
        SCOPED_TRACE(c.name);
        view->SetGaugeType(c.gaugeType, true);
        if (c.gaugeType == 3)
            view->Settings().gauges[0].multiNum = 2;
        view->UpdateLayout(true, true);
        Settle();
        const int before = c.setting(view->Settings());
        const Rect gauge = view->Layout().gaugeBand[0];
        Arm(c.which, QPoint(gauge.right - 3, gauge.top + 5));
        Drag(HandleOf(c.which, c.handle), c.by);
        EXPECT_EQ(c.setting(view->Settings()), before + c.grows);
        EXPECT_FALSE(view->GetResizeTracker(c.which).armed) << "a changed size takes the frame down";
        EXPECT_EQ(c.shown(view->Layout()), before + c.grows) << "laid out with the new size";
        EXPECT_EQ(host.profile.GetInt("Wave", c.key, -1), before + c.grows) << "saved";
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        c.setting(view->Settings()) = before;
    }
}

TEST_F(WaveTrackerTest, ADragBackToTheOldSizeKeepsTheFrameAndAPressElsewhereDropsIt)
{
    Open(3000);
    const int height = view->Settings().timeHeight;
    Arm(kTrackerTimeAxis);
    const Rect armed = view->GetResizeTracker(kTrackerTimeAxis).rect;
    const QPoint bottom = HandleOf(kTrackerTimeAxis, kTrackerHandleBottom);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(bottom.x(), bottom.y()));
    QTest::mouseMove(view, At(bottom.x(), bottom.y() + 12));
    EXPECT_EQ(view->GetResizeTracker(kTrackerTimeAxis).rect.bottom, armed.bottom + 12) << "the frame follows";
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(bottom.x(), bottom.y()));
    EXPECT_TRUE(view->GetResizeTracker(kTrackerTimeAxis).armed);
    EXPECT_EQ(view->GetResizeTracker(kTrackerTimeAxis).rect, armed);
    EXPECT_EQ(view->Settings().timeHeight, height);

    // The frame is drawn over the window: the handle is black.
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(At(bottom.x(), bottom.y())), QColor(Qt::black));

    // A press inside the band but off the handles keeps the frame; a press on the graphs only drops it.
    const Rect axis = view->Layout().timeAxisBand;
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(axis.left + 40, (axis.top + axis.bottom) / 2));
    EXPECT_TRUE(view->GetResizeTracker(kTrackerTimeAxis).armed);
    view->SetOperationMode(kModeCursorA, 0);
    const std::int64_t cursor = view->GetTimeCursor(0);
    const Rect g = view->Layout().graph[0];
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 300, g.top + 30));
    EXPECT_FALSE(view->GetResizeTracker(kTrackerTimeAxis).armed);
    EXPECT_EQ(view->GetTimeCursor(0), cursor) << "the press that drops the frame does nothing else";
    EXPECT_EQ(view->Settings().timeHeight, height);
}

TEST_F(WaveTrackerTest, WithoutGaugesAGaugeFrameChangesNothingAndStays)
{
    Open(3000);
    const Rect gauge = view->Layout().gaugeBand[0];
    Arm(kTrackerGauge, QPoint(gauge.left + 5, gauge.top + 5));
    view->Settings().gauges[0].type = 0;  // the band is still where the frame is
    const int width = view->Settings().gageRegionWidth;
    const int multi = view->Settings().gageMultiWidth;
    Drag(HandleOf(kTrackerGauge, kTrackerHandleLeft), QPoint(-15, 0));
    EXPECT_TRUE(view->GetResizeTracker(kTrackerGauge).armed);
    EXPECT_EQ(view->Settings().gageRegionWidth, width);
    EXPECT_EQ(view->Settings().gageMultiWidth, multi);
    EXPECT_TRUE(view->ResizeTrackerRect(kTrackerGauge, At(gauge.left + 5, gauge.top + 5)).IsEmpty())
        << "no gauges: an empty frame to arm";
}

TEST_F(WaveTrackerTest, EscAndAResizeTakeFramesDown)
{
    Open(3000);
    view->SetOperationMode(kModeCursorA, 0);
    Arm(kTrackerTitle);
    Arm(kTrackerRemark);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->GetResizeTracker(kTrackerRemark).armed) << "the first in order goes first";
    EXPECT_TRUE(view->GetResizeTracker(kTrackerTitle).armed);
    EXPECT_EQ(view->GetOperationMode(), kModeCursorA) << "Esc only took a frame down";
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->GetResizeTracker(kTrackerTitle).armed);
    EXPECT_EQ(view->GetOperationMode(), kModeCursorA);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->GetOperationMode(), kModeNone);

    Arm(kTrackerTimeAxis);
    Arm(kTrackerChMarker);
    frame->resize(frame->width() - 40, frame->height() - 30);
    QTest::qWait(20);
    for (int k = 0; k < kResizeTrackerCount; ++k)
        EXPECT_FALSE(view->GetResizeTracker(k).armed) << k;
}

}  // namespace
}  // namespace quon
