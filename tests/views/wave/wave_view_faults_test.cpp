// Faults of the time-axis window found by using it as a user would, each pinned through the window's own
// gestures and commands over a real recording.
#include "wave_frame_fixture.h"

#include "views/common/core/wave_frame_texts.h"
#include "views/common/core/wave_header_store.h"
#include "views/common/wave_status_bar.h"
#include "support/double_click.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace quon {
namespace {

class WaveViewFaults : public test::WaveFrameTest {
protected:
    QPoint At(int x, int y) const { return QPoint(x, y) + CWaveView::ImageOrigin(); }
    QPoint TitleCentre() const
    {
        const Rect band = view->Layout().titleBand;
        return At((band.left + band.right) / 2, (band.top + band.bottom) / 2);
    }
    QScrollBar* TimeBar() const { return view->findChild<QScrollBar*>(QStringLiteral("20001")); }
};

// The title's in-place edit opened with a limit of 0: it showed empty, took no typing, and the next click
// stored an empty title.
TEST_F(WaveViewFaults, TitleDoubleClickEditsTheTitleInsteadOfErasingIt)
{
    Open(3000);
    doc->Header(0).SetTitle("Pump test");
    ASSERT_FALSE(view->Layout().titleBand.IsEmpty());

    test::DoubleClick(view, Qt::LeftButton, Qt::NoModifier, TitleCentre());
    QLineEdit* edit = view->TitleEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Pump test"));
    EXPECT_EQ(edit->maxLength(), doc->Header(0).GetTitleMaxLength());
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral(" 2"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(view->TitleEdit(), nullptr);
    EXPECT_EQ(doc->Header(0).GetTitle(), "Pump test 2") << "Enter commits";

    test::DoubleClick(view, Qt::LeftButton, Qt::NoModifier, TitleCentre());
    ASSERT_NE(view->TitleEdit(), nullptr);
    QTest::keyClicks(view->TitleEdit(), QStringLiteral("xyz"));
    QTest::keyClick(view->TitleEdit(), Qt::Key_Escape);
    EXPECT_EQ(view->TitleEdit(), nullptr);
    EXPECT_EQ(doc->Header(0).GetTitle(), "Pump test 2") << "Esc cancels";

    test::DoubleClick(view, Qt::LeftButton, Qt::NoModifier, TitleCentre());
    ASSERT_NE(view->TitleEdit(), nullptr);
    view->TitleEdit()->end(false);
    QTest::keyClicks(view->TitleEdit(), QStringLiteral("!"));
    const Rect g = view->Layout().graph[0];
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 20, (g.top + g.bottom) / 2));
    EXPECT_EQ(view->TitleEdit(), nullptr);
    EXPECT_EQ(doc->Header(0).GetTitle(), "Pump test 2!") << "a click elsewhere commits";
}

// "Set Display Range" left the status bar showing the old range.
TEST_F(WaveViewFaults, StatusBarRangeFollowsANewDisplayRange)
{
    Open(3000);
    const double interval = doc->Header(0).GetSamplingInterval();
    const QString before = frame->StatusBar()->PaneText(kWaveStatusRangePane);
    view->SetSectionCursor(500, 1499, true, true);
    // The range pane's right-click menu: "Between Range Cursor".
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("Between Range Cur&sor")) {
                    chosen = true;
                    a->trigger();
                }
            menu->close();
        }
    });
    CWaveStatusBar* bar = frame->StatusBar();
    QTest::mouseClick(bar, Qt::RightButton, Qt::NoModifier, bar->PaneRect(kWaveStatusRangePane).center());
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->State().displayFirst == 500u; }));
    ASSERT_EQ(view->State().displayFirst, 500u);
    ASSERT_EQ(view->State().displayLast, 1499u);
    const QString after = frame->StatusBar()->PaneText(kWaveStatusRangePane);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, QString::fromStdString(ComposeRangeText(view->State(), interval)));
}

// Zooming in left the time scroll bar hidden (or at the old step's range), so that dragging it fully right
// stopped short of the end while the wheel reached it.
TEST_F(WaveViewFaults, TimeScrollBarFollowsTheZoomAndReachesTheLastScreen)
{
    Open(3000);
    const std::uint32_t last = view->State().facts.dataCount - 1;
    QScrollBar* bar = TimeBar();
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < 4 && bar->isHidden(); ++i) {
        ASSERT_TRUE(frame->Action(ID_ZOOM_IN)->isEnabled());
        frame->Action(ID_ZOOM_IN)->trigger();
        Settle();
    }
    ASSERT_TRUE(bar->isVisible()) << "the record no longer fits the screen: the bar shows";
    const std::int64_t perScreen = view->State().ScrollFrame().SamplesPerScreen();
    EXPECT_LT(perScreen, static_cast<std::int64_t>(last));
    // The handle stands for the visible span: the page and the range together cover the record.
    EXPECT_NEAR(bar->pageStep(), perScreen, perScreen / 50 + 2);
    EXPECT_NEAR(bar->maximum() + bar->pageStep(), static_cast<double>(last), 2.0);

    bar->setSliderPosition(bar->maximum());
    Settle();
    EXPECT_EQ(view->GetDisplayEndIndex(), last) << "dragging fully right shows the last sample";

    // One zoom more: the bar takes the new step's range at once.
    frame->Action(ID_ZOOM_IN)->trigger();
    Settle();
    const std::int64_t finer = view->State().ScrollFrame().SamplesPerScreen();
    EXPECT_NEAR(bar->pageStep(), finer, finer / 50 + 2);
    bar->setSliderPosition(bar->maximum());
    Settle();
    EXPECT_EQ(view->GetDisplayEndIndex(), last);
}

// A search hit redraws the graphs and their bands. A paint that came while that pass ran (the progress
// window closing over the view) blanked the whole picture, and the title, gauges and legend stayed empty
// until the next zoom.
TEST_F(WaveViewFaults, PaintDuringASearchHitKeepsThePartsItDoesNotRedraw)
{
    Open(3000);
    doc->Header(0).SetTitle("Pump test");
    view->RedrawTitle();
    Settle();
    std::optional<QImage> midPass;
    QObject::connect(view, &CWaveView::progressRangeSet, view, [&] {
        if (midPass)
            return;
        QImage shot(view->size(), QImage::Format_RGB32);
        shot.fill(Qt::magenta);
        view->render(&shot);
        midPass = shot;
    });
    view->JumpTo(2500, 1);
    ASSERT_TRUE(midPass.has_value()) << "the hit redraws the graphs";
    const QImage& image = view->WaveImage();
    const WaveLayout& layout = view->Layout();
    for (const Rect& band : {layout.titleBand, layout.gaugeBand[0], layout.remarkBand}) {
        if (band.IsEmpty())
            continue;
        int differing = 0;
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x)
                differing += midPass->pixel(At(x, y)) != image.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "band at " << band.left << "," << band.top;
    }
}

}  // namespace
}  // namespace quon
